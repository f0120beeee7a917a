#!/bin/bash
# SPDX-FileCopyrightText: 2026 Lumenquill Software
# SPDX-License-Identifier: GPL-2.0-or-later
# Checks what users get: the installed tree, the Debian package, and the installed program started
# on an X server of its own.
#
#   check-packaging.sh install BUILD_DIR SOURCE_DIR   cmake --install into a temporary prefix: layout, icons, validators,
#                                                     licence and copyright, manual pages, changelog
#   check-packaging.sh deb     BUILD_DIR SOURCE_DIR   cpack -G DEB, dpkg-deb -x: layout, Depends, bible.mdb inside,
#                                                     stripped and hardened executables
#   check-packaging.sh lintian BUILD_DIR SOURCE_DIR   cpack -G DEB, then lintian: only the tags packaging/README.md justifies
#   check-packaging.sh launch  BUILD_DIR SOURCE_DIR   start <prefix>/bin/lumenquill under Xvfb, find the main window;
#                                                     data reached through links; a program folder of the user's own
#
# With LUMENQUILL_DEB=FILE.deb, deb checks that package instead of making one with cpack; with
# LUMENQUILL_CHANGES=FILE.changes, lintian checks everything that .changes lists. Both are how
# scripts/debian-package.sh checks what dpkg-buildpackage built (BUILD_DIR is then its obj-* folder).
#
# Exit 0 when every check passes, 1 on the first failure, 77 (skipped) when a tool is missing.
# Everything is made in one temporary folder, removed on exit with every process the script started.
set -u

mode=$1
build_dir=$(cd "$2" && pwd)
source_dir=$(cd "$3" && pwd)
app_id=com.example.Lumenquill
title="Lumenquill Software"
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build_dir/CMakeCache.txt")
cache_value() { sed -n "s/^$1:[A-Z]*=//p" "$build_dir/CMakeCache.txt"; }
# A build as a distribution ships it: hardened, optimised (fortified functions need the optimiser),
# without sanitizers. Other builds are packaged and checked for what they do have.
hardened=false
case "$(cache_value LUMENQUILL_HARDENING)" in ON | on | TRUE | true | 1) hardened=true ;; esac
release_build=false
case "$(cache_value CMAKE_BUILD_TYPE)" in Release | RelWithDebInfo | MinSizeRel) release_build=true ;; esac
# debhelper configures with the build type None and takes the optimising, fortifying flags from
# dpkg-buildflags.
[ -n "${LUMENQUILL_DEB:-}${LUMENQUILL_CHANGES:-}" ] && [ "$(cache_value CMAKE_BUILD_TYPE)" = None ] && release_build=true
case "$(cache_value LUMENQUILL_SANITIZE)" in ON | on | TRUE | true | 1) release_build=false ;; esac
home_page_visit=false
case "$(cache_value LUMENQUILL_HOME_PAGE_VISIT)" in ON | on | TRUE | true | 1) home_page_visit=true ;; esac
with_importer=false
[ -x "$build_dir/bin/lumenquill-import" ] && with_importer=true
with_jet_reader=false
[ -x "$build_dir/bin/lumenquill-jet-reader" ] && with_jet_reader=true

work=$(mktemp -d "${TMPDIR:-/tmp}/lumenquill-packaging.XXXXXX")
started_pids=()
cleanup() {
    for pid in "${started_pids[@]}"; do
        kill "$pid" 2>/dev/null
        wait "$pid" 2>/dev/null
    done
    rm -rf "$work"
}
trap cleanup EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }
skip() { echo "SKIP: $*"; exit 77; }
need() { command -v "$1" >/dev/null 2>&1 || skip "$1 is not installed ($2)"; }

# A bible.mdb of two verses with the program's schema, for trees that lack the imported KJV.
make_fixture_database() {
    need sqlite3 "Debian package sqlite3"
    sqlite3 "$1" "
        CREATE TABLE BibleTable(BookTitle TEXT, Chapter INTEGER, Verse INTEGER, TextData TEXT);
        CREATE TABLE Books(Ordinal INTEGER PRIMARY KEY, BookTitle TEXT);
        CREATE VIEW qryBooktitles AS SELECT BookTitle FROM Books ORDER BY Ordinal;
        INSERT INTO Books VALUES (1, 'Genesis'), (2, 'Exodus');
        INSERT INTO BibleTable VALUES ('Genesis', 1, 1, 'In the beginning God created the heaven and the earth.');
        INSERT INTO BibleTable VALUES ('Exodus', 1, 1, 'Now these are the names of the children of Israel.');" ||
        fail "cannot make the fixture bible.mdb"
}

install_into() {
    cmake --install "$build_dir" --prefix "$1" >"$work/install.log" 2>&1 ||
        { cat "$work/install.log"; fail "cmake --install into $1 failed"; }
    if [ ! -e "$1/lib/lumenquill/bible.mdb" ]; then
        echo "note: the build has no bible.mdb (importer not built); installing a fixture one"
        make_fixture_database "$1/share/lumenquill/bible.mdb"
    fi
}

png_size() { # width x height from the IHDR chunk
    local w h
    w=$(od -An -tu1 -j16 -N4 "$1" | awk '{print $1*16777216 + $2*65536 + $3*256 + $4}')
    h=$(od -An -tu1 -j20 -N4 "$1" | awk '{print $1*16777216 + $2*65536 + $3*256 + $4}')
    echo "${w}x${h}"
}

