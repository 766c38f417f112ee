#pragma once
// What every shape drawer shares: the frame of an untooled outline (the
// tool-path line to the shape's centre, the straight leads, the tool-path
// point left at the centre), and the temporary piece records a shape is cut
// into. A piece is cleared, filled by its drawer, completed by
// `UpdateEntity` (which places the hits of a tooled piece) and drawn by the
// common hit, pattern and profile drawers; no piece is ever stored.

#include <cstdint>
#include <functional>

#include "workfiles/CanvasRecords.h"
#include "core/EntityRecord.h"

// Sees every piece just before `UpdateEntity` completes it (tests watch the
// pieces a shape is cut into); empty, it does nothing.
struct ShapePieceWatch {
  std::function<void(const core::EntityRecord&)> Before;

  void Reset() { *this = ShapePieceWatch{}; }
};

extern ShapePieceWatch ShapePieces;

// Set while the pieces of one shape's outline are drawn as a whole (they
// then draw no tool-path line of their own and take the outline's colour):
// View.DrawingShapeOutline, or on a thread drawing a stretch of records
// the stretch's own flag.
std::int16_t& ShapeOutlineFlag();
// Gives the calling thread a flag of its own (null: the view's again).
void SetThreadShapeOutline(std::int16_t* flag);

// What the drawer of a library-drawn shape sets while it draws the records
// of the shape's library drawing, and the drawers of those records read:
// the library tooling flag, the shape's compensation side, whether the
// record drawn is tooled, and how many library drawings are being drawn
// one in another.
struct LibraryDrawState {
  std::int16_t Tooling = 0, Compensation = 0, RecordTooled = 0;
  int Depth = 0;
};
// References to the state as the calling thread sees it: the view's flags
// (View.DrawingLibraryTooling, View.LibraryShapeCompensation,
// View.LibraryRecordTooled) and the program's depth, or on a thread drawing
// a stretch of records the stretch's own state.
struct LibraryDrawFlags {
  std::int16_t& Tooling;
  std::int16_t& Compensation;
  std::int16_t& RecordTooled;
  int& Depth;
};
LibraryDrawFlags LibraryDrawing();
// Gives the calling thread a state of its own (null: the view's again).
void SetThreadLibraryDrawState(LibraryDrawState* state);

// The drawers a piece goes to.
enum class PieceDrawer { Hit, LinePattern, GridPattern, ArcPattern, LineProfile, ArcProfile };

// Completes the piece with `UpdateEntity` and draws it. A tooled piece whose
// tool `UpdateEntity` took off (a tool wider than the inside of an arc) is
// not drawn: it would leave a stray cross.
void DrawPiece(CanvasWindow window, core::EntityRecord& piece, PieceDrawer drawer, long colour);

// A cleared piece of a type and name.
void StartPiece(core::EntityRecord& piece, std::int16_t type, const char* name);
// An untooled Line Profile from (x1, y1) to (x2, y2), drawn.
void DrawOutlineSide(CanvasWindow window, double x1, double y1, double x2, double y2, long colour);
// An untooled Arc Profile about (cx, cy), drawn.
void DrawOutlineArc(CanvasWindow window, double cx, double cy, double radius, double start, double sweep,
                    long colour);
// One hit of the shape's tool at (x, y), drawn.
void DrawShapeHit(CanvasWindow window, const core::EntityRecord& shape, double x, double y, long colour);

// The frame of an untooled shape outline. Begin draws the dotted tool-path
// line to the centre when the tool path is shown and then lets the pieces
// draw none of their own; End clears that and leaves the tool-path point on
// the centre.
void BeginShapeOutline(CanvasWindow window, double cx, double cy, long colour);
void EndShapeOutline(CanvasWindow window, double cx, double cy);
// The straight lead-in (which 1) or lead-out (2) of a shape, drawn when its
// kind is a line and its length is above 0.
void DrawShapeLead(CanvasWindow window, std::int16_t which, const core::EntityRecord& shape, long colour);

// Rounded to decimals places, half to even.
double Round(double value, int decimals);
// An angle rounded to 3 decimals and brought into [0, 360).
double Round3Angle(double angle);
// Hit counts and pitches of the nibbling drawers: 1 + the whole part of q,
// kept within a 16-bit count; 1 when q is not a number or below 0.
std::int16_t CountFromQuotient(double q);
// The pitch between count hits over a length or sweep: 0 for one hit.
double PitchOf(double span, std::int16_t count);
