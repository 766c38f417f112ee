// The punch pattern dialogs: CLnPtnForm (a line of hits from a start to a
// finish point), PLnPtnForm (a line by start, length and angle),
// GridPtnForm (rows and columns of hits) and PArcPtnForm (hits on an arc),
// each with its tooling-window twin (ITCLnPtnForm ...).
//
// What they share (PatternFrame): a pattern's length, pitch and number of
// hits depend on each other. When a box whose text changed is left, the
// dialog makes the others agree (PatternRules.h); which of two values gives
// way is decided by the dialog's edit-order list, which lives as long as the
// program runs. Ok first recomputes for the box that has the focus, so a
// value confirmed with Enter counts as if its box had been left. The
// Tooling button shows the punch and pattern tooling dialog, and the tool of
// the last new tooled pattern or punch is offered to the next new one.

#include <cmath>
#include <string>
#include <vector>

#include "canvas_core/EntityText.h"
#include "canvas/Unbuilt.h"
#include "core/EntityUpdate.h"
#include "core/Format.h"
#include "core/Helpers.h"
#include "core/ProgramState.h"
#include "core/Rounding.h"
#include "core/Settings.h"
#include "input/InputForms.h"
#include "input/InputFrame.h"
#include "input/PatternRules.h"
#include "platform/Controls.h"
#include "platform/Keys.h"
#include "workfiles/CommandCodes.h"
#include "workfiles/SessionState.h"

namespace {

const char* const kDegreeSign = "\xC2\xB0";  // character 176 of the ANSI code page
constexpr std::int16_t kFieldInteger = -2;
constexpr double kMmPerInch = 25.4;
constexpr int kPromptRoom = 390;  // twips more for "No.of Hits in X :" and the like

bool Suppressed() { return HelperFlags.EventsSuppressed != 0; }

class PatternFrame;
std::vector<PatternFrame*>& PatternFrames() {
  static std::vector<PatternFrame*> frames;
  return frames;
}

void AngleItems(platform::ComboBox& combo, std::initializer_list<const char*> items) {
  combo.Clear();
  for (const char* item : items) combo.AddItem(item);
}

class PatternFrame : public InputFrame {
 public:
  PatternFrame(EditSession& s, const std::string& form, const std::string& caption, const std::string& invalid)
      : InputFrame(s, form, caption), invalid_(invalid) {
    PatternFrames().push_back(this);
    auto unload = Form().UnloadEvent;
    Form().UnloadEvent = [this, unload](int& cancel) {
      open_ = false;
      if (unload) unload(cancel);
      core::ClearEntity(Command.CurrentEntity);
    };
  }

  // The edit-order list and its companions, cleared with the program state.
  void ResetEditState() {
    order_.Reset();
    boxChanged_ = false;
    currentBox_ = 0;
  }

 protected:
  // The dialog's own recomputation for the box left.
  virtual void Recompute(int box) = 0;

  // Makes a box take part in the edit-order list: its changes are pushed,
  // its focus makes it the current box and leaving it recomputes.
  void TakePart(int index, bool count = false) {
    auto* text = Form().Get<platform::TextBox>("InptBox", index);
    if (text == nullptr) return;
    text->Change = [this, index] { Changed(index); };
    auto gotFocus = text->GotFocus;
    text->GotFocus = [this, index, gotFocus] {
      if (gotFocus) gotFocus();
      Focused(index);
    };
    text->LostFocus = [this, index] { LeaveBox(index); };
    if (count) {
      text->KeyPress = [text](int& key) {
        if (key == platform::KeyEscape) return;
        HelperFlags.KeyFilterMode = kFieldInteger;
        key = core::FilterKey(static_cast<std::int16_t>(key), kFieldInteger, core::Trim(text->Text()),
                              text->SelLength());
      };
    }
  }

  // An angle combo: its focus makes it the current box `box` (no change of
  // its own text takes part unless `changes`).
  void TakePartCombo(platform::ComboBox& combo, int box, bool changes) {
    auto gotFocus = combo.GotFocus;
    combo.GotFocus = [this, box, gotFocus] {
      if (gotFocus) gotFocus();
      Focused(box);
    };
    if (!changes) return;
    combo.Change = [this, box] { Changed(box); };
    combo.LostFocus = [this, box] { LeaveBox(box); };
  }

  // A spin button beside a box: Up and Down step it through `step`.
  platform::SpinButton& AddSpin(int boxIndex, int spinIndex) {
    auto& spin = Background().Add<platform::SpinButton>("UpDown", spinIndex);
    if (auto* text = Form().Get<platform::TextBox>("InptBox", boxIndex))
      spin.Move(text->Left() + text->Width() + 30, text->Top(), 255, text->Height());
    spin.UpClick = [this, boxIndex] { Spin(boxIndex, +1); };
    spin.DownClick = [this, boxIndex] { Spin(boxIndex, -1); };
    return spin;
  }

