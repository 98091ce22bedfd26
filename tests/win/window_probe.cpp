// Reads the running program's window from another process, the way an end-to-end test must see
// it: the ten fields' texts, which control has the keyboard focus and what it has selected, the
// error box, and the application title. Prints UTF-8, one item per line.
//
// Usage: window_probe COMMAND [ARGUMENTS]
//   wait-window SECONDS               waits until the main window is visible
//   fields                            the ten field texts, Edit1 to Edit10
//   expect-fields SECONDS TEXT x 10   waits until the fields read TEXT...; prints what it read
//   focus                             "NAME START END": focused control and its selection
//   expect-focus SECONDS NAME START END   waits until focus and selection are as given
//   click-point N                     "X Y": a screen point in EditN, right of a short text
//   caption                           the main window's caption
//   title                             the caption of the hidden window that owns the main window
//   error-box SECONDS                 waits for the error box; prints its caption, its text,
//                                     the IDs of its visible buttons and "LEFT TOP WIDTH HEIGHT"
//                                     of its icon on the screen ("none" without one)
//   expect-no-error-box SECONDS       waits until no error box is shown
//   accessible N                      what a screen reader reads for EditN through MSAA, one
//                                     line each: name, description, role (number and
//                                     text), value, state
//                                     ("read-only" or "editable", then "focusable" if it is)
//   announcements SECONDS             listens for up to SECONDS (or until the window is gone)
//                                     as a screen reader does, out of process; prints "listening"
//                                     once hooked, then a line per event as it comes: "key TICK"
//                                     for each key pressed, "announced TICK NAME VALUE" for a
//                                     live-region event of the program, with what the event's
//                                     object reads then (TICK: the event's GetTickCount time)
//   modules                           the full path of every module loaded in the program
//   tick                              the GetTickCount time now, the clock of the "key" lines
// Exit codes: 0 as expected, 1 wrong usage, 2 no main window, 3 expectation not met in time.
#include <windows.h>

#include <oleacc.h>
#include <psapi.h>

#include <chrono>
#include <cstdio>
#include <cwchar>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "probe_output.h"

namespace {

constexpr int kExitOk = 0;
constexpr int kExitUsage = 1;
constexpr int kExitNoWindow = 2;
constexpr int kExitNotMet = 3;

constexpr int kFieldCount = 10;
constexpr int kFirstFieldId = 1001;
// The standard message box's text control.
constexpr int kMessageBoxTextId = 0xFFFF;
// A program busy for longer than this counts as hung.
constexpr UINT kSendTimeoutMs = 5000;

struct NoMainWindow {};

void WriteError(const std::wstring& text) {
  fwprintf(stderr, L"window_probe: %ls\n", text.c_str());
}

std::wstring ClassName(HWND window) {
  wchar_t name[256] = {};
  GetClassNameW(window, name, 256);
  return name;
}

// WM_GETTEXT is marshalled between processes; the timeout keeps a hung program from hanging the
// test as well.
std::wstring WindowText(HWND window) {
  DWORD_PTR length = 0;
  if (!SendMessageTimeoutW(window, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, kSendTimeoutMs,
                           &length)) {
    return {};
  }
  std::wstring text(length + 1, L'\0');
  DWORD_PTR copied = 0;
  SendMessageTimeoutW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()),
                      SMTO_ABORTIFHUNG, kSendTimeoutMs, &copied);
  text.resize(copied);
  return text;
}

HWND FindMainWindow() {
  HWND main = FindWindowW(L"TForm1", nullptr);
  if (main == nullptr) throw NoMainWindow{};
  return main;
}

std::vector<std::wstring> FieldTexts(HWND main) {
  std::vector<std::wstring> texts;
  for (int n = 0; n < kFieldCount; ++n) {
    HWND field = GetDlgItem(main, kFirstFieldId + n);
    texts.push_back(field != nullptr ? WindowText(field) : L"<missing>");
  }
  return texts;
}

