#!/usr/bin/env bash
# Writes the icon's PNG files for the desktop's icon theme. Run by hand after
# changing the drawing (needs ImageMagick); the PNG files are kept in git, so
# building needs no drawing tool. 16, 32 and 64 pixels are the window icon's
# own pixels, drawn by hand; the other sizes come from the SVG.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"
for n in 16 32 64; do
  convert "pintaluz-$n.xpm" -strip "png32:pintaluz-$n.png"
done
for n in 22 24 48 128 256; do
  convert -background none -density $((72 * n / 64)) pintaluz.svg -resize "${n}x${n}" -strip "png32:pintaluz-$n.png"
done
