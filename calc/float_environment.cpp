#include "float_environment.h"

#include <cfenv>
#include <cstdint>

namespace mirnavo {

void EstablishFloatEnvironment() {
  std::feclearexcept(FE_ALL_EXCEPT);
  std::fesetround(FE_TONEAREST);
#if defined(__i386__) || defined(__x86_64__)
  // x87 control word: precision control 11 (64-bit significand), rounding 00 (nearest),
  // all six exception masks set.
  std::uint16_t control;
  __asm__ volatile("fnstcw %0" : "=m"(control));
  control = static_cast<std::uint16_t>((control & ~0x0F3Fu) | 0x033Fu);
  __asm__ volatile("fldcw %0" : : "m"(control));
#endif
}

FloatStatusGuard::~FloatStatusGuard() { std::feclearexcept(FE_ALL_EXCEPT); }

}  // namespace mirnavo
