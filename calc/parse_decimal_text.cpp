#include "parse_decimal_text.h"

#include <algorithm>
#include <cstddef>

#include "float_environment.h"
#include "number_format.h"
#include "scale_by_power_of_ten.h"

namespace mirnavo {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::optional<Extended> ParseDecimalText(std::string_view text) {
  FloatStatusGuard clean_status;
  const char separator = CurrentNumberFormat().decimal_separator;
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

  const Extended ten(10.0L);
  Extended accumulated(0.0L);
  bool consumed = false;
  auto read_digits = [&] {
    std::size_t count = 0;
    for (; i < end && IsDigit(text[i]); ++i, ++count)
      accumulated = accumulated * ten + Extended(static_cast<std::int32_t>(text[i] - '0'));
    consumed = consumed || count > 0;
    return count;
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

  // Once the accumulation overflowed it stays infinite. Beyond 10000 fraction digits the
  // scale is far below -5120, where the result is zero anyway.
  if (accumulated.IsInf()) return std::nullopt;
  const int scale = exponent - static_cast<int>(std::min<std::size_t>(fraction_digits, 10000));
  Extended value = ScaleByPowerOfTen(accumulated, scale);
  if (value.IsInf()) return std::nullopt;
  return negative ? -value : value;
}

}  // namespace mirnavo
