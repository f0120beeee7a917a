#!/bin/sh
# SPDX-FileCopyrightText: 2026 Lumenquill Software
# SPDX-License-Identifier: GPL-2.0-or-later
# Regenerate the application icon PNGs from resources/icons/lumenquill.svg.
# Run by hand after editing the SVG; the PNGs are committed, the build does
# not run this.
#
# Needs: rsvg-convert (Debian: librsvg2-bin) and ImageMagick's convert.
#
#   lumenquill-{16,24,32,48,128,256}.png   32-bit RGBA, transparent background
set -eu

here=$(cd "$(dirname "$0")" && pwd)
icons="$here/../resources/icons"
svg="$icons/lumenquill.svg"

for tool in rsvg-convert convert; do
    command -v "$tool" >/dev/null 2>&1 || {
        echo "make-icons.sh: '$tool' not found (apt-get install librsvg2-bin imagemagick)" >&2
        exit 1
    }
done

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT INT TERM

# Strip text/time chunks so that re-running gives byte-identical files.
strip='-strip -define png:exclude-chunks=date,time'

for size in 16 24 32 48 128 256; do
    rsvg-convert -w "$size" -h "$size" -f png "$svg" -o "$tmp/$size.png"
    # shellcheck disable=SC2086
    convert "$tmp/$size.png" $strip -define png:color-type=6 \
        -define png:bit-depth=8 "PNG32:$icons/lumenquill-$size.png"
done

for f in "$icons"/lumenquill-*.png; do
    identify -format '%f: %wx%h %[channels] %[bit-depth]-bit\n' "$f"
done
