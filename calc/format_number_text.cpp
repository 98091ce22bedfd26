#include "format_number_text.h"

#include <cmath>
#include <cstdint>

#include "extended.h"
#include "float_environment.h"
#include "number_format.h"
#include "scale_by_power_of_ten.h"

namespace mirnavo {
namespace {

constexpr int kSignificantDigits = 15;
constexpr std::uint64_t kTenToThe18 = 1'000'000'000'000'000'000ULL;

// A finite, non-zero magnitude as digits d1..dn (n <= 15, no trailing zero) with value
// about 0.d1d2..dn × 10^exponent.
struct DecimalForm {
  char digits[kSignificantDigits];
  int count;
  int exponent;
};

DecimalForm ToDecimalForm(Extended magnitude) {
  // 19728 / 65536 = 0.30102539..., just below log10(2) = 0.30102999...; the arithmetic
  // shift is a division that rounds towards minus infinity, negative exponents included.
  int exponent = ((magnitude.BinaryExponent() * 19728) >> 16) + 1;

  // Eighteen digits: scale so that the integer part has 18 digits (or one more or one less
  // when the estimate is off by one), then round to an integer.
  Extended scaled = ScaleByPowerOfTen(magnitude, 18 - exponent).RoundToInteger();
  while (scaled >= Extended(static_cast<long double>(kTenToThe18))) {
    scaled = (scaled / Extended(10.0L)).RoundToInteger();
    ++exponent;
  }
  std::uint64_t n = scaled.ToUInt64();
  char eighteen[18];
  for (int i = 17; i >= 0; --i) {
    eighteen[i] = static_cast<char>('0' + n % 10);
    n /= 10;
  }
  const char* digits = eighteen;
  if (digits[0] == '0') {
    ++digits;
    --exponent;
  }

  // Fifteen digits, rounding half up on the 16th digit alone.
  DecimalForm form{};
  form.exponent = exponent;
  int count = kSignificantDigits;
  for (int i = 0; i < count; ++i) form.digits[i] = digits[i];
  if (digits[kSignificantDigits] >= '5') {
    int i = count - 1;
    while (i >= 0 && form.digits[i] == '9') --i;  // the carry turns these 9s into dropped 0s
    if (i < 0) {
      form.digits[0] = '1';
      count = 1;
      ++form.exponent;
    } else {
      ++form.digits[i];
      count = i + 1;
    }
  }
  while (count > 1 && form.digits[count - 1] == '0') --count;
  form.count = count;
  return form;
}

void AppendDecimal(std::string& text, int value) {
  char buffer[8];
  int length = 0;
  do {
    buffer[length++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  while (length > 0) text.push_back(buffer[--length]);
}

}  // namespace

std::string FormatNumberText(double value) {
  FloatStatusGuard clean_status;
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
  if (value == 0) return "0";

  const DecimalForm form = ToDecimalForm(Extended(value).Abs());
  const char separator = CurrentNumberFormat().decimal_separator;
  const int e = form.exponent;
  const int n = form.count;

  std::string text;
  text.reserve(24);
  if (value < 0) text.push_back('-');
  if (e > 15 || e < -3) {
    text.push_back(form.digits[0]);
    if (n > 1) {
      text.push_back(separator);
      text.append(form.digits + 1, static_cast<std::size_t>(n - 1));
    }
    text.push_back('E');
    if (e - 1 < 0) text.push_back('-');
    AppendDecimal(text, std::abs(e - 1));
  } else if (e >= 1) {
    for (int i = 0; i < e; ++i) text.push_back(i < n ? form.digits[i] : '0');
    if (n > e) {
      text.push_back(separator);
      text.append(form.digits + e, static_cast<std::size_t>(n - e));
    }
  } else {
    text.push_back('0');
    text.push_back(separator);
    text.append(static_cast<std::size_t>(-e), '0');
    text.append(form.digits, static_cast<std::size_t>(n));
  }
  return text;
}

}  // namespace mirnavo
