#pragma once

#include <string_view>

#include "number_format.h"

namespace mirnavo {

// The arithmetic of the recalculation on field texts and the numbers read from them.

// The double that a field text reads as, through ParseNumberText, whose extended value is
// rounded once to double. Failures: EVariantTypeCastError and the other conversion failures
// for a text that is not a number, EOverflow for one beyond the doubles.
double TextOperandValue(std::string_view text, const NumberFormat& format);

// The exact result rounded to the extended format and then to a double; EOverflow for a result
// beyond the doubles.
double NumberProduct(double left, double right);
double NumberSum(double left, double right);
double NumberDifference(double left, double right);

// Rounds the value to single precision; EVariantOverflowError from 2^128 - 2^103 up.
float ToSingle(double value);

}  // namespace mirnavo
