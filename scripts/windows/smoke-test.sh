#!/usr/bin/env bash
# Starts the real Windows program from its zip under Wine on an X server of its own, as a user would:
# the zip is unpacked into a fresh Wine prefix, below a folder named "Bíblia" (C:\Bíblia), with nothing
# else on the DLL path, so a DLL missing from the zip stops the program here. Then: the window appears,
# a search for "Jesus wept" runs from the keyboard, "Done." is dismissed, the results are copied to the
# clipboard and read back from the X server, and a screenshot of the window after the search is written.
#   smoke-test.sh ZIP [SCREENSHOT]    (default screenshot: none)
# Needs wine64, Xvfb, xdotool, xclip, ImageMagick's import, unzip. Exit 77 when one is missing.
set -euo pipefail
zip=$(realpath "$1")
screenshot=${2:+$(realpath -m "$2")}
wine=${WINE:-/usr/lib/wine/wine64}
for tool in "$wine" Xvfb xdotool xclip import unzip; do
    command -v "$tool" >/dev/null || { echo "smoke-test: $tool is missing; skipped"; exit 77; }
done

work=$(mktemp -d)
xvfb_pid="" program_pid=""
cleanup() {
    [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null
    [ -n "${WINEPREFIX:-}" ] && WINEPREFIX="$work/prefix" /usr/lib/wine/wineserver -k 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "smoke-test: FAILED: $*" >&2; [ -f "$work/program.log" ] && tail -20 "$work/program.log" >&2; exit 1; }

exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.2; done
export DISPLAY=":$(cat "$work/display")"

export WINEPREFIX="$work/prefix" WINEDEBUG="${WINEDEBUG:-fixme-all}" WINEDLLOVERRIDES="mscoree,mshtml=" HOME="$work/home"
unset WINEPATH
mkdir -p "$HOME"
echo "== making a fresh Wine prefix (about 20 s)"
"$wine" wineboot --init >"$work/wineboot.log" 2>&1 || fail "wineboot"
/usr/lib/wine/wineserver -w
folder="$WINEPREFIX/drive_c/Bíblia"
mkdir -p "$folder"
unzip -q "$zip" -d "$folder"
exe=$(cd "$folder" && ls -d */lumenquill.exe)
echo "== starting C:\\Bíblia\\${exe//\//\\}"
(cd "$folder" && exec "$wine" "C:\\Bíblia\\${exe//\//\\}") >"$work/program.log" 2>&1 &
program_pid=$!

find_window() { # title: the first visible window of that name, waited for up to 60 s
    for _ in $(seq 120); do
        local id
        id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n1 || true)
        [ -n "$id" ] && { echo "$id"; return 0; }
        kill -0 "$program_pid" 2>/dev/null || return 1
        sleep 0.5
    done
    return 1
}
window=$(find_window "Lumenquill Software") || fail "no window \"Lumenquill Software\""
echo "== window $window is up"
xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window"
sleep 1
# The search box has the focus; three tabs reach Start Searching (the option pair is one stop).
xdotool type --delay 30 "Jesus wept"
xdotool key --delay 100 Tab Tab Tab space
done_box=$(find_window "Lumenquill") || fail "no \"Done.\" box after the search"
echo "== the search finished (box $done_box)"
xdotool windowactivate --sync "$done_box" 2>/dev/null || true
xdotool key Return
sleep 1
if [ -n "$screenshot" ]; then
    import -window "$window" "$screenshot" || fail "screenshot"
    echo "== screenshot: $screenshot"
fi
# Back in the search box: five tabs reach Copy Results To Clipboard.
xdotool windowactivate --sync "$window" 2>/dev/null || true
xdotool key --delay 100 Tab Tab Tab Tab Tab space
sleep 1
copied=$(timeout 10 xclip -o -selection clipboard | od -c | head -5 || true)
expected=$(printf 'John 11:35 Jesus wept.\r\n' | od -c | head -5)
[ "$copied" = "$expected" ] || fail "the clipboard holds $copied, not $expected"
echo "== the clipboard holds the result line: John 11:35 Jesus wept."
xdotool windowclose "$window" 2>/dev/null || xdotool key --window "$window" alt+F4
for _ in $(seq 40); do kill -0 "$program_pid" 2>/dev/null || break; sleep 0.25; done
kill -0 "$program_pid" 2>/dev/null && fail "the program did not end when its window was closed"
program_pid=""
echo "== smoke test passed"
