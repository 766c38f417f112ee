// The tooling dialogs of the round cut-outs: the circle (CircTol) and the
// single-D and double-D (SngldTol, DbldTol, one class told apart by the
// shaped punch's letter), each with its twin of the associative tooling
// window. A round cut-out is punched (a round tool nibbling it or filling
// it in one hit, a square tool round an outside circle, a D punch in one
// hit) or cut by the profile head with line leads and a pierce punch.

#include <cmath>

#include "core/Expression.h"
#include "core/Format.h"
#include "core/Helpers.h"
#include "core/Rounding.h"
#include "core/Settings.h"
#include "tooling/RoundCutOutRules.h"
#include "tooling/ToolingFrame.h"
#include "workfiles/LeadDefaults.h"
#include "workfiles/SessionState.h"

namespace {

bool Inch() { return Machine.InchUnits != 0; }
std::string Plain(double v) { return core::FormatValue(v, -1); }
double Value(const std::string& text) { return core::EvaluateExpression(text).value_or(0.0); }
// A length as the dialogs show it: mm to 3 decimals, inches to 4.
std::string Shown(double mm) { return Plain(Inch() ? core::RoundTo(mm / 25.4, 4) : core::RoundTo(mm, 3)); }

constexpr long kRed = 0x0000FF;
const char* const kDegreeSign = "\xC2\xB0";  // character 176 of the ANSI code page

// What the circle and the D-shape dialogs share: the info line, the nibble
// pitch frame, the lead frame and the two layouts.
class RoundCutOutTol : public ToolingFrame {
 public:
  RoundCutOutTol(EditSession& s, const std::string& form, const std::string& caption, int nibbleHeight)
      : ToolingFrame(s, form, caption) {
    auto& info = form_.Add<platform::Label>("ToolingInfo");
    info.Move(60, 30, 3495, 285);
    info.SetAlignment(2);
    info.SetForeColor(kRed);
    info.SetCaption("Info");
    info.SetVisible(false);
    AddToolRows();
    auto& nibble = form_.Add<platform::Frame>("NibbleFrame");
    nibble.Move(300, 1830, 3045, nibbleHeight);
    nibble.SetVisible(false);
    auto& label = nibble.Add<platform::Label>("NibbleLabel");
    label.Move(270, 300, 1395, 240);
    label.SetAlignment(1);
    label.SetCaption("Nibble Pitch :");
    auto& box = nibble.Add<platform::TextBox>("NibbleBox");
    box.Move(1815, 240, 1000, 330);
    AddShapeLeadFrame();
    AddButtonPanel(4320);
    Layout(kPunchHeight, kPunchButtons);
  }

 protected:
  static constexpr int kPunchHeight = 4275, kPunchButtons = 3200;
  static constexpr int kProfileHeight = 5385, kProfileButtons = 4320;

  RoundCutOut shape_;
  double NibblePitch = 0;
  core::OneBased<float, 4> ToolSizes;

  template <class T>
  T& C(const char* name) {
    return *form_.Get<T>(name);
  }
  platform::TextBox& NibbleBox() { return C<platform::TextBox>("NibbleBox"); }
  void Show(const char* name, bool on) { form_.Find(name)->SetVisible(on); }

  void Layout(int height, int buttonTop) {
    form_.SetClientSize(3615, height - 405);
    ButtonPanel().Move(60, buttonTop, 3500, 635);
  }

  void ShowPunchLayout() override {
    const bool kept = Suppressed();
    Suppress(true);
    Layout(kPunchHeight, kPunchButtons);
    Show("LeadFrame", false);
    Suppress(kept);
  }

  void ShowProfileLayout() override {
    const bool kept = Suppressed();
    Suppress(true);
    ShowProfileHeadRows();
    Layout(kProfileHeight, kProfileButtons);
    // The profile head has no pitch; the lead frame takes its place.
    Show("NibbleFrame", false);
    ShowShapeLeadFrame();
    Suppress(kept);
  }

  // The load steps both kinds begin with.
  void LoadCommon(const std::string& word) {
    ReadLeadDefaults(Leads.ShapeLeadDefaults, kShapeLeads);
    form_.SetCaption((s_.ApplyFlag != 0 ? "Apply Tooling - " : "Tooling - ") + word);
    Layout(kPunchHeight, kPunchButtons);
    LoadShapeLeads();
    ToolSizes = {};
  }

  // The pitch box shows the pitch as lengths are shown.
  void ShowPitch() {
    const bool kept = Suppressed();
    Suppress(true);
    NibbleBox().SetText(Shown(NibblePitch));
    Suppress(kept);
  }

