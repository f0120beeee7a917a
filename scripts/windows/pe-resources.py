#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 Lumenquill Software
# SPDX-License-Identifier: GPL-2.0-or-later
"""Says what a Windows executable carries as Explorer shows it: its icons, its version information and
whether it has an application manifest. One line each:
  icon 16x16 ... / version ProductName=... / manifest PerMonitorV2 ...
  pe-resources.py FILE.exe
"""
import re
import struct
import sys

RT_ICON, RT_GROUP_ICON, RT_VERSION, RT_MANIFEST = 3, 14, 16, 24


def resources(data):
    """(type, name) -> bytes of the first language of every resource of the PE image `data`."""
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    sections, optional_size = struct.unpack_from("<H", data, pe + 6)[0], struct.unpack_from("<H", data, pe + 20)[0]
    optional = pe + 24
    directories = optional + (112 if struct.unpack_from("<H", data, optional)[0] == 0x20B else 96)
    rsrc_rva = struct.unpack_from("<I", data, directories + 2 * 8)[0]
    table = optional + optional_size
    spans = [struct.unpack_from("<IIII", data, table + 40 * i + 8) for i in range(sections)]

    def offset(rva):
        for size, address, raw_size, raw in spans:
            if address <= rva < address + max(size, raw_size):
                return raw + rva - address
        raise ValueError(f"RVA {rva:#x} is in no section")

    base = offset(rsrc_rva)

    def entries(at):
        named, ids = struct.unpack_from("<HH", data, base + at + 12)
        for i in range(named + ids):
            name, target = struct.unpack_from("<II", data, base + at + 16 + 8 * i)
            yield name, target

    found = {}
    for kind, types in entries(0):
        for name, names in entries(types & 0x7FFFFFFF):
            for _, leaf in entries(names & 0x7FFFFFFF):
                rva, size = struct.unpack_from("<II", data, base + leaf)
                found[(kind, name)] = data[offset(rva):offset(rva) + size]
                break
    return found


def main():
    with open(sys.argv[1], "rb") as file:
        found = resources(file.read())
    for (kind, _), group in sorted(found.items()):
        if kind != RT_GROUP_ICON:
            continue
        count = struct.unpack_from("<H", group, 4)[0]
        for i in range(count):
            width, _, _, _, _, bits = struct.unpack_from("<BBBBHH", group, 6 + 14 * i)
            side = width or 256
            print(f"icon {side}x{side} {bits}-bit")
    for (kind, _), blob in sorted(found.items()):
        if kind == RT_VERSION:
            text = blob.decode("utf-16-le", errors="replace")
            for key in ("ProductName", "CompanyName", "FileDescription", "FileVersion", "ProductVersion",
                        "LegalCopyright"):
                match = re.search(key + "\x00+([^\x00]*)", text)
                if match:
                    print(f"version {key}={match.group(1)}")
        if kind == RT_MANIFEST:
            awareness = re.search(rb"<dpiAwareness[^>]*>([^<]*)<", blob)
            print("manifest" + (" " + awareness.group(1).decode() if awareness else ""))


if __name__ == "__main__":
    main()
