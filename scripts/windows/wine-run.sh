#!/usr/bin/env bash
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
exec "${WINE:-/usr/lib/wine/wine64}" "$@"