  // An engine's choice put into the lists.
  void ShowChoice(const ToolChoice& c) {
    if (ShowChoiceLists(c)) ToolSizes = c.ToolSizes;
  }

  // The first focus: the types listed, then the automatic choice (Apply
  // mode) or the entity's own tool (`present`), then the layout; without a
  // choice the profile head, or the round tools with none chosen.
  // True when it took the default punch path.
  template <class Choose, class Present, class RoundTools>
  bool Open(Choose choose, Present present, RoundTools roundTools) {
    core::EntityRecord& e = Command.CurrentEntity;
    Show("ToolingInfo", true);
    const bool tooled = !(e.Tool.Letter == " ") && e.Tool.Tooled != 0;
    bool found = false;
    if (s_.ApplyFlag != 0) {
      const ToolChoice c = choose();
      ShowChoice(c);
      found = c.Chosen;
    } else if (tooled) {
      if (e.Tool.Letter == "P" && Machine.ProfilerPresent != 0) {
        found = true;
      } else {
        RefreshToolsInUse();
        const ToolChoice c = present();
        ShowChoice(c);
        found = c.Chosen;
      }
    }
    if (found) {
      if (e.Tool.Letter == "P") ShowProfileLayout();
      else ShowPunchLayout();
    } else if (Machine.ProfilerPresent != 0) {
      if (!tooled) {
        core::CopyToolingBlock(Material.DefaultProfileTool, e.Tool);
        ApplyLeadDefaults(e.Pierce, e.LeadIn, e.LeadOut, kShapeLeads);
        C<platform::CheckBox>("PierceCheck").SetValue(e.LeadIn.Flag != 0 && Machine.PunchMachine != 0 ? 1 : 0);
      }
      ShowProfileLayout();
    } else {
      ShowPunchLayout();
      ShapeList().SetListIndex(ShapeList().ListCount() > 0 ? 0 : -1);
      const std::string first = SelectedLetter();
      FillSizes(first == "A" ? roundTools() : std::vector<ListEntry>{});
      ShowRow(1, true);
      NibblePitch = 0;
      SizeList().SetListIndex(-1);
      ShowRow(2, true);
      StationList().Clear();
      ShowRow(3, true, false);
      return true;
    }
    return false;
  }

  // The punch part of an Ok: the lone size and station selected, the
  // record read; false after the warning.
  bool ChosenPunch(ToolRecord& record, core::StationSlot& slot) {
    std::int16_t n = 0;
    if (!TakeSizeAndStation(n, slot)) return false;
    if (!ReadLibraryTool(SelectedLetter(), n, record)) {
      Warn("Tool Size Must Be Selected !");
      return false;
    }
    return true;
  }

  // The profile head's Ok: no punch values are kept.
  void ProfileOk() {
    core::EntityRecord& e = Command.CurrentEntity;
    e.Params[3] = 0;
    for (int k : {1, 2, 3, 6}) e.IntParams[k] = 0;
    e.EndComp = 0;
    ShapeProfileOk();
    Accept();
  }

  void StationClicked() override {
    const auto k = static_cast<std::int16_t>(StationList().ListIndex());
    if (Suppressed() || k < 0 || k == StationIndex) return;
    StationPicked();
    StationIndex = k;
  }
  virtual void StationPicked() {}
};

// ------------------------------------------------------------------ CircTol

class CircTol : public RoundCutOutTol {
 public:
  CircTol(EditSession& s, const std::string& form) : RoundCutOutTol(s, form, "Tooling - Circle", 1125) {
    auto& nibble = C<platform::Frame>("NibbleFrame");
    auto& scrap = nibble.Add<platform::CheckBox>("ScrapCheck");
    scrap.Move(390, 700, 2100, 315);
    scrap.SetCaption("Punch to Scrap :");
    platform::TextBox& box = NibbleBox();
    // The twin's Alt+X, Alt+Y, Alt+Z read its own drawing's sheet.
    WireNumberBox(box, true, Twin() ? CanvasWindow::Tooling : CanvasWindow::Main);
    auto selectAll = box.GotFocus;
    box.GotFocus = [this, selectAll] {
      selectAll();
      NibbleChanged = false;
    };
    box.Change = [this] { NibbleChanged = true; };
    box.LostFocus = [this] { PitchLeft(); };
  }

 protected:
  std::int16_t KeptIntParam1 = 0, KeptIntParam6 = 0;
  bool NibbleChanged = false;
  // The pitch typed is 0 or less, kept as typed for Ok to refuse.
  bool TypedPitchRefused = false;

