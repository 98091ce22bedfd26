#include "read_double.h"

#if MIRNAVO_USE_FAST_FLOAT
#include <fast_float/fast_float.h>

#include <cmath>
#endif

namespace mirnavo {

#if MIRNAVO_USE_FAST_FLOAT
namespace {

// Whether the significand of a checked decimal text has a digit other than 0.
bool HasNonZeroDigit(const char* first, const char* last) {
  for (; first != last && *first != 'e' && *first != 'E'; ++first)
    if (*first >= '1' && *first <= '9') return true;
  return false;
}

}  // namespace

// Where the C++ library has no from_chars for doubles, fast_float, which rounds correctly as
// well (and is what some standard libraries use inside theirs). It reports no range errors: an
// infinite result is an overflow, a zero one from non-zero digits an underflow.
std::from_chars_result ReadDouble(const char* first, const char* last, double& value) {
  double read = 0;
  const auto result = fast_float::from_chars(first, last, read);
  if (result.ec != std::errc()) return {result.ptr, result.ec};
  if (std::isinf(read) || (read == 0 && HasNonZeroDigit(first, result.ptr)))
    return {result.ptr, std::errc::result_out_of_range};
  value = read;
  return {result.ptr, std::errc()};
}

#else

std::from_chars_result ReadDouble(const char* first, const char* last, double& value) {
  return std::from_chars(first, last, value);
}

#endif

}  // namespace mirnavo
