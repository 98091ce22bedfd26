// The fields drawn the quick way look exactly as a plain line edit draws them: every field and
// the whole window, in every state that changes a field's look, pixel for pixel, at the
// device-pixel ratio the run asks for (QT_SCALE_FACTOR). The quick way includes fields that
// paint as opaque, so that the window paints nothing beneath them; the plain way has the window
// paint its background beneath every field, as beneath any line edit.
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QScreen>
#include <QStyleFactory>
#include <QtTest>
#include <cmath>
#include <functional>

#include "controls.h"
#include "form_fixture.h"
#include "window_test_main.h"

namespace {

TClassicStyle& Style() { return *qobject_cast<TClassicStyle*>(QApplication::style()); }

QImage Pixels(const QPixmap& pixmap) {
  return pixmap.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// Keeps both pictures for a look when they differ.
QString KeepForALook(const QString& name, const QImage& quick, const QImage& plain) {
  const QString base = QDir::temp().filePath(QStringLiteral("tst_painting-") + name);
  quick.save(base + QStringLiteral("-quick.png"));
  plain.save(base + QStringLiteral("-plain.png"));
  return base;
}

// `shown` drawn twice the quick way (the second time from the copies the first one left), each
// time with `expected_copies` panels drawn from copies, then the plain way: the same pixels.
void ExpectSamePixels(const QString& name, const std::function<QImage()>& shown,
                      int expected_copies) {
  TClassicStyle& style = Style();
  QList<QImage> quick;
  for (int round = 0; round < 2; ++round) {
    const int before = style.CopiesDrawn();
    quick.append(shown());
    QVERIFY2(
        style.CopiesDrawn() - before == expected_copies,
        qPrintable(name +
                   QStringLiteral(": %1 panels from copies").arg(style.CopiesDrawn() - before)));
  }
  style.SetCopies(false);
  const int before = style.CopiesDrawn();
  const QImage plain = shown();
  style.SetCopies(true);
  QCOMPARE(style.CopiesDrawn(), before);
  QVERIFY(!plain.isNull());
  for (const QImage& image : quick) {
    QCOMPARE(image.size(), plain.size());
    if (image != plain)
      QFAIL(qPrintable(name + QStringLiteral(" differs: see ") + KeepForALook(name, image, plain) +
                       QStringLiteral("-*.png")));
  }
}

// The fields that lie on whole device pixels in the window; the others are drawn plainly.
int FieldsOnWholePixels(const Window& w) {
  const qreal scale = w.form.devicePixelRatioF();
  int count = 0;
  for (int n = 1; n <= 10; ++n) {
    const QPointF at = QPointF(w.edit(n)->pos()) * scale;
    if (at.x() == std::round(at.x()) && at.y() == std::round(at.y())) ++count;
  }
  return count;
}

// Every field repainted as after a change of its own (the window's repaint leaves out the
// fields that paint as opaque, as Qt leaves out any such child), and the window as the screen
// shows it then.
QImage RepaintedOnScreen(Window& w) {
  for (int n = 1; n <= 10; ++n) w.edit(n)->update();
  w.form.repaint();
  return Pixels(w.form.screen()->grabWindow(w.form.winId()));
}

// Every field's caret rectangle and the rectangle of each of its characters.
QList<QRect> TextPlaces(const Window& w) {
  QList<QRect> places;
  for (int n = 1; n <= 10; ++n) {
    const auto* field = qobject_cast<const TEdit*>(w.edit(n));
    places.append(field->inputMethodQuery(Qt::ImCursorRectangle).toRect());
    for (int i = 0; i < field->text().size(); ++i) places.append(field->CharacterRect(i));
  }
  return places;
}

bool OnWholeDevicePixels(const QWidget& widget) {
  const qreal scale = widget.devicePixelRatioF();
  const QRectF device(QPointF(widget.pos()) * scale, QSizeF(widget.size()) * scale);
  for (const qreal at : {device.x(), device.y(), device.width(), device.height()})
    if (at != std::round(at)) return false;
  return true;
}

// Every field alone, the whole window grabbed, and the window as the screen shows it.
void ExpectWindowDrawnAsPlain(Window& w, const QString& state) {
  QCOMPARE(w.form.devicePixelRatioF(), qEnvironmentVariable("QT_SCALE_FACTOR", "1").toDouble());
  // Without one, the window's pictures below would compare nothing drawn from a copy.
  QVERIFY(FieldsOnWholePixels(w) > 0);
  // A field paints as opaque exactly where its edges and the window's meet on whole pixels.
  for (int n = 1; n <= 10; ++n) {
    const auto* field = qobject_cast<const TEdit*>(w.edit(n));
    QVERIFY(field != nullptr);
    QCOMPARE(field->PaintsOpaque(), OnWholeDevicePixels(*field));
  }
  for (int n = 1; n <= 10; ++n) {
    QLineEdit* field = w.edit(n);
    ExpectSamePixels(
        state + QStringLiteral("-Edit%1").arg(n), [field] { return Pixels(field->grab()); }, 1);
    if (QTest::currentTestFailed()) return;
  }
  ExpectSamePixels(
      state + QStringLiteral("-window"), [&w] { return Pixels(w.form.grab()); },
      FieldsOnWholePixels(w));
  if (QTest::currentTestFailed()) return;
  // What the change left to repaint first, so that each repaint below draws every field once.
  QCoreApplication::processEvents();
  QList<int> idle_before;
  for (int n = 1; n <= 10; ++n)
    idle_before.append(qobject_cast<const TEdit*>(w.edit(n))->IdleTextsDrawn());
  QList<QList<QRect>> places;
  ExpectSamePixels(
      state + QStringLiteral("-screen"),
      [&w, &places] {
        const QImage shown = RepaintedOnScreen(w);
        places.append(TextPlaces(w));
        return shown;
      },
      FieldsOnWholePixels(w));
  if (QTest::currentTestFailed()) return;
  // What screen readers and input methods are told of the caret and the characters is what
  // they are told after QLineEdit painted them itself.
  QCOMPARE(places.size(), 3);
  QCOMPARE(places[0], places[2]);
  QCOMPARE(places[1], places[2]);
  // Both quick repaints drew the text of every result nobody is in without QLineEdit's paint,
  // where the face lays it out without the shaper.
  for (int n = 1; n <= 10; ++n) {
    const auto* field = qobject_cast<const TEdit*>(w.edit(n));
    const QString text = field->text();
    bool ascii = !text.isEmpty();
    for (const QChar c : text) ascii = ascii && c.unicode() >= u' ' && c.unicode() <= u'~';
    const bool idle = field->isReadOnly() && !field->hasFocus() && !field->hasSelectedText() &&
                      field->cursorPosition() == 0 && ascii &&
                      (field->font().styleStrategy() & QFont::PreferNoShaping);
    QVERIFY2(field->IdleTextsDrawn() - idle_before[n - 1] == (idle ? 2 : 0),
             qPrintable(state + QStringLiteral("-Edit%1: %2 idle texts")
                                    .arg(n)
                                    .arg(field->IdleTextsDrawn() - idle_before[n - 1])));
  }
}

QPalette DarkPalette() {
  QPalette dark(QColor(60, 63, 65), QColor(43, 43, 43));
  dark.setColor(QPalette::WindowText, QColor(220, 220, 220));
  dark.setColor(QPalette::Text, QColor(230, 230, 230));
  dark.setColor(QPalette::Base, QColor(30, 31, 34));
  dark.setColor(QPalette::Highlight, QColor(38, 79, 120));
  return dark;
}

using Change = std::function<void(Window&)>;

}  // namespace

Q_DECLARE_METATYPE(Change)

class TestPainting : public QObject {
  Q_OBJECT

