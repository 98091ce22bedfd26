#include "recalculate.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string_view>

#include "checked_arithmetic.h"
#include "exact_cost_difference.h"
#include "extended.h"
#include "field_arithmetic.h"
#include "float_environment.h"
#include "format_number_text.h"
#include "number_format.h"

namespace mirnavo {
namespace {

// The double nearest to 0.005, added before the cut so that cutting rounds half up.
constexpr double kHalfCent = 0.005;
// Distance and economy are scaled by this before narrowing, so that values with up to four
// decimals become integer-valued singles.
constexpr std::int32_t kScale = 10000;

struct Row {
  Field distance, economy, fuel_used, fuel_cost;
};
constexpr Row kRow1{Field::Edit2, Field::Edit4, Field::Edit6, Field::Edit8};
constexpr Row kRow2{Field::Edit3, Field::Edit5, Field::Edit7, Field::Edit9};

bool IsLeadByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }

// Keeps the text up to two characters behind its first decimal separator. Nothing is rounded
// here; a text without a separator is left as it is. An exponent part is kept whole
// ("1.23456789012346E20" becomes "1.23E20"): only the digits before its "E" are cut. Returns
// the new size.
std::size_t CutToTwoDecimals(char* text, std::size_t size, char separator) {
  const std::string_view view(text, size);
  const std::size_t at = view.find(separator);
  if (at == std::string_view::npos) return size;
  const std::size_t exponent = std::min(view.find('E', at + 1), size);
  std::size_t end = at + 1;
  for (int kept = 0; end < exponent; ++end)
    if (IsLeadByte(text[end]) && kept++ == 2) break;
  // Moved down within one buffer: std::copy allows that, and unlike a fortified memmove it is
  // not taken for an overlapping memcpy by memory checkers.
  std::copy(text + exponent, text + size, text + end);
  return size - (exponent - end);
}

// The value's text as the window shows a result: cut to two decimals. A read returns exactly
// the text last written, so a result is finished before its one write: the texts are the same
// as when each step writes the field and reads it back to change it.
std::string ResultText(double value, char separator) {
  char text[kNumberTextCapacity];
  return std::string(text,
                     CutToTwoDecimals(text, WriteNumberText(value, separator, text), separator));
}

bool FilledIn(const std::string& text) { return text != "0"; }

// The text times kScale, narrowed to single precision.
float Scaled(std::string_view text, const NumberFormat& format) {
  return ToSingle(NumberProduct(TextOperandValue(text, format), kScale));
}

// The row's fuel used and fuel cost, unless its gate skips it.
void RecalculateRow(FieldTexts& fields, const Row& row, const std::string& unit_price,
                    const NumberFormat& format) {
  if (!FilledIn(unit_price)) return;
  const std::string distance = fields.ReadText(row.distance);
  if (!FilledIn(distance)) return;
  const std::string economy = fields.ReadText(row.economy);
  if (!FilledIn(economy)) return;

  const float distance_scaled = Scaled(distance, format);
  const float economy_scaled = Scaled(economy, format);
  const Extended used =
      CheckedDivide(Extended(distance_scaled), Extended(economy_scaled)) + Extended(kHalfCent);
  const std::string fuel_used = ResultText(used.ToDouble(), format.decimal_separator);
  fields.WriteText(row.fuel_used, fuel_used);

  // The product's left operand is read first: a unit price that is no number fails after the
  // fuel used is written.
  const double used_shown = TextOperandValue(fuel_used, format);
  const double cost =
      NumberSum(NumberProduct(used_shown, TextOperandValue(unit_price, format)), kHalfCent);
  fields.WriteText(row.fuel_cost, ResultText(cost, format.decimal_separator));
}

// Two costs as the cut leaves them have an exact decimal difference, which the doubles' own
// subtraction can miss by a cent once cut; any other text goes through the field arithmetic.
void WriteDifference(FieldTexts& fields, const NumberFormat& format) {
  const std::string cost2 = fields.ReadText(Field::Edit9);
  const std::string cost1 = fields.ReadText(Field::Edit8);
  double difference;
  if (const auto exact = ExactCostDifference(cost1, cost2, format.decimal_separator)) {
    difference = *exact;
  } else {
    const double minuend = TextOperandValue(cost1, format);
    const double subtrahend = TextOperandValue(cost2, format);
    difference = NumberDifference(minuend, subtrahend);
  }
  // Shown without its sign: a text written for a negative number is its magnitude's after "-".
  fields.WriteText(Field::Edit10, ResultText(std::fabs(difference), format.decimal_separator));
}

}  // namespace

void Recalculate(FieldTexts& fields) {
  FloatStatusGuard clean_status;
  const NumberFormat& format = CurrentNumberFormat();
  const std::string unit_price = fields.ReadText(Field::Edit1);
  RecalculateRow(fields, kRow1, unit_price, format);
  RecalculateRow(fields, kRow2, unit_price, format);
  WriteDifference(fields, format);
}

void RewriteResultSeparators(FieldTexts& fields, char from, char to) {
  if (from == to) return;
  for (const Field field :
       {Field::Edit6, Field::Edit7, Field::Edit8, Field::Edit9, Field::Edit10}) {
    std::string text = fields.ReadText(field);
    const std::size_t at = text.find(from);
    if (at == std::string::npos) continue;
    text[at] = to;
    fields.WriteText(field, text);
  }
}

void RereadNumberFormat(FieldTexts* window) {
  const char before = CurrentNumberFormat().decimal_separator;
  ReadNumberFormat();
  if (window != nullptr)
    RewriteResultSeparators(*window, before, CurrentNumberFormat().decimal_separator);
}

}  // namespace mirnavo
