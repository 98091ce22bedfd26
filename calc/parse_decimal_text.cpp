#include "parse_decimal_text.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "number_format.h"
#include "scale_by_power_of_ten.h"

namespace mirnavo {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::optional<Extended> ParseDecimalText(std::string_view text) {
  return ParseDecimalText(text, CurrentNumberFormat().decimal_separator);
}

std::optional<Extended> ParseDecimalText(std::string_view text, char separator) {
  const std::size_t end = text.size();
  std::size_t i = 0;
  auto skip_spaces = [&] {
    while (i < end && text[i] == ' ') ++i;
  };
  auto take_sign = [&] {
    if (i < end && (text[i] == '+' || text[i] == '-')) return text[i++] == '-';
    return false;
  };

  skip_spaces();
  const bool negative = take_sign();

  const Extended ten(10.0);
  Extended accumulated;
  // While A stays below 2^64 every step A * 10 + digit is exact in the 64-bit significand, so
  // the first 19 digits are accumulated as an integer, which is faster and gives the same A.
  std::uint64_t exact = 0;
  bool is_exact = true;
  constexpr std::uint64_t kExactLimit = (UINT64_MAX - 9) / 10;
  bool consumed = false;
  auto read_digits = [&] {
    const std::size_t start = i;
    // A local copy keeps the common loop in registers.
    std::size_t at = i;
    if (is_exact) {
      std::uint64_t n = exact;
      while (at < end && IsDigit(text[at]) && n <= kExactLimit)
        n = n * 10 + static_cast<std::uint64_t>(text[at++] - '0');
      exact = n;
      if (at < end && IsDigit(text[at])) {
        accumulated = Extended::FromUInt64(exact);
        is_exact = false;
      }
    }
    for (; at < end && IsDigit(text[at]); ++at)
      accumulated = accumulated * ten + Extended(static_cast<std::int32_t>(text[at] - '0'));
    i = at;
    consumed = consumed || at > start;
    return at - start;
  };
  read_digits();
  std::size_t fraction_digits = 0;
  if (i < end && text[i] == separator) {
    ++i;
    consumed = true;
    fraction_digits = read_digits();
  }
  if (!consumed) return std::nullopt;

  int exponent = 0;
  if (i < end && (text[i] == 'E' || text[i] == 'e')) {
    ++i;
    const bool negative_exponent = take_sign();
    // Stops once the exponent reaches 500, leaving any further digit unread (and so failing).
    while (i < end && IsDigit(text[i]) && exponent < 500)
      exponent = exponent * 10 + (text[i++] - '0');
    if (negative_exponent) exponent = -exponent;
  }
  skip_spaces();
  if (i != end) return std::nullopt;

  // Once the accumulation overflowed it stays infinite. The exponent is at most 4999, so from
  // 10119 fraction digits on the scale is -5120 or below, where the result is zero anyway; the
  // cap only keeps the count within an int.
  if (!is_exact && accumulated.IsInf()) return std::nullopt;
  const int scale = exponent - static_cast<int>(std::min<std::size_t>(fraction_digits, 20000));

  if (is_exact) accumulated = Extended::FromUInt64(exact);
  const Extended value = ScaleByPowerOfTen(accumulated, scale);
  if (value.IsInf()) return std::nullopt;
  return negative ? -value : value;
}

}  // namespace mirnavo
