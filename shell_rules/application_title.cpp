/*
 * Derives a window title from an executable's path by cutting the folders, then the extension, and
 * lower-casing the rest through the caller's conversion.
 */
#include "application_title.h"

namespace mirnavo {
namespace {

bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }

}  // namespace

std::u16string ApplicationTitleFromPath(std::u16string_view executable_path,
                                        const LowerCase& lower_case) {
#ifdef _WIN32
  constexpr std::u16string_view kSeparators = u"/\\";
#else
  constexpr std::u16string_view kSeparators = u"/";
#endif
  std::u16string_view name = executable_path;
  if (const std::size_t slash = name.find_last_of(kSeparators); slash != name.npos)
    name.remove_prefix(slash + 1);
  // Cut only after the folders are gone, or the dot in "/opt/v1.2/fuel.exe" would end the name too
  // early.
  if (const std::size_t dot = name.find(u'.'); dot != name.npos) name = name.substr(0, dot);
  // A path ending in a separator or a name such as ".exe" leaves nothing, and front() below needs
  // a character.
  if (name.empty()) return {};
  // The first character stays as it is, even when it takes two UTF-16 units.
  const std::size_t first = IsHighSurrogate(name.front()) && name.size() > 1 ? 2 : 1;
  return std::u16string(name.substr(0, first)) + lower_case(name.substr(first));
}

}  // namespace mirnavo
