#!/usr/bin/env bash
# Sets up and builds the program (scripts/setup.sh), then starts it on the KJV bible.mdb beside it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
exec "${BUILD_DIR:-build}/bin/lumenquill"
