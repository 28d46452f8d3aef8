#!/bin/sh
# Draws the updater's three icons (16 x 16 and 32 x 32 in each file) with ImageMagick: the
# program icon (a blue globe), ICON1 (green: the last update's reply is in) and ICON2 (orange
# with an arrow: an update is under way). The .ico files are kept in the tree; run this only to
# change them.
set -e
cd "$(dirname "$0")"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

globe() { # size colour
    s=$1; h=$((s / 2)); q=$((s / 4))
    convert -size "${s}x${s}" xc:none -fill "$2" -stroke black -strokewidth 1 \
        -draw "circle $h,$h $h,1" -fill none -stroke white \
        -draw "ellipse $h,$h $q,$((h - 2)) 0,360" -draw "line 2,$h $((s - 3)),$h" \
        "PNG32:$work/$s.png"
}
arrow() { # size colour
    s=$1; h=$((s / 2)); q=$((s / 4))
    convert -size "${s}x${s}" xc:none -fill "$2" -stroke black -strokewidth 1 \
        -draw "roundrectangle 1,1 $((s - 2)),$((s - 2)) $q,$q" -fill white -stroke none \
        -draw "polygon $h,2 $((s - 3)),$((h + 1)) $((h + q / 2)),$((h + 1)) $((h + q / 2)),$((s - 3)) $((h - q / 2)),$((s - 3)) $((h - q / 2)),$((h + 1)) 2,$((h + 1))" \
        "PNG32:$work/$s.png"
}
check() { # size colour
    s=$1; h=$((s / 2)); q=$((s / 4))
    convert -size "${s}x${s}" xc:none -fill "$2" -stroke black -strokewidth 1 \
        -draw "circle $h,$h $h,1" -fill none -stroke white -strokewidth $((s / 8 + 1)) \
        -draw "polyline $q,$h $((h - 1)),$((s - q - 1)) $((s - q)),$q" \
        "PNG32:$work/$s.png"
}
make() { # file shape colour
    "$2" 16 "$3"; "$2" 32 "$3"
    convert "$work/16.png" "$work/32.png" "$1"
}
make ipkeep.ico globe "#2060d0"
make icon1.ico check "#20a040"
make icon2.ico arrow "#e07000"
