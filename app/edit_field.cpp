#include "edit_field.h"

#include <QApplication>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

TEdit::TEdit(QWidget* parent) : QLineEdit(parent) {}

void TEdit::focusInEvent(QFocusEvent* event) {
  const bool first_focus = !has_had_focus_;
  has_had_focus_ = true;
  focused_by_press_ = false;
  QLineEdit::focusInEvent(event);
  switch (event->reason()) {
    case Qt::MouseFocusReason:
      // Which button it was is known only when the press itself arrives.
      focused_by_press_ = true;
      break;
    case Qt::ActiveWindowFocusReason:
      // The same field regaining focus with its window keeps text, caret and selection; only
      // the very first activation of the window enters the field.
      if (first_focus) selectAll();
      break;
    case Qt::PopupFocusReason:
      // Back from this field's own context menu: nothing was entered.
      break;
    default:
      selectAll();
      break;
  }
  if (isReadOnly()) StartReadOnlyCaret();
}

void TEdit::focusOutEvent(QFocusEvent* event) {
  focused_by_press_ = false;
  caret_timer_.stop();
  caret_shown_ = false;
  QLineEdit::focusOutEvent(event);
}

QVariant TEdit::inputMethodQuery(Qt::InputMethodQuery query) const {
  // Qt 6 reports a read-only line edit as taking input-method text, so a module would compose
  // into a result field.
  if (query == Qt::ImEnabled && isReadOnly()) return false;
  return QLineEdit::inputMethodQuery(query);
}

void TEdit::inputMethodEvent(QInputMethodEvent* event) {
  // Qt 6.4's QLineEdit inserts a commit even when it is read-only.
  if (isReadOnly()) {
    event->ignore();
    return;
  }
  ApplyInputMethodEvent(event);
  // After the event, so that a commit's change comes before the end of its composition.
  const bool composing = !event->preeditString().isEmpty();
  if (composing == composing_) return;
  composing_ = composing;
  emit CompositionChanged(composing);
}

void TEdit::ApplyInputMethodEvent(QInputMethodEvent* event) {
  const bool commits = !event->commitString().isEmpty() || event->replacementLength() > 0;
  const bool composes = !event->preeditString().isEmpty();
  // QLineEdit deletes the selection as soon as a composition starts over it. That deletion
  // would be a change of its own: a recalculation of the emptied field, perhaps an error box,
  // while the user is still composing. It stays quiet until the commit, which raises the one
  // change; a cancelled composition puts text and selection back.
  if (!composing_over_ && composes && !commits && hasSelectedText())
    composing_over_ = HeldSelection{text(), selectionStart(), selectionLength()};
  if (!composing_over_ || commits) {
    composing_over_.reset();
    QLineEdit::inputMethodEvent(event);
    return;
  }
  const QSignalBlocker quiet(this);
  QLineEdit::inputMethodEvent(event);
  if (composes) return;
  setText(composing_over_->text);
  setSelection(composing_over_->start, composing_over_->length);
  composing_over_.reset();
}

QRect TEdit::CharacterRect(int offset) const {
  const QString shown = displayText();
  if (offset < 0 || offset >= shown.size()) return {};
  // The caret's rectangle is the one place QLineEdit gives away where its text is drawn: the
  // caret runs down its middle, and the character's edge lies the width of the text between
  // them away from it.
  const QRect caret = cursorRect();
  const QFontMetrics metrics(font());
  const int x = qRound(QRectF(caret).center().x()) + metrics.horizontalAdvance(shown.left(offset)) -
                metrics.horizontalAdvance(shown.left(cursorPosition()));
  return QRect(x, caret.top(), metrics.horizontalAdvance(shown.at(offset)), caret.height());
}

void TEdit::keyPressEvent(QKeyEvent* event) {
  // A single-line edit has no lines to move between: Up and Down (with Shift, Ctrl, ...) act as
  // Left and Right.
  const int key = event->key();
  if (key != Qt::Key_Up && key != Qt::Key_Down) {
    QLineEdit::keyPressEvent(event);
    return;
  }
  QKeyEvent sideways(event->type(), key == Qt::Key_Up ? Qt::Key_Left : Qt::Key_Right,
                     event->modifiers(), event->text(), event->isAutoRepeat(),
                     static_cast<quint16>(event->count()));
  QLineEdit::keyPressEvent(&sideways);
  event->setAccepted(sideways.isAccepted());
}

void TEdit::mousePressEvent(QMouseEvent* event) {
  const bool entered_by_this_press = focused_by_press_;
  focused_by_press_ = false;
  // A right click that brings focus selects everything before the context menu opens.
  if (entered_by_this_press && event->button() != Qt::LeftButton) selectAll();
  QLineEdit::mousePressEvent(event);
  if (isReadOnly() && hasFocus()) StartReadOnlyCaret();
}

void TEdit::StartReadOnlyCaret() {
  caret_shown_ = true;
  const int flash = QApplication::cursorFlashTime();
  if (flash > 0) caret_timer_.start(flash / 2, this);
  update();
}

void TEdit::timerEvent(QTimerEvent* event) {
  if (event->timerId() != caret_timer_.timerId()) {
    QLineEdit::timerEvent(event);
    return;
  }
  caret_shown_ = !caret_shown_;
  update();
}

void TEdit::paintEvent(QPaintEvent* event) {
  QLineEdit::paintEvent(event);
  // QLineEdit draws no caret in a read-only field; draw it the way it draws its own, a
  // one-pixel bar, and like it only while nothing is selected.
  if (!isReadOnly() || !hasFocus() || !caret_shown_ || hasSelectedText()) return;
  const QRect around = cursorRect();
  // cursorRect() pads the caret by 5 pixels on its left.
  const QRect caret(around.left() + 5, around.top(), 1, around.height());
  QPainter painter(this);
  painter.fillRect(caret.intersected(contentsRect()), palette().color(QPalette::Text));
}
