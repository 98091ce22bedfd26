// The main window driven as a user drives it: keys and clicks through the window system,
// with the real recalculation unless a row says otherwise.
#include <QAccessible>
#include <QClipboard>
#include <QElapsedTimer>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <iterator>

#include "application.h"
#include "exceptions.h"
#include "failure_rows.h"
#include "form_fixture.h"
#include "gui_test_support.h"
#include "result_notice.h"
#include "ui_file.h"
#include "unit1.h"
#include "window_test_main.h"

class TestUnit1 : public QObject {
  Q_OBJECT

 private slots:
  void buildingAndShowingRunsNothing();
  void typingGivesTheResults_data();
  void typingGivesTheResults();
  void eachChangeRunsOnce_data();
  void eachChangeRunsOnce();
  void settingTextRaisesAChangeOnlyWhenItDiffers();
  void tabOrderSelectsWholeText();
  void outputFieldsTakeFocusByMouseOnlyAndRefuseEditing();
  void leftClickPlacesTheCaret();
  void rightClickFocusesAndSelectsAll();
  void reactivationKeepsCaretAndSelection();
  void writingTheSameTextLeavesTheFieldAlone();
  void failureShowsTheBoxAndFocusReturns_data();
  void failureShowsTheBoxAndFocusReturns();
  void boxBlocksInputToTheWindow();
  void failuresFromTheHandler_data();
  void failuresFromTheHandler();
  void substituteFaceHasTheDesignWidths();
  void layoutAtResolution_data();
  void layoutAtResolution();
  void coloursComeFromThePalette();
  void bevelDrawsARaisedOutline();
  void fieldsTellScreenReadersWhatTheyHold_data();
  void fieldsTellScreenReadersWhatTheyHold();
  void inputMethodCommitIsOneChange_data();
  void inputMethodCommitIsOneChange();
  void inputMethodsLeaveResultFieldsAlone();
  void screenReadersReadTheWholeValue();
  void screenReadersCannotWriteResults();
  void differenceIsAnnouncedOnceAfterThePause();
  void noAnnouncementDuringAComposition();
};

void TestUnit1::buildingAndShowingRunsNothing() {
  Window w;
  w.ShowActive();
  QCOMPARE(w.runs, 0);
  for (int n = 1; n <= 10; ++n) QCOMPARE(w.edit(n)->text(), QStringLiteral("0"));
  QCOMPARE(w.FocusedEdit(), 1);
  QCOMPARE(w.edit(1)->selectedText(), QStringLiteral("0"));
  // Typing replaces the selected "0": one change, one run.
  w.Type(QStringLiteral("5"));
  QCOMPARE(w.edit(1)->text(), QStringLiteral("5"));
  QCOMPARE(w.runs, 1);
}

void TestUnit1::typingGivesTheResults_data() {
  QTest::addColumn<QStringList>("inputs");
  QTest::addColumn<QStringList>("outputs");
  QTest::newRow("row 1 only: 150, 100 / 15")
      << QStringList{"150", "100", "15"} << QStringList{"6.67", "0", "1000.50", "0", "1000.5"};
  QTest::newRow("both rows: 148.5, 350 / 12.3, 350 / 18.7")
      << QStringList{"148.5", "350", "12.3", "350", "18.7"}
      << QStringList{"28.46", "18.72", "4226.31", "2779.92", "1446.39"};
  QTest::newRow("row 1 incomplete: nothing computed")
      << QStringList{"150", "100"} << QStringList{"0", "0", "0", "0", "0"};
}

void TestUnit1::typingGivesTheResults() {
  QFETCH(QStringList, inputs);
  QFETCH(QStringList, outputs);
  Window w;
  w.ShowActive();
  w.FillInTabOrder(inputs);
  for (int n = 6; n <= 10; ++n) QCOMPARE(w.edit(n)->text(), outputs[n - 6]);
}

enum class Change { TypeDigit, Paste, BackspaceLoneZero, Cut, Undo, ReplaceWithSame };

void TestUnit1::eachChangeRunsOnce_data() {
  QTest::addColumn<Change>("change");
  QTest::addColumn<QString>("text");
  QTest::addColumn<int>("runs");
  QTest::newRow("typing over the selection") << Change::TypeDigit << "7" << 1;
  QTest::newRow("pasting over the selection") << Change::Paste << "123" << 1;
  QTest::newRow("backspace on a lone 0") << Change::BackspaceLoneZero << "" << 1;
  QTest::newRow("cutting the selection") << Change::Cut << "" << 1;
  QTest::newRow("undoing a typed digit") << Change::Undo << "0" << 2;
  // The user's keystroke changed the field even though the text reads the same afterwards.
  QTest::newRow("typing the selected character again") << Change::ReplaceWithSame << "0" << 1;
}

