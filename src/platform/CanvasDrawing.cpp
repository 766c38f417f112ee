#include "platform/CanvasDrawing.h"

#include <QApplication>
#include <QFont>
#include <QFontMetricsF>
#include <QPainterPath>
#include <QPen>
#include <QVector>
#include <algorithm>
#include <deque>
#include <mutex>
#include <cmath>

#include "platform/detail/CanvasDevice.h"
#include "platform/detail/DeferredOps.h"

namespace platform {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2.0 * kPi;
// Beyond this many pixels from the drawing area, coordinates are clipped
// before they reach the painter, whose fixed-point rasteriser overflows on
// far-away points of a zoomed-in view.
constexpr double kClipMargin = 64.0;
// Circles with a larger pixel radius are drawn as clipped chords.
constexpr double kLargeRadius = 16384.0;

// Dash patterns in screen pixels, as the platform's line styles look.
struct DashPattern {
  int style;
  QVector<qreal> pattern;
};

const DashPattern kDashPatterns[] = {
    {kStyleDash, {18, 6}},
    {kStyleDot, {3, 3}},
    {kStyleDashDot, {9, 6, 3, 6}},
    {kStyleDashDotDot, {9, 3, 3, 3, 3, 3}},
};

Qt::BrushStyle BrushStyleFor(int fillStyle) {
  switch (fillStyle) {
    case kFillSolid: return Qt::SolidPattern;
    case kFillHorizontal: return Qt::HorPattern;
    case kFillVertical: return Qt::VerPattern;
    case kFillUpwardDiagonal: return Qt::BDiagPattern;
    case kFillDownwardDiagonal: return Qt::FDiagPattern;
    case kFillCross: return Qt::CrossPattern;
    case kFillDiagonalCross: return Qt::DiagCrossPattern;
    default: return Qt::NoBrush;
  }
}

// Liang-Barsky clip of the segment to [xmin, xmax] x [ymin, ymax]; false
// when nothing is left.
bool ClipSegment(double& x1, double& y1, double& x2, double& y2, double xmin, double ymin,
                 double xmax, double ymax) {
  const double dx = x2 - x1, dy = y2 - y1;
  if (x1 >= xmin && x1 <= xmax && x2 >= xmin && x2 <= xmax && y1 >= ymin && y1 <= ymax && y2 >= ymin &&
      y2 <= ymax) {
    // Wholly inside: the parameters stay 0 and 1 (the divisions cannot
    // come out otherwise), so the end is worked out as below without them.
    x2 = x1 + dx;
    y2 = y1 + dy;
    return true;
  }
  double t0 = 0.0, t1 = 1.0;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {x1 - xmin, xmax - x1, y1 - ymin, ymax - y1};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0.0) {
      if (q[i] < 0.0) return false;
      continue;
    }
    const double t = q[i] / p[i];
    if (p[i] < 0.0) {
      if (t > t1) return false;
      t0 = std::max(t0, t);
    } else {
      if (t < t0) return false;
      t1 = std::min(t1, t);
    }
  }
  const double nx1 = x1 + t0 * dx, ny1 = y1 + t0 * dy;
  x2 = x1 + t1 * dx;
  y2 = y1 + t1 * dy;
  x1 = nx1;
  y1 = ny1;
  return true;
}

// ClipSegment with its first test (the segment wholly inside, as nearly
// every line of a redraw is) made where it is called.
inline bool ClipSegmentInline(double& x1, double& y1, double& x2, double& y2, double xmin, double ymin, double xmax,
                              double ymax) {
  if (x1 >= xmin && x1 <= xmax && x2 >= xmin && x2 <= xmax && y1 >= ymin && y1 <= ymax && y2 >= ymin &&
      y2 <= ymax) {
    const double dx = x2 - x1, dy = y2 - y1;
    x2 = x1 + dx;
    y2 = y1 + dy;
    return true;
  }
  return ClipSegment(x1, y1, x2, y2, xmin, ymin, xmax, ymax);
}

// The pixel that holds a continuous coordinate. Qt's aliased drawing puts
// an integer point on the pixel to its right and below, so lines start on
// their first pixel.
double Snap(double p) { return std::floor(p); }
// The same for a coordinate clipped near the picture (well within int).
int SnapToInt(double p) {
  const int i = static_cast<int>(p);
  return i - (p < i ? 1 : 0);
}

QRect BoundsOf(double x1, double y1, double x2, double y2, double pad) {
  const double l = std::floor(std::min(x1, x2) - pad), t = std::floor(std::min(y1, y2) - pad);
  const double r = std::ceil(std::max(x1, x2) + pad), b = std::ceil(std::max(y1, y2) + pad);
  const double lim = 1e7;
  return QRect(QPoint(static_cast<int>(std::clamp(l, -lim, lim)),
                      static_cast<int>(std::clamp(t, -lim, lim))),
               QPoint(static_cast<int>(std::clamp(r, -lim, lim)),
                      static_cast<int>(std::clamp(b, -lim, lim))));
}

}  // namespace

CanvasDrawing::CanvasDrawing(std::unique_ptr<detail::CanvasDevice> device)
    : device_(std::move(device)), deferred_(device_->Deferred()) {
  ResetScale();
}

CanvasDrawing::~CanvasDrawing() = default;

// --- Scale ----------------------------------------------------------------

void CanvasDrawing::SetScale(double left, double top, double width, double height) {
  touched_ = true;
  if (width == 0 || height == 0 || !std::isfinite(width) || !std::isfinite(height) ||
      !std::isfinite(left) || !std::isfinite(top))
    return;
  const double px = ToPixelX(currentX_), py = ToPixelY(currentY_);
  scaleLeft_ = left;
  scaleTop_ = top;
  scaleWidth_ = width;
  scaleHeight_ = height;
  currentX_ = ToUserX(px);
  currentY_ = ToUserY(py);
}

void CanvasDrawing::ScaleCorners(double x1, double y1, double x2, double y2) {
  SetScale(x1, y1, x2 - x1, y2 - y1);
}

void CanvasDrawing::ResetScale() {
  SetScale(0, 0, std::max(1, device_->Width()), std::max(1, device_->Height()));
}

int CanvasDrawing::PixelWidth() const { return device_->Width(); }
int CanvasDrawing::PixelHeight() const { return device_->Height(); }
double CanvasDrawing::PixelsPerDrawWidth() const { return device_->Unit(); }

double CanvasDrawing::ToPixelX(double x) const {
  return (x - scaleLeft_) * device_->Width() / scaleWidth_;
}
double CanvasDrawing::ToPixelY(double y) const {
  return (y - scaleTop_) * device_->Height() / scaleHeight_;
}
double CanvasDrawing::ToUserX(double px) const {
  return scaleLeft_ + px * scaleWidth_ / device_->Width();
}
double CanvasDrawing::ToUserY(double py) const {
  return scaleTop_ + py * scaleHeight_ / device_->Height();
}

void CanvasDrawing::CopyStateFrom(const CanvasDrawing& other) {
  scaleLeft_ = other.scaleLeft_;
  scaleTop_ = other.scaleTop_;
  scaleWidth_ = other.scaleWidth_;
  scaleHeight_ = other.scaleHeight_;
  foreColor_ = other.foreColor_;
  backColor_ = other.backColor_;
  fillColor_ = other.fillColor_;
  fillStyle_ = other.fillStyle_;
  drawWidth_ = other.drawWidth_;
  drawStyle_ = other.drawStyle_;
  drawMode_ = other.drawMode_;
  currentX_ = other.currentX_;
  currentY_ = other.currentY_;
  fontName_ = other.fontName_;
  fontSize_ = other.fontSize_;
  fontBold_ = other.fontBold_;
  fontItalic_ = other.fontItalic_;
  fontUnderline_ = other.fontUnderline_;
  touched_ = true;
}

// --- Log --------------------------------------------------------------------

