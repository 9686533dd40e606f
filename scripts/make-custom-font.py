#!/usr/bin/python3
"""Builds resources/OpenSans-Regular-Custom.ttf: the regular face with the interface's icon glyphs added.

U+0700 and U+0701 are the left and right mouse-button symbols used in tooltips; U+06FD to U+06FF and U+0708 to
U+070E hold simple shapes. Run with Debian's python3 (python3-fonttools):

    /usr/bin/python3 scripts/make-custom-font.py resources/OpenSans-Regular.ttf resources/OpenSans-Regular-Custom.ttf
"""
import math
import sys

from fontTools.pens.reverseContourPen import ReverseContourPen
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import TTFont

ADVANCE = 1300
STROKE = 100


def rounded_rect(pen, x0, y0, x1, y1, r, clockwise=True):
    target = pen if clockwise else ReverseContourPen(pen)
    target.moveTo((x0, y0 + r))
    target.lineTo((x0, y1 - r))
    target.qCurveTo((x0, y1), (x0 + r, y1))
    target.lineTo((x1 - r, y1))
    target.qCurveTo((x1, y1), (x1, y1 - r))
    target.lineTo((x1, y0 + r))
    target.qCurveTo((x1, y0), (x1 - r, y0))
    target.lineTo((x0 + r, y0))
    target.qCurveTo((x0, y0), (x0, y0 + r))
    target.closePath()


def rect(pen, x0, y0, x1, y1):
    pen.moveTo((x0, y0))
    pen.lineTo((x0, y1))
    pen.lineTo((x1, y1))
    pen.lineTo((x1, y0))
    pen.closePath()


def polygon(pen, points):
    """A closed polygon; the points are given clockwise (y upwards)."""
    pen.moveTo(points[0])
    for p in points[1:]:
        pen.lineTo(p)
    pen.closePath()


def regular_polygon(cx, cy, radius, corners, rotation=0.0):
    # Clockwise: walk the angles downwards.
    return [(round(cx + radius * math.cos(rotation - 2 * math.pi * i / corners)),
             round(cy + radius * math.sin(rotation - 2 * math.pi * i / corners))) for i in range(corners)]


def mouse(pen, pressed_side):
    """A mouse seen from above: rounded body, the two buttons divided, the pressed one filled."""
    x0, y0, x1, y1 = 200, -100, 1100, 1400
    split_y = 800
    mid_x = (x0 + x1) // 2
    rounded_rect(pen, x0, y0, x1, y1, 400)
    rounded_rect(pen, x0 + STROKE, y0 + STROKE, x1 - STROKE, y1 - STROKE, 300, clockwise=False)
    rect(pen, x0 + STROKE // 2, split_y - STROKE // 2, x1 - STROKE // 2, split_y + STROKE // 2)
    rect(pen, mid_x - STROKE // 2, split_y, mid_x + STROKE // 2, y1 - STROKE // 2)
    if pressed_side == "left":
        polygon(pen, [(x0 + STROKE // 2, split_y), (x0 + STROKE // 2, y1 - 250), (x0 + 250, y1 - STROKE // 2),
                      (mid_x, y1 - STROKE // 2), (mid_x, split_y)])
    else:
        polygon(pen, [(mid_x, split_y), (mid_x, y1 - STROKE // 2), (x1 - 250, y1 - STROKE // 2),
                      (x1 - STROKE // 2, y1 - 250), (x1 - STROKE // 2, split_y)])


def shape(kind):
    def draw(pen):
        cx, cy, r = ADVANCE // 2, 650, 500
        if kind == "circle":
            polygon(pen, regular_polygon(cx, cy, r, 32, math.pi / 2))
        elif kind == "square":
            rect(pen, cx - r + 80, cy - r + 80, cx + r - 80, cy + r - 80)
        elif kind == "triangle-up":
            polygon(pen, regular_polygon(cx, cy - 100, r + 100, 3, math.pi / 2))
        elif kind == "triangle-down":
            polygon(pen, regular_polygon(cx, cy + 100, r + 100, 3, -math.pi / 2))
        elif kind == "diamond":
            polygon(pen, regular_polygon(cx, cy, r, 4, math.pi / 2))
        elif kind == "ring":
            polygon(pen, regular_polygon(cx, cy, r, 32, math.pi / 2))
            inner = regular_polygon(cx, cy, r - STROKE * 1.5, 32, math.pi / 2)
            polygon(pen, list(reversed(inner)))
        elif kind == "plus":
            rect(pen, cx - STROKE, cy - r, cx + STROKE, cy + r)
            rect(pen, cx - r, cy - STROKE, cx + r, cy + STROKE)
        elif kind == "minus":
            rect(pen, cx - r, cy - STROKE, cx + r, cy + STROKE)
        elif kind == "bars":
            for i in range(3):
                y = cy - r + 100 + i * 350
                rect(pen, cx - r, y, cx + r, y + STROKE * 2)
        elif kind == "arrow-left":
            polygon(pen, [(cx - r, cy), (cx, cy + r), (cx, cy + STROKE), (cx + r, cy + STROKE),
                          (cx + r, cy - STROKE), (cx, cy - STROKE), (cx, cy - r)])
        elif kind == "arrow-right":
            polygon(pen, [(cx + r, cy), (cx, cy - r), (cx, cy - STROKE), (cx - r, cy - STROKE),
                          (cx - r, cy + STROKE), (cx, cy + STROKE), (cx, cy + r)])
        else:
            raise ValueError(kind)
    return draw


ICONS = {
    0x06FD: shape("circle"),
    0x06FE: shape("square"),
    0x06FF: shape("diamond"),
    0x0700: lambda pen: mouse(pen, "left"),
    0x0701: lambda pen: mouse(pen, "right"),
    0x0708: shape("triangle-up"),
    0x0709: shape("triangle-down"),
    0x070A: shape("ring"),
    0x070B: shape("plus"),
    0x070C: shape("minus"),
    0x070D: shape("arrow-left"),
    0x070E: shape("arrow-right"),
}


def main(source, destination):
    font = TTFont(source)
    # Tables that describe or sign the original glyph set only.
    for tag in ("DSIG", "hdmx", "LTSH", "VDMX"):
        if tag in font:
            del font[tag]

    glyph_order = font.getGlyphOrder()
    glyf = font["glyf"]
    hmtx = font["hmtx"]
    for code_point, draw in ICONS.items():
        name = "uni%04X" % code_point
        pen = TTGlyphPen(None)
        draw(pen)
        glyph = pen.glyph()
        glyph.recalcBounds(glyf)
        glyph_order.append(name)
        glyf[name] = glyph
        hmtx[name] = (ADVANCE, glyph.xMin)
        for table in font["cmap"].tables:
            if table.isUnicode():
                table.cmap[code_point] = name
    font.setGlyphOrder(glyph_order)
    font["maxp"].numGlyphs = len(glyph_order)

    for record in font["name"].names:
        if record.nameID in (1, 4, 16):
            record.string = "Open Sans Custom" + ("" if record.nameID != 4 else " Regular")
        elif record.nameID == 6:
            record.string = "OpenSansCustom-Regular"
    font.save(destination)


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
