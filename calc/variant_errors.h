#pragma once

#include "result_codes.h"

namespace mirnavo {

// The kinds of value that a failed conversion's message names.
enum class VariantKind { String, Double, Single };

// Raises the failure that belongs to a failed conversion's result code: for
// DISP_E_TYPEMISMATCH_CODE an EVariantTypeCastError and for DISP_E_OVERFLOW_CODE an
// EVariantOverflowError, whose messages name the two kinds; for the other codes the
// failure class and fixed message of that code.
[[noreturn]] void RaiseVariantConversionError(ResultCode code, VariantKind source,
                                              VariantKind target);

}  // namespace mirnavo