void TestUnit1::eachChangeRunsOnce() {
  QFETCH(Change, change);
  QFETCH(QString, text);
  QFETCH(int, runs);
  Window w;
  w.ShowActive();
  QApplication::clipboard()->setText(QStringLiteral("123"));
  switch (change) {
    case Change::TypeDigit:
      w.Type(QStringLiteral("7"));
      break;
    case Change::Paste:
      w.Key(Qt::Key_V, Qt::ControlModifier);
      break;
    case Change::BackspaceLoneZero:
      w.Key(Qt::Key_End);
      w.Key(Qt::Key_Backspace);
      break;
    case Change::Cut:
      w.Key(Qt::Key_X, Qt::ControlModifier);
      break;
    case Change::Undo:
      w.Type(QStringLiteral("7"));
      w.Key(Qt::Key_Z, Qt::ControlModifier);
      break;
    case Change::ReplaceWithSame:
      w.Type(QStringLiteral("0"));
      break;
  }
  QCOMPARE(w.edit(1)->text(), text);
  QCOMPARE(w.runs, runs);
}

void TestUnit1::settingTextRaisesAChangeOnlyWhenItDiffers() {
  Window w;
  w.edit(2)->setText(QStringLiteral("0"));
  QCOMPARE(w.runs, 0);
  w.edit(2)->setText(QStringLiteral("12"));
  QCOMPARE(w.runs, 1);
  // Output fields have no handler.
  w.edit(8)->setText(QStringLiteral("9"));
  QCOMPARE(w.runs, 1);
}

void TestUnit1::tabOrderSelectsWholeText() {
  Window w;
  w.ShowActive();
  // Distinct texts, so that a selection of the whole text is visible as such.
  const QStringList texts{"11", "22", "33", "44", "55"};
  for (int n = 1; n <= 5; ++n) w.edit(n)->setText(texts[n - 1]);
  const QList<int> forward{2, 4, 3, 5, 1};
  for (int n : forward) {
    w.Key(Qt::Key_Tab);
    QCOMPARE(w.FocusedEdit(), n);
    QCOMPARE(w.edit(n)->selectedText(), texts[n - 1]);
  }
  const QList<int> backward{5, 3, 4, 2, 1};
  for (int n : backward) {
    w.Key(Qt::Key_Tab, Qt::ShiftModifier);
    QCOMPARE(w.FocusedEdit(), n);
    QCOMPARE(w.edit(n)->selectedText(), texts[n - 1]);
  }
}

void TestUnit1::outputFieldsTakeFocusByMouseOnlyAndRefuseEditing() {
  Window w;
  w.ShowActive();
  w.FillInTabOrder({"150", "100", "15"});
  const int before = w.runs;
  for (int n = 6; n <= 10; ++n) {
    QLineEdit* output = w.edit(n);
    QVERIFY(output->isReadOnly());
    const QString text = output->text();
    QTest::mouseClick(output, Qt::LeftButton, Qt::NoModifier, QPoint(4, output->height() / 2));
    QCOMPARE(w.FocusedEdit(), n);
    QVERIFY(!output->hasSelectedText());
    w.Type(QStringLiteral("9"));
    w.Key(Qt::Key_Backspace);
    w.Key(Qt::Key_Delete);
    w.Key(Qt::Key_V, Qt::ControlModifier);
    w.Key(Qt::Key_X, Qt::ControlModifier);
    QCOMPARE(output->text(), text);
    // The keyboard still selects.
    w.Key(Qt::Key_End, Qt::ShiftModifier);
    QVERIFY(output->hasSelectedText());
    // Tab leaves for the first input field, Shift+Tab for the last one.
    w.Key(Qt::Key_Tab);
    QCOMPARE(w.FocusedEdit(), 1);
    QTest::mouseClick(output, Qt::LeftButton, Qt::NoModifier, QPoint(4, output->height() / 2));
    w.Key(Qt::Key_Tab, Qt::ShiftModifier);
    QCOMPARE(w.FocusedEdit(), 5);
  }
  QCOMPARE(w.runs, before);
}

void TestUnit1::leftClickPlacesTheCaret() {
  Window w;
  w.ShowActive();
  w.edit(2)->setText(QStringLiteral("12345"));
  QLineEdit* edit = w.edit(2);
  QTest::mouseClick(edit, Qt::LeftButton, Qt::NoModifier,
                    QPoint(edit->width() - 4, edit->height() / 2));
  QCOMPARE(w.FocusedEdit(), 2);
  QVERIFY(!edit->hasSelectedText());
  QCOMPARE(edit->cursorPosition(), 5);
  QTest::mouseClick(edit, Qt::LeftButton, Qt::NoModifier, QPoint(3, edit->height() / 2));
  QCOMPARE(edit->cursorPosition(), 0);
  QVERIFY(!edit->hasSelectedText());
}

void TestUnit1::rightClickFocusesAndSelectsAll() {
  Window w;
  w.ShowActive();
  for (int n : {4, 9}) {
    QLineEdit* edit = w.edit(n);
    edit->setText(QStringLiteral("678"));
    QTest::mouseClick(edit, Qt::RightButton, Qt::NoModifier, QPoint(4, edit->height() / 2));
    QCOMPARE(w.FocusedEdit(), n);
    QCOMPARE(edit->selectedText(), QStringLiteral("678"));
    if (QWidget* menu = QApplication::activePopupWidget()) menu->close();
  }
}

