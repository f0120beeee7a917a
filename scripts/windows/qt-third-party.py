#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 Lumenquill Software
# SPDX-License-Identifier: GPL-2.0-or-later
"""Writes the terms of the code of other projects that the shipped Qt DLLs contain, each in full, from
the qt_attribution.json files of Qt's source: name, version, copyright, licence and the licence's text.

  qt-third-party.py QT_SOURCE OUTPUT FOLDER...   (FOLDER: below QT_SOURCE/src/3rdparty)
"""
import json
import os
import sys


def main():
    source, output, folders = sys.argv[1], sys.argv[2], sys.argv[3:]
    parts = ["The code of other projects in Qt6Core.dll, Qt6Gui.dll and Qt6Widgets.dll, from the\n"
             "qt_attribution.json files of Qt's source, each with its licence in full.\n"]
    for folder in folders:
        path = os.path.join(source, "src", "3rdparty", folder)
        with open(os.path.join(path, "qt_attribution.json"), encoding="utf-8") as file:
            entries = json.loads(file.read(), strict=False)
        for entry in entries if isinstance(entries, list) else [entries]:
            files = entry.get("LicenseFiles") or ([entry["LicenseFile"]] if entry.get("LicenseFile") else [])
            lines = ["=" * 78, entry.get("Name", folder)]
            if entry.get("Version"):
                lines.append(f"Version {entry['Version']}")
            lines += [entry.get("Copyright", "").strip(), f"Licence: {entry.get('License', '(none given)')}", ""]
            for name in files:
                with open(os.path.join(path, name), encoding="utf-8", errors="replace") as file:
                    lines.append(file.read().rstrip() + "\n")
            parts.append("\n".join(lines))
    with open(output, "w", encoding="utf-8", newline="\r\n") as file:
        file.write("\n".join(parts))


if __name__ == "__main__":
    main()
