#!/usr/bin/env python3
"""Draws the program's icon, a fuel drop, and writes it as a 32x32, 256-colour .ico.

Usage: python3 tools/generators/make_icon.py app/mainicon.ico
Only the standard library: the file format is written by hand.
"""
import struct
import sys

SIZE = 32

# Palette: index 0 is the transparent background (masked out), then outline, body shades and
# the highlight. The other entries stay black, so the file is a true 256-colour image.
PALETTE = [
    (0, 0, 0),
    (96, 40, 0),      # outline
    (176, 72, 0),     # body, shadow side
    (232, 112, 16),   # body
    (248, 160, 48),   # body, lit side
    (255, 236, 160),  # highlight
]


def inside_drop(x, y):
    """True if the pixel centre lies in the drop: a circle with a pointed cap on top."""
    cx, cy, r = 16.0, 20.5, 9.5
    px, py = x + 0.5, y + 0.5
    if (px - cx) ** 2 + (py - cy) ** 2 <= r * r:
        return True
    tip_y = 2.0
    if tip_y <= py <= cy:
        # The sides run from the tip to the points where they touch the circle.
        half = r * (py - tip_y) / (cy - tip_y)
        return abs(px - cx) <= half
    return False


def pixel(x, y):
    if not inside_drop(x, y):
        return 0
    edge = any(not inside_drop(x + dx, y + dy) for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)))
    if edge:
        return 1
    # A small bright streak up and left of the centre.
    if (x - 11.5) ** 2 / 4 + (y - 17.5) ** 2 / 12 <= 1:
        return 5
    # Light from the upper left.
    shade = (x - 16) * 0.7 + (y - 20) * 0.5
    if shade < -3:
        return 4
    if shade > 4:
        return 2
    return 3


def main(path):
    rows = [[pixel(x, y) for x in range(SIZE)] for y in range(SIZE)]
    colours = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in
                       PALETTE + [(0, 0, 0)] * (256 - len(PALETTE)))
    # Bitmaps run bottom-up; each mask row is padded to four bytes.
    xor = b"".join(bytes(rows[y]) for y in reversed(range(SIZE)))
    mask = b""
    for y in reversed(range(SIZE)):
        bits = 0
        for x in range(SIZE):
            bits = (bits << 1) | (1 if rows[y][x] == 0 else 0)
        mask += struct.pack(">I", bits)
    header = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE * 2, 1, 8, 0,
                         len(xor) + len(mask), 0, 0, 256, 0)
    image = header + colours + xor + mask
    directory = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", SIZE, SIZE, 0, 0, 1, 8, len(image), 6 + 16)
    with open(path, "wb") as out:
        out.write(directory + entry + image)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "app/mainicon.ico")