  // The hits stepped by one, kept from `lowest` up to the largest count.
  void StepHits(int box, int delta, long long lowest) {
    long long n = Hits(box) + delta;
    if (n < lowest) n = lowest;
    if (n > kMaxHits) n = kMaxHits;
    SetText(box, core::IntegerToText(static_cast<std::int32_t>(n)));
  }
  // A spin step of a hit count box (of at least none); a dialog whose
  // counts start higher, or whose spin steps an angle, has its own.
  virtual void Spin(int box, int delta) {
    StepHits(box, delta, 0);
    AfterSpin(box);
  }
  // After a spin step the box recomputes as if left and takes the focus.
  void AfterSpin(int box) {
    LeaveBox(box);
    FocusBox(box);
  }

  void Changed(int box) {
    if (Suppressed() || !open_) return;
    PushEditOrder(order_, box);
    boxChanged_ = true;
  }
  void Focused(int box) {
    boxChanged_ = false;
    currentBox_ = box;
  }
  void LeaveBox(int box) {
    if (boxChanged_ && !Suppressed() && open_) Recompute(box);
    boxChanged_ = false;
  }
  // Ok's first step.
  void RecomputeCurrent() { LeaveBox(currentBox_); }

  // The end of every pattern dialog's design: the machine-function frame,
  // the tooling panel of the pattern's kind with its Tooling button, Ok and
  // Cancel, and the prompt column widened.
  void FinishDesign(ProfileKind kind) {
    AddFunctionFrame(false);
    AddToolingPanel(kind);
    WireTooling();
    AddButtons();
    MakeRoomForPrompts(kPromptRoom);
  }

  // Widens the prompt column for the longer prompts of the pattern
  // dialogs: the boxes and everything beside them move right, the groups
  // and the dialog grow. Called once the design is complete.
  void MakeRoomForPrompts(int twips) {
    platform::Form& f = Form();
    auto shift = [twips](platform::Control* c) {
      if (c != nullptr) c->Move(c->Left() + twips, c->Top(), c->Width(), c->Height());
    };
    auto widen = [twips](platform::Control* c) {
      if (c != nullptr) c->Move(c->Left(), c->Top(), c->Width() + twips, c->Height());
    };
    for (int k = -1; k <= 9; ++k) {
      widen(f.Get<platform::Label>("Prompt", k));
      shift(f.Get<platform::TextBox>("InptBox", k));
      shift(f.Get<platform::CheckBox>("IncCheck", k));
      shift(f.Get<platform::ComboBox>("AngleCombo", k));
      shift(f.Get<platform::SpinButton>("UpDown", k));
    }
    for (const char* group : {"FunctionFrame", "ToolingPanel", "ButtonPanel"}) widen(f.Get<platform::Control>(group));
    widen(f.Get<platform::Control>("LeadinYCheck"));
    shift(f.Get<platform::Control>("InptCncl"));
    widen(&Background());
    f.SetClientSize(Background().Width(), Background().Height());
  }

  // A hit count box: |value| truncated toward zero.
  long long Hits(int box) const {
    const double v = std::trunc(std::fabs(Value(box)));
    return v > 1e15 ? static_cast<long long>(1e15) : static_cast<long long>(v);
  }
  double Unit() const { return Inch() ? kMmPerInch : 1.0; }
  // A value in display units as a length box shows it.
  std::string DisplayText(double value) const { return core::FormatValue(core::RoundTo(value, Inch() ? 4 : 3), -1); }
  static std::string CountText(long long n) {
    return core::IntegerToText(static_cast<std::int32_t>(n < 0 ? -n : n));
  }

  // Writes what a recomputation assigned (not counted as edits); false with
  // the dialog's warning when the count is beyond the largest.
  bool WriteBack(const PatternValues& v, int lengthBox, int pitchBox, int hitsBox, bool angles = false) {
    if (v.HitsOverflow()) {
      Warn(invalid_);
      return false;
    }
    HelperFlags.EventsSuppressed = -1;
    auto text = [&](double value) { return angles ? AngleText(value) : DisplayText(value); };
    if (v.LengthSet && lengthBox != 0) SetText(lengthBox, text(v.Length));
    if (v.PitchSet) SetText(pitchBox, text(v.Pitch));
    if (v.HitsSet) SetText(hitsBox, CountText(v.Hits));
    HelperFlags.EventsSuppressed = 0;
    return true;
  }

