/*
 * Forwards overlay requests to the function links held in the one program-wide RenderLinks,
 * testing the link at each call so that drawing also works before a window has filled them.
 */
#include "render/RenderHost.h"

#include "platform/Application.h"
#include "workfiles/SessionState.h"

RenderHost RenderLinks;

void PlaceOverlayRectangle(CanvasWindow window, const std::string& control, double left, double top,
                           double width, double height) {
  if (RenderLinks.PlaceRectangle) RenderLinks.PlaceRectangle(window, control, left, top, width, height);
}

void PlaceOverlayLine(CanvasWindow window, const std::string& control, double x1, double y1, double x2,
                      double y2) {
  if (RenderLinks.PlaceLine) RenderLinks.PlaceLine(window, control, x1, y1, x2, y2);
}

void ShowOverlay(CanvasWindow window, const std::string& control, bool visible) {
  if (RenderLinks.Show) RenderLinks.Show(window, control, visible);
}

void WaitForStepGo() {
  // The flag is not cleared here, so a value left non-zero from before ends the wait at once.
  while (View.StepRedrawGo == 0) {
    if (RenderLinks.YieldToEvents) {
      RenderLinks.YieldToEvents();
    } else {
      platform::YieldToEvents();
    }
  }
}
