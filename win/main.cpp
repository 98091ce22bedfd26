#include <windows.h>

#include <commctrl.h>

#include "application.h"
#include "float_environment.h"
#include "number_format.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  // Both before any window exists: the calculation assumes them from its first run on.
  mirnavo::EstablishFloatEnvironment();
  mirnavo::ReadNumberFormat();
  const INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);
  mirnavo::win::TApplication application(instance);
  return application.Run(mirnavo::win::StartupShowCommand());
}
