// Independent checks of the text forms that the fuzz targets hold the conversions to. They are
// written from the grammars, not from the conversion code, so that a fault in one shows.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace mirnavo::fuzz {

// Stops the run with a message; libFuzzer then saves the input as a crash.
[[noreturn]] inline void Fail(const char* what, std::string_view text) {
  std::fprintf(stderr, "property violated: %s\ntext (%zu bytes): \"%.*s\"\n", what, text.size(),
               static_cast<int>(text.size() > 200 ? 200 : text.size()), text.data());
  std::abort();
}

inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// What the decimal grammar says about a text it accepts.
struct DecimalShape {
  bool negative = false;
  bool nonzero = false;  // some mantissa digit is not 0
  // With a non-zero mantissa: the value lies in [10^(magnitude-1), 10^magnitude).
  long long magnitude = 0;
  long long significant_digits = 0;  // mantissa digits from the first non-zero one on
  long long fraction_digits = 0;     // digits behind the separator
  long long exponent = 0;            // the exponent as read
};

// The grammar of the system's own decimal reader: spaces (0x20), an optional sign, digits with
// an optional separator (at least one of the two), an optional exponent ("E" or "e", an
// optional sign, digits read until the exponent reaches 500, none after that), spaces.
inline bool MatchDecimalGrammar(std::string_view text, char separator, DecimalShape& shape) {
  std::size_t i = 0;
  const std::size_t n = text.size();
  while (i < n && text[i] == ' ') ++i;
  if (i < n && (text[i] == '+' || text[i] == '-')) shape.negative = text[i++] == '-';
  bool consumed = false;
  long long integer_digits_after_first = 0;  // integer digits from the first non-zero one
  long long leading_fraction_zeros = 0;      // fraction zeros before the first non-zero digit
  for (; i < n && IsDigit(text[i]); ++i) {
    consumed = true;
    if (shape.nonzero || text[i] != '0') {
      shape.nonzero = true;
      ++integer_digits_after_first;
      ++shape.significant_digits;
    }
  }
  if (i < n && text[i] == separator) {
    consumed = true;
    for (++i; i < n && IsDigit(text[i]); ++i) {
      ++shape.fraction_digits;
      if (!shape.nonzero && text[i] == '0') ++leading_fraction_zeros;
      if (text[i] != '0') shape.nonzero = true;
      if (shape.nonzero) ++shape.significant_digits;
    }
  }
  if (!consumed) return false;
  long long exponent = 0;
  if (i < n && (text[i] == 'E' || text[i] == 'e')) {
    ++i;
    bool negative_exponent = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) negative_exponent = text[i++] == '-';
    while (i < n && IsDigit(text[i]) && exponent < 500)
      exponent = exponent * 10 + (text[i++] - '0');
    if (negative_exponent) exponent = -exponent;
  }
  while (i < n && text[i] == ' ') ++i;
  if (i != n) return false;
  shape.exponent = exponent;
  shape.magnitude = integer_digits_after_first > 0 ? integer_digits_after_first + exponent
                                                   : exponent - leading_fraction_zeros;
  return true;
}

