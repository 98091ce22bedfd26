/*
 * Fetches the user's separators from the Windows regional settings as UTF-16 and converts them to
 * UTF-8, keeping "." when no decimal separator can be read.
 */
#include <windows.h>

#include "user_locale.h"

namespace mirnavo {
namespace {

std::string ReadUserLocaleText(LCTYPE item) {
  wchar_t wide[16];
  const int wide_length = GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, item, wide, 16);
  // The length counts the terminating null: 0 is a failure and 1 an empty text.
  if (wide_length <= 1) return {};
  char utf8[64];
  const int length =
      WideCharToMultiByte(CP_UTF8, 0, wide, wide_length - 1, utf8, sizeof utf8, nullptr, nullptr);
  return length > 0 ? std::string(utf8, static_cast<std::size_t>(length)) : std::string();
}

}  // namespace

UserNumberLocale QueryUserNumberLocale() {
  UserNumberLocale result;
  if (std::string decimal = ReadUserLocaleText(LOCALE_SDECIMAL); !decimal.empty())
    result.decimal_separator = std::move(decimal);
  result.group_separator = ReadUserLocaleText(LOCALE_STHOUSAND);
  return result;
}

}  // namespace mirnavo
