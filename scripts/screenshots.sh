#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Lumenquill Software
# SPDX-License-Identifier: GPL-2.0-or-later
# Retakes the README's screenshots under a private Xvfb: the window on the KJV after a search for
# "Melchizedek", typed and started from the keyboard. Needs a build (scripts/setup.sh) and the packages
# that scripts/setup.sh installs (xvfb, xdotool, imagemagick, the GTK platform theme).
#   docs/screenshot.png        the plain window
#   docs/skin-plain.png        the same, for the skins table
#   docs/skin-parchment.png    wearing skins/parchment.qss
#   docs/screenshot-dark.png   under a dark desktop theme (GTK's Adwaita dark), "Done." still open
set -euo pipefail
cd "$(dirname "$0")/.."
build="${BUILD_DIR:-build}"

work="$(mktemp -d)"
xvfb=""
program=""
cleanup() {
    [ -n "$program" ] && kill "$program" 2>/dev/null || true
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

display=""
for n in $(seq 140 199); do
    if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then
        display=":$n"
        break
    fi
done
[ -n "$display" ] || { echo "no free X display" >&2; exit 1; }
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
export DISPLAY="$display"
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done

# A copy of the program folder, so that a skin can be put beside it.
folder() {
    local dir="$work/$1"
    mkdir -p "$dir"
    cp "$build/bin/lumenquill" "$build/bin/bible.mdb" "$build/bin/HAND-M.CUR" "$dir/"
    echo "$dir"
}

# shoot FILE FOLDER BOX [VAR=VALUE...]: starts the program, searches and grabs the window, after
# dismissing "Done." (BOX=no) or with the box still over it (BOX=box).
shoot() {
    local file="$1" dir="$2" box="$3"
    shift 3
    env "$@" "$dir/lumenquill" >/dev/null 2>&1 &
    program=$!
    local window
    window="$(xdotool search --sync --onlyvisible --name '^Lumenquill Software$' | head -1)"
    sleep 0.5
    xdotool type --delay 30 Melchizedek
    # Search box, then "Search entire Bible", the book list and "Start Searching"; Return clicks it.
    xdotool key --delay 100 Tab Tab Tab Return
    xdotool search --sync --onlyvisible --name '^Lumenquill$' >/dev/null
    sleep 0.7
    if [ "$box" = box ]; then
        local x y width height
        eval "$(xdotool getwindowgeometry --shell "$window" | grep -E '^(X|Y|WIDTH|HEIGHT)=')"
        x="$X" y="$Y" width="$WIDTH" height="$HEIGHT"
        import -window root -crop "${width}x${height}+${x}+${y}" +repage "png:$file"
    else
        xdotool key Return
        sleep 0.7
        import -window "$window" "png:$file"
    fi
    kill "$program"
    wait "$program" 2>/dev/null || true
    program=""
    echo "$file"
}

plain="$(folder plain)"
shoot docs/screenshot.png "$plain" no
cp docs/screenshot.png docs/skin-plain.png
skinned="$(folder skinned)"
mkdir -p "$skinned/x"
cp skins/parchment.qss "$skinned/x/o.cjs"
shoot docs/skin-parchment.png "$skinned" no
# The dark one keeps "Done." open: the box takes the desktop's theme, the window keeps its own look.
shoot docs/screenshot-dark.png "$plain" box QT_QPA_PLATFORMTHEME=gtk3 GTK_THEME=Adwaita:dark
