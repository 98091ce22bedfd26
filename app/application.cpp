#include "application.h"

#include <QFont>
#include <QMessageBox>
#include <QPointer>
#include <QStyleFactory>

#include "accessible_factory.h"
#include "application_title.h"
#include "classic_style.h"
#include "exceptions.h"
#include "failure_kind.h"
#include "failure_text.h"
#include "qt_translations.h"
#include "recalculate.h"
#include "show_command.h"
#include "unit1.h"
#include "window_icon.h"

namespace {

// Runs before the QApplication base is constructed, which is too late for this setting.
int& BeforeGuiStarts(int& argc) {
  // The layout applies the screen's resolution itself; Qt's device-pixel ratio may only add
  // whole multiples (as on a 200 % screen), never the fractional part, or the window would be
  // scaled twice.
  QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::Floor);
  return argc;
}

}  // namespace

TApplication::TApplication(int& argc, char** argv) : QApplication(BeforeGuiStarts(argc), argv) {
  // The controls are drawn in the classic style, whatever the desktop's theme.
  if (QStyle* classic = QStyleFactory::create(QStringLiteral("Windows")))
    setStyle(new TClassicStyle(classic));
  InstallAccessibleInterfaces();
  // Set here rather than in the system's font configuration, so it holds on every machine.
  QFont::insertSubstitution(QString::fromUtf8(mirnavo::kDesignFace),
                            QString::fromUtf8(mirnavo::kSubstituteFace));
  // Context menus and the error box in the window's face, not the desktop's default one.
  QFont face = font();
  face.setFamily(QString::fromUtf8(mirnavo::kDesignFace));
  setFont(face);
  mirnavo::InstallQtTranslations(*this);
  title_ = mirnavo::ApplicationTitleFromPath(applicationFilePath());
  // Names the desktop entry, so that a desktop shows the window under the entry's name and icon.
  setDesktopFileName(QStringLiteral(MIRNAVO_APP_ID));
}

bool TApplication::notify(QObject* receiver, QEvent* event) {
  // The last guard: a failure escaping any handler of ours ends in the error box, and the
  // loop goes on.
  try {
    return QApplication::notify(receiver, event);
  } catch (...) {
    mirnavo::HandleFailure(std::current_exception());
    return true;
  }
}

bool TApplication::event(QEvent* event) {
  if (event->type() == QEvent::LocaleChange) mirnavo::RereadNumberFormat(Form1);
  return QApplication::event(event);
}

namespace mirnavo {

QString ApplicationTitleFromPath(const QString& executable_path) {
  const std::u16string title = ApplicationTitleFromPath(
      std::u16string_view(reinterpret_cast<const char16_t*>(executable_path.utf16()),
                          static_cast<std::size_t>(executable_path.size())),
      [](std::u16string_view text) {
        return QString(reinterpret_cast<const QChar*>(text.data()),
                       static_cast<qsizetype>(text.size()))
            .toLower()
            .toStdU16String();
      });
  return QString::fromStdU16String(title);
}

QString ApplicationTitle() {
  if (const auto* application = qobject_cast<TApplication*>(QCoreApplication::instance()))
    return application->Title();
  return {};
}

void ShowFailure(std::string_view message) {
  const QPointer<QWidget> active = QApplication::activeWindow();
  const QPointer<QWidget> focus = QApplication::focusWidget();
  {
    QMessageBox box(QMessageBox::Critical, ApplicationTitle(),
                    QString::fromStdString(FailureText(message)), QMessageBox::Ok,
                    active != nullptr ? active.data() : Form1);
    box.setTextFormat(Qt::PlainText);
    // Blocks input to every window of the program until it is closed.
    box.setWindowModality(Qt::ApplicationModal);
    // The screen reader reads the box; no result is announced over it.
    const QPointer<TForm1> form = Form1;
    if (form != nullptr) form->ErrorBoxChanged(true);
    box.exec();
    if (form != nullptr) form->ErrorBoxChanged(false);
  }
  // Not every window system hands activation back to the owner of a closed box: give it
  // back, and the focus to the control that had it, which keeps its caret and selection.
  if (active != nullptr) active->activateWindow();
  if (focus != nullptr && !focus->hasFocus()) focus->setFocus(Qt::ActiveWindowFocusReason);
}

void HandleFailure(std::exception_ptr failure) {
  // A drag or click in progress must not carry on into the box.
  if (QWidget* grabber = QWidget::mouseGrabber()) grabber->releaseMouse();
  const ClassifiedFailure classified = ClassifyFailure(std::move(failure));
  if (classified.kind != FailureKind::kSilent) ShowFailure(classified.message);
}

int RunMainWindow(const std::function<TForm1*()>& create_form, int show_command) {
  try {
    Form1 = create_form();
    ShowMainWindow(*Form1, show_command);
    SetWindowIconAfterFirstPaint(*Form1);
    QApplication::exec();
  } catch (const Exception& exception) {
    ShowFailure(exception.Message());
  } catch (...) {
    ShowFailure({});
  }
  delete Form1;
  Form1 = nullptr;
  return 0;
}

}  // namespace mirnavo
