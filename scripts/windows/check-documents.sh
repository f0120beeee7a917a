#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Lumenquill Software
# SPDX-License-Identifier: GPL-2.0-or-later
# Checks the texts of a Windows program folder (unpacked from the zip, or installed): every licence in
# full, COPYRIGHT.txt naming every executable and DLL of the folder and no Debian path, README.txt, and
# CR LF line ends in every text file a Windows user opens.
#   check-documents.sh FOLDER
set -euo pipefail
folder=$1
fail() { echo "check-documents: FAILED: $*" >&2; exit 1; }
contains() { # file text...: the file holds each text
    local file=$1
    shift
    for text in "$@"; do grep -qF -- "$text" "$folder/$file" || fail "$file does not say \"$text\""; done
}
contains LICENSE.txt "GNU GENERAL PUBLIC LICENSE" "Version 2, June 1991" "END OF TERMS AND CONDITIONS"
contains licenses/GPL-3.0.txt "GNU GENERAL PUBLIC LICENSE" "Version 3, 29 June 2007" "END OF TERMS AND CONDITIONS"
contains licenses/LGPL-3.0.txt "GNU LESSER GENERAL PUBLIC LICENSE" "Version 3, 29 June 2007"
contains licenses/LGPL-2.0.txt "GNU LIBRARY GENERAL PUBLIC LICENSE" "Version 2, June 1991" "END OF TERMS AND CONDITIONS"
contains licenses/MinGW-GCC-runtime.txt "GCC RUNTIME LIBRARY EXCEPTION"
contains licenses/MinGW-w64-runtime.txt "winpthreads"
contains licenses/Qt-third-party.txt "zlib" "PCRE2" "FreeType Project LICENSE" "HarfBuzz" "libpng"
contains licenses/mdbtools-windows.patch "src/libmdb/iconv.c" "src/libmdb/file.c"
contains README.txt "beside" "lumenquill.exe" "lumenquill-import --from-jet" "COPYRIGHT.txt"
contains COPYRIGHT.txt "bible.mdb" "licenses\\GPL-3.0.txt" "licenses\\LGPL-3.0.txt" "licenses\\LGPL-2.0.txt" "licenses\\Qt-third-party.txt" \
    "licenses\\mdbtools-windows.patch" "licenses\\MinGW-GCC-runtime.txt" "licenses\\MinGW-w64-runtime.txt"
! grep -q "/usr/share" "$folder/COPYRIGHT.txt" || fail "COPYRIGHT.txt points at /usr/share: $(grep /usr/share "$folder/COPYRIGHT.txt")"
# Every executable and DLL the folder holds is named there (the installer's own uninstall.exe aside).
while read -r file; do
    name=${file#./}
    [ "$name" = uninstall.exe ] && continue
    grep -qF -- "${name//\//\\}" "$folder/COPYRIGHT.txt" || fail "COPYRIGHT.txt does not name ${name//\//\\}"
done < <(cd "$folder" && find . -type f \( -iname '*.exe' -o -iname '*.dll' \))
# CR LF throughout: no line ends in a bare LF.
while read -r file; do
    [ -s "$folder/$file" ] || fail "$file is empty"
    if grep -qv $'\r$' "$folder/$file"; then fail "$file has lines without CR LF"; fi
done < <(cd "$folder" && find . -type f \( -name '*.txt' -o -name '*.patch' \))
echo "== the licences in full, COPYRIGHT.txt and README.txt, all with CR LF"
