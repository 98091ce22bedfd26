#pragma once

#include <bit>
#include <cstdint>

#include "extended.h"

#if !defined(__SIZEOF_INT128__)
#error "ExtendedParts needs a 128-bit integer type (64-bit GCC or Clang)"
#endif

namespace mirnavo {

__extension__ typedef unsigned __int128 UInt128;

// A positive extended real as two integers: significand · 2^exponent, bit 63 of the significand
// set. The operations below round exactly as the extended format does (64 bits, to nearest, ties
// to even) but with an unbounded exponent, so they give the bits of Extended as long as every
// result stays in the normal range. The conversions use them on their common paths: integer
// multiplication and division are much faster than the x87 with its 80-bit loads and stores, and
// they raise no floating-point flag.
struct ExtendedParts {
  std::uint64_t significand;
  int exponent;

  friend bool operator==(ExtendedParts, ExtendedParts) = default;
};

// parts.exponent + kPartsToBiased is the biased exponent of the extended format.
constexpr int kPartsToBiased = 16383 + 63;

// x must be positive and normal.
inline ExtendedParts PartsOf(Extended x) {
  return {x.Significand(), x.BiasedExponent() - kPartsToBiased};
}

// A positive integer, exactly.
inline ExtendedParts PartsOf(std::uint64_t n) {
  const int shift = std::countl_zero(n);
  return {n << shift, -shift};
}

// The parts must lie in the normal range (biased exponent 1 to 32766).
inline Extended ToExtended(bool negative, ExtendedParts x) {
  return Extended::FromFields(negative, x.exponent + kPartsToBiased, x.significand);
}

// Rounds significand + rest/2^64 (rest the discarded bits, left-aligned) to nearest, ties to
// even; a carry out of the top bit renormalises.
inline ExtendedParts RoundParts(std::uint64_t significand, std::uint64_t rest, int exponent) {
  constexpr std::uint64_t kHalf = std::uint64_t{1} << 63;
  if (rest > kHalf || (rest == kHalf && (significand & 1) != 0)) {
    if (++significand == 0) return {kHalf, exponent + 1};
  }
  return {significand, exponent};
}

inline ExtendedParts MultiplyParts(ExtendedParts a, ExtendedParts b) {
  UInt128 product = UInt128{a.significand} * b.significand;  // in [2^126, 2^128)
  const int top = static_cast<int>(product >> 127);
  product <<= 1 - top;  // now in [2^127, 2^128), no bit lost
  return RoundParts(static_cast<std::uint64_t>(product >> 64), static_cast<std::uint64_t>(product),
                    a.exponent + b.exponent + 63 + top);
}

inline ExtendedParts DivideParts(ExtendedParts a, ExtendedParts b) {
  // The quotient of the significands lies in (1/2, 2); shifting the dividend by 63 or 64 bits
  // gives an integer quotient of exactly 64 bits, and the remainder decides the rounding.
  const int at_least_one = a.significand >= b.significand ? 1 : 0;
  const std::uint64_t high = a.significand >> at_least_one;
  const std::uint64_t low = at_least_one != 0 ? a.significand << 63 : 0;
  std::uint64_t quotient;
  std::uint64_t remainder;
#if defined(__x86_64__)
  // high < b.significand, so the quotient fits: one instruction, where the 128-bit division of
  // the compiler's library checks and branches first.
  __asm__("divq %4" : "=a"(quotient), "=d"(remainder) : "a"(low), "d"(high), "rm"(b.significand));
#else
  const UInt128 dividend = (UInt128{high} << 64) | low;
  quotient = static_cast<std::uint64_t>(dividend / b.significand);
  remainder = static_cast<std::uint64_t>(dividend % b.significand);
#endif
  // remainder / b against one half, without overflowing 2 · remainder.
  const std::uint64_t other = b.significand - remainder;
  const std::uint64_t rest = remainder > other    ? ~std::uint64_t{0}
                             : remainder == other ? std::uint64_t{1} << 63
                             : remainder != 0     ? 1
                                                  : 0;
  return RoundParts(quotient, rest, a.exponent - b.exponent - 64 + at_least_one);
}

// The nearest integer, ties to even, for x < 2^64.
inline std::uint64_t RoundPartsToInteger(ExtendedParts x) {
  if (x.exponent >= 0) return x.significand << x.exponent;
  if (x.exponent < -64) return 0;
  const int shift = -x.exponent;
  const std::uint64_t integer = shift == 64 ? 0 : x.significand >> shift;
  const std::uint64_t rest = x.significand << (64 - shift);  // shift is 1 to 64
  constexpr std::uint64_t kHalf = std::uint64_t{1} << 63;
  return integer + ((rest > kHalf || (rest == kHalf && (integer & 1) != 0)) ? 1 : 0);
}

}  // namespace mirnavo