void TestUnit1::reactivationKeepsCaretAndSelection() {
  Window w;
  w.ShowActive();
  QLineEdit* edit = w.edit(4);
  edit->setText(QStringLiteral("12.5"));
  QTest::mouseClick(edit, Qt::LeftButton, Qt::NoModifier, QPoint(3, edit->height() / 2));
  w.Key(Qt::Key_Right);
  w.Key(Qt::Key_Right, Qt::ShiftModifier);
  QCOMPARE(edit->selectedText(), QStringLiteral("2"));
  QWidget other;
  other.resize(100, 100);
  other.show();
  other.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&other));
  w.form.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&w.form));
  QCOMPARE(w.FocusedEdit(), 4);
  QCOMPARE(edit->selectedText(), QStringLiteral("2"));
  QCOMPARE(edit->cursorPosition(), 2);
}

void TestUnit1::writingTheSameTextLeavesTheFieldAlone() {
  Window w;
  w.ShowActive();
  w.FillInTabOrder({"150", "100", "15"});
  QLineEdit* fuel_used = w.edit(6);
  QTest::mouseClick(fuel_used, Qt::LeftButton, Qt::NoModifier, QPoint(3, fuel_used->height() / 2));
  w.Key(Qt::Key_Right);
  w.Key(Qt::Key_End, Qt::ShiftModifier);
  QCOMPARE(fuel_used->selectedText(), QStringLiteral(".67"));
  // What the user selected to copy survives a write of the text the field already shows.
  w.form.WriteText(mirnavo::Field::Edit6, "6.67");
  QCOMPARE(fuel_used->selectedText(), QStringLiteral(".67"));
  QCOMPARE(fuel_used->cursorPosition(), 4);
  w.form.WriteText(mirnavo::Field::Edit6, "7.5");
  QCOMPARE(fuel_used->text(), QStringLiteral("7.5"));
  QCOMPARE(w.form.ReadText(mirnavo::Field::Edit6), std::string("7.5"));
  // Writing an input field is a change like any other.
  const int before = w.runs;
  w.form.WriteText(mirnavo::Field::Edit3, "0");
  QCOMPARE(w.runs, before);
  w.form.WriteText(mirnavo::Field::Edit3, "20");
  QCOMPARE(w.runs, before + 1);
}

void TestUnit1::failureShowsTheBoxAndFocusReturns_data() {
  QTest::addColumn<QStringList>("inputs");
  QTest::addColumn<QString>("text");
  // The unit price goes in last, so that the failing row runs once, on the final "2".
  QTest::newRow("distance over zero economy")
      << QStringList{"0", "100", "0.0"} << QString::fromUtf8("0 による浮動小数点数除算.");
  QTest::newRow("zero distance over zero economy")
      << QStringList{"0", "0.0", "0.0"} << QString::fromUtf8("不正な浮動小数点数演算命令.");
  QTest::newRow("text that is not a number") << QStringList{"0", "abc", "4"} << QString();
}

void TestUnit1::failureShowsTheBoxAndFocusReturns() {
  QFETCH(QStringList, inputs);
  QFETCH(QString, text);
  Window w;
  w.ShowActive();
  w.FillInTabOrder(inputs);
  w.Key(Qt::Key_Tab);
  w.Key(Qt::Key_Tab);
  w.Key(Qt::Key_Tab);
  QCOMPARE(w.FocusedEdit(), 1);
  BoxCloser closer;
  w.Type(QStringLiteral("2"));
  QCOMPARE(closer.seen().size(), 1);
  const BoxCloser::Seen& box = closer.seen().front();
  QVERIFY(!box.title.isEmpty());
  QCOMPARE(box.title, mirnavo::ApplicationTitleFromPath(QCoreApplication::applicationFilePath()));
  QCOMPARE(box.icon, QMessageBox::Critical);
  QCOMPARE(box.buttons, 1);
  QVERIFY(box.ok_button);
  QCOMPARE(box.modality, Qt::ApplicationModal);
  if (!text.isEmpty()) QCOMPARE(box.text, text);
  QVERIFY(box.text.endsWith(QLatin1Char('.')));
  // The field keeps what was typed, with the caret after it; nothing later was written.
  QTRY_COMPARE(w.FocusedEdit(), 1);
  QCOMPARE(w.edit(1)->text(), QStringLiteral("2"));
  QCOMPARE(w.edit(1)->cursorPosition(), 1);
  QVERIFY(!w.edit(1)->hasSelectedText());
  for (int n = 6; n <= 10; ++n) QCOMPARE(w.edit(n)->text(), QStringLiteral("0"));
  // Typing goes on from there, and the next change calculates again.
  {
    // Mend the failing row quietly; the typed "0" below is the change that recalculates.
    const QSignalBlocker quiet_distance(w.edit(2));
    const QSignalBlocker quiet_economy(w.edit(4));
    w.edit(2)->setText(QStringLiteral("100"));
    w.edit(4)->setText(QStringLiteral("5"));
  }
  w.Type(QStringLiteral("0"));
  QCOMPARE(w.edit(1)->text(), QStringLiteral("20"));
  QCOMPARE(w.edit(6)->text(), QStringLiteral("20.00"));
  QCOMPARE(w.edit(8)->text(), QStringLiteral("400.00"));
  QCOMPARE(closer.seen().size(), 1);
}

