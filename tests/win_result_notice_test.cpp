// The Windows announcement of a new difference: how it reaches screen readers with UI
// Automation's notification, without it (the live-region event on the difference field), and
// that the pause, the error box and a composition hold it back. The timer and the events are
// real; the UI Automation functions are stand-ins that record their calls.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "result_announcement_win.h"

namespace mirnavo::win {
namespace {

constexpr DWORD kLiveRegionChanged = 0x8019;

struct LiveRegionEvent {
  HWND window;
  LONG object;
};
std::vector<LiveRegionEvent> g_live_region_events;
// The test's own events, raised on this window with a running number as the child, are the
// sentinels that tell when the events raised before them have all arrived.
HWND g_sentinel_window = nullptr;
LONG g_last_sentinel = 0;

void CALLBACK OnLiveRegionChanged(HWINEVENTHOOK, DWORD, HWND window, LONG object, LONG child, DWORD,
                                  DWORD) {
  if (window == g_sentinel_window)
    g_last_sentinel = child;
  else
    g_live_region_events.push_back({window, object});
}

// A provider with nothing but a reference count: the notification stand-in only passes it on.
class FakeProvider final : public IUnknown {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** out) override {
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(++references); }
  ULONG STDMETHODCALLTYPE Release() override { return static_cast<ULONG>(--references); }
  int references = 0;
};

FakeProvider g_provider;
HWND g_provider_window = nullptr;
HRESULT g_host_result = S_OK;
struct Notification {
  IUnknown* provider;
  int kind;
  int processing;
  std::wstring text;
};
std::vector<Notification> g_notifications;

HRESULT WINAPI FakeHostProvider(HWND window, IUnknown** provider) {
  g_provider_window = window;
  if (FAILED(g_host_result)) return g_host_result;
  g_provider.AddRef();
  *provider = &g_provider;
  return S_OK;
}

HRESULT WINAPI FakeRaise(IUnknown* provider, int kind, int processing, BSTR text, BSTR) {
  g_notifications.push_back({provider, kind, processing, std::wstring(text, SysStringLen(text))});
  return S_OK;
}

class ResultNoticeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_live_region_events.clear();
    g_last_sentinel = 0;
    g_notifications.clear();
    g_provider_window = nullptr;
    g_host_result = S_OK;
    g_provider.references = 0;
    window_ = CreateWindowExW(0, L"STATIC", L"", WS_OVERLAPPED, 0, 0, 100, 100, nullptr, nullptr,
                              GetModuleHandleW(nullptr), nullptr);
    field_ = CreateWindowExW(0, L"EDIT", L"0", WS_CHILD, 0, 0, 50, 20, window_, nullptr,
                             GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(field_, nullptr);
    g_sentinel_window = window_;
    // Out of context, as a screen reader's; every process, which Wine needs to deliver any.
    hook_ = SetWinEventHook(kLiveRegionChanged, kLiveRegionChanged, nullptr, OnLiveRegionChanged, 0,
                            0, WINEVENT_OUTOFCONTEXT);
    ASSERT_NE(hook_, nullptr);
  }
  void TearDown() override {
    UnhookWinEvent(hook_);
    DestroyWindow(window_);
  }

  // Handles this thread's messages, the notice's timer as the window would, until done() or 10 s.
  bool PumpUntil(ResultNotice& notice, const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
      if (std::chrono::steady_clock::now() >= deadline) return false;
      MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
      MSG message;
      while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_TIMER && message.hwnd == window_ &&
            message.wParam == ResultNotice::kTimerId) {
          ++pauses_elapsed_;
          notice.PauseElapsed();
        } else {
          DispatchMessageW(&message);
        }
      }
    }
    return true;
  }

  // Pumps until every event raised so far has arrived: out-of-context events come as messages,
  // in the order they were raised, so they have once a sentinel raised now has.
  bool PumpUntilEventsArrive(ResultNotice& notice) {
    const LONG sentinel = ++sentinels_raised_;
    NotifyWinEvent(kLiveRegionChanged, window_, OBJID_CLIENT, sentinel);
    return PumpUntil(notice, [sentinel] { return g_last_sentinel == sentinel; });
  }

  HWND window_ = nullptr;
  HWND field_ = nullptr;
  HWINEVENTHOOK hook_ = nullptr;
  int pauses_elapsed_ = 0;
  LONG sentinels_raised_ = 0;
};

