#include "result_announcement_win.h"

#include <utility>

#include "system_library.h"
#include "utf.h"

namespace mirnavo::win {
namespace {

// From the SDK's uiautomationcoreapi.h: a result that is spoken, and only the newest of them
// when several wait, so a reader that falls behind skips the stale differences.
constexpr int kNotificationKindActionCompleted = 2;
constexpr int kNotificationProcessingImportantMostRecent = 1;
// EVENT_OBJECT_LIVEREGIONCHANGED, which the headers declare for Windows 8 and later only; older
// systems pass it on to hooks all the same.
constexpr DWORD kLiveRegionChanged = 0x8019;

}  // namespace

UiaNotification LoadUiaNotification() {
  UiaNotification found;
  found.host_provider = SystemFunction<UiaNotification::HostProviderFromHwnd>(
      L"UIAutomationCore.dll", "UiaHostProviderFromHwnd");
  found.raise = SystemFunction<UiaNotification::RaiseNotificationEvent>(
      L"UIAutomationCore.dll", "UiaRaiseNotificationEvent");
  if (found.host_provider == nullptr || found.raise == nullptr) return {};
  return found;
}

ResultNotice::ResultNotice(HWND window, HWND difference_field, std::string name,
                           std::string difference, UiaNotification uia)
    : window_(window),
      difference_field_(difference_field),
      rule_(std::move(name), std::move(difference)),
      uia_(uia) {}

ResultNotice::~ResultNotice() {
  if (IsWindow(window_)) KillTimer(window_, kTimerId);
}

void ResultNotice::Restart(bool start) {
  // Setting the timer again with the same id starts its interval anew.
  if (start) SetTimer(window_, kTimerId, kAnnouncementPauseMilliseconds, nullptr);
}

void ResultNotice::PauseElapsed() {
  KillTimer(window_, kTimerId);  // once per pause, not every interval
  const std::string text = rule_.PauseElapsed();
  if (text.empty()) return;
  if (RaiseUiaNotification(text)) return;
  NotifyWinEvent(kLiveRegionChanged, difference_field_, OBJID_CLIENT, CHILDID_SELF);
}

bool ResultNotice::RaiseUiaNotification(const std::string& text) const {
  if (uia_.host_provider == nullptr || uia_.raise == nullptr) return false;
  IUnknown* provider = nullptr;
  if (FAILED(uia_.host_provider(difference_field_, &provider)) || provider == nullptr) return false;
  const std::wstring wide = WideFromUtf8(text);
  BSTR display = SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
  BSTR activity = SysAllocString(L"Mirnavo.Difference");
  const HRESULT raised = uia_.raise(provider, kNotificationKindActionCompleted,
                                    kNotificationProcessingImportantMostRecent, display, activity);
  SysFreeString(activity);
  SysFreeString(display);
  provider->Release();
  return SUCCEEDED(raised);
}

}  // namespace mirnavo::win
