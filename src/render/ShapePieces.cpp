// The shared frame and pieces of the shape drawers.

#include "render/ShapePieces.h"

#include <cmath>
#include <cstdlib>

#include "core/EntityUpdate.h"
#include "core/Helpers.h"
#include "core/LeadGeometry.h"
#include "core/Rounding.h"
#include "render/EntityDrawers.h"
#include "canvas_core/Primitives.h"
#include "workfiles/Colours.h"
#include "workfiles/SessionState.h"
#include "core/ProgramState.h"

using namespace core;

ShapePieceWatch ShapePieces;

namespace {
// Null until a thread is given an object of its own. The pointer does not own it, so the object
// has to outlive its use here, or the setter be called with null first.
thread_local std::int16_t* threadShapeOutline = nullptr;
thread_local LibraryDrawState* threadLibraryState = nullptr;
int libraryDepth = 0;
const StateRegistration kLibraryDepth{"library drawings being drawn", kStateLayerRender, [] { libraryDepth = 0; }};
}  // namespace

// The members are references, so a write reaches the thread's own state or the view's flags
// directly. A result kept across SetThreadLibraryDrawState goes on referring to the former state.
LibraryDrawFlags LibraryDrawing() {
  if (threadLibraryState != nullptr) {
    LibraryDrawState& s = *threadLibraryState;
    return {s.Tooling, s.Compensation, s.RecordTooled, s.Depth};
  }
  return {View.DrawingLibraryTooling, View.LibraryShapeCompensation, View.LibraryRecordTooled, libraryDepth};
}

void SetThreadLibraryDrawState(LibraryDrawState* state) { threadLibraryState = state; }

std::int16_t& ShapeOutlineFlag() {
  return threadShapeOutline != nullptr ? *threadShapeOutline : View.DrawingShapeOutline;
}

void SetThreadShapeOutline(std::int16_t* flag) { threadShapeOutline = flag; }

void StartPiece(EntityRecord& piece, std::int16_t type, const char* name) {
  ClearEntity(piece);
  piece.Type = type;
  piece.Name = name;
}

void DrawPiece(CanvasWindow window, EntityRecord& piece, PieceDrawer drawer, long colour) {
  if (ShapePieces.Before) ShapePieces.Before(piece);
  // Read before UpdateEntity, which may clear Tooled. A piece untooled from the start passes the
  // test below and is still drawn.
  const bool tooled = piece.Tool.Tooled != 0;
  UpdateEntity(piece);
  if (tooled && piece.Tool.Tooled == 0) return;
  switch (drawer) {
    case PieceDrawer::Hit: DrawHit(window, piece, colour); return;
    case PieceDrawer::LinePattern: DrawLinePattern(window, piece, colour); return;
    case PieceDrawer::GridPattern: DrawGridPattern(window, piece, colour); return;
    case PieceDrawer::ArcPattern: DrawArcPattern(window, piece, colour); return;
    case PieceDrawer::LineProfile: DrawLineProfile(window, piece, colour); return;
    case PieceDrawer::ArcProfile: DrawArcProfile(window, piece, colour); return;
  }
}

void DrawOutlineSide(CanvasWindow window, double x1, double y1, double x2, double y2, long colour) {
  EntityRecord side;
  StartPiece(side, TypeLineProfile, "Line Profile");
  side.Points[1] = {static_cast<float>(x1), static_cast<float>(y1)};
  side.Points[3] = {static_cast<float>(x2), static_cast<float>(y2)};
  DrawPiece(window, side, PieceDrawer::LineProfile, colour);
}

void DrawOutlineArc(CanvasWindow window, double cx, double cy, double radius, double start, double sweep,
                    long colour) {
  EntityRecord arc;
  StartPiece(arc, TypeArcProfile, "Arc Profile");
  arc.Points[4] = {static_cast<float>(cx), static_cast<float>(cy)};
  arc.Params[1] = static_cast<float>(radius);
  arc.Params[10] = static_cast<float>(start);
  arc.Params[11] = static_cast<float>(sweep);
  DrawPiece(window, arc, PieceDrawer::ArcProfile, colour);
}

void DrawShapeHit(CanvasWindow window, const EntityRecord& shape, double x, double y, long colour) {
  EntityRecord hit;
  StartPiece(hit, TypePunch, "Punch");
  hit.Points[4] = {static_cast<float>(x), static_cast<float>(y)};
  CopyToolingBlock(shape.Tool, hit.Tool);
  DrawPiece(window, hit, PieceDrawer::Hit, colour);
}

void BeginShapeOutline(CanvasWindow window, double cx, double cy, long colour) {
  float px = 0, py = 0;
  if (!ToolPathLineShown(window, colour) || !ToolPathPoint(window, px, py)) return;
  DrawLine(window, px, py, cx, cy, kLineDotted, Colours.ToolPathColour);
  // Raised only after the dotted line is drawn; on the early return above the flag keeps its
  // value.
  ShapeOutlineFlag() = -1;
}

void EndShapeOutline(CanvasWindow window, double cx, double cy) {
  // Cleared even when Begin left it alone, so outlines cannot nest: an inner End would lower the
  // outer shape's flag.
  ShapeOutlineFlag() = 0;
  MoveToolPathPoint(window, static_cast<float>(cx), static_cast<float>(cy));
}

void DrawShapeLead(CanvasWindow window, std::int16_t which, const EntityRecord& shape, long colour) {
  const LeadBlock& lead = which == 1 ? shape.LeadIn : shape.LeadOut;
  // Kind 1 and -1 both count as a straight lead; any other kind draws nothing here.
  if (std::abs(lead.Kind) != 1) return;
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0, length = 0, angle = 0;
  ShapeLeadLine(which, shape, x1, y1, x2, y2, length, angle);
  // The negated test also turns away a length that is not a number.
  if (!(length > 0)) return;
  if (View.DxfExportActive != 0) {
    WriteDxfLine(x1, y1, x2, y2);
  } else {
    DrawLine(window, x1, y1, x2, y2, kLineSolid, colour);
  }
}

double Round(double value, int decimals) { return RoundTo(value, decimals); }

// Normalised again after rounding because that can reach a full turn: 359.9996 becomes 360, which
// the outer call brings back to 0.
double Round3Angle(double angle) { return NormaliseAngle(RoundTo(NormaliseAngle(angle), 3)); }

// A quotient of 3.33, from a length of 10 at pitch 3, gives 1 + 3 = 4 hits; PitchOf then spaces
// them 10 / 3 = 3.33 apart, so the hits reach both ends.
std::int16_t CountFromQuotient(double q) {
  if (!(q >= 0)) return 1;
  return ClampToInt16(1.0 + std::floor(q));
}

// Four hits have three gaps, hence count - 1; the test keeps a single hit from dividing by zero.
double PitchOf(double span, std::int16_t count) { return count > 1 ? span / (count - 1) : 0.0; }

namespace {
const StateRegistration kShapePieces("ShapePieces", kStateLayerRender, [] { ShapePieces.Reset(); });
}  // namespace
