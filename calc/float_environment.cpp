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

thread_local int FloatStatusGuard::depth_ = 0;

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
