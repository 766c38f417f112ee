// The rectangle tooling dialogs (RectTol1 and its second tool RectTol2, and
// ITRectTol1, ITRectTol2 in the associative tooling window). RectTol1: a
// round punch that nibbles the outline, a square or rectangle punch that
// works the sides leaving a micro tag (optionally with a second tool) or
// punches the rectangle out into scrap, or the profile head with its leads
// and pierce punch. RectTol2 ("Setup"): the second tool, kept in
// CurrentEntity.Pierce with its nibble pitch in Params(5).

#include <cmath>

#include "canvas_core/EntityText.h"
#include "core/Format.h"
#include "core/Rounding.h"
#include "core/Settings.h"
#include "core/SettingsText.h"
#include "platform/Dialogs.h"
#include "tooling/ShapeTooling.h"
#include "workfiles/LeadDefaults.h"
#include "workfiles/SessionState.h"

namespace {

bool Auto(std::int16_t stationType) { return core::IsAutoIndexType(stationType) != 0; }
bool Inch() { return Machine.InchUnits != 0; }
bool Blank(const std::string& letter) { return letter.empty() || letter == " "; }
constexpr int kSpaceKey = 32;

std::string Caption(const EditSession& s) {
  return s.ApplyFlag != 0 ? "Apply Tooling - Rectangle" : "Tooling - Rectangle";
}

// The parts both rectangle dialogs share: the rectangle, the chosen angles,
// the tool's sizes and extent, and the round tool's pitch.
class RectToolingFrame : public ShapeToolingFrame {
 public:
  using ShapeToolingFrame::ShapeToolingFrame;

 protected:
  RectCut Cut;
  double NibblePitch = 0;
  double ChosenToolAngle = 0;
  double ChosenIndexAngle = 0;
  double EffectiveToolAngle = 0;
  core::OneBased<float, 4> ToolSizes;
  double ToolSpanX = 0;
  double ToolSpanY = 0;

  void Effective() { EffectiveToolAngle = core::NormaliseAngle(ChosenIndexAngle + ChosenToolAngle); }
  void Spans(double angle) {
    RectToolSpans(SelectedLetter(), ToolSizes, static_cast<float>(angle), Cut, ToolSpanX, ToolSpanY);
  }
  static std::string Shown(double mm) { return Plain(Inch() ? core::RoundTo(mm / 25.4, 4) : mm); }
  // An angle as its record holds it (a float): 123.333, not the double
  // 123.333000183105 of the stored float.
  static std::string AngleText(double angle) { return core::FormatValue(static_cast<float>(angle), -1); }
  static double Typed(const std::string& text) { return Value(text) * (Inch() ? 25.4 : 1.0); }
  // A length rounded to 3 places and shown in its box, the box's events
  // suppressed; the rounded length.
  static double ShowRounded(platform::TextBox& box, double mm) {
    const double rounded = core::RoundTo(mm, 3);
    const bool kept = Suppressed();
    Suppress(true);
    box.SetText(Shown(rounded));
    Suppress(kept);
    return rounded;
  }

  // A round tool's pitch: a typed one stays, none (or a negative one) is
  // the default for the tool's size; any other type has none.
  void RefreshNibblePitch() {
    if (SelectedLetter() != "A") NibblePitch = 0;
    else if (NibblePitch <= 0) NibblePitch = RectDefaultPitch(ToolSpanX);
    NibblePitch = ShowRounded(NibbleBox(), NibblePitch);
  }
  void NibbleLeft() {
    NibblePitch = Typed(NibbleBox().Text());
    RefreshNibblePitch();
  }

  // The fixed-angle station's angle as a square or rectangle punch takes
  // it: exactly one of the four that fit, after rounding to 3 places.
  bool FittingAngle(double angle, float& taken) const {
    taken = static_cast<float>(core::RoundTo(angle, 3));
    return Cut.Fits(taken);
  }

  // The angles an Ok writes for the chosen station; false after a warning.
  bool TakeAngles(const std::string& letter, const core::StationSlot& slot, float& toolAngle, float& indexAngle) {
    toolAngle = indexAngle = 0;
    if (letter == "A") return true;
    if (Auto(slot.StationType)) {
      if (FittingAngle(ChosenIndexAngle, indexAngle)) return true;
      Warn("Invalid Tool Angle !");
      return false;
    }
    if (letter == "B") {
      if (FittingAngle(ChosenToolAngle, toolAngle)) return true;
      Warn("Invalid Tool Angle !");
      return false;
    }
    if (!SelectLone(AngleList())) {
      Warn("Tool Angle Must Be Selected !");
      return false;
    }
    toolAngle = static_cast<float>(LeadingNumber(AngleList().Text()));
    return true;
  }

