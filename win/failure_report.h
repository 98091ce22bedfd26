#pragma once

#include <windows.h>

#include <exception>
#include <string_view>

namespace mirnavo::win {

// Sent to the error box's owner as the box opens (wparam TRUE) and once it has closed (FALSE).
inline constexpr UINT kErrorBoxChangedMessage = WM_APP + 1;

// Shows the error box for a failure message (UTF-8): owned by owner, stop icon, one OK button,
// the application title as caption. Returns when the user has closed it.
void ShowFailure(HWND owner, std::string_view message);

// What a guard does with a caught failure: an EAbort is silent, any other Exception shows its
// message, anything else shows an empty box.
void HandleFailure(HWND owner, std::exception_ptr failure);

// HandleFailure for the guards at the system's boundary: if reporting fails in turn (no memory
// for the text), an empty error box, which needs none, stands in for it.
void ReportFailure(HWND owner, std::exception_ptr failure) noexcept;

}  // namespace mirnavo::win
