// The rectangle cut-out dialog RectangleForm: a rectangle placed by its
// centre or its first corner, with signed sizes, an angle, inside or outside
// compensation, up to two punch tools (or the profile head and a pierce
// punch, or associative tooling) and a machine function. Before Ok stores
// it, the rectangle is widened to a larger square or rectangle tool.

#include <cmath>

#include "canvas_core/EntityText.h"
#include "core/EntityUpdate.h"
#include "core/Helpers.h"
#include "core/Rounding.h"
#include "core/Settings.h"
#include "input/InputForms.h"
#include "input/ShapeInput.h"
#include "workfiles/CommandCodes.h"
#include "workfiles/SessionState.h"

namespace {

const char* const kDegreeSign = "\xC2\xB0";  // character 176 of the ANSI code page
// Loaded reads the defaults from this slot and Ok hands the same number to StoreCutOut; the two
// have to agree.
constexpr int kDefaultsSlot = 6;

// All three conditions are needed: a letter, the tooled mark -1 and a station type of at least 1.
// A tool that merely has a letter does not count.
bool IsTooling(const core::ToolingBlock& tool) {
  return !(tool.Letter == " ") && tool.Tooled == -1 && tool.StationType >= 1;
}

// The offset from a rectangle's corner to its centre: half its diagonal
// turned by its angle (signed sizes give the corner on their side).
void HalfDiagonal(double length, double height, double angle, double& dx, double& dy) {
  // A length of 100 and a height of 60 at 90 degrees start as (50, 30) and turn into (-30, 50), so
  // a corner at (10, 10) has its centre at (-20, 60). A negative length or height puts the centre
  // on the other side of the corner.
  double r = 0, a = 0;
  core::XYToPolar(length / 2.0, height / 2.0, r, a);
  core::PolarToXY(r, a + angle, dx, dy);
}

// The current entity is the exchange point between the boxes, the tooling dialog and the fitting
// helpers: Read takes the boxes, Hand writes them into the entity, and Widen brings changed sizes
// back to the boxes. Ok builds its own record from the boxes and takes only the tooling data from
// the entity, so the two must be brought together first, which is what FitRectangleToTool does.
// The position is stored as the centre whichever datum is chosen; the corner exists only in the
// boxes and in a flag.
class RectangleForm : public ShapeInputForm {
 public:
  RectangleForm(EditSession& s, const std::string& form) : ShapeInputForm(s, form, "Rectangle") {
    commandCode_ = kCommandRectangle;
    auto& datum = Background().Add<platform::Panel>("DatumBack");
    datum.SetBevel(0);
    datum.Move(120, LayoutTop(), 3405, 315);
    for (int option = 0; option <= 1; ++option) {
      auto& button = datum.Add<platform::OptionButton>("DatumOption", option);
      button.Move(option * 1500, 30, 1300, 255);
      button.SetCaption(option == 0 ? "Centre" : "Corner");
      button.Click = [this] { DatumClicked(); };
    }
    Reserve(405);
    AddCoordinate(1, "X Centre :", Axis::X, 4);
    AddCoordinate(2, "Y Centre :", Axis::Y, 4);
    // A size or compensation change passes false and an angle change true, because on a punch
    // machine a tool may survive a new angle but not a new size.
    AddValueBox(3, "Length :", 4).Change = [this] { Changed(false); };
    AddValueBox(4, "Height :", 4).Change = [this] { Changed(false); };
    auto& angle = AddAngleCombo(5, "Angle :", 4);
    angle.Change = [this] { Changed(true); };
    angle.Click = [this] { Changed(true); };
    AddCompFrame(true);
    for (int option = 0; option <= 2; ++option)
      Form().Get<platform::OptionButton>("CompOption", option)->Click = [this] { Changed(false); };
    AddToolingPanel(ProfileKind::Shape, 2);
    AddFunctionFrame(false);
    AddButtons();
    // The point a canvas click gives follows the datum.
    for (int index = 1; index <= 5; ++index) StepOnFocus(Box(index), index);
    for (int index = 1; index <= 2; ++index) StepOnFocus(Form().Get<platform::CheckBox>("IncCheck", index), index);
  }

