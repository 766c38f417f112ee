// The items of the entity pop-up menu shown, hidden and checked by the
// record's type, tooling and compensation side.
#include "canvas/EntityPopup.h"

#include <iterator>
#include <string>

#include "canvas/Picking.h"
#include "core/EntityUpdate.h"
#include "core/Settings.h"
#include "workfiles/SessionState.h"

namespace {

// The items that each type shows or hides, in menu order (bit i is item i).
constexpr const char* kItems[] = {
    "PUMark",          "PUsep01",         "PUEditItem",      "PUEditCPMenu",    "PUToolItem",
    "PUSettingsItem(1)", "PUSettingsItem(2)", "PUReverseItem", "PUReverseXYMenu", "PUCompMenu",
    "PUShapeItem",     "PUInsertItem",    "PUChainItem",     "PUSplitItem(1)",  "PUSplitItem(2)",
    "PUSplitItem(3)",  "PUSplitItem(4)",  "PUExplodeItem",   "PUDeleteItem",
};

// Masks for the Items field of kTypeRows. Each bit has to match the position of its name in
// kItems: kSplit3 is bit 15 and kItems[15] is "PUSplitItem(3)". A name put into the middle of
// kItems moves all later ones, so these masks, the literal bit 9 in kProfileItems and the
// positions from kSettings1 to kSplit4 have to move with it.
enum Item : unsigned {
  kMark = 1u << 0,
  kSep01 = 1u << 1,
  kEdit = 1u << 2,
  kEditCP = 1u << 3,
  kTool = 1u << 4,
  kReverse = 1u << 7,
  kReverseXY = 1u << 8,
  kInsert = 1u << 11,
  kChain = 1u << 12,
  kSplit1 = 1u << 13,
  kSplit2 = 1u << 14,
  kSplit3 = 1u << 15,
  kExplode = 1u << 17,
  kDelete = 1u << 18,
};

// Changes that depend on the record or the machine and so cannot be fixed bits. EntityPopupItems
// applies them after it has copied the Items bits; a row may carry several, as the punch row does
// with kSettings and kPunchToShape.
enum Rule : unsigned {
  kSettings = 1u << 0,         // S
  kLineComp = 1u << 1,         // C1
  kArcComp = 1u << 2,          // C2
  kShapeComp = 1u << 3,        // C3
  kPunchToShape = 1u << 4,     // H
  kMultiPartSplit = 1u << 5,   // M
};

// The "&Edit" sub-menu's entries shown: bit k is PUEditCPItem(k).
constexpr unsigned kCartesianPolar = (1u << 1) | (1u << 2);
// Bits 2, 3 and 4: entries 2 to 4 are shown and entry 1 is hidden.
constexpr unsigned kArcEdits = (1u << 2) | (1u << 3) | (1u << 4);

// One row serves all types from FirstType to LastType, both ends included. EditEntries counts only
// when Items contains kEditCP; without that bit the sub-menu's entries are not written at all.
struct TypeRow {
  std::int16_t FirstType;
  std::int16_t LastType;
  unsigned Items;
  unsigned EditEntries;
  unsigned Rules;
};

constexpr unsigned kCommon = kMark | kSep01;
constexpr unsigned kShapeItems = kCommon | kEdit | kTool | kInsert | kSplit3 | kDelete;
// Bit 9 is "PUCompMenu", shown for a profile whatever its tool. The closed shapes leave it out
// here because kShapeComp works it out from the tool.
constexpr unsigned kProfileItems =
    kCommon | kEditCP | kTool | kReverse | (1u << 9) | kInsert | kChain | kSplit1 | kSplit2 | kSplit3 | kDelete;

// RowOfType takes the first row that fits, so a new row whose range overlaps an earlier one has no
// effect on the shared types. Settings, shape and fourth split items are absent from these rows
// because a rule decides them.
constexpr TypeRow kTypeRows[] = {
    {core::TypeBendLine, core::TypeBendLine, kCommon | kEdit | kDelete, 0, 0},
    {core::TypeMove, core::TypeMove, kCommon | kEditCP | kInsert | kDelete, kCartesianPolar, 0},
    {core::TypeLineProfile, core::TypeLineProfile, kProfileItems, kCartesianPolar, kSettings | kLineComp},
    {core::TypeArcProfile, core::TypeArcProfile, kProfileItems, kArcEdits, kSettings | kArcComp},
    {core::TypeCircle, core::TypeRadRect, kShapeItems, 0, kSettings | kShapeComp},
    {core::TypeRectangle, core::TypeRectangle, kShapeItems | kReverseXY, 0, kSettings | kShapeComp},
    {core::TypeUndefinedShape, core::TypeUndefinedShape, kCommon | kInsert | kSplit3 | kDelete, 0, 0},
    {core::TypeCustomShape, core::TypeCustomShape, kShapeItems, 0, kSettings},
    {core::TypePunch, core::TypePunch, kCommon | kEditCP | kTool | kInsert | kDelete, kCartesianPolar,
     kSettings | kPunchToShape},
    {core::TypeLinePattern, core::TypeLinePattern, kCommon | kEditCP | kTool | kReverse | kInsert | kSplit3 | kDelete,
     kCartesianPolar, kSettings},
    {core::TypeGridPattern, core::TypeGridPattern, kCommon | kEdit | kTool | kReverseXY | kInsert | kSplit3 | kDelete,
     0, kSettings},
    {core::TypeArcPattern, core::TypeArcPattern, kCommon | kEdit | kTool | kReverse | kInsert | kSplit3 | kDelete, 0,
     kSettings},
    {core::TypeDwell, core::TypePartChute, kCommon | kEdit | kInsert | kDelete, 0, 0},
    {core::TypeProgramStop, core::TypeProgramStop, kCommon | kEdit | kInsert | kDelete, 0, 0},
    {core::TypeReposition, core::TypeReposition, kMark | kEdit | kInsert | kDelete, 0, 0},
    {core::TypeFlipRotate, core::TypeFlipRotate, kInsert | kDelete, 0, 0},
    {core::TypeMultiPart, core::TypeMultiPart, kCommon | kEdit | kInsert | kExplode | kDelete, 0, kMultiPartSplit},
};

// Positions in kItems, not masks, for the items that a rule switches in the shown array.
constexpr int kSettings1 = 5;
constexpr int kSettings2 = 6;
constexpr int kCompMenu = 9;
constexpr int kShapeItem = 10;
constexpr int kSplit4 = 16;

// Null for a type that no row covers; EntityPopupItems then hides the whole of kItems.
const TypeRow* RowOfType(std::int16_t type) {
  for (const TypeRow& row : kTypeRows)
    if (type >= row.FirstType && type <= row.LastType) return &row;
  return nullptr;
}

// Entries are appended without a search for an earlier one of the same name, and
// ConfigureEntityPopup applies them in this order.
void Set(PopupItems& out, const std::string& item, bool visible) { out.Visible.emplace_back(item, visible); }
void Check(PopupItems& out, const std::string& item, bool checked) { out.Checked.emplace_back(item, checked); }

// Indexed("PUCompItem", 4) gives "PUCompItem(4)", the form that SplitControlName takes apart.
std::string Indexed(const char* name, int k) { return std::string(name) + "(" + std::to_string(k) + ")"; }

// One of three compensation entries checked by the side's sign; the other
// three hidden.
void Compensation(PopupItems& out, int first, int side) {
  // The six entries form two groups: first 1 shows 1 to 3 and hides 4 to 6, first 4 does the
  // reverse.
  const int hiddenFirst = first == 1 ? 4 : 1;
  for (int k = 0; k < 3; ++k) {
    Set(out, Indexed("PUCompItem", first + k), true);
    Set(out, Indexed("PUCompItem", hiddenFirst + k), false);
  }
  // A negative side checks the first entry of the group, zero the middle and a positive one the
  // last. With first 4 and side 1, entry 6 is checked and 4 and 5 are unchecked. The checks of the
  // hidden group are not touched.
  for (int k = 0; k < 3; ++k) Check(out, Indexed("PUCompItem", first + k), (side < 0 ? 0 : side == 0 ? 1 : 2) == k);
}

// The whole Letter is compared with one character at a time, so an empty Letter or one of two
// characters does not match.
bool LetterIn(const core::EntityRecord& r, const char* letters) {
  for (const char* c = letters; *c != 0; ++c)
    if (r.Tool.Letter == std::string_view(c, 1)) return true;
  return false;
}

}  // namespace

