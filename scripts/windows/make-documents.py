#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 Lumenquill Software
# SPDX-License-Identifier: GPL-2.0-or-later
"""Writes COPYRIGHT.txt and README.txt of the Windows program folder from their templates in
packaging/windows/, with CR LF line ends, as a Windows user's editor expects them.

The Bible text's copyright and licence come from the "Files: bible.mdb" paragraph of the Debian
package's machine-readable copyright file (written from the SWORD module's own .conf when the Linux
build makes bible.mdb), the module's name and description from the Metadata table of bible.mdb.

  make-documents.py --deb-copyright FILE --bible BIBLE.MDB --templates DIR --output DIR NAME=VALUE...
"""
import argparse
import re
import sqlite3
import sys
import textwrap


def paragraphs(text):
    """The paragraphs of a machine-readable copyright file, each a dict of field -> value lines."""
    result = []
    for block in re.split(r"\n\s*\n", text.strip()):
        fields, name = {}, None
        for line in block.splitlines():
            if line[:1] in (" ", "\t") and name:
                fields[name].append(line.strip())
            elif ":" in line:
                name, value = line.split(":", 1)
                fields[name] = [value.strip()]
        result.append(fields)
    return result


def licence_text(lines, indent):
    """A field's continuation lines as wrapped paragraphs (" ." separates them)."""
    out, paragraph = [], []
    for line in lines + ["."]:
        if line == ".":
            if paragraph:
                out.append(textwrap.fill(" ".join(paragraph), 76, initial_indent=indent,
                                         subsequent_indent=indent, break_on_hyphens=False,
                                         break_long_words=False))
            paragraph = []
        else:
            paragraph.append(line)
    return "\n\n".join(out)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--deb-copyright", required=True)
    parser.add_argument("--bible", required=True)
    parser.add_argument("--templates", required=True)
    parser.add_argument("--output", required=True)
    parser.add_argument("values", nargs="*", help="NAME=VALUE for @NAME@ in the templates")
    args = parser.parse_args()

    with open(args.deb_copyright, encoding="utf-8") as file:
        document = paragraphs(file.read())
    header = document[0]
    text = next((p for p in document if p.get("Files") == ["bible.mdb"]), None)
    if text is None or "License" not in text:
        sys.exit(f"{args.deb_copyright} has no licence for bible.mdb")
    database = sqlite3.connect(f"file:{args.bible}?mode=ro", uri=True)
    metadata = dict(database.execute("SELECT Key, Value FROM Metadata"))
    database.close()

    values = {
        "SOURCE": " ".join(header.get("Source", ["(unknown)"])),
        "BIBLE_MODULE": metadata.get("Module", "(unknown)"),
        "BIBLE_DESCRIPTION": metadata.get("Description", "The Bible text"),
        "BIBLE_COPYRIGHT": " ".join(text.get("Copyright", ["(unknown)"])),
        "BIBLE_LICENCE": text["License"][0],
        "BIBLE_TERMS": licence_text(text["License"][1:], "    "),
    }
    for item in args.values:
        name, value = item.split("=", 1)
        values[name] = value
    for name in ("COPYRIGHT.txt", "README.txt"):
        with open(f"{args.templates}/{name}.in", encoding="utf-8") as file:
            content = file.read()
        content = re.sub(r"@([A-Z_]+)@", lambda m: values[m.group(1)], content)
        with open(f"{args.output}/{name}", "w", encoding="utf-8", newline="\r\n") as file:
            file.write(content)


if __name__ == "__main__":
    main()
