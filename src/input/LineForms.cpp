// The line profile dialogs: CLineForm (start and finish by X and Y) and
// PLineForm (start, length and angle), each with its tooling-window twin
// (ITCLineForm, ITPLineForm). The line's tooling comes from the current
// entity that the Tooling button hands to the line tooling dialog; a line
// cut by the profile head whose lead-in is pierced by a punch is stored
// with that punch directly in front of it.

#include "input/LineForms.h"

#include <cmath>

#include "canvas_core/RecordHelpers.h"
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

bool LineToolFits(const core::ToolingBlock& tool, std::int16_t side, std::int16_t endComp, double direction) {
  if (side == 0 && endComp == 0) return true;
  const float a = static_cast<float>(core::NormaliseAngle(static_cast<double>(tool.ToolAngle) + tool.IndexAngle));
  auto along = [a, direction](double turn) { return a == static_cast<float>(core::NormaliseAngle(direction + turn)); };
  if (tool.Letter == "A") return true;
  if (tool.Letter == "B" || tool.Letter == "C" || tool.Letter == "D" || tool.Letter == "E")
    return along(0) || along(90) || along(180) || along(270);
  if (tool.Letter == "F") return along(0) || along(180);
  return false;
}

namespace {

const char* const kDegreeSign = "\xC2\xB0";  // character 176 of the ANSI code page

// What the two line dialogs share besides the profile frame: the hand-over
// to the line tooling dialog and the Ok that checks, builds and stores the
// line.
class LineProfileForm : public ProfileForm {
 public:
  using ProfileForm::ProfileForm;

 protected:
  void LoadEntity(const std::string& input, const std::string& edit) {
    ProfileForm::LoadEntity(core::TypeLineProfile, "Line Profile", input, edit);
  }

  // The provisional line of the Tooling button in the current entity: the
  // points (mm, rounded), the length rounded to 4 decimals, which must be
  // above 0, and the angle to 3.
  bool HandOver(double x1, double y1, double x2, double y2, double length, double angle, std::string& warning) {
    length = core::RoundTo(length, 4);
    if (length <= 0.0) {
      warning = "Line Geometry Must Be Specified Prior To Tooling !";
      return false;
    }
    core::EntityRecord& e = Command.CurrentEntity;
    e.Points[1] = {static_cast<float>(x1), static_cast<float>(y1)};
    e.Points[3] = {static_cast<float>(x2), static_cast<float>(y2)};
    e.Params[1] = static_cast<float>(length);
    e.Params[10] = static_cast<float>(core::RoundTo(angle, 3));
    e.CompSide = CompensationSide();
    return true;
  }

  // The record of the line between the two points (mm, rounded to 4
  // decimals) with the current entity's tooling, stored with its pierce
  // punch, or a warning and nothing written.
  void StoreLine(double x1, double y1, double x2, double y2) {
    if (static_cast<float>(x1) == static_cast<float>(x2) && static_cast<float>(y1) == static_cast<float>(y2)) {
      Warn("Invalid Line !");
      return;
    }
    const core::EntityRecord& e = Command.CurrentEntity;
    const std::int16_t side = CompensationSide();
    double length = 0.0, direction = 0.0;
    core::XYToPolar(x2 - x1, y2 - y1, length, direction);
    length = core::RoundTo(length, 4);
    direction = core::RoundTo(direction, 3);

    core::EntityRecord line;
    core::ClearEntity(line);
    line.Type = core::TypeLineProfile;
    line.Name = "Line Profile";
    line.Points[1] = {static_cast<float>(x1), static_cast<float>(y1)};
    line.Points[3] = {static_cast<float>(x2), static_cast<float>(y2)};
    line.Params[1] = static_cast<float>(length);
    line.Params[10] = static_cast<float>(direction);
    line.CompSide = side;
    core::EntityRecord punch;
    core::ClearEntity(punch);
    if (ToolingActive()) {
      if (e.Tool.Letter == "P") {
        TakeProfileHead(line, punch);
      } else if (!LineToolFits(e.Tool, side, e.EndComp, direction)) {
        Warn("Invalid Tooling !");
        return;
      }
      for (int k = 2; k <= 4; ++k) line.Params[k] = e.Params[k];
      line.IntParams[1] = e.IntParams[1];
      line.IntParams[6] = e.IntParams[6];
      line.EndComp = e.EndComp;
      core::CopyToolingBlock(e.Tool, line.Tool);
    }
    FillFunction(line);
    core::UpdateEntity(line);
    StoreProfile(line, punch, side);
  }
};

class CLineForm : public LineProfileForm {
 public:
  CLineForm(EditSession& s, const std::string& form) : LineProfileForm(s, form, "Line Profile (Cartesian)") {
    commandCode_ = kCommandCLine;
    AddCoordinate(1, "X Start :", Axis::X, 1);
    AddCoordinate(2, "Y Start :", Axis::Y, 1);
    AddCoordinate(3, "X Finish :", Axis::X, 2);
    AddCoordinate(4, "Y Finish :", Axis::Y, 2);
    AddCompFrame();
    AddFunctionFrame(false);
    AddToolingPanel(ProfileKind::Line);
    AddButtons();
  }

