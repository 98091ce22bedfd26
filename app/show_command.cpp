/*
 * Reads the show command the process was started with and shows the main window in the state it
 * maps to.
 */
#include "show_command.h"

#include <QWidget>

#ifdef _WIN32
#include <windows.h>
#endif

namespace mirnavo {

int StartupShowCommand() {
#ifdef _WIN32
  STARTUPINFOW info{};
  info.cb = sizeof info;
  GetStartupInfoW(&info);
  // Windows fills wShowWindow meaningfully only when STARTF_USESHOWWINDOW is set, so the flag is
  // passed along with the value.
  return StartupShowCommandFrom((info.dwFlags & STARTF_USESHOWWINDOW) != 0, info.wShowWindow);
#else
  return kShowDefault;
#endif
}

void ShowMainWindow(QWidget& window, int show_command) {
  switch (ShowStateForCommand(show_command)) {
    case InitialShowState::kMaximized:
      window.showMaximized();
      break;
    case InitialShowState::kMinimized:
      window.showMinimized();
      break;
    case InitialShowState::kNormal:
      window.show();
      break;
  }
}

}  // namespace mirnavo
