#include "platform/Canvas.h"

#include <QApplication>
#include <QCursor>
#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QRegion>
#include <QResizeEvent>
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "platform/Files.h"
#include "platform/detail/CanvasDevice.h"
#include "platform/detail/CanvasWidget.h"
#include "platform/detail/Native.h"
#include "platform/detail/WriteFault.h"

namespace platform {

namespace {

struct PointerShape {
  int pointer;
  Qt::CursorShape shape;
};

const PointerShape kPointerShapes[] = {
    {PointerDefault, Qt::ArrowCursor},   {PointerArrow, Qt::ArrowCursor},
    {PointerCross, Qt::CrossCursor},     {PointerIBeam, Qt::IBeamCursor},
    {PointerSizeAll, Qt::SizeAllCursor}, {PointerSizeNS, Qt::SizeVerCursor},
    {PointerSizeWE, Qt::SizeHorCursor},  {PointerUpArrow, Qt::UpArrowCursor},
    {PointerHourglass, Qt::WaitCursor},  {PointerNoDrop, Qt::ForbiddenCursor},
    {PointerArrowHourglass, Qt::BusyCursor},
};

Qt::PenStyle PenStyleFor(int style) {
  switch (style) {
    case kStyleDash: return Qt::DashLine;
    case kStyleDot: return Qt::DotLine;
    case kStyleDashDot: return Qt::DashDotLine;
    case kStyleDashDotDot: return Qt::DashDotDotLine;
    case kStyleTransparent: return Qt::NoPen;
    default: return Qt::SolidLine;
  }
}

}  // namespace

namespace detail {

CanvasMouse TranslateMouse(const QMouseEvent& event, const CanvasSurface& surface) {
  CanvasMouse m;
  m.button = event.type() == QEvent::MouseMove ? MouseButtons(event.buttons())
                                               : MouseButton(event.button());
  m.shift = ShiftState(event.modifiers());
  const QPointF p = event.position();
  m.x = surface.ToUserX(p.x());
  m.y = surface.ToUserY(p.y());
  return m;
}

}  // namespace detail

// Where an overlay lies over the picture, in pixels: its line's two ends,
// or its rectangle.
struct OverlayPlace {
  QPointF a, b;
  QRectF rect;
};

// The place of overlay `o` over picture `s`; false when it paints nothing
// (hidden, transparent, not finite or far beyond the picture).
static bool PlaceOverlay(const CanvasSurface& s, const CanvasOverlay& o, OverlayPlace& at) {
  if (!o.visible || o.borderStyle == kStyleTransparent) return false;
  if (o.kind == kOverlayLine) {
    at.a = QPointF(s.ToPixelX(o.x1), s.ToPixelY(o.y1));
    at.b = QPointF(s.ToPixelX(o.x2), s.ToPixelY(o.y2));
    return std::isfinite(at.a.x() + at.a.y() + at.b.x() + at.b.y()) &&
           std::max({std::fabs(at.a.x()), std::fabs(at.a.y()), std::fabs(at.b.x()), std::fabs(at.b.y())}) < 1e6;
  }
  const double l = s.ToPixelX(o.left), t = s.ToPixelY(o.top);
  const double w = std::fabs(o.width * s.PixelWidth() / s.ScaleWidth());
  const double h = std::fabs(o.height * s.PixelHeight() / s.ScaleHeight());
  if (!std::isfinite(l + t + w + h) || std::max({std::fabs(l), std::fabs(t), w, h}) > 1e6) return false;
  // A user scale with X growing leftwards puts `left` on the right.
  at.rect = QRectF(s.ScaleWidth() < 0 ? l - w : l, t, w, h);
  return true;
}

// Paints the overlays over a device showing the picture at (0, 0).
static void PaintOverlays(QPainter& p, const CanvasSurface& s,
                          const std::vector<CanvasOverlay>& overlays) {
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setBrush(Qt::NoBrush);
  for (const CanvasOverlay& o : overlays) {
    OverlayPlace at;
    if (!PlaceOverlay(s, o, at)) continue;
    QPen pen(detail::ToQColor(o.borderColour));
    pen.setWidth(o.borderWidth <= 1 ? 0 : o.borderWidth);
    pen.setStyle(PenStyleFor(o.borderStyle));
    p.setPen(pen);
    if (o.kind == kOverlayLine) {
      p.drawLine(at.a, at.b);
      continue;
    }
    const QRectF& rect = at.rect;
    switch (o.kind) {
      case kOverlayOval: p.drawEllipse(rect); break;
      case kOverlayCircle: {
        const double d = std::min(rect.width(), rect.height());
        p.drawEllipse(QRectF(rect.center().x() - d / 2, rect.center().y() - d / 2, d, d));
        break;
      }
      default: p.drawRect(rect); break;
    }
  }
}

namespace detail {

// The widget: the picture at its top-left, the overlays over it.
class CanvasWidget : public QWidget {
 public:
  explicit CanvasWidget(Canvas& owner) : owner_(owner) {
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
  }

