#pragma once
// Inside the platform layer and its tests only: the widget of a Canvas and
// the translation of Qt's mouse events into the canvas's terms.

#include <QMouseEvent>
#include <QRegion>
#include <QWidget>

#include "platform/Canvas.h"

namespace platform::detail {

// A mouse event as the canvas reports it.
struct CanvasMouse {
  int button = 0;  // press, release: 1, 2 or 4 (0 other); move: held bits
  int shift = 0;   // 1 Shift, 2 Ctrl, 4 Alt
  double x = 0, y = 0;  // user scale of the picture
};

// The one translation of a Qt mouse event (any kind) for a picture.
CanvasMouse TranslateMouse(const QMouseEvent& event, const CanvasSurface& surface);

// The canvas's widget.
QWidget* CanvasQWidget(const Canvas& canvas);
// What the widget's paints painted of it since the last call.
QRegion TakeCanvasPainted(const Canvas& canvas);

}  // namespace platform::detail
