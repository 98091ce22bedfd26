#pragma once

#include <windows.h>

#include <string>

namespace mirnavo::win {

// What screen readers read for a field besides its role, value and state.
struct AccessibleTexts {
  std::wstring name;
  std::wstring description;
};

// Makes a standard EDIT control answer accessibility clients (MSAA, and UI Automation through
// it) with the form's name and description for it, instead of the text of whatever label
// precedes it in z-order. Everything else (role, value, state, location) stays the system's.
void AttachAccessibleTexts(HWND edit, AccessibleTexts texts);

}  // namespace mirnavo::win
