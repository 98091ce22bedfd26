#pragma once

#include <QCache>
#include <QPalette>
#include <QPixmap>
#include <QSize>
#include <QStyle>

class QPainter;
class QStyleOptionFrame;
class QWidget;

// Copies of the line-edit panels (background and sunken frame) that a style drew, one for each
// look: size, state, palette, frame and device-pixel ratio. A field's panel is the same on every
// repaint while its look stays, and drawing the frame line by line was the largest part of a
// keystroke's repaint (window keystroke).
class PanelCache {
 public:
  // The copy of the panel that `style` draws for option, made now if there is none. A copy that
  // covers every pixel has no alpha channel. Null where drawing a copy with painter would not
  // give the pixels that drawing the panel gives.
  const QPixmap* Copy(const QStyle& style, const QStyleOptionFrame& option, const QPainter& painter,
                      const QWidget* widget);

  struct Look {
    QSize size;
    QStyle::State state;
    Qt::LayoutDirection direction = Qt::LeftToRight;
    QPalette palette;
    QPalette::ColorGroup group = QPalette::Active;
    int line_width = 0;
    int mid_line_width = 0;
    int features = 0;
    int frame_shape = 0;
    qreal scale = 0;

    friend bool operator==(const Look&, const Look&) = default;
  };

 private:
  // A few looks for each field: focused or not, the window active or not, enabled or not.
  QCache<Look, QPixmap> copies_{64};
};

size_t qHash(const PanelCache::Look& look, size_t seed = 0);