  // A prompt for degrees, and an angle combo's prompt with the eight
  // directions 0 to 315 as its items.
  void DegreePrompt(int prompt, const char* text) {
    Form().Get<platform::Label>("Prompt", prompt)->SetCaption(std::string(text) + kDegreeSign + " :");
  }
  void DirectionCombo(int prompt, const char* text, int combo) {
    DegreePrompt(prompt, text);
    AngleItems(*Form().Get<platform::ComboBox>("AngleCombo", combo), {"0", "45", "90", "135", "180", "225", "270", "315"});
  }

  // Load: the current entity cleared, the caption by mode, no tool text.
  void LoadPattern(const std::string& input, const std::string& edit) {
    open_ = true;
    core::ClearEntity(Command.CurrentEntity);
    SetModeCaption(input, edit);
    SetToolLabel("");
  }

  // First focus: the entity's type and name and the remembered tool for a
  // new pattern, the edited record with its tool otherwise; then the first
  // two boxes show the current point, which for an edited pattern is first
  // moved to its record's point `start`.
  void TakeEntity(std::int16_t type, const char* name, int start) {
    core::EntityRecord& e = Command.CurrentEntity;
    if (Entering()) {
      e.Type = type;
      e.Name = name;
      const core::ToolingBlock& last = Material.DefaultPunchTool;
      if (last.StationType >= 1) {
        core::CopyToolingBlock(last, e.Tool);
        SetToolingActive(last.Tooled != 0);
        SetToolLabel(ToolText(e.Tool));
      } else {
        SetToolingActive(false);
      }
      SelectFunction(0);
      SetFunctionTime(Command.LastFunctionValue);
    } else if (Editing()) {
      core::CopyEntity(s_.PickedCopy, e);
      SetToolingActive(s_.PickedCopy.Tool.Tooled != 0);
      SetToolLabel(ToolText(s_.PickedCopy.Tool));
      SelectFunction(e.MachFunction);
      SetFunctionTime(e.FunctionTime);
      s_.CurrentX = e.Points[start].X;
      s_.CurrentY = e.Points[start].Y;
    }
    if (!Entering() && !Editing()) return;
    ShowCoordinate(1, s_.CurrentX);
    ShowCoordinate(2, s_.CurrentY);
  }
  void EndActivation(const char* prompt) {
    FocusBox(1);
    ShowPrompt(prompt);
  }

  // The Tooling button: the punch and pattern tooling dialog on the current
  // entity; its Ok makes the pattern "Active".
  void WireTooling() {
    Form().Get<platform::CommandButton>("ToolingBttn")->Click = [this] {
      bool accepted = false;
      if (InputLinks.ShowPunchTooling)
        accepted = InputLinks.ShowPunchTooling(s_);
      else
        ReachUnbuilt(MainWindow() ? "PtnTol" : "ITPtnTol");
      if (accepted) SetToolingActive(true);
      SetToolLabel(ToolText(Command.CurrentEntity.Tool));
      if (auto* ok = Form().Get<platform::CommandButton>("InptOk")) ok->SetFocus();
    };
  }

  // A line's length or an arc's sweep, pitch and hits completed from two
  // of them (a length, a pitch, more than one hit): the hits from the
  // length and the pitch, which takes the length's sign; the pitch from the
  // length and the hits (or from all three), spread over every gap, which
  // on a closed circle are as many as the hits; the length from the pitch
  // and the hits. False when fewer than two are given.
  static bool CompleteFromTwo(double& length, double& pitch, long long& hits, bool closed) {
    const int code = (length != 0.0 ? 2 : 0) + (pitch != 0.0 ? 3 : 0) + (hits > 1 ? 4 : 0);
    if (code < 5) return false;
    switch (code) {
      case 5:
        pitch = length < 0.0 ? -std::fabs(pitch) : std::fabs(pitch);
        hits = closed ? HitsFullCircle(length / pitch) : HitsTruncated(length / pitch);
        break;
      case 6:
      case 9:
        pitch = length / static_cast<double>(closed ? hits : hits - 1);
        break;
      case 7:
        length = pitch * static_cast<double>(hits - 1);
        break;
      default:
        break;
    }
    return true;
  }

  // A count beyond the largest refused with the dialog's message.
  bool CountFits(long long n) {
    if (n <= kMaxHits) return true;
    Warn(invalid_);
    return false;
  }

