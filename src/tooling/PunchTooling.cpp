// The punch tooling dialog (PtnTol, and ITPtnTol in the associative tooling
// window): the one turret tool of a single punch or a line, grid or arc
// pattern, or the pierce tool of a profile cut. Its first focus shows the
// entity's present tool, else type "Diameter" with its usable sizes; the
// lists then cascade type, size, station, angle (or the index angle of an
// auto-index station, with "Index With Arc :" for arc patterns).

#include <cmath>

#include "canvas_core/RecordHelpers.h"
#include "core/Expression.h"
#include "core/Format.h"
#include "core/Rounding.h"
#include "core/Settings.h"
#include "core/SettingsText.h"
#include "tooling/ToolingFrame.h"
#include "workfiles/CommandCodes.h"
#include "workfiles/SessionState.h"

namespace {

// Decides throughout the dialog which angle applies: true means a typed index angle from the
// combo, false a fixed tool angle from the list.
bool Auto(std::int16_t stationType) { return core::IsAutoIndexType(stationType) != 0; }

struct PunchType {
  const char* Letter;
  const char* Text;
};
// The rows are offered in this order. The letter is the key for the library and the chosen type,
// so only the text can change without touching stored tools.
constexpr PunchType kPunchTypes[] = {
    {"A", "Diameter"}, {"B", "Square"},    {"C", "Rad-Square"}, {"D", "Rectangle"}, {"E", "Rad-Rect"},
    {"F", "Obround"},  {"G", "Single-D"},  {"H", "Double-D"},   {"I", "Cannon-D"},  {"J", "Hexagon"},
    {"K", "Keyway"},   {"L", "Louvre"},    {"M", "Cruciform"},  {"S", "Special"},
};

// The caption of the first mode that holds; the pierce tool is looked at
// only when the command code is none of the punch and pattern codes.
struct ModeRow {
  // A mode with fewer than three codes repeats one of them, so that no filler value such as 0 can
  // match a command code by accident.
  std::int16_t Codes[3];
  const char* Caption;
};
constexpr ModeRow kModeRows[] = {
    {{core::TypePunch, kCommandCPunch, kCommandPPunch}, "Tooling - Punch"},
    {{core::TypeLinePattern, kCommandCLinePattern, kCommandPLinePattern}, "Tooling - Line Pattern"},
    {{kCommandGridPattern, kCommandGridPattern, kCommandGridPattern}, "Tooling - Grid Pattern"},
    {{core::TypeArcPattern, kCommandArcPattern, kCommandArcPattern}, "Tooling - Arc Pattern"},
};

// Loaded copies the entity's present tool into WorkingTool, Activated fills the type list and
// preselects from that copy, and the three click handlers each refill the lists below their own.
// Command.CurrentEntity takes the choice only in Ok.
class PtnTol : public ToolingFrame {
 public:
  PtnTol(EditSession& s, const std::string& form) : ToolingFrame(s, form, "Tooling") {
    AddToolRows();
    auto& index = form_.Add<platform::CheckBox>("IndexWithArcCheck");
    index.Move(390, 2130, 2835, 315);
    index.SetCaption("Index With Arc :");
    index.SetVisible(false);
    AddButtonPanel(2550);
    form_.SetClientSize(3615, 3240);
  }

 protected:
  core::ToolingBlock WorkingTool;

  platform::CheckBox& IndexWithArc() { return *form_.Get<platform::CheckBox>("IndexWithArcCheck"); }
  bool ArcPattern() const {
    return s_.CommandCode == kCommandArcPattern || Command.CurrentEntity.Type == core::TypeArcPattern;
  }
  // The combo and the list share one label and stand in for each other, so exactly one of them is
  // visible after this call.
  void ShowAngleBox(bool combo) {
    ToolingLabel(4).SetVisible(true);
    AngleCombo().SetVisible(combo);
    AngleList().SetVisible(!combo);
    if (combo && ArcPattern()) IndexWithArc().SetVisible(true);
  }
  void HideAngles() {
    ShowAngleList(false);
    IndexWithArc().SetVisible(false);
  }

  void Loaded() override {
    core::EntityRecord& e = Command.CurrentEntity;
    core::CopyToolingBlock(e.Tool, WorkingTool);
    std::string caption;
    for (const ModeRow& row : kModeRows)
      for (std::int16_t code : row.Codes)
        if (caption.empty() && s_.CommandCode == code) caption = row.Caption;
    // An empty caption also means that no punch or pattern command is running. Only then can the
    // pierce tool replace the entity's own tool in WorkingTool, which must happen before the angle
    // and settings below are taken from it.
    if (caption.empty()) {
      if (ToolingDialogs.ChoosingPierceTool != 0) {
        caption = "Pierce Tool";
        core::CopyToolingBlock(e.Pierce, WorkingTool);
      } else if (s_.InputMode < 3) {
        caption = s_.ApplyFlag != 0 ? "Apply Tooling" : "Force Tooling";
      } else {
        caption = s_.ApplyFlag != 0 ? "Set Tooling" : "Edit Tooling";
      }
    }
    form_.SetCaption(caption);
    AngleCombo().SetText(Auto(WorkingTool.StationType) ? core::FormatValue(WorkingTool.IndexAngle, -1) : "0");
    // Ok stores the box value negated, so the sign is dropped here: a 1 stored as -1 comes back as
    // 1, and 0 stays 0. An entity that is not yet an arc pattern starts with 1.
    IndexWithArc().SetValue(e.Type == core::TypeArcPattern ? std::abs(e.IntParams[2]) : 1);
    TakeSettingsNumbers(WorkingTool);
  }

