#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Lumenquill Software
# SPDX-License-Identifier: GPL-2.0-or-later
# Runs lumenquill-bench on a Jet bible.mdb and on an SQLite one side by side: open and book list
# (start-up), every search, peak memory after "the".
#   bench/jet-vs-sqlite.sh [JET.mdb] [SQLITE.mdb]
# Defaults: ../shared/jet/kjv.mdb (the whole KJV as a Jet 4 file) and the build's bin/bible.mdb.
# BUILD_DIR (default build) must hold a built lumenquill-bench (cmake --build build --target
# lumenquill-bench).
set -euo pipefail
cd "$(dirname "$0")/.."
build="${BUILD_DIR:-build}"
jet="${1:-../shared/jet/kjv.mdb}"
sqlite="${2:-$build/bin/bible.mdb}"
if [ ! -f "$jet" ]; then
    echo "no Jet file at $jet: nothing to compare" >&2
    exit 0
fi
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir "$work/jet" "$work/sqlite"
cp "$jet" "$work/jet/bible.mdb"
cp "$sqlite" "$work/sqlite/bible.mdb"
for kind in jet sqlite; do
    echo "== $kind: $(du -h "$work/$kind/bible.mdb" | cut -f1) =="
    QT_QPA_PLATFORM=offscreen "$build/bench/lumenquill-bench" --folder "$work/$kind" --peer-runs 1 --growth-runs 0 --long-line-runs 0 \
        --outside-runs 0 --function-runs 0 --jet "$jet" 2>&1 |
        grep -v '^$'
done
