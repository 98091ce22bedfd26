#include "controls.h"

#include "accessible_edit.h"

#include <QApplication>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QRawFont>
#include <QStyleOptionFrame>
#include <bitset>
#include <cmath>
#include <optional>

TEdit::TEdit(QWidget* parent) : QLineEdit(parent) {
  InstallAccessibleInterfaces();
  UpdateOpaquePaint();
}

bool TEdit::event(QEvent* event) {
  const bool handled = QLineEdit::event(event);
  switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::ParentChange:
    case QEvent::StyleChange:
    case QEvent::ScreenChangeInternal:
    case QEvent::Show:
      UpdateOpaquePaint();
      break;
    default:
      break;
  }
  return handled;
}

void TEdit::UpdateOpaquePaint() {
  // Beneath a field laid straight on a window lies nothing but the window's background, which
  // FillBeneath paints where the panel leaves a pixel uncovered. That holds only where the field
  // lies on whole device pixels: elsewhere the window's and the field's edges are rounded apart.
  const auto* classic = qobject_cast<const TClassicStyle*>(style());
  const QWidget* window = parentWidget();
  bool opaque = classic != nullptr && classic->Copies() && window != nullptr && window->isWindow();
  if (opaque) {
    const qreal scale = devicePixelRatioF();
    for (const qreal at : {x() * scale, y() * scale, width() * scale, height() * scale})
      opaque = opaque && at == std::round(at);
  }
  if (opaque != PaintsOpaque()) setAttribute(Qt::WA_OpaquePaintEvent, opaque);
}

void TEdit::FillBeneath(QPainter& painter) const {
  // As the window paints its background: its brush copied straight in, then the brush of its
  // own background role where it fills that.
  const QWidget* window = parentWidget() != nullptr ? parentWidget() : this;
  painter.save();
  painter.setBrushOrigin(-pos());
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  painter.fillRect(rect(), window->palette().brush(QPalette::Window));
  painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
  if (window->autoFillBackground())
    painter.fillRect(rect(), window->palette().brush(window->backgroundRole()));
  painter.restore();
}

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
  // The caret's rectangle is the one place QLineEdit gives away where its text is drawn; the
  // character's edge lies the width of the text between them away from it. cursorRect() pads
  // the caret by 5 pixels on its left.
  const QRect caret = cursorRect();
  const QFontMetrics metrics(font());
  const int x = caret.left() + 5 + metrics.horizontalAdvance(shown.left(offset)) -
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

namespace {

// The printable ASCII characters whose glyphs in `font` all lie within the font's line (its
// ascent above the baseline, its descent below). QLineEdit centres a text by its glyphs' height
// where that exceeds the line's: every text of such characters, and only such, it centres at
// one and the same height.
std::bitset<128> WithinTheLine(const QFont& font) {
  const QFontMetricsF metrics(font);
  std::bitset<128> within;
  for (char16_t c = u' '; c <= u'~'; ++c) {
    const QRectF glyph = metrics.boundingRect(QChar(c));
    within[c] = metrics.inFont(QChar(c)) && glyph.top() >= -metrics.ascent() &&
                glyph.bottom() <= metrics.descent();
  }
  return within;
}

bool MadeOf(const QString& text, const std::bitset<128>& characters) {
  for (const QChar c : text)
    if (c.unicode() >= characters.size() || !characters[c.unicode()]) return false;
  return true;
}

}  // namespace

void TEdit::RememberTextPlace() {
  // QLineEdit keeps where it drew the text; with the caret at the start and nothing scrolled,
  // the caret's rectangle gives it away (padded by 5 pixels on its left).
  text_place_.reset();
  if (!within_the_line_ || within_the_line_->first != font() ||
      within_the_line_->first.styleStrategy() != font().styleStrategy())
    within_the_line_.emplace(font(), WithinTheLine(font()));
  if (cursorPosition() != 0 || text().isEmpty() || !MadeOf(text(), within_the_line_->second))
    return;
  QStyleOptionFrame panel;
  initStyleOption(&panel);
  const QRect clip = style()
                         ->subElementRect(QStyle::SE_LineEditContents, &panel, this)
                         .marginsRemoved(textMargins());
  const QRect caret = cursorRect();
  // QLineEdit's horizontal margin: the text starts 2 pixels into its clip when not scrolled.
  if (caret.left() + 5 != clip.left() + 2) return;
  // The caret's top is the top of QLineEdit's line of text, whose baseline lies the font's
  // exact ascent below.
  const QPointF baseline(caret.left() + 5, caret.top() + QFontMetricsF(font()).ascent());
  text_place_ = TextPlace{size(), font(), style(), hasFrame(), textMargins(), clip, baseline};
}

