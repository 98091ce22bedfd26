/*
 * Answers a screen reader's queries about one edit field and passes its edits, selections and
 * caret moves back to that field. No text or state is stored here: the methods read the widget
 * when asked, so a reply follows its current contents. The value, whole or by range, is read
 * through text(QAccessible::Value), which applies the echo mode; edits by offset meet in
 * replaceText(), which checks the range and the read-only state.
 */
#include "accessible_edit.h"

#include <QFontMetrics>
#include <QLineEdit>

#include "edit_field.h"

TEditAccessible::TEditAccessible(TEdit* edit)
    : QAccessibleWidget(edit, QAccessible::EditableText) {}

// The cast is unchecked; it holds because the constructor accepts nothing but a TEdit.
TEdit* TEditAccessible::Edit() const { return static_cast<TEdit*>(widget()); }

QString TEditAccessible::text(QAccessible::Text t) const {
  if (t == QAccessible::Value) {
    switch (Edit()->echoMode()) {
      case QLineEdit::Normal:
        return Edit()->text();
      case QLineEdit::NoEcho:
        return {};
      default:
        // One asterisk per character keeps offsets aligned with the real text: "abc" reads as
        // "***".
        return QString(Edit()->text().size(), QLatin1Char('*'));
    }
  }
  return QAccessibleWidget::text(t);
}

void TEditAccessible::setText(QAccessible::Text t, const QString& text) {
  if (t != QAccessible::Value) {
    QAccessibleWidget::setText(t, text);
    return;
  }
  // QLineEdit's read-only state stops typing but not setText(), so it has to be checked here.
  if (!Edit()->isReadOnly()) Edit()->setText(text);
}

QAccessible::State TEditAccessible::state() const {
  QAccessible::State state = QAccessibleWidget::state();
  if (Edit()->isReadOnly())
    state.readOnly = true;
  else
    state.editable = true;
  if (Edit()->echoMode() != QLineEdit::Normal) state.passwordEdit = true;
  state.selectableText = true;
  if (Edit()->contextMenuPolicy() != Qt::NoContextMenu &&
      Edit()->contextMenuPolicy() != Qt::PreventContextMenu)
    state.hasPopup = true;
  return state;
}

QList<QPair<QAccessibleInterface*, QAccessible::Relation>> TEditAccessible::relations(
    QAccessible::Relation match) const {
  auto found = QAccessibleWidget::relations(match);
  const QString name = text(QAccessible::Name);
  // Relations without the Label bit stay, whatever the name of the object at their other end.
  found.removeIf([&name](const QPair<QAccessibleInterface*, QAccessible::Relation>& relation) {
    return (relation.second & QAccessible::Label) &&
           relation.first->text(QAccessible::Name) != name;
  });
  return found;
}

void* TEditAccessible::interface_cast(QAccessible::InterfaceType t) {
  // Each base class sits at its own address within the object, and void* loses the type, so the
  // pointer must be cast to the requested interface first.
  if (t == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
  if (t == QAccessible::EditableTextInterface)
    return static_cast<QAccessibleEditableTextInterface*>(this);
  return QAccessibleWidget::interface_cast(t);
}

void TEditAccessible::selection(int selectionIndex, int* startOffset, int* endOffset) const {
  *startOffset = *endOffset = 0;
  if (selectionIndex != 0 || !Edit()->hasSelectedText()) return;
  *startOffset = Edit()->selectionStart();
  *endOffset = *startOffset + Edit()->selectionLength();
}

int TEditAccessible::selectionCount() const { return Edit()->hasSelectedText() ? 1 : 0; }

void TEditAccessible::addSelection(int startOffset, int endOffset) {
  setSelection(0, startOffset, endOffset);
}

void TEditAccessible::removeSelection(int selectionIndex) {
  if (selectionIndex == 0) Edit()->deselect();
}

void TEditAccessible::setSelection(int selectionIndex, int startOffset, int endOffset) {
  // QLineEdit takes a start and a length, not an end: offsets 2 and 5 select 3 characters from 2.
  // It holds a single selection, so index 0 is the one accepted and addSelection() replaces what
  // was selected.
  if (selectionIndex == 0) Edit()->setSelection(startOffset, endOffset - startOffset);
}

int TEditAccessible::cursorPosition() const { return Edit()->cursorPosition(); }

void TEditAccessible::setCursorPosition(int position) { Edit()->setCursorPosition(position); }

QString TEditAccessible::text(int startOffset, int endOffset) const {
  if (startOffset > endOffset) return {};
  return text(QAccessible::Value).mid(startOffset, endOffset - startOffset);
}

int TEditAccessible::characterCount() const { return static_cast<int>(Edit()->text().size()); }

QRect TEditAccessible::characterRect(int offset) const {
  const QRect local = Edit()->CharacterRect(offset);
  // An offset outside the shown text gives a null rectangle; mapped to the screen, it would pass
  // for a real position.
  if (local.isNull()) return {};
  return QRect(Edit()->mapToGlobal(local.topLeft()), local.size());
}

int TEditAccessible::offsetAtPoint(const QPoint& point) const {
  const QPoint local = Edit()->mapFromGlobal(point);
  if (!Edit()->rect().contains(local)) return -1;
  return Edit()->cursorPositionAt(local);
}

void TEditAccessible::scrollToSubstring(int startIndex, int endIndex) {
  // The caret at the end and then at the start scrolls the whole range into view where it fits.
  Edit()->setCursorPosition(endIndex);
  Edit()->setCursorPosition(startIndex);
}

QString TEditAccessible::attributes(int offset, int* startOffset, int* endOffset) const {
  // No attributes anywhere: one run over the whole text, which holds every offset in it.
  Q_UNUSED(offset);
  *startOffset = 0;
  *endOffset = characterCount();
  return {};
}

void TEditAccessible::deleteText(int startOffset, int endOffset) {
  replaceText(startOffset, endOffset, {});
}

void TEditAccessible::insertText(int offset, const QString& text) {
  replaceText(offset, offset, text);
}

void TEditAccessible::replaceText(int startOffset, int endOffset, const QString& text) {
  // Past this check 0 <= start <= end <= length holds. Equal offsets insert, and an empty text
  // deletes: replacing 1 to 3 of "1250" with "9" gives "190". The real text is edited, not the
  // masked one.
  if (Edit()->isReadOnly() || startOffset < 0 || startOffset > endOffset ||
      endOffset > characterCount())
    return;
  Edit()->setText(Edit()->text().replace(startOffset, endOffset - startOffset, text));
}
