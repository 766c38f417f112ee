// DrawEntity: the one entry through which an entity record is drawn or
// erased. It copies the record, chooses its colours by the draw mode and
// the entity's state, skips what the main canvas cannot show, hands the copy
// to the drawer of its type and adds the direction arrows.

#include "workfiles/CommandCodes.h"
#include "render/DrawEntity.h"
#include "workfiles/SubsystemLinks.h"
#include "core/EntityUpdate.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "workfiles/SheetTransform.h"
#include "core/EntityRecord.h"
#include "render/EntityDrawers.h"
#include "render/ShapePieces.h"
#include "canvas_core/Primitives.h"
#include "render/ShapeDrawers.h"
#include "workfiles/Colours.h"
#include "workfiles/SessionState.h"

using namespace core;

namespace {

bool IsProfileType(std::int16_t type) { return type == TypeLineProfile || type == TypeArcProfile; }

}  // namespace

long NormalEntityColour(const EntityRecord& r) {
  switch (r.Type) {
    case TypeBendLine: return Colours.BendLinesColour;
    case TypeMove: return Colours.ToolPathColour;
    case TypeDwell:
    case TypePartChute:
    case TypeProgramStop:
    case TypeReposition:
    case TypeFlipRotate:
      return Colours.MachineFunctionsColour;
    default:
      break;
  }
  auto bySide = [](std::int16_t side) {
    if (side > 0) return Colours.ShapesOutsideColour;
    if (side < 0) return Colours.ShapesInsideColour;
    return Colours.GeometryColour;
  };
  if (r.Tool.Tooled != 0)
    return IsProfilerStationType(r.Tool.StationType) != 0 ? Colours.ProfilingColour : Colours.PunchToolingColour;
  if (IsProfileType(r.Type)) {
    // The compensation side of the outline being drawn as a whole, if any.
    if (ShapeOutlineFlag() != 0) return bySide(View.ShapePreviewCompensation);
    const LibraryDrawFlags library = LibraryDrawing();
    if (library.Tooling != 0) return bySide(library.Compensation);
    return bySide(0);
  }
  if (r.Type >= TypeCircle && r.Type <= TypeRectangle) return bySide(r.CompSide);
  return Colours.GeometryColour;
}

bool DrawnMarked(std::int16_t markFlag) {
  if (View.PartDrawActive != 0 && View.PartDrawMarked != 0) markFlag = -1;
  // Both are 16-bit masks: a preview bitmap never shows the marked colour.
  return (static_cast<std::int16_t>(~View.BitmapRenderActive) & markFlag) != 0;
}

long NormalMainColour(long normal, bool marked) { return marked ? Colours.MarkedEntityColour : normal; }

bool RecolourLeavesOtherColours(std::int16_t type, long from, long to) {
  // A main colour of the background or of the focus changes what is
  // drawn: the centre crosses and machine-function crosses take the
  // background, the tool-path lines are left out.
  for (const long c : {from, to})
    if (c == Colours.BackgroundColour || c == Colours.EntityFocusColour) return false;
  // The colours a record is drawn in besides its main one: the direction
  // arrows of a profile, centre crosses, the crosses of a machine
  // function's symbol, tool-path lines. Where one is the old main colour,
  // its pixels could not be told apart.
  const bool profile = type == TypeLineProfile || type == TypeArcProfile;
  const bool function = type == TypeDwell || type == TypePartChute || type == TypeProgramStop ||
                        type == TypeReposition || type == TypeFlipRotate;
  if ((profile && View.ShowOptions[1] != 0 && from == Colours.DirectionArrowsColour) ||
      (View.ShowOptions[3] != 0 && from == Colours.PunchCentersColour) ||
      (function && from == Colours.ContrastColour) || (View.ShowOptions[4] != 0 && from == Colours.ToolPathColour))
    return false;
  // First and last hits stand out in their own colours only in the
  // normal tooling colour (HighlightEnds): going to or from it, they must
  // be that colour.
  if (View.ShowOptions[5] != 0 && (from == Colours.PunchToolingColour || to == Colours.PunchToolingColour) &&
      (Colours.FirstPunchColour != Colours.PunchToolingColour || Colours.LastPunchColour != Colours.PunchToolingColour))
    return false;
  return true;
}

