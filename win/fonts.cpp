#include "fonts.h"

#include <cwchar>

#include "exceptions.h"

namespace mirnavo::win {
namespace {

// Proportional Japanese faces, in order of preference, after the designed one: its English
// name, then the faces Japanese Windows and Linux machines (which Wine sees) ship.
constexpr const wchar_t* kSubstitutes[] = {L"MS PGothic",   L"IPAPGothic", L"Meiryo UI",
                                           L"Yu Gothic UI", L"VL PGothic", L"Noto Sans CJK JP"};

int CALLBACK NoteFound(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found) {
  *reinterpret_cast<bool*>(found) = true;
  return 0;
}

bool IsInstalled(const wchar_t* face, BYTE charset) {
  LOGFONTW wanted{};
  wanted.lfCharSet = charset;
  if (std::wcslen(face) >= LF_FACESIZE) return false;
  std::wcscpy(wanted.lfFaceName, face);
  bool found = false;
  const ScreenDc screen;
  EnumFontFamiliesExW(screen.get(), &wanted, NoteFound, reinterpret_cast<LPARAM>(&found), 0);
  return found;
}

// Runs fn with the font selected into a screen device context.
template <typename Fn>
auto WithFont(HFONT font, Fn fn) {
  const ScreenDc screen;
  const SelectedObject selected(screen.get(), font);
  return fn(screen.get());
}

}  // namespace

FontFace ChooseFace(const wchar_t* design_face) {
  if (IsInstalled(design_face, SHIFTJIS_CHARSET)) return {design_face, SHIFTJIS_CHARSET};
  for (const wchar_t* face : kSubstitutes) {
    if (IsInstalled(face, SHIFTJIS_CHARSET)) return {face, SHIFTJIS_CHARSET};
    if (IsInstalled(face, DEFAULT_CHARSET)) return {face, DEFAULT_CHARSET};
  }
  // Nothing Japanese found: the system maps the designed face to what it has.
  return {design_face, SHIFTJIS_CHARSET};
}

UniqueFont CreateFaceFont(const FontFace& face, int character_height) {
  LOGFONTW font{};
  font.lfHeight = character_height;
  font.lfWeight = FW_NORMAL;
  font.lfCharSet = face.charset;
  font.lfQuality = DEFAULT_QUALITY;
  font.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
  face.name.copy(font.lfFaceName, LF_FACESIZE - 1);
  UniqueFont created(CreateFontIndirectW(&font));
  if (created == nullptr) throw Exception("フォントを作成できません");
  return created;
}

SIZE MeasureText(HFONT font, const wchar_t* text) {
  return WithFont(font, [text](HDC dc) {
    SIZE extent{};
    GetTextExtentPoint32W(dc, text, static_cast<int>(std::wcslen(text)), &extent);
    return extent;
  });
}

int LineHeight(HFONT font) {
  return WithFont(font, [](HDC dc) {
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    return static_cast<int>(metrics.tmHeight);
  });
}

}  // namespace mirnavo::win
