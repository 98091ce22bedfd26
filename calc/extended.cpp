#include "extended.h"

#include <utility>

namespace mirnavo {
namespace {

constexpr std::uint64_t kQuietBit = std::uint64_t{1} << 62;

// The x87's "real indefinite", its answer to every invalid operation.
constexpr Extended kDefaultNaN =
    Extended::FromFields(true, Extended::kSpecialExponent, std::uint64_t{3} << 62);

constexpr Extended Quiet(Extended nan) {
  return Extended::FromFields(nan.SignBit(), nan.BiasedExponent(), nan.Significand() | kQuietBit);
}

constexpr bool IsSignalling(Extended nan) { return (nan.Significand() & kQuietBit) == 0; }

// The NaN an operation with a NaN operand gives: a quiet NaN before a signalling one, then the
// larger significand, then the positive one; always made quiet.
Extended PropagateNaN(Extended a, Extended b) {
  if (!a.IsNaN()) return Quiet(b);
  if (!b.IsNaN()) return Quiet(a);
  if (IsSignalling(a) != IsSignalling(b)) return IsSignalling(a) ? b : a;
  if (a.Significand() != b.Significand()) return Quiet(a.Significand() > b.Significand() ? a : b);
  return Quiet(a.SignBit() ? b : a);
}

// (significand, 0) shifted right by `shift` bits; bits shifted out of the 128 are jammed into
// the lowest bit, which keeps the rounding decision (below, at or above one half) intact.
Wide ShiftRightJam(std::uint64_t significand, int shift) {
  if (shift == 0) return {significand, 0};
  if (shift < 64) return {significand >> shift, significand << (64 - shift)};
  if (shift == 64) return {0, significand};
  if (shift < 128) {
    const std::uint64_t lost = significand << (128 - shift);
    return {0, (significand >> (shift - 64)) | (lost != 0 ? 1 : 0)};
  }
  return {0, 1};
}

}  // namespace

Extended Extended::RoundAndPackOutOfRange(bool negative, int exponent, std::uint64_t significand,
                                          std::uint64_t rest) {
  if (exponent >= kSpecialExponent) return Infinity(negative);
  // Subnormal: the significand moves right until the exponent reaches that of the smallest
  // normal, and only then rounds, once. A carry into bit 63 makes the smallest normal.
  const Wide shifted = ShiftRightJam(significand, 1 - exponent);
  std::uint64_t kept = shifted.high;
  if (RoundsUp(kept, shifted.low | (rest != 0 ? 1 : 0))) ++kept;
  return FromFields(negative, (kept & kLeadingBit) != 0 ? 1 : 0, kept);
}

Extended::Unpacked Extended::Normalized() const {
  if (BiasedExponent() != 0) return Unpack();
  const int shift = std::countl_zero(significand_);
  return {SignBit(), 1 - shift, significand_ << shift};
}

Extended Extended::AddUnpacked(Unpacked a, Unpacked b) {
  if (a.exponent < b.exponent || (a.exponent == b.exponent && a.significand < b.significand))
    std::swap(a, b);
  const Wide aligned = ShiftRightJam(b.significand, a.exponent - b.exponent);
  if (a.negative == b.negative) {
    std::uint64_t sum = a.significand + aligned.high;
    std::uint64_t rest = aligned.low;
    int exponent = a.exponent;
    if (sum < a.significand) {  // carried out of bit 63
      rest = (sum << 63) | (rest >> 1) | (rest & 1);
      sum = (sum >> 1) | kLeadingBit;
      ++exponent;
    }
    return RoundAndPack(a.negative, exponent, sum, rest);
  }
  // |a| >= |b|, so the 128-bit difference is not negative.
  std::uint64_t low = 0 - aligned.low;
  std::uint64_t high = a.significand - aligned.high - (aligned.low != 0 ? 1 : 0);
  if (high == 0 && low == 0) return Extended();  // an exact zero is positive
  const int shift = high != 0 ? std::countl_zero(high) : 64 + std::countl_zero(low);
  if (shift >= 64) {
    high = low << (shift - 64);
    low = 0;
  } else if (shift > 0) {
    high = (high << shift) | (low >> (64 - shift));
    low <<= shift;
  }
  return RoundAndPack(a.negative, a.exponent - shift, high, low);
}

Extended Extended::AddSpecial(Extended a, Extended b, bool subtract) {
  if (a.IsNaN() || b.IsNaN()) return PropagateNaN(a, b);
  if (subtract) b = -b;
  if (a.IsInf() || b.IsInf()) {
    if (a.IsInf() && b.IsInf() && a.SignBit() != b.SignBit()) return kDefaultNaN;
    return a.IsInf() ? a : b;
  }
  if (a.IsZero() && b.IsZero()) return a.SignBit() == b.SignBit() ? a : Extended();
  if (a.IsZero()) return b;
  if (b.IsZero()) return a;
  return AddUnpacked(a.Normalized(), b.Normalized());
}

Extended Extended::MultiplySpecial(Extended a, Extended b) {
  if (a.IsNaN() || b.IsNaN()) return PropagateNaN(a, b);
  const bool negative = a.SignBit() != b.SignBit();
  if (a.IsInf() || b.IsInf()) {
    if (a.IsZero() || b.IsZero()) return kDefaultNaN;
    return Infinity(negative);
  }
  if (a.IsZero() || b.IsZero()) return FromFields(negative, 0, 0);
  return MultiplyUnpacked(a.Normalized(), b.Normalized());
}

Extended Extended::DivideSpecial(Extended a, Extended b) {
  if (a.IsNaN() || b.IsNaN()) return PropagateNaN(a, b);
  const bool negative = a.SignBit() != b.SignBit();
  if (a.IsInf()) return b.IsInf() ? kDefaultNaN : Infinity(negative);
  if (b.IsInf()) return FromFields(negative, 0, 0);
  if (b.IsZero()) return a.IsZero() ? kDefaultNaN : Infinity(negative);
  if (a.IsZero()) return FromFields(negative, 0, 0);
  return DivideUnpacked(a.Normalized(), b.Normalized());
}

double Extended::ToDoubleOutOfRange() const {
  constexpr std::uint64_t kFraction = (std::uint64_t{1} << 52) - 1;
  constexpr std::uint64_t kInfinity = std::uint64_t{0x7FF} << 52;
  const std::uint64_t sign = SignBit() ? std::uint64_t{1} << 63 : 0;
  if (IsNaN())
    return BitCast<double>(sign | kInfinity | (((significand_ | kQuietBit) >> 11) & kFraction));
  if (IsInf()) return BitCast<double>(sign | kInfinity);
  if (IsZero()) return BitCast<double>(sign);
  const Unpacked x = Normalized();
  const int biased = x.exponent - kBias + 1023;
  if (biased > 0) return BitCast<double>(sign | kInfinity);  // beyond the largest double
  // Subnormal: rounded once at its own position; a carry gives the smallest normal, whose bits
  // are the same sum.
  return BitCast<double>(sign | RoundedShiftRight(x.significand, 11 + 1 - biased));
}

}  // namespace mirnavo
