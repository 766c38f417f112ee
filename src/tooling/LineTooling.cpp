// The line tooling dialog (LineTol, and ITLineTol in the associative
// tooling window): a punch that nibbles along the line, with its nibble
// pitch, micro-tags and End Compensation, or the profile head with its
// leads and pierce punch. An untooled line gets a proposal of its own
// (the learned rules, the slitting tools, rectangles, squares); a tooled
// one shows its tool again.

#include <cmath>

#include "canvas_core/EntityText.h"
#include "canvas_core/RecordHelpers.h"
#include "core/Expression.h"
#include "core/Format.h"
#include "core/Helpers.h"
#include "core/Rounding.h"
#include "core/Settings.h"
#include "core/SettingsText.h"
#include "core/ToolSizes.h"
#include "tooling/LineToolRules.h"
#include "tooling/ToolingFrame.h"
#include "workfiles/LeadControls.h"
#include "workfiles/LeadDefaults.h"
#include "workfiles/SessionState.h"

namespace {

bool Auto(std::int16_t stationType) { return core::IsAutoIndexType(stationType) != 0; }
bool Inch() { return Machine.InchUnits != 0; }
// Text that cannot be evaluated counts as 0, so an unreadable angle is taken as 0 degrees rather
// than refused.
double Value(const std::string& text) { return core::EvaluateExpression(text).value_or(0.0); }
std::string Plain(double v) { return core::FormatValue(v, -1); }

const char* const kDegreeSign = "\xC2\xB0";  // character 176 of the ANSI code page

// A punch shape the dialog can offer: the tool letter used for the library and the text shown in
// the type list.
struct LineType {
  const char* Letter;
  const char* Text;
};
// The order here is the order in the type list, after the profile head when that is offered.
// Activated leaves out a shape for which the library holds no tool.
constexpr LineType kLineTypes[] = {{"A", "Diameter"},  {"B", "Square"},   {"C", "Rad-Square"},
                                   {"D", "Rectangle"}, {"E", "Rad-Rect"}, {"F", "Obround"}};

// Loaded copies the line into the working fields, Activated then fills the lists from them, and
// the click handlers narrow the choice from type to size, station and angle. Each handler clears
// what depends on it. The fields go back to the line only in Ok, so Loaded has to run before
// Activated, which needs Dirs, LineLength and EffectiveAngle.
class LineTol : public ToolingFrame {
 public:
  LineTol(EditSession& s, const std::string& form) : ToolingFrame(s, form, "Tooling - Line") {
    auto& info = form_.Add<platform::Label>("ToolingInfo");
    info.Move(1650, 30, 1900, 285);
    info.SetCaption("Info");
    info.SetVisible(false);
    AddToolRows();
    BuildNibbleAndEndComp();
    AddTagFrame(255, 210, [this] { TagsLeft(); });
    AddLeadFrame(30, 750);
    AddButtonPanel(3850);
    Layout(4920, 2960, 3850);
    // The angle combo takes typed text, so its value is read when the focus leaves it. Ok reads it
    // once more while the combo is visible.
    AngleCombo().LostFocus = [this] { AngleTaken(AngleCombo().Text()); };
  }

 protected:
  // The line and the working values of one opening.
  double LineLength = 0;
  LineDirections Dirs;
  // In mm. It is kept above 0 for a round punch only; Ok stores 0 for the other shapes.
  double NibbleIncrement = 0;
  // Loaded with the line and set to 0 as soon as another type or size is picked, so that a count
  // made for one punch is not stored with another.
  std::int16_t HitCount = 0;
  double StartTag = 0, EndTag = 0;
  std::int16_t CompensatedFlag = 0;
  // The direction of the punch on the sheet: tool angle plus index angle.
  double EffectiveAngle = 0;
  core::OneBased<float, 4> ToolSizes;
  // Which tool size lies along the line: 1 the first, 2 the second, 0 neither. SetAlong also shows
  // End Compensation by it, and EndCompRule compares that size with the line.
  std::int16_t AlongSizeIndex = 0;

  template <class T>
  T& C(const char* name, int index = -1) {
    // The pointer is used unchecked, so the name and the type must be those of a control that has
    // been added to the form.
    return *form_.Get<T>(name, index);
  }
  platform::CheckBox& EndCmpCheck() { return C<platform::CheckBox>("EndCmpCheck"); }
  void Show(const char* name, bool on) { form_.Find(name)->SetVisible(on); }

