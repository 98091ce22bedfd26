// The software extended type against the x87 it reproduces, on hosts where long double is the
// x87 format: every operation and conversion must give the hardware's bits, with every
// exception masked. A bounded run belongs to the normal suite; MIRNAVO_X87_CASES=N asks for
// N random cases per test instead (a long run).
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "extended.h"
#include "x87_reference.h"

namespace mirnavo {
namespace {

using x87::FromNative;
using x87::HardwareOperation;
using x87::SoftwareOperation;
using x87::ToNative;

constexpr std::uint64_t kTop = std::uint64_t{1} << 63;
constexpr std::uint64_t kOnes = ~std::uint64_t{0};
constexpr int kBias = Extended::kBias;
constexpr int kMaxFinite = 0x7FFE;

std::string Hex(Extended x) {
  std::ostringstream out;
  out << (x.SignBit() ? "-" : "+") << std::hex << x.BiasedExponent() << ":" << x.Significand();
  return out.str();
}

std::uint64_t CasesOr(std::uint64_t bounded) {
  const char* asked = std::getenv("MIRNAVO_X87_CASES");
  return asked != nullptr ? std::strtoull(asked, nullptr, 10) : bounded;
}

// The hardware reference needs the x87 as the tests assume it: 64-bit precision, rounding to
// nearest, every exception masked (a thread may start otherwise, on Windows for one).
class X87 : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = x87::ControlWord();
    x87::SetControlWord(x87::kReferenceControlWord);
  }
  void TearDown() override { x87::SetControlWord(saved_); }

  // Stops reporting after a few mismatches; one usually explains the rest.
  bool Report() { return ++mismatches_ <= 20; }

 private:
  std::uint16_t saved_ = 0;
  int mismatches_ = 0;
};

Extended Fields(bool negative, int exponent, std::uint64_t significand) {
  return Extended::FromFields(negative, exponent, significand);
}

