#pragma once
// A session for the renderer tests: a temporary program folder with a main
// work file holding a header, a recording canvas as the main window's
// "Draw" picture, distinct colours for every role, and the overlay controls
// and step waits recorded instead of shown.

#include <map>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "core/EntityRecord.h"
#include "platform/CanvasSurface.h"

namespace rendertest {

// Colours of the roles, all different.
constexpr long kBackground = 0x000001;
constexpr long kGeometry = 0x000002;
constexpr long kInside = 0x000003;
constexpr long kOutside = 0x000004;
constexpr long kArrows = 0x000005;
constexpr long kProfiling = 0x000006;
constexpr long kTooling = 0x000007;
constexpr long kCentres = 0x000008;
constexpr long kFunctions = 0x000009;
constexpr long kFocus = 0x00000A;
constexpr long kMarked = 0x00000B;
constexpr long kInsert = 0x00000C;
constexpr long kFirst = 0x00000D;
constexpr long kLast = 0x00000E;
constexpr long kToolPath = 0x00000F;
constexpr long kBendLines = 0x000010;
constexpr long kBendAttached = 0x000011;
constexpr long kSheetOutline = 0x000012;
constexpr long kContrast = 0x000013;

struct Overlay {
  double Left = 0, Top = 0, Width = 0, Height = 0;  // rectangles
  double X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;            // lines
  bool Visible = false;
};

class RenderSession {
 public:
  // A sheet of sheetX by sheetY on a canvas of 1000 by 1000 user units, Y up.
  explicit RenderSession(float sheetX = 1000.0f, float sheetY = 500.0f);
  ~RenderSession();

  std::string Dir() const;  // ending in "/"
  std::int32_t Add(const core::EntityRecord& record);
  core::EntityRecord Record(std::int32_t n) const;
  void Put(std::int32_t n, const core::EntityRecord& record);

  platform::CanvasSurface canvas{400, 400};
  std::map<std::string, Overlay> overlays;
  std::vector<std::string> stops;  // status line at each step-redraw wait
  std::vector<std::string> status;
  testsupport::TempFolder folder;
};

core::EntityRecord Header(float sheetX, float sheetY);
core::EntityRecord LineProfile(float x1, float y1, float x2, float y2, std::int16_t side = 0);
core::EntityRecord ArcProfile(float cx, float cy, float radius, float start, float sweep, std::int16_t side = 0);
core::EntityRecord Punch(float x, float y);
core::EntityRecord Reposition(float x, float y, float distance);
// A round tool ("A") of the diameter on a punch station.
core::ToolingBlock RoundTool(float diameter, std::int16_t station = 1);

using testsupport::PixelDifference;
// The session's canvas as it stands against a full redraw of the drawing
// as it stands, joining forced moves where `reconnectMoves` (the canvas is
// left with the full redraw): empty when they are alike pixel for pixel.
std::string DifferenceFromFullRedraw(RenderSession& s, std::int16_t reconnectMoves = 0);

// The primitives of the log of one kind.
std::vector<platform::PrimitiveRecord> OfKind(const platform::CanvasDrawing& surface, platform::PrimitiveKind kind);

}  // namespace rendertest