 protected:
  void Loaded() override {
    LoadEntity("Input Line Profile (Cartesian)", "Edit Line Profile (Cartesian)");
    SetInc(3, Command.IncrementalDefault != 0);
    SetInc(4, Command.IncrementalDefault != 0);
  }

  void Activated() override {
    core::EntityRecord& e = Command.CurrentEntity;
    ShowEntityTool();
    if (Entering()) {
      e.Type = core::TypeLineProfile;
      e.Name = "Line Profile";
      for (int i = 1; i <= 4; ++i) ShowCoordinate(i, Current(AxisOf(i)));
      ShowFrameDefaults(s_.LastCompensation, 0, Command.LastFunctionValue);
      FocusBox(3);
    } else if (Editing()) {
      s_.CurrentX = e.Points[1].X;
      s_.CurrentY = e.Points[1].Y;
      ShowCoordinate(1, s_.CurrentX);
      ShowCoordinate(2, s_.CurrentY);
      const double dx = static_cast<double>(e.Points[3].X) - e.Points[1].X;
      const double dy = static_cast<double>(e.Points[3].Y) - e.Points[1].Y;
      SetText(3, LengthText(IncChecked(3) ? dx : dx + s_.CurrentX - s_.DatumOffsetX));
      SetText(4, LengthText(IncChecked(4) ? dy : dy + s_.CurrentY - s_.DatumOffsetY));
      ShowFrameDefaults(e.CompSide, e.MachFunction, e.FunctionTime);
      FocusBox(1);
    }
    ShowPrompt("Line Profile");
  }

  // A finish box is incremental from the start point in the start boxes.
  double IncReference(int index) override {
    if (index == 3) return core::RoundTo(Coordinate(1, s_.CurrentX), 4);
    if (index == 4) return core::RoundTo(Coordinate(2, s_.CurrentY), 4);
    return InputFrame::IncReference(index);
  }

  // The start and finish in mm, rounded to 4 decimals; the finish is
  // incremental from the start before its rounding.
  void ReadPoints(double& x1, double& y1, double& x2, double& y2) const {
    x1 = Coordinate(1, s_.CurrentX);
    y1 = Coordinate(2, s_.CurrentY);
    x2 = core::RoundTo(Coordinate(3, x1), 4);
    y2 = core::RoundTo(Coordinate(4, y1), 4);
    x1 = core::RoundTo(x1, 4);
    y1 = core::RoundTo(y1, 4);
  }

  bool ProvisionalProfile(std::string& warning) override {
    double x1, y1, x2, y2, length, angle;
    ReadPoints(x1, y1, x2, y2);
    core::XYToPolar(x2 - x1, y2 - y1, length, angle);
    return HandOver(x1, y1, x2, y2, length, angle, warning);
  }

