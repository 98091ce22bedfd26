#include "exact_cost_difference.h"

#include <charconv>
#include <cstdint>

#include "read_double.h"

namespace mirnavo {
namespace {

// FormatNumberText writes at most 15 integer digits without an exponent. The hundredths of
// such a cost stay below 10^17, so the difference of two of them fits in 64 bits.
constexpr std::size_t kMaxIntegerDigits = 15;
constexpr std::size_t kCentDigits = 2;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The cost in hundredths if the text is a plain decimal.
std::optional<std::int64_t> Hundredths(std::string_view text, char separator) {
  std::size_t i = 0;
  const bool negative = !text.empty() && text[0] == '-';
  if (negative) ++i;
  std::int64_t value = 0;
  std::size_t integer_digits = 0;
  for (; i < text.size() && IsDigit(text[i]); ++i) {
    if (++integer_digits > kMaxIntegerDigits) return std::nullopt;
    value = value * 10 + (text[i] - '0');
  }
  if (integer_digits == 0) return std::nullopt;
  std::size_t cent_digits = 0;
  if (i < text.size() && text[i] == separator) {
    for (++i; i < text.size() && IsDigit(text[i]) && cent_digits < kCentDigits; ++i) {
      value = value * 10 + (text[i] - '0');
      ++cent_digits;
    }
    if (cent_digits == 0) return std::nullopt;
  }
  if (i != text.size()) return std::nullopt;
  for (; cent_digits < kCentDigits; ++cent_digits) value *= 10;
  return negative ? -value : value;
}

}  // namespace

std::optional<double> ExactCostDifference(std::string_view minuend, std::string_view subtrahend,
                                          char separator) {
  const auto left = Hundredths(minuend, separator);
  if (!left) return std::nullopt;
  const auto right = Hundredths(subtrahend, separator);
  if (!right) return std::nullopt;
  // from_chars rounds the exact decimal to the nearest double, ties to even; a floating-point
  // subtraction or division would round the operands first.
  char text[32];
  auto written = std::to_chars(text, text + sizeof text, *left - *right);
  *written.ptr++ = 'e';
  *written.ptr++ = '-';
  *written.ptr++ = '2';
  double difference = 0;
  ReadDouble(text, written.ptr, difference);
  return difference;
}

}  // namespace mirnavo
