// The rad-rect tooling dialog (RdRctTol, and ITRdRctTol in the associative
// tooling window): a round punch that nibbles the outline, a rad-square or
// rad-rect punch at one of the four angles of the cut-out (a list on a
// fixed station, a free box on an auto-index one) with punch to scrap, or
// the profile head with its leads and pierce punch. The dialog works on
// the long side as X: a rad-rect entered taller than long is turned.

#include "core/Format.h"
#include "core/Rounding.h"
#include "core/Settings.h"
#include "core/SettingsText.h"
#include "tooling/ShapeTooling.h"
#include "workfiles/LeadDefaults.h"
#include "workfiles/SessionState.h"

namespace {

// Edits the punch tooling of one rad-rect entity in a modal form. Loaded copies the current entity
// into Cut and the working fields, so it must run before Activated, which fills the lists and
// restores or proposes a tool. From then on a pick narrows the next one, from type to size to
// station to angle, and the click handlers keep the extent, pitch and chosen angle in step. Ok
// checks the picks and writes them back to Command.CurrentEntity. Lengths are held in millimetres
// and converted only at the text boxes, while Suppress keeps changes made by code from being taken
// as the user's.
bool Auto(std::int16_t stationType) { return core::IsAutoIndexType(stationType) != 0; }
bool Inch() { return Machine.InchUnits != 0; }

class RdRctTol : public ShapeToolingFrame {
 public:
  RdRctTol(EditSession& s, const std::string& form) : ShapeToolingFrame(s, form, "Tooling - Rad-Rect") {
    AddInfo();
    AddToolRows();
    auto& angle = form_.Add<platform::TextBox>("AngleBox");
    angle.Move(1605, 330 + 3 * 450, 1935, 315);
    angle.SetVisible(false);
    WireNumberBox(angle, false);
    angle.LostFocus = [this] { AngleTaken(AngleBox().Text()); };
    AddNibbleFrame(2130);
    auto& scrap = form_.Add<platform::Frame>("ScrapFrame");
    scrap.Move(390, 2130, 2835, 600);
    scrap.SetVisible(false);
    auto& check = scrap.Add<platform::CheckBox>("ScrapCheck");
    check.Move(240, 225, 2400, 285);
    check.SetCaption("Punch to Scrap :");
    AddLeadFrame();
    AddButtonPanel(3200);
    SetHeights(4275, 3200);
    NibbleBox().LostFocus = [this] { CommitNibble(); };
  }

 protected:
  RadRectCut Cut;
  double NibblePitch = 0;
  double ChosenToolAngle = 0;
  // One-based: ToolSizes[1] is the first size, and the one a round tool's extent is taken from.
  core::OneBased<float, 4> ToolSizes;
  double ToolExtentX = 0;
  // Read at load and written back unchanged by Ok, so the dialog never alters this parameter.
  std::int16_t SavedIntParam6 = 0;

  platform::TextBox& AngleBox() { return C<platform::TextBox>("AngleBox"); }
  platform::CheckBox& ScrapCheck() { return C<platform::CheckBox>("ScrapCheck"); }

  void HideAngleControls() {
    ToolingLabel(4).SetVisible(false);
    AngleList().SetVisible(false);
    AngleBox().SetVisible(false);
  }
  void ShowFreeAngle() override {
    ToolingLabel(4).SetVisible(true);
    AngleList().SetVisible(false);
    AngleBox().SetVisible(true);
  }
  // The nibble frame for a round tool, the scrap frame for a shaped one.
  void ShowOptionFrames(const std::string& letter) {
    // The tick is cleared along with the frame, so a choice made for a shaped punch does not come
    // back after a round one.
    const bool shaped = letter == "C" || letter == "E";
    Show("NibbleFrame", letter == "A");
    Show("ScrapFrame", shaped);
    if (!shaped) ScrapCheck().SetValue(0);
  }

  // ------------------------------------------------------------------ load

  void Loaded() override {
    core::EntityRecord& e = Command.CurrentEntity;
    ReadLeadDefaults(Leads.ShapeLeadDefaults, kShapeLeads);
    form_.SetCaption(s_.ApplyFlag != 0 ? "Apply Tooling - Rad-Rect" : "Tooling - Rad-Rect");
    HideControls();
    Libs.Clear();
    AngleBox().SetVisible(false);
    Show("ScrapFrame", false);
    SetHeights(4275, 3200);
    LoadLeadsAndPierce();
    ToolSizes = {};
    ToolExtentX = 0;
    Cut = RadRectCut::From(e);
    NibblePitch = e.Params[4];
    // Only -1, 0 and 1 pass as a scrap flag; anything else, such as 5, becomes 0 in the entity
    // itself. Both nonzero values tick the box, and Ok writes a tick as -1.
    if (std::abs(e.IntParams[1]) > 1) e.IntParams[1] = 0;
    ScrapCheck().SetValue(e.IntParams[1] != 0 ? 1 : 0);
    SavedIntParam6 = e.IntParams[6];
    ChosenToolAngle = e.Tool.ToolAngle;
    Info().SetCaption(InfoText(Cut.Outside,
                               InfoLength(Cut.X) + "x" + InfoLength(Cut.Y) + "r" + InfoLength(Cut.Radius),
                               Cut.Allowed[0]));
    Suppress(true);
    // A stored angle that does not fit the cut-out is replaced by the first allowed one, but only
    // on an auto-index station. On a fixed station the stored angle stays in ChosenToolAngle while
    // the hidden box gets the first allowed angle.
    if (Auto(e.Tool.StationType) && !Cut.Matches(static_cast<float>(ChosenToolAngle)))
      ChosenToolAngle = Cut.Allowed[0];
    AngleBox().SetText(Plain(Auto(e.Tool.StationType) ? ChosenToolAngle : Cut.Allowed[0]));
    // This puts the pitch in millimetres; ComputeNibblePitch, called at the end of Activated,
    // rewrites the box in the user's unit.
    NibbleBox().SetText(Plain(NibblePitch));
    Suppress(false);
    TakeSettingsNumbers(e.Tool);
  }