// The row gives the starting state, the rules then override single items, and the result is
// written out for all of kItems. Since hidden items are written too, nothing stays visible from
// the record selected before.
PopupItems EntityPopupItems(const core::EntityRecord& r) {
  PopupItems out;
  Check(out, "PUMark", r.MarkFlag != 0);
  const TypeRow* row = RowOfType(r.Type);
  const unsigned items = row != nullptr ? row->Items : 0u;
  const unsigned rules = row != nullptr ? row->Rules : 0u;
  bool shown[std::size(kItems)] = {};
  for (std::size_t i = 0; i < std::size(kItems); ++i) shown[i] = (items >> i) & 1u;
  // Entries of the sub-menu are written only for a type that shows the sub-menu; otherwise they
  // keep their last state, which cannot be seen.
  if (row != nullptr && (items & kEditCP) != 0) {
    for (int k = 1; k <= 4; ++k) Set(out, Indexed("PUEditCPItem", k), ((row->EditEntries >> k) & 1u) != 0);
  }
  const bool tooled = r.Tool.Tooled != 0;
  // Both settings items start hidden, so an untooled record shows neither. "U" can show both, "P"
  // only the second and any other letter only the first, each if the machine has the matching
  // equipment.
  if ((rules & kSettings) != 0 && tooled) {
    if (r.Tool.Letter == "U") {
      shown[kSettings1] = Machine.PunchMachine != 0;
      shown[kSettings2] = Machine.ProfilerPresent != 0;
    } else if (r.Tool.Letter == "P") {
      shown[kSettings2] = Machine.ProfilerPresent != 0;
    } else {
      shown[kSettings1] = Machine.PunchMachine != 0;
    }
  }
  if ((rules & kLineComp) != 0) Compensation(out, 1, r.CompSide);
  // The check follows the side that ConvertArcSide returns for this arc, not the stored CompSide.
  if ((rules & kArcComp) != 0) Compensation(out, 1, core::ConvertArcSide(r.CompSide, r.Params[11]));
  if ((rules & kShapeComp) != 0) {
    Compensation(out, 4, r.CompSide);
    // A shape punched at a turret station has no compensation.
    shown[kCompMenu] = !(tooled && r.Tool.StationType >= 10);
  }
  if ((rules & kPunchToShape) != 0) {
    // Needs a tool at station type 10 or above. Without associative tooling the letter must also
    // be one of A to H, so "P" leaves the item hidden.
    shown[kShapeItem] = tooled && r.Tool.StationType >= 10 &&
                        (View.UseAssociativeTooling != 0 || LetterIn(r, "ABCDEFGH"));
  }
  // Either count is enough: 1 by 3 shows the item, 1 by 1 hides it.
  if ((rules & kMultiPartSplit) != 0) shown[kSplit4] = r.IntParams[1] >= 2 || r.IntParams[2] >= 2;
  for (std::size_t i = 0; i < std::size(kItems); ++i) Set(out, kItems[i], shown[i]);
  return out;
}

