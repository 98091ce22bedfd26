#pragma once

namespace mirnavo {

// The extended arithmetic is integer code and needs nothing from the floating-point unit. What
// still uses it is the locale conversion's from_chars and the narrowing of a double to single
// precision, which round in the current rounding mode: this sets it to nearest with ties to
// even, the default everywhere, and clears the status flags. Faults are never trapped (a
// hardware trap would kill a GUI process); the calculation checks its results instead
// (checked_arithmetic.h). Called once at start-up, before any calculation.
void EstablishFloatEnvironment();

// Clears the floating-point status flags when the outermost guard of a thread goes out of
// scope, so that no flag raised inside a calculation (the inexact or underflow of from_chars
// or of a narrowing to single precision) outlives it. Guards nest freely: the inner ones cost only
// a count.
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
