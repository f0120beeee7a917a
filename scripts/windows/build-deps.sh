#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Lumenquill Software
# SPDX-License-Identifier: GPL-2.0-or-later
# Builds what the Windows build of the program needs, once per machine, into a cache folder outside the
# source tree: Qt base for Windows (shared, cross-built with MinGW-w64) and SQLite for Windows (a static
# library), both from Debian's own source packages, at the same versions as the Linux packages installed
# here; and libmdb for Windows (a static library, for Jet bible.mdb files) from the mdbtools 1.0.0 source
# in ../shared/vendor (or LUMENQUILL_MDBTOOLS_SOURCE), with the patch scripts/windows/mdbtools-windows.patch.
# Runs again in seconds when all three are already there.
#
#   LUMENQUILL_WINDOWS_DEPS=DIR   the cache folder (default: ${XDG_CACHE_HOME:-$HOME/.cache}/lumenquill/windows)
#   JOBS=N                        parallel build jobs for Qt (default: 8)
#   build-deps.sh --check         only says whether they are there (exit 0) or not (exit 1)
#
# Needs: g++-mingw-w64-x86-64-posix, mingw-w64-tools, qt6-base-dev-tools (the host tools), libsqlite3-dev,
# cmake, ninja-build, tclsh, dpkg-dev, xz-utils, autoconf, automake, libtool, and for the tests wine64,
# zip, unzip, and nsis for the installer; installs the
# missing ones (with sudo when not root).
set -euo pipefail
cd "$(dirname "$0")/../.."
source_dir="$PWD"

deps="${LUMENQUILL_WINDOWS_DEPS:-${XDG_CACHE_HOME:-$HOME/.cache}/lumenquill/windows}"
jobs="${JOBS:-8}"
step="start"
started=$SECONDS
trap 'status=$?; if [ $status -ne 0 ]; then echo "build-deps.sh: FAILED at step \"$step\" (exit $status); see the output above" >&2; fi' EXIT

say() { printf '== %s\n' "$*"; }
begin() { step="$1"; say "$1"; }

# libmdb's folder is named after the source and the patch, so that a changed patch builds it again.
mdbtools_source="${LUMENQUILL_MDBTOOLS_SOURCE:-$source_dir/../shared/vendor/mdbtools-1.0.0.tar.gz}"
mdbtools_patch="$source_dir/scripts/windows/mdbtools-windows.patch"
libmdb_prefix="$deps/libmdb-1.0.0-$(cat "$mdbtools_patch" | sha256sum | cut -c1-12)"

if [ "${1:-}" = "--check" ]; then
    trap - EXIT
    qt_version=$(dpkg-query -W -f='${Version}' qt6-base-dev 2>/dev/null || echo none)
    sqlite_version=$(dpkg-query -W -f='${Version}' libsqlite3-dev 2>/dev/null || echo none)
    [ -f "$deps/qt-$qt_version/.complete" ] && [ -f "$deps/sqlite-$sqlite_version/.complete" ] &&
        [ -f "$libmdb_prefix/.complete" ]
    exit
fi

begin "checking the tools"
packages=(g++-mingw-w64-x86-64-posix mingw-w64-tools qt6-base-dev-tools qt6-base-dev libsqlite3-dev
    cmake ninja-build tcl dpkg-dev xz-utils autoconf automake libtool wine64 zip unzip nsis)
source scripts/lib/install-missing.sh
install_missing "${packages[@]}"

qt_version=$(dpkg-query -W -f='${Version}' qt6-base-dev)
sqlite_version=$(dpkg-query -W -f='${Version}' libsqlite3-dev)
qt_prefix="$deps/qt-$qt_version"
sqlite_prefix="$deps/sqlite-$sqlite_version"
mkdir -p "$deps"

write_toolchain() {
    cat >"$deps/mingw-w64-x86_64.cmake" <<TOOLCHAIN
# MinGW-w64 for 64-bit Windows, POSIX threads (Qt needs them).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32 "$qt_prefix" "$sqlite_prefix")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
TOOLCHAIN
}
write_toolchain

if [ -f "$qt_prefix/.complete" ] && [ -f "$sqlite_prefix/.complete" ] && [ -f "$libmdb_prefix/.complete" ]; then
    say "Qt $qt_version, SQLite $sqlite_version and libmdb 1.0.0 for Windows are already in $deps; nothing to do"
    exit 0
fi