// Zeros, infinities, NaNs of both kinds and signs, the ends of the subnormal and normal ranges,
// and small numbers.
std::vector<Extended> EdgeValues() {
  std::vector<Extended> values;
  for (const bool negative : {false, true}) {
    for (const Extended x : {
             Fields(negative, 0, 0),
             Fields(negative, 0x7FFF, kTop),
             Fields(negative, 0x7FFF, 0xC000'0000'0000'0000),
             Fields(negative, 0x7FFF, 0xC000'0000'0000'0001),
             Fields(negative, 0x7FFF, 0xC000'0000'0000'0002),
             Fields(negative, 0x7FFF, kTop | 1),
             Fields(negative, 0x7FFF, kTop | 2),
             Fields(negative, 0, 1),
             Fields(negative, 0, kTop - 1),
             Fields(negative, 0, kTop >> 1),
             Fields(negative, 1, kTop),
             Fields(negative, 1, kOnes),
             Fields(negative, kMaxFinite, kOnes),
             Fields(negative, kMaxFinite, kTop),
             Fields(negative, kBias, kTop),
             Fields(negative, kBias, kTop | 1),
             Fields(negative, kBias, kOnes),
             Fields(negative, kBias - 1, kTop),
             Fields(negative, kBias + 1, 0xC000'0000'0000'0000),
             Fields(negative, kBias + 3, 0xA000'0000'0000'0000),
             Fields(negative, kBias + 1023, kOnes << 11),
             Fields(negative, kBias - 1022, kTop),
             Fields(negative, kBias - 1074, kTop),
         })
      values.push_back(x);
  }
  return values;
}

// A significand with only a few bits set below the leading one: sums and products of such
// values often fall exactly halfway between two neighbours.
std::uint64_t Sparse(std::mt19937_64& random) {
  std::uint64_t significand = kTop;
  const int bits = static_cast<int>(random() % 4);
  for (int i = 0; i < bits; ++i) significand |= std::uint64_t{1} << (random() % 63);
  if (random() % 4 == 0) significand |= random() & 0xFFF;  // some noise at the bottom
  return significand;
}

// An odd number with exactly `bits` significant bits, left-aligned into a significand.
std::uint64_t OddAligned(std::mt19937_64& random, int bits) {
  const std::uint64_t odd = (random() >> (64 - bits)) | (std::uint64_t{1} << (bits - 1)) | 1;
  return odd << (64 - bits);
}

int ClampExponent(int exponent) {
  return exponent < 1 ? 1 : exponent > kMaxFinite ? kMaxFinite : exponent;
}

Extended RandomOperand(std::mt19937_64& random) {
  static const std::vector<Extended> edges = EdgeValues();
  const bool negative = random() % 2 == 0;
  const std::uint64_t significand = random() | kTop;
  switch (random() % 8) {
    case 0:
      return edges[static_cast<std::size_t>(random() % edges.size())];
    case 1:
      return Fields(negative, 1 + static_cast<int>(random() % kMaxFinite), significand);
    case 2:
      return Fields(negative, kBias - 70 + static_cast<int>(random() % 140), significand);
    case 3:
      return Fields(negative, kBias - 70 + static_cast<int>(random() % 140), Sparse(random));
    case 4:
      return Fields(negative, 0, random() >> (1 + random() % 63));  // subnormal
    case 5:
      return Fields(negative, 1 + static_cast<int>(random() % 130), significand);
    case 6:
      return Fields(negative, kMaxFinite - static_cast<int>(random() % 130), significand);
    default:
      // A double's precision, anywhere in the double's range and a little beyond.
      return Fields(negative, kBias - 1100 + static_cast<int>(random() % 2200),
                    significand & ~std::uint64_t{0x7FF});
  }
}

struct Pair {
  Extended a, b;
};

// Pairs built to reach the hard cases of each operation: ties at bit 64, carries that
// renormalise, cancellation, and results that become subnormal or overflow.
Pair RandomPair(std::mt19937_64& random) {
  const bool sign_a = random() % 2 == 0;
  const bool sign_b = random() % 2 == 0;
  const int base = 1 + static_cast<int>(random() % kMaxFinite);
  switch (random() % 8) {
    case 0:
    case 1:
      return {RandomOperand(random), RandomOperand(random)};
    case 2: {  // close exponents, few bits: ties and carries in sums
      const int e = kBias - 100 + static_cast<int>(random() % 200);
      return {Fields(sign_a, e, Sparse(random)),
              Fields(sign_b, ClampExponent(e - static_cast<int>(random() % 70)), Sparse(random))};
    }
    case 3: {  // nearly equal magnitudes: cancellation
      const std::uint64_t significand = random() | kTop;
      const std::uint64_t delta = random() >> (random() % 64);
      const std::uint64_t other = (significand - delta) | kTop;
      return {Fields(sign_a, base, significand),
              Fields(sign_b, ClampExponent(base - static_cast<int>(random() % 2)), other)};
    }
    case 4: {  // products near the bottom or the top of the range
      const int target = random() % 2 == 0 ? static_cast<int>(random() % 140) - 70
                                           : kMaxFinite - 3 + static_cast<int>(random() % 6);
      const int other = ClampExponent(target + kBias - base);
      return {Fields(sign_a, base, random() | kTop), Fields(sign_b, other, random() | kTop)};
    }
    case 5: {  // quotients near the bottom or the top of the range
      const int target = random() % 2 == 0 ? static_cast<int>(random() % 140) - 70
                                           : kMaxFinite - 3 + static_cast<int>(random() % 6);
      const int divisor = ClampExponent(base - target + kBias);
      return {Fields(sign_a, base, random() | kTop), Fields(sign_b, divisor, random() | kTop)};
    }
    case 6: {  // odd factors of 65 or 66 bits together: products that drop one or two bits
      const int bits_a = 2 + static_cast<int>(random() % 62);
      const int bits_b = std::min(63, std::max(2, 65 + static_cast<int>(random() % 2) - bits_a));
      const int e = kBias - 60 + static_cast<int>(random() % 120);
      return {Fields(sign_a, e, OddAligned(random, bits_a)),
              Fields(sign_b, e, OddAligned(random, bits_b))};
    }
    default: {  // a / b · 2^64 within two units of q + 1/2: quotients close to a tie
      const std::uint64_t b = random() | kTop;
      const std::uint64_t q = random() | kTop;
      const Wide product = MultiplyWide(b, q);
      const std::uint64_t low = product.low + (b >> 1);
      std::uint64_t a = product.high + (low < product.low ? 1 : 0) + random() % 2;
      if (a < kTop) a = kTop;
      return {Fields(sign_a, base, a), Fields(sign_b, ClampExponent(base - 1), b)};
    }
  }
}

TEST_F(X87, ArithmeticGivesTheHardwareBits) {
  auto check = [&](Extended a, Extended b) {
    for (const char op : {'+', '-', '*', '/'}) {
      const Extended expected = FromNative(HardwareOperation(op, ToNative(a), ToNative(b)));
      const Extended actual = SoftwareOperation(op, a, b);
      if (actual != expected && Report())
        ADD_FAILURE() << Hex(a) << " " << op << " " << Hex(b) << ": " << Hex(actual)
                      << ", the x87 gives " << Hex(expected);
    }
  };
  const std::vector<Extended> edges = EdgeValues();
  for (const Extended a : edges)
    for (const Extended b : edges) check(a, b);
  std::mt19937_64 random(0x7E57'0087);
  const std::uint64_t cases = CasesOr(300'000);
  for (std::uint64_t i = 0; i < cases; ++i) {
    const Pair pair = RandomPair(random);
    check(pair.a, pair.b);
  }
}

// Values around the double's rounding positions: halfway cases (bit 10 alone below the kept
// 53 bits), one unit either side, and the same in the subnormal doubles, where the rounding
// position moves up bit by bit.
Extended NearDoubleTie(std::mt19937_64& random) {
  const bool negative = random() % 2 == 0;
  const int exponent = random() % 3 == 0 ? kBias - 1022 - static_cast<int>(random() % 66)
                                         : kBias - 1030 + static_cast<int>(random() % 2070);
  // In the subnormal doubles the kept bits end `shift` places higher.
  const int shift = std::min(63, 11 + std::max(0, kBias - 1022 - exponent));
  std::uint64_t significand = (random() | kTop) & ~((std::uint64_t{1} << shift) - 1);
  const std::uint64_t half = std::uint64_t{1} << (shift - 1);
  switch (random() % 4) {
    case 0:
      significand |= half;
      break;
    case 1:
      significand |= half - 1;
      break;
    case 2:
      significand |= half + 1;
      break;
    default:
      significand = random() | kTop;
  }
  return Fields(negative, exponent, significand | (significand == 0 ? kTop : 0));
}

TEST_F(X87, ConversionsGiveTheHardwareBits) {
  std::mt19937_64 random(0x7E57'0088);
  const std::uint64_t cases = CasesOr(300'000);
  std::vector<Extended> values = EdgeValues();
  for (std::uint64_t i = 0; i < cases; ++i)
    values.push_back(i % 2 == 0 ? NearDoubleTie(random) : RandomOperand(random));
  for (const Extended x : values) {
    const long double native = ToNative(x);
    const volatile long double operand = native;
    const auto to_double = std::bit_cast<std::uint64_t>(static_cast<double>(operand));
    if (std::bit_cast<std::uint64_t>(x.ToDouble()) != to_double && Report())
      ADD_FAILURE() << Hex(x) << " to double: " << std::hex
                    << std::bit_cast<std::uint64_t>(x.ToDouble()) << ", the x87 gives "
                    << to_double;
    if (!x.SignBit() && x.BiasedExponent() < kBias + 63) {
      const auto unsigned_integer = static_cast<std::uint64_t>(std::rint(operand));
      if (x.RoundToUInt64() != unsigned_integer && Report())
        ADD_FAILURE() << Hex(x) << " to uint64: " << x.RoundToUInt64() << ", the x87 gives "
                      << unsigned_integer;
    }
  }
  for (std::uint64_t i = 0; i < cases; ++i) {
    const std::uint64_t bits = random();
    const double d = std::bit_cast<double>(bits);
    const volatile double d_operand = d;
    if (Extended(d) != FromNative(static_cast<long double>(d_operand)) && Report())
      ADD_FAILURE() << "double " << std::hex << bits;
    const auto f = std::bit_cast<float>(static_cast<std::uint32_t>(bits));
    const volatile float f_operand = f;
    if (Extended(f) != FromNative(static_cast<long double>(f_operand)) && Report())
      ADD_FAILURE() << "float " << std::hex << static_cast<std::uint32_t>(bits);
    const auto n = static_cast<std::int32_t>(static_cast<std::uint32_t>(bits >> 32));
    const volatile std::int32_t n_operand = n;
    if (Extended(n) != FromNative(static_cast<long double>(n_operand)) && Report())
      ADD_FAILURE() << "int32 " << n;
    const std::uint64_t u = bits >> (random() % 64);
    const volatile std::uint64_t u_operand = u;
    if (Extended::FromUInt64(u) != FromNative(static_cast<long double>(u_operand)) && Report())
      ADD_FAILURE() << "uint64 " << u;
  }
}

}  // namespace
}  // namespace mirnavo