 protected:
  void Loaded() override {
    core::EntityRecord& e = Command.CurrentEntity;
    core::ClearEntity(e);
    SetModeCaption("Input Rectangle", "Edit Rectangle");
    // Mode 1 starts from the last defaults, whereas mode 0 keeps the cleared entity and Activated
    // fills in zeros.
    if (s_.InputMode == 1) core::CopyEntity(s_.DialogDefaults[kDefaultsSlot], e);
    if (Editing()) {
      core::CopyEntity(s_.PickedCopy, e);
      // An edit gets a pierce punch only when its tooling asks again.
      e.LeadIn.Flag = 0;
    }
    DefaultProfileTool();
    e.Type = core::TypeRectangle;
    e.Name = "Rectangle";
    Datum(0).SetValue(true);
    Form().Get<platform::Label>("Prompt", 5)->SetCaption(std::string("Angle") + kDegreeSign + " :");
    auto* angles = Form().Get<platform::ComboBox>("AngleCombo");
    angles->Clear();
    for (const char* a : {"0", "45", "90", "135", "180", "225", "270", "315"}) angles->AddItem(a);
    SetToolLabel(1, "");
    SetToolLabel(2, "");
  }

  void Activated() override {
    const core::EntityRecord& e = Command.CurrentEntity;
    // A tool with the letter U counts here without a station type; others need one above 0.
    if (e.Tool.Tooled != 0 && (e.Tool.Letter == "U" || e.Tool.StationType > 0)) {
      SetToolingActive(true);
      ShowTools(false);
    }
    if (s_.InputMode == 0) {
      ShowCoordinate(1, s_.CurrentX);
      ShowCoordinate(2, s_.CurrentY);
      for (int i = 3; i <= 5; ++i) SetText(i, "0");
      ShowCompensation(-1);
      SelectFunction(0);
      SetFunctionTime(Command.LastFunctionValue);
    } else if (Entering() || Editing()) {
      // The datum has to be set before Corner is asked below, since that reads the option button.
      if (e.IntParams[2] != 0) Datum(1).SetValue(true);
      if (Editing()) {
        s_.CurrentX = e.Points[4].X;
        s_.CurrentY = e.Points[4].Y;
      }
      // The session's point is a centre here and is moved back by half the diagonal; Ok adds the
      // same offset again. With 100 by 60 at 0 degrees, a centre at (60, 40) is shown as the
      // corner (10, 10).
      if (Corner()) {
        double dx = 0, dy = 0;
        HalfDiagonal(e.Params[1], e.Params[2], e.Params[10], dx, dy);
        s_.CurrentX = static_cast<float>(s_.CurrentX - dx);
        s_.CurrentY = static_cast<float>(s_.CurrentY - dy);
      }
      ShowCoordinate(1, s_.CurrentX);
      ShowCoordinate(2, s_.CurrentY);
      ShowSize(3, e.Params[1]);
      ShowSize(4, e.Params[2]);
      SetText(5, AngleText(e.Params[10]));
      ShowCompensation(e.CompSide);
      // Defaults whose length is 0 to 3 decimals hold no real rectangle, so their side is replaced
      // by inside (-1). An edit keeps the side it was stored with.
      if (!Editing() && core::RoundTo(e.Params[1], 3) == 0.0) ShowCompensation(-1);
      SelectFunction(e.MachFunction);
      SetFunctionTime(e.FunctionTime);
    }
    FocusBox(1);
    ShowPrompt("Rectangle");
  }

  void Unloading() override { Form().SetCaption("Rectangle"); }

  // Removing the tooling removes both tools.
  void DropTool() override {
    SetToolingActive(false);
    core::ClearToolingBlock(Command.CurrentEntity.Tool);
    core::ClearToolingBlock(Command.CurrentEntity.Pierce);
    SetToolLabel(1, "");
    SetToolLabel(2, "");
  }

  void ToolingCheckReleased() override {
    // The check box cannot stay ticked while the entity has no tool letter; it falls back to
    // unticked and the next line then clears both tools.
    if (ToolingActive() && Command.CurrentEntity.Tool.Letter == " ") SetToolingActive(false);
    if (!ToolingActive()) DropTool();
  }

  void ToolingButton() override {
    double length = 0, height = 0, angle = 0;
    std::int16_t side = 0;
    Read(length, height, angle, side);
    if (length == 0.0 || height == 0.0) {
      Warn("Rectangle Geometry Must Be Specified Prior To Tooling !");
      return;
    }
    core::EntityRecord& e = Command.CurrentEntity;
    // The tooling dialog works on the current entity, so the sizes, angle and side are handed over
    // and the derived data completed before it opens.
    Hand(length, height, angle, side);
    core::UpdateEntity(e);
    // Read before the dialog opens, so this is the size of the tool held until now. A size of 20
    // against a rectangle of 100 by 15 gives true, as 20 exceeds the height.
    const float pierce = e.Pierce.Sizes[1];
    OpenTooling("RectTol1", pierce > std::fabs(length) || pierce > std::fabs(height));
    if (!IsTooling(e.Tool)) {
      SetToolingActive(false);
      SetToolLabel(1, "");
      SetToolLabel(2, "");
    } else {
      // Only inside compensation widens the rectangle; outside, the typed sizes stand.
      if (side == -1) Widen();
      SetToolingActive(true);
      ShowTools(true);
    }
    if (auto* ok = Form().Get<platform::CommandButton>("InptOk")) ok->SetFocus();
  }

