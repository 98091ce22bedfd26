#include "format_number_text.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "eight_digits.h"
#include "extended.h"
#include "number_format.h"
#include "scale_by_power_of_ten.h"

namespace mirnavo {
namespace {

constexpr std::uint64_t kTenToThe15 = 1'000'000'000'000'000ULL;
constexpr std::uint64_t kTenToThe17 = 100'000'000'000'000'000ULL;
constexpr std::uint64_t kTenToThe18 = 1'000'000'000'000'000'000ULL;
constexpr Extended kTen(10.0);

// A finite, non-zero magnitude as digits d1..dn (n <= 15, no trailing zero) with value
// about 0.d1d2..dn × 10^exponent.
struct DecimalForm {
  char zero_and_digits[16];  // the fifteen digits behind a zero, as eight and eight
  int count;
  int exponent;

  const char* Digits() const { return zero_and_digits + 1; }
};

// magnitude: a double widened, finite, positive and (in the extended format) normal.
DecimalForm ToDecimalForm(Extended magnitude) {
  // 19728 / 65536 = 0.30102539..., just below log10(2) = 0.30102999...; the arithmetic
  // shift is a division that rounds towards minus infinity, negative exponents included.
  int exponent = (((magnitude.BiasedExponent() - Extended::kBias) * 19728) >> 16) + 1;

  // Eighteen digits: scale so that the integer part has 18 digits (or one more or one less
  // when the estimate is off by one), then round to an integer.
  std::uint64_t scaled = ScaleByPowerOfTen(magnitude, 18 - exponent).RoundToUInt64();
  while (scaled >= kTenToThe18) {
    scaled = (Extended::FromUInt64(scaled) / kTen).RoundToUInt64();
    ++exponent;
  }
  // Seventeen digits when the scaled value lies just below 10^17: the eighteen begin with 0.
  const bool leading_zero = scaled < kTenToThe17;
  DecimalForm form;
  form.exponent = exponent - (leading_zero ? 1 : 0);

  // Fifteen digits, rounding half up on the 16th digit alone; fifteen 9s carry into 1 and
  // zeros, one decimal place up. (Divisions by constants: a division by a variable would
  // stall the whole conversion.)
  std::uint64_t fifteen = leading_zero ? scaled / 100 : scaled / 1000;
  const std::uint64_t sixteenth = leading_zero ? scaled / 10 % 10 : scaled / 100 % 10;
  if (sixteenth >= 5 && ++fifteen == kTenToThe15) {
    fifteen = kTenToThe15 / 10;
    ++form.exponent;
  }
  WriteEightDigits(static_cast<std::uint32_t>(fifteen / 100'000'000), form.zero_and_digits);
  WriteEightDigits(static_cast<std::uint32_t>(fifteen % 100'000'000), form.zero_and_digits + 8);
  form.count = 15;
  while (form.Digits()[form.count - 1] == '0') --form.count;
  return form;
}

// Appends characters to a caller's buffer of kNumberTextCapacity.
class TextWriter {
 public:
  explicit TextWriter(char* out) : out_(out) {}
  void Push(char c) { out_[length_++] = c; }
  void Append(const char* chars, int count) {
    std::memcpy(out_ + length_, chars, static_cast<std::size_t>(count));
    length_ += static_cast<std::size_t>(count);
  }
  void AppendZeros(int count) {
    std::memset(out_ + length_, '0', static_cast<std::size_t>(count));
    length_ += static_cast<std::size_t>(count);
  }
  void AppendDecimal(int value) {
    length_ = static_cast<std::size_t>(
        std::to_chars(out_ + length_, out_ + kNumberTextCapacity, value).ptr - out_);
  }
  std::size_t Length() const { return length_; }

 private:
  char* out_;
  std::size_t length_ = 0;
};

}  // namespace

std::size_t WriteNumberText(double value, char separator, char* out) {
  // Widened exactly; subnormal doubles become normal there.
  const Extended widened(value);
  const bool negative = widened.SignBit();
  TextWriter text(out);
  if (!widened.IsFinite()) {
    if (widened.IsInf() && negative) text.Push('-');
    for (const char c : std::string_view(widened.IsNaN() ? "NAN" : "INF")) text.Push(c);
    return text.Length();
  }
  if (widened.IsZero()) {
    text.Push('0');
    return text.Length();
  }
  const DecimalForm form = ToDecimalForm(negative ? -widened : widened);
  const int e = form.exponent;
  const int n = form.count;
  const char* digits = form.Digits();

  if (negative) text.Push('-');
  if (e > 15 || e < -3) {
    text.Push(digits[0]);
    if (n > 1) {
      text.Push(separator);
      text.Append(digits + 1, n - 1);
    }
    text.Push('E');
    if (e - 1 < 0) text.Push('-');
    text.AppendDecimal(std::abs(e - 1));
  } else if (e >= 1) {
    // The integer part: its digits, then zeros where it is longer than the digits.
    text.Append(digits, std::min(e, n));
    text.AppendZeros(e - std::min(e, n));
    if (n > e) {
      text.Push(separator);
      text.Append(digits + e, n - e);
    }
  } else {
    text.Push('0');
    text.Push(separator);
    text.AppendZeros(-e);
    text.Append(digits, n);
  }
  return text.Length();
}

// Built in a local buffer and copied into the string once: most texts then fit into the
// string's own buffer and need no allocation.
std::string FormatNumberText(double value) {
  char text[kNumberTextCapacity];
  return std::string(text, WriteNumberText(value, CurrentNumberFormat().decimal_separator, text));
}

}  // namespace mirnavo
