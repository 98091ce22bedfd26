// Libraries from the system folder alone: planted_library.dll lies beside this test program, as
// a planted library would lie beside the real one, and must never be what a load finds. The
// system has no library of that name, so a load that looks in the system folder alone finds
// nothing at all.
#include <gtest/gtest.h>

#include <string>

#include "system_library.h"

namespace mirnavo::win {
namespace {

constexpr wchar_t kPlanted[] = L"planted_library.dll";

std::wstring FolderOf(HMODULE module) {
  std::wstring path(MAX_PATH, L'\0');
  path.resize(GetModuleFileNameW(module, path.data(), MAX_PATH));
  return path.substr(0, path.find_last_of(L'\\'));
}

std::wstring SystemFolder() {
  std::wstring path(MAX_PATH, L'\0');
  path.resize(GetSystemDirectoryW(path.data(), MAX_PATH));
  return path;
}

bool SameFolder(const std::wstring& a, const std::wstring& b) {
  return CompareStringOrdinal(a.c_str(), -1, b.c_str(), -1, TRUE) == CSTR_EQUAL;
}

class SystemLibraryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::wstring planted = FolderOf(nullptr) + L"\\" + kPlanted;
    ASSERT_NE(GetFileAttributesW(planted.c_str()), INVALID_FILE_ATTRIBUTES)
        << "the build puts planted_library.dll beside the test program";
  }
};

TEST_F(SystemLibraryTest, NeverFindsALibraryBesideTheProgram) {
  EXPECT_EQ(SystemLibrary(kPlanted), nullptr);
  EXPECT_EQ(GetModuleHandleW(kPlanted), nullptr);
}

TEST_F(SystemLibraryTest, LoadsTheSystemFoldersLibraryAndItsFunctions) {
  HMODULE core = SystemLibrary(L"UIAutomationCore.dll");
  ASSERT_NE(core, nullptr);
  EXPECT_TRUE(SameFolder(FolderOf(core), SystemFolder())) << "loaded from " << FolderOf(core);
  using AnyFunction = void(WINAPI*)();
  EXPECT_NE(SystemFunction<AnyFunction>(L"UIAutomationCore.dll", "UiaHostProviderFromHwnd"),
            nullptr);
  EXPECT_EQ(SystemFunction<AnyFunction>(L"UIAutomationCore.dll", "NoSuchFunction"), nullptr);
  EXPECT_EQ(SystemFunction<AnyFunction>(kPlanted, "DllMain"), nullptr);
}

// After the start's setting, a load by bare name, as the system's own libraries make them, no
// longer looks beside the program either.
TEST_F(SystemLibraryTest, AfterTheStartsSettingNoLoadLooksBesideTheProgram) {
  LoadLibrariesFromSystemFolderOnly();
  EXPECT_EQ(LoadLibraryW(kPlanted), nullptr);
  EXPECT_EQ(GetModuleHandleW(kPlanted), nullptr);
}

}  // namespace
}  // namespace mirnavo::win
