#!/usr/bin/env python3
"""Draws the program's icon for the desktop's icon theme.

    python3 tools/make_icons.py [PACKAGING_DIR]   (default: packaging/ beside tools/)

Writes icons/hicolor/NxN/apps/siteloom.png for N = 16, 32, 48, 64, 128 and
256, and icons/hicolor/scalable/apps/siteloom.svg: the woven mark of
res/icon_app_*.png, each grid unit drawn as a block of N / 16 pixels (one
square of the 16-unit SVG), so every size is the same picture without blurring.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import icons as I  # noqa: E402
from artlib import write_png  # noqa: E402

SIZES = (16, 32, 48, 64, 128, 256)


class SvgPen:
    """Records the grid squares a painter fills, as SVG rectangles."""

    def __init__(self):
        self.rects = []

    def r(self, x0, y0, x1, y1, c):
        self.rects.append((x0, y0, x1 - x0 + 1, y1 - y0 + 1, c))

    def svg(self):
        lines = ['<?xml version="1.0" encoding="UTF-8"?>',
                 '<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256" viewBox="0 0 16 16"'
                 ' shape-rendering="crispEdges">',
                 '  <title>Siteloom</title>']
        for x, y, w, h, (red, green, blue, alpha) in self.rects:
            if alpha == 0:
                continue
            opacity = '' if alpha == 255 else ' fill-opacity="%.3f"' % (alpha / 255)
            lines.append('  <rect x="%d" y="%d" width="%d" height="%d" fill="#%02x%02x%02x"%s/>'
                         % (x, y, w, h, red, green, blue, opacity))
        lines.append('</svg>')
        return '\n'.join(lines) + '\n'


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    packaging = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "packaging")
    hicolor = os.path.join(packaging, "icons", "hicolor")
    for size in SIZES:
        folder = os.path.join(hicolor, "%dx%d" % (size, size), "apps")
        os.makedirs(folder, exist_ok=True)
        write_png(os.path.join(folder, "siteloom.png"), I.draw(I.i_app, size))
    pen = SvgPen()
    I.i_app(pen)
    folder = os.path.join(hicolor, "scalable", "apps")
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "siteloom.svg"), "w", encoding="utf-8") as out:
        out.write(pen.svg())


if __name__ == "__main__":
    main()
