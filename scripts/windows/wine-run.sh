#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Lumenquill Software
# SPDX-License-Identifier: GPL-2.0-or-later
# Runs a Windows executable under Wine with the cross-built Qt and the MinGW runtime on its DLL path:
# the emulator CTest runs the Windows build's tests with.
#   WINEPREFIX              the Wine prefix (required; made on first use, about 20 s)
#   LUMENQUILL_WINDOWS_QT   the Qt for Windows (required; its bin/ holds the Qt DLLs)
set -euo pipefail
: "${WINEPREFIX:?WINEPREFIX must be set}" "${LUMENQUILL_WINDOWS_QT:?LUMENQUILL_WINDOWS_QT must be set}"
export WINEPREFIX
export WINEDEBUG="${WINEDEBUG:--all}"
# No Mono or Gecko installer prompts when the prefix is made.
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
windows_path() { local path="Z:$1"; printf '%s' "${path//\//\\}"; }
runtime=$(dirname "$(x86_64-w64-mingw32-g++-posix -print-libgcc-file-name)")
WINEPATH="$(windows_path "$LUMENQUILL_WINDOWS_QT/bin");$(windows_path "$runtime");$(windows_path /usr/x86_64-w64-mingw32/lib)"
export WINEPATH
wine="${WINE:-/usr/lib/wine/wine64}"
wineserver="${WINESERVER:-/usr/lib/wine/wineserver}"

# The Wine server is started apart, without this process's output: a server started by the program
# itself would hold CTest's output pipe open for as long as it lingers.
"$wineserver" -p30 </dev/null >/dev/null 2>&1 || true

# A new prefix, made once: Wine has no Arial, the font the controls ask for; Liberation Sans (metric
# compatible, as on Linux) stands in for it.
if [ ! -f "$WINEPREFIX/lumenquill-prefix" ]; then
    mkdir -p "$WINEPREFIX"
    (
        flock 9
        if [ ! -f "$WINEPREFIX/lumenquill-prefix" ]; then
            "$wine" wineboot --init </dev/null >/dev/null 2>&1
            "$wine" reg add 'HKCU\Software\Wine\Fonts\Replacements' /v Arial /d "Liberation Sans" /f \
                </dev/null >/dev/null 2>&1
            touch "$WINEPREFIX/lumenquill-prefix"
        fi
    ) 9>"$WINEPREFIX/../.lumenquill-prefix.lock"
fi

# The offscreen platform on Windows reads its fonts from one folder (QT_QPA_FONTDIR; C:\Windows\Fonts on
# a real Windows): here the Liberation fonts, Arial's metric twins.
if [ "${QT_QPA_PLATFORM:-}" = offscreen ] && [ -z "${QT_QPA_FONTDIR:-}" ]; then
    QT_QPA_FONTDIR=$(windows_path /usr/share/fonts/truetype/liberation2)
    export QT_QPA_FONTDIR
fi

# Wine keeps the host's QT_ variables from Windows programs (QT_QPA_PLATFORM=offscreen among them); the
# prefix's user environment in the registry carries them instead. Written again only when they change.
qt_variables=$(env | grep '^QT_' | sort || true)
marker="$WINEPREFIX/lumenquill-qt-variables"
(
    flock 9
    if [ ! -f "$marker" ] || [ "$qt_variables" != "$(cat "$marker")" ]; then
        if [ -f "$marker" ]; then
            while IFS='=' read -r name _; do
                [ -n "$name" ] && "$wine" reg delete 'HKCU\Environment' /v "$name" /f </dev/null >/dev/null 2>&1 || true
            done <"$marker"
        fi
        while IFS='=' read -r name value; do
            [ -n "$name" ] && "$wine" reg add 'HKCU\Environment' /v "$name" /d "$value" /f </dev/null >/dev/null 2>&1
        done <<<"$qt_variables"
        printf '%s' "$qt_variables" >"$marker"
    fi
) 9>"$WINEPREFIX/../.lumenquill-prefix.lock"

case "$(basename "$1")" in
tst_*.exe)
    # Qt Test's report to the console does not come through Wine; it goes to a file, shown afterwards.
    log=$(mktemp --suffix=.txt)
    status=0
    "$wine" "$@" -o "$(windows_path "$log"),txt" || status=$?
    cat "$log"
    rm -f "$log"
    exit $status
    ;;
esac
exec "$wine" "$@"
