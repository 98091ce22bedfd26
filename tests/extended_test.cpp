// The software extended type on cases whose exact results are known, so that every platform
// checks them (on x86 the differential test adds the hardware's answers on many more).
#include "extended.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <ostream>
#include <string>

namespace mirnavo {

// GoogleTest finds this by argument-dependent lookup, so it has to stand in Extended's own
// namespace, outside the unnamed one. Raw fields tell -0 from 0 and one NaN payload from another.
void PrintTo(Extended x, std::ostream* out) {
  *out << (x.SignBit() ? "-" : "+") << " exp " << x.BiasedExponent() << " sig 0x" << std::hex
       << x.Significand() << std::dec;
}

namespace {

// The significand's leading bit, which this format stores explicitly: set in normal numbers, clear
// in subnormal ones. Alone it stands for a significand of 1.0.
constexpr std::uint64_t kTop = std::uint64_t{1} << 63;
constexpr std::uint64_t kOnes = ~std::uint64_t{0};
constexpr int kBias = Extended::kBias;

// 2^e · significand / 2^63 for a normal value, by its fields.
constexpr Extended Make(int e, std::uint64_t significand, bool negative = false) {
  // Make(3, 0xA000'0000'0000'0000) is 2^3 · 1.25 = 10. Nothing is checked here, so kBias + e has
  // to stay within 1 to 0x7FFE for a normal value.
  return Extended::FromFields(negative, kBias + e, significand);
}
// A multiple of the smallest subnormal, 2^-16445. The significand must stay below kTop, because a
// set leading bit belongs to normal numbers.
constexpr Extended Subnormal(std::uint64_t significand) {
  return Extended::FromFields(false, 0, significand);
}

const Extended kOne = Make(0, kTop);
const Extended kMax = Extended::FromFields(false, 0x7FFE, kOnes);
const Extended kMinNormal = Extended::FromFields(false, 1, kTop);
const Extended kInfinity = Extended::Infinity(false);
// What the x87 delivers for an invalid operation: a quiet NaN with the sign bit set and no further
// payload.
const Extended kDefaultNaN = Extended::FromFields(true, 0x7FFF, 0xC000'0000'0000'0000);

struct BinaryCase {
  const char* name;
  Extended a;
  char op;
  Extended b;
  // Compared with ==, which must look at the fields: ordinary floating-point equality would reject
  // an expected NaN and take -0 for 0.
  Extended expected;
};

// Any character other than +, - and * selects division, so a new operator needs a case of its own.
Extended Apply(const BinaryCase& c) {
  switch (c.op) {
    case '+':
      return c.a + c.b;
    case '-':
      return c.a - c.b;
    case '*':
      return c.a * c.b;
    default:
      return c.a / c.b;
  }
}

// At 1 the spacing is 2^-63, so 2^-64 is half a unit; just below 1 the spacing halves and the tie
// moves to 2^-65. Bits shifted far out while aligning still count: without its 2^-127, the third
// sum would look like a tie and give 1 instead of 1 + 2^-63.
TEST(Extended, ArithmeticRoundsOnceToNearestWithTiesToEven) {
  const BinaryCase cases[] = {
      {"1 + 2^-64: a tie, kept even", kOne, '+', Make(-64, kTop), kOne},
      {"(1 + 2^-63) + 2^-64: a tie, rounded up to even", Make(0, kTop | 1), '+', Make(-64, kTop),
       Make(0, kTop | 2)},
      {"1 + (2^-64 + 2^-127): above the tie", kOne, '+', Make(-64, kTop | 1), Make(0, kTop | 1)},
      {"1 + 2^-200: far below, jammed", kOne, '+', Make(-200, kTop), kOne},
      {"1 - 2^-65: a tie below one", kOne, '-', Make(-65, kTop), kOne},
      {"1 - 2^-200: rounds back up to 1", kOne, '-', Make(-200, kTop), kOne},
      {"1 - (2^-65 + 2^-128): below the tie", kOne, '-', Make(-65, kTop | 1), Make(-1, kOnes)},
      {"(2^64 - 1) + 1: the carry renormalises", Extended::FromUInt64(kOnes), '+', kOne,
       Make(64, kTop)},
      {"(2^64 - 1) + 0.5: a carry and a tie", Extended::FromUInt64(kOnes), '+', Make(-1, kTop),
       Make(64, kTop)},
      {"massive cancellation is exact", Make(0, kTop | 0x1234), '-', Make(0, kTop | 0x1230),
       Make(-61, kTop)},
      {"(2^32 + 1)^2 needs 65 bits: a tie, kept even", Extended::FromUInt64(0x1'0000'0001), '*',
       Extended::FromUInt64(0x1'0000'0001), Make(64, kTop | (std::uint64_t{1} << 32))},
      {"(2^64 - 1)^2 drops its last bit", Extended::FromUInt64(kOnes), '*',
       Extended::FromUInt64(kOnes), Make(127, kOnes - 1)},
      {"1 / 3", kOne, '/', Extended(3), Make(-2, 0xAAAA'AAAA'AAAA'AAAB)},
      {"2 / 3", Extended(2), '/', Extended(3), Make(-1, 0xAAAA'AAAA'AAAA'AAAB)},
      {"-7 / 7", Extended(-7), '/', Extended(7), Make(0, kTop, true)},
      {"10 * 0.1 (the double) is 1 + 2^-54", Extended(10), '*', Extended(0.1),
       Make(0, kTop | (std::uint64_t{1} << 9))},
  };
  for (const BinaryCase& c : cases) EXPECT_EQ(Apply(c), c.expected) << c.name;
}

// Subnormals have a fixed spacing, so the rounding has to happen once, at that place. Three units
// times 0.5 is 1.5 units, which ties to the even 2. In the carry row, (2^63 - 1) units times 1 +
// 2^-63 is just under 2^63 units and rounds up to the smallest normal number.
TEST(Extended, SubnormalResultsRoundAtTheirOwnPosition) {
  const Extended half = Make(-1, kTop);
  const BinaryCase cases[] = {
      {"smallest normal / 2", kMinNormal, '/', Extended(2), Subnormal(kTop >> 1)},
      {"smallest normal - smallest subnormal", kMinNormal, '-', Subnormal(1), Subnormal(kTop - 1)},
      {"smallest subnormal / 2: a tie to zero", Subnormal(1), '*', half, Extended()},
      {"3 subnormal units / 2: a tie to 2", Subnormal(3), '*', half, Subnormal(2)},
      {"smallest subnormal * 0.75 rounds up", Subnormal(1), '*', Make(-1, 0xC000'0000'0000'0000),
       Subnormal(1)},
      {"a carry back into the normal range", Subnormal(kOnes >> 1), '*', Make(0, kTop | 1),
       kMinNormal},
      {"two subnormals add exactly", Subnormal(5), '+', Subnormal(7), Subnormal(12)},
      {"far below the subnormals: zero with the sign", Make(-16000, kTop, true), '*',
       Make(-16000, kTop), Extended::FromFields(true, 0, 0)},
      {"a subnormal operand is read exactly", Subnormal(1), '*', Make(100, kTop),
       Make(-16345, kTop)},
  };
  for (const BinaryCase& c : cases) EXPECT_EQ(Apply(c), c.expected) << c.name;
}

// The last place of kMax is worth 2^(16383 - 63), so adding 2^(16383 - 64) is a tie. The
// significand of kMax is odd and its even neighbour lies past the range, hence infinity.
TEST(Extended, OverflowGivesInfinityAndSpecialsFollowTheX87) {
  const Extended zero;
  const Extended minus_zero = -zero;
  const Extended quiet_nan = Extended::FromFields(false, 0x7FFF, 0xC000'0000'0000'1234);
  // Bit 62, set in the quiet NaN above, is clear here; the payload must then be nonzero, or the
  // fields would encode infinity. Quieting sets that bit and keeps 0x99.
  const Extended signalling_nan = Extended::FromFields(false, 0x7FFF, kTop | 0x99);
  const BinaryCase cases[] = {
      {"max * 2", kMax, '*', Extended(2), kInfinity},
      {"max + half an ulp: a tie, rounded up past max", kMax, '+', Make(16383 - 64, kTop),
       kInfinity},
      {"-max - max", -kMax, '-', kMax, -kInfinity},
      {"max / 0.5", kMax, '/', Make(-1, kTop), kInfinity},
      {"x - x is +0", Extended(5), '-', Extended(5), zero},
      {"-0 + -0 is -0", minus_zero, '+', minus_zero, minus_zero},
      {"-0 + 0 is +0", minus_zero, '+', zero, zero},
      {"-0 - 0 is -0", minus_zero, '-', zero, minus_zero},
      {"-1 * 0 is -0", Extended(-1), '*', zero, minus_zero},
      {"0 / -5 is -0", zero, '/', Extended(-5), minus_zero},
      {"1 / -0 is -inf", kOne, '/', minus_zero, -kInfinity},
      {"1 / inf is 0", kOne, '/', kInfinity, zero},
      {"inf - inf is invalid", kInfinity, '-', kInfinity, kDefaultNaN},
      {"inf + -inf is invalid", kInfinity, '+', -kInfinity, kDefaultNaN},
      {"0 * inf is invalid", zero, '*', kInfinity, kDefaultNaN},
      {"0 / 0 is invalid", zero, '/', minus_zero, kDefaultNaN},
      {"inf / inf is invalid", kInfinity, '/', -kInfinity, kDefaultNaN},
      {"inf + inf", kInfinity, '+', kInfinity, kInfinity},
      {"a quiet NaN passes unchanged", quiet_nan, '-', kOne, quiet_nan},
      {"a NaN right operand of a subtraction keeps its sign", kOne, '-', quiet_nan, quiet_nan},
      {"a signalling NaN comes out quiet", signalling_nan, '*', kOne,
       Extended::FromFields(false, 0x7FFF, 0xC000'0000'0000'0099)},
      {"a quiet NaN wins over a signalling one", signalling_nan, '+', quiet_nan, quiet_nan},
  };
  for (const BinaryCase& c : cases) EXPECT_EQ(Apply(c), c.expected) << c.name;
}

TEST(Extended, WidensDoublesFloatsAndIntegersExactly) {
  EXPECT_EQ(Extended(1.0), kOne);
  EXPECT_EQ(Extended(-0.0), Extended::FromFields(true, 0, 0));
  // The expected value is the double nearest to 0.1, not 0.1 to 64 bits, so the 11 lowest bits
  // stay zero.
  EXPECT_EQ(Extended(0.1), Make(-4, 0xCCCC'CCCC'CCCC'D000));
  // Subnormal as a double but normal here, where the exponent range is wider: the leading bit has
  // to move up to bit 63.
  EXPECT_EQ(Extended(std::numeric_limits<double>::denorm_min()), Make(-1074, kTop));
  EXPECT_EQ(Extended(std::numeric_limits<double>::max()), Make(1023, kOnes << 11));
  EXPECT_EQ(Extended(-std::numeric_limits<double>::infinity()), -kInfinity);
  // A signalling NaN becomes quiet; the payload stays.
  EXPECT_EQ(Extended(BitCast<double>(0x7FF0'0000'0000'0001ULL)),
            Extended::FromFields(false, 0x7FFF, 0xC000'0000'0000'0800));
  EXPECT_EQ(Extended(std::numeric_limits<float>::denorm_min()), Make(-149, kTop));
  EXPECT_EQ(Extended(1.5f), Make(0, 0xC000'0000'0000'0000));
  // The magnitude 2^31 does not fit std::int32_t, so negating the value in that type would
  // overflow.
  EXPECT_EQ(Extended(std::int32_t{-2147483647 - 1}), Make(31, kTop, true));
  EXPECT_EQ(Extended(std::int32_t{0}), Extended());
  EXPECT_EQ(Extended(std::int32_t{-10}), Make(3, 0xA000'0000'0000'0000, true));
  EXPECT_EQ(Extended::FromUInt64(kOnes), Make(63, kOnes));
}

// A double keeps 53 of the 64 bits, so in its normal range 1 << 10 is half of the last kept place.
// Lower down the place moves: 2^-1060 is 0x4000 units of 2^-1074, and kTop >> 15 adds half a unit,
// a tie that stays at the even 0x4000.
TEST(Extended, RoundsToDoubleOnce) {
  struct Case {
    const char* name;
    Extended x;
    std::uint64_t expected_bits;
  } cases[] = {
      {"1 + 2^-53: a tie, kept even", Make(0, kTop | (1ULL << 10)), 0x3FF0'0000'0000'0000},
      {"1 + 2^-53 + 2^-63: above the tie", Make(0, kTop | (1ULL << 10) | 1), 0x3FF0'0000'0000'0001},
      {"1 + 3 · 2^-53: a tie, rounded up to even", Make(0, kTop | (3ULL << 10)),
       0x3FF0'0000'0000'0002},
      {"just below 2 rounds up to 2", Make(0, kOnes), 0x4000'0000'0000'0000},
      {"max double + half an ulp: a tie past the largest", Make(1023, kOnes << 10),
       0x7FF0'0000'0000'0000},
      {"just below that tie: the largest double", Make(1023, (kOnes << 10) - 1),
       0x7FEF'FFFF'FFFF'FFFF},
      {"beyond every double", Make(2000, kTop, true), 0xFFF0'0000'0000'0000},
      {"2^-1075: a tie between 0 and the smallest subnormal", Make(-1075, kTop), 0},
      {"2^-1075 and a little: the smallest subnormal", Make(-1075, kTop | 1), 1},
      {"3 · 2^-1075: a tie, rounded up to 2 units", Make(-1074, 0xC000'0000'0000'0000), 2},
      {"just below the smallest normal double rounds up to it", Make(-1023, kOnes),
       0x0010'0000'0000'0000},
      {"a subnormal double rounds at its own position: a tie", Make(-1060, kTop | (kTop >> 15)),
       0x0000'0000'0000'4000},
      {"just above that tie", Make(-1060, kTop | (kTop >> 15) | 1), 0x0000'0000'0000'4001},
      {"-0", Extended::FromFields(true, 0, 0), 0x8000'0000'0000'0000},
      {"an extended subnormal", Subnormal(1), 0},
      {"the default NaN", kDefaultNaN, 0xFFF8'0000'0000'0000},
  };
  for (const Case& c : cases)
    EXPECT_EQ(BitCast<std::uint64_t>(c.x.ToDouble()), c.expected_bits) << c.name;
}

TEST(Extended, RoundsToIntegerWithTiesToEven) {
  // 0.49999999999999994 is the largest double below 0.5; adding 0.5 in double arithmetic and
  // truncating would give 1. 4503599627370495.5 is 2^52 - 1/2, a tie that goes to the even 2^52.
  const struct Case {
    Extended x;
    std::uint64_t expected;
  } cases[] = {
      {Extended(0.5), 0},
      {Extended(1.5), 2},
      {Extended(2.5), 2},
      {Extended(0.49999999999999994), 0},
      {Extended(0.75), 1},
      {Extended(123456789.5), 123456790},
      {Extended(4503599627370495.5), 4503599627370496},
      {Extended(1e-300), 0},
      {Subnormal(kTop - 1), 0},
      {Extended(), 0},
      {Make(62, kOnes), kTop},  // 2^63 - 1/2, the largest value with a fraction: a tie
      {Make(63, kOnes), kOnes},
  };
  // These rows have no name, so a failure shows the value's fields through PrintTo above.
  for (const Case& c : cases)
    EXPECT_EQ(c.x.RoundToUInt64(), c.expected) << ::testing::PrintToString(c.x);
}

}  // namespace
}  // namespace mirnavo
