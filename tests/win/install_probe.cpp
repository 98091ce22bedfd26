// What the installer test needs to see from inside Windows: where a shortcut leads, as the shell
// reads it, and a way to close the installed program's window as its close box would.
// Prints UTF-8, one item per line.
//
// Usage: install_probe COMMAND [ARGUMENTS]
//   shortcut FILE.lnk         its target, arguments, working folder and "ICON,INDEX"
//   close-window SECONDS      waits for the visible main window and sends it WM_CLOSE
// Exit codes: 0 done, 1 wrong usage, 2 the shortcut cannot be read, 3 no window in time.
#include <windows.h>

#include <objidl.h>
#include <shlobj.h>

#include <chrono>
#include <cwchar>
#include <string>
#include <thread>

#include "probe_output.h"

namespace {

constexpr int kExitOk = 0;
constexpr int kExitUsage = 1;
constexpr int kExitUnreadable = 2;
constexpr int kExitNotMet = 3;

// Spelled out here: mingw's import of these from its libraries has bound to a thunk instead of
// the GUID under Wine, and every query then fails.
constexpr CLSID kShellLink = {0x00021401, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
constexpr IID kShellLinkW = {0x000214F9, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
constexpr IID kPersistFile = {0x0000010B, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

void WriteError(const std::wstring& text) {
  fwprintf(stderr, L"install_probe: %ls\n", text.c_str());
}

// Releases a COM interface when it goes out of scope.
template <typename Interface>
struct Held {
  Interface* pointer = nullptr;
  ~Held() {
    if (pointer != nullptr) pointer->Release();
  }
};

int PrintShortcut(const wchar_t* file) {
  if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) return kExitUnreadable;
  int result = kExitUnreadable;
  {
    Held<IShellLinkW> link;
    Held<IPersistFile> persisted;
    if (FAILED(CoCreateInstance(kShellLink, nullptr, CLSCTX_INPROC_SERVER, kShellLinkW,
                                reinterpret_cast<void**>(&link.pointer)))) {
      WriteError(L"no shell link object");
    } else if (FAILED(link.pointer->QueryInterface(kPersistFile,
                                                   reinterpret_cast<void**>(&persisted.pointer))) ||
               FAILED(persisted.pointer->Load(file, STGM_READ))) {
      WriteError(std::wstring(L"cannot read ") + file);
    } else {
      wchar_t target[MAX_PATH] = {};
      wchar_t arguments[1024] = {};
      wchar_t folder[MAX_PATH] = {};
      wchar_t icon[MAX_PATH] = {};
      int icon_index = -1;
      // The path as stored, not resolved through the link tracker.
      link.pointer->GetPath(target, MAX_PATH, nullptr, SLGP_RAWPATH);
      link.pointer->GetArguments(arguments, 1024);
      link.pointer->GetWorkingDirectory(folder, MAX_PATH);
      link.pointer->GetIconLocation(icon, MAX_PATH, &icon_index);
      WriteUtf8(target);
      WriteUtf8(arguments);
      WriteUtf8(folder);
      WriteUtf8(std::wstring(icon) + L"," + std::to_wstring(icon_index));
      result = kExitOk;
    }
  }
  CoUninitialize();
  return result;
}

int CloseMainWindow(double seconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  for (;;) {
    HWND main = FindWindowW(L"TForm1", nullptr);
    if (main != nullptr && IsWindowVisible(main)) {
      PostMessageW(main, WM_CLOSE, 0, 0);
      return kExitOk;
    }
    if (std::chrono::steady_clock::now() >= deadline) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  WriteError(L"no visible TForm1 window");
  return kExitNotMet;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const std::wstring command = argc > 1 ? argv[1] : L"";
  if (command == L"shortcut" && argc == 3) return PrintShortcut(argv[2]);
  if (command == L"close-window" && argc == 3) {
    wchar_t* end = nullptr;
    const double seconds = std::wcstod(argv[2], &end);
    if (end != argv[2] && *end == L'\0') return CloseMainWindow(seconds);
  }
  WriteError(L"usage: install_probe shortcut FILE.lnk | close-window SECONDS");
  return kExitUsage;
}
