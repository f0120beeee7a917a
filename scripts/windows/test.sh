#!/usr/bin/env bash
# Builds the program for Windows (scripts/windows/build.sh), runs its test suite as Windows executables
# under Wine (ctest -L windows in the Windows build folder; the widget tests on the offscreen platform),
# then the smoke test of the zip on an X server of its own (scripts/windows/smoke-test.sh).
#   SCREENSHOT=FILE   where the smoke test writes its screenshot (default: none)
#   WINDOWS_BUILD_DIR, BUILD_DIR, JOBS, CMAKE_ARGS: as for build.sh
set -euo pipefail
cd "$(dirname "$0")/../.."
scripts/windows/build.sh
windows_build=$(realpath -m "${WINDOWS_BUILD_DIR:-build-windows}")

echo "== the Windows tests under Wine"
export WINEPREFIX="$windows_build/wineprefix"
if [ ! -f "$WINEPREFIX/lumenquill-prefix" ]; then
    echo "== making the tests' Wine prefix (about 20 s)"
fi
# The emulator CTest runs them with; one run first makes the prefix and sets the test environment.
deps="${LUMENQUILL_WINDOWS_DEPS:-${XDG_CACHE_HOME:-$HOME/.cache}/lumenquill/windows}"
runner=(env "LUMENQUILL_WINDOWS_QT=$deps/qt-$(dpkg-query -W -f='${Version}' qt6-base-dev)" scripts/windows/wine-run.sh)
QT_QPA_PLATFORM=offscreen "${runner[@]}" cmd /c exit 0
status=0
(cd "$windows_build" && QT_QPA_PLATFORM=offscreen ctest -L windows --output-on-failure --parallel "${JOBS:-6}") || status=$?
/usr/lib/wine/wineserver -k 2>/dev/null || true

echo "== the smoke test of the zip under Wine"
version=$(sed -n 's/^project(Lumenquill VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
scripts/windows/smoke-test.sh "$windows_build/lumenquill-$version-windows-x64.zip" ${SCREENSHOT:+"$SCREENSHOT"} || status=$?
exit $status
