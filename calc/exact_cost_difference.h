#pragma once

#include <optional>
#include <string_view>

namespace mirnavo {

// The difference minuend − subtrahend of two fuel costs as they are displayed, computed
// exactly: the double nearest (ties to even) to the decimal difference. Only for plain
// decimals, what the cut leaves of a cost below 10^15: an optional "-", 1 to 15 digits, and
// optionally the decimal separator followed by one or two digits. Empty for any other text,
// which the caller takes through the field arithmetic instead.
std::optional<double> ExactCostDifference(std::string_view minuend, std::string_view subtrahend,
                                          char separator);

}  // namespace mirnavo
