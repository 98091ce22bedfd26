#pragma once

#include <windows.h>

namespace mirnavo::win {

// How focus is arriving at a field, as the window knows it.
struct FocusArrival {
  bool left_click = false;  // a left click places the caret and selects nothing
  bool restoring = false;   // re-activation gives back the field as it was
};

// Gives a standard EDIT control the form's field behaviour: entering it from elsewhere in the
// window (Tab, Shift+Tab, the first activation, a right click) selects its whole text; a left
// click only places the caret; re-activation selects nothing anew. arrival outlives the field.
void AttachFieldBehaviour(HWND edit, FocusArrival& arrival);

}  // namespace mirnavo::win