  // ---------------------------------------------------------------- design

  void Layout(int height, int tagTop, int buttonTop) {
    // The client area is 405 lower than the given height and must still hold the button panel,
    // which is 635 high. For the punch layout, 4760 - 405 = 4355, and the panel ends at 3710 + 635
    // = 4345. A change to one of the three arguments needs the others checked.
    form_.SetClientSize(3615, height - 405);
    C<platform::Frame>("TagFrame").Move(90, tagTop, 3435, 615);
    ButtonPanel().Move(60, buttonTop, 3500, 635);
  }

  void BuildNibbleAndEndComp() {
    auto& nibble = form_.Add<platform::Frame>("NibbleFrame");
    nibble.Move(390, 1680, 2835, 600);
    nibble.SetVisible(false);
    auto& label = nibble.Add<platform::Label>("NibbleLabel");
    label.Move(120, 240, 1200, 285);
    label.SetCaption("Nibble  Pitch :");
    auto& box = nibble.Add<platform::TextBox>("NibbleBox");
    box.Move(1335, 195, 1335, 315);
    // The nibble increment is in mm in both unit modes.
    WireNumberBox(box, true, CanvasWindow::Main, BoxUnit::Millimetres);
    auto& end = form_.Add<platform::Frame>("EndCmpFrame");
    end.Move(390, 2265, 2835, 600);
    end.SetVisible(false);
    auto& check = end.Add<platform::CheckBox>("EndCmpCheck");
    check.Move(240, 225, 2400, 285);
    check.SetCaption("End Compensation :");
    check.Click = [this] { EndCompRule(); };
  }

  // ---------------------------------------------------------------- layouts

  void ShowPunchLayout() override {
    // The earlier state is put back instead of plain false, so that a caller that already
    // suppresses the handlers does not find them active again after the layout change.
    const bool kept = Suppressed();
    Suppress(true);
    Layout(4760, 2960, 3710);
    Show("LeadFrame", false);
    Suppress(kept);
  }

  void ShowProfileLayout() override {
    const bool kept = Suppressed();
    Suppress(true);
    ShowProfileHeadRows();
    ShowAngleList(false);
    // The main window's dialog ticks End Compensation for the profile head;
    // the associative tooling window's twin leaves it as it is.
    if (!Twin()) EndCmpCheck().SetValue(1);
    Layout(6870, 5070, 5820);
    ShowProfileLeads(form_, Command.CurrentEntity);
    ShowTags(StartTag, EndTag);
    Show("LeadFrame", true);
    Suppress(kept);
  }

  void HideEndCompensation() { Show("EndCmpFrame", false); }

  // End Compensation has a meaning only when a size of the punch lies along the line, so its frame
  // follows the index. The tick itself is left as it is, even when the frame is hidden.
  void SetAlong(std::int16_t along) {
    AlongSizeIndex = along;
    if (along != 0) Show("EndCmpFrame", true);
    else HideEndCompensation();
  }

  // ------------------------------------------------------------------- load

