// The machine functions placed as entities of their own: DwellForm (dwell
// 311 and part chute 312, told apart by the command code or the edited
// record's type) and StopForm (program stop 321), each with its
// tooling-window twin (ITDwellForm, ITStopForm). All are point entities at
// Points(4); every canvas click fills the position (command step 4).

#include <cstdlib>

#include "core/EntityUpdate.h"
#include "core/Format.h"
#include "core/Rounding.h"
#include "core/Settings.h"
#include "input/InputForms.h"
#include "input/InputFrame.h"
#include "workfiles/CommandCodes.h"
#include "workfiles/SessionState.h"

namespace {

// Lets the user enter or edit a dwell, part chute or program stop and turns the boxes into an
// entity record. Loading sets the command step and captions, activation fills the boxes from the
// session, and Ok builds a cleared record and stores it. The two dialogs share nothing but the
// session they are given and the small helpers below. The dwell dialog reads its kind from the
// session's command code, so that code must be right before it loads.
constexpr std::int16_t kPositionStep = 4;


// Records hold a ticked box as -1 and an unticked one as 0; a box that does not exist counts as
// unticked.
std::int16_t Flag(const platform::CheckBox* box) { return box != nullptr && box->Value() != 0 ? -1 : 0; }
// Any nonzero flag ticks the box, so a field of 5 shows as 1 and goes back through Flag as -1.
int Tick(std::int16_t field) { return std::abs(field) != 0 ? 1 : 0; }

// The kind of machine function the dialog enters.
struct FunctionKind {
  std::int16_t Type;
  const char* Name;
  const char* InputCaption;
  const char* EditCaption;
  const char* TimePrompt;
  // Slot of the session's DialogDefaults; dwell and chute have one each, so the time of one is
  // never offered for the other.
  std::size_t DefaultsIndex;
  const char* BadTime;
};

constexpr FunctionKind kDwell = {core::TypeDwell,       "Dwell",      "Input Dwell",      "Edit Dwell",
                                 "Dwell Time (s) :",    11,           "Invalid Dwell Time !"};
constexpr FunctionKind kChute = {core::TypePartChute,   "Part Chute", "Input Part Chute", "Edit Part Chute",
                                 "Chute Time (s) :",    12,           "Invalid Chute Time !"};

class DwellForm : public InputFrame {
 public:
  // One form serves both kinds, so it sets no command code of its own and builds the chute options
  // hidden; Activated decides whether they show.
  DwellForm(EditSession& s, const std::string& form) : InputFrame(s, form, "Dwell") {
    AddCoordinate(1, "X :", Axis::X, kNoStep);
    AddCoordinate(2, "Y :", Axis::Y, kNoStep);
    AddValueBox(3, "Dwell Time (s) :", kNoStep);
    auto& frame = Background().Add<platform::Frame>("TabreakFrame");
    frame.Move(120, LayoutTop(), 2100, 600);
    frame.SetVisible(false);
    auto& label = frame.Add<platform::Label>("TabreakLabel");
    label.Move(90, 0, 1500, 255);
    label.SetCaption(" Tab Breaker ");
    for (int i = 1; i <= 2; ++i) {
      auto& check = frame.Add<platform::CheckBox>("TabreakCheck", i);
      check.Move(120 + (i - 1) * 900, 300, 800, 255);
      check.SetCaption(std::to_string(i));
    }
    auto& stop = Background().Add<platform::CheckBox>("StopCheck");
    stop.Move(2400, LayoutTop() + 300, 1000, 255);
    stop.SetCaption("Stop");
    stop.SetVisible(false);
    // Covers the 600 high option frame plus a gap of 90, and has to come before the buttons are
    // added.
    Reserve(690);
    AddButtons();
  }

 protected:
  // Every command code other than part chute counts as dwell.
  const FunctionKind& Kind() const { return s_.CommandCode == kCommandPartChute ? kChute : kDwell; }

  // Numbers 1 and 2 are the tab-breaker boxes and 3 is Stop, matching IntParams 1 to 3 of the
  // record.
  platform::CheckBox* Option(int n) {
    return n <= 2 ? Form().Get<platform::CheckBox>("TabreakCheck", n) : Form().Get<platform::CheckBox>("StopCheck");
  }

  void Loaded() override {
    s_.CommandStep = kPositionStep;
    // Must come before the first use of Kind(), which would otherwise follow the last command
    // instead of the picked record.
    if (Editing()) s_.CommandCode = s_.PickedCopy.Type;
    if (Entering() || Editing()) {
      SetModeCaption(Kind().InputCaption, Kind().EditCaption);
      Form().Get<platform::Label>("Prompt", 3)->SetCaption(Kind().TimePrompt);
    }
    SetInc(1, Command.IncrementalDefault != 0);
    SetInc(2, Command.IncrementalDefault != 0);
  }

  void ShowTimeAndOptions(const core::EntityRecord& from) {
    // Rounding removes the single-precision tail: a stored 0.1 widens to about 0.100000001 and
    // shows as 0.1.
    SetText(3, core::FormatValue(core::RoundTo(static_cast<double>(from.Params[1]), 3), -1));
    for (int n = 1; n <= 3; ++n) Option(n)->SetValue(Tick(from.IntParams[n]));
  }

