#pragma once

#include <string>

namespace mirnavo {

// The number separators of the user's locale settings, as UTF-8 texts. They come from the
// environment's locale settings (on POSIX systems LC_ALL, LC_NUMERIC, LANG; on Windows the
// user's regional settings; in a web page the browser's language, handed over by the page
// through user_locale_web.h), never from the process-wide C locale, which a GUI toolkit may
// have changed. This is the one place where the operating systems differ.
struct UserNumberLocale {
  std::string decimal_separator = ".";
  std::string group_separator;  // empty: the locale groups no digits

  bool operator==(const UserNumberLocale&) const = default;
};

UserNumberLocale QueryUserNumberLocale();

}  // namespace mirnavo
