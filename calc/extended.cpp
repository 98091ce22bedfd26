#include "extended.h"

#include <cstring>

namespace mirnavo {

// x87 memory layout: 8 bytes of significand, then 2 bytes of sign and biased exponent.
Extended Extended::FromFields(bool negative, int biased_exponent, std::uint64_t significand) {
  unsigned char bytes[sizeof(long double)] = {};
  std::memcpy(bytes, &significand, 8);
  const auto sign_exponent = static_cast<std::uint16_t>(
      (negative ? 0x8000u : 0u) | (static_cast<unsigned>(biased_exponent) & 0x7FFFu));
  std::memcpy(bytes + 8, &sign_exponent, 2);
  long double v;
  std::memcpy(&v, bytes, sizeof v);
  return Extended(v);
}

int Extended::BiasedExponent() const {
  unsigned char bytes[sizeof(long double)];
  std::memcpy(bytes, &v_, sizeof bytes);
  std::uint16_t sign_exponent;
  std::memcpy(&sign_exponent, bytes + 8, 2);
  return sign_exponent & 0x7FFF;
}

std::uint64_t Extended::Significand() const {
  std::uint64_t significand;
  std::memcpy(&significand, &v_, 8);
  return significand;
}

}  // namespace mirnavo
