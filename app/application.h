#pragma once

#include <QApplication>
#include <QString>
#include <exception>
#include <functional>
#include <string>
#include <string_view>

class TForm1;

// The application object: one per process. It sets up what every window relies on (the
// classic style, the substitute face), knows the application title, guards event
// delivery and rereads the number settings when the system's locale changes, rewriting the main
// window's results in the new decimal separator.
class TApplication : public QApplication {
  Q_OBJECT

 public:
  TApplication(int& argc, char** argv);

  // The title derived from the executable's file name; the caption of every error box.
  const QString& Title() const { return title_; }

  bool notify(QObject* receiver, QEvent* event) override;

 protected:
  bool event(QEvent* event) override;

 private:
  QString title_;
};

namespace mirnavo {

// The face the window is designed for, and the one used where it is not installed.
inline constexpr char kDesignFace[] = "ＭＳ Ｐゴシック";
inline constexpr char kSubstituteFace[] = "IPAPGothic";

// The title for an executable (see application_title.h), lower-cased the way Qt does it.
QString ApplicationTitleFromPath(const QString& executable_path);

// The application title of the running TApplication; empty without one.
QString ApplicationTitle();

// Shows the error box: application-modal, stop icon, one OK button, the application title as
// caption. Returns when the user has closed it.
void ShowFailure(std::string_view message);

// What a guard does with a caught failure: an EAbort is silent, any other Exception shows
// its message, anything else shows an empty box.
void HandleFailure(std::exception_ptr failure);

// The entry point's work once the application object exists: creates the main window with
// create_form into Form1, shows it as show_command asks, gives the application its icon once the
// window has painted and runs the event loop until it is closed. A failure on the way shows one
// error box. Always returns 0.
int RunMainWindow(const std::function<TForm1*()>& create_form, int show_command);

}  // namespace mirnavo
