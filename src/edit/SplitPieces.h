#pragma once
// Splitting one entity record into its pieces: line and arc profiles,
// punches, line and arc patterns. Each split routine works out the pieces of
// one source record as a `SplitPlan`; `WriteSplitPlan` then writes them the
// one way every split writes:
//
//   SplitPlan plan = SplitCircle(record);
//   WriteSplitPlan(session, counter, record, plan, append);
//
// A plan that replaces the record (`Erase`) first erases the source from the
// window's canvas and takes it out of the window's marked count; each piece
// is then recomputed (`UpdateEntity`) unless the plan says it is final,
// counted, handed to `append` under its number and drawn, and a marked piece
// counts again. A plan that keeps the record writes it as it stands.
//
// Every routine reads its source only. Where a stored record has no valid
// split (a pitch of 0 or less, a hit count below 2 where the pitch is
// divided by the count less one, a flat that does not meet the circle, a
// count past 16 bits) the plan keeps the record whole, so a split never
// fails and never loses an entity.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/EntityRecord.h"
#include "workfiles/EditSession.h"

struct SplitPlan {
  // The source is replaced: erased first, its mark counted off and the mark
  // of each piece counted on.
  bool Erase = false;
  // Each piece is recomputed before it is written.
  bool Update = false;
  // The pieces could not be worked out: a scratch file of the split could
  // not be written (a full disk). The record is kept whole, and the command
  // that asked makes no change.
  bool WriteFailed = false;
  std::vector<core::EntityRecord> Pieces;
};

// The record written as it stands (no erase, no recomputation).
SplitPlan KeepWhole(const core::EntityRecord& record);
// An empty plan that replaces its source by recomputed pieces.
SplitPlan Replacement();

// Writes the pieces of a plan after `counter`, raising it by one for each
// piece; `append` writes the piece under the raised count. Drawing and the
// marked count are those of the session's window.
void WriteSplitPlan(EditSession& s, std::int32_t& counter, const core::EntityRecord& source,
                    SplitPlan& plan, const std::function<void(const core::EntityRecord&)>& append);

// The piece routines. `SplitLibraryShape` also shows the hourglass on the
// session's window and warns when the library drawing cannot be used.
SplitPlan SplitArcPattern(const core::EntityRecord& source);
SplitPlan SplitLinePattern(const core::EntityRecord& source);
SplitPlan SplitGridPattern(const core::EntityRecord& source);
SplitPlan SplitCircle(const core::EntityRecord& source);
SplitPlan SplitSingleD(const core::EntityRecord& source);
SplitPlan SplitDoubleD(const core::EntityRecord& source);
SplitPlan SplitObround(const core::EntityRecord& source);
SplitPlan SplitRadRect(const core::EntityRecord& source);
SplitPlan SplitRectangle(const core::EntityRecord& source);
SplitPlan SplitLibraryShape(EditSession& s, const core::EntityRecord& source);
// The pieces `SplitEntity` writes for a record: by type and tooling, one of
// the routines above, a line or arc profile's own pieces, the record whole,
// or nothing for a type below 100.
SplitPlan SplitPlanOf(EditSession& s, const core::EntityRecord& source);
// Segmenting into `pieces` equal parts (a count below 2 keeps the record).
SplitPlan SegmentPlanOf(const core::EntityRecord& source, std::int16_t pieces);

