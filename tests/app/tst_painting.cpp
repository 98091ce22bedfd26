// The program's fields, drawn in its style, look exactly as the classic style draws any line edit:
// every field and the whole window, in every state that changes a field's look, pixel for pixel,
// at the device-pixel ratio the run asks for (QT_SCALE_FACTOR). The program's style draws the
// fields' panels from copies, and fields that paint as opaque, so that the window paints nothing
// beneath them; the plain way has the window paint its background beneath every field.
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QScreen>
#include <QStyleFactory>
#include <QTest>
#include <cmath>
#include <functional>
#include <memory>

#include "application.h"
#include "ascii_shaping.h"
#include "classic_style.h"
#include "edit_field.h"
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

// Every field of the window that is in the program's style put into the classic style itself,
// which draws it as any line edit; back in the program's style when this goes.
class PlainFields {
 public:
  explicit PlainFields(const Window& w)
      : w_(w), plain_(QStyleFactory::create(QStringLiteral("Windows"))) {
    for (int n = 1; n <= 10; ++n) {
      if (w.edit(n)->style() != QApplication::style()) continue;
      w.edit(n)->setStyle(plain_.get());
      changed_.append(n);
    }
  }
  ~PlainFields() {
    for (const int n : changed_) w_.edit(n)->setStyle(nullptr);
  }
  PlainFields(const PlainFields&) = delete;
  PlainFields& operator=(const PlainFields&) = delete;

 private:
  const Window& w_;
  std::unique_ptr<QStyle> plain_;
  QList<int> changed_;
};

