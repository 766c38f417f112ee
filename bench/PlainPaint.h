#pragma once
// The benchmarks' baseline of painting: the primitives a redraw recorded,
// painted with a plain QPainter into an image of the canvas's size, so that
// a redraw's time can be given as a ratio to what the painting alone costs.

#include <QImage>
#include <QPainter>
#include <cmath>
#include <vector>

#include "platform/CanvasSurface.h"

namespace bench {

inline void PaintPlain(const platform::CanvasSurface& canvas, const std::vector<platform::PrimitiveRecord>& log,
                       QImage& image) {
  image.fill(Qt::black);
  QPainter p(&image);
  long colour = -1;
  constexpr double kDegrees = 180.0 / 3.14159265358979323846;
  for (const platform::PrimitiveRecord& r : log) {
    if (r.colour != colour) {
      colour = r.colour;
      p.setPen(QColor(platform::RedOf(colour), platform::GreenOf(colour), platform::BlueOf(colour)));
    }
    const QPointF a(canvas.ToPixelX(r.x1), canvas.ToPixelY(r.y1));
    switch (r.kind) {
      case platform::PrimitiveKind::Line:
        p.drawLine(a, QPointF(canvas.ToPixelX(r.x2), canvas.ToPixelY(r.y2)));
        break;
      case platform::PrimitiveKind::Circle: {
        const double radius = std::fabs(r.radius * canvas.PixelWidth() / canvas.ScaleWidth());
        const QRectF box(a.x() - radius, a.y() - radius, 2 * radius, 2 * radius);
        if (r.fullCircle)
          p.drawEllipse(box);
        else
          p.drawArc(box, static_cast<int>(r.startAngle * kDegrees * 16),
                    static_cast<int>((r.endAngle - r.startAngle) * kDegrees * 16));
        break;
      }
      case platform::PrimitiveKind::Point:
        p.drawPoint(a);
        break;
      default:
        break;
    }
  }
}

}  // namespace bench
