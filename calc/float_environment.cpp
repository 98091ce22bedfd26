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
  // The same flags as feclearexcept(FE_ALL_EXCEPT), which saves and reloads the whole x87
  // environment and costs more than most of the conversions it guards. Even fnclex is slow
  // beside reading the status word.
  std::uint16_t status;
  __asm__ volatile("fnstsw %0" : "=m"(status) : : "memory");
  if ((status & 0x3Fu) != 0) __asm__ volatile("fnclex" ::: "memory");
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
