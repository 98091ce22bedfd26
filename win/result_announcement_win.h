#pragma once

#include <windows.h>

#include <oleauto.h>
#include <unknwn.h>

#include <string>
#include <string_view>

#include "result_announcement.h"

namespace mirnavo::win {

// UI Automation's notification, where the system has it (Windows 10 1709 and later); both null
// elsewhere. Raw pointers and ints: the SDK's declarations are missing from older headers.
struct UiaNotification {
  using HostProviderFromHwnd = HRESULT(WINAPI*)(HWND, IUnknown**);
  using RaiseNotificationEvent = HRESULT(WINAPI*)(IUnknown*, int, int, BSTR, BSTR);
  HostProviderFromHwnd host_provider = nullptr;
  RaiseNotificationEvent raise = nullptr;
};

// Looked up at run time, so that the program starts on a system without it.
UiaNotification LoadUiaNotification();

// Tells screen readers the new difference once the typing pauses, by ResultAnnouncer's rule. The
// pause is a timer on window, which passes its WM_TIMER with kTimerId to PauseElapsed. Where the
// system has no UI Automation notification, the difference field raises MSAA's live-region event
// instead: its accessible name and value are the announcement.
class ResultNotice {
 public:
  static constexpr UINT_PTR kTimerId = 22;

  ResultNotice(HWND window, HWND difference_field, std::string name, std::string difference,
               UiaNotification uia);
  ~ResultNotice();
  ResultNotice(const ResultNotice&) = delete;
  ResultNotice& operator=(const ResultNotice&) = delete;

  void ResultsChanged(std::string_view difference) { Restart(rule_.ResultsChanged(difference)); }
  void CompositionChanged(bool composing) { Restart(rule_.CompositionChanged(composing)); }
  void ErrorBoxChanged(bool open) { Restart(rule_.ErrorBoxChanged(open)); }
  void PauseElapsed();

 private:
  void Restart(bool start);
  bool RaiseUiaNotification(const std::string& text) const;

  HWND window_;
  HWND difference_field_;
  ResultAnnouncer rule_;
  UiaNotification uia_;
};

}  // namespace mirnavo::win
