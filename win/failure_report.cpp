#include "failure_report.h"

#include <string>
#include <utility>

#include "failure_kind.h"
#include "failure_text.h"
#include "utf.h"

namespace mirnavo::win {
namespace {

std::wstring WindowCaption(HWND window) {
  std::wstring caption(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
  caption.resize(static_cast<std::size_t>(
      GetWindowTextW(window, caption.data(), static_cast<int>(caption.size()))));
  return caption;
}

// The application window: the root of the owner chain.
HWND ApplicationWindow(HWND window) {
  while (HWND owner = GetWindow(window, GW_OWNER)) window = owner;
  return window;
}

}  // namespace

void ShowFailure(HWND owner, std::string_view message) {
  // A drag or click in progress must not carry on into the box.
  if (HWND capture = GetCapture()) SendMessageW(capture, WM_CANCELMODE, 0, 0);
  const std::wstring caption = WindowCaption(ApplicationWindow(owner));
  const std::wstring text = WideFromUtf8(FailureText(message));
  if (owner != nullptr) SendMessageW(owner, kErrorBoxChangedMessage, TRUE, 0);
  MessageBoxW(owner, text.c_str(), caption.c_str(), MB_ICONERROR | MB_OK);
  if (owner != nullptr) SendMessageW(owner, kErrorBoxChangedMessage, FALSE, 0);
  // The owner gets activation back, and with it the focus to the field that had it.
  if (IsWindowVisible(owner) && GetActiveWindow() != owner) SetActiveWindow(owner);
}

void HandleFailure(HWND owner, std::exception_ptr failure) {
  const ClassifiedFailure classified = ClassifyFailure(std::move(failure));
  if (classified.kind != FailureKind::kSilent) ShowFailure(owner, classified.message);
}

void ReportFailure(HWND owner, std::exception_ptr failure) noexcept {
  try {
    HandleFailure(owner, std::move(failure));
  } catch (...) {
    wchar_t caption[256] = {};
    GetWindowTextW(ApplicationWindow(owner), caption, 256);
    MessageBoxW(owner, L"", caption, MB_ICONERROR | MB_OK);
  }
}

}  // namespace mirnavo::win
