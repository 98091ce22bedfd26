#pragma once

#include <windows.h>

#include <exception>

#include "failure_report.h"

namespace mirnavo::win {

// The window procedure of a class whose every instance owns one window (its member window_, an
// InstanceWindow): the instance arrives as the creation parameter, is kept on its window, and
// handles each message after that in Owner::HandleMessage. At WM_NCDESTROY, the last message,
// window and instance forget each other. A failure is reported there and goes no further: it
// must not unwind through the system's frames, so nothing here can throw.
template <typename Owner>
LRESULT CALLBACK InstanceWindowProc(HWND window, UINT message, WPARAM wparam,
                                    LPARAM lparam) noexcept {
  if (message == WM_NCCREATE) {
    auto* created = static_cast<Owner*>(reinterpret_cast<CREATESTRUCTW*>(lparam)->lpCreateParams);
    created->window_.reset(window);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(created));
  }
  auto* owner = reinterpret_cast<Owner*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (owner == nullptr) return DefWindowProcW(window, message, wparam, lparam);
  if (message == WM_NCDESTROY) {
    SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    (void)owner->window_.release();  // already on its way out: nothing left to destroy
    return DefWindowProcW(window, message, wparam, lparam);
  }
  try {
    return owner->HandleMessage(message, wparam, lparam);
  } catch (...) {
    ReportFailure(window, std::current_exception());
    return 0;
  }
}

}  // namespace mirnavo::win
