#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Lumenquill Software
# SPDX-License-Identifier: GPL-2.0-or-later
# What the Orca screen reader says of the program, for a developer to read: starts a private X server,
# window manager, D-Bus session and accessibility bus, Orca and the program, runs KEYS (a shell script of
# xdotool commands, run once the window is up), then prints each thing Orca said, a line each, as its
# debug log has it. Orca runs without a speech server (a silent machine's speech pipeline can stall it
# on a long text), which changes nothing of what it says. Everything it makes is in a temporary folder,
# the home and runtime folders included; nothing of the user's is read or written. Needs Debian's orca,
# openbox, xvfb and xdotool (not installed by scripts/setup.sh).
#   scripts/orca-listen.sh KEYS [PROGRAM]     PROGRAM: default build/bin/lumenquill
#   ORCA_LISTEN_LOG=FILE                       keeps Orca's whole debug log there
# For example, with KEYS holding `xdotool type wept; xdotool key Tab Tab Tab space; sleep 2`:
#   "Search For This Text text." … "alert Lumenquill." "Done." "OK push button."
set -euo pipefail
keys=$(realpath "${1:?usage: scripts/orca-listen.sh KEYS [PROGRAM]}")
cd "$(dirname "$0")/.."
program=$(realpath "${2:-build/bin/lumenquill}")
for tool in orca Xvfb openbox xdotool dbus-run-session; do
    command -v "$tool" >/dev/null || { echo "orca-listen: $tool is not installed" >&2; exit 2; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/lumenquill-orca.XXXXXX")
xvfb_pid=
cleanup() {
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$work/home" "$work/run"
chmod 700 "$work/run"
export HOME="$work/home" XDG_RUNTIME_DIR="$work/run" XDG_CONFIG_HOME="$work/home/.config" \
    XDG_DATA_HOME="$work/home/.local/share" XDG_CACHE_HOME="$work/home/.cache"

exec 4>"$work/display"
Xvfb -displayfd 4 -screen 0 1280x900x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.2; done
exec 4>&-
export DISPLAY=":$(cat "$work/display")"

# Inside the session: the accessibility bus, the window manager, Orca (no speech server, no braille, no
# windows of its own), then the program with its accessibility bridge on.
dbus-run-session -- bash -c '
    /usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
    openbox >/dev/null 2>&1 &
    sleep 1
    orca --replace -d speech -d braille -d braille-monitor -d main-window -d splash-window \
        --debug-file="$1/orca.debug" >/dev/null 2>&1 &
    orca=$!
    sleep 6
    QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$2" >"$1/program.out" 2>&1 &
    program=$!
    sleep 4
    bash "$3" || true
    sleep 2
    kill "$program" 2>/dev/null
    sleep 1
    # Orca writes the end of its log as it quits.
    kill -INT "$orca" 2>/dev/null
    for _ in $(seq 50); do kill -0 "$orca" 2>/dev/null || break; sleep 0.2; done
' orca-listen "$work" "$program" "$keys" 2>/dev/null

if [ -n "${ORCA_LISTEN_LOG:-}" ]; then cp "$work/orca.debug" "$ORCA_LISTEN_LOG"; fi
# Each SPEECH OUTPUT entry, which may go on over several lines, as one line.
awk '/ - SPEECH OUTPUT: / { if (said != "") print said; sub(/.* - SPEECH OUTPUT: /, ""); said = $0; next }
     /^[0-9][0-9]:[0-9][0-9]:/ { if (said != "") print said; said = ""; next }
     said != "" && /^ {18}/ { line = $0; sub(/^ +/, "", line); if (line !~ /^(ORCA|SD) rate/) said = said " " line }
     END { if (said != "") print said }' "$work/orca.debug" |
    sed -e "s/{'established': False[^}]*}//" -e 's/ *$//'