TEST_F(ResultNoticeTest, WithoutUiaTheDifferenceFieldRaisesALiveRegionEventAfterThePause) {
  ResultNotice notice(window_, field_, "燃料代金差", "0", UiaNotification{});
  const auto changed = std::chrono::steady_clock::now();
  notice.ResultsChanged("1446.39");
  ASSERT_TRUE(PumpUntil(notice, [] { return !g_live_region_events.empty(); }));
  const auto waited = std::chrono::steady_clock::now() - changed;
  // Timers never fire early under Wine; on Windows they may by a tick of the system clock.
  EXPECT_GE(waited, std::chrono::milliseconds(kAnnouncementPauseMilliseconds - 20));
  ASSERT_TRUE(PumpUntilEventsArrive(notice));
  ASSERT_EQ(g_live_region_events.size(), 1u);
  EXPECT_EQ(g_live_region_events[0].window, field_);
  EXPECT_EQ(g_live_region_events[0].object, OBJID_CLIENT);
  // The same difference again: its pause elapses in silence.
  notice.ResultsChanged("1446.39");
  ASSERT_TRUE(PumpUntil(notice, [this] { return pauses_elapsed_ == 2; }));
  ASSERT_TRUE(PumpUntilEventsArrive(notice));
  EXPECT_EQ(g_live_region_events.size(), 1u);
}

TEST_F(ResultNoticeTest, WithUiaTheNotificationCarriesTheNameAndDifferenceAlone) {
  ResultNotice notice(window_, field_, "燃料代金差", "0", {FakeHostProvider, FakeRaise});
  notice.ResultsChanged("1446.39");
  ASSERT_TRUE(PumpUntil(notice, [] { return !g_notifications.empty(); }));
  ASSERT_TRUE(PumpUntilEventsArrive(notice));
  ASSERT_EQ(g_notifications.size(), 1u);
  EXPECT_EQ(g_notifications[0].text, L"燃料代金差 1446.39");
  EXPECT_EQ(g_notifications[0].provider, &g_provider);
  EXPECT_EQ(g_notifications[0].kind, 2);        // action completed
  EXPECT_EQ(g_notifications[0].processing, 1);  // the most recent only
  EXPECT_EQ(g_provider_window, field_);
  EXPECT_EQ(g_provider.references, 0);
  EXPECT_TRUE(g_live_region_events.empty());
}

TEST_F(ResultNoticeTest, WhenUiaHasNoProviderTheLiveRegionStandsIn) {
  g_host_result = E_FAIL;
  ResultNotice notice(window_, field_, "燃料代金差", "0", {FakeHostProvider, FakeRaise});
  notice.ResultsChanged("1446.39");
  ASSERT_TRUE(PumpUntil(notice, [] { return !g_live_region_events.empty(); }));
  ASSERT_TRUE(PumpUntilEventsArrive(notice));
  EXPECT_TRUE(g_notifications.empty());
  ASSERT_EQ(g_live_region_events.size(), 1u);
  EXPECT_EQ(g_live_region_events[0].window, field_);
}

// The error box and a composition hold the announcement back while they last, however long the
// pause has been, and their end lets it come after a pause of its own.
struct HoldCase {
  const char* what;
  void (ResultNotice::*change)(bool);
};

void PrintTo(const HoldCase& hold, std::ostream* out) { *out << hold.what; }

class ResultNoticeHoldTest : public ResultNoticeTest,
                             public ::testing::WithParamInterface<HoldCase> {};

TEST_P(ResultNoticeHoldTest, NothingWhileItLastsAndTheDifferenceOnceAfter) {
  ResultNotice notice(window_, field_, "燃料代金差", "0", UiaNotification{});
  notice.ResultsChanged("1446.39");   // the pause starts
  (notice.*GetParam().change)(true);  // and the hold begins within it
  ASSERT_TRUE(PumpUntil(notice, [this] { return pauses_elapsed_ == 1; }));
  ASSERT_TRUE(PumpUntilEventsArrive(notice));
  EXPECT_TRUE(g_live_region_events.empty());
  (notice.*GetParam().change)(false);
  ASSERT_TRUE(PumpUntil(notice, [] { return !g_live_region_events.empty(); }));
  ASSERT_TRUE(PumpUntilEventsArrive(notice));
  EXPECT_EQ(g_live_region_events.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Holds, ResultNoticeHoldTest,
                         ::testing::Values(HoldCase{"ErrorBox", &ResultNotice::ErrorBoxChanged},
                                           HoldCase{"Composition",
                                                    &ResultNotice::CompositionChanged}),
                         [](const auto& test_case) { return std::string(test_case.param.what); });

}  // namespace
}  // namespace mirnavo::win
