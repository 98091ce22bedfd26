#pragma once

#include <bit>
#include <cstdint>

#include "bit_cast.h"
#include "wide_arithmetic.h"

namespace mirnavo {

// The 80-bit extended real: sign, 15-bit biased exponent, 64-bit significand with an explicit
// leading bit, computed in integer arithmetic so that every platform, thread and compiler gives
// the same bits. Every operation rounds its exact result once to 64 significand bits, to nearest
// with ties to even; results below the normal range become subnormal or zero, results beyond it
// infinite, and invalid operations give the default NaN, all as the x87 does with every
// exception masked. Operations never trap; callers that must fail on a fault check the operands
// and the result (see checked_arithmetic.h).
class Extended {
 public:
  static constexpr int kBias = 16383;
  // The biased exponent of infinities and NaNs.
  static constexpr int kSpecialExponent = 0x7FFF;

  constexpr Extended() = default;  // +0
  // Widening is exact for every double, float and 32-bit integer; a signalling NaN becomes
  // quiet, as loading it onto the x87 makes it.
  constexpr explicit Extended(double v) : Extended(Widen(BitCast<std::uint64_t>(v), 52, 11)) {}
  constexpr explicit Extended(float v) : Extended(Widen(BitCast<std::uint32_t>(v), 23, 8)) {}
  constexpr explicit Extended(std::int32_t v) : Extended(FromUInt64(Magnitude(v))) {
    if (v < 0) sign_exponent_ |= kSignBit;
  }
  // Exact: every 64-bit integer fits the significand.
  static constexpr Extended FromUInt64(std::uint64_t n) {
    if (n == 0) return Extended();
    const int shift = std::countl_zero(n);
    return FromFields(false, kBias + 63 - shift, n << shift);
  }
  // The raw fields: the biased exponent (0 for zero and subnormals) and the significand, whose
  // leading bit must be set exactly when the exponent is not 0 (the x87's unnormal and pseudo
  // encodings are not values of this type).
  static constexpr Extended FromFields(bool negative, int biased_exponent,
                                       std::uint64_t significand) {
    Extended x;
    x.significand_ = significand;
    x.sign_exponent_ = static_cast<decltype(sign_exponent_)>(
        (negative ? kSignBit : 0u) | (static_cast<unsigned>(biased_exponent) & 0x7FFFu));
    return x;
  }
  static constexpr Extended Infinity(bool negative) {
    return FromFields(negative, kSpecialExponent, kLeadingBit);
  }

  friend Extended operator+(Extended a, Extended b) {
    if (!a.IsNormal() || !b.IsNormal()) [[unlikely]]
      return AddSpecial(a, b, false);
    return AddUnpacked(a.Unpack(), b.Unpack());
  }
  friend Extended operator-(Extended a, Extended b) {
    if (!a.IsNormal() || !b.IsNormal()) [[unlikely]]
      return AddSpecial(a, b, true);
    return AddUnpacked(a.Unpack(), (-b).Unpack());
  }
  friend Extended operator*(Extended a, Extended b) {
    if (!a.IsNormal() || !b.IsNormal()) [[unlikely]]
      return MultiplySpecial(a, b);
    return MultiplyUnpacked(a.Unpack(), b.Unpack());
  }
  friend Extended operator/(Extended a, Extended b) {
    if (!a.IsNormal() || !b.IsNormal()) [[unlikely]]
      return DivideSpecial(a, b);
    return DivideUnpacked(a.Unpack(), b.Unpack());
  }
  constexpr Extended operator-() const {
    Extended x = *this;
    x.sign_exponent_ ^= kSignBit;
    return x;
  }
  // The same encoding: +0 and -0 differ, a NaN equals itself.
  friend constexpr bool operator==(Extended, Extended) = default;

