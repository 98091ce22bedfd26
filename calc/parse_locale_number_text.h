#pragma once

#include <string_view>

#include "extended.h"
#include "result_codes.h"
#include "user_locale.h"

namespace mirnavo {

// Outcome of a text-to-number conversion: S_OK_CODE with the value, or a failure code.
struct NumberTextResult {
  ResultCode code = S_OK_CODE;
  Extended value;
  bool Succeeded() const { return code == S_OK_CODE; }
};

// First stage of ParseNumberText: the locale-aware conversion of a UTF-8 field text to the
// correctly rounded double (to nearest, ties to even). Grammar in the definition.
NumberTextResult ParseLocaleNumberText(std::string_view text, const UserNumberLocale& locale);

}  // namespace mirnavo
