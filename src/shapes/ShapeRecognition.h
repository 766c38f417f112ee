#pragma once
// Finding standard shapes among loose geometry: the five recognition passes
// turn groups of untooled line and arc profiles into circles, single-Ds,
// double-Ds, obrounds and rectangles, and the builders make each shape's
// record from its group. The passes work on the drawing's records in
// memory; the caller writes the result once (with the bend associations
// following, edit/RecordRewrite.h).
//
//   FoundDrawing d(MainEntities());   // records 2 .. RecordCount, old numbers 2 ..
//   RunShapeRecognisers(d);
//   PutProfilesLast(d);               // then written through RecordRewrite

#include <cstdint>
#include <vector>

#include "core/EntityRecord.h"

// The drawing being searched: every record from 2 on with the number it had
// when the search began (0 for a record made by the search). A record
// removed by a builder stays in place marked gone until Compact, so that
// record order and numbering within a pass are those of the file.
struct FoundDrawing {
  FoundDrawing() = default;
  explicit FoundDrawing(std::vector<core::EntityRecord> records);

  std::vector<core::EntityRecord> Records;
  std::vector<std::int32_t> From;  // old record number, 0 new
  std::vector<char> Gone;          // removed by a builder

  std::size_t Size() const { return Records.size(); }
  // Drops the removed records; the old numbers of those that stay follow.
  void Compact();
  // The old numbers of the records dropped so far by Compact.
  std::vector<std::int32_t> Dropped;
};

// A group of records handed to a builder: element 0 the count, then the
// indexes into FoundDrawing (member 1 the base). Indexes are 32-bit, so
// drawings beyond 32,767 records are searched like any other.
using ShapeMemberList = std::vector<std::int32_t>;

// The five passes, in the order Find Shapes runs them.
void FindCircles(FoundDrawing& d);
void FindSingleDs(FoundDrawing& d);
void FindDoubleDs(FoundDrawing& d);
void FindObrounds(FoundDrawing& d);
void FindRectangles(FoundDrawing& d);
void RunShapeRecognisers(FoundDrawing& d);

// Whether the half arc p completes the circle of the base half arc q:
// centres and radii within ShapeTolerance, start angles that fit (compared
// as stored, without wrapping at 360) and ends that meet.
bool IsHalfCirclePair(const core::EntityRecord& p, const core::EntityRecord& q);

// The builders: each writes the shape in the place of member 1 and marks
// the members it takes as gone. The rectangle and obround builders leave
// everything as it was when their members do not chain end to end; true
// when a shape was written.
bool BuildFoundCircle(FoundDrawing& d, const ShapeMemberList& m);
bool BuildFoundSingleD(FoundDrawing& d, const ShapeMemberList& m);
bool BuildFoundDoubleD(FoundDrawing& d, const ShapeMemberList& m);
bool BuildFoundObround(FoundDrawing& d, const ShapeMemberList& m);
bool BuildFoundRectangle(FoundDrawing& d, const ShapeMemberList& m);

// Takes the drop mark (1000) off every record and moves the line and arc
// profiles and the outside shapes (151 to 156 and 175 with CompSide above
// 0) to the end, each run in its former order.
void PutProfilesLast(FoundDrawing& d);
