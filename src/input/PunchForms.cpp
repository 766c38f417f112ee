// The single punch dialogs: CPunchForm (position by X and Y) and PPunchForm
// (origin, distance and angle), each with its tooling-window twin. The
// punch's tool comes from the punch tooling dialog behind the Tooling
// button, or is the one the last tooled punch or pattern left.

#include "input/PunchForms.h"

#include <cstdlib>

#include "canvas_core/EntityText.h"
#include "canvas/Unbuilt.h"
#include "core/EntityUpdate.h"
#include "core/Helpers.h"
#include "core/Rounding.h"
#include "core/Settings.h"
#include "input/InputForms.h"
#include "input/InputFrame.h"
#include "workfiles/CommandCodes.h"
#include "workfiles/SessionState.h"

namespace {

const char* const kDegreeSign = "\xC2\xB0";  // character 176 of the ANSI code page

bool ToolingWindow(const EditSession& s) { return s.Window == CanvasWindow::Tooling; }

// What the two punch dialogs share: the current entity, the tool offered,
// the Tooling button and the Ok that stores the punch at a position.
class PunchForm : public InputFrame {
 public:
  using InputFrame::InputFrame;

 protected:
  void LoadPunch(const std::string& input, const std::string& edit) {
    core::ClearEntity(Command.CurrentEntity);
    SetModeCaption(input, edit);
    SetToolLabel("");
  }

  // The first focus's tool and machine function: a new punch takes the
  // remembered tool when it sits on a station; an edited one its own. The
  // current point of an edit is the punch's position.
  void ShowPunchDefaults() {
    core::EntityRecord& e = Command.CurrentEntity;
    if (Entering()) {
      e.Type = core::TypePunch;
      e.Name = "Punch";
      const core::ToolingBlock& remembered = Material.DefaultPunchTool;
      if (remembered.StationType > 0) {
        core::CopyToolingBlock(remembered, e.Tool);
        SetToolingActive(e.Tool.Tooled != 0);
        SetToolLabel(ToolText(e.Tool));
      } else {
        SetToolingActive(false);
      }
      SelectFunction(0);
      SetFunctionTime(Command.LastFunctionValue);
    } else if (Editing()) {
      core::CopyEntity(s_.PickedCopy, e);
      SetToolingActive(e.Tool.Tooled != 0);
      SetToolLabel(ToolText(e.Tool));
      s_.CurrentX = e.Points[4].X;
      s_.CurrentY = e.Points[4].Y;
      SelectFunction(e.MachFunction);
      SetFunctionTime(e.FunctionTime);
    }
  }

  // The punch tooling dialog on the current entity; its Ok makes the punch
  // "Active" (not while tooling a picked entity), and the label shows the
  // entity's tool whether it was accepted or not.
  void ToolingButton() override {
    bool accepted = false;
    if (InputLinks.ShowPunchTooling) {
      accepted = InputLinks.ShowPunchTooling(s_);
    } else {
      ReachUnbuilt(ToolingWindow(s_) ? "ITPtnTol" : "PtnTol");
    }
    if (accepted && s_.InputMode < 3) SetToolingActive(true);
    SetToolLabel(ToolText(Command.CurrentEntity.Tool));
    if (auto* ok = Form().Get<platform::CommandButton>("InptOk")) ok->SetFocus();
  }

  // The punch at the position (mm, rounded to 4 decimals): stored, its tool
  // remembered when it is new and tooled, and made the current point.
  void StorePunch(double x, double y) {
    core::EntityRecord punch;
    core::ClearEntity(punch);
    punch.Type = core::TypePunch;
    punch.Name = "Punch";
    punch.Points[4] = {static_cast<float>(x), static_cast<float>(y)};
    const bool active = ToolingActive();
    if (active) core::CopyToolingBlock(Command.CurrentEntity.Tool, punch.Tool);
    FillFunction(punch);
    core::UpdateEntity(punch);
    Checkpoint();
    if (!Editing() && active) core::CopyToolingBlock(punch.Tool, Material.DefaultPunchTool);
    Store(punch);
    s_.CurrentX = punch.Points[4].X;
    s_.CurrentY = punch.Points[4].Y;
    Finish();
  }
};

class CPunchForm : public PunchForm {
 public:
  CPunchForm(EditSession& s, const std::string& form) : PunchForm(s, form, "Punch (Cartesian)") {
    commandCode_ = kCommandCPunch;
    AddCoordinate(1, "X :", Axis::X, 2);
    AddCoordinate(2, "Y :", Axis::Y, 2);
    AddFunctionFrame(false);
    AddToolingPanel(ProfileKind::Line);
    AddButtons();
  }

 protected:
  void Loaded() override { LoadPunch("Input Punch (Cartesian)", "Edit Punch (Cartesian)"); }

  void Activated() override {
    ShowPunchDefaults();
    ShowCoordinate(1, s_.CurrentX);
    ShowCoordinate(2, s_.CurrentY);
    FocusBox(1);
    ShowPrompt("Punch");
  }

  void Ok() override {
    StorePunch(core::RoundTo(Coordinate(1, s_.CurrentX), 4), core::RoundTo(Coordinate(2, s_.CurrentY), 4));
  }
};

class PPunchForm : public PunchForm {
 public:
  PPunchForm(EditSession& s, const std::string& form) : PunchForm(s, form, "Punch (Polar)") {
    commandCode_ = kCommandPPunch;
    AddCoordinate(1, "X Origin :", Axis::X, 1);
    AddCoordinate(2, "Y Origin :", Axis::Y, 1);
    AddValueBox(3, "Distance :", 2);
    AddAngleCombo(4, "Angle :", 2);
    AddFunctionFrame(false);
    AddToolingPanel(ProfileKind::Line);
    AddButtons();
  }

 protected:
  void Loaded() override {
    LoadPunch("Input Punch (Polar)", "Edit Punch (Polar)");
    Form().Get<platform::Label>("Prompt", 4)->SetCaption(std::string("Angle") + kDegreeSign + " :");
    auto* angles = Form().Get<platform::ComboBox>("AngleCombo");
    angles->Clear();
    for (const char* angle : {"0", "45", "90", "135", "180", "225", "270", "315"}) angles->AddItem(angle);
  }

  void Activated() override {
    ShowPunchDefaults();
    ShowCoordinate(1, s_.CurrentX);
    ShowCoordinate(2, s_.CurrentY);
    SetText(3, "0");
    SetText(4, "0");
    FocusBox(3);
    ShowPrompt("Punch");
  }

  // The origin (not rounded) plus the distance along the angle.
  void Ok() override {
    double dx = 0.0, dy = 0.0;
    core::PolarToXY(Length(3), Value(4), dx, dy);
    StorePunch(core::RoundTo(Coordinate(1, s_.CurrentX) + dx, 4), core::RoundTo(Coordinate(2, s_.CurrentY) + dy, 4));
  }
};

}  // namespace

InputFrame& CPunchDialog(EditSession& s) { return DialogOfSession<CPunchForm>(s, "CPunchForm"); }

InputFrame& PPunchDialog(EditSession& s) { return DialogOfSession<PPunchForm>(s, "PPunchForm"); }

void ShowCPunchForm(EditSession& s) { CPunchDialog(s).Open(); }
void ShowPPunchForm(EditSession& s) { PPunchDialog(s).Open(); }
void ShowCPunchForm() { ShowCPunchForm(MainSession); }
void ShowPPunchForm() { ShowPPunchForm(MainSession); }
