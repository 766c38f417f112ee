#pragma once
// Tool outlines: every hit of a tooled entity is drawn as the outline of the
// punch that makes it, a short chain of straight lines and circular arcs
// around the hit centre, in the tool's sizes and turned by the tool's angle.
//
// One builder per tool letter fills a `ToolOutline`. Coordinates are
// millimetres relative to the hit centre and already turned by the outline
// angle, so the hit drawer only adds the hit position. Arcs run anticlockwise
// from start to end; a start at or above the end passes 0 degrees, equal
// angles are a full circle. When the machine's `Quadrant` is 0 and no DXF
// export runs, arc angles are stored reflected in the outline's X axis (the
// circle primitive reflects them back).

#include <array>
#include <string>

#include "core/EntityRecord.h"

// One element of an outline.
struct OutlineSegment {
  char Kind = '*';  // 'L' line, 'A' arc, '*' end of the outline
  // Values[1] to Values[5]; entry 0 unused.
  // 'L': start X, start Y, end X, end Y. 'A': centre X, centre Y, radius,
  // start angle, end angle (degrees).
  std::array<float, 6> Values{};
};

// Number of elements an outline holds (a fixed bound).
constexpr int ToolOutlineSize = 120;

// Segments[1] onward in drawing order, then one element of Kind '*'. A reader
// stops at the first element that is neither 'L' nor 'A', or after element
// 120. Elements behind the end mark keep what an earlier outline left there.
struct ToolOutline {
  std::array<OutlineSegment, ToolOutlineSize + 1> Segments{};  // [1] to [120]
};

// Number of segments a reader takes from the outline (0 to 120).
int OutlineSegmentCount(const ToolOutline& outline);

// The outline angle of a hit: NormaliseAngle(ToolAngle + IndexAngle).
double OutlineAngle(const core::ToolingBlock& tool);

// The builders of the outline family, one per tool letter. Each reads the
// tool sizes of the record, `Quadrant` and `DxfExportActive`, and returns
// false when it cannot compute the outline; it then writes no element.
bool BuildRoundOutline(const core::EntityRecord& record, ToolOutline& outline);                         // A
bool BuildSquareOutline(const core::EntityRecord& record, double angle, ToolOutline& outline);         // B
bool BuildRadSquareOutline(const core::EntityRecord& record, double angle, ToolOutline& outline);      // C
bool BuildRectangleOutline(const core::EntityRecord& record, double angle, ToolOutline& outline);      // D
bool BuildRadRectOutline(const core::EntityRecord& record, double angle, ToolOutline& outline);        // E
bool BuildObroundOutline(const core::EntityRecord& record, double angle, ToolOutline& outline);        // F
bool BuildSingleDOutline(const core::EntityRecord& record, double angle, ToolOutline& outline);        // G
bool BuildDoubleDOutline(const core::EntityRecord& record, double angle, ToolOutline& outline);        // H
bool BuildCannonDOutline(const core::EntityRecord& record, double angle, ToolOutline& outline);        // I
bool BuildHexagonOutline(const core::EntityRecord& record, double angle, ToolOutline& outline);        // J
bool BuildKeywayOutline(const core::EntityRecord& record, double angle, ToolOutline& outline);         // K
bool BuildLouvreOutline(const core::EntityRecord& record, double angle, ToolOutline& outline);         // L
bool BuildCruciformOutline(const core::EntityRecord& record, double angle, ToolOutline& outline);      // M
// S: reads the special-tool index and drawing of the current tool library.
// A tool the index does not list, or whose drawing is missing, gets the plus
// sign (and true); a missing or unreadable index gives false.
bool BuildSpecialOutline(const core::EntityRecord& record, double angle, ToolOutline& outline);        // S

// Writes the small plus sign that marks a hit whose outline is unknown:
// two lines of half-length 2.5 through the hit centre, never turned.
void WritePlusSign(ToolOutline& outline);

// Builds the outline of the record's tool letter at the angle. A letter
// without a builder, or a builder that fails, leaves the plus sign, so a hit
// is never drawn with the outline of the tool drawn before it. Returns true
// when the letter's own builder made the outline.
bool BuildToolOutline(const core::EntityRecord& record, double angle, ToolOutline& outline);
