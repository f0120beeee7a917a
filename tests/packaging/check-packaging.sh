#!/bin/bash
# Checks what users get: the installed tree, the Debian package, and the installed program started
# on an X server of its own.
#
#   check-packaging.sh install BUILD_DIR SOURCE_DIR   cmake --install into a temporary prefix: layout, icons, validators
#   check-packaging.sh deb     BUILD_DIR SOURCE_DIR   cpack -G DEB, dpkg-deb -x: layout, Depends, bible.mdb inside
#   check-packaging.sh launch  BUILD_DIR SOURCE_DIR   start <prefix>/bin/lumenquill under Xvfb, find the main window
#
# Exit 0 when every check passes, 1 on the first failure, 77 (skipped) when a tool is missing.
# Everything is made in one temporary folder, removed on exit with every process the script started.
set -u

mode=$1
build_dir=$(cd "$2" && pwd)
source_dir=$(cd "$3" && pwd)
app_id=com.example.Lumenquill
title="Lumenquill Software"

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
        make_fixture_database "$1/lib/lumenquill/bible.mdb"
    fi
}

png_size() { # width x height from the IHDR chunk
    local w h
    w=$(od -An -tu1 -j16 -N4 "$1" | awk '{print $1*16777216 + $2*65536 + $3*256 + $4}')
    h=$(od -An -tu1 -j20 -N4 "$1" | awk '{print $1*16777216 + $2*65536 + $3*256 + $4}')
    echo "${w}x${h}"
}

