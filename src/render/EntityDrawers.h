#pragma once
// The drawers of single entity kinds: hits and punch patterns, profiles and
// moves, machine functions, bend lines, and the direction arrows. Every
// drawer takes the window, `DrawEntity`'s private copy of the record (it may
// change it) and the main colour. While a DXF export runs the drawers write
// DXF entities; while a print runs the primitives draw on the printer.

#include <cstdint>

#include "workfiles/CanvasRecords.h"
#include "canvas/Outline.h"
#include "core/EntityRecord.h"

// The outline of the tool drawn last, kept so that a pattern of hits of one
// tool builds it once.
struct OutlineCacheState {
  ToolOutline Outline;
  core::ToolingBlock Tool;
  std::int16_t MachineNumber = 0;  // 0 matches no machine: the first hit builds
  bool ForDxf = false;
  long Builds = 0;                 // outlines built so far

  void Reset() { *this = OutlineCacheState{}; }
};

extern OutlineCacheState OutlineCache;

// Hits and patterns.
void DrawHit(CanvasWindow window, core::EntityRecord& record, long colour);
void DrawLinePattern(CanvasWindow window, core::EntityRecord& record, long colour);
void DrawGridPattern(CanvasWindow window, core::EntityRecord& record, long colour);
void DrawArcPattern(CanvasWindow window, core::EntityRecord& record, long colour);

// Profiles, moves, machine functions, bend lines.
void DrawLineProfile(CanvasWindow window, core::EntityRecord& record, long colour);
void DrawArcProfile(CanvasWindow window, core::EntityRecord& record, long colour);
void DrawMachineFunction(CanvasWindow window, core::EntityRecord& record, long colour);
void DrawBendLine(CanvasWindow window, core::EntityRecord& record, long colour);

// Direction arrows at the middle of a line or arc profile.
void DrawLineArrow(CanvasWindow window, double x, double y, double length, double angle,
                   std::int16_t side, long& colour);
void DrawArcArrow(CanvasWindow window, double x, double y, double cx, double cy, double radius,
                  double start, double sweep, std::int16_t side, long& colour);
// The size of the arrowhead of a line and of an arc (mm).
double LineArrowSize(double length);
double ArcArrowSize(double radius, double sweep);

// The tool-path point of a window: where the tool stands after the entity
// drawn last. False for a window without one (the preview buffer).
bool ToolPathPoint(CanvasWindow window, float& x, float& y);
void MoveToolPathPoint(CanvasWindow window, float x, float y);
// True when the dotted tool-path line is drawn on the window for an entity
// drawn in the colour (the shape-outline rule of the profiles aside).
bool ToolPathLineShown(CanvasWindow window, long colour);
// The dotted tool-path line from the window's tool-path point to (x, y),
// when `ToolPathLineShown`.
void DrawToolPathLine(CanvasWindow window, double x, double y, long colour);

// A record of the tool path cleared and set up as one hit of a pattern:
// a Punch named "Punch" with the pattern's tool.
void MakeHitRecord(const core::EntityRecord& pattern, core::EntityRecord& hit);

// An arc given in true angles (anticlockwise from start to end), drawn in
// the form the pass takes it: mirrored on a canvas or printer of quadrant
// code 0, true in DXF.
void DrawTrueArc(CanvasWindow window, double cx, double cy, double radius, double start,
                 double end, long colour);
