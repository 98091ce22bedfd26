// The web page's fields in the core: what a change gives back, the error box's text classified
// as the desktop programs classify failures, and the separators the page hands over.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "exceptions.h"
#include "failure_rows.h"
#include "page_fields.h"
#include "test_support.h"

namespace mirnavo::web {
namespace {

constexpr std::uint32_t Bit(std::size_t index) { return 1u << index; }

// The page types the example's inputs: unit price, row 1's distance and economy.
PageFields& Type(PageFields& fields, const char* unit_price, const char* distance,
                 const char* economy) {
  fields.PageText(0) = unit_price;
  fields.PageText(1) = distance;
  fields.PageText(3) = economy;
  return fields;
}

class WebFields : public ::testing::Test {
 protected:
  testing::ScopedNumberFormat restore_{'.'};
  PageFields fields_;
};

TEST_F(WebFields, GivesBackOnlyTheResultsThatChanged) {
  EXPECT_EQ(fields_.Texts(), (FieldTextArray{"0", "0", "0", "0", "0", "0", "0", "0", "0", "0"}));
  EXPECT_EQ(Type(fields_, "150", "100", "15").Recalculate(), std::nullopt);
  EXPECT_EQ(fields_.Texts(),
            (FieldTextArray{"150", "100", "0", "15", "0", "6.67", "0", "1000.50", "0", "1000.5"}));
  // Not the fields the page set, nor row 2, which is not filled in.
  EXPECT_EQ(fields_.Changed(), Bit(5) | Bit(7) | Bit(9));

  // The same texts again: rewritten, but nothing the page has to show anew.
  EXPECT_EQ(fields_.Recalculate(), std::nullopt);
  EXPECT_EQ(fields_.Changed(), 0u);

  // Another unit price with the same value: the results are written as the page has them.
  fields_.PageText(0) = "150.0";
  EXPECT_EQ(fields_.Recalculate(), std::nullopt);
  EXPECT_EQ(fields_.Changed(), 0u);
}

// A result field that the page set itself is compared with the page's text.
TEST_F(WebFields, AResultThePageSetCountsAsChangedWhenTheRecalculationWritesAnother) {
  ASSERT_EQ(Type(fields_, "150", "100", "15").Recalculate(), std::nullopt);
  fields_.PageText(7) = "9";
  fields_.PageText(5) = "6.67";
  EXPECT_EQ(fields_.Recalculate(), std::nullopt);
  EXPECT_EQ(fields_.Texts()[7], "1000.50");
  EXPECT_EQ(fields_.Changed(), Bit(7));
}

// A field counts as changed when a write left it with another text: never missed. A field
// written away and back (which a recalculation never does) may count either way, at worst read
// again by the page for nothing.
TEST_F(WebFields, AFieldChangesWhenAWriteGaveItAnotherText) {
  ASSERT_EQ(Type(fields_, "150", "100", "15").Recalculate(), std::nullopt);
  enum Report { kUnchanged, kChanged, kEither };
  const struct {
    const char* name;
    std::vector<const char*> writes;  // into Edit6, which shows "6.67"
    Report report;
  } cases[] = {
      {"the same text", {"6.67"}, kUnchanged},
      {"away and back", {"7", "6.67"}, kEither},
      {"the same, then another", {"6.67", "7"}, kChanged},
      {"another, then the same again", {"7", "7"}, kChanged},
      {"two others", {"7", "8"}, kChanged},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(fields_.Recalculate([&](FieldTexts& texts) {
      for (const char* text : c.writes) texts.WriteText(Field::Edit6, text);
    }),
              std::nullopt)
        << c.name;
    if (c.report == kEither)
      EXPECT_EQ(fields_.Changed() & ~Bit(5), 0u) << c.name << ": only the field written";
    else
      EXPECT_EQ(fields_.Changed(), c.report == kChanged ? Bit(5) : 0u) << c.name;
    EXPECT_EQ(fields_.Texts()[5], c.writes.back()) << c.name;
    // Back to the page's first text for the next case.
    fields_.Recalculate([](FieldTexts& texts) { texts.WriteText(Field::Edit6, "6.67"); });
  }
}

TEST_F(WebFields, AFailureGivesTheBoxTextAndKeepsWhatWasWrittenBeforeIt) {
  struct Case {
    const char* unit_price;
    const char* economy;
    const char* error;
    const char* fuel_used;  // Edit6 after the failure
    std::uint32_t changed;
  } cases[] = {
      // The fuel used is written before the unit price is read.
      {"abc", "15", "String型から Double 型へのバリアント型変換はできません.", "6.67", Bit(5)},
      {"150", "0.0", "0 による浮動小数点数除算.", "0", 0},
  };
  for (const Case& c : cases) {
    PageFields fields;
    const auto error = Type(fields, c.unit_price, "100", c.economy).Recalculate();
    EXPECT_EQ(error, c.error) << c.unit_price << " " << c.economy;
    EXPECT_EQ(fields.Texts()[0], c.unit_price);
    EXPECT_EQ(fields.Texts()[5], c.fuel_used) << c.unit_price << " " << c.economy;
    EXPECT_EQ(fields.Texts()[7], "0") << "the cost is not reached";
    EXPECT_EQ(fields.Changed(), c.changed) << c.unit_price << " " << c.economy;
  }
}

TEST_F(WebFields, ClassifiesFailuresAsTheDesktopPrograms) {
  for (const testing::FailureRow& row : testing::kFailureRows) {
    PageFields fields;
    const auto error = fields.Recalculate([&](FieldTexts& texts) {
      texts.WriteText(Field::Edit6, "written");
      row.raise();
    });
    EXPECT_EQ(error, row.box) << row.name;
    EXPECT_EQ(fields.Texts()[5], "written") << row.name;
    EXPECT_EQ(fields.Changed(), Bit(5)) << row.name;
  }
}

TEST_F(WebFields, TakesTheSeparatorsThePageHandsOverAndRewritesTheResults) {
  EXPECT_EQ(Type(fields_, "150", "100", "15").Recalculate(), std::nullopt);
  fields_.SetNumberLocale(",", ".");
  EXPECT_EQ(DecimalSeparator(), ",");
  EXPECT_EQ(fields_.Texts(),
            (FieldTextArray{"150", "100", "0", "15", "0", "6,67", "0", "1000,50", "0", "1000,5"}));
  EXPECT_EQ(fields_.Changed(), Bit(5) | Bit(7) | Bit(9));

  // The cost multiplies the fuel used as its field shows it: 1234.5 × 6.67.
  EXPECT_EQ(Type(fields_, "1.234,5", "100", "15").Recalculate(), std::nullopt);
  EXPECT_EQ(fields_.Texts()[5], "6,67");
  EXPECT_EQ(fields_.Texts()[7], "8234,12");

  // Back to the point, read again; a separator of more than one byte cannot be written into
  // results, which keep the point, and none at all means the point.
  fields_.SetNumberLocale(".", ",");
  EXPECT_EQ(DecimalSeparator(), ".");
  EXPECT_EQ(fields_.Texts()[7], "8234.12");
  EXPECT_EQ(Type(fields_, "150", "100", "15").Recalculate(), std::nullopt);
  EXPECT_EQ(fields_.Texts()[7], "1000.50");
  fields_.SetNumberLocale("\xD9\xAB", "\xD9\xAC");  // Arabic decimal and thousands separators
  EXPECT_EQ(DecimalSeparator(), ".");
  EXPECT_EQ(fields_.Changed(), 0u);
  fields_.SetNumberLocale("", "");
  EXPECT_EQ(DecimalSeparator(), ".");
  EXPECT_EQ(CurrentNumberFormat().user_locale.decimal_separator, ".");
}

}  // namespace
}  // namespace mirnavo::web
