#pragma once

class QWidget;

namespace mirnavo {

// Win32's SW_ values that change how the main window first appears.
inline constexpr int kShowMaximized = 3;
inline constexpr int kShowMinNoActive = 7;
inline constexpr int kShowDefault = 10;

// The show command the program was started with: on Windows the one in the process's
// start-up information, if it carries one; kShowDefault otherwise and on other systems.
int StartupShowCommand();

// Shows the main window as the show command asks: maximised for kShowMaximized, minimised
// for kShowMinNoActive, normally for every other value.
void ShowMainWindow(QWidget& window, int show_command);

}  // namespace mirnavo
