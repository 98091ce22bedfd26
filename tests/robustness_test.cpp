// Any text of any length and any bytes gives a value or a named failure, and the faults that
// fuzzing found stay fixed.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "exceptions.h"
#include "format_number_text.h"
#include "parse_decimal_text.h"
#include "parse_number_text.h"
#include "recalculate.h"
#include "test_support.h"

namespace mirnavo {
namespace {

using testing::FieldTable;
using testing::ScopedNumberFormat;

struct HostileText {
  const char* name;
  std::string text;
  bool decimal_accepts;  // whether the system's own decimal reader takes it
};

std::vector<HostileText> HostileTexts() {
  const std::string megabyte(1 << 20, '7');
  return {
      {"empty", "", false},
      {"a megabyte of digits", megabyte, false},  // beyond the extended range
      {"a megabyte of zeros after the point", "." + std::string(1 << 20, '0'), true},
      {"a megabyte of zeros then a one", "0." + std::string(1 << 20, '0') + "1", true},
      {"NUL bytes",
       std::string("1\0"
                   "2",
                   3),
       false},
      {"only NUL bytes", std::string(16, '\0'), false},
      {"invalid UTF-8", "\xC3\x28\xA0\xA1\xFF\xFE", false},
      {"a cut full-width digit", "1\xEF\xBC", false},
      {"1E4999, beyond the extended range", "1E4999", false},
      {"a long exponent, read until it reaches 500", "1E" + std::string(100000, '9'), false},
      {"a long run of zeros in the exponent", "1E" + std::string(100000, '0') + "5", true},
      {"a long negative exponent", "1E-" + std::string(100000, '9'), false},
      {"a megabyte of spaces", std::string(1 << 20, ' '), false},
      {"a megabyte of signs", std::string(1 << 20, '-'), false},
  };
}

TEST(HostileTexts, EveryConversionGivesAValueOrANamedFailure) {
  ScopedNumberFormat format('.', ",");
  for (const HostileText& c : HostileTexts()) {
    SCOPED_TRACE(c.name);
    const auto decimal = ParseDecimalText(c.text);
    EXPECT_EQ(decimal.has_value(), c.decimal_accepts);
    if (decimal) {
      EXPECT_TRUE(decimal->IsFinite());
    }
    const NumberTextResult number = ParseNumberText(c.text);
    if (number.Succeeded()) {
      EXPECT_TRUE(number.value.IsFinite());
    } else {
      EXPECT_TRUE(number.code == DISP_E_TYPEMISMATCH_CODE || number.code == DISP_E_OVERFLOW_CODE)
          << std::hex << number.code;
    }
  }
}

TEST(HostileTexts, RecalculationWithThemFailsWithANamedFailureOrRuns) {
  for (const HostileText& c : HostileTexts()) {
    SCOPED_TRACE(c.name);
    for (const Field input : {Field::Edit1, Field::Edit2, Field::Edit4}) {
      FieldTable fields;
      fields[Field::Edit1] = "150";
      fields[Field::Edit2] = "100";
      fields[Field::Edit4] = "15";
      fields[input] = c.text;
      try {
        Recalculate(fields);
      } catch (const EVariantError&) {
      } catch (const EMathError&) {
      }
      // Only the names above may escape; anything else fails the test by propagating.
      EXPECT_EQ(fields[input], c.text);
    }
  }
}

// Fuzzing found: beyond 10000 fraction digits the scale was computed from 10000, so a text
// with many fraction digits and a large exponent was read 10^(digits - 10000) too large.
TEST(FractionDigits, CountInFullUpToWhereTheResultIsZero) {
  ScopedNumberFormat format('.');
  // 5118 zeros and 4932 ones behind the point, times 10^4999: 1.11E-120.
  const std::string text = "." + std::string(5118, '0') + std::string(4932, '1') + "E4999";
  const auto value = ParseDecimalText(text);
  ASSERT_TRUE(value.has_value());
  EXPECT_NEAR(std::log10(value->ToDouble()), std::log10(1.11111111111) - 120, 1e-9);

  // With 10119 fraction digits even the largest exponent leaves a scale of -5120: zero.
  const std::string beyond = "." + std::string(5187, '0') + std::string(4932, '1') + "E4999";
  const auto zero = ParseDecimalText(beyond);
  ASSERT_TRUE(zero.has_value());
  EXPECT_TRUE(zero->IsZero());
}

}  // namespace
}  // namespace mirnavo
