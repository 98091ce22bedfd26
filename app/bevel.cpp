#include "bevel.h"

#include <QPainter>

TBevel::TBevel(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void TBevel::setBevelStyle(BevelStyle style) {
  style_ = style;
  update();
}

void TBevel::paintEvent(QPaintEvent* /*event*/) {
  const QColor top_left = palette().color(style_ == Raised ? QPalette::Light : QPalette::Dark);
  const QColor bottom_right = palette().color(style_ == Raised ? QPalette::Dark : QPalette::Light);
  const int right = width() - 1;
  const int bottom = height() - 1;
  QPainter painter(this);
  // Left and top first; right and bottom over them, so both far corners take the second colour.
  painter.fillRect(0, 0, 1, height(), top_left);
  painter.fillRect(0, 0, width(), 1, top_left);
  painter.fillRect(right, 0, 1, height(), bottom_right);
  painter.fillRect(0, bottom, width(), 1, bottom_right);
}
