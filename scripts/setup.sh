#!/usr/bin/env bash
# Installs the Debian packages the program needs (only those missing), then configures and builds it in
# ./build. Safe to run again. Uses sudo when not run as root.
#   PRESET=...         configure preset from CMakePresets.json: default, or asan for the sanitizer build
#   BUILD_DIR=...      build folder (default: build for the default preset, build-<preset> for another)
#   CMAKE_ARGS="..."   extra arguments for the CMake configure step
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
    build-essential cmake ninja-build pkg-config
    qt6-base-dev qt6-qpa-plugins libsqlite3-dev sqlite3
    # Jet (Access) bible.mdb files are read through libmdb; the build reads none without it
    mdbtools-dev
    libsword-dev libsword-utils sword-text-kjv help2man
    fonts-liberation2 fonts-dejavu-core
    # Qt's own texts (message box buttons, the save dialog) in the user's language
    qt6-translations-l10n
    # tests: a real X server for the clipboard and installed-program checks, validators, packaging
    xvfb xauth xclip xdotool x11-utils desktop-file-utils appstream dpkg-dev file lintian
    # tests and bench: the window read through AT-SPI on a private D-Bus session
    dbus-daemon dbus-bin at-spi2-core python3-pyatspi gir1.2-atspi-2.0
    # tests and screenshots: the window under dark desktop themes; screenshots taken with ImageMagick
    qt6-gtk-platformtheme adwaita-qt6 gnome-themes-extra imagemagick
    # scripts/check.sh
    clang-format clang-tidy
)

source scripts/lib/install-missing.sh
install_missing "${packages[@]}"

preset="${PRESET:-default}"
if [ "$preset" = default ]; then default_dir=build; else default_dir="build-$preset"; fi
build_dir="${BUILD_DIR:-$default_dir}"
# shellcheck disable=SC2086
cmake --preset "$preset" -B "$build_dir" ${CMAKE_ARGS:-}
cmake --build "$build_dir" --parallel
