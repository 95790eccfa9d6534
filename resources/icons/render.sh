#!/bin/sh
# Renders the hicolor PNG sizes from corvex.svg (needs rsvg-convert, Debian package
# librsvg2-bin). The PNGs are committed, so the build itself needs no converter.
set -eu
cd "$(dirname "$0")"
for size in 16 22 24 32 48 64 128 256; do
  mkdir -p "hicolor/${size}x${size}/apps"
  rsvg-convert -w "$size" -h "$size" corvex.svg -o "hicolor/${size}x${size}/apps/corvex.png"
done