void TestUnit1::boxBlocksInputToTheWindow() {
  Window w(kDesignDpi, [](mirnavo::FieldTexts&) { throw mirnavo::Exception("blocked"); });
  w.ShowActive();
  QString text_while_shown;
  BoxCloser closer([&w, &text_while_shown] {
    TypeInto(w.window(), QStringLiteral("9"));
    QTest::mouseClick(w.edit(2), Qt::LeftButton);
    text_while_shown = w.edit(1)->text() + QLatin1Char('|') + w.edit(2)->text();
  });
  w.Type(QStringLiteral("5"));
  QCOMPARE(closer.seen().size(), 1);
  QCOMPARE(text_while_shown, QStringLiteral("5|0"));
  QTRY_COMPARE(w.FocusedEdit(), 1);
  QCOMPARE(w.runs, 1);
}

void TestUnit1::failuresFromTheHandler_data() {
  QTest::addColumn<int>("row");
  for (int i = 0; i < static_cast<int>(std::size(mirnavo::testing::kFailureRows)); ++i)
    QTest::newRow(mirnavo::testing::kFailureRows[i].name) << i;
}

void TestUnit1::failuresFromTheHandler() {
  QFETCH(int, row);
  const mirnavo::testing::FailureRow& failure = mirnavo::testing::kFailureRows[row];
  const int boxes = failure.box ? 1 : 0;
  const QString text = QString::fromStdString(failure.box.value_or(""));
  Window w(kDesignDpi, [&failure](mirnavo::FieldTexts&) { failure.raise(); });
  w.ShowActive();
  BoxCloser closer;
  w.Type(QStringLiteral("5"));
  QCOMPARE(closer.seen().size(), boxes);
  if (boxes > 0) {
    QCOMPARE(closer.seen().front().text, text);
    QCOMPARE(closer.seen().front().icon, QMessageBox::Critical);
  }
  // The window goes on working: the next change runs again.
  w.Type(QStringLiteral("6"));
  QCOMPARE(w.edit(1)->text(), QStringLiteral("56"));
  QCOMPARE(w.runs, 2);
  QCOMPARE(closer.seen().size(), 2 * boxes);
}

void TestUnit1::substituteFaceHasTheDesignWidths() {
  const std::vector<mirnavo::testing::UiWidget> widgets =
      mirnavo::testing::ReadUiWidgets(MIRNAVO_UNIT1_UI);
  const mirnavo::testing::UiWidget& form = widgets.front();
  // A heading's font: its own, else the form's, at the form's design resolution.
  const auto design_face = [&form](const mirnavo::testing::UiWidget& heading) {
    QFont face(QString::fromStdString(form.font_family));
    const int points = heading.font_points != 0 ? heading.font_points : form.font_points;
    face.setPixelSize(points * form.pixels_per_inch / 72);
    return face;
  };
  QCOMPARE(QFontInfo(design_face(form)).family(), QString::fromLatin1(mirnavo::kSubstituteFace));
  // Each heading's advance in the design face, which the substitute face shares.
  const std::pair<const char*, int> widths[] = {{"Label1", 48}, {"Label2", 48}, {"Label3", 64},
                                                {"Label4", 60}, {"Label5", 48}, {"Label6", 162},
                                                {"Label7", 100}};
  for (const auto& [name, width] : widths) {
    const mirnavo::testing::UiWidget& heading = mirnavo::testing::UiWidgetNamed(widgets, name);
    QVERIFY2(!heading.text.empty(), name);
    QCOMPARE(
        QFontMetrics(design_face(heading)).horizontalAdvance(QString::fromStdString(heading.text)),
        width);
  }
}

void TestUnit1::layoutAtResolution_data() {
  QTest::addColumn<int>("dpi");
  QTest::addColumn<int>("text_height");
  QTest::addColumn<QSize>("client");
  QTest::addColumn<QRect>("edit8");
  QTest::addColumn<QRect>("edit10");
  QTest::addColumn<QRect>("label6");
  // The substitute face's "0" is 13 pixels high at 12 px and 16 at 15 px, so every edge
  // scales by 13/12 and 16/12. Its 20-pixel fonts: 15 pt, scaled to 16 pt, are 21 px at 96
  // dpi; 12 pt, scaled to 16 pt, are 27 px at 120 dpi.
  QTest::newRow("96 dpi") << 96 << 13 << QSize(382, 134) << QRect(303, 26, 71, 21)
                          << QRect(156, 87, 96, 30) << QRect(191, 121, 162, 13);
  QTest::newRow("120 dpi") << 120 << 16 << QSize(471, 165) << QRect(373, 32, 87, 24)
                           << QRect(192, 107, 119, 37) << QRect(235, 149, 203, 16);
}

