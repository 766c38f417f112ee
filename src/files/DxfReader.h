#pragma once
// Reading a DXF file into entity records. The whole file is read into
// memory once and three passes run over that buffer: the line types of the
// TABLES section, the block definitions of the BLOCKS section (held in
// memory for this one read, never written anywhere) and the ENTITIES
// section, whose entities become records:
//
//   POINT -> punch (210); LINE -> line profile (120) or, with a dashed or
//   dotted line type, bend line (105); ARC -> arc profile (130) or circle
//   (151); CIRCLE -> circle; TRACE, SOLID -> line profiles along the edges
//   (corners 1, 2, 4, 3); POLYLINE with VERTEX, and LWPOLYLINE -> one line
//   or arc profile a segment; INSERT -> the block's entities, placed by the
//   block's base point and the INSERT's scales, rotation and insertion
//   point.
//
// POINT, LINE and 3D polylines are given in world coordinates; ARC,
// CIRCLE, TRACE, SOLID, 2D polylines, LWPOLYLINE and the placement of an
// INSERT in their own, which an extrusion pointing down (group 230 below 0)
// mirrors in X. An INSERT whose extrusion does not run along Z is left out
// and counted; so are the entities of paper space (DxfReadNotes).
//
// A section starts only at its groups 0 SECTION and 2 name. Entities of
// other kinds are passed over; those that carry an outline are counted
// (DxfReadNotes), as are the entities whose values lie beyond a record's.
//
// Lines may end in LF, CR LF or CR. Every coordinate, radius and insertion
// offset is multiplied by the unit factor (25.4 when the file is taken to
// be in inches). The records are built with their derived data and no tool;
// the caller decides whether and where they go.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/EntityRecord.h"

namespace workfiles {
class RecordRoom;
}

// How a read ended. Only Complete records stand for the whole file.
enum class DxfReadResult {
  Complete,   // the file ends with its "0" / "EOF" group
  Empty,      // nothing but blanks and line ends
  NotDxf,     // it does not open with a "0" / "SECTION" group
  CutShort,   // it ends before its "0" / "EOF" group
  TooLarge,   // the blocks expand beyond the records a drawing can hold
  BadNumber,  // a flags group holds no number, or one beyond 16 bits
  Unreadable  // the file cannot be opened or read
};

// Entities of one kind and how many of them.
struct DxfKindCount {
  std::string Kind;  // the entity's name, in capitals
  std::uint64_t Count = 0;
};

// What a Complete read left out that the user is told about.
struct DxfReadNotes {
  // Arcs (ARC, CIRCLE, polyline segments with a bulge) of blocks inserted
  // with unequal X and Y scales, which would be ellipses.
  bool ArcsLeftOut = false;
  // Entities of kinds the reader does not take that carry an outline
  // (ELLIPSE, SPLINE, HATCH, 3DFACE, MTEXT ...), by kind, the most first;
  // texts, dimensions and the like, which carry none, are not counted.
  // An entity of a block counts once for every INSERT that places it.
  std::vector<DxfKindCount> KindsLeftOut;
  // Entities whose values lie beyond what a record's 32-bit numbers hold
  // (POINT, LINE, ARC, CIRCLE; a TRACE, SOLID or polyline once when a
  // piece of it does), by kind, the most first.
  std::vector<DxfKindCount> BeyondRange;
  // Entities of a paper-space layout (group 67 = 1, or standing in a
  // *Paper_Space block) that carry an outline: a sheet frame or a title
  // block, not the part. An entity of a block counts once an INSERT.
  std::uint64_t PaperSpace = 0;
  // INSERTs whose extrusion does not run along Z: their blocks lie out of
  // the part's plane.
  std::uint64_t TiltedInserts = 0;
  // ARCs whose sweep is more than 359 degrees but short of 360, kept as
  // whole circles. An ARC of a block counts once an INSERT.
  std::uint64_t ClosedArcs = 0;
};

// The records one import produces at most, and the block entries it makes
// at most (a guard against blocks that insert each other many times over).
// The expansion of every INSERT of the file is counted before it is built,
// so a file that would pass either bound ends as TooLarge early.
constexpr std::size_t kDxfMaxRecords = 2000000;

// Reads DXF text; `records` receives the converted entities in file order.
// The conversion of POINT, LINE, ARC and CIRCLE entities is spread over
// `threads` threads (0: as many as suit the file), with the same records
// whatever their number.
// `notes`, when given, receives what a Complete read left out.
DxfReadResult ReadDxfText(std::string_view text, double unitFactor, std::vector<core::EntityRecord>& records,
                          unsigned threads = 0, DxfReadNotes* notes = nullptr);
// Reads the file at `path` into memory in one go and then as ReadDxfText.
DxfReadResult ReadDxfFile(const std::string& path, double unitFactor, std::vector<core::EntityRecord>& records,
                          unsigned threads = 0, DxfReadNotes* notes = nullptr);
// The same reads with the records put in `room` from index `from` on, the
// records before it kept and those after them cut off: the room of the
// decoded records that a work file's store lends, whose memory is there
// already, so that an import fills no fresh memory. The records are those
// the reads into a list give.
DxfReadResult ReadDxfText(std::string_view text, double unitFactor, workfiles::RecordRoom& room, std::size_t from,
                          unsigned threads = 0, DxfReadNotes* notes = nullptr);
DxfReadResult ReadDxfFile(const std::string& path, double unitFactor, workfiles::RecordRoom& room, std::size_t from,
                          unsigned threads = 0, DxfReadNotes* notes = nullptr);

// A polyline segment with a non-zero bulge from (x1, y1) to (x2, y2), in
// millimetres: one arc profile ending at the two vertices, or a line
// profile when the arc would be shorter than 1, its radius below 0.2 or its
// sagitta below the match tolerance; degenerate results are dropped.
// The four coordinates are rounded to 4 decimals in place, so the next
// segment starts from the rounded point. True when a record was appended.
bool ConvertBulgeSegment(core::EntityRecord& record, double& x1, double& y1, double& x2, double& y2,
                         double bulge, std::vector<core::EntityRecord>& records);

// The record of such a segment as ConvertBulgeSegment makes it, the four
// coordinates rounded alike, not yet completed: true when ConvertBulgeSegment
// goes on to append it (AppendDxfRecord), false where it drops it.
bool MakeBulgeSegment(core::EntityRecord& record, double& x1, double& y1, double& x2, double& y2, double bulge);

// Completes a converted record (derived data) and appends it, unless one of
// its numbers came from a value that was no number. True when appended.
bool AppendDxfRecord(core::EntityRecord& record, std::vector<core::EntityRecord>& records);

// A value as a number, blanks at either end and a leading "+" allowed; NaN
// when the text is no number.
double DxfValue(std::string_view text);

// The key a block is known by: its name trimmed, in capitals, without a
// leading "*" (the rest trimmed again).
std::string DxfBlockKey(std::string_view name);