 private slots:
  void theProgramsStyleDrawsFromCopies();
  void fieldsLookAsPlainLineEdits_data();
  void fieldsLookAsPlainLineEdits();
  void aPlainLineEditIsLeftAlone();
  void theWindowShowsBeneathAnOpaqueFieldsUncoveredPixels_data();
  void theWindowShowsBeneathAnOpaqueFieldsUncoveredPixels();
  void resultsLookTheSameWithoutTheShaper_data();
  void resultsLookTheSameWithoutTheShaper();
  void aFaceThatPositionsGlyphsKeepsTheShaper();
};

void TestPainting::theProgramsStyleDrawsFromCopies() {
  QVERIFY(qobject_cast<TClassicStyle*>(QApplication::style()) != nullptr);
  QCOMPARE(Style().baseStyle()->name(), QStringLiteral("windows"));
}

void TestPainting::fieldsLookAsPlainLineEdits_data() {
  QTest::addColumn<Change>("change");
  const auto fill = [](const QStringList& values) {
    return [values](Window& w) {
      const int inputs[] = {1, 2, 4, 3, 5};
      for (int i = 0; i < values.size(); ++i) w.edit(inputs[i])->setText(values[i]);
    };
  };
  QTest::newRow("the example") << Change(fill({"148.5", "350", "12.3", "350", "18.7"}));
  QTest::newRow("a difference wider than its field")
      << Change(fill({"99999999", "999999", "0.001", "1", "18.7"}));
  QTest::newRow("odd texts, one scrolled to its end") << Change([](Window& w) {
    w.edit(6)->setText(QString());
    w.edit(7)->setText(QStringLiteral("エラー"));
    w.edit(8)->setText(QStringLiteral("-0.01"));
    w.edit(9)->setText(QStringLiteral("1.7976931348623157e+308"));
    w.edit(10)->setText(QStringLiteral("123456789012345678901234567890"));
    w.edit(10)->end(false);
  });
  QTest::newRow("the caret in the difference") << Change([](Window& w) {
    QTest::mouseClick(w.edit(10), Qt::LeftButton, Qt::NoModifier,
                      QPoint(5, w.edit(10)->height() / 2));
    QTRY_VERIFY(w.edit(10)->hasFocus());
  });
  QTest::newRow("a result selected") << Change([](Window& w) {
    QTest::mouseClick(w.edit(8), Qt::LeftButton);
    QTRY_VERIFY(w.edit(8)->hasFocus());
    w.edit(8)->selectAll();
  });
  QTest::newRow("an input selected") << Change([](Window& w) {
    w.edit(2)->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(w.edit(2)->hasSelectedText());
  });
  QTest::newRow("the window inactive") << Change([](Window& w) {
    auto* other = new QWidget;
    other->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(&w.form, &QObject::destroyed, other, &QWidget::close);
    other->show();
    other->activateWindow();
    QTRY_VERIFY(!w.form.isActiveWindow());
  });
  QTest::newRow("a dark palette") << Change(
      [](Window&) { QApplication::setPalette(DarkPalette()); });
  QTest::newRow("one field's own colour changed") << Change([](Window& w) {
    QPalette own = w.edit(6)->palette();
    own.setColor(QPalette::Base, QColor(255, 240, 200));
    own.setColor(QPalette::Dark, QColor(120, 0, 0));
    w.edit(6)->setPalette(own);
  });
  QTest::newRow("a field resized") << Change(
      [](Window& w) { w.edit(8)->resize(w.edit(8)->width() - 7, w.edit(8)->height() + 3); });
  QTest::newRow("a field disabled") << Change([](Window& w) { w.edit(7)->setEnabled(false); });
}

void TestPainting::fieldsLookAsPlainLineEdits() {
  QFETCH(Change, change);
  const QPalette system = QApplication::palette();
  Window w;
  w.ShowActive();
  w.edit(1)->setText(QStringLiteral("148.5"));
  // Before the change, so that every field holds a copy the change may make stale.
  ExpectWindowDrawnAsPlain(w, QStringLiteral("before"));
  if (!QTest::currentTestFailed()) {
    change(w);
    if (!QTest::currentTestFailed())
      ExpectWindowDrawnAsPlain(w, QString::fromLatin1(QTest::currentDataTag()).replace(' ', '_'));
  }
  QApplication::setPalette(system);
}

void TestPainting::aPlainLineEditIsLeftAlone() {
  // Only the program's own fields are drawn from copies; any other line edit as Qt draws it.
  QLineEdit plain(QStringLiteral("350"));
  plain.show();
  QVERIFY(QTest::qWaitForWindowExposed(&plain));
  const int before = Style().CopiesDrawn();
  const QImage shown = Pixels(plain.grab());
  QVERIFY(!shown.isNull());
  QCOMPARE(Style().CopiesDrawn(), before);
}

void TestPainting::theWindowShowsBeneathAnOpaqueFieldsUncoveredPixels_data() {
  QTest::addColumn<Change>("change");
  QTest::addColumn<bool>("opaque");
  // Whether the other fields are still drawn from copies.
  QTest::addColumn<bool>("copies");
  // A translucent background is blended over the window's, and no copy is drawn of it.
  QTest::newRow("a translucent background") << Change([](Window& w) {
    QPalette own = w.edit(9)->palette();
    own.setColor(QPalette::Base, QColor(255, 0, 0, 90));
    w.edit(9)->setPalette(own);
  }) << true << true;
  // The window's own background seen through it is a pattern, anchored at the window's corner;
  // every field takes the window's pattern into its palette, which no copy is made of.
  QTest::newRow("a translucent background over a patterned window") << Change([](Window& w) {
    QPalette window = w.form.palette();
    window.setBrush(QPalette::Window, QBrush(QColor(0, 90, 160), Qt::Dense4Pattern));
    w.form.setPalette(window);
    QPalette own = w.edit(9)->palette();
    own.setColor(QPalette::Base, QColor(255, 0, 0, 90));
    w.edit(9)->setPalette(own);
  }) << true << false;
  // Another style draws its own panel, with rounded corners, and no copy.
  QTest::newRow("another style") << Change([](Window& w) {
    QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"));
    fusion->setParent(w.edit(9));
    w.edit(9)->setStyle(fusion);
  }) << false << true;
}

void TestPainting::theWindowShowsBeneathAnOpaqueFieldsUncoveredPixels() {
  QFETCH(Change, change);
  QFETCH(bool, opaque);
  QFETCH(bool, copies);
  Window w;
  w.ShowActive();
  change(w);
  auto* field = qobject_cast<TEdit*>(w.edit(9));
  QVERIFY(field != nullptr);
  QCOMPARE(field->PaintsOpaque(), opaque && OnWholeDevicePixels(*field));
  // Every other field on whole pixels is drawn from its copy, if any is, this one never.
  const int drawn = copies ? FieldsOnWholePixels(w) - (OnWholeDevicePixels(*field) ? 1 : 0) : 0;
  const QString name = QString::fromLatin1(QTest::currentDataTag()).replace(' ', '_');
  ExpectSamePixels(
      name + QStringLiteral("-window"), [&w] { return Pixels(w.form.grab()); }, drawn);
  if (QTest::currentTestFailed()) return;
  QCoreApplication::processEvents();
  ExpectSamePixels(
      name + QStringLiteral("-screen"), [&w] { return RepaintedOnScreen(w); }, drawn);
}

namespace {

QFont WithStrategy(QFont font, bool unshaped) {
  const int others = font.styleStrategy() & ~QFont::PreferNoShaping;
  font.setStyleStrategy(QFont::StyleStrategy(others | (unshaped ? QFont::PreferNoShaping : 0)));
  return font;
}

// What the field shows and where a screen reader is told each character lies.
struct Look {
  QImage image;
  QList<QRect> characters;
  QRect caret;
};

Look LookOf(TEdit* field) {
  Look look{Pixels(field->grab()), {}, field->inputMethodQuery(Qt::ImCursorRectangle).toRect()};
  for (int i = 0; i < field->text().size(); ++i) look.characters.append(field->CharacterRect(i));
  return look;
}

// The field's look as it is and with the shaper turned back on.
void ExpectSameLookShaped(TEdit* field, const QString& name) {
  const Look unshaped = LookOf(field);
  const QFont kept = field->font();
  field->setFont(WithStrategy(kept, false));
  const Look shaped = LookOf(field);
  field->setFont(kept);
  QCOMPARE(unshaped.characters, shaped.characters);
  QCOMPARE(unshaped.caret, shaped.caret);
  if (unshaped.image != shaped.image)
    QFAIL(qPrintable(name + QStringLiteral(" differs: see ") +
                     KeepForALook(name, unshaped.image, shaped.image) + QStringLiteral("-*.png")));
}

}  // namespace

void TestPainting::resultsLookTheSameWithoutTheShaper_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<bool>("scrolled");
  QTest::newRow("zero") << "0" << false;
  QTest::newRow("the example's difference") << "1446.39" << false;
  QTest::newRow("a sign and a comma") << "-1,234.5" << false;
  QTest::newRow("an exponent") << "1.79769313486232E+308" << false;
  QTest::newRow("an exponent scrolled to its end") << "1.79769313486232E+308" << true;
  QString ascii;
  for (char c = ' '; c <= '~'; ++c) ascii.append(QLatin1Char(c));
  QTest::newRow("every printable ASCII character") << ascii << false;
}