PrimitiveRecord CanvasDrawing::Settings(PrimitiveKind kind, long colour) const {
  PrimitiveRecord r;
  r.kind = kind;
  r.colour = colour;
  r.fillStyle = fillStyle_;
  r.fillColour = fillColor_;
  r.drawMode = drawMode_;
  r.drawWidth = drawWidth_;
  r.drawStyle = drawStyle_;
  return r;
}

void CanvasDrawing::Record(const PrimitiveRecord& r) {
  if (recording_) log_.push_back(r);
}

// --- Painting helpers ---------------------------------------------------------

namespace {

struct PaintSetup {
  QPen pen;  // Qt::NoPen when the style draws nothing
  bool visible = true;
  // What the pen was made from (the pen follows from these alone).
  double unit = -1;
  long colour = -1;
  int drawWidth = -1;
  int drawStyle = -1;
};

PaintSetup BuildPen(double unit, long colour, int drawWidth, int drawStyle) {
  PaintSetup s;
  const double width = drawWidth * unit;
  QPen pen(detail::ToQColor(colour));
  pen.setWidthF(width <= 1.0 ? 0.0 : width);
  pen.setCapStyle(Qt::FlatCap);
  pen.setJoinStyle(Qt::MiterJoin);
  if (drawStyle == kStyleTransparent) s.visible = false;
  for (const DashPattern& d : kDashPatterns) {
    if (d.style != drawStyle) continue;
    // Dash lengths are in pen widths; scale them to screen pixels.
    const double penPixels = std::max(1.0, width);
    QVector<qreal> p = d.pattern;
    for (qreal& v : p) v = v * unit / penPixels;
    pen.setDashPattern(p);
  }
  s.pen = s.visible ? pen : QPen(Qt::NoPen);
  return s;
}

// The pen of the last settings asked for: a redraw paints thousands of
// primitives with the same colour, width and style, and building a pen
// (with its dash pattern) costs more than a small primitive. Handing out
// the same pen also lets the painter see it is unchanged.
const PaintSetup& MakePen(double unit, long colour, int drawWidth, int drawStyle) {
  struct Key {
    double unit = -1;
    long colour = -1;
    int drawWidth = -1;
    int drawStyle = -1;
  };
  thread_local Key key;
  thread_local PaintSetup setup;
  if (key.unit != unit || key.colour != colour || key.drawWidth != drawWidth ||
      key.drawStyle != drawStyle) {
    setup = BuildPen(unit, colour, drawWidth, drawStyle);
    setup.unit = unit;
    setup.colour = colour;
    setup.drawWidth = drawWidth;
    setup.drawStyle = drawStyle;
    key = {unit, colour, drawWidth, drawStyle};
  }
  return setup;
}

const PaintSetup& MakePen(detail::CanvasDevice& dev, long colour, int drawWidth, int drawStyle) {
  return MakePen(dev.Unit(), colour, drawWidth, drawStyle);
}

// The fill brush of the last fill colour and style asked for, kept for the
// same reason as the pen.
const QBrush& MakeBrush(long fillColour, int fillStyle) {
  thread_local long keyColour = -1;
  thread_local int keyStyle = -1;
  thread_local QBrush brush;
  if (keyColour != fillColour || keyStyle != fillStyle) {
    brush = QBrush(detail::ToQColor(fillColour), BrushStyleFor(fillStyle));
    keyColour = fillColour;
    keyStyle = fillStyle;
  }
  return brush;
}

// A one-pixel line straight into the image, from (x0, y0) up to but not
// including (x1, y1), so that lines chained end to end touch each pixel
// once (which keeps exclusive-or chains free of holes). Dashes follow the
// pattern in pixels along the line.
void ThinLine(uchar* bits, qsizetype stride, int w, int rowLo, int rowHi, int x0, int y0, int x1, int y1,
              QRgb colour, int drawMode, const QVector<qreal>* pattern) {
  const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
  const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
  int err = dx + dy;
  int dash = 0, dashLeft = pattern ? static_cast<int>((*pattern)[0]) : 0;
  const QRgb xorBits = drawMode == kDrawInvert ? 0x00FFFFFFu : (colour & 0x00FFFFFFu);
  const bool xorMode = drawMode == kDrawXor || drawMode == kDrawInvert;
  int x = x0, y = y0;
  while (x != x1 || y != y1) {
    const bool on = !pattern || (dash % 2) == 0;
    if (on && x >= 0 && y >= rowLo && x < w && y < rowHi) {
      QRgb* px = reinterpret_cast<QRgb*>(bits + (y - rowLo) * stride) + x;
      *px = xorMode ? (*px ^ xorBits) : colour;
    }
    if (pattern && --dashLeft <= 0) {
      dash = (dash + 1) % pattern->size();
      dashLeft = static_cast<int>((*pattern)[dash]);
    }
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y += sy;
    }
  }
}

// A solid one-pixel line whose ends lie on the same or neighbouring pixels
// (at most one apart each way) paints only its first pixel: ThinLine's
// first step reaches the end. Such lines are most of a redraw's at a scale
// that shows a whole sheet; they are painted here without the walk.
inline bool ThinLineIsOnePixel(int x0, int y0, int x1, int y1) {
  return static_cast<unsigned>(x1 - x0 + 1) <= 2u && static_cast<unsigned>(y1 - y0 + 1) <= 2u;
}
inline void ThinLinePixel(uchar* bits, qsizetype stride, int w, int h, int x, int y, QRgb colour, int drawMode) {
  if (static_cast<unsigned>(x) >= static_cast<unsigned>(w) || static_cast<unsigned>(y) >= static_cast<unsigned>(h))
    return;
  QRgb* px = reinterpret_cast<QRgb*>(bits + y * stride) + x;
  if (drawMode == kDrawXor) *px ^= colour & 0x00FFFFFFu;
  else if (drawMode == kDrawInvert) *px ^= 0x00FFFFFFu;
  else *px = colour;
}

const QVector<qreal>* PatternFor(int drawStyle) {
  for (const DashPattern& d : kDashPatterns)
    if (d.style == drawStyle) return &d.pattern;
  return nullptr;
}

int PatternIndexFor(int drawStyle) {
  for (std::size_t i = 0; i < std::size(kDashPatterns); ++i)
    if (kDashPatterns[i].style == drawStyle) return static_cast<int>(i);
  return -1;
}

// A thin line kept by a deferred drawing, for the bands of the rows it
// passes.
void DeferThinLine(detail::DeferredOps& ops, int x0, int y0, int x1, int y1, QRgb colour, int drawMode,
                   int pattern) {
  detail::DeferredOp op;
  op.kind = detail::DeferredOp::Thin;
  op.drawMode = static_cast<std::uint8_t>(drawMode);
  op.pattern = static_cast<std::int16_t>(pattern);
  op.x0 = static_cast<std::int16_t>(x0), op.y0 = static_cast<std::int16_t>(y0);
  op.x1 = static_cast<std::int16_t>(x1), op.y1 = static_cast<std::int16_t>(y1);
  op.colour = colour;
  ops.Add(op, std::min(y0, y1), std::max(y0, y1));
}

// A solid thin line between whole pixels: kept by a deferred drawing, or
// painted on the rows at once.
inline void PaintSolidThinLine(detail::DeferredOps* ops, uchar* bits, qsizetype stride, int w, int h, int x0, int y0,
                               int x1, int y1, QRgb colour, int drawMode) {
  if (ops != nullptr) {
    DeferThinLine(*ops, x0, y0, x1, y1, colour, drawMode, -1);
  } else if (ThinLineIsOnePixel(x0, y0, x1, y1)) {
    ThinLinePixel(bits, stride, w, h, x0, y0, colour, drawMode);
  } else {
    ThinLine(bits, stride, w, 0, h, x0, y0, x1, y1, colour, drawMode, nullptr);
  }
}

}  // namespace