  constexpr bool IsZero() const { return BiasedExponent() == 0 && significand_ == 0; }
  constexpr bool IsInf() const {
    return BiasedExponent() == kSpecialExponent && significand_ == kLeadingBit;
  }
  constexpr bool IsNaN() const {
    return BiasedExponent() == kSpecialExponent && significand_ != kLeadingBit;
  }
  constexpr bool IsFinite() const { return BiasedExponent() != kSpecialExponent; }
  constexpr bool SignBit() const { return (sign_exponent_ & kSignBit) != 0; }

  // Rounds once to double, ties to even, subnormals included; overflow gives an infinity.
  double ToDouble() const {
    const int biased = BiasedExponent() - (kBias - 1023);
    if (biased < 1 || biased > 0x7FE) [[unlikely]]
      return ToDoubleOutOfRange();
    // The rounded 53 bits carry their leading bit into the exponent field, and a rounding that
    // reaches 2^53 carries once more, up to the infinity's exponent if need be.
    const std::uint64_t mantissa = RoundedShiftRight(significand_, 11);
    const std::uint64_t sign = SignBit() ? std::uint64_t{1} << 63 : 0;
    return BitCast<double>(sign | ((static_cast<std::uint64_t>(biased - 1) << 52) + mantissa));
  }
  // The nearest integer, ties to even, for 0 <= x < 2^64 - 1/2.
  constexpr std::uint64_t RoundToUInt64() const {
    const int fraction_bits = kBias + 63 - BiasedExponent();
    return fraction_bits <= 0 ? significand_ : RoundedShiftRight(significand_, fraction_bits);
  }

  constexpr int BiasedExponent() const { return static_cast<int>(sign_exponent_ & 0x7FFF); }
  constexpr std::uint64_t Significand() const { return significand_; }

 private:
  static constexpr std::uint16_t kSignBit = 0x8000;
  static constexpr std::uint64_t kLeadingBit = std::uint64_t{1} << 63;

  // A finite non-zero value with its significand normalised (bit 63 set) and its biased
  // exponent unbounded, below 1 for subnormals.
  struct Unpacked {
    bool negative;
    int exponent;
    std::uint64_t significand;
  };

  static constexpr std::uint64_t Magnitude(std::int32_t v) {
    return v < 0 ? 0 - static_cast<std::uint64_t>(static_cast<std::int64_t>(v))
                 : static_cast<std::uint64_t>(v);
  }

  // An IEEE binary format with `fraction_bits` bits of fraction and `exponent_bits` bits of
  // exponent, given by its bits.
  static constexpr Extended Widen(std::uint64_t bits, int fraction_bits, int exponent_bits) {
    const bool negative = ((bits >> (fraction_bits + exponent_bits)) & 1) != 0;
    const int max_exponent = (1 << exponent_bits) - 1;
    const int bias = max_exponent >> 1;
    const auto biased =
        static_cast<int>((bits >> fraction_bits) & static_cast<unsigned>(max_exponent));
    const std::uint64_t fraction = bits & ((std::uint64_t{1} << fraction_bits) - 1);
    const std::uint64_t aligned = fraction << (63 - fraction_bits);
    if (biased == max_exponent) {
      const std::uint64_t quiet = fraction != 0 ? std::uint64_t{1} << 62 : 0;
      return FromFields(negative, kSpecialExponent, kLeadingBit | quiet | aligned);
    }
    if (biased == 0) {
      if (fraction == 0) return FromFields(negative, 0, 0);
      const int shift = std::countl_zero(aligned);
      return FromFields(negative, kBias - bias + 1 - shift, aligned << shift);
    }
    return FromFields(negative, biased - bias + kBias, kLeadingBit | aligned);
  }

  // Neither zero, subnormal, infinite nor NaN: the operands of the fast paths.
  constexpr bool IsNormal() const {
    return static_cast<unsigned>(BiasedExponent() - 1) < kSpecialExponent - 1;
  }
  constexpr Unpacked Unpack() const { return {SignBit(), BiasedExponent(), significand_}; }

