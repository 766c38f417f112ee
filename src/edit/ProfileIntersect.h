#pragma once
// Where two line or arc profiles cross, and moving one end of a profile to
// a point: the intersection snap, the trim to the sheet edges and the trim
// and extend commands use them.
//
// Arcs are crossed as chains of short chords walked in a fixed direction:
// the arc given first from its start to its end, the arc given second from
// its end to its start. So where a profile crosses an arc twice the answer
// is always the same one of the two: a line first and an arc second give
// the crossing nearer the arc's end, an arc first and a line second the one
// nearer the arc's start, two arcs the one nearer the first arc's start.
//
// Results: 2 a crossing on both profiles; 1 the crossing computed last lies
// on the extension of at least one of them; 0 the segments crossed last are
// parallel (the point is then (-999, -999)). A segment counts a crossing
// up to one of its lengths behind its start as its own.

#include <cstdint>

#include "core/EntityRecord.h"

constexpr std::int16_t kCrossingParallel = 0;
constexpr std::int16_t kCrossingOutside = 1;
constexpr std::int16_t kCrossingOnBoth = 2;

// Line / line, line / arc, arc / line and arc / arc by the types of a and
// b; any other pair gives 0 and leaves p as it was.
std::int16_t IntersectProfiles(const core::EntityRecord& a, const core::EntityRecord& b, core::PointXY& p);
std::int16_t IntersectLineLine(const core::EntityRecord& a, const core::EntityRecord& b, core::PointXY& p);
std::int16_t IntersectLineArc(const core::EntityRecord& a, const core::EntityRecord& b, core::PointXY& p);
std::int16_t IntersectArcLine(const core::EntityRecord& a, const core::EntityRecord& b, core::PointXY& p);
std::int16_t IntersectArcArc(const core::EntityRecord& a, const core::EntityRecord& b, core::PointXY& p);

// The same answers by crossing every pair of segments of the walk, with no
// pair passed over (kept to check the search above against it).
std::int16_t IntersectProfilesByWalk(const core::EntityRecord& a, const core::EntityRecord& b, core::PointXY& p);

// Moves the start (which 1) or the end (which 3) of a line profile to p
// and brings its length and angle into line; any other `which` moves no
// point.
void MoveLineEnd(core::EntityRecord& line, const core::PointXY& p, std::int16_t which);
// Moves the start (which 1) or the end (3) of an arc profile to p: the
// angle of p about the centre becomes the new start or end angle and the
// arc keeps its radius and its direction of travel.
void MoveArcEnd(core::EntityRecord& arc, const core::PointXY& p, std::int16_t which);
