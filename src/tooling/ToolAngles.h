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

// Turns the record's tooling with the record by `rotation` degrees; tooling
// that cannot follow is removed.
void RotateEntityTooling(core::EntityRecord& record, double rotation);
// A direction angle after a mirror in X (axis 1) or in Y (axis 2).
double MirrorToolAngle(double angle, std::int16_t axis);
// A tool on a fixed station brought to `mirrored`, its angle once its
// entity is mirrored: kept where its shape repeats at that angle ("B", "C"
// and "M" every 90 degrees, "D", "E", "F" and "H" every 180), else given,
// as RotateEntityTooling gives a turned one, the first allowed angle of its
// library record (its sizes, a slot at its station and its present angle)
// at which it stands so. False, the block unchanged, when the record has
// none.
bool MirrorFixedTool(core::ToolingBlock& tool, double mirrored);
// A tool on a fixed station brought to `angle`, its angle once its entity
// is turned: kept where its shape, repeating `repeats` times a turn, stands
// at that angle, else given the first allowed angle of its library record
// (its sizes, a slot at its station and its present angle) at which it
// stands so. False, the block unchanged, when the record has none.
bool TurnFixedTool(core::ToolingBlock& tool, double angle, int repeats);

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
