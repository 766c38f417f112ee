#pragma once
// The associative tooling window ("ITooling"): a second, reduced editing
// window over its own work drawing (ToolingSession) for one shape cut-out.
// An opener puts the shape into Command.CurrentEntity, sets
// ToolingMode.ModeTag and shows the window; the window sets itself up for
// the shape, lets the user choose or make a tooling, and on closing hands
// the shape back in Command.CurrentEntity.

#include <cstdint>
#include <string>

#include "core/EntityRecord.h"
#include "workfiles/SubsystemLinks.h"

namespace platform {
class Form;
}

// What the window knows of the shape it tools while it is open.
struct IToolState {
  core::EntityRecord ShapeEntity;   // the shape as ordered, handed back on Ok
  core::EntityRecord HandedIn;      // the shape as the opener handed it in, handed back on Cancel
  core::EntityRecord WorkShape;     // the ordered shape centred on the origin
  core::EntityRecord UntooledShape; // record 2 of 0.drw
  core::EntityRecord SheetRecord;   // record 1 of 0.drw
  std::int16_t ShapeMarked = 0;
  float ShapeAngle = 0.0f;          // the angle as handed in: stored toolings must fit it
  std::int16_t ShapeCompensation = 0;
  std::int16_t ShapeIsCustom = 0;
  std::string Description;
  std::string LibraryFolder;        // ends in "\"
  std::string LkpPath;
  std::string UntooledPath;
  ToolingEntry SelectedEntry;
  std::string SelectedPath;         // the <n>.drw in the work file; empty for the untooled geometry
  std::int16_t ComboChosen = 0;
  std::int16_t EventsSuppressed = 0;
  std::int16_t ComboHasFocus = 0;
  std::string ComboTextShown;       // the description box's text before its list was opened
  int ComboIndexShown = -1;         // the list's entry last chosen and loaded (-1 none since its fill)
  std::int16_t FillingCombo = 0;    // the list's fill chooses and loads its entry itself
  int Opening = 0;                  // which opening of the window this is
  std::int16_t SetUpDone = 0;       // the first focus of this opening has run
  std::int16_t CommandCodeLifted = 0;
  bool Accepted = false;            // Ok stored or chose a tooling for the shape

  void Reset() { *this = IToolState{}; }
};

extern IToolState ITool;

// The caption's lead text; the shape description follows it.
constexpr const char* kIToolCaption = "Associative Tooling :  ";

// The description of a shape whose sizes are already in order: "Circle 10mm
// - Inside", "Rad-Rect 20x10r2mm at 120° - Inside" (the angle only on a
// punching machine, the degree sign as the program's text encodes it).
std::string ShapeToolingDescription(const core::EntityRecord& ordered);
// Puts a rad-rect's or rectangle's sizes in order (first the larger, the
// angle turned back by 90; equal sizes bring the angle into 0 to 90) and
// rounds its sizes and corner radius to 3 decimals, as the window tools it.
// Other shapes are left as they are.
void OrderShapeSizes(core::EntityRecord& shape);

// The set-up on the window's first focus: true with the caption
// ("Associative Tooling :  " and the description), false with an empty one.
// Clears the mark, pierce block and leads of the entity it is given.
bool SetUpShapeTooling(core::EntityRecord& entity, std::string& caption);

// The window, built once.
platform::Form& IToolingForm();
// Shows the window modeless for the shape in Command.CurrentEntity.
void ShowITooling();
// Brings the open window back to the front.
void ReshowITooling();
// The window's buttons as a user presses them; false when the close was
// refused (an operation of the window runs).
bool PressIToolOk();
bool PressIToolCancel();
// A close request from the close box.
bool CloseITooling();

// Gives the entity the newest stored tooling of its library folder that
// fits its angle ("U" block; pierce and leads cleared); false, the entity
// unchanged, when none fits or the newest fitting one is the untooled
// geometry. The library is only read.
bool ApplyLatestTooling(core::EntityRecord& entity);
// Clears every "U" reference of the main drawing whose stored drawing,
// untooled geometry or list is missing for the levels (a custom shape keeps
// the untooled-geometry reference); the records are rewritten in place.
// One warning then tells how many entities lost their tooling and names
// each missing tooling with its count; nothing is said when none was
// cleared. A write that fails puts back the records already cleared and
// says "Disk Error !". The library is only read: a level or size folder it
// lacks is not made.
void CheckToolingReferences(const std::string& materialLevel, const std::string& libraryLevel);

// Fills the links that reach the window and its stored toolings.
void InstallIToolLinks();