 protected:
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override { Deliver(*e); }
  void mouseMoveEvent(QMouseEvent* e) override { Deliver(*e); }
  void mouseReleaseEvent(QMouseEvent* e) override { Deliver(*e); }
  void mouseDoubleClickEvent(QMouseEvent* e) override { Deliver(*e); }
  // The picture shows nothing of the focus: its coming and going (a dialog
  // opened over the window or closed) repaints none of it.
  void focusInEvent(QFocusEvent*) override {}
  void focusOutEvent(QFocusEvent*) override {}

 private:
  const std::vector<CanvasOverlay>& Overlays() const;
  void Deliver(const QMouseEvent& e);
  Canvas& owner_;
};

}  // namespace detail

using detail::CanvasWidget;

struct Canvas::Impl {
  CanvasSurface surface;
  QPointer<CanvasWidget> widget;
  int reportedWidth = -1, reportedHeight = -1;  // size of the last Resize event

  // Keeps the picture the size of the widget. A hidden widget gets its
  // resize event only when shown, but its size is set at once.
  void Sync() {
    if (!widget) return;
    const int w = std::max(1, widget->width()), h = std::max(1, widget->height());
    if (surface.PixelWidth() != w || surface.PixelHeight() != h) surface.Resize(w, h);
  }
  std::vector<CanvasOverlay> overlays;
  int pointer = PointerDefault;
  // A repaint of the whole widget is asked for and has not come yet: the
  // many primitives of one redraw ask for it once.
  bool updatePending = false;
  // What the paints of the widget painted since the last ask
  // (detail::TakeCanvasPainted).
  QRegion painted;

