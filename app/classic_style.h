#pragma once

#include <QProxyStyle>

#include "panel_cache.h"

// The classic style, whatever the desktop's theme, in which the program's own fields (TEdit)
// repaint with less work (window keystroke): a field's panel is drawn from a copy, and a field
// laid straight on a window on whole device pixels paints as opaque, so that repainting it
// leaves out the window's background and the bevel beneath it. Where its panel leaves pixels
// uncovered after all, the field paints the window's background there itself. Every other
// control is drawn as the classic style draws it.
class TClassicStyle : public QProxyStyle {
  Q_OBJECT

 public:
  // classic: the style drawn; owned by this one.
  explicit TClassicStyle(QStyle* classic);

  void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
  using QProxyStyle::polish;
  void polish(QWidget* widget) override;
  using QProxyStyle::unpolish;
  void unpolish(QWidget* widget) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

  // How many panels were drawn from a copy so far.
  int CopiesDrawn() const { return copies_drawn_; }

 private:
  mutable PanelCache copies_;
  mutable int copies_drawn_ = 0;
};
