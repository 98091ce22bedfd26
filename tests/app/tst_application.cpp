// The application shell: the title with Qt's lower-case conversion, the start-up show command
// and the entry point's handling of failures.
#include <QFile>
#include <QMessageBox>
#include <QtTest>
#include <iterator>

#include "application.h"
#include "exceptions.h"
#include "failure_rows.h"
#include "form_fixture.h"
#include "gui_test_support.h"
#include "icon_resource.h"
#include "number_format.h"
#include "show_command.h"
#include "unit1.h"
#include "window_test_main.h"

class TestApplication : public QObject {
  Q_OBJECT

 private slots:
  void titleFromExecutable_data();
  void titleFromExecutable();
  void showCommand_data();
  void showCommand();
  void failureWhileBuildingShowsOneBoxAndReturnsZero_data();
  void failureWhileBuildingShowsOneBoxAndReturnsZero();
  void closingTheWindowEndsTheLoopWithZero();
  void handleFailure_data();
  void handleFailure();
  void localeChangeRereadsTheNumberFormat();
  void localeChangeRewritesTheMainWindowsResults();
  void iconIsThirtyTwoPixelsIn256Colours();
  void iconDecodesLikeQtsOwnReader();
  void malformedIconsDecodeToNothing_data();
  void malformedIconsDecodeToNothing();
};

void TestApplication::titleFromExecutable_data() {
  // The rule itself is tested with the shells' shared rules; these rows check that Qt's
  // lower-case conversion is the one applied.
  QTest::addColumn<QString>("path");
  QTest::addColumn<QString>("title");
  QTest::newRow("upper-case name and extension") << "FUEL.EXE"
                                                 << "Fuel";
  QTest::newRow("folder dropped, cut at the first dot") << "/opt/v1.2/fuel.calc.exe"
                                                        << "fuel";
  QTest::newRow("letters outside ASCII fold too") << "ÄRGER.EXE"
                                                  << "Ärger";
  QTest::newRow("full-width letters fold") << "ＦＵＥＬ.exe"
                                           << "Ｆｕｅｌ";
  QTest::newRow("first character outside the BMP stays whole") << "𝐀BC.EXE"
                                                               << "𝐀bc";
}

void TestApplication::titleFromExecutable() {
  QFETCH(QString, path);
  QFETCH(QString, title);
  QCOMPARE(mirnavo::ApplicationTitleFromPath(path), title);
}

void TestApplication::showCommand_data() {
  QTest::addColumn<int>("command");
  QTest::addColumn<bool>("maximized");
  QTest::addColumn<bool>("minimized");
  QTest::newRow("default (10)") << mirnavo::kShowDefault << false << false;
  QTest::newRow("normal (1)") << 1 << false << false;
  QTest::newRow("maximised (3)") << mirnavo::kShowMaximized << true << false;
  QTest::newRow("minimised (7)") << mirnavo::kShowMinNoActive << false << true;
}

void TestApplication::showCommand() {
  QFETCH(int, command);
  QFETCH(bool, maximized);
  QFETCH(bool, minimized);
  TForm1 form(mirnavo::HandleFailure);
  mirnavo::ShowMainWindow(form, command);
  QVERIFY(form.isVisible() || minimized);
  QCOMPARE(form.isMaximized(), maximized);
  QCOMPARE(form.isMinimized(), minimized);
  if (minimized) {
    // Restoring brings back the normal window.
    form.showNormal();
    QVERIFY(form.isVisible());
    QVERIFY(!form.isMinimized());
    QVERIFY(!form.isMaximized());
  }
}

void TestApplication::failureWhileBuildingShowsOneBoxAndReturnsZero_data() {
  QTest::addColumn<int>("row");
  for (int i = 0; i < static_cast<int>(std::size(mirnavo::testing::kFailureRows)); ++i)
    QTest::newRow(mirnavo::testing::kFailureRows[i].name) << i;
}

