/*
 * Turns the result code of a failed conversion into an exception class and its Japanese message.
 * The two kinds are put into words first, though only the type mismatch and overflow messages use
 * them. No path returns: a code without a case of its own reaches the default, whose message
 * carries the code in hexadecimal.
 */
#include "variant_errors.h"

#include <cstdio>
#include <string>

#include "exceptions.h"

namespace mirnavo {
namespace {

// The word that stands for a kind in the messages.
const char* VariantKindWord(VariantKind kind) {
  switch (kind) {
    case VariantKind::String:
      return "String";
    case VariantKind::Double:
      return "Double";
    case VariantKind::Single:
      return "Single";
  }
  // Reached only by a value outside the three enumerators; a null here would break the std::string
  // built from the result.
  return "";
}

}  // namespace

void RaiseVariantConversionError(ResultCode code, VariantKind source, VariantKind target) {
  const std::string from = VariantKindWord(source);
  const std::string to = VariantKindWord(target);
  switch (code) {
    case DISP_E_TYPEMISMATCH_CODE:
      throw EVariantTypeCastError(from + "型から " + to + " 型へのバリアント型変換はできません");
    case DISP_E_OVERFLOW_CODE:
      throw EVariantOverflowError(from + " 型から " + to +
                                  " 型へのバリアント型変換でのオーバーフローエラー");
    case E_NOTIMPL_CODE:
      throw EVariantNotImplError("サポートされていない操作です");
    case E_UNEXPECTED_CODE:
      throw EVariantUnexpectedError("致命的なバリアントエラー");
    case DISP_E_BADVARTYPE_CODE:
      throw EVariantBadVarTypeError("バリアントタイプが不正です");
    case DISP_E_EXCEPTION_CODE:
      throw EVariantInvalidOpError("バリアントに対する演算が正しくありません");
    case DISP_E_BADINDEX_CODE:
      throw EVariantBadIndexError("バリアント配列の範囲を超えています");
    case DISP_E_ARRAYISLOCKED_CODE:
      throw EVariantArrayLockedError("バリアント配列がロックされています");
    case E_OUTOFMEMORY_CODE:
      throw EVariantOutOfMemoryError("メモリが足りません");
    case E_INVALIDARG_CODE:
      throw EVariantInvalidArgError("不正な引数が渡されました");
    default: {
      // Eight digits plus the terminating null: %.8X pads with zeros, so 0x1F prints as 0000001F.
      char hex[9];
      std::snprintf(hex, sizeof hex, "%.8X", static_cast<unsigned>(code));
      throw EVariantError(std::string("バリアントに対する演算が正しくありません。($") + hex + ")");
    }
  }
}

}  // namespace mirnavo
