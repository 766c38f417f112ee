#pragma once
// The canvas control (a picture box): it shows the persistent picture of a
// CanvasSurface, with overlay lines and shapes above it, and reports the
// mouse in the picture's user scale.
//
//   platform::CanvasSurface& draw = canvas.Surface();
//   draw.SetScale(-20, 1020, 1540, -1040);   // Y up
//   draw.Cls();
//   draw.Line(0, 0, 1500, 1000, platform::RgbColour(255, 255, 0));
//   canvas.MouseDown = [](int button, int shift, double x, double y) { ... };
//
// The overlays are separate objects drawn over the picture on the screen:
// showing, moving and hiding them never changes the picture (rubber bands,
// zoom and mark windows, snap markers, machine limits, clamp zones).
//
// Mouse events give the button (1 left, 2 right, 4 middle; on a move the
// held buttons as a bit set), the shift state (1 Shift, 2 Ctrl, 4 Alt, as a
// bit set) and the point in the user scale of the picture. Keys are not
// handled here: they go on to the window that holds the canvas.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/CanvasSurface.h"

namespace platform {

// Kinds of overlay.
enum : int {
  kOverlayLine = 0,       // from (x1, y1) to (x2, y2)
  kOverlayRectangle = 1,  // left, top, width, height
  kOverlayOval = 2,       // the ellipse inside the rectangle
  kOverlayCircle = 3,     // the largest circle centred in the rectangle
};

// One overlay. Coordinates are in the picture's user scale. A shape's
// `top` is the Y of its upper edge on the screen (the larger Y when the
// scale's Y axis points up); width and height are positive extents in user
// units.
struct CanvasOverlay {
  int kind = kOverlayLine;
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  double left = 0, top = 0, width = 0, height = 0;
  long borderColour = 0;
  int borderStyle = kStyleSolid;  // the line styles of CanvasDrawing.h
  int borderWidth = 1;            // pixels
  bool visible = false;
};

// Mouse pointers (the values Windows programs use).
enum : int {
  kPointerDefault = 0,
  kPointerArrow = 1,
  kPointerCross = 2,
  kPointerIBeam = 3,
  kPointerSizeAll = 5,
  kPointerSizeNS = 7,
  kPointerSizeWE = 9,
  kPointerUpArrow = 10,
  kPointerHourglass = 11,
  kPointerNoDrop = 12,
  kPointerArrowHourglass = 13,
};

// Kinds of mouse event, for Simulate.
enum class MouseAction { Down, Move, Up };

class Canvas {
 public:
  // A canvas in a top-level window of its own (tests, tools, and windows
  // that are not forms), widthPixels x heightPixels, not yet shown.
  static std::unique_ptr<Canvas> CreateStandalone(int widthPixels, int heightPixels,
                                                  const std::string& caption = "");
  ~Canvas();
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  // The persistent picture; it is shown as it changes.
  CanvasSurface& Surface();
  const CanvasSurface& Surface() const;

  // Size of the picture area in pixels; the picture follows it.
  void SetPixelSize(int widthPixels, int heightPixels);
  int PixelWidth() const;
  int PixelHeight() const;

  void Show();
  void Hide();
  bool Visible() const;
  // Shows the picture on the screen now (drawing otherwise shows when the
  // program next lets window events run).
  void Refresh();

  int MousePointer() const;
  void SetMousePointer(int pointer);

  // Gives the canvas the keyboard focus.
  void SetFocus();

  // Overlays, by the number AddOverlay returns.
  int AddOverlay(const CanvasOverlay& overlay);
  int OverlayCount() const;
  const CanvasOverlay& Overlay(int id) const;
  void SetOverlay(int id, const CanvasOverlay& overlay);
  void ShowOverlay(int id, bool visible);
  void MoveLineOverlay(int id, double x1, double y1, double x2, double y2);
  void MoveShapeOverlay(int id, double left, double top, double width, double height);

  // Saves what the canvas shows (the picture with its visible overlays) as
  // PNG (".png") or BMP. False on failure.
  bool SaveView(const std::string& path) const;

  // Raises a mouse event as the mouse would, at a user point: for command
  // fixtures that drive the canvas without a real mouse.
  void Simulate(MouseAction action, int button, int shift, double x, double y);

  // Events.
  std::function<void(int button, int shift, double x, double y)> MouseDown;
  std::function<void(int button, int shift, double x, double y)> MouseMove;
  std::function<void(int button, int shift, double x, double y)> MouseUp;
  std::function<void()> Click;     // left button released over the canvas
  std::function<void()> DblClick;  // left button double-clicked
  std::function<void()> Resize;    // the picture area changed size

  // Platform internals.
  struct Impl;
  Impl& Internals() const { return *impl_; }

 private:
  Canvas();
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform
