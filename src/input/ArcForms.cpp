// The arc profile dialogs: PArcForm (centre, radius, start angle and
// sweep), EPArcForm (start, finish and signed radius; the user picks one of
// two candidate arcs on the canvas) and TPArcForm (three points), each with
// its tooling-window twin. An arc's tooling comes from the current entity
// that the Tooling button hands to the arc tooling dialog; an arc cut by
// the profile head whose lead-in is pierced by a punch is stored with that
// punch directly in front of it.

#include "input/ArcForms.h"

#include "core/ArcThroughPoints.h"

#include <algorithm>
#include <cmath>

#include "canvas/CandidateArcs.h"
#include "canvas_core/StatusBar.h"
#include "core/EntityUpdate.h"
#include "core/Format.h"
#include "core/Helpers.h"
#include "core/Rounding.h"
#include "core/Settings.h"
#include "input/InputForms.h"
#include "input/InputFrame.h"
#include "input/ProfileForm.h"
#include "workfiles/CanvasRecords.h"
#include "workfiles/CommandCodes.h"
#include "workfiles/SessionState.h"

namespace {

constexpr double kPi = 3.14159265358979;
constexpr double kFarthestCentre = 999999.0;
const char* const kDegreeSign = "\xC2\xB0";     // character 176 of the ANSI code page
const char* const kPlusMinusSign = "\xC2\xB1";  // character 177

bool ToolingWindow(const EditSession& s) { return s.Window == CanvasWindow::Tooling; }

double ArcLength(double radius, double sweep) { return 2.0 * radius * kPi * std::abs(sweep) / 360.0; }

// The start angle and sweep an arc is stored with: the start rounded to 3
// decimals and normalised, the sweep rounded to 3 decimals.
void RoundAngles(ArcGeometry& arc) {
  arc.Start = core::NormaliseAngle(core::RoundTo(arc.Start, 3));
  arc.Sweep = core::RoundTo(arc.Sweep, 3);
}

void RoundArc(ArcGeometry& arc) {
  arc.CentreX = core::RoundTo(arc.CentreX, 4);
  arc.CentreY = core::RoundTo(arc.CentreY, 4);
  arc.Radius = core::RoundTo(arc.Radius, 4);
  RoundAngles(arc);
}

// The arc record's defining fields; the points and extents follow from
// them in UpdateEntity.
core::EntityRecord ArcRecord(const ArcGeometry& arc, std::int16_t side) {
  core::EntityRecord record;
  core::ClearEntity(record);
  record.Type = core::TypeArcProfile;
  record.Name = "Arc Profile";
  record.Points[4] = {static_cast<float>(arc.CentreX), static_cast<float>(arc.CentreY)};
  record.Params[1] = static_cast<float>(arc.Radius);
  record.Params[2] = static_cast<float>(ArcLength(arc.Radius, arc.Sweep));
  record.Params[10] = static_cast<float>(arc.Start);
  record.Params[11] = static_cast<float>(arc.Sweep);
  record.CompSide = core::ConvertArcSide(side, arc.Sweep);
  return record;
}

core::PointXY OnArc(const ArcGeometry& arc, double angle) {
  double dx = 0.0, dy = 0.0;
  core::PolarToXY(arc.Radius, angle, dx, dy);
  return {static_cast<float>(core::RoundTo(arc.CentreX + dx, 4)), static_cast<float>(core::RoundTo(arc.CentreY + dy, 4))};
}

// What the three arc dialogs share: the current entity, the hand-over of
// the provisional arc to the arc tooling dialog and the Ok that stores the
// arc with its tooling.
class ArcProfileForm : public ProfileForm {
 public:
  using ProfileForm::ProfileForm;

 protected:
  void LoadArc(const std::string& input, const std::string& edit) {
    LoadEntity(core::TypeArcProfile, "Arc Profile", input, edit);
  }

