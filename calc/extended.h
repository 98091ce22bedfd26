#pragma once

#include <cfloat>
#include <cmath>
#include <cstdint>

namespace mirnavo {

// The 80-bit extended real: sign, 15-bit exponent, 64-bit significand with an explicit
// leading bit. Every operation rounds its exact result once to 64 significand bits, to
// nearest with ties to even, and follows IEEE rules for overflow (infinity) and underflow
// (subnormal or zero). Operations never trap; callers that must fail on a fault check the
// result (see checked_arithmetic.h).
//
// This version wraps the x87 `long double` of GCC and Clang on x86. A target without an
// 80-bit format needs a software version with the same interface.
class Extended {
 public:
  static_assert(LDBL_MANT_DIG == 64 && LDBL_MAX_EXP == 16384,
                "long double must be the x87 80-bit format; this target needs a software Extended");

  constexpr Extended() = default;
  constexpr explicit Extended(long double v) : v_(v) {}
  // Widening is exact for every double, float and 32-bit integer.
  constexpr explicit Extended(double v) : v_(v) {}
  constexpr explicit Extended(float v) : v_(v) {}
  constexpr explicit Extended(std::int32_t v) : v_(v) {}

  // x87 arithmetic on long double rounds each result once to the 64-bit significand as long
  // as the precision control holds its default, extended (float_environment.h keeps it so).
  friend Extended operator+(Extended a, Extended b) { return Extended(a.v_ + b.v_); }
  friend Extended operator-(Extended a, Extended b) { return Extended(a.v_ - b.v_); }
  friend Extended operator*(Extended a, Extended b) { return Extended(a.v_ * b.v_); }
  friend Extended operator/(Extended a, Extended b) { return Extended(a.v_ / b.v_); }
  Extended operator-() const { return Extended(-v_); }

  bool IsZero() const { return v_ == 0; }
  bool IsInf() const { return std::isinf(v_); }
  bool IsNaN() const { return std::isnan(v_); }
  bool IsFinite() const { return std::isfinite(v_); }
  bool SignBit() const { return std::signbit(v_); }
  // Nearest integer, ties to even (the rounding mode in force is always to nearest). rint
  // rather than nearbyint: the same value, but compiled to one instruction instead of a call
  // that saves and restores the whole floating-point environment; the inexact flag it may
  // raise is cleared with the others when the calculation ends (FloatStatusGuard).
  Extended RoundToInteger() const { return Extended(std::rint(v_)); }

  // Rounds once to double (IEEE, to nearest); overflow gives an infinity.
  double ToDouble() const { return static_cast<double>(v_); }
  // For integral values in [0, 2^64). Taken from the fields: a conversion to integer would
  // switch the x87 rounding mode to truncation and back around every call.
  std::uint64_t ToUInt64() const {
    const int exponent = BiasedExponent() - 16383;
    return exponent < 0 ? 0 : Significand() >> (63 - exponent);
  }
  constexpr long double Native() const { return v_; }

  // The raw fields: the biased exponent (0 for zero and subnormals) and the significand.
  static Extended FromFields(bool negative, int biased_exponent, std::uint64_t significand);
  int BiasedExponent() const;
  std::uint64_t Significand() const;

 private:
  long double v_ = 0;
};

}  // namespace mirnavo
