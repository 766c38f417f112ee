// The arc tooling dialog (ArcTol, and ITArcTol in the associative tooling
// window): a punch that nibbles along the arc, with its nibble pitch,
// number of hits and angular pitch, micro-tags, End Compensation and the
// index with the arc of an auto-index station, or the profile head with
// its leads and pierce punch. An untooled arc gets a cruciform or a round
// tool proposed; a tooled one shows its tool again.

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
#include "platform/Keys.h"
#include "tooling/ArcNibbling.h"
#include "tooling/ArcToolChoice.h"
#include "tooling/LineToolRules.h"
#include "tooling/ToolingFrame.h"
#include "workfiles/LeadControls.h"
#include "workfiles/LeadDefaults.h"
#include "workfiles/SessionState.h"

namespace {

bool Auto(std::int16_t stationType) { return core::IsAutoIndexType(stationType) != 0; }
bool Inch() { return Machine.InchUnits != 0; }
// Text that does not evaluate counts as 0, so an empty or mistyped box reaches the range checks as
// 0 instead of stopping the handler.
double Value(const std::string& text) { return core::EvaluateExpression(text).value_or(0.0); }
std::string Plain(double v) { return core::FormatValue(v, -1); }
// The length test comes first, so the empty letter of a list with nothing selected matches no
// range.
bool Between(const std::string& l, char first, char last) { return l.size() == 1 && l[0] >= first && l[0] <= last; }

const char* const kDegreeSign = "\xC2\xB0";  // character 176 of the ANSI code page
// A typed or stepped count is held below a billion; Ok refuses any count
// above kMostArcHits.
constexpr double kTypedHitsCeiling = 999999999;
// A run of the nibbling may start itself once more when it unticks End
// Compensation; the nested run cannot untick it again.
constexpr int kMostNibblingDepth = 2;

// The row, tag and angle handlers put what the user enters into N, run ComputeNibbling on it and
// show the result again; the list handlers do the same after narrowing the choice from type to
// size, station and angle. Ok writes the nibbling values to the current entity. Most handlers
// return early or ignore edits while Suppressed() holds, so code that fills controls must bracket
// itself with Suppress.
class ArcTol : public ToolingFrame {
 public:
  ArcTol(EditSession& s, const std::string& form) : ToolingFrame(s, form, "Tooling - Arc") {
    auto& info = form_.Add<platform::Label>("ToolingInfo");
    // Right-aligned above the lists: "Outside 1234.567mm Radius" fits.
    info.Move(60, 30, 3480, 285);
    info.SetAlignment(1);
    info.SetCaption("Info");
    info.SetVisible(false);
    AddToolRows();
    BuildPunchFrame();
    BuildEndCompAndTags();
    AddLeadFrame(3700, 330);
    AddButtonPanel(5390);
    form_.SetClientSize(7320, 6090);
    AngleCombo().GotFocus = [this] {
      if (!AngleCombo().Text().empty()) AngleCombo().SelectAllText();
    };
    AngleCombo().LostFocus = [this] { AngleTaken(); };
  }

 protected:
  // The working values of one opening (the arc, the tool, the row of hits).
  ArcNibbling N;
  double ArcLength = 0;
  double Aligned[4] = {0, 0, 0, 0};  // AlignedAngle0, 90, 180, 270
  // ChosenToolAngle is the tool's fixed angle in its station, ChosenIndexAngle the turn that an
  // auto-index station adds. ChosenEffectiveAngle is their normalised sum, which
  // ShowCurrentArcTool compares with the four Aligned directions.
  double ChosenToolAngle = 0;
  double ChosenIndexAngle = 0;
  double ChosenEffectiveAngle = 0;
  double TagTotal = 0;
  // Number of the row box that last had the focus, 0 for none. Ok hands it to PunchBoxLeft, which
  // takes no value for 0.
  std::int16_t EditedPunchBox = 0;
  // A row box and a micro-tag box edited since it took the focus: each
  // kind its own, so that leaving the tags (as Ok does first) does not
  // forget a row value typed and confirmed with Enter.
  bool PunchChanged = false;
  bool TagsChanged = false;
  int nibblingDepth_ = 0;

  template <class T>
  T& C(const char* name, int index = -1) {
    // The pointer is dereferenced unchecked, so the name, index and control type must match a
    // control that was added to the form.
    return *form_.Get<T>(name, index);
  }
  platform::CheckBox& EndCmpCheck() { return C<platform::CheckBox>("EndCmpCheck"); }
  platform::CheckBox& IdxWArcCheck() { return C<platform::CheckBox>("IdxWArcCheck"); }
  platform::TextBox& PunchBox(int k) { return C<platform::TextBox>("PunchBox", k); }
  void Show(const char* name, bool on) { form_.Find(name)->SetVisible(on); }
  bool Quarter() const { return AlignedOutsideQuarter(N.ArcSide, N.StartAngle, N.SweepAngle); }
  // Built anew on each call, with End Compensation as ticked at that moment and the side from N,
  // so the lists follow the dialog and not what the record was saved with.
  ArcTooling Arc() {
    ArcTooling arc = ArcToolingOf(Command.CurrentEntity, EndCmpCheck().Value() != 0);
    arc.Side = N.ArcSide;
    return arc;
  }

  // ---------------------------------------------------------------- design