namespace {

// The pixels one full circle paints (detail::CircleStamp): the painter
// draws each distinct circle (size, pen and fill) once into a scratch
// image and later circles of the same kind, whose centres are whole
// pixels, copy those pixels. A redraw paints thousands of equal hit
// outlines, and stroking each path costs far more than the copy. Stamps
// are shared, so a deferred drawing keeps those it placed.
using detail::CircleStamp;
using StampPtr = std::shared_ptr<const CircleStamp>;

constexpr double kStampMaxRadius = 48.0;
constexpr std::size_t kStampLimit = 256;

const StampPtr& StampFor(double rx, double ry, const PaintSetup& s, long fillColour,
                         int fillStyle, double margin) {
  thread_local std::deque<StampPtr> stamps;
  // The stamp handed out last and the settings it was asked with: the hits
  // of one tool ask for the same stamp over and over.
  struct LastAsked {
    const StampPtr* stamp = nullptr;
    double rx = 0, ry = 0, unit = 0;
    long colour = 0, fillColour = 0;
    int drawWidth = 0, drawStyle = 0, fillStyle = 0;
  };
  thread_local LastAsked last;
  if (last.stamp != nullptr && last.rx == rx && last.ry == ry && last.unit == s.unit && last.colour == s.colour &&
      last.drawWidth == s.drawWidth && last.drawStyle == s.drawStyle && last.fillColour == fillColour &&
      last.fillStyle == fillStyle)
    return *last.stamp;
  last = {nullptr, rx, ry, s.unit, s.colour, fillColour, s.drawWidth, s.drawStyle, fillStyle};
  const QColor penColour = s.pen.color();
  const long colour = detail::FromQRgb(penColour.rgb());
  const double penWidth = s.pen.widthF();
  const int penStyle = static_cast<int>(s.pen.style()) * 1000 + (s.visible ? 1 : 0);
  for (const StampPtr& sp : stamps) {
    const CircleStamp& st = *sp;
    if (st.rx == rx && st.ry == ry && st.colour == colour && st.penWidth == penWidth &&
        st.penStyle == penStyle && st.fillColour == fillColour && st.fillStyle == fillStyle)
      return *(last.stamp = &sp);
  }
  if (stamps.size() >= kStampLimit) stamps.clear();
  auto made = std::make_shared<CircleStamp>();
  CircleStamp& st = *made;
  st.serial = detail::NextStampSerial();
  st.rx = rx; st.ry = ry; st.colour = colour; st.penWidth = penWidth;
  st.penStyle = penStyle; st.fillColour = fillColour; st.fillStyle = fillStyle;
  const int c = static_cast<int>(std::ceil(std::max(rx, ry) + margin)) + 2;
  QImage scratch(2 * c + 1, 2 * c + 1, QImage::Format_ARGB32);
  scratch.setDotsPerMeterX(3780);
  scratch.setDotsPerMeterY(3780);
  scratch.fill(Qt::transparent);
  {
    QPainter p(&scratch);
    p.setRenderHint(QPainter::Antialiasing, false);
    QPainterPath path;
    path.addEllipse(QPointF(c, c), rx, ry);
    p.setPen(s.pen);
    p.setBrush(MakeBrush(fillColour, fillStyle));
    p.drawPath(path);
  }
  for (int y = 0; y < scratch.height(); ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(scratch.constScanLine(y));
    for (int x = 0; x < scratch.width(); ++x)
      if (qAlpha(row[x]) >= 128) st.pixels.push_back({x - c, y - c, row[x] | 0xFF000000u});
  }
  for (const CircleStamp::Pixel& px : st.pixels) {
    st.minDy = std::min(st.minDy, px.dy);
    st.maxDy = std::max(st.maxDy, px.dy);
    st.minDx = std::min(st.minDx, px.dx);
    st.maxDx = std::max(st.maxDx, px.dx);
  }
  stamps.push_back(std::move(made));
  last.stamp = &stamps.back();
  return stamps.back();
}

// Places the stamp's pixels centred on (x0, y0) into the rows rowLo to
// rowHi - 1 and the columns 0 to w - 1 of an image whose first row `bits`
// is rowLo.
void PlaceStamp(const CircleStamp& st, uchar* bits, qsizetype stride, int w, int rowLo, int rowHi, int x0,
                int y0, int drawMode) {
  const bool xorMode = drawMode == kDrawXor || drawMode == kDrawInvert;
  const bool invert = drawMode == kDrawInvert;
  const bool whole = y0 + st.minDy >= rowLo && y0 + st.maxDy < rowHi && x0 + st.minDx >= 0 && x0 + st.maxDx < w;
  for (const CircleStamp::Pixel& px : st.pixels) {
    const int y = y0 + px.dy;
    if (!whole && (y < rowLo || y >= rowHi || x0 + px.dx < 0 || x0 + px.dx >= w)) continue;
    QRgb* dst = reinterpret_cast<QRgb*>(bits + (y - rowLo) * stride) + (x0 + px.dx);
    if (!xorMode) *dst = px.colour;
    else *dst ^= invert ? 0x00FFFFFFu : (px.colour & 0x00FFFFFFu);
  }
}

// PlaceStamp, worked out here for a stamp in copy mode wholly inside the
// rows and columns (nearly every one): the hits of a redraw are stamps of
// a few pixels, and the call and its tests cost as much as the pixels.
[[gnu::always_inline]] inline void PlaceStampInline(const CircleStamp& st, uchar* bits, qsizetype stride, int w,
                                                    int rowLo, int rowHi, int x0, int y0, int drawMode) {
  if (drawMode != kDrawXor && drawMode != kDrawInvert && y0 + st.minDy >= rowLo && y0 + st.maxDy < rowHi &&
      x0 + st.minDx >= 0 && x0 + st.maxDx < w) {
    uchar* origin = bits + (y0 - rowLo) * stride + static_cast<qsizetype>(x0) * 4;
    for (const CircleStamp::Pixel& px : st.pixels)
      *reinterpret_cast<QRgb*>(origin + px.dy * stride + static_cast<qsizetype>(px.dx) * 4) = px.colour;
    return;
  }
  PlaceStamp(st, bits, stride, w, rowLo, rowHi, x0, y0, drawMode);
}

// Places the stamp centred on (x0, y0) into the device's rows and tells the
// device; nothing when, in copy mode, it is the stamp placed there last
// with nothing changed since.
[[gnu::always_inline]] inline void PlaceOnRows(detail::CanvasDevice& dev, const CircleStamp& st,
                                               const detail::CanvasDevice::PixelRows& rows, int x0, int y0,
                                               int drawMode) {
  const bool copy = drawMode != kDrawXor && drawMode != kDrawInvert;
  if (copy && st.serial == dev.placed.serial && x0 == dev.placed.x && y0 == dev.placed.y) return;
  PlaceStampInline(st, rows.bits, rows.stride, rows.width, 0, rows.height, x0, y0, drawMode);
  dev.Changed();
  if (copy) dev.placed = {st.serial, x0, y0};
}

// Paints a full circle centred on the whole pixel (cx, cy) from its stamp
// when the device has pixels and its fill is none or solid (patterns are
// aligned to the device, not to the circle); false when the circle has to
// be painted by the painter. A circle the edge of the picture cuts is
// stamped too, its pixels beyond the edge left out: the painter puts the
// same pixels inside the picture, and a zoomed view cuts hundreds of hits.
bool StampCircle(detail::CanvasDevice& dev, int width, int height, int drawMode, double cx, double cy, double rx,
                 double ry, const PaintSetup& s, long fillColour, int fillStyle, double margin) {
  if (rx > kStampMaxRadius || ry > kStampMaxRadius) return false;
  if (fillStyle != kFillSolid && BrushStyleFor(fillStyle) != Qt::NoBrush) return false;
  if (s.pen.style() != Qt::SolidLine && s.pen.style() != Qt::NoPen) return false;
  // A circle wholly beyond the picture is the painter's (it paints
  // nothing), so that far-off centres never reach the pixel arithmetic.
  const double reach = std::max(rx, ry) + margin + 4;
  if (!(cx + reach >= 0 && cy + reach >= 0 && cx - reach < width && cy - reach < height))
    return false;
  const int x0 = static_cast<int>(cx), y0 = static_cast<int>(cy);
  if (detail::DeferredOps* ops = dev.Deferred()) {
    ops->AddStamp(StampFor(rx, ry, s, fillStyle == kFillSolid ? fillColour : 0, fillStyle, margin), x0, y0,
                  drawMode);
    return true;
  }
  const CircleStamp& st =
      *StampFor(rx, ry, s, fillStyle == kFillSolid ? fillColour : 0, fillStyle, margin);
  detail::CanvasDevice::PixelRows rows;
  if (!dev.DirectRows(rows)) return false;
  PlaceOnRows(dev, st, rows, x0, y0, drawMode);
  return true;
}

}  // namespace

