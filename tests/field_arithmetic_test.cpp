#include "field_arithmetic.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <sstream>
#include <string>
#include <typeindex>
#include <typeinfo>

#include "exceptions.h"
#include "format_number_text.h"
#include "test_support.h"
#include "variant_errors.h"

namespace mirnavo {
namespace {

using testing::ScopedNumberFormat;

const char kTypeCast[] = "String型から Double 型へのバリアント型変換はできません";
const char kStringOverflow[] =
    "String 型から Double 型へのバリアント型変換でのオーバーフローエラー";
const char kSingleOverflow[] =
    "Double 型から Single 型へのバリアント型変換でのオーバーフローエラー";
const char kOverflow[] = "浮動小数点数のオーバーフロー";

class FieldArithmeticTest : public ::testing::Test {
  ScopedNumberFormat dot_{'.'};
};

double Value(const std::string& text) { return TextOperandValue(text, CurrentNumberFormat()); }

// The product of two texts as the recalculation forms a fuel cost: the left one is read first.
double TextProduct(const std::string& left, const std::string& right) {
  const double a = Value(left);
  return NumberProduct(a, Value(right));
}

// A text times the scale of distance and economy, narrowed to single precision.
float ScaledToSingle(const std::string& text) {
  return ToSingle(NumberProduct(Value(text), 10000));
}

TEST_F(FieldArithmeticTest, ArithmeticOnTextsIsNumeric) {
  EXPECT_EQ(FormatNumberText(NumberDifference(Value("10"), Value("3"))), "7");
  const double product = TextProduct("6.67", "150");
  EXPECT_EQ(product, 1000.5);
  EXPECT_EQ(FormatNumberText(NumberSum(product, 0.005)), "1000.505");
  EXPECT_EQ(FormatNumberText(NumberDifference(Value("1000.50"), Value("650.00"))), "350.5");
  EXPECT_EQ(NumberProduct(Value("2.5"), 10000), 25000.0);
}

TEST_F(FieldArithmeticTest, RoundsTheExactResultToExtendedThenToDouble) {
  // 1 + 2^-53 + 2^-64: rounded straight to double it would round up; to extended first it
  // becomes 1 + 2^-53, a tie that then rounds to even, down to 1.
  EXPECT_EQ(NumberSum(1.0, 0x1p-53 + 0x1p-64), 1.0);
  EXPECT_EQ(NumberSum(1.0, 0x1p-53 + 0x1p-62), 1.0 + 0x1p-52);
  EXPECT_EQ(NumberDifference(1.0, -(0x1p-53 + 0x1p-64)), 1.0);
  // The exact product is 0x1.8010000001802801p+0: straight to double, the tail 0x801 lies
  // above half of the last place and would round up to ...1803; to extended first, its last
  // bit goes as a tie to even, leaving exactly half, which rounds to even: ...1802.
  EXPECT_EQ(NumberProduct(0x1.801p+0, 0x1.0000000001001p+0), 0x1.8010000001802p+0);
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

TEST_F(FieldArithmeticTest, ProductFailuresNameTheLeftOperandFirst) {
  const std::type_index cast = typeid(EVariantTypeCastError);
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
        c.name, [&] { (void)TextProduct(c.left, c.right); }, c.type, c.message);
}

TEST_F(FieldArithmeticTest, EachOperationFailsBeyondTheDoubles) {
  ExpectFailure(
      "product", [] { (void)NumberProduct(1e300, 1e300); }, typeid(EOverflow), kOverflow);
  ExpectFailure(
      "sum", [] { (void)NumberSum(DBL_MAX, DBL_MAX); }, typeid(EOverflow), kOverflow);
  ExpectFailure(
      "difference", [] { (void)NumberDifference(DBL_MAX, -DBL_MAX); }, typeid(EOverflow),
      kOverflow);
  EXPECT_EQ(NumberSum(DBL_MAX, 0x1p969), DBL_MAX);  // rounds back to the largest double
}

TEST_F(FieldArithmeticTest, NarrowsToSingleUpToTheRoundingBound) {
  EXPECT_EQ(ScaledToSingle("3.4028235e34"), FLT_MAX);
  EXPECT_EQ(ScaledToSingle("1e-50"), 0.0f);
  EXPECT_EQ(ToSingle(0x1p128 - 0x1p103 - 0x1p75), FLT_MAX);  // just below the bound
  EXPECT_EQ(ToSingle(-3.4e38), -3.4e38f);
  EXPECT_EQ(ToSingle(1.5), 1.5f);
  EXPECT_TRUE(std::signbit(ToSingle(-0.0)));
  for (double bound : {0x1p128 - 0x1p103, -(0x1p128 - 0x1p103), 1e39}) {
    ExpectFailure(
        std::to_string(bound), [&] { (void)ToSingle(bound); }, typeid(EVariantOverflowError),
        kSingleOverflow);
  }
  for (const char* text : {"3.40282357e34", "1e35"}) {
    ExpectFailure(
        text, [&] { (void)ScaledToSingle(text); }, typeid(EVariantOverflowError), kSingleOverflow);
  }
  ExpectFailure(
      "1e305", [&] { (void)ScaledToSingle("1e305"); }, typeid(EOverflow), kOverflow);
}

TEST(VariantConversionError, MapsEveryResultCodeToItsClassAndMessage) {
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