  void BuildPunchFrame() {
    auto& frame = form_.Add<platform::Frame>("PunchFrame");
    frame.Move(90, 2130, 3435, 1820);
    frame.SetVisible(false);
    // The rows are numbered from 1, so the entry at 0 is only a filler that lets k index the array
    // directly.
    static const char* const kCaptions[] = {"", "Nibble Pitch :", "No.of Hits :", "Angular Pitch :"};
    for (int k = 1; k <= 3; ++k) {
      auto& label = frame.Add<platform::Label>("PunchLabel", k);
      label.Move(60, 240 + (k - 1) * 405, 1600, 285);
      label.SetAlignment(1);
      label.SetCaption(kCaptions[k]);
      auto& box = frame.Add<platform::TextBox>("PunchBox", k);
      box.Move(1725, 195 + (k - 1) * 405, 1100, 315);
      // Text that the dialog writes under Suppress does not count as an edit. Without this test
      // the rounded numbers from ShowNibbling would be read back as typed values.
      box.Change = [this] {
        if (!Suppressed()) PunchChanged = true;
      };
      box.GotFocus = [this, &box, k] {
        if (!box.Text().empty()) {
          box.SetSelStart(0);
          box.SetSelLength(static_cast<int>(box.Text().size()));
        }
        PunchChanged = false;
        EditedPunchBox = static_cast<std::int16_t>(k);
      };
      box.KeyPress = [&box, k](int& key) {
        if (key == platform::KeyEscape) return;  // Esc is the Cancel button's
        // The count of hits is filtered by another mode than the two pitches, which share one.
        const std::int16_t mode = k == 2 ? -2 : -6;
        HelperFlags.KeyFilterMode = mode;
        key = core::FilterKey(static_cast<std::int16_t>(key), mode, core::Trim(box.Text()), box.SelLength());
      };
      // The nibble boxes take the sheet of the dialog's own window.
      box.KeyUp = [this, &box](int& key, int shift) { InsertSheetValue(box, key, shift, s_.Window); };
      box.LostFocus = [this, k] { PunchBoxLeft(k); };
      // The nibble pitch is typed only; the hits and the angular pitch also get a spin button, and
      // Step handles just these two.
      if (k == 1) continue;
      auto& spin = frame.Add<platform::SpinButton>("UpDown", k);
      spin.Move(2850, 195 + (k - 1) * 405, 255, 315);
      spin.UpClick = [this, k] { Step(k, +1); };
      spin.DownClick = [this, k] { Step(k, -1); };
    }
    auto& index = frame.Add<platform::CheckBox>("IdxWArcCheck");
    index.Move(240, 1410, 2900, 285);
    index.SetCaption("Index with Arc :");
    index.Click = [this] { IndexWithArcClicked(); };
  }

  void BuildEndCompAndTags() {
    auto& end = form_.Add<platform::Frame>("EndCmpFrame");
    end.Move(90, 3970, 3435, 540);
    end.SetVisible(false);
    auto& check = end.Add<platform::CheckBox>("EndCmpCheck");
    check.Move(240, 195, 2900, 285);
    check.SetCaption("End Compensation :");
    check.Click = [this] { EndCompClicked(); };
    AddTagFrame(375, 330, [this] { TagsLeft(); }).Move(90, 4530, 3435, 780);
    for (int k = 1; k <= 2; ++k) {
      platform::TextBox& box = TagBox(k);
      // AddTagFrame has already set a focus handler on the box. It is copied and called first,
      // because assigning GotFocus replaces the old handler altogether.
      const auto focus = box.GotFocus;
      box.GotFocus = [this, focus] {
        focus();
        TagsChanged = false;
      };
      box.Change = [this] {
        if (!Suppressed()) TagsChanged = true;
      };
    }
  }

  // ---------------------------------------------------------------- layouts

  void HideEndCompAndTags() {
    // The box is unticked before its frame disappears, so End Compensation cannot stay on where
    // the user no longer sees it. The tag values in N are left alone.
    EndCmpCheck().SetValue(0);
    Show("EndCmpFrame", false);
    Show("TagFrame", false);
  }

  void ShowEndCompAndTags() {
    Show("EndCmpFrame", true);
    Show("TagFrame", true);
  }

  void ShowPunchLayout() override {
    // The earlier state is restored instead of plain false, so a caller that is itself inside a
    // suppressed stretch stays suppressed.
    const bool kept = Suppressed();
    Suppress(true);
    Show("LeadFrame", false);
    Suppress(kept);
  }

  void ShowProfileHeadLayout() {
    const bool kept = Suppressed();
    Suppress(true);
    ShowProfileHeadRows();
    ShowAngleList(false);
    ShowProfileLeads(form_, Command.CurrentEntity);
    Show("LeadFrame", true);
    Suppress(kept);
  }

  void UntickIndexWithArc() {
    // Clearing a ticked box runs IndexWithArcClicked, which hides End Compensation and the tags.
    // Callers that want those frames visible must therefore show them after this call.
    IdxWArcCheck().SetValue(0);
    IdxWArcCheck().SetVisible(false);
  }

