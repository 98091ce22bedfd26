// The application shell: the title with Qt's lower-case conversion, the start-up show command,
// the entry point's handling of failures and the window's icon, which comes once it has painted.
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>

#include "application.h"
#include "exceptions.h"
#include "failure_rows.h"
#include "form_fixture.h"
#include "gui_test_support.h"
#include "number_format.h"
#include "show_command.h"
#include "unit1.h"
#include "window_icon.h"
#include "window_test_main.h"

class TestApplication : public QObject {
  Q_OBJECT

 private slots:
  // First: anything later (a message box's icon) may load the plugins for its own reasons.
  void readingTheIconLoadsNoImageFormatPlugin();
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
  void windowIconComesOnceTheWindowHasPainted();
  void windowIconComesInTheSizesADesktopShows();
  void windowIconIsTheDrawing_data();
  void windowIconIsTheDrawing();
};

void TestApplication::readingTheIconLoadsNoImageFormatPlugin() {
  // Qt's plugins would add their libraries to the process's memory map.
  QVERIFY(!mirnavo::WindowIcon().isNull());
  std::ifstream maps("/proc/self/maps");
  QVERIFY(maps.is_open());
  std::string line;
  int lines = 0;
  for (; std::getline(maps, line); ++lines)
    QVERIFY2(line.find("/imageformats/") == std::string::npos, line.c_str());
  QVERIFY(lines > 0);
}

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

// The sizes the window's icon comes in: for a title bar, a task bar and a window switcher.
constexpr int kWindowIconSizes[] = {16, 24, 32, 48, 64};

namespace {

// Notes whether a window had painted when the application's icon reached it.
class PaintThenIcon : public QObject {
 public:
  bool painted = false;
  bool icon_arrived = false;
  bool painted_before_icon = false;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) painted = true;
    if (event->type() == QEvent::ApplicationWindowIconChange && !icon_arrived) {
      icon_arrived = true;
      painted_before_icon = painted;
    }
    return false;
  }
};

}  // namespace

void TestApplication::windowIconComesOnceTheWindowHasPainted() {
  QApplication::setWindowIcon(QIcon());
  TForm1 form(mirnavo::HandleFailure);
  PaintThenIcon order;
  form.installEventFilter(&order);
  mirnavo::SetWindowIconAfterFirstPaint(form);
  form.show();
  QVERIFY(QApplication::windowIcon().isNull());
  QTRY_VERIFY(order.icon_arrived);
  QVERIFY(order.painted_before_icon);
  QCOMPARE(QApplication::windowIcon().availableSizes(), mirnavo::WindowIcon().availableSizes());
}

void TestApplication::windowIconComesInTheSizesADesktopShows() {
  QList<QSize> sizes = mirnavo::WindowIcon().availableSizes();
  std::sort(sizes.begin(), sizes.end(), [](QSize a, QSize b) { return a.width() < b.width(); });
  QList<QSize> expected;
  for (int pixels : kWindowIconSizes) expected.append(QSize(pixels, pixels));
  QCOMPARE(sizes, expected);
}

void TestApplication::windowIconIsTheDrawing_data() {
  QTest::addColumn<int>("pixels");
  for (int pixels : kWindowIconSizes) QTest::addRow("%d pixels", pixels) << pixels;
}

void TestApplication::windowIconIsTheDrawing() {
  QFETCH(int, pixels);
  // The drawing rendered apart from the program's icons, at the size asked for.
  const QString rendered = QStringLiteral(MIRNAVO_ICON_DRAWINGS "/%1.png").arg(pixels);
  // Compared premultiplied, as a pixmap holds them: faint edge pixels lose a shade of colour.
  const QImage drawing = QImage(rendered).convertToFormat(QImage::Format_ARGB32_Premultiplied);
  QCOMPARE(drawing.size(), QSize(pixels, pixels));
  // Not a blank square, which any blank icon would match: a clear corner and an opaque drop.
  QCOMPARE(drawing.pixelColor(0, 0).alpha(), 0);
  QCOMPARE(drawing.pixelColor(pixels / 2, pixels * 5 / 8).alpha(), 255);

  const QImage shown = mirnavo::WindowIcon()
                           .pixmap(QSize(pixels, pixels), 1.0)
                           .toImage()
                           .convertToFormat(QImage::Format_ARGB32_Premultiplied);
  QCOMPARE(shown.size(), drawing.size());
  for (int y = 0; y < pixels; ++y)
    for (int x = 0; x < pixels; ++x)
      QVERIFY2(shown.pixel(x, y) == drawing.pixel(x, y),
               qPrintable(QStringLiteral("pixel %1,%2: %3 shown, %4 drawn")
                              .arg(x)
                              .arg(y)
                              .arg(shown.pixel(x, y), 8, 16)
                              .arg(drawing.pixel(x, y), 8, 16)));
}

int main(int argc, char* argv[]) { return RunWindowTests<TestApplication>(argc, argv); }

#include "tst_application.moc"
