#pragma once
// Tool angles that follow the tools' symmetry, sheet rotations and mirrors:
// index angles of auto-index tools brought into the range their symmetry
// allows, the index angles at which a drawing uses a tool, line profiles
// brought into one direction, tooling turned with an entity, and a
// direction angle mirrored in X or Y; and the rotation symmetry of an
// associative tooling's drawing.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/EntityRecord.h"
#include "workfiles/EditSession.h"

// How far a letter's symmetry reduces an index angle.
enum class IndexSymmetry {
  Stored,      // NormaliseIndexAngles: A to 0, B C M below 90, D E F H J below 180
  Listed,      // the listed and the turned rectangle angles: B C below 90, D E F H below 180
};
// The index angle normalised, reduced by the letter's symmetry and rounded
// to 4 decimals.
float ReducedIndexAngle(const core::FixedText<1>& letter, double angle, IndexSymmetry table);

// The pass over records 2 to RecordCount of a session's work file: every
// record whose first tool is not "U" and which has a tooled block on an
// auto-index station gets that block's index angle reduced (Stored) and is
// written back. The tooling drawing's pass (ReduceToolingToolAngles) is the
// same on ToolingSession.
void NormaliseIndexAngles(EditSession& s);
void NormaliseIndexAngles();  // the main drawing

// The distinct index angles (entries 1 to n, ascending; -999 for tooling
// turning along an arc) at which records 2 to RecordCount of the session's
// drawing use the tool; n, 0 for a tool on a fixed station. Entry 0 is 0.
std::int16_t ListToolIndexAngles(EditSession& s, const core::ToolingBlock& tool, std::vector<double>& angles);

// A line profile pointing into the lower half-plane is reversed (points
// exchanged, compensation negated); its angle is stored within 0 to 360.
void NormaliseLineDirection(core::EntityRecord& record);

// How the hole of a tool letter repeats, one table for every turn and
// mirror: the outline at an angle a is the outline at a + k * 360 / Repeats,
// and its mirror about the axis `Mirror` of its own frame is itself. B, C,
// D, E, F, H, J and M are symmetric about both of their own axes (their own
// X axis is named), G, I, K and L about their own Y axis only (the
// single-D's flat lies on the +Y side at angle 0), and S follows no mirror.
// A, the profile head and the letters that are no punch ("U", "X", "Y",
// blank) have no entry: their hole has no angle to follow.
enum class ToolMirror { OwnX, OwnY, None };
struct ToolSymmetry {
  int Repeats = 1;
  ToolMirror Mirror = ToolMirror::None;
};
// False for a letter without an entry.
bool SymmetryOfTool(const core::FixedText<1>& letter, ToolSymmetry& symmetry);
// Whether a tool of the letter punches at angle a + turn the hole it
// punches at a (true for a letter without an entry).
bool HoleRepeatsUnder(const core::FixedText<1>& letter, double turn);
// The angle at which a tool of the letter punches the hole it punches at
// `angle` mirrored in X (x to -x) when axisX and in Y (y to -y) when axisY;
// false when it cannot (S in one axis). Both axes are a half turn.
bool MirroredToolAngle(const core::FixedText<1>& letter, double angle, bool axisX, bool axisY, double& mirrored);
// Whether the tool at its own angle (its tool angle and its index angle)
// punches the hole of its letter at `wanted` (one of the angles the table
// says repeat it).
bool ToolPunchesAt(const core::ToolingBlock& tool, double wanted);
// Whether a shape's or a profile's fixed tool, which keeps its angle
// through a mirror, still punches its hole mirrored there. A block of a
// letter the table does not hold (an associative tooling) passes only where
// the entity's angle before the mirror is its angle after.
bool FixedToolSurvivesMirror(const core::ToolingBlock& tool, bool axisX, bool axisY, double entityBefore,
                             double entityAfter);

// Turns the record's tooling with the record by `rotation` degrees, each
// block so that it punches its hole turned: an auto-index tool turns its
// index angle, a fixed one takes the turned angle or one of its repeats
// (TurnFixedTool). A record one of whose tools cannot follow loses both.
void RotateEntityTooling(core::EntityRecord& record, double rotation);
// A direction angle after a mirror in X (axis 1) or in Y (axis 2).
double MirrorToolAngle(double angle, std::int16_t axis);
// A tool on a fixed station brought to punch its hole mirrored (in X when
// axisX, in Y when axisY): kept where it already does, else given the first
// allowed angle of its library record (its sizes, a slot at its station and
// its present angle) at which it does. False, the block unchanged, when the
// record has none or the tool follows no such mirror.
bool MirrorFixedTool(core::ToolingBlock& tool, bool axisX, bool axisY);
// A tool on a fixed station brought to punch its hole turned by `turn`:
// kept where it already does, else given the first allowed angle of its
// library record at which it does. False, the block unchanged, when the
// record has none.
bool TurnFixedTool(core::ToolingBlock& tool, double turn);
// An auto-index tool's index angle mirrored so that the tool punches its
// hole mirrored; false, the block unchanged, when it cannot (S).
bool MirrorIndexedTool(core::ToolingBlock& tool, bool axisX, bool axisY);

// The tools that one command turning or mirroring entities took off them,
// gathered record by record and told once: by name in the order met, each
// with the number of entities it left.
class RemovedTools {
 public:
  // Counts the tools of `before` (its two blocks) that `after`, the same
  // record after the change, no longer holds.
  void Count(const core::EntityRecord& before, const core::EntityRecord& after);
  // Counts one entity that lost the one tool `name`.
  void CountOne(const std::string& name);
  bool Empty() const { return tools_.empty(); }
  // "<what> Removed From n Entities !", a blank line, `why` and each tool
  // on a line of its own with its count.
  std::string Message(const std::string& why, const std::string& what = "Tooling") const;

 private:
  void AddTool(const std::string& name);
  int entities_ = 0;
  std::vector<std::pair<std::string, int>> tools_;
};

// The rotation step in degrees after which the tooling drawing at `path`
// repeats: 1 when nothing in it fixes an angle, else 90, 180 or 360; 0 for
// an empty path or a missing drawing. It is the part rotation step
// (workfiles/PartRotation.h): one rule for every drawing, an associative
// tooling counting as the step of its own stored drawing.
float ToolingSymmetry(const std::string& path);
// ToolingSymmetry of an associatively tooled entity's library drawing.
float EntityToolingSymmetry(const core::EntityRecord& record);
