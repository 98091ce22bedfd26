#include "format_number_text.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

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
  // A zero, all fifteen digits (the trailing zeros too), then zeros: the text copies runs of
  // digits in whole blocks, and the zeros past the count fill an integer part that is longer.
  char zero_and_digits[33];
  int count;
  int exponent;

  const char* Digits() const { return zero_and_digits + 1; }
};

constexpr char kPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// Writes v < 10^8 as exactly eight digits, two at a time, from the front: t holds v / 10^6 in
// fixed point with 48 fraction bits, rounded up; each step takes the integer part and
// multiplies the fraction by 100. The rounding up stays below one unit of the last pair for
// every v < 10^8 (checked for all of them), so every pair is exact; and no step waits for a
// division, which digit by digit dominated the whole conversion.
void WriteEightDigits(std::uint32_t v, char* out) {
  constexpr std::uint64_t kFraction = (std::uint64_t{1} << 48) - 1;
  std::uint64_t t = std::uint64_t{v} * 281'474'977;  // ceil(2^48 / 10^6)
#pragma GCC unroll 4
  for (int i = 0; i < 8; i += 2) {
    std::memcpy(out + i, kPairs + 2 * (t >> 48), 2);
    t = (t & kFraction) * 100;
  }
}

// The number of trailing decimal zeros of n, which is not 0 and has at most 15 digits.
int TrailingZeros(std::uint64_t n) {
  if (n % 10 != 0) return 0;
  int zeros = 0;
  if (n % 100'000'000 == 0) {
    n /= 100'000'000;
    zeros += 8;
  }
  if (n % 10'000 == 0) {
    n /= 10'000;
    zeros += 4;
  }
  if (n % 100 == 0) {
    n /= 100;
    zeros += 2;
  }
  if (n % 10 == 0) ++zeros;
  return zeros;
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
  form.count = 15 - TrailingZeros(fifteen);
  WriteEightDigits(static_cast<std::uint32_t>(fifteen / 100'000'000), form.zero_and_digits);
  WriteEightDigits(static_cast<std::uint32_t>(fifteen % 100'000'000), form.zero_and_digits + 8);
  std::memset(form.zero_and_digits + 16, '0', sizeof form.zero_and_digits - 16);
  return form;
}

// Appends characters to a caller's buffer of kNumberTextCapacity.
class TextWriter {
 public:
  explicit TextWriter(char* out) : out_(out) {}
  void Push(char c) { out_[length_++] = c; }
  // Copies 16 characters, of which the first `count` belong to the text: the others are
  // written over next or lie past its end.
  void AppendUpTo16(const char* chars, int count) {
    std::memcpy(out_ + length_, chars, 16);
    length_ += static_cast<std::size_t>(count);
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
      text.AppendUpTo16(digits + 1, n - 1);
    }
    text.Push('E');
    if (e - 1 < 0) text.Push('-');
    text.AppendDecimal(std::abs(e - 1));
  } else if (e >= 1) {
    text.AppendUpTo16(digits, e);
    if (n > e) {
      text.Push(separator);
      text.AppendUpTo16(digits + e, n - e);
    }
  } else {
    text.Push('0');
    text.Push(separator);
    text.AppendUpTo16("0000000000000000", -e);
    text.AppendUpTo16(digits, n);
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
