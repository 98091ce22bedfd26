#pragma once

#include <QBasicTimer>
#include <QLineEdit>
#include <QPalette>
#include <QPixmap>
#include <QProxyStyle>
#include <QStyle>
#include <QWidget>
#include <bitset>
#include <optional>
#include <utility>

class QStyleOptionFrame;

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

  // Draws the field's panel (background and frame) as `style` draws it for option, from the
  // copy of the last one drawn while that still holds. False, with nothing drawn, where a copy
  // would not give the same pixels: `style` then draws it itself.
  bool DrawPanelCopy(const QStyle& style, const QStyleOptionFrame& option, QPainter& painter) const;

  // Paints what the window paints beneath the field, its background, where the field paints
  // itself as opaque (Qt::WA_OpaquePaintEvent, so that the window leaves that out) but its
  // panel is about to leave pixels uncovered.
  void FillBeneath(QPainter& painter) const;
  // Whether the field paints itself as opaque: see UpdateOpaquePaint.
  bool PaintsOpaque() const { return testAttribute(Qt::WA_OpaquePaintEvent); }
  // Paints as opaque where it lies straight on a window, on whole device pixels, and the style
  // draws the program's fields from copies; called where one of those may have changed.
  void UpdateOpaquePaint();
  // How many paints drew the text without QLineEdit's paint event (see DrawIdleText).
  int IdleTextsDrawn() const { return idle_texts_drawn_; }

 signals:
  // An input method began (true) or ended (false) a composition in the field.
  void CompositionChanged(bool composing);

 protected:
  bool event(QEvent* event) override;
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
  bool DrawIdleText();
  void RememberTextPlace();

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
  // The panel as last drawn, in device pixels, and everything it was drawn from.
  struct PanelCopy {
    QPixmap pixmap;
    const QStyle* style = nullptr;
    QRect rect;
    QStyle::State state;
    Qt::LayoutDirection direction = Qt::LeftToRight;
    QPalette palette;
    int line_width = 0;
    int mid_line_width = 0;
    int features = 0;
    int frame_shape = 0;
    qreal scale = 0;
    // Every pixel of the copy is opaque.
    bool covers = false;
  };
  mutable std::optional<PanelCopy> panel_copy_;
  // Where QLineEdit's last paint put the text, and everything that place was worked out from.
  struct TextPlace {
    QSize size;
    QFont font;
    const QStyle* style = nullptr;
    bool frame = false;
    QMargins margins;
    QRect clip;
    QPointF baseline;
  };
  std::optional<TextPlace> text_place_;
  // The characters whose texts QLineEdit centres by the font's line alone, in the font named.
  std::optional<std::pair<QFont, std::bitset<128>>> within_the_line_;
  int idle_texts_drawn_ = 0;
};

// Whether text of printable ASCII characters in `font` comes out glyph for glyph and position
// for position the same without the text shaper (QFont::PreferNoShaping): the face has every
// such character, positions nothing itself (no GPOS, kern or AAT tables) and none of its
// substitutions that shapers apply by default can start at any of their glyphs.
bool AsciiNeedsNoShaping(const QFont& font);

// The classic style, with the panel of the program's own fields drawn from a copy of the last
// one (TEdit::DrawPanelCopy). A field's panel is the same on every repaint while its size,
// palette and state stay, and drawing the sunken frame line by line was the largest single
// part of the repaint after a keystroke. Every other control is drawn as the classic style
// draws it.
class TClassicStyle : public QProxyStyle {
  Q_OBJECT

 public:
  // classic: the style drawn; owned by this one.
  explicit TClassicStyle(QStyle* classic);

  void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;

  // Off: every field drawn as a plain line edit: its panel by the classic style itself, its text
  // by QLineEdit's paint event, the window painted beneath it.
  void SetCopies(bool on);
  bool Copies() const { return copies_; }
  // How many panels were drawn from a copy so far.
  int CopiesDrawn() const { return copies_drawn_; }

 private:
  bool copies_ = true;
  mutable int copies_drawn_ = 0;
};

// A rectangular frame of one-pixel lines; the inside is not painted. Raised: left and top in
// the palette's light role, right and bottom in its dark role; lowered the other way round.
class TBevel : public QWidget {
  Q_OBJECT
  Q_PROPERTY(BevelStyle bevelStyle READ bevelStyle WRITE setBevelStyle)

 public:
  enum BevelStyle { Lowered, Raised };
  Q_ENUM(BevelStyle)

  explicit TBevel(QWidget* parent = nullptr);

  BevelStyle bevelStyle() const { return style_; }
  void setBevelStyle(BevelStyle style);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  BevelStyle style_ = Lowered;
};
