// FormatNumberText on arbitrary 64-bit patterns: the text is at most 22 characters of the
// general format, and for a finite value the text reads back (ParseDecimalText, rounded to the
// nearest double) to a value that formats to the same text again.
#include <cfenv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "format_number_text.h"
#include "fuzz_support.h"
#include "parse_decimal_text.h"
#include "test_support.h"

using mirnavo::fuzz::Fail;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 9) return 0;
  const char separator = (data[0] & 1) != 0 ? ',' : '.';
  mirnavo::testing::ScopedNumberFormat format(separator);
  double value;
  std::memcpy(&value, data + 1, sizeof value);

  // Flags that libFuzzer's own code left set are not the conversion's.
  std::feclearexcept(FE_ALL_EXCEPT);
  const std::string text = mirnavo::FormatNumberText(value);
  if (std::fetestexcept(FE_ALL_EXCEPT) != 0) Fail("a floating-point flag is left set", text);
  if (!mirnavo::fuzz::MatchGeneralFormat(text, separator)) Fail("not in the general format", text);
  if (std::isnan(value)) {
    if (text != "NAN") Fail("a NaN is not NAN", text);
    return 0;
  }
  if (std::isinf(value)) {
    if (text != (value < 0 ? "-INF" : "INF")) Fail("an infinity is not INF", text);
    return 0;
  }
  if ((text[0] == '-') != (value < 0)) Fail("the sign of the text is not the value's", text);

  const std::optional<mirnavo::Extended> back = mirnavo::ParseDecimalText(text);
  if (!back) Fail("the text does not read back", text);
  const double nearest = back->ToDouble();
  if (std::isinf(nearest)) {
    // Only the largest doubles round to 15 digits beyond the largest double.
    if (std::fabs(value) < 1.797693134862315e308) Fail("reads back beyond the doubles", text);
    return 0;
  }
  const std::string again = mirnavo::FormatNumberText(nearest);
  if (again != text) Fail(("reads back to a value written " + again).c_str(), text);
  return 0;
}
