/*
 * Drives Recalculate through a table of ten text fields: a test writes inputs, runs it and
 * compares the result texts. Edit1 is the unit price; Edit2 and Edit4 are distance and economy of
 * row 1, Edit3 and Edit5 those of row 2. Each row writes its fuel used (Edit6, Edit7) and cost
 * (Edit8, Edit9), and Edit10 takes the difference of the two costs. The table carries state from
 * one run to the next, because a skipped row or a failure leaves older results standing, so the
 * order of the edits is part of many cases.
 */
#include "recalculate.h"

#include <gtest/gtest.h>

#include <array>
#include <cfenv>
#include <optional>
#include <string>
#include <vector>

#include "exceptions.h"
#include "test_support.h"

namespace mirnavo {
namespace {

using testing::FieldTable;
using testing::ScopedNumberFormat;

using F = Field;
struct Entry {
  Field field;
  const char* text;
};

// Gives each test a fresh table, whose untouched fields read "0", and the point as separator.
// Tests that need another separator set it on top of this one or do without the fixture.
class RecalculateTest : public ::testing::Test {
 protected:
  // Types the entries one after the other, recalculating after each, as the window does.
  void Type(std::initializer_list<Entry> entries) {
    for (const Entry& e : entries) {
      fields_[e.field] = e.text;
      // Running after each entry matters: while a row still has a "0" among its inputs it is
      // skipped, and a later entry works on whatever the earlier runs wrote.
      Recalculate(fields_);
    }
  }
  // Texts() holds Edit1 to Edit10 in order, so index 5 is Edit6. The two iterators come from
  // separate calls and form a range only because both refer to the same array.
  std::vector<std::string> Outputs() const {
    return {fields_.Texts().begin() + 5, fields_.Texts().end()};
  }

