// ParseNumberText on arbitrary bytes: it returns a value or a failure code that maps to one of
// the named failures, never anything else. Its first stage may leave the inexact flag of a
// rounded conversion set; Recalculate clears the flags (recalculate_fuzzer checks that).
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz_support.h"
#include "parse_decimal_text.h"
#include "parse_number_text.h"
#include "test_support.h"

using mirnavo::fuzz::Fail;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // The first byte picks the separators: "." or "," for decimals, with or without grouping.
  static constexpr struct {
    char decimal;
    const char* group;
  } kLocales[] = {{'.', ""}, {'.', ","}, {',', "."}, {',', "\u00A0"}};
  const auto& locale = kLocales[data[0] % 4];
  mirnavo::testing::ScopedNumberFormat format(locale.decimal, locale.group);
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);

  const mirnavo::NumberTextResult result = mirnavo::ParseNumberText(text);
  if (result.Succeeded()) {
    if (result.value.IsNaN() || result.value.IsInf()) Fail("a value that is not finite", text);
    return 0;
  }
  if (result.code != mirnavo::DISP_E_TYPEMISMATCH_CODE &&
      result.code != mirnavo::DISP_E_OVERFLOW_CODE)
    Fail("a failure code other than type mismatch or overflow", text);
  // The second stage runs before a text is refused: it must refuse the text too.
  if (mirnavo::ParseDecimalText(text)) Fail("refused a text the second stage accepts", text);
  return 0;
}
