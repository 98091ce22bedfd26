/*
 * Checks that the number format follows the locale named by LC_ALL, without the process's own C
 * locale being touched. Each test names a locale through Use, has the format read, and then looks
 * at CurrentNumberFormat, so Use has to come before the read. The German and Japanese locales must
 * be installed on the machine, since an unknown one reads as a plain point. The environment is
 * shared by the whole process, which is why the fixture puts LC_ALL back after a test.
 */
#include "number_format.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <optional>
#include <string>

#include "environment_variables.h"
#include "test_support.h"

namespace mirnavo {
namespace {

// Sets the environment's locale for one test; the process-wide C locale stays "C" throughout,
// as it may be in a program whose toolkit set it otherwise.
class LocaleEnvironment : public ::testing::Test {
 protected:
  void SetUp() override {
#ifdef _WIN32
    GTEST_SKIP() << "Windows takes the number format from the user's regional settings, not from "
                    "LC_ALL, and has no POSIX locales to choose from";
#elif defined(__EMSCRIPTEN__)
    GTEST_SKIP() << "a web page takes the number format from the page (the browser's language), "
                    "not from LC_ALL";
#endif
    // Copied into a string, because the pointer from getenv may no longer be good once Use has
    // changed the variable. An unset variable leaves saved_ without a value, apart from an empty
    // one, so that TearDown can remove it again.
    if (const char* all = std::getenv("LC_ALL")) saved_ = all;
    std::setlocale(LC_NUMERIC, "C");
  }
  void TearDown() override {
    if (saved_)
      testing::SetEnvironmentValue("LC_ALL", saved_->c_str());
    else
      testing::RemoveEnvironmentValue("LC_ALL");
  }
  static void Use(const char* locale) { testing::SetEnvironmentValue("LC_ALL", locale); }

  testing::ScopedNumberFormat restore_{'.'};

 private:
  std::optional<std::string> saved_;
};

TEST_F(LocaleEnvironment, ReadsTheSeparatorsOfTheUsersLocale) {
  struct Case {
    const char* locale;
    char decimal;
    const char* group;
  } cases[] = {
      {"ja_JP.UTF-8", '.', ","},
      {"de_DE.UTF-8", ',', "."},
      {"C", '.', ""},
  };
  for (const Case& c : cases) {
    Use(c.locale);
    ReadNumberFormat();
    EXPECT_EQ(CurrentNumberFormat().decimal_separator, c.decimal) << c.locale;
    EXPECT_EQ(CurrentNumberFormat().user_locale.group_separator, c.group) << c.locale;
    // A null locale asks for the current setting and changes nothing.
    EXPECT_EQ(std::setlocale(LC_NUMERIC, nullptr), std::string("C")) << "process locale touched";
  }
}

TEST_F(LocaleEnvironment, ReadsAgainWhenTheSettingsChange) {
  Use("de_DE.UTF-8");
  ReadNumberFormat();
  EXPECT_EQ(CurrentNumberFormat().decimal_separator, ',');
  Use("ja_JP.UTF-8");
  ReadNumberFormat();
  EXPECT_EQ(CurrentNumberFormat().decimal_separator, '.');
}

TEST_F(LocaleEnvironment, ARereadRewritesTheWindowsResultsInTheNewSeparator) {
  Use("ja_JP.UTF-8");
  ReadNumberFormat();
  testing::FieldTable window;
  window[Field::Edit1] = "148.5";
  window[Field::Edit8] = "4226.31";
  window[Field::Edit10] = "1446.39";
  Use("de_DE.UTF-8");
  RereadNumberFormat(&window);
  EXPECT_EQ(CurrentNumberFormat().decimal_separator, ',');
  EXPECT_EQ(window[Field::Edit8], "4226,31");
  EXPECT_EQ(window[Field::Edit10], "1446,39");
  EXPECT_EQ(window[Field::Edit1], "148.5");
  // Announced again without a change: nothing moves.
  RereadNumberFormat(&window);
  EXPECT_EQ(window[Field::Edit8], "4226,31");
  Use("ja_JP.UTF-8");
  RereadNumberFormat(&window);
  EXPECT_EQ(window[Field::Edit8], "4226.31");
  // Before the window exists there is only the format to read.
  Use("de_DE.UTF-8");
  RereadNumberFormat(nullptr);
  EXPECT_EQ(CurrentNumberFormat().decimal_separator, ',');
}

// The fallback has to show in both forms of the separator, the single character and the string of
// user_locale.
TEST_F(LocaleEnvironment, FallsBackToThePointForAnUnknownLocale) {
  Use("xx_NOWHERE.UTF-8");
  ReadNumberFormat();
  EXPECT_EQ(CurrentNumberFormat().decimal_separator, '.');
  EXPECT_EQ(CurrentNumberFormat().user_locale.decimal_separator, ".");
}

}  // namespace
}  // namespace mirnavo