// Filters the result of EntityPopupItems instead of keeping a table, so a change to kTypeRows
// reaches this menu as well. The early return writes no visibility, which is what leaves the
// former items standing.
PopupItems ToolingPathPopupItems(const core::EntityRecord& r) {
  PopupItems out;
  if (r.Type == core::TypeBendLine || r.Type == core::TypeUndefinedShape || r.Type == core::TypeCustomShape) {
    Check(out, "PUMark", r.MarkFlag != 0);
    return out;
  }
  const bool alone = r.Type == core::TypeReposition || r.Type == core::TypeMultiPart;
  const PopupItems all = EntityPopupItems(r);
  // Items the window does not have, and those the selection never changes.
  const auto kept = [](const std::string& item) {
    // The filter works by name: an item added to kItems passes through to this window unless it is
    // listed here.
    return item != "PUSettingsItem(1)" && item != "PUSettingsItem(2)" && item != "PUShapeItem" &&
           item != "PUSplitItem(4)" && item != "PUExplodeItem" && item != "PUInsertItem" && item != "PUDeleteItem";
  };
  for (const auto& [item, on] : all.Visible) {
    if (!kept(item)) continue;
    bool shown = on;
    if (item == "PUSplitItem(1)") shown = false;  // no Break in this window
    // Comes last so that it overrides the table: even Mark and the separator are hidden for these
    // two types.
    if (alone) shown = item == "PUEditItem";
    out.Visible.emplace_back(item, shown);
  }
  out.Checked = all.Checked;
  return out;
}

