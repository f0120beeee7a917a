#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Lumenquill Software
# SPDX-License-Identifier: GPL-2.0-or-later
# Installs the Debian packages that are missing, then configures and builds in ./build. Safe to run again.
# Uses sudo when not run as root.
#   scripts/setup.sh             everything: the program, its tests, the bench, the package, the checks
#   scripts/setup.sh --program   the program and its KJV bible.mdb only, with only the packages they need
#                                (scripts/run.sh)
#   PRESET=...         configure preset from CMakePresets.json: default, asan for the address and
#                      undefined-behaviour sanitizer build, tsan for the thread sanitizer build
#   BUILD_DIR=...      build folder (default: build for the default preset, build-<preset> for another)
#   CMAKE_ARGS="..."   extra arguments for the CMake configure step
#   JOBS=N             build jobs at once (default: the number of processors)
set -euo pipefail
cd "$(dirname "$0")/.."

program_only=false
case "${1:-}" in
    "") ;;
    --program) program_only=true ;;
    *)
        echo "usage: scripts/setup.sh [--program]" >&2
        exit 2
        ;;
esac

# What building the program and its bible.mdb needs, and what the program needs to run.
packages=(
    build-essential cmake ninja-build pkg-config
    qt6-base-dev qt6-qpa-plugins libsqlite3-dev
    # Jet (Access) bible.mdb files are read through libmdb; the build reads none without it
    mdbtools-dev
    # the importer, and the KJV module it makes bible.mdb from
    libsword-dev sword-text-kjv
    # "Arial" is Liberation Sans; without DejaVu a clean machine's interface font is monospace
    fonts-liberation2 fonts-dejavu-core
    # Qt's own texts (message box buttons, the save dialog) in the user's language
    qt6-translations-l10n
)
if ! $program_only; then
    packages+=(
        # tests: SWORD fixture modules (osis2mod), database checks; the importer's manual page
        libsword-utils sqlite3 help2man
        # tests: the Jet reader is compared with mdb-export
        mdbtools
        # tests: a real X server for the clipboard and installed-program checks, validators, packaging
        xvfb xauth xclip xdotool x11-utils desktop-file-utils appstream dpkg-dev file lintian
        # tests: the importer's completion in bash; scripts/debian-package.sh
        bash-completion debhelper
        # tests and bench: the window read through AT-SPI on a private D-Bus session
        dbus-daemon dbus-bin at-spi2-core python3-pyatspi gir1.2-atspi-2.0
        # bench: clicks measured from outside the program (XTest, XDamage)
        libxcb-xtest0-dev libxcb-damage0-dev
        # tests and screenshots: the window under dark desktop themes; screenshots taken with ImageMagick
        qt6-gtk-platformtheme adwaita-qt6 gnome-themes-extra imagemagick
        # scripts/check.sh
        clang-format clang-tidy
    )
fi

source scripts/lib/install-missing.sh
install_missing "${packages[@]}"

preset="${PRESET:-default}"
if [ "$preset" = default ]; then default_dir=build; else default_dir="build-$preset"; fi
build_dir="${BUILD_DIR:-$default_dir}"
jobs="${JOBS:-$(nproc)}"
# shellcheck disable=SC2086
cmake --preset "$preset" -B "$build_dir" ${CMAKE_ARGS:-}
if $program_only; then
    cmake --build "$build_dir" --parallel "$jobs" --target lumenquill bible_mdb
else
    cmake --build "$build_dir" --parallel "$jobs"
fi
