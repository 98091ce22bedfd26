// The Windows program's main window, driven through the Windows API as the edit controls and the
// dialog manager drive it: what a change runs, what the window's own writes run, the tab order,
// the layout's size and a change of resolution, and how failures and destruction leave it.
#include <gtest/gtest.h>

#include <memory>
#include <new>
#include <string>
#include <vector>

#include "application.h"
#include "dpi.h"
#include "exceptions.h"
#include "failing_allocation.h"
#include "fonts.h"
#include "number_format.h"
#include "scaling.h"
#include "unit1.h"

namespace mirnavo::win {
namespace {

HWND Field(const TForm1& form, int n) { return GetDlgItem(form.Handle(), 1000 + n); }

std::wstring TextOf(HWND window) {
  wchar_t text[256] = {};
  GetWindowTextW(window, text, 256);
  return text;
}

class WinShellTest : public ::testing::Test {
 protected:
  // A window whose change handlers count their runs and then do what run_ says.
  std::unique_ptr<TForm1> MakeForm(int dpi = 96) {
    return std::make_unique<TForm1>(GetModuleHandleW(nullptr), nullptr, face_, dpi,
                                    [this](FieldTexts& fields) {
                                      ++runs_;
                                      if (run_) run_(fields);
                                    });
  }

  FontFace face_ = ChooseFace(kForm1Definition.font_face);
  int runs_ = 0;
  std::function<void(FieldTexts&)> run_;
};

TEST_F(WinShellTest, BuildingTheWindowRunsNothingAndEveryFieldReadsZero) {
  const auto form = MakeForm();
  EXPECT_EQ(runs_, 0);
  for (int n = 1; n <= 10; ++n) EXPECT_EQ(TextOf(Field(*form, n)), L"0") << "Edit" << n;
}

TEST_F(WinShellTest, AChangeOfAnInputFieldRunsOnceAndOfAResultFieldNever) {
  const auto form = MakeForm();
  for (int n = 1; n <= 10; ++n) {
    runs_ = 0;
    // What the edit control does for a paste or a keystroke: new text, then EN_CHANGE.
    SetWindowTextW(Field(*form, n), L"12");
    EXPECT_EQ(runs_, n <= 5 ? 1 : 0) << "Edit" << n;
  }
}

TEST_F(WinShellTest, TheWindowsOwnWritesRunNoHandler) {
  const auto form = MakeForm();
  // Even a write into an input field, which the calculation never makes, must not re-enter it.
  run_ = [](FieldTexts& fields) {
    fields.WriteText(Field::Edit6, "28.46");
    fields.WriteText(Field::Edit1, "7");
  };
  SetWindowTextW(Field(*form, 2), L"350");
  EXPECT_EQ(runs_, 1);
  EXPECT_EQ(TextOf(Field(*form, 6)), L"28.46");
  EXPECT_EQ(TextOf(Field(*form, 1)), L"7");
}

TEST_F(WinShellTest, FieldTextsAreUtf8AtTheCoresBoundary) {
  const auto form = MakeForm();
  SetWindowTextW(Field(*form, 3), L"\uFF11\uFF14\uFF18");  // full-width 148
  EXPECT_EQ(form->ReadText(Field::Edit3), "\xEF\xBC\x91\xEF\xBC\x94\xEF\xBC\x98");
  form->WriteText(Field::Edit7, "\xE7\x87\x83");  // 燃
  EXPECT_EQ(TextOf(Field(*form, 7)), L"\u71C3");
}

TEST_F(WinShellTest, WritingTheSameTextKeepsTheSelection) {
  const auto form = MakeForm();
  SendMessageW(Field(*form, 8), EM_SETSEL, 0, 1);
  form->WriteText(Field::Edit8, "0");
  DWORD start = 99, end = 99;
  SendMessageW(Field(*form, 8), EM_GETSEL, reinterpret_cast<WPARAM>(&start),
               reinterpret_cast<LPARAM>(&end));
  EXPECT_EQ(start, 0u);
  EXPECT_EQ(end, 1u);
}

TEST_F(WinShellTest, AResultWrittenIntoAFieldShowsFromItsFirstCharacter) {
  const auto form = MakeForm();
  ShowWindow(form->Handle(), SW_SHOWNORMAL);
  SetForegroundWindow(form->Handle());
  HWND edit6 = Field(*form, 6);
  // Someone read the tail of a long result: the field is scrolled to its end.
  form->WriteText(Field::Edit6, "17636684144.57123456789");
  SetFocus(edit6);
  SendMessageW(edit6, EM_SETSEL, static_cast<WPARAM>(-1), -1);
  SendMessageW(edit6, EM_SCROLLCARET, 0, 0);
  ASSERT_GT(SendMessageW(edit6, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
  SetFocus(Field(*form, 2));
  form->WriteText(Field::Edit6, "26190477004.99987654321");
  EXPECT_EQ(SendMessageW(edit6, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
}

TEST_F(WinShellTest, TabVisitsTheInputFieldsRowByRowAndWraps) {
  const auto form = MakeForm();
  const std::vector<int> forward{2, 4, 3, 5, 1};
  HWND at = Field(*form, 1);
  for (int expected : forward) {
    at = GetNextDlgTabItem(form->Handle(), at, FALSE);
    EXPECT_EQ(GetDlgCtrlID(at), 1000 + expected);
  }
  for (auto it = forward.rbegin() + 1; it != forward.rend(); ++it) {
    at = GetNextDlgTabItem(form->Handle(), at, TRUE);
    EXPECT_EQ(GetDlgCtrlID(at), 1000 + *it);
  }
  // From a result field, which only the mouse can focus, Tab goes to Edit1, Shift+Tab to Edit5.
  EXPECT_EQ(GetDlgCtrlID(GetNextDlgTabItem(form->Handle(), Field(*form, 8), FALSE)), 1001);
  EXPECT_EQ(GetDlgCtrlID(GetNextDlgTabItem(form->Handle(), Field(*form, 8), TRUE)), 1005);
}

TEST_F(WinShellTest, ResultFieldsAreReadOnlyAndInputFieldsAreNot) {
  const auto form = MakeForm();
  for (int n = 1; n <= 10; ++n) {
    const LONG_PTR style = GetWindowLongPtrW(Field(*form, n), GWL_STYLE);
    EXPECT_EQ((style & ES_READONLY) != 0, n > 5) << "Edit" << n;
    EXPECT_EQ((style & WS_TABSTOP) != 0, n <= 5) << "Edit" << n;
    EXPECT_NE(style & ES_AUTOHSCROLL, 0) << "Edit" << n;
  }
}

struct SizeCase {
  int dpi;
  SIZE client;
  int edit8_left;
  int edit8_right;
};

class WinShellSizeTest : public WinShellTest, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(WinShellSizeTest, ClientAreaIsTheControlsBoundingBox) {
  // The sizes the Qt program has with the same face: the two shells share the rule.
  if (face_.name != L"IPAPGothic") GTEST_SKIP() << "sizes known for IPAPGothic only";
  const SizeCase& c = GetParam();
  const auto form = MakeForm(c.dpi);
  RECT client{};
  GetClientRect(form->Handle(), &client);
  EXPECT_EQ(client.right, c.client.cx);
  EXPECT_EQ(client.bottom, c.client.cy);
  RECT edit8{};
  GetWindowRect(Field(*form, 8), &edit8);
  MapWindowPoints(nullptr, form->Handle(), reinterpret_cast<POINT*>(&edit8), 2);
  EXPECT_EQ(edit8.left, c.edit8_left);
  EXPECT_EQ(edit8.right, c.edit8_right);
}

INSTANTIATE_TEST_SUITE_P(Resolutions, WinShellSizeTest,
                         ::testing::Values(SizeCase{96, {382, 134}, 303, 374},
                                           SizeCase{120, {471, 165}, 373, 460}));

struct ControlPlace {
  RECT bounds;
  LONG font_height;
};

// Where each control of the window is and how high its font is, by control ID.
std::vector<std::pair<int, ControlPlace>> ControlPlaces(HWND window) {
  std::vector<std::pair<int, ControlPlace>> places;
  for (HWND child = GetWindow(window, GW_CHILD); child != nullptr;
       child = GetWindow(child, GW_HWNDNEXT)) {
    RECT bounds{};
    GetWindowRect(child, &bounds);
    MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&bounds), 2);
    LOGFONTW font{};
    GetObjectW(reinterpret_cast<HFONT>(SendMessageW(child, WM_GETFONT, 0, 0)), sizeof font, &font);
    places.push_back({GetDlgCtrlID(child), {bounds, font.lfHeight}});
  }
  return places;
}

TEST_F(WinShellTest, AChangeOfResolutionLaysTheWindowOutAsAtStartUpThere) {
  const auto moved = MakeForm(96);
  const auto reference = MakeForm(144);
  const std::vector<std::pair<int, ControlPlace>> at_96 = ControlPlaces(moved->Handle());
  RECT suggested{300, 200, 300 + 600, 200 + 250};
  SendMessageW(moved->Handle(), WM_DPICHANGED, MAKEWPARAM(144, 144),
               reinterpret_cast<LPARAM>(&suggested));

  RECT client{};
  RECT expected_client{};
  GetClientRect(moved->Handle(), &client);
  GetClientRect(reference->Handle(), &expected_client);
  EXPECT_EQ(client.right, expected_client.right);
  EXPECT_EQ(client.bottom, expected_client.bottom);
  RECT outer{};
  GetWindowRect(moved->Handle(), &outer);
  EXPECT_EQ(outer.left, 300);
  EXPECT_EQ(outer.top, 200);

  const auto at_144 = ControlPlaces(moved->Handle());
  const auto expected = ControlPlaces(reference->Handle());
  ASSERT_EQ(at_144.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const auto& [id, place] = at_144[i];
    EXPECT_EQ(id, expected[i].first);
    const RECT& want = expected[i].second.bounds;
    EXPECT_TRUE(EqualRect(&place.bounds, &want)) << "control " << id;
    EXPECT_EQ(place.font_height, expected[i].second.font_height) << "control " << id;
    // The 96 dpi fonts were replaced, not merely kept beside the new ones.
    EXPECT_NE(place.font_height, at_96[i].second.font_height) << "control " << id;
  }
  // The size is fixed again, at the new one.
  MINMAXINFO limits{};
  SendMessageW(moved->Handle(), WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
  EXPECT_EQ(limits.ptMaxTrackSize.x, outer.right - outer.left);
  EXPECT_EQ(limits.ptMaxTrackSize.y, outer.bottom - outer.top);
}

TEST_F(WinShellTest, AWriteThatFailsLeavesTheHandlersRunning) {
  const auto form = MakeForm();
  // Too long to be stored without an allocation, so converting it to UTF-16 is what fails: the
  // field's own "0" and the comparison with it need none.
  const std::string text = "a text longer than a short string";
  testing::FailNextAllocation();
  EXPECT_THROW(form->WriteText(Field::Edit6, text), std::bad_alloc);
  testing::FailNextAllocation(false);
  EXPECT_EQ(TextOf(Field(*form, 6)), L"0");
  SetWindowTextW(Field(*form, 1), L"5");
  EXPECT_EQ(runs_, 1);
}

// Refuses the window of one class, as a system out of resources would, and notes the main window.
class CreationRefusal {
 public:
  explicit CreationRefusal(const wchar_t* refused_class) : refused_class_(refused_class) {
    current_ = this;
    hook_ = SetWindowsHookExW(WH_CBT, OnEvent, nullptr, GetCurrentThreadId());
  }
  ~CreationRefusal() {
    UnhookWindowsHookEx(hook_);
    current_ = nullptr;
  }
  HWND main_window() const { return main_window_; }

 private:
  static LRESULT CALLBACK OnEvent(int code, WPARAM wparam, LPARAM lparam) {
    if (code == HCBT_CREATEWND && current_ != nullptr) {
      const auto* create = reinterpret_cast<CBT_CREATEWNDW*>(lparam)->lpcs;
      if (!IS_INTRESOURCE(create->lpszClass)) {
        const std::wstring class_name = create->lpszClass;
        if (class_name == L"TForm1") current_->main_window_ = reinterpret_cast<HWND>(wparam);
        if (_wcsicmp(class_name.c_str(), current_->refused_class_) == 0) return 1;
      }
    }
    return CallNextHookEx(nullptr, code, wparam, lparam);
  }

  static inline CreationRefusal* current_ = nullptr;
  const wchar_t* refused_class_;
  HHOOK hook_ = nullptr;
  HWND main_window_ = nullptr;
};

TEST_F(WinShellTest, AControlThatCannotBeMadeFailsTheWindowAndLeavesNoWindowBehind) {
  HWND main_window = nullptr;
  std::string message;
  {
    CreationRefusal refusal(L"EDIT");
    try {
      MakeForm();
      ADD_FAILURE() << "the window was made without its fields";
    } catch (const Exception& failure) {
      message = failure.Message();
    }
    main_window = refusal.main_window();
  }
  EXPECT_EQ(message,
            "\u30A6\u30A3\u30F3\u30C9\u30A6\u3092\u4F5C\u6210\u3067\u304D\u307E\u305B\u3093");
  ASSERT_NE(main_window, nullptr);
  // The half-made window went with the failed construction, and with it the pointer to the
  // object that no longer exists.
  EXPECT_FALSE(IsWindow(main_window));
}

TEST_F(WinShellTest, AWindowDestroyedFromOutsideIsForgottenByItsObject) {
  auto application = std::make_unique<TApplication>(GetModuleHandleW(nullptr));
  auto form = std::make_unique<TForm1>(GetModuleHandleW(nullptr), application->Handle(), face_, 96,
                                       [](FieldTexts&) {});
  const HWND window = form->Handle();
  // Destroying the owner destroys the windows it owns.
  application.reset();
  EXPECT_FALSE(IsWindow(window));
  EXPECT_EQ(form->Handle(), nullptr);
  form.reset();
  // The main window's WM_DESTROY posted the quit message; later tests run modal loops.
  MSG quit;
  PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
}

// Records every error box this thread opens, with its caption and text, and closes it at once.
class ErrorBoxWatch {
 public:
  struct Box {
    std::wstring caption;
    std::wstring text;
  };

  ErrorBoxWatch() {
    current_ = this;
    hook_ = SetWindowsHookExW(WH_CBT, OnEvent, nullptr, GetCurrentThreadId());
  }
  ~ErrorBoxWatch() {
    UnhookWindowsHookEx(hook_);
    current_ = nullptr;
  }
  const std::vector<Box>& boxes() const { return boxes_; }

 private:
  static LRESULT CALLBACK OnEvent(int code, WPARAM wparam, LPARAM lparam) {
    if (code == HCBT_ACTIVATE && current_ != nullptr) {
      HWND window = reinterpret_cast<HWND>(wparam);
      wchar_t class_name[16] = {};
      GetClassNameW(window, class_name, 16);
      if (std::wstring(class_name) == L"#32770") {
        current_->boxes_.push_back({TextOf(window), TextOf(GetDlgItem(window, 0xFFFF))});
        PostMessageW(window, WM_CLOSE, 0, 0);
      }
    }
    return CallNextHookEx(nullptr, code, wparam, lparam);
  }

  static inline ErrorBoxWatch* current_ = nullptr;
  HHOOK hook_ = nullptr;
  std::vector<Box> boxes_;
};

TEST_F(WinShellTest, AFailureShowsOneBoxAndTheFieldKeepsTheText) {
  TApplication application(GetModuleHandleW(nullptr));
  const auto form = std::make_unique<TForm1>(GetModuleHandleW(nullptr), application.Handle(), face_,
                                             96, [](FieldTexts& fields) {
                                               fields.WriteText(Field::Edit6, "1");
                                               throw EZeroDivide("0 による浮動小数点数除算");
                                             });
  ErrorBoxWatch watch;
  SetWindowTextW(Field(*form, 4), L"0.0");
  ASSERT_EQ(watch.boxes().size(), 1u);
  EXPECT_EQ(watch.boxes()[0].caption, L"mirnavo_win_shell_tests");
  EXPECT_EQ(watch.boxes()[0].text,
            L"0 \u306B\u3088\u308B\u6D6E\u52D5\u5C0F\u6570\u70B9\u6570\u9664\u7B97.");
  EXPECT_EQ(TextOf(Field(*form, 4)), L"0.0");
  EXPECT_EQ(TextOf(Field(*form, 6)), L"1");
}

TEST_F(WinShellTest, AnAbortIsSilent) {
  run_ = [](FieldTexts&) { throw EAbort(""); };
  const auto form = MakeForm();
  ErrorBoxWatch watch;
  SetWindowTextW(Field(*form, 1), L"5");
  EXPECT_EQ(runs_, 1);
  EXPECT_TRUE(watch.boxes().empty());
}

TEST_F(WinShellTest, AFailureWhoseReportFailsStillShowsABoxAndTheWindowRunsOn) {
  const auto form = MakeForm();
  ErrorBoxWatch watch;
  // The report needs memory for the box's caption; the failure's own text needs none.
  run_ = [](FieldTexts&) {
    testing::FailNextAllocation();
    throw Exception("short");
  };
  SetWindowTextW(Field(*form, 1), L"5");
  testing::FailNextAllocation(false);
  ASSERT_EQ(watch.boxes().size(), 1u);
  EXPECT_EQ(watch.boxes()[0].caption, L"Mirnavo");
  EXPECT_EQ(watch.boxes()[0].text, L"");
  run_ = [](FieldTexts&) { throw Exception("short"); };
  SetWindowTextW(Field(*form, 1), L"6");
  EXPECT_EQ(runs_, 2);
  ASSERT_EQ(watch.boxes().size(), 2u);
  EXPECT_EQ(watch.boxes()[1].text, L"short.");
}

// One of the user's regional settings, changed the way the regional settings change it, for one
// test.
class ScopedUserLocaleInfo {
 public:
  ScopedUserLocaleInfo(LCTYPE type, const wchar_t* value) : type_(type) {
    GetLocaleInfoW(LOCALE_USER_DEFAULT, type_, saved_, 8);
    SetLocaleInfoW(LOCALE_USER_DEFAULT, type_, value);
  }
  ~ScopedUserLocaleInfo() { SetLocaleInfoW(LOCALE_USER_DEFAULT, type_, saved_); }

 private:
  LCTYPE type_;
  wchar_t saved_[8] = {};
};

TEST(WinApplicationTest, RegionalSettingsChangeRereadsTheNumberFormat) {
  ReadNumberFormat();
  ASSERT_EQ(CurrentNumberFormat().decimal_separator, '.');
  TApplication application(GetModuleHandleW(nullptr));
  {
    ScopedUserLocaleInfo comma(LOCALE_SDECIMAL, L",");
    // Another area's change leaves the format alone.
    SendMessageW(application.Handle(), WM_SETTINGCHANGE, 0,
                 reinterpret_cast<LPARAM>(L"WindowMetrics"));
    EXPECT_EQ(CurrentNumberFormat().decimal_separator, '.');
    SendMessageW(application.Handle(), WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(L"intl"));
    EXPECT_EQ(CurrentNumberFormat().decimal_separator, ',');
  }
  SendMessageW(application.Handle(), WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(L"intl"));
  EXPECT_EQ(CurrentNumberFormat().decimal_separator, '.');
}

TEST(WinApplicationTest, RegionalSettingsChangeRewritesTheMainWindowsResults) {
  ReadNumberFormat();
  ASSERT_EQ(CurrentNumberFormat().decimal_separator, '.');
  TApplication application(GetModuleHandleW(nullptr));
  TForm1 form(GetModuleHandleW(nullptr), application.Handle(),
              ChooseFace(kForm1Definition.font_face), 96);
  application.SetMainForm(&form);
  const auto fill = [&form](std::initializer_list<std::pair<int, const wchar_t*>> entries) {
    for (const auto& [n, text] : entries) SetWindowTextW(Field(form, n), text);
  };
  const auto results = [&form] {
    std::vector<std::wstring> texts;
    for (int n = 6; n <= 10; ++n) texts.push_back(TextOf(Field(form, n)));
    return texts;
  };
  fill({{1, L"150"}, {2, L"100"}, {4, L"15"}, {3, L"100"}, {5, L"20"}});
  ASSERT_EQ(results(),
            (std::vector<std::wstring>{L"6.67", L"5.00", L"1000.50", L"750.00", L"250.5"}));
  ErrorBoxWatch watch;
  {
    ScopedUserLocaleInfo comma(LOCALE_SDECIMAL, L",");
    ScopedUserLocaleInfo dot_groups(LOCALE_STHOUSAND, L".");
    SendMessageW(application.Handle(), WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(L"intl"));
    EXPECT_EQ(results(),
              (std::vector<std::wstring>{L"6,67", L"5,00", L"1000,50", L"750,00", L"250,5"}));
    // Row 2 is switched off and keeps its cost; the difference goes on reading it right.
    fill({{5, L"0"}, {1, L"300"}});
    EXPECT_TRUE(watch.boxes().empty());
    EXPECT_EQ(results(),
              (std::vector<std::wstring>{L"6,67", L"5,00", L"2001,00", L"750,00", L"1251"}));
  }
  SendMessageW(application.Handle(), WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(L"intl"));
  EXPECT_EQ(results(),
            (std::vector<std::wstring>{L"6.67", L"5.00", L"2001.00", L"750.00", L"1251"}));
  application.SetMainForm(nullptr);
}

TEST(WinApplicationTest, TheHiddenWindowIsCaptionedWithTheTitle) {
  TApplication application(GetModuleHandleW(nullptr));
  // This program is mirnavo_win_shell_tests.exe.
  EXPECT_EQ(TextOf(application.Handle()), L"mirnavo_win_shell_tests");
  EXPECT_EQ(ApplicationTitle(), L"mirnavo_win_shell_tests");
  EXPECT_FALSE(IsWindowVisible(application.Handle()));
}

}  // namespace
}  // namespace mirnavo::win