  // The tool lies on the arc with its first size along it.
  void FirstSizeAlong() {
    N.ToolLengthAlongArc = N.SelectedSizes[1];
    N.ToolWidthAcrossArc = core::SecondToolSize(N.Letter, N.SelectedSizes);
    N.AngleSource = 1;
  }
  // AngleSource 0 means the tool does not lie square to the arc. With no length along the arc, End
  // Compensation and the tags are withdrawn as well.
  void NotSquare() {
    N.ToolLengthAlongArc = N.ToolWidthAcrossArc = 0;
    N.AngleSource = 0;
    HideEndCompAndTags();
  }
  // Source 1 lays the first size along the arc, source 2 the second. A tool with a first size of
  // 20 and a second of 5 gets length 20 and width 5 from source 1, and length 5 and width 20 from
  // source 2. Source 0 belongs to NotSquare, not here.
  void SetSource(std::int16_t source) {
    N.AngleSource = source;
    N.ToolLengthAlongArc = source == 1 ? N.SelectedSizes[1] : core::SecondToolSize(N.Letter, N.SelectedSizes);
    N.ToolWidthAcrossArc = source == 1 ? core::SecondToolSize(N.Letter, N.SelectedSizes) : N.SelectedSizes[1];
  }

  // The values of a new tool: nothing chosen below the type.
  void ForgetTool() {
    N.SelectedSizes = {};
    N.AngleSource = 0;
    N.ToolLengthAlongArc = N.ToolWidthAcrossArc = 0;
    N.HitCount = 0;
    N.AngularPitch = 0;
    N.NibblePitch = 0;
  }

  // ------------------------------------------------------------------- load

  void Loaded() override {
    core::EntityRecord& e = Command.CurrentEntity;
    ReadLeadDefaults(Leads.ProfileLeadDefaults, kProfileLeads);
    form_.SetCaption(s_.ApplyFlag != 0 ? "Apply Tooling - Arc" : "Tooling - Arc");
    // An arc that has its own pierce punch keeps it; any other is offered
    // the default one.
    LoadProfileLeads(true);
    N.SelectedSizes = {};
    N.AngleSource = 0;
    // No box has had the focus yet in this opening.
    EditedPunchBox = 0;
    PunchChanged = TagsChanged = false;
    Suppress(true);
    N.ArcRadius = e.Params[1];
    // Kept as the upper limit for a typed nibble pitch.
    ArcLength = e.Params[2];
    N.NibblePitch = e.Params[3];
    N.StartTag = e.Params[8];
    N.EndTag = e.Params[9];
    N.StartAngle = e.Params[10];
    N.SweepAngle = e.Params[11];
    N.AngularPitch = e.Params[12];
    N.HitCount = e.IntParams[1];
    N.DefaultNibbleIncrement = Material.DefaultNibbleIncrement;
    AlignedAngles(N.StartAngle, N.SweepAngle, Aligned);
    IdxWArcCheck().SetValue(e.IntParams[2] != 0 ? 1 : 0);
    N.NibbleMode = e.IntParams[6];
    N.ArcSide = e.CompSide;
    EndCmpCheck().SetValue(e.EndComp != 0 ? 1 : 0);
    ChosenToolAngle = e.Tool.ToolAngle;
    ChosenIndexAngle = core::RoundTo(static_cast<double>(e.Tool.IndexAngle), 3);
    ChosenEffectiveAngle = core::RoundTo(core::NormaliseAngle(ChosenIndexAngle + ChosenToolAngle), 3);
    std::string info;
    // Lengths are held in millimetres and converted for display only. On an inch machine a radius
    // of 50.8 shows as 2, rounded to 4 decimals instead of 3.
    if (Inch()) {
      info = Plain(core::RoundTo(N.ArcRadius / 25.4, 4)) + "\" Radius";
    } else {
      info = Plain(core::RoundTo(N.ArcRadius, 3)) + "mm Radius";
    }
    ShowTags(N.StartTag, N.EndTag);
    if (N.ArcSide == -1) info = "Inside " + info;
    if (N.ArcSide == 1) info = "Outside " + info;
    C<platform::Label>("ToolingInfo").SetCaption(info);
    const std::string deg = kDegreeSign;
    if (Auto(e.Tool.StationType)) {
      bool aligned = false;
      // The saved index angle is kept only if, together with the tool's own angle, it points in
      // one of the four directions square to the arc. Otherwise the dialog starts from the
      // direction of travel.
      for (double a : Aligned) aligned = aligned || SameAngle(ChosenEffectiveAngle, a);
      if (!aligned) ChosenIndexAngle = ChosenEffectiveAngle = Aligned[1];
      AngleCombo().SetText(Plain(ChosenIndexAngle));
      IdxWArcCheck().SetVisible(true);
    } else {
      AngleCombo().SetText(Plain(Aligned[1]));
      ChosenIndexAngle = ChosenEffectiveAngle = Aligned[1];
      IdxWArcCheck().SetVisible(false);
    }
    C<platform::Label>("PunchLabel", 3).SetCaption("Anglular Pitch" + deg + " :");
    ShowNibbling();
    Suppress(false);
    TakeSettingsNumbers(e.Tool);
  }

  // ---------------------------------------------------------- first focus

  void AddTypes() {
    if (Machine.ProfilerPresent != 0) AddType(Stations.ProfilerStationName, "P");
    if (Machine.PunchMachine == 0) return;
    for (const ArcToolType& t : ArcToolTypes(N.ArcSide, N.StartAngle, N.SweepAngle))
      if (CountLibraryTools(t.Letter) > 0) AddType(t.Text, t.Letter);
  }

