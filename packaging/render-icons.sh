#!/usr/bin/env bash
# Renders the icon's bitmaps from packaging/korvel.svg. The results are kept in the repository,
# so building Korvel needs neither tool; run this only after changing the picture.
#   needs: rsvg-convert (Debian librsvg2-bin) and ImageMagick's convert
set -euo pipefail
cd "$(dirname "$0")"

for size in 16 32 48 256; do
  rsvg-convert -w "$size" -h "$size" korvel.svg -o "icons/korvel-$size.png"
done
# The Windows icon: 32 x 32 and 16 x 16 in 16 colours, as the program file carries it.
convert icons/korvel-32.png icons/korvel-16.png -background none -colors 16 -type Palette \
  windows/korvel.ico
