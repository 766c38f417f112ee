#include "platform/CanvasSurface.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>
#include <QString>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "platform/CanvasBands.h"
#include "platform/Files.h"
#include "platform/detail/CanvasDevice.h"
#include "platform/detail/DeferredOps.h"
#include "platform/detail/WriteFault.h"

namespace platform {

namespace {

// Fonts in points come out at screen size when the image claims 96 dots
// per inch.
constexpr int kDotsPerMeter = 3780;
// Pictures of at least this many pixels are cleared on several threads.
constexpr qsizetype kThreadedClearPixels = 512 * 1024;

QImage NewImage(int w, int h, const QColor& fill) {
  QImage image(std::max(1, w), std::max(1, h), QImage::Format_RGB32);
  image.setDotsPerMeterX(kDotsPerMeter);
  image.setDotsPerMeterY(kDotsPerMeter);
  image.fill(fill);
  return image;
}

}  // namespace

// The image under a CanvasSurface. One painter stays open across
// primitives (opening one per line costs more than the line) and is ended
// before any direct pixel work.
class ImageDevice : public detail::CanvasDevice {
 public:
  ImageDevice(int w, int h) : image(NewImage(w, h, Qt::white)) {}
  ~ImageDevice() override {
    EndPainting();
    scratchPainter.reset();
  }

  int Width() override { return image.width(); }
  int Height() override { return image.height(); }

  QPainter* Painter() override {
    Touch();
    ++paints;
    if (!painter) {
      painter = std::make_unique<QPainter>(&image);
      painter->setRenderHint(QPainter::Antialiasing, false);
    }
    return painter.get();
  }
  QPaintDevice* MetricsDevice() override {
    Touch();
    return &image;
  }
  bool SupportsXor() override { return true; }

  void PaintXor(const QRect& bounds, const std::function<void(QPainter&)>& paint,
                bool invert) override {
    const QRect area = bounds.intersected(image.rect());
    if (area.isEmpty()) return;
    EndPainting();
    Touch();
    detail::XorPaint(image, scratch, scratchPainter, area, paint, invert);
  }

  QImage* DirectPixels() override {
    EndPainting();
    Touch();
    ++paints;
    return &image;
  }

  bool DirectRows(PixelRows& rows) override {
    // Kept: nothing has touched the image since the rows were taken (no
    // painter is open then either).
    ++paints;
    if (kept_ != nullptr) {
      rows = *kept_;
      return true;
    }
    EndPainting();
    // The image's key changes when it takes other pixels or detaches (which
    // every bits() does), and a copy sharing them makes it no longer
    // detached: the kept rows are asked for again then.
    if (kept.bits == nullptr || !image.isDetached() || image.cacheKey() != keptKey) {
      kept.bits = image.bits();
      kept.stride = image.bytesPerLine();
      kept.width = image.width();
      kept.height = image.height();
      keptKey = image.cacheKey();
    }
    rows = kept;
    kept_ = keepDepth > 0 ? &kept : nullptr;
    return true;
  }

  void KeepRows(int change) override {
    keepDepth += change;
    if (keepDepth <= 0) {
      keepDepth = 0;
      kept_ = nullptr;
    }
  }
  // Called by whoever may have taken a copy sharing the image (a window
  // showing it): the next DirectRows asks the image again, which detaches it
  // from that copy before a pixel is written.
  void RenewRows() override { kept_ = nullptr; }
  // The image is handed out, painted on or changed other than through the
  // rows: they are taken again before they are used, and the stamp placed
  // last is forgotten.
  void Touch() {
    kept_ = nullptr;
    placed = {};
  }

