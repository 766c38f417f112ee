#pragma once
// The Tooling menu's commands on the marked entities of the main drawing,
// all reached through RunToolingCommand (edit/EditCommands.h): item 0
// removes their tooling, 1 tools them one by one through the tooling
// dialogs in Apply mode (ApplyMarkedTooling), 2 forces one tool chosen once
// onto every marked entity it suits (ForceMarkedTooling), 3 opens the
// micro-tag dialog.
//
// Apply Tooling gives the tooling of each entity confirmed in its dialog to
// every other marked untooled entity like it, without a dialog. A pierce
// punch made from profile-head tooling stands directly before its profile;
// the run gathers them and puts them in place in one rewrite at its end,
// the bend associations following (record numbers do not move while the
// run goes on).
//
// The rules of each step are windowless and are called by the tests with
// records in memory.

#include <cstdint>
#include <functional>

#include "core/EntityRecord.h"
#include "workfiles/EditSession.h"

// What the tooling commands reach above editing; the main window fills them
// at start-up. Empty: the micro-tag dialog does not open, and no stored
// associative tooling is applied automatically.
struct MarkedToolingLinkSet {
  std::function<void()> ShowMicroTagForm;
  // Gives the entity the newest fitting stored associative tooling of its
  // shape and size; false when there is none.
  std::function<bool(core::EntityRecord&)> ApplyLatestTooling;
  void Reset() { *this = MarkedToolingLinkSet{}; }
};
extern MarkedToolingLinkSet MarkedToolingLinks;

// The entity as it was before its tooling dialog opened; the like entities
// are matched against it.
extern core::EntityRecord ToolingTemplate;

// The commands on a window's marked entities (RunToolingCommand has
// refused an empty marking and locked the menus already). Each is one undo
// checkpoint of that window's drawing, so one Undo takes the whole command
// back; the main drawing's also refreshes its restore copy. In the tooling
// window a shape is tooled through its IT tooling dialog, never through a
// second associative tooling window. The main window's are the calls
// without a session. Each is true when it changed the drawing: false when
// it was answered No, its checkpoint could not be taken, it tooled nothing
// or its change was taken back (a full disk).
bool RemoveMarkedTooling(EditSession& s);
bool ApplyMarkedTooling(EditSession& s);
bool ForceMarkedTooling(EditSession& s);
bool RemoveMarkedTooling();
bool ApplyMarkedTooling();
bool ForceMarkedTooling();
// The Tooling menu and its buttons of a window: 0 Remove, 1 Apply, 2 Force
// Tooling, 3 the micro-tag dialog; another item does nothing, without the
// warning. The main window's is RunToolingCommand (edit/EditCommands.h).
// The main drawing is marked changed only by a command that changed it
// (the micro-tag dialog marks it itself).
void RunToolingCommand(EditSession& s, std::int16_t item);

// Force Tooling. The pitch of a round tool ("A"; 0 for every other letter):
// the material's default nibble increment, else a quarter of the diameter,
// bounded to 0.1 .. 4, to two thirds of the diameter, to the material's
// maximum pitch when it has one and raised to the sheet thickness.
float ForcedPitch(const core::ToolingBlock& tool);
// Fits the forced tool onto one entity by the rule of its type and letter,
// writing the tool and the fields the rule names; false (the record maybe
// half changed, to be dropped) when the tool does not suit it. A round tool
// with a pitch of 0 or less suits nothing, nor an arc that would need more
// hits than its 16-bit count holds.
bool FitForcedTool(core::EntityRecord& entity, const core::ToolingBlock& tool, float pitch);

// Apply Tooling. The checks of the tooling a dialog gave `entity` (a copy of
// the record with its new tooling): false when it is not acceptable. They
// let a shape take the size of a tool that punches it whole, set the leads
// of profile-head tooling and build the pierce punch in `punch` (cleared
// first; Type 210 when there is one). `dialogShown` is false for the types
// that have no dialog (accepted unchanged).
bool AcceptAppliedTooling(core::EntityRecord& entity, core::EntityRecord& punch, bool dialogShown);

// Like entities. True when `candidate` is like the template `tmpl` for the
// tooling `current` (the template as tooled and accepted).
bool IsLikeEntity(const core::EntityRecord& tmpl, const core::EntityRecord& current,
                  const core::EntityRecord& candidate);
// Copies the tooling of `current` into a like candidate by its type, the
// sizes it takes, its leads turned with it and its pierce punch built in
// `punch`; false for a type that takes no tooling this way. `current`
// loses its pierce tool when a shape candidate has no straight lead-in.
bool TransferLikeTooling(const core::EntityRecord& tmpl, core::EntityRecord& current,
                         core::EntityRecord& candidate, core::EntityRecord& punch);