  // The common tail of Ok: the tool of an "Active" pattern, the machine
  // function, the checkpoint, rewrite or append, the remembered tool of a
  // new tooled pattern, the restore copy and the unload.
  void StorePattern(core::EntityRecord& record) {
    const bool active = ToolingActive();
    if (active) core::CopyToolingBlock(Command.CurrentEntity.Tool, record.Tool);
    FillFunction(record);
    core::UpdateEntity(record);
    Checkpoint();
    if (!Editing() && active) core::CopyToolingBlock(record.Tool, Material.DefaultPunchTool);
    Store(record);
    Finish();
  }

  // An empty record of a pattern's type and name.
  static core::EntityRecord PatternRecord(std::int16_t type, const char* name) {
    core::EntityRecord record;
    core::ClearEntity(record);
    record.Type = type;
    record.Name = name;
    return record;
  }

  // A line pattern's record from its start and finish, length, pitch,
  // angle (kept to 3 places) and hits, stored as StorePattern does.
  void StoreLinePattern(double x1, double y1, double x2, double y2, double length, double pitch, double angle,
                        long long hits) {
    core::EntityRecord record = PatternRecord(core::TypeLinePattern, "Line Pattern");
    record.Points[5] = Point(x1, y1);
    record.Points[6] = Point(x2, y2);
    record.Params[1] = static_cast<float>(length);
    record.Params[2] = static_cast<float>(pitch);
    record.Params[10] = static_cast<float>(core::RoundTo(angle, 3));
    record.IntParams[1] = static_cast<std::int16_t>(hits);
    StorePattern(record);
  }

  static core::PointXY Point(double x, double y) {
    return {static_cast<float>(core::RoundTo(x, 4)), static_cast<float>(core::RoundTo(y, 4))};
  }

  EditOrderList order_;
  bool boxChanged_ = false;
  int currentBox_ = 0;
  bool open_ = false;
  std::string invalid_;
};

const StateRegistration kPatternEditState("pattern edit order", kStateLayerSubsystems, [] {
  for (PatternFrame* frame : PatternFrames()) frame->ResetEditState();
});

// ------------------------------------------------------------ CLnPtnForm

class CLnPtnForm : public PatternFrame {
 public:
  CLnPtnForm(EditSession& s, const std::string& form)
      : PatternFrame(s, form, "Line Pattern (Cartesian)", "Invalid Line Pattern !") {
    commandCode_ = kCommandCLinePattern;
    AddCoordinate(1, "X Start :", Axis::X, 1);
    AddCoordinate(2, "Y Start :", Axis::Y, 1);
    AddCoordinate(3, "X Finish :", Axis::X, 2);
    AddCoordinate(4, "Y Finish :", Axis::Y, 2);
    AddValueBox(5, "Pitch :", 2);
    AddValueBox(6, "No.of Hits :", 2);
    for (int k = 1; k <= 6; ++k) TakePart(k, k == 6);
    AddSpin(6, -1);
    FinishDesign(ProfileKind::Line);
  }

 protected:
  void Loaded() override { LoadPattern("Input Line Pattern (Cartesian)", "Edit Line Pattern (Cartesian)"); }

  void Activated() override {
    TakeEntity(core::TypeLinePattern, "Line Pattern", 1);
    const core::EntityRecord& e = Command.CurrentEntity;
    if (Entering()) {
      ShowCoordinate(3, s_.CurrentX);
      ShowCoordinate(4, s_.CurrentY);
      SetText(5, "0");
      SetText(6, "0");
    } else if (Editing()) {
      const double dx = static_cast<double>(e.Points[3].X) - e.Points[1].X;
      const double dy = static_cast<double>(e.Points[3].Y) - e.Points[1].Y;
      SetText(3, IncChecked(3) ? LengthText(dx) : LengthText(e.Points[3].X - s_.DatumOffsetX));
      SetText(4, IncChecked(4) ? LengthText(dy) : LengthText(e.Points[3].Y - s_.DatumOffsetY));
      SetText(5, Inch() ? LengthText(e.Params[2]) : core::FormatValue(e.Params[2], -1));
      SetText(6, core::IntegerToText(e.IntParams[1]));
    }
    EndActivation("Line Pattern");
  }

  // The finish boxes are relative to the start point.
  double IncReference(int index) override {
    if (index == 3) return core::RoundTo(Coordinate(1, s_.CurrentX), 4);
    if (index == 4) return core::RoundTo(Coordinate(2, s_.CurrentY), 4);
    return InputFrame::IncReference(index);
  }