  // Shows an engine's preselection; false when it could not show the tool.
  bool ShowChoice(const ToolChoice& c) {
    // The in-use state is taken over even when the choice cannot be shown in full. On false the
    // size list may already be filled; Activated then clears and refills the lists with its
    // default.
    FoundInUse = c.FoundInUse;
    FoundBlock = c.Found;
    if (!c.SizesShown) return false;
    FillSizes(c.Sizes);
    SizeList().SetListIndex(c.SizeIndex);
    ShowRow(2, true);
    if (!c.Chosen) return false;
    FillStations(c.Stations);
    StationList().SetListIndex(c.StationIndex);
    ShowRow(3, true);
    if (c.Angle == AngleShown::Combo) {
      ShowAngleBox(true);
    } else if (c.Angle == AngleShown::List) {
      FillAngles(c.Angles);
      SelectAngle(c.Angles, c.AngleIndex);
      ShowAngleBox(false);
    }
    return true;
  }

  bool Activated() override {
    // The profile head is not offered while a pierce tool is being chosen. It is added before the
    // punch types because a machine without a punch selects row 0 just below.
    if (Machine.ProfilerPresent != 0 && ToolingDialogs.ChoosingPierceTool == 0)
      AddType(Stations.ProfilerStationName, "P");
    if (Machine.PunchMachine == 0 && ShapeList().ListCount() > 0) {
      ShowRow(1, true);
      ShapeList().SetListIndex(0);
      SizeList().Clear();
      return true;
    }
    if (Machine.PunchMachine != 0)
      for (const PunchType& t : kPunchTypes)
        if (CountLibraryTools(t.Letter) > 0) AddType(t.Text, t.Letter);
    RefreshToolsInUse();
    bool shown = false;
    const std::string letter = WorkingTool.Letter.Str();
    if (letter == "P") {
      ShowRow(1, true);
      ShapeList().SetListIndex(ShapeLetterIndex("P"));
      // A letter without a row of its own, such as a blank one, skips the preselection and falls
      // through to the default type below.
      shown = true;
    } else if (letter != " " && letter != "U" && letter != "X" && letter != "Y") {
      ShowRow(1, true);
      ShapeList().SetListIndex(ShapeLetterIndex(letter));
      shown = ShowChoice(PunchPreselection(ctx_, WorkingTool, /*trimNames=*/true));
    }
    if (ShapeList().ListCount() == 0) {
      Warn("Invalid Tooling !");
      return false;
    }
    if (!shown && letter != "P") {
      FoundInUse = false;
      StationList().Clear();
      AngleList().Clear();
      HideAngles();
      ShapeList().SetListIndex(ShapeLetterIndex("A"));
      // The letter is read back from the list instead of being taken as "A", so that a list
      // without a selected type gives an empty size list.
      const std::string chosen = SelectedLetter();
      FillSizes(chosen.empty() ? std::vector<ListEntry>{} : FirstSizeEntries(ctx_, chosen, SizeStyle::FirstOnly));
      ShowRow(1, true);
      if (chosen != "P") {
        SizeList().SetListIndex(-1);
        ShowRow(2, true);
        StationList().SetListIndex(-1);
        ShowRow(3, true, false);
      }
    }
    return true;
  }

  void TypeClicked() override {
    const auto p = static_cast<std::int16_t>(ShapeList().ListIndex());
    // Choosing the same type again keeps the size and station already picked. Suppression during
    // the refill makes SizeClicked and StationClicked return at once, so neither works on
    // half-filled lists.
    if (p != LastShapeIndex && !Suppressed()) {
      core::ClearToolingBlock(FoundBlock);
      FoundInUse = false;
      SizeList().Clear();
      StationList().Clear();
      AngleList().Clear();
      Suppress(true);
      const std::string letter = SelectedLetter();
      if (letter == "P") {
        ShowRow(2, false, false);
        ShowRow(3, false, false);
        HideAngles();
      } else if (!letter.empty()) {
        std::vector<ListEntry> entries;
        const ToolLibrary lib = ReadToolLibrary(letter);
        // Library records count from 1, and each entry carries its record number because filtering
        // shifts the rows: if records 1 and 3 pass, the second row carries 3.
        for (std::int32_t n = 1; n <= lib.Count(); ++n)
          if (PunchAvailable(ctx_, lib.At(n), n, letter) && Listable(letter, lib.At(n)))
            entries.push_back({SizeText(letter, lib.At(n), SizeStyle::Punch), n});
        FillSizes(entries);
        ShowRow(2, true);
        ShowRow(3, true, false);
        HideAngles();
      }
      Suppress(false);
      LastShapeIndex = p;
      LastSizeIndex = static_cast<std::int16_t>(SizeList().ListIndex());
      StationIndex = static_cast<std::int16_t>(StationList().ListIndex());
      // A lone size is selected only after suppression has ended and LastSizeIndex is reset, as
      // SizeClicked would otherwise ignore it.
      if (SizeList().ListCount() == 1) SizeList().SetListIndex(0);
    }
    LastShapeIndex = static_cast<std::int16_t>(ShapeList().ListIndex());
  }

