#pragma once

#include <windows.h>

#include <string>

#include "handles.h"
#include "show_state.h"
#include "window_procedure.h"

namespace mirnavo::win {

class TForm1;

// The application object: a hidden top-level window whose caption is the application title.
// It owns the main window, so the program's taskbar button is its own and shows the title;
// it rereads the number format when the system's regional settings change, rewriting the main
// window's results in the new decimal separator.
class TApplication {
 public:
  // Throws a failure when the system refuses the window.
  explicit TApplication(HINSTANCE instance);
  TApplication(const TApplication&) = delete;
  TApplication& operator=(const TApplication&) = delete;

  HWND Handle() const { return window_.get(); }

  // Creates the main window, shows it as show_command asks and runs the message loop until it
  // is closed. A failure on the way shows one error box. Always returns 0.
  int Run(int show_command);

  // The main window whose results follow a change of the regional settings; null for none.
  void SetMainForm(TForm1* form);

 private:
  friend LRESULT CALLBACK InstanceWindowProc<TApplication>(HWND, UINT, WPARAM, LPARAM) noexcept;
  LRESULT HandleMessage(UINT message, WPARAM wparam, LPARAM lparam);
  void OnSize(WPARAM kind);

  HINSTANCE instance_;
  InstanceWindow window_;
  HWND main_window_ = nullptr;
  TForm1* main_form_ = nullptr;
};

// The title for the running executable: its file name up to the first ".", everything after
// the first character lower-cased by the system. FUEL.EXE gives "Fuel".
std::wstring ApplicationTitle();

// The show command in the process's start-up information, if it carries one; else kShowDefault.
int StartupShowCommand();

}  // namespace mirnavo::win