# The layout below <root>: the program folder, the relative link on the path, the desktop files.
check_layout() {
    local root=$1
    local folder="$root/lib/lumenquill"
    [ -f "$folder/lumenquill" ] && [ -x "$folder/lumenquill" ] || fail "no executable $folder/lumenquill"
    [ -f "$folder/bible.mdb" ] || fail "no $folder/bible.mdb"
    cmp -s "$folder/HAND-M.CUR" "$source_dir/resources/HAND-M.CUR" || fail "$folder/HAND-M.CUR differs from resources/HAND-M.CUR"
    [ -L "$root/bin/lumenquill" ] || fail "$root/bin/lumenquill is not a symlink"
    local target
    target=$(readlink "$root/bin/lumenquill")
    case "$target" in /*) fail "bin/lumenquill points to the absolute path $target" ;; esac
    [ "$(readlink -f "$root/bin/lumenquill")" = "$(readlink -f "$folder/lumenquill")" ] ||
        fail "bin/lumenquill -> $target does not reach lib/lumenquill/lumenquill"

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
    check_validators "$work/prefix"
}

check_deb() {
    need cpack "CMake's packager"
    need dpkg-deb "Debian package dpkg"
    local out="$work/packages"
    local extra=()
    if [ ! -f "$build_dir/bin/bible.mdb" ]; then
        # Without the imported KJV the package must be refused, not built without its text.
        if cpack -G DEB -B "$work/refused" --config "$build_dir/CPackConfig.cmake" >"$work/refused.log" 2>&1; then
            fail "cpack built a package without bible.mdb"
        fi
        grep -q "would lack lib/lumenquill/bible.mdb" "$work/refused.log" ||
            { cat "$work/refused.log"; fail "cpack failed without saying that bible.mdb is missing"; }
        ls "$work/refused"/*.deb >/dev/null 2>&1 && fail "a refused package left a .deb behind"
        echo "note: the build has no bible.mdb (importer not built); packaging a fixture one"
        mkdir -p "$work/fixture"
        make_fixture_database "$work/fixture/bible.mdb"
        extra=(-D "CPACK_INSTALLED_DIRECTORIES=$work/fixture;/usr/lib/lumenquill")
    fi
    cpack -G DEB -B "$out" --config "$build_dir/CPackConfig.cmake" "${extra[@]}" >"$work/cpack.log" 2>&1 ||
        { cat "$work/cpack.log"; fail "cpack -G DEB failed"; }
    local debs=("$out"/*.deb)
    [ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "cpack made no single .deb: ${debs[*]}"
    local deb=${debs[0]}
    echo "package: $(basename "$deb")"

    dpkg-deb -x "$deb" "$work/unpacked" || fail "dpkg-deb -x failed"
    check_layout "$work/unpacked/usr"
    [ "$(find "$work/unpacked" -mindepth 1 -maxdepth 1)" = "$work/unpacked/usr" ] || fail "the package installs outside /usr"
    [ "$(dpkg-deb -f "$deb" Package)" = "lumenquill" ] || fail "the package is not named lumenquill"

    local depends
    depends=$(dpkg-deb -f "$deb" Depends)
    echo "Depends: $depends"
    local names
    names=" $(echo "$depends" | tr ',|' '\n\n' | sed 's/(.*)//; s/ //g' | tr '\n' ' ') "
    local package
    for package in libqt6widgets6 libqt6gui6 libqt6core6 libsqlite3-0 fonts-liberation2 fonts-dejavu-core; do
        case "$names" in *" $package "*) ;; *) fail "Depends lacks $package" ;; esac
    done
    # Every library the executable links comes from a package it depends on.
    if command -v dpkg >/dev/null && command -v ldd >/dev/null; then
        local program="$work/unpacked/usr/lib/lumenquill/lumenquill" library path owner
        for library in $(readelf -d "$program" | sed -n 's/.*NEEDED.*\[\(.*\)\]/\1/p'); do
            path=$(ldd "$program" | awk -v l="$library" '$1 == l && $2 == "=>" {print $3} $2 != "=>" && $1 ~ ("/" l "$") {print $1}')
            [ -n "$path" ] || fail "ldd cannot find $library"
            owner=$(dpkg -S "$(readlink -f "$path")" 2>/dev/null | head -1 | cut -d: -f1)
            [ -n "$owner" ] || owner=$(dpkg -S "$path" 2>/dev/null | head -1 | cut -d: -f1)
            [ -n "$owner" ] || fail "no Debian package holds $path"
            case "$names" in *" $owner "*) ;; *) fail "$library comes from $owner, which Depends lacks" ;; esac
        done
    fi
    if [ -z "${extra[*]}" ]; then
        need sqlite3 "Debian package sqlite3"
        local verses
        verses=$(sqlite3 "$work/unpacked/usr/lib/lumenquill/bible.mdb" "SELECT COUNT(*) FROM BibleTable") ||
            fail "the packaged bible.mdb cannot be read"
        [ "$verses" = 31102 ] || fail "the packaged bible.mdb holds $verses verses, not the KJV's 31102"
    fi
}

# Starts an X server of its own on a free display; sets DISPLAY.
start_xvfb() {
    need Xvfb "Debian package xvfb"
    need xdotool "Debian package xdotool"
    need xprop "Debian package x11-utils"
    Xvfb -displayfd 3 -nolisten tcp -screen 0 1024x768x24 3>"$work/display" >"$work/xvfb.log" 2>&1 &
    started_pids+=($!)
    local i
    for i in $(seq 100); do
        [ -s "$work/display" ] && break
        kill -0 "${started_pids[-1]}" 2>/dev/null || { cat "$work/xvfb.log"; skip "Xvfb did not start"; }
        sleep 0.1
    done
    [ -s "$work/display" ] || skip "Xvfb gave no display"
    export DISPLAY=":$(head -1 "$work/display")"
}

# Starts <prefix>/bin/lumenquill through its link, in a sealed environment: its own home and
# runtime folders, and an xdg-open that only records the address (the occasional home-page visit).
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
        "$prefix/bin/lumenquill" >"$work/program.log" 2>&1 </dev/null &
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
    mv "$work/prefix/lib/lumenquill/bible.mdb" "$work/bible.mdb.away"
    launch_program "$work/prefix"
    wait_for_window
    [ "$window_type" = DIALOG ] && [ "$window_name" = "$title" ] ||
        fail "without bible.mdb the program did not show its not-found box (saw $window_type \"$window_name\")"
    end_program
    echo "without bible.mdb the installed program showed its not-found box"
}

case "$mode" in
    install) check_install ;;
    deb) check_deb ;;
    launch) check_launch ;;
    *) fail "unknown mode $mode" ;;
esac
echo "PASS: $mode"
