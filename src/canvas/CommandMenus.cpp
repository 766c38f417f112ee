/*
 * Switches the main window's controls off around a command and sets them again when it ends. One
 * table gives each control a flag for the switching off and two rules, one for enabling and one
 * for visibility; DisableCommandMenus reads only the flag, UpdateCommandMenus only the rules.
 * Holds decides a rule from the current machine and drawing settings, so these must be up to date
 * before UpdateCommandMenus runs. The turret items stand outside the table because their state
 * also depends on the saved layouts, and setting them can change the active turret of the drawing.
 */
#include "canvas/CommandMenus.h"

#include <string>

#include "workfiles/EditSession.h"
#include "core/Settings.h"
#include "workfiles/QuickPanels.h"
#include "workfiles/SessionState.h"

namespace {

// When a control is enabled after a command (Unset: its state is not set).
enum class When {
  // Not the same as a rule that fails: the control keeps whatever state it has, where a failing
  // rule would disable or hide it.
  Unset,
  Always,
  Punch,          // the machine punches with a turret
  Profiler,       // the machine has a profile head
  PunchSingle,    // punching and not a multi-part sheet
  Clamps,         // the machine has clamps
  Reposition,     // the machine repositions and the sheet has clamp positions
  ClampsSet,      // the sheet has valid clamp positions
  MultiPart,      // a multi-part sheet
  SinglePart,     // not a multi-part sheet
  // The one rule that works in a single direction, and UpdateCommandMenus handles it apart from
  // the others. On a punching machine the item stays hidden if something else hid it.
  HideIfNoPunch,  // visibility only: hidden when not punching, else unchanged
};

// The two rules are independent. On a punching machine with a multi-part sheet,
// "SpecialToolItem(1)" is disabled by PunchSingle but stays visible by Punch.
struct MenuControl {
  const char* Name;
  // Concerns only the time before a command; a control with false here can still be enabled or
  // disabled by its rule afterwards.
  bool DisableOff;  // disabled by DisableCommandMenus
  When Enabled;
  When Visible;
};

// Names for the DisableOff column, so that the table reads as words: Off takes part in the
// switching off, Keep is left as it is.
constexpr bool Off = true;
constexpr bool Keep = false;

// Every control that the two operations set, in menu order. An item that
// shares a row with a button is two entries: the button is not disabled
// before a command, and the visibility applies to the item only.
constexpr MenuControl kMenuControls[] = {
    // File and Geometry.
    {"FileMenu", Off, When::Always, When::Unset},
    {"SpecialToolItem(1)", Off, When::PunchSingle, When::Punch},
    {"sep103", Keep, When::Unset, When::Punch},
    {"ExitItem", Off, When::Always, When::Unset},
    {"GeometryMenu", Off, When::Always, When::Unset},
    {"SheetItem(1)", Off, When::Always, When::Unset},
    {"SheetItem(2)", Off, When::Always, When::Unset},
    {"MoveMenu", Off, When::Always, When::Unset},
    {"MoveItem(1)", Off, When::Always, When::Unset},
    {"MoveItem(2)", Off, When::Always, When::Unset},
    {"PatternMenu", Off, When::Always, When::Unset},
    {"PunchMenu", Off, When::Always, When::Unset},
    {"PunchItem(1)", Off, When::Always, When::Unset},
    {"PunchItem(2)", Off, When::Always, When::Unset},
    {"LinePatternMenu", Off, When::Always, When::Unset},
    {"LinePatternItem(1)", Off, When::Always, When::Unset},
    {"LinePatternItem(2)", Off, When::Always, When::Unset},
    {"GridPatternItem", Off, When::Always, When::Unset},
    {"ArcPatternItem", Off, When::Always, When::Unset},
    {"ProfileMenu", Off, When::Always, When::Unset},
    {"LineProfileMenu", Off, When::Always, When::Unset},
    {"LineProfileItem(1)", Off, When::Always, When::Unset},
    {"LineProfileItem(2)", Off, When::Always, When::Unset},
    {"ArcProfileMenu", Off, When::Always, When::Unset},
    {"ArcProfileItem(1)", Off, When::Always, When::Unset},
    {"ArcProfileItem(2)", Off, When::Always, When::Unset},
    {"ArcProfileItem(3)", Off, When::Always, When::Unset},
    {"ShapeMenu", Off, When::Always, When::Unset},
    {"ShapeItem(1)", Off, When::Always, When::Unset},
    {"ShapeItem(2)", Off, When::Always, When::Unset},
    {"ShapeItem(3)", Off, When::Always, When::Unset},
    {"ShapeItem(4)", Off, When::Always, When::Unset},
    {"ShapeItem(5)", Off, When::Always, When::Unset},
    {"ShapeItem(6)", Off, When::Always, When::Unset},
    // Machine.
    {"MachineMenu", Off, When::Always, When::Unset},
    {"ClampsItem", Off, When::Clamps, When::Unset},
    {"SheetButton(3)", Keep, When::Clamps, When::Unset},
    {"RepositionItem(1)", Off, When::Reposition, When::Unset},
    {"SheetButton(4)", Keep, When::Reposition, When::Unset},
    {"RepositionItem(2)", Off, When::ClampsSet, When::Unset},
    {"MachineItem(1)", Off, When::Always, When::Unset},
    {"MachineItem(2)", Off, When::Always, When::Unset},
    {"MachineItem(3)", Off, When::Always, When::Unset},
    // Transform.
    {"TransformMenu", Off, When::Always, When::Unset},
    {"MarkMenu", Off, When::Always, When::Unset},
    {"MarkItem(1)", Off, When::Always, When::Unset},
    {"MarkItem(2)", Off, When::Always, When::Unset},
    {"MarkItem(3)", Off, When::Always, When::Unset},
    {"MarkItem(4)", Off, When::Always, When::Unset},
    {"MarkItem(5)", Off, When::Always, When::Unset},
    {"UnmarkMenu", Off, When::Always, When::Unset},
    {"UnmarkItem(1)", Off, When::Always, When::Unset},
    {"UnmarkItem(2)", Off, When::Always, When::Unset},
    {"UnmarkItem(3)", Off, When::Always, When::Unset},
    {"UnmarkItem(4)", Off, When::Always, When::Unset},
    {"UnmarkItem(5)", Off, When::Always, When::Unset},
    {"TransformItem(1)", Off, When::Always, When::Unset},
    {"TransformItem(2)", Off, When::Always, When::Unset},
    {"TransformItem(3)", Off, When::Always, When::Unset},
    {"TransformItem(4)", Off, When::Always, When::Unset},
    {"TransformItem(5)", Off, When::Always, When::Unset},
    {"TransformItem(6)", Off, When::Always, When::Unset},
    {"TReverseItem", Off, When::Always, When::Unset},
    {"TProfileCompMenu", Off, When::Always, When::Unset},
    {"TShapeCompMenu", Off, When::Always, When::Unset},
    {"TransInsertItem", Off, When::Always, When::Unset},
    {"TransSplitItem(1)", Off, When::Always, When::Unset},
    {"TransSplitItem(2)", Off, When::Always, When::Unset},
    {"TransSplitItem(3)", Keep, When::Profiler, When::Profiler},
    {"TransDeleteItem", Off, When::Always, When::Unset},
    {"DefineShapeItem", Off, When::Always, When::Unset},
    {"TransPunchShapeItem", Off, When::Punch, When::Punch},
    {"sep408", Keep, When::Unset, When::Punch},
    {"ToolingMenu", Off, When::Always, When::Always},
    {"ToolingItem(0)", Off, When::Always, When::Unset},
    {"ToolingItem(1)", Off, When::Always, When::Unset},
    {"ToolingItem(2)", Off, When::Always, When::Unset},
    {"MicroTagsItem", Off, When::Always, When::Always},
    {"DoubleHitsItem", Off, When::Punch, When::Punch},
    {"SettingsItem(1)", Off, When::Punch, When::Punch},
    {"SettingsButton(1)", Keep, When::Punch, When::Unset},
    {"SettingsItem(2)", Off, When::Profiler, When::Profiler},
    {"SettingsButton(2)", Keep, When::Profiler, When::Unset},
    // Modify.
    {"ModifyMenu", Off, When::Always, When::Unset},
    {"RefitSheetItem", Off, When::Always, When::Unset},
    {"RotateSheetMenu", Off, When::Always, When::Unset},
    {"RotateSheetItem(1)", Off, When::Always, When::Unset},
    {"RotateSheetItem(2)", Off, When::Always, When::Unset},
    {"RotateSheetItem(3)", Off, When::Always, When::Unset},
    {"FlipSheetMenu", Off, When::Always, When::Unset},
    {"FlipSheetItem(1)", Off, When::Always, When::Unset},
    {"FlipSheetItem(2)", Off, When::Always, When::Unset},
    {"FlipSheetItem(3)", Off, When::Always, When::Unset},
    {"FindShapesItem", Off, When::Always, When::Unset},
    {"AllPunchShapesItem", Off, When::Punch, When::Punch},
    {"sep504", Keep, When::Unset, When::Punch},
    {"sep505", Keep, When::Unset, When::Punch},
    {"CreatePatternMenu", Off, When::Punch, When::Punch},
    {"CreatePatternItem(1)", Off, When::Punch, When::Unset},
    {"CreatePatternItem(2)", Off, When::Punch, When::Unset},
    {"CreatePatternItem(3)", Off, When::Punch, When::Unset},
    {"MPunchFrame", Keep, When::Unset, When::Punch},
    {"CornerItem(3)", Keep, When::Profiler, When::Profiler},
    {"SortToolsItem", Off, When::PunchSingle, When::HideIfNoPunch},
    {"MSortButton(1)", Keep, When::PunchSingle, When::Unset},
    {"ReorderItem", Off, When::Always, When::Unset},
    {"SplitMultItem", Off, When::MultiPart, When::Unset},
    {"ExplodeItem", Off, When::MultiPart, When::Unset},
    {"MPartButton(3)", Keep, When::MultiPart, When::Unset},
    {"MPartButton(4)", Keep, When::MultiPart, When::Unset},
    {"AddPartItem", Off, When::Always, When::Unset},
    {"MultipartItem", Off, When::SinglePart, When::SinglePart},
    {"MPartButton(2)", Keep, When::SinglePart, When::Unset},
    // View and Options.
    {"ViewMenu", Off, When::Always, When::Unset},
    {"RedrawItem(3)", Keep, When::Punch, When::Punch},
    {"OptionMenu", Off, When::Always, When::Unset},
    {"SnopItem(2)", Keep, When::Unset, When::Punch},
    {"ShowItem(2)", Keep, When::Punch, When::Punch},
    {"ShowItem(3)", Keep, When::Punch, When::Punch},
    {"ShowItem(5)", Keep, When::Punch, When::Punch},
    {"ShowItem(4)", Keep, When::Always, When::Always},
    {"IToolingItem(0)", Keep, When::Always, When::Unset},
    {"IToolingItem(1)", Keep, When::Always, When::Unset},
};

// Reads the global settings at each call and keeps nothing, so a change of machine or sheet shows
// at the next update.
bool Holds(When rule) {
  const bool punch = Machine.PunchMachine != 0;
  const bool multi = Drawing.MultiPartSheet != 0;
  switch (rule) {
    case When::Always: return true;
    case When::Punch: return punch;
    case When::Profiler: return Machine.ProfilerPresent != 0;
    case When::PunchSingle: return punch && !multi;
    case When::Clamps: return Machine.ClampCount > 0;
    // Needs both conditions, while ClampsSet looks at the sheet alone. With clamps set on a
    // machine that does not reposition, "RepositionItem(1)" is disabled and "RepositionItem(2)"
    // enabled.
    case When::Reposition: return Machine.RepositionAvailable != 0 && Drawing.ClampsSet != 0;
    case When::ClampsSet: return Drawing.ClampsSet != 0;
    case When::MultiPart: return multi;
    case When::SinglePart: return !multi;
    case When::HideIfNoPunch: return punch;
    // Callers test for Unset before they ask, because this false would otherwise disable or hide
    // the control.
    case When::Unset: return false;
  }
  // Every enumerator returns above; this line covers only a value outside the enumeration.
  return false;
}

// The separator before the turret items, "Active Turret" and "View Turret".
void ApplyTurretRule() {
  // Besides setting controls this writes to Drawing: with punching but no saved layouts the active
  // turret is reset. A new rule for these three controls belongs here, as the table has no entries
  // for them.
  if (Machine.PunchMachine == 0) {
    for (const char* name : {"sep707", "TurretItem(1)", "TurretItem(2)"}) {
      HostSetEnabled(name, false);
      HostSetVisible(name, false);
    }
    // Without punching the active turret and its check mark are left untouched.
    return;
  }
  HostSetVisible("sep707", true);
  // The check mark follows the turret number alone, which is not compared with the layout count.
  // Number 3 with 2 layouts is checked; number 3 with 0 layouts becomes 0 and is unchecked and
  // disabled.
  if (Material.TurretLayoutCount > 0) {
    HostSetEnabled("TurretItem(1)", true);
    HostSetChecked("TurretItem(1)", Drawing.ActiveTurret.Number > 0);
  } else {
    // A turret chosen before cannot stay active without a saved layout.
    Drawing.ActiveTurret.Number = 0;
    Drawing.ActiveTurret.Description.clear();
    HostSetChecked("TurretItem(1)", false);
    HostSetEnabled("TurretItem(1)", false);
  }
  HostSetVisible("TurretItem(1)", true);
  // The second item needs no saved layout: a punching machine is enough.
  HostSetEnabled("TurretItem(2)", true);
  HostSetVisible("TurretItem(2)", true);
}

}  // namespace