  // Rounds significand + rest / 2^64 (significand normalised) times 2 ^ (exponent - kBias - 63)
  // to the format: the one place that decides rounding, subnormal results and overflow.
  static Extended RoundAndPack(bool negative, int exponent, std::uint64_t significand,
                               std::uint64_t rest) {
    if (exponent <= 0 || exponent >= kSpecialExponent) [[unlikely]]
      return RoundAndPackOutOfRange(negative, exponent, significand, rest);
    if (RoundsUp(significand, rest) && ++significand == 0) {
      significand = kLeadingBit;
      if (++exponent == kSpecialExponent) return Infinity(negative);
    }
    return FromFields(negative, exponent, significand);
  }
  static Extended RoundAndPackOutOfRange(bool negative, int exponent, std::uint64_t significand,
                                         std::uint64_t rest);
  // To nearest, ties to even, rest being the discarded bits left-aligned.
  static constexpr bool RoundsUp(std::uint64_t kept, std::uint64_t rest) {
    return rest > kLeadingBit || (rest == kLeadingBit && (kept & 1) != 0);
  }

  // Zeros, infinities, NaNs and every value outside the normal doubles.
  double ToDoubleOutOfRange() const;
  // The value normalised, subnormals included; finite and not zero.
  Unpacked Normalized() const;
  // value / 2^shift rounded to an integer, ties to even; shift >= 0.
  static constexpr std::uint64_t RoundedShiftRight(std::uint64_t value, int shift) {
    if (shift == 0) return value;
    if (shift > 64) return 0;
    const std::uint64_t kept = shift == 64 ? 0 : value >> shift;
    const std::uint64_t rest = value << (64 - shift);
    return kept + (RoundsUp(kept, rest) ? 1 : 0);
  }

  static Extended AddUnpacked(Unpacked a, Unpacked b);
  static Extended MultiplyUnpacked(Unpacked a, Unpacked b) {
    Wide product = MultiplyWide(a.significand, b.significand);  // in [2^126, 2^128)
    int exponent = a.exponent + b.exponent - kBias + 1;
    if ((product.high & kLeadingBit) == 0) {
      product = {(product.high << 1) | (product.low >> 63), product.low << 1};
      --exponent;
    }
    return RoundAndPack(a.negative != b.negative, exponent, product.high, product.low);
  }
  static Extended DivideUnpacked(Unpacked a, Unpacked b) {
    // The quotient of the significands lies in (1/2, 2); shifting the dividend by 63 or 64 bits
    // gives an integer quotient of exactly 64 bits, and the remainder decides the rounding.
    const int at_least_one = a.significand >= b.significand ? 1 : 0;
    const Wide dividend = {a.significand >> at_least_one,
                           at_least_one != 0 ? a.significand << 63 : 0};
    const WideQuotient q = DivideWide(dividend, b.significand);
    // remainder / divisor against one half, without overflowing 2 · remainder.
    const std::uint64_t other = b.significand - q.remainder;
    const std::uint64_t rest = q.remainder > other    ? ~std::uint64_t{0}
                               : q.remainder == other ? kLeadingBit
                               : q.remainder != 0     ? 1
                                                      : 0;
    return RoundAndPack(a.negative != b.negative,
                        a.exponent - b.exponent + kBias - 1 + at_least_one, q.quotient, rest);
  }

  // Operands that are zero, subnormal, infinite or NaN.
  static Extended AddSpecial(Extended a, Extended b, bool subtract);
  static Extended MultiplySpecial(Extended a, Extended b);
  static Extended DivideSpecial(Extended a, Extended b);

  std::uint64_t significand_ = 0;
  // In WebAssembly, where every call passes the value through memory, the sign and exponent
  // take a whole word: a copy then reads each word as it was written, where 16 bits written and
  // read back as part of a word waited for the store to reach the cache first. Elsewhere values
  // travel in registers, and the narrow field is the quicker one.
#if defined(__wasm__)
  std::uint64_t sign_exponent_ = 0;
#else
  std::uint16_t sign_exponent_ = 0;
#endif
};

}  // namespace mirnavo