// Works from its own table and shares only Compensation, Indexed and the edit masks with
// EntityPopupItems, so a change to kTypeRows does not reach this menu.
PopupItems ToolingCanvasPopupItems(const core::EntityRecord& r) {
  // Items of the tooling canvas's table, by bit.
  enum : unsigned {
    // Bit i is kTItems[i]. The numbers differ from those of Item: reverse is bit 5 here and bit 7
    // there, so the two sets of masks must not be mixed.
    kTMark = 1u << 0, kTSep = 1u << 1, kTEdit = 1u << 2, kTEditCP = 1u << 3, kTTool = 1u << 4,
    kTReverse = 1u << 5, kTReverseXY = 1u << 6, kTComp = 1u << 7, kTChain = 1u << 8, kTSegment = 1u << 9,
    kTSplit = 1u << 10,
  };
  static constexpr const char* kTItems[] = {"PUMark",        "PUsep01",         "PUEditItem",     "PUEditCPMenu",
                                            "PUToolItem",    "PUReverseItem",   "PUReverseXYMenu", "PUCompMenu",
                                            "PUChainItem",   "PUSplitItem(2)",  "PUSplitItem(3)"};
  // Kept writes no compensation entry; the other three choose the group and the side that are
  // passed to Compensation.
  enum class Comp { Kept, Profile, Arc, Shape };
  struct Row {
    std::int16_t First, Last;
    unsigned Items;
    unsigned EditEntries;  // bit k: PUEditCPItem(k) shown; 0 keeps them
    bool Settings;
    Comp Compensation;
  };
  constexpr unsigned kBase = kTMark | kTSep;
  static constexpr Row kRows[] = {
      {core::TypeMove, core::TypeMove, kBase | kTEditCP, kCartesianPolar, false, Comp::Kept},
      {core::TypeLineProfile, core::TypeLineProfile,
       kBase | kTEditCP | kTTool | kTReverse | kTComp | kTChain | kTSegment | kTSplit, kCartesianPolar, true,
       Comp::Profile},
      {core::TypeArcProfile, core::TypeArcProfile,
       kBase | kTEditCP | kTTool | kTReverse | kTComp | kTChain | kTSegment | kTSplit, kArcEdits, true, Comp::Arc},
      {core::TypeCircle, core::TypeRadRect, kBase | kTEdit | kTTool | kTSplit, 0, true, Comp::Shape},
      {core::TypeRectangle, core::TypeRectangle, kBase | kTEdit | kTTool | kTReverseXY | kTSplit, 0, true,
       Comp::Shape},
      {core::TypePunch, core::TypePunch, kBase | kTEditCP | kTTool, kCartesianPolar, true, Comp::Kept},
      {core::TypeLinePattern, core::TypeLinePattern, kBase | kTEditCP | kTTool | kTReverse | kTSplit,
       kCartesianPolar, true, Comp::Kept},
      {core::TypeGridPattern, core::TypeGridPattern, kBase | kTEdit | kTTool | kTReverseXY | kTSplit, 0, true,
       Comp::Kept},
      {core::TypeArcPattern, core::TypeArcPattern, kBase | kTEdit | kTTool | kTReverse | kTSplit, 0, true,
       Comp::Kept},
      {core::TypeDwell, core::TypePartChute, kBase | kTEdit, 0, false, Comp::Kept},
      {core::TypeProgramStop, core::TypeProgramStop, kBase | kTEdit, 0, false, Comp::Kept},
  };
  PopupItems out;
  Check(out, "PUMark", r.MarkFlag != 0);
  const Row* row = nullptr;
  // The loop runs on after a match, so the last fitting row would win, unlike in RowOfType. The
  // ranges should therefore stay apart.
  for (const Row& candidate : kRows)
    if (r.Type >= candidate.First && r.Type <= candidate.Last) row = &candidate;
  if (row == nullptr) return out;
  const bool tooled = r.Tool.Tooled != 0;
  for (std::size_t i = 0; i < std::size(kTItems); ++i) {
    // The shape rows have no kTComp bit, because the menu's state for them is computed just below
    // and replaces the table's.
    bool on = ((row->Items >> i) & 1u) != 0;
    // A shape punched at a station (or tooled associatively) has no
    // compensation; one cut by the profile head or untooled has.
    if ((1u << i) == kTComp && row->Compensation == Comp::Shape) on = !(tooled && r.Tool.StationType >= 10);
    Set(out, kTItems[i], on);
  }
  if ((row->Items & kTEditCP) != 0)
    for (int k = 1; k <= 4; ++k) Set(out, Indexed("PUEditCPItem", k), ((row->EditEntries >> k) & 1u) != 0);
  // Tooled is part of the test, so a "P" left in an untooled record shows no settings item. A "U"
  // tool counts as a punch here, while EntityPopupItems can offer both items for it.
  const bool profile = tooled && r.Tool.Letter == "P";
  Set(out, "PUSettingsItem(1)", row->Settings && tooled && !profile && Machine.PunchMachine != 0);
  Set(out, "PUSettingsItem(2)", row->Settings && profile && Machine.ProfilerPresent != 0);
  switch (row->Compensation) {
    case Comp::Profile: Compensation(out, 1, r.CompSide); break;
    case Comp::Arc: Compensation(out, 1, core::ConvertArcSide(r.CompSide, r.Params[11])); break;
    case Comp::Shape: Compensation(out, 4, r.CompSide); break;
    case Comp::Kept: break;
  }
  return out;
}