# <link> is a symbolic link, written relative, that reaches <target>.
check_relative_link() {
    local link=$1 target=$2 written
    [ -L "$link" ] || fail "$link is not a symbolic link"
    written=$(readlink "$link")
    case "$written" in /*) fail "$link points to the absolute path $written" ;; esac
    [ -e "$link" ] && [ "$(readlink -f "$link")" = "$(readlink -f "$target")" ] ||
        fail "$link -> $written does not reach $target"
}

# A manual page or changelog compressed as Debian wants it: gzip -9, no name, no time stamp.
check_gzip() {
    local file=$1 header
    [ -f "$file" ] || fail "no $file"
    gzip -t "$file" || fail "$file is not a gzip file"
    header=$(od -An -tu1 -N10 "$file" | tr -s ' ')
    # bytes: 31 139 8 flags mtime(4) xfl os; no FNAME flag (8), mtime 0, xfl 2 (best compression)
    read -r -a bytes <<<"$header"
    [ $((bytes[3] & 8)) -eq 0 ] || fail "$file keeps the file name in its header"
    [ "${bytes[4]}${bytes[5]}${bytes[6]}${bytes[7]}" = 0000 ] || fail "$file keeps a time stamp in its header"
    [ "${bytes[8]}" = 2 ] || fail "$file is not compressed with gzip -9"
}

# The layout below <root>: the program folder, the data and its links, the links on the path,
# the desktop files, the manual pages, the copyright and changelog files.
check_layout() {
    local root=$1
    local folder="$root/lib/lumenquill" data="$root/share/lumenquill"
    [ -f "$folder/lumenquill" ] && [ -x "$folder/lumenquill" ] && [ ! -L "$folder/lumenquill" ] ||
        fail "no executable $folder/lumenquill"
    [ -f "$data/bible.mdb" ] && [ ! -L "$data/bible.mdb" ] || fail "no $data/bible.mdb"
    cmp -s "$data/HAND-M.CUR" "$source_dir/resources/HAND-M.CUR" || fail "$data/HAND-M.CUR differs from resources/HAND-M.CUR"
    check_relative_link "$folder/bible.mdb" "$data/bible.mdb"
    check_relative_link "$folder/HAND-M.CUR" "$data/HAND-M.CUR"
    check_relative_link "$root/bin/lumenquill" "$folder/lumenquill"
    if $with_jet_reader; then
        # Beside the program, which starts it for a Jet bible.mdb; it answers with the tables it read.
        local reader="$folder/lumenquill-jet-reader" jet="$source_dir/tests/fixtures/jet/small-ordered.mdb"
        [ -f "$reader" ] && [ -x "$reader" ] && [ ! -L "$reader" ] || fail "no executable $reader"
        [ "$("$reader" --lumenquill-jet-reader 0 "$(stat -c %s "$jet")" <"$jet" | head -c 4)" = LQJ1 ] ||
            fail "$reader does not read a Jet file"
    fi
    if $with_importer; then
        [ -f "$folder/lumenquill-import" ] && [ -x "$folder/lumenquill-import" ] || fail "no executable $folder/lumenquill-import"
        check_relative_link "$root/bin/lumenquill-import" "$folder/lumenquill-import"
        [ -f "$root/share/bash-completion/completions/lumenquill-import" ] ||
            fail "no bash completion for lumenquill-import where bash-completion looks"
        check_gzip "$root/share/man/man1/lumenquill-import.1.gz"
        zcat "$root/share/man/man1/lumenquill-import.1.gz" | grep -Eq 'program(\\)?-folder' ||
            fail "lumenquill-import(1) does not describe --program-folder (not made from --help?)"
        zcat "$root/share/man/man1/lumenquill-import.1.gz" | grep -q '??' &&
            fail "lumenquill-import(1) has question marks for the help's non-ASCII characters"
    fi
    check_gzip "$root/share/man/man1/lumenquill.1.gz"
    check_gzip "$root/share/doc/lumenquill/changelog.gz"
    [ -f "$root/share/doc/lumenquill/copyright" ] || fail "no copyright file"

    [ -f "$root/share/applications/$app_id.desktop" ] || fail "no desktop entry"
    [ -f "$root/share/metainfo/$app_id.metainfo.xml" ] || fail "no AppStream metadata"
    local size icon
    for size in 32 48 128 256; do
        icon="$root/share/icons/hicolor/${size}x${size}/apps/$app_id.png"
        [ -f "$icon" ] || fail "no $icon"
        [ "$(png_size "$icon")" = "${size}x${size}" ] || fail "$icon is $(png_size "$icon"), not ${size}x${size}"
        cmp -s "$icon" "$source_dir/resources/icons/lumenquill-$size.png" || fail "$icon is not the window icon's image"
    done
    [ -f "$root/share/icons/hicolor/scalable/apps/$app_id.svg" ] || fail "no scalable icon"
    grep -qx "Icon=$app_id" "$root/share/applications/$app_id.desktop" || fail "the desktop entry names another icon"
    grep -qx "Exec=lumenquill" "$root/share/applications/$app_id.desktop" || fail "the desktop entry starts another command"
}

# The licence: GPL-2 at the root of the sources, GPL-2.0-or-later in the metadata, and a
# machine-readable copyright file whose paragraph on bible.mdb carries the fields of the SWORD
# module's .conf that it names and, where the KJV's Debian package is installed, the licence text of
# that package's own copyright file (the Crown's letters patent).
check_licence() {
    local root=$1
    local copyright="$root/share/doc/lumenquill/copyright"
    if [ -f /usr/share/common-licenses/GPL-2 ]; then
        cmp -s "$source_dir/LICENSE" /usr/share/common-licenses/GPL-2 || fail "LICENSE is not the GPL-2 text"
    fi
    grep -q '<project_license>GPL-2.0-or-later</project_license>' "$root/share/metainfo/$app_id.metainfo.xml" ||
        fail "the metadata lacks project_license GPL-2.0-or-later"
    grep -q '<metadata_license>CC0-1.0</metadata_license>' "$root/share/metainfo/$app_id.metainfo.xml" ||
        fail "the metadata lacks its metadata_license"
    head -1 "$copyright" | grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
        fail "the copyright file is not in the machine-readable format"
    grep -q '^License: GPL-2+$' "$copyright" || fail "the copyright file does not give the program's licence"
    $with_importer || return 0
    # The source package installs debian/copyright as it stands: it must say what the build writes
    # from the module, or the two packages would state different licences.
    cmp -s "$copyright" "$source_dir/debian/copyright" ||
        fail "debian/copyright differs from the copyright file the build writes from the SWORD module" \
            "($(diff "$source_dir/debian/copyright" "$copyright" | head -3 | tr '\n' ' '))"

    local paragraph conf
    paragraph=$(sed -n '/^Files: bible.mdb$/,/^$/p' "$copyright")
    [ -n "$paragraph" ] || fail "the copyright file has no paragraph on bible.mdb"
    conf=$(echo "$paragraph" | tr '\n' ' ' | tr -s ' ' | sed -n 's/.*read from its \(\/[^ ]*\.conf\)\..*/\1/p')
    [ -f "$conf" ] || fail "the copyright file names no readable SWORD .conf ($conf)"
    # License: the module's DistributionLicense as a short name ("Public Domain" -> public-domain);
    # Copyright: its Copyright field as it stands.
    local licence short copyright
    licence=$(sed -n 's/^DistributionLicense *= *//p' "$conf" | head -1)
    [ -n "$licence" ] || fail "$conf has no DistributionLicense"
    short=$(echo "$licence" | tr 'A-Z' 'a-z' | sed 's/[^a-z0-9.+][^a-z0-9.+]*/-/g; s/^-//; s/-$//')
    echo "$paragraph" | grep -qxF "License: $short" ||
        fail "the paragraph on bible.mdb does not give the module's licence \"$licence\" as License: $short"
    echo "$paragraph" | grep -qF "The licence as the module states it: $licence" ||
        fail "the paragraph on bible.mdb does not quote the module's DistributionLicense"
    copyright=$(sed -n 's/^Copyright *= *//p' "$conf" | head -1)
    if [ -n "$copyright" ]; then
        echo "$paragraph" | grep -qxF "Copyright: $copyright" ||
            fail "the paragraph on bible.mdb does not give the module's Copyright \"$copyright\""
    else
        echo "$paragraph" | grep -q '^Copyright: .' || fail "the paragraph on bible.mdb has no Copyright"
    fi
    local debian=/usr/share/doc/sword-text-kjv/copyright debian_text
    if [ -f "$debian" ]; then
        # Text without its layout: continuation lines joined, the " ." paragraph marks left out.
        flat() { sed -e 's/^[ \t]*//' -e '/^\.$/d' | tr '\n' ' ' | tr -s ' '; }
        debian_text=$(awk '/^Files: \*$/ { files = 1; next }
                           /^$/ { if (licence) exit; files = 0 }
                           files && /^License:/ { licence = 1; next }
                           licence && /^[ \t]/ { print; next }
                           licence { exit }' "$debian" | flat)
        [ -n "$debian_text" ] || fail "$debian has no licence text for Files: *"
        echo "$paragraph" | flat | grep -qF "$debian_text" ||
            fail "the paragraph on bible.mdb leaves out the licence text of $debian"
        echo "$paragraph" | tr '\n' ' ' | tr -s ' ' | grep -qF "those of $debian." ||
            fail "the paragraph on bible.mdb does not name $debian"
    fi
}

# The changelog is a Debian changelog of this version; the AppStream metadata's newest release is
# its newest entry, of the same version and date, with a description.
check_changelog() {
    local root=$1
    need dpkg-parsechangelog "Debian package dpkg-dev"
    zcat "$root/share/doc/lumenquill/changelog.gz" >"$work/changelog"
    [ "$(dpkg-parsechangelog -l "$work/changelog" -S Source)" = lumenquill ] || fail "the changelog is not lumenquill's"
    [ "$(dpkg-parsechangelog -l "$work/changelog" -S Version)" = "$version" ] ||
        fail "the changelog's last entry is not version $version"
    local metainfo="$root/share/metainfo/$app_id.metainfo.xml" date release
    date=$(date -u -d "$(dpkg-parsechangelog -l "$work/changelog" -S Date)" +%F)
    release=$(grep -m1 '<release ' "$metainfo")
    [[ $release == *"version=\"$version\""* && $release == *"date=\"$date\""* ]] ||
        fail "the metadata's newest release is \"$release\", the changelog's is $version of $date"
    sed -n '/<release /,/<\/release>/p' "$metainfo" | grep -q '<description>' ||
        fail "the metadata's newest release has no description"
    grep -q '<binary>lumenquill</binary>' "$metainfo" || fail "the metadata does not provide the binary lumenquill"
    if $with_importer; then
        grep -q '<binary>lumenquill-import</binary>' "$metainfo" ||
            fail "the metadata does not provide the binary lumenquill-import"
    fi
}

check_validators() {
    local root=$1
    need desktop-file-validate "Debian package desktop-file-utils"
    need appstreamcli "Debian package appstream"
    desktop-file-validate "$root/share/applications/$app_id.desktop" || fail "desktop-file-validate refused the desktop entry"
    appstreamcli validate --no-net --strict "$root/share/metainfo/$app_id.metainfo.xml" ||
        fail "appstreamcli refused the metadata"
    appstreamcli validate-tree --no-net --strict "$root" || fail "appstreamcli refused the installed tree"
}

check_install() {
    install_into "$work/prefix"
    check_layout "$work/prefix"
    check_licence "$work/prefix"
    check_changelog "$work/prefix"
    check_validators "$work/prefix"
}

# Every library <program> links comes from a package named in <names> (" a b c ").
check_linked_packages() {
    local program=$1 names=$2 library path owner
    for library in $(readelf -d "$program" | sed -n 's/.*NEEDED.*\[\(.*\)\]/\1/p'); do
        path=$(ldd "$program" | awk -v l="$library" '$1 == l && $2 == "=>" {print $3} $2 != "=>" && $1 ~ ("/" l "$") {print $1}')
        [ -n "$path" ] || fail "ldd cannot find $library"
        owner=$(dpkg -S "$(readlink -f "$path")" 2>/dev/null | head -1 | cut -d: -f1)
        [ -n "$owner" ] || owner=$(dpkg -S "$path" 2>/dev/null | head -1 | cut -d: -f1)
        [ -n "$owner" ] || fail "no Debian package holds $path"
        case "$names" in *" $owner "*) ;; *) fail "$(basename "$program"): $library comes from $owner, which Depends lacks" ;; esac
    done
}

