#pragma once
// What Apply Tooling and the tooling of like entities share: the run's
// pierce punches waiting for their place, the sheet orientation kept in
// step with the scan, the tool letters, the size a shape takes from its
// tool and the pierce punch.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/EntityRecord.h"

struct EditSession;

struct MarkedToolingRun {
  explicit MarkedToolingRun(EditSession& session) : S(session) {}
  // The window whose drawing the run tools.
  EditSession& S;
  // Each pierce punch with the record it goes before, numbered as the run
  // found them.
  std::vector<std::pair<std::int32_t, core::EntityRecord>> Punches;
  // The drawing holds Flip / Rotate records: the sheet orientation changes
  // along the scan (the main drawing only; the tooling drawing has no
  // sheet).
  bool Flips = false;
  // An entity was tooled.
  bool Changed = false;
};

// Tools the marked untooled entities like the one at `end`, just tooled
// (ToolingTemplate, Command.CurrentEntity).
void ToolLikeEntities(MarkedToolingRun& run, std::int32_t end);
// Finishes a tooled entity and writes it to record n: its leads and pierce
// block as its tool letter keeps them, unmarked, recomputed, drawn; its
// pierce punch (Type 210) waits in the run for its place before it.
void FinishTooled(MarkedToolingRun& run, std::int32_t n, core::EntityRecord& record,
                  const core::EntityRecord& punch);
// A marked record passed over untooled: unmarked, written and drawn.
void UnmarkPassed(EditSession& s, std::int32_t n, core::EntityRecord& record);
// The straight leads of profile-head tooling on a shape take its angle and,
// inside it, no more than its first size; the pierce punch with `pierce`
// goes to the lead-in's start (a circle's start without a straight
// lead-in). False when there is no such start: `pierce` is then untooled.
bool SettleAppliedShapeLeads(core::EntityRecord& shape, core::ToolingBlock& pierce, std::int16_t pierceFlag,
                      core::EntityRecord& punch);
// Draws an entity in a mode on the window's canvas (the main one with the
// sheet orientation as it stands before it), and counts a tooled block
// into the main drawing's tools in use, which the tooling dialogs of both
// windows offer.
void DrawMarkedEntity(EditSession& s, std::int32_t n, const core::EntityRecord& record, std::int16_t mode);
void CountToolInUse(const core::EntityRecord& record, const core::ToolingBlock& block);
// The end of a command of the Tooling menu that `changed` records (the main
// drawing's restore copy, the tooling drawing's end of change), which takes
// the change back when one of its writes failed unsaid; true when the
// command changed the drawing and the change stands.
bool ChangeStands(EditSession& s, bool changed);
// Lets the window's events run once (the Pause key is seen then).
void YieldOnce(EditSession& s);
// Records of the window's work file: in place (valid until the next write),
// read and written.
const core::EntityRecord* SessionRecord(EditSession& s, std::int32_t n);
bool ReadSessionRecord(EditSession& s, std::int32_t n, core::EntityRecord& record);
bool WriteSessionRecord(EditSession& s, std::int32_t n, const core::EntityRecord& record);
// After a command of the Tooling menu: the tools in use of the main drawing
// (with the tools inside associative toolings and multi-parts) and, in the
// tooling window, of its own drawing.
void RebuildToolsInUse(EditSession& s);

// A punching tool's letter: "A" to "M" or "S".
bool IsPunchLetter(const core::FixedText<1>& letter);
// The angle of a straight lead of profile-head tooling on a shape, added
// to the shape's angle, by type and side.
double ShapeLeadOffset(std::int16_t type, std::int16_t compSide);
// The pierce punch at (x, y) with the pierce tool, when "Punch Pierce" is
// on and a pierce tool is chosen; `punch` stays as it is otherwise.
void BuildPiercePunch(core::EntityRecord& punch, std::int16_t pierceFlag, const core::ToolingBlock& pierce,
                      double x, double y);
// The size a shape takes from the tool that punches it whole (inside or
// without compensation only): a D-shape the tool's diameter and height, an
// obround the tool's length and width within `tol` or smaller, a rad-rect
// the larger sizes of a rad-square or rad-rect tool along its angle and the
// tool's corner radius.
void AdoptDShapeSize(core::EntityRecord& shape, const core::ToolingBlock& tool);
void AdoptObroundSize(core::EntityRecord& shape, const core::ToolingBlock& tool, double tol);
void AdoptRadRectSize(core::EntityRecord& shape, const core::ToolingBlock& tool);
// Equal as single-precision reals.
bool SameSingle(double a, double b);
