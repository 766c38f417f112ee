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
// bit set) and the point in the user scale of the picture.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/CanvasSurface.h"
#include "platform/Form.h"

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
  // The control's name as the windows call it, an indexed one with its
  // index in parentheses ("ClampZoneRectA(3)"); may be empty.
  std::string name;
};

// Mouse pointers besides PointerDefault, PointerArrow, PointerCross and
// PointerHourglass of Form.h (the values Windows programs use).
constexpr int PointerIBeam = 3;
constexpr int PointerSizeAll = 5;
constexpr int PointerSizeNS = 7;
constexpr int PointerSizeWE = 9;
constexpr int PointerUpArrow = 10;
constexpr int PointerNoDrop = 12;
constexpr int PointerArrowHourglass = 13;

// Kinds of mouse event, for Simulate.
enum class MouseAction { Down, Move, Up };

// The canvas is a control of a form:
//   auto& draw = form.Add<platform::Canvas>("Draw");
//   draw.Move(0, 0, 9000, 6000);   // twips, as every control
// Its MouseDown, MouseMove and MouseUp (members of Control) report points in
// the picture's user scale; Click follows a left-button release over it and
// DblClick a left double click. Keys reach its KeyDown, KeyPress and KeyUp
// after the form's key preview, as for every control.
class Canvas : public Control {
 public:
  Canvas(Container& parent, const std::string& name, int index);
  ~Canvas() override;

  // The persistent picture; it is shown as it changes.
  CanvasSurface& Surface();
  const CanvasSurface& Surface() const;

  // Size of the picture area in pixels (Move sets it in twips); the
  // picture follows it.
  void SetPixelSize(int widthPixels, int heightPixels);
  int PixelWidth() const;
  int PixelHeight() const;

  // Shows the picture on the screen now (drawing otherwise shows when the
  // program next lets window events run).
  void Refresh();

  // The pointer over the canvas (Pointer... values).
  int MousePointer() const;
  void SetMousePointer(int pointer);

  // Overlays, by the number AddOverlay returns.
  int AddOverlay(const CanvasOverlay& overlay);
  int OverlayCount() const;
  const CanvasOverlay& Overlay(int id) const;
  // The number of the overlay with this name, -1 when there is none.
  int FindOverlay(const std::string& name) const;
  void SetOverlay(int id, const CanvasOverlay& overlay);
  void ShowOverlay(int id, bool visible);
  void MoveLineOverlay(int id, double x1, double y1, double x2, double y2);
  void MoveShapeOverlay(int id, double left, double top, double width, double height);

  // Saves what the canvas shows (the picture with its visible overlays) as
  // PNG (".png") or BMP. False on failure.
  bool SaveView(const std::string& path) const;

  // Raises a mouse event as the mouse would, at a user point: for command
  // fixtures that drive the canvas without a real mouse. Up with button 1
  // is followed by Click.
  void Simulate(MouseAction action, int button, int shift, double x, double y);

  // The picture area changed size (the picture has been resized).
  std::function<void()> Resize;

  // Platform internals.
  struct Impl;
  Impl& Internals() const { return *impl_; }

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform
