/*
 * Checks Variant arithmetic on numbers and texts, the narrowing to Single, and the exceptions that
 * failed conversions raise. Successful results are compared by value, kind or text. Failures go
 * through one helper that demands an exact class and an exact message. The plain double functions
 * are then measured against the Variant operators, which serve as their reference, so a change to
 * either side must keep both in step. Apart from the result-code test, the tests share a fixture
 * that sets the decimal separator to a point.
 */
#include "variant.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstring>
#include <sstream>
#include <string>
#include <typeindex>
#include <typeinfo>

#include "exceptions.h"
#include "test_support.h"
#include "variant_errors.h"

namespace mirnavo {
namespace {

using testing::ScopedNumberFormat;

// Messages are compared in full, so spacing counts: this text has no space after String, while the
// overflow text below has one.
const char kTypeCast[] = "String型から Double 型へのバリアント型変換はできません";
const char kStringOverflow[] =
    "String 型から Double 型へのバリアント型変換でのオーバーフローエラー";
const char kSingleOverflow[] =
    "Double 型から Single 型へのバリアント型変換でのオーバーフローエラー";
const char kOverflow[] = "浮動小数点数のオーバーフロー";

class VariantTest : public ::testing::Test {
  // Constructed before each test body and destroyed after it, so texts such as "6.67" are read,
  // and results written, with a point whatever the host's settings.
  ScopedNumberFormat dot_{'.'};
};

double AsDouble(const Variant& v) {
  // A non-fatal check: on another kind the test is already marked failed when std::get is reached.
  EXPECT_EQ(v.Kind(), VariantKind::Double);
  return std::get<double>(v.Get());
}

TEST_F(VariantTest, ArithmeticOnTextsIsNumeric) {
  EXPECT_EQ(ToText(Variant(std::string("10")) - Variant(std::string("3"))), "7");
  const Variant product = Variant(std::string("6.67")) * Variant(std::string("150"));
  EXPECT_EQ(AsDouble(product), 1000.5);
  // The product is a Double, so + adds here; it joins only when both operands are texts, as the
  // next test shows.
  EXPECT_EQ(ToText(product + Variant(0.005)), "1000.505");
  EXPECT_EQ(ToText(Variant(std::string("1000.50")) - Variant(std::string("650.00"))), "350.5");
  EXPECT_EQ(AsDouble(Variant(std::string("2.5")) * Variant(std::int32_t{10000})), 25000.0);
}

TEST_F(VariantTest, AddingTwoTextsJoinsThem) {
  const Variant joined = Variant(std::string("10")) + Variant(std::string("3"));
  ASSERT_EQ(joined.Kind(), VariantKind::String);
  EXPECT_EQ(ToText(joined), "103");
}

TEST_F(VariantTest, RoundsTheExactResultToExtendedThenToDouble) {
  // 1 + 2^-53 + 2^-64: rounded straight to double it would round up; to extended first it
  // becomes 1 + 2^-53, a tie that then rounds to even, down to 1.
  EXPECT_EQ(AsDouble(Variant(1.0) + Variant(0x1p-53 + 0x1p-64)), 1.0);
  // 2^-62 still fits the 64-bit significand of the extended format, so the sum stays above the tie
  // and rounds up to the next double, 1 + 2^-52.
  EXPECT_EQ(AsDouble(Variant(1.0) + Variant(0x1p-53 + 0x1p-62)), 1.0 + 0x1p-52);
}

// Expects the call to throw a failure of exactly the class `type` with `message`; a call that
// returns, or throws another class, fails the test.
template <class Call>
void ExpectFailure(const std::string& name, Call&& call, std::type_index type,
                   const std::string& message) {
  try {
    call();
    ADD_FAILURE() << name << ": no failure";
  } catch (const Exception& e) {
    // typeid on the reference gives the class actually thrown, so a class derived from the
    // expected one fails too.
    EXPECT_EQ(std::type_index(typeid(e)), type) << name << ": threw " << typeid(e).name();
    EXPECT_EQ(e.Message(), message) << name;
  }
}

struct FailureCase {
  const char* name;
  std::string left, right;
  std::type_index type;
  const char* message;
};

TEST_F(VariantTest, ProductFailuresNameTheLeftOperandFirst) {
  const std::type_index cast = typeid(EVariantTypeCastError);
  // The overflow rows separate two stages. 1E5000 exceeds even the extended range (about
  // 1.2E4932), so reading the text fails with the variant error. 1E500 fits extended but not
  // double and gives EOverflow. In the row with both operands bad, "abc" alone would give a cast
  // error, so the overflow shows that the left operand was converted first.
  const FailureCase cases[] = {
      {"empty text", "", "2", cast, kTypeCast},
      {"letters", "abc", "2", cast, kTypeCast},
      {"two points", "1.2.3", "2", cast, kTypeCast},
      {"lone minus", "-", "2", cast, kTypeCast},
      {"both bad: the left one is reported", "1E5000", "abc", typeid(EVariantOverflowError),
       kStringOverflow},
      {"bad right operand", "2", "abc", cast, kTypeCast},
      {"operand beyond the doubles", "1E500", "1", typeid(EOverflow), kOverflow},
      {"product beyond the doubles", "1e300", "1e300", typeid(EOverflow), kOverflow},
  };
  for (const FailureCase& c : cases)
    ExpectFailure(
        c.name, [&] { (void)(Variant(c.left) * Variant(c.right)); }, c.type, c.message);
}

TEST_F(VariantTest, NarrowsToSingleUpToTheRoundingBound) {
  // Multiplying a text by 10000 yields a Double, so the value given to ToSingle has come through
  // the operator.
  const auto scaled = [](const char* text) {
    return Variant(std::string(text)) * Variant(std::int32_t{10000});
  };
  // 3.4028235e38 is slightly above FLT_MAX but below the midpoint to 2^128, so it rounds down to
  // FLT_MAX instead of failing.
  EXPECT_EQ(ToSingle(scaled("3.4028235e34")), FLT_MAX);
  // 1e-46 is less than half the smallest Single subnormal (about 1.4e-45); underflow gives zero
  // and is no failure.
  EXPECT_EQ(ToSingle(scaled("1e-50")), 0.0f);
  EXPECT_EQ(ToSingle(Variant(0x1p128 - 0x1p103 - 0x1p75)), FLT_MAX);  // just below the bound
  // 2^128 - 2^103 lies halfway between FLT_MAX (2^128 - 2^104) and 2^128. A tie would round to
  // even, up to 2^128, which Single cannot hold, so the bound itself must fail, with either sign.
  for (double bound : {0x1p128 - 0x1p103, -(0x1p128 - 0x1p103), 1e39}) {
    ExpectFailure(
        std::to_string(bound), [&] { (void)ToSingle(Variant(bound)); },
        typeid(EVariantOverflowError), kSingleOverflow);
  }
  for (const char* text : {"3.40282357e34", "1e35"}) {
    ExpectFailure(
        text, [&] { (void)ToSingle(scaled(text)); }, typeid(EVariantOverflowError),
        kSingleOverflow);
  }
  // 1e309 is beyond the doubles, so the multiplication fails before any narrowing, with EOverflow
  // and its own message.
  ExpectFailure(
      "1e305", [&] { (void)scaled("1e305"); }, typeid(EOverflow), kOverflow);
}

// The number arithmetic that the recalculation calls without Variants gives the operators' bits
// for number operands, and fails where they fail, with the same class and message.
TEST_F(VariantTest, NumberArithmeticIsTheOperatorsOnNumbers) {
  using Number = double (*)(double, double);
  using Operator = Variant (*)(const Variant&, const Variant&);
  const struct {
    const char* name;
    Number number;
    Operator variant;
  } operations[] = {
      {"product", NumberProduct, [](const Variant& a, const Variant& b) { return a * b; }},
      {"sum", NumberSum, [](const Variant& a, const Variant& b) { return a + b; }},
      {"difference", NumberDifference, [](const Variant& a, const Variant& b) { return a - b; }},
  };
  // Chosen for signed zeros, double rounding, subnormals and the ends of the range. All 16 are
  // paired in both orders, which also tests the operand order of the difference.
  const double operands[] = {0.0,   -0.0,   1.0,         0x1p-53 + 0x1p-64, 28.46,  148.5,
                             1e300, -1e300, DBL_MAX,     DBL_TRUE_MIN,      1e-310, 10000.0,
                             0.005, -3.25,  0x1p63 + 1., 1.0 / 3.0};
  for (const auto& operation : operations) {
    for (const double a : operands) {
      for (const double b : operands) {
        const std::string name =
            std::string(operation.name) + " of " + std::to_string(a) + " and " + std::to_string(b);
        double expected = 0;
        bool overflows = false;
        try {
          // Only EOverflow counts as an expected outcome here; another exception leaves the test
          // body and fails it.
          expected = AsDouble(operation.variant(Variant(a), Variant(b)));
        } catch (const EOverflow&) {
          overflows = true;
        }
        if (overflows) {
          ExpectFailure(
              name, [&] { (void)operation.number(a, b); }, typeid(EOverflow), kOverflow);
        } else {
          const double got = operation.number(a, b);
          // Bits are compared because == treats 0.0 and -0.0 as equal: 0.0 times -3.25 must give
          // -0.0 from both.
          EXPECT_EQ(std::memcmp(&got, &expected, sizeof got), 0) << name << ": " << got;
        }
      }
    }
  }
  // Overflow is reached by each operation, so the comparison above covers both outcomes.
  EXPECT_THROW((void)NumberProduct(1e300, 1e300), EOverflow);
  EXPECT_THROW((void)NumberSum(DBL_MAX, DBL_MAX), EOverflow);
  // The right operand is negative so that the magnitudes add up; DBL_MAX - DBL_MAX would be zero.
  EXPECT_THROW((void)NumberDifference(DBL_MAX, -DBL_MAX), EOverflow);
}

TEST_F(VariantTest, NarrowingANumberIsNarrowingItsVariant) {
  for (const double d : {0.0, -0.0, 1.5, 0x1p128 - 0x1p103 - 0x1p75, 1e-50, -3.4e38}) {
    const float got = ToSingle(d);
    const float expected = ToSingle(Variant(d));
    // Compared bitwise so that -0.0 has to keep its sign through both overloads.
    EXPECT_EQ(std::memcmp(&got, &expected, sizeof got), 0) << d;
  }
  for (const double bound : {0x1p128 - 0x1p103, -(0x1p128 - 0x1p103), 1e39}) {
    ExpectFailure(
        std::to_string(bound), [&] { (void)ToSingle(bound); }, typeid(EVariantOverflowError),
        kSingleOverflow);
  }
}

TEST(VariantConversionError, MapsEveryResultCodeToItsClassAndMessage) {
  // The first two messages name the source and target kinds, the others do not. The last row is a
  // code with no class of its own: it gives EVariantError with the code in hexadecimal in the
  // message.
  const struct {
    ResultCode code;
    std::type_index type;
    const char* message;
  } cases[] = {
      {DISP_E_TYPEMISMATCH_CODE, typeid(EVariantTypeCastError), kTypeCast},
      {DISP_E_OVERFLOW_CODE, typeid(EVariantOverflowError),
       "String 型から Double 型へのバリアント型変換でのオーバーフローエラー"},
      {E_NOTIMPL_CODE, typeid(EVariantNotImplError), "サポートされていない操作です"},
      {E_UNEXPECTED_CODE, typeid(EVariantUnexpectedError), "致命的なバリアントエラー"},
      {DISP_E_BADVARTYPE_CODE, typeid(EVariantBadVarTypeError), "バリアントタイプが不正です"},
      {DISP_E_EXCEPTION_CODE, typeid(EVariantInvalidOpError),
       "バリアントに対する演算が正しくありません"},
      {DISP_E_BADINDEX_CODE, typeid(EVariantBadIndexError), "バリアント配列の範囲を超えています"},
      {DISP_E_ARRAYISLOCKED_CODE, typeid(EVariantArrayLockedError),
       "バリアント配列がロックされています"},
      {E_OUTOFMEMORY_CODE, typeid(EVariantOutOfMemoryError), "メモリが足りません"},
      {E_INVALIDARG_CODE, typeid(EVariantInvalidArgError), "不正な引数が渡されました"},
      {0x8000ABCD, typeid(EVariantError), "バリアントに対する演算が正しくありません。($8000ABCD)"},
  };
  for (const auto& c : cases) {
    std::ostringstream name;
    name << std::hex << c.code;
    ExpectFailure(
        name.str(),
        [&] { RaiseVariantConversionError(c.code, VariantKind::String, VariantKind::Double); },
        c.type, c.message);
  }
}

}  // namespace
}  // namespace mirnavo
