#pragma once

#include <windows.h>

namespace mirnavo::win {

// Every library the program loads while it runs comes from the system folder alone. Windows
// would otherwise look beside the program first, and a file of the same name there (a zip
// unpacked into the Downloads folder holds whatever else was downloaded) would run with the
// user's rights.

// First thing at start: from here on, every load that names no folder, including those that the
// system's own libraries make for themselves, searches the system folder alone. Windows 7
// without its update KB2533623 lacks the setting; there only SystemLibrary's loads are kept to
// the system folder.
void LoadLibrariesFromSystemFolderOnly();

// The system folder's library of this name, loaded on first use and kept for the life of the
// process; null where the system has none.
HMODULE SystemLibrary(const wchar_t* name);

// A function of a system library; null where the system lacks the library or the function, as
// older Windows versions lack newer ones.
template <typename Function>
Function SystemFunction(const wchar_t* library, const char* name) {
  HMODULE module = SystemLibrary(library);
  if (module == nullptr) return nullptr;
  return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

}  // namespace mirnavo::win
