#include <windows.h>

#include <commctrl.h>
#include <objbase.h>

#include "application.h"
#include "exceptions.h"
#include "failure_report.h"
#include "float_environment.h"
#include "number_format.h"
#include "system_library.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  // Before COM or anything else may load a library.
  mirnavo::win::LoadLibrariesFromSystemFolderOnly();
  // A single-threaded apartment: the fields' accessible objects are served to screen readers
  // in other processes through COM, on this thread's message loop.
  const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  // Both before any window exists: the calculation assumes them from its first run on.
  mirnavo::EstablishFloatEnvironment();
  mirnavo::ReadNumberFormat();
  const INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);
  int exit_code = 0;
  try {
    mirnavo::win::TApplication application(instance);
    exit_code = application.Run(mirnavo::win::StartupShowCommand());
  } catch (const mirnavo::Exception& failure) {
    // Without the application window there is no program to run: only the box is left.
    mirnavo::win::ShowFailure(nullptr, failure.Message());
    exit_code = 1;
  }
  if (SUCCEEDED(com)) CoUninitialize();
  return exit_code;
}
