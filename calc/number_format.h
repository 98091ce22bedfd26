#pragma once

#include "user_locale.h"

namespace mirnavo {

// The process-wide number settings that both text conversions read.
struct NumberFormat {
  // Written by FormatNumberText and read by ParseDecimalText: one byte, "." by default.
  char decimal_separator = '.';
  // The user's separators as the locale-aware first stage of ParseNumberText reads them.
  UserNumberLocale user_locale;

  bool operator==(const NumberFormat&) const = default;
};

// The one record. Only ReadNumberFormat (and tests) write it, on the GUI thread. Inline: every
// conversion reads it, and a call costs more than the read.
inline NumberFormat& CurrentNumberFormat() {
  static NumberFormat format;
  return format;
}

// Refills the record from the user's locale: the decimal separator if it is a single byte,
// otherwise ".". Runs at start-up and whenever the system announces new locale settings.
void ReadNumberFormat();

}  // namespace mirnavo
