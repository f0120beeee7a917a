#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Lumenquill Software
# SPDX-License-Identifier: GPL-2.0-or-later
# Sets up and builds the program and its KJV bible.mdb only (scripts/setup.sh --program: the packages
# they need, not those of the tests), then starts it on the bible.mdb beside it. Takes the same PRESET,
# BUILD_DIR, CMAKE_ARGS and JOBS as scripts/setup.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh --program
preset="${PRESET:-default}"
if [ "$preset" = default ]; then default_dir=build; else default_dir="build-$preset"; fi
exec "${BUILD_DIR:-$default_dir}/bin/lumenquill"