  void SizeClicked() override {
    const auto sIndex = static_cast<std::int16_t>(SizeList().ListIndex());
    if (Suppressed() || sIndex == LastSizeIndex) return;
    StationList().Clear();
    AngleList().Clear();
    Suppress(true);
    ToolRecord record;
    const bool read = SelectedRecord(record);
    FoundInUse = ctx_.InUseTool(SelectedRecordNumber(), SelectedLetter(), FoundBlock);
    // A tool in use still gets its stations when its library record cannot be read; with neither,
    // the list stays empty.
    FillStations(read || FoundInUse ? StationChoices(ctx_, record, FoundInUse, FoundBlock)
                                    : std::vector<core::StationSlot>{});
    ShowRow(3, true);
    HideAngles();
    Suppress(false);
    PunchSettingsNumber = DefaultSettingsNumber(record);
    LastSizeIndex = sIndex;
    // With several stations the position last clicked is kept, so a change of size leaves the
    // operator at the same row.
    if (StationList().ListCount() == 1) StationIndex = 0;
    StationList().SetListIndex(StationIndex);
  }

  void StationClicked() override {
    // There is no test for an unchanged row here: SizeClicked clears the angles and may select the
    // same position again, and they must then be refilled.
    if (Suppressed()) return;
    AngleList().Clear();
    Suppress(true);
    const int pos = StationList().ListIndex();
    if (ShapeList().ListIndex() >= 0 && pos >= 0) {
      if (!Auto(StationSlots[static_cast<std::size_t>(pos)].StationType)) {
        ToolRecord record;
        SelectedRecord(record);
        // The filter drops negative angles from the choices.
        FillAngles(AngleChoices(ctx_, record, FoundInUse, FoundBlock, [](float a) { return a >= 0; }));
        ShowAngleBox(false);
      } else {
        ShowAngleBox(true);
      }
    }
    Suppress(false);
    StationIndex = static_cast<std::int16_t>(pos);
    if (AngleList().ListCount() == 1) AngleList().SetListIndex(0);
  }

  void Ok() override {
    core::EntityRecord& e = Command.CurrentEntity;
    if (ShapeList().ListIndex() < 0) return Warn("Tool Type Must Be Selected !");
    const std::string letter = SelectedLetter();
    // A profile head needs no size, station or angle, so it is accepted before those checks.
    if (letter == "P") {
      FillProfileHead(e.Tool);
      return Accept();
    }
    std::int16_t r = 0;
    core::StationSlot slot;
    if (!TakeSizeAndStation(r, slot)) return;
    float toolAngle = 0, indexAngle = 0;
    if (Auto(slot.StationType)) {
      // The combo takes an expression. Text that cannot be evaluated counts as 0, and the result
      // is rounded, so 22.12345 becomes 22.123.
      indexAngle = static_cast<float>(core::RoundTo(core::EvaluateExpression(AngleCombo().Text()).value_or(0.0), 3));
    } else if (letter != "A") {
      // Type "A" skips this check and keeps angle 0, since turning a round tool changes nothing.
      if (!SelectLone(AngleList())) return Warn("Tool Angle Must Be Selected !");
      toolAngle = static_cast<float>(LeadingNumber(AngleList().Text()));
    }
    ToolRecord record;
    // This is the last check that can refuse the choice. The entity is first written after it, so
    // a refused Ok leaves the old tooling whole.
    if (!ReadLibraryTool(letter, r, record)) return Warn("Tool Size Must Be Selected !");
    const bool pierce = ToolingDialogs.ChoosingPierceTool != 0;
    core::ToolingBlock& target = pierce ? e.Pierce : e.Tool;
    // The associative tooling window keeps the library's name as stored.
    FillPunchTool(target, record, Twin() ? record.ToolName.Str() : record.ToolName.Trimmed(), slot, toolAngle,
                  indexAngle);
    if (pierce) {
      if (!Twin()) core::CopyToolingBlock(target, Material.DefaultPierceTool);
    } else if (e.Type == core::TypeArcPattern) {
      // A fixed station always stores 0, whatever the hidden box holds; an auto-index one stores
      // the box value negated, as Loaded expects.
      e.IntParams[2] = static_cast<std::int16_t>(Auto(slot.StationType) ? -IndexWithArc().Value() : 0);
    }
    Accept();
  }
};

}  // namespace

ToolingFrame& PtnTolDialog(EditSession& s) { return DialogOfSession<PtnTol>(s, "PtnTol"); }

ToolingResult ShowPtnTol(EditSession& s) { return PtnTolDialog(s).Run(); }
ToolingResult ShowPtnTol() { return ShowPtnTol(MainSession); }