  void Recompute(int box) override {
    if (box < 1 || box > 6) return;
    const double unit = Unit();
    auto start = [&](int index, double current, double datum) {
      return core::RoundTo(Value(index) + (IncChecked(index) ? current : datum) / unit, 4);
    };
    const double sx = start(1, s_.CurrentX, s_.DatumOffsetX);
    const double sy = start(2, s_.CurrentY, s_.DatumOffsetY);
    const double fx = core::RoundTo(Value(3) + (IncChecked(3) ? sx : s_.DatumOffsetX / unit), 4);
    const double fy = core::RoundTo(Value(4) + (IncChecked(4) ? sy : s_.DatumOffsetY / unit), 4);
    PatternValues v;
    double angle = 0.0;
    core::XYToPolar(fx - sx, fy - sy, v.Length, angle);
    v.Pitch = Value(5);
    v.Hits = Hits(6);
    RecomputeCartesianLine(box == 5 ? PatternBox::Pitch : box == 6 ? PatternBox::Hits : PatternBox::Other, v, order_);
    WriteBack(v, 0, 5, 6);
  }

  void Ok() override {
    RecomputeCurrent();
    double x1 = Coordinate(1, s_.CurrentX);
    double y1 = Coordinate(2, s_.CurrentY);
    const double x2 = core::RoundTo(Coordinate(3, x1), 4);
    const double y2 = core::RoundTo(Coordinate(4, y1), 4);
    x1 = core::RoundTo(x1, 4);
    y1 = core::RoundTo(y1, 4);
    const double pitch = std::fabs(core::RoundTo(Length(5), 4));
    const long long hits = Hits(6);
    if (hits < 2 || (x1 == x2 && y1 == y2) || pitch == 0.0 || hits > kMaxHits) {
      Warn(invalid_);
      return;
    }
    double length = 0.0, angle = 0.0;
    core::XYToPolar(x2 - x1, y2 - y1, length, angle);
    length = core::RoundTo(length, 4);
    StoreLinePattern(x1, y1, x2, y2, length, length / static_cast<double>(hits - 1), angle, hits);
  }
};

// ------------------------------------------------------------ PLnPtnForm

class PLnPtnForm : public PatternFrame {
 public:
  PLnPtnForm(EditSession& s, const std::string& form)
      : PatternFrame(s, form, "Line Pattern (Polar)", "Invalid Line Pattern !") {
    commandCode_ = kCommandPLinePattern;
    AddCoordinate(1, "X Start :", Axis::X, 1);
    AddCoordinate(2, "Y Start :", Axis::Y, 1);
    AddValueBox(3, "Length :", 2);
    AddValueBox(4, "Pitch :", 2);
    AddValueBox(5, "No.of Hits :", 2);
    for (int k = 1; k <= 5; ++k) TakePart(k, k == 5);
    AddSpin(5, -1);
    TakePartCombo(AddAngleCombo(6, "Angle :", 2), 6, false);
    FinishDesign(ProfileKind::Line);
  }

 protected:
  void Loaded() override {
    LoadPattern("Input Line Pattern (Polar)", "Edit Line Pattern (Polar)");
    DirectionCombo(6, "Angle", -1);
  }

  void Activated() override {
    TakeEntity(core::TypeLinePattern, "Line Pattern", 1);
    const core::EntityRecord& e = Command.CurrentEntity;
    if (Entering()) {
      for (int k = 3; k <= 6; ++k) SetText(k, "0");
    } else if (Editing()) {
      SetText(3, LengthText(e.Params[1]));
      SetText(4, LengthText(e.Params[2]));
      SetText(6, AngleText(e.Params[10]));
      SetText(5, core::IntegerToText(e.IntParams[1]));
    }
    EndActivation("Line Pattern");
  }

  void Recompute(int box) override {
    if (box < 3 || box > 5) return;
    PatternValues v;
    v.Length = Value(3);
    v.Pitch = Value(4);
    v.Hits = Hits(5);
    const PatternBox left = box == 3 ? PatternBox::Length : box == 4 ? PatternBox::Pitch : PatternBox::Hits;
    RecomputePolarLine(left, v, order_, !MainWindow());
    WriteBack(v, 3, 4, 5);
  }