namespace {

void ReconnectPathToReposition(CanvasWindow window, const EntityRecord& r, long colour) {
  const bool shown = View.ShowOptions[4] != 0 && View.BitmapRenderActive == 0 && View.BufferRenderActive == 0 &&
                     View.DxfExportActive == 0 && MainSession.CanvasBusy == 0 && MainSession.InputMode != 2 &&
                     MainSession.InputMode != 4 && !HidesToolPath(MainSession.CommandCode) &&
                     colour != Colours.BackgroundColour && colour != Colours.EntityFocusColour;
  if (shown) {
    DrawLine(window, MainSession.LastPathX, MainSession.LastPathY, r.Points[4].X, r.Points[4].Y, kLineDotted,
             Colours.ToolPathColour);
  }
  MainSession.LastPathX = r.Points[4].X;
  MainSession.LastPathY = r.Points[4].Y;
}

}  // namespace

bool IsDrawnTooled(const EntityRecord& r) {
  return (View.ShowOptions[2] != 0 || ToolingSession.WindowOpen != 0) && r.Tool.Tooled != 0 &&
         r.Tool.StationType >= 10;
}

EntityColours ChooseEntityColours(const EntityRecord& record, std::int16_t drawMode) {
  switch (drawMode) {
    case kDrawErase: return {Colours.BackgroundColour, Colours.BackgroundColour};
    case kDrawNormal:
      return {NormalMainColour(NormalEntityColour(record), DrawnMarked(record.MarkFlag)), Colours.DirectionArrowsColour};
    case kDrawFocus: return {Colours.EntityFocusColour, Colours.DirectionArrowsColour};
    case kDrawMarked: return {Colours.MarkedEntityColour, Colours.DirectionArrowsColour};
    case kDrawInsertTarget: return {Colours.InsertTargetColour, Colours.DirectionArrowsColour};
    case kDrawBendAttached: return {Colours.BendAttachmentsColour, Colours.DirectionArrowsColour};
    default: return {0, 0};
  }
}

bool IsEntityInView(const EntityRecord& r) { return IsEntityInView(r, CurrentSheetMap()); }

bool IsEntityInView(const EntityRecord& r, const SheetMap& map) {
  return IsToolBoxInView(r.ToolExtents[1].X, r.ToolExtents[1].Y, r.ToolExtents[2].X, r.ToolExtents[2].Y, map);
}

