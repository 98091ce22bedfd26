#include "number_format.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <optional>
#include <string>

#include "test_support.h"

namespace mirnavo {
namespace {

// Sets the environment's locale for one test; the process-wide C locale stays "C" throughout,
// as it may be in a program whose toolkit set it otherwise.
class LocaleEnvironment : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const char* all = std::getenv("LC_ALL")) saved_ = all;
    std::setlocale(LC_NUMERIC, "C");
  }
  void TearDown() override {
    if (saved_)
      setenv("LC_ALL", saved_->c_str(), 1);
    else
      unsetenv("LC_ALL");
  }
  static void Use(const char* locale) { setenv("LC_ALL", locale, 1); }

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

TEST_F(LocaleEnvironment, FallsBackToThePointForAnUnknownLocale) {
  Use("xx_NOWHERE.UTF-8");
  ReadNumberFormat();
  EXPECT_EQ(CurrentNumberFormat().decimal_separator, '.');
  EXPECT_EQ(CurrentNumberFormat().user_locale.decimal_separator, ".");
}

}  // namespace
}  // namespace mirnavo