// Runs `paint` in the current draw mode over the pixel bounds it may touch.
// A template, so the copy mode calls it straight on the open painter.
// `blends` marks what must be painted onto the picture's own pixels in copy
// mode (antialiased text), not onto a clear layer.
template <typename Paint>
static void PaintPrimitive(detail::CanvasDevice& dev, int drawMode, const QRect& bounds,
                           const Paint& paint, bool blends = false) {
  const bool xorMode = drawMode == kDrawXor || drawMode == kDrawInvert;
  if (detail::DeferredOps* ops = dev.Deferred()) {
    ops->AddPaint(bounds, paint, drawMode, blends);
  } else if (xorMode && dev.SupportsXor()) {
    dev.PaintXor(bounds, paint, drawMode == kDrawInvert);
  } else if (QPainter* p = dev.Painter()) {
    paint(*p);
  }
  dev.Changed();
}

void CanvasDrawing::Cls() {
  touched_ = true;
  device_->Clear(detail::ToQColor(backColor_));
  device_->Changed();
  currentX_ = scaleLeft_;
  currentY_ = scaleTop_;
  PrimitiveRecord r = Settings(PrimitiveKind::Clear, backColor_);
  Record(r);
}

void CanvasDrawing::Line(double x1, double y1, double x2, double y2, long colour) {
  touched_ = true;
  if (colour < 0) colour = foreColor_;
  if (recording_) {  // a redraw draws without the log: no record to build
    PrimitiveRecord r = Settings(PrimitiveKind::Line, colour);
    r.x1 = x1; r.y1 = y1; r.x2 = x2; r.y2 = y2;
    Record(r);
  }
  currentX_ = x2;
  currentY_ = y2;
  if (drawStyle_ == kStyleTransparent) return;
  // The device size and unit once for the line (as ToPixelX and ToPixelY
  // compute them): a redraw draws hundreds of thousands of short lines.
  // Rows kept for a scope are the picture's, of its size.
  const detail::CanvasDevice::PixelRows* kept = device_->Kept();
  const int width = kept != nullptr ? kept->width : device_->Width();
  const int height = kept != nullptr ? kept->height : device_->Height();
  const double unit = device_->Unit();
  double px1 = (x1 - scaleLeft_) * width / scaleWidth_, py1 = (y1 - scaleTop_) * height / scaleHeight_;
  double px2 = (x2 - scaleLeft_) * width / scaleWidth_, py2 = (y2 - scaleTop_) * height / scaleHeight_;
  if (!std::isfinite(px1 + py1 + px2 + py2)) return;
  const double pad = kClipMargin + drawWidth_ * unit;
  if (!ClipSegmentInline(px1, py1, px2, py2, -pad, -pad, width + pad, height + pad)) return;
  if (drawWidth_ * unit <= 1.0) {
    // A device that keeps rows has pixels of its own (it defers nothing).
    detail::DeferredOps* ops = kept != nullptr ? nullptr : deferred_;
    detail::CanvasDevice::PixelRows rows;
    if (kept != nullptr) rows = *kept;
    if (kept != nullptr || ops != nullptr || device_->DirectRows(rows)) {
      const int x0 = SnapToInt(px1), y0 = SnapToInt(py1), x1 = SnapToInt(px2), y1 = SnapToInt(py2);
      if (x0 == x1 && y0 == y1) return;  // no pixel
      const QRgb rgb = qRgb(RedOf(colour), GreenOf(colour), BlueOf(colour));
      if (ops != nullptr) {
        DeferThinLine(*ops, x0, y0, x1, y1, rgb, drawMode_, PatternIndexFor(drawStyle_));
        return;
      }
      if (drawStyle_ == kStyleSolid && ThinLineIsOnePixel(x0, y0, x1, y1)) {
        ThinLinePixel(rows.bits, rows.stride, rows.width, rows.height, x0, y0, rgb, drawMode_);
        device_->Changed();
        return;
      }
      // A solid line (nearly every one) has no dash pattern to look up.
      ThinLine(rows.bits, rows.stride, rows.width, 0, rows.height, x0, y0, x1, y1, rgb, drawMode_,
               drawStyle_ == kStyleSolid ? nullptr : PatternFor(drawStyle_));
      device_->Changed();
      return;
    }
  }
  const PaintSetup& s = MakePen(*device_, colour, drawWidth_, drawStyle_);
  const QPointF a(Snap(px1), Snap(py1)), b(Snap(px2), Snap(py2));
  const QRect bounds = BoundsOf(a.x(), a.y(), b.x(), b.y(), drawWidth_ * device_->Unit() + 2);
  PaintPrimitive(*device_, drawMode_, bounds, [=](QPainter& p) {
    p.setPen(s.pen);
    p.drawLine(a, b);
  });
}

void CanvasDrawing::Lines(const double* xy, std::size_t count, long colour) {
  touched_ = true;
  if (count == 0) return;
  if (colour < 0) colour = foreColor_;
  const int width = device_->Width(), height = device_->Height();
  const double unit = device_->Unit();
  const bool direct = !recording_ && drawStyle_ == kStyleSolid && drawWidth_ * unit <= 1.0;
  detail::DeferredOps* ops = direct ? deferred_ : nullptr;
  detail::CanvasDevice::PixelRows rows;
  const bool pixels = direct && ops == nullptr && device_->DirectRows(rows);
  if (!pixels && ops == nullptr) {
    for (std::size_t i = 0; i < count; ++i, xy += 4) Line(xy[0], xy[1], xy[2], xy[3], colour);
    return;
  }
  // As Line draws one, with the device looked up once for all of them.
  const QRgb rgb = qRgb(RedOf(colour), GreenOf(colour), BlueOf(colour));
  const double pad = kClipMargin + drawWidth_ * unit;
  const double left = scaleLeft_, top = scaleTop_, sw = scaleWidth_, sh = scaleHeight_;
  uchar* bits = rows.bits;
  const qsizetype stride = rows.stride;
  const int iw = rows.width, ih = rows.height;
  // A line that starts where the one before ended takes that end's pixel
  // position as worked out for it (the same numbers give the same result).
  double lastX = 0, lastY = 0, lastPx = 0, lastPy = 0;
  bool chained = false;
  for (std::size_t i = 0; i < count; ++i, xy += 4) {
    double px1 = 0, py1 = 0;
    if (chained && xy[0] == lastX && xy[1] == lastY) {
      px1 = lastPx;
      py1 = lastPy;
    } else {
      px1 = (xy[0] - left) * width / sw;
      py1 = (xy[1] - top) * height / sh;
    }
    double px2 = (xy[2] - left) * width / sw, py2 = (xy[3] - top) * height / sh;
    lastX = xy[2], lastY = xy[3], lastPx = px2, lastPy = py2;
    chained = true;
    if (!std::isfinite(px1 + py1 + px2 + py2)) continue;
    if (!ClipSegmentInline(px1, py1, px2, py2, -pad, -pad, width + pad, height + pad)) continue;
    const int x0 = SnapToInt(px1), y0 = SnapToInt(py1);
    const int x1 = SnapToInt(px2), y1 = SnapToInt(py2);
    // A line that starts and ends on one pixel paints none (the chords of
    // a small hit outline often do).
    if (x0 == x1 && y0 == y1) continue;
    PaintSolidThinLine(ops, bits, stride, iw, ih, x0, y0, x1, y1, rgb, drawMode_);
  }
  xy -= 4;
  currentX_ = xy[2];
  currentY_ = xy[3];
  device_->Changed();
}

