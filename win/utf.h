#pragma once

#include <string>
#include <string_view>

namespace mirnavo::win {

// The Windows API speaks UTF-16, the calculation UTF-8.
std::wstring WideFromUtf8(std::string_view text);
std::string Utf8FromWide(std::wstring_view text);

}  // namespace mirnavo::win
