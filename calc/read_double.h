#pragma once

#include <charconv>

namespace mirnavo {

// std::from_chars for a double in the general format: the nearest double to the decimal text,
// ties to even. A value beyond the largest double, or one that is not zero but rounds to zero,
// gives std::errc::result_out_of_range, and `value` is then not to be used.
// The texts it is given are already checked: an optional "-", digits with at most one ".",
// an optional exponent.
std::from_chars_result ReadDouble(const char* first, const char* last, double& value);

}  // namespace mirnavo
