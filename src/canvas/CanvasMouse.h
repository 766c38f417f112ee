#pragma once
// The three mouse events of a window's canvas "Draw": the command state
// machine of the canvas. What a press, a move and a release mean is decided
// by the session's CommandCode through one dispatch table
// (CanvasMouse.cpp) that each event reads with one loop.
//
//   canvas.MouseDown = [](int b, int sh, double x, double y) { CanvasMouseDown(MainSession, b, sh, x, y); };
//
// Each handler rounds the point in place (halves to even: 2 decimals on a
// press and a move, 3 on a release) and works on the rounded value; the
// release snaps it first when snapping applies. Commands whose state lives
// above the canvas (corners, trims, re-order, patterns from punches, the
// multi-part windows) register their handlers with SetCanvasHandlers from
// their subsystem's Install...Links; a code without a handler does nothing.

#include <cstdint>
#include <functional>
#include <string>

#include "workfiles/EditSession.h"

// One mouse event as the command handlers see it: the button (1 left,
// 2 right, 4 middle, 0 when called by code; on a move the held buttons as a
// bit set), the canvas point (sheet frame, mm, rounded and, on a release,
// snapped) and the part point (CanvasToPart of it at the scan position).
struct CanvasMouseEvent {
  int Button = 0;
  int Shift = 0;
  double X = 0.0;
  double Y = 0.0;
  double PartX = 0.0;
  double PartY = 0.0;
};

using CanvasMouseHandler = void (*)(EditSession& s, const CanvasMouseEvent& e);

// The handlers a subsystem above the canvas gives for its command codes;
// an empty one does nothing for that event.
struct CanvasCommandHandlers {
  CanvasMouseHandler Down = nullptr;
  CanvasMouseHandler Move = nullptr;
  CanvasMouseHandler Up = nullptr;
};
void SetCanvasHandlers(std::int16_t firstCode, std::int16_t lastCode, const CanvasCommandHandlers& handlers);

// What the canvas asks of the windows above it.
struct CanvasLinkSet {
  // Brings the associative tooling window back to the front.
  std::function<void()> ReshowToolingWindow;

  void Reset() { *this = CanvasLinkSet{}; }
};
extern CanvasLinkSet CanvasLinks;

// The events. x and y are rounded (and snapped) in place.
void CanvasMouseDown(EditSession& s, int button, int shift, double& x, double& y);
void CanvasMouseMove(EditSession& s, int button, int shift, double& x, double& y);
void CanvasMouseUp(EditSession& s, int button, int shift, double& x, double& y);

// Whether a release with this code and button is snapped.
bool SnapsOnMouseUp(std::int16_t code, int button);

// The status prompt of a command for an event: `left` is the left button
// pressed (or, on a move, held alone). Prompts that follow the step, the
// datum option of the rectangle and custom shape dialogs, or the button.
std::string CommandPromptFor(EditSession& s, std::int16_t code, bool left);
// Shows the prompt with the point the command shows (canvas or part point,
// relative to the datum or absolute).
void ShowCommandStatus(EditSession& s, const CanvasMouseEvent& e, bool left);
