#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Lumenquill Software
# SPDX-License-Identifier: GPL-2.0-or-later
# Builds the program for Windows on this Linux machine and lays out its program folder and zip:
#   build-windows/lumenquill-VERSION-windows-x64/      lumenquill.exe, lumenquill-import.exe, the Qt and
#                                                      MinGW DLLs, bible.mdb, HAND-M.CUR, the licences
#   build-windows/lumenquill-VERSION-windows-x64.zip
# Needs the Windows dependencies from scripts/windows/build-deps.sh (run it first, once per machine) and a
# Linux build for the KJV bible.mdb (only the importer and bible.mdb are built there: the SWORD module
# is read on Linux).
#   WINDOWS_BUILD_DIR=...   the Windows build folder (default: build-windows; relative to the source folder)
#   BUILD_DIR=...           the Linux build folder that makes bible.mdb (default: build)
#   CMAKE_ARGS="..."        extra arguments for the Windows configure step
#   JOBS=N                  parallel build jobs (default: 6)
set -euo pipefail
cd "$(dirname "$0")/../.."
source_dir="$PWD"
deps="${LUMENQUILL_WINDOWS_DEPS:-${XDG_CACHE_HOME:-$HOME/.cache}/lumenquill/windows}"
# Absolute paths from here on, whether the folders were given absolute or relative.
windows_build=$(realpath -m "${WINDOWS_BUILD_DIR:-build-windows}")
linux_build=$(realpath -m "${BUILD_DIR:-build}")
jobs="${JOBS:-6}"
step="start"
trap 'status=$?; if [ $status -ne 0 ]; then echo "build.sh: FAILED at step \"$step\" (exit $status)" >&2; fi' EXIT
begin() { step="$1"; printf '== %s\n' "$1"; }

begin "finding the Windows dependencies in $deps"
# The versions of the Linux packages, as build-deps.sh built them.
qt="$deps/qt-$(dpkg-query -W -f='${Version}' qt6-base-dev)"
sqlite="$deps/sqlite-$(dpkg-query -W -f='${Version}' libsqlite3-dev)"
libmdb="$deps/libmdb-1.0.0-$(sha256sum <scripts/windows/mdbtools-windows.patch | cut -c1-12)"
if ! scripts/windows/build-deps.sh --check; then
    echo "The Windows dependencies are not built yet: run scripts/windows/build-deps.sh first" \
        "(once per machine, about 45 CPU-minutes)." >&2
    exit 2
fi

begin "making the KJV bible.mdb with the Linux build in $linux_build"
if [ ! -f "$linux_build/CMakeCache.txt" ]; then
    # Configured only: the one target below is built, not the whole Linux tree and its tests.
    cmake --preset default -B "$linux_build" >/dev/null
fi
cmake --build "$linux_build" --target bible_mdb --parallel "$jobs"
bible="$linux_build/bin/bible.mdb"
[ -f "$bible" ] || { echo "$bible was not made" >&2; exit 1; }

begin "configuring the Windows build in $windows_build"
# Nothing found through pkg-config: the host's .pc files describe Linux libraries.
mkdir -p "$windows_build/no-pkgconfig"
export PKG_CONFIG_LIBDIR="$windows_build/no-pkgconfig" PKG_CONFIG_PATH=""
# shellcheck disable=SC2086
"$qt/bin/qt-cmake" -S . -B "$windows_build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DLUMENQUILL_BUILD_IMPORTER=OFF -DLUMENQUILL_LIBMDB_PREFIX="$libmdb" \
    -DSQLite3_INCLUDE_DIR="$sqlite/include" -DSQLite3_LIBRARY="$sqlite/lib/libsqlite3.a" \
    -DCMAKE_CROSSCOMPILING_EMULATOR="/usr/bin/env;WINEPREFIX=$windows_build/wineprefix;LUMENQUILL_WINDOWS_QT=$qt;$source_dir/scripts/windows/wine-run.sh" \
    ${CMAKE_ARGS:-} >/dev/null

begin "building lumenquill.exe and the Windows tests"
cmake --build "$windows_build" --parallel "$jobs"