void TestApplication::failureWhileBuildingShowsOneBoxAndReturnsZero() {
  QFETCH(int, row);
  const mirnavo::testing::FailureRow& failure = mirnavo::testing::kFailureRows[row];
  const QString text = QString::fromStdString(failure.box_at_start);
  BoxCloser closer;
  const int result = mirnavo::RunMainWindow(
      [&failure]() -> TForm1* {
        failure.raise();
        return nullptr;
      },
      mirnavo::kShowDefault);
  QCOMPARE(result, 0);
  QCOMPARE(Form1, nullptr);
  QCOMPARE(closer.seen().size(), 1);
  QCOMPARE(closer.seen().front().text, text);
  QCOMPARE(closer.seen().front().icon, QMessageBox::Critical);
  QCOMPARE(closer.seen().front().title, mirnavo::ApplicationTitle());
}

void TestApplication::closingTheWindowEndsTheLoopWithZero() {
  bool was_shown = false;
  QTimer::singleShot(50, [&was_shown] {
    was_shown = Form1 != nullptr && Form1->isVisible();
    if (Form1 != nullptr) Form1->close();
  });
  // A safety net: if closing did not end the loop, end it anyway and fail below.
  bool forced = false;
  QTimer safety;
  safety.setSingleShot(true);
  connect(&safety, &QTimer::timeout, [&forced] {
    forced = true;
    QCoreApplication::exit(0);
  });
  safety.start(5000);
  const int result = mirnavo::RunMainWindow([] { return new TForm1(mirnavo::HandleFailure); },
                                            mirnavo::kShowDefault);
  QCOMPARE(result, 0);
  QVERIFY(was_shown);
  QVERIFY(!forced);
  QCOMPARE(Form1, nullptr);
}

void TestApplication::handleFailure_data() {
  QTest::addColumn<int>("row");
  for (int i = 0; i < static_cast<int>(std::size(mirnavo::testing::kFailureRows)); ++i)
    QTest::newRow(mirnavo::testing::kFailureRows[i].name) << i;
}

void TestApplication::handleFailure() {
  QFETCH(int, row);
  const mirnavo::testing::FailureRow& failure = mirnavo::testing::kFailureRows[row];
  const int boxes = failure.box ? 1 : 0;
  const QString text = QString::fromStdString(failure.box.value_or(""));
  BoxCloser closer;
  mirnavo::HandleFailure(mirnavo::testing::Raised(failure));
  QCOMPARE(closer.seen().size(), boxes);
  if (boxes > 0) {
    QCOMPARE(closer.seen().front().text, text);
    QCOMPARE(closer.seen().front().modality, Qt::ApplicationModal);
  }
}

void TestApplication::localeChangeRereadsTheNumberFormat() {
  // The test runs under LC_ALL=C.UTF-8, whose decimal separator is ".".
  mirnavo::CurrentNumberFormat().decimal_separator = '#';
  QEvent change(QEvent::LocaleChange);
  QCoreApplication::sendEvent(QCoreApplication::instance(), &change);
  QCOMPARE(mirnavo::CurrentNumberFormat().decimal_separator, '.');
}

void TestApplication::localeChangeRewritesTheMainWindowsResults() {
  // The session starts under a decimal comma with "." grouping; the test's own locale,
  // C.UTF-8, then takes over with "." and no grouping.
  mirnavo::NumberFormat& format = mirnavo::CurrentNumberFormat();
  format.decimal_separator = ',';
  format.user_locale = {",", "."};
  Window window;
  Form1 = &window.form;
  const auto fill = [&window](const QList<std::pair<int, QString>>& entries) {
    for (const auto& [n, text] : entries) window.edit(n)->setText(text);
  };
  const auto results = [&window] {
    QStringList texts;
    for (int n = 6; n <= 10; ++n) texts << window.edit(n)->text();
    return texts;
  };
  fill({{1, "150"}, {2, "100"}, {4, "15"}, {3, "100"}, {5, "20"}});
  QCOMPARE(results(), QStringList({"6,67", "5,00", "1000,50", "750,00", "250,5"}));
  QEvent change(QEvent::LocaleChange);
  QCoreApplication::sendEvent(QCoreApplication::instance(), &change);
  Form1 = nullptr;
  QCOMPARE(format.decimal_separator, '.');
  QCOMPARE(results(), QStringList({"6.67", "5.00", "1000.50", "750.00", "250.5"}));
  // Row 2 is switched off and keeps its cost; the difference goes on reading it right.
  BoxCloser closer;
  fill({{5, "0"}, {1, "300"}});
  QCOMPARE(closer.seen().size(), 0);
  QCOMPARE(results(), QStringList({"6.67", "5.00", "2001.00", "750.00", "1251"}));
}

