// The integer arithmetic of ExtendedParts against the x87 it stands in for: every result must
// have the same bits, ties and carries included, and the conversions built on it must read and
// write exactly what the plain extended computation gives.
#include "extended_parts.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <random>
#include <string>

#include "parse_decimal_text.h"
#include "scale_by_power_of_ten.h"
#include "test_support.h"

namespace mirnavo {
namespace {

constexpr std::uint64_t kTop = std::uint64_t{1} << 63;
constexpr std::uint64_t kSeed = 0x5EED'0F'E47E'7DEDULL;

Extended Make(std::uint64_t significand, int exponent) {
  return ToExtended(false, ExtendedParts{significand, exponent});
}

// Normal, finite and not at the very bottom of the range: where the parts must agree.
bool InPartsRange(Extended x) {
  const int biased = x.BiasedExponent();
  return x.IsFinite() && !x.IsZero() && biased > 1;
}

std::string Describe(ExtendedParts x) {
  return std::to_string(x.significand) + " * 2^" + std::to_string(x.exponent);
}

std::uint64_t RandomSignificand(std::mt19937_64& random) { return random() | kTop; }

// An odd number with exactly `bits` significant bits, left-aligned into a significand.
std::uint64_t OddAligned(std::mt19937_64& random, int bits) {
  const std::uint64_t odd = (random() >> (64 - bits)) | (std::uint64_t{1} << (bits - 1)) | 1;
  return odd << (64 - bits);
}

void ExpectProduct(ExtendedParts a, ExtendedParts b) {
  const Extended expected = Make(a.significand, a.exponent) * Make(b.significand, b.exponent);
  EXPECT_EQ(MultiplyParts(a, b), PartsOf(expected)) << Describe(a) << " * " << Describe(b);
}

// The dividend a < b whose quotient a · 2^64 / b leaves the remainder target: a division
// cannot tie, and remainders of (b - 1) / 2 and (b + 1) / 2 are as close as it comes.
std::optional<std::uint64_t> DividendLeaving(std::uint64_t b, std::uint64_t target) {
  // a = target · 2^-64 modulo b, with 2^-1 = (b + 1) / 2 for odd b.
  std::uint64_t inverse = 1;
  for (int i = 0; i < 64; ++i)
    inverse = static_cast<std::uint64_t>(UInt128{inverse} * ((b >> 1) + 1) % b);
  const auto a = static_cast<std::uint64_t>(UInt128{target} * inverse % b);
  if (a < kTop) return std::nullopt;
  return a;
}

void ExpectQuotient(ExtendedParts a, ExtendedParts b) {
  const Extended expected = Make(a.significand, a.exponent) / Make(b.significand, b.exponent);
  EXPECT_EQ(DivideParts(a, b), PartsOf(expected)) << Describe(a) << " / " << Describe(b);
}

TEST(ExtendedParts, MultiplyRoundsLikeTheX87) {
  std::mt19937_64 random(kSeed);
  const std::uint64_t ones = ~std::uint64_t{0};
  // Exact products, the largest significands, a product of 2^127 - 2 (rounding carries out of
  // the top), and one-bit operands.
  const ExtendedParts fixed[][2] = {
      {{kTop, -63}, {kTop, -63}},
      {{ones, 0}, {ones, 0}},
      {{ones, -10}, {kTop | 1, 5}},
      {{0xC000'0000'0000'0000ULL, -62}, {ones, -1}},
      {{kTop | 1, 3}, {kTop | 1, -3}},
      {{kTop | 1, 0}, {ones - 1, 0}},
      {{0xFFFF'FFFF'8000'0000ULL, 0}, {0xFFFF'FFFF'8000'0000ULL, 0}},
  };
  for (const auto& pair : fixed) ExpectProduct(pair[0], pair[1]);
  for (int i = 0; i < 100'000; ++i) {
    const int shift_a = static_cast<int>(random() % 200) - 100;
    const int shift_b = static_cast<int>(random() % 200) - 100;
    ExpectProduct({RandomSignificand(random), shift_a}, {RandomSignificand(random), shift_b});
    // Odd factors of 65 or 66 bits together: the product drops one or two bits, often exactly
    // one half, so both directions of a tie to even come up.
    const int bits_a = 2 + static_cast<int>(random() % 62);
    const int bits_b = 65 + static_cast<int>(random() % 2) - bits_a;
    if (bits_b < 2 || bits_b > 63) continue;
    ExpectProduct({OddAligned(random, bits_a), shift_a}, {OddAligned(random, bits_b), shift_b});
  }
}

TEST(ExtendedParts, DivideRoundsLikeTheX87) {
  std::mt19937_64 random(kSeed + 1);
  const std::uint64_t ones = ~std::uint64_t{0};
  // Quotients of exactly 1 and of a power of two, either side of 1, and the extreme ratios.
  const ExtendedParts fixed[][2] = {
      {{kTop, 0}, {kTop, 0}},     {{ones, 0}, {ones, 0}},     {{ones, 0}, {kTop, 0}},
      {{kTop, 0}, {ones, 0}},     {{kTop + 1, 0}, {kTop, 0}}, {{kTop, 0}, {kTop + 1, 0}},
      {{ones - 1, 0}, {ones, 0}}, {{ones, 0}, {ones - 1, 0}},
  };
  for (const auto& pair : fixed) ExpectQuotient(pair[0], pair[1]);
  for (int i = 0; i < 100'000; ++i) {
    const int shift_a = static_cast<int>(random() % 200) - 100;
    const int shift_b = static_cast<int>(random() % 200) - 100;
    const std::uint64_t b = RandomSignificand(random);
    ExpectQuotient({RandomSignificand(random), shift_a}, {b, shift_b});
    // A dividend whose quotient lies just below q + 1/2 (and, one up, just above): the
    // remainder is within one divisor of the halfway point.
    const std::uint64_t q = RandomSignificand(random);
    const auto a = static_cast<std::uint64_t>((UInt128{b} * q + (b >> 1)) >> 64);
    if (a < kTop) continue;
    ExpectQuotient({a, shift_a}, {b, shift_b});
    if (a != ones) ExpectQuotient({a + 1, shift_a}, {b, shift_b});
  }
  for (int i = 0; i < 2'000; ++i) {
    const std::uint64_t b = RandomSignificand(random) | 1;
    for (const std::uint64_t target : {b >> 1, (b >> 1) + 1}) {
      const auto a = DividendLeaving(b, target);
      if (!a) continue;
      ASSERT_EQ(static_cast<std::uint64_t>((UInt128{*a} << 64) % b), target);
      ExpectQuotient({*a, 0}, {b, 0});
    }
  }
}

TEST(ExtendedParts, RoundToIntegerTiesToEven) {
  std::mt19937_64 random(kSeed + 2);
  for (int shift = 1; shift <= 70; ++shift) {
    for (int i = 0; i < 200; ++i) {
      std::uint64_t significand = RandomSignificand(random);
      if (shift <= 64) {
        // Every other case an exact half: the integer part's parity decides.
        const std::uint64_t below =
            shift == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << shift) - 1;
        const std::uint64_t half = std::uint64_t{1} << (shift - 1);
        if (i % 2 == 0) significand = (significand & ~below) | half | (shift == 64 ? kTop : 0);
      }
      const ExtendedParts x{significand, -shift};
      EXPECT_EQ(RoundPartsToInteger(x), Make(significand, -shift).RoundToInteger().ToUInt64())
          << Describe(x);
    }
  }
  EXPECT_EQ(RoundPartsToInteger({kTop, 0}), kTop);
}

// What the formatter does when the first rounding reached 10^18: divide by ten, round again.
TEST(ExtendedParts, TenthOfAnEighteenDigitCarryRoundsLikeTheX87) {
  std::mt19937_64 random(kSeed + 3);
  constexpr std::uint64_t kTenToThe18 = 1'000'000'000'000'000'000ULL;
  const ExtendedParts ten{0xA000'0000'0000'0000ULL, -60};
  for (int i = 0; i < 20'000; ++i) {
    // The ends of the range, values ending in 5 (a tie after the division), and random ones.
    std::uint64_t n = kTenToThe18 + random() % (kTenToThe18 + kTenToThe18 / 10);
    if (i % 3 == 0) n = n / 10 * 10 + 5;
    if (i < 10) n = kTenToThe18 + static_cast<std::uint64_t>(i);
    const Extended expected =
        (Extended(static_cast<long double>(n)) / Extended(10.0L)).RoundToInteger();
    EXPECT_EQ(RoundPartsToInteger(DivideParts(PartsOf(n), ten)), expected.ToUInt64()) << n;
  }
}

// Compares both versions of the scaling and checks the range test the parser relies on: where
// the parts land in range the x87 result is normal with the same bits, and the other way round.
void ExpectSameScaling(ExtendedParts x, int n) {
  const Extended expected = ScaleByPowerOfTen(Make(x.significand, x.exponent), n);
  const ExtendedParts parts = ScaleByPowerOfTen(x, n);
  const int biased = parts.exponent + kPartsToBiased;
  const bool parts_in_range = biased > 1 && biased < 0x7FFF;
  ASSERT_EQ(parts_in_range, InPartsRange(expected)) << Describe(x) << " n " << n;
  if (parts_in_range) {
    EXPECT_EQ(parts, PartsOf(expected)) << Describe(x) << " n " << n;
  }
}

TEST(ExtendedParts, ScaleByPowerOfTenMatchesTheX87ForEveryPower) {
  const std::uint64_t ones = ~std::uint64_t{0};
  // 1, the integers 2^64 - 1 and 10^19 (the parser's largest exact A), a double's largest
  // significand, and values at both ends of the extended range.
  const ExtendedParts xs[] = {
      {kTop, -63},        {ones, 0},           {0x8AC7'2304'89E8'0000ULL, 0}, {ones << 11, -11},
      {ones, 16383 - 63}, {kTop, -16381 - 63}, {kTop | 12345, -16300},        {ones, 16200},
  };
  for (const ExtendedParts& x : xs)
    for (int n = -5119; n < 5120; ++n) ExpectSameScaling(x, n);
}

TEST(ExtendedParts, ScaleByPowerOfTenMatchesTheX87OnRandomValues) {
  std::mt19937_64 random(kSeed + 4);
  for (int i = 0; i < 100'000; ++i) {
    // Mostly what the formatter meets (a double's range, powers from -300 to 350), and some
    // anywhere in the extended range with any power.
    std::uint64_t significand = RandomSignificand(random);
    if (i % 2 == 0) significand &= ~std::uint64_t{0x7FF};  // a double's 53 bits
    const bool wide = i % 4 == 3;
    const int exponent = wide ? static_cast<int>(random() % 32760) - 16380 - 63
                              : static_cast<int>(random() % 2200) - 1100 - 63;
    const int n =
        wide ? static_cast<int>(random() % 10239) - 5119 : static_cast<int>(random() % 650) - 300;
    ExpectSameScaling({significand, exponent}, n);
  }
}

// The parser end to end against its definition: A accumulated digit by digit in the extended
// format, then the x87 scaling; an infinity is a failure.
std::optional<Extended> ParseByDefinition(const std::string& digits, std::size_t fraction_digits,
                                          int exponent, bool negative) {
  Extended accumulated(0.0L);
  for (const char c : digits)
    accumulated = accumulated * Extended(10.0L) + Extended(static_cast<std::int32_t>(c - '0'));
  if (accumulated.IsInf()) return std::nullopt;
  const Extended value =
      ScaleByPowerOfTen(accumulated, exponent - static_cast<int>(fraction_digits));
  if (value.IsInf()) return std::nullopt;
  return negative ? -value : value;
}

TEST(ExtendedParts, ParseDecimalTextReadsWhatTheExtendedDefinitionGives) {
  testing::ScopedNumberFormat dot('.');
  std::mt19937_64 random(kSeed + 5);
  for (int i = 0; i < 100'000; ++i) {
    // Up to 19 digits mostly (A exact), sometimes up to 30; exponents small, or near the ends
    // of the range where overflow and subnormal results begin.
    const std::size_t count = 1 + random() % (i % 8 == 0 ? 30 : 19);
    std::string digits;
    for (std::size_t k = 0; k < count; ++k)
      digits.push_back(static_cast<char>('0' + random() % 10));
    const std::size_t fraction_digits = random() % (count + 1);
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
    ASSERT_EQ(parsed.has_value(), expected.has_value()) << text;
    if (!parsed) continue;
    EXPECT_EQ(parsed->SignBit(), expected->SignBit()) << text;
    EXPECT_EQ(parsed->BiasedExponent(), expected->BiasedExponent()) << text;
    EXPECT_EQ(parsed->Significand(), expected->Significand()) << text;
  }
}

}  // namespace
}  // namespace mirnavo
