#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Lumenquill Software
# SPDX-License-Identifier: GPL-2.0-or-later
# Builds the program for Windows on this Linux machine and lays out its program folder and zip:
#   build-windows/lumenquill-VERSION-windows-x64/      lumenquill.exe, lumenquill-import.exe, the Qt and
#                                                      MinGW DLLs, bible.mdb, HAND-M.CUR, README.txt,
#                                                      the licences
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
# The licences, each in full: the program's (GPL-2.0-or-later), Qt's LGPL-3 and the GPL-3 it builds on
# (which the GCC runtime's terms name too), libmdb's LGPL-2 with the patch it is built with, the MinGW
# runtime's terms; the Bible text's is in COPYRIGHT.txt, which says which licence covers which file.
qt_licenses="$qt/LICENSES"
[ -d "$qt_licenses" ] || qt_licenses="$deps/src/qt6-base/LICENSES"
copyright="$linux_build/packaging/generated/copyright"
[ -f "$copyright" ] || cmake --build "$linux_build" --target packaging_documents >/dev/null
# The terms of the other projects' code in the Qt DLLs, written by build-deps.sh from Qt's source (or
# here into the build folder, for a Qt built before it did so, while that source is still there).
qt_third_party="$qt/THIRD-PARTY.txt"
if [ ! -f "$qt_third_party" ]; then
    [ -d "$deps/src/qt6-base" ] || { echo "no $qt_third_party and no Qt source in $deps/src: run" \
        "scripts/windows/build-deps.sh again after deleting $qt/.complete" >&2; exit 1; }
    qt_third_party="$windows_build/Qt-third-party.txt"
    # shellcheck disable=SC2046 # one folder name a word
    scripts/windows/qt-third-party.py "$deps/src/qt6-base" "$qt_third_party" $(cat scripts/windows/qt-third-party.list)
fi
files=(
    "$windows_build/bin/lumenquill.exe" . "$windows_build/bin/lumenquill-import.exe" .
    "$windows_build/bin/lumenquill-jet-reader.exe" .
    "$qt/bin/Qt6Core.dll" . "$qt/bin/Qt6Gui.dll" . "$qt/bin/Qt6Widgets.dll" .
    "$qt/plugins/platforms/qwindows.dll" platforms
    "$qt/plugins/imageformats/qico.dll" imageformats
    "$qt/plugins/styles/qwindowsvistastyle.dll" styles
    "$runtime/libstdc++-6.dll" . "$runtime/libgcc_s_seh-1.dll" .
    /usr/x86_64-w64-mingw32/lib/libwinpthread-1.dll .
    "$bible" . resources/HAND-M.CUR .
    LICENSE LICENSE.txt
    "$qt_licenses/GPL-3.0-only.txt" licenses/GPL-3.0.txt
    "$qt_licenses/LGPL-3.0-only.txt" licenses/LGPL-3.0.txt
    "$qt_third_party" licenses/Qt-third-party.txt
    "$libmdb/COPYING.LIB" licenses/LGPL-2.0.txt
    scripts/windows/mdbtools-windows.patch licenses/mdbtools-windows.patch
    /usr/share/doc/gcc-mingw-w64-x86-64-posix-runtime/copyright licenses/MinGW-GCC-runtime.txt
    /usr/share/doc/mingw-w64-x86-64-dev/copyright licenses/MinGW-w64-runtime.txt
)
for ((i = 0; i < ${#files[@]}; i += 2)); do
    case "${files[i + 1]}" in
    */*.* | *.txt) cp "${files[i]}" "$folder/${files[i + 1]}" ;; # copied under that name
    *) cp "${files[i]}" "$folder/${files[i + 1]}/" ;;             # into that folder
    esac
done
version_of() { dpkg-query -W -f='${Version}' "$1" | sed 's/^[0-9]*://'; }
scripts/windows/make-documents.py --deb-copyright "$copyright" --bible "$bible" \
    --templates packaging/windows --output "$folder" VERSION="$version" \
    QT_VERSION="$(version_of qt6-base-dev | sed 's/[+-].*//')" QT_PACKAGE_VERSION="$(version_of qt6-base-dev)" \
    SQLITE_VERSION="$(version_of libsqlite3-dev | sed 's/[+-].*//')" \
    GCC_VERSION="$(version_of gcc-mingw-w64-x86-64-posix-runtime | sed 's/[+-].*//')" \
    MINGW_VERSION="$(version_of mingw-w64-x86-64-dev | sed 's/[+-].*//')"
# Every text file a Windows user opens with CR LF line ends (README.txt and COPYRIGHT.txt have them).
find "$folder" \( -name '*.txt' -o -name '*.patch' \) -exec sed -i 's/\r*$/\r/' {} +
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
        -DICON="$source_dir/resources/icons/lumenquill.ico" packaging/windows/lumenquill.nsi
    printf '== done: %s (%s)\n' "$setup" "$(du -h "$setup" | cut -f1)"
else
    echo "== no installer: makensis is not installed (Debian package nsis)"
fi