  void Loaded() override {
    core::EntityRecord& e = Command.CurrentEntity;
    ReadLeadDefaults(Leads.ProfileLeadDefaults, kProfileLeads);
    const bool apply = s_.ApplyFlag != 0;
    form_.SetCaption(apply ? "Apply Tooling - Line" : "Tooling - Line");
    Layout(4920, 2960, 3850);
    LoadProfileLeads(false);
    ToolSizes = {};
    AlongSizeIndex = 0;
    LineLength = e.Params[1];
    NibbleIncrement = e.Params[2];
    StartTag = e.Params[3];
    EndTag = e.Params[4];
    Dirs = LineDirections(e.Params[10]);
    HitCount = e.IntParams[1];
    CompensatedFlag = e.IntParams[6];
    const double t = e.Tool.ToolAngle;
    double index = e.Tool.IndexAngle;
    EffectiveAngle = core::NormaliseAngle(t + index);
    const std::string deg = kDegreeSign;
    if (Inch()) {
      // Only the caption is converted; LineLength stays in mm. A line of 50.8 mm at 45 degrees
      // reads 2" at 45°, with four decimals for inches against three for mm.
      C<platform::Label>("ToolingInfo").SetCaption(Plain(core::RoundTo(LineLength / 25.4, 4)) + "\" at " +
                                                   Plain(core::RoundTo(Dirs.Angle, 3)) + deg);
    } else {
      C<platform::Label>("ToolingInfo").SetCaption(Plain(core::RoundTo(LineLength, 3)) + "mm at " +
                                                   Plain(core::RoundTo(Dirs.Angle, 3)) + deg);
    }
    ShowTags(StartTag, EndTag);
    const bool tooled = e.Tool.Tooled != 0 && !(e.Tool.Letter == " ");
    // A stored pitch is kept only for a tooled line. An untooled line, or one stored with pitch 0,
    // starts from the material's default, taken without its sign.
    if (NibbleIncrement == 0 || !tooled) NibbleIncrement = std::abs(Material.DefaultNibbleIncrement);
    Suppress(true);
    // Ok stores a tick as -1, hence the absolute value.
    EndCmpCheck().SetValue(std::abs(e.EndComp) != 0 ? 1 : 0);
    if (Auto(e.Tool.StationType)) {
      if (!Dirs.Any(EffectiveAngle)) {
        // The stored angles match none of the line's directions, so the index angle is worked out
        // again to turn the punch along it. With a tool angle of 90 and a line at 120, the index
        // becomes 30 and the sum is 120 again.
        index = core::NormaliseAngle(Dirs.Angle - t);
        EffectiveAngle = core::NormaliseAngle(t + index);
      }
      AngleCombo().SetText(Plain(index));
    } else {
      AngleCombo().SetText(Plain(Dirs.Angle));
    }
    // Only a round punch shows the line's own pitch. For other shapes the box holds the default,
    // ready for a change to a round punch.
    C<platform::TextBox>("NibbleBox").SetText(e.Tool.Letter == "A" ? Plain(NibbleIncrement)
                                                                    : Plain(Material.DefaultNibbleIncrement));
    if (apply) {
      EndCmpCheck().SetValue(1);
      EffectiveAngle = Dirs.Angle;
    }
    Suppress(false);
    // This comes after the apply branch has ticked the box, so applying raises the flag in each
    // case. Nothing here lowers a flag that was loaded as set.
    if (std::abs(e.CompSide) == 1 || EndCmpCheck().Value() != 0) CompensatedFlag = 1;
    TakeSettingsNumbers(e.Tool);
  }

  // ---------------------------------------------------------- first focus

  // Puts an engine's choice into the lists, as the selections of its
  // passes would.
  void ShowChoice(const ToolChoice& c) {
    // When the lists cannot show the choice, none of it is taken over and the working values stay
    // as they were.
    if (!ShowChoiceLists(c)) return;
    if (c.Angle == AngleShown::Combo) {
      ToolingLabel(4).SetVisible(true);
      AngleCombo().SetVisible(true);
      AngleList().SetVisible(false);
    } else if (c.Angle == AngleShown::List) {
      FillAngles(c.Angles);
      SelectAngle(c.Angles, c.AngleIndex);
      ShowAngleList(true);
    }
    if (c.ClearEndComp) EndCmpCheck().SetValue(0);
    EffectiveAngle = c.EffectiveAngle;
    // The effective angle is taken from every choice that is shown, but sizes and the size along
    // the line only when the engine knows them; otherwise the present values stay.
    if (c.SizesKnown) ToolSizes = c.ToolSizes;
    if (c.AlongKnown) SetAlong(c.AlongSizeIndex);
  }

  LineToolingInput Input() const {
    LineToolingInput in;
    in.Line = Command.CurrentEntity;
    in.Length = LineLength;
    in.Dirs = Dirs;
    in.EffectiveAngle = EffectiveAngle;
    return in;
  }

