// The x87 as the reference for the software extended type, where long double is the x87
// format: conversions between the two representations, the hardware's four operations, and
// the control word the comparisons need. Shared by the differential test and its fuzz target.
#pragma once

#include <cfloat>
#include <cstdint>
#include <cstring>

#include "extended.h"

static_assert(LDBL_MANT_DIG == 64, "the reference is the x87 format");

namespace mirnavo::x87 {

inline long double ToNative(Extended x) {
  unsigned char bytes[sizeof(long double)] = {};
  const std::uint64_t significand = x.Significand();
  const auto sign_exponent = static_cast<std::uint16_t>((x.SignBit() ? 0x8000u : 0u) |
                                                        static_cast<unsigned>(x.BiasedExponent()));
  std::memcpy(bytes, &significand, 8);
  std::memcpy(bytes + 8, &sign_exponent, 2);
  long double v;
  std::memcpy(&v, bytes, sizeof v);
  return v;
}

inline Extended FromNative(long double v) {
  unsigned char bytes[sizeof(long double)];
  std::memcpy(bytes, &v, sizeof bytes);
  std::uint64_t significand;
  std::uint16_t sign_exponent;
  std::memcpy(&significand, bytes, 8);
  std::memcpy(&sign_exponent, bytes + 8, 2);
  return Extended::FromFields((sign_exponent & 0x8000) != 0, sign_exponent & 0x7FFF, significand);
}

// One of + - * / (any other character divides), for both the hardware's and the type's numbers.
template <class Number>
Number Apply(char op, Number a, Number b) {
  switch (op) {
    case '+':
      return a + b;
    case '-':
      return a - b;
    case '*':
      return a * b;
    default:
      return a / b;
  }
}

// volatile: the compiler must not fold or reorder what the hardware is asked to compute.
inline long double HardwareOperation(char op, long double a, long double b) {
  volatile long double x = a;
  volatile long double y = b;
  return Apply<long double>(op, x, y);
}

inline Extended SoftwareOperation(char op, Extended a, Extended b) { return Apply(op, a, b); }

inline std::uint16_t ControlWord() {
  std::uint16_t control;
  __asm__ volatile("fnstcw %0" : "=m"(control));
  return control;
}

inline void SetControlWord(std::uint16_t control) { __asm__ volatile("fldcw %0" : : "m"(control)); }

// 64-bit precision, rounding to nearest, every exception masked: the x87 that the software
// type reproduces (a thread may start otherwise, on Windows for one).
constexpr std::uint16_t kReferenceControlWord = 0x037F;

}  // namespace mirnavo::x87
