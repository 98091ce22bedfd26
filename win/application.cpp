/*
 * Keeps a zero-sized window on the taskbar and runs the main form under it. The constructor
 * creates that window; Run then builds the form, publishes it through SetMainForm, shows it and
 * pumps messages until the loop ends. Meanwhile HandleMessage turns what the user does to the
 * taskbar button into changes of the main window. The form's pointer and window handle change
 * together, and both are null while no form is published.
 */
#include "application.h"

#include <string>

#include "application_title.h"
#include "dpi.h"
#include "exceptions.h"
#include "failure_report.h"
#include "fonts.h"
#include "form_definition.h"
#include "recalculate.h"
#include "unit1.h"

namespace mirnavo::win {
namespace {

constexpr wchar_t kClassName[] = L"TApplication";

// GetMessageW gives 0 for WM_QUIT and -1 for an error, so "> 0" ends the loop on either. The try
// is inside the loop: a failure in one message is reported and the next message is still fetched.
void RunMessageLoop(HWND main_window) {
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    try {
      // The dialog manager gives Tab and Shift+Tab their meaning between the fields.
      if (IsDialogMessageW(main_window, &message)) continue;
      // Reached only for messages IsDialogMessageW did not process; it dispatches the others
      // itself, so handling them here too would deliver them twice.
      TranslateMessage(&message);
      DispatchMessageW(&message);
    } catch (...) {
      ReportFailure(main_window, std::current_exception());
    }
  }
}

void ShowMainWindow(HWND main_window, HWND application_window, int show_command) {
  switch (ShowStateForCommand(show_command)) {
    case InitialShowState::kMaximized:
      ShowWindow(main_window, SW_SHOWMAXIMIZED);
      break;
    case InitialShowState::kMinimized:
      // Only the taskbar button shows; restoring it shows the main window normally.
      ShowWindow(application_window, SW_SHOWMINNOACTIVE);
      // The main window stays hidden until OnSize sees SIZE_RESTORED.
      return;
    case InitialShowState::kNormal:
      ShowWindow(main_window, SW_SHOWNORMAL);
      break;
  }
  // The application window has no size, so nothing of it shows but its taskbar button.
  SetWindowPos(application_window, nullptr, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
}

}  // namespace

TApplication::TApplication(HINSTANCE instance) : instance_(instance) {
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof window_class;
  window_class.lpfnWndProc = InstanceWindowProc<TApplication>;
  window_class.hInstance = instance;
  window_class.hIcon = LoadIconW(instance, L"MAINICON");
  window_class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  window_class.lpszClassName = kClassName;
  RegisterClassExW(&window_class);
  // The middle of the primary monitor: on a 1920 by 1080 screen, 960 and 540.
  const int centre_x = GetSystemMetrics(SM_CXSCREEN) / 2;
  const int centre_y = GetSystemMetrics(SM_CYSCREEN) / 2;
  // The window procedure takes ownership of the window at WM_NCCREATE.
  if (CreateWindowExW(0, kClassName, ApplicationTitle().c_str(),
                      WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, centre_x, centre_y, 0, 0,
                      nullptr, nullptr, instance, this) == nullptr)
    throw Exception("アプリケーションウィンドウを作成できません");
}

int TApplication::Run(int show_command) {
  try {
    TForm1 form(instance_, Handle(), ChooseFace(kForm1Definition.font_face),
                DpiAt({kForm1Definition.left, kForm1Definition.top}));
    // Must precede ShowMainWindow, which is passed main_window_, set here.
    SetMainForm(&form);
    ShowMainWindow(main_window_, Handle(), show_command);
    RunMessageLoop(main_window_);
    // Cleared while the form still exists; its destructor runs at the end of the try block.
    SetMainForm(nullptr);
  } catch (const Exception& failure) {
    // Unwinding has already destroyed the form, and the error box dispatches messages while open,
    // so the pointer must be null before it appears.
    SetMainForm(nullptr);
    ShowFailure(Handle(), failure.Message());
  } catch (...) {
    SetMainForm(nullptr);
    ShowFailure(Handle(), {});
  }
  return 0;
}

void TApplication::SetMainForm(TForm1* form) {
  main_form_ = form;
  main_window_ = form != nullptr ? form->Handle() : nullptr;
}

LRESULT TApplication::HandleMessage(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_SETTINGCHANGE: {
      const auto* area = reinterpret_cast<const wchar_t*>(lparam);
      // lparam may be null for this message; the view compares the characters, not the pointers.
      if (area != nullptr && std::wstring_view(area) == L"intl") RereadNumberFormat(main_form_);
      return 0;
    }
    case WM_SIZE:
      OnSize(wparam);
      return 0;
    case WM_CLOSE:
      // Close on the taskbar button closes the main window.
      if (main_window_ != nullptr) PostMessageW(main_window_, WM_CLOSE, 0, 0);
      return 0;
    case WM_ACTIVATE:
      // Activating the program through its taskbar button activates the main window.
      if (LOWORD(wparam) != WA_INACTIVE && main_window_ != nullptr && IsWindowVisible(main_window_))
        SetActiveWindow(main_window_);
      return 0;
    default:
      break;
  }
  return DefWindowProcW(Handle(), message, wparam, lparam);
}

// Does nothing until a form is published. The visibility test leaves a main window that is already
// showing in its present state.
void TApplication::OnSize(WPARAM kind) {
  if (main_window_ == nullptr) return;
  if (kind == SIZE_MINIMIZED) {
    ShowWindow(main_window_, SW_HIDE);
  } else if (kind == SIZE_RESTORED && !IsWindowVisible(main_window_)) {
    ShowWindow(main_window_, SW_SHOWNORMAL);
    SetActiveWindow(main_window_);
  }
}

std::wstring ApplicationTitle() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    // A truncated path returns the full buffer size, so only a smaller length proves that it
    // fitted. A path of 260 characters fails at size 260 and fits at 520.
    if (length < path.size()) {
      path.resize(length);
      break;
    }
    path.resize(path.size() * 2);
  }
  const std::u16string title = ApplicationTitleFromPath(
      std::u16string_view(reinterpret_cast<const char16_t*>(path.data()), path.size()),
      [](std::u16string_view text) {
        std::u16string lowered(text);
        CharLowerBuffW(reinterpret_cast<wchar_t*>(lowered.data()),
                       static_cast<DWORD>(lowered.size()));
        return lowered;
      });
  return std::wstring(title.begin(), title.end());
}

int StartupShowCommand() {
  STARTUPINFOW info{};
  info.cb = sizeof info;
  GetStartupInfoW(&info);
  // wShowWindow carries a value only when STARTF_USESHOWWINDOW is set, so the flag is passed along
  // with it.
  return StartupShowCommandFrom((info.dwFlags & STARTF_USESHOWWINDOW) != 0, info.wShowWindow);
}

}  // namespace mirnavo::win
