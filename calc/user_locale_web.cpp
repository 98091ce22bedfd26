#include "user_locale_web.h"

#include <utility>

namespace mirnavo {
namespace {

UserNumberLocale& PageLocale() {
  static UserNumberLocale locale;
  return locale;
}

}  // namespace

void SetUserNumberLocale(UserNumberLocale locale) {
  // As on POSIX systems, a locale without a decimal separator keeps the point.
  if (locale.decimal_separator.empty()) locale.decimal_separator = ".";
  PageLocale() = std::move(locale);
}

UserNumberLocale QueryUserNumberLocale() { return PageLocale(); }

}  // namespace mirnavo