  void EmptyBelowType() {
    SizeList().Clear();
    StationList().Clear();
    AngleList().Clear();
    ToolSizes = {};
    ToolSpanX = ToolSpanY = 0;
    NibblePitch = 0;
  }
  void HideAngleRow() {
    ToolingLabel(4).SetVisible(false);
    AngleList().SetVisible(false);
    if (auto* box = form_.Get<platform::TextBox>("AngleBox")) box->SetVisible(false);
  }
  // The type's usable sizes, the size row shown and the station row shown
  // disabled; a lone size selects itself.
  void ListSizes(const std::string& letter) {
    Suppress(true);
    FillSizes(RectSizeEntries(ctx_, letter, Cut, &Libs));
    Suppress(false);
    ShowRow(2, true);
    ShowRow(3, true, false);
    HideAngleRow();
    LastSizeIndex = StationIndex = -1;
    if (SizeList().ListCount() == 1) SizeList().SetListIndex(0);
  }
  void TakeChosenSize() {
    TakeSize(
        [this] {
          ToolSizes = {};
          ToolSpanX = ToolSpanY = 0;
          NibblePitch = 0;
          StationList().Clear();
          AngleList().Clear();
          HideAngleRow();
        },
        [this](const ToolRecord& record, const std::string& letter) {
          return RectStations(ctx_, record, letter, Cut, FoundInUse, FoundBlock);
        },
        ToolSizes);
  }
  // The station list's pick by the user: the angle list emptied and the
  // chosen angles cleared, then the dialog's `step` for the selected type
  // and station with the controls' events suppressed; a lone angle selects
  // itself. The effective angle is worked out again after any pick.
  void TakeStation(const std::function<void(const std::string& letter, const core::StationSlot& slot)>& step) {
    const auto index = static_cast<std::int16_t>(StationList().ListIndex());
    if (index != StationIndex && !Suppressed() && index >= 0) {
      AngleList().Clear();
      ChosenToolAngle = ChosenIndexAngle = 0;
      Suppress(true);
      const std::string letter = SelectedLetter();
      const core::StationSlot slot = StationSlots[static_cast<std::size_t>(index)];
      step(letter, slot);
      Suppress(false);
      StationIndex = index;
      if (AngleList().ListCount() == 1) AngleList().SetListIndex(0);
    }
    Effective();
  }
  // The size, station, angles and library record an Ok takes for the
  // selected type; false after the warning of what is missing.
  bool TakePunch(const std::string& letter, core::StationSlot& slot, float& toolAngle, float& indexAngle,
                 ToolRecord& record) {
    std::int16_t r = 0;
    if (!TakeSizeAndStation(r, slot)) return false;
    if (!TakeAngles(letter, slot, toolAngle, indexAngle)) return false;
    if (ReadLibraryTool(letter, r, record)) return true;
    Warn("Tool Size Must Be Selected !");
    return false;
  }
  core::StationSlot SelectedSlot() {
    const int k = StationList().ListIndex();
    return k >= 0 && k < static_cast<int>(StationSlots.size()) ? StationSlots[static_cast<std::size_t>(k)]
                                                                : core::StationSlot{};
  }
};

// ===================================================================== RectTol1

class RectTol1 : public RectToolingFrame {
 public:
  RectTol1(EditSession& s, const std::string& form) : RectToolingFrame(s, form, "Tooling - Rectangle") {
    AddInfo();
    AddToolRows();
    auto& angle = form_.Add<platform::TextBox>("AngleBox");
    angle.Move(1605, 1680, 1600, 360);
    angle.SetVisible(false);
    WireNumberBox(angle, false);
    angle.LostFocus = [this] { AngleBoxLeft(); };
    AddNibbleFrame(2200);
    auto& scrap = form_.Add<platform::Frame>("ScrapFrame");
    scrap.Move(300, 2200, 3045, 675);
    scrap.SetVisible(false);
    auto& check = scrap.Add<platform::CheckBox>("ScrapCheck");
    check.Move(240, 225, 2400, 285);
    check.SetCaption("Punch to Scrap :");
    check.Click = [this] { ScrapChanged(); };
    auto& tag = form_.Add<platform::Frame>("TagFrame");
    tag.Move(300, 2850, 3045, 700);
    tag.SetVisible(false);
    auto& tagLabel = tag.Add<platform::Label>("TagLabel");
    tagLabel.Move(120, 270, 1200, 285);
    tagLabel.SetCaption("Micro Tag :");
    auto& tagBox = tag.Add<platform::TextBox>("TagBox");
    tagBox.Move(1335, 225, 1335, 315);
    WireNumberBox(tagBox, true);
    tagBox.LostFocus = [this] { TagLeft(); };
    auto& second = form_.Add<platform::Panel>("YTolPanel");
    second.Move(60, 3675, 3500, 515);
    second.SetBevel(0);
    second.SetVisible(false);
    auto& yCheck = second.Add<platform::CheckBox>("YTolCheck");
    yCheck.Move(240, 120, 2000, 285);
    yCheck.SetCaption("2nd Tool Active :");
    // The box answers the user only, never a change made by code.
    yCheck.Click = [this] {
      if (!settingSecond_) SecondToolToggled();
    };
    yCheck.KeyUp = [](int& key, int shift) {
      if (key >= kSpaceKey && (key != kSpaceKey || shift == 4 || shift == 5)) platform::Beep();
    };
    auto& setup = second.Add<platform::CommandButton>("YTolBttn");
    setup.Move(2300, 60, 1100, 375);
    setup.SetCaption("Setup");
    setup.Click = [this] { SetupSecondTool(); };
    AddLeadFrame();
    AddButtonPanel(4320);
    PunchHeight = 5385;
    PunchButtonTop = 4320;
    SetHeights(5385, 4320);
    NibbleBox().LostFocus = [this] { NibbleLeft(); };
  }

