/*
 * Divides and narrows extended values, throwing where finite operands would otherwise give
 * infinity or NaN.
 */
#include "checked_arithmetic.h"

#include <cmath>

#include "exceptions.h"

namespace mirnavo {

Extended CheckedDivide(Extended a, Extended b) {
  if (b.IsZero()) {
    if (a.IsZero() || a.IsNaN()) RaiseInvalidOp();
    RaiseZeroDivide();
  }
  const Extended quotient = a / b;
  // An infinite dividend passes through, since only a finite one can have overflowed.
  if (quotient.IsInf() && a.IsFinite()) RaiseOverflow();
  return quotient;
}

double CheckedToDouble(Extended x) {
  const double d = x.ToDouble();
  if (std::isinf(d) && x.IsFinite()) RaiseOverflow();
  return d;
}

}  // namespace mirnavo
