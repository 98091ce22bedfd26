#pragma once

#include <bit>
#include <cstdint>

#if defined(_MSC_VER) && defined(_M_X64) && !defined(__clang__)
#include <intrin.h>
#endif

namespace mirnavo {

// A 128-bit unsigned number as two halves: high · 2^64 + low.
struct Wide {
  std::uint64_t high;
  std::uint64_t low;

  friend bool operator==(Wide, Wide) = default;
};

struct WideQuotient {
  std::uint64_t quotient;
  std::uint64_t remainder;

  friend bool operator==(WideQuotient, WideQuotient) = default;
};

// Plain 64-bit arithmetic for targets without a 128-bit integer or intrinsic (i386, armhf), or
// where the 128-bit integer's operations are calls (WebAssembly). Always compiled, so that it can
// be checked against the native versions on any host.
namespace portable {

constexpr Wide MultiplyWide(std::uint64_t a, std::uint64_t b) {
  constexpr std::uint64_t kLow32 = 0xFFFF'FFFFu;
  const std::uint64_t a_low = a & kLow32, a_high = a >> 32;
  const std::uint64_t b_low = b & kLow32, b_high = b >> 32;
  const std::uint64_t low_low = a_low * b_low;
  const std::uint64_t high_low = a_high * b_low;
  const std::uint64_t low_high = a_low * b_high;
  const std::uint64_t high_high = a_high * b_high;
  // Each sum below stays under 2^64: 32-bit parts plus one 64-bit product of 32-bit halves.
  const std::uint64_t middle = (low_low >> 32) + (high_low & kLow32) + low_high;
  return {high_high + (high_low >> 32) + (middle >> 32), (middle << 32) | (low_low & kLow32)};
}

// Two-digit long division in base 2^32 (Knuth's algorithm D) after normalising the divisor.
// Requires dividend.high < divisor, so that the quotient fits in 64 bits.
constexpr WideQuotient DivideWide(Wide dividend, std::uint64_t divisor) {
  constexpr std::uint64_t kBase = std::uint64_t{1} << 32;
  const int shift = std::countl_zero(divisor);
  const std::uint64_t d = divisor << shift;
  const std::uint64_t top =
      shift == 0 ? dividend.high : (dividend.high << shift) | (dividend.low >> (64 - shift));
  const std::uint64_t bottom = dividend.low << shift;
  const std::uint64_t d_high = d >> 32, d_low = d & (kBase - 1);
  const std::uint64_t bottom_high = bottom >> 32, bottom_low = bottom & (kBase - 1);

  // One base-2^32 digit of the quotient from a three-digit remainder, estimated from the
  // divisor's top digit and corrected at most twice.
  auto digit = [&](std::uint64_t upper, std::uint64_t next) {
    std::uint64_t q = upper / d_high;
    std::uint64_t r = upper - q * d_high;
    while (q >= kBase || q * d_low > ((r << 32) | next)) {
      --q;
      r += d_high;
      if (r >= kBase) break;
    }
    return q;
  };
  const std::uint64_t q1 = digit(top, bottom_high);
  const std::uint64_t middle = (top << 32) + bottom_high - q1 * d;  // modulo 2^64: fits
  const std::uint64_t q0 = digit(middle, bottom_low);
  const std::uint64_t remainder = ((middle << 32) + bottom_low - q0 * d) >> shift;
  return {(q1 << 32) | q0, remainder};
}

}  // namespace portable

// The full product a · b.
inline Wide MultiplyWide(std::uint64_t a, std::uint64_t b) {
#if defined(__SIZEOF_INT128__) && !defined(__wasm__)
  // Not in WebAssembly, which has no high multiplication: its 128-bit product is a call
  // into the compiler's run-time for a full 128 by 128 bits, where the portable steps inline.
  __extension__ const unsigned __int128 product = static_cast<unsigned __int128>(a) * b;
  return {static_cast<std::uint64_t>(product >> 64), static_cast<std::uint64_t>(product)};
#elif defined(_MSC_VER) && defined(_M_X64) && !defined(__clang__)
  std::uint64_t high;
  const std::uint64_t low = _umul128(a, b, &high);
  return {high, low};
#else
  return portable::MultiplyWide(a, b);
#endif
}

// dividend / divisor and its remainder; requires dividend.high < divisor.
inline WideQuotient DivideWide(Wide dividend, std::uint64_t divisor) {
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
  // One instruction, where the compiler's 128-bit division calls a library routine that
  // checks and branches first.
  std::uint64_t quotient, remainder;
  __asm__("divq %4"
          : "=a"(quotient), "=d"(remainder)
          : "a"(dividend.low), "d"(dividend.high), "rm"(divisor));
  return {quotient, remainder};
#elif defined(_MSC_VER) && defined(_M_X64) && !defined(__clang__)
  std::uint64_t remainder;
  const std::uint64_t quotient = _udiv128(dividend.high, dividend.low, divisor, &remainder);
  return {quotient, remainder};
#elif defined(__SIZEOF_INT128__) && !defined(__wasm__)
  // Not in WebAssembly, whose 128-bit division is a call into the compiler's run-time: the
  // portable steps, with its native 64-bit division, are faster there (goal: WebAssembly core).
  __extension__ const unsigned __int128 n =
      (static_cast<unsigned __int128>(dividend.high) << 64) | dividend.low;
  return {static_cast<std::uint64_t>(n / divisor), static_cast<std::uint64_t>(n % divisor)};
#else
  return portable::DivideWide(dividend, divisor);
#endif
}

}  // namespace mirnavo
