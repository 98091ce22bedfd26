#pragma once

#include <cstddef>
#include <string>

namespace mirnavo {

// Room for any text that FormatNumberText writes: "-1.23456789012345E-308" is the longest.
constexpr std::size_t kNumberTextCapacity = 22;

// Writes a double in general format with at most 15 significant digits, using the decimal
// separator of NumberFormat: fixed notation from 0.0001 up to (not including) 10^15 as
// rounded to 15 digits, exponent notation ("1.5E-5", "1E15") otherwise; "INF", "-INF",
// "NAN" and "0" for the special values. Never fails; the text is at most 22 characters.
std::string FormatNumberText(double value);

// The same text written into `out` (kNumberTextCapacity characters of room) with the decimal
// separator given; returns its length. For a caller that changes the text before it keeps it.
std::size_t WriteNumberText(double value, char separator, char* out);

}  // namespace mirnavo
