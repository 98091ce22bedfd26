#include "format_number_text.h"

#include <cstdint>
#include <cstdlib>

#include "extended.h"
#include "number_format.h"
#include "scale_by_power_of_ten.h"

namespace mirnavo {
namespace {

constexpr int kSignificantDigits = 15;
constexpr std::uint64_t kTenToThe18 = 1'000'000'000'000'000'000ULL;
constexpr Extended kTen(10.0);

// A finite, non-zero magnitude as digits d1..dn (n <= 15, no trailing zero) with value
// about 0.d1d2..dn × 10^exponent.
struct DecimalForm {
  // The eighteen digits as written; the form's digits start at `first` (a leading "0" skipped).
  char eighteen[18];
  int first;
  int count;
  int exponent;

  const char* Digits() const { return eighteen + first; }
};

// Writes n < 10^18 as exactly 18 digits. Two 9-digit halves, two digits at a time, so that the
// chain of dependent divisions is short: digit by digit it dominated the whole conversion.
void WriteEighteenDigits(std::uint64_t n, char* out) {
  static constexpr char kPairs[] =
      "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
      "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
      "8081828384858687888990919293949596979899";
  auto write_nine = [](std::uint32_t v, char* at) {
    at[0] = static_cast<char>('0' + v / 100'000'000);
    v %= 100'000'000;
    for (int i = 7; i > 0; i -= 2) {
      const std::uint32_t pair = v % 100;
      v /= 100;
      at[i] = kPairs[2 * pair];
      at[i + 1] = kPairs[2 * pair + 1];
    }
  };
  write_nine(static_cast<std::uint32_t>(n / 1'000'000'000), out);
  write_nine(static_cast<std::uint32_t>(n % 1'000'000'000), out + 9);
}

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
  // The digits stay where they are written: copying the fresh byte stores out in wider loads
  // stalls the store forwarding.
  DecimalForm form;
  WriteEighteenDigits(scaled, form.eighteen);
  form.first = form.eighteen[0] == '0' ? 1 : 0;
  form.exponent = exponent - form.first;

  // Fifteen digits, rounding half up on the 16th digit alone.
  char* digits = form.eighteen + form.first;
  int count = kSignificantDigits;
  if (digits[kSignificantDigits] >= '5') {
    int i = count - 1;
    while (i >= 0 && digits[i] == '9') --i;  // the carry turns these 9s into dropped 0s
    if (i < 0) {
      digits[0] = '1';
      count = 1;
      ++form.exponent;
    } else {
      ++digits[i];
      count = i + 1;
    }
  }
  while (count > 1 && digits[count - 1] == '0') --count;
  form.count = count;
  return form;
}

// Appends characters to a caller's buffer of kNumberTextCapacity.
class TextWriter {
 public:
  explicit TextWriter(char* out) : out_(out) {}
  void Push(char c) { out_[length_++] = c; }
  void Append(const char* chars, int count) {
    for (int i = 0; i < count; ++i) Push(chars[i]);
  }
  void AppendRepeated(int count, char c) {
    for (int i = 0; i < count; ++i) Push(c);
  }
  void AppendDecimal(int value) {
    char digits[8];
    int count = 0;
    do {
      digits[count++] = static_cast<char>('0' + value % 10);
      value /= 10;
    } while (value != 0);
    while (count > 0) Push(digits[--count]);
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
  if (widened.IsNaN() || widened.IsInf()) {
    if (widened.IsInf() && negative) text.Push('-');
    text.Append(widened.IsNaN() ? "NAN" : "INF", 3);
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
    for (int i = 0; i < e; ++i) text.Push(i < n ? digits[i] : '0');
    if (n > e) {
      text.Push(separator);
      text.Append(digits + e, n - e);
    }
  } else {
    text.Push('0');
    text.Push(separator);
    text.AppendRepeated(-e, '0');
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
