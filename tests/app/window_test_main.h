#pragma once

#include <QTest>

#include "application.h"
#include "float_environment.h"
#include "number_format.h"

// Runs the Qt tests of `Test` in the program's own application, set up as the program's main
// sets it up: the floating-point environment and the user's number format first.
template <typename Test>
int RunWindowTests(int argc, char* argv[]) {
  mirnavo::EstablishFloatEnvironment();
  mirnavo::ReadNumberFormat();
  TApplication application(argc, argv);
  Test test;
  return QTest::qExec(&test, argc, argv);
}
