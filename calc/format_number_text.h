#pragma once

#include <string>

namespace mirnavo {

// Writes a double in general format with at most 15 significant digits, using the decimal
// separator of NumberFormat: fixed notation from 0.0001 up to (not including) 10^15 as
// rounded to 15 digits, exponent notation ("1.5E-5", "1E15") otherwise; "INF", "-INF",
// "NAN" and "0" for the special values. Never fails; the text is at most 22 characters.
std::string FormatNumberText(double value);

}  // namespace mirnavo