  void Ok() override {
    // This must come before the sizes are read, because it may write wider ones into boxes 3 and
    // 4.
    FitRectangleToTool();
    double x = Coordinate(1, s_.CurrentX);
    double y = Coordinate(2, s_.CurrentY);
    double length = Length(3), height = Length(4), angle = Value(5);
    const bool corner = Corner();
    // The widened sizes are used, so the corner stays where it was typed and the centre moves:
    // from a corner at X 10 and angle 0, a length widened from 100 to 120 takes the centre from 60
    // to 70.
    if (corner) {
      double dx = 0, dy = 0;
      HalfDiagonal(length, height, angle, dx, dy);
      x += dx;
      y += dy;
    }
    x = core::RoundTo(x, 4);
    y = core::RoundTo(y, 4);
    length = core::RoundTo(length, 4);
    height = core::RoundTo(height, 4);
    angle = core::NormaliseAngle(core::RoundTo(angle, 3));
    // Tested after rounding, so a length of 0.00004 is refused as well. Negative sizes pass.
    if (length == 0.0 || height == 0.0) {
      Warn("Invalid Rectangle !");
      return;
    }
    core::EntityRecord r;
    core::ClearEntity(r);
    r.Type = core::TypeRectangle;
    r.Name = "Rectangle";
    r.Points[4] = {static_cast<float>(x), static_cast<float>(y)};
    r.Params[1] = static_cast<float>(length);
    r.Params[2] = static_cast<float>(height);
    r.Params[10] = static_cast<float>(angle);
    // Activated reads this flag to show the corner again, since Points[4] holds the centre in both
    // cases.
    r.IntParams[2] = corner ? -1 : 0;
    // The side is stored as chosen, unlike in Read, which turns everything not above 0 into -1 for
    // the tooling.
    r.CompSide = CompensationSide();
    core::EntityRecord punch;
    core::ClearEntity(punch);
    bool pierced = false;
    if (ToolingActive()) {
      core::EntityRecord& e = Command.CurrentEntity;
      if (e.Tool.Letter == "P") {
        const float size = e.Pierce.Sizes[1];
        // A negative length swaps the two angles, while the distance and the size test use
        // absolute values. The call comes before the pierce tool is cleared, and its result
        // decides whether the punch is stored too.
        pierced = SettleShapeLeads(r, length > 0 ? 0 : 180, length > 0 ? 180 : 0, std::fabs(length) / 2.0,
                                   std::fabs(length) < size || std::fabs(height) < size, punch);
        // The rectangle keeps no pierce tool.
        core::ClearToolingBlock(e.Pierce);
      } else if (!(e.Tool.Letter == "U")) {
        core::ClearLeadBlock(e.LeadIn);
        core::ClearLeadBlock(e.LeadOut);
        // A refusal returns before the checkpoint, so no record is written and the dialog stays
        // open.
        if (!RectangleToolsFollow(e.Tool, e.Pierce, angle)) {
          Warn("Invalid Tooling !");
          return;
        }
      }
      r.Text = e.Text;
      for (int k = 3; k <= 5; ++k) r.Params[k] = e.Params[k];
      r.IntParams[1] = e.IntParams[1];
      core::CopyLeadBlock(e.LeadIn, r.LeadIn);
      core::CopyLeadBlock(e.LeadOut, r.LeadOut);
      core::CopyToolingBlock(e.Tool, r.Tool);
      core::CopyToolingBlock(e.Pierce, r.Pierce);
    }
    // The function and the derived data are completed before the checkpoint, so the record is
    // final when StoreCutOut gets it.
    FillFunction(r);
    core::UpdateEntity(r);
    Checkpoint();
    StoreCutOut(r, pierced ? &punch : nullptr, kDefaultsSlot);
  }

 private:
  platform::OptionButton& Datum(int option) { return *Form().Get<platform::OptionButton>("DatumOption", option); }
  bool Corner() { return Datum(1).Value(); }
  platform::Control* Box(int index) {
    if (index == 5) return Form().Get<platform::ComboBox>("AngleCombo");
    return Form().Get<platform::TextBox>("InptBox", index);
  }

  // The command step of a box by the datum: by the corner, the X and Y
  // boxes take the first corner and the sizes the opposite corner.
  void StepOnFocus(platform::Control* control, int index) {
    if (control == nullptr) return;
    // Assigning GotFocus replaces the handler, so the earlier one is kept and called first. The
    // datum is read at each focus, not when the handler is made.
    auto common = control->GotFocus;
    control->GotFocus = [this, common, index] {
      if (common) common();
      s_.CommandStep = static_cast<std::int16_t>(!Corner() || index == 5 ? 4 : index <= 2 ? 1 : 2);
    };
  }

