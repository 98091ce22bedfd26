#include "recalculate.h"

#include <algorithm>
#include <cstddef>

#include "checked_arithmetic.h"
#include "exact_cost_difference.h"
#include "extended.h"
#include "float_environment.h"
#include "format_number_text.h"
#include "number_format.h"
#include "variant.h"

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

// Keeps the field's text up to two characters behind its first decimal separator. Nothing is
// rounded here; a text without a separator is left as it is. An exponent part is kept whole
// ("1.23456789012346E20" becomes "1.23E20"): only the digits before its "E" are cut. Cut in
// place: this runs four times in every recalculation, on texts too long for a string's own
// buffer.
void CutToTwoDecimals(FieldTexts& fields, Field field) {
  const char separator = CurrentNumberFormat().decimal_separator;
  std::string text = fields.ReadText(field);
  const std::size_t at = text.find(separator);
  if (at == std::string::npos) return;
  const std::size_t exponent = std::min(text.find('E', at + 1), text.size());
  std::size_t end = at + 1;
  for (int kept = 0; end < exponent; ++end)
    if (IsLeadByte(text[end]) && kept++ == 2) break;
  text.erase(end, exponent - end);
  fields.WriteText(field, text);
}

// Deletes a leading "-"; a "-" elsewhere (a negative exponent) belongs to the number.
void DropSign(FieldTexts& fields, Field field) {
  const std::string text = fields.ReadText(field);
  if (text.empty() || text[0] != '-') return;
  fields.WriteText(field, text.substr(1));
}

bool FilledIn(const FieldTexts& fields, Field field) { return fields.ReadText(field) != "0"; }

float Scaled(const FieldTexts& fields, Field field) {
  return ToSingle(Variant(fields.ReadText(field)) * Variant(kScale));
}

void RecalculateRow(FieldTexts& fields, const Row& row) {
  if (!FilledIn(fields, Field::Edit1) || !FilledIn(fields, row.distance) ||
      !FilledIn(fields, row.economy))
    return;
  const float distance = Scaled(fields, row.distance);
  const float economy = Scaled(fields, row.economy);
  const Extended used = CheckedDivide(Extended(distance), Extended(economy)) + Extended(kHalfCent);
  fields.WriteText(row.fuel_used, FormatNumberText(used.ToDouble()));
  CutToTwoDecimals(fields, row.fuel_used);

  const std::string unit_price = fields.ReadText(Field::Edit1);
  const Variant cost =
      Variant(fields.ReadText(row.fuel_used)) * Variant(unit_price) + Variant(kHalfCent);
  fields.WriteText(row.fuel_cost, ToText(cost));
  CutToTwoDecimals(fields, row.fuel_cost);
}

// Two costs as the cut leaves them have an exact decimal difference, which the doubles' own
// subtraction can miss by a cent once cut; any other text goes through the field arithmetic.
void WriteDifference(FieldTexts& fields) {
  const std::string cost2 = fields.ReadText(Field::Edit9);
  const std::string cost1 = fields.ReadText(Field::Edit8);
  if (const auto exact =
          ExactCostDifference(cost1, cost2, CurrentNumberFormat().decimal_separator)) {
    fields.WriteText(Field::Edit10, FormatNumberText(*exact));
    return;
  }
  fields.WriteText(Field::Edit10, ToText(Variant(cost1) - Variant(cost2)));
}

}  // namespace

void Recalculate(FieldTexts& fields) {
  FloatStatusGuard clean_status;
  RecalculateRow(fields, kRow1);
  RecalculateRow(fields, kRow2);
  WriteDifference(fields);
  DropSign(fields, Field::Edit10);
  CutToTwoDecimals(fields, Field::Edit10);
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
