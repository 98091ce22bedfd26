// Recalculate on arbitrary sequences of edits to the five input fields, run after every edit as
// the window does. Each run ends normally or with one of the named failures; it writes only
// output fields, in the order of its steps, and only texts the rules can produce; a failure
// leaves the fields that its step and the later ones write with their old texts.
#include <array>
#include <cfenv>
#include <cstddef>
#include <cstdint>
#include <string>
#include <typeinfo>
#include <vector>

#include "exceptions.h"
#include "fuzz_support.h"
#include "recalculate.h"
#include "test_support.h"

namespace {

using mirnavo::Field;
using mirnavo::fuzz::Fail;

// The fields, recording which ones a run writes.
class RecordingFields : public mirnavo::testing::FieldTable {
 public:
  void WriteText(Field field, const std::string& text) override {
    writes.push_back(field);
    FieldTable::WriteText(field, text);
  }
  std::vector<Field> writes;
};

// Texts a person types or pastes, the awkward ones included.
constexpr std::array<const char*, 32> kTexts = {
    "0",    "",      ".",           "-",      "148.5",        "350",   "12.3",
    "18.7", "150",   "100",         "15",     "0.5",          "24.99", "0.0",
    "00",   "1e-50", "1E500",       "1E5000", "1e35",         "1e305", "3.4028235e34",
    "abc",  "1,000", "1.2.3",       "INF",    "\xEF\xBC\x91", " 7 ",   "-3",
    "1E15", "0.001", "99999999999", "2.5e-3"};

// Where each output field stands in the order of the steps that write it.
int StepOrder(Field field) {
  switch (field) {
    case Field::Edit6:
      return 0;
    case Field::Edit8:
      return 1;
    case Field::Edit7:
      return 2;
    case Field::Edit9:
      return 3;
    case Field::Edit10:
      return 4;
    default:
      return -1;
  }
}

bool IsKnownFailure(const mirnavo::Exception& e) {
  const std::string& m = e.Message();
  if (typeid(e) == typeid(mirnavo::EVariantTypeCastError))
    return m == "String型から Double 型へのバリアント型変換はできません";
  if (typeid(e) == typeid(mirnavo::EVariantOverflowError))
    return m == "String 型から Double 型へのバリアント型変換でのオーバーフローエラー" ||
           m == "Double 型から Single 型へのバリアント型変換でのオーバーフローエラー";
  if (typeid(e) == typeid(mirnavo::EOverflow)) return m == "浮動小数点数のオーバーフロー";
  if (typeid(e) == typeid(mirnavo::EZeroDivide)) return m == "0 による浮動小数点数除算";
  if (typeid(e) == typeid(mirnavo::EInvalidOp)) return m == "不正な浮動小数点数演算命令";
  return false;
}

bool RowFilledIn(const std::array<std::string, 10>& t, Field distance, Field economy) {
  auto at = [&](Field f) { return t[static_cast<std::size_t>(f)]; };
  return at(Field::Edit1) != "0" && at(distance) != "0" && at(economy) != "0";
}

void CheckRun(RecordingFields& fields) {
  const std::array<std::string, 10> before = fields.Texts();
  fields.writes.clear();
  bool failed = false;
  // Flags that libFuzzer's own code left set before the run (on the x87, which the run's guard
  // leaves alone) are not the run's.
  std::feclearexcept(FE_ALL_EXCEPT);
  try {
    mirnavo::Recalculate(fields);
  } catch (const mirnavo::Exception& e) {
    if (!IsKnownFailure(e)) Fail("an unnamed failure or a wrong message", e.Message());
    failed = true;
  }
  if (std::fetestexcept(FE_ALL_EXCEPT) != 0) Fail("a floating-point flag is left set", "");
  const std::array<std::string, 10>& after = fields.Texts();
  for (std::size_t k = 0; k < 5; ++k)
    if (after[k] != before[k]) Fail("an input field changed", after[k]);

  // Writes go to output fields in the order of the steps; a field is written at most three
  // times in a row (result, cut, and for the difference the sign).
  int last = -1;
  for (const Field f : fields.writes) {
    const int order = StepOrder(f);
    if (order < last) Fail("written out of the order of the steps", "");
    last = order;
  }
  auto wrote = [&](Field f) {
    for (const Field w : fields.writes)
      if (w == f) return true;
    return false;
  };
  const bool row1 = RowFilledIn(before, Field::Edit2, Field::Edit4);
  const bool row2 = RowFilledIn(before, Field::Edit3, Field::Edit5);
  if (!row1 && (wrote(Field::Edit6) || wrote(Field::Edit8))) Fail("row 1 ran unfilled", "");
  if (!row2 && (wrote(Field::Edit7) || wrote(Field::Edit9))) Fail("row 2 ran unfilled", "");
  if (wrote(Field::Edit8) && !wrote(Field::Edit6)) Fail("row 1 cost without fuel used", "");
  if (wrote(Field::Edit9) && !wrote(Field::Edit7)) Fail("row 2 cost without fuel used", "");
  if (failed) {
    // Nothing after the difference can fail, so a failed run never reaches Edit10.
    if (wrote(Field::Edit10)) Fail("a failed run wrote the difference", "");
  } else {
    if (row1 && !wrote(Field::Edit8)) Fail("row 1 filled in but not computed", "");
    if (row2 && !wrote(Field::Edit9)) Fail("row 2 filled in but not computed", "");
    if (!wrote(Field::Edit10)) Fail("the difference was not written", "");
  }
  for (std::size_t k = 5; k < 10; ++k) {
    if (!wrote(static_cast<Field>(k)) && after[k] != before[k])
      Fail("an output changed without being written", after[k]);
  }
  for (const Field f : {Field::Edit6, Field::Edit7, Field::Edit8, Field::Edit9}) {
    const std::string& text = after[static_cast<std::size_t>(f)];
    if (!mirnavo::fuzz::IsCutGeneralFormat(text)) Fail("an output the rules cannot produce", text);
  }
  if (!mirnavo::fuzz::IsDifferenceText(after[9]))
    Fail("a difference the rules cannot produce", after[9]);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  mirnavo::testing::ScopedNumberFormat format('.');
  RecordingFields fields;
  std::size_t i = 0;
  auto next = [&]() -> std::uint8_t { return i < size ? data[i++] : 0; };
  for (int edit = 0; edit < 64 && i < size; ++edit) {
    const std::uint8_t op = next();
    const auto field = static_cast<Field>(op % 5);
    std::string& text = fields[field];
    switch ((op / 5) % 4) {
      case 0:  // choose a prepared text
        text = kTexts[next() % kTexts.size()];
        break;
      case 1: {  // paste raw bytes
        const std::size_t length = next() % 24;
        text.clear();
        while (text.size() < length && i < size) text.push_back(static_cast<char>(next()));
        break;
      }
      case 2:  // type a character at the end, over a lone "0" as the window selects it
        if (text == "0") text.clear();
        text.push_back(static_cast<char>(next()));
        break;
      default:  // delete the last character
        if (!text.empty()) text.pop_back();
        break;
    }
    CheckRun(fields);
  }
  return 0;
}