  bool Activated() override {
    const core::EntityRecord& e = Command.CurrentEntity;
    Show("ToolingInfo", true);
    // This decides more than the list entry: with the head offered, an opening without a chosen
    // punch ends in the profile layout, otherwise in the punch layout.
    const bool headOffered = Machine.ProfilerPresent != 0 && Drawing.AutoCutActive == 0;
    if (headOffered) AddType(Stations.ProfilerStationName, "P");
    if (Machine.PunchMachine != 0)
      for (const LineType& t : kLineTypes)
        if (CountLibraryTools(t.Letter) > 0) AddType(t.Text, t.Letter);
    bool chosen = false;
    if (s_.ApplyFlag != 0) {
      // With the head offered, applying asks for no punch proposal, so chosen stays false and the
      // profile layout opens. An untooled line opened without applying reaches neither engine.
      if (!headOffered) {
        const ToolChoice c = ProposeLineTool(ctx_, Input());
        ShowChoice(c);
        chosen = c.Chosen;
      }
    } else if (!(e.Tool.Letter == " ") && e.Tool.Tooled != 0) {
      if (e.Tool.Letter == "P") {
        // Without the head offered, a profile-cut line opens as an untooled
        // line of a punching machine.
        chosen = headOffered;
      } else {
        RefreshToolsInUse();
        const ToolChoice c = CurrentLineTool(ctx_, Input());
        ShowChoice(c);
        chosen = c.Chosen;
      }
    }
    if (chosen) {
      if (e.Tool.Letter == "P" && s_.ApplyFlag == 0) ShowProfileLayout();
      else ShowPunchLayout();
    } else if (!headOffered) {
      // No punch was found and there is no head to fall back on: the first type is shown with its
      // sizes, but no size is selected and the stations are empty. With no type at all the index
      // is -1, which Ok refuses.
      ShowPunchLayout();
      ShapeList().SetListIndex(ShapeList().ListCount() > 0 ? 0 : -1);
      const std::string first = ShapeLetters[0];
      FillSizes(first.empty() ? std::vector<ListEntry>{} : FirstSizeEntries(ctx_, first, SizeStyle::FirstPlain));
      ShowRow(1, true);
      HitCount = 0;
      SizeList().SetListIndex(-1);
      ShowRow(2, true);
      StationList().Clear();
      ShowRow(3, true, false);
    } else {
      ShowProfileLayout();
    }
    // The pitch is asked for only once a round punch also has its station.
    Show("NibbleFrame", SelectedLetter() == "A" && StationList().ListIndex() >= 0);
    Show("TagFrame", true);
    return true;
  }

  // --------------------------------------------------------- list handlers

  void TypeClicked() override {
    // Read before the lists change, because the End Compensation default below depends on the
    // shape being left.
    const std::string previous =
        LastShapeIndex >= 0 && LastShapeIndex < 17 ? ShapeLetters[static_cast<std::size_t>(LastShapeIndex)] : "";
    const auto p = static_cast<std::int16_t>(ShapeList().ListIndex());
    if (p != LastShapeIndex && !Suppressed()) {
      SizeList().Clear();
      // With -1 here, picking the first size, index 0, counts as a change in SizeClicked.
      LastSizeIndex = -1;
      ToolSizes = {};
      AlongSizeIndex = 0;
      HitCount = 0;
      StationList().Clear();
      StationIndex = -1;
      AngleList().Clear();
      Show("NibbleFrame", false);
      HideEndCompensation();
      const std::string letter = SelectedLetter();
      if (letter == "P") {
        ShowProfileLayout();
      } else {
        ShowPunchLayout();
        Suppress(true);
        FillSizes(letter.empty() ? std::vector<ListEntry>{} : LineSizeEntries(ctx_, letter, Dirs));
        Suppress(false);
        ShowRow(2, true);
        ShowRow(3, true, false);
        ShowAngleList(false);
        LastShapeIndex = p;
        // A lone size is picked for the user. This has to wait until suppression has ended, since
        // SizeClicked returns at once while it is on.
        if (SizeList().ListCount() == 1) SizeList().SetListIndex(0);
        LastSizeIndex = static_cast<std::int16_t>(SizeList().ListIndex());
        StationIndex = 0;
      }
    }
    const std::string letter = SelectedLetter();
    const bool blank = previous.empty() || previous == " ";
    if (!letter.empty() && letter != "P" && letter != " ") {
      const bool wasBox = previous == "B" || previous == "C" || previous == "D" || previous == "E";
      // The tick changes only when the kind of shape does. From D to A it is cleared, from A or F
      // to D it is set, from D to E or to F it stays. With no earlier shape it is left alone, so
      // the first selection keeps the loaded value.
      if (letter == "A" && previous != "A" && !blank) EndCmpCheck().SetValue(0);
      if ((letter == "B" || letter == "C" || letter == "D" || letter == "E") && !wasBox && !blank)
        EndCmpCheck().SetValue(1);
    }
    LastShapeIndex = static_cast<std::int16_t>(ShapeList().ListIndex());
  }