  platform::CheckBox& ScrapCheck() { return C<platform::CheckBox>("ScrapCheck"); }

  void Loaded() override {
    core::EntityRecord& e = Command.CurrentEntity;
    LoadCommon("Circle");
    shape_ = CircleCutOut(e);
    NibblePitch = e.Params[3] != 0 ? e.Params[3] : Material.DefaultNibbleIncrement;
    KeptIntParam1 = e.IntParams[1];
    KeptIntParam6 = e.IntParams[6];
    NibbleChanged = false;
    TypedPitchRefused = false;
    const std::string size = Inch() ? Plain(core::RoundTo(shape_.Diameter / 25.4, 4)) + "\""
                                    : Plain(core::RoundTo(shape_.Diameter, 3)) + "mm";
    C<platform::Label>("ToolingInfo").SetCaption((shape_.Outside ? "Outside " : "Inside ") + size);
    if (shape_.Outside) {
      ScrapCheck().SetValue(0);
      ScrapCheck().SetVisible(false);
    } else {
      // Square tools nibble outside circles only.
      if (!(e.Tool.Letter == "A") && !(e.Tool.Letter == "P")) core::ClearToolingBlock(e.Tool);
      ScrapCheck().SetValue(e.IntParams[3] != 0 ? 1 : 0);
      ScrapCheck().SetVisible(true);
    }
    TakeSettingsNumbers(e.Tool);
  }

  bool Activated() override {
    if (Machine.ProfilerPresent != 0) AddType(Stations.ProfilerStationName, "P");
    if (Machine.PunchMachine != 0) {
      AddType("Diameter", "A");
      if (shape_.Outside) {
        AddType("Square", "B");
        AddType("Rad-Square", "C");
      }
    }
    if (Open([&] { return ChooseCircleTool(ctx_, shape_); },
             [&] { return CircleToolOfEntity(ctx_, Command.CurrentEntity.Tool); },
             [&] { return CircleSizeEntries(ctx_, "A"); }))
      KeptIntParam1 = 0;
    UpdateNibblePitch();
    Show("NibbleFrame", SelectedLetter() != "P");
    return true;
  }

  // A pitch of 0 is worked out again for the chosen tool; a round tool
  // that fills the hole punches it to scrap.
  void UpdateNibblePitch() {
    TypedPitchRefused = false;
    if (NibblePitch == 0) KeptIntParam1 = KeptIntParam6 = 0;
    bool scrap = false;
    NibblePitch = CircleNibblePitch(NibblePitch, SelectedLetter(), ToolSizes[1], shape_, scrap);
    if (scrap) ScrapCheck().SetValue(1);
    ShowPitch();
  }

  // A pitch typed as 0 or less is the user's, not one to work out again:
  // it stays as typed, and Ok refuses it unless the tool punches the hole
  // to scrap.
  void PitchLeft() {
    if (NibbleChanged && !Suppressed()) {
      const double v = Value(NibbleBox().Text());
      NibblePitch = core::RoundTo(Inch() ? v * 25.4 : v, 4);
      if (NibblePitch > 0) {
        UpdateNibblePitch();
      } else {
        TypedPitchRefused = true;
      }
    }
    NibbleChanged = false;
  }

  void TypeClicked() override {
    const auto p = static_cast<std::int16_t>(ShapeList().ListIndex());
    if (p != LastShapeIndex && !Suppressed()) {
      SizeList().Clear();
      ToolSizes = {};
      NibblePitch = 0;
      KeptIntParam1 = 0;
      StationList().Clear();
      const std::string letter = SelectedLetter();
      if (letter == "P") {
        ShowProfileLayout();
      } else {
        ShowPunchLayout();
        Show("NibbleFrame", true);
        Suppress(true);
        FillSizes(letter.empty() ? std::vector<ListEntry>{} : CircleSizeEntries(ctx_, letter));
        Suppress(false);
        ShowRow(2, true);
        ShowRow(3, true, false);
        LastShapeIndex = p;
        LastSizeIndex = StationIndex = -1;
        UpdateNibblePitch();
        if (SizeList().ListCount() == 1) SizeList().SetListIndex(0);
      }
    }
    LastShapeIndex = static_cast<std::int16_t>(ShapeList().ListIndex());
  }

