#!/usr/bin/env bash
# Draws the application icon's PNG sizes from data/icons/tabulon.svg (rsvg-convert, from
# librsvg2-bin: bash scripts/setup.sh --icons). The PNGs are kept in the repository, so the
# build needs no SVG renderer; run this after changing the SVG.
set -euo pipefail
cd "$(dirname "$0")/../data/icons"
for size in 16 22 24 32 48 64 128 256; do
    rsvg-convert --width "$size" --height "$size" tabulon.svg --output "tabulon-$size.png"
done
