#include "panel_cache.h"

#include <QHashFunctions>
#include <QImage>
#include <QPainter>
#include <QStyleOptionFrame>
#include <cmath>

namespace {

// The roles a line edit's panel is drawn in: its background and the four shades of its frame.
constexpr QPalette::ColorRole kPanelRoles[] = {
    QPalette::Base,     QPalette::Window, QPalette::Button, QPalette::Light,
    QPalette::Midlight, QPalette::Mid,    QPalette::Dark,   QPalette::Shadow};

// A copy gives the same pixels only where every panel brush is one opaque colour (a pattern
// or a translucent colour would be blended differently) and the painter lands the field on
// whole device pixels, unrotated, with nothing but the default ways of drawing.
bool CanBeCopied(const QStyleOptionFrame& option, const QPainter& painter) {
  for (QPalette::ColorRole role : kPanelRoles) {
    const QBrush& brush = option.palette.brush(role);
    if (brush.style() != Qt::SolidPattern || brush.color().alpha() != 255) return false;
  }
  if (painter.compositionMode() != QPainter::CompositionMode_SourceOver ||
      painter.opacity() != 1.0 || painter.brushOrigin() != QPointF() ||
      (painter.renderHints() & (QPainter::Antialiasing | QPainter::SmoothPixmapTransform)))
    return false;
  const QTransform device = painter.deviceTransform();
  const qreal scale = painter.device()->devicePixelRatio();
  return device.type() <= QTransform::TxScale && device.m11() == scale && device.m22() == scale &&
         device.dx() == std::round(device.dx()) && device.dy() == std::round(device.dy());
}

QPixmap Drawn(const QStyle& style, const QStyleOptionFrame& option, qreal scale,
              const QWidget* widget) {
  // Transparent where the style leaves the field's pixels alone, as it does around them.
  QPixmap pixmap(qCeil(option.rect.width() * scale), qCeil(option.rect.height() * scale));
  pixmap.setDevicePixelRatio(scale);
  pixmap.fill(Qt::transparent);
  QPainter copy(&pixmap);
  copy.translate(-option.rect.topLeft());
  style.drawPrimitive(QStyle::PE_PanelLineEdit, &option, &copy, widget);
  copy.end();
  const QImage pixels = pixmap.toImage();
  for (int y = 0; y < pixels.height(); ++y)
    for (int x = 0; x < pixels.width(); ++x)
      if (qAlpha(pixels.pixel(x, y)) != 255) return pixmap;
  // Blending an opaque pixel over another gives the pixel itself; kept without an alpha
  // channel, the copy is drawn by copying its lines instead of blending each pixel.
  QPixmap opaque = QPixmap::fromImage(pixels.convertToFormat(QImage::Format_RGB32));
  opaque.setDevicePixelRatio(scale);
  return opaque;
}

}  // namespace

size_t qHash(const PanelCache::Look& look, size_t seed) {
  // The palette is left to the comparison: equal palettes need not share a cache key.
  return qHashMulti(seed, look.size.width(), look.size.height(), int(look.state),
                    int(look.direction), int(look.group), look.line_width, look.mid_line_width,
                    look.features, look.frame_shape, look.scale);
}

const QPixmap* PanelCache::Copy(const QStyle& style, const QStyleOptionFrame& option,
                                const QPainter& painter, const QWidget* widget) {
  if (!CanBeCopied(option, painter)) return nullptr;
  const qreal scale = painter.device()->devicePixelRatio();
  const Look look{option.rect.size(),
                  option.state,
                  option.direction,
                  option.palette,
                  option.palette.currentColorGroup(),
                  option.lineWidth,
                  option.midLineWidth,
                  int(option.features),
                  int(option.frameShape),
                  scale};
  if (const QPixmap* copy = copies_.object(look)) return copy;
  copies_.insert(look, new QPixmap(Drawn(style, option, scale, widget)));
  return copies_.object(look);
}
