#pragma once

#include <QLineEdit>
#include <QWidget>
#include <array>
#include <exception>
#include <functional>
#include <memory>

#include "recalculate.h"

class TResultNotice;

namespace Ui {
class TForm1;
}

// The main window: five input fields, five read-only result fields, seven labels and a raised
// frame, laid out by unit1.ui. Every change to an input field's text runs the recalculation
// once; the window has no other behaviour of its own.
class TForm1 : public QWidget, public mirnavo::FieldTexts {
  Q_OBJECT

 public:
  using Recalculation = std::function<void(mirnavo::FieldTexts&)>;
  // What a change does with a failure of its recalculation (the application shows the error
  // box); it returns once the failure has been dealt with.
  using FailureReport = std::function<void(std::exception_ptr)>;

  // Lays the window out for the resolution of the screen it will appear on.
  explicit TForm1(FailureReport report_failure, QWidget* parent = nullptr);
  // screen_dpi: the resolution to lay out for; recalculation: what a change runs (tests
  // count or replace it).
  TForm1(int screen_dpi, Recalculation recalculation, FailureReport report_failure,
         QWidget* parent = nullptr);
  ~TForm1() override;

  std::string ReadText(mirnavo::Field field) const override;
  void WriteText(mirnavo::Field field, const std::string& text) override;

  // The error box opened (true) or closed (false) over the window: no announcement meanwhile.
  void ErrorBoxChanged(bool open);
  // What tells screen readers the new difference.
  TResultNotice& ResultNotice() const { return *result_notice_; }

 public slots:
  void Edit1Change();
  void Edit2Change();
  void Edit4Change();
  void Edit3Change();
  void Edit5Change();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ApplyColours();
  void ScaleToResolution(int screen_dpi);
  void FitControls();
  void RunRecalculation();
  QLineEdit* FieldEdit(mirnavo::Field field) const;

  std::unique_ptr<Ui::TForm1> ui_;
  std::array<QLineEdit*, 10> fields_{};
  Recalculation recalculation_;
  FailureReport report_failure_;
  TResultNotice* result_notice_ = nullptr;
};

// The one main window, while the program runs.
extern TForm1* Form1;
