/*
 * Reads the number separators of the environment's locale through a temporary locale object,
 * leaving the process-wide locale untouched.
 */
#include <langinfo.h>
#include <locale.h>

#include "user_locale.h"

namespace mirnavo {

UserNumberLocale QueryUserNumberLocale() {
  UserNumberLocale result;
  // "" names the locale that the environment selects for LC_NUMERIC.
  const locale_t user = newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(nullptr));
  if (user == static_cast<locale_t>(nullptr)) return result;
  if (const char* decimal = nl_langinfo_l(RADIXCHAR, user); decimal != nullptr && *decimal != '\0')
    result.decimal_separator = decimal;
  if (const char* group = nl_langinfo_l(THOUSEP, user); group != nullptr)
    result.group_separator = group;
  // The texts from nl_langinfo_l may belong to the locale, so they are copied into result before
  // it is freed.
  freelocale(user);
  return result;
}

}  // namespace mirnavo