bool IsToolBoxInView(float boxX1, float boxY1, float boxX2, float boxY2, const SheetMap& map) {
  double x1 = MainSession.ViewExtents[0], y1 = MainSession.ViewExtents[1];
  double x2 = MainSession.ViewExtents[2], y2 = MainSession.ViewExtents[3];
  if (y2 < y1) std::swap(y1, y2);
  const double bx1 = boxX1, by1 = boxY1;
  const double bx2 = boxX2, by2 = boxY2;
  const double stepX = (bx2 - bx1) / 9.0;
  const double stepY = (by2 - by1) / 9.0;

  // The first sample, one step before the first corner each way: where it
  // lies in the view the record is in view, as the samples below find it
  // first (the box around the samples then meets the view). Most records
  // of a view showing them are.
  {
    double lx = x1, hx = x2;
    if (lx > hx) std::swap(lx, hx);
    double cx = 0, cy = 0;
    map.PartToCanvas(bx1 - stepX, by1 - stepY, cx, cy);
    if (lx <= cx && cx <= hx && y1 <= cy && cy <= y2) return true;
  }

  // The samples lie in the box from one step before the first corner to ten
  // steps after it; when that box, a little enlarged, misses the view, no
  // sample and no corner of the view can meet (the view cannot lie inside
  // the record's box either). The samples then need not be tried.
  {
    const double sx1 = bx1 - stepX, sx2 = bx1 + 10.0 * stepX;
    const double sy1 = by1 - stepY, sy2 = by1 + 10.0 * stepY;
    const double slack = 1e-9 + 1e-7 * (std::fabs(sx1) + std::fabs(sx2) + std::fabs(sy1) + std::fabs(sy2));
    double ax = 0, ay = 0, cx = 0, cy = 0;
    map.PartToCanvas(std::min(sx1, sx2) - slack, std::min(sy1, sy2) - slack, ax, ay);
    map.PartToCanvas(std::max(sx1, sx2) + slack, std::max(sy1, sy2) + slack, cx, cy);
    const double lx = std::min(ax, cx), hx = std::max(ax, cx), ly = std::min(ay, cy), hy = std::max(ay, cy);
    const double vx1 = std::min(x1, x2), vx2 = std::max(x1, x2);
    if (std::isfinite(lx + hx + ly + hy) && (hx < vx1 || lx > vx2 || hy < y1 || ly > y2)) return false;
  }

  // The 12 x 12 samples. The sheet transform only turns and flips, so a
  // sample's canvas X follows from its column alone and its canvas Y from
  // its row alone (or the other way round when the axes are exchanged): a
  // sample lies in the view exactly when its column and its row each do.
  {
    double lx = x1, hx = x2;
    if (lx > hx) std::swap(lx, hx);
    double sx[12], sy[12];
    double y = by1 - stepY;
    for (int row = 0; row < 12; ++row, y += stepY) sy[row] = y;
    double x = bx1 - stepX;
    for (int col = 0; col < 12; ++col, x += stepX) sx[col] = x;
    bool colIn = false, rowIn = false;
    for (int k = 0; k < 12 && !colIn; ++k) {
      double cx = 0, cy = 0;
      map.PartToCanvas(sx[k], sy[0], cx, cy);
      const double c = map.Exchange ? cy : cx;
      colIn = map.Exchange ? (y1 <= c && c <= y2) : (lx <= c && c <= hx);
    }
    for (int k = 0; k < 12 && colIn && !rowIn; ++k) {
      double cx = 0, cy = 0;
      map.PartToCanvas(sx[0], sy[k], cx, cy);
      const double c = map.Exchange ? cx : cy;
      rowIn = map.Exchange ? (lx <= c && c <= hx) : (y1 <= c && c <= y2);
    }
    if (colIn && rowIn) return true;
  }
  // The box may cover the whole view.
  double ax = 0, ay = 0, cx = 0, cy = 0;
  map.PartToCanvas(bx1, by1, ax, ay);
  map.PartToCanvas(bx2, by2, cx, cy);
  return PointInWindow(ax, ay, cx, cy, x1, y1) || PointInWindow(ax, ay, cx, cy, x2, y2);
}

ViewInPartFrame PartFrameOfView(const SheetMap& map) {
  double lx = MainSession.ViewExtents[0], y1 = MainSession.ViewExtents[1];
  double hx = MainSession.ViewExtents[2], y2 = MainSession.ViewExtents[3];
  if (lx > hx) std::swap(lx, hx);
  if (y2 < y1) std::swap(y1, y2);
  if (map.SignX == 0 || map.SignY == 0) return {};
  // The canvas sides each part axis is taken to.
  const double ux1 = map.Exchange ? y1 : lx, ux2 = map.Exchange ? y2 : hx;
  const double uy1 = map.Exchange ? lx : y1, uy2 = map.Exchange ? hx : y2;
  const double px1 = (ux1 - map.OffX) / map.SignX, px2 = (ux2 - map.OffX) / map.SignX;
  const double py1 = (uy1 - map.OffY) / map.SignY, py2 = (uy2 - map.OffY) / map.SignY;
  // Drawn in a little from the sides the division gives, then checked: the
  // map moves each part coordinate on its own and keeps its order (a
  // product and a sum, each rounded), so where two opposite corners of the
  // rectangle land in the view every point of it does.
  const double sx = 1e-9 * (std::fabs(px1) + std::fabs(px2)) + 1e-9;
  const double sy = 1e-9 * (std::fabs(py1) + std::fabs(py2)) + 1e-9;
  ViewInPartFrame v{true, std::min(px1, px2) + sx, std::min(py1, py2) + sy, std::max(px1, px2) - sx,
                    std::max(py1, py2) - sy};
  if (!(v.X1 <= v.X2 && v.Y1 <= v.Y2)) return {};  // also not finite
  for (const auto& [x, y] : {std::pair{v.X1, v.Y1}, std::pair{v.X2, v.Y2}}) {
    double cx = 0, cy = 0;
    map.PartToCanvas(x, y, cx, cy);
    if (!(lx <= cx && cx <= hx && y1 <= cy && cy <= y2)) return {};
  }
  return v;
}

