/*
 * Checks that ExactCostDifference returns the double nearest to the exact decimal result, and no
 * value for text outside a plain form of digits with an optional minus and fraction. The first
 * test compares with literals for exact equality; the second tries each rejected text on both
 * sides of the subtraction.
 */
#include "exact_cost_difference.h"

#include <gtest/gtest.h>

namespace mirnavo {
namespace {

// Subtracting parsed doubles would miss the first row: near 999.49 doubles lie about 1.1e-13
// apart, and that rounding error survives into a difference near 1.
TEST(ExactCostDifference, IsTheDoubleNearestToTheDecimalDifference) {
  struct Case {
    const char* minuend;
    const char* subtrahend;
    char separator;
    double difference;
  } cases[] = {
      {"1000.50", "999.49", '.', 1.01},
      {"999.49", "1000.50", '.', -1.01},
      {"1000,50", "999,49", ',', 1.01},
      {"5809.65", "4969.80", '.', 839.85},
      {"1.5", "1.25", '.', 0.25},
      {"-0.5", "0.51", '.', -1.01},
      {"0", "-7", '.', 7},
      {"0.01", "0", '.', 0.01},
      // The largest costs without an exponent, whose difference needs all 64 bits.
      {"999999999999999.99", "-999999999999999.99", '.', 1999999999999999.98},
      {"123456789012345.67", "0.01", '.', 123456789012345.66},
  };
  for (const Case& c : cases) {
    const auto difference = ExactCostDifference(c.minuend, c.subtrahend, c.separator);
    // The assertion has to end the test on an empty result, since the next line dereferences it.
    ASSERT_TRUE(difference.has_value()) << c.minuend << " - " << c.subtrahend;
    EXPECT_EQ(*difference, c.difference) << c.minuend << " - " << c.subtrahend;
  }
}

TEST(ExactCostDifference, LeavesEveryOtherTextToTheFieldArithmetic) {
  const char* not_plain[] = {
      "",
      "-",
      "+1",
      " 1",
      "1 ",
      "--1",
      "1-",
      "12.",
      ".5",
      "-.5",
      "1.234",
      "1.5E-8",
      "1E15",
      "1e5",
      "1,5",
      "1.2.3",
      "INF",
      "NAN",
      "x",
      "1234567890123456",  // 16 integer digits: FormatNumberText would have used an exponent
  };
  for (const char* text : not_plain) {
    EXPECT_FALSE(ExactCostDifference(text, "0", '.').has_value()) << '"' << text << '"';
    EXPECT_FALSE(ExactCostDifference("0", text, '.').has_value()) << '"' << text << '"';
  }
  // Under a comma locale the point is no separator.
  EXPECT_FALSE(ExactCostDifference("1.5", "0", ',').has_value());
}

}  // namespace
}  // namespace mirnavo