bool TEdit::DrawIdleText() {
  // A result nobody is in: no caret, selection, composition or placeholder, the text from its
  // start, of characters that keep within the font's line, in a font laid out glyph by glyph
  // (PreferNoShaping, where the form has proved that the same). QLineEdit's paint event would
  // draw the panel and that text where its last paint put it; so does this, without measuring
  // the text again.
  const auto* classic = qobject_cast<const TClassicStyle*>(style());
  if (classic == nullptr || !classic->Copies() || !text_place_ || !isReadOnly() || hasFocus() ||
      hasSelectedText() || cursorPosition() != 0 || echoMode() != QLineEdit::Normal ||
      layoutDirection() != Qt::LeftToRight || alignment() != (Qt::AlignLeft | Qt::AlignVCenter) ||
      isClearButtonEnabled() || !actions().isEmpty() ||
      !(font().styleStrategy() & QFont::PreferNoShaping))
    return false;
  const QString shown = text();
  const TextPlace& place = *text_place_;
  if (place.size != size() || place.style != style() || place.frame != hasFrame() ||
      place.margins != textMargins() || place.font != font() ||
      place.font.styleStrategy() != font().styleStrategy() || shown.isEmpty() ||
      !MadeOf(shown, within_the_line_->second))
    return false;
  QPainter painter(this);
  QStyleOptionFrame panel;
  initStyleOption(&panel);
  style()->drawPrimitive(QStyle::PE_PanelLineEdit, &panel, &painter, this);
  painter.setClipRect(place.clip);
  painter.setPen(palette().text().color());
  painter.drawText(place.baseline, shown);
  ++idle_texts_drawn_;
  return true;
}

void TEdit::paintEvent(QPaintEvent* event) {
  if (!DrawIdleText()) {
    QLineEdit::paintEvent(event);
    if (isReadOnly()) RememberTextPlace();
  }
  // QLineEdit draws no caret in a read-only field; draw it the way it draws its own, a
  // one-pixel bar, and like it only while nothing is selected.
  if (!isReadOnly() || !hasFocus() || !caret_shown_ || hasSelectedText()) return;
  const QRect around = cursorRect();
  // cursorRect() pads the caret by 5 pixels on its left.
  const QRect caret(around.left() + 5, around.top(), 1, around.height());
  QPainter painter(this);
  painter.fillRect(caret.intersected(contentsRect()), palette().color(QPalette::Text));
}

