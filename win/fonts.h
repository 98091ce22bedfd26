#pragma once

#include <windows.h>

#include <string>

#include "handles.h"

namespace mirnavo::win {

// The face the window is drawn in: the designed one where it is installed, otherwise the
// first Japanese proportional face that is.
struct FontFace {
  std::wstring name;
  BYTE charset = DEFAULT_CHARSET;
};

FontFace ChooseFace(const wchar_t* design_face);

// A font of the face whose characters are pixels high (a negative height, as LOGFONT has it).
// Throws a failure when the system makes none.
UniqueFont CreateFaceFont(const FontFace& face, int character_height);

// What GDI measures of a text in a font: its extent, and the font's line height.
SIZE MeasureText(HFONT font, const wchar_t* text);
int LineHeight(HFONT font);

}  // namespace mirnavo::win