// A rectangle nibbled along its four sides: four tooled line profiles from
// the start corner `Points(1)`, sides 1 and 3 along size X with the first
// tool, sides 2 and 4 along size Y with the second tool (`Pierce`) or the
// first again. The rule says how each variant differs.
enum class SideRuns {
  CornerToCorner,
  // Each side stops short of the next corner by the reach, along it, of
  // the next side's tool, and is never shorter than its own tool's reach.
  Shortened,
  // The tool turns with each side: its first size along it, its second
  // across.
  ShortenedAutoIndex,
};
// The angle a tool's reach is judged by, against the side directions:
// tool angle plus index angle at 3 decimals, the first tool's own tool
// angle alone, or tool angle plus index angle held exactly.
enum class SideReach { Effective, ToolAngle, EffectiveExact };
// The nibble increment: none, the first pitch `Params(4)` on every side,
// or on a side whose tool is round, that tool's pitch (`Params(4)` for the
// first, `Params(5)` for the second).
enum class SideIncrement { None, FirstPitch, RoundToolPitch };
struct NibbledSides {
  bool RoundedDirections = true;  // side directions at 3 decimals
  SideRuns Runs = SideRuns::CornerToCorner;
  SideReach Reach = SideReach::Effective;
  bool TwoTools = false;     // sides 2 and 4 carry the second tool
  bool PierceReach = false;  // the second tool's reach shortens the sides along X
  bool AutoIndex = false;    // each side's tool is indexed along it
  bool Outside = false;      // side code +s x q, else -s x q
  SideIncrement Increment = SideIncrement::None;
  bool StartTag = false;     // the micro tag at the start of each side
  bool EndTag = false;       // and at its end
  bool RoundEndsFree = false;  // no end compensation on a round tool's side
};
SplitPlan SplitNibbledSides(const core::EntityRecord& rectangle, const NibbledSides& rule);
// A shape punched to scrap by one line through its centre c, `length` long
// along `angle`, with end compensation.
void PlaceCentreLine(core::EntityRecord& line, const core::PointXY& c, double length, double angle);

// Shared by the routines.

// Records 2 to the header's count of a library drawing, turned by `turn`
// degrees about the origin, read through a scratch copy of the given name
// in the program folder, which is deleted after; empty when the drawing
// cannot be read, and then `notWritten` (when given) tells whether that is
// because the copy could not be written or turned (a full disk).
std::vector<core::EntityRecord> TurnedLibraryRecords(const std::string& drawing, double turn,
                                                     const std::string& scratchName, bool* notWritten = nullptr);

// A cleared piece of a type with its name, the source's status code, mark
// flag and tool block.
core::EntityRecord NewPiece(const core::EntityRecord& source, std::int16_t type);
// The source's lead-in onto a piece, with the pierce block when the lead-in
// asks for its hole to be punched with the pierce tool.
void CarryLeadIn(const core::EntityRecord& source, core::EntityRecord& piece);
// +1 under quadrant code 1, else -1.
int QuadrantSign();
// The cut direction of the material as -1, 0 or +1 (any other value by its
// sign).
int CutDirectionSign();
// An untooled or profile-cut outline runs clockwise when its compensation
// side x cut direction x quadrant sign is -1.
bool OutlineRunsReversed(std::int16_t compSide);
// The direction flag of a rectangle's or rad-rect's outline: +1 runs it
// with positive turns, -1 with negative ones, 0 as the signs of its sizes
// give; compensation side x cut direction x quadrant sign.
int OutlineDirectionFlag(std::int16_t compSide);
// Rounded to 4 decimals (coordinates, lengths) and 3 (angles), half to even.
double Round4(double v);
double Round3(double v);
// A point from doubles, each coordinate rounded to 4 decimals.
core::PointXY RoundedXY(double x, double y);
// p + PolarToXY(length, angle), each coordinate rounded to 4 decimals.
core::PointXY StepRounded(const core::PointXY& p, double length, double angle);
// A straight piece from p to q: its ends, length (4 decimals) and direction
// (3 decimals).
void SetLineEnds(core::EntityRecord& piece, const core::PointXY& p, const core::PointXY& q);
// An arc piece about c of radius r from `from` to `to`, starting at the
// angle over the sweep, its middle point on the arc rounded.
core::EntityRecord ArcPiece(const core::EntityRecord& source, const core::PointXY& from, const core::PointXY& to,
                            const core::PointXY& c, double r, double start, double sweep);
// The direction (0 to below 360) of the offset from c to p.
double DirectionFrom(const core::PointXY& c, const core::PointXY& p);
// The point of a circle about c of radius r at the angle, rounded.
core::PointXY PointAt(const core::PointXY& c, double r, double angle);
// Hits along a path at a pitch, first and last at its ends: the whole part of
// length / pitch (towards zero) plus one. 0 when there is no such count of at
// least 2 within 16 bits (a pitch of 0 or less, a path shorter than the
// pitch, a value that is not finite).
int NibbleHits(double length, double pitch);
