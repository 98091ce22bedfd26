/*
 * Checks the reading of a typed number in two stages. ParseLocaleNumberText gets its separators as
 * an argument and yields a value in the doubles' range or an error code; ParseNumberText takes the
 * format in force, tries that stage first and turns to the decimal reader when it rejects. The
 * texts are therefore chosen by which stage can read them, since the two accept different things:
 * the first takes grouping and full-width digits, the second an unfinished exponent and values
 * past the doubles.
 */
#include "parse_number_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "parse_decimal_text.h"
#include "test_support.h"

namespace mirnavo {
namespace {

using testing::ScopedNumberFormat;

struct LocaleCase {
  const char* name;
  const char* text;
  double value;
};

// The first stage with a Japanese or English locale: "." decimal, "," groups.
TEST(ParseLocaleNumberText, ReadsWhatPeopleTypeInADotLocale) {
  const UserNumberLocale locale{".", ","};
  const LocaleCase cases[] = {
      {"plain", "148.5", 148.5},
      {"blanks around", " \t 7 ", 7},
      {"ideographic space", "\u30007\u3000", 7},
      {"signs", "-2.5", -2.5},
      {"plus", "+2.5", 2.5},
      {"leading separator", ".5", 0.5},
      {"trailing separator", "12.", 12},
      {"exponent", "1.5e3", 1500},
      {"upper-case exponent with sign", "15E-1", 1.5},
      {"grouped", "1,234,567.25", 1234567.25},
      {"full-width digits", "\uFF11\uFF14\uFF18\uFF0E\uFF15", 148.5},
      {"full-width minus and plus", "\uFF0D\uFF12", -2},
      {"full-width plus", "\uFF0B\uFF12", 2},
      {"full-width comma groups", "1\uFF0C000", 1000},
      {"minus sign", "\u2212\uFF15", -5},
      {"minus sign in the exponent", "15e\u22121", 1.5},
      {"minus signs in both places", "\u22121.5E\u22122", -0.015},
      {"correct rounding of a long mantissa", "0.1000000000000000055511151231257827",
       0.1000000000000000055511151231257827},
      {"underflow to a subnormal", "4.9e-324", 4.9e-324},
      {"underflow to zero", "1e-400", 0},
      {"many leading zeros", "0000000000000000000000000000000000012", 12},
  };
  for (const LocaleCase& c : cases) {
    const NumberTextResult r = ParseLocaleNumberText(c.text, locale);
    ASSERT_TRUE(r.Succeeded()) << c.name;
    // The expected literal is rounded to a double before it is widened, so equality also shows
    // that this stage rounds to a double. -0.015 has no exact binary form, and an Extended read
    // straight from its digits would differ.
    EXPECT_EQ(r.value, Extended(c.value)) << c.name;
  }
}

TEST(ParseLocaleNumberText, ReadsACommaLocaleWithoutMisreadingADot) {
  // The decimal separator comes first, the grouping one second. In "1.234,5" the point is followed
  // by three digits and counts as grouping, which gives 1234.5.
  const UserNumberLocale german{",", "."};
  EXPECT_EQ(ParseLocaleNumberText("1,5", german).value, Extended(1.5));
  EXPECT_EQ(ParseLocaleNumberText("1.234,5", german).value, Extended(1234.5));
  // "1.5" groups a single digit: rejected rather than read as 15.
  EXPECT_EQ(ParseLocaleNumberText("1.5", german).code, DISP_E_TYPEMISMATCH_CODE);
  // A blank that groups digits may also end the text.
  const UserNumberLocale french{",", " "};
  EXPECT_EQ(ParseLocaleNumberText("12 345,5", french).value, Extended(12345.5));
  EXPECT_EQ(ParseLocaleNumberText("12 ", french).value, Extended(12.0));
}

// Plain digits beyond the doubles' range: out of range on the quick path, told apart as
// overflow or underflow on the long one.
TEST(ParseLocaleNumberText, PlainDigitsBeyondTheRangeOverflowOrBecomeZero) {
  const UserNumberLocale locale{".", ","};
  // This is 10^-401, far below half the smallest double (about 2.5E-324), so it reads as a zero,
  // and a successful one. The overflow texts below stand for about 10^400 and -10^309, past the
  // largest double of about 1.8E308.
  const std::string tiny = "0." + std::string(400, '0') + "1";
  const NumberTextResult zero = ParseLocaleNumberText(tiny, locale);
  ASSERT_TRUE(zero.Succeeded());
  EXPECT_TRUE(zero.value.IsZero() && !zero.value.SignBit());
  const NumberTextResult negative_zero = ParseLocaleNumberText("-" + tiny, locale);
  ASSERT_TRUE(negative_zero.Succeeded());
  EXPECT_TRUE(negative_zero.value.IsZero() && negative_zero.value.SignBit());
  EXPECT_EQ(ParseLocaleNumberText("1" + std::string(400, '0'), locale).code, DISP_E_OVERFLOW_CODE);
  EXPECT_EQ(ParseLocaleNumberText("-1" + std::string(309, '0') + ".5", locale).code,
            DISP_E_OVERFLOW_CODE);
}

TEST(ParseLocaleNumberText, RejectsWithTheRightCode) {
  const UserNumberLocale locale{".", ","};
  // "." and "1E" belong here although ParseDecimalText accepts them; the fallback test below
  // relies on that difference.
  const std::string mismatches[] = {
      "",
      " ",
      "-",
      "+",
      ".",
      "abc",
      "1.2.3",
      "1E",
      "1e+",
      "E5",
      "1 2",
      "12,34",
      "1,2345",
      "1,",
      "- 5",
      "nan",
      "inf",
      "0x10",
      "1\u00252",
      std::string("1\0", 2),
      "\xFF\xFE",
      // Dashes that look like a minus but are none: the long-vowel mark and two hyphens.
      "\u30FC5",
      "\u20105",
      "\u20115",
      "1e\u30FC1",
      "1e\u20101",
      // A minus sign cut short.
      "\xE2\x88",
  };
  for (const std::string& text : mismatches)
    EXPECT_EQ(ParseLocaleNumberText(text, locale).code, DISP_E_TYPEMISMATCH_CODE)
        << '"' << text << '"';
  // The last text has an exponent too long for any built-in integer, and it must still count as an
  // overflow, not as a malformed number.
  for (const char* text : {"1e309", "-1.8e308", "1E5000", "1e99999999999999999999999"})
    EXPECT_EQ(ParseLocaleNumberText(text, locale).code, DISP_E_OVERFLOW_CODE) << text;
}

TEST(ParseNumberText, FallsBackToTheDecimalReaderOnlyWhenTheFirstStageRejects) {
  // The grouping separator is needed for "1,000": the decimal reader rejects that text, so its
  // success shows the first stage at work. "." and "1E" go the other way and succeed through the
  // decimal reader alone.
  ScopedNumberFormat dot('.', ",");
  struct Case {
    const char* text;
    double value;
  } accepted[] = {{".", 0}, {"1E", 1}, {"1,000", 1000}, {"2.5", 2.5}};
  for (const Case& c : accepted) {
    const NumberTextResult r = ParseNumberText(c.text);
    ASSERT_TRUE(r.Succeeded()) << c.text;
    EXPECT_EQ(r.value, Extended(c.value)) << c.text;
  }
  // Beyond the doubles only the decimal reader succeeds, unrounded.
  const NumberTextResult big = ParseNumberText("1E500");
  ASSERT_TRUE(big.Succeeded());
  EXPECT_EQ(big.value, ParseDecimalText("1E500"));
}

// ParseDecimalText reports a failure without a reason, so the code can come from the first stage
// alone. "1E4999" is too large for both readers and keeps the overflow code.
TEST(ParseNumberText, FailsWithTheFirstStageCodeWhenBothReject) {
  ScopedNumberFormat dot('.');
  EXPECT_EQ(ParseNumberText("").code, DISP_E_TYPEMISMATCH_CODE);
  EXPECT_EQ(ParseNumberText("1.2.3").code, DISP_E_TYPEMISMATCH_CODE);
  EXPECT_EQ(ParseNumberText("1E5000").code, DISP_E_OVERFLOW_CODE);
  EXPECT_EQ(ParseNumberText("1E4999").code, DISP_E_OVERFLOW_CODE);
}

}  // namespace
}  // namespace mirnavo
