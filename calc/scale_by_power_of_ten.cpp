#include "scale_by_power_of_ten.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdlib>

namespace mirnavo {
namespace {
#include "powers_of_ten_table.inc"

// Takes a table entry apart at compile time; scaling by powers of two is exact.
constexpr ExtendedParts PartsOfPower(long double power) {
  int exponent = 0;
  while (power >= 0x1p64L) {
    power *= 0x1p-64L;
    exponent += 64;
  }
  while (power < 0x1p63L) {
    power *= 2;
    --exponent;
  }
  return {static_cast<std::uint64_t>(power), exponent};
}

template <std::size_t N>
constexpr std::array<ExtendedParts, N> PartsOfPowers(const long double (&powers)[N]) {
  std::array<ExtendedParts, N> parts{};
  for (std::size_t i = 0; i < N; ++i) parts[i] = PartsOfPower(powers[i]);
  return parts;
}

constexpr auto kSmallParts = PartsOfPowers(kSmallPowers);
constexpr auto kMiddleParts = PartsOfPowers(kMiddlePowers);
constexpr auto kLargeParts = PartsOfPowers(kLargePowers);
static_assert(kSmallParts[1] == ExtendedParts{0xA000'0000'0000'0000ULL, -60});

}  // namespace

Extended ScaleByPowerOfTen(Extended x, int n) {
  if (n == 0) return x;
  if (n <= -5120) return Extended(x.SignBit() ? -0.0L : 0.0L);
  // Beyond the tables every non-zero x overflows; keep the indices below in range.
  if (n >= 5120) return x.IsZero() ? x : Extended(x.SignBit() ? -HUGE_VALL : HUGE_VALL);
  const int m = std::abs(n);
  const Extended small(kSmallPowers[m % 32]);
  const int middle = (m / 32) % 16;
  const int large = m / 512;
  if (n > 0) {
    x = x * small;
    if (middle != 0) x = x * Extended(kMiddlePowers[middle - 1]);
    if (large != 0) x = x * Extended(kLargePowers[large - 1]);
  } else {
    x = x / small;
    if (middle != 0) x = x / Extended(kMiddlePowers[middle - 1]);
    if (large != 0) x = x / Extended(kLargePowers[large - 1]);
  }
  return x;
}

ExtendedParts ScaleByPowerOfTen(ExtendedParts x, int n) {
  if (n == 0) return x;
  const int m = std::abs(n);
  const ExtendedParts small = kSmallParts[static_cast<std::size_t>(m % 32)];
  const int middle = (m / 32) % 16;
  const int large = m / 512;
  if (n > 0) {
    x = MultiplyParts(x, small);
    if (middle != 0) x = MultiplyParts(x, kMiddleParts[static_cast<std::size_t>(middle - 1)]);
    if (large != 0) x = MultiplyParts(x, kLargeParts[static_cast<std::size_t>(large - 1)]);
  } else {
    x = DivideParts(x, small);
    if (middle != 0) x = DivideParts(x, kMiddleParts[static_cast<std::size_t>(middle - 1)]);
    if (large != 0) x = DivideParts(x, kLargeParts[static_cast<std::size_t>(large - 1)]);
  }
  return x;
}

}  // namespace mirnavo
