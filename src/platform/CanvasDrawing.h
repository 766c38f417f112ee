#pragma once
// Drawing with a user scale, shared by the canvas picture (CanvasSurface)
// and the printer (Printer): one painter-based implementation drives either
// an image or a page, so what is on the screen and on paper agrees.
//
// Coordinates are user units of the scale: the top-left corner of the
// drawing area is (ScaleLeft, ScaleTop), the bottom-right corner is
// (ScaleLeft + ScaleWidth, ScaleTop + ScaleHeight). A negative ScaleHeight
// makes Y grow upwards (ScaleTop is then the largest Y shown); a negative
// ScaleWidth makes X grow to the left.
//
// Colours are long integers: red + 256 * green + 65536 * blue.
// Angles of arcs are radians, anticlockwise from the +X axis in the user
// frame (towards +Y of the user scale), whichever way the axes point.

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace platform {

namespace detail {
class CanvasDevice;
struct CircleStamp;
struct DeferredOps;
}

// One piece of a pixel stamp (see CanvasDrawing::MakePixelStamp), in whole
// pixels from the stamp's origin: a thin line from (X0, Y0) up to but not
// including (X1, Y1), a full circle of Radius (user X units) centred on
// pixel (X0, Y0), or a point on pixel (X0, Y0).
struct PixelStampPiece {
  enum Kind { Line, Circle, Point };
  Kind kind = Line;
  int X0 = 0, Y0 = 0, X1 = 0, Y1 = 0;
  double Radius = 0;
};
// The pixels a stamp paints, shared by whoever places it.
using PixelStampPtr = std::shared_ptr<const detail::CircleStamp>;

// Line styles (DrawStyle).
enum : int {
  kStyleSolid = 0,
  kStyleDash = 1,
  kStyleDot = 2,
  kStyleDashDot = 3,
  kStyleDashDotDot = 4,
  kStyleTransparent = 5,  // draws nothing
  kStyleInsideSolid = 6,  // drawn as solid
};

// Fill styles (FillStyle) of boxes and circles drawn with the outline option.
enum : int {
  kFillSolid = 0,
  kFillTransparent = 1,  // the default: outlines only
  kFillHorizontal = 2,
  kFillVertical = 3,
  kFillUpwardDiagonal = 4,
  kFillDownwardDiagonal = 5,
  kFillCross = 6,
  kFillDiagonalCross = 7,
};

// Draw modes (DrawMode). Other values draw as kDrawCopy.
enum : int {
  kDrawXor = 7,    // pixel := pixel xor colour; drawing twice restores the picture
  kDrawInvert = 6, // pixel := not pixel
  kDrawCopy = 13,  // the default
};

// Colours as the program stores them.
inline constexpr long RgbColour(int red, int green, int blue) {
  return static_cast<long>(red & 255) + 256L * (green & 255) + 65536L * (blue & 255);
}
inline constexpr int RedOf(long colour) { return static_cast<int>(colour & 255); }
inline constexpr int GreenOf(long colour) { return static_cast<int>((colour >> 8) & 255); }
inline constexpr int BlueOf(long colour) { return static_cast<int>((colour >> 16) & 255); }

// One drawn primitive as recorded by the primitive log (see SetRecording):
// what was asked for, in user coordinates, with the settings in force.
enum class PrimitiveKind { Line, Box, FilledBox, Circle, Point, Text, Picture, Clear };

struct PrimitiveRecord {
  PrimitiveKind kind = PrimitiveKind::Line;
  // Line: from (x1, y1) to (x2, y2). Box, FilledBox: corners. Circle: centre
  // (x1, y1). Point, Text: position (x1, y1). Picture: target corners.
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  double radius = 0;             // Circle
  double startAngle = 0;         // Circle: radians; 0 and 0 for a full circle
  double endAngle = 0;
  double aspect = 1;             // Circle
  bool fullCircle = true;        // Circle: no angles given
  long colour = 0;               // outline or text colour
  int fillStyle = kFillTransparent;
  long fillColour = 0;
  int drawMode = kDrawCopy;
  int drawWidth = 1;
  int drawStyle = kStyleSolid;
  std::string text;              // Text
};

class CanvasDrawing {
 public:
  virtual ~CanvasDrawing();
  CanvasDrawing(const CanvasDrawing&) = delete;
  CanvasDrawing& operator=(const CanvasDrawing&) = delete;

  // --- User scale -------------------------------------------------------
  // Sets the scale by its top-left corner and its signed extents. A zero
  // width or height is refused (the scale stays as it was). The current
  // point keeps its place on the device (it is re-expressed in the new
  // units), so text printed next starts where it would have before.
  void SetScale(double left, double top, double width, double height);
  // Sets the scale from the user coordinates of the top-left corner (x1, y1)
  // and of the bottom-right corner (x2, y2).
  void ScaleCorners(double x1, double y1, double x2, double y2);
  // Back to device pixels: (0, 0) top-left, Y down.
  void ResetScale();
  double ScaleLeft() const { return scaleLeft_; }
  double ScaleTop() const { return scaleTop_; }
  double ScaleWidth() const { return scaleWidth_; }
  double ScaleHeight() const { return scaleHeight_; }
  void SetScaleLeft(double v) { SetScale(v, scaleTop_, scaleWidth_, scaleHeight_); }
  void SetScaleTop(double v) { SetScale(scaleLeft_, v, scaleWidth_, scaleHeight_); }
  void SetScaleWidth(double v) { SetScale(scaleLeft_, scaleTop_, v, scaleHeight_); }
  void SetScaleHeight(double v) { SetScale(scaleLeft_, scaleTop_, scaleWidth_, v); }

  // Size of the drawing area in device pixels.
  int PixelWidth() const;
  int PixelHeight() const;
  // Device pixels across a line of DrawWidth 1 (1 on a screen; a printer's
  // dots in 1/96 inch).
  double PixelsPerDrawWidth() const;

  // User <-> device pixel (continuous; pixel (i, j) covers [i, i+1) x [j, j+1)).
  double ToPixelX(double x) const;
  double ToPixelY(double y) const;
  double ToUserX(double px) const;
  double ToUserY(double py) const;

  // --- Settings ---------------------------------------------------------
  long ForeColor() const { return foreColor_; }
  void SetForeColor(long c) { touched_ = true; foreColor_ = c; }
  long BackColor() const { return backColor_; }
  void SetBackColor(long c) { touched_ = true; backColor_ = c; }  // takes effect at Cls
  long FillColor() const { return fillColor_; }
  void SetFillColor(long c) { touched_ = true; fillColor_ = c; }
  int FillStyle() const { return fillStyle_; }
  void SetFillStyle(int s) { touched_ = true; fillStyle_ = s; }
  int DrawWidth() const { return drawWidth_; }
  void SetDrawWidth(int w) { touched_ = true; drawWidth_ = w < 1 ? 1 : w; }  // device pixels
  int DrawStyle() const { return drawStyle_; }
  void SetDrawStyle(int s) { touched_ = true; drawStyle_ = s; }
  int DrawMode() const { return drawMode_; }
  void SetDrawMode(int m) { touched_ = true; drawMode_ = m; }

  // The current point: where the next LineTo starts and text is printed;
  // every primitive leaves it at its end (a line's end point, a circle's
  // centre, a point, the end of a printed text).
  double CurrentX() const { return currentX_; }
  double CurrentY() const { return currentY_; }
  void SetCurrentX(double x) { touched_ = true; currentX_ = x; }
  void SetCurrentY(double y) { touched_ = true; currentY_ = y; }

  // Font. An empty name is the application's default font.
  const std::string& FontName() const { return fontName_; }
  void SetFontName(const std::string& name) { touched_ = true; fontName_ = name; }
  double FontSize() const { return fontSize_; }  // points
  void SetFontSize(double points) { touched_ = true; if (points > 0) fontSize_ = points; }
  bool FontBold() const { return fontBold_; }
  void SetFontBold(bool b) { touched_ = true; fontBold_ = b; }
  bool FontItalic() const { return fontItalic_; }
  void SetFontItalic(bool b) { touched_ = true; fontItalic_ = b; }
  bool FontUnderline() const { return fontUnderline_; }
  void SetFontUnderline(bool b) { touched_ = true; fontUnderline_ = b; }

  // --- Drawing ----------------------------------------------------------
  // A colour below 0 means ForeColor. All primitives honour DrawMode,
  // DrawWidth and DrawStyle.

  // Clears the whole area to BackColor; the current point goes to
  // (ScaleLeft, ScaleTop).
  void Cls();
  // A line from (x1, y1) to (x2, y2). A line of DrawWidth 1 leaves out its
  // last pixel, so lines chained end to end cover each joint once (an
  // exclusive-or chain has no holes); a zero-length line draws nothing.
  void Line(double x1, double y1, double x2, double y2, long colour = -1);
  // `count` lines of one colour, each four numbers of `xy` (x1, y1, x2, y2),
  // with the pixels and the end state of as many calls of Line in turn.
  void Lines(const double* xy, std::size_t count, long colour = -1);
  // How Lines turns user coordinates into pixels, for a caller that works
  // out the pixels of many lines itself: a pixel coordinate is
  // (x - Left) * Width / ScaleWidth (the same for y), a line is cut at Pad
  // pixels beyond the edges and each end goes to the pixel that holds it.
  struct PixelFrame {
    double Left = 0, Top = 0, ScaleWidth = 1, ScaleHeight = 1;
    int Width = 0, Height = 0;
    double Pad = 0;
  };
  // False when Lines would not draw its lines pixel by pixel (a picture
  // that logs its primitives, a style or width other than thin and solid).
  bool ThinLineFrame(PixelFrame& frame);
  // `count` lines of one colour between whole pixels, each four numbers of
  // `xy` (x1, y1, x2, y2), none of one pixel, every end within the frame's
  // cut: the pixels Lines draws for lines whose ends it puts on those
  // pixels, with the current point left at (endX, endY). Only while
  // ThinLineFrame is true.
  void PixelLines(const int* xy, std::size_t count, long colour, double endX, double endY);
  // A line from the current point to (x, y).
  void LineTo(double x, double y, long colour = -1);
  // The same with (dx, dy) relative to the current point ("step").
  void LineStep(double dx, double dy, long colour = -1);
  // The outline of the box with corners (x1, y1), (x2, y2); its inside is
  // filled by FillStyle and FillColor.
  void Box(double x1, double y1, double x2, double y2, long colour = -1);
  // A box filled solid with the colour of its outline.
  void FilledBox(double x1, double y1, double x2, double y2, long colour = -1);
  // A full circle (radius in user X units, round in device pixels; aspect
  // is the ratio of the vertical to the horizontal radius). Its inside is
  // filled by FillStyle and FillColor.
  void Circle(double cx, double cy, double radius, long colour = -1, double aspect = 1.0);
  // An arc from startAngle anticlockwise to endAngle (radians). A negative
  // angle means its absolute value, with a radius drawn from the centre to
  // that end of the arc (both negative: a closed pie, filled by FillStyle).
  void Arc(double cx, double cy, double radius, double startAngle, double endAngle,
           long colour = -1, double aspect = 1.0);
  // One point of DrawWidth pixels.
  void PSet(double x, double y, long colour = -1);

  // The pixels the pieces paint in one colour, drawn in turn in the current
  // draw mode, width and styles with their pixel positions as given (the
  // pixels Line, Circle and PSet give the points that fall there), worked
  // out once so that a shape drawn many times is placed whole. Null when
  // the settings do not let the pieces be painted pixel by pixel (a wide or
  // patterned line, a patterned fill, a circle too large) or the picture
  // logs its primitives or has no pixels of its own.
  PixelStampPtr MakePixelStamp(const std::vector<PixelStampPiece>& pieces, long colour);
  // Places a stamp made by this drawing's MakePixelStamp, in the same
  // draw mode, with its origin on pixel (x, y), which lies in the picture:
  // the pixels come out as drawing its pieces there would leave them (those
  // beyond the picture are left out). The current point does not move.
  void PlacePixelStamp(const PixelStampPtr& stamp, int x, int y);
  // One placing of a stamp: the stamp and the pixel of its origin.
  struct PixelStampPlacing {
    const PixelStampPtr* stamp;
    int x, y;
  };
  // PlacePixelStamp for each of the `count` placings in turn, the settings
  // and the picture asked for once.
  void PlacePixelStamps(const PixelStampPlacing* placings, std::size_t count);

  // --- Text -------------------------------------------------------------
  // Draws the text with its top-left corner at the current point in
  // ForeColor (no background); the current point moves to its right end.
  void PrintText(const std::string& text);
  // Ends a printed line: CurrentX := ScaleLeft, CurrentY one text line down.
  void NewLine();
  // PrintText then NewLine.
  void Print(const std::string& text) { PrintText(text); NewLine(); }
  // Moves CurrentX to print column n (1 = the left edge); columns are the
  // average character width of the font.
  void TabTo(int column);
  // Size of a text in the current font, in user units (always >= 0).
  double TextWidth(const std::string& text) const;
  double TextHeight(const std::string& text) const;

  // --- Primitive log ----------------------------------------------------
  // While recording, every primitive drawn is appended to Log().
  void SetRecording(bool on) { recording_ = on; }
  bool Recording() const { return recording_; }
  const std::vector<PrimitiveRecord>& Log() const { return log_; }
  void ClearLog() { log_.clear(); }

  // --- State ------------------------------------------------------------
  // Takes the scale, the settings, the font and the current point of
  // another drawing.
  void CopyStateFrom(const CanvasDrawing& other);
  // True when a setting, the scale or the current point was set, or a
  // primitive drawn, since ClearTouched.
  bool Touched() const { return touched_; }
  void ClearTouched() { touched_ = false; }

  // While one is open on a drawing with pixels of its own, the rows of its
  // picture are taken once and used for every primitive painted pixel by
  // pixel, instead of the picture being asked for them (and checked to be
  // its own) each time. Whatever the drawing itself does to its picture
  // (painting on it, handing it out, resizing, loading, clearing) makes it
  // take the rows again; Renew() after anything else may have shared or
  // replaced the picture (a refresh of the window, which lets it be shown).
  // A null drawing keeps nothing.
  class KeptRows {
   public:
    explicit KeptRows(CanvasDrawing* drawing);
    ~KeptRows();
    KeptRows(const KeptRows&) = delete;
    KeptRows& operator=(const KeptRows&) = delete;
    void Renew();
    // Stops keeping the rows before the scope ends.
    void Release();

   private:
    CanvasDrawing* drawing_;
  };
  // True while a KeptRows scope is open on the drawing.
  bool KeepsRows() const { return keptRowsScopes_ > 0; }

  // Device used by the platform's own .cpp files.
  detail::CanvasDevice& Device() const { return *device_; }

 protected:
  explicit CanvasDrawing(std::unique_ptr<detail::CanvasDevice> device);
  void Record(const PrimitiveRecord& r);
  PrimitiveRecord Settings(PrimitiveKind kind, long colour) const;
  // Called at the end of NewLine (the printer starts a new page when the
  // next line would run off the page).
  virtual void LineEnded() {}

 private:
  void DrawArcShape(double cx, double cy, double radius, bool full, double start,
                    double end, long colour, double aspect);

  std::unique_ptr<detail::CanvasDevice> device_;
  // The device's deferred primitives (see CanvasDevice::Deferred), asked
  // for once: a redraw draws millions of primitives.
  detail::DeferredOps* const deferred_;
  double scaleLeft_ = 0, scaleTop_ = 0, scaleWidth_ = 1, scaleHeight_ = 1;
  long foreColor_ = 0;
  long backColor_ = RgbColour(255, 255, 255);
  long fillColor_ = 0;
  int fillStyle_ = kFillTransparent;
  int drawWidth_ = 1;
  int drawStyle_ = kStyleSolid;
  int drawMode_ = kDrawCopy;
  double currentX_ = 0, currentY_ = 0;
  std::string fontName_;
  double fontSize_ = 8.25;
  bool fontBold_ = false, fontItalic_ = false, fontUnderline_ = false;
  bool recording_ = false;
  bool touched_ = false;
  int keptRowsScopes_ = 0;  // KeptRows scopes open
  std::vector<PrimitiveRecord> log_;

};

}  // namespace platform
