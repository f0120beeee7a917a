#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 Lumenquill Software
# SPDX-License-Identifier: GPL-2.0-or-later
"""Writes resources/icons/lumenquill.ico, the icon the Windows executable carries, from the PNGs beside
it: 16x16, 24x24, 32x32 and 48x48 as 32-bit bitmaps with their alpha (and a mask that matches it, for
programs that read only the mask), 128x128 and 256x256 as the 32-bit PNGs themselves. Run by hand after
the PNGs change; the .ico is committed. Python's standard library only.
"""
import struct
import sys
import zlib
from pathlib import Path

ICONS = Path(__file__).resolve().parent.parent.parent / "resources" / "icons"


def png_rgba_rows(data):
    """The rows of an 8-bit RGBA (colour type 6) PNG, top first, as bytes of R, G, B, A."""
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        sys.exit("not a PNG")
    at, idat, header = 8, b"", None
    while at < len(data):
        (length,) = struct.unpack(">I", data[at:at + 4])
        kind, body = data[at + 4:at + 8], data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour != 6 or interlace != 0:
        sys.exit("the small images must be 8-bit RGBA, not interlaced")
    raw, stride, rows, previous = zlib.decompress(idat), width * 4, [], bytearray(width * 4)
    for y in range(height):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for x in range(stride):
            left = line[x - 4] if x >= 4 else 0
            up, corner = previous[x], previous[x - 4] if x >= 4 else 0
            if kind == 1:
                line[x] = (line[x] + left) & 255
            elif kind == 2:
                line[x] = (line[x] + up) & 255
            elif kind == 3:
                line[x] = (line[x] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[x] = (line[x] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 255
        rows.append(bytes(line))
        previous = line
    return width, height, rows


def bitmap_32(png):
    """An icon image in the classic form: BITMAPINFOHEADER (double height), BGRA rows bottom first, mask."""
    width, height, rows = png_rgba_rows(png)
    header = struct.pack("<IiiHHIIiiII", 40, width, height * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    pixels, mask = b"", b""
    for row in reversed(rows):
        pixels += b"".join(bytes((row[x + 2], row[x + 1], row[x], row[x + 3])) for x in range(0, len(row), 4))
        bits = 0
        for x in range(width):
            bits = (bits << 1) | (1 if row[4 * x + 3] == 0 else 0)  # 1: transparent
        line = (bits << (-width % 32)).to_bytes(((width + 31) // 32) * 4, "big")
        mask += line
    return width, height, 32, header + pixels + mask


def main():
    images = [bitmap_32((ICONS / f"lumenquill-{size}.png").read_bytes()) for size in (16, 24, 32, 48)]
    for size in (128, 256):
        images.append((size, size, 32, (ICONS / f"lumenquill-{size}.png").read_bytes()))
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for width, height, bits, body in images:
        out += struct.pack("<BBBBHHII", width % 256, height % 256, 0, 0, 1, bits, len(body), offset)
        offset += len(body)
    out += b"".join(body for _, _, _, body in images)
    (ICONS / "lumenquill.ico").write_bytes(out)
    print(f"{ICONS / 'lumenquill.ico'}: {len(out)} bytes, {len(images)} images")


main()