  void Ok() override {
    RecomputeCurrent();
    const double x1 = core::RoundTo(Coordinate(1, s_.CurrentX), 4);
    const double y1 = core::RoundTo(Coordinate(2, s_.CurrentY), 4);
    double length = core::RoundTo(Length(3), 4);
    double pitch = core::RoundTo(Length(4), 4);
    double angle = core::NormaliseAngle(Value(6));
    long long hits = Hits(5);
    if (!CompleteFromTwo(length, pitch, hits, false)) {
      Warn(invalid_);
      return;
    }
    if (!CountFits(hits)) return;
    if (length < 0.0) {
      length = std::fabs(length);
      pitch = std::fabs(pitch);
      angle = core::NormaliseAngle(angle + 180.0);
    }
    double dx = 0.0, dy = 0.0;
    core::PolarToXY(length, angle, dx, dy);
    StoreLinePattern(x1, y1, x1 + dx, y1 + dy, core::RoundTo(length, 4), core::RoundTo(pitch, 4), angle, hits);
  }
};

// ----------------------------------------------------------- GridPtnForm

class GridPtnForm : public PatternFrame {
 public:
  GridPtnForm(EditSession& s, const std::string& form)
      : PatternFrame(s, form, "Grid Pattern", "Invalid Grid Pattern !") {
    commandCode_ = kCommandGridPattern;
    AddCoordinate(1, "X Start :", Axis::X, 1);
    AddCoordinate(2, "Y Start :", Axis::Y, 1);
    AddValueBox(3, "Length in X :", 1);
    AddValueBox(4, "Length in Y :", 1);
    AddValueBox(5, "Pitch in X :", 1);
    AddValueBox(6, "Pitch in Y :", 1);
    AddValueBox(7, "No.of Hits in X :", 1);
    AddValueBox(8, "No.of Hits in Y :", 1);
    for (int k = 1; k <= 8; ++k) TakePart(k, k >= 7);
    AddSpin(7, 7);
    AddSpin(8, 8);
    TakePartCombo(AddAngleCombo(9, "Angle :", 1), 9, false);
    AddCheckBox("LeadinYCheck", "Lead in Y :");
    FinishDesign(ProfileKind::Line);
  }

 protected:
  platform::CheckBox& LeadInY() { return *Form().Get<platform::CheckBox>("LeadinYCheck"); }

  void Loaded() override {
    LoadPattern("Input Grid Pattern", "Edit Grid Pattern");
    DirectionCombo(9, "Angle", -1);
    LeadInY().SetValue(0);
  }

  void Activated() override {
    TakeEntity(core::TypeGridPattern, "Grid Pattern", 1);
    const core::EntityRecord& e = Command.CurrentEntity;
    if (Entering()) {
      for (int k = 3; k <= 6; ++k) SetText(k, "0");
      SetText(7, "1");
      SetText(8, "1");
      SetText(9, "0");
      LeadInY().SetValue(0);
    } else if (Editing()) {
      SetText(3, LengthText(e.Params[1]));
      SetText(4, LengthText(e.Params[3]));
      SetText(5, LengthText(e.Params[2]));
      SetText(6, LengthText(e.Params[4]));
      SetText(7, core::IntegerToText(e.IntParams[1]));
      SetText(8, core::IntegerToText(e.IntParams[2]));
      SetText(9, AngleText(e.Params[10]));
      LeadInY().SetValue(e.IntParams[3] != 0 ? 1 : 0);
    }
    EndActivation("Grid Pattern");
  }

  void Recompute(int box) override {
    if (box < 3 || box > 8) return;
    const bool x = box % 2 == 1;
    const int lengthBox = x ? 3 : 4, pitchBox = x ? 5 : 6, hitsBox = x ? 7 : 8;
    PatternValues v;
    v.Length = Value(lengthBox);
    v.Pitch = Value(pitchBox);
    v.Hits = Hits(hitsBox);
    const PatternBox left = box == lengthBox ? PatternBox::Length : box == pitchBox ? PatternBox::Pitch : PatternBox::Hits;
    RecomputeGridAxis(left, v, order_, lengthBox, pitchBox, hitsBox);
    WriteBack(v, lengthBox, pitchBox, hitsBox);
  }

  void Spin(int box, int delta) override {
    StepHits(box, delta, 1);
    AfterSpin(box);
  }

  // One axis completed from two of its values; false when fewer are given.
  bool CompleteAxis(double& length, double& pitch, long long& hits) {
    const int mode = (length != 0.0 ? 2 : 0) + (pitch != 0.0 ? 3 : 0) + (hits > 1 ? 4 : 0);
    if (mode < 5) return false;
    if (mode == 5) {
      length = pitch < 0.0 ? -std::fabs(length) : std::fabs(length);
      hits = HitsTruncated(length / pitch);
    } else if (mode == 6) {
      pitch = length / static_cast<double>(hits - 1);
    } else {
      length = pitch * static_cast<double>(hits - 1);
    }
    length = core::RoundTo(length, 4);
    pitch = core::RoundTo(pitch, 4);
    return true;
  }