 protected:
  double MicroTag = 0;
  std::string SecondToolLetter;
  bool settingSecond_ = false;

  void SetSecondActive(bool on) {
    settingSecond_ = true;
    YTolCheck().SetValue(on ? 1 : 0);
    settingSecond_ = false;
  }

  platform::TextBox& AngleBox() { return C<platform::TextBox>("AngleBox"); }
  platform::TextBox& TagBox() { return C<platform::TextBox>("TagBox"); }
  platform::CheckBox& ScrapCheck() { return C<platform::CheckBox>("ScrapCheck"); }
  platform::CheckBox& YTolCheck() { return C<platform::CheckBox>("YTolCheck"); }
  platform::CommandButton& YTolBttn() { return C<platform::CommandButton>("YTolBttn"); }
  bool Scrap() { return ScrapCheck().Value() != 0; }
  bool SecondActive() { return YTolCheck().Value() != 0; }
  bool Visible(const char* name) { return form_.Find(name)->Visible(); }
  void SetScrap(bool on, bool shown) {
    ScrapCheck().SetValue(on ? 1 : 0);
    Show("ScrapFrame", shown);
  }
  // The micro tag only for a square or rectangle punch, not with punch to
  // scrap or a round second tool.
  void ShowTagFrame() {
    const std::string letter = SelectedLetter();
    const bool shaped = letter == "B" || letter == "D";
    if (shaped && SecondToolLetter != "A" && !Scrap()) {
      Show("TagFrame", true);
    } else {
      MicroTag = 0;
      Show("TagFrame", false);
    }
    RefreshMicroTag();
  }
  void DropSecondTool() {
    core::EntityRecord& e = Command.CurrentEntity;
    SetSecondActive(false);
    YTolBttn().SetEnabled(false);
    e.Pierce.Tooled = 0;
    e.Pierce.Letter = " ";
    SecondToolLetter = " ";
  }

  // ------------------------------------------------------------------ load

