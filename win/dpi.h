#pragma once

#include <windows.h>

namespace mirnavo::win {

// The resolutions the window is laid out for, in pixels per inch. The program declares itself
// aware of each monitor's resolution; the functions that tell it exist from Windows 10 on, so
// each falls back to the system's one resolution where they are missing.

// The system's resolution: the primary monitor's when the user signed in.
int SystemDpi();

// The resolution of the monitor nearest to a point on the screen.
int DpiAt(POINT point);

// The resolution a window is drawn at.
int WindowDpi(HWND window);

// The outer size of a window of this style whose client area is client, with a frame drawn at
// the window's resolution.
SIZE OuterSize(HWND window, DWORD style, SIZE client);

}  // namespace mirnavo::win