void TestUnit1::layoutAtResolution() {
  QFETCH(int, dpi);
  QFETCH(int, text_height);
  QFETCH(QSize, client);
  QFETCH(QRect, edit8);
  QFETCH(QRect, edit10);
  QFETCH(QRect, label6);
  Window w(dpi);
  QCOMPARE(QFontMetrics(w.form.font()).height(), text_height);
  QCOMPARE(w.form.size(), client);
  // Fixed: the user cannot resize it.
  QCOMPARE(w.form.minimumSize(), client);
  QCOMPARE(w.form.maximumSize(), client);
  QCOMPARE(w.edit(8)->geometry(), edit8);
  QCOMPARE(w.edit(10)->geometry(), edit10);
  QCOMPARE(w.child("Label6")->geometry(), label6);
  QCOMPARE(w.child("Bevel1")->geometry().topLeft(), QPoint(0, 0));
  const mirnavo::testing::UiWidget form = mirnavo::testing::ReadUiWidgets(MIRNAVO_UNIT1_UI).front();
  QCOMPARE(w.form.pos(), QPoint(form.design_x, form.design_y));
  QVERIFY(!(w.form.windowFlags() & Qt::WindowMaximizeButtonHint));
  QVERIFY(w.form.windowFlags() & Qt::WindowMinimizeButtonHint);
  QVERIFY(w.form.windowFlags() & Qt::WindowSystemMenuHint);
  // No two controls overlap, apart from the frame around the table.
  const QList<QWidget*> controls = w.form.findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
  for (QWidget* a : controls)
    for (QWidget* b : controls)
      if (a != b && a->objectName() != "Bevel1" && b->objectName() != "Bevel1")
        QVERIFY2(!a->geometry().intersects(b->geometry()),
                 qPrintable(a->objectName() + " overlaps " + b->objectName()));
}

static void CheckColours(const Window& w) {
  const QPalette system = QApplication::palette();
  QTRY_COMPARE(w.form.palette().color(QPalette::Window), system.color(QPalette::Button));
  for (int n = 1; n <= 10; ++n) {
    // Edit6 to Edit9 in the 3-D light colour; Edit10, though read-only, like the inputs.
    const QPalette::ColorRole role = n >= 6 && n <= 9 ? QPalette::Midlight : QPalette::Base;
    QCOMPARE(w.edit(n)->palette().color(QPalette::Base), system.color(role));
    QCOMPARE(w.edit(n)->palette().color(QPalette::Text), system.color(QPalette::WindowText));
  }
}

void TestUnit1::coloursComeFromThePalette() {
  const QPalette original = QApplication::palette();
  Window w;
  CheckColours(w);
  if (QTest::currentTestFailed()) return;
  // A changed system palette reaches a window that already exists.
  QPalette changed = original;
  changed.setColor(QPalette::Midlight, QColor(200, 10, 10));
  changed.setColor(QPalette::Button, QColor(10, 200, 10));
  changed.setColor(QPalette::Base, QColor(250, 250, 200));
  QApplication::setPalette(changed);
  CheckColours(w);
  QApplication::setPalette(original);
}

void TestUnit1::bevelDrawsARaisedOutline() {
  Window w;
  w.ShowActive();
  QWidget* bevel = w.child("Bevel1");
  const QImage image = w.form.grab(bevel->geometry()).toImage();
  const QRgb light = w.form.palette().color(QPalette::Light).rgb();
  const QRgb dark = w.form.palette().color(QPalette::Dark).rgb();
  const int right = image.width() - 1;
  const int bottom = image.height() - 1;
  QCOMPARE(image.pixel(0, 10), light);
  QCOMPARE(image.pixel(10, 0), light);
  QCOMPARE(image.pixel(right, 10), dark);
  QCOMPARE(image.pixel(10, bottom), dark);
  QCOMPARE(image.pixel(right, 0), dark);
  QCOMPARE(image.pixel(0, bottom), dark);
  // The inside is the window's own colour.
  QCOMPARE(image.pixel(3, bottom - 2), w.form.palette().color(QPalette::Window).rgb());
}

void TestUnit1::fieldsTellScreenReadersWhatTheyHold_data() {
  QTest::addColumn<int>("field");
  QTest::addColumn<bool>("read_only");
  // The label a screen reader is given as the field's own: only a heading whose text is the
  // field's name, which a screen reader speaks in place of the name.
  QTest::addColumn<QString>("label");
  QTest::newRow("Edit1") << 1 << false << "Label3";
  QTest::newRow("Edit2") << 2 << false << "";
  QTest::newRow("Edit3") << 3 << false << "";
  QTest::newRow("Edit4") << 4 << false << "";
  QTest::newRow("Edit5") << 5 << false << "";
  QTest::newRow("Edit6") << 6 << true << "";
  QTest::newRow("Edit7") << 7 << true << "";
  QTest::newRow("Edit8") << 8 << true << "";
  QTest::newRow("Edit9") << 9 << true << "";
  QTest::newRow("Edit10") << 10 << true << "Label7";
}

