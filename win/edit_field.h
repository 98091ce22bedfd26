#pragma once

#include <windows.h>

#include <functional>

namespace mirnavo::win {

// How focus is arriving at a field, as the window knows it.
struct FocusArrival {
  bool left_click = false;  // a left click places the caret and selects nothing
  bool restoring = false;   // re-activation gives back the field as it was
};

// What the fields share with their window.
struct FieldState {
  FocusArrival arrival;
  // An input method's composition starts (true) or ends (false) in a field.
  std::function<void(bool composing)> composition_changed;
};

// Gives a standard EDIT control the form's field behaviour: entering it from elsewhere in the
// window (Tab, Shift+Tab, the first activation, a right click) selects its whole text; a left
// click only places the caret; re-activation selects nothing anew. state outlives the field.
void AttachFieldBehaviour(HWND edit, FieldState& state);

}  // namespace mirnavo::win