  // Fills the type list and then decides what to open with. Applying tooling tries the automatic
  // choice, an already tooled arc tries to show its tool, and if neither succeeds the profile head
  // or an open choice of punches appears.
  bool Activated() override {
    const core::EntityRecord& e = Command.CurrentEntity;
    Show("ToolingInfo", true);
    AddTypes();
    bool chosen = false;
    if (s_.ApplyFlag != 0) chosen = AutoSelectArcTool();
    else if (!(e.Tool.Letter == " ") && e.Tool.Tooled != 0) chosen = ShowCurrentArcTool();
    if (chosen) {
      // The ApplyFlag test matters: after an automatic choice the selected tool is a punch,
      // although the entity may still carry the letter P from before.
      if (e.Tool.Letter == "P" && s_.ApplyFlag == 0) {
        ShowProfileHeadLayout();
      } else {
        ShowPunchLayout();
        ComputeNibbling();
      }
    } else if (Machine.ProfilerPresent != 0) {
      ShowProfileHeadLayout();
    } else {
      ShowPunchLayout();
      ShapeList().SetListIndex(ShapeList().ListCount() > 0 ? 0 : -1);
      // ShapeLetters runs parallel to the type list; an empty first letter means there is no type,
      // and the size list is then left empty.
      const std::string first = ShapeLetters[0];
      FillSizes(first.empty() ? std::vector<ListEntry>{} : ArcDefaultSizeEntries(ctx_, first, Arc()));
      ShowRow(1, true);
      N.ToolLengthAlongArc = N.ToolWidthAcrossArc = 0;
      N.HitCount = 0;
      // Sizes are listed but none is picked, so the stations stay empty until the user clicks a
      // size.
      SizeList().SetListIndex(-1);
      ShowRow(2, true);
      StationList().Clear();
      ShowRow(3, true, false);
    }
    // A cruciform off the line has no nibbling to set, so its rows are hidden.
    Show("PunchFrame", !(SelectedLetter() == "M" && N.ArcSide != 0));
    return true;
  }

  // The automatic choice of an untooled arc: a cruciform on an aligned
  // outside quarter arc, else a round tool by two passes.
  bool AutoSelectArcTool() {
    // With a profile head present nothing is proposed, and Activated falls through to the profile
    // layout.
    if (Machine.ProfilerPresent != 0) return false;
    const ArcTooling arc = Arc();
    if (Quarter()) {
      ShowRow(1, true);
      ShapeList().SetListIndex(ShapeLetterIndex("M"));
      // The size list is filled from the pick itself, so pick.Index is also the row to select in
      // the list. An index of -1 means no cruciform fits, and the round tools are tried next.
      const ArcPick pick = PickCruciform(ctx_, arc);
      FillSizes(pick.Sizes);
      ShowRow(2, true);
      if (pick.Index >= 0) {
        SizeList().SetListIndex(pick.Index);
        ToolRecord r;
        ReadLibraryTool("M", pick.Record(), r);
        FoundInUse = ctx_.InUseTool(pick.Record(), "M", FoundBlock);
        FillStations(StationChoices(ctx_, r, FoundInUse, FoundBlock));
        if (StationList().ListCount() > 0) StationList().SetListIndex(0);
        ShowRow(3, true);
        const core::ToolingBlock& t = Command.CurrentEntity.Tool;
        if (!Auto(t.StationType)) {
          std::vector<float> angles;
          int selected = -1;
          if (FoundInUse) {
            angles = {FoundBlock.ToolAngle};
            if (FoundBlock.ToolAngle == t.ToolAngle) selected = 0;
          } else {
            // Only the angles 0 and 90 are accepted for the cruciform here. A tool that is already
            // in use keeps the one angle it is mounted at.
            angles = AngleChoices(ctx_, r, false, FoundBlock, [](float a) { return a == 0.0f || a == 90.0f; });
            if (!angles.empty()) selected = 0;
          }
          FillAngles(angles);
          if (selected >= 0) AngleList().SetListIndex(selected);
          IdxWArcCheck().SetValue(0);
        }
        ShowAngleList(false);
        N.SelectedSizes = r.Sizes;
        FirstSizeAlong();
        UntickIndexWithArc();
        HideEndCompAndTags();
        return true;
      }
      SizeList().Clear();
    }
    // The second pass runs only when the first finds no round tool. The first hit ends the search,
    // and two failures return false, which leaves the choice to the user.
    for (int pass = 1; pass <= 2; ++pass) {
      ShowRow(1, true);
      ShapeList().SetListIndex(ShapeLetterIndex("A"));
      const ArcPick pick = PickRoundTool(ctx_, arc, pass);
      FillSizes(pick.Sizes);
      ShowRow(2, true);
      if (pick.Index < 0) {
        SizeList().Clear();
        continue;
      }
      SizeList().SetListIndex(pick.Index);
      ToolRecord r;
      ReadLibraryTool("A", pick.Record(), r);
      FoundInUse = ctx_.InUseTool(pick.Record(), "A", FoundBlock);
      FillStations(StationChoices(ctx_, r, FoundInUse, FoundBlock));
      if (StationList().ListCount() > 0) StationList().SetListIndex(0);
      ShowRow(3, true);
      N.SelectedSizes = r.Sizes;
      FirstSizeAlong();
      UntickIndexWithArc();
      // This has to follow UntickIndexWithArc, whose click handler may hide the same frames.
      ShowEndCompAndTags();
      return true;
    }
    return false;
  }