  void Clear(const QColor& colour) override {
    EndPainting();
    Touch();
    ++paints;
    // A large picture is cleared in bands of rows on the drawing threads:
    // clearing it is a good part of a frame.
    const int h = image.height();
    const qsizetype pixels = static_cast<qsizetype>(image.width()) * h;
    if (pixels < kThreadedClearPixels || DrawingThreads() <= 1) {
      image.fill(colour);
      return;
    }
    const QRgb rgb = colour.rgb();
    const int w = image.width();
    const int bands = DrawingThreads();
    uchar* bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    RunOnDrawingThreads(bands, [=](int band) {
      const int top = static_cast<int>(static_cast<long long>(h) * band / bands);
      const int bottom = static_cast<int>(static_cast<long long>(h) * (band + 1) / bands);
      if (bottom <= top) return;
      // The band's rows as an image of their own, which the toolkit fills
      // many pixels a step.
      QImage rows(bits + top * stride, w, bottom - top, stride, QImage::Format_RGB32);
      rows.fill(rgb);
    });
  }
  void Changed() override { ChangedIn(image.rect()); }
  // A change of the pixels of `area` alone.
  void ChangedIn(const QRect& area) {
    ++paints;
    placed = {};
    if (owner && owner->Changed) owner->Changed(area.x(), area.y(), area.width(), area.height());
  }
  // The same for many rectangles (x, y, width, height) at once.
  void ChangedIn(const std::vector<std::array<int, 4>>& rects) {
    ++paints;
    placed = {};
    if (owner && owner->ChangedRects) owner->ChangedRects(rects);
  }

  void EndPainting() {
    if (painter) {
      painter->end();
      painter.reset();
    }
  }