// Any window name other than the two tested gets the main window's rules. Visibility is applied
// before the checks, and a link that is not set is skipped.
void ConfigureEntityPopup(EditSession& s, const char* window, const core::EntityRecord& record) {
  // The tooling window's path window and canvas have their own items and
  // rules; the canvas's pop-up belongs to the window itself, as the main
  // window's does.
  const std::string name(window);
  const PopupItems items = name == "ITPathForm" ? ToolingPathPopupItems(record)
                           : name == "ITooling" ? ToolingCanvasPopupItems(record)
                                                : EntityPopupItems(record);
  // These two windows are reached through SetVisible and SetChecked, which take no window name;
  // for others the name goes along to SetFormMenuItem.
  const bool main = name == "CAM" || name == "ITooling";
  for (const auto& [item, on] : items.Visible) {
    if (main) {
      if (s.Links.SetVisible) s.Links.SetVisible(item, on);
    } else if (s.Links.SetFormMenuItem) {
      // The last two arguments are visibility and check; -1 stands in the place of the one that
      // this call does not set.
      s.Links.SetFormMenuItem(window, item, on ? 1 : 0, -1);
    }
  }
  for (const auto& [item, on] : items.Checked) {
    if (main) {
      if (s.Links.SetChecked) s.Links.SetChecked(item, on);
    } else if (s.Links.SetFormMenuItem) {
      s.Links.SetFormMenuItem(window, item, -1, on ? 1 : 0);
    }
  }
}