  // The arc's present tool selected in the lists.
  bool ShowCurrentArcTool() {
    const core::ToolingBlock& t = Command.CurrentEntity.Tool;
    const std::string l = t.Letter.Str();
    // A profile-cut arc on a machine without the head opens as an untooled
    // arc of a punching machine.
    if (l == "P") return Machine.ProfilerPresent != 0;
    // The list of tools in use must be up to date before the lookups below, since both the size
    // search and the stations depend on it.
    RefreshToolsInUse();
    if (!Between(l, 'A', 'M') && l != "S") return false;
    ShowRow(1, true);
    ShapeList().SetListIndex(ShapeLetterIndex(l));
    const ArcTooling arc = Arc();
    const ArcPick pick = FindCurrentArcTool(ctx_, arc);
    FillSizes(pick.Sizes);
    if (pick.Index >= 0) SizeList().SetListIndex(pick.Index);
    ShowRow(2, true);
    if (pick.Index < 0) return false;
    ToolRecord r;
    ReadLibraryTool(l, pick.Record(), r);
    FoundInUse = ctx_.InUseTool(pick.Record(), l, FoundBlock);
    const std::vector<core::StationSlot> stations = CurrentArcStations(ctx_, r, arc, FoundInUse, FoundBlock);
    FillStations(stations);
    // The station is matched by its number. If the tool's station is not among those listed, no
    // station gets selected here.
    for (std::size_t k = 0; k < stations.size(); ++k)
      if (stations[k].StationNumber == t.StationNumber) StationList().SetListIndex(static_cast<int>(k));
    ShowRow(3, true);

    const bool offLine = N.ArcSide != 0;
    if (l == "A") {
      UntickIndexWithArc();
    } else if (Auto(t.StationType)) {
      const bool shown = l != "M" || !offLine;
      ToolingLabel(4).SetVisible(shown);
      AngleCombo().SetVisible(shown);
      AngleList().SetVisible(false);
      IdxWArcCheck().SetVisible(shown);
      // Off the line, or with End Compensation, these letters start with the index turning along
      // the arc. On the line without it, the tick loaded from the record stands.
      if (Between(l, 'B', 'F') && (offLine || EndCmpCheck().Value() != 0)) IdxWArcCheck().SetValue(1);
    } else {
      const std::vector<float> angles = AngleChoices(ctx_, r, FoundInUse, FoundBlock, [](float a) { return a >= 0; });
      FillAngles(angles);
      int selected = -1;
      for (std::size_t k = 0; k < angles.size(); ++k)
        if (angles[k] == t.ToolAngle) selected = static_cast<int>(k);
      SelectAngle(angles, selected);
      const bool shown = l != "M" || !offLine;
      ShowAngleList(shown);
      UntickIndexWithArc();
    }

    if (l == "S") {
      // A special is listed by name and not by sizes, so both sizes are set to a nominal 10.
      N.SelectedSizes = {};
      N.SelectedSizes[1] = N.SelectedSizes[2] = 10;
    } else {
      N.SelectedSizes = r.Sizes;
    }
    const double a = ChosenEffectiveAngle;
    // Directions 1 and 3 run along the travel, 0 and 2 along the radius. An arc that starts at 0
    // degrees with a positive sweep has the directions 0, 90, 180 and 270. A tool of letter D at
    // 90 then gets source 1, the same tool at 180 gets source 2, and at 45 it gets 0 and is not
    // square.
    const bool across = SameAngle(a, Aligned[1]) || SameAngle(a, Aligned[3]);
    const bool radial = SameAngle(a, Aligned[0]) || SameAngle(a, Aligned[2]);
    std::int16_t source = 0;
    if (l == "A") source = 1;
    else if (l == "B" || l == "C") source = across || radial ? 1 : 0;
    else if (Between(l, 'D', 'F')) source = across ? 1 : radial ? 2 : 0;
    if (source == 0) {
      NotSquare();
    } else {
      SetSource(source);
      if (l == "A" || IdxWArcCheck().Value() != 0) ShowEndCompAndTags();
    }
    return true;
  }

  // --------------------------------------------------------- list handlers

