// One keystroke as the window handles it: a key press in the distance field of row 1, its
// change handler's recalculation, and the repaint of the difference field in large type; and
// the same key in the floor of any Qt program, a bare line edit whose text change repaints a
// label. Run both in one process, interleaved, and set the first against the second:
//   keystroke_bench --benchmark_repetitions=10 --benchmark_enable_random_interleaving=true
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QWidget>

#include "application.h"
#include "unit1.h"

namespace {

QLineEdit* Field(TForm1& form, const char* name) { return form.findChild<QLineEdit*>(name); }

void SendKey(QWidget* target, int key, const QString& text) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
  QApplication::sendEvent(target, &press);
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
  QApplication::sendEvent(target, &release);
}

// The timed loop of both: a digit typed into `field` and deleted again in turn, which keeps
// every run on the same texts, `shown` repainted after each key. Returns whether the digit is
// left typed.
bool TypeAndDeleteDigits(benchmark::State& state, QWidget* field, QWidget* shown) {
  bool type_digit = true;
  for (auto _ : state) {
    if (type_digit)
      SendKey(field, Qt::Key_1, QStringLiteral("1"));
    else
      SendKey(field, Qt::Key_Backspace, QString());
    shown->repaint();
    type_digit = !type_digit;
  }
  return !type_digit;
}

void BM_KeystrokeToRepaintedDifference(benchmark::State& state) {
  TForm1 form(mirnavo::HandleFailure);
  form.show();
  for (auto [name, text] : {std::pair{"Edit1", "148.5"},
                            {"Edit4", "12.3"},
                            {"Edit3", "350"},
                            {"Edit5", "18.7"},
                            {"Edit2", "350"}})
    Field(form, name)->setText(text);
  QLineEdit* distance = Field(form, "Edit2");
  QLineEdit* difference = Field(form, "Edit10");
  QApplication::processEvents();
  // The caret at the end, nothing selected: the events go straight to the field.
  distance->end(false);

  if (TypeAndDeleteDigits(state, distance, difference))
    SendKey(distance, Qt::Key_Backspace, QString());
  if (difference->text() != QStringLiteral("1446.39"))
    state.SkipWithError("the difference field does not show the example's result");
}
BENCHMARK(BM_KeystrokeToRepaintedDifference)->Unit(benchmark::kMicrosecond);

// The floor: the same key press and release in a line edit whose every change sets a label's
// text, and the label repainted, with nothing computed in between.
void BM_KeystrokeToRepaintedLabel(benchmark::State& state) {
  QWidget window;
  auto* layout = new QVBoxLayout(&window);
  auto* edit = new QLineEdit(QStringLiteral("350"));
  auto* label = new QLabel(QStringLiteral("350"));
  layout->addWidget(edit);
  layout->addWidget(label);
  QObject::connect(edit, &QLineEdit::textChanged, label, &QLabel::setText);
  window.show();
  QApplication::processEvents();
  edit->end(false);

  // One digit more than the start shows that the keys reached the edit and the label followed.
  if (!TypeAndDeleteDigits(state, edit, label)) SendKey(edit, Qt::Key_1, QStringLiteral("1"));
  if (label->text() != QStringLiteral("3501"))
    state.SkipWithError("the label does not follow the keys typed into the line edit");
}
BENCHMARK(BM_KeystrokeToRepaintedLabel)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM",
          qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
  TApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