  // The provisional arc of the Tooling button in the current entity (the
  // arc rounded as stored); its radius and sweep must not be 0.
  bool HandOver(ArcGeometry arc, std::string& warning) {
    RoundArc(arc);
    if (arc.Radius <= 0.0 || arc.Sweep == 0.0) {
      warning = "Arc Geometry Must Be Specified Prior To Tooling !";
      return false;
    }
    core::EntityRecord& e = Command.CurrentEntity;
    e.Points[1] = OnArc(arc, arc.Start);
    e.Points[2] = OnArc(arc, core::NormaliseAngle(arc.Start + arc.Sweep / 2.0));
    e.Points[3] = OnArc(arc, core::NormaliseAngle(arc.Start + arc.Sweep));
    e.Points[4] = {static_cast<float>(arc.CentreX), static_cast<float>(arc.CentreY)};
    e.Params[1] = static_cast<float>(arc.Radius);
    e.Params[2] = static_cast<float>(ArcLength(arc.Radius, arc.Sweep));
    e.Params[10] = static_cast<float>(arc.Start);
    e.Params[11] = static_cast<float>(arc.Sweep);
    e.CompSide = core::ConvertArcSide(CompensationSide(), arc.Sweep);
    return true;
  }

  // The arc (rounded as stored) with the current entity's tooling, stored
  // with its pierce punch, or a warning and nothing written.
  void StoreArc(const ArcGeometry& arc) {
    if (arc.Radius <= 0.0 || arc.Sweep == 0.0) {
      Warn("Invalid Arc !");
      return;
    }
    const core::EntityRecord& e = Command.CurrentEntity;
    const std::int16_t side = CompensationSide();
    core::EntityRecord record = ArcRecord(arc, side);
    core::EntityRecord punch;
    core::ClearEntity(punch);
    if (ToolingActive()) {
      if (e.Tool.Letter == "P") {
        TakeProfileHead(record, punch);
      } else if (!ArcToolFits(e.Tool, side, e.EndComp, e.IntParams[2], arc.Start, arc.Sweep)) {
        Warn("Invalid Tooling !");
        return;
      }
      record.Params[3] = e.Params[3];
      record.Params[8] = e.Params[8];
      record.Params[9] = e.Params[9];
      record.Params[12] = e.Params[12];
      record.IntParams[1] = e.IntParams[1];
      record.IntParams[2] = e.IntParams[2];
      record.IntParams[6] = e.IntParams[6];
      record.EndComp = e.EndComp;
      core::CopyToolingBlock(e.Tool, record.Tool);
    }
    FillFunction(record);
    core::UpdateEntity(record);
    StoreProfile(record, punch, side);
  }

};

// ---------------------------------------------------------------- polar

class PArcForm : public ArcProfileForm {
 public:
  PArcForm(EditSession& s, const std::string& form) : ArcProfileForm(s, form, "Arc Profile (Polar)") {
    commandCode_ = kCommandPArc;
    AddCoordinate(1, "X Centre :", Axis::X, 4);
    AddCoordinate(2, "Y Centre :", Axis::Y, 4);
    AddValueBox(3, "Radius :", 4);
    AddAngleCombo(4, "Start Angle :", 4, 1);
    AddAngleCombo(5, "Finish Angle :", 4, 2);
    AddCompFrame();
    AddFunctionFrame(false);
    AddToolingPanel(ProfileKind::Arc);
    AddButtons();
  }

 protected:
  void Loaded() override {
    LoadArc("Input Arc Profile (Polar)", "Edit Arc Profile (Polar)");
    SetInc(1, Command.IncrementalDefault != 0);
    SetInc(2, Command.IncrementalDefault != 0);
    Form().Get<platform::Label>("Prompt", 4)->SetCaption(std::string("Start Angle") + kDegreeSign + " :");
    auto* starts = Form().Get<platform::ComboBox>("AngleCombo", 1);
    starts->Clear();
    for (const char* angle : {"0", "45", "90", "135", "180", "225", "270", "315"}) starts->AddItem(angle);
    Form().Get<platform::Label>("Prompt", 5)->SetCaption(std::string("Finish Angle") + kDegreeSign + " :");
    auto* sweeps = Form().Get<platform::ComboBox>("AngleCombo", 2);
    sweeps->Clear();
    // "0" is offered, and Ok refuses it.
    for (const char* angle : {"-360", "-315", "-270", "-225", "-180", "-135", "-90", "-45", "0", "45", "90", "135",
                              "180", "225", "270", "315", "360"})
      sweeps->AddItem(angle);
  }