// The general format of the formatter: "INF", "-INF", "NAN", "0", or an optional "-" and
//   fixed:    1 to 15 significant digits, the first not 0, as d..d[0..0][s d..d] with the
//             value from 0.0001 (written 0.000d..d) up to 10^15; no trailing 0 after s;
//   exponent: d[s d..d]E[-]x, the mantissa's first and last digits not 0, x without
//             leading zeros, from 15 up or from -5 down.
inline bool MatchGeneralFormat(std::string_view text, char separator) {
  if (text.size() > 22) return false;
  if (text == "INF" || text == "-INF" || text == "NAN" || text == "0") return true;
  std::size_t i = 0;
  const std::size_t n = text.size();
  if (i < n && text[i] == '-') ++i;
  const std::size_t e_at = text.find('E', i);
  if (e_at != std::string_view::npos) {
    // Exponent notation.
    std::string_view mantissa = text.substr(i, e_at - i);
    std::string_view exponent = text.substr(e_at + 1);
    if (mantissa.empty() || !IsDigit(mantissa[0]) || mantissa[0] == '0') return false;
    std::size_t significant = 1;
    if (mantissa.size() > 1) {
      if (mantissa[1] != separator || mantissa.size() < 3) return false;
      for (std::size_t k = 2; k < mantissa.size(); ++k)
        if (!IsDigit(mantissa[k])) return false;
      if (mantissa.back() == '0') return false;
      significant += mantissa.size() - 2;
    }
    if (significant > 15) return false;
    bool negative_exponent = false;
    if (!exponent.empty() && exponent[0] == '-') {
      negative_exponent = true;
      exponent.remove_prefix(1);
    }
    if (exponent.empty() || exponent.size() > 3 || exponent[0] == '0') return false;
    int value = 0;
    for (const char c : exponent) {
      if (!IsDigit(c)) return false;
      value = value * 10 + (c - '0');
    }
    return negative_exponent ? value >= 5 : value >= 15;
  }
  // Fixed notation.
  const std::size_t s_at = text.find(separator, i);
  const std::string_view whole = text.substr(i, s_at == std::string_view::npos ? n - i : s_at - i);
  const std::string_view fraction =
      s_at == std::string_view::npos ? std::string_view() : text.substr(s_at + 1);
  if (whole.empty() || whole.size() > 15) return false;
  for (const char c : whole)
    if (!IsDigit(c)) return false;
  for (const char c : fraction)
    if (!IsDigit(c)) return false;
  if (s_at != std::string_view::npos && (fraction.empty() || fraction.back() == '0')) return false;
  if (whole == "0") {
    // 0.000d..d at the least: at most three zeros before the first significant digit.
    if (fraction.empty()) return false;
    const std::size_t zeros = fraction.find_first_not_of('0');
    return zeros <= 3 && fraction.size() - zeros <= 15;
  }
  if (whole[0] == '0') return false;
  std::size_t significant = whole.size() + fraction.size();
  if (fraction.empty()) {
    const std::size_t last = whole.find_last_not_of('0');
    significant = last + 1;
  }
  return significant <= 15;
}

// Keeps the text up to two characters behind its first ".", as the recalculation's cut does;
// an exponent part ("E" and what follows) stays whole.
inline std::string CutToTwoDecimals(const std::string& text) {
  const std::size_t at = text.find('.');
  if (at == std::string::npos) return text;
  const std::size_t e_at = text.find('E', at + 1);
  const std::string exponent = e_at == std::string::npos ? "" : text.substr(e_at);
  return text.substr(0, e_at).substr(0, at + 3) + exponent;
}

// Whether the text is what the cut makes of some general-format text (with "."). The cut keeps
// a text shorter than its cut whole; a longer one lost digits behind its second decimal, and
// a "1" put back there (before any exponent) makes a general-format text again.
inline bool IsCutGeneralFormat(const std::string& text) {
  if (MatchGeneralFormat(text, '.')) return CutToTwoDecimals(text) == text;
  const std::size_t at = text.find('.');
  if (at == std::string::npos) return false;
  const std::size_t e_at = text.find('E', at + 1);
  const std::size_t mantissa_end = e_at == std::string::npos ? text.size() : e_at;
  if (mantissa_end != at + 3) return false;
  const std::string whole = text.substr(0, mantissa_end) + "1" + text.substr(mantissa_end);
  return MatchGeneralFormat(whole, '.') && CutToTwoDecimals(whole) == text;
}

// Whether the text is what dropping a leading "-" and then cutting make of some general-format
// text: the cut of one that does not start with "-".
inline bool IsDifferenceText(const std::string& text) {
  return !text.empty() && text[0] != '-' && IsCutGeneralFormat(text);
}

}  // namespace mirnavo::fuzz
