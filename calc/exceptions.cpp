/*
 * Throws the floating-point failures, keeping each one's fixed message beside its throw.
 */
#include "exceptions.h"

namespace mirnavo {

void RaiseZeroDivide() { throw EZeroDivide("0 による浮動小数点数除算"); }
void RaiseInvalidOp() { throw EInvalidOp("不正な浮動小数点数演算命令"); }
void RaiseOverflow() { throw EOverflow("浮動小数点数のオーバーフロー"); }

}  // namespace mirnavo
