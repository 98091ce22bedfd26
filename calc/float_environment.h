#pragma once

namespace mirnavo {

// Puts the floating-point unit into the state every calculation assumes: 64-bit significand
// for x87 results, rounding to nearest with ties to even, every exception masked. Faults are
// never trapped (a hardware trap would kill a GUI process); the calculation checks its results
// instead (checked_arithmetic.h). Called once at start-up, before any calculation.
void EstablishFloatEnvironment();

// Clears the floating-point status flags when the outermost guard of a thread goes out of
// scope, so that no flag raised inside a calculation (inexact, underflow, or a fault that
// became a failure) outlives it. Guards nest freely: the inner ones cost only a count.
class FloatStatusGuard {
 public:
  FloatStatusGuard() { ++depth_; }
  FloatStatusGuard(const FloatStatusGuard&) = delete;
  FloatStatusGuard& operator=(const FloatStatusGuard&) = delete;
  ~FloatStatusGuard() {
    if (--depth_ == 0) ClearStatus();
  }

 private:
  static void ClearStatus();
  static thread_local int depth_;
};

}  // namespace mirnavo
