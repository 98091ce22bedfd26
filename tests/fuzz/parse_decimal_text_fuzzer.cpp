// ParseDecimalText on arbitrary bytes: it returns a value or nothing, and its answer agrees with
// the grammar: a text it accepts matches the grammar and has a finite value of the right sign
// and magnitude; a text that matches the grammar is refused only for a value beyond the range.
#include <algorithm>
#include <cfenv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz_support.h"
#include "parse_decimal_text.h"
#include "test_support.h"

using mirnavo::fuzz::Fail;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // The first byte picks the decimal separator, the rest is the text.
  const char separator = (data[0] & 1) != 0 ? ',' : '.';
  mirnavo::testing::ScopedNumberFormat format(separator);
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);

  // Flags that libFuzzer's own code left set are not the parser's.
  std::feclearexcept(FE_ALL_EXCEPT);
  const std::optional<mirnavo::Extended> value = mirnavo::ParseDecimalText(text);
  if (std::fetestexcept(FE_ALL_EXCEPT) != 0) Fail("a floating-point flag is left set", text);

  mirnavo::fuzz::DecimalShape shape;
  const bool grammatical = mirnavo::fuzz::MatchDecimalGrammar(text, separator, shape);
  if (!value) {
    // Only an overflow of the extended range (about 1.19E4932), of the value or of the digits
    // accumulated as an integer, refuses a grammatical text.
    if (grammatical &&
        (!shape.nonzero || (shape.magnitude < 4932 && shape.significant_digits < 4932)))
      Fail("a grammatical text in range is refused", text);
    return 0;
  }
  if (!grammatical) Fail("accepted a text outside the grammar", text);
  if (!value->IsFinite()) Fail("accepted with a value that is not finite", text);
  if (value->SignBit() != shape.negative) Fail("the sign of the value is not the text's", text);
  if (!shape.nonzero) {
    if (!value->IsZero()) Fail("zero digits give a value that is not zero", text);
    return 0;
  }
  if (shape.magnitude > 4934) Fail("accepted a value beyond the extended range", text);
  // A scale of 10^-5120 or below gives zero outright; underflow may take the value to zero far
  // down; elsewhere the value's magnitude is the text's.
  if (shape.exponent - shape.fraction_digits <= -5120) {
    if (!value->IsZero()) Fail("a scale of 10^-5120 or below gives a value that is not zero", text);
  } else if (shape.magnitude > -4900) {
    if (value->IsZero()) Fail("a value in range became zero", text);
    // From the fields: the value may lie far beyond the doubles.
    const int binary_exponent = std::max(value->BiasedExponent(), 1) - mirnavo::Extended::kBias;
    const double log = std::log10(static_cast<double>(value->Significand()) * 0x1p-63) +
                       binary_exponent * std::log10(2.0);
    const auto magnitude = static_cast<double>(shape.magnitude);
    if (log < magnitude - 1 - 1e-9 || log >= magnitude + 1e-9)
      Fail("the value's magnitude is not the text's", text);
  }
  return 0;
}
