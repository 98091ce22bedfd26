#include "float_environment.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cstdint>
#include <string>

#include "exceptions.h"
#include "format_number_text.h"
#include "parse_decimal_text.h"
#include "parse_number_text.h"
#include "recalculate.h"
#include "test_support.h"

namespace mirnavo {
namespace {

#if defined(__i386__) || defined(__x86_64__)
std::uint16_t X87ControlWord() {
  std::uint16_t control;
  __asm__ volatile("fnstcw %0" : "=m"(control));
  return control;
}

TEST(EstablishFloatEnvironment, SetsExtendedPrecisionNearestRoundingAndMasksEveryTrap) {
  // Start from a deliberately wrong state: double precision, rounding up.
  std::uint16_t wrong = static_cast<std::uint16_t>((X87ControlWord() & ~0x0F00u) | 0x0A00u);
  __asm__ volatile("fldcw %0" : : "m"(wrong));
  std::fesetround(FE_UPWARD);

  EstablishFloatEnvironment();
  const std::uint16_t control = X87ControlWord();
  EXPECT_EQ(control & 0x0300u, 0x0300u) << "precision control must be the 64-bit significand";
  EXPECT_EQ(control & 0x0C00u, 0x0000u) << "rounding must be to nearest";
  EXPECT_EQ(control & 0x003Fu, 0x003Fu) << "every exception must stay masked";
  EXPECT_EQ(std::fegetround(), FE_TONEAREST);
}
#endif

// Inexact, underflow and the faults that became failures must not outlive a call.
TEST(FloatStatus, IsClearAfterEveryConversionAndRecalculation) {
  testing::ScopedNumberFormat dot('.');
  const auto expect_clear = [](const std::string& what) {
    EXPECT_EQ(std::fetestexcept(FE_ALL_EXCEPT), 0) << what;
    std::feclearexcept(FE_ALL_EXCEPT);
  };
  (void)FormatNumberText(1.0 / 3);
  expect_clear("FormatNumberText");
  (void)ParseDecimalText("1E4999");
  expect_clear("ParseDecimalText overflow");
  (void)ParseDecimalText("1E-4999");
  expect_clear("ParseDecimalText underflow");
  (void)ParseNumberText("0.1");
  expect_clear("ParseNumberText");

  testing::FieldTable fields;
  fields[Field::Edit1] = "148.5";
  fields[Field::Edit2] = "350";
  fields[Field::Edit4] = "12.3";
  Recalculate(fields);
  expect_clear("Recalculate");
  fields[Field::Edit4] = "0.0";
  EXPECT_THROW(Recalculate(fields), EZeroDivide);
  expect_clear("Recalculate after zero division");
}

}  // namespace
}  // namespace mirnavo