bool CullsToView(CanvasWindow window) {
  return window == CanvasWindow::Main && View.BufferRenderActive == 0 && View.DxfExportActive == 0;
}

void DrawEntity(CanvasWindow window, std::int32_t recordNumber, const EntityRecord& record,
                std::int16_t drawMode) {
  // What the main canvas cannot show is passed over before anything is made
  // of it (the view test reads only the box with tooling).
  if (CullsToView(window) && !IsEntityInView(record)) return;
  const unsigned long kept = KeptPicturePaints(window);
  DrawEntityInView(window, recordNumber, record, drawMode);
  if (kept != 0) NoteDrawnOverKeptPicture(record, drawMode, kept);
}

namespace {

// The direction arrows of a line or arc profile, at the middle of the
// record as drawn.
void DrawArrows(CanvasWindow window, std::int16_t type, const EntityRecord& drawn, EntityColours& colours) {
  if (View.ShowOptions[1] == 0) return;
  if (type == TypeLineProfile) {
    DrawLineArrow(window, drawn.Points[2].X, drawn.Points[2].Y, drawn.Params[1], drawn.Params[10], drawn.CompSide,
                  colours.Second);
  } else if (type == TypeArcProfile) {
    DrawArcArrow(window, drawn.Points[2].X, drawn.Points[2].Y, drawn.Points[4].X, drawn.Points[4].Y, drawn.Params[1],
                 drawn.Params[10], drawn.Params[11], drawn.CompSide, colours.Second);
  }
}

// True when the record is drawn as the library shape of its associative
// tooling.
bool DrawnAsLibraryShape(const EntityRecord& record, bool tooled) {
  return record.Tool.Letter == "U" && tooled && record.Type < TypeMultiPart;
}

// True when the record's drawer only reads it: a profile or a circle drawn
// as an outline, a hit, a machine function, a bend line.
bool DrawnAsGiven(const EntityRecord& record, bool tooled) {
  if (DrawnAsLibraryShape(record, tooled)) return false;
  switch (record.Type) {
    case TypeBendLine:
    case TypeMove:
    case TypePunch:
    case TypeDwell:
    case TypePartChute:
    case TypeProgramStop:
    case TypeFlipRotate:
    case TypeReposition:
      return true;
    case TypeLineProfile:
    case TypeArcProfile:
    case TypeCircle:
      return !tooled;
    default:
      return false;
  }
}

// The drawers that may change what they are given (an arc drawn as a hit
// or a pattern, a shape cut into pieces) are handed a copy of the record.
// Kept out of line: the records drawn as given or as patterns do not set
// up room for a copy.
[[gnu::noinline]] void DrawCopy(CanvasWindow window, std::int32_t recordNumber, const EntityRecord& record,
                                std::int16_t drawMode, EntityColours colours, bool tooled) {
  EntityRecord copy(record);
  if (drawMode == kDrawNormal && View.PartDrawActive != 0 && View.PartDrawMarked != 0) copy.MarkFlag = -1;
  const long colour = colours.Main;

  if (DrawnAsLibraryShape(copy, tooled)) {
    DrawLibraryShape(window, recordNumber, copy, drawMode);
    return;
  }

  switch (copy.Type) {
    case TypeArcProfile:
      if (std::fabs(static_cast<float>(copy.Params[11])) == 90.0f && copy.Tool.Letter == "M" && copy.CompSide == 1) {
        core::ArcToPunch(copy);
        DrawHit(window, copy, colour);
      } else {
        copy.Type = TypeArcPattern;
        DrawArcPattern(window, copy, colour);
      }
      break;
    case TypeCircle:
      DrawCircleNibble(window, copy, colour);
      break;
    case TypeSingleD:
      if (tooled) {
        DrawSingleDTooled(window, copy, colour);
      } else {
        DrawSingleDOutline(window, copy, colour);
      }
      break;
    case TypeDoubleD:
      if (tooled) {
        DrawDoubleDNibble(window, copy, colour);
      } else {
        DrawDoubleDProfile(window, copy, colour);
      }
      break;
    case TypeObround:
      if (tooled) {
        DrawObroundNibble(window, copy, colour);
      } else {
        DrawObroundProfile(window, copy, colour);
      }
      break;
    case TypeRadRect:
      DrawRadRect(window, copy, colour);
      break;
    case TypeRectangle:
      DrawRectangle(window, copy, colour);
      break;
    case TypeUndefinedShape:
    case TypeCustomShape:
      DrawLibraryShape(window, recordNumber, copy, drawMode);
      break;
    case TypeMultiPart:
      LinkDrawMultiPart(window, recordNumber, copy, drawMode);
      break;
    default:
      break;  // the header, multi-part copies, auto-cut lines: nothing
  }
  DrawArrows(window, record.Type, copy, colours);
}

// The patterns, and a tooled line profile drawn as one, are drawn from
// the record itself: their drawers only read it, and the copy DrawCopy
// would hand them differs from it only in its mark, which they do not
// read, and in the profile's type, which DrawLineProfileHits takes as a
// line pattern's. False for any other record.
bool DrawnAsPattern(CanvasWindow window, const EntityRecord& record, EntityColours& colours, bool tooled) {
  if (DrawnAsLibraryShape(record, tooled)) return false;
  switch (record.Type) {
    case TypeLineProfile:
      DrawLineProfileHits(window, record, colours.Main);
      break;
    case TypeLinePattern:
      DrawLinePattern(window, record, colours.Main);
      break;
    case TypeGridPattern:
      DrawGridPattern(window, record, colours.Main);
      break;
    case TypeArcPattern:
      DrawArcPattern(window, record, colours.Main);
      break;
    default:
      return false;
  }
  DrawArrows(window, record.Type, record, colours);
  return true;
}

}  // namespace

