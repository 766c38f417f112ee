// The sheet outline and datum mark in the canvas picture; the machine
// limits, clamp dead zones and step crosses as overlay controls; the
// two-circle tool-path marker.

#include "render/SheetFurniture.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "workfiles/CanvasRecords.h"
#include "workfiles/SheetTransform.h"
#include "core/EntityRecord.h"
#include "core/Helpers.h"
#include "core/Rounding.h"
#include "core/Settings.h"
#include "platform/CanvasDrawing.h"
#include "platform/Files.h"
#include "canvas_core/Primitives.h"
#include "workfiles/EditSession.h"
#include "workfiles/Colours.h"
#include "workfiles/SessionState.h"

using namespace core;

namespace {

constexpr int kClampZoneSlots = 12;
// Clamp c uses the array at c - 1, so the order here ties clamps 1 to 4 to their controls.
constexpr const char* kClampArrays[] = {"ClampZoneRectA", "ClampZoneRectB", "ClampZoneRectC", "ClampZoneRectD"};

std::string Indexed(const char* name, int index) { return std::string(name) + "(" + std::to_string(index) + ")"; }

// True when the main canvas's Y axis points up (negative scale height).
bool MainYUp() {
  const platform::CanvasDrawing* surface = DrawSurfaceOf(CanvasWindow::Main);
  return surface != nullptr && surface->ScaleHeight() < 0;
}

struct CanvasBox {
  double Left = 0, Top = 0, Width = 0, Height = 0;
};

// The overlay box of two part-frame corners on the main canvas.
CanvasBox OverlayBox(double px1, double py1, double px2, double py2) {
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  PartToCanvas(px1, py1, x1, y1);
  PartToCanvas(px2, py2, x2, y2);
  // The transform may turn an axis round, so the corners are sorted after conversion to keep width
  // and height from going negative.
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  // The top is the edge higher on the screen: for Y values 10 and 40 it is 40 when Y points up and
  // 10 otherwise, with height 30 both times.
  return {x1, MainYUp() ? y2 : y1, x2 - x1, y2 - y1};
}

void HideAllClampZones() {
  for (const char* name : kClampArrays)
    for (int j = 1; j <= kClampZoneSlots; ++j) ShowOverlay(CanvasWindow::Main, Indexed(name, j), false);
}

}  // namespace

void DrawSheet(CanvasWindow window) {
  // The outline goes to the window's own canvas only, never to the printer
  // or a DXF file, and is not converted through the sheet transform.
  if (platform::CanvasDrawing* surface = DrawSurfaceOf(window)) {
    surface->SetDrawStyle(kLineDashDot);
    surface->Box(0, 0, Drawing.SheetX, Drawing.SheetY, Colours.SheetOutlineColour);
    // Back to solid, so that later drawing on this surface does not inherit the dash-dot style.
    surface->SetDrawStyle(kLineSolid);
  }
  DrawDatumMark(window, MainSession.DatumOffsetX, MainSession.DatumOffsetY, 1);
  if (window == CanvasWindow::Main) {
    DrawLimits(SheetScan.RepositionOffset, 1);
    DrawClamps(-999, SheetScan.RepositionOffset, -1);
  }
}

void DrawDatumMark(CanvasWindow window, double x, double y, std::int16_t show) {
  // Erasing redraws the same strokes in the background colour, so it has to be called with the
  // coordinates the mark was drawn at.
  const long colour = show != 0 ? Colours.SheetOutlineColour : Colours.BackgroundColour;
  DrawCircleArc(window, x, y, 5, 0, 360, colour, kNoFill);
  DrawLine(window, x - 5, y, x + 5, y, kLineSolid, colour);
  DrawLine(window, x, y - 5, x, y + 5, kLineSolid, colour);
}

void DrawLimits(double offset, std::int16_t show) {
  if (View.ShowLimits == 0 || show == 0) {
    ShowOverlay(CanvasWindow::Main, "SheetLimitsRect", false);
    return;
  }
  const CanvasBox b = OverlayBox(Machine.LimitMinX + offset, Machine.LimitMinY, Machine.LimitMaxX + offset,
                                 Machine.LimitMaxY);
  PlaceOverlayRectangle(CanvasWindow::Main, "SheetLimitsRect", b.Left, b.Top, b.Width, b.Height);
  ShowOverlay(CanvasWindow::Main, "SheetLimitsRect", true);
}