  // ----------------------------------------------------------- first focus

  bool Activated() override {
    // The call stands left of the && so that it runs for an outside cut too. Such a cut is not
    // offered the two shaped punches.
    if (ListHeadAndRound() && !Cut.Outside) {
      AddType("Rad-Square", "C");
      AddType("Rad-Rect", "E");
    }
    const ShapeOpening opened = OpenShape(
        [this] { return ChooseRadRectTool(ctx_, Cut, &Libs); },
        [this] { return RestoreRadRectTool(ctx_, Cut, Command.CurrentEntity.Tool, &Libs); },
        [this](const ShapeChoice& c) {
          ToolSizes = c.ToolSizes;
          if (SelectedLetter() == "A") ToolExtentX = ToolSizes[1];
        },
        Sizes(),
        [this] {
          // A zero pitch means "not set", which lets the ComputeNibblePitch call below work out a
          // default.
          ToolExtentX = 0;
          NibblePitch = 0;
        });
    if (opened == ShapeOpening::Punch) {
      ShowOptionFrames(SelectedLetter());
    } else if (opened == ShapeOpening::FirstType) {
      ShowOptionFrames("");
      Show("NibbleFrame", false);
    }
    ComputeNibblePitch();
    return true;
  }

  // ---------------------------------------------------- pitch and angles

  void ComputeNibblePitch() {
    // A pitch already set is kept; only zero is replaced. For a round tool the default is a
    // quarter of its extent, held between 0.1 and 6: 10 mm gives 2.5, 40 mm gives 6. The limit of
    // extent / 1.5 comes last because it must win over the 0.1 floor: 0.12 mm gives 0.03, then
    // 0.1, then 0.08. With an extent of 0 the pitch ends at 0, so it is still worked out once a
    // size is known.
    if (NibblePitch == 0) {
      if (SelectedLetter() == "A") {
        NibblePitch = ToolExtentX / 4.0;
        if (NibblePitch < 0.1) NibblePitch = 0.1;
        if (NibblePitch > 6) NibblePitch = 6;
        if (NibblePitch > ToolExtentX / 1.5) NibblePitch = ToolExtentX / 1.5;
      } else {
        NibblePitch = 0;
      }
    }
    NibblePitch = core::RoundTo(NibblePitch, 4);
    // The earlier state is put back rather than switched off, because StationClicked calls this
    // with events already suppressed and needs them to stay so.
    const bool kept = Suppressed();
    Suppress(true);
    NibbleBox().SetText(Plain(Inch() ? core::RoundTo(NibblePitch / 25.4, 4) : core::RoundTo(NibblePitch, 3)));
    Suppress(kept);
  }

  // Takes the pitch as the box shows it, rounding included: 2.5 mm shown as 0.0984 inch comes back
  // as 2.49936 mm.
  void CommitNibble() { NibblePitch = Value(NibbleBox().Text()) * (Inch() ? 25.4 : 1.0); }

  void AngleTaken(const std::string& text) {
    ChosenToolAngle = Value(text);
    if (SelectedLetter() == "A") ToolExtentX = ToolSizes[1];
    ComputeNibblePitch();
  }

  // The angle list's choice is taken also while code fills the lists.
  void AngleClicked() override {
    if (AngleList().ListIndex() >= 0) AngleTaken(AngleList().Text());
  }

  // ---------------------------------------------------------- list handlers

  // The round, rad-square and rad-rect punches' sizes.
  SizeRule Sizes() {
    // The rule captures this, so it reads the Cut and Libs current when it is called. Any other
    // letter, the profile head's P included, gets an empty list.
    return [this](const std::string& letter) {
      const bool punch = letter == "A" || letter == "C" || letter == "E";
      return punch ? RadRectSizeEntries(ctx_, letter, Cut, &Libs) : std::vector<ListEntry>{};
    };
  }

  // Empties what depends on the type or size. Zeroing the pitch matters: otherwise the next round
  // tool would keep the pitch of the last one.
  void ClearChoice() {
    ToolSizes = {};
    ToolExtentX = 0;
    NibblePitch = 0;
    StationList().Clear();
    AngleList().Clear();
  }

