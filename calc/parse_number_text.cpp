/*
 * Chains the two readers, so that a text the first one rejects, even for overflow, gets another
 * try: "1E400" exceeds the doubles but is read as an extended value.
 */
#include "parse_number_text.h"

#include "number_format.h"
#include "parse_decimal_text.h"

namespace mirnavo {

NumberTextResult ParseNumberText(std::string_view text) {
  return ParseNumberText(text, CurrentNumberFormat());
}

NumberTextResult ParseNumberText(std::string_view text, const NumberFormat& format) {
  NumberTextResult first = ParseLocaleNumberText(text, format.user_locale);
  if (first.Succeeded()) return first;
  if (const std::optional<Extended> second = ParseDecimalText(text, format.decimal_separator))
    return {S_OK_CODE, *second};
  return first;
}

}  // namespace mirnavo
