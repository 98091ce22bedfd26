// The web page's recalculation: the fields it hands back and the error box's text, classified as
// the desktop programs classify failures.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "exceptions.h"
#include "recalculate_texts.h"
#include "test_support.h"

namespace mirnavo::web {
namespace {

FieldTextArray Fields(const char* unit_price, const char* distance, const char* economy) {
  FieldTextArray texts;
  texts.fill("0");
  texts[0] = unit_price;
  texts[1] = distance;
  texts[3] = economy;
  return texts;
}

class WebRecalculation : public ::testing::Test {
 protected:
  testing::ScopedNumberFormat restore_{'.'};
};

TEST_F(WebRecalculation, GivesTheResultsOfTheExample) {
  const auto outcome = RecalculateTexts(Fields("150", "100", "15"));
  EXPECT_EQ(outcome.error, std::nullopt);
  EXPECT_EQ(outcome.texts,
            (FieldTextArray{"150", "100", "0", "15", "0", "6.67", "0", "1000.50", "0", "1000.5"}));
}

TEST_F(WebRecalculation, AFailureGivesTheBoxTextAndKeepsWhatWasWrittenBeforeIt) {
  struct Case {
    const char* unit_price;
    const char* economy;
    const char* error;
    const char* fuel_used;  // Edit6 after the failure
  } cases[] = {
      // The fuel used is written before the unit price is read.
      {"abc", "15", "String型から Double 型へのバリアント型変換はできません.", "6.67"},
      {"150", "0.0", "0 による浮動小数点数除算.", "0"},
  };
  for (const Case& c : cases) {
    const auto outcome = RecalculateTexts(Fields(c.unit_price, "100", c.economy));
    EXPECT_EQ(outcome.error, c.error) << c.unit_price << " " << c.economy;
    EXPECT_EQ(outcome.texts[0], c.unit_price);
    EXPECT_EQ(outcome.texts[5], c.fuel_used) << c.unit_price << " " << c.economy;
    EXPECT_EQ(outcome.texts[7], "0") << "the cost is not reached";
  }
}

TEST_F(WebRecalculation, ClassifiesFailuresAsTheDesktopPrograms) {
  struct Case {
    const char* name;
    void (*fail)();
    std::optional<std::string> error;
  } cases[] = {
      {"silent abort", [] { throw EAbort("never shown"); }, std::nullopt},
      {"own failure", [] { throw EOverflow("浮動小数点数のオーバーフロー"); },
       "浮動小数点数のオーバーフロー."},
      {"message ending in a full stop", [] { throw EVariantError("done."); }, "done."},
      {"foreign failure", [] { throw std::runtime_error("not ours"); }, ""},
  };
  for (const Case& c : cases) {
    const auto outcome = RecalculateTexts(Fields("1", "2", "3"), [&](FieldTexts& fields) {
      fields.WriteText(Field::Edit6, "written");
      c.fail();
    });
    EXPECT_EQ(outcome.error, c.error) << c.name;
    EXPECT_EQ(outcome.texts[5], "written") << c.name;
  }
}

TEST_F(WebRecalculation, TakesTheSeparatorsThePageHandsOver) {
  SetNumberLocale(",", ".");
  EXPECT_EQ(DecimalSeparator(), ",");
  // The cost multiplies the fuel used as its field shows it: 1234.5 × 6.67.
  auto outcome = RecalculateTexts(Fields("1.234,5", "100", "15"));
  EXPECT_EQ(outcome.error, std::nullopt);
  EXPECT_EQ(outcome.texts[5], "6,67");
  EXPECT_EQ(outcome.texts[7], "8234,12");

  // Back to the point, read again; a separator of more than one byte cannot be written into
  // results, which keep the point, and none at all means the point.
  SetNumberLocale(".", ",");
  EXPECT_EQ(DecimalSeparator(), ".");
  EXPECT_EQ(RecalculateTexts(Fields("150", "100", "15")).texts[7], "1000.50");
  SetNumberLocale("\xD9\xAB", "\xD9\xAC");  // Arabic decimal and thousands separators
  EXPECT_EQ(DecimalSeparator(), ".");
  SetNumberLocale("", "");
  EXPECT_EQ(DecimalSeparator(), ".");
  EXPECT_EQ(CurrentNumberFormat().user_locale.decimal_separator, ".");
}

}  // namespace
}  // namespace mirnavo::web
