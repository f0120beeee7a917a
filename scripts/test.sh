#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Lumenquill Software
# SPDX-License-Identifier: GPL-2.0-or-later
# Sets up and builds everything (scripts/setup.sh: the program and its tests, with every package they
# need), then runs the whole test suite with ctest. Takes the same PRESET, BUILD_DIR, CMAKE_ARGS and JOBS
# as scripts/setup.sh; JOBS is also the number of tests run at once. With PRESET=tsan only the tests of
# the store's threads run (ctest -L threads).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
preset="${PRESET:-default}"
if [ "$preset" = default ]; then default_dir=build; else default_dir="build-$preset"; fi
if [ "$preset" = asan ]; then
    # A leak ends the run; .ci/lsan.supp lists the system libraries' own leaks.
    export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
    export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
    export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$PWD/.ci/lsan.supp}"
fi
tests=()
if [ "$preset" = tsan ]; then
    # The thread sanitizer build runs the tests of the store's threads; a race ends the test.
    export TSAN_OPTIONS="${TSAN_OPTIONS:-halt_on_error=1:die_after_fork=0:suppressions=$PWD/.ci/tsan.supp}"
    tests=(-L threads)
fi
cd "${BUILD_DIR:-$default_dir}"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure --parallel "${JOBS:-$(nproc)}" "${tests[@]}"