if [ ! -f "$libmdb_prefix/.complete" ]; then
    begin "finding the mdbtools 1.0.0 source for libmdb"
    if [ ! -f "$mdbtools_source" ]; then
        echo "no mdbtools source at $mdbtools_source: put mdbtools-1.0.0.tar.gz there, or set" \
            "LUMENQUILL_MDBTOOLS_SOURCE to the file's path" >&2
        exit 1
    fi
    say "libmdb 1.0.0 for Windows: a static library, seconds"
    begin "unpacking $mdbtools_source and applying $(basename "$mdbtools_patch")"
    rm -rf "$deps/src/mdbtools-1.0.0"
    mkdir -p "$deps/src"
    tar -xzf "$mdbtools_source" -C "$deps/src"
    patch -d "$deps/src/mdbtools-1.0.0" -p1 --quiet <"$mdbtools_patch"
    begin "configuring libmdb for Windows (autoreconf, configure --host=x86_64-w64-mingw32)"
    # In the source folder itself: a separate build folder does not find mdbtools.h.
    (cd "$deps/src/mdbtools-1.0.0" && autoreconf -i -f >"$deps/src/libmdb-configure.log" 2>&1 &&
        ./configure --host=x86_64-w64-mingw32 CC=x86_64-w64-mingw32-gcc-posix --disable-glib --disable-man \
            --without-bash-completion-dir --enable-static --disable-shared >>"$deps/src/libmdb-configure.log" 2>&1) ||
        { tail -30 "$deps/src/libmdb-configure.log"; exit 1; }
    begin "compiling libmdb for Windows"
    make -C "$deps/src/mdbtools-1.0.0/src/libmdb" -j"$jobs" >"$deps/src/libmdb-make.log" 2>&1 ||
        { tail -30 "$deps/src/libmdb-make.log"; exit 1; }
    rm -rf "$libmdb_prefix" && mkdir -p "$libmdb_prefix/include" "$libmdb_prefix/lib"
    cp "$deps/src/mdbtools-1.0.0/src/libmdb/.libs/libmdb.a" "$libmdb_prefix/lib/"
    cp "$deps/src/mdbtools-1.0.0/include/mdbtools.h" "$deps/src/mdbtools-1.0.0/include/mdbfakeglib.h" \
        "$deps/src/mdbtools-1.0.0/include/mdbver.h" "$libmdb_prefix/include/"
    cp "$deps/src/mdbtools-1.0.0/COPYING.LIB" "$libmdb_prefix/"
    touch "$libmdb_prefix/.complete"
    say "libmdb done: $libmdb_prefix"
fi

# Debian's source packages, fetched with a private apt configuration: its sources are the machine's own
# "deb" entries turned into "deb-src" entries, so the system's apt setup is left as it is.
fetch_source() { # package version
    local package=$1 version=$2 apt_dir="$deps/apt"
    mkdir -p "$apt_dir/sources.list.d" "$apt_dir/lists/partial" "$apt_dir/archives/partial" "$deps/src"
    if [ ! -f "$apt_dir/sources.list.d/source.sources" ]; then
        begin "making deb-src entries from the deb entries in /etc/apt"
        local found=0
        {
            for file in /etc/apt/sources.list.d/*.sources; do
                [ -f "$file" ] || continue
                # deb822 stanzas of type deb become deb-src stanzas with the same address and suites.
                awk 'BEGIN { RS = ""; ORS = "\n\n" } /(^|\n)Types:[^\n]*deb([ \n]|$)/ && !/Enabled: *no/ {
                        sub(/Types:[^\n]*/, "Types: deb-src"); print }' "$file"
            done
            if [ -f /etc/apt/sources.list ]; then
                # one-line entries: "deb [options] URI suite components" becomes "deb-src ..."
                sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' /etc/apt/sources.list
            fi
        } >"$apt_dir/source.all"
        # Only the Debian archive holds these source packages; keep its entries.
        awk 'BEGIN { RS = ""; ORS = "\n\n" } /debian-archive-keyring/' "$apt_dir/source.all" \
            >"$apt_dir/sources.list.d/source.sources"
        grep -q . "$apt_dir/sources.list.d/source.sources" && found=1
        if [ $found -eq 0 ]; then
            grep '^deb-src ' "$apt_dir/source.all" >"$apt_dir/sources.list.d/source.list" || true
            rm -f "$apt_dir/sources.list.d/source.sources"
        fi
    fi
    local apt_options=(-o "Dir::Etc::SourceList=/dev/null" -o "Dir::Etc::SourceParts=$apt_dir/sources.list.d"
        -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir" -o "Dir::Cache::Archives=$apt_dir/archives"
        -o "APT::Sandbox::User=root" -o "Debug::NoLocking=1")
    if [ ! -f "$apt_dir/lists/.updated" ]; then
        begin "reading the source package lists (apt-get update, private lists)"
        apt-get "${apt_options[@]}" update
        touch "$apt_dir/lists/.updated"
    fi
    begin "fetching Debian's source of $package $version"
    (cd "$deps/src" && apt-get "${apt_options[@]}" source --download-only "$package=$version")
}

