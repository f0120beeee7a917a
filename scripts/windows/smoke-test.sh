#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Lumenquill Software
# SPDX-License-Identifier: GPL-2.0-or-later
# Starts the real Windows program from its zip under Wine on an X server of its own, as a user would:
# the zip is unpacked into a fresh Wine prefix, below a folder named "Bíblia" (C:\Bíblia), with nothing
# else on the DLL path, so a DLL missing from the zip stops the program here. Then: the window appears,
# a search for "Jesus wept" runs from the keyboard, "Done." is dismissed, the results are copied to the
# clipboard and read back from the X server, and a screenshot of the window after the search is written.
# Then the same with a Jet bible.mdb (JET_BIBLE, default ../shared/jet/kjv.mdb beside the source folder)
# in its place: 66 books, Genesis 14:18 and Psalms 110:4 found, copied and saved byte for byte; and a
# damaged Jet bible.mdb: the report of the failed open, no debugger window, no hang. Without that Jet
# file the test fails at once: it never passes on the SQLite runs alone.
# Wine is given one font replacement, Liberation Sans for Arial, the font the controls ask for.
#   smoke-test.sh ZIP [SCREENSHOT]    (default screenshot: none)
# Needs wine64, Xvfb, xdotool, xclip, ImageMagick's import, unzip. Exit 77 when one is missing.
set -euo pipefail
zip=$(realpath "$1")
jet_bible=$(realpath -m "${JET_BIBLE:-$(dirname "$0")/../../../shared/jet/kjv.mdb}")
# ../shared/jet/kjv.mdb, and what the Linux program lists for "%" on it (LF line ends).
kjv_fixture_sha256=848b7e24f56b835853d9d5ad655333820504275352f0d96c2eec371b1e60c4fe
kjv_all_lines_sha256=50f0019480977a31e77801304cb5452e1ab7ddc4162806de9cc7595786085b80
screenshot=${2:+$(realpath -m "$2")}
wine=${WINE:-/usr/lib/wine/wine64}
for tool in "$wine" Xvfb xdotool xclip import unzip; do
    command -v "$tool" >/dev/null || { echo "smoke-test: $tool is missing; skipped"; exit 77; }
done
# The Jet runs are half of what this test is for: without their fixture it fails rather than passing
# on the SQLite runs alone.
if [ ! -f "$jet_bible" ]; then
    echo "smoke-test: FAILED: no Jet bible.mdb at $jet_bible (the shared fixture kjv.mdb;" \
        "JET_BIBLE=FILE names another)" >&2
    exit 1
fi