  void SizeClicked() override {
    const auto sIndex = static_cast<std::int16_t>(SizeList().ListIndex());
    if (sIndex == LastSizeIndex || Suppressed()) return;
    ToolSizes = {};
    AlongSizeIndex = 0;
    HitCount = 0;
    StationList().Clear();
    StationIndex = -1;
    AngleList().Clear();
    HideEndCompensation();
    Suppress(true);
    ToolRecord record;
    const bool read = SelectedRecord(record);
    // FoundInUse and FoundBlock are kept as members because StationClicked needs them later for
    // the angles of the same tool.
    FoundInUse = ctx_.InUseTool(SelectedRecordNumber(), SelectedLetter(), FoundBlock);
    // A tool missing from the library still gets stations when the drawing uses it; one found in
    // neither place gets an empty list.
    FillStations(read || FoundInUse ? StationChoices(ctx_, record, FoundInUse, FoundBlock)
                                    : std::vector<core::StationSlot>{});
    ShowRow(3, true);
    ShowAngleList(false);
    Suppress(false);
    ToolSizes = record.Sizes;
    PunchSettingsNumber = DefaultSettingsNumber(record);
    LastSizeIndex = sIndex;
    // Like the lone size, a lone station is picked only after suppression has ended, or
    // StationClicked would ignore it.
    if (StationList().ListCount() == 1) StationList().SetListIndex(0);
    StationIndex = static_cast<std::int16_t>(StationList().ListIndex());
  }

  void StationClicked() override {
    if (Suppressed()) return;
    AngleList().Clear();
    Suppress(true);
    const std::string letter = SelectedLetter();
    const int pos = StationList().ListIndex();
    const bool apply = s_.ApplyFlag != 0;
    if (letter == "A") {
      // A round punch measures the same in each direction, so its diameter is the size along the
      // line and no angle is asked for, only a pitch.
      AlongSizeIndex = 1;
      if (apply) EndCmpCheck().SetValue(0);
      Show("EndCmpFrame", true);
      Show("NibbleFrame", true);
    } else if (letter.size() == 1 && letter[0] >= 'B' && letter[0] <= 'F' && pos >= 0) {
      if (Auto(StationSlots[static_cast<std::size_t>(pos)].StationType)) {
        // An auto-index station can turn the punch to the line, so its first size is laid along
        // it: a line at 30 degrees gives an effective angle of 30. The combo leaves the angle open
        // to change.
        EffectiveAngle = Dirs.Angle;
        AngleCombo().SetText(Plain(Dirs.Angle));
        AlongSizeIndex = 1;
        if (apply) EndCmpCheck().SetValue(1);
        Show("EndCmpFrame", true);
        ToolingLabel(4).SetVisible(true);
        AngleCombo().SetVisible(true);
        AngleList().SetVisible(false);
      } else {
        ToolRecord record;
        SelectedRecord(record);
        // A station that does not turn offers only the angles at which this shape fits the line's
        // directions.
        FillAngles(AngleChoices(ctx_, record, FoundInUse, FoundBlock,
                                [&](float a) { return LineAngleAccepted(letter, Dirs, a); }));
        ShowAngleList(true);
      }
    }
    Suppress(false);
    StationIndex = static_cast<std::int16_t>(pos);
    if (AngleList().ListCount() == 1) AngleList().SetListIndex(0);
  }

  // The angle handlers: the effective angle and the size along the line.
  void AngleTaken(const std::string& text) {
    EffectiveAngle = Value(text);
    const std::string letter = SelectedLetter();
    SetAlong(letter.empty() ? 0 : AlongSizeFor(letter, Dirs, EffectiveAngle));
  }
  void AngleClicked() override { AngleTaken(AngleList().Text()); }