if [ ! -f "$sqlite_prefix/.complete" ]; then
    say "SQLite $sqlite_version for Windows: a static library, about a minute"
    fetch_source sqlite3 "$sqlite_version"
    begin "unpacking the SQLite source"
    rm -rf "$deps/src/sqlite3"
    dsc=$(ls "$deps/src"/sqlite3_"${sqlite_version#*:}".dsc)
    dpkg-source --no-check -x "$dsc" "$deps/src/sqlite3" >/dev/null
    begin "generating the SQLite amalgamation (sqlite3.c, with tclsh)"
    mkdir -p "$deps/src/sqlite3-build"
    (cd "$deps/src/sqlite3-build" && ../sqlite3/configure --disable-tcl >/dev/null && make -s sqlite3.c sqlite3.h >/dev/null)
    begin "compiling SQLite for Windows"
    rm -rf "$sqlite_prefix" && mkdir -p "$sqlite_prefix/include" "$sqlite_prefix/lib"
    x86_64-w64-mingw32-gcc-posix -O2 -c "$deps/src/sqlite3-build/sqlite3.c" -o "$deps/src/sqlite3-build/sqlite3.o" \
        -DSQLITE_THREADSAFE=1 -DSQLITE_OMIT_LOAD_EXTENSION
    x86_64-w64-mingw32-ar rcs "$sqlite_prefix/lib/libsqlite3.a" "$deps/src/sqlite3-build/sqlite3.o"
    cp "$deps/src/sqlite3-build/sqlite3.h" "$deps/src/sqlite3/src/sqlite3ext.h" "$sqlite_prefix/include/" 2>/dev/null ||
        cp "$deps/src/sqlite3-build/sqlite3.h" "$sqlite_prefix/include/"
    touch "$sqlite_prefix/.complete"
    say "SQLite done: $sqlite_prefix"
fi

if [ ! -f "$qt_prefix/.complete" ]; then
    say "Qt base $qt_version for Windows: about 1,360 build steps, 45 CPU-minutes" \
        "(9 minutes with 8 jobs on a quiet 15-core machine, 22 with 6 on a busy one), 96 MB installed"
    fetch_source qt6-base "$qt_version"
    begin "unpacking the Qt base source (46 MB)"
    rm -rf "$deps/src/qt6-base"
    orig=$(ls "$deps/src"/qt6-base_"${qt_version%-*}".orig.tar.*)
    mkdir -p "$deps/src/qt6-base"
    tar -xf "$orig" -C "$deps/src/qt6-base" --strip-components=1
    begin "configuring Qt base for Windows"
    rm -rf "$deps/src/qt6-base-build"
    cmake -S "$deps/src/qt6-base" -B "$deps/src/qt6-base-build" -G Ninja \
        -DCMAKE_TOOLCHAIN_FILE="$deps/mingw-w64-x86_64.cmake" \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$qt_prefix" \
        -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
        -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF \
        -DFEATURE_system_zlib=OFF -DFEATURE_system_pcre2=OFF -DFEATURE_system_freetype=OFF \
        -DFEATURE_system_harfbuzz=OFF -DFEATURE_system_jpeg=OFF -DFEATURE_system_png=OFF \
        -DFEATURE_sql=OFF -DFEATURE_dbus=OFF -DFEATURE_printsupport=OFF -DINPUT_openssl=no \
        -DFEATURE_tabletevent=OFF \
        >"$deps/src/qt6-base-configure.log" || { tail -40 "$deps/src/qt6-base-configure.log"; exit 1; }
    begin "building Qt base for Windows ($jobs jobs)"
    cmake --build "$deps/src/qt6-base-build" --parallel "$jobs"
    begin "installing Qt base into $qt_prefix"
    rm -rf "$qt_prefix"
    cmake --install "$deps/src/qt6-base-build" >/dev/null
    cp -r "$deps/src/qt6-base/LICENSES" "$qt_prefix/" # the zip carries Qt's LGPL-3
    # and the terms of the other projects' code the DLLs contain
    # shellcheck disable=SC2046 # one folder name a word
    "$source_dir/scripts/windows/qt-third-party.py" "$deps/src/qt6-base" "$qt_prefix/THIRD-PARTY.txt" \
        $(cat "$source_dir/scripts/windows/qt-third-party.list")
    touch "$qt_prefix/.complete"
    say "Qt done: $qt_prefix"
fi

step="done"
say "Windows dependencies ready in $deps ($(( (SECONDS - started) / 60 )) min $(( (SECONDS - started) % 60 )) s)"
say "sources and build trees are kept in $deps/src; delete it to save $(du -sh "$deps/src" | cut -f1)"
