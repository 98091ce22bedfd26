#pragma once

#include <cstdint>

namespace mirnavo {

// Result codes of a text-to-number conversion, with the numeric values of the COM codes they
// stand for, so that a failure maps to the same exception class and message everywhere.
using ResultCode = std::uint32_t;

inline constexpr ResultCode S_OK_CODE = 0x00000000;
inline constexpr ResultCode E_NOTIMPL_CODE = 0x80004001;
inline constexpr ResultCode E_UNEXPECTED_CODE = 0x8000FFFF;
inline constexpr ResultCode DISP_E_TYPEMISMATCH_CODE = 0x80020005;
inline constexpr ResultCode DISP_E_BADVARTYPE_CODE = 0x80020008;
inline constexpr ResultCode DISP_E_EXCEPTION_CODE = 0x80020009;
inline constexpr ResultCode DISP_E_OVERFLOW_CODE = 0x8002000A;
inline constexpr ResultCode DISP_E_BADINDEX_CODE = 0x8002000B;
inline constexpr ResultCode DISP_E_ARRAYISLOCKED_CODE = 0x8002000D;
inline constexpr ResultCode E_OUTOFMEMORY_CODE = 0x8007000E;
inline constexpr ResultCode E_INVALIDARG_CODE = 0x80070057;

}  // namespace mirnavo
