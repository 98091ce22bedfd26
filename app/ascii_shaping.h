#pragma once

class QFont;

// Whether text of printable ASCII characters in `font` comes out glyph for glyph and position
// for position the same without the text shaper (QFont::PreferNoShaping): the face has every
// such character, positions nothing itself (no GPOS, kern or kerx table), has no AAT
// substitutions, and none of the substitutions that shapers apply by default to horizontal text
// takes any of those characters' glyphs as input.
bool AsciiNeedsNoShaping(const QFont& font);
