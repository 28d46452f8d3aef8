#!/bin/sh
# Draws the four tray and window icons (16 x 16 and 32 x 32 in each file) with ImageMagick.
# The .ico files are kept in the tree; run this only to change them.
set -e
cd "$(dirname "$0")"
draw() { # file colour size
    convert -size "$3x$3" xc:none -fill "$2" -stroke black -strokewidth 1 \
        -draw "circle $(($3 / 2)),$(($3 / 2)) $(($3 / 2)),1" \
        -fill white -stroke none -draw "circle $(($3 / 2)),$(($3 / 2)) $(($3 / 2)),$(($3 / 4))" \
        -fill "$2" -draw "rectangle $(($3 / 2)),$(($3 / 2)) $(($3 - 3)),$(($3 - 3))" \
        "PNG32:$1"
}
i=1
for colour in "#d02020" "#2060d0" "#20a040" "#d0a000"; do
    draw "/tmp/qb_icon_32.png" "$colour" 32
    draw "/tmp/qb_icon_16.png" "$colour" 16
    convert /tmp/qb_icon_16.png /tmp/qb_icon_32.png "ico_qbly_$i.ico"
    i=$((i + 1))
done
rm -f /tmp/qb_icon_16.png /tmp/qb_icon_32.png