  void Activated() override {
    core::EntityRecord& e = Command.CurrentEntity;
    ShowEntityTool();
    if (Entering()) {
      e.Type = core::TypeArcProfile;
      e.Name = "Arc Profile";
      ShowCoordinate(1, s_.CurrentX);
      ShowCoordinate(2, s_.CurrentY);
      SetText(3, "0");
      SetText(4, "0");
      SetText(5, "360");
      ShowFrameDefaults(s_.LastCompensation, 0, Command.LastFunctionValue);
    } else if (Editing()) {
      // Incremental input is measured from the edited arc's centre.
      s_.CurrentX = e.Points[4].X;
      s_.CurrentY = e.Points[4].Y;
      ShowCoordinate(1, s_.CurrentX);
      ShowCoordinate(2, s_.CurrentY);
      SetText(3, LengthText(e.Params[1]));
      SetText(4, AngleText(e.Params[10]));
      SetText(5, AngleText(e.Params[11]));
      ShowFrameDefaults(core::ConvertArcSide(e.CompSide, e.Params[11]), e.MachFunction, e.FunctionTime);
    }
    FocusBox(1);
    ShowPrompt("Arc Profile");
  }

  // The arc of the boxes, rounded as stored: the sweep limited to a full
  // turn either way.
  ArcGeometry ReadArc() const {
    ArcGeometry arc;
    arc.CentreX = core::RoundTo(Coordinate(1, s_.CurrentX), 4);
    arc.CentreY = core::RoundTo(Coordinate(2, s_.CurrentY), 4);
    arc.Radius = core::RoundTo(Length(3), 4);
    arc.Start = Value(4);
    arc.Sweep = Value(5);
    RoundAngles(arc);
    if (std::abs(arc.Sweep) > 360.0) arc.Sweep = arc.Sweep < 0.0 ? -360.0 : 360.0;
    return arc;
  }

  bool ProvisionalProfile(std::string& warning) override { return HandOver(ReadArc(), warning); }

  void Ok() override { StoreArc(ReadArc()); }
};

// ------------------------------------------------------------ end point

class EPArcForm : public ArcProfileForm {
 public:
  EPArcForm(EditSession& s, const std::string& form) : ArcProfileForm(s, form, "Arc Profile (End Point)") {
    commandCode_ = kCommandEPArc;
    AddCoordinate(1, "X Start :", Axis::X, 1);
    AddCoordinate(2, "Y Start :", Axis::Y, 1);
    AddCoordinate(3, "X Finish :", Axis::X, 3);
    AddCoordinate(4, "Y Finish :", Axis::Y, 3);
    AddValueBox(5, "Radius :", 3);
    AddCompFrame();
    AddFunctionFrame(false);
    AddButtons();
  }

 protected:
  void Loaded() override {
    SetModeCaption("Input Arc Profile (End Point)", "Edit Arc Profile (End Point)");
    // The tooling window's twin leaves the current entity as it is.
    if (!ToolingWindow(s_)) Command.CurrentEntity.Type = core::TypeArcProfile;
    Form().Get<platform::Label>("Prompt", 5)->SetCaption(std::string("Radius ") + kPlusMinusSign);
  }

