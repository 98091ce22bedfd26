#!/usr/bin/env python3
"""Checks a window's icon, as the window manager gets it, against the drawing it comes from.

Usage: window_icon.py NET_WM_ICON.txt DRAWING.rgba SIZE
NET_WM_ICON.txt: `xprop -notype -f _NET_WM_ICON 32c _NET_WM_ICON` of the window, one or more
images of width, height and that many ARGB values. DRAWING.rgba: the drawing rendered at SIZE
pixels, as 8-bit RGBA bytes. The icon holds 256 colours and a one-bit mask: a pixel is shown
where the drawing is at least half opaque, in its colour give or take a palette's rounding.
Prints what differs and exits 1; exits 0 silently when they match.
"""
import sys

# How far a channel may stray when the palette has fewer colours than the drawing.
TOLERANCE = 8


def images(text):
    """{(width, height): [ARGB, ...]} of an xprop listing; empty without an icon."""
    if " = " not in text:
        return {}
    values = [int(v) for v in text.split(" = ", 1)[1].split(",")]
    found = {}
    while len(values) >= 2:
        width, height = values[0], values[1]
        found[(width, height)] = values[2:2 + width * height]
        values = values[2 + width * height:]
    return found


def differences(icon, drawing, size):
    for k in range(size * size):
        red, green, blue, alpha = drawing[4 * k:4 * k + 4]
        argb = icon[k]
        shown = argb >> 24 != 0
        where = f"pixel {k % size},{k // size}"
        if shown != (alpha >= 128):
            yield f"{where}: {'shown' if shown else 'masked'}, drawing's alpha {alpha}"
        elif shown:
            channels = ((argb >> 16) & 255, (argb >> 8) & 255, argb & 255)
            if any(abs(a - b) > TOLERANCE for a, b in zip(channels, (red, green, blue))):
                yield f"{where}: {argb & 0xFFFFFF:06x}, drawn {red:02x}{green:02x}{blue:02x}"


def main(listing, rgba, size):
    size = int(size)
    with open(listing, encoding="utf-8") as f:
        found = images(f.read())
    if (size, size) not in found:
        print(f"no {size}x{size} image, only {sorted(found) or 'none'}")
        return 1
    with open(rgba, "rb") as f:
        drawing = f.read()
    if len(drawing) != 4 * size * size:
        print(f"{rgba} holds {len(drawing)} bytes, not a {size}x{size} RGBA image")
        return 1
    wrong = list(differences(found[(size, size)], drawing, size))
    if wrong:
        print(f"{len(wrong)} pixels differ from the drawing, first: " + "; ".join(wrong[:3]))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