std::wstring FocusDescription(HWND main) {
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  if (!GetGUIThreadInfo(GetWindowThreadProcessId(main, nullptr), &info) ||
      info.hwndFocus == nullptr) {
    return L"none";
  }
  HWND focus = info.hwndFocus;
  const int id = GetDlgCtrlID(focus);
  std::wstring name;
  if (GetParent(focus) == main && id >= kFirstFieldId && id < kFirstFieldId + kFieldCount) {
    name = L"Edit" + std::to_wstring(id - kFirstFieldId + 1);
  } else {
    return ClassName(focus) + L"#" + std::to_wstring(id);
  }
  DWORD_PTR selection = 0;
  SendMessageTimeoutW(focus, EM_GETSEL, 0, 0, SMTO_ABORTIFHUNG, kSendTimeoutMs, &selection);
  return name + L" " + std::to_wstring(LOWORD(selection)) + L" " +
         std::to_wstring(HIWORD(selection));
}

// The error box: a visible standard dialog owned by the main window or by its owner, the hidden
// application window.
HWND FindErrorBox(HWND main) {
  struct Search {
    HWND main;
    HWND application;
    HWND found;
  } search{main, GetWindow(main, GW_OWNER), nullptr};
  EnumWindows(
      [](HWND window, LPARAM data) -> BOOL {
        auto& s = *reinterpret_cast<Search*>(data);
        const HWND owner = GetWindow(window, GW_OWNER);
        if (IsWindowVisible(window) && ClassName(window) == L"#32770" && owner != nullptr &&
            (owner == s.main || owner == s.application)) {
          s.found = window;
          return FALSE;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

std::wstring VisibleButtonIds(HWND box) {
  std::wstring ids;
  for (HWND child = GetWindow(box, GW_CHILD); child != nullptr;
       child = GetWindow(child, GW_HWNDNEXT)) {
    if (ClassName(child) == L"Button" && IsWindowVisible(child)) {
      if (!ids.empty()) ids += L" ";
      ids += std::to_wstring(GetDlgCtrlID(child));
    }
  }
  return ids;
}

std::wstring IconRectangle(HWND box) {
  for (HWND child = GetWindow(box, GW_CHILD); child != nullptr;
       child = GetWindow(child, GW_HWNDNEXT)) {
    RECT rect{};
    if (ClassName(child) == L"Static" && IsWindowVisible(child) &&
        (GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON &&
        GetWindowRect(child, &rect)) {
      return std::to_wstring(rect.left) + L" " + std::to_wstring(rect.top) + L" " +
             std::to_wstring(rect.right - rect.left) + L" " +
             std::to_wstring(rect.bottom - rect.top);
    }
  }
  return L"none";
}

// Polls until `met` holds or the time is up; checks once more at the deadline.
template <typename Condition>
bool WaitFor(double seconds, Condition met) {
  const auto deadline = std::chrono::steady_clock::now() +
                        std::chrono::milliseconds(static_cast<long long>(seconds * 1000));
  while (!met()) {
    if (std::chrono::steady_clock::now() >= deadline) return met();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return true;
}

// One of the field's accessible texts; "<error 0x...>" where the object refuses it.
template <typename Getter>
std::wstring AccessibleText(Getter get) {
  BSTR text = nullptr;
  const HRESULT result = get(&text);
  if (FAILED(result)) {
    wchar_t code[32];
    swprintf(code, 32, L"<error 0x%08lX>", static_cast<unsigned long>(result));
    return code;
  }
  std::wstring copy = text != nullptr ? std::wstring(text, SysStringLen(text)) : L"";
  SysFreeString(text);
  return copy;
}

// What a screen reader finds for the field: the object that AccessibleObjectFromWindow gives
// from this other process, as an MSAA client gets it.
std::vector<std::wstring> AccessibleDescription(HWND field) {
  IAccessible* object = nullptr;
  const HRESULT found =
      AccessibleObjectFromWindow(field, static_cast<DWORD>(OBJID_CLIENT), __uuidof(IAccessible),
                                 reinterpret_cast<void**>(&object));
  if (FAILED(found) || object == nullptr) {
    wchar_t code[64];
    swprintf(code, 64, L"AccessibleObjectFromWindow failed: 0x%08lX",
             static_cast<unsigned long>(found));
    throw std::runtime_error(std::string(code, code + wcslen(code)));
  }
  VARIANT self;
  VariantInit(&self);
  self.vt = VT_I4;
  self.lVal = CHILDID_SELF;
  std::vector<std::wstring> lines;
  lines.push_back(AccessibleText([&](BSTR* out) { return object->get_accName(self, out); }));
  lines.push_back(AccessibleText([&](BSTR* out) { return object->get_accDescription(self, out); }));
  VARIANT role;
  VariantInit(&role);
  if (SUCCEEDED(object->get_accRole(self, &role)) && role.vt == VT_I4) {
    wchar_t text[128] = {};
    GetRoleTextW(static_cast<DWORD>(role.lVal), text, 128);
    lines.push_back(std::to_wstring(role.lVal) + L" " + text);
  } else {
    lines.push_back(L"<no role>");
  }
  VariantClear(&role);
  lines.push_back(AccessibleText([&](BSTR* out) { return object->get_accValue(self, out); }));
  VARIANT state;
  VariantInit(&state);
  if (SUCCEEDED(object->get_accState(self, &state)) && state.vt == VT_I4) {
    std::wstring words = (state.lVal & STATE_SYSTEM_READONLY) ? L"read-only" : L"editable";
    if (state.lVal & STATE_SYSTEM_FOCUSABLE) words += L" focusable";
    lines.push_back(words);
  } else {
    lines.push_back(L"<no state>");
  }
  VariantClear(&state);
  object->Release();
  return lines;
}

// EVENT_OBJECT_LIVEREGIONCHANGED, declared by the headers for Windows 8 and later only.
constexpr DWORD kLiveRegionChanged = 0x8019;

DWORD g_program = 0;

// What the event's object reads now: its name, a space, its value.
std::wstring EventObjectText(HWND window, LONG object_id, LONG child_id) {
  IAccessible* object = nullptr;
  VARIANT child;
  VariantInit(&child);
  if (FAILED(AccessibleObjectFromEvent(window, static_cast<DWORD>(object_id),
                                       static_cast<DWORD>(child_id), &object, &child)) ||
      object == nullptr) {
    return L"<no object>";
  }
  const std::wstring name =
      AccessibleText([&](BSTR* out) { return object->get_accName(child, out); });
  const std::wstring value =
      AccessibleText([&](BSTR* out) { return object->get_accValue(child, out); });
  VariantClear(&child);
  object->Release();
  return name + L" " + value;
}

void CALLBACK OnLiveRegionChanged(HWINEVENTHOOK, DWORD, HWND window, LONG object_id, LONG child_id,
                                  DWORD, DWORD time) {
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  if (process != g_program) return;
  WriteUtf8(L"announced " + std::to_wstring(time) + L" " +
            EventObjectText(window, object_id, child_id));
}

// The time of each key press, on the same clock as the events', to tell how long the typing
// had paused before an announcement.
LRESULT CALLBACK OnKey(int code, WPARAM wparam, LPARAM lparam) {
  if (code == HC_ACTION && (wparam == WM_KEYDOWN || wparam == WM_SYSKEYDOWN))
    WriteUtf8(L"key " + std::to_wstring(reinterpret_cast<KBDLLHOOKSTRUCT*>(lparam)->time));
  return CallNextHookEx(nullptr, code, wparam, lparam);
}

// Where each library in the window's process was loaded from; nothing if the process cannot be
// read.
std::optional<std::vector<std::wstring>> ModulePaths(HWND window) {
  DWORD process_id = 0;
  GetWindowThreadProcessId(window, &process_id);
  HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, process_id);
  if (process == nullptr) return std::nullopt;
  // Far more than a program of a few system libraries loads.
  std::vector<HMODULE> modules(1024);
  const DWORD room = static_cast<DWORD>(modules.size() * sizeof(HMODULE));
  DWORD needed = 0;
  std::optional<std::vector<std::wstring>> paths;
  if (K32EnumProcessModules(process, modules.data(), room, &needed) && needed <= room) {
    modules.resize(needed / sizeof(HMODULE));
    paths.emplace();
    for (HMODULE module : modules) {
      wchar_t path[MAX_PATH * 2] = {};
      if (K32GetModuleFileNameExW(process, module, path, MAX_PATH * 2) > 0) paths->push_back(path);
    }
  }
  CloseHandle(process);
  return paths;
}

// Out of process, as a screen reader's hooks are: the events arrive as messages to this thread.
// (Under Wine 8 a hook limited to the program's process id gets nothing, so the hook takes every
// process and the callback picks the program's.)
int ListenForAnnouncements(HWND main, double seconds) {
  GetWindowThreadProcessId(main, &g_program);
  HWINEVENTHOOK events = SetWinEventHook(kLiveRegionChanged, kLiveRegionChanged, nullptr,
                                         OnLiveRegionChanged, 0, 0, WINEVENT_OUTOFCONTEXT);
  HHOOK keys = SetWindowsHookExW(WH_KEYBOARD_LL, OnKey, GetModuleHandleW(nullptr), 0);
  if (events == nullptr || keys == nullptr) {
    WriteError(L"could not hook the events or the keyboard");
    return kExitNotMet;
  }
  WriteUtf8(L"listening");
  const ULONGLONG deadline = GetTickCount64() + static_cast<ULONGLONG>(seconds * 1000);
  while (IsWindow(main) && GetTickCount64() < deadline) {
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 100, QS_ALLINPUT);
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
  }
  UnhookWindowsHookEx(keys);
  UnhookWinEvent(events);
  return kExitOk;
}

std::optional<int> ParseFieldNumber(const std::wstring& text) {
  wchar_t* end = nullptr;
  const long n = std::wcstol(text.c_str(), &end, 10);
  if (end == text.c_str() || *end != L'\0' || n < 1 || n > kFieldCount) return std::nullopt;
  return static_cast<int>(n);
}

std::optional<double> ParseSeconds(const wchar_t* text) {
  wchar_t* end = nullptr;
  const double seconds = std::wcstod(text, &end);
  if (end == text || *end != L'\0' || !(seconds >= 0)) return std::nullopt;
  return seconds;
}

int Run(const std::vector<std::wstring>& args) {
  const std::wstring command = args.empty() ? L"" : args[0];
  const size_t arity = args.size() - (args.empty() ? 0 : 1);
  std::optional<double> seconds;
  if (arity >= 1) seconds = ParseSeconds(args[1].c_str());

  if (command == L"wait-window" && arity == 1 && seconds) {
    const bool shown = WaitFor(*seconds, [] {
      HWND main = FindWindowW(L"TForm1", nullptr);
      return main != nullptr && IsWindowVisible(main);
    });
    if (!shown) WriteError(L"no visible TForm1 window");
    return shown ? kExitOk : kExitNoWindow;
  }
  if (command == L"fields" && arity == 0) {
    for (const auto& text : FieldTexts(FindMainWindow())) WriteUtf8(text);
    return kExitOk;
  }
  if (command == L"expect-fields" && arity == 1 + kFieldCount && seconds) {
    HWND main = FindMainWindow();
    const std::vector<std::wstring> expected(args.begin() + 2, args.end());
    std::vector<std::wstring> seen;
    const bool met = WaitFor(*seconds, [&] {
      seen = FieldTexts(main);
      return seen == expected;
    });
    for (const auto& text : seen) WriteUtf8(text);
    return met ? kExitOk : kExitNotMet;
  }
  if (command == L"focus" && arity == 0) {
    WriteUtf8(FocusDescription(FindMainWindow()));
    return kExitOk;
  }
  if (command == L"expect-focus" && arity == 4 && seconds) {
    HWND main = FindMainWindow();
    const std::wstring expected = args[2] + L" " + args[3] + L" " + args[4];
    std::wstring seen;
    const bool met = WaitFor(*seconds, [&] {
      seen = FocusDescription(main);
      return seen == expected;
    });
    WriteUtf8(seen);
    return met ? kExitOk : kExitNotMet;
  }
  if (command == L"click-point" && arity == 1 && ParseFieldNumber(args[1])) {
    HWND field = GetDlgItem(FindMainWindow(), kFirstFieldId + *ParseFieldNumber(args[1]) - 1);
    RECT rect{};
    if (field == nullptr || !GetWindowRect(field, &rect)) {
      WriteError(L"no such field");
      return kExitNotMet;
    }
    // Near the right edge, so that a click there puts the caret after the text.
    WriteUtf8(std::to_wstring(rect.right - 6) + L" " +
              std::to_wstring((rect.top + rect.bottom) / 2));
    return kExitOk;
  }
  if (command == L"caption" && arity == 0) {
    WriteUtf8(WindowText(FindMainWindow()));
    return kExitOk;
  }
  if (command == L"title" && arity == 0) {
    HWND owner = GetWindow(FindMainWindow(), GW_OWNER);
    if (owner == nullptr || ClassName(owner) != L"TApplication") {
      WriteError(L"the main window has no owner of class TApplication");
      return kExitNotMet;
    }
    WriteUtf8(WindowText(owner));
    return kExitOk;
  }
  if (command == L"error-box" && arity == 1 && seconds) {
    HWND main = FindMainWindow();
    HWND box = nullptr;
    if (!WaitFor(*seconds, [&] { return (box = FindErrorBox(main)) != nullptr; })) {
      WriteError(L"no error box");
      return kExitNotMet;
    }
    WriteUtf8(WindowText(box));
    HWND text = GetDlgItem(box, kMessageBoxTextId);
    WriteUtf8(text != nullptr ? WindowText(text) : L"<no text control>");
    WriteUtf8(VisibleButtonIds(box));
    WriteUtf8(IconRectangle(box));
    return kExitOk;
  }
  if (command == L"expect-no-error-box" && arity == 1 && seconds) {
    HWND main = FindMainWindow();
    const bool gone = WaitFor(*seconds, [&] { return FindErrorBox(main) == nullptr; });
    if (!gone) WriteError(L"the error box is still shown");
    return gone ? kExitOk : kExitNotMet;
  }
  if (command == L"accessible" && arity == 1 && ParseFieldNumber(args[1])) {
    HWND field = GetDlgItem(FindMainWindow(), kFirstFieldId + *ParseFieldNumber(args[1]) - 1);
    if (field == nullptr) {
      WriteError(L"no such field");
      return kExitNotMet;
    }
    try {
      for (const auto& line : AccessibleDescription(field)) WriteUtf8(line);
    } catch (const std::runtime_error& failure) {
      const std::string what = failure.what();
      WriteError(std::wstring(what.begin(), what.end()));
      return kExitNotMet;
    }
    return kExitOk;
  }
  if (command == L"announcements" && arity == 1 && seconds)
    return ListenForAnnouncements(FindMainWindow(), *seconds);
  if (command == L"tick" && arity == 0) {
    WriteUtf8(std::to_wstring(GetTickCount()));
    return kExitOk;
  }
  if (command == L"modules" && arity == 0) {
    const std::optional<std::vector<std::wstring>> modules = ModulePaths(FindMainWindow());
    if (!modules) {
      WriteError(L"could not list the program's modules");
      return kExitNotMet;
    }
    for (const auto& path : *modules) WriteUtf8(path);
    return kExitOk;
  }
  WriteError(L"unknown command or wrong arguments; see the comment at the top of window_probe.cpp");
  return kExitUsage;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  // For the MSAA client: the accessible objects arrive through COM.
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  try {
    return Run(std::vector<std::wstring>(argv + 1, argv + argc));
  } catch (const NoMainWindow&) {
    WriteError(L"no TForm1 window");
    return kExitNoWindow;
  }
}