void TestApplication::iconIsThirtyTwoPixelsIn256Colours() {
  QFile file(QStringLiteral(":/MAINICON"));
  QVERIFY(file.open(QIODevice::ReadOnly));
  const QByteArray data = file.readAll();
  QVERIFY(data.size() > 6 + 16 + 40);
  const auto byte = [&data](int at) { return static_cast<unsigned char>(data[at]); };
  // One image in the directory, 32 by 32, and its bitmap at 8 bits per pixel.
  QCOMPARE(byte(4), 1);
  QCOMPARE(byte(6), 32);
  QCOMPARE(byte(7), 32);
  const int offset = byte(18) | byte(19) << 8;
  QCOMPARE(byte(offset + 14), 8);
  const QImage icon = QImage::fromData(data);
  QCOMPARE(icon.size(), QSize(32, 32));
  // Not a blank square: a transparent corner around an opaque drop.
  QCOMPARE(icon.pixelColor(0, 0).alpha(), 0);
  QCOMPARE(icon.pixelColor(16, 20).alpha(), 255);
  QVERIFY(!QApplication::windowIcon().isNull());
}

static QByteArray MainIconFile() {
  QFile file(QStringLiteral(":/MAINICON"));
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void TestApplication::iconDecodesLikeQtsOwnReader() {
  const QByteArray data = MainIconFile();
  const QImage ours = mirnavo::DecodePaletteIcon(data);
  // Qt's image-format plugin for icons, which the program itself does without.
  const QImage qts = QImage::fromData(data, "ICO").convertToFormat(QImage::Format_ARGB32);
  QCOMPARE(ours.size(), QSize(32, 32));
  QCOMPARE(ours.size(), qts.size());
  for (int y = 0; y < ours.height(); ++y)
    for (int x = 0; x < ours.width(); ++x)
      QVERIFY2(ours.pixel(x, y) == qts.pixel(x, y) ||
                   (qAlpha(ours.pixel(x, y)) == 0 && qAlpha(qts.pixel(x, y)) == 0),
               qPrintable(QStringLiteral("pixel %1,%2").arg(x).arg(y)));
}

void TestApplication::malformedIconsDecodeToNothing_data() {
  QTest::addColumn<QByteArray>("data");
  const QByteArray icon = MainIconFile();
  QByteArray not_an_icon = icon;
  not_an_icon[2] = 2;  // type 2 is a cursor
  QByteArray true_colour = icon;
  true_colour[6 + 16 + 14] = 24;  // 24 bits per pixel
  QByteArray huge = icon;
  huge[6 + 16 + 5] = 0x7F;  // a width of millions of pixels
  QTest::newRow("empty") << QByteArray();
  QTest::newRow("directory only") << icon.left(6 + 16);
  QTest::newRow("bitmap cut short") << icon.left(icon.size() - 1);
  QTest::newRow("a cursor") << not_an_icon;
  QTest::newRow("not 256 colours") << true_colour;
  QTest::newRow("absurd width") << huge;
}

void TestApplication::malformedIconsDecodeToNothing() {
  QFETCH(QByteArray, data);
  QVERIFY(mirnavo::DecodePaletteIcon(data).isNull());
}

int main(int argc, char* argv[]) { return RunWindowTests<TestApplication>(argc, argv); }

#include "tst_application.moc"
