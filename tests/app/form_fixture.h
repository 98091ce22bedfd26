#pragma once
// The main window under test, with its fields and keys at hand.

#include <QLineEdit>
#include <QStringList>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include "application.h"
#include "gui_test_support.h"
#include "recalculate.h"
#include "unit1.h"

inline constexpr int kDesignDpi = 96;

// A window with a counted recalculation; the real one runs unless replaced.
struct Window {
  explicit Window(int dpi = kDesignDpi, TForm1::Recalculation inner = mirnavo::Recalculate)
      : form(
            dpi,
            [this, inner](mirnavo::FieldTexts& fields) {
              ++runs;
              inner(fields);
            },
            mirnavo::HandleFailure) {}

  void ShowActive() {
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
  }
  QLineEdit* edit(int n) const {
    return form.findChild<QLineEdit*>(QStringLiteral("Edit%1").arg(n));
  }
  QWidget* child(const char* name) const {
    return form.findChild<QWidget*>(QString::fromLatin1(name));
  }
  QWindow* window() const { return form.windowHandle(); }
  int FocusedEdit() const {
    for (int n = 1; n <= 10; ++n)
      if (edit(n)->hasFocus()) return n;
    return 0;
  }
  void Type(const QString& text) const { TypeInto(window(), text); }
  void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) const {
    QTest::keyClick(window(), key, modifiers);
  }
  // Gives field n the text, focuses it with a left click and puts the caret after `position`
  // characters, as a user would with Home and Right.
  QLineEdit* PlaceCaret(int n, const QString& text, int position) const {
    QLineEdit* field = edit(n);
    field->setText(text);
    QTest::mouseClick(field, Qt::LeftButton, Qt::NoModifier, QPoint(3, field->height() / 2));
    Key(Qt::Key_Home);
    for (int i = 0; i < position; ++i) Key(Qt::Key_Right);
    return field;
  }
  // Fills the input fields in tab order: unit price, row 1 distance and economy, row 2
  // distance and economy. Starts from the first activation, where Edit1 has focus.
  void FillInTabOrder(const QStringList& values) const {
    for (int i = 0; i < values.size(); ++i) {
      if (i > 0) Key(Qt::Key_Tab);
      Type(values[i]);
    }
  }

  int runs = 0;
  TForm1 form;
};
