/*
 * Maps start-up show commands to the window's first state; unlisted values count as normal.
 */
#include "show_state.h"

namespace mirnavo {

InitialShowState ShowStateForCommand(int show_command) {
  switch (show_command) {
    case kShowMaximized:
      return InitialShowState::kMaximized;
    case kShowMinNoActive:
      return InitialShowState::kMinimized;
    default:
      return InitialShowState::kNormal;
  }
}

int StartupShowCommandFrom(bool carries_show_command, int show_command) {
  // Without the flag, show_command is ignored, whatever it holds.
  return carries_show_command ? show_command : kShowDefault;
}

}  // namespace mirnavo