  ScopedNumberFormat dot_{'.'};
  FieldTable fields_;
};

// With "0" in the inputs neither row computes or writes, so its results keep their "0"; the
// difference of the two costs is 0 as well.
TEST_F(RecalculateTest, AllFieldsZeroSkipsBothRows) {
  Recalculate(fields_);
  EXPECT_EQ(Outputs(), (std::vector<std::string>{"0", "0", "0", "0", "0"}));
}

struct ExampleCase {
  const char* name;
  std::vector<Entry> inputs;
  std::vector<std::string> outputs;  // Edit6 .. Edit10
};

TEST_F(RecalculateTest, Examples) {
  // The first case by hand: 100 / 15 = 6.666... is shown as 6.67, and the cost is 150 · 6.67 =
  // 1000.50. Taking the unrounded fuel instead would give 1000.00. In the third case 750.00 -
  // 1000.50 = -250.5 is written as 250.5.
  const ExampleCase cases[] = {
      {"row 1 only: the sum is cut, the cost uses the cut fuel used",
       {{F::Edit1, "150"}, {F::Edit2, "100"}, {F::Edit4, "15"}},
       {"6.67", "0", "1000.50", "0", "1000.5"}},
      {"both rows",
       {{F::Edit1, "150"},
        {F::Edit2, "100"},
        {F::Edit4, "15"},
        {F::Edit3, "100"},
        {F::Edit5, "20"}},
       {"6.67", "5.00", "1000.50", "750.00", "250.5"}},
      {"negative difference loses its sign",
       {{F::Edit1, "150"},
        {F::Edit2, "100"},
        {F::Edit4, "20"},
        {F::Edit3, "100"},
        {F::Edit5, "15"}},
       {"5.00", "6.67", "750.00", "1000.50", "250.5"}},
      {"a sum written with one decimal keeps it",
       {{F::Edit1, "0.5"}, {F::Edit2, "24.99"}, {F::Edit4, "1"}},
       {"24.99", "0", "12.5", "0", "12.5"}},
      {"two trips",
       {{F::Edit1, "148.5"},
        {F::Edit2, "350"},
        {F::Edit4, "12.3"},
        {F::Edit3, "350"},
        {F::Edit5, "18.7"}},
       {"28.46", "18.72", "4226.31", "2779.92", "1446.39"}},
      {"lone point reads as zero distance",
       {{F::Edit1, "150"}, {F::Edit4, "15"}, {F::Edit2, "."}},
       {"0.00", "0", "0.00", "0", "0"}},
      {"costs whose doubles differ just below the cent",
       {{F::Edit1, "165"},
        {F::Edit2, "500"},
        {F::Edit4, "14.2"},
        {F::Edit3, "500"},
        {F::Edit5, "16.6"}},
       {"35.21", "30.12", "5809.65", "4969.80", "839.85"}},
      {"an exponent form keeps its exponent when cut",
       {{F::Edit1, "1"}, {F::Edit2, "1e20"}, {F::Edit4, "0.81"}},
       {"1.23E20", "0", "1.23E20", "0", "1.23E20"}},
      {"fuel used in exponent form",
       {{F::Edit1, "150"}, {F::Edit2, "1e16"}, {F::Edit4, "1"}},
       {"1.00E16", "0", "1.5E18", "0", "1.5E18"}},
      {"cost in exponent form",
       {{F::Edit1, "1.0001e33"}, {F::Edit2, "340"}, {F::Edit4, "10"}},
       {"34.00", "0", "3.40E34", "0", "3.4E34"}},
      {"a negative cost with a negative exponent",
       {{F::Edit1, "-0.05"}, {F::Edit2, "1"}, {F::Edit4, "10"}},
       {"0.10", "0", "-8.67E-19", "0", "8.67E-19"}},
      {"a positive difference with a negative exponent keeps its first digit",
       {{F::Edit1, "-0.05"}, {F::Edit3, "1"}, {F::Edit5, "10"}},
       {"0", "0.10", "0", "-8.67E-19", "8.67E-19"}},
  };
  for (const ExampleCase& c : cases) {
    // A new table for each case, as results of the one before would otherwise show through in rows
    // that are skipped.
    fields_ = FieldTable();
    for (const Entry& e : c.inputs) {
      fields_[e.field] = e.text;
      Recalculate(fields_);
    }
    EXPECT_EQ(Outputs(), c.outputs) << c.name;
  }
}

struct DifferenceCase {
  const char* cost1;
  const char* cost2;
  const char* difference;  // either way round: the sign is dropped
};

// Writes the costs straight into Edit8 and Edit9. The inputs stay "0", so both rows are skipped
// and the texts reach the difference exactly as given.
void ExpectDifferencesBothWays(const std::vector<DifferenceCase>& cases) {
  for (const DifferenceCase& c : cases) {
    for (const auto& [minuend, subtrahend] : {std::pair{c.cost1, c.cost2}, {c.cost2, c.cost1}}) {
      FieldTable fields;
      fields[F::Edit8] = minuend;
      fields[F::Edit9] = subtrahend;
      Recalculate(fields);
      EXPECT_EQ(fields[F::Edit10], c.difference) << minuend << " - " << subtrahend;
    }
  }
}

TEST_F(RecalculateTest, DifferenceOfTwoPlainCostsIsExact) {
  ExpectDifferencesBothWays({
      // The doubles' own difference falls just below these, and the cut would lose a cent.
      {"1000.50", "999.49", "1.01"},
      {"1000.5", "993.33", "7.17"},
      {"5809.65", "4969.80", "839.85"},
      // Results that were right stay as they were.
      {"1000.50", "0", "1000.5"},
      {"1000.50", "750.00", "250.5"},
      {"4226.31", "2779.92", "1446.39"},
      {"12.5", "0", "12.5"},
      {"0", "0", "0"},
  });
}

// Texts outside the plain form with at most two decimals do not get the exact difference. On paper
// 1000.505 - 999.495 is 1.01, but the difference of the doubles lies just below that and is cut to
// 1.00.
TEST_F(RecalculateTest, OtherCostTextsTakeTheFieldArithmetic) {
  ExpectDifferencesBothWays({
      // Only a leading minus is dropped, and the exponent survives the cut.
      {"1.5E-8", "0", "1.5E-8"},
      {"-8.67E-19", "0", "8.67E-19"},
      {"1.23456789012346E20", "0", "1.23E20"},
      {"1.5E18", "1000.50", "1.5E18"},
      // Three decimals are no cost as the cut leaves it: the doubles' difference is cut.
      {"1000.505", "999.495", "1.00"},
  });
  // Both rows are skipped here too, so the failure comes from reading the cost for the difference.
  fields_[F::Edit8] = "x";
  EXPECT_THROW(Recalculate(fields_), EVariantTypeCastError);
}

TEST_F(RecalculateTest, UnitPriceZeroKeepsThePreviousResults) {
  // The last entry sets the price to "0" after row 1 was computed: the row is skipped, and its old
  // fuel and cost stay.
  Type({{F::Edit1, "150"}, {F::Edit2, "100"}, {F::Edit4, "15"}, {F::Edit1, "0"}});
  EXPECT_EQ(Outputs(), (std::vector<std::string>{"6.67", "0", "1000.50", "0", "1000.5"}));
}

// Setting Edit4 to "0" switches row 1 off with its cost at 1000.50. The new distance then gives
// row 2 200 / 20 = 10.00 and 150 · 10.00 = 1500.00, and the difference of the kept and the new
// cost is 499.5.
TEST_F(RecalculateTest, SkippedRowKeepsItsOutputsWhileTheOtherIsRecomputed) {
  Type({{F::Edit1, "150"},
        {F::Edit2, "100"},
        {F::Edit4, "15"},
        {F::Edit3, "100"},
        {F::Edit5, "20"},
        {F::Edit4, "0"},
        {F::Edit3, "200"}});
  EXPECT_EQ(Outputs(), (std::vector<std::string>{"6.67", "10.00", "1000.50", "1500.00", "499.5"}));
}

TEST_F(RecalculateTest, OnlyTheOneCharacterTextZeroMarksAnEmptyInput) {
  Type({{F::Edit1, "150"}, {F::Edit4, "15"}});
  for (const char* distance : {"0.0", "00", " 0"}) {
    // The planted "x" can disappear only if the row really runs. A distance of "0" would skip the
    // row and leave it there, while these spellings of zero are computed and give "0.00".
    fields_[F::Edit6] = "x";
    fields_[F::Edit2] = distance;
    Recalculate(fields_);
    EXPECT_EQ(fields_[F::Edit6], "0.00") << '"' << distance << '"';
  }
}

struct FailureCase {
  const char* name;
  std::vector<Entry> inputs;  // all but the last run without failure
  const char* message;
  std::vector<std::string> outputs;  // Edit6 .. Edit10 after the failure
};

// Runs the inputs one by one and expects the last to throw E with the given message. An exception
// of another type is not caught here and fails the test through the framework. The results are
// compared after the throw, to show what had been written by then. The list must hold at least one
// entry, since back() is called on it; writing the loop as i + 1 < size() avoids subtracting from
// an unsigned size.
template <class E>
void ExpectFailure(FieldTable& fields, const FailureCase& c) {
  for (std::size_t i = 0; i + 1 < c.inputs.size(); ++i) {
    fields[c.inputs[i].field] = c.inputs[i].text;
    Recalculate(fields);
  }
  fields[c.inputs.back().field] = c.inputs.back().text;
  try {
    Recalculate(fields);
    ADD_FAILURE() << c.name << ": no failure";
  } catch (const E& e) {
    EXPECT_EQ(e.Message(), c.message) << c.name;
  }
  EXPECT_EQ(std::vector<std::string>(fields.Texts().begin() + 5, fields.Texts().end()), c.outputs)
      << c.name;
}

const std::vector<Entry> kRow1Done = {{F::Edit1, "150"}, {F::Edit2, "100"}, {F::Edit4, "15"}};
// Works on a copy, so kRow1Done stays as it is for the next case.
std::vector<Entry> AfterRow1(std::initializer_list<Entry> more) {
  std::vector<Entry> entries = kRow1Done;
  entries.insert(entries.end(), more);
  return entries;
}
// What kRow1Done leaves behind. A failure before row 1 writes anything has to keep exactly these
// texts.
const std::vector<std::string> kRow1Outputs = {"6.67", "0", "1000.50", "0", "1000.5"};

TEST_F(RecalculateTest, ConversionFailuresKeepTheFieldsNotYetReached) {
  // An empty text is not the text "0", so a deleted distance does not skip the row but fails in
  // the conversion. In the last case the economy of 20 first gives 5.00 and 750.00, and the bad
  // price then leaves that cost and the difference as they were.
  const FailureCase cases[] = {
      {"deleted distance", AfterRow1({{F::Edit2, ""}}),
       "String型から Double 型へのバリアント型変換はできません", kRow1Outputs},
      {"letters as economy", AfterRow1({{F::Edit4, "abc"}}),
       "String型から Double 型へのバリアント型変換はできません", kRow1Outputs},
      {"bad unit price fails after the fuel used is written",
       {{F::Edit1, "150"}, {F::Edit2, "100"}, {F::Edit4, "20"}, {F::Edit1, "1.2.3"}},
       "String型から Double 型へのバリアント型変換はできません",
       {"5.00", "0", "750.00", "0", "750"}},
  };
  for (const FailureCase& c : cases) {
    fields_ = FieldTable();
    ExpectFailure<EVariantTypeCastError>(fields_, c);
  }
}

TEST_F(RecalculateTest, OverflowFailures) {
  // Three distances fail at three different points. 1e35 fits a single (up to about 3.4E38) and
  // overflows once scaled; 1E5000 cannot be read at all; 1e305 fits a double (up to about
  // 1.8E308), but the scaled product does not. The table is renewed in between, so that each case
  // starts from row 1 done.
  const FailureCase narrowing{"scaled distance beyond the singles", AfterRow1({{F::Edit2, "1e35"}}),
                              "Double 型から Single 型へのバリアント型変換でのオーバーフローエラー",
                              kRow1Outputs};
  ExpectFailure<EVariantOverflowError>(fields_, narrowing);
  fields_ = FieldTable();
  const FailureCase text{"distance beyond both readers", AfterRow1({{F::Edit2, "1E5000"}}),
                         "String 型から Double 型へのバリアント型変換でのオーバーフローエラー",
                         kRow1Outputs};
  ExpectFailure<EVariantOverflowError>(fields_, text);
  fields_ = FieldTable();
  const FailureCase product{"scaled product beyond the doubles", AfterRow1({{F::Edit2, "1e305"}}),
                            "浮動小数点数のオーバーフロー", kRow1Outputs};
  ExpectFailure<EOverflow>(fields_, product);
}

// Only the text "0" switches a row off, so other spellings of zero reach the division. 1e-50 is
// not zero as a double but lies below the smallest single, about 1.4E-45, and must fail in the
// same way.
TEST_F(RecalculateTest, ZeroEconomyThatIsNotTheTextZeroFailsInTheDivision) {
  const std::vector<std::string> unchanged = kRow1Outputs;
  for (const char* economy : {"0.0", "00", "1e-50"}) {
    fields_ = FieldTable();
    ExpectFailure<EZeroDivide>(fields_, {economy, AfterRow1({{F::Edit4, economy}}),
                                         "0 による浮動小数点数除算", unchanged});
  }
  fields_ = FieldTable();
  // The distance "0.0" alone still works with the economy of 15 and writes 0.00 for fuel and cost.
  // The economy "0.0" then makes it zero by zero, an invalid operation and not a division by zero,
  // and those zeros stay.
  ExpectFailure<EInvalidOp>(fields_, {"zero by zero",
                                      AfterRow1({{F::Edit2, "0.0"}, {F::Edit4, "0.0"}}),
                                      "不正な浮動小数点数演算命令",
                                      {"0.00", "0", "0.00", "0", "0"}});
}

// A failure leaves the recalculation at once; whatever the floating-point unit raised on the
// way is cleared all the same.
TEST_F(RecalculateTest, EveryKindOfFailureLeavesTheStatusFlagsClear) {
  if (!testing::kHasStatusFlags) GTEST_SKIP() << testing::kNoStatusFlags;
  const Entry failures[] = {
      {F::Edit4, "abc"},     // not a number
      {F::Edit2, "1E5000"},  // beyond the text readers
      {F::Edit2, "1e35"},    // beyond the singles
      {F::Edit2, "1e305"},   // beyond the doubles
      {F::Edit4, "1e-50"},   // a division by zero
  };
  for (const Entry& failure : failures) {
    fields_ = FieldTable();
    Type({{F::Edit1, "150"}, {F::Edit2, "100"}, {F::Edit4, "15"}});
    // Cleared after the successful runs, so that a flag found below can come only from the failing
    // one.
    std::feclearexcept(FE_ALL_EXCEPT);
    fields_[failure.field] = failure.text;
    // The kinds of failure have different types, so the common base class is expected.
    EXPECT_THROW(Recalculate(fields_), Exception) << failure.text;
    EXPECT_EQ(std::fetestexcept(FE_ALL_EXCEPT), 0) << failure.text << ": status left raised";
  }
}

TEST_F(RecalculateTest, RowOneFailureStopsRowTwoAndTheDifference) {
  // Row 2 is computed (5.00 and 750.00) while row 1 is still off, because Edit4 is "0".
  Type({{F::Edit1, "150"}, {F::Edit3, "100"}, {F::Edit5, "20"}, {F::Edit2, "100"}});
  fields_[F::Edit4] = "-";
  EXPECT_THROW(Recalculate(fields_), EVariantTypeCastError);
  // Row 2 would now give 10.00 and 1500.00, but row 1 fails before it is reached, so the old texts
  // stay until Edit4 holds a number again.
  fields_[F::Edit3] = "200";
  EXPECT_THROW(Recalculate(fields_), EVariantTypeCastError);
  EXPECT_EQ(Outputs(), (std::vector<std::string>{"0", "5.00", "0", "750.00", "750"}));
  fields_[F::Edit4] = "15";
  Recalculate(fields_);
  EXPECT_EQ(Outputs(), (std::vector<std::string>{"6.67", "10.00", "1000.50", "1500.00", "499.5"}));
}

// Distances and economies are still "0", so both rows are skipped before the empty price is
// converted.
TEST_F(RecalculateTest, ClearingTheUnitPriceAtStartFailsNowhere) {
  fields_[F::Edit1] = "";
  EXPECT_NO_THROW(Recalculate(fields_));
  EXPECT_EQ(fields_[F::Edit10], "0");
}

// The regional settings switch from "." to "," (with "." grouping) in the middle of a session,
// then row 2 is switched off: it keeps its cost, which the next difference reads.
class SeparatorChangeTest : public RecalculateTest {
 protected:
  // The results are made under the point first, and the comma comes into force afterwards; the old
  // texts are then still in the table, as they are when the settings change under an open window.
  void SetUp() override {
    Type({{F::Edit1, "150"},
          {F::Edit2, "100"},
          {F::Edit4, "15"},
          {F::Edit3, "100"},
          {F::Edit5, "20"}});
    ASSERT_EQ(Outputs(), (std::vector<std::string>{"6.67", "5.00", "1000.50", "750.00", "250.5"}));
    comma_.emplace(',', ".");
  }
  // Optional, because it must not exist before the first results are written. As a member of the
  // derived class it is destroyed before dot_, so the two formats are undone in reverse order.
  std::optional<ScopedNumberFormat> comma_;
};

TEST_F(SeparatorChangeTest, RewrittenResultsKeepTheDifferenceRight) {
  RewriteResultSeparators(fields_, '.', ',');
  EXPECT_EQ(Outputs(), (std::vector<std::string>{"6,67", "5,00", "1000,50", "750,00", "250,5"}));
  Type({{F::Edit5, "0"}});
  EXPECT_EQ(Outputs(), (std::vector<std::string>{"6,67", "5,00", "1000,50", "750,00", "250,5"}));
  // Row 1 runs on; the difference takes row 2's kept cost as 750.
  Type({{F::Edit1, "300"}});
  // 300 · 6.67 = 2001.00, and 2001 - 750 = 1251, so the kept cost was read correctly under the
  // comma.
  EXPECT_EQ(Outputs(), (std::vector<std::string>{"6,67", "5,00", "2001,00", "750,00", "1251"}));
}

TEST_F(SeparatorChangeTest, ResultsLeftInTheOldSeparatorFailEveryChange) {
  // What the rewrite prevents: "750.00" is neither a grouped number nor a decimal-comma one.
  fields_[F::Edit5] = "0";
  EXPECT_THROW(Recalculate(fields_), EVariantTypeCastError);
  fields_[F::Edit1] = "300";
  EXPECT_THROW(Recalculate(fields_), EVariantTypeCastError);
}

// A result without a separator ("17") and an empty one pass through unchanged, and an exponent
// behind the separator is left alone. Rewriting back restores the first texts, and equal
// separators change nothing.
TEST(RewriteResultSeparators, ChangesTheFirstSeparatorOfEachResultOnly) {
  FieldTable fields;
  fields[F::Edit1] = "148.5";  // typed by the user: not the window's to rewrite
  fields[F::Edit2] = "1.5";
  fields[F::Edit6] = "1.23E20";
  fields[F::Edit7] = "17";
  fields[F::Edit8] = "2779.92";
  fields[F::Edit9] = "";
  fields[F::Edit10] = "1446.39";
  RewriteResultSeparators(fields, '.', ',');
  EXPECT_EQ(fields.Texts(), (std::array<std::string, 10>{"148.5", "1.5", "0", "0", "0", "1,23E20",
                                                         "17", "2779,92", "", "1446,39"}));
  RewriteResultSeparators(fields, ',', '.');
  EXPECT_EQ(fields.Texts(), (std::array<std::string, 10>{"148.5", "1.5", "0", "0", "0", "1.23E20",
                                                         "17", "2779.92", "", "1446.39"}));
  RewriteResultSeparators(fields, '.', '.');
  EXPECT_EQ(fields[F::Edit8], "2779.92");
}

// The cut to two decimals has to look for the comma, not for a fixed point. The numbers are those
// of the "two trips" example, so the results must match it apart from the separator.
TEST(RecalculateCommaLocale, CutsAtTheDecimalSeparatorInForce) {
  ScopedNumberFormat comma(',');
  FieldTable fields;
  for (auto [field, text] :
       {Entry{F::Edit1, "148,5"}, Entry{F::Edit2, "350"}, Entry{F::Edit4, "12,3"},
        Entry{F::Edit3, "350"}, Entry{F::Edit5, "18,7"}}) {
    fields[field] = text;
    Recalculate(fields);
  }
  EXPECT_EQ(std::vector<std::string>(fields.Texts().begin() + 5, fields.Texts().end()),
            (std::vector<std::string>{"28,46", "18,72", "4226,31", "2779,92", "1446,39"}));
}

TEST(RecalculateCommaLocale, DifferenceOfPlainCostsIsExactWithTheSeparatorInForce) {
  ScopedNumberFormat comma(',');
  ExpectDifferencesBothWays({{"1000,50", "999,49", "1,01"}, {"5809,65", "4969,80", "839,85"}});
}

// The results are a function of the input texts and the number settings alone: the same texts
// give the same writes and the same failure, whatever ran before.
TEST(RecalculateAgain, WritesEveryResultIntoFieldsThatShowSomethingElse) {
  ScopedNumberFormat dot('.');
  FieldTable first;
  FieldTable second;
  // Both tables get their inputs without a run in between. The second then starts with "x" in its
  // results and must still end up like the first, which it would not if a result were left
  // unwritten because the inputs had been seen before.
  for (FieldTable* fields : {&first, &second}) {
    (*fields)[F::Edit1] = "148.5";
    (*fields)[F::Edit2] = "350";
    (*fields)[F::Edit4] = "12.3";
    (*fields)[F::Edit3] = "350";
    (*fields)[F::Edit5] = "18.7";
  }
  Recalculate(first);
  for (const Field result : {F::Edit6, F::Edit7, F::Edit8, F::Edit9, F::Edit10})
    second[result] = "x";
  Recalculate(second);
  EXPECT_EQ(second.Texts(), first.Texts());
  EXPECT_EQ(first[F::Edit10], "1446.39");
}

// Each block has its own format, which ends with the block. In the first "1,500" is grouped, and
// 1500 · 6.67 = 10005.00; in the second the comma is the decimal separator, and 1.5 · 6.67 =
// 10.005 is shown as 10,01.
TEST(RecalculateAgain, TheSameTextsFollowTheNumberSettings) {
  FieldTable fields;
  fields[F::Edit1] = "1,500";
  fields[F::Edit2] = "100";
  fields[F::Edit4] = "15";
  {
    ScopedNumberFormat comma_grouping('.', ",");
    Recalculate(fields);
    EXPECT_EQ(fields[F::Edit8], "10005.00");
  }
  {
    // The same texts: the unit price is now 1.5.
    ScopedNumberFormat comma_decimal(',', ".");
    Recalculate(fields);
    EXPECT_EQ(fields[F::Edit6], "6,67");
    EXPECT_EQ(fields[F::Edit8], "10,01");
  }
  {
    // Only the grouping differs from the first run: "1,500" is no number here.
    ScopedNumberFormat dot('.');
    EXPECT_THROW(Recalculate(fields), EVariantTypeCastError);
  }
}

TEST(RecalculateAgain, AFailureComesAgainAndEarlierInputsGiveTheirResultsAgain) {
  ScopedNumberFormat dot('.');
  FieldTable fields;
  fields[F::Edit1] = "150";
  fields[F::Edit2] = "100";
  fields[F::Edit4] = "20";
  Recalculate(fields);
  ASSERT_EQ(fields[F::Edit6], "5.00");
  ASSERT_EQ(fields[F::Edit8], "750.00");
  // A new distance's fuel used is written before the unit price fails.
  fields[F::Edit1] = "1.2.3";
  // 200 / 20 = 10.00 replaces the "x" in Edit6, while the "y" in Edit8 survives because the price
  // is read only after that. The second pass repeats this with unchanged inputs: a failure must
  // not be remembered as work already done.
  fields[F::Edit2] = "200";
  for (int run = 0; run < 2; ++run) {
    fields[F::Edit6] = "x";
    fields[F::Edit8] = "y";
    EXPECT_THROW(Recalculate(fields), EVariantTypeCastError) << "run " << run;
    EXPECT_EQ(fields[F::Edit6], "10.00") << "run " << run;
    EXPECT_EQ(fields[F::Edit8], "y") << "run " << run;
  }
  // Back to the inputs of the first run.
  fields[F::Edit1] = "150";
  fields[F::Edit2] = "100";
  Recalculate(fields);
  EXPECT_EQ(fields[F::Edit6], "5.00");
  EXPECT_EQ(fields[F::Edit8], "750.00");
}

}  // namespace
}  // namespace mirnavo
