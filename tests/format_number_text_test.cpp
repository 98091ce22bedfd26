/*
 * Checks the conversion of doubles to text with at most fifteen significant digits, in fixed or
 * exponent notation. One table pairs values with their expected texts; the first test compares
 * them under both decimal separators, and the buffer test takes the same values before adding
 * pseudo-random ones. FormatNumberText follows the separator that a ScopedNumberFormat sets, so
 * that object must be alive during the call, while WriteNumberText is handed the separator
 * directly.
 */
#include "format_number_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "test_support.h"

namespace mirnavo {
namespace {

using testing::ScopedNumberFormat;

struct FormatCase {
  const char* name;
  double value;
  const char* dot;
  const char* comma;
};

const double kMax = std::numeric_limits<double>::max();
const double kInf = std::numeric_limits<double>::infinity();

// The notation follows the rounded value, not the stored one: 999999999999999.875 rounds to 10^15
// at fifteen digits and so becomes "1E15", while the double just below 0.0001 rounds up into fixed
// notation. Trailing zeros are dropped, so 0.1 + 0.2, stored as about 0.30000000000000004, gives
// "0.3".
const FormatCase kFormatCases[] = {
    {"fifteen digits of a fuel quotient", 6.671666507720947, "6.67166650772095",
     "6,67166650772095"},
    {"half-cent sum", 1000.505, "1000.505", "1000,505"},
    {"binary noise is hidden", 0.1 + 0.2, "0.3", "0,3"},
    {"difference just below the cents", 1000.5 - 999.49, "1.00999999999999", "1,00999999999999"},
    {"digits 16 to 18 round to 500 first", 2.421072493769445, "2.42107249376945",
     "2,42107249376945"},
    {"carry through every digit", 9.999999999999998, "10", "10"},
    {"one third", 1.0 / 3, "0.333333333333333", "0,333333333333333"},
    {"two thirds round up", 2.0 / 3, "0.666666666666667", "0,666666666666667"},
    {"whole number", 1500, "1500", "1500"},
    {"largest double below one", 0.9999999999999999, "1", "1"},
    {"fifteen-digit integer", 123456789012345, "123456789012345", "123456789012345"},
    {"largest fixed integer", 999999999999999, "999999999999999", "999999999999999"},
    {"rounds up to the exponent threshold", 999999999999999.875, "1E15", "1E15"},
    {"ten to the fifteenth", 1e15, "1E15", "1E15"},
    {"sixteen digits", 1234567890123456, "1.23456789012346E15", "1,23456789012346E15"},
    {"eighteen digits", 123456789012345678.0, "1.23456789012346E17", "1,23456789012346E17"},
    {"ten to the twentieth", 1e20, "1E20", "1E20"},
    {"smallest fixed magnitude", 0.0001, "0.0001", "0,0001"},
    {"largest double below 0.0001 rounds into fixed", std::nextafter(0.0001, 0.0), "0.0001",
     "0,0001"},
    {"leading zeros behind the point", 0.00012345, "0.00012345", "0,00012345"},
    {"negative exponent", 0.00001, "1E-5", "1E-5"},
    {"negative exponent with fraction", 0.000015, "1.5E-5", "1,5E-5"},
    {"negative", -1.5, "-1.5", "-1,5"},
    {"negative zero", -0.0, "0", "0"},
    {"largest finite", kMax, "1.79769313486232E308", "1,79769313486232E308"},
    {"smallest subnormal", std::numeric_limits<double>::denorm_min(), "4.94065645841247E-324",
     "4,94065645841247E-324"},
    {"positive infinity", kInf, "INF", "INF"},
    {"negative infinity", -kInf, "-INF", "-INF"},
    {"quiet NaN", std::numeric_limits<double>::quiet_NaN(), "NAN", "NAN"},
    {"negative NaN", -std::numeric_limits<double>::quiet_NaN(), "NAN", "NAN"},
};

TEST(FormatNumberText, WritesGeneralFormatWithEitherSeparator) {
  // Each separator gets its own block, so the first setting ends before the second begins.
  for (const FormatCase& c : kFormatCases) {
    {
      ScopedNumberFormat dot('.');
      EXPECT_EQ(FormatNumberText(c.value), c.dot) << c.name;
    }
    {
      ScopedNumberFormat comma(',');
      EXPECT_EQ(FormatNumberText(c.value), c.comma) << c.name;
    }
  }
}

TEST(FormatNumberText, NeverExceedsTwentyTwoCharacters) {
  // The longest texts: a sign, fifteen digits, a separator and a three-digit negative exponent.
  ScopedNumberFormat dot('.');
  // min() is the smallest positive normal double, about 2.2E-308, not the most negative value;
  // negating it gives a long text with a negative exponent.
  for (double value : {-kMax, -std::numeric_limits<double>::min(), -1.23456789012345e-300,
                       -std::numeric_limits<double>::denorm_min()}) {
    EXPECT_LE(FormatNumberText(value).size(), 22u) << FormatNumberText(value);
  }
  // This text meets the limit exactly: sign, 15 digits, separator, "E", exponent sign and 3
  // exponent digits make 22.
  EXPECT_EQ(FormatNumberText(-1.23456789012345e-300), "-1.23456789012345E-300");
}

// The text goes into a caller's buffer of kNumberTextCapacity: every byte behind its end stays
// as the caller left it, up to the buffer's end and past it.
TEST(WriteNumberText, WritesNothingPastTheTextsEnd) {
  std::vector<double> values;
  for (const FormatCase& c : kFormatCases) values.push_back(c.value);
  // The fixed seed repeats the same values on every run, so a failure can be reproduced.
  std::mt19937_64 random(0x5445'5854);
  for (int i = 0; i < 20'000; ++i) {
    // The bits are used twice: copied whole they can form any double, including subnormals,
    // infinities and NaNs; their remainder gives 0 to 999.99, as 12345 becomes 123.45.
    const std::uint64_t bits = random();
    double value;
    std::memcpy(&value, &bits, sizeof value);
    values.push_back(value);
    // Short texts too: whole numbers and numbers with few decimals, in fixed notation.
    values.push_back(static_cast<double>(bits % 100'000) / 100.0);
  }
  constexpr char kUntouched = '#';
  for (const double value : values) {
    // The 16 extra bytes keep a small overrun inside the array, where the loop below can detect
    // it.
    char buffer[kNumberTextCapacity + 16];
    std::memset(buffer, kUntouched, sizeof buffer);
    const std::size_t length = WriteNumberText(value, '.', buffer);
    // Must stop the test here, since a length beyond the array would make the next line read
    // outside it.
    ASSERT_LE(length, kNumberTextCapacity) << value;
    const std::string text(buffer, length);
    // Starting at the length itself means that even a terminating null would fail.
    for (std::size_t k = length; k < sizeof buffer; ++k)
      ASSERT_EQ(buffer[k], kUntouched) << text << ": byte " << k << " written";
  }
}

}  // namespace
}  // namespace mirnavo