// `shown` drawn twice the program's way (the second time from the copies the first one left),
// each time with `expected_copies` panels drawn from copies, then the plain way: the same pixels.
void ExpectSamePixels(const Window& w, const QString& name, const std::function<QImage()>& shown,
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
  QImage plain;
  {
    const PlainFields plainly(w);
    const int before = style.CopiesDrawn();
    plain = shown();
    QCOMPARE(style.CopiesDrawn(), before);
  }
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

// A place right of the difference, where nothing else of the window lies, whose edges lie on
// whole device pixels at every ratio the tests run at: multiples of four pixels.
QRect FreeSpot(const Window& w) {
  const QRect difference = w.edit(10)->geometry();
  const auto up_to_four = [](int at) { return (at + 3) / 4 * 4; };
  const QRect spot(up_to_four(difference.right() + 8), up_to_four(difference.top()), 40, 20);
  for (const QWidget* control : w.form.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    if (control != w.edit(9) && control->geometry().intersects(spot)) return {};
  return w.form.rect().contains(spot) ? spot : QRect();
}

// Every field alone, the whole window grabbed, and the window as the screen shows it.
void ExpectWindowDrawnAsPlain(Window& w, const QString& state) {
  QCOMPARE(w.form.devicePixelRatioF(), qEnvironmentVariable("QT_SCALE_FACTOR", "1").toDouble());
  // Without one, the window's pictures below would compare nothing drawn from a copy.
  QVERIFY(FieldsOnWholePixels(w) > 0);
  for (int n = 1; n <= 10; ++n) {
    QLineEdit* field = w.edit(n);
    ExpectSamePixels(
        w, state + QStringLiteral("-Edit%1").arg(n), [field] { return Pixels(field->grab()); }, 1);
    if (QTest::currentTestFailed()) return;
  }
  ExpectSamePixels(
      w, state + QStringLiteral("-window"), [&w] { return Pixels(w.form.grab()); },
      FieldsOnWholePixels(w));
  if (QTest::currentTestFailed()) return;
  // What the change left to repaint first, so that each repaint below draws every field once.
  QCoreApplication::processEvents();
  ExpectSamePixels(
      w, state + QStringLiteral("-screen"), [&w] { return RepaintedOnScreen(w); },
      FieldsOnWholePixels(w));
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
  void aFieldPaintsAsOpaqueWhereItLiesOnWholePixelsOfTheWindow_data();
  void aFieldPaintsAsOpaqueWhereItLiesOnWholePixelsOfTheWindow();
  void resultsLookTheSameWithoutTheShaper_data();
  void resultsLookTheSameWithoutTheShaper();
  void whichFacesLayOutAsciiWithoutTheShaper_data();
  void whichFacesLayOutAsciiWithoutTheShaper();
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
  const QRect spot = FreeSpot(w);
  QVERIFY(!spot.isNull());
  QLineEdit* field = w.edit(9);
  field->setGeometry(spot);
  change(w);
  QCOMPARE(field->testAttribute(Qt::WA_OpaquePaintEvent), opaque);
  // Every other field on whole pixels is drawn from its copy, if any is, this one never.
  const int drawn = copies ? FieldsOnWholePixels(w) - 1 : 0;
  const QString name = QString::fromLatin1(QTest::currentDataTag()).replace(' ', '_');
  ExpectSamePixels(
      w, name + QStringLiteral("-window"), [&w] { return Pixels(w.form.grab()); }, drawn);
  if (QTest::currentTestFailed()) return;
  QCoreApplication::processEvents();
  ExpectSamePixels(
      w, name + QStringLiteral("-screen"), [&w] { return RepaintedOnScreen(w); }, drawn);
}

void TestPainting::aFieldPaintsAsOpaqueWhereItLiesOnWholePixelsOfTheWindow_data() {
  // Where the field is put: the free spot moved and grown by so many pixels.
  QTest::addColumn<QPoint>("moved");
  QTest::addColumn<QSize>("grown");
  // On a widget inside the window rather than straight on it.
  QTest::addColumn<bool>("nested");
  // The device-pixel ratios at which the field paints as opaque there.
  QTest::addColumn<QList<qreal>>("opaque_at");
  QTest::newRow("on multiples of four pixels")
      << QPoint(0, 0) << QSize(0, 0) << false << QList<qreal>{1, 2, 1.25, 1.5};
  QTest::newRow("at an odd left edge")
      << QPoint(1, 0) << QSize(0, 0) << false << QList<qreal>{1, 2};
  QTest::newRow("at an even left edge off the fours")
      << QPoint(2, 0) << QSize(0, 0) << false << QList<qreal>{1, 2, 1.5};
  QTest::newRow("at an odd top edge") << QPoint(0, 1) << QSize(0, 0) << false << QList<qreal>{1, 2};
  QTest::newRow("an odd width") << QPoint(0, 0) << QSize(1, 0) << false << QList<qreal>{1, 2};
  QTest::newRow("an odd height") << QPoint(0, 0) << QSize(0, 1) << false << QList<qreal>{1, 2};
  QTest::newRow("on a widget inside the window")
      << QPoint(0, 0) << QSize(0, 0) << true << QList<qreal>{};
}

void TestPainting::aFieldPaintsAsOpaqueWhereItLiesOnWholePixelsOfTheWindow() {
  QFETCH(QPoint, moved);
  QFETCH(QSize, grown);
  QFETCH(bool, nested);
  QFETCH(QList<qreal>, opaque_at);
  Window w;
  w.ShowActive();
  const QRect spot = FreeSpot(w);
  QVERIFY(!spot.isNull());
  QLineEdit* field = w.edit(9);
  if (nested) {
    auto* inside = new QWidget(&w.form);
    inside->setGeometry(w.form.rect());
    field->setParent(inside);
    inside->show();
    field->show();
  }
  field->setGeometry(QRect(spot.topLeft() + moved, spot.size() + grown));
  QCOMPARE(field->testAttribute(Qt::WA_OpaquePaintEvent),
           opaque_at.contains(w.form.devicePixelRatioF()));
  const QString name = QString::fromLatin1(QTest::currentDataTag()).replace(' ', '_');
  QCoreApplication::processEvents();
  ExpectSamePixels(
      w, name + QStringLiteral("-screen"), [&w] { return RepaintedOnScreen(w); },
      FieldsOnWholePixels(w));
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
  // The window's face, where it is installed as the program's packages install it, needs no
  // shaper for ASCII: every result field takes the quick way.
  QCOMPARE(unshaped, 5);
  // The input fields keep the shaper: a user types any script into them.
  for (int n = 1; n <= 5; ++n)
    QVERIFY(!(w.edit(n)->font().styleStrategy() & QFont::PreferNoShaping));
}

void TestPainting::whichFacesLayOutAsciiWithoutTheShaper_data() {
  QTest::addColumn<QString>("family");
  // Whether the run fails without the face rather than skips.
  QTest::addColumn<bool>("required");
  QTest::addColumn<bool>("unshaped");
  QTest::newRow("the window's face") << QString::fromUtf8(mirnavo::kSubstituteFace) << true << true;
  QTest::newRow("its fixed-pitch sibling") << QStringLiteral("IPAGothic") << true << true;
  QTest::newRow("a face that kerns") << QStringLiteral("DejaVu Sans") << false << false;
  QTest::newRow("a fixed-pitch face that positions marks")
      << QStringLiteral("DejaVu Sans Mono") << false << false;
}

void TestPainting::whichFacesLayOutAsciiWithoutTheShaper() {
  QFETCH(QString, family);
  QFETCH(bool, required);
  QFETCH(bool, unshaped);
  const QFont font(family, 12);
  if (QFontInfo(font).family() != family) {
    if (required) QFAIL(qPrintable(family + QStringLiteral(" is not installed")));
    QSKIP("the face is not installed");
  }
  QCOMPARE(AsciiNeedsNoShaping(font), unshaped);
}

int main(int argc, char* argv[]) { return RunWindowTests<TestPainting>(argc, argv); }

#include "tst_painting.moc"