  // The widget repainted where `area` (pixels) lies, once shown.
  void Update(const QRect& area) {
    if (!widget || !widget->isVisible() || updatePending) return;
    const QRect shown = area.intersected(widget->rect());
    if (shown.isEmpty()) return;
    if (shown == widget->rect()) {
      updatePending = true;
      widget->update();
      return;
    }
    widget->update(shown);
  }
  // The same for the rectangles (x, y, width, height) of one change, asked
  // for at once: runs of them taken together where the box around a run
  // covers at most twice their pixels, so that a band of many thin
  // rectangles is repainted (and sent to the screen) in a few, and the
  // region asked for is made once rather than grown a rectangle at a time.
  void Update(const std::vector<std::array<int, 4>>& rects) {
    if (!widget || !widget->isVisible() || updatePending) return;
    QRegion region;
    QRect run;
    long long pixels = 0;  // of the rectangles in the run
    for (const std::array<int, 4>& r : rects) {
      const QRect area = QRect(r[0], r[1], r[2], r[3]).intersected(widget->rect());
      if (area.isEmpty()) continue;
      const long long own = static_cast<long long>(area.width()) * area.height();
      const QRect joined = run.united(area);
      if (!run.isEmpty() && static_cast<long long>(joined.width()) * joined.height() > 2 * (pixels + own)) {
        region += run;
        run = area;
        pixels = own;
      } else {
        run = joined;
        pixels += own;
      }
    }
    region += run;
    if (region.isEmpty()) return;
    if (region == QRegion(widget->rect())) {
      updatePending = true;
      widget->update();
      return;
    }
    widget->update(region);
  }
  // The pixels overlay `o` paints over the picture (none while hidden).
  QRect OverlayArea(const CanvasOverlay& o) const;
  // After overlay `id` changed from `before`: the widget repainted where
  // it was and where it is, when it looks otherwise.
  void OverlayChanged(const CanvasOverlay& before, const CanvasOverlay& after) {
    const QRect was = OverlayArea(before), is = OverlayArea(after);
    if (was.isEmpty() && is.isEmpty()) return;
    Update(was);
    Update(is);
  }
  CanvasOverlay none;  // returned for an unknown id
};

QRect Canvas::Impl::OverlayArea(const CanvasOverlay& o) const {
  OverlayPlace at;
  if (!PlaceOverlay(surface, o, at)) return QRect();
  const QRectF bounds = o.kind == kOverlayLine ? QRectF(at.a, at.b).normalized() : at.rect;
  // The pen's width each way, and a pixel for the rounding.
  const int pen = std::max(o.borderWidth, 1) + 1;
  return bounds.toAlignedRect().adjusted(-pen, -pen, pen + 1, pen + 1);
}

namespace detail {

void CanvasWidget::paintEvent(QPaintEvent* e) {
  // The kept picture is copied where the screen asks for it (an expose, an
  // overlay moved, a dialog moved away): no entity is drawn again.
  owner_.Internals().updatePending = false;
  QPainter p(this);
  const CanvasSurface& s = owner_.Surface();
  const QImage& image = detail::SurfaceImage(s);
  // Only the rectangles asked for: a change of a few records repaints
  // their pixels, not the whole picture.
  for (const QRect& area : e->region()) p.drawImage(area.topLeft(), image, area);
  owner_.Internals().painted += e->region();
  // Any area beyond the picture (while a resize is pending) in its
  // background colour.
  if (width() > image.width())
    p.fillRect(image.width(), 0, width() - image.width(), height(), detail::ToQColor(s.BackColor()));
  if (height() > image.height())
    p.fillRect(0, image.height(), width(), height() - image.height(),
               detail::ToQColor(s.BackColor()));
  PaintOverlays(p, s, Overlays());
}

const std::vector<CanvasOverlay>& CanvasWidget::Overlays() const {
  return owner_.Internals().overlays;
}

void CanvasWidget::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  Canvas::Impl& d = owner_.Internals();
  d.Sync();
  if (d.reportedWidth == width() && d.reportedHeight == height()) return;
  d.reportedWidth = width();
  d.reportedHeight = height();
  if (owner_.Resize) owner_.Resize();
}

void CanvasWidget::Deliver(const QMouseEvent& e) {
  if (!owner_.Enabled()) return;
  const detail::CanvasMouse m = detail::TranslateMouse(e, owner_.Surface());
  switch (e.type()) {
    case QEvent::MouseButtonPress:
      if (owner_.MouseDown) owner_.MouseDown(m.button, m.shift, m.x, m.y);
      break;
    case QEvent::MouseMove:
      if (owner_.MouseMove) owner_.MouseMove(m.button, m.shift, m.x, m.y);
      break;
    case QEvent::MouseButtonRelease:
      if (owner_.MouseUp) owner_.MouseUp(m.button, m.shift, m.x, m.y);
      if (m.button == 1 && rect().contains(e.position().toPoint()) && owner_.Click) owner_.Click();
      break;
    case QEvent::MouseButtonDblClick:
      // The second press of a double click is the double click itself.
      if (m.button == 1 && owner_.DblClick) owner_.DblClick();
      break;
    default:
      break;
  }
}

}  // namespace detail

Canvas::Canvas(Container& parent, const std::string& name, int index)
    : Control(parent, name, index), impl_(std::make_unique<Impl>()) {
  auto* w = new CanvasWidget(*this);
  impl_->widget = w;
  // Mouse points go out in the picture's user scale, from the widget's own
  // handlers; keys and focus take the way of every control.
  detail::AttachWidget(*this, w, {.mouseEvents = false});
  impl_->surface.Changed = [impl = impl_.get()](int x, int y, int width, int height) {
    impl->Update(QRect(x, y, width, height));
  };
  impl_->surface.ChangedRects = [impl = impl_.get()](const std::vector<std::array<int, 4>>& rects) {
    impl->Update(rects);
  };
  impl_->surface.Resize(std::max(1, w->width()), std::max(1, w->height()));
}

Canvas::~Canvas() {
  impl_->surface.Changed = nullptr;
  impl_->surface.ChangedRects = nullptr;
}

CanvasSurface& Canvas::Surface() {
  impl_->Sync();
  return impl_->surface;
}
const CanvasSurface& Canvas::Surface() const {
  impl_->Sync();
  return impl_->surface;
}

void Canvas::SetPixelSize(int widthPixels, int heightPixels) {
  widthPixels = std::max(1, widthPixels);
  heightPixels = std::max(1, heightPixels);
  if (impl_->widget) impl_->widget->resize(widthPixels, heightPixels);
  impl_->Sync();
  if (impl_->reportedWidth != widthPixels || impl_->reportedHeight != heightPixels) {
    impl_->reportedWidth = widthPixels;
    impl_->reportedHeight = heightPixels;
    if (Resize) Resize();
  }
}