  void Ok() override {
    double x1, y1, x2, y2;
    ReadPoints(x1, y1, x2, y2);
    StoreLine(x1, y1, x2, y2);
  }
};

class PLineForm : public LineProfileForm {
 public:
  PLineForm(EditSession& s, const std::string& form) : LineProfileForm(s, form, "Line Profile (Polar)") {
    commandCode_ = kCommandPLine;
    AddCoordinate(1, "X Start :", Axis::X, 1);
    AddCoordinate(2, "Y Start :", Axis::Y, 1);
    AddValueBox(3, "Length :", 2);
    AddAngleCombo(4, "Angle :", 2);
    AddCompFrame();
    AddFunctionFrame(false);
    AddToolingPanel(ProfileKind::Line);
    AddButtons();
  }

 protected:
  void Loaded() override {
    LoadEntity("Input Line Profile (Polar)", "Edit Line Profile (Polar)");
    Form().Get<platform::Label>("Prompt", 4)->SetCaption(std::string("Angle") + kDegreeSign + " :");
    auto* angles = Form().Get<platform::ComboBox>("AngleCombo");
    angles->Clear();
    for (const char* angle : {"0", "45", "90", "135", "180", "225", "270", "315"}) angles->AddItem(angle);
  }

  void Activated() override {
    core::EntityRecord& e = Command.CurrentEntity;
    ShowEntityTool();
    if (Entering()) {
      e.Type = core::TypeLineProfile;
      e.Name = "Line Profile";
      ShowCoordinate(1, s_.CurrentX);
      ShowCoordinate(2, s_.CurrentY);
      SetText(3, "0");
      SetText(4, "0");
      ShowFrameDefaults(s_.LastCompensation, 0, Command.LastFunctionValue);
    } else if (Editing()) {
      s_.CurrentX = e.Points[1].X;
      s_.CurrentY = e.Points[1].Y;
      ShowCoordinate(1, s_.CurrentX);
      ShowCoordinate(2, s_.CurrentY);
      SetText(3, LengthText(e.Params[1]));
      SetText(4, AngleText(e.Params[10]));
      ShowFrameDefaults(e.CompSide, e.MachFunction, e.FunctionTime);
    }
    FocusBox(1);
    ShowPrompt("Line Profile");
  }

  // The start (mm, not rounded), the typed length (mm) and angle, and the
  // end the length reaches along the angle.
  void ReadLine(double& x1, double& y1, double& length, double& angle, double& x2, double& y2) const {
    x1 = Coordinate(1, s_.CurrentX);
    y1 = Coordinate(2, s_.CurrentY);
    length = Length(3);
    angle = Value(4);
    double dx = 0.0, dy = 0.0;
    core::PolarToXY(length, angle, dx, dy);
    x2 = core::RoundTo(x1 + dx, 4);
    y2 = core::RoundTo(y1 + dy, 4);
    x1 = core::RoundTo(x1, 4);
    y1 = core::RoundTo(y1, 4);
  }

  bool ProvisionalProfile(std::string& warning) override {
    double x1, y1, length, angle, x2, y2;
    ReadLine(x1, y1, length, angle, x2, y2);
    // The length and angle as typed: the tooling dialog sees 450 as 450.
    return HandOver(x1, y1, x2, y2, length, angle, warning);
  }

  void Ok() override {
    double x1, y1, length, angle, x2, y2;
    ReadLine(x1, y1, length, angle, x2, y2);
    StoreLine(x1, y1, x2, y2);
  }
};

}  // namespace

InputFrame& CLineDialog(EditSession& s) { return DialogOfSession<CLineForm>(s, "CLineForm"); }

InputFrame& PLineDialog(EditSession& s) { return DialogOfSession<PLineForm>(s, "PLineForm"); }

void ShowCLineForm(EditSession& s) { CLineDialog(s).Open(); }
void ShowPLineForm(EditSession& s) { PLineDialog(s).Open(); }
void ShowCLineForm() { ShowCLineForm(MainSession); }
void ShowPLineForm() { ShowPLineForm(MainSession); }