work=$(mktemp -d)
xvfb_pid="" program_pid=""
cleanup() {
    [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null
    [ -n "${WINEPREFIX:-}" ] && WINEPREFIX="$work/prefix" /usr/lib/wine/wineserver -k 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
visible_windows() { xdotool search --onlyvisible --name . 2>/dev/null | while read -r w; do printf '"%s" ' "$(xdotool getwindowname "$w")"; done; }
fail() {
    echo "smoke-test: FAILED: $* (windows up: $(visible_windows))" >&2
    [ -n "${FAILURE_SCREENSHOT:-}" ] && import -window root "$FAILURE_SCREENSHOT"
    [ -f "$work/program.log" ] && tail -20 "$work/program.log" >&2; exit 1; }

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
# Wine has no Arial: the controls' font comes from Liberation Sans (metric-compatible), as on Linux.
"$wine" reg add 'HKCU\Software\Wine\Fonts\Replacements' /v Arial /d "Liberation Sans" /f >/dev/null 2>&1
/usr/lib/wine/wineserver -w
folder="$WINEPREFIX/drive_c/Bíblia"
mkdir -p "$folder"
unzip -q "$zip" -d "$folder"
exe=$(cd "$folder" && ls -d */lumenquill.exe)
"$(dirname "$0")/check-documents.sh" "$folder/${exe%/*}" || fail "the zip's texts"
# The program reads a Jet bible.mdb with the reader beside it.
[ -f "$folder/${exe%/*}/lumenquill-jet-reader.exe" ] || fail "the zip has no lumenquill-jet-reader.exe beside lumenquill.exe"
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
sleep 1
# A clean start shows no report (a missing image reader would fail the hand pointer at line 118).
xdotool search --onlyvisible --name '^Application Error$' >/dev/null 2>&1 && fail "an error report at start-up"
# Clicks go to places in the window's client area, which is its X window here (no window manager):
# the same pixels as the layout's twips / 15.
click() { xdotool mousemove --window "$window" "$1" "$2" click 1; sleep 0.3; }
click 268 39                                 # the search box (y 28 to 51)
xdotool type --delay 30 "Jesus wept"
click 268 190                                # Start Searching
done_box=$(find_window "Lumenquill") || fail "no \"Done.\" box after the search"
echo "== the search finished (box $done_box)"
xdotool windowactivate --sync "$done_box" 2>/dev/null || true
xdotool key Return
for _ in $(seq 40); do
    xdotool search --onlyvisible --name '^Lumenquill$' >/dev/null 2>&1 || break
    sleep 0.25
done
xdotool mousemove --window "$window" 530 515
sleep 1
if [ -n "$screenshot" ]; then
    import -window "$window" "$screenshot" || fail "screenshot"
    echo "== screenshot: $screenshot"
fi
click 400 467                                # Copy Results To Clipboard
copy_box=$(find_window "Lumenquill") || fail "no box after the copy"
[ -n "${COPY_SCREENSHOT:-}" ] && import -window "$copy_box" "$COPY_SCREENSHOT"
xdotool windowactivate --sync "$copy_box" 2>/dev/null || true
xdotool key Return
wait_gone() { # title
    for _ in $(seq 40); do
        xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1 || return 0
        sleep 0.25
    done
    fail "the box \"$1\" did not close"
}
wait_gone Lumenquill
# Wine hands the Windows clipboard's text to X with its CR LF line ends made LF.
copied=$(timeout 10 xclip -o -selection clipboard | od -c | head -5 || true)
expected=$(printf 'John 11:35 Jesus wept.\n' | od -c | head -5)
[ "$copied" = "$expected" ] || fail "the clipboard holds $copied, not $expected"
echo "== the clipboard holds the result line: John 11:35 Jesus wept."
# Save Results As Text File: the dialog opens in the folder the program was started from, C:\Bíblia; a
# typed name is saved there. (Typed letters beyond ASCII do not come through xdotool and Wine reliably.)
click 134 467
save_box=$(find_window "Save") || fail "no save dialog"
xdotool windowactivate --sync "$save_box" 2>/dev/null || true
sleep 0.5
xdotool type --delay 30 'results.txt'
sleep 0.5
[ -n "${SAVE_SCREENSHOT:-}" ] && import -window "$save_box" "$SAVE_SCREENSHOT"
xdotool key Return
for _ in $(seq 40); do [ -f "$folder/results.txt" ] && break; sleep 0.25; done
sleep 0.5
[ "$(od -c "$folder/results.txt")" = "$(printf 'John 11:35 Jesus wept.\r\n\r\n' | od -c)" ] ||
    fail "C:\Bíblia\results.txt holds $(od -c "$folder/results.txt" 2>&1)"
echo "== saved C:\Bíblia\results.txt: the result line and CR LF"
# Help: a message box with the program's title.
click 400 501
help_box=$(find_window "Lumenquill") || fail "no Help box"
[ -n "${HELP_SCREENSHOT:-}" ] && import -window "$help_box" "$HELP_SCREENSHOT"
xdotool windowactivate --sync "$help_box" 2>/dev/null || true
xdotool key Return
wait_gone Lumenquill
echo "== Help showed its box"

# The window is closed as its close box does, with WM_CLOSE (taskkill without /f sends just that): the
# program shuts down and ends.
"$wine" taskkill /im lumenquill.exe >>"$work/program.log" 2>&1 || fail "taskkill"
running() { local state; state=$(ps -o stat= -p "$program_pid" 2>/dev/null); [ -n "$state" ] && [ "${state#Z}" = "$state" ]; }
for _ in $(seq 40); do running || break; sleep 0.25; done
running && fail "the program did not end when its window was closed"
status=0
wait "$program_pid" || status=$?
program_pid=""
[ "$status" -eq 0 ] || fail "the program ended with exit code $status"
echo "== WM_CLOSE closed the window and the program ended (exit code 0)"
search_for() { # text: typed into the search box, searched for in the whole Bible, "Done." dismissed
    click 268 39
    xdotool key ctrl+a BackSpace
    xdotool type --delay 30 "$1"
    click 268 190
    local box
    box=$(find_window "Lumenquill") || fail "no \"Done.\" box after the search for $1"
    xdotool windowactivate --sync "$box" 2>/dev/null || true
    xdotool key Return
    wait_gone Lumenquill
}
copy_results() { # file: the clipboard's text after Copy Results To Clipboard
    click 400 467
    local box
    box=$(find_window "Lumenquill") || fail "no box after the copy"
    xdotool windowactivate --sync "$box" 2>/dev/null || true
    xdotool key Return
    wait_gone Lumenquill
    timeout 20 xclip -o -selection clipboard >"$1" || true
}
end_program() {
    "$wine" taskkill /im lumenquill.exe >>"$work/program.log" 2>&1 || true
    for _ in $(seq 40); do running || break; sleep 0.25; done
    running && kill "$program_pid" 2>/dev/null
    wait "$program_pid" || true
    program_pid=""
}

# A Jet bible.mdb read by the program's second process, in the folder C:\Bíblia.
cp "$jet_bible" "$folder/${exe%/*}/bible.mdb"
(cd "$folder" && exec "$wine" "C:\\Bíblia\\${exe//\//\\}") >>"$work/program.log" 2>&1 &
program_pid=$!
window=$(find_window "Lumenquill Software") || fail "no window with the Jet bible.mdb"
sleep 1
xdotool search --onlyvisible --name '^Application Error$' >/dev/null 2>&1 &&
    fail "an error report at start-up with the Jet bible.mdb"
search_for "Melchizedek"
copy_results "$work/jet-copied.txt"
jet_lines='Genesis 14:18 And Melchizedek king of Salem brought forth bread and wine: and he was the priest of the most high God.
Psalms 110:4 The LORD hath sworn, and will not repent, Thou art a priest for ever after the order of Melchizedek.'
[ "$(cat "$work/jet-copied.txt")" = "$jet_lines" ] || fail "the clipboard holds $(od -c "$work/jet-copied.txt" | head)"
echo "== Jet: Melchizedek gives Genesis 14:18 and Psalms 110:4 on the clipboard"
click 134 467
save_box=$(find_window "Save") || fail "no save dialog with the Jet bible.mdb"
xdotool windowactivate --sync "$save_box" 2>/dev/null || true
sleep 0.5
xdotool type --delay 30 'jet.txt'
xdotool key Return
for _ in $(seq 40); do [ -f "$folder/jet.txt" ] && break; sleep 0.25; done
sleep 0.5
expected_saved=$(printf '%s\r\n%s\r\n\r\n' "${jet_lines%%$'\n'*}" "${jet_lines#*$'\n'}" | od -c)
[ "$(od -c "$folder/jet.txt")" = "$expected_saved" ] || fail "C:\Bíblia\jet.txt holds $(od -c "$folder/jet.txt" 2>&1 | head)"
echo "== Jet: saved C:\Bíblia\jet.txt byte for byte"
# A dash beyond Latin-1: libmdb's own conversion on Windows lost it and kept the previous text's tail.
search_for "wilt forgive their"
copy_results "$work/jet-dash.txt"
[ "$(cat "$work/jet-dash.txt")" = "Exodus 32:32 Yet now, if thou wilt forgive their sin—; and if not, blot me, I pray thee, out of thy book which thou hast written." ] ||
    fail "Exodus 32:32 came back as $(od -c "$work/jet-dash.txt" | head -20)"
echo "== Jet: Exodus 32:32 with its dash"
# Every verse: the books they come from, in the order the file holds them.
search_for "%"
copy_results "$work/jet-all.txt"
books=$(sed -E 's/ [0-9]+:[0-9]+ .*//' "$work/jet-all.txt" | awk 'NF && !seen[$0]++' | wc -l)
verses=$(grep -c . "$work/jet-all.txt" || true)
[ "$books" -eq 66 ] || fail "the verses of the Jet bible.mdb come from $books books, not 66"
echo "== Jet: $verses verses of 66 books"
# The shared KJV fixture: every line as the Linux program lists it for "%" on the same file (its
# SHA-256 with LF line ends, as the X clipboard gives the copied text back), read on Linux once.
if [ "$(sha256sum <"$jet_bible" | cut -c1-64)" = "$kjv_fixture_sha256" ]; then
    [ "$(sha256sum <"$work/jet-all.txt" | cut -c1-64)" = "$kjv_all_lines_sha256" ] ||
        fail "the verses of the Jet KJV differ from the Linux program's"
    echo "== Jet: the same $verses lines as the Linux program gives"
fi
end_program

# A damaged Jet file: the failed open is reported (Application Error), with no debugger and no hang.
head -c $((4096 * 200)) "$jet_bible" >"$folder/${exe%/*}/bible.mdb"
(cd "$folder" && exec "$wine" "C:\\Bíblia\\${exe//\//\\}") >>"$work/program.log" 2>&1 &
program_pid=$!
report=$(find_window "Application Error") || fail "no report for the damaged Jet bible.mdb"
[ -n "${DAMAGED_SCREENSHOT:-}" ] && import -window "$report" "$DAMAGED_SCREENSHOT"
if xdotool search --onlyvisible --name 'debugger|Program Error|winedbg' >/dev/null 2>&1; then
    fail "a debugger window came up for the damaged Jet bible.mdb"
fi
echo "== damaged Jet: the report came up, no debugger"
end_program

# Without bible.mdb: the not-found box alone (titled with the product name, small), then the end.
rm "$folder/${exe%/*}/bible.mdb"
(cd "$folder" && exec "$wine" "C:\\Bíblia\\${exe//\//\\}") >>"$work/program.log" 2>&1 &
program_pid=$!
box=$(find_window "Lumenquill Software") || fail "no not-found box without bible.mdb"
width=$(xdotool getwindowgeometry --shell "$box" | sed -n 's/^WIDTH=//p')
[ "$width" -lt 500 ] || fail "a window $width pixels wide came up, not the not-found box"
[ -n "${NOT_FOUND_SCREENSHOT:-}" ] && import -window "$box" "$NOT_FOUND_SCREENSHOT"
height=$(xdotool getwindowgeometry --shell "$box" | sed -n 's/^HEIGHT=//p')
xdotool mousemove --window "$box" $((width - 45)) $((height - 18)) click 1 # its OK button
for _ in $(seq 40); do running || break; sleep 0.25; done
running && fail "the program did not end after the not-found box"
wait "$program_pid" || true
program_pid=""
echo "== without bible.mdb: the not-found box, then the program ended"
echo "== smoke test passed"