int Canvas::PixelWidth() const { return Surface().PixelWidth(); }
int Canvas::PixelHeight() const { return Surface().PixelHeight(); }

void Canvas::Refresh() {
  if (impl_->widget) impl_->widget->repaint();
}

int Canvas::MousePointer() const { return impl_->pointer; }

void Canvas::SetMousePointer(int pointer) {
  impl_->pointer = pointer;
  Qt::CursorShape shape = Qt::ArrowCursor;
  for (const PointerShape& p : kPointerShapes)
    if (p.pointer == pointer) shape = p.shape;
  if (impl_->widget) impl_->widget->setCursor(QCursor(shape));
}

int Canvas::AddOverlay(const CanvasOverlay& overlay) {
  impl_->overlays.push_back(overlay);
  impl_->OverlayChanged(CanvasOverlay{}, overlay);
  return static_cast<int>(impl_->overlays.size()) - 1;
}

int Canvas::OverlayCount() const { return static_cast<int>(impl_->overlays.size()); }

const CanvasOverlay& Canvas::Overlay(int id) const {
  if (id < 0 || id >= OverlayCount()) return impl_->none;
  return impl_->overlays[static_cast<size_t>(id)];
}

int Canvas::FindOverlay(const std::string& name) const {
  for (size_t i = 0; i < impl_->overlays.size(); ++i)
    if (impl_->overlays[i].name == name) return static_cast<int>(i);
  return -1;
}

void Canvas::SetOverlay(int id, const CanvasOverlay& overlay) {
  if (id < 0 || id >= OverlayCount()) return;
  CanvasOverlay& o = impl_->overlays[static_cast<size_t>(id)];
  const CanvasOverlay before = o;
  o = overlay;
  impl_->OverlayChanged(before, o);
}

void Canvas::ShowOverlay(int id, bool visible) {
  if (id < 0 || id >= OverlayCount()) return;
  CanvasOverlay& o = impl_->overlays[static_cast<size_t>(id)];
  if (o.visible == visible) return;
  const CanvasOverlay before = o;
  o.visible = visible;
  impl_->OverlayChanged(before, o);
}

void Canvas::MoveLineOverlay(int id, double x1, double y1, double x2, double y2) {
  if (id < 0 || id >= OverlayCount()) return;
  CanvasOverlay& o = impl_->overlays[static_cast<size_t>(id)];
  const CanvasOverlay before = o;
  o.x1 = x1; o.y1 = y1; o.x2 = x2; o.y2 = y2;
  impl_->OverlayChanged(before, o);
}

void Canvas::MoveShapeOverlay(int id, double left, double top, double width, double height) {
  if (id < 0 || id >= OverlayCount()) return;
  CanvasOverlay& o = impl_->overlays[static_cast<size_t>(id)];
  const CanvasOverlay before = o;
  o.left = left; o.top = top; o.width = width; o.height = height;
  impl_->OverlayChanged(before, o);
}

bool Canvas::SaveView(const std::string& path) const {
  impl_->Sync();
  QImage view = detail::SurfaceImage(impl_->surface).copy();
  {
    QPainter p(&view);
    PaintOverlays(p, impl_->surface, impl_->overlays);
  }
  const std::string host = ResolvePath(path);
  const bool png = host.size() >= 4 && QString::fromStdString(host.substr(host.size() - 4))
                                               .compare(".png", Qt::CaseInsensitive) == 0;
  if (detail::WriteFails("write", host)) {
    detail::LeaveEmptied(host);
    return false;
  }
  return view.save(QString::fromStdString(host), png ? "PNG" : "BMP");
}

void Canvas::Simulate(MouseAction action, int button, int shift, double x, double y) {
  switch (action) {
    case MouseAction::Down:
      if (MouseDown) MouseDown(button, shift, x, y);
      break;
    case MouseAction::Move:
      if (MouseMove) MouseMove(button, shift, x, y);
      break;
    case MouseAction::Up:
      if (MouseUp) MouseUp(button, shift, x, y);
      if (button == 1 && Click) Click();
      break;
  }
}

namespace detail {
QWidget* CanvasQWidget(const Canvas& canvas) { return canvas.Internals().widget.data(); }
QRegion TakeCanvasPainted(const Canvas& canvas) {
  QRegion painted;
  painted.swap(canvas.Internals().painted);
  return painted;
}
}  // namespace detail

}  // namespace platform