void TestUnit1::fieldsTellScreenReadersWhatTheyHold() {
  QFETCH(int, field);
  QFETCH(bool, read_only);
  QFETCH(QString, label);
  // The texts as the form definition gives them, and the heading whose buddy the field is there
  // (a heading has one buddy, the row 1 field).
  const std::string edit_name = "Edit" + std::to_string(field);
  QString name, description, heading;
  for (const mirnavo::testing::UiWidget& widget :
       mirnavo::testing::ReadUiWidgets(MIRNAVO_UNIT1_UI)) {
    if (widget.buddy == edit_name) heading = QString::fromStdString(widget.name);
    if (widget.name != edit_name) continue;
    name = QString::fromStdString(widget.accessible_name);
    description = QString::fromStdString(widget.accessible_description);
  }
  QVERIFY2(!name.isEmpty() && !description.isEmpty(), "the form gives the field no texts");
  // A screen reader's label for the field is its heading.
  if (!label.isEmpty()) QCOMPARE(heading, label);
  Window w;
  w.ShowActive();
  QAccessibleInterface* edit = QAccessible::queryAccessibleInterface(w.edit(field));
  QVERIFY(edit != nullptr && edit->isValid());
  QCOMPARE(edit->role(), QAccessible::EditableText);
  QCOMPARE(edit->text(QAccessible::Name), name);
  QCOMPARE(edit->text(QAccessible::Description), description);
  QCOMPARE(edit->text(QAccessible::Value), QStringLiteral("0"));
  QCOMPARE(bool(edit->state().readOnly), read_only);
  QVERIFY(edit->state().focusable);

  // The heading stays the field's buddy, for whatever a buddy gives keyboard users.
  if (!heading.isEmpty())
    QCOMPARE(qobject_cast<QLabel*>(w.child(qPrintable(heading)))->buddy(), w.edit(field));
  const auto labelled_by = edit->relations(QAccessible::Label);
  if (label.isEmpty()) {
    QVERIFY(labelled_by.isEmpty());
    return;
  }
  QCOMPARE(labelled_by.size(), 1);
  auto* labelling = qobject_cast<QLabel*>(labelled_by.front().first->object());
  QVERIFY(labelling != nullptr);
  QCOMPARE(labelling->objectName(), label);
  QCOMPARE(labelling->buddy(), w.edit(field));
  // The heading's own name is its text, unchanged by the buddy: it shows no mnemonic.
  QCOMPARE(labelled_by.front().first->text(QAccessible::Name), labelling->text());
  QVERIFY(!labelling->text().contains(QLatin1Char('&')));
  const auto labels = labelled_by.front().first->relations(QAccessible::Labelled);
  QCOMPARE(labels.size(), 1);
  QCOMPARE(labels.front().first->object(), w.edit(field));
}

namespace {

// One event as an input-method module sends it to the focused object: a pre-edit string,
// underlined with the cursor at its end, and optionally a commit that may replace a range
// around the caret.
struct ImeStep {
  QString preedit;
  QString commit;
  int replace_from;
  int replace_length;
};

ImeStep Preedit(const QString& text) { return {text, {}, 0, 0}; }
ImeStep Commit(const QString& text, int replace_from = 0, int replace_length = 0) {
  return {{}, text, replace_from, replace_length};
}

void SendImeStep(QObject* target, const ImeStep& step) {
  QList<QInputMethodEvent::Attribute> attributes;
  if (!step.preedit.isEmpty()) {
    QTextCharFormat underlined;
    underlined.setFontUnderline(true);
    const int length = static_cast<int>(step.preedit.size());
    attributes << QInputMethodEvent::Attribute(QInputMethodEvent::TextFormat, 0, length, underlined)
               << QInputMethodEvent::Attribute(QInputMethodEvent::Cursor, length, 1);
  }
  QInputMethodEvent event(step.preedit, attributes);
  event.setCommitString(step.commit, step.replace_from, step.replace_length);
  QCoreApplication::sendEvent(target, &event);
}

// Whether the object takes input-method text: the one question QInputMethod asks the focus
// object before a module may compose into it.
bool AcceptsInputMethod(QObject* target) {
  QInputMethodQueryEvent query(Qt::ImEnabled);
  QCoreApplication::sendEvent(target, &query);
  return query.value(Qt::ImEnabled).toBool();
}

}  // namespace

Q_DECLARE_METATYPE(QList<ImeStep>)