  void Loaded() override {
    core::EntityRecord& e = Command.CurrentEntity;
    ReadLeadDefaults(Leads.ShapeLeadDefaults, kShapeLeads);
    form_.SetCaption(Caption(s_));
    HideControls();
    Libs.Clear();
    for (const char* name : {"AngleBox", "ScrapFrame", "TagFrame", "YTolPanel"}) Show(name, false);
    SetHeights(5385, 4320);
    LoadLeads();
    ToolSizes = {};
    Cut = RectCut::From(e);
    MicroTag = e.Params[3];
    NibblePitch = e.Params[4];
    ChosenToolAngle = e.Tool.ToolAngle;
    ChosenIndexAngle = e.Tool.IndexAngle;
    Effective();
    const bool punchTool = e.Tool.Tooled != 0 && !Blank(e.Tool.Letter.Str()) && !(e.Tool.Letter == "P");
    SetSecondActive(punchTool && e.Pierce.Tooled != 0);
    SecondToolLetter = punchTool ? e.Pierce.Letter.Str() : "";
    ScrapCheck().SetValue(e.IntParams[1] != 0 ? 1 : 0);
    Info().SetCaption(InfoText(Cut.Outside, InfoLength(Cut.X) + "x" + InfoLength(Cut.Y), Cut.At[0]));
    // A rectangle being entered is punched to scrap unless it is cut
    // outside or has a second tool. One that already has its punch (its
    // Tooling pressed again) keeps the choice of that Ok, and with it the
    // micro tag the user typed.
    if (Cut.Outside || SecondActive()) ScrapCheck().SetValue(0);
    else if (s_.PickedEntity < 1 && !punchTool) ScrapCheck().SetValue(1);
    if (Scrap()) NibblePitch = MicroTag = 0;
    NibbleBox().SetText(Shown(NibblePitch));
    TagBox().SetText(Shown(MicroTag));
    Suppress(true);
    if (!Auto(e.Tool.StationType)) ChosenIndexAngle = 0;
    else if (!Cut.Fits(static_cast<float>(EffectiveToolAngle)))
      ChosenIndexAngle = core::NormaliseAngle(Cut.At[0] - ChosenToolAngle);
    AngleBox().SetText(AngleText(ChosenIndexAngle));
    Effective();
    Suppress(false);
    TakeSettingsNumbers(e.Tool);
  }

  // No leads; the pierce frame on a punching machine with the default
  // pierce punch named (Pierce holds the second tool, so it is not set).
  void LoadLeads() {
    const core::EntityRecord& e = Command.CurrentEntity;
    C<platform::OptionButton>("LeadInOption", 0).SetValue(true);
    C<platform::OptionButton>("LeadOutOption", 0).SetValue(true);
    Show("LineInFrame", false);
    Show("LineOutFrame", false);
    const bool punch = Machine.PunchMachine != 0;
    Show("PierceFrame", punch);
    C<platform::Label>("PierceLabel").SetCaption(punch ? ToolText(Material.DefaultPierceTool) : "");
    const bool ticked =
        punch && s_.InputMode != 2 && s_.InputMode != 4 && e.LeadIn.Flag != 0 && Machine.CombinationMachine != 0;
    C<platform::CheckBox>("PierceCheck").SetValue(ticked ? 1 : 0);
  }

  // ----------------------------------------------------------- first focus

  bool Activated() override {
    core::EntityRecord& e = Command.CurrentEntity;
    Show("ToolingInfo", true);
    if (Machine.ProfilerPresent != 0) AddType(Stations.ProfilerStationName, "P");
    if (Machine.PunchMachine != 0) {
      AddType("Diameter", "A");
      AddType("Square", "B");
      AddType("Rectangle", "D");
    }
    const bool apply = s_.ApplyFlag != 0;
    const bool tooled = e.Tool.Tooled != 0 && !Blank(e.Tool.Letter.Str());
    bool found = false;
    ShapeChoice c;
    // The choice's sizes are known before its lists are shown, so that the
    // angle list's handler works the tool's spans out from them.
    if (apply) {
      c = ChooseRectTool(ctx_, Cut, &Libs);
      ToolSizes = c.ToolSizes;
      found = ShowShapeChoice(c);
    } else if (tooled) {
      if (e.Tool.Letter == "P" && Machine.ProfilerPresent != 0) {
        found = true;
      } else {
        RefreshToolsInUse();
        c = RestoreRectTool(ctx_, Cut, e.Tool, &Libs);
        ToolSizes = c.ToolSizes;
        found = ShowShapeChoice(c);
      }
    }
    if (found && !apply && e.Tool.Letter == "P") {
      ProfileLayout();
    } else if (found) {
      ToolSizes = c.ToolSizes;
      PunchLayout(false);
      ChoiceSettled(apply);
    } else if (Machine.ProfilerPresent != 0) {
      if (e.Tool.Letter == " " || e.Tool.Tooled == 0) {
        core::CopyToolingBlock(Material.DefaultProfileTool, e.Tool);
        ApplyLeadDefaults(e.Pierce, e.LeadIn, e.LeadOut, kShapeLeads);
        C<platform::CheckBox>("PierceCheck").SetValue(e.LeadIn.Flag != 0 && Machine.PunchMachine != 0 ? 1 : 0);
      }
      ProfileLayout();
    } else {
      SquareDefault();
    }
    RefreshNibblePitch();
    YTolBttn().SetEnabled(SecondActive());
    return true;
  }

