#pragma once

#include <QByteArray>
#include <QImage>

namespace mirnavo {

// Decodes the first image of a Windows icon file that holds 8-bit palette bitmaps, as
// MAINICON does, into an image whose masked pixels are transparent. Reading it here
// spares the start-up the image-format plugins, which Qt loads all at once to probe a file.
// Returns a null image for anything else.
QImage DecodePaletteIcon(const QByteArray& icon_file);

}  // namespace mirnavo
