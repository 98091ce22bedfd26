#pragma once

#include "show_state.h"

class QWidget;

namespace mirnavo {

// The show command the program was started with: on Windows the one in the process's
// start-up information, if it carries one; kShowDefault otherwise and on other systems.
int StartupShowCommand();

// Shows the main window as the show command asks: maximised for kShowMaximized, minimised
// for kShowMinNoActive, normally for every other value.
void ShowMainWindow(QWidget& window, int show_command);

}  // namespace mirnavo