  // The frames and angles of a proposed or present punch tool.
  void ChoiceSettled(bool apply) {
    const std::string letter = SelectedLetter();
    const core::StationSlot slot = SelectedSlot();
    if (letter == "A") {
      Show("NibbleFrame", true);
      SetScrap(false, false);
      MicroTag = 0;
      TagBox().SetText("0");
      Show("TagFrame", false);
      Spans(0);
      return;
    }
    NibblePitch = 0;
    NibbleBox().SetText("0");
    Show("NibbleFrame", false);
    if (Cut.Outside || SecondActive()) SetScrap(false, false);
    else Show("ScrapFrame", true);
    ShowTagFrame();
    if (StationList().ListIndex() >= 0 && Auto(slot.StationType)) {
      // A proposal on an auto-index station turns the tool to the
      // rectangle; a present tool keeps its index angle.
      if (apply) ChosenIndexAngle = Cut.At[0];
      AngleBox().SetText(AngleText(ChosenIndexAngle));
      Effective();
      const bool box = letter == "D" && (apply || Scrap());
      ToolingLabel(4).SetVisible(box);
      AngleBox().SetVisible(box);
      AngleList().SetVisible(false);
      Spans(ChosenIndexAngle);
    } else {
      Spans(EffectiveToolAngle);
    }
  }

  // No tool proposed and no profile head: the square tools listed, none
  // selected, punch to scrap.
  void SquareDefault() {
    PunchLayout(true);
    ShowRow(1, true);
    ShapeList().SetListIndex(ShapeLetterIndex("B"));
    FillSizes(ShapeList().ListIndex() >= 0 ? RectSizeEntries(ctx_, "B", Cut, &Libs) : std::vector<ListEntry>{});
    SizeList().SetListIndex(-1);
    ToolSpanX = ToolSpanY = NibblePitch = MicroTag = 0;
    ShowRow(2, true);
    StationList().SetListIndex(-1);
    ShowRow(3, true, false);
    NibbleBox().SetText("0");
    Show("NibbleFrame", false);
    SetScrap(true, true);
    TagBox().SetText("0");
    Show("TagFrame", false);
  }

  // ---------------------------------------------------------------- layouts

  void PunchLayout(bool clearSecondTool) {
    core::EntityRecord& e = Command.CurrentEntity;
    const bool kept = Suppressed();
    Suppress(true);
    const std::string letter = SelectedLetter();
    if (!clearSecondTool && !Blank(letter) && letter != "P") {
      SetSecondActive(e.Pierce.Tooled != 0);
      SecondToolLetter = e.Pierce.Letter.Str();
    } else {
      core::ClearToolingBlock(e.Pierce);
      SetSecondActive(false);
      SecondToolLetter.clear();
    }
    YTolBttn().SetEnabled(SecondActive());
    Show("YTolPanel", true);
    C<platform::CheckBox>("PierceCheck").SetValue(0);
    ShowPunchLayout();
    Suppress(kept);
  }

  void ProfileLayout() {
    core::EntityRecord& e = Command.CurrentEntity;
    const bool kept = Suppressed();
    Suppress(true);
    Show("YTolPanel", false);
    core::ClearToolingBlock(e.Pierce);
    SetSecondActive(false);
    YTolBttn().SetEnabled(false);
    ShowProfileLayout();
    if (Machine.PunchMachine != 0) {
      core::CopyToolingBlock(Material.DefaultPierceTool, e.Pierce);
      C<platform::Label>("PierceLabel").SetCaption(ToolText(e.Pierce));
      const bool ticked = s_.InputMode != 2 && s_.InputMode != 4 && e.LeadIn.Flag != 0 && Machine.CombinationMachine != 0;
      C<platform::CheckBox>("PierceCheck").SetValue(ticked ? 1 : 0);
    }
    Suppress(kept);
  }

  // ------------------------------------------------------- tag and scrap

