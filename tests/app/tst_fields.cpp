// What a field shows and how the keys move in it: long results from their first character,
// Up and Down as Left and Right, the selection only while the field has focus.
#include <QContextMenuEvent>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QTest>

#include "form_fixture.h"
#include "window_test_main.h"

namespace {

// The field as it is on the screen now.
QImage Shown(QLineEdit* edit) {
  return edit->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The rightmost column in which two pictures of the field differ.
int RightmostDifference(const QImage& a, const QImage& b) {
  int right = -1;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x)
      if (a.pixelColor(x, y) != b.pixelColor(x, y) && x > right) right = x;
  return right;
}

bool ShowsAnyOf(const QImage& image, const QList<QColor>& colours) {
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (colours.contains(image.pixelColor(x, y))) return true;
  return false;
}

// Whatever colour the system gives a selection, in an active or an inactive window.
QList<QColor> SelectionColours() {
  const QPalette system = QApplication::palette();
  return {system.color(QPalette::Active, QPalette::Highlight),
          system.color(QPalette::Inactive, QPalette::Highlight)};
}

}  // namespace

class TestFields : public QObject {
  Q_OBJECT

 private slots:
  void longResultsShowTheirFirstCharacter_data();
  void longResultsShowTheirFirstCharacter();
  void upAndDownMoveTheCaretLikeLeftAndRight_data();
  void upAndDownMoveTheCaretLikeLeftAndRight();
  void selectionShowsOnlyWhileTheFieldHasFocus_data();
  void selectionShowsOnlyWhileTheFieldHasFocus();
};

void TestFields::longResultsShowTheirFirstCharacter_data() {
  QTest::addColumn<int>("dpi");
  QTest::addColumn<int>("field");
  QTest::addColumn<QString>("text");
  for (const int dpi : {96, 120}) {
    const auto row = [dpi](int field, const char* text) {
      QTest::addRow("%d dpi, Edit%d, %s", dpi, field, text) << dpi << field << QString(text);
    };
    row(6, "123456789.01");
    row(6, "98765432.10");
    row(7, "20370240.00");
    row(7, "12345678.90");
    row(8, "412345678.12");
    row(8, "20370240.00");
    row(9, "100000000.00");
    row(9, "88398499.99");
    row(10, "20370240.00");
    row(10, "412345678.12");
  }
}

// The first character sits exactly where it sits when it is the field's whole text, which is
// where a single-line edit aligned left puts the start of any text it shows from its start.
void TestFields::longResultsShowTheirFirstCharacter() {
  QFETCH(int, dpi);
  QFETCH(int, field);
  QFETCH(QString, text);
  Window w(dpi);
  w.ShowActive();
  QLineEdit* edit = w.edit(field);
  const auto as_field = static_cast<mirnavo::Field>(field - 1);
  // Wider than the field: a view of its tail would lose its head.
  QVERIFY2(edit->fontMetrics().horizontalAdvance(text) > edit->contentsRect().width(),
           "the text fits, so the row shows nothing");

  w.form.WriteText(as_field, "");
  const QImage empty = Shown(edit);
  w.form.WriteText(as_field, text.left(1).toStdString());
  const QImage alone = Shown(edit);
  const int ink_right = RightmostDifference(empty, alone);
  QVERIFY(ink_right > 0);
  w.form.WriteText(as_field, text.toStdString());
  QCOMPARE(edit->text(), text);
  const QImage whole = Shown(edit);
  for (int x = 0; x <= ink_right; ++x)
    for (int y = 0; y < alone.height(); ++y)
      if (whole.pixelColor(x, y) != alone.pixelColor(x, y))
        QFAIL(qPrintable(QStringLiteral("the head of the text is not in view (column %1)").arg(x)));
  // The head is shown, not lost: the caret still reaches the tail.
  edit->setFocus(Qt::MouseFocusReason);
  w.Key(Qt::Key_End);
  QCOMPARE(edit->cursorPosition(), text.size());
}

