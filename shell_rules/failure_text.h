#pragma once

#include <string>
#include <string_view>

namespace mirnavo {

// The error box's text for a failure message (UTF-8): the message with "." appended unless
// it is empty or its last character is "." or below it (space, "!", ")", ",", "-", ...).
std::string FailureText(std::string_view message);

}  // namespace mirnavo