  void TypeClicked() override {
    TakeType(
        [this] {
          ClearChoice();
          Show("ScrapFrame", false);
        },
        Sizes());
  }
  void HideOwnAngle() override { HideAngleControls(); }

  void SizeClicked() override {
    TakeSize(
        [this] {
          ClearChoice();
          HideAngleControls();
        },
        [this](const ToolRecord& record, const std::string& letter) {
          return RadRectStations(ctx_, record, letter, Cut, FoundInUse, FoundBlock);
        },
        ToolSizes);
  }

  void StationClicked() override {
    const auto index = static_cast<std::int16_t>(StationList().ListIndex());
    // Picking the same station again changes nothing, so an angle already chosen survives.
    if (index == StationIndex || Suppressed() || index < 0) return;
    AngleList().Clear();
    Suppress(true);
    const std::string letter = SelectedLetter();
    if (letter == "A") {
      ToolExtentX = ToolSizes[1];
      ComputeNibblePitch();
      Show("NibbleFrame", true);
    } else if (letter == "C" || letter == "E") {
      // StationSlots runs parallel to the station list, so the list index selects the slot
      // directly.
      const core::StationSlot slot = StationSlots[static_cast<std::size_t>(index)];
      if (Auto(slot.StationType)) {
        ChosenToolAngle = Cut.Allowed[0];
        AngleBox().SetText(Plain(ChosenToolAngle));
        ShowFreeAngle();
      } else {
        ToolRecord record;
        SelectedRecord(record);
        FillAngles(RadRectAngles(ctx_, record, slot, Cut, FoundInUse, FoundBlock));
        ToolingLabel(4).SetVisible(true);
        AngleList().SetVisible(true);
        AngleBox().SetVisible(false);
      }
      Show("ScrapFrame", true);
    }
    Suppress(false);
    // The index is recorded before a lone angle is selected. The angle list was emptied above and
    // is filled only for a shaped punch on a fixed station, so otherwise the count is 0 and
    // nothing is selected.
    StationIndex = index;
    if (AngleList().ListCount() == 1) AngleList().SetListIndex(0);
  }

  // --------------------------------------------------------------------- Ok

  void Ok() override {
    core::EntityRecord& e = Command.CurrentEntity;
    // The boxes are read again here, so a value still being edited counts even if its LostFocus
    // has not run.
    if (AngleBox().Visible()) AngleTaken(AngleBox().Text());
    if (ShapeList().ListIndex() >= 0 && SelectedLetter() == "A") CommitNibble();
    if (ShapeList().ListIndex() < 0) return Warn("Tool Type Must Be Selected !");
    const std::string letter = SelectedLetter();
    if (letter == "P") {
      WriteProfileHead();
      return Accept();
    }
    std::int16_t r = 0;
    core::StationSlot slot;
    if (!TakeSizeAndStation(r, slot)) return;
    float toolAngle = 0;
    if (letter != "A") {
      if (Auto(slot.StationType)) {
        // The angle is compared at the 3 decimals the box shows and takes
        // the shape's own angle, so a rad-rect at 30.1234 degrees matches.
        const double typed = core::RoundTo(Value(AngleBox().Text()), 3);
        bool allowed = false;
        // Typing 30.123 finds 30.1234 and stores the latter, while 30.12 is refused.
        for (const float a : Cut.Allowed) {
          if (core::RoundTo(static_cast<double>(a), 3) != typed) continue;
          toolAngle = a;
          allowed = true;
          break;
        }
        if (!allowed) return Warn("Invalid Tool Angle !");
      } else {
        if (!SelectLone(AngleList())) return Warn("Tool Angle Must Be Selected !");
        toolAngle = static_cast<float>(LeadingNumber(AngleList().Text()));
      }
    }
    ToolRecord record;
    // This is the last check: the pitch, scrap flag and tool are written only below it, so a
    // warning leaves those parts of the entity as they were.
    if (!ReadLibraryTool(letter, r, record)) return Warn("Tool Size Must Be Selected !");
    // One pitch goes to both parameters; Loaded reads back only Params[4].
    e.Params[4] = e.Params[5] = static_cast<float>(NibblePitch);
    // A hidden frame counts as no scrap, whatever the check box holds.
    e.IntParams[1] = static_cast<std::int16_t>(
        C<platform::Frame>("ScrapFrame").Visible() && ScrapCheck().Value() != 0 ? -1 : 0);
    e.IntParams[6] = SavedIntParam6;
    // The index angle is passed as 0 even for an auto-index station: the angle goes in as the tool
    // angle, which is where Loaded looks for it.
    FillPunchTool(e.Tool, record, record.ToolName.Str(), slot, toolAngle, 0);
    Accept();
  }
};

}  // namespace

ToolingFrame& RdRctTolDialog(EditSession& s) { return DialogOfSession<RdRctTol>(s, "RdRctTol"); }

ToolingResult ShowRdRctTol(EditSession& s) { return RdRctTolDialog(s).Run(); }
ToolingResult ShowRdRctTol() { return ShowRdRctTol(MainSession); }
