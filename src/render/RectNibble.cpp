// Rectangle side nibbling: four tooled side lines, one per side, whose hits
// the entity update places along each side exactly as on any tooled line.
// The eight ways differ only in where a side stops, which tool it carries,
// its compensation side, its tags and nibble increment, and whether the
// tool is turned to the side; one table row each.

#include <cmath>

#include "core/Helpers.h"
#include "core/Settings.h"
#include "core/ToolSizes.h"
#include "render/RectDrawers.h"
#include "render/ShapePieces.h"

using namespace core;

namespace {

// Where a side stops short of the next corner, so that the next side's
// first hit takes the corner: not at all, by one tool's extents, by an
// auto-index tool turned to the side, or by the other of two tools.
enum class Shorten { None, OneTool, Indexed, TwoTools };
// The nibble increment: 0 (the pitch comes from the tool's length), or for
// a round tool the rectangle's pitch of that tool.
enum class Increment { Zero, RoundTool };
// End compensation: always, or none for a round tool.
enum class Ends { Always, NotRound };

struct SideVariant {
  bool Inside;
  bool TwoTools;  // sides 2 and 4 carry the second tool
  Shorten Stop;
  bool StartTag;
  Increment Pitch;
  Ends EndComp;
  bool Turned;    // the tool's index angle turned to each side
};

constexpr SideVariant kInside{true, false, Shorten::OneTool, false, Increment::Zero, Ends::Always, false};
constexpr SideVariant kInsideIndexed{true, false, Shorten::Indexed, false, Increment::Zero, Ends::Always, true};
constexpr SideVariant kInsideTwoTools{true, true, Shorten::TwoTools, false, Increment::Zero, Ends::Always, false};
constexpr SideVariant kInsideRound{true, false, Shorten::None, true, Increment::RoundTool, Ends::Always, false};
constexpr SideVariant kInsideTwoToolsRound{true, true, Shorten::None, true, Increment::RoundTool, Ends::Always,
                                           false};
constexpr SideVariant kOutside{false, false, Shorten::None, true, Increment::RoundTool, Ends::NotRound, false};
constexpr SideVariant kOutsideIndexed{false, false, Shorten::None, true, Increment::Zero, Ends::Always, true};
constexpr SideVariant kOutsideTwoTools{false, true, Shorten::None, true, Increment::RoundTool, Ends::NotRound,
                                       false};

double Signed(double extent, double size) { return size < 0 ? -extent : extent; }

void DrawSides(CanvasWindow window, const EntityRecord& r, const SideVariant& v, long colour) {
  const double Sx = r.Params[1], Sy = r.Params[2], a = r.Params[10], m = r.Params[3];
  double d[4];
  for (int k = 0; k < 4; ++k) d[k] = Round3Angle(a + 90.0 * k);

  // Corners c1 to c4, each rounded before the next is taken from it.
  double cx[6], cy[6];
  cx[1] = r.Points[1].X, cy[1] = r.Points[1].Y;
  for (int k = 2; k <= 4; ++k) {
    double dx = 0, dy = 0;
    PolarToXY(k % 2 == 0 ? Sx : Sy, d[k - 2], dx, dy);
    cx[k] = Round(cx[k - 1] + dx, 4);
    cy[k] = Round(cy[k - 1] + dy, 4);
  }
  cx[5] = cx[1], cy[5] = cy[1];

  // Extents of the tools along the rectangle's axes, for the shortened sides.
  double tx1 = 0, ty1 = 0, tx2 = 0, ty2 = 0;
  if (v.Stop == Shorten::OneTool) {
    RectangleToolExtents(r, r.Tool, r.Tool.ToolAngle, tx1, ty1);
  } else if (v.Stop == Shorten::TwoTools) {
    RectangleToolExtents(r, r.Tool, static_cast<double>(r.Tool.ToolAngle) + r.Tool.IndexAngle, tx1, ty1);
    RectangleToolExtents(r, r.Pierce, static_cast<double>(r.Pierce.ToolAngle) + r.Pierce.IndexAngle, tx2, ty2);
  }

  const bool sameSigns = (Sx > 0 && Sy > 0) || (Sx <= 0 && Sy <= 0);
  std::int16_t side = sameSigns == (Machine.Quadrant == 1) ? std::int16_t{-1} : std::int16_t{1};
  if (!v.Inside) side = static_cast<std::int16_t>(-side);

  for (int k = 1; k <= 4; ++k) {
    const bool alongX = k % 2 == 1;
    const double S = alongX ? Sx : Sy;
    const ToolingBlock& tool = v.TwoTools && !alongX ? r.Pierce : r.Tool;
    const double direction = d[k - 1];

    double ex = cx[k + 1], ey = cy[k + 1];
    if (v.Stop != Shorten::None) {
      double N = 0, O = 0;
      switch (v.Stop) {
        case Shorten::OneTool:
          N = O = alongX ? tx1 : ty1;
          break;
        case Shorten::Indexed:
          N = Signed(core::SecondToolSize(r.Tool), S);
          O = Signed(r.Tool.Sizes[1], S);
          break;
        case Shorten::TwoTools:
          N = alongX ? tx2 : ty1;
          O = alongX ? tx1 : ty2;
          break;
        case Shorten::None:
          break;
      }
      double L = S - N;
      // A side is never shorter than its own tool.
      if (std::fabs(L) < std::fabs(O)) L = O;
      double dx = 0, dy = 0;
      PolarToXY(L, direction, dx, dy);
      ex = Round(cx[k] + dx, 4);
      ey = Round(cy[k] + dy, 4);
    }

    EntityRecord line;
    StartPiece(line, TypeLineProfile, "Line Profile");
    line.StatusCode = r.StatusCode;
    line.Points[1] = {static_cast<float>(cx[k]), static_cast<float>(cy[k])};
    line.Points[3] = {static_cast<float>(ex), static_cast<float>(ey)};
    line.Points[2] = {static_cast<float>((cx[k] + ex) / 2.0), static_cast<float>((cy[k] + ey) / 2.0)};
    double length = 0, angle = 0;
    XYToPolar(ex - cx[k], ey - cy[k], length, angle);
    line.Params[1] = static_cast<float>(Round(length, 4));
    line.Params[10] = static_cast<float>(Round3Angle(angle));
    const bool round = tool.Letter == "A";
    if (v.Pitch == Increment::RoundTool && round)
      line.Params[2] = v.TwoTools && !alongX ? r.Params[5] : r.Params[4];
    line.Params[3] = v.StartTag ? static_cast<float>(m) : 0.0f;
    line.Params[4] = static_cast<float>(m);
    line.CompSide = side;
    line.EndComp = v.EndComp == Ends::NotRound && round ? std::int16_t{0} : std::int16_t{-1};
    CopyToolingBlock(tool, line.Tool);
    if (v.Turned)
      line.Tool.IndexAngle = static_cast<float>(NormaliseAngle(line.Params[10] - static_cast<double>(tool.ToolAngle)));
    DrawPiece(window, line, PieceDrawer::LinePattern, colour);
  }
}

}  // namespace

void DrawRectangleInside(CanvasWindow w, EntityRecord& r, long c) { DrawSides(w, r, kInside, c); }
void DrawRectangleInsideIndexed(CanvasWindow w, EntityRecord& r, long c) { DrawSides(w, r, kInsideIndexed, c); }
void DrawRectangleInsideTwoTools(CanvasWindow w, EntityRecord& r, long c) { DrawSides(w, r, kInsideTwoTools, c); }
void DrawRectangleInsideRound(CanvasWindow w, EntityRecord& r, long c) { DrawSides(w, r, kInsideRound, c); }
void DrawRectangleInsideTwoToolsRound(CanvasWindow w, EntityRecord& r, long c) {
  DrawSides(w, r, kInsideTwoToolsRound, c);
}
void DrawRectangleOutside(CanvasWindow w, EntityRecord& r, long c) { DrawSides(w, r, kOutside, c); }
void DrawRectangleOutsideIndexed(CanvasWindow w, EntityRecord& r, long c) { DrawSides(w, r, kOutsideIndexed, c); }
void DrawRectangleOutsideTwoTools(CanvasWindow w, EntityRecord& r, long c) {
  DrawSides(w, r, kOutsideTwoTools, c);
}
