#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 Lumenquill Software
# SPDX-License-Identifier: GPL-2.0-or-later
"""Generate resources/HAND-M.CUR, the hand pointer cursor.

Writes a Windows .cur file by hand (ImageMagick drops the hotspot):

  ICONDIR         reserved=0, type=2 (cursor), count=1
  ICONDIRENTRY    32x32, hotspot x/y in the planes/bitcount fields
                  (file bytes 10-13, little-endian), size, offset=22
  image           BITMAPINFOHEADER (height doubled), 32-bit BGRA XOR
                  bitmap, 1-bit AND mask; both stored bottom-up

Standard library only; the output is byte-for-byte deterministic.

Usage: scripts/make-hand-cursor.py [OUTPUT]   (default: resources/HAND-M.CUR)
"""

import os
import struct
import sys

SIZE = 32

# Pointing hand, index finger up.  'X' black outline, 'o' white fill,
# '.' transparent.  Rows shorter than 32 are padded with transparency.
ART = [
    "......XXXX",
    ".....XooooX",
    ".....XooooX",
    ".....XooooX",
    ".....XooooX",
    ".....XooooX",
    ".....XooooX",
    ".....XooooXXXX",
    ".....XooooXoooXXXX",
    ".....XooooXoooXoooX",
    ".....XooooXoooXoooXXX",
    ".....XooooXoooXoooXooX",
    ".XXX.XooooXoooXoooXooX",
    "XoooXXooooXoooXoooXooX",
    "XooooXoooooooooooooooX",
    "XooooooooooooooooooooX",
    ".XoooooooooooooooooooX",
    ".XoooooooooooooooooooX",
    "..XooooooooooooooooooX",
    "..XoooooooooooooooooX",
    "...XooooooooooooooooX",
    "....XooooooooooooooX",
    ".....XoooooooooooooX",
    ".....XoooooooooooooX",
    ".....XXXXXXXXXXXXXXX",
]

# Tip of the index finger: the top row of the finger is columns 6-9.
HOTSPOT = (7, 0)

PIXELS = {
    ".": (0, 0, 0, 0),          # B, G, R, A
    "X": (0, 0, 0, 255),
    "o": (255, 255, 255, 255),
}


def grid():
    rows = [row.ljust(SIZE, ".") for row in ART]
    rows += ["." * SIZE] * (SIZE - len(rows))
    assert len(rows) == SIZE and all(len(r) == SIZE for r in rows)
    assert all(c in PIXELS for r in rows for c in r)
    x, y = HOTSPOT
    assert rows[y][x] != ".", "hotspot must be on the drawing"
    return rows


def build():
    rows = grid()
    bottom_up = rows[::-1]

    xor = bytearray()
    for row in bottom_up:
        for c in row:
            xor += bytes(PIXELS[c])

    # AND mask: 1 = transparent (screen shows through), 0 = opaque.
    # Each row padded to a multiple of 4 bytes (32 px -> exactly 4 bytes).
    stride = ((SIZE + 31) // 32) * 4
    mask = bytearray()
    for row in bottom_up:
        bits = bytearray(stride)
        for x, c in enumerate(row):
            if c == ".":
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bits

    header = struct.pack(
        "<IiiHHIIiiII",
        40,             # biSize
        SIZE,           # biWidth
        SIZE * 2,       # biHeight: XOR + AND
        1,              # biPlanes
        32,             # biBitCount
        0,              # biCompression: BI_RGB
        len(xor) + len(mask),
        0, 0,           # resolution
        0, 0,           # colours used / important
    )
    image = header + xor + mask

    icondir = struct.pack("<HHH", 0, 2, 1)
    entry = struct.pack(
        "<BBBBHHII",
        SIZE, SIZE,     # width, height (0 would mean 256)
        0, 0,           # colour count, reserved
        HOTSPOT[0], HOTSPOT[1],
        len(image),
        6 + 16,         # offset of the image
    )
    return icondir + entry + image


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        here, "..", "resources", "HAND-M.CUR")
    data = build()
    with open(out, "wb") as f:
        f.write(data)
    print("%s: %d bytes, hotspot %d,%d" % (
        os.path.normpath(out), len(data), HOTSPOT[0], HOTSPOT[1]))


if __name__ == "__main__":
    main()
