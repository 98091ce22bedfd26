// Qt's own texts in the user's language and the window's face for them: the fields' context
// menu and the error box. Run once per language: tst_translations ja | C.
#include <QContextMenuEvent>
#include <QFontInfo>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

#include "application.h"
#include "exceptions.h"
#include "form_fixture.h"
#include "window_test_main.h"

namespace {

// The language the test was started for; the environment (LANG, LC_ALL, LANGUAGE) must agree.
QString expected_language;

// The visible words of a menu entry: no mnemonic marker, no shortcut.
QString Words(QString text) {
  text.truncate(text.indexOf(QLatin1Char('\t')) >= 0 ? text.indexOf(QLatin1Char('\t'))
                                                     : text.size());
  text.remove(QRegularExpression(QStringLiteral("\\(&.\\)$")));
  return text.remove(QLatin1Char('&'));
}

QStringList MenuWords(const QMenu& menu) {
  QStringList words;
  for (const QAction* action : menu.actions())
    if (!action->isSeparator()) words << Words(action->text());
  return words;
}

QString ShownFamily(const QWidget& widget) { return QFontInfo(widget.font()).family(); }

// The substitute face's name as the font system gives it, in the user's language ("IPA Pゴシック").
QString SubstituteFamily() {
  return QFontInfo(QFont(QString::fromLatin1(mirnavo::kSubstituteFace))).family();
}

}  // namespace

class TestTranslations : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void contextMenuInTheUsersLanguageAndTheWindowsFace_data();
  void contextMenuInTheUsersLanguageAndTheWindowsFace();
  void errorBoxInTheWindowsFaceWithItsOwnTexts();
};

void TestTranslations::initTestCase() {
  QCOMPARE(QLocale().name().left(2), expected_language == "ja" ? QString("ja") : QString("C"));
}

void TestTranslations::contextMenuInTheUsersLanguageAndTheWindowsFace_data() {
  QTest::addColumn<int>("field");
  QTest::addColumn<QStringList>("english");
  QTest::addColumn<QStringList>("japanese");
  QTest::newRow("input field") << 2 << QStringList{"Undo",  "Redo",   "Cut",       "Copy",
                                                   "Paste", "Delete", "Select All"}
                               << QStringList{"元に戻す", "やり直す", "切り取り",    "コピー",
                                              "貼り付け", "削除",     "すべてを選択"};
  QTest::newRow("read-only result field")
      << 8 << QStringList{"Copy", "Select All"} << QStringList{"コピー", "すべてを選択"};
}

void TestTranslations::contextMenuInTheUsersLanguageAndTheWindowsFace() {
  QFETCH(int, field);
  QFETCH(QStringList, english);
  QFETCH(QStringList, japanese);
  Window w;
  w.ShowActive();
  QLineEdit* edit = w.edit(field);
  const QPoint inside(3, edit->height() / 2);
  QContextMenuEvent request(QContextMenuEvent::Mouse, inside, edit->mapToGlobal(inside));
  QApplication::sendEvent(edit, &request);
  QMenu* menu = nullptr;
  QTRY_VERIFY((menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) != nullptr);
  const QStringList words = MenuWords(*menu);
  const QString family = ShownFamily(*menu);
  menu->close();
  QCOMPARE(words, expected_language == "ja" ? japanese : english);
  QCOMPARE(family, SubstituteFamily());
  QCOMPARE(family, ShownFamily(w.form));
}

void TestTranslations::errorBoxInTheWindowsFaceWithItsOwnTexts() {
  Window w(kDesignDpi, [](mirnavo::FieldTexts&) { mirnavo::RaiseZeroDivide(); });
  w.ShowActive();
  QString family;
  QString ok_text;
  QString label_family;
  BoxCloser closer([&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    family = ShownFamily(*box);
    ok_text = Words(box->button(QMessageBox::Ok)->text());
    if (const auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label")))
      label_family = ShownFamily(*label);
  });
  w.Type(QStringLiteral("5"));
  QCOMPARE(closer.seen().size(), 1);
  const BoxCloser::Seen& seen = closer.seen().first();
  // The box's own texts do not change with the language.
  QCOMPARE(seen.text, QString::fromUtf8("0 による浮動小数点数除算."));
  QCOMPARE(seen.title, mirnavo::ApplicationTitle());
  QCOMPARE(ok_text, QStringLiteral("OK"));
  QCOMPARE(family, SubstituteFamily());
  QCOMPARE(label_family, SubstituteFamily());
}

int main(int argc, char* argv[]) {
  if (argc < 2) return 2;
  expected_language = QString::fromLatin1(argv[1]);
  argv[1] = argv[0];
  --argc;
  ++argv;
  return RunWindowTests<TestTranslations>(argc, argv);
}

#include "tst_translations.moc"