version=$(sed -n 's/^project(Lumenquill VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
name="lumenquill-$version-windows-x64"
folder="$windows_build/$name"
begin "laying out the program folder $folder"
rm -rf "$folder" "$folder.zip"
mkdir -p "$folder/platforms" "$folder/imageformats" "$folder/styles" "$folder/licenses"
runtime=$(dirname "$(x86_64-w64-mingw32-g++-posix -print-libgcc-file-name)")
# What the program loads, and nothing more: Qt's three modules, the Windows platform plugin, the ico
# reader for HAND-M.CUR, the native style; the MinGW C++ runtime (POSIX threads).
# The licences: the program's (GPL-2.0-or-later) and the text's (the SWORD module's, as in the .deb's
# copyright file), Qt's LGPL-3, libmdb's LGPL-2 with the patch it is built with, the MinGW runtime's.
qt_licenses="$qt/LICENSES"
[ -d "$qt_licenses" ] || qt_licenses="$deps/src/qt6-base/LICENSES"
copyright="$linux_build/packaging/generated/copyright"
[ -f "$copyright" ] || cmake --build "$linux_build" --target packaging_documents >/dev/null
files=(
    "$windows_build/bin/lumenquill.exe" . "$windows_build/bin/lumenquill-import.exe" .
    LICENSE.txt-from-LICENSE . "$copyright" .
    "$qt_licenses/LGPL-3.0-only.txt" licenses "$libmdb/COPYING.LIB" licenses
    scripts/windows/mdbtools-windows.patch licenses
    /usr/share/doc/gcc-mingw-w64-x86-64-posix-runtime/copyright licenses
    /usr/share/doc/mingw-w64-x86-64-dev/copyright licenses
    "$qt/bin/Qt6Core.dll" . "$qt/bin/Qt6Gui.dll" . "$qt/bin/Qt6Widgets.dll" .
    "$qt/plugins/platforms/qwindows.dll" platforms
    "$qt/plugins/imageformats/qico.dll" imageformats
    "$qt/plugins/styles/qwindowsvistastyle.dll" styles
    "$runtime/libstdc++-6.dll" . "$runtime/libgcc_s_seh-1.dll" .
    /usr/x86_64-w64-mingw32/lib/libwinpthread-1.dll .
    "$bible" . resources/HAND-M.CUR .
)
for ((i = 0; i < ${#files[@]}; i += 2)); do
    case "${files[i]}" in
    LICENSE.txt-from-LICENSE) cp LICENSE "$folder/LICENSE.txt" ;;
    "$copyright") cp "$copyright" "$folder/COPYRIGHT.txt" ;;
    "$qt_licenses/LGPL-3.0-only.txt") cp "${files[i]}" "$folder/licenses/Qt-LGPL-3.0.txt" ;;
    "$libmdb/COPYING.LIB") cp "${files[i]}" "$folder/licenses/libmdb-LGPL-2.0.txt" ;;
    */gcc-mingw-w64-x86-64-posix-runtime/copyright) cp "${files[i]}" "$folder/licenses/MinGW-GCC-runtime.txt" ;;
    */mingw-w64-x86-64-dev/copyright) cp "${files[i]}" "$folder/licenses/MinGW-w64-winpthreads.txt" ;;
    *) cp "${files[i]}" "$folder/${files[i + 1]}/" ;;
    esac
done
cat >"$folder/licenses/README.txt" <<NOTE
Lumenquill Software $version for Windows

LICENSE.txt      the program: GNU General Public License, version 2 or later
COPYRIGHT.txt    the program and the Bible text in bible.mdb (from its SWORD module's own terms)
licenses/
  Qt-LGPL-3.0.txt           Qt 6.4.2 (Qt6Core.dll, Qt6Gui.dll, Qt6Widgets.dll and the plugins),
                            GNU Lesser General Public License 3; the source is Debian's qt6-base
                            $(dpkg-query -W -f='${Version}' qt6-base-dev), built unchanged
  libmdb-LGPL-2.0.txt       libmdb of mdbtools 1.0.0 (upstream tag v1.0.0), linked into both .exe
                            files, GNU Library General Public License 2 or later; built with
                            mdbtools-windows.patch, which is here too
  MinGW-GCC-runtime.txt     libstdc++-6.dll, libgcc_s_seh-1.dll: GPL 3 with the GCC Runtime Library
                            Exception (Debian's copyright file for them)
  MinGW-w64-winpthreads.txt libwinpthread-1.dll: see its paragraph (Debian's copyright file)
SQLite, linked into both .exe files, is in the public domain.
NOTE
find "$folder" \( -name '*.exe' -o -name '*.dll' \) -exec x86_64-w64-mingw32-strip --strip-unneeded {} +

begin "zipping $folder.zip"
(cd "$windows_build" && zip -q -r -X "$name.zip" "$name")
printf '== done: %s (%s)\n' "$folder.zip" "$(du -h "$folder.zip" | cut -f1)"

# The installer (per user, no administrator rights), when NSIS is installed (Debian package nsis).
if command -v makensis >/dev/null; then
    setup="$windows_build/$name-setup.exe"
    begin "making the installer $setup"
    # The uninstaller removes what was installed, file by file, then the folders, deepest first.
    list="$windows_build/uninstall-files.nsh"
    (
        cd "$folder"
        find . -type f | sed 's|^\./||' | sort | while read -r f; do printf 'Delete "$INSTDIR\\%s"\n' "${f//\//\\}"; done
        find . -mindepth 1 -type d | sed 's|^\./||' | sort -r | while read -r d; do printf 'RMDir "$INSTDIR\\%s"\n' "${d//\//\\}"; done
    ) >"$list"
    makensis -V2 -DVERSION="$version" -DSOURCE="$folder" -DOUTFILE="$setup" -DFILELIST="$list" \
        packaging/windows/lumenquill.nsi
    printf '== done: %s (%s)\n' "$setup" "$(du -h "$setup" | cut -f1)"
else
    echo "== no installer: makensis is not installed (Debian package nsis)"
fi
