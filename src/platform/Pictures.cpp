// Button pictures drawn from SVG at the size they are shown at.

#include "platform/Pictures.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QHash>
#include <QIconEngine>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QStyleOption>
#include <QSvgRenderer>
#include <algorithm>

#include "platform/detail/Native.h"

namespace platform {

namespace {

QByteArray ReadPicture(const std::string& picture) {
  QFile file(detail::ToQt(picture));
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll();
}

// The drawing centred in a box of `size` pixels, its proportions kept.
QImage DrawPicture(QSvgRenderer& renderer, const QSize& size) {
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  if (!renderer.isValid() || size.isEmpty()) return image;
  const QSizeF drawn = QSizeF(renderer.defaultSize()).scaled(QSizeF(size), Qt::KeepAspectRatio);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  renderer.render(&painter, QRectF((size.width() - drawn.width()) / 2, (size.height() - drawn.height()) / 2,
                                   drawn.width(), drawn.height()));
  return image;
}

// An icon drawn from the SVG at every size asked for; the disabled look is
// the style's own greying of the normal picture.
class PictureEngine : public QIconEngine {
 public:
  explicit PictureEngine(QByteArray svg) : svg_(std::move(svg)), renderer_(svg_) {}
  QIconEngine* clone() const override { return new PictureEngine(svg_); }
  QString key() const override { return QStringLiteral("StrovanePicture"); }
  bool isNull() override { return !renderer_.isValid(); }

  QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override {
    if (!renderer_.isValid()) return {};
    return renderer_.defaultSize().scaled(size, Qt::KeepAspectRatio);
  }

  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State) override {
    const bool disabled = mode == QIcon::Disabled;
    const QString key = QStringLiteral("%1x%2%3").arg(size.width()).arg(size.height()).arg(disabled ? "d" : "");
    if (auto it = cache_.constFind(key); it != cache_.constEnd()) return *it;
    QPixmap made = QPixmap::fromImage(DrawPicture(renderer_, size));
    if (disabled) {
      QStyleOption option;
      option.palette = QApplication::palette();
      if (QStyle* style = QApplication::style()) made = style->generatedIconPixmap(QIcon::Disabled, made, &option);
    }
    cache_.insert(key, made);
    return made;
  }

  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
    const qreal scale = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    QPixmap drawn = pixmap((QSizeF(rect.size()) * scale).toSize(), mode, state);
    drawn.setDevicePixelRatio(scale);
    painter->drawPixmap(rect, drawn);
  }

 private:
  QByteArray svg_;
  QSvgRenderer renderer_;
  QHash<QString, QPixmap> cache_;
};

// Keeps a button's picture as large as the button allows.
class PictureFit : public QObject {
 public:
  explicit PictureFit(QAbstractButton* button) : QObject(button) { Fit(button); }
  static void Fit(QAbstractButton* button) {
    const int side = std::max(1, std::min(button->width(), button->height()) - kMargin);
    if (button->iconSize() != QSize(side, side)) button->setIconSize(QSize(side, side));
  }
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (e->type() == QEvent::Resize) Fit(static_cast<QAbstractButton*>(watched));
    return false;
  }

 private:
  // Pixels between the picture and the button's edge, for its bevel.
  static constexpr int kMargin = 4;
};

}  // namespace

int PictureCoverage(const std::string& picture, int width, int height) {
  const QByteArray svg = ReadPicture(picture);
  if (svg.isEmpty()) return 0;
  QSvgRenderer renderer(svg);
  const QImage image = DrawPicture(renderer, QSize(width, height));
  int covered = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (qAlpha(image.pixel(x, y)) > 0) ++covered;
  return covered;
}

namespace detail {

void SetButtonPicture(QAbstractButton& button, const std::string& picture) {
  if (picture.empty()) {
    button.setIcon(QIcon());
    return;
  }
  button.setIcon(QIcon(new PictureEngine(ReadPicture(picture))));
  // PictureFit has no meta-object of its own, so findChild would take any
  // child for it; it is looked for by its type.
  const QObjectList& children = button.children();
  if (std::none_of(children.begin(), children.end(), [](QObject* o) { return dynamic_cast<PictureFit*>(o); }))
    button.installEventFilter(new PictureFit(&button));
  else
    PictureFit::Fit(&button);
}

}  // namespace detail

}  // namespace platform