  void Ok() override {
    RecomputeCurrent();
    const double x1 = core::RoundTo(Coordinate(1, s_.CurrentX), 4);
    const double y1 = core::RoundTo(Coordinate(2, s_.CurrentY), 4);
    double lengthX = core::RoundTo(Length(3), 4), lengthY = core::RoundTo(Length(4), 4);
    double pitchX = core::RoundTo(Length(5), 4), pitchY = core::RoundTo(Length(6), 4);
    long long hitsX = Hits(7), hitsY = Hits(8);
    const double angle = core::NormaliseAngle(Value(9));
    if (!CompleteAxis(lengthX, pitchX, hitsX) || !CompleteAxis(lengthY, pitchY, hitsY)) {
      Warn(invalid_);
      return;
    }
    if (!CountFits(hitsX) || !CountFits(hitsY)) return;
    core::EntityRecord record = PatternRecord(core::TypeGridPattern, "Grid Pattern");
    record.Points[1] = Point(x1, y1);
    record.Params[1] = static_cast<float>(lengthX);
    record.Params[2] = static_cast<float>(pitchX);
    record.Params[3] = static_cast<float>(lengthY);
    record.Params[4] = static_cast<float>(pitchY);
    record.Params[10] = static_cast<float>(core::RoundTo(angle, 3));
    record.IntParams[1] = static_cast<std::int16_t>(hitsX);
    record.IntParams[2] = static_cast<std::int16_t>(hitsY);
    record.IntParams[3] = LeadInY().Value() != 0 ? -1 : 0;
    StorePattern(record);
  }
};

// ----------------------------------------------------------- PArcPtnForm

class PArcPtnForm : public PatternFrame {
 public:
  PArcPtnForm(EditSession& s, const std::string& form)
      : PatternFrame(s, form, "Arc Pattern (Polar)", "Invalid Arc Pattern !") {
    commandCode_ = kCommandArcPattern;
    AddCoordinate(1, "X Centre :", Axis::X, 4);
    AddCoordinate(2, "Y Centre :", Axis::Y, 4);
    AddValueBox(3, "Radius :", 4);
    // The start angle is box 4, the sweep ("Finish Angle") box 5.
    for (int combo = 1; combo <= 2; ++combo) {
      const int box = combo + 3;
      auto& angle = AddAngleCombo(box, combo == 1 ? "Start Angle :" : "Finish Angle :", 4, combo);
      TakePartCombo(angle, box, true);
      angle.Click = [this, box] { Chosen(box); };
      // Leaving the combo after typing one of its items also reports that
      // item as a choice; the typed value was recomputed when the combo was
      // left, so that report is passed over.
      auto leave = angle.LostFocus;
      angle.LostFocus = [this, box, leave, &angle] {
        const bool typed = boxChanged_;
        if (leave) leave();
        settled_[box - 4] = typed ? angle.Text() : std::string();
      };
      auto change = angle.Change;
      angle.Change = [this, box, change] {
        settled_[box - 4].clear();
        if (change) change();
      };
      auto gotFocus = angle.GotFocus;
      angle.GotFocus = [this, box, gotFocus] {
        settled_[box - 4].clear();
        if (gotFocus) gotFocus();
      };
    }
    AddValueBox(6, "Anglular Pitch :", 4);
    AddValueBox(7, "No.of Hits :", 4);
    for (int k = 1; k <= 7; ++k) TakePart(k, k == 7);
    AddSpin(6, 6);
    AddSpin(7, 7);
    FinishDesign(ProfileKind::Arc);
  }

 protected:
  void Loaded() override {
    LoadPattern("Input Arc Pattern (Polar)", "Edit Arc Pattern (Polar)");
    DirectionCombo(4, "Start Angle", 1);
    DegreePrompt(5, "Finish Angle");
    DegreePrompt(6, "Anglular Pitch");
    AngleItems(*Form().Get<platform::ComboBox>("AngleCombo", 2),
               {"-360", "-315", "-270", "-225", "-180", "-135", "-90", "-45", "0", "45", "90", "135", "180", "225",
                "270", "315", "360"});
    // The sweep counts as the box changed last until the user edits another.
    PushEditOrder(order_, 5);
  }

  void Activated() override {
    TakeEntity(core::TypeArcPattern, "Arc Pattern", 4);
    const core::EntityRecord& e = Command.CurrentEntity;
    if (Entering()) {
      SetText(3, "0");
      SetText(4, "0");
      SetText(5, "360");
      SetText(6, "0");
      SetText(7, "0");
    } else if (Editing()) {
      SetText(3, LengthText(e.Params[1]));
      SetText(4, AngleText(e.Params[10]));
      SetText(5, AngleText(e.Params[11]));
      SetText(6, AngleText(e.Params[12]));
      SetText(7, core::IntegerToText(e.IntParams[1]));
    }
    EndActivation("Arc Pattern");
  }

