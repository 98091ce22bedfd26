#pragma once

#include "extended.h"

namespace mirnavo {

// The three faults the calculation must turn into failures, detected from the operands and
// the result before the result is used: a zero divisor (EZeroDivide, or EInvalidOp for 0/0),
// and a finite computation whose result is infinite (EOverflow). Operands are always finite
// here: every value comes from a successful conversion of a field text.

// a / b rounded to the extended format.
Extended CheckedDivide(Extended a, Extended b);

// Rounds once to double; a value beyond the largest double raises EOverflow.
double CheckedToDouble(Extended x);

}  // namespace mirnavo
