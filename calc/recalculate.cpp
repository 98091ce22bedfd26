#include "recalculate.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <new>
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

// A read returns exactly the text last written, and a recalculation writes only results: each
// field is read at most once, and each result is finished (cut, its sign dropped) before it is
// written, once. The texts are the same as when every step reads the field again.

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

// Deletes a leading "-"; a "-" elsewhere (a negative exponent) belongs to the number. Returns
// the new size.
std::size_t DropSign(char* text, std::size_t size) {
  if (size == 0 || text[0] != '-') return size;
  std::copy(text + 1, text + size, text);
  return size - 1;
}

bool FilledIn(const std::string& text) { return text != "0"; }

// The text times kScale, narrowed to single precision.
float Scaled(std::string_view text, const NumberFormat& format) {
  return ToSingle(NumberProduct(TextOperandValue(text, format), kScale));
}

// The unit price as the right operand of both rows' products, read from its text when first
// needed: a failure comes where the first product needs it, and the second reads it no more.
class UnitPrice {
 public:
  UnitPrice(const std::string& text, const NumberFormat& format) : text_(text), format_(format) {}
  const std::string& Text() const { return text_; }
  double Value() {
    if (!read_) {
      value_ = TextOperandValue(text_, format_);
      read_ = true;
    }
    return value_;
  }

 private:
  const std::string& text_;
  const NumberFormat& format_;
  double value_ = 0;
  bool read_ = false;
};

// What a row last computed without failing, with what it computed it from. A row's results
// depend on nothing else, so when a keystroke leaves a row's inputs as they were, its results
// are written again as they are, without computing them: as a keystroke changes one field,
// the other row mostly stays. Kept per thread, whatever fields the texts came from.
struct RowMemo {
  bool valid = false;
  std::string unit_price, distance, economy;
  NumberFormat format;
  std::uint32_t rounding = 0;
  std::string fuel_used, fuel_cost;  // what the row wrote

  bool Holds(const std::string& price, const std::string& d, const std::string& e,
             const NumberFormat& f, std::uint32_t r) const {
    return valid && rounding == r && distance == d && economy == e && unit_price == price &&
           format == f;
  }
  void Remember(const std::string& price, const std::string& d, const std::string& e,
                const NumberFormat& f, std::uint32_t r) noexcept {
    try {
      unit_price = price;
      distance = d;
      economy = e;
      format = f;
      rounding = r;
      valid = true;
    } catch (const std::bad_alloc&) {
      // Without room to keep them the row is computed again next time; nothing else changes.
      valid = false;
    }
  }
};

// The row's two results, unless its gate skips it. Returns the fuel cost's text as written,
// or null when the row is skipped.
const std::string* RecalculateRow(FieldTexts& fields, const Row& row, UnitPrice& unit_price,
                                  const NumberFormat& format, std::uint32_t rounding,
                                  RowMemo& memo) {
  if (!FilledIn(unit_price.Text())) return nullptr;
  const std::string distance = fields.ReadText(row.distance);
  if (!FilledIn(distance)) return nullptr;
  const std::string economy = fields.ReadText(row.economy);
  if (!FilledIn(economy)) return nullptr;
  if (memo.Holds(unit_price.Text(), distance, economy, format, rounding)) {
    fields.WriteText(row.fuel_used, memo.fuel_used);
    fields.WriteText(row.fuel_cost, memo.fuel_cost);
    return &memo.fuel_cost;
  }
  // Its texts serve as the row's working texts from here; whatever fails leaves it empty.
  memo.valid = false;

  const char separator = format.decimal_separator;
  char text[kNumberTextCapacity];
  const float distance_scaled = Scaled(distance, format);
  const float economy_scaled = Scaled(economy, format);
  const Extended used =
      CheckedDivide(Extended(distance_scaled), Extended(economy_scaled)) + Extended(kHalfCent);
  memo.fuel_used.assign(
      text, CutToTwoDecimals(text, WriteNumberText(used.ToDouble(), separator, text), separator));
  fields.WriteText(row.fuel_used, memo.fuel_used);

  // The product's left operand is read first.
  const double used_shown = TextOperandValue(memo.fuel_used, format);
  const double cost = NumberSum(NumberProduct(used_shown, unit_price.Value()), kHalfCent);
  memo.fuel_cost.assign(text,
                        CutToTwoDecimals(text, WriteNumberText(cost, separator, text), separator));
  fields.WriteText(row.fuel_cost, memo.fuel_cost);
  memo.Remember(unit_price.Text(), distance, economy, format, rounding);
  return &memo.fuel_cost;
}

// Two costs as the cut leaves them have an exact decimal difference, which the doubles' own
// subtraction can miss by a cent once cut; any other text goes through the field arithmetic.
// cost1, cost2: the texts that the rows just wrote, or null for a skipped row's field.
void WriteDifference(FieldTexts& fields, const std::string* cost1, const std::string* cost2,
                     const NumberFormat& format) {
  std::string read1;
  std::string read2;
  if (cost2 == nullptr) cost2 = &(read2 = fields.ReadText(Field::Edit9));
  if (cost1 == nullptr) cost1 = &(read1 = fields.ReadText(Field::Edit8));
  const char separator = format.decimal_separator;
  double difference;
  if (const auto exact = ExactCostDifference(*cost1, *cost2, separator)) {
    difference = *exact;
  } else {
    const double minuend = TextOperandValue(*cost1, format);
    const double subtrahend = TextOperandValue(*cost2, format);
    difference = NumberDifference(minuend, subtrahend);
  }
  char text[kNumberTextCapacity];
  const std::size_t size = CutToTwoDecimals(
      text, DropSign(text, WriteNumberText(difference, separator, text)), separator);
  fields.WriteText(Field::Edit10, std::string(text, size));
}

}  // namespace

void Recalculate(FieldTexts& fields) {
  thread_local std::array<RowMemo, 2> memos;
  FloatStatusGuard clean_status;
  const NumberFormat& format = CurrentNumberFormat();
  const std::uint32_t rounding = RoundingSettings();
  const std::string unit_price_text = fields.ReadText(Field::Edit1);
  UnitPrice unit_price(unit_price_text, format);
  const std::string* cost1 = RecalculateRow(fields, kRow1, unit_price, format, rounding, memos[0]);
  const std::string* cost2 = RecalculateRow(fields, kRow2, unit_price, format, rounding, memos[1]);
  WriteDifference(fields, cost1, cost2, format);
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