// Locks by control name through the host and remembers no earlier state, so UpdateCommandMenus
// works every state out anew instead of restoring it.
void DisableCommandMenus() {
  for (const MenuControl& c : kMenuControls) {
    if (c.DisableOff) HostSetEnabled(c.Name, false);
  }
  HideQuickPanels();
}

// The reference is only read here: refresh keeps its value, and callers pass a variable because a
// literal cannot bind to it.
void UpdateCommandMenus(std::int16_t& refresh) {
  for (const MenuControl& c : kMenuControls) {
    // Enabling and visibility are settled separately, so a control can be set in one and left
    // alone in the other.
    if (c.Enabled != When::Unset) HostSetEnabled(c.Name, Holds(c.Enabled));
    if (c.Visible == When::HideIfNoPunch) {
      // Only the failing case acts. With punching nothing is called, where an ordinary rule would
      // show the control.
      if (!Holds(c.Visible)) HostSetVisible(c.Name, false);
    } else if (c.Visible != When::Unset) {
      HostSetVisible(c.Name, Holds(c.Visible));
    }
  }
  ApplyTurretRule();
  // The link is optional and may be empty, so it is tested before the call.
  if (MainSession.Links.SetKeyPreview) MainSession.Links.SetKeyPreview(true);
  // With refresh at 0 the quick panels stay as they are, which after DisableCommandMenus means
  // hidden unless something else has shown them.
  if (refresh != 0) UpdateQuickPanels();
}
