#include "variant.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <string>

#include "exceptions.h"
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

class VariantTest : public ::testing::Test {
  ScopedNumberFormat dot_{'.'};
};

double AsDouble(const Variant& v) {
  EXPECT_EQ(v.Kind(), VariantKind::Double);
  return std::get<double>(v.Get());
}

TEST_F(VariantTest, ArithmeticOnTextsIsNumeric) {
  EXPECT_EQ(ToText(Variant(std::string("10")) - Variant(std::string("3"))), "7");
  const Variant product = Variant(std::string("6.67")) * Variant(std::string("150"));
  EXPECT_EQ(AsDouble(product), 1000.5);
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
  EXPECT_EQ(AsDouble(Variant(1.0) + Variant(0x1p-53 + 0x1p-62)), 1.0 + 0x1p-52);
}

struct FailureCase {
  const char* name;
  std::string left, right;
  const char* message;
};

TEST_F(VariantTest, ProductFailuresNameTheLeftOperandFirst) {
  const FailureCase cases[] = {
      {"empty text", "", "2", kTypeCast},
      {"letters", "abc", "2", kTypeCast},
      {"two points", "1.2.3", "2", kTypeCast},
      {"lone minus", "-", "2", kTypeCast},
      {"both bad: the left one is reported", "1E5000", "abc", kStringOverflow},
      {"bad right operand", "2", "abc", kTypeCast},
      {"operand beyond the doubles", "1E500", "1", kOverflow},
      {"product beyond the doubles", "1e300", "1e300", kOverflow},
  };
  for (const FailureCase& c : cases) {
    try {
      (void)(Variant(c.left) * Variant(c.right));
      ADD_FAILURE() << c.name << ": no failure";
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), c.message) << c.name;
    }
  }
  EXPECT_THROW((void)(Variant(std::string("x")) * Variant(1.0)), EVariantTypeCastError);
  EXPECT_THROW((void)(Variant(std::string("1E5000")) * Variant(1.0)), EVariantOverflowError);
  EXPECT_THROW((void)(Variant(std::string("1E500")) * Variant(1.0)), EOverflow);
}

TEST_F(VariantTest, NarrowsToSingleUpToTheRoundingBound) {
  const auto scaled = [](const char* text) {
    return Variant(std::string(text)) * Variant(std::int32_t{10000});
  };
  EXPECT_EQ(ToSingle(scaled("3.4028235e34")), FLT_MAX);
  EXPECT_EQ(ToSingle(scaled("1e-50")), 0.0f);
  EXPECT_EQ(ToSingle(Variant(0x1p128 - 0x1p103 - 0x1p75)), FLT_MAX);  // just below the bound
  for (double bound : {0x1p128 - 0x1p103, -(0x1p128 - 0x1p103), 1e39}) {
    try {
      (void)ToSingle(Variant(bound));
      ADD_FAILURE() << bound;
    } catch (const EVariantOverflowError& e) {
      EXPECT_EQ(e.Message(), kSingleOverflow);
    }
  }
  EXPECT_THROW((void)ToSingle(scaled("3.40282357e34")), EVariantOverflowError);
  EXPECT_THROW((void)ToSingle(scaled("1e35")), EVariantOverflowError);
  EXPECT_THROW((void)scaled("1e305"), EOverflow);
}

TEST(VariantConversionError, MapsEveryResultCodeToItsClassAndMessage) {
  struct Case {
    ResultCode code;
    const char* message;
  } cases[] = {
      {E_NOTIMPL_CODE, "サポートされていない操作です"},
      {E_UNEXPECTED_CODE, "致命的なバリアントエラー"},
      {DISP_E_BADVARTYPE_CODE, "バリアントタイプが不正です"},
      {DISP_E_EXCEPTION_CODE, "バリアントに対する演算が正しくありません"},
      {DISP_E_BADINDEX_CODE, "バリアント配列の範囲を超えています"},
      {DISP_E_ARRAYISLOCKED_CODE, "バリアント配列がロックされています"},
      {E_OUTOFMEMORY_CODE, "メモリが足りません"},
      {E_INVALIDARG_CODE, "不正な引数が渡されました"},
      {0x8000ABCD, "バリアントに対する演算が正しくありません。($8000ABCD)"},
  };
  for (const Case& c : cases) {
    try {
      RaiseVariantConversionError(c.code, VariantKind::String, VariantKind::Double);
    } catch (const EVariantError& e) {
      EXPECT_EQ(e.Message(), c.message) << std::hex << c.code;
    }
  }
  EXPECT_THROW(
      RaiseVariantConversionError(E_NOTIMPL_CODE, VariantKind::String, VariantKind::Double),
      EVariantNotImplError);
  EXPECT_THROW(
      RaiseVariantConversionError(E_INVALIDARG_CODE, VariantKind::String, VariantKind::Double),
      EVariantInvalidArgError);
  EXPECT_THROW(RaiseVariantConversionError(0x8000ABCD, VariantKind::String, VariantKind::Double),
               EVariantError);
}

}  // namespace
}  // namespace mirnavo