bool CanvasDrawing::ThinLineFrame(PixelFrame& frame) {
  const double unit = device_->Unit();
  if (recording_ || drawStyle_ != kStyleSolid || !(drawWidth_ * unit <= 1.0)) return false;
  detail::CanvasDevice::PixelRows rows;
  if (deferred_ == nullptr && !device_->DirectRows(rows)) return false;
  frame.Left = scaleLeft_;
  frame.Top = scaleTop_;
  frame.ScaleWidth = scaleWidth_;
  frame.ScaleHeight = scaleHeight_;
  frame.Width = device_->Width();
  frame.Height = device_->Height();
  frame.Pad = kClipMargin + drawWidth_ * unit;
  return true;
}

void CanvasDrawing::PixelLines(const int* xy, std::size_t count, long colour, double endX, double endY) {
  touched_ = true;
  if (colour < 0) colour = foreColor_;
  detail::DeferredOps* ops = deferred_;
  detail::CanvasDevice::PixelRows rows;
  if (ops == nullptr && !device_->DirectRows(rows)) return;
  // As Lines draws each line once its ends are on their pixels.
  const QRgb rgb = qRgb(RedOf(colour), GreenOf(colour), BlueOf(colour));
  uchar* bits = rows.bits;
  const qsizetype stride = rows.stride;
  const int iw = rows.width, ih = rows.height;
  for (std::size_t i = 0; i < count; ++i, xy += 4) {
    const int x0 = xy[0], y0 = xy[1], x1 = xy[2], y1 = xy[3];
    PaintSolidThinLine(ops, bits, stride, iw, ih, x0, y0, x1, y1, rgb, drawMode_);
  }
  currentX_ = endX;
  currentY_ = endY;
  device_->Changed();
}

void CanvasDrawing::LineTo(double x, double y, long colour) {
  Line(currentX_, currentY_, x, y, colour);
}

void CanvasDrawing::LineStep(double dx, double dy, long colour) {
  Line(currentX_, currentY_, currentX_ + dx, currentY_ + dy, colour);
}

void CanvasDrawing::Box(double x1, double y1, double x2, double y2, long colour) {
  touched_ = true;
  if (colour < 0) colour = foreColor_;
  PrimitiveRecord r = Settings(PrimitiveKind::Box, colour);
  r.x1 = x1; r.y1 = y1; r.x2 = x2; r.y2 = y2;
  Record(r);
  currentX_ = x2;
  currentY_ = y2;
  const PaintSetup& s = MakePen(*device_, colour, drawWidth_, drawStyle_);
  const double lim = 1e6;
  const double l = std::clamp(std::floor(std::min(ToPixelX(x1), ToPixelX(x2))), -lim, lim);
  const double t = std::clamp(std::floor(std::min(ToPixelY(y1), ToPixelY(y2))), -lim, lim);
  const double rr = std::clamp(std::floor(std::max(ToPixelX(x1), ToPixelX(x2))), -lim, lim);
  const double b = std::clamp(std::floor(std::max(ToPixelY(y1), ToPixelY(y2))), -lim, lim);
  if (!std::isfinite(l + t + rr + b)) return;
  const QRectF rect(l, t, rr - l, b - t);
  const QBrush& brush = MakeBrush(fillColor_, fillStyle_);
  const QRect bounds = BoundsOf(l, t, rr, b, drawWidth_ * device_->Unit() + 2);
  PaintPrimitive(*device_, drawMode_, bounds, [=](QPainter& p) {
    p.setPen(s.pen);
    p.setBrush(brush);
    p.drawRect(rect);
  });
}

void CanvasDrawing::FilledBox(double x1, double y1, double x2, double y2, long colour) {
  touched_ = true;
  if (colour < 0) colour = foreColor_;
  PrimitiveRecord r = Settings(PrimitiveKind::FilledBox, colour);
  r.x1 = x1; r.y1 = y1; r.x2 = x2; r.y2 = y2;
  Record(r);
  currentX_ = x2;
  currentY_ = y2;
  const double lim = 1e6;
  const double l = std::clamp(std::floor(std::min(ToPixelX(x1), ToPixelX(x2))), -lim, lim);
  const double t = std::clamp(std::floor(std::min(ToPixelY(y1), ToPixelY(y2))), -lim, lim);
  const double rr = std::clamp(std::floor(std::max(ToPixelX(x1), ToPixelX(x2))), -lim, lim);
  const double b = std::clamp(std::floor(std::max(ToPixelY(y1), ToPixelY(y2))), -lim, lim);
  if (!std::isfinite(l + t + rr + b)) return;
  const QRect rect(QPoint(static_cast<int>(l), static_cast<int>(t)),
                   QPoint(static_cast<int>(rr), static_cast<int>(b)));
  const QColor c = detail::ToQColor(colour);
  PaintPrimitive(*device_, drawMode_, rect.adjusted(-1, -1, 1, 1),
                 [=](QPainter& p) { p.fillRect(rect, c); });
}

void CanvasDrawing::Circle(double cx, double cy, double radius, long colour, double aspect) {
  DrawArcShape(cx, cy, radius, true, 0, 0, colour, aspect);
}

void CanvasDrawing::Arc(double cx, double cy, double radius, double startAngle, double endAngle,
                        long colour, double aspect) {
  DrawArcShape(cx, cy, radius, false, startAngle, endAngle, colour, aspect);
}

