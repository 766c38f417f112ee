#pragma once
// Inside the platform layer only: the device under a CanvasDrawing (an image
// for the canvas picture, a page for the printer). This header uses Qt types
// and is included by platform .cpp files, never by other subsystems.

#include <QImage>
#include <QPainter>
#include <QRect>
#include <cstdint>
#include <functional>

namespace platform {
class CanvasSurface;
namespace detail {

struct DeferredOps;

class CanvasDevice {
 public:
  virtual ~CanvasDevice() = default;
  // Drawing area in device pixels.
  virtual int Width() = 0;
  virtual int Height() = 0;
  // A painter on the device, begun on first use; nullptr when the device
  // cannot be painted on (a printer that failed to start).
  virtual QPainter* Painter() = 0;
  // The paint device whose resolution font metrics use.
  virtual QPaintDevice* MetricsDevice() = 0;
  // Device pixels per screen pixel: pen widths and dash patterns are
  // multiplied by it, so a line looks the same on paper as on the screen.
  virtual double Unit() { return 1.0; }
  // True when exclusive-or drawing is done pixel by pixel (images only);
  // other devices draw xor primitives as copies.
  virtual bool SupportsXor() { return false; }
  // Paints `paint` onto a cleared scratch layer clipped to `bounds`, then
  // xors each covered pixel of the device once with the scratch colour, or
  // inverts it when `invert` is set.
  virtual void PaintXor(const QRect& bounds, const std::function<void(QPainter&)>& paint,
                        bool invert) {
    (void)bounds; (void)paint; (void)invert;
  }
  // The device's pixels for direct work (thin lines), with any painting
  // ended first; nullptr for devices without pixels (the printer).
  virtual QImage* DirectPixels() { return nullptr; }
  // The rows of those pixels for direct work: row 0, the bytes a row and
  // the size; false for devices without pixels. An image keeps them while
  // its pixels stay its own and in place, so that the hits of a redraw do
  // not each ask the image for its pixels (which checks it is not shared).
  // Whoever writes through them calls Changed after.
  struct PixelRows {
    uchar* bits = nullptr;
    qsizetype stride = 0;
    int width = 0, height = 0;
  };
  virtual bool DirectRows(PixelRows& rows) {
    QImage* image = DirectPixels();
    if (image == nullptr) return false;
    rows.bits = image->bits();
    rows.stride = image->bytesPerLine();
    rows.width = image->width();
    rows.height = image->height();
    return true;
  }
  // Keeping the rows (see CanvasDrawing::KeptRows): while the count is above
  // zero, DirectRows may hand out the rows it took last without asking the
  // image again; RenewRows makes it ask once more. Devices without pixels
  // of their own keep nothing.
  virtual void KeepRows(int change) { (void)change; }
  virtual void RenewRows() {}
  // The rows DirectRows would hand out unchecked while they are kept, null
  // otherwise: a primitive takes them without a call.
  const PixelRows* Kept() const { return kept_; }
  // The primitives kept by a deferred drawing in place of pixels; nullptr
  // for devices that paint at once.
  virtual DeferredOps* Deferred() { return nullptr; }
  // Clears the drawing area.
  virtual void Clear(const QColor& colour) { (void)colour; }
  // The picture changed (the canvas widget repaints).
  virtual void Changed() {}

  // The stamp placed last straight into the pixels, by its serial (0 for
  // none), and its origin, in copy mode, while nothing else has changed
  // them: placing it there again changes no pixel. A device with pixels
  // forgets it in Changed and wherever it hands them out or paints on them.
  struct PlacedStamp {
    std::uint64_t serial = 0;
    int x = 0, y = 0;
  };
  PlacedStamp placed;

 protected:
  const PixelRows* kept_ = nullptr;  // see Kept
};

// Colour long (red + 256 green + 65536 blue) <-> Qt.
inline QColor ToQColor(long c) {
  return QColor(static_cast<int>(c & 255), static_cast<int>((c >> 8) & 255),
                static_cast<int>((c >> 16) & 255));
}
inline long FromQRgb(QRgb rgb) {
  return static_cast<long>(qRed(rgb)) + 256L * qGreen(rgb) + 65536L * qBlue(rgb);
}

// The persistent image of a canvas picture, for the widget that shows it.
// Ends any painting in progress so the image is complete.
const QImage& SurfaceImage(const CanvasSurface& surface);

}  // namespace detail
}  // namespace platform
