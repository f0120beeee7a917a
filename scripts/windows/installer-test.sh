#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Lumenquill Software
# SPDX-License-Identifier: GPL-2.0-or-later
# Runs the Windows installer silently in a fresh Wine prefix, as a user without administrator rights
# would: the program lands in the user's %LOCALAPPDATA%\Programs\Lumenquill with its licences and
# read-me, a Start-menu entry that starts it in the user's Documents, and an entry in the list of
# installed programs with its size; then its uninstaller removes all of that. The installer itself
# carries the program's icon and version information.
#   installer-test.sh SETUP.EXE
set -euo pipefail
setup=$(realpath "$1")
wine=${WINE:-/usr/lib/wine/wine64}
[ -x "$wine" ] || { echo "installer-test: $wine is missing; skipped"; exit 77; }
here=$(dirname "$(realpath "$0")")
work=$(mktemp -d)
export WINEPREFIX="$work/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" HOME="$work/home"
unset DISPLAY WINEPATH
trap '/usr/lib/wine/wineserver -k 2>/dev/null || true; [ -n "${KEEP:-}" ] || rm -rf "$work"' EXIT
fail() { echo "installer-test: FAILED: $*" >&2; exit 1; }
mkdir -p "$HOME"
echo "== making a fresh Wine prefix (about 20 s)"
"$wine" wineboot --init >/dev/null 2>&1
/usr/lib/wine/wineserver -w
# What Explorer shows of the installer: the program's icon and its version.
resources=$(python3 "$here/pe-resources.py" "$setup")
for line in "icon 256x256 32-bit" "icon 16x16 32-bit" "version ProductName=Lumenquill Software" \
    "version FileVersion=$(sed -n 's/^project(Lumenquill VERSION \([0-9.]*\).*/\1/p' "$here/../../CMakeLists.txt")"; do
    grep -qxF "$line" <<<"$resources" || fail "the installer lacks \"$line\" (it has: $resources)"
done
user=$(ls "$WINEPREFIX/drive_c/users" | grep -v -x Public | head -n1)
installed="$WINEPREFIX/drive_c/users/$user/AppData/Local/Programs/Lumenquill"
menu="$WINEPREFIX/drive_c/users/$user/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Lumenquill Software.lnk"
key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Lumenquill'

"$wine" "$setup" /S >/dev/null 2>&1 || fail "the installer ended with an error"
/usr/lib/wine/wineserver -w
for file in lumenquill.exe lumenquill-import.exe bible.mdb Qt6Core.dll platforms/qwindows.dll LICENSE.txt uninstall.exe; do
    [ -f "$installed/$file" ] || fail "$file was not installed in $installed"
done
"$here/check-documents.sh" "$installed" || fail "the installed texts"
[ -f "$menu" ] || fail "no Start-menu entry"
# The shortcut's target and working folder, from its Shell Link header and string data.
read -r target folder < <(python3 - "$menu" <<'PYTHON'
import struct, sys
data = open(sys.argv[1], "rb").read()
flags = struct.unpack_from("<I", data, 0x14)[0]
at = 0x4C
if flags & 0x01:  # HasLinkTargetIDList
    at += 2 + struct.unpack_from("<H", data, at)[0]
target = ""
if flags & 0x02:  # HasLinkInfo: the local base path
    info = data[at:at + struct.unpack_from("<I", data, at)[0]]
    base = struct.unpack_from("<I", info, 16)[0]
    target = info[base:info.index(b"\0", base)].decode("latin-1")
    at += len(info)
strings = []
for bit in (0x04, 0x08, 0x10):  # HasName, HasRelativePath, HasWorkingDir
    if flags & bit:
        count = struct.unpack_from("<H", data, at)[0]
        size = count * (2 if flags & 0x80 else 1)
        strings.append(data[at + 2:at + 2 + size].decode("utf-16-le" if flags & 0x80 else "latin-1"))
        at += 2 + size
    else:
        strings.append("")
print(target.replace(" ", "%20"), strings[2].replace(" ", "%20") or "-")
PYTHON
)
[ "${target,,}" = "c:\\users\\${user,,}\\appdata\\local\\programs\\lumenquill\\lumenquill.exe" ] ||
    fail "the Start-menu entry starts $target"
[ "${folder,,}" = "c:\\users\\${user,,}\\documents" ] || fail "the Start-menu entry starts the program in $folder"
"$wine" reg query "$key" /v UninstallString >/dev/null 2>&1 || fail "no entry in the list of installed programs"
# EstimatedSize: the installed files in KiB, as the list of installed programs shows it.
estimated=$("$wine" reg query "$key" /v EstimatedSize 2>/dev/null | sed -n 's/.*REG_DWORD[[:space:]]*0x\([0-9a-fA-F]*\).*/\1/p' || true)
[ -n "$estimated" ] || fail "the uninstall entry has no EstimatedSize"
estimated=$((16#$estimated))
actual=$(du -s -k --apparent-size "$installed" | cut -f1)
if [ "$estimated" -lt $((actual * 9 / 10)) ] || [ "$estimated" -gt $((actual * 11 / 10)) ]; then
    fail "EstimatedSize is $estimated KiB, the installed files $actual KiB"
fi
echo "== installed for the user: $(find "$installed" -type f | wc -l) files ($estimated KiB), a Start-menu entry" \
    "starting in Documents, an uninstall entry"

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