void CanvasDrawing::DrawArcShape(double cx, double cy, double radius, bool full, double start,
                                 double end, long colour, double aspect) {
  touched_ = true;
  if (colour < 0) colour = foreColor_;
  if (recording_) {
    PrimitiveRecord r = Settings(PrimitiveKind::Circle, colour);
    r.x1 = cx; r.y1 = cy; r.radius = radius; r.aspect = aspect; r.fullCircle = full;
    r.startAngle = start; r.endAngle = end;
    Record(r);
  }
  currentX_ = cx;
  currentY_ = cy;
  if (!(aspect > 0)) aspect = 1.0;
  // The device asked once for its size and unit (as ToPixelX and ToPixelY
  // use them): a redraw draws a circle for every hit of a round tool.
  const int width = device_->Width(), height = device_->Height();
  const double unit = device_->Unit();
  const PaintSetup& s = MakePen(unit, colour, drawWidth_, drawStyle_);
  const double pcx = (cx - scaleLeft_) * width / scaleWidth_, pcy = (cy - scaleTop_) * height / scaleHeight_;
  const double rx = std::fabs(radius * width / scaleWidth_);
  const double ry = rx * aspect;
  if (!std::isfinite(pcx + pcy + rx + ry)) return;
  const double w = width, h = height;
  // Entirely outside the area: nothing to draw.
  if (pcx + rx < -kClipMargin || pcx - rx > w + kClipMargin || pcy + ry < -kClipMargin ||
      pcy - ry > h + kClipMargin)
    return;

  // Angles as the screen sees them: anticlockwise in the user frame is
  // anticlockwise on the screen only when exactly neither or both axes are
  // turned the screen's way.
  const bool mirrored = (scaleWidth_ < 0) != (scaleHeight_ > 0);
  const bool radiusAtStart = !full && start < 0;
  const bool radiusAtEnd = !full && end < 0;
  double a0 = std::fabs(start), a1 = std::fabs(end);
  double sweep = a1 - a0;
  while (sweep < 0) sweep += kTwoPi;
  if (full || sweep == 0 || sweep > kTwoPi) sweep = kTwoPi;
  auto pointAt = [&](double a) {
    const double sa = mirrored ? -std::sin(a) : std::sin(a);
    return QPointF(pcx + rx * std::cos(a), pcy - ry * sa);
  };

  const double margin = drawWidth_ * unit + 2;
  if (sweep >= kTwoPi && rx <= kLargeRadius && ry <= kLargeRadius &&
      StampCircle(*device_, width, height, drawMode_, Snap(pcx), Snap(pcy), rx, ry, s, fillColor_, fillStyle_,
                  margin))
    return;
  QPainterPath path;
  const bool closedPie = radiusAtStart && radiusAtEnd;
  QRect bounds = BoundsOf(pcx - rx, pcy - ry, pcx + rx, pcy + ry, margin)
                     .intersected(QRect(-8, -8, static_cast<int>(w) + 16, static_cast<int>(h) + 16));
  if (rx > kLargeRadius || ry > kLargeRadius) {
    // Far larger than the area: chords of at most a few pixels' error,
    // each clipped like a line.
    const int n = 4096;
    const int steps = std::max(8, static_cast<int>(n * sweep / kTwoPi));
    QPointF prev = pointAt(a0);
    bool havePrev = false;
    for (int i = 1; i <= steps; ++i) {
      QPointF next = pointAt(a0 + sweep * i / steps);
      double x1 = prev.x(), y1 = prev.y(), x2 = next.x(), y2 = next.y();
      if (ClipSegment(x1, y1, x2, y2, -kClipMargin, -kClipMargin, w + kClipMargin,
                      h + kClipMargin)) {
        if (!havePrev) path.moveTo(x1, y1);
        else if (path.currentPosition() != QPointF(x1, y1)) path.moveTo(x1, y1);
        path.lineTo(x2, y2);
        havePrev = true;
      } else {
        havePrev = false;
      }
      prev = next;
    }
  } else if (sweep >= kTwoPi) {
    path.addEllipse(QPointF(Snap(pcx), Snap(pcy)), rx, ry);
  } else {
    const QRectF rect(Snap(pcx) - rx, Snap(pcy) - ry, 2 * rx, 2 * ry);
    const double deg0 = a0 * 180.0 / kPi, degSweep = sweep * 180.0 / kPi;
    const double qStart = mirrored ? -deg0 : deg0;
    const double qSweep = mirrored ? -degSweep : degSweep;
    const QPointF centre(Snap(pcx), Snap(pcy));
    if (radiusAtStart) {
      path.moveTo(centre);
      path.arcTo(rect, qStart, qSweep);
    } else {
      path.arcMoveTo(rect, qStart);
      path.arcTo(rect, qStart, qSweep);
    }
    if (radiusAtEnd) path.lineTo(centre);
    if (closedPie) path.closeSubpath();
  }
  const bool fillable = full || closedPie || sweep >= kTwoPi;
  static const QBrush noBrush(Qt::NoBrush);
  const QBrush& brush = fillable ? MakeBrush(fillColor_, fillStyle_) : noBrush;
  PaintPrimitive(*device_, drawMode_, bounds, [=](QPainter& p) {
    p.setPen(s.pen);
    p.setBrush(brush);
    p.drawPath(path);
  });
}

void CanvasDrawing::PSet(double x, double y, long colour) {
  touched_ = true;
  if (colour < 0) colour = foreColor_;
  if (recording_) {
    PrimitiveRecord r = Settings(PrimitiveKind::Point, colour);
    r.x1 = x; r.y1 = y;
    Record(r);
  }
  currentX_ = x;
  currentY_ = y;
  // The device asked once for its size (as ToPixelX and ToPixelY use it):
  // a redraw marks the centre of every small round hit.
  const int width = device_->Width(), height = device_->Height();
  const double px = std::floor((x - scaleLeft_) * width / scaleWidth_);
  const double py = std::floor((y - scaleTop_) * height / scaleHeight_);
  if (!std::isfinite(px + py)) return;
  const int size = std::max(1, static_cast<int>(std::lround(drawWidth_ * device_->Unit())));
  if (px < -size || py < -size || px > width + size || py > height + size) return;
  const int half = (size - 1) / 2;
  const QRect rect(static_cast<int>(px) - half, static_cast<int>(py) - half, size, size);
  if (detail::DeferredOps* ops = deferred_) {
    const QRect area = rect.intersected(QRect(0, 0, width, height));
    if (area.isEmpty()) return;
    detail::DeferredOp op;
    op.kind = detail::DeferredOp::Fill;
    op.drawMode = static_cast<std::uint8_t>(drawMode_);
    op.x0 = static_cast<std::int16_t>(area.left()), op.y0 = static_cast<std::int16_t>(area.top());
    op.x1 = static_cast<std::int16_t>(area.right()), op.y1 = static_cast<std::int16_t>(area.bottom());
    op.colour = qRgb(RedOf(colour), GreenOf(colour), BlueOf(colour));
    ops->Add(op, op.y0, op.y1);
    return;
  }
  const QColor c = detail::ToQColor(colour);
  if (QImage* image = device_->DirectPixels()) {
    // A point is a few pixels: set them straight, as the painter would.
    const QRect area = rect.intersected(image->rect());
    const bool xorMode = drawMode_ == kDrawXor || drawMode_ == kDrawInvert;
    const QRgb xorBits = drawMode_ == kDrawInvert ? 0x00FFFFFFu : (c.rgb() & 0x00FFFFFFu);
    for (int y = area.top(); y <= area.bottom(); ++y) {
      QRgb* row = reinterpret_cast<QRgb*>(image->scanLine(y));
      for (int x = area.left(); x <= area.right(); ++x)
        row[x] = xorMode ? (row[x] ^ xorBits) : c.rgb();
    }
    device_->Changed();
    return;
  }
  PaintPrimitive(*device_, drawMode_, rect.adjusted(-1, -1, 1, 1),
                 [=](QPainter& p) { p.fillRect(rect, c); });
}

