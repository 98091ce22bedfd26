#pragma once

#include <cstdint>
#include <cstring>

namespace mirnavo {

// Writes v < 10^8 as exactly eight digits, two at a time, from the front: t holds v / 10^6 in
// fixed point with 48 fraction bits, rounded up; each step takes the integer part and
// multiplies the fraction by 100. The rounding up stays below one unit of the last pair for
// every v < 10^8 (tests/eight_digits_test.cpp checks all of them), so every pair is exact.
// Held for the formatting goal: std::to_chars, which divides by 100 step after step, misses it.
inline void WriteEightDigits(std::uint32_t v, char* out) {
  static constexpr char kPairs[] =
      "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
      "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
      "8081828384858687888990919293949596979899";
  constexpr std::uint64_t kFraction = (std::uint64_t{1} << 48) - 1;
  std::uint64_t t = std::uint64_t{v} * 281'474'977;  // ceil(2^48 / 10^6)
  for (int i = 0; i < 8; i += 2) {
    std::memcpy(out + i, kPairs + 2 * (t >> 48), 2);
    t = (t & kFraction) * 100;
  }
}

}  // namespace mirnavo
