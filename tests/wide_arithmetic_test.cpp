// The portable 128-bit helpers against the native ones, so that the code targets without a
// 128-bit integer run is checked on every host; and both against exact identities.
#include "wide_arithmetic.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace mirnavo {
namespace {

constexpr std::uint64_t kOnes = ~std::uint64_t{0};
constexpr std::uint64_t kTop = std::uint64_t{1} << 63;

// Operands where carries between the 32-bit halves and the corrections of the quotient
// estimate come up: all ones, single bits, halves full or empty.
std::vector<std::uint64_t> EdgeOperands() {
  return {0,
          1,
          2,
          3,
          0xFFFF'FFFF,
          0x1'0000'0000,
          0x1'0000'0001,
          kTop,
          kTop + 1,
          kTop - 1,
          kOnes,
          kOnes - 1,
          0xFFFF'FFFF'0000'0000,
          0x8000'0000'FFFF'FFFF,
          0x8000'0001'0000'0000,
          0xC000'0000'0000'0000};
}

// Checks a product by identities that hold whichever version computed it: its low half is the
// 64-bit product, and dividing it by either factor gives the other with no remainder (the
// quotient fits, as the product of a and b is below b · 2^64). Where MultiplyWide is the
// portable version (i386, armhf, WebAssembly) the comparison of the two cannot fail; these can.
void ExpectProduct(Wide product, std::uint64_t a, std::uint64_t b) {
  ASSERT_EQ(product.low, a * b) << a << " * " << b;
  if (b != 0) {
    ASSERT_EQ(DivideWide(product, b), (WideQuotient{a, 0})) << a << " * " << b;
  }
  if (a != 0) {
    ASSERT_EQ(DivideWide(product, a), (WideQuotient{b, 0})) << a << " * " << b;
  }
  if (a == 0 || b == 0) {
    ASSERT_EQ(product, (Wide{0, 0})) << a << " * " << b;
  }
}

TEST(WideArithmetic, PortableMultiplyMatchesNative) {
  std::mt19937_64 random(1);
  std::vector<std::uint64_t> operands = EdgeOperands();
  for (int i = 0; i < 200; ++i) operands.push_back(random() >> (random() % 64));
  for (const std::uint64_t a : operands) {
    for (const std::uint64_t b : operands) {
      ASSERT_EQ(portable::MultiplyWide(a, b), MultiplyWide(a, b)) << a << " * " << b;
      ExpectProduct(MultiplyWide(a, b), a, b);
    }
  }
  // (2^64 - 1)^2 = 2^128 - 2^65 + 1.
  EXPECT_EQ(MultiplyWide(kOnes, kOnes), (Wide{kOnes - 1, 1}));
  EXPECT_EQ(MultiplyWide(kTop, 2), (Wide{1, 0}));
  EXPECT_EQ(MultiplyWide(0x1'0000'0000, 0x1'0000'0000), (Wide{1, 0}));
}

// Checks the quotient by the identity quotient · divisor + remainder = dividend, remainder <
// divisor, and the portable version against the native one.
void ExpectDivision(Wide dividend, std::uint64_t divisor) {
  const WideQuotient native = DivideWide(dividend, divisor);
  ASSERT_EQ(portable::DivideWide(dividend, divisor), native)
      << dividend.high << ":" << dividend.low << " / " << divisor;
  ASSERT_LT(native.remainder, divisor);
  Wide back = MultiplyWide(native.quotient, divisor);
  back.low += native.remainder;
  if (back.low < native.remainder) ++back.high;
  ASSERT_EQ(back, dividend) << dividend.high << ":" << dividend.low << " / " << divisor;
}

TEST(WideArithmetic, PortableDivideMatchesNative) {
  std::mt19937_64 random(2);
  std::vector<std::uint64_t> divisors = EdgeOperands();
  divisors.erase(divisors.begin());  // no zero divisor
  for (int i = 0; i < 300; ++i) divisors.push_back((random() >> (random() % 64)) | 1);
  for (const std::uint64_t d : divisors) {
    // The largest dividends allowed, the smallest, and random ones below d · 2^64.
    ExpectDivision({d - 1, kOnes}, d);
    ExpectDivision({0, 0}, d);
    ExpectDivision({0, d}, d);
    for (const std::uint64_t low : EdgeOperands()) ExpectDivision({(d - 1) / 2, low}, d);
    for (int i = 0; i < 50; ++i) ExpectDivision({random() % d, random()}, d);
  }
}

}  // namespace
}  // namespace mirnavo
