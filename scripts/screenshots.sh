#!/usr/bin/env bash
# Retakes the README's screenshots under a private Xvfb: the window on the KJV after a search for
# "Melchizedek", typed and started from the keyboard. Needs a build (scripts/setup.sh) and the packages
# that scripts/setup.sh installs (xvfb, xdotool, imagemagick, the GTK platform theme).
#   docs/screenshot.png        the plain window
#   docs/skin-plain.png        the same, for the skins table
#   docs/skin-parchment.png    wearing skins/parchment.qss
#   docs/screenshot-dark.png   under a dark desktop theme (GTK's Adwaita dark)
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

# shoot FILE FOLDER [VAR=VALUE...]: starts the program, searches, dismisses "Done." and grabs the window.
shoot() {
    local file="$1" dir="$2"
    shift 2
    env "$@" "$dir/lumenquill" >/dev/null 2>&1 &
    program=$!
    local window
    window="$(xdotool search --sync --onlyvisible --name '^Lumenquill Software$' | head -1)"
    sleep 0.5
    xdotool type --delay 30 Melchizedek
    # Search box, then "Search entire Bible", the book list and "Start Searching"; Return clicks it.
    xdotool key --delay 100 Tab Tab Tab Return
    xdotool search --sync --onlyvisible --name '^Lumenquill$' >/dev/null
    sleep 0.3
    xdotool key Return
    sleep 0.7
    import -window "$window" "png:$file"
    kill "$program"
    wait "$program" 2>/dev/null || true
    program=""
    echo "$file"
}

plain="$(folder plain)"
shoot docs/screenshot.png "$plain"
cp docs/screenshot.png docs/skin-plain.png
skinned="$(folder skinned)"
mkdir -p "$skinned/x"
cp skins/parchment.qss "$skinned/x/o.cjs"
shoot docs/skin-parchment.png "$skinned"
shoot docs/screenshot-dark.png "$plain" QT_QPA_PLATFORMTHEME=gtk3 GTK_THEME=Adwaita:dark
