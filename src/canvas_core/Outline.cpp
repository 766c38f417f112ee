// The outline table, its writer and the dispatch by tool letter.

#include "canvas_core/Outline.h"

#include "canvas_core/OutlineWriter.h"
#include "core/Helpers.h"
#include "canvas_core/Primitives.h"

using core::EntityRecord;
using core::ToolingBlock;

// The mirror state is read once here, so the arcs of one outline cannot mix both forms if the
// setting changes meanwhile.
OutlineWriter::OutlineWriter(ToolOutline& outline, double angle)
    : outline_(outline), angle_(angle), mirror_(ArcsMirrored()) {}

void OutlineWriter::Turn(double& x, double& y) const {
  core::RotatePoint(0.0, 0.0, x, y, angle_);
}

// For untuned coordinates only; points already turned go to TurnedLine, or the angle would be
// applied twice.
void OutlineWriter::Line(double x1, double y1, double x2, double y2) {
  Turn(x1, y1);
  Turn(x2, y2);
  TurnedLine(x1, y1, x2, y2);
}

void OutlineWriter::TurnedLine(double x1, double y1, double x2, double y2) {
  if (Full()) return;  // the table is bounded; the first segments are kept
  // Incremented before use, so entry 0 stays free and count_ is the index of the last segment
  // written.
  OutlineSegment& s = outline_.Segments[++count_];
  s.Kind = 'L';
  s.Values[1] = static_cast<float>(x1);
  s.Values[2] = static_cast<float>(y1);
  s.Values[3] = static_cast<float>(x2);
  s.Values[4] = static_cast<float>(y2);
}

// Only the angles are reflected, not the centre. An arc from 0 to 90 in an outline turned by 30
// becomes 30 to 120, and mirrored 240 to 330; the exchange keeps it running anticlockwise.
void OutlineWriter::Arc(double cx, double cy, double radius, double start, double end) {
  Turn(cx, cy);
  double a = core::AddAngles(start, angle_);
  double b = core::AddAngles(end, angle_);
  if (mirror_) {
    // Reflected in the X axis: each angle is taken from 360 and the two are
    // exchanged. The results lie in (0, 360] and are not normalised again.
    const double mirroredStart = 360.0 - b;
    b = 360.0 - a;
    a = mirroredStart;
  }
  PlainArc(cx, cy, radius, a, b);
}

// Stores the values as given, neither turned nor mirrored.
void OutlineWriter::PlainArc(double cx, double cy, double radius, double start, double end) {
  if (Full()) return;
  OutlineSegment& s = outline_.Segments[++count_];
  s.Kind = 'A';
  s.Values[1] = static_cast<float>(cx);
  s.Values[2] = static_cast<float>(cy);
  s.Values[3] = static_cast<float>(radius);
  s.Values[4] = static_cast<float>(start);
  s.Values[5] = static_cast<float>(end);
}

// Without the mark a reader would run on into segments left by a longer earlier outline.
void OutlineWriter::End() {
  if (Full()) return;  // 120 segments need no end mark
  outline_.Segments[count_ + 1].Kind = '*';
}

int OutlineSegmentCount(const ToolOutline& outline) {
  int n = 0;
  // The bound is tested before the element is read, so a full table without an end mark stops at
  // 120.
  while (n < ToolOutlineSize) {
    const char kind = outline.Segments[n + 1].Kind;
    if (kind != 'L' && kind != 'A') break;
    ++n;
  }
  return n;
}

double OutlineAngle(const ToolingBlock& tool) {
  // Tool angle 350 and index angle 20 give 10.
  return core::NormaliseAngle(static_cast<double>(tool.ToolAngle) + static_cast<double>(tool.IndexAngle));
}

void WritePlusSign(ToolOutline& outline) {
  OutlineWriter w(outline, 0.0);
  w.TurnedLine(-2.5, 0.0, 2.5, 0.0);
  w.TurnedLine(0.0, -2.5, 0.0, 2.5);
  w.End();
}

// False does not mean an empty outline: the plus sign is there to draw. It can simply be written
// from element 1, because a failed builder has stored nothing.
bool BuildToolOutline(const EntityRecord& record, double angle, ToolOutline& outline) {
  bool built = false;
  switch (record.Tool.Letter.chars[0]) {
    case 'A': built = BuildRoundOutline(record, outline); break;
    case 'B': built = BuildSquareOutline(record, angle, outline); break;
    case 'C': built = BuildRadSquareOutline(record, angle, outline); break;
    case 'D': built = BuildRectangleOutline(record, angle, outline); break;
    case 'E': built = BuildRadRectOutline(record, angle, outline); break;
    case 'F': built = BuildObroundOutline(record, angle, outline); break;
    case 'G': built = BuildSingleDOutline(record, angle, outline); break;
    case 'H': built = BuildDoubleDOutline(record, angle, outline); break;
    case 'I': built = BuildCannonDOutline(record, angle, outline); break;
    case 'J': built = BuildHexagonOutline(record, angle, outline); break;
    case 'K': built = BuildKeywayOutline(record, angle, outline); break;
    case 'L': built = BuildLouvreOutline(record, angle, outline); break;
    case 'M': built = BuildCruciformOutline(record, angle, outline); break;
    case 'S': built = BuildSpecialOutline(record, angle, outline); break;
    default: break;  // P, U, X, Y and blank have no outline
  }
  if (!built) WritePlusSign(outline);
  return built;
}