  void Activated() override {
    const bool options = Machine.BehrensMachine != 0 && s_.CommandCode == kCommandPartChute;
    Form().Get<platform::Frame>("TabreakFrame")->SetVisible(options);
    Option(3)->SetVisible(options);
    if (s_.InputMode == 1) {
      ShowCoordinate(1, s_.CurrentX);
      ShowCoordinate(2, s_.CurrentY);
      // A new entity starts with the time and options last stored for the same kind.
      ShowTimeAndOptions(s_.DialogDefaults[Kind().DefaultsIndex]);
    } else if (Editing()) {
      s_.CurrentX = s_.PickedCopy.Points[3].X;
      s_.CurrentY = s_.PickedCopy.Points[3].Y;
      ShowCoordinate(1, s_.CurrentX);
      ShowCoordinate(2, s_.CurrentY);
      ShowTimeAndOptions(s_.PickedCopy);
    } else if (s_.InputMode == 0) {
      ShowCoordinate(1, s_.CurrentX);
      ShowCoordinate(2, s_.CurrentY);
      SetText(3, "0");
    }
    FocusBox(3);
    ShowPrompt(Kind().Name);
  }

  void Ok() override {
    const FunctionKind& kind = Kind();
    const double x = core::RoundTo(Coordinate(1, s_.CurrentX), 4);
    const double y = core::RoundTo(Coordinate(2, s_.CurrentY), 4);
    // Rounded before the checks, so 0.0004 s becomes 0 and is refused as a dwell time.
    const double time = core::RoundTo(Value(3), 3);
    const bool options = Machine.BehrensMachine != 0 && s_.CommandCode == kCommandPartChute;
    // A time may be 0 when a tab-breaker option is ticked, never negative.
    if (options && time < 0.0) {
      Warn(kind.BadTime);
      return;
    }
    // With options on offer, time 0 and box 1 ticked passes, while time 0 with nothing ticked is
    // refused here.
    if (options && Flag(Option(1)) == 0 && Flag(Option(2)) == 0 && Flag(Option(3)) == 0 && time == 0.0) {
      Warn("No Options Selected !");
      return;
    }
    if (!options && time <= 0.0) {
      Warn(kind.BadTime);
      return;
    }
    core::EntityRecord record;
    core::ClearEntity(record);
    record.Type = kind.Type;
    record.Name = kind.Name;
    record.Points[4] = {static_cast<float>(x), static_cast<float>(y)};
    record.Params[1] = static_cast<float>(time);
    // Hidden boxes are read too, so the flags of an edited record survive where the options are
    // not shown.
    for (int n = 1; n <= 3; ++n) record.IntParams[n] = Flag(Option(n));
    core::UpdateEntity(record);
    // Reached only after all checks have passed, so refused input leaves neither a checkpoint nor
    // a stored record.
    Checkpoint();
    Store(record);
    // Editing an old record does not change what the next new one is offered.
    if (!Editing()) core::CopyEntity(record, s_.DialogDefaults[kind.DefaultsIndex]);
    Finish();
  }
};

class StopForm : public InputFrame {
 public:
  StopForm(EditSession& s, const std::string& form) : InputFrame(s, form, "Program Stop") {
    commandCode_ = kCommandProgramStop;
    // The machine limits and clamps stay as they are when it closes.
    scanSheetOnUnload_ = false;
    AddCoordinate(1, "X :", Axis::X, kNoStep);
    AddCoordinate(2, "Y :", Axis::Y, kNoStep);
    AddCheckBox("OptionalCheck", "Optional :");
    AddCheckBox("MoveCheck", "Move to Position :");
    AddButtons();
  }

 protected:
  platform::CheckBox* Optional() { return Form().Get<platform::CheckBox>("OptionalCheck"); }
  platform::CheckBox* MoveTo() { return Form().Get<platform::CheckBox>("MoveCheck"); }

  void Loaded() override {
    s_.CommandStep = kPositionStep;
    SetModeCaption("Input Program Stop", "Edit Program Stop");
  }

  // Unlike a dwell, a new stop always starts with both boxes unticked; no earlier choice is
  // remembered.
  void Activated() override {
    if (Entering()) {
      ShowCoordinate(1, s_.CurrentX);
      ShowCoordinate(2, s_.CurrentY);
      Optional()->SetValue(0);
      MoveTo()->SetValue(0);
    } else if (Editing()) {
      s_.CurrentX = s_.PickedCopy.Points[3].X;
      s_.CurrentY = s_.PickedCopy.Points[3].Y;
      ShowCoordinate(1, s_.CurrentX);
      ShowCoordinate(2, s_.CurrentY);
      MoveTo()->SetValue(Tick(s_.PickedCopy.IntParams[2]));
      Optional()->SetValue(Tick(s_.PickedCopy.IntParams[1]));
    }
    FocusBox(1);
    ShowPrompt("Program Stop");
  }

  // Nothing is refused here, since a stop has no time to check and both flags may be 0.
  void Ok() override {
    core::EntityRecord record;
    core::ClearEntity(record);
    record.Type = core::TypeProgramStop;
    record.Name = "Program Stop";
    record.Points[4] = {static_cast<float>(core::RoundTo(Coordinate(1, s_.CurrentX), 4)),
                        static_cast<float>(core::RoundTo(Coordinate(2, s_.CurrentY), 4))};
    record.IntParams[2] = Flag(MoveTo());
    record.IntParams[1] = Flag(Optional());
    Commit(record);
  }
};

}  // namespace

InputFrame& DwellDialog(EditSession& s) { return DialogOfSession<DwellForm>(s, "DwellForm"); }

InputFrame& StopDialog(EditSession& s) { return DialogOfSession<StopForm>(s, "StopForm"); }

// For a new part chute the caller sets the session's command code before this call; otherwise the
// dialog opens as a dwell.
void ShowDwellForm(EditSession& s) { DwellDialog(s).Open(); }
void ShowStopForm(EditSession& s) { StopDialog(s).Open(); }
void ShowDwellForm() { ShowDwellForm(MainSession); }
void ShowStopForm() { ShowStopForm(MainSession); }
