#include <windows.h>

#include <commctrl.h>
#include <objbase.h>

#include "application.h"
#include "float_environment.h"
#include "number_format.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  // A single-threaded apartment: the fields' accessible objects are served to screen readers
  // in other processes through COM, on this thread's message loop.
  const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  // Both before any window exists: the calculation assumes them from its first run on.
  mirnavo::EstablishFloatEnvironment();
  mirnavo::ReadNumberFormat();
  const INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);
  int exit_code = 0;
  {
    mirnavo::win::TApplication application(instance);
    exit_code = application.Run(mirnavo::win::StartupShowCommand());
  }
  if (SUCCEEDED(com)) CoUninitialize();
  return exit_code;
}