namespace {

// The roles a line edit's panel is drawn in: its background and the four shades of its frame.
constexpr QPalette::ColorRole kPanelRoles[] = {
    QPalette::Base,     QPalette::Window, QPalette::Button, QPalette::Light,
    QPalette::Midlight, QPalette::Mid,    QPalette::Dark,   QPalette::Shadow};

// A copy gives the same pixels only where every panel brush is one opaque colour (a pattern
// or a translucent colour would be blended differently) and the painter lands the field on
// whole device pixels, unrotated, with nothing but the default ways of drawing.
bool PanelCanBeCopied(const QStyleOptionFrame& option, const QPainter& painter) {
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

// Big-endian reads from an OpenType table; nullopt past its end.
class TableReader {
 public:
  explicit TableReader(const QByteArray& table) : table_(table) {}
  std::optional<quint32> U16(qsizetype at) const { return Read(at, 2); }
  std::optional<quint32> U32(qsizetype at) const { return Read(at, 4); }

 private:
  std::optional<quint32> Read(qsizetype at, int size) const {
    if (at < 0 || at + size > table_.size()) return std::nullopt;
    quint32 value = 0;
    for (int i = 0; i < size; ++i) value = (value << 8) | quint8(table_[at + i]);
    return value;
  }
  const QByteArray& table_;
};

// Whether the coverage table at `at` holds one of `glyphs`; nullopt where it cannot be read.
std::optional<bool> CoverageHolds(const TableReader& gsub, qsizetype at,
                                  const QList<quint32>& glyphs) {
  const auto format = gsub.U16(at);
  const auto count = gsub.U16(at + 2);
  if (!format || !count) return std::nullopt;
  for (quint32 i = 0; i < *count; ++i) {
    if (*format == 1) {
      const auto glyph = gsub.U16(at + 4 + 2 * i);
      if (!glyph) return std::nullopt;
      if (glyphs.contains(*glyph)) return true;
    } else if (*format == 2) {
      const auto first = gsub.U16(at + 4 + 6 * i);
      const auto last = gsub.U16(at + 6 + 6 * i);
      if (!first || !last) return std::nullopt;
      for (quint32 glyph : glyphs)
        if (glyph >= *first && glyph <= *last) return true;
    } else {
      return std::nullopt;
    }
  }
  return false;
}

// Where the coverage of a substitution subtable's first glyph lies; nullopt for a kind not
// known here.
std::optional<qsizetype> FirstCoverage(const TableReader& gsub, quint32 type, qsizetype at) {
  const auto format = gsub.U16(at);
  if (!format) return std::nullopt;
  qsizetype offset_at = at + 2;
  if (type == 7) {  // An extension: the real subtable lies further on.
    const auto real_type = gsub.U16(at + 2);
    const auto offset = gsub.U32(at + 4);
    if (!real_type || !offset || *real_type == 7) return std::nullopt;
    return FirstCoverage(gsub, *real_type, at + qsizetype(*offset));
  }
  if (type == 5 && *format == 3) {
    offset_at = at + 6;
  } else if (type == 6 && *format == 3) {
    const auto backtrack = gsub.U16(at + 2);
    if (!backtrack) return std::nullopt;
    offset_at = at + 6 + 2 * qsizetype(*backtrack);
  } else if (type < 1 || type > 8 || (type >= 5 && *format > 3) || (type < 5 && *format > 2)) {
    return std::nullopt;
  }
  const auto offset = gsub.U16(offset_at);
  if (!offset) return std::nullopt;
  return at + qsizetype(*offset);
}

// Whether a feature a shaper applies by default to horizontal text could substitute at one of
// `glyphs`; true where the table cannot be read.
bool DefaultSubstitutionsReach(const QByteArray& table, const QList<quint32>& glyphs) {
  static const QList<QByteArray> kDefaultFeatures = {"ccmp", "locl", "rlig", "rclt", "calt",
                                                     "clig", "liga", "rvrn", "ltra", "ltrm",
                                                     "frac", "numr", "dnom", "rand"};
  const TableReader gsub(table);
  const auto minor = gsub.U16(2);
  const auto features = gsub.U16(6);
  const auto lookups = gsub.U16(8);
  if (!minor || !features || !lookups) return true;
  // Feature variations may swap in other lookups.
  if (*minor >= 1 && gsub.U32(10).value_or(1) != 0) return true;
  const auto feature_count = gsub.U16(*features);
  if (!feature_count) return true;
  for (quint32 f = 0; f < *feature_count; ++f) {
    const qsizetype record = *features + 2 + 6 * f;
    if (record + 4 > table.size()) return true;
    if (!kDefaultFeatures.contains(table.mid(record, 4))) continue;
    const auto feature = gsub.U16(record + 4);
    const auto index_count = feature ? gsub.U16(*features + *feature + 2) : std::nullopt;
    if (!index_count) return true;
    for (quint32 i = 0; i < *index_count; ++i) {
      const auto index = gsub.U16(*features + *feature + 4 + 2 * i);
      const auto lookup = index ? gsub.U16(*lookups + 2 + 2 * *index) : std::nullopt;
      if (!lookup) return true;
      const qsizetype at = *lookups + *lookup;
      const auto type = gsub.U16(at);
      const auto subtables = gsub.U16(at + 4);
      if (!type || !subtables) return true;
      for (quint32 t = 0; t < *subtables; ++t) {
        const auto subtable = gsub.U16(at + 6 + 2 * t);
        const auto coverage = subtable ? FirstCoverage(gsub, *type, at + *subtable) : std::nullopt;
        const auto holds = coverage ? CoverageHolds(gsub, *coverage, glyphs) : std::nullopt;
        if (!holds || *holds) return true;
      }
    }
  }
  return false;
}

}  // namespace

bool AsciiNeedsNoShaping(const QFont& font) {
  const QRawFont face = QRawFont::fromFont(font);
  if (!face.isValid()) return false;
  for (const char* positioning : {"GPOS", "kern", "kerx", "morx", "mort"})
    if (!face.fontTable(positioning).isEmpty()) return false;
  QString ascii;
  for (char c = ' '; c <= '~'; ++c) ascii.append(QLatin1Char(c));
  for (const QChar c : ascii)
    if (!face.supportsCharacter(c)) return false;
  const QList<quint32> glyphs = face.glyphIndexesForString(ascii);
  const QByteArray gsub = face.fontTable("GSUB");
  return gsub.isEmpty() || !DefaultSubstitutionsReach(gsub, glyphs);
}

bool TEdit::DrawPanelCopy(const QStyle& style, const QStyleOptionFrame& option,
                          QPainter& painter) const {
  if (!PanelCanBeCopied(option, painter)) return false;
  const qreal scale = painter.device()->devicePixelRatio();
  const bool same =
      panel_copy_ && panel_copy_->style == &style && panel_copy_->rect == option.rect &&
      panel_copy_->state == option.state && panel_copy_->direction == option.direction &&
      panel_copy_->line_width == option.lineWidth &&
      panel_copy_->mid_line_width == option.midLineWidth &&
      panel_copy_->features == int(option.features) &&
      panel_copy_->frame_shape == int(option.frameShape) && panel_copy_->scale == scale &&
      panel_copy_->palette.currentColorGroup() == option.palette.currentColorGroup() &&
      panel_copy_->palette == option.palette;
  if (!same) {
    // Transparent where the style leaves the field's pixels alone, as it does around them.
    QPixmap pixmap(qCeil(option.rect.width() * scale), qCeil(option.rect.height() * scale));
    pixmap.setDevicePixelRatio(scale);
    pixmap.fill(Qt::transparent);
    QPainter copy(&pixmap);
    copy.translate(-option.rect.topLeft());
    style.drawPrimitive(QStyle::PE_PanelLineEdit, &option, &copy, this);
    copy.end();
    const QImage pixels = pixmap.toImage();
    bool covers = true;
    for (int y = 0; covers && y < pixels.height(); ++y)
      for (int x = 0; covers && x < pixels.width(); ++x)
        covers = !pixels.hasAlphaChannel() || qAlpha(pixels.pixel(x, y)) == 255;
    // Blending an opaque pixel over another gives the pixel itself; kept without an alpha
    // channel, the copy is drawn by copying its lines instead of blending each pixel.
    if (covers && pixels.hasAlphaChannel()) {
      pixmap = QPixmap::fromImage(pixels.convertToFormat(QImage::Format_RGB32));
      pixmap.setDevicePixelRatio(scale);
    }
    panel_copy_ = PanelCopy{std::move(pixmap),
                            &style,
                            option.rect,
                            option.state,
                            option.direction,
                            option.palette,
                            option.lineWidth,
                            option.midLineWidth,
                            int(option.features),
                            int(option.frameShape),
                            scale,
                            covers};
  }
  if (!panel_copy_->covers && PaintsOpaque()) FillBeneath(painter);
  painter.drawPixmap(option.rect.topLeft(), panel_copy_->pixmap);
  return true;
}

TClassicStyle::TClassicStyle(QStyle* classic) : QProxyStyle(classic) {}

void TClassicStyle::SetCopies(bool on) {
  copies_ = on;
  for (QWidget* widget : QApplication::allWidgets())
    if (auto* edit = qobject_cast<TEdit*>(widget)) edit->UpdateOpaquePaint();
}

void TClassicStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option,
                                  QPainter* painter, const QWidget* widget) const {
  if (element == PE_PanelLineEdit) {
    const auto* edit = qobject_cast<const TEdit*>(widget);
    const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(option);
    if (copies_ && edit != nullptr && frame != nullptr && baseStyle() != nullptr &&
        edit->DrawPanelCopy(*baseStyle(), *frame, *painter)) {
      ++copies_drawn_;
      return;
    }
    // Drawn plainly, the panel may leave pixels uncovered, even in colours that draw
    // nothing, where the window did not paint.
    if (edit != nullptr && edit->PaintsOpaque()) edit->FillBeneath(*painter);
  }
  QProxyStyle::drawPrimitive(element, option, painter, widget);
}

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