# An executable as Debian ships it: stripped, without the .comment section, position independent,
# read-only relocations bound at start, fortified libc functions.
check_hardened() {
    local program=$1 name
    name=$(basename "$program")
    readelf -S -W "$program" >"$work/sections" || fail "readelf cannot read $program"
    grep -q ' \.symtab ' "$work/sections" && fail "$name is not stripped (it has a .symtab)"
    grep -q ' \.debug_' "$work/sections" && fail "$name keeps debugging sections"
    grep -q ' \.comment ' "$work/sections" && fail "$name keeps a .comment section"
    readelf -h "$program" | grep -q 'Type: *DYN' || fail "$name is not position independent"
    readelf -l -W "$program" | grep -q 'GNU_RELRO' || fail "$name is linked without -z relro"
    readelf -d -W "$program" | grep -Eq 'BIND_NOW|FLAGS_1.* NOW' || fail "$name is linked without -z now"
    readelf -d -W "$program" | grep -Eq 'FLAGS_1.* PIE' || fail "$name is not a PIE executable"
    if $release_build; then
        readelf --dyn-syms -W "$program" | grep -q '__[a-z_]*_chk' || fail "$name uses no fortified libc function"
    fi
}

# lintian -I -E --pedantic on <deb>: every tag it reports must be listed, with its reason, in the
# table of packaging/README.md ("| `W: tag-name` | why |").
check_lintian() {
    need lintian "Debian package lintian"
    $hardened && $release_build ||
        skip "lintian checks the package of a hardened release build, not of this $(cache_value CMAKE_BUILD_TYPE) build"
    local checked
    if [ -n "${LUMENQUILL_CHANGES:-}" ]; then
        checked=$LUMENQUILL_CHANGES
    else
        build_deb "$work/packages"
        $fixture_package && skip "the build has no imported bible.mdb; a package of a fixture one is not checked with lintian"
        checked=$deb
    fi
    echo "lintian on $(basename "$checked")"
    lintian -I -E --pedantic --tag-display-limit 0 "$checked" >"$work/lintian.log" 2>"$work/lintian.err"
    grep -E '^[EWIPXO]: ' "$work/lintian.log" || true
    local justified tag unjustified=()
    justified=$(sed -n 's/^| `\([EWIPX]: [a-z0-9][a-z0-9+.-]*\)` |.*/\1/p' "$source_dir/packaging/README.md")
    while read -r tag; do
        [ -n "$tag" ] || continue
        grep -qxF "$tag" <<<"$justified" || unjustified+=("$tag")
    done < <(sed -n 's/^\([EWIPX]\): [^:]*: \([a-z0-9][a-z0-9+.-]*\).*/\1: \2/p' "$work/lintian.log" | sort -u)
    if grep -q '^E: ' "$work/lintian.err"; then
        cat "$work/lintian.err"
        fail "lintian could not check the package"
    fi
    [ ${#unjustified[@]} -eq 0 ] || fail "lintian tags not justified in packaging/README.md: ${unjustified[*]}"
    echo "lintian: every tag is justified in packaging/README.md"
}

# Builds the package into <folder> with cpack; sets deb. Without an imported bible.mdb, checks that
# packaging is refused and packages a fixture database instead (fixture_package=true).
build_deb() {
    need dpkg-deb "Debian package dpkg"
    fixture_package=false
    if [ -n "${LUMENQUILL_DEB:-}" ]; then
        [ -f "$LUMENQUILL_DEB" ] || fail "no package $LUMENQUILL_DEB"
        deb=$LUMENQUILL_DEB
        echo "package: $(basename "$deb")"
        return
    fi
    need cpack "CMake's packager"
    local out=$1
    local extra=()
    if [ ! -f "$build_dir/bin/bible.mdb" ]; then
        # Without the imported KJV the package must be refused, not built without its text.
        if cpack -G DEB -B "$work/refused" --config "$build_dir/CPackConfig.cmake" >"$work/refused.log" 2>&1; then
            fail "cpack built a package without bible.mdb"
        fi
        grep -q "would lack share/lumenquill/bible.mdb" "$work/refused.log" ||
            { cat "$work/refused.log"; fail "cpack failed without saying that bible.mdb is missing"; }
        ls "$work/refused"/*.deb >/dev/null 2>&1 && fail "a refused package left a .deb behind"
        echo "note: the build has no bible.mdb (importer not built); packaging a fixture one"
        mkdir -p "$work/fixture"
        make_fixture_database "$work/fixture/bible.mdb"
        extra=(-D "CPACK_INSTALLED_DIRECTORIES=$work/fixture;/usr/share/lumenquill")
        fixture_package=true
    fi
    cpack -G DEB -B "$out" --config "$build_dir/CPackConfig.cmake" "${extra[@]}" >"$work/cpack.log" 2>&1 ||
        { cat "$work/cpack.log"; fail "cpack -G DEB failed"; }
    local debs=("$out"/*.deb)
    [ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "cpack made no single .deb: ${debs[*]}"
    deb=${debs[0]}
    echo "package: $(basename "$deb")"
}

# The control fields of <deb> that debian/control gives: the same text in both packages.
check_control_fields() {
    local deb=$1 field expected actual
    for field in Section Priority Maintainer Homepage; do
        expected=$(sed -n "s/^$field: //p" "$source_dir/debian/control" | head -1)
        actual=$(dpkg-deb -f "$deb" "$field")
        [ "$actual" = "$expected" ] || fail "$field is \"$actual\", debian/control says \"$expected\""
    done
    # The binary package's paragraph: its Description, and its relations without substitution variables.
    local paragraph
    paragraph=$(awk '/^Package:/ { on = 1 } on' "$source_dir/debian/control")
    expected=$(awk '/^Description:/ { on = 1; sub(/^Description: /, ""); print; next } on && /^ / { print; next } { on = 0 }' <<<"$paragraph")
    $home_page_visit || expected=${expected/On about one start in a hundred the program opens the vendor\'s home page
 in the web browser./This build never opens the vendor\'s home page.}
    actual=$(dpkg-deb -f "$deb" Description)
    [ "$actual" = "$expected" ] || fail "the Description differs from debian/control's: $(diff <(echo "$expected") <(echo "$actual") | head -4 | tr '\n' ' ')"
    relations() { # a field of the paragraph as sorted names, one a line
        awk -v f="$1:" '$1 == f { on = 1; sub(/^[^:]*:/, ""); print; next } on && /^ / { print; next } { on = 0 }' <<<"$paragraph" |
            tr ',' '\n' | sed 's/(.*)//; s/ //g' | grep -v '^\$' | grep -v '^$' | sort
    }
    for field in Recommends Suggests; do
        expected=$(relations "$field")
        [ "$field" = Recommends ] && ! $home_page_visit && expected=$(grep -vx xdg-utils <<<"$expected")
        actual=$(dpkg-deb -f "$deb" "$field" | tr ',' '\n' | sed 's/(.*)//; s/ //g' | grep -v '^$' | sort)
        [ "$actual" = "$expected" ] || fail "$field is \"$(echo $actual)\", debian/control says \"$(echo $expected)\""
    done
    local name names
    names=" $(dpkg-deb -f "$deb" Depends | tr ',|' '\n\n' | sed 's/(.*)//; s/ //g' | tr '\n' ' ') "
    for name in $(relations Depends); do
        case "$names" in *" $name "*) ;; *) fail "Depends lacks $name, which debian/control names" ;; esac
    done
}

check_deb() {
    build_deb "$work/packages"
    check_control_fields "$deb"

    dpkg-deb -x "$deb" "$work/unpacked" || fail "dpkg-deb -x failed"
    check_layout "$work/unpacked/usr"
    [ "$(find "$work/unpacked" -mindepth 1 -maxdepth 1)" = "$work/unpacked/usr" ] || fail "the package installs outside /usr"
    [ "$(dpkg-deb -f "$deb" Package)" = "lumenquill" ] || fail "the package is not named lumenquill"
    # Installed-Size as dpkg-gencontrol counts it in a dh build: each file and each link (the length
    # of its target's name) in whole KiB, 1 KiB a directory, the DEBIAN folder included; a link to
    # bible.mdb is not a second bible.mdb.
    local installed_size kib
    installed_size=$(dpkg-deb -f "$deb" Installed-Size)
    kib=$(find "$work/unpacked" -printf '%y %s\n' | awk '$1 == "d" { n += 1; next } { n += int(($2 + 1023) / 1024) } END { print n + 1 }')
    [ "$installed_size" = "$kib" ] || fail "Installed-Size is $installed_size KiB, the files take $kib KiB"
    echo "Installed-Size: $installed_size KiB"

    local depends
    depends=$(dpkg-deb -f "$deb" Depends)
    echo "Depends: $depends"
    local names
    names=" $(echo "$depends" | tr ',|' '\n\n' | sed 's/(.*)//; s/ //g' | tr '\n' ' ') "
    local package required=(libqt6widgets6 libqt6gui6 libqt6core6 libsqlite3-0 fonts-liberation2 fonts-dejavu-core)
    $with_importer && required+=(libsword1.9.0)
    for package in "${required[@]}"; do
        case "$names" in *" $package "*) ;; *) fail "Depends lacks $package" ;; esac
    done
    local programs=("$work/unpacked/usr/lib/lumenquill/lumenquill")
    $with_importer && programs+=("$work/unpacked/usr/lib/lumenquill/lumenquill-import")
    $with_jet_reader && programs+=("$work/unpacked/usr/lib/lumenquill/lumenquill-jet-reader")
    local program
    for program in "${programs[@]}"; do
        if command -v dpkg >/dev/null && command -v ldd >/dev/null; then
            check_linked_packages "$program" "$names"
        fi
            if $hardened; then
            check_hardened "$program"
        fi
    done
    $hardened || echo "note: a build with LUMENQUILL_HARDENING=OFF; the hardening flags are not checked"
    check_licence "$work/unpacked/usr"
    check_changelog "$work/unpacked/usr"
    [ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "the package's version is not $version"
    if ! $fixture_package; then
        need sqlite3 "Debian package sqlite3"
        local verses
        verses=$(sqlite3 "$work/unpacked/usr/share/lumenquill/bible.mdb" "SELECT COUNT(*) FROM BibleTable") ||
            fail "the packaged bible.mdb cannot be read"
        [ "$verses" = 31102 ] || fail "the packaged bible.mdb holds $verses verses, not the KJV's 31102"
    fi
}

# Starts an X server of its own on a free display; sets DISPLAY. Never :0 or another low number that a
# desktop or a tool may take for granted: a number from :100 up, tried from a place that depends on this
# run, passed over when another server holds it. The server has a runtime folder of its own, and it
# never resets (a reset when the last client leaves would refuse the next program started meanwhile).
start_xvfb() {
    need Xvfb "Debian package xvfb"
    need xdotool "Debian package xdotool"
    need xprop "Debian package x11-utils"
    mkdir -p "$work/xvfb-runtime"
    chmod 700 "$work/xvfb-runtime"
    local attempt number i
    for attempt in $(seq 0 39); do
        number=$((100 + ($$ + attempt * 97) % 800))
        : >"$work/display"
        XDG_RUNTIME_DIR="$work/xvfb-runtime" Xvfb ":$number" -displayfd 3 -nolisten tcp -noreset -screen 0 1024x768x24 \
            3>"$work/display" >"$work/xvfb.log" 2>&1 &
        started_pids+=($!)
        for i in $(seq 100); do
            [ -s "$work/display" ] && break
            kill -0 "${started_pids[-1]}" 2>/dev/null || break
            sleep 0.1
        done
        if [ "$(head -1 "$work/display")" = "$number" ]; then
            export DISPLAY=":$number"
            return
        fi
        kill "${started_pids[-1]}" 2>/dev/null || true
        wait "${started_pids[-1]}" 2>/dev/null || true
        unset 'started_pids[-1]'
    done
    cat "$work/xvfb.log"
    skip "Xvfb found no free display"
}

# Starts <prefix>/bin/lumenquill through its link, in a sealed environment: its own home and
# runtime folders, and an xdg-open that only records the address (the occasional home-page visit).
program_command=() # when set, what launch_program starts instead of <prefix>/bin/lumenquill
launch_program() {
    local prefix=$1
    mkdir -p "$work/home" "$work/runtime" "$work/stubs"
    chmod 700 "$work/runtime"
    printf '#!/bin/sh\necho "$@" >>"%s"\n' "$work/browser.log" >"$work/stubs/xdg-open"
    chmod +x "$work/stubs/xdg-open"
    env -u XDG_CURRENT_DESKTOP -u DESKTOP_SESSION -u KDE_FULL_SESSION -u GNOME_DESKTOP_SESSION_ID \
        -u BROWSER -u DEFAULT_BROWSER -u WAYLAND_DISPLAY \
        HOME="$work/home" XDG_RUNTIME_DIR="$work/runtime" XDG_CONFIG_HOME="$work/home/.config" \
        XDG_CACHE_HOME="$work/home/.cache" XDG_DATA_HOME="$work/home/.local/share" \
        PATH="$work/stubs:$PATH" QT_QPA_PLATFORM=xcb \
        "${program_command[@]:-$prefix/bin/lumenquill}" >"$work/program.log" 2>&1 </dev/null &
    program_pid=$!
    started_pids+=("$program_pid")
}

# Waits until the program shows its main window or a message box; sets window_type (NORMAL for the
# main window titled "Lumenquill Software", DIALOG for a box) and window_name.
wait_for_window() {
    local i window name type
    window_type=""
    window_name=""
    for i in $(seq 300); do
        kill -0 "$program_pid" 2>/dev/null || { cat "$work/program.log"; fail "the program ended before showing a window"; }
        for window in $(xdotool search --onlyvisible --pid "$program_pid" 2>/dev/null); do
            name=$(xdotool getwindowname "$window")
            type=$(xprop -id "$window" _NET_WM_WINDOW_TYPE)
            case "$type" in
                *_NET_WM_WINDOW_TYPE_DIALOG*) window_type=DIALOG; window_name=$name; return ;;
                *_NET_WM_WINDOW_TYPE_NORMAL*) [ "$name" = "$title" ] && { window_type=NORMAL; window_name=$name; } ;;
            esac
        done
        [ -n "$window_type" ] && return
        sleep 0.1
    done
    cat "$work/program.log"
    fail "the program showed neither a window titled \"$title\" nor a message box"
}

# Ends the program started last, by its id.
end_program() {
    kill "$program_pid" 2>/dev/null
    wait "$program_pid" 2>/dev/null
    local kept=() pid
    for pid in "${started_pids[@]}"; do
        [ "$pid" = "$program_pid" ] || kept+=("$pid")
    done
    started_pids=("${kept[@]}")
}

check_launch() {
    start_xvfb
    install_into "$work/prefix"

    launch_program "$work/prefix"
    wait_for_window
    [ "$window_type" = NORMAL ] || fail "the installed program showed the box \"$window_name\", not its main window"
    local windows
    windows=$(xdotool search --onlyvisible --pid "$program_pid" 2>/dev/null | wc -l)
    [ "$windows" -eq 1 ] || fail "the program shows $windows windows, not its main window alone"
    end_program
    echo "the installed program found its bible.mdb and showed its main window"

    # The same check tells the "not found" box apart from the main window.
    local link="$work/prefix/lib/lumenquill/bible.mdb"
    mv "$link" "$work/bible.mdb.away"
    launch_program "$work/prefix"
    expect_not_found_box "without bible.mdb"

    # A link to a folder named like the data is not the data.
    mkdir "$work/a-folder"
    ln -s "$work/a-folder" "$link"
    launch_program "$work/prefix"
    expect_not_found_box "with bible.mdb a link to a folder"
    rm "$link"
    mv "$work/bible.mdb.away" "$link"

    check_program_folder "$work/prefix"
}

expect_not_found_box() {
    wait_for_window
    [ "$window_type" = DIALOG ] && [ "$window_name" = "$title" ] ||
        fail "$1 the program did not show its not-found box (saw $window_type \"$window_name\")"
    end_program
    echo "$1 the installed program showed its not-found box"
}

# A SWORD library of one small Bible module, "Fixture", made with osis2mod in <folder>.
make_sword_fixture() {
    local folder=$1
    need osis2mod "Debian package libsword-utils"
    mkdir -p "$folder/mods.d" "$folder/modules/texts/rawtext/fixture"
    cat >"$work/fixture.osis.xml" <<'OSIS'
<?xml version="1.0" encoding="UTF-8"?>
<osis xmlns="http://www.bibletechnologies.net/2003/OSIS/namespace">
<osisText osisIDWork="Fixture" osisRefWork="Bible" xml:lang="en">
<header><work osisWork="Fixture"/></header>
<div type="book" osisID="Gen"><chapter osisID="Gen.1">
<verse osisID="Gen.1.1">In the beginning God created the heaven and the earth.</verse>
</chapter></div>
<div type="book" osisID="Exod"><chapter osisID="Exod.1">
<verse osisID="Exod.1.1">Now these are the names of the children of Israel.</verse>
</chapter></div>
</osisText>
</osis>
OSIS
    osis2mod "$folder/modules/texts/rawtext/fixture/" "$work/fixture.osis.xml" >"$work/osis2mod.log" 2>&1 ||
        { cat "$work/osis2mod.log"; fail "osis2mod could not make the fixture module"; }
    printf '%s\n' '[Fixture]' 'DataPath=./modules/texts/rawtext/fixture/' 'ModDrv=RawText' 'SourceType=OSIS' \
        'Encoding=UTF-8' 'Lang=en' 'Description=Fixture Bible' 'Versification=KJV' >"$folder/mods.d/fixture.conf"
}

# The installed importer makes a program folder of the user's own, in a home of the test's own, with
# a menu entry named after the text; the program started from that entry reads its own folder's
# bible.mdb even with the installed one gone.
check_program_folder() {
    local prefix=$1
    if ! $with_importer; then
        echo "note: the build has no importer; the program folder of the user's own is not checked"
        return
    fi
    need desktop-file-validate "Debian package desktop-file-utils"
    make_sword_fixture "$work/sword"
    local folder="$work/home/Bibles/Fixture"
    local entry="$work/home/.local/share/applications/$app_id.Fixture.desktop"
    env -u XDG_DATA_HOME HOME="$work/home" "$prefix/bin/lumenquill-import" --sword-path "$work/sword" \
        --program-folder "$folder" Fixture >"$work/import.log" 2>&1 ||
        { cat "$work/import.log"; fail "lumenquill-import --program-folder failed"; }
    cat "$work/import.log"
    [ -f "$folder/lumenquill" ] && [ ! -L "$folder/lumenquill" ] && [ -x "$folder/lumenquill" ] ||
        fail "the program folder holds no copy of the program"
    cmp -s "$folder/lumenquill" "$prefix/lib/lumenquill/lumenquill" || fail "the program folder's program is not the installed one"
    cmp -s "$folder/HAND-M.CUR" "$prefix/share/lumenquill/HAND-M.CUR" || fail "the program folder has no HAND-M.CUR"
    [ -f "$folder/bible.mdb" ] || fail "the program folder has no bible.mdb"
    [ -f "$entry" ] || fail "no menu entry $entry"
    desktop-file-validate "$entry" || fail "desktop-file-validate refused $entry"
    grep -qx "Name=$title — Fixture Bible" "$entry" || fail "the menu entry is not named after the text: $(grep '^Name=' "$entry")"
    grep -qx "Exec=\"$folder/lumenquill\"" "$entry" || fail "the menu entry starts another program: $(grep '^Exec=' "$entry")"

    mv "$prefix/lib/lumenquill/bible.mdb" "$work/bible.mdb.away"
    program_command=("$folder/lumenquill")
    launch_program "$prefix"
    program_command=()
    wait_for_window
    [ "$window_type" = NORMAL ] ||
        fail "the program folder's program showed the box \"$window_name\", not its main window"
    end_program
    mv "$work/bible.mdb.away" "$prefix/lib/lumenquill/bible.mdb"
    echo "the program folder's own program found its own bible.mdb and showed its main window"
}

# What bash offers after the words typed, as an interactive bash with bash-completion offers it on
# Tab: bash-completion loaded, the installed completion found where it looks (the first Tab on the
# command loads it), then its function run on the line. One offer a line, sorted.
complete_line() {
    local prefix=$1 line=$2
    env -i HOME="$work/home" PATH="$prefix/bin:/usr/bin:/bin" XDG_DATA_DIRS="$prefix/share" \
        bash --norc --noprofile -c '
            source /usr/share/bash-completion/bash_completion
            cd "$1"
            COMP_LINE=$2; COMP_POINT=${#COMP_LINE}
            read -r -a COMP_WORDS <<<"$COMP_LINE"
            [[ $COMP_LINE == *" " ]] && COMP_WORDS+=("")
            COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
            __load_completion lumenquill-import || { echo "no completion found for lumenquill-import" >&2; exit 1; }
            registered=$(complete -p lumenquill-import) || exit 1
            function=$(sed -n "s/.*-F \([^ ]*\).*/\1/p" <<<"$registered")
            "$function" lumenquill-import "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
            printf "%s\n" "${COMPREPLY[@]}" | sort' bash "$work/cwd" "$line"
}

# The importer's bash completion: its options, the module names that --list prints (from the
# --sword-path on the line), a .mdb file after --from-jet, folders after --program-folder.
check_completion() {
    $with_importer || skip "the build has no importer"
    [ -f /usr/share/bash-completion/bash_completion ] || skip "bash-completion is not installed (Debian package bash-completion)"
    install_into "$work/prefix"
    make_sword_fixture "$work/sword"
    mkdir -p "$work/home" "$work/cwd/folder"
    touch "$work/cwd/jet.mdb" "$work/cwd/notes.txt"
    local line expected actual
    while IFS='|' read -r line expected; do
        line=${line//SWORD/$work/sword}
        actual=$(complete_line "$work/prefix" "$line" | tr '\n' ' ' | sed 's/ $//')
        [ "$actual" = "$expected" ] || fail "completing \"$line\" offered \"$actual\", not \"$expected\""
        echo "completing \"$line\": $actual"
    done <<'LINES'
lumenquill-import --keep-|--keep-pilcrow --keep-quotes --keep-titles
lumenquill-import --fr|--from-jet
lumenquill-import --sword-path SWORD |Fixture
lumenquill-import --sword-path SWORD F|Fixture
lumenquill-import --sword-path=SWORD -q |Fixture
lumenquill-import --sword-path SWORD Fixture no|notes.txt
lumenquill-import --from-jet |folder jet.mdb
lumenquill-import --program-folder |folder
lumenquill-import --sword-path SWORD --list |
LINES
    # Every option of --help is offered.
    local option offered
    offered=" $(complete_line "$work/prefix" "lumenquill-import --" | tr '\n' ' ') "
    for option in $("$work/prefix/bin/lumenquill-import" --help | grep -oE '^ +(-[a-z], )?--[a-z-]+' | grep -oE -- '--[a-z-]+'); do
        [[ $offered == *" $option "* ]] || fail "completing \"--\" does not offer $option"
    done
}

case "$mode" in
    install) check_install ;;
    completion) check_completion ;;
    deb) check_deb ;;
    lintian) check_lintian ;;
    launch) check_launch ;;
    *) fail "unknown mode $mode" ;;
esac
echo "PASS: $mode"
