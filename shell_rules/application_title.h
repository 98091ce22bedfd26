#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace mirnavo {

// The system's lower-case conversion of a UTF-16 text; each shell passes its own.
using LowerCase = std::function<std::u16string(std::u16string_view)>;

// The title for an executable: its file name up to the first ".", everything after the first
// character in lower case. "FUEL.EXE" gives "Fuel", "fuel.calc.exe" gives "fuel". Folders end
// at "/", and on Windows also at "\".
std::u16string ApplicationTitleFromPath(std::u16string_view executable_path,
                                        const LowerCase& lower_case);

}  // namespace mirnavo