  void Activated() override {
    if (Entering()) {
      for (int i = 1; i <= 4; ++i) ShowCoordinate(i, Current(AxisOf(i)));
      SetText(5, "0");
      ShowFrameDefaults(s_.LastCompensation, 0, Command.LastFunctionValue);
      FocusBox(3);
    } else if (Editing()) {
      const core::EntityRecord& picked = s_.PickedCopy;
      s_.CurrentX = picked.Points[1].X;
      s_.CurrentY = picked.Points[1].Y;
      ShowCoordinate(1, s_.CurrentX);
      ShowCoordinate(2, s_.CurrentY);
      const double dx = static_cast<double>(picked.Points[3].X) - picked.Points[1].X;
      const double dy = static_cast<double>(picked.Points[3].Y) - picked.Points[1].Y;
      SetText(3, LengthText(IncChecked(3) ? dx : picked.Points[3].X - s_.DatumOffsetX));
      SetText(4, LengthText(IncChecked(4) ? dy : picked.Points[3].Y - s_.DatumOffsetY));
      SetText(5, LengthText(picked.Params[11] < 0.0f ? -picked.Params[1] : picked.Params[1]));
      ShowFrameDefaults(core::ConvertArcSide(picked.CompSide, picked.Params[11]), picked.MachFunction,
                        picked.FunctionTime);
      FocusBox(1);
    }
    ShowPrompt("Arc Profile");
  }

  // A finish box is incremental from the start point in the start boxes.
  double IncReference(int index) override {
    if (index == 3) return core::RoundTo(Coordinate(1, s_.CurrentX), 4);
    if (index == 4) return core::RoundTo(Coordinate(2, s_.CurrentY), 4);
    return InputFrame::IncReference(index);
  }

  void Ok() override {
    const double xs = Coordinate(1, s_.CurrentX);
    const double ys = Coordinate(2, s_.CurrentY);
    const double xf = Coordinate(3, xs);
    const double yf = Coordinate(4, ys);
    ArcGeometry arcs[2];
    if (!EndPointArcs(xs, ys, xf, yf, Length(5), arcs)) {
      Warn("Invalid Arc !");
      return;
    }
    const std::int16_t side = CompensationSide();
    core::EntityRecord candidates[2];
    for (int k = 0; k < 2; ++k) {
      candidates[k] = ArcRecord(arcs[k], side);
      if (Editing()) candidates[k].MarkFlag = s_.PickedCopy.MarkFlag;
      FillFunction(candidates[k]);
      core::UpdateEntity(candidates[k]);
    }
    if (!WriteCandidateArcs(s_, candidates[0], candidates[1])) {
      Warn("Disk Error !");
      return;
    }
    if (Editing()) SessionDrawEntity(s_, s_.PickedEntity, s_.PickedCopy, 0);
    const std::int32_t number = Editing() ? s_.PickedEntity : s_.RecordCount;
    for (const core::EntityRecord& candidate : candidates) SessionDrawEntity(s_, number, candidate, 2);
    s_.CommandCode = kCommandSelectArc;
    s_.SavedCommandCode = 0;
    Command.CommandPrompt = "Select Arc";
    ShowStatus(s_, "Select Arc", xf, yf, -1);
    // The input goes on in the canvas: the choice ends it.
    keepCommandOnUnload_ = true;
    Form().Unload();
  }
};

// ---------------------------------------------------------- three points

class TPArcForm : public ArcProfileForm {
 public:
  TPArcForm(EditSession& s, const std::string& form) : ArcProfileForm(s, form, "Arc Profile (3 Point)") {
    commandCode_ = kCommandTPArc;
    AddCoordinate(1, "X Start :", Axis::X, 1);
    AddCoordinate(2, "Y Start :", Axis::Y, 1);
    AddCoordinate(3, "X Mid :", Axis::X, 2);
    AddCoordinate(4, "Y Mid :", Axis::Y, 2);
    AddCoordinate(5, "X Finish :", Axis::X, 3);
    AddCoordinate(6, "Y Finish :", Axis::Y, 3);
    AddCompFrame();
    AddFunctionFrame(false);
    AddToolingPanel(ProfileKind::Arc);
    AddButtons();
  }