  void TypeClicked() override {
    const auto index = static_cast<std::int16_t>(ShapeList().ListIndex());
    if (index != LastShapeIndex && !Suppressed()) {
      SizeList().Clear();
      ForgetTool();
      StationList().Clear();
      AngleList().Clear();
      UntickIndexWithArc();
      HideEndCompAndTags();
      const std::string letter = SelectedLetter();
      if (letter == "P") {
        ShowProfileHeadLayout();
        // The tags were hidden a few steps above together with End Compensation, but a profile cut
        // can have tags too, so their frame alone returns.
        Show("TagFrame", true);
      } else {
        ShowPunchLayout();
        Suppress(true);
        FillSizes(letter.empty() ? std::vector<ListEntry>{} : ArcSizeEntries(ctx_, letter, Arc()));
        Suppress(false);
        ShowRow(2, true);
        ShowRow(3, true, false);
        ShowAngleList(false);
        // The remembered indexes must be set before the single size is selected below. SizeClicked
        // ignores an index equal to LastSizeIndex, so with -1 remembered the step to 0 counts as a
        // change and the choice runs on down to the station.
        LastShapeIndex = index;
        LastSizeIndex = static_cast<std::int16_t>(SizeList().ListIndex());
        StationIndex = static_cast<std::int16_t>(StationList().ListIndex());
        ComputeNibbling();
        if (SizeList().ListCount() == 1) SizeList().SetListIndex(0);
      }
      Show("PunchFrame", !(letter == "M" && N.ArcSide != 0));
    }
    // This runs for suppressed changes as well, so the next real click is compared with the row
    // actually selected.
    LastShapeIndex = static_cast<std::int16_t>(ShapeList().ListIndex());
  }

  // Looks up whether the tool is already mounted, since that decides which stations may be
  // offered. FoundInUse and FoundBlock stay set, and StationClicked uses them again for the
  // angles.
  void SizeClicked() override {
    const auto index = static_cast<std::int16_t>(SizeList().ListIndex());
    if (index == LastSizeIndex || Suppressed()) return;
    ForgetTool();
    StationList().Clear();
    AngleList().Clear();
    UntickIndexWithArc();
    HideEndCompAndTags();
    Suppress(true);
    const std::string letter = SelectedLetter();
    ToolRecord r;
    SelectedRecord(r);
    FoundInUse = ctx_.InUseTool(SelectedRecordNumber(), letter, FoundBlock);
    FillStations(ArcStationEntries(ctx_, r, letter, Arc(), FoundInUse, FoundBlock));
    ShowRow(3, true);
    ShowAngleList(false);
    Suppress(false);
    N.SelectedSizes = r.Sizes;
    PunchSettingsNumber = DefaultSettingsNumber(r);
    LastSizeIndex = index;
    StationIndex = static_cast<std::int16_t>(StationList().ListIndex());
    ComputeNibbling();
    // A lone station is selected at once. StationIndex was stored before this, so StationClicked
    // sees a new index and goes on to the angles.
    if (StationList().ListCount() == 1) StationList().SetListIndex(0);
  }

  // Three cases: a round tool needs no angle, an auto-index station takes a typed index angle in
  // the combo, and a fixed station offers a list of angles.
  void StationClicked() override {
    const auto index = static_cast<std::int16_t>(StationList().ListIndex());
    if (index == StationIndex || Suppressed()) return;
    AngleList().Clear();
    Suppress(true);
    const std::string l = SelectedLetter();
    // With no station selected the index is -1, so it is tested before it is used as a subscript.
    const bool autoIndex = index >= 0 && Auto(StationSlots[static_cast<std::size_t>(index)].StationType);
    const bool onLine = N.ArcSide == 0;
    if (l == "A") {
      FirstSizeAlong();
      ShowEndCompAndTags();
    } else if (autoIndex) {
      ChosenIndexAngle = ChosenEffectiveAngle = Aligned[1];
      AngleCombo().SetText(Plain(ChosenIndexAngle));
      FirstSizeAlong();
      AngleList().SetVisible(false);
      const bool shown = l != "M" || onLine;
      if (Between(l, 'B', 'F')) {
        // While suppressed, ticking this box ends in the hiding branch of IndexWithArcClicked. The
        // frames must therefore be shown after the tick, not before it.
        IdxWArcCheck().SetValue(1);
        ShowEndCompAndTags();
      }
      IdxWArcCheck().SetVisible(shown);
      ToolingLabel(4).SetVisible(shown);
      AngleCombo().SetVisible(shown);
    } else {
      ToolRecord r;
      SelectedRecord(r);
      FillAngles(ArcAngleEntries(ctx_, r, l, Arc(), FoundInUse, FoundBlock));
      UntickIndexWithArc();
      if (Between(l, 'B', 'F')) HideEndCompAndTags();
      const bool shown = l != "M" || onLine;
      ShowAngleList(shown);
    }
    Suppress(false);
    ComputeNibbling();
    // Stored before the only angle is selected, so that the click on that angle finds the station
    // already settled.
    StationIndex = index;
    if (AngleList().ListCount() == 1) AngleList().SetListIndex(0);
  }

  // ------------------------------------------------------------ the angles

  // The index angle typed: whether the tool then lies square to the arc.
  void AngleTaken() {
    ChosenIndexAngle = core::RoundTo(Value(AngleCombo().Text()), 3);
    const double a = ChosenIndexAngle;
    const std::string l = SelectedLetter();
    const bool across = SameAngle(a, Aligned[1]) || SameAngle(a, Aligned[3]);
    const bool radial = SameAngle(a, Aligned[0]) || SameAngle(a, Aligned[2]);
    std::int16_t source = 0;
    if (l == "B" || l == "C") source = across || radial ? 1 : 0;
    else if (l == "D" || l == "E") source = across ? 1 : radial ? 2 : 0;
    else if (l == "F") source = across ? 1 : 0;
    if (l == "A") {
      FirstSizeAlong();
      ShowEndCompAndTags();
    } else if (source != 0) {
      SetSource(source);
      if (IdxWArcCheck().Value() != 0) ShowEndCompAndTags();
    } else {
      NotSquare();
    }
    ChosenEffectiveAngle = core::NormaliseAngle(ChosenIndexAngle + ChosenToolAngle);
    ComputeNibbling();
  }

