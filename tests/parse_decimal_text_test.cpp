#include "parse_decimal_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "scale_by_power_of_ten.h"
#include "test_support.h"

namespace mirnavo {
namespace {

using testing::ScopedNumberFormat;

struct AcceptCase {
  const char* text;
  long double value;
};

TEST(ParseDecimalText, AcceptsDecimalNumbersWithTheFormatSeparator) {
  ScopedNumberFormat dot('.');
  const AcceptCase cases[] = {
      {"12.5", 12.5L}, {"  12.5  ", 12.5L}, {"+3", 3.0L},      {".", 0.0L},   {".5", 0.5L},
      {"12.", 12.0L},  {".E5", 0.0L},       {"1E", 1.0L},      {"1e+", 1.0L}, {"1E-", 1.0L},
      {"1.5e3", 1500}, {"1.5E+3", 1500},    {"1E-4999", 0.0L}, {"007", 7.0L}, {"-2.25", -2.25L},
  };
  for (const AcceptCase& c : cases) {
    const auto parsed = ParseDecimalText(c.text);
    ASSERT_TRUE(parsed.has_value()) << '"' << c.text << '"';
    EXPECT_EQ(parsed->Native(), c.value) << '"' << c.text << '"';
  }
}

TEST(ParseDecimalText, KeepsTheSignOfZero) {
  ScopedNumberFormat dot('.');
  for (const char* text : {"-.", "-0", "-0e5"}) {
    const auto parsed = ParseDecimalText(text);
    ASSERT_TRUE(parsed.has_value()) << text;
    EXPECT_TRUE(parsed->IsZero() && parsed->SignBit()) << text;
  }
}

TEST(ParseDecimalText, ReadsExponentsBeyondTheDoublesUnrounded) {
  ScopedNumberFormat dot('.');
  const Extended expected = ScaleByPowerOfTen(Extended(1.0L), 500);
  for (const char* text : {"1E500", "1E0500"}) {
    const auto parsed = ParseDecimalText(text);
    ASSERT_TRUE(parsed.has_value()) << text;
    EXPECT_EQ(parsed->Native(), expected.Native()) << text;
    EXPECT_GT(parsed->Native(), 1.8e308L);
  }
}

TEST(ParseDecimalText, RejectsEverythingElse) {
  ScopedNumberFormat dot('.');
  const std::string rejected[] = {
      "",       " ",      "+",     "-",      "E5",
      "1 E5",   "- 5",    "1.2.3", "1,000",  "0x10",
      "\t1",    "1\t",    "１",    "1E5000", "1E4999",
      "2E4932", "1e500x", "abc",   "1.5 5",  std::string("1\0", 2),
  };
  for (const std::string& text : rejected)
    EXPECT_FALSE(ParseDecimalText(text).has_value()) << '"' << text << '"';
}

TEST(ParseDecimalText, UsesTheSeparatorOfTheNumberFormat) {
  ScopedNumberFormat comma(',');
  const auto parsed = ParseDecimalText("1,5");
  ASSERT_TRUE(parsed.has_value());
  EXPECT_EQ(parsed->Native(), 1.5L);
  EXPECT_FALSE(ParseDecimalText("1.5").has_value());
}

TEST(ScaleByPowerOfTen, TakesTheTableStepsInOrder) {
  // Exact while every step stays exact; otherwise each step rounds once.
  EXPECT_EQ(ScaleByPowerOfTen(Extended(3.0L), 0).Native(), 3.0L);
  EXPECT_EQ(ScaleByPowerOfTen(Extended(3.0L), 27).Native(), 3e27L);
  EXPECT_EQ(ScaleByPowerOfTen(Extended(5e27L), -27).Native(), 5.0L);
  const long double step = 1e32L * 1e512L;
  EXPECT_EQ(ScaleByPowerOfTen(Extended(1.0L), 544).Native(), step);
  EXPECT_EQ(ScaleByPowerOfTen(Extended(1.0L), -5120).Native(), 0.0L);
  EXPECT_TRUE(ScaleByPowerOfTen(Extended(1.0L), 4933).IsInf());
}

}  // namespace
}  // namespace mirnavo