 protected:
  void Loaded() override {
    LoadArc("Input Arc Profile (3 Point)", "Edit Arc Profile (3 Point)");
    for (int i = 3; i <= 6; ++i) SetInc(i, Command.IncrementalDefault != 0);
  }

  void Activated() override {
    core::EntityRecord& e = Command.CurrentEntity;
    ShowEntityTool();
    if (Entering()) {
      e.Type = core::TypeArcProfile;
      e.Name = "Arc Profile";
      for (int i = 1; i <= 6; ++i) ShowCoordinate(i, Current(AxisOf(i)));
      ShowFrameDefaults(s_.LastCompensation, 0, Command.LastFunctionValue);
      // The start stands at the current point: the first click gives the mid point.
      FocusBox(3);
    } else if (Editing()) {
      s_.CurrentX = e.Points[1].X;
      s_.CurrentY = e.Points[1].Y;
      // The steps from start to middle and from middle to finish, as the
      // record holds the points.
      const float mx = e.Points[2].X - e.Points[1].X, my = e.Points[2].Y - e.Points[1].Y;
      const float fx = e.Points[3].X - e.Points[2].X, fy = e.Points[3].Y - e.Points[2].Y;
      const double sx = static_cast<double>(s_.CurrentX) - s_.DatumOffsetX;
      const double sy = static_cast<double>(s_.CurrentY) - s_.DatumOffsetY;
      ShowCoordinate(1, s_.CurrentX);
      ShowCoordinate(2, s_.CurrentY);
      SetText(3, LengthText(IncChecked(3) ? mx : sx + mx));
      SetText(4, LengthText(IncChecked(4) ? my : sy + my));
      SetText(5, LengthText(IncChecked(5) ? fx : sx + mx + fx));
      SetText(6, LengthText(IncChecked(6) ? fy : sy + my + fy));
      ShowFrameDefaults(core::ConvertArcSide(e.CompSide, e.Params[11]), e.MachFunction, e.FunctionTime);
      FocusBox(1);
    }
    ShowPrompt("Arc Profile");
  }

  // A mid box is incremental from the start point, a finish box from the
  // mid point, each as its boxes give it, rounded to 4 decimals.
  double IncReference(int index) override {
    if (index == 3 || index == 4) return core::RoundTo(Coordinate(index - 2, Current(AxisOf(index))), 4);
    if (index == 5 || index == 6) {
      const double start = core::RoundTo(Coordinate(index - 4, Current(AxisOf(index))), 4);
      return core::RoundTo(Coordinate(index - 2, start), 4);
    }
    return InputFrame::IncReference(index);
  }

  // The three points in mm, not rounded; each incremental point from the
  // one before it as read.
  void ReadArcPoints(double (&x)[3], double (&y)[3]) const {
    x[0] = Coordinate(1, s_.CurrentX);
    y[0] = Coordinate(2, s_.CurrentY);
    x[1] = Coordinate(3, x[0]);
    y[1] = Coordinate(4, y[0]);
    x[2] = Coordinate(5, x[1]);
    y[2] = Coordinate(6, y[1]);
  }

  bool ReadArc(ArcGeometry& arc) const {
    double x[3], y[3];
    ReadArcPoints(x, y);
    return ArcFromThreePoints(x[0], y[0], x[1], y[1], x[2], y[2], arc);
  }

  bool ProvisionalProfile(std::string& warning) override {
    ArcGeometry arc;
    if (!ReadArc(arc)) {
      warning = "Invalid Arc !";
      return false;
    }
    return HandOver(arc, warning);
  }

  void Ok() override {
    ArcGeometry arc;
    if (!ReadArc(arc)) {
      Warn("Invalid Arc !");
      return;
    }
    RoundArc(arc);
    StoreArc(arc);
  }
};

}  // namespace

// ------------------------------------------------------------ the rules