void TestFields::upAndDownMoveTheCaretLikeLeftAndRight_data() {
  QTest::addColumn<int>("field");
  QTest::addColumn<int>("key");
  QTest::addColumn<int>("modifiers");
  QTest::addColumn<int>("caret");
  QTest::addColumn<QString>("selected");
  // From the caret after "12" in "12345".
  for (const int field : {1, 4, 8, 10}) {
    const auto row = [field](const char* name, Qt::Key key, Qt::KeyboardModifiers modifiers,
                             int caret, const char* selected) {
      QTest::addRow("Edit%d: %s", field, name)
          << field << int(key) << int(modifiers) << caret << QString(selected);
    };
    row("Up", Qt::Key_Up, Qt::NoModifier, 1, "");
    row("Down", Qt::Key_Down, Qt::NoModifier, 3, "");
    row("Shift+Up selects backwards", Qt::Key_Up, Qt::ShiftModifier, 1, "2");
    row("Shift+Down selects forwards", Qt::Key_Down, Qt::ShiftModifier, 3, "3");
  }
}

void TestFields::upAndDownMoveTheCaretLikeLeftAndRight() {
  QFETCH(int, field);
  QFETCH(int, key);
  QFETCH(int, modifiers);
  QFETCH(int, caret);
  QFETCH(QString, selected);
  Window w;
  w.ShowActive();
  QLineEdit* edit = w.PlaceCaret(field, QStringLiteral("12345"), 2);
  QCOMPARE(edit->cursorPosition(), 2);
  const int runs = w.runs;
  w.Key(static_cast<Qt::Key>(key), Qt::KeyboardModifiers(modifiers));
  QCOMPARE(w.FocusedEdit(), field);
  QCOMPARE(edit->cursorPosition(), caret);
  QCOMPARE(edit->selectedText(), selected);
  QCOMPARE(edit->text(), QStringLiteral("12345"));
  QCOMPARE(w.runs, runs);
  // Pressed again at the ends, the caret stays inside the text.
  for (int i = 0; i < 6; ++i) w.Key(static_cast<Qt::Key>(key));
  QCOMPARE(edit->cursorPosition(), key == Qt::Key_Up ? 0 : 5);
}

void TestFields::selectionShowsOnlyWhileTheFieldHasFocus_data() {
  QTest::addColumn<int>("field");
  QTest::newRow("input field") << 4;
  QTest::newRow("grey result field") << 8;
  QTest::newRow("difference") << 10;
}

void TestFields::selectionShowsOnlyWhileTheFieldHasFocus() {
  QFETCH(int, field);
  Window w;
  w.ShowActive();
  QLineEdit* edit = w.PlaceCaret(field, QStringLiteral("12.5"), 1);
  w.Key(Qt::Key_Right, Qt::ShiftModifier);
  QCOMPARE(edit->selectedText(), QStringLiteral("2"));
  QVERIFY(ShowsAnyOf(Shown(edit), SelectionColours()));

  // Another window takes the focus: the highlight goes, the selection stays.
  QWidget other;
  other.resize(100, 100);
  other.show();
  other.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&other));
  QVERIFY(!edit->hasFocus());
  QVERIFY(!ShowsAnyOf(Shown(edit), SelectionColours()));
  QCOMPARE(edit->selectedText(), QStringLiteral("2"));

  // Back by activating the window: the same selection shows again.
  w.form.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&w.form));
  QCOMPARE(w.FocusedEdit(), field);
  QCOMPARE(edit->selectedText(), QStringLiteral("2"));
  QVERIFY(ShowsAnyOf(Shown(edit), SelectionColours()));

  // The field's own context menu leaves it showing the selection that the menu acts on.
  const QPoint inside(3, edit->height() / 2);
  QContextMenuEvent menu_request(QContextMenuEvent::Mouse, inside, edit->mapToGlobal(inside));
  QApplication::sendEvent(edit, &menu_request);
  QTRY_VERIFY(qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr);
  QVERIFY(ShowsAnyOf(Shown(edit), SelectionColours()));
  QApplication::activePopupWidget()->close();

  // Another field takes the focus: nothing of this field is highlighted.
  QTest::mouseClick(w.edit(2), Qt::LeftButton, Qt::NoModifier, QPoint(3, edit->height() / 2));
  QCOMPARE(w.FocusedEdit(), 2);
  QVERIFY(!ShowsAnyOf(Shown(edit), SelectionColours()));
}

int main(int argc, char* argv[]) { return RunWindowTests<TestFields>(argc, argv); }

#include "tst_fields.moc"