void TestPainting::resultsLookTheSameWithoutTheShaper() {
  QFETCH(QString, text);
  QFETCH(bool, scrolled);
  Window w;
  w.ShowActive();
  int unshaped = 0;
  for (int n = 6; n <= 10; ++n) {
    auto* field = qobject_cast<TEdit*>(w.edit(n));
    QVERIFY(field != nullptr);
    if (!(field->font().styleStrategy() & QFont::PreferNoShaping)) continue;
    ++unshaped;
    field->setText(text);
    if (scrolled) field->end(false);
    ExpectSameLookShaped(field, QString::fromLatin1(QTest::currentDataTag()).replace(' ', '_') +
                                    QStringLiteral("-Edit%1").arg(n));
    if (QTest::currentTestFailed()) return;
  }
  if (unshaped == 0) QSKIP("the results' face needs the text shaper for ASCII here");
  // The input fields keep the shaper: a user types any script into them.
  for (int n = 1; n <= 5; ++n)
    QVERIFY(!(w.edit(n)->font().styleStrategy() & QFont::PreferNoShaping));
}

void TestPainting::aFaceThatPositionsGlyphsKeepsTheShaper() {
  const QFont dejavu(QStringLiteral("DejaVu Sans"), 12);
  if (QFontInfo(dejavu).family() != QStringLiteral("DejaVu Sans"))
    QSKIP("DejaVu Sans is not installed");
  QVERIFY(!AsciiNeedsNoShaping(dejavu));
}

int main(int argc, char* argv[]) { return RunWindowTests<TestPainting>(argc, argv); }

#include "tst_painting.moc"
