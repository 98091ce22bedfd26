/*
 * Products, sums and differences are computed in the extended format, whose wider exponent keeps
 * 1e200 * 1e200 finite, so overflow is decided only when CheckedToDouble narrows the result.
 */
#include "field_arithmetic.h"

#include "checked_arithmetic.h"
#include "extended.h"
#include "parse_number_text.h"
#include "variant_errors.h"

namespace mirnavo {
namespace {

// 2^128 - 2^103: the doubles from here on would round past the largest single.
constexpr double kSingleBound = 340282356779733661637539395458142568448.0;

}  // namespace

double TextOperandValue(std::string_view text, const NumberFormat& format) {
  const NumberTextResult parsed = ParseNumberText(text, format);
  if (!parsed.Succeeded())
    RaiseVariantConversionError(parsed.code, VariantKind::String, VariantKind::Double);
  return CheckedToDouble(parsed.value);
}

double NumberProduct(double left, double right) {
  return CheckedToDouble(Extended(left) * Extended(right));
}

double NumberSum(double left, double right) {
  return CheckedToDouble(Extended(left) + Extended(right));
}

double NumberDifference(double left, double right) {
  return CheckedToDouble(Extended(left) - Extended(right));
}

float ToSingle(double value) {
  // The bound lies halfway between the largest single, 2^128 - 2^104, and 2^128; that tie would
  // round to even, up to infinity, hence >=. A NaN fails both comparisons and reaches the cast.
  if (value >= kSingleBound || value <= -kSingleBound)
    RaiseVariantConversionError(DISP_E_OVERFLOW_CODE, VariantKind::Double, VariantKind::Single);
  return static_cast<float>(value);
}

}  // namespace mirnavo
