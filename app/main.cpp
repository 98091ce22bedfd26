#include "application.h"
#include "float_environment.h"
#include "number_format.h"
#include "show_command.h"
#include "unit1.h"

int main(int argc, char* argv[]) {
  // Both before any window exists: the calculation assumes them from its first run on.
  mirnavo::EstablishFloatEnvironment();
  mirnavo::ReadNumberFormat();
  TApplication application(argc, argv);
  return mirnavo::RunMainWindow([] { return new TForm1(mirnavo::HandleFailure); },
                                mirnavo::StartupShowCommand());
}
