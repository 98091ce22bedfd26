/*
 * Multiplies or divides an extended value by a power of ten, splitting the exponent into table
 * steps.
 */
#include "scale_by_power_of_ten.h"

#include <cstdlib>

namespace mirnavo {
namespace {
#include "powers_of_ten_table.inc"

static_assert(kSmallPowers[1] == Extended(10.0));
static_assert(kSmallPowers[19] == Extended::FromUInt64(10'000'000'000'000'000'000ULL));

}  // namespace

Extended ScaleByPowerOfTen(Extended x, int n) {
  if (n == 0) return x;
  // Keeps the sign of x on the zero. Returning here also bounds m below 5120, so large is at most
  // 9.
  if (n <= -5120) return Extended::FromFields(x.SignBit(), 0, 0);
  // Beyond the tables every non-zero x overflows; keep the indices below in range.
  if (n >= 5120) return x.IsZero() ? x : Extended::Infinity(x.SignBit());
  // For n = 1000: small is 10^8, middle 15 (10^480) and large 1 (10^512). The later tables hold no
  // entry for 10^0, hence the "- 1" in their indices.
  const int m = std::abs(n);
  const Extended small = kSmallPowers[m % 32];
  const int middle = (m / 32) % 16;
  const int large = m / 512;
  if (n > 0) {
    x = x * small;
    if (middle != 0) x = x * kMiddlePowers[middle - 1];
    if (large != 0) x = x * kLargePowers[large - 1];
  } else {
    x = x / small;
    if (middle != 0) x = x / kMiddlePowers[middle - 1];
    if (large != 0) x = x / kLargePowers[large - 1];
  }
  return x;
}

}  // namespace mirnavo
