#pragma once
// The drawers of single entity kinds: hits and punch patterns, profiles and
// moves, machine functions, bend lines, and the direction arrows. Every
// drawer takes the window, `DrawEntity`'s private copy of the record (it may
// change it) and the main colour. While a DXF export runs the drawers write
// DXF entities; while a print runs the primitives draw on the printer.

#include <cstdint>
#include <memory>

#include "workfiles/CanvasRecords.h"
#include <vector>

#include "canvas_core/Outline.h"
#include "canvas_core/Primitives.h"
#include "core/EntityRecord.h"

// The stamps of a cached outline on one view (render/Hits.cpp).
struct HitStamps;

// One tool's outline as the cache keeps it: the tool and the settings the
// builder read, the outline, its box around the hit centre (mm, the cross
// of a punch centre included) and, for the canvas, its arcs worked out for
// one view (the sheet transform, the scale width and the quadrant code
// they were prepared under).
struct CachedOutline {
  core::ToolingBlock Tool;
  std::int16_t MachineNumber = 0;
  bool ForDxf = false;
  bool Mirrored = false;
  ToolOutline Outline;
  int Count = 0;  // segments a reader takes
  double MinX = 0, MinY = 0, MaxX = 0, MaxY = 0;
  struct Arc {
    CanvasArc Resolved;
    ArcChords Chords;  // when not drawn as a circle
  };
  std::vector<Arc> Arcs;  // one a segment (only the arcs' entries are used)
  long ViewStamp = -1;    // the view the arcs were prepared for
  // The pixels of the whole outline for the offsets within a pixel at which
  // hits fall, on the view the arcs were prepared for.
  std::shared_ptr<HitStamps> Stamps;
};

// The outlines of the tools drawn so far (up to a bound), so that patterns
// of several tools, one after another, build each once; and the outline of
// the tool drawn last.
struct OutlineCacheState {
  core::ToolingBlock Tool;         // the tool drawn last
  long Builds = 0;                 // outlines built so far
  long Stamped = 0;                // hits drawn as one stamp so far
  long PatternStamped = 0;         // of those, hits placed within one stamp of their whole pattern's
  long LeftOut = 0;                // pattern hits of a preview left out (in the pixel of the hit before)
  long SteppedOver = 0;            // of those, hits stepped over in a run without their pixel worked out
  std::vector<CachedOutline> Tools;
  int Last = -1;                   // index in Tools of the tool drawn last

  long Generation = 0;             // the clearing of the caches it belongs to

  void Reset() { *this = OutlineCacheState{}; }
};

// Each drawing thread keeps its own cache; clearing the program state
// clears every thread's before its next use.
extern thread_local OutlineCacheState OutlineCache;

// Hits and patterns.
void DrawHit(CanvasWindow window, const core::EntityRecord& record, long colour);
// The pattern drawers only read the record.
void DrawLinePattern(CanvasWindow window, const core::EntityRecord& record, long colour);
void DrawGridPattern(CanvasWindow window, const core::EntityRecord& record, long colour);
void DrawArcPattern(CanvasWindow window, const core::EntityRecord& record, long colour);
// A tooled line profile drawn as the line pattern of its hits: as
// DrawLinePattern draws a copy of it typed a line pattern.
void DrawLineProfileHits(CanvasWindow window, const core::EntityRecord& profile, long colour);

// Profiles, moves, machine functions, bend lines.
void DrawLineProfile(CanvasWindow window, const core::EntityRecord& record, long colour);
void DrawArcProfile(CanvasWindow window, const core::EntityRecord& record, long colour);
void DrawMachineFunction(CanvasWindow window, const core::EntityRecord& record, long colour);
void DrawBendLine(CanvasWindow window, const core::EntityRecord& record, long colour);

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
// The main window's tool-path point as a thread of a redraw drawn on
// several threads keeps it for the records it draws: while set on a
// thread, that thread moves this point, and reads it once it was moved.
struct ThreadPathPoint {
  bool Moved = false;
  float X = 0, Y = 0;
};
void SetThreadPathPoint(ThreadPathPoint* point);
// True when the dotted tool-path line is drawn on the window for an entity
// drawn in the colour (the shape-outline rule of the profiles aside).
bool ToolPathLineShown(CanvasWindow window, long colour);
// The dotted tool-path line from the window's tool-path point to (x, y),
// when `ToolPathLineShown`.
void DrawToolPathLine(CanvasWindow window, double x, double y, long colour);

// An arc given in true angles (anticlockwise from start to end), drawn in
// the form the pass takes it: mirrored on a canvas or printer of quadrant
// code 0, true in DXF.
void DrawTrueArc(CanvasWindow window, double cx, double cy, double radius, double start,
                 double end, long colour);
