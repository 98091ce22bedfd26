#include "parse_number_text.h"

#include "number_format.h"
#include "parse_decimal_text.h"

namespace mirnavo {

NumberTextResult ParseNumberText(std::string_view text) {
  NumberTextResult first = ParseLocaleNumberText(text, CurrentNumberFormat().user_locale);
  if (first.Succeeded()) return first;
  if (const std::optional<Extended> second = ParseDecimalText(text)) return {S_OK_CODE, *second};
  return first;
}

}  // namespace mirnavo
