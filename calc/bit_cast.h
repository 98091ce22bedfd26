#pragma once

#include <bit>
#include <type_traits>

namespace mirnavo {

// std::bit_cast where the C++ library has it; the compiler's builtin (which std::bit_cast is
// built on, and which is constexpr as well) where it does not, as in older libc++ versions.
template <typename To, typename From>
requires(sizeof(To) == sizeof(From) && std::is_trivially_copyable_v<To> &&
         std::is_trivially_copyable_v<From>) constexpr To BitCast(const From& from) noexcept {
#if defined(__cpp_lib_bit_cast)
  return std::bit_cast<To>(from);
#else
  return __builtin_bit_cast(To, from);
#endif
}

}  // namespace mirnavo