bool ArcFromThreePoints(double x1, double y1, double x2, double y2, double x3, double y3, ArcGeometry& arc) {
  core::ThreePointArc through;
  if (!core::ArcFromThreePoints(x1, y1, x2, y2, x3, y3, through)) return false;
  arc = {through.CentreX, through.CentreY, through.Radius, through.StartAngle, through.Sweep};
  return true;
}

bool EndPointArcs(double xs, double ys, double xf, double yf, double radius, ArcGeometry (&arcs)[2]) {
  const bool clockwise = radius < 0.0;
  const double r = core::RoundTo(std::abs(radius), 4);
  if (r == 0.0 || (xs == xf && ys == yf)) return false;
  double dx = xf - xs;
  const double dy = yf - ys;
  if (dx == 0.0) dx = 1e-15;
  const double chordAngle = core::RadiansToDegrees(std::atan(dy / dx));
  const double half = std::sqrt(dx * dx + dy * dy) / 2.0;
  if (r < half) return false;
  const double h = std::sqrt(r * r - half * half);
  const double mx = (xs + xf) / 2.0, my = (ys + yf) / 2.0;
  for (int k = 0; k < 2; ++k) {
    double ox = 0.0, oy = 0.0;
    core::PolarToXY(h, chordAngle + (k == 0 ? 90.0 : 270.0), ox, oy);
    ArcGeometry& arc = arcs[k];
    arc.CentreX = mx + ox;
    arc.CentreY = my + oy;
    arc.Radius = r;
    double length = 0.0, s = 0.0, f = 0.0;
    core::XYToPolar(xs - arc.CentreX, ys - arc.CentreY, length, s);
    core::XYToPolar(xf - arc.CentreX, yf - arc.CentreY, length, f);
    arc.Start = s;
    if (clockwise) {
      arc.Sweep = f - s - 360.0;
      if (arc.Sweep < -360.0) arc.Sweep += 360.0;
    } else {
      arc.Sweep = f - s;
      if (arc.Sweep < 0.0) arc.Sweep += 360.0;
    }
    RoundArc(arc);
    if (arc.Sweep == 0.0) return false;
  }
  return true;
}

bool ArcToolFits(const core::ToolingBlock& tool, std::int16_t side, std::int16_t endComp, std::int16_t indexWithArc,
                 double start, double sweep) {
  if (side == 0 && endComp == 0) return true;
  const std::string letter = tool.Letter.Trimmed();
  if (letter == "A") return true;
  if (letter == "B" || letter == "C" || letter == "D" || letter == "E" || letter == "F") {
    if ((core::IsAutoIndexType(tool.StationType) & indexWithArc) == 0) return false;
    const float t = static_cast<float>(core::NormaliseAngle(static_cast<double>(tool.ToolAngle + tool.IndexAngle)));
    for (double turn : {0.0, 90.0, 180.0, 270.0})
      if (t == static_cast<float>(core::NormaliseAngle(start + turn))) return true;
    return false;
  }
  if (letter == "M")
    return side == 1 && std::fmod(core::RoundHalfEven(start), 90.0) == 0.0 && std::abs(sweep) == 90.0;
  return false;
}

InputFrame& PArcDialog(EditSession& s) { return DialogOfSession<PArcForm>(s, "PArcForm"); }

InputFrame& EPArcDialog(EditSession& s) { return DialogOfSession<EPArcForm>(s, "EPArcForm"); }

InputFrame& TPArcDialog(EditSession& s) { return DialogOfSession<TPArcForm>(s, "TPArcForm"); }

void ShowPArcForm(EditSession& s) { PArcDialog(s).Open(); }
void ShowEPArcForm(EditSession& s) { EPArcDialog(s).Open(); }
void ShowTPArcForm(EditSession& s) { TPArcDialog(s).Open(); }
void ShowPArcForm() { ShowPArcForm(MainSession); }
void ShowEPArcForm() { ShowEPArcForm(MainSession); }
void ShowTPArcForm() { ShowTPArcForm(MainSession); }
