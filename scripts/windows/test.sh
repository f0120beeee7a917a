#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Lumenquill Software
# SPDX-License-Identifier: GPL-2.0-or-later
# Builds the program for Windows (scripts/windows/build.sh), runs its test suite as Windows executables
# under Wine (ctest -L windows in the Windows build folder; the widget tests on the offscreen platform),
# then the smoke test of the zip on an X server of its own (scripts/windows/smoke-test.sh), and the
# installer's install and uninstall when NSIS made one (scripts/windows/installer-test.sh).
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
# On an X server of their own, as a user's Wine has one: there Wine opens its debugger's window for a
# process that crashes unhandled (a reader child without its crash filter would hang), and the system's
# save dialog has a screen to open on. Started before the first Wine process of the prefix, which keeps
# the display it was started with.
display_file=$(mktemp)
exec 4>"$display_file"
Xvfb -displayfd 4 -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 50); do [ -s "$display_file" ] && break; sleep 0.2; done
export DISPLAY=":$(cat "$display_file")"
/usr/lib/wine/wineserver -k 2>/dev/null || true
# The emulator CTest runs them with; one run first makes the prefix and sets the test environment.
deps="${LUMENQUILL_WINDOWS_DEPS:-${XDG_CACHE_HOME:-$HOME/.cache}/lumenquill/windows}"
runner=(env "LUMENQUILL_WINDOWS_QT=$deps/qt-$(dpkg-query -W -f='${Version}' qt6-base-dev)" scripts/windows/wine-run.sh)
QT_QPA_PLATFORM=offscreen "${runner[@]}" cmd /c exit 0
status=0
(cd "$windows_build" && QT_QPA_PLATFORM=offscreen ctest -L windows --output-on-failure --parallel "${JOBS:-6}") ||
    status=$?
/usr/lib/wine/wineserver -k 2>/dev/null || true
kill "$xvfb_pid" 2>/dev/null || true
exec 4>&-
rm -f "$display_file"

echo "== the smoke test of the zip under Wine"
version=$(sed -n 's/^project(Lumenquill VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
scripts/windows/smoke-test.sh "$windows_build/lumenquill-$version-windows-x64.zip" ${SCREENSHOT:+"$SCREENSHOT"} || status=$?
if [ -f "$windows_build/lumenquill-$version-windows-x64-setup.exe" ]; then
    echo "== the installer under Wine"
    scripts/windows/installer-test.sh "$windows_build/lumenquill-$version-windows-x64-setup.exe" || status=$?
fi
exit $status