  QImage image;
  QImage scratch;
  std::unique_ptr<QPainter> painter;
  std::unique_ptr<QPainter> scratchPainter;  // declared after scratch: ends first
  CanvasSurface* owner = nullptr;
  PixelRows kept;       // the rows DirectRows gave last
  qint64 keptKey = 0;   // and the image's key then
  int keepDepth = 0;    // KeptRows scopes open (kept_ points at kept while they are kept)
  // Counts every way the pixels may have been written (see Paints).
  unsigned long paints = 0;
};

namespace {
ImageDevice& Image(const CanvasSurface& s) { return static_cast<ImageDevice&>(s.Device()); }
}  // namespace

namespace detail {
QImage& SurfacePixels(CanvasSurface& surface) {
  ImageDevice& d = Image(surface);
  d.EndPainting();
  d.Touch();
  ++d.paints;
  return d.image;
}
const QImage& SurfaceImage(const CanvasSurface& surface) {
  ImageDevice& d = Image(surface);
  d.EndPainting();
  d.Touch();
  return d.image;
}
}  // namespace detail

CanvasSurface::CanvasSurface(int widthPixels, int heightPixels)
    : CanvasDrawing(std::make_unique<ImageDevice>(widthPixels, heightPixels)) {
  Image(*this).owner = this;
}

CanvasSurface::~CanvasSurface() = default;

namespace {

// The surface's image replaced by the one `make(old)` gives, of the new
// size (nothing done when the size stands); a scale of one unit a pixel
// follows the new size.
template <class Make>
void ReplaceImage(CanvasSurface& s, ImageDevice& d, int widthPixels, int heightPixels, Make make) {
  widthPixels = std::max(1, widthPixels);
  heightPixels = std::max(1, heightPixels);
  if (widthPixels == d.image.width() && heightPixels == d.image.height()) return;
  d.EndPainting();
  d.Touch();
  const bool pixelScale = s.ScaleLeft() == 0 && s.ScaleTop() == 0 && s.ScaleWidth() == d.image.width() &&
                          s.ScaleHeight() == d.image.height();
  d.image = make(widthPixels, heightPixels);
  if (pixelScale) s.ResetScale();
  d.Changed();
}

}  // namespace

void CanvasSurface::Resize(int widthPixels, int heightPixels) {
  ImageDevice& d = Image(*this);
  ReplaceImage(*this, d, widthPixels, heightPixels, [&](int w, int h) {
    QImage next = NewImage(w, h, detail::ToQColor(BackColor()));
    QPainter p(&next);
    p.drawImage(0, 0, d.image);
    return next;
  });
}

void CanvasSurface::ResizeUncleared(int widthPixels, int heightPixels) {
  ImageDevice& d = Image(*this);
  ReplaceImage(*this, d, widthPixels, heightPixels, [&](int w, int h) {
    // The old image goes first, so that the two are never held together.
    d.image = QImage();
    QImage next(w, h, QImage::Format_RGB32);
    next.setDotsPerMeterX(kDotsPerMeter);
    next.setDotsPerMeterY(kDotsPerMeter);
    return next;
  });
}

void CanvasSurface::ClearPixels(int x, int y, int width, int height) {
  ImageDevice& d = Image(*this);
  const QRect area = QRect(x, y, width, height).intersected(d.image.rect());
  if (area.isEmpty()) return;
  d.EndPainting();
  d.Touch();
  // The pixel QImage::fill writes for the colour.
  const QRgb pixel = detail::ToQColor(BackColor()).rgba() | 0xff000000u;
  for (int row = area.top(); row <= area.bottom(); ++row)
    std::fill_n(reinterpret_cast<QRgb*>(d.image.scanLine(row)) + area.left(), area.width(), pixel);
  d.ChangedIn(area);
}

namespace {

// A user rectangle as a normalised pixel rectangle.
QRect PixelRect(const CanvasDrawing& c, double x, double y, double w, double h) {
  const double ax = c.ToPixelX(x), bx = c.ToPixelX(x + w);
  const double ay = c.ToPixelY(y), by = c.ToPixelY(y + h);
  if (!std::isfinite(ax + bx + ay + by)) return QRect();
  const double lim = 1e7;
  const int l = static_cast<int>(std::lround(std::clamp(std::min(ax, bx), -lim, lim)));
  const int r = static_cast<int>(std::lround(std::clamp(std::max(ax, bx), -lim, lim)));
  const int t = static_cast<int>(std::lround(std::clamp(std::min(ay, by), -lim, lim)));
  const int b = static_cast<int>(std::lround(std::clamp(std::max(ay, by), -lim, lim)));
  return QRect(l, t, r - l, b - t);
}

}  // namespace

void CanvasSurface::PaintPicture(const CanvasSurface& source, double destX, double destY,
                                 double destWidth, double destHeight, double srcX, double srcY,
                                 double srcWidth, double srcHeight, int op) {
  PrimitiveRecord rec = Settings(PrimitiveKind::Picture, 0);
  rec.x1 = destX; rec.y1 = destY; rec.x2 = destX + destWidth; rec.y2 = destY + destHeight;
  rec.drawMode = op == kPaintXor ? kDrawXor : kDrawCopy;
  Record(rec);

  const QRect from = PixelRect(source, srcX, srcY, srcWidth, srcHeight);
  const QRect to = PixelRect(*this, destX, destY, destWidth, destHeight);
  if (from.isEmpty() || to.isEmpty()) return;
  // Copy first: the source may be this surface.
  QImage piece = detail::SurfaceImage(source).copy(from);
  if (piece.size() != to.size())
    piece = piece.scaled(to.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
  piece = piece.convertToFormat(QImage::Format_RGB32);

  ImageDevice& d = Image(*this);
  if (op == kPaintXor) {
    d.EndPainting();
    d.Touch();
    const QRect area = to.intersected(d.image.rect());
    for (int y = area.top(); y <= area.bottom(); ++y) {
      const auto* src = reinterpret_cast<const QRgb*>(piece.constScanLine(y - to.top()));
      auto* dst = reinterpret_cast<QRgb*>(d.image.scanLine(y));
      for (int x = area.left(); x <= area.right(); ++x)
        dst[x] ^= src[x - to.left()] & 0x00FFFFFFu;
    }
  } else {
    d.Painter()->drawImage(to.topLeft(), piece);
  }
  d.Changed();
}

void CanvasSurface::PaintPicture(const CanvasSurface& source, double destX, double destY, int op) {
  // The target's extents in this surface's user units for the source's
  // pixel size, so no stretching happens.
  const double w = source.PixelWidth() * ScaleWidth() / PixelWidth();
  const double h = source.PixelHeight() * ScaleHeight() / PixelHeight();
  PaintPicture(source, destX, destY, w, h, source.ScaleLeft(), source.ScaleTop(),
               source.ScaleWidth(), source.ScaleHeight(), op);
}

bool CanvasSurface::SavePicture(const std::string& path) const {
  const std::string host = ResolvePath(path);
  std::string lower = host;
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  const bool png = lower.size() >= 4 && lower.compare(lower.size() - 4, 4, ".png") == 0;
  if (detail::WriteFails("write", host)) {
    detail::LeaveEmptied(host);
    return false;
  }
  return detail::SurfaceImage(*this).save(QString::fromStdString(host), png ? "PNG" : "BMP");
}

bool CanvasSurface::KeepPicture(const std::string& path) const {
  std::string lower = path;
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  const bool png = lower.size() >= 4 && lower.compare(lower.size() - 4, 4, ".png") == 0;
  QByteArray bytes;
  QBuffer buffer(&bytes);
  if (!buffer.open(QIODevice::WriteOnly) || !detail::SurfaceImage(*this).save(&buffer, png ? "PNG" : "BMP")) return false;
  return ReplaceFile(path, std::string(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

bool CanvasSurface::LoadPicture(const std::string& path) {
  QImageReader reader(QString::fromStdString(ResolvePath(path)));
  const QImage file = reader.read();
  if (file.isNull()) return false;
  ImageDevice& d = Image(*this);
  d.EndPainting();
  d.Touch();
  d.image.fill(detail::ToQColor(BackColor()));
  d.Painter()->drawImage(0, 0, file);
  d.Changed();
  return true;
}

unsigned long CanvasSurface::Paints() const { return Image(*this).paints; }

namespace {

// The pixels of `area` (within both images) copied from `from` into `to`.
void CopyImagePixels(QImage& to, const QImage& from, const QRect& area) {
  const qsizetype bytes = static_cast<qsizetype>(area.width()) * 4;
  for (int row = area.top(); row <= area.bottom(); ++row)
    std::memcpy(to.scanLine(row) + static_cast<qsizetype>(area.left()) * 4,
                from.constScanLine(row) + static_cast<qsizetype>(area.left()) * 4, static_cast<std::size_t>(bytes));
}

}  // namespace

void CanvasSurface::CopyPixels(const CanvasSurface& source, int x, int y, int width, int height) {
  ImageDevice& d = Image(*this);
  const QImage& from = detail::SurfaceImage(source);
  const QRect area = QRect(x, y, width, height).intersected(d.image.rect()).intersected(from.rect());
  if (area.isEmpty() || &source == this) return;
  d.EndPainting();
  d.Touch();
  CopyImagePixels(d.image, from, area);
  d.ChangedIn(area);
}

void CanvasSurface::CopyPixels(const CanvasSurface& source, const std::vector<std::array<int, 4>>& rects) {
  if (!ChangedRects) {
    for (const std::array<int, 4>& r : rects) CopyPixels(source, r[0], r[1], r[2], r[3]);
    return;
  }
  ImageDevice& d = Image(*this);
  const QImage& from = detail::SurfaceImage(source);
  if (&source == this) return;
  std::vector<std::array<int, 4>> copied;
  for (const std::array<int, 4>& r : rects) {
    const QRect area = QRect(r[0], r[1], r[2], r[3]).intersected(d.image.rect()).intersected(from.rect());
    if (area.isEmpty()) continue;
    if (copied.empty()) {
      d.EndPainting();
      d.Touch();
    }
    CopyImagePixels(d.image, from, area);
    copied.push_back({area.x(), area.y(), area.width(), area.height()});
  }
  if (!copied.empty()) d.ChangedIn(copied);
}

long CanvasSurface::PixelColour(int px, int py) const {
  const QImage& image = detail::SurfaceImage(*this);
  if (px < 0 || py < 0 || px >= image.width() || py >= image.height()) return -1;
  return detail::FromQRgb(image.pixel(px, py));
}

long CanvasSurface::Point(double x, double y) const {
  const double px = std::floor(ToPixelX(x)), py = std::floor(ToPixelY(y));
  if (!std::isfinite(px + py) || std::fabs(px) > 1e7 || std::fabs(py) > 1e7) return -1;
  return PixelColour(static_cast<int>(px), static_cast<int>(py));
}

std::vector<std::uint32_t> CanvasSurface::Pixels() const {
  const QImage& image = detail::SurfaceImage(*this);
  std::vector<std::uint32_t> out;
  out.reserve(static_cast<size_t>(image.width()) * image.height());
  for (int y = 0; y < image.height(); ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < image.width(); ++x) out.push_back(row[x] & 0x00FFFFFFu);
  }
  return out;
}

}  // namespace platform
