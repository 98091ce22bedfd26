#pragma once

namespace mirnavo {

// Win32's SW_ values that change how the main window first appears.
inline constexpr int kShowMaximized = 3;
inline constexpr int kShowMinNoActive = 7;
inline constexpr int kShowDefault = 10;

enum class InitialShowState { kNormal, kMaximized, kMinimized };

// How the main window first appears for a show command: maximised for kShowMaximized,
// minimised for kShowMinNoActive, normally for every other value.
InitialShowState ShowStateForCommand(int show_command);

// The show command a process was started with, from its start-up information: the one it
// carries (carries_show_command: STARTF_USESHOWWINDOW is set), otherwise kShowDefault.
int StartupShowCommandFrom(bool carries_show_command, int show_command);

}  // namespace mirnavo