void DrawClamps(std::int16_t station, double offset, std::int16_t show) {
  EntityRecord header;
  ClearEntity(header);
  ReadMainRecord(1, header);

  double clampX[5] = {0, 0, 0, 0, 0};
  std::vector<int> set;
  const int clamps = Machine.ClampCount < 4 ? Machine.ClampCount : 4;
  for (int i = 1; i <= clamps; ++i) {
    // Params 7 to 10 of the first record hold the X of clamps 1 to 4. The sign is tested before
    // the offset is added, so a set clamp still counts when the shift takes it to zero or below.
    const float x = header.Params[6 + i];
    if (x > 0) {
      clampX[i] = x + offset;
      set.push_back(i);
    }
  }
  // With fewer than two clamps set no zones are shown at all, and the station file is not read.
  if (set.size() < 2 || show == 0) {
    HideAllClampZones();
    return;
  }

  platform::TextReader file;
  if (!file.Open(platform::ResolvePath(Machine.MachineFilePrefix + "stn"))) return;
  int j = 0;
  std::string first;
  // A station is six items in fixed order, and the list ends at the row of asterisks or when no
  // item can be read. All six are read even for a station that gets no zone; otherwise the next
  // one would start at the wrong item.
  while (file.ReadItem(first) && first != "******") {
    std::string name, type, zoneXText, zoneYText, capacityText;
    file.ReadItem(name);
    file.ReadItem(type);
    file.ReadItem(zoneXText);
    file.ReadItem(zoneYText);
    file.ReadItem(capacityText);
    double zoneX = std::strtod(zoneXText.c_str(), nullptr);
    double zoneY = std::strtod(zoneYText.c_str(), nullptr);
    // An imperial machine's zone sizes are turned from inches into millimetres: 1.5 becomes 38.1.
    if (Machine.MachineImperial != 0) {
      zoneX = RoundTo(zoneX * 25.4, 4);
      zoneY = RoundTo(zoneY * 25.4, 4);
    }
    const long capacity = std::strtol(capacityText.c_str(), nullptr, 10);
    const double number = RoundHalfEven(std::strtod(Trim(first).c_str(), nullptr));
    // Slots go only to stations with a capacity above 0, so j is a station's place among those and
    // not its number: if the second of three has capacity 0, the third takes slot 2. Stations past
    // the twelfth slot are read but get no zone.
    if (capacity > 0 && j < kClampZoneSlots) {
      ++j;
      const bool visible = station < 0 || number == station;
      for (int c : set) {
        // The zone reaches zoneX to either side of the clamp, so a clamp at 300 with zoneX 50
        // covers 250 to 350; in Y it runs from the lower machine limit to zoneY.
        const CanvasBox b = OverlayBox(clampX[c] - zoneX, Machine.LimitMinY, clampX[c] + zoneX, zoneY);
        const std::string control = Indexed(kClampArrays[c - 1], j);
        PlaceOverlayRectangle(CanvasWindow::Main, control, b.Left, b.Top, b.Width, b.Height);
        ShowOverlay(CanvasWindow::Main, control, visible);
      }
    }
  }
}

void DrawRepositionMarker(double x, double y, std::int16_t mode) {
  // A mode outside 1 to 4 keeps the background colour, which paints over a marker drawn earlier at
  // the same point.
  long colour = Colours.BackgroundColour;
  switch (mode) {
    case 1: colour = Colours.MachineFunctionsColour; break;
    case 2: colour = Colours.EntityFocusColour; break;
    case 3: colour = Colours.MarkedEntityColour; break;
    case 4: colour = Colours.InsertTargetColour; break;
    default: break;
  }
  const double dx = Machine.PathMarkOffset[1];
  const double dy = Machine.PathMarkOffset[2];
  // The X offset is mirrored and the Y offset shared, so offsets 8 and 3 put the centres at (x -
  // 8, y + 3) and (x + 8, y + 3).
  DrawCircleArc(CanvasWindow::Main, x - dx, y + dy, 5, 0, 360, colour, colour);
  DrawCircleArc(CanvasWindow::Main, x + dx, y + dy, 5, 0, 360, colour, colour);
}