void TestUnit1::inputMethodCommitIsOneChange_data() {
  QTest::addColumn<QString>("start");
  QTest::addColumn<bool>("selected");
  // Every step but the last is a pre-edit; the last one ends the composition.
  QTest::addColumn<QList<ImeStep>>("steps");
  QTest::addColumn<QString>("text");
  QTest::addColumn<int>("changes");
  QTest::addColumn<QString>("cost");
  const QString price = QStringLiteral("１４８．５");
  QList<ImeStep> typing_price;
  for (qsizetype n = 1; n <= price.size(); ++n) typing_price.append(Preedit(price.left(n)));

  QTest::newRow("composing 148.5 in full width at the caret")
      << "" << false << (typing_price + QList<ImeStep>{Commit(price)}) << price << 1 << "4226.31";
  QTest::newRow("composition at the caret cancelled")
      << "148" << false << QList<ImeStep>{Preedit("．"), Preedit("．５"), Preedit("")} << "148" << 0
      << "0";
  QTest::newRow("commit without pre-edit replaces the selection")
      << "148.5" << true << QList<ImeStep>{Commit("２００")} << "２００" << 1 << "5692.00";
  QTest::newRow("composing over the selection")
      << "148.5" << true << QList<ImeStep>{Preedit("２"), Preedit("２０"), Commit("２０")} << "２０"
      << 1 << "569.20";
  QTest::newRow("composition over the selection cancelled")
      << "148.5" << true << QList<ImeStep>{Preedit("２"), Preedit("")} << "148.5" << 0 << "0";
  QTest::newRow("commit that replaces the character before the caret")
      << "１４８．４" << false << QList<ImeStep>{Commit("５", -1, 1)} << price << 1 << "4226.31";
}

void TestUnit1::inputMethodCommitIsOneChange() {
  QFETCH(QString, start);
  QFETCH(bool, selected);
  QFETCH(QList<ImeStep>, steps);
  QFETCH(QString, text);
  QFETCH(int, changes);
  QFETCH(QString, cost);
  Window w;
  w.ShowActive();
  QLineEdit* price = w.edit(1);
  {
    const QSignalBlocker quiet_price(price);
    const QSignalBlocker quiet_distance(w.edit(2));
    const QSignalBlocker quiet_economy(w.edit(4));
    price->setText(start);
    w.edit(2)->setText(QStringLiteral("350"));
    w.edit(4)->setText(QStringLiteral("12.3"));
  }
  if (selected) price->selectAll();
  QCOMPARE(QGuiApplication::focusObject(), price);
  QVERIFY(AcceptsInputMethod(price));
  QSignalSpy changed(price, &QLineEdit::textChanged);
  // An emptied unit price beside a filled-in row is an error: a change too early shows a box.
  BoxCloser closer;

  for (qsizetype i = 0; i + 1 < steps.size(); ++i) {
    SendImeStep(price, steps[i]);
    QCOMPARE(changed.size(), 0);
    QCOMPARE(w.runs, 0);
  }

  SendImeStep(price, steps.back());
  QCOMPARE(price->text(), text);
  QCOMPARE(changed.size(), changes);
  QCOMPARE(w.runs, changes);
  QCOMPARE(w.edit(8)->text(), cost);
  QVERIFY(closer.seen().isEmpty());
  // Nothing committed: the field is as it was, selection included.
  if (changes == 0) QCOMPARE(price->selectedText(), selected ? start : QString());
}

void TestUnit1::inputMethodsLeaveResultFieldsAlone() {
  Window w;
  w.ShowActive();
  for (int n = 1; n <= 10; ++n) {
    w.edit(n)->setFocus(Qt::MouseFocusReason);
    QCOMPARE(QGuiApplication::focusObject(), w.edit(n));
    QCOMPARE(AcceptsInputMethod(w.edit(n)), n <= 5);
  }
  // Even a module that commits without asking changes no result field.
  QLineEdit* cost = w.edit(8);
  cost->setFocus(Qt::MouseFocusReason);
  SendImeStep(cost, Preedit("９"));
  SendImeStep(cost, Commit("９"));
  QCOMPARE(cost->text(), QStringLiteral("0"));
  QCOMPARE(w.runs, 0);
}

void TestUnit1::screenReadersReadTheWholeValue() {
  Window w;
  w.ShowActive();
  w.FillInTabOrder({"148.5"});
  QAccessibleInterface* edit = QAccessible::queryAccessibleInterface(w.edit(1));
  QAccessibleTextInterface* text = edit->textInterface();
  QVERIFY(text != nullptr);
  QCOMPARE(text->characterCount(), 5);
  QCOMPARE(text->text(0, text->characterCount()), QStringLiteral("148.5"));
  // Every offset lies in a run of attributes; a screen reader that reads the text run by run
  // gets all of it, the last character included.
  for (int offset = 0; offset < 5; ++offset) {
    int start = -1;
    int end = -1;
    QCOMPARE(text->attributes(offset, &start, &end), QString());
    QCOMPARE(start, 0);
    QCOMPARE(end, 5);
  }
  // Characters left to right, each found again at its own place.
  int previous_right = -1;
  for (int offset = 0; offset < 5; ++offset) {
    const QRect character = text->characterRect(offset);
    QVERIFY2(!character.isEmpty(), qPrintable(QString::number(offset)));
    QVERIFY(character.left() >= previous_right);
    previous_right = character.right();
    QCOMPARE(text->offsetAtPoint(character.center() - QPoint(character.width() / 4, 0)), offset);
  }
  QVERIFY(text->characterRect(5).isNull());
}