PixelStampPtr CanvasDrawing::MakePixelStamp(const std::vector<PixelStampPiece>& pieces, long colour) {
  if (recording_ || pieces.empty()) return nullptr;
  if (deferred_ == nullptr && device_->DirectPixels() == nullptr) return nullptr;
  if (colour < 0) colour = foreColor_;
  const int width = device_->Width();
  const double unit = device_->Unit();
  const bool xorMode = drawMode_ == kDrawXor || drawMode_ == kDrawInvert;
  const bool invert = drawMode_ == kDrawInvert;
  const QRgb rgb = qRgb(RedOf(colour), GreenOf(colour), BlueOf(colour));
  // What each piece's pixel does to the picture, in turn: copy keeps the
  // last colour, exclusive-or gathers the bits flipped.
  auto made = std::make_shared<CircleStamp>();
  CircleStamp& st = *made;
  st.serial = detail::NextStampSerial();
  st.drawMode = drawMode_;
  std::vector<CircleStamp::Pixel>& px = st.pixels;
  auto put = [&](int dx, int dy, QRgb c) {
    const QRgb value = !xorMode ? c : invert ? 0x00FFFFFFu : (c & 0x00FFFFFFu);
    for (CircleStamp::Pixel& p : px) {
      if (p.dx == dx && p.dy == dy) {
        p.colour = xorMode ? (p.colour ^ value) : value;
        return;
      }
    }
    px.push_back({dx, dy, value});
  };
  for (const PixelStampPiece& piece : pieces) {
    switch (piece.kind) {
      case PixelStampPiece::Line: {
        // As Lines paints a thin solid line (ThinLine, step for step).
        if (drawStyle_ != kStyleSolid || drawWidth_ * unit > 1.0) return nullptr;
        const int x0 = piece.X0, y0 = piece.Y0, x1 = piece.X1, y1 = piece.Y1;
        const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
        const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
        int err = dx + dy;
        int x = x0, y = y0;
        while (x != x1 || y != y1) {
          put(x, y, rgb);
          const int e2 = 2 * err;
          if (e2 >= dy) {
            err += dy;
            x += sx;
          }
          if (e2 <= dx) {
            err += dx;
            y += sy;
          }
        }
        break;
      }
      case PixelStampPiece::Circle: {
        // As Circle stamps a full circle (DrawArcShape and StampCircle).
        const double rx = std::fabs(piece.Radius * width / scaleWidth_), ry = rx;
        if (!std::isfinite(rx) || rx > kStampMaxRadius || rx > kLargeRadius) return nullptr;
        const PaintSetup& s = MakePen(unit, colour, drawWidth_, drawStyle_);
        if (fillStyle_ != kFillSolid && BrushStyleFor(fillStyle_) != Qt::NoBrush) return nullptr;
        if (s.pen.style() != Qt::SolidLine && s.pen.style() != Qt::NoPen) return nullptr;
        const double margin = drawWidth_ * unit + 2;
        const StampPtr circle = StampFor(rx, ry, s, fillStyle_ == kFillSolid ? fillColor_ : 0, fillStyle_, margin);
        for (const CircleStamp::Pixel& p : circle->pixels) put(piece.X0 + p.dx, piece.Y0 + p.dy, p.colour);
        break;
      }
      case PixelStampPiece::Point: {
        // As PSet marks one.
        const int size = std::max(1, static_cast<int>(std::lround(drawWidth_ * unit)));
        const int half = (size - 1) / 2;
        for (int y = 0; y < size; ++y)
          for (int x = 0; x < size; ++x) put(piece.X0 - half + x, piece.Y0 - half + y, rgb);
        break;
      }
    }
  }
  // Pixels an exclusive-or flips back leave the picture as it was.
  if (xorMode) px.erase(std::remove_if(px.begin(), px.end(), [](const CircleStamp::Pixel& p) { return p.colour == 0; }),
                        px.end());
  for (const CircleStamp::Pixel& p : px) {
    st.minDy = std::min(st.minDy, p.dy);
    st.maxDy = std::max(st.maxDy, p.dy);
    st.minDx = std::min(st.minDx, p.dx);
    st.maxDx = std::max(st.maxDx, p.dx);
  }
  return made;
}

void CanvasDrawing::PlacePixelStamp(const PixelStampPtr& stamp, int x, int y) {
  touched_ = true;
  const CircleStamp* st = stamp.get();
  if (st == nullptr || st->drawMode != drawMode_ || st->pixels.empty()) return;
  // A deferred drawing keeps no rows.
  if (deferred_ != nullptr) {
    if (!deferred_->AddStampQuickly(st, x, y, drawMode_)) deferred_->AddStamp(stamp, x, y, drawMode_);
    return;
  }
  // The rows kept for a scope are taken where they are kept.
  if (const detail::CanvasDevice::PixelRows* kept = device_->Kept()) {
    PlaceOnRows(*device_, *st, *kept, x, y, drawMode_);
    return;
  }
  detail::CanvasDevice::PixelRows rows;
  if (device_->DirectRows(rows)) PlaceOnRows(*device_, *st, rows, x, y, drawMode_);
}

void CanvasDrawing::PlacePixelStamps(const PixelStampPlacing* placings, std::size_t count) {
  if (count == 0) return;
  touched_ = true;
  // A deferred drawing keeps no rows.
  if (deferred_ != nullptr) {
    const int mode = drawMode_;
    for (std::size_t i = 0; i < count; ++i) {
      const PixelStampPlacing& p = placings[i];
      const CircleStamp* st = p.stamp->get();
      if (st == nullptr || st->drawMode != mode || st->pixels.empty()) continue;
      if (!deferred_->AddStampQuickly(st, p.x, p.y, mode)) deferred_->AddStamp(*p.stamp, p.x, p.y, mode);
    }
    return;
  }
  for (std::size_t i = 0; i < count; ++i) PlacePixelStamp(*placings[i].stamp, placings[i].x, placings[i].y);
}

CanvasDrawing::KeptRows::KeptRows(CanvasDrawing* drawing) : drawing_(drawing) {
  if (drawing_ == nullptr) return;
  drawing_->keptRowsScopes_++;
  drawing_->device_->KeepRows(1);
}

CanvasDrawing::KeptRows::~KeptRows() { Release(); }

void CanvasDrawing::KeptRows::Renew() {
  if (drawing_ != nullptr) drawing_->device_->RenewRows();
}

void CanvasDrawing::KeptRows::Release() {
  if (drawing_ == nullptr) return;
  drawing_->keptRowsScopes_--;
  drawing_->device_->KeepRows(-1);
  drawing_ = nullptr;
}

// --- Bands of a deferred drawing ----------------------------------------------

namespace detail {

namespace {

// Paints `paint` onto the scratch layer (the picture's size, transparent
// where nothing was painted) after clearing `area` of it, clipped to
// `clip` when given, as it would paint on the picture itself.
void PaintScratch(const QSize& size, QImage& scratch, std::unique_ptr<QPainter>& scratchPainter, const QRect& area,
                  const QRect* clip, const std::function<void(QPainter&)>& paint) {
  if (scratch.size() != size) {
    scratchPainter.reset();
    scratch = QImage(size, QImage::Format_ARGB32);
    scratch.setDotsPerMeterX(3780);
    scratch.setDotsPerMeterY(3780);
  }
  if (!scratchPainter) {
    scratchPainter = std::make_unique<QPainter>(&scratch);
    scratchPainter->setRenderHint(QPainter::Antialiasing, false);
  }
  // The scratch layer keeps its painter (opening one per primitive costs
  // more than the primitive): clear the area, paint into it.
  QPainter& p = *scratchPainter;
  p.save();
  p.setCompositionMode(QPainter::CompositionMode_Source);
  p.fillRect(area, Qt::transparent);
  p.setCompositionMode(QPainter::CompositionMode_SourceOver);
  if (clip != nullptr) p.setClipRect(*clip);
  paint(p);
  p.restore();
}

// Each pixel of `area` the scratch layer covers, into the picture: its
// colour, dest xor its colour, or dest inverted.
void TakeScratch(const QImage& scratch, QImage& image, const QRect& area, int drawMode) {
  const bool xorMode = drawMode == kDrawXor || drawMode == kDrawInvert;
  const bool invert = drawMode == kDrawInvert;
  for (int y = area.top(); y <= area.bottom(); ++y) {
    const auto* src = reinterpret_cast<const QRgb*>(scratch.constScanLine(y));
    auto* dst = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = area.left(); x <= area.right(); ++x) {
      const QRgb s = src[x];
      if (qAlpha(s) < 128) continue;
      if (!xorMode) dst[x] = s | 0xFF000000u;
      else dst[x] ^= invert ? 0x00FFFFFFu : (s & 0x00FFFFFFu);
    }
  }
}

}  // namespace

void XorPaint(QImage& image, QImage& scratch, std::unique_ptr<QPainter>& scratchPainter, const QRect& area,
              const std::function<void(QPainter&)>& paint, bool invert) {
  PaintScratch(image.size(), scratch, scratchPainter, area, &area, paint);
  // Each covered pixel once, so a second identical paint restores the
  // picture exactly.
  TakeScratch(scratch, image, area, invert ? kDrawInvert : kDrawXor);
}

