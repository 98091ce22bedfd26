#pragma once

#include <QBasicTimer>
#include <QLineEdit>
#include <QString>
#include <optional>

// An edit field that selects its whole text whenever focus enters it from elsewhere in the
// window (Tab, Shift+Tab, the window's first activation, a right click), but not on a left
// click, which places the caret, and not when the window is merely activated again. A
// read-only field still shows a caret while it has focus, so the user can see where keyboard
// selection starts. Up and Down move the caret as Left and Right do. An input method's composition
// changes the text only when it commits, and input methods never write into a read-only field.
class TEdit : public QLineEdit {
  Q_OBJECT

 public:
  explicit TEdit(QWidget* parent = nullptr);

  using QLineEdit::inputMethodQuery;
  QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

  // Where the character at offset is drawn, in the field's coordinates; null past the text.
  QRect CharacterRect(int offset) const;

 signals:
  // An input method began (true) or ended (false) a composition in the field.
  void CompositionChanged(bool composing);

 protected:
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void timerEvent(QTimerEvent* event) override;

 private:
  void ApplyInputMethodEvent(QInputMethodEvent* event);
  void StartReadOnlyCaret();

  bool has_had_focus_ = false;
  // Focus came from the mouse press now being delivered; the button decides about selecting.
  bool focused_by_press_ = false;
  QBasicTimer caret_timer_;
  bool caret_shown_ = false;
  // The text and selection as they were when a composition began over a selection.
  struct HeldSelection {
    QString text;
    int start = 0;
    int length = 0;
  };
  std::optional<HeldSelection> composing_over_;
  bool composing_ = false;
};
