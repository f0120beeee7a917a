#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Lumenquill Software
# SPDX-License-Identifier: GPL-2.0-or-later
# Builds the Debian packages as a Debian maintainer does, from the source package in debian/: a clean
# clone of the committed tree (uncommitted changes are not in it), its missing build dependencies
# installed, then dpkg-buildpackage -us -uc: the source package (.dsc and .tar.xz) and the binary
# ones, for which it builds the program, imports the KJV bible.mdb and runs the test suite headless
# (dh_auto_test). Then checks what it built: the package's contents as
# tests/packaging/check-packaging.sh checks the CPack one, and lintian on the .changes, source and
# binaries (only the tags packaging/README.md justifies).
#   scripts/debian-package.sh
#   OUTPUT=DIR        where the .dsc, .tar.xz, .deb, -dbgsym .deb, .buildinfo and .changes go
#                     (default: build-debian)
#   JOBS=N            build jobs and tests at once (default: the number of processors)
#   DEB_BUILD_OPTIONS passed on, with parallel=JOBS added (nocheck leaves the tests out)
set -euo pipefail
cd "$(dirname "$0")/.."
source_dir=$PWD
output="$(mkdir -p "${OUTPUT:-build-debian}" && cd "${OUTPUT:-build-debian}" && pwd)"
jobs="${JOBS:-$(nproc)}"

source scripts/lib/install-missing.sh
install_missing dpkg-dev debhelper lintian git

work=$(mktemp -d "${TMPDIR:-/tmp}/lumenquill-debian.XXXXXX")
trap 'rm -rf "$work"' EXIT
git clone --quiet --no-hardlinks "$source_dir" "$work/lumenquill"
cd "$work/lumenquill"
echo "== source: $(git log -1 --format='%h %s') =="

if ! dpkg-checkbuilddeps >/dev/null 2>&1; then
    sudo=()
    if [ "$(id -u)" -ne 0 ]; then sudo=(sudo); fi
    "${sudo[@]}" apt-get update
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get build-dep -y --no-install-recommends ./
fi

echo "== dpkg-buildpackage =="
DEB_BUILD_OPTIONS="parallel=$jobs ${DEB_BUILD_OPTIONS:-}" dpkg-buildpackage -us -uc

version=$(dpkg-parsechangelog -S Version)
arch=$(dpkg-architecture -qDEB_HOST_ARCH)
changes="$work/lumenquill_${version}_${arch}.changes"
deb="$work/lumenquill_${version}_${arch}.deb"
[ -f "$deb" ] || { echo "dpkg-buildpackage made no $deb" >&2; exit 1; }
[ -f "$work/lumenquill-dbgsym_${version}_${arch}.deb" ] || { echo "no -dbgsym package" >&2; exit 1; }
build_dir="$work/lumenquill/obj-$(dpkg-architecture -qDEB_HOST_GNU_TYPE)"

status=0
for mode in deb lintian; do
    echo "== check: $mode =="
    LUMENQUILL_DEB="$deb" LUMENQUILL_CHANGES="$changes" \
        bash tests/packaging/check-packaging.sh "$mode" "$build_dir" "$work/lumenquill" || status=1
done

cp "$work"/lumenquill*_"${version}"_"${arch}".{deb,buildinfo,changes} "$work/lumenquill_${version}".{dsc,tar.xz} \
    "$output/"
echo "== packages in $output =="
ls -l "$output"
exit "$status"