void PaintBand(const std::vector<const DeferredOps*>& drawings, int band, uchar* base, qsizetype stride) {
  if (drawings.empty()) return;
  const DeferredOps& first = *drawings.front();
  const int top = BandTop(first, band), bottom = BandBottom(first, band), w = first.width, h = first.height;
  if (bottom <= top) return;
  uchar* rows = base + top * stride;
  // What the painter draws is painted whole on a scratch layer of the
  // picture's size, as it would be on the picture, and the band's rows of
  // it taken (a painter clipped or moved to the band can put a pixel of a
  // slanted line elsewhere). The layer stays with the thread.
  thread_local QImage scratch;
  std::unique_ptr<QPainter> scratchPainter;
  QImage picture;  // the whole picture's pixels, for the band's rows
  // Text blends with the pixels under it: it is painted on the band's rows
  // themselves, moved up by the band's first row and clipped to them.
  QImage bandImage;
  std::unique_ptr<QPainter> bandPainter;
  const QRect bandRect(0, top, w, bottom - top), pictureRect(0, 0, w, h);
  // The painter's pens, brushes and paths are shared by the bands, and Qt
  // fills caches inside them as it paints: one band paints at a time (such
  // primitives are few).
  static std::mutex paintMutex;
  for (const DeferredOps* d : drawings) {
    if (band >= static_cast<int>(d->bands.size())) continue;
    for (const DeferredOp& op : d->bands[static_cast<std::size_t>(band)]) {
      const bool xorMode = op.drawMode == kDrawXor || op.drawMode == kDrawInvert;
      if (op.kind == DeferredOp::Paint && op.pattern != 0 && !xorMode) {
        if (!bandPainter) {
          if (bandImage.isNull()) {
            bandImage = QImage(rows, w, bottom - top, stride, QImage::Format_RGB32);
            bandImage.setDotsPerMeterX(3780);
            bandImage.setDotsPerMeterY(3780);
          }
          bandPainter = std::make_unique<QPainter>(&bandImage);
          bandPainter->setRenderHint(QPainter::Antialiasing, false);
          bandPainter->translate(0, -top);
          bandPainter->setClipRect(bandRect);
        }
        std::lock_guard<std::mutex> lock(paintMutex);
        d->paints[op.index](*bandPainter);
        continue;
      }
      if (bandPainter) {
        bandPainter->end();
        bandPainter.reset();
      }
      switch (op.kind) {
        case DeferredOp::Thin:
          ThinLine(rows, stride, w, top, bottom, op.x0, op.y0, op.x1, op.y1, op.colour, op.drawMode,
                   op.pattern >= 0 ? &kDashPatterns[op.pattern].pattern : nullptr);
          break;
        case DeferredOp::Stamp:
          PlaceStampInline(*d->stamps[op.index], rows, stride, w, top, bottom, op.x0, op.y0, op.drawMode);
          if (op.pattern >= 0)
            PlaceStampInline(*d->stamps[static_cast<std::size_t>(op.pattern)], rows, stride, w, top, bottom, op.x1,
                             op.y1, op.drawMode);
          break;
        case DeferredOp::Fill: {
          const QRgb xorBits = op.drawMode == kDrawInvert ? 0x00FFFFFFu : (op.colour & 0x00FFFFFFu);
          for (int y = std::max<int>(op.y0, top); y <= std::min<int>(op.y1, bottom - 1); ++y) {
            QRgb* row = reinterpret_cast<QRgb*>(rows + (y - top) * stride);
            for (int x = std::max<int>(op.x0, 0); x <= std::min<int>(op.x1, w - 1); ++x)
              row[x] = xorMode ? (row[x] ^ xorBits) : op.colour;
          }
          break;
        }
        case DeferredOp::Paint: {
          // An exclusive-or is clipped to its bounds as on the picture; a
          // copy is not, and is taken a few rows beyond them.
          const QRect bounds = QRect(QPoint(op.x0, op.y0), QPoint(op.x1, op.y1)).intersected(pictureRect);
          const QRect taken = (xorMode ? bounds : bounds.adjusted(-8, -8, 8, 8)).intersected(pictureRect);
          const QRect area = taken.intersected(bandRect);
          if (area.isEmpty() || (xorMode && bounds.isEmpty())) break;
          {
            std::lock_guard<std::mutex> lock(paintMutex);
            PaintScratch(QSize(w, h), scratch, scratchPainter, area, xorMode ? &bounds : nullptr,
                         d->paints[op.index]);
          }
          if (picture.isNull()) picture = QImage(base, w, h, stride, QImage::Format_RGB32);
          TakeScratch(scratch, picture, area, op.drawMode);
          break;
        }
      }
    }
  }
}

}  // namespace detail

// --- Text -------------------------------------------------------------------

namespace {

QFont MakeFont(const std::string& name, double size, bool bold, bool italic, bool underline) {
  QFont font = QApplication::font();
  if (!name.empty()) font.setFamily(QString::fromStdString(name));
  font.setPointSizeF(size);
  font.setBold(bold);
  font.setItalic(italic);
  font.setUnderline(underline);
  return font;
}

}  // namespace

void CanvasDrawing::PrintText(const std::string& text) {
  touched_ = true;
  PrimitiveRecord r = Settings(PrimitiveKind::Text, foreColor_);
  r.x1 = currentX_;
  r.y1 = currentY_;
  r.text = text;
  Record(r);
  const QFont font = MakeFont(fontName_, fontSize_, fontBold_, fontItalic_, fontUnderline_);
  const QFontMetricsF fm(font, device_->MetricsDevice());
  const QString s = QString::fromStdString(text);
  const double advance = fm.horizontalAdvance(s);
  const double px = ToPixelX(currentX_), py = ToPixelY(currentY_);
  if (std::isfinite(px + py) && std::fabs(px) < 1e6 && std::fabs(py) < 1e6 && !s.isEmpty()) {
    const QRect bounds = BoundsOf(px, py, px + advance, py + fm.height(), 4);
    const QColor c = detail::ToQColor(foreColor_);
    PaintPrimitive(*device_, drawMode_, bounds, [=](QPainter& p) {
      p.setFont(font);
      p.setPen(c);
      p.setBrush(Qt::NoBrush);
      p.drawText(QPointF(px, py + fm.ascent()), s);
    }, /*blends=*/true);
  }
  // Move right by the text's width, in the direction the X axis grows.
  currentX_ += advance * scaleWidth_ / device_->Width();
}

void CanvasDrawing::NewLine() {
  touched_ = true;
  currentX_ = scaleLeft_;
  const QFont font = MakeFont(fontName_, fontSize_, fontBold_, fontItalic_, fontUnderline_);
  const QFontMetricsF fm(font, device_->MetricsDevice());
  currentY_ += fm.height() * scaleHeight_ / device_->Height();
  LineEnded();
}

void CanvasDrawing::TabTo(int column) {
  touched_ = true;
  if (column < 1) column = 1;
  const QFont font = MakeFont(fontName_, fontSize_, fontBold_, fontItalic_, fontUnderline_);
  const QFontMetricsF fm(font, device_->MetricsDevice());
  currentX_ = scaleLeft_ + (column - 1) * fm.averageCharWidth() * scaleWidth_ / device_->Width();
}

double CanvasDrawing::TextWidth(const std::string& text) const {
  const QFont font = MakeFont(fontName_, fontSize_, fontBold_, fontItalic_, fontUnderline_);
  const QFontMetricsF fm(font, device_->MetricsDevice());
  return fm.horizontalAdvance(QString::fromStdString(text)) * std::fabs(scaleWidth_) /
         device_->Width();
}

double CanvasDrawing::TextHeight(const std::string& text) const {
  const QFont font = MakeFont(fontName_, fontSize_, fontBold_, fontItalic_, fontUnderline_);
  const QFontMetricsF fm(font, device_->MetricsDevice());
  // One line of text; each further line of a multi-line text adds one.
  const int lines = 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n'));
  return lines * fm.height() * std::fabs(scaleHeight_) / device_->Height();
}

}  // namespace platform
