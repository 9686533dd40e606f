#!/bin/sh
# Writes a PNG of a Win32 OpenGL window under Wine. Wine draws such a window into an X window of its own that it
# keeps off the screen (a child of a 1x1 holder window at -1,-1), so the picture is taken of that X window, found by
# its size. The X server gives out only the part inside the screen: the window's top row and left column are
# missing and are black in the picture. The PNG appears under its name only when the window shows more than two
# colours (drawn: the black edge and a plain background, which an editor shows before its first frame, are not);
# <png>.done appears when the attempt is over, either way.
#   capture-gl-window.sh <width> <height> <png>
width="$1" height="$2" png="$3"
rm -f "$png" "$png.done" "$png.tmp"
window="$(xwininfo -root -tree 2>/dev/null | awk -v size="${width}x${height}+0+0" '
    /^     0x/ { holder = ($NF == "+-1+-1" && $(NF - 1) == "1x1+-1+-1") }
    /^        0x/ && holder && $(NF - 1) == size { print $1; exit }')"
if [ -n "$window" ] && import -window "$window" "png:$png.tmp" 2>/dev/null \
    && convert "$png.tmp" -background black -gravity southeast -extent "${width}x${height}" "png:$png.tmp" \
    && [ "$(convert "$png.tmp" -format '%k' info: 2>/dev/null)" -gt 2 ] 2>/dev/null; then
    mv "$png.tmp" "$png"
fi
rm -f "$png.tmp"
touch "$png.done"