  void DatumClicked() {
    const bool corner = Corner();
    Form().Get<platform::Label>("Prompt", 1)->SetCaption(corner ? "X Corner :" : "X Centre :");
    Form().Get<platform::Label>("Prompt", 2)->SetCaption(corner ? "Y Corner :" : "Y Centre :");
    // The command step is worked out only when a box gets the focus, so focusing X again brings it
    // in line with the new datum. A hidden dialog is skipped.
    if (Background().Visible()) FocusBox(1);
  }

  // The rectangle as the tooling sees it: sizes rounded to 4 decimals, the
  // angle normalised, the compensation outside or else inside.
  void Read(double& length, double& height, double& angle, std::int16_t& side) const {
    length = core::RoundTo(Length(3), 4);
    height = core::RoundTo(Length(4), 4);
    angle = core::NormaliseAngle(core::RoundTo(Value(5), 3));
    side = CompensationSide() > 0 ? 1 : -1;
  }

  void Hand(double length, double height, double angle, std::int16_t side) {
    core::EntityRecord& e = Command.CurrentEntity;
    e.Params[1] = static_cast<float>(length);
    e.Params[2] = static_cast<float>(height);
    e.Params[10] = static_cast<float>(angle);
    e.CompSide = side;
  }

  void Widen() {
    core::EntityRecord& e = Command.CurrentEntity;
    if (!WidenRectangleToTools(e)) return;
    ShowSize(3, e.Params[1]);
    ShowSize(4, e.Params[2]);
  }

  // The tool labels; the second label keeps its text when there is no
  // second tool unless `clear`.
  void ShowTools(bool keepSecond) {
    const core::EntityRecord& e = Command.CurrentEntity;
    SetToolLabel(1, ToolText(e.Tool));
    // For the letters P and U the pierce tool is not shown as a second tool, even when it is
    // tooled.
    if (!(e.Tool.Letter == "P") && !(e.Tool.Letter == "U") && e.Pierce.Tooled != 0)
      SetToolLabel(2, ToolText(e.Pierce));
    else if (!keepSecond)
      SetToolLabel(2, "");
  }

  // What a change of the angle (angle) or of a size or the compensation
  // does to the tooling.
  void Changed(bool angle) {
    if (HelperFlags.EventsSuppressed != 0 || Closing()) return;
    const core::EntityRecord& e = Command.CurrentEntity;
    // A reference, not a copy: the tests further down see the tool as DropTool or TakeProfileTool
    // has just left it.
    const core::ToolingBlock& t = e.Tool;
    if (Machine.PunchMachine != 0) {
      // A size change drops the tool without asking; an angle change drops it only when
      // AngleChangeKeepsTool says no.
      if (!angle || !AngleChangeKeepsTool(t)) DropTool();
    } else if (Machine.ProfilerPresent != 0 && s_.EditingExisting == 0 &&
               (t.Letter == " " || t.Letter == "P" || t.Tooled == 0)) {
      TakeProfileTool();
    }
    if (t.Letter == "U") DropTool();
    if (t.Tooled != -1 || t.StationType <= 0) return;
    if (t.Letter == "P") {
      SetToolingActive(true);
      SetToolLabel(1, ToolText(t));
      SetToolLabel(2, "");
    } else if (t.Letter == "A" || t.Letter == "B" || t.Letter == "D" || t.Letter == "E" || t.Letter == "F") {
      SetToolingActive(true);
      SetToolLabel(1, ToolText(t));
      if (e.Pierce.StationType > 0) SetToolLabel(2, ToolText(e.Pierce));
    }
  }

  // Ok's first step: the rectangle handed over and widened to its tools.
  void FitRectangleToTool() {
    double length = 0, height = 0, angle = 0;
    std::int16_t side = 0;
    Read(length, height, angle, side);
    // No message here: Ok goes on to its own zero test and warns there.
    if (length == 0.0 || height == 0.0) return;
    Hand(length, height, angle, side);
    // Clearing the active state here makes Ok skip its whole tooling part, so the rectangle is
    // stored without tools.
    if (!IsTooling(Command.CurrentEntity.Tool)) {
      SetToolingActive(false);
      SetToolLabel(1, "");
      SetToolLabel(2, "");
      return;
    }
    if (side == -1) Widen();
    ShowTools(true);
  }
};

}  // namespace

InputFrame& RectangleDialog(EditSession& s) { return DialogOfSession<RectangleForm>(s, "RectangleForm"); }

void ShowRectangleForm(EditSession& s) { RectangleDialog(s).Open(); }
void ShowRectangleForm() { ShowRectangleForm(MainSession); }