void TestUnit1::screenReadersCannotWriteResults() {
  Window w;
  w.ShowActive();
  QAccessibleInterface* input = QAccessible::queryAccessibleInterface(w.edit(2));
  QAccessibleInterface* result = QAccessible::queryAccessibleInterface(w.edit(10));
  input->editableTextInterface()->replaceText(0, 1, QStringLiteral("350"));
  QCOMPARE(w.edit(2)->text(), QStringLiteral("350"));
  QCOMPARE(w.runs, 1);
  result->editableTextInterface()->insertText(0, QStringLiteral("9"));
  result->setText(QAccessible::Value, QStringLiteral("9"));
  QCOMPARE(w.edit(10)->text(), QStringLiteral("0"));
  QCOMPARE(w.runs, 1);
}

namespace {

// Gives the input fields their texts one after another with no event handled in between, as
// fast typing does: no pause can elapse on the way, however slow the machine.
void FillAtOnce(const Window& w, const QStringList& values) {
  const int tab_order[] = {1, 2, 4, 3, 5};
  for (int i = 0; i < values.size(); ++i) w.edit(tab_order[i])->setText(values[i]);
}

}  // namespace

void TestUnit1::differenceIsAnnouncedOnceAfterThePause() {
  Window w;
  w.ShowActive();
  TResultNotice& notice = w.form.ResultNotice();
  QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&notice);
  QCOMPARE(accessible->role(), QAccessible::Notification);
  QSignalSpy announced(&notice, &TResultNotice::Announced);
  FillAtOnce(w, {"148.5", "350", "12.3", "350"});
  // The last key comes a while after the others, still with no event handled, so that a pause
  // counted from an earlier change would end too soon after it.
  QThread::msleep(mirnavo::kAnnouncementPauseMilliseconds / 2);
  // Started before the last change: a pause that starts with it cannot have elapsed sooner.
  QElapsedTimer since_last_change;
  since_last_change.start();
  w.edit(5)->setText(QStringLiteral("18.7"));
  QVERIFY(announced.wait(10000));
  QCOMPARE_GE(since_last_change.elapsed(), mirnavo::kAnnouncementPauseMilliseconds);
  // Only the last difference, not those on the way to it.
  QCOMPARE(announced.size(), 1);
  const QString expected = QStringLiteral("燃料代金差 1446.39");
  QCOMPARE(announced.front().front().toString(), expected);
  QCOMPARE(accessible->text(QAccessible::Name), expected);
  QVERIFY(notice.isVisible());
  QCOMPARE(notice.size(), QSize(0, 0));
  // Changes that end with the same difference again are not announced.
  w.edit(5)->setText(QStringLiteral("18."));
  w.edit(5)->setText(QStringLiteral("18.7"));
  QVERIFY(!announced.wait(2 * mirnavo::kAnnouncementPauseMilliseconds));
  QCOMPARE(announced.size(), 1);
}

void TestUnit1::noAnnouncementDuringAComposition() {
  Window w;
  w.ShowActive();
  QSignalSpy announced(&w.form.ResultNotice(), &TResultNotice::Announced);
  FillAtOnce(w, {"148.5", "350", "12.3", "350"});
  QVERIFY(announced.wait(10000));
  QCOMPARE(announced.back().front().toString(), QStringLiteral("燃料代金差 4226.31"));
  // Row 2's economy: "１８．７" committed while the input method goes on composing.
  QLineEdit* economy = w.edit(5);
  economy->setFocus(Qt::TabFocusReason);
  SendImeStep(economy, Preedit("１"));
  SendImeStep(economy, {QStringLiteral("ひ"), QStringLiteral("１８．７"), 0, 0});
  QCOMPARE(w.edit(10)->text(), QStringLiteral("1446.39"));
  QVERIFY(!announced.wait(2 * mirnavo::kAnnouncementPauseMilliseconds));
  // The composition ends without a commit: the pause starts then.
  // Started before the end, so that it measures no less than the pause that the end starts.
  QElapsedTimer since_end;
  since_end.start();
  SendImeStep(economy, Preedit(""));
  QVERIFY(announced.wait(10000));
  QCOMPARE_GE(since_end.elapsed(), mirnavo::kAnnouncementPauseMilliseconds);
  QCOMPARE(announced.size(), 2);
  QCOMPARE(announced.back().front().toString(), QStringLiteral("燃料代金差 1446.39"));
}

int main(int argc, char* argv[]) { return RunWindowTests<TestUnit1>(argc, argv); }

#include "tst_unit1.moc"