  void SizeClicked() override {
    const auto k = static_cast<std::int16_t>(SizeList().ListIndex());
    if (k == LastSizeIndex || k < 0 || Suppressed()) return;
    ToolSizes = {};
    NibblePitch = 0;
    KeptIntParam1 = 0;
    StationList().Clear();
    Suppress(true);
    ToolRecord record;
    const bool read = SelectedRecord(record);
    FoundInUse = ctx_.InUseTool(SelectedRecordNumber(), SelectedLetter(), FoundBlock);
    FillStations(read || FoundInUse ? StationChoices(ctx_, record, FoundInUse, FoundBlock)
                                    : std::vector<core::StationSlot>{});
    ShowRow(3, true);
    Suppress(false);
    ToolSizes = record.Sizes;
    PunchSettingsNumber = DefaultSettingsNumber(record);
    LastSizeIndex = k;
    StationIndex = -1;
    UpdateNibblePitch();
    if (StationList().ListCount() == 1) StationList().SetListIndex(0);
  }

  void Ok() override {
    core::EntityRecord& e = Command.CurrentEntity;
    PitchLeft();
    if (!TypedPitchRefused) UpdateNibblePitch();
    if (ShapeList().ListIndex() < 0) return Warn("Tool Type Must Be Selected !");
    const std::string letter = SelectedLetter();
    if (letter == "P") return ProfileOk();
    ToolRecord record;
    core::StationSlot slot;
    if (!ChosenPunch(record, slot)) return;
    if (PunchesToScrap(shape_, ToolSizes[1])) NibblePitch = 0;
    else if (NibblePitch <= 0) return Warn("Invalid Pitch !");
    e.Params[3] = static_cast<float>(NibblePitch);
    e.IntParams[1] = KeptIntParam1;
    // Square tools follow the arc as they index.
    e.IntParams[2] = letter == "A" ? 0 : -1;
    e.IntParams[3] = ScrapCheck().Value() != 0 ? -1 : 0;
    e.IntParams[6] = KeptIntParam6;
    FillPunchTool(e.Tool, record, record.ToolName.Str(), slot, 0, 0);
    Accept();
  }
};

// ------------------------------------------------------ SngldTol, DbldTol

struct DShapeKind {
  const char* Word;    // the caption's shape word and the punch's type text
  const char* Letter;  // the shaped punch
};
constexpr DShapeKind kSingleD{"Single-D", "G"};
constexpr DShapeKind kDoubleD{"Double-D", "H"};

class DShapeTol : public RoundCutOutTol {
 public:
  DShapeTol(EditSession& s, const std::string& form, const DShapeKind& kind)
      : RoundCutOutTol(s, form, std::string("Tooling - ") + kind.Word, 700), k_(kind) {
    platform::TextBox& box = NibbleBox();
    WireNumberBox(box, true);
    box.LostFocus = [this] { PitchLeft(); };
  }

 protected:
  double ToolSize1 = 0;
  std::int16_t HitCountCode = 0, SavedIntParam6 = 0;

  void Loaded() override {
    core::EntityRecord& e = Command.CurrentEntity;
    LoadCommon(k_.Word);
    shape_ = DShapeCutOut(e, k_.Letter);
    NibblePitch = e.Params[3];
    if (NibblePitch == 0 && e.Params[1] == 0) NibblePitch = Material.DefaultNibbleIncrement;
    HitCountCode = e.IntParams[1];
    SavedIntParam6 = e.IntParams[6];
    const std::string unit = Inch() ? "\" at " : "mm at ";
    C<platform::Label>("ToolingInfo")
        .SetCaption(std::string(shape_.Outside ? "Outside " : "Inside ") + Shown(shape_.Diameter) + "x" +
                    Shown(shape_.Height) + unit + Plain(core::RoundTo(shape_.Angle, 3)) + kDegreeSign);
    TakeSettingsNumbers(e.Tool);
  }

  bool Activated() override {
    if (Machine.ProfilerPresent != 0) AddType(Stations.ProfilerStationName, "P");
    if (Machine.PunchMachine != 0) {
      AddType("Diameter", "A");
      if (!shape_.Outside) AddType(k_.Word, k_.Letter);
    }
    Open([&] { return ChooseDShapeTool(ctx_, shape_); },
         [&] { return DShapeToolOfEntity(ctx_, shape_, Command.CurrentEntity.Tool); },
         [&] { return DShapeSizeEntries(ctx_, "A", shape_); });
    ToolSize1 = ToolSizes[1];
    UpdateNibblePitch();
    return true;
  }

  void UpdateNibblePitch() {
    NibblePitch = DShapeNibblePitch(NibblePitch, SelectedLetter(), ToolSize1);
    ShowPitch();
  }

