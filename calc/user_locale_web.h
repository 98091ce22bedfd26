#pragma once

#include "user_locale.h"

namespace mirnavo {

// In a web page the environment has no locale of its own: the page reads the browser's
// separators (from Intl.NumberFormat) and hands them over here, before ReadNumberFormat.
// Until then QueryUserNumberLocale gives "." and no group separator.
void SetUserNumberLocale(UserNumberLocale locale);

}  // namespace mirnavo