  // A fixed angle picked: only a round tool follows the arc from there.
  void AngleClicked() override {
    ChosenToolAngle = Value(AngleList().Text());
    if (SelectedLetter() == "A") {
      FirstSizeAlong();
      ShowEndCompAndTags();
    } else {
      NotSquare();
    }
    ComputeNibbling();
  }

  // A change made while suppressed takes the hiding branch even if the box was ticked. Callers
  // that tick it under Suppress show the frames themselves.
  void IndexWithArcClicked() {
    if (IdxWArcCheck().Value() != 0 && !Suppressed()) ShowEndCompAndTags();
    else HideEndCompAndTags();
  }

  void EndCompClicked() {
    if (Suppressed()) return;
    if (EndCmpCheck().Value() != 0) {
      const int k = StationList().ListIndex();
      const bool autoIndex = k >= 0 && Auto(StationSlots[static_cast<std::size_t>(k)].StationType);
      // With End Compensation any tool but a round one has to turn with the arc, so an auto-index
      // station gets this ticked too.
      if (SelectedLetter() != "A" && autoIndex) IdxWArcCheck().SetValue(1);
      // The pitch becomes the leading value, so the next calculation starts from it and not from a
      // count or an angle typed earlier.
      N.NibbleMode = kNibbleByPitch;
    }
    ComputeNibbling();
  }

  // ----------------------------------------------------------- the nibbling

  void ShowNibbling() {
    const bool kept = Suppressed();
    Suppress(true);
    PunchBox(1).SetText(Plain(Inch() ? core::RoundTo(N.NibblePitch / 25.4, 4) : core::RoundTo(N.NibblePitch, 3)));
    PunchBox(2).SetText(core::IntegerToText(N.HitCount));
    PunchBox(3).SetText(Plain(core::RoundTo(N.AngularPitch, 3)));
    Suppress(kept);
  }

  // Brings the letter and the End Compensation tick into N, lets ComputeArcNibbling work N out in
  // place, and shows the result. Call it after any change to the sizes, the source, the tags or
  // the mode, because the boxes are refreshed from here.
  void ComputeNibbling() {
    // The outer run counts as 1 and the run started by the untick as 2; a third returns here at
    // once, which ends the recursion.
    if (nibblingDepth_ >= kMostNibblingDepth) return;
    ++nibblingDepth_;
    N.Letter = SelectedLetter();
    N.EndComp = EndCmpCheck().Value() != 0;
    ArcNibblingEvents events;
    // Unticking the box runs its Click, which starts the nibbling again.
    events.EndCompUnticked = [this] { EndCmpCheck().SetValue(0); };
    events.TagDropped = [this](int k) { TagBox(k).SetText("0"); };
    ComputeArcNibbling(N, events);
    ShowNibbling();
    --nibblingDepth_;
  }

  // Takes over a typed row value and sets NibbleMode to the row that was edited, so that value
  // leads the calculation. A box that was merely visited changes nothing.
  void PunchBoxLeft(int k) {
    // Ok takes the box that last had the focus: none yet in this opening.
    if (PunchChanged && k >= 1 && k <= 3) {
      const double v = Value(PunchBox(k).Text());
      if (k == 1) {
        // Inches are turned into millimetres: 0.25 becomes 6.35. The result is then held to the
        // length of the arc.
        N.NibblePitch = Inch() ? core::RoundTo(v * 25.4, 4) : v;
        if (N.NibblePitch > ArcLength) N.NibblePitch = ArcLength;
        N.NibbleMode = kNibbleByPitch;
      } else if (k == 2) {
        // Sign and fraction are dropped, so -12.7 becomes 12. The ceiling is applied before the
        // cast, as a larger double would not fit a 32-bit integer; a value that is not a number
        // becomes 0.
        const double hits = std::min(std::abs(std::trunc(v)), kTypedHitsCeiling);
        N.HitCount = static_cast<std::int32_t>(std::isfinite(hits) ? hits : 0);
        // On the line and outside, at least two hits are kept; an inside arc may have fewer.
        if (N.ArcSide >= 0 && N.HitCount < 2) N.HitCount = 2;
        N.NibbleMode = kNibbleByHits;
      } else if (k == 3) {
        // The size comes from the box and the sign from the sweep. With a sweep of -90, typing 15
        // gives -15 and typing 120 gives -90; a sweep of 0 gives 0.
        double a = std::abs(v);
        if (a > std::abs(N.SweepAngle)) a = N.SweepAngle;
        N.AngularPitch = (N.SweepAngle < 0 ? -1 : N.SweepAngle > 0 ? 1 : 0) * std::abs(a);
        N.NibbleMode = kNibbleByAngle;
      }
      ComputeNibbling();
    }
    PunchChanged = false;
  }

