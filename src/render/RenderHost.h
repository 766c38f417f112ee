#pragma once
// What the renderer needs of the windows besides their "Draw" pictures: the
// overlay controls on a canvas (rectangles and lines that are placed, shown
// and hidden without touching the picture) and letting window events run
// while a step redraw waits. The windows fill these links; with a link
// empty the call does nothing (waiting then runs the platform's events).
//
// Controls are named as the window names them, an indexed control with its
// index in parentheses: "SheetLimitsRect", "ClampZoneRectB(3)", "SnapLineA(2)".

#include <functional>
#include <string>

#include "canvas/CanvasRecords.h"

struct RenderHost {
  // A rectangle overlay: left and width along X, top the Y of its upper
  // edge on the screen, height positive; canvas user units.
  std::function<void(CanvasWindow, const std::string& control, double left, double top, double width,
                     double height)>
      PlaceRectangle;
  // A line overlay from (x1, y1) to (x2, y2), canvas user units.
  std::function<void(CanvasWindow, const std::string& control, double x1, double y1, double x2, double y2)>
      PlaceLine;
  std::function<void(CanvasWindow, const std::string& control, bool visible)> Show;
  // Lets pending window events run once (a step redraw waits in a loop of these).
  std::function<void()> YieldToEvents;

  void Reset() { *this = RenderHost{}; }
};

extern RenderHost RenderLinks;

// Calls of the links that do nothing when a link is empty.
void PlaceOverlayRectangle(CanvasWindow window, const std::string& control, double left, double top,
                           double width, double height);
void PlaceOverlayLine(CanvasWindow window, const std::string& control, double x1, double y1, double x2,
                      double y2);
void ShowOverlay(CanvasWindow window, const std::string& control, bool visible);
// Waits, letting window events run, until a click or key sets `StepRedrawGo`.
void WaitForStepGo();
