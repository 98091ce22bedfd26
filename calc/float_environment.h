#pragma once

namespace mirnavo {

// The extended arithmetic is integer code and needs nothing from the floating-point unit. What
// still uses it is the locale conversion's from_chars and the narrowing of a double to single
// precision, which round in the current rounding mode: this sets it to nearest with ties to
// even, the default everywhere, and clears the status flags. Faults are never trapped (a
// hardware trap would kill a GUI process); the calculation checks its results instead
// (checked_arithmetic.h). Called once at start-up, before any calculation.
void EstablishFloatEnvironment();

// Clears the floating-point status flags when it goes out of scope, so that no flag raised
// inside a recalculation (the inexact or underflow of from_chars or of a narrowing to single
// precision) outlives it. The flags cannot change a result; they are cleared so that code
// around the calculation finds the state it left.
class FloatStatusGuard {
 public:
  FloatStatusGuard() = default;
  FloatStatusGuard(const FloatStatusGuard&) = delete;
  FloatStatusGuard& operator=(const FloatStatusGuard&) = delete;
  ~FloatStatusGuard() { ClearStatus(); }

 private:
  static void ClearStatus();
};

}  // namespace mirnavo