  void RefreshMicroTag() {
    if (Scrap()) MicroTag = 0;
    MicroTag = ShowRounded(TagBox(), MicroTag);
  }

  // A micro tag is at most half of what the tool leaves free along each
  // side; a negative one is none.
  void TagLeft() {
    MicroTag = std::max(0.0, Typed(TagBox().Text()));
    if (ToolSpanX >= Cut.X || ToolSpanY >= Cut.Y) MicroTag = 0;
    if (MicroTag > (Cut.X - ToolSpanX) / 2) MicroTag = (Cut.X - ToolSpanX) / 2;
    if (MicroTag > (Cut.Y - ToolSpanY) / 2) MicroTag = (Cut.Y - ToolSpanY) / 2;
    // A tool wider than one side leaves no room there: no tag, never less.
    MicroTag = std::max(0.0, MicroTag);
    RefreshMicroTag();
  }

  void ScrapChanged() {
    if (ShapeList().ListIndex() < 0 || SizeList().ListIndex() < 0 || StationList().ListIndex() < 0) return;
    const std::string letter = SelectedLetter();
    const bool autoIndex = Auto(SelectedSlot().StationType);
    if (Scrap()) {
      if (letter == "D") {
        ToolingLabel(4).SetVisible(true);
        AngleBox().SetVisible(autoIndex);
        AngleList().SetVisible(!autoIndex);
      }
      Show("TagFrame", false);
      RefreshMicroTag();
    } else {
      if (letter != "D" || autoIndex) HideAngleRow();
      ShowTagFrame();
    }
  }

  // ---------------------------------------------------------- second tool

  void SecondToolToggled() {
    if (SecondActive()) {
      YTolBttn().SetEnabled(true);
      SetScrap(false, false);
    } else {
      DropSecondTool();
      SetScrap(false, SelectedLetter() != "A" && !Cut.Outside);
    }
    ShowTagFrame();
  }

  void SetupSecondTool() {
    const std::string letter = SelectedLetter();
    if (letter != "P" && SecondActive()) {
      ShowRectTol2(s_);
      const core::ToolingBlock& second = Command.CurrentEntity.Pierce;
      const std::string got = second.Letter.Str();
      if (!Blank(got) && got != "P" && second.Tooled == -1) SecondToolLetter = got;
      else DropSecondTool();
      // A square or rectangle punch without a second tool punches to scrap.
      const bool scrap = !Cut.Outside && !SecondActive() && letter != "A";
      SetScrap(scrap, scrap);
      ShowTagFrame();
    }
    C<platform::CommandButton>("ToolingOk").SetFocus();
  }

  // ------------------------------------------------------------ list handlers

  void TypeClicked() override {
    const auto p = static_cast<std::int16_t>(ShapeList().ListIndex());
    if (p != LastShapeIndex && !Suppressed()) {
      const bool wasHead = LastShapeIndex >= 0 && ShapeLetters[static_cast<std::size_t>(LastShapeIndex)] == "P";
      EmptyBelowType();
      MicroTag = 0;
      NibbleBox().SetText("0");
      TagBox().SetText("0");
      for (const char* name : {"NibbleFrame", "ScrapFrame", "TagFrame"}) Show(name, false);
      ScrapCheck().SetValue(0);
      const std::string letter = SelectedLetter();
      LastShapeIndex = p;
      if (letter == "P") {
        ProfileLayout();
      } else {
        PunchLayout(wasHead);
        ListSizes(letter);
      }
    }
    LastShapeIndex = static_cast<std::int16_t>(ShapeList().ListIndex());
  }

  void SizeClicked() override {
    if (SizeList().ListIndex() != LastSizeIndex && !Suppressed()) MicroTag = 0;
    TakeChosenSize();
  }

  void StationClicked() override {
    TakeStation([this](const std::string& letter, const core::StationSlot& slot) {
      if (letter == "A") {
        ToolSpanX = ToolSpanY = ToolSizes[1];
        RefreshNibblePitch();
        Show("NibbleFrame", true);
        SetScrap(false, false);
      } else if (letter == "B" || letter == "D") {
        Show("NibbleFrame", false);
        const bool scrap = !Cut.Outside && !SecondActive();
        SetScrap(scrap, scrap);
        ShowTagFrame();
        if (Auto(slot.StationType)) {
          ChosenIndexAngle = Cut.At[0];
          AngleBox().SetText(AngleText(ChosenIndexAngle));
          Spans(ChosenIndexAngle);
          if (Scrap()) {
            ToolingLabel(4).SetVisible(true);
            AngleBox().SetVisible(true);
            AngleList().SetVisible(false);
          } else {
            HideAngleRow();
          }
        } else {
          ToolRecord record;
          SelectedRecord(record);
          FillAngles(RectAngles(ctx_, record, slot, Cut, FoundInUse, FoundBlock));
          ToolingLabel(4).SetVisible(true);
          AngleList().SetVisible(true);
          AngleBox().SetVisible(false);
          ToolSpanX = ToolSpanY = 0;
        }
      }
    });
  }

