#include "classic_style.h"

#include <QEvent>
#include <QPainter>
#include <QStyleOptionFrame>
#include <cmath>

#include "edit_field.h"

namespace {

// Beneath a field laid straight on a window lies nothing but the window's background, which
// FillBeneath paints where the panel leaves a pixel uncovered. That holds only where the field
// lies on whole device pixels: elsewhere the window's and the field's edges are rounded apart.
void UpdateOpaquePaint(QWidget& field) {
  const QWidget* window = field.parentWidget();
  bool opaque = window != nullptr && window->isWindow();
  const qreal scale = field.devicePixelRatioF();
  for (const qreal at :
       {field.x() * scale, field.y() * scale, field.width() * scale, field.height() * scale})
    opaque = opaque && at == std::round(at);
  if (opaque != field.testAttribute(Qt::WA_OpaquePaintEvent))
    field.setAttribute(Qt::WA_OpaquePaintEvent, opaque);
}

// Paints what the window paints beneath the field: its brush copied straight in, then the brush
// of its own background role where it fills that.
void FillBeneath(const QWidget& field, QPainter& painter) {
  const QWidget* window = field.parentWidget() != nullptr ? field.parentWidget() : &field;
  painter.save();
  painter.setBrushOrigin(-field.pos());
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  painter.fillRect(field.rect(), window->palette().brush(QPalette::Window));
  painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
  if (window->autoFillBackground())
    painter.fillRect(field.rect(), window->palette().brush(window->backgroundRole()));
  painter.restore();
}

}  // namespace

TClassicStyle::TClassicStyle(QStyle* classic) : QProxyStyle(classic) {}

void TClassicStyle::polish(QWidget* widget) {
  QProxyStyle::polish(widget);
  if (qobject_cast<TEdit*>(widget) == nullptr) return;
  widget->installEventFilter(this);
  UpdateOpaquePaint(*widget);
}

void TClassicStyle::unpolish(QWidget* widget) {
  if (qobject_cast<TEdit*>(widget) != nullptr) {
    widget->removeEventFilter(this);
    widget->setAttribute(Qt::WA_OpaquePaintEvent, false);
  }
  QProxyStyle::unpolish(widget);
}

bool TClassicStyle::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::ParentChange:
    case QEvent::ScreenChangeInternal:
    case QEvent::Show:
      if (auto* field = qobject_cast<TEdit*>(watched)) UpdateOpaquePaint(*field);
      break;
    default:
      break;
  }
  return QProxyStyle::eventFilter(watched, event);
}

void TClassicStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option,
                                  QPainter* painter, const QWidget* widget) const {
  const auto* field = qobject_cast<const TEdit*>(widget);
  const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(option);
  if (element != PE_PanelLineEdit || field == nullptr || frame == nullptr ||
      baseStyle() == nullptr) {
    QProxyStyle::drawPrimitive(element, option, painter, widget);
    return;
  }
  const QPixmap* copy = copies_.Copy(*baseStyle(), *frame, *painter, widget);
  // The window paints nothing beneath an opaque field; a panel drawn plainly may leave pixels
  // uncovered, even in colours that draw nothing.
  if (field->testAttribute(Qt::WA_OpaquePaintEvent) && (copy == nullptr || copy->hasAlphaChannel()))
    FillBeneath(*field, *painter);
  if (copy == nullptr) {
    QProxyStyle::drawPrimitive(element, option, painter, widget);
    return;
  }
  painter->drawPixmap(frame->rect.topLeft(), *copy);
  ++copies_drawn_;
}
