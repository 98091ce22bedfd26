// The software extended type against the x87, operand by operand: libFuzzer's coverage guides
// the operands to the branches of the rounding code (ties, carries, the subnormal boundaries)
// that random operands rarely reach. Every operation and conversion must give the hardware's
// bits.
//
// Input: two operands of ten bytes each (significand, then sign and biased exponent, little
// endian), missing bytes read as zero. The leading significand bit follows the exponent, as the
// type requires: the x87's unnormals and pseudo-denormals are not values of it.
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "extended.h"
#include "x87_reference.h"

namespace {

using mirnavo::Extended;
namespace x87 = mirnavo::x87;

constexpr std::uint64_t kTop = std::uint64_t{1} << 63;

Extended Operand(const std::uint8_t* data, std::size_t size) {
  unsigned char bytes[10] = {};
  std::memcpy(bytes, data, size < sizeof bytes ? size : sizeof bytes);
  std::uint64_t significand;
  std::uint16_t sign_exponent;
  std::memcpy(&significand, bytes, 8);
  std::memcpy(&sign_exponent, bytes + 8, 2);
  const int exponent = sign_exponent & 0x7FFF;
  significand = exponent == 0 ? significand & ~kTop : significand | kTop;
  return Extended::FromFields((sign_exponent & 0x8000) != 0, exponent, significand);
}

void Print(const char* name, Extended x) {
  std::fprintf(stderr, " %s %c%04x:%016llx\n", name, x.SignBit() ? '-' : '+', x.BiasedExponent(),
               static_cast<unsigned long long>(x.Significand()));
}

// Stops the run; libFuzzer keeps the input as a crash.
[[noreturn]] void Mismatch(const char* what, Extended a, Extended b) {
  std::fprintf(stderr, "extended %s differs from the x87\n", what);
  Print("a =", a);
  Print("b =", b);
  std::abort();
}

void CheckArithmetic(Extended a, Extended b) {
  for (const char op : {'+', '-', '*', '/'}) {
    const Extended hardware =
        x87::FromNative(x87::HardwareOperation(op, x87::ToNative(a), x87::ToNative(b)));
    const Extended software = x87::SoftwareOperation(op, a, b);
    if (software != hardware) {
      Print("software", software);
      Print("x87     ", hardware);
      const char what[] = {'a', ' ', op, ' ', 'b', '\0'};
      Mismatch(what, a, b);
    }
  }
}

void CheckNarrowing(Extended a) {
  const volatile long double native = x87::ToNative(a);
  const auto hardware = std::bit_cast<std::uint64_t>(static_cast<double>(native));
  const auto software = std::bit_cast<std::uint64_t>(a.ToDouble());
  if (software != hardware) Mismatch("narrowing of a to double", a, a);
  // Rounding to an integer is defined for the values below 2^63 that are not negative.
  if (!a.SignBit() && a.BiasedExponent() < Extended::kBias + 63) {
    const auto integer = static_cast<std::uint64_t>(std::rint(native));
    if (a.RoundToUInt64() != integer) Mismatch("rounding of a to uint64", a, a);
  }
}

// The widenings from double, float, int32 and uint64, from the significand's bits.
void CheckWidening(Extended a) {
  const std::uint64_t bits = a.Significand();
  const double d = std::bit_cast<double>(bits);
  const volatile double d_operand = d;
  if (Extended(d) != x87::FromNative(static_cast<long double>(d_operand)))
    Mismatch("widening of a's significand bits as a double", a, a);
  const auto f = std::bit_cast<float>(static_cast<std::uint32_t>(bits));
  const volatile float f_operand = f;
  if (Extended(f) != x87::FromNative(static_cast<long double>(f_operand)))
    Mismatch("widening of a's low 32 bits as a float", a, a);
  const auto n = static_cast<std::int32_t>(static_cast<std::uint32_t>(bits >> 32));
  const volatile std::int32_t n_operand = n;
  if (Extended(n) != x87::FromNative(static_cast<long double>(n_operand)))
    Mismatch("widening of a's high 32 bits as an int32", a, a);
  const volatile std::uint64_t u_operand = bits;
  if (Extended::FromUInt64(bits) != x87::FromNative(static_cast<long double>(u_operand)))
    Mismatch("widening of a's significand as a uint64", a, a);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const Extended a = Operand(data, size);
  const Extended b = size > 10 ? Operand(data + 10, size - 10) : Extended();
  const std::uint16_t saved = x87::ControlWord();
  x87::SetControlWord(x87::kReferenceControlWord);
  CheckArithmetic(a, b);
  CheckNarrowing(a);
  CheckWidening(a);
  x87::SetControlWord(saved);
  return 0;
}
