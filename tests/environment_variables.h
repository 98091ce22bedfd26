#pragma once

#include <cstdlib>

namespace mirnavo::testing {

// setenv and unsetenv are POSIX; Windows' C run-time has _putenv_s, where an empty value removes
// the variable.
inline void SetEnvironmentValue(const char* name, const char* value) {
#ifdef _WIN32
  _putenv_s(name, value);
#else
  setenv(name, value, 1);
#endif
}

inline void RemoveEnvironmentValue(const char* name) {
#ifdef _WIN32
  _putenv_s(name, "");
#else
  unsetenv(name);
#endif
}

}  // namespace mirnavo::testing
