#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Lumenquill Software
# SPDX-License-Identifier: GPL-2.0-or-later
# Runs the Windows installer silently in a fresh Wine prefix, as a user without administrator rights
# would: the program lands in the user's %LOCALAPPDATA%\Programs\Lumenquill with a Start-menu entry and
# an entry in the list of installed programs; then its uninstaller removes all of that.
#   installer-test.sh SETUP.EXE
set -euo pipefail
setup=$(realpath "$1")
wine=${WINE:-/usr/lib/wine/wine64}
[ -x "$wine" ] || { echo "installer-test: $wine is missing; skipped"; exit 77; }
work=$(mktemp -d)
export WINEPREFIX="$work/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" HOME="$work/home"
unset DISPLAY WINEPATH
trap '/usr/lib/wine/wineserver -k 2>/dev/null || true; [ -n "${KEEP:-}" ] || rm -rf "$work"' EXIT
fail() { echo "installer-test: FAILED: $*" >&2; exit 1; }
mkdir -p "$HOME"
echo "== making a fresh Wine prefix (about 20 s)"
"$wine" wineboot --init >/dev/null 2>&1
/usr/lib/wine/wineserver -w
user=$(ls "$WINEPREFIX/drive_c/users" | grep -v -x Public | head -n1)
installed="$WINEPREFIX/drive_c/users/$user/AppData/Local/Programs/Lumenquill"
menu="$WINEPREFIX/drive_c/users/$user/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Lumenquill Software.lnk"
key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Lumenquill'

"$wine" "$setup" /S >/dev/null 2>&1 || fail "the installer ended with an error"
/usr/lib/wine/wineserver -w
for file in lumenquill.exe lumenquill-import.exe bible.mdb Qt6Core.dll platforms/qwindows.dll LICENSE.txt uninstall.exe; do
    [ -f "$installed/$file" ] || fail "$file was not installed in $installed"
done
[ -f "$menu" ] || fail "no Start-menu entry"
"$wine" reg query "$key" /v UninstallString >/dev/null 2>&1 || fail "no entry in the list of installed programs"
echo "== installed for the user: $(find "$installed" -type f | wc -l) files, a Start-menu entry, an uninstall entry"

# NSIS's uninstaller copies itself to the temporary folder and runs from there; _?= runs it in place.
"$wine" "$installed/uninstall.exe" /S "_?=C:\\users\\$user\\AppData\\Local\\Programs\\Lumenquill" >/dev/null 2>&1 ||
    fail "the uninstaller ended with an error"
/usr/lib/wine/wineserver -w
rm -f "$installed/uninstall.exe" # left by _?= (the uninstaller cannot remove itself while it runs)
[ ! -e "$installed" ] || [ -z "$(find "$installed" -mindepth 1 2>/dev/null)" ] ||
    fail "left behind: $(cd "$installed" && find . -mindepth 1 | head)"
[ ! -f "$menu" ] || fail "the Start-menu entry is still there"
if "$wine" reg query "$key" >/dev/null 2>&1; then fail "the uninstall entry is still there"; fi
echo "== uninstalled: nothing left"
