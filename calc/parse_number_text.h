#pragma once

#include <string_view>

#include "number_format.h"
#include "parse_locale_number_text.h"

namespace mirnavo {

// Reads a field text as a number in two stages: the locale-aware ParseLocaleNumberText with
// the user's separators first; only if it rejects the text, ParseDecimalText, whose extended
// value is taken unrounded (it may lie beyond the doubles). When both reject the text, the
// result carries the failure code of the first stage.
NumberTextResult ParseNumberText(std::string_view text);
// The same with the number settings given.
NumberTextResult ParseNumberText(std::string_view text, const NumberFormat& format);

}  // namespace mirnavo
