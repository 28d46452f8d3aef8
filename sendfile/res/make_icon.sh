#!/bin/sh
# Draws sendfile.ico (16 x 16 and 32 x 32): a page with an arrow across it, with ImageMagick.
# The .ico file is kept in the tree; run this only to change it.
set -e
cd "$(dirname "$0")"
for size in 16 32; do
    s=$size; m=$((s / 2)); q=$((s / 4))
    convert -size "${s}x${s}" xc:none \
        -fill white -stroke black -strokewidth 1 -draw "rectangle $q,1 $((s - q)),$((s - 2))" \
        -fill "#1a7f37" -stroke none \
        -draw "polygon 1,$((m - 2)) $((m + 1)),$((m - 2)) $((m + 1)),$((q - 1)) $((s - 1)),$m $((m + 1)),$((s - q + 1)) $((m + 1)),$((m + 2)) 1,$((m + 2))" \
        "PNG32:/tmp/sendfile_icon_$size.png"
done
convert /tmp/sendfile_icon_16.png /tmp/sendfile_icon_32.png sendfile.ico
rm -f /tmp/sendfile_icon_16.png /tmp/sendfile_icon_32.png
