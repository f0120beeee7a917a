#!/usr/bin/env bash
# Sets up and builds the program (scripts/setup.sh), then runs the whole test suite with ctest.
# Takes the same PRESET, BUILD_DIR and CMAKE_ARGS as scripts/setup.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
preset="${PRESET:-default}"
if [ "$preset" = default ]; then default_dir=build; else default_dir="build-$preset"; fi
cd "${BUILD_DIR:-$default_dir}"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure --parallel "$(nproc)"
