#include "float_environment.h"

#include <cfenv>
#include <cstdint>

namespace mirnavo {

void EstablishFloatEnvironment() {
  std::feclearexcept(FE_ALL_EXCEPT);
  std::fesetround(FE_TONEAREST);
}

void FloatStatusGuard::ClearStatus() {
#if defined(__x86_64__)
  // Only the SSE flags: the calculation computes nothing on the x87. Cheaper than
  // feclearexcept(FE_ALL_EXCEPT), which saves and reloads the whole x87 environment too.
  std::uint32_t mxcsr;
  __asm__ volatile("stmxcsr %0" : "=m"(mxcsr) : : "memory");
  if ((mxcsr & 0x3Fu) != 0) {
    mxcsr &= ~0x3Fu;
    __asm__ volatile("ldmxcsr %0" : : "m"(mxcsr) : "memory");
  }
#else
  std::feclearexcept(FE_ALL_EXCEPT);
#endif
}

}  // namespace mirnavo