  void Step(int k, int by) {
    const double v = Value(PunchBox(k).Text());
    if (k == 2) {
      const double n = std::min(std::abs(std::trunc(v)), kTypedHitsCeiling);
      // Writing the text here is not suppressed, so Change marks the row as edited and
      // PunchBoxLeft below accepts it. The count does not step below 1.
      PunchBox(2).SetText(core::IntegerToText(static_cast<std::int32_t>(std::max(n + by, 1.0))));
    } else {
      // Steps by 5 degrees and lands on a whole number, so 7.4 goes up to 12. The limits of 180
      // apply to the box; PunchBoxLeft then holds the value to the sweep.
      PunchBox(3).SetText(Plain(std::clamp(core::RoundHalfEven(v + 5.0 * by), -180.0, 180.0)));
    }
    PunchBoxLeft(k);
    // Giving the focus back selects the text and clears PunchChanged, ready for the next step or
    // for typing.
    PunchBox(k).SetFocus();
  }

  // ----------------------------------------------------------- micro-tags

  void TagsLeft() {
    if (TagsChanged) {
      ReadTags(N.StartTag, N.EndTag);
      ComputeNibbling();
    }
    TagTotal = N.StartTag + N.EndTag;
    TagsChanged = false;
  }

  // --------------------------------------------------------------------- Ok

  void ProfileHeadOk() {
    core::EntityRecord& e = Command.CurrentEntity;
    e.Params[3] = 0;
    e.Params[8] = static_cast<float>(N.StartTag);
    e.Params[9] = static_cast<float>(N.EndTag);
    e.IntParams[1] = e.IntParams[2] = e.IntParams[6] = 0;
    e.EndComp = 0;
    FillProfileHead(e.Tool);
    WriteProfileHeadLeads(e);
  }

  // Checks and stores the choice. A failed check returns with the dialog still open, and the
  // entity's nibbling values are written only after the last check has passed.
  void Ok() override {
    core::EntityRecord& e = Command.CurrentEntity;
    // Values still in a box that has not lost the focus are taken first: tags, then angle, then
    // the row box. Each may recalculate N, so all three must come before the checks.
    TagsLeft();
    if (AngleCombo().Visible()) AngleTaken();
    PunchBoxLeft(EditedPunchBox);
    if (ShapeList().ListIndex() < 0) return Warn("Tool Type Must Be Selected !");
    const std::string letter = SelectedLetter();
    // The calculation may have set a tag box to 0 through TagDropped, so the boxes are read again
    // to make N agree with what is shown.
    ReadTags(N.StartTag, N.EndTag);
    if (letter == "P") {
      ProfileHeadOk();
      return Accept();
    }
    std::int16_t n = 0;
    core::StationSlot slot;
    if (!TakeSizeAndStation(n, slot)) return;
    float toolAngle = 0, indexAngle = 0;
    // A round tool looks the same at every angle, so both of its angles stay 0.
    if (letter != "A") {
      if (!TakeStationAngle(slot, toolAngle, indexAngle)) return;
    }
    // The pitch checks are skipped here, since they would refuse the zero pitches of a single hit.
    if (letter == "M" && Quarter()) {
      // A cruciform cuts an aligned outside quarter arc in one hit.
      N.HitCount = 1;
      N.AngularPitch = N.NibblePitch = N.StartTag = N.EndTag = 0;
    } else {
      const bool inside = N.ArcSide < 0;
      // An inside arc may have a pitch of 0, but not a negative one; elsewhere the pitch must be
      // above 0 and the angular pitch must not be 0.
      if (inside ? N.NibblePitch < 0 : N.NibblePitch <= 0) return Warn("Invalid Nibble !");
      if (N.HitCount <= 0 || N.HitCount > kMostArcHits) return Warn("Invalid No.of Hits !");
      if (!inside && N.AngularPitch == 0) return Warn("Invalid Pitch !");
    }
    ToolRecord record;
    if (!ReadLibraryTool(letter, n, record)) return Warn("Tool Size Must Be Selected !");
    // A tool with no length along the arc would nibble it with a pitch of 0.
    if (N.AngleSource == 2 && !(core::SecondToolSize(record) > 0)) return Warn("Invalid Tooling !");
    e.Params[3] = static_cast<float>(N.NibblePitch);
    e.Params[8] = static_cast<float>(N.StartTag);
    e.Params[9] = static_cast<float>(N.EndTag);
    e.Params[12] = static_cast<float>(N.AngularPitch);
    e.IntParams[1] = static_cast<std::int16_t>(N.HitCount);
    // Ticked boxes are stored as -1. Loaded tests for anything other than 0.
    e.IntParams[2] = static_cast<std::int16_t>(IdxWArcCheck().Value() != 0 ? -1 : 0);
    e.IntParams[6] = N.NibbleMode;
    e.EndComp = static_cast<std::int16_t>(EndCmpCheck().Value() != 0 ? -1 : 0);
    FillPunchTool(e.Tool, record, record.ToolName.Str(), slot, toolAngle, indexAngle);
    // Comes last before accepting, because the entity must already hold the new tool and the
    // nibbling values when it is remembered.
    RememberLineTool(e);
    Accept();
  }
};

}  // namespace

ToolingFrame& ArcTolDialog(EditSession& s) { return DialogOfSession<ArcTol>(s, "ArcTol"); }

ToolingResult ShowArcTol(EditSession& s) { return ArcTolDialog(s).Run(); }
// Without an argument the dialog works on MainSession.
ToolingResult ShowArcTol() { return ShowArcTol(MainSession); }