  // The typed pitch as it stands; Ok checks it.
  void PitchLeft() {
    const double v = Value(NibbleBox().Text());
    NibblePitch = Inch() ? v * 25.4 : v;
  }

  void TypeClicked() override {
    TakeType(
        [this] {
          ToolSizes = {};
          ToolSize1 = NibblePitch = 0;
          StationList().Clear();
        },
        [this](const std::string& letter) {
          const bool listed = letter == "A" || letter == k_.Letter;
          return listed ? DShapeSizeEntries(ctx_, letter, shape_) : std::vector<ListEntry>{};
        });
  }

  void SizeClicked() override {
    const auto k = static_cast<std::int16_t>(SizeList().ListIndex());
    if (k == LastSizeIndex || k < 0 || Suppressed()) return;
    ToolSizes = {};
    ToolSize1 = NibblePitch = 0;
    StationList().Clear();
    Suppress(true);
    ToolRecord record;
    const bool read = SelectedRecord(record);
    const std::string letter = SelectedLetter();
    FoundInUse = ctx_.InUseTool(SelectedRecordNumber(), letter, FoundBlock);
    FillStations(read || FoundInUse
                     ? DShapeStations(ctx_, record, letter, FoundInUse, FoundBlock, AnyAngleFits(record, shape_))
                     : std::vector<core::StationSlot>{});
    ShowRow(3, true);
    Suppress(false);
    ToolSizes = record.Sizes;
    PunchSettingsNumber = DefaultSettingsNumber(record);
    LastSizeIndex = k;
    StationIndex = -1;
    if (StationList().ListCount() == 1) StationList().SetListIndex(0);
  }

  // A round tool's station proposes its pitch.
  void StationPicked() override {
    if (SelectedLetter() != "A") return;
    const bool kept = Suppressed();
    Suppress(true);
    ToolSize1 = ToolSizes[1];
    UpdateNibblePitch();
    Show("NibbleFrame", true);
    Suppress(kept);
  }

  void Ok() override {
    core::EntityRecord& e = Command.CurrentEntity;
    if (SelectedLetter() == "A") PitchLeft();
    if (ShapeList().ListIndex() < 0) return Warn("Tool Type Must Be Selected !");
    const std::string letter = SelectedLetter();
    if (letter == "P") return ProfileOk();
    ToolRecord record;
    core::StationSlot slot;
    if (!ChosenPunch(record, slot)) return;
    float toolAngle = 0, indexAngle = 0;
    if (letter == "A") {
      if (!(NibblePitch > 0)) return Warn("Invalid Pitch !");
      HitCountCode = 999;
    } else {
      ShapedPunchAngles(record, slot, shape_, toolAngle, indexAngle);
      HitCountCode = 1;
    }
    e.Params[3] = static_cast<float>(NibblePitch);
    e.IntParams[1] = HitCountCode;
    e.IntParams[6] = SavedIntParam6;
    FillPunchTool(e.Tool, record, record.ToolName.Str(), slot, toolAngle, indexAngle);
    Accept();
  }

 private:
  const DShapeKind& k_;
};

}  // namespace

// Made once for the run and never destroyed: their windows must not outlive
// the application object at exit.
ToolingFrame& CircTolDialog(EditSession& s) { return DialogOfSession<CircTol>(s, "CircTol"); }

ToolingFrame& SngldTolDialog(EditSession& s) {
  static ToolingFrame& main = *new DShapeTol(MainSession, "SngldTol", kSingleD);
  static ToolingFrame& tooling = *new DShapeTol(ToolingSession, "ITSngldTol", kSingleD);
  return s.Window == CanvasWindow::Tooling ? tooling : main;
}

ToolingFrame& DbldTolDialog(EditSession& s) {
  static ToolingFrame& main = *new DShapeTol(MainSession, "DbldTol", kDoubleD);
  static ToolingFrame& tooling = *new DShapeTol(ToolingSession, "ITDbldTol", kDoubleD);
  return s.Window == CanvasWindow::Tooling ? tooling : main;
}

ToolingResult ShowCircTol(EditSession& s) { return CircTolDialog(s).Run(); }
ToolingResult ShowSngldTol(EditSession& s) { return SngldTolDialog(s).Run(); }
ToolingResult ShowDbldTol(EditSession& s) { return DbldTolDialog(s).Run(); }
ToolingResult ShowCircTol() { return ShowCircTol(MainSession); }
ToolingResult ShowSngldTol() { return ShowSngldTol(MainSession); }
ToolingResult ShowDbldTol() { return ShowDbldTol(MainSession); }
