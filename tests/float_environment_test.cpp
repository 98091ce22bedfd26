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

// How the arithmetic rounds now, read from quotients that each mode rounds its own way:
// FE_TONEAREST, FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO, or -1 for none of them. The operands and
// quotients are volatile, so that the divisions run here, under the mode of the moment.
int ArithmeticRounding() {
  const volatile double one = 1, three = 3, ten = 10;
  const volatile double third = one / three, minus_third = -one / three, tenth = one / ten;
  // Each comparison is with the quotient cut short: nearest rounds 1/3 down and 1/10 up.
  const bool third_up = third > 0x1.5555555555555p-2;
  const bool minus_third_down = minus_third < -0x1.5555555555555p-2;
  const bool tenth_up = tenth > 0x1.9999999999999p-4;
  if (!third_up && !minus_third_down && tenth_up) return FE_TONEAREST;
  if (third_up && !minus_third_down && tenth_up) return FE_UPWARD;
  if (!third_up && minus_third_down && !tenth_up) return FE_DOWNWARD;
  if (!third_up && !minus_third_down && !tenth_up) return FE_TOWARDZERO;
  return -1;
}

// WebAssembly rounds to nearest only, and its fesetround accepts every mode, returns 0 and
// changes nothing: only there is the target asked. Everywhere else the modes exist, and a
// fesetround that did nothing fails the tests below instead of skipping them.
bool HasRoundingModes() {
#ifdef __EMSCRIPTEN__
  std::fesetround(FE_UPWARD);
  const bool has = ArithmeticRounding() == FE_UPWARD;
  std::fesetround(FE_TONEAREST);
  return has;
#else
  return true;
#endif
}

constexpr const char* kNoRoundingModes =
    "this target rounds to nearest only, whatever fesetround is given (WebAssembly)";

TEST(EstablishFloatEnvironment, RoundsToNearestWithClearFlags) {
  if (!HasRoundingModes()) GTEST_SKIP() << kNoRoundingModes;
  if (!testing::kHasStatusFlags) GTEST_SKIP() << testing::kNoStatusFlags;
#ifdef FE_INEXACT
  ASSERT_EQ(std::fesetround(FE_UPWARD), 0);
  ASSERT_EQ(ArithmeticRounding(), FE_UPWARD) << "fesetround left the arithmetic as it was";
  std::feraiseexcept(FE_INEXACT);
  ASSERT_NE(std::fetestexcept(FE_ALL_EXCEPT), 0);
  EstablishFloatEnvironment();
  EXPECT_EQ(std::fetestexcept(FE_ALL_EXCEPT), 0);
  EXPECT_EQ(std::fegetround(), FE_TONEAREST);
  EXPECT_EQ(ArithmeticRounding(), FE_TONEAREST);  // raises the inexact flag: read last
#endif
}

#if defined(__i386__) || defined(__x86_64__)
std::uint16_t X87ControlWord() {
  std::uint16_t control;
  __asm__ volatile("fnstcw %0" : "=m"(control));
  return control;
}

void SetX87ControlWord(std::uint16_t control) { __asm__ volatile("fldcw %0" : : "m"(control)); }
#endif

// The texts and values of the extended conversions, computed under the current environment.
std::string ConversionResults() {
  std::string results;
  for (const double value : {1.0 / 3, 2.421072493769445, 6.671666507720947, 1e300, 5e-324})
    results += FormatNumberText(value) + ";";
  for (const char* text : {"0.1", "148.5", "1E-4940", "3.3333333333333333333333", "1E4900"}) {
    const auto parsed = ParseDecimalText(text);
    const double widened_back = parsed ? parsed->ToDouble() : 0;
    results += std::to_string(parsed ? parsed->Significand() : 0) + "," +
               std::to_string(parsed ? parsed->BiasedExponent() : -1) + "," +
               FormatNumberText(widened_back) + ";";
  }
  return results;
}

// Whatever the rounding mode a thread starts with, the extended arithmetic gives the same
// bits: it is integer code.
TEST(FloatEnvironment, RoundingModeDoesNotChangeWhatTheExtendedConversionsGive) {
  if (!HasRoundingModes()) GTEST_SKIP() << kNoRoundingModes;
  testing::ScopedNumberFormat dot('.');
  const std::string expected = ConversionResults();
  for (const int mode : {FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO}) {
    ASSERT_EQ(std::fesetround(mode), 0) << "rounding mode " << mode;
    ASSERT_EQ(ArithmeticRounding(), mode) << "fesetround left the arithmetic as it was";
    EXPECT_EQ(ConversionResults(), expected) << "rounding mode " << mode;
  }
  EstablishFloatEnvironment();
}

#if defined(__i386__) || defined(__x86_64__)
// A CPU's x87 loads and stores a double exactly whatever its precision control says; the
// control rounds only the results of arithmetic. qemu-i386 rounds loads and stores too, so
// there a double passed on the x87 stack changes before the code under test sees it.
bool X87LoadsRoundToThePrecisionControl() {
  // The double 1/3 as bits: copied as a double, the compiler may itself move it through the
  // x87 and round it before the probe.
  const std::uint64_t in = 0x3FD5555555555555u;
  std::uint64_t out;
  const std::uint16_t saved = X87ControlWord();
  SetX87ControlWord(static_cast<std::uint16_t>(saved & ~0x0300u));  // 24 bits
  __asm__ volatile("fldl %1\n\tfstpl %0" : "=m"(out) : "m"(in));
  SetX87ControlWord(saved);
  return out != in;
}

// Nor does the x87's precision control, which Windows sets to 53 bits for new threads.
TEST(FloatEnvironment, X87PrecisionDoesNotChangeWhatTheExtendedConversionsGive) {
  if (X87LoadsRoundToThePrecisionControl())
    GTEST_SKIP() << "this x87 rounds loads and stores to the precision control, as qemu-i386 "
                    "does and no CPU does: the precision-control checks need a real x87";
  testing::ScopedNumberFormat dot('.');
  const std::string expected = ConversionResults();
  const std::uint16_t saved = X87ControlWord();
  SetX87ControlWord(static_cast<std::uint16_t>(saved & ~0x0300u));  // 24 bits
  EXPECT_EQ(ConversionResults(), expected) << "x87 at single precision";
  SetX87ControlWord(static_cast<std::uint16_t>((saved & ~0x0300u) | 0x0200u));  // 53 bits
  EXPECT_EQ(ConversionResults(), expected) << "x87 at double precision, as Windows starts threads";
  SetX87ControlWord(saved);
}
#endif

// The extended conversions raise no flag at all, not even for overflow or underflow; what the
// standard library raises inside a recalculation (from_chars, the narrowing to single
// precision) is cleared when it ends, also when it fails.
TEST(FloatStatus, IsClearAfterTheExtendedConversionsAndEveryRecalculation) {
  if (!testing::kHasStatusFlags) GTEST_SKIP() << testing::kNoStatusFlags;
  testing::ScopedNumberFormat dot('.');
  // Only what the steps below raise counts: start-up code may have left flags (on Windows, the
  // stack protector seeds its canary from the system's random generator before main).
  std::feclearexcept(FE_ALL_EXCEPT);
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
