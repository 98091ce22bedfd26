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
  if ((info.dwFlags & STARTF_USESHOWWINDOW) != 0) return info.wShowWindow;
#endif
  return kShowDefault;
}

void ShowMainWindow(QWidget& window, int show_command) {
  switch (show_command) {
    case kShowMaximized:
      window.showMaximized();
      break;
    case kShowMinNoActive:
      window.showMinimized();
      break;
    default:
      window.show();
      break;
  }
}

}  // namespace mirnavo
