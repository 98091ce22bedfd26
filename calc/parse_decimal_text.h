#pragma once

#include <optional>
#include <string_view>

#include "extended.h"

namespace mirnavo {

// The system's own decimal reader: spaces (0x20 only), an optional sign, digits with an
// optional decimal separator of NumberFormat (a lone separator reads as 0), an optional
// exponent ("E" or "e", optional sign, digits read only until the exponent reaches 500), and
// spaces. Accumulates the digits in extended precision and scales once by the power of ten.
// Returns nothing for any other text and for an overflow of the extended range; an underflow
// gives a subnormal or zero. Raises nothing and leaves the floating-point status clear.
std::optional<Extended> ParseDecimalText(std::string_view text);
// The same with the decimal separator given.
std::optional<Extended> ParseDecimalText(std::string_view text, char separator);

}  // namespace mirnavo
