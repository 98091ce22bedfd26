/*
 * Pins down the decimal reader, which takes a text under the number format in force and gives an
 * Extended or nothing, and the power-of-ten scaling that defines its results. Fixed cases cover
 * accepted and rejected texts, the sign of zero and exponents past the doubles; a random test then
 * compares the reader with a digit-by-digit reference. That reference calls ScaleByPowerOfTen
 * itself, so the scaling has its own test with bit patterns written out. The reading tests set the
 * separator through ScopedNumberFormat before they parse.
 */
#include "parse_decimal_text.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <random>
#include <string>

#include "scale_by_power_of_ten.h"
#include "test_support.h"

namespace mirnavo {
namespace {

using testing::ScopedNumberFormat;

struct AcceptCase {
  const char* text;
  double value;
};

// A missing digit on either side of the separator counts as zero, and so does an exponent without
// digits: "1E-" gives 1. Spaces around the number are dropped. "1E-4999" underflows to 0 and still
// counts as read, whereas an overflow is a failure. The expected values are exact as doubles, so
// widening them to Extended adds no error.
TEST(ParseDecimalText, AcceptsDecimalNumbersWithTheFormatSeparator) {
  ScopedNumberFormat dot('.');
  const AcceptCase cases[] = {
      {"12.5", 12.5},  {"  12.5  ", 12.5}, {"+3", 3},      {".", 0},   {".5", 0.5},
      {"12.", 12},     {".E5", 0},         {"1E", 1},      {"1e+", 1}, {"1E-", 1},
      {"1.5e3", 1500}, {"1.5E+3", 1500},   {"1E-4999", 0}, {"007", 7}, {"-2.25", -2.25},
  };
  for (const AcceptCase& c : cases) {
    const auto parsed = ParseDecimalText(c.text);
    ASSERT_TRUE(parsed.has_value()) << '"' << c.text << '"';
    EXPECT_EQ(*parsed, Extended(c.value)) << '"' << c.text << '"';
  }
}

TEST(ParseDecimalText, KeepsTheSignOfZero) {
  ScopedNumberFormat dot('.');
  for (const char* text : {"-.", "-0", "-0e5"}) {
    const auto parsed = ParseDecimalText(text);
    ASSERT_TRUE(parsed.has_value()) << text;
    // The sign bit is looked at directly, as a comparison of values need not tell -0 from 0.
    EXPECT_TRUE(parsed->IsZero() && parsed->SignBit()) << text;
  }
}

TEST(ParseDecimalText, ReadsExponentsBeyondTheDoublesUnrounded) {
  ScopedNumberFormat dot('.');
  // 10^20 (exact) times the entry for 10^480, rounded once.
  const Extended expected =
      Extended::FromFields(false, Extended::kBias + 1660, 0xF9B2'FF64'9B86'95D7);
  for (const char* text : {"1E500", "1E0500"}) {
    const auto parsed = ParseDecimalText(text);
    ASSERT_TRUE(parsed.has_value()) << text;
    EXPECT_EQ(*parsed, expected) << text;
  }
}

TEST(ParseDecimalText, RejectsEverythingElse) {
  ScopedNumberFormat dot('.');
  // Held as std::string, so that the last entry keeps its embedded zero byte. "1,000" fails
  // because this reader takes no grouping, and "2E4932" lies just past the largest extended value,
  // about 1.19E4932.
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
  EXPECT_EQ(*parsed, Extended(1.5));
  EXPECT_FALSE(ParseDecimalText("1.5").has_value());
}

TEST(ScaleByPowerOfTen, TakesTheTableStepsInOrder) {
  // Exact while every step stays exact; otherwise each step rounds once.
  // 3 · 10^27 and 5 · 10^27 need 65 bits; both are ties, rounded to even.
  const Extended three_e27 =
      Extended::FromFields(false, Extended::kBias + 91, 0x9B18'AB5D'F718'0B6C);
  const Extended five_e27 =
      Extended::FromFields(false, Extended::kBias + 92, 0x813F'3978'F894'0984);
  EXPECT_EQ(ScaleByPowerOfTen(Extended(3.0), 0), Extended(3.0));
  EXPECT_EQ(ScaleByPowerOfTen(Extended(3.0), 27), three_e27);
  EXPECT_EQ(ScaleByPowerOfTen(five_e27, -27), Extended(5.0));
  // The entries for 10^32 and 10^512, multiplied and rounded once.
  EXPECT_EQ(ScaleByPowerOfTen(Extended(1.0), 544),
            Extended::FromFields(false, Extended::kBias + 1807, 0x8BF6'1451'432D'7BC3));
  // 10^-5120 is far below the smallest subnormal, so the result is a zero that keeps its sign.
  // 10^4933 is past the largest value and comes back as an infinity, which the caller has to turn
  // into a failure.
  EXPECT_EQ(ScaleByPowerOfTen(Extended(1.0), -5120), Extended(0.0));
  EXPECT_EQ(ScaleByPowerOfTen(Extended(-1.0), -5120), Extended(-0.0));
  EXPECT_TRUE(ScaleByPowerOfTen(Extended(1.0), 4933).IsInf());
}

// The parser end to end against its definition: A accumulated digit by digit in the extended
// format, then the table scaling; an infinity is a failure.
std::optional<Extended> ParseByDefinition(const std::string& digits, std::size_t fraction_digits,
                                          int exponent, bool negative) {
  Extended accumulated;
  for (const char c : digits)
    accumulated = accumulated * Extended(10.0) + Extended(static_cast<std::int32_t>(c - '0'));
  if (accumulated.IsInf()) return std::nullopt;
  // Digits behind the separator lower the exponent: "12.5E3" has the digits 125 and one fraction
  // digit, which gives 125 · 10^2.
  const Extended value =
      ScaleByPowerOfTen(accumulated, exponent - static_cast<int>(fraction_digits));
  if (value.IsInf()) return std::nullopt;
  // The sign goes on last, so that a zero result can become -0.
  return negative ? -value : value;
}

TEST(ParseDecimalText, ReadsWhatTheDigitByDigitDefinitionGives) {
  testing::ScopedNumberFormat dot('.');
  // A fixed seed, so that a failing text comes up again on the next run.
  std::mt19937_64 random(0x5EED'0F'E47E'7DEDULL);
  for (int i = 0; i < 100'000; ++i) {
    // Up to 19 digits mostly (A exact), sometimes up to 30; exponents small, or near the ends
    // of the range where overflow and subnormal results begin.
    const auto count = static_cast<std::size_t>(1 + random() % (i % 8 == 0 ? 30 : 19));
    std::string digits;
    for (std::size_t k = 0; k < count; ++k)
      digits.push_back(static_cast<char>('0' + random() % 10));
    // From 0 to count inclusive: the point may stand behind the last digit or before the first.
    const auto fraction_digits = static_cast<std::size_t>(random() % (count + 1));
    int exponent = static_cast<int>(random() % 61) - 30;
    if (i % 5 == 0)
      exponent = (random() % 2 == 0 ? 1 : -1) * (4900 + static_cast<int>(random() % 100));
    const bool negative = random() % 2 == 0;
    std::string text(negative ? "-" : "");
    text.append(digits, 0, count - fraction_digits);
    text.push_back('.');
    text.append(digits, count - fraction_digits);
    text.push_back('E');
    text.append(std::to_string(exponent));

    const auto parsed = ParseDecimalText(text);
    const auto expected = ParseByDefinition(digits, fraction_digits, exponent, negative);
    // Both must fail or both succeed; stopping here on a difference also keeps the dereference of
    // expected below valid.
    ASSERT_EQ(parsed.has_value(), expected.has_value()) << text;
    if (!parsed) continue;
    EXPECT_EQ(*parsed, *expected) << text;
  }
}

}  // namespace
}  // namespace mirnavo