  // The angle list's choice is taken also while code fills the lists.
  void AngleClicked() override {
    if (AngleList().ListIndex() < 0) return;
    ChosenToolAngle = Value(AngleList().Text());
    Spans(ChosenToolAngle);
    Effective();
  }

  void AngleBoxLeft() {
    ChosenIndexAngle = Value(AngleBox().Text());
    Spans(ChosenIndexAngle);
    Effective();
  }

  // --------------------------------------------------------------------- Ok

  void Ok() override {
    core::EntityRecord& e = Command.CurrentEntity;
    if (AngleBox().Visible()) AngleBoxLeft();
    if (ShapeList().ListIndex() >= 0) {
      if (SelectedLetter() == "A") NibbleLeft();
      else TagLeft();
    }
    if (ShapeList().ListIndex() < 0) return Warn("Tool Type Must Be Selected !");
    const std::string letter = SelectedLetter();
    if (letter == "P") {
      e.Params[3] = 0;
      WriteProfileHead();
      return Accept();
    }
    core::StationSlot slot;
    float toolAngle = 0, indexAngle = 0;
    ToolRecord record;
    if (!TakePunch(letter, slot, toolAngle, indexAngle, record)) return;
    std::int16_t scrap = Visible("ScrapFrame") && Scrap() ? -1 : 0;
    if (Cut.Outside || (SecondActive() && !Blank(SecondToolLetter))) scrap = 0;
    if (scrap != 0) MicroTag = 0;
    e.Params[3] = static_cast<float>(MicroTag);
    e.Params[4] = static_cast<float>(NibblePitch);
    e.IntParams[1] = scrap;
    FillPunchTool(e.Tool, record, record.ToolName.Str(), slot, toolAngle, indexAngle);
    Accept();
  }
};

// ===================================================================== RectTol2

class RectTol2 : public RectToolingFrame {
 public:
  RectTol2(EditSession& s, const std::string& form) : RectToolingFrame(s, form, "Tooling - Rectangle") {
    AddToolRows();
    auto& angle = form_.Add<platform::TextBox>("AngleBox");
    angle.Move(1605, 1680, 1600, 360);
    angle.SetVisible(false);
    AddNibbleFrame(2200);
    AddButtonPanel(3200);
    SetHeights(4275, 3200);
    NibbleBox().LostFocus = [this] { NibbleLeft(); };
  }

 protected:
  void Loaded() override {
    core::EntityRecord& e = Command.CurrentEntity;
    if (e.Pierce.Letter == "P") core::ClearToolingBlock(e.Pierce);
    form_.SetCaption(Caption(s_));
    SetHeights(4275, 3200);
    for (int row = 1; row <= 4; ++row) ShowRow(row, false);
    for (const char* name : {"AngleCombo", "AngleBox", "NibbleFrame"}) Show(name, false);
    ButtonPanel().SetVisible(false);
    Libs.Clear();
    ToolSizes = {};
    ToolSpanX = 0;
    NibblePitch = e.Params[5];
    Cut = RectCut::From(e);
    ChosenToolAngle = e.Pierce.ToolAngle;
    ChosenIndexAngle = e.Pierce.IndexAngle;
    Effective();
    if (!Auto(e.Pierce.StationType)) ChosenIndexAngle = 0;
    else if (!Cut.Fits(static_cast<float>(EffectiveToolAngle))) ChosenIndexAngle = Cut.At[1];
    Effective();
    const bool tooled = !Blank(e.Pierce.Letter.Str()) && e.Pierce.Tooled != 0 && e.Pierce.SettingsNumber >= 1;
    PunchSettingsNumber = tooled ? e.Pierce.SettingsNumber : 1;
  }