  // The end tag is dropped when End Compensation keeps a punch longer than
  // the line inside its ends.
  void EndCompRule() {
    const std::string letter = SelectedLetter();
    if (letter.empty() || letter == "P" || EndCmpCheck().Value() == 0) return;
    // Only a size longer than the line drops the end tag. On an 80 mm line, a size of 100 mm along
    // it sets the tag to 0, one of 80 mm keeps it. The start tag is not touched, and with index 0
    // nothing is compared.
    if ((AlongSizeIndex == 1 && ToolSizes[1] > LineLength) || (AlongSizeIndex == 2 && core::SecondToolSize(letter, ToolSizes) > LineLength)) {
      TagBox(2).SetText("0");
      EndTag = 0;
    }
  }

  void TagsLeft() {
    // The boxes are read first, because the rule may then overwrite the end tag in both its box
    // and its field.
    ReadTags(StartTag, EndTag);
    EndCompRule();
  }

  // --------------------------------------------------------------------- Ok

  void ProfileHeadOk() {
    core::EntityRecord& e = Command.CurrentEntity;
    // Pitch, hit count, compensation flag and End Compensation belong to punching; they are
    // cleared so that none stays behind from an earlier punch tooling.
    e.Params[2] = 0;
    e.Params[3] = static_cast<float>(StartTag);
    e.Params[4] = static_cast<float>(EndTag);
    e.IntParams[1] = 0;
    e.IntParams[6] = 0;
    e.EndComp = 0;
    FillProfileHead(e.Tool);
    WriteProfileHeadLeads(e);
  }

  void Ok() override {
    core::EntityRecord& e = Command.CurrentEntity;
    // The angle goes before the tags, since it settles which size lies along the line and
    // EndCompRule needs that to judge the end tag.
    if (AngleCombo().Visible()) AngleTaken(AngleCombo().Text());
    TagsLeft();
    if (ShapeList().ListIndex() < 0) return Warn("Tool Type Must Be Selected !");
    const std::string letter = SelectedLetter();
    // Reading the boxes again does not bring back a dropped end tag, because the rule has written
    // 0 into the box as well.
    ReadTags(StartTag, EndTag);
    if (letter == "P") {
      ProfileHeadOk();
      return Accept();
    }
    std::int16_t r = 0;
    core::StationSlot slot;
    // From here to the last check a punch choice writes nothing to the line, so a refused Ok
    // leaves its stored values as they were.
    if (!TakeSizeAndStation(r, slot)) return;
    float toolAngle = 0, indexAngle = 0;
    if (letter == "A") {
      // The sign is ignored: -2.5 is taken as 2.5. Only a pitch of 0 is refused.
      NibbleIncrement = std::abs(LeadingNumber(C<platform::TextBox>("NibbleBox").Text()));
      if (NibbleIncrement <= 0) return Warn("Invalid Nibble Increment !");
    } else {
      if (!TakeStationAngle(slot, toolAngle, indexAngle)) return;
      NibbleIncrement = 0;
    }
    ToolRecord record;
    if (!ReadLibraryTool(letter, r, record)) return Warn("Tool Size Must Be Selected !");
    // A tool with no length along the line would nibble it with a pitch of 0,
    // which gives one hit: refused.
    if (AlongSizeIndex == 2 && !(core::SecondToolSize(record) > 0)) return Warn("Invalid Tooling !");
    e.Params[2] = static_cast<float>(NibbleIncrement);
    e.Params[3] = static_cast<float>(StartTag);
    e.Params[4] = static_cast<float>(EndTag);
    e.IntParams[1] = HitCount;
    e.IntParams[6] = CompensatedFlag;
    // A tick of 1 is stored as -1, no tick as 0.
    e.EndComp = static_cast<std::int16_t>(-EndCmpCheck().Value());
    FillPunchTool(e.Tool, record, record.ToolName.Str(), slot, toolAngle, indexAngle);
    // This must follow FillPunchTool, because the rules read the tool from the line itself. They
    // keep only lines of 5 mm or more, and the profile head has returned before this point and is
    // not learned.
    RememberLineTool(e);
    Accept();
  }
};

}  // namespace

ToolingFrame& LineTolDialog(EditSession& s) { return DialogOfSession<LineTol>(s, "LineTol"); }

ToolingResult ShowLineTol(EditSession& s) { return LineTolDialog(s).Run(); }
ToolingResult ShowLineTol() { return ShowLineTol(MainSession); }
