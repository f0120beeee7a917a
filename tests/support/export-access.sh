#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Lumenquill Software
# SPDX-License-Identifier: GPL-2.0-or-later
# Writes what mdb-export (Debian package mdbtools) reads from every table of every Jet file in a
# folder: OUT/<file without .mdb>/<table>.csv for each user table, MSysObjects and MSysQueries, in
# mdb-export's default CSV with binary values left out, Booleans as TRUE and FALSE, dates in the C
# locale. The tests compare the store's Jet reader with it.
#   tests/support/export-access.sh FOLDER OUT
set -euo pipefail
folder="$1"
out="$2"
rm -rf "$out"
mkdir -p "$out"
for file in "$folder"/*.mdb; do
    name="$(basename "$file" .mdb)"
    mkdir "$out/$name"
    { mdb-tables -1 "$file"; printf 'MSysObjects\nMSysQueries\n'; } | while IFS= read -r table; do
        [ -n "$table" ] || continue
        LC_ALL=C mdb-export -B -b strip "$file" "$table" >"$out/$name/$table.csv"
    done
done
touch "$out/.complete"
