/*
 * Refreshes the shared record in place, deriving the one-byte separator from the locale just
 * stored.
 */
#include "number_format.h"

namespace mirnavo {

void ReadNumberFormat() {
  NumberFormat& format = CurrentNumberFormat();
  format.user_locale = QueryUserNumberLocale();
  const std::string& decimal = format.user_locale.decimal_separator;
  format.decimal_separator = decimal.size() == 1 ? decimal[0] : '.';
}

}  // namespace mirnavo