void DrawEntityInView(CanvasWindow window, std::int32_t recordNumber, const EntityRecord& record,
                      std::int16_t drawMode) {
  // A record of a part drawn marked is drawn in the marked colour, as if
  // its mark were set (ChooseEntityColours applies the same rule).
  EntityColours colours = ChooseEntityColours(record, drawMode);
  const bool tooled = IsDrawnTooled(record);
  if (!DrawnAsGiven(record, tooled)) {
    if (!DrawnAsPattern(window, record, colours, tooled))
      DrawCopy(window, recordNumber, record, drawMode, colours, tooled);
    return;
  }
  const long colour = colours.Main;
  switch (record.Type) {
    case TypeBendLine:
      DrawBendLine(window, record, colour);
      break;
    case TypeMove:
    case TypeLineProfile:
      DrawLineProfile(window, record, colour);
      break;
    case TypeArcProfile:
    case TypeCircle:
      DrawArcProfile(window, record, colour);
      break;
    case TypePunch:
      DrawHit(window, record, colour);
      break;
    case TypeDwell:
    case TypePartChute:
    case TypeProgramStop:
    case TypeFlipRotate:
      DrawMachineFunction(window, record, colour);
      break;
    case TypeReposition:
      DrawMachineFunction(window, record, colour);
      ReconnectPathToReposition(window, record, colour);
      break;
    default:
      break;
  }
  DrawArrows(window, record.Type, record, colours);
}