  bool Activated() override {
    const core::EntityRecord& e = Command.CurrentEntity;
    AddType("Diameter", "A");
    AddType("Square", "B");
    AddType("Rectangle", "D");
    bool found = false;
    if (s_.ApplyFlag == 0 && !Blank(e.Pierce.Letter.Str()) && e.Pierce.Tooled != 0) {
      RefreshToolsInUse();
      ShapeChoice c = RestoreRectTool(ctx_, Cut, e.Pierce, &Libs);
      // A square second tool keeps its angle without a list, and no angle
      // control is shown for an auto-index station.
      if (c.Letter == "B" || c.Angle == AngleShown::Combo) c.Angle = AngleShown::Untouched;
      found = ShowShapeChoice(c);
      if (found) {
        ToolSizes = c.ToolSizes;
        if (c.Letter == "A") ToolSpanX = ToolSizes[1];
      }
    }
    if (found) {
      Show("NibbleFrame", SelectedLetter() == "A");
    } else {
      ShowRow(1, true);
      ShapeList().SetListIndex(ShapeLetterIndex("B"));
      FillSizes(RectSizeEntries(ctx_, "B", Cut, &Libs));
      ToolSpanX = 0;
      NibblePitch = 0;
      ShowRow(2, true);
      ShowRow(3, true, false);
      Show("NibbleFrame", false);
    }
    RefreshNibblePitch();
    return true;
  }

  // Cancel in the Apply mode leaves the rectangle without a second tool.
  void AfterCancel() override {
    if (s_.ApplyFlag != 0) core::ClearToolingBlock(Command.CurrentEntity.Pierce);
  }

  void TypeClicked() override {
    const auto p = static_cast<std::int16_t>(ShapeList().ListIndex());
    if (p != LastShapeIndex && !Suppressed()) {
      EmptyBelowType();
      Show("NibbleFrame", false);
      LastShapeIndex = p;
      ListSizes(SelectedLetter());
    }
    LastShapeIndex = static_cast<std::int16_t>(ShapeList().ListIndex());
  }

  void SizeClicked() override { TakeChosenSize(); }

  void StationClicked() override {
    TakeStation([this](const std::string& letter, const core::StationSlot& slot) {
      if (letter == "A") {
        ToolSpanX = ToolSizes[1];
        RefreshNibblePitch();
        Show("NibbleFrame", true);
      } else {
        Show("NibbleFrame", false);
        if (Auto(slot.StationType)) {
          // The station turns the second tool across the rectangle.
          ChosenIndexAngle = Cut.At[1];
        } else {
          ToolRecord record;
          SelectedRecord(record);
          const std::vector<float> angles = RectAngles(ctx_, record, slot, Cut, FoundInUse, FoundBlock);
          if (letter == "B") {
            if (!angles.empty()) ChosenToolAngle = angles.back();
          } else {
            FillAngles(angles);
            ToolingLabel(4).SetVisible(true);
            AngleList().SetVisible(true);
          }
        }
      }
    });
  }

  void AngleClicked() override {
    if (AngleList().ListIndex() < 0) return;
    ChosenToolAngle = Value(AngleList().Text());
    Effective();
    RefreshNibblePitch();
  }

  void Ok() override {
    core::EntityRecord& e = Command.CurrentEntity;
    if (ShapeList().ListIndex() >= 0 && SelectedLetter() == "A") NibbleLeft();
    if (ShapeList().ListIndex() < 0) return Warn("Tool Type Must Be Selected !");
    const std::string letter = SelectedLetter();
    core::StationSlot slot;
    float toolAngle = 0, indexAngle = 0;
    ToolRecord record;
    if (!TakePunch(letter, slot, toolAngle, indexAngle, record)) return;
    e.Params[5] = static_cast<float>(NibblePitch);
    FillPunchTool(e.Pierce, record, record.ToolName.Str(), slot, toolAngle, indexAngle);
    Accept();
  }
};

}  // namespace

ToolingFrame& RectTol1Dialog(EditSession& s) { return DialogOfSession<RectTol1>(s, "RectTol1"); }
ToolingFrame& RectTol2Dialog(EditSession& s) { return DialogOfSession<RectTol2>(s, "RectTol2"); }

ToolingResult ShowRectTol1(EditSession& s) { return RectTol1Dialog(s).Run(); }
ToolingResult ShowRectTol1() { return ShowRectTol1(MainSession); }
ToolingResult ShowRectTol2(EditSession& s) { return RectTol2Dialog(s).Run(); }