  // An angle picked from a list: in the main window the pick is a change of
  // that box and recomputes at once; in the tooling window it counts only
  // when the combo's text was also typed since it got the focus.
  void Chosen(int box) {
    if (Suppressed() || !open_) return;
    std::string& settled = settled_[box - 4];
    const bool repeat =
        !settled.empty() && Form().Get<platform::ComboBox>("AngleCombo", box - 3)->Text() == settled;
    settled.clear();
    if (repeat) return;
    PushEditOrder(order_, box);
    if (MainWindow()) boxChanged_ = true;
    LeaveBox(box);
  }

  void Recompute(int box) override {
    if (box < 5 || box > 7) return;
    PatternValues v;
    v.Length = Value(5);
    v.Pitch = Value(6);
    v.Hits = Hits(7);
    const PatternBox left = box == 5 ? PatternBox::Length : box == 6 ? PatternBox::Pitch : PatternBox::Hits;
    RecomputeArc(left, v, order_);
    WriteBack(v, 5, 6, 7, true);
  }

  void Spin(int box, int delta) override {
    if (box == 6) {
      const double pitch = core::RoundHalfEven(Value(6) + 5.0 * delta);
      SetText(6, core::FormatValue(std::fmax(-180.0, std::fmin(180.0, pitch)), -1));
    } else {
      StepHits(box, delta, 1);
    }
    AfterSpin(box);
  }

  void Ok() override {
    RecomputeCurrent();
    const double cx = core::RoundTo(Coordinate(1, s_.CurrentX), 4);
    const double cy = core::RoundTo(Coordinate(2, s_.CurrentY), 4);
    const double radius = std::fabs(core::RoundTo(Length(3), 4));
    const double start = core::NormaliseAngle(core::RoundTo(Value(4), 3));
    double sweep = core::RoundTo(Value(5), 3);
    if (std::fabs(sweep) > 360.0) sweep = std::copysign(360.0, sweep);
    double pitch = core::RoundTo(Value(6), 3);
    long long hits = Hits(7);
    if (radius == 0.0 || !CompleteFromTwo(sweep, pitch, hits, std::fabs(sweep) == 360.0)) {
      Warn(invalid_);
      return;
    }
    // A pitch beyond the sweep leaves no hit: nothing to punch.
    if (hits < 1) {
      Warn(invalid_);
      return;
    }
    if (!CountFits(hits)) return;
    core::EntityRecord record = PatternRecord(core::TypeArcPattern, "Arc Pattern");
    record.Points[4] = Point(cx, cy);
    record.Params[1] = static_cast<float>(radius);
    record.Params[10] = static_cast<float>(start);
    record.Params[11] = static_cast<float>(sweep);
    record.Params[12] = static_cast<float>(pitch);
    record.IntParams[1] = static_cast<std::int16_t>(hits);
    record.IntParams[6] = 2;
    if (ToolingActive() && core::IsAutoIndexType(Command.CurrentEntity.Tool.StationType))
      record.IntParams[2] = Command.CurrentEntity.IntParams[2];
    StorePattern(record);
  }

 private:
  // The text of the start (0) and finish (1) combo as recomputed when it
  // was left after typing; empty when none.
  std::string settled_[2];
};

}  // namespace

InputFrame& CLnPtnDialog(EditSession& s) { return DialogOfSession<CLnPtnForm>(s, "CLnPtnForm"); }
InputFrame& PLnPtnDialog(EditSession& s) { return DialogOfSession<PLnPtnForm>(s, "PLnPtnForm"); }
InputFrame& GridPtnDialog(EditSession& s) { return DialogOfSession<GridPtnForm>(s, "GridPtnForm"); }
InputFrame& PArcPtnDialog(EditSession& s) { return DialogOfSession<PArcPtnForm>(s, "PArcPtnForm"); }

void ShowCLnPtnForm(EditSession& s) { CLnPtnDialog(s).Open(); }
void ShowPLnPtnForm(EditSession& s) { PLnPtnDialog(s).Open(); }
void ShowGridPtnForm(EditSession& s) { GridPtnDialog(s).Open(); }
void ShowPArcPtnForm(EditSession& s) { PArcPtnDialog(s).Open(); }
void ShowCLnPtnForm() { ShowCLnPtnForm(MainSession); }
void ShowPLnPtnForm() { ShowPLnPtnForm(MainSession); }
void ShowGridPtnForm() { ShowGridPtnForm(MainSession); }
void ShowPArcPtnForm() { ShowPArcPtnForm(MainSession); }
