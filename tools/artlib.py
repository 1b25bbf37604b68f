"""Small drawing kit for Siteloom's shipped artwork (standard library only).

A Canvas holds RGBA pixels; the painters draw filled rectangles, lines,
ellipses, polygons, bevels and text in a built-in 5 x 7 pixel font.  The
writers store a canvas as an 8-bit BMP, a GIF89a (with an optional
transparent colour) or an RGBA PNG.  Every picture the program ships is
made with these functions, so the artwork can be changed and rebuilt.
"""

import struct
import zlib

TRANSPARENT = (0, 0, 0, 0)


def rgb(value, alpha=255):
    """0xRRGGBB -> (r, g, b, a)."""
    return ((value >> 16) & 255, (value >> 8) & 255, value & 255, alpha)


class Canvas:
    def __init__(self, width, height, fill=TRANSPARENT):
        self.width = width
        self.height = height
        self.px = [fill] * (width * height)

    def get(self, x, y):
        return self.px[y * self.width + x]

    def set(self, x, y, c):
        if 0 <= x < self.width and 0 <= y < self.height:
            self.px[y * self.width + x] = c

    def fill(self, x0, y0, x1, y1, c):
        """Fills the rectangle x0 <= x < x1, y0 <= y < y1."""
        x0, y0 = max(0, x0), max(0, y0)
        x1, y1 = min(self.width, x1), min(self.height, y1)
        for y in range(y0, y1):
            row = y * self.width
            for x in range(x0, x1):
                self.px[row + x] = c

    def frame(self, x0, y0, x1, y1, c, width=1):
        """Outline of the rectangle x0 <= x < x1, y0 <= y < y1."""
        self.fill(x0, y0, x1, y0 + width, c)
        self.fill(x0, y1 - width, x1, y1, c)
        self.fill(x0, y0, x0 + width, y1, c)
        self.fill(x1 - width, y0, x1, y1, c)

    def line(self, x0, y0, x1, y1, c, width=1):
        dx, dy = abs(x1 - x0), -abs(y1 - y0)
        sx = 1 if x0 < x1 else -1
        sy = 1 if y0 < y1 else -1
        err = dx + dy
        while True:
            self.fill(x0, y0, x0 + width, y0 + width, c)
            if x0 == x1 and y0 == y1:
                break
            e2 = 2 * err
            if e2 >= dy:
                err += dy
                x0 += sx
            if e2 <= dx:
                err += dx
                y0 += sy

    def ellipse(self, x0, y0, x1, y1, c, outline=None):
        """Filled ellipse inside the box x0 <= x < x1, y0 <= y < y1."""
        cx, cy = (x0 + x1 - 1) / 2.0, (y0 + y1 - 1) / 2.0
        rx, ry = (x1 - x0) / 2.0, (y1 - y0) / 2.0
        for y in range(y0, y1):
            for x in range(x0, x1):
                d = ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2
                if d <= 1.0:
                    inner = ((x - cx) / max(rx - 1, 0.5)) ** 2 + ((y - cy) / max(ry - 1, 0.5)) ** 2
                    if outline is not None and inner > 1.0:
                        self.set(x, y, outline)
                    elif c is not None:
                        self.set(x, y, c)

    def polygon(self, pts, c):
        """Filled polygon (even-odd rule, pixel centres)."""
        ys = [p[1] for p in pts]
        for y in range(max(0, int(min(ys))), min(self.height, int(max(ys)) + 1)):
            yc = y + 0.5
            xs = []
            n = len(pts)
            for i in range(n):
                (ax, ay), (bx, by) = pts[i], pts[(i + 1) % n]
                if (ay <= yc < by) or (by <= yc < ay):
                    xs.append(ax + (yc - ay) * (bx - ax) / (by - ay))
            xs.sort()
            for i in range(0, len(xs) - 1, 2):
                for x in range(int(xs[i] + 0.5), int(xs[i + 1] + 0.5)):
                    self.set(x, y, c)

    def bevel(self, x0, y0, x1, y1, raised=True, light=rgb(0xFFFFFF), dark=rgb(0x808080),
              darker=rgb(0x000000)):
        """A two-pixel three-dimensional edge around the rectangle."""
        hi, lo = (light, darker) if raised else (darker, light)
        mid = dark
        self.fill(x0, y0, x1 - 1, y0 + 1, hi)
        self.fill(x0, y0, x0 + 1, y1 - 1, hi)
        self.fill(x0, y1 - 1, x1, y1, lo)
        self.fill(x1 - 1, y0, x1, y1, lo)
        if raised:
            self.fill(x0 + 1, y1 - 2, x1 - 1, y1 - 1, mid)
            self.fill(x1 - 2, y0 + 1, x1 - 1, y1 - 1, mid)
        else:
            self.fill(x0 + 1, y0 + 1, x1 - 1, y0 + 2, mid)
            self.fill(x0 + 1, y0 + 1, x0 + 2, y1 - 1, mid)

    def blit(self, src, x, y):
        """Copies src over this canvas; fully transparent source pixels are skipped."""
        for sy in range(src.height):
            for sx in range(src.width):
                p = src.get(sx, sy)
                if p[3] >= 128:
                    self.set(x + sx, y + sy, (p[0], p[1], p[2], 255))

    def crop(self, x, y, w, h):
        out = Canvas(w, h)
        for yy in range(h):
            for xx in range(w):
                out.px[yy * w + xx] = self.get(x + xx, y + yy)
        return out

    def map(self, fn):
        out = Canvas(self.width, self.height)
        out.px = [fn(p) for p in self.px]
        return out

    # text -----------------------------------------------------------------

    def text(self, x, y, s, c, scale=1, bold=False):
        """Draws s with its top-left corner at x, y; returns the width drawn."""
        cx = x
        for ch in s:
            rows = glyph(ch)
            for r, bits in enumerate(rows):
                for col, b in enumerate(bits):
                    if b == "#":
                        self.fill(cx + col * scale, y + r * scale,
                                  cx + (col + 1) * scale + (scale if bold else 0),
                                  y + (r + 1) * scale, c)
            cx += advance(ch, scale, bold)
        return cx - x

    def text_centred(self, x0, y0, x1, y1, s, c, scale=1, bold=False):
        w = text_width(s, scale, bold)
        h = 7 * scale
        return self.text(x0 + (x1 - x0 - w) // 2, y0 + (y1 - y0 - h) // 2, s, c, scale, bold)


# The pixel font: 5 columns, 7 rows above the baseline, two rows of descender.
_FONT = {
    "A": ".###.|#...#|#...#|#####|#...#|#...#|#...#",
    "B": "####.|#...#|#...#|####.|#...#|#...#|####.",
    "C": ".###.|#...#|#....|#....|#....|#...#|.###.",
    "D": "####.|#...#|#...#|#...#|#...#|#...#|####.",
    "E": "#####|#....|#....|####.|#....|#....|#####",
    "F": "#####|#....|#....|####.|#....|#....|#....",
    "G": ".###.|#...#|#....|#.###|#...#|#...#|.####",
    "H": "#...#|#...#|#...#|#####|#...#|#...#|#...#",
    "I": ".###.|..#..|..#..|..#..|..#..|..#..|.###.",
    "J": "..###|...#.|...#.|...#.|...#.|#..#.|.##..",
    "K": "#...#|#..#.|#.#..|##...|#.#..|#..#.|#...#",
    "L": "#....|#....|#....|#....|#....|#....|#####",
    "M": "#...#|##.##|#.#.#|#.#.#|#...#|#...#|#...#",
    "N": "#...#|#...#|##..#|#.#.#|#..##|#...#|#...#",
    "O": ".###.|#...#|#...#|#...#|#...#|#...#|.###.",
    "P": "####.|#...#|#...#|####.|#....|#....|#....",
    "Q": ".###.|#...#|#...#|#...#|#.#.#|#..#.|.##.#",
    "R": "####.|#...#|#...#|####.|#.#..|#..#.|#...#",
    "S": ".####|#....|#....|.###.|....#|....#|####.",
    "T": "#####|..#..|..#..|..#..|..#..|..#..|..#..",
    "U": "#...#|#...#|#...#|#...#|#...#|#...#|.###.",
    "V": "#...#|#...#|#...#|#...#|#...#|.#.#.|..#..",
    "W": "#...#|#...#|#...#|#.#.#|#.#.#|#.#.#|.#.#.",
    "X": "#...#|#...#|.#.#.|..#..|.#.#.|#...#|#...#",
    "Y": "#...#|#...#|.#.#.|..#..|..#..|..#..|..#..",
    "Z": "#####|....#|...#.|..#..|.#...|#....|#####",
    "a": ".....|.....|.###.|....#|.####|#...#|.####",
    "b": "#....|#....|#.##.|##..#|#...#|#...#|####.",
    "c": ".....|.....|.###.|#....|#....|#...#|.###.",
    "d": "....#|....#|.##.#|#..##|#...#|#...#|.####",
    "e": ".....|.....|.###.|#...#|#####|#....|.###.",
    "f": "..##.|.#..#|.#...|###..|.#...|.#...|.#...",
    "g": ".....|.....|.####|#...#|#...#|#...#|.####|....#|.###.",
    "h": "#....|#....|#.##.|##..#|#...#|#...#|#...#",
    "i": "..#..|.....|.##..|..#..|..#..|..#..|.###.",
    "j": "...#.|.....|..##.|...#.|...#.|...#.|...#.|#..#.|.##..",
    "k": "#....|#....|#..#.|#.#..|##...|#.#..|#..#.",
    "l": ".##..|..#..|..#..|..#..|..#..|..#..|.###.",
    "m": ".....|.....|##.#.|#.#.#|#.#.#|#.#.#|#.#.#",
    "n": ".....|.....|#.##.|##..#|#...#|#...#|#...#",
    "o": ".....|.....|.###.|#...#|#...#|#...#|.###.",
    "p": ".....|.....|####.|#...#|#...#|#...#|####.|#....|#....",
    "q": ".....|.....|.####|#...#|#...#|#...#|.####|....#|....#",
    "r": ".....|.....|#.##.|##..#|#....|#....|#....",
    "s": ".....|.....|.###.|#....|.###.|....#|####.",
    "t": ".#...|.#...|###..|.#...|.#...|.#..#|..##.",
    "u": ".....|.....|#...#|#...#|#...#|#..##|.##.#",
    "v": ".....|.....|#...#|#...#|#...#|.#.#.|..#..",
    "w": ".....|.....|#...#|#...#|#.#.#|#.#.#|.#.#.",
    "x": ".....|.....|#...#|.#.#.|..#..|.#.#.|#...#",
    "y": ".....|.....|#...#|#...#|#...#|#...#|.####|....#|.###.",
    "z": ".....|.....|#####|...#.|..#..|.#...|#####",
    "0": ".###.|#...#|#..##|#.#.#|##..#|#...#|.###.",
    "1": "..#..|.##..|..#..|..#..|..#..|..#..|.###.",
    "2": ".###.|#...#|....#|...#.|..#..|.#...|#####",
    "3": "#####|...#.|..#..|...#.|....#|#...#|.###.",
    "4": "...#.|..##.|.#.#.|#..#.|#####|...#.|...#.",
    "5": "#####|#....|####.|....#|....#|#...#|.###.",
    "6": "..##.|.#...|#....|####.|#...#|#...#|.###.",
    "7": "#####|....#|...#.|..#..|.#...|.#...|.#...",
    "8": ".###.|#...#|#...#|.###.|#...#|#...#|.###.",
    "9": ".###.|#...#|#...#|.####|....#|...#.|.##..",
    " ": ".....|.....|.....|.....|.....|.....|.....",
    ".": ".....|.....|.....|.....|.....|.##..|.##..",
    ",": ".....|.....|.....|.....|.##..|..#..|.#...",
    ":": ".....|.##..|.##..|.....|.##..|.##..|.....",
    ";": ".....|.##..|.##..|.....|.##..|..#..|.#...",
    "-": ".....|.....|.....|#####|.....|.....|.....",
    "_": ".....|.....|.....|.....|.....|.....|#####",
    "(": "...#.|..#..|.#...|.#...|.#...|..#..|...#.",
    ")": ".#...|..#..|...#.|...#.|...#.|..#..|.#...",
    "/": ".....|....#|...#.|..#..|.#...|#....|.....",
    "&": ".##..|#..#.|#.#..|.#...|#.#.#|#..#.|.##.#",
    "'": "..#..|..#..|.#...|.....|.....|.....|.....",
    '"': ".#.#.|.#.#.|.....|.....|.....|.....|.....",
    "!": "..#..|..#..|..#..|..#..|..#..|.....|..#..",
    "?": ".###.|#...#|....#|...#.|..#..|.....|..#..",
    "+": ".....|..#..|..#..|#####|..#..|..#..|.....",
    "=": ".....|.....|#####|.....|#####|.....|.....",
    "#": ".#.#.|.#.#.|#####|.#.#.|#####|.#.#.|.#.#.",
    "*": ".....|..#..|#.#.#|.###.|#.#.#|..#..|.....",
    "<": "...#.|..#..|.#...|#....|.#...|..#..|...#.",
    ">": ".#...|..#..|...#.|....#|...#.|..#..|.#...",
    "%": "##...|##..#|...#.|..#..|.#...|#..##|...##",
    "@": ".###.|#...#|....#|.##.#|#.#.#|#.#.#|.###.",
    "[": ".###.|.#...|.#...|.#...|.#...|.#...|.###.",
    "]": ".###.|...#.|...#.|...#.|...#.|...#.|.###.",
}
_BOX = "#####|#...#|#...#|#...#|#...#|#...#|#####"


def glyph(ch):
    return _FONT.get(ch, _BOX).split("|")


def advance(ch, scale=1, bold=False):
    return (6 + (1 if bold else 0)) * scale


def text_width(s, scale=1, bold=False):
    """Width of s without the space after its last letter."""
    if not s:
        return 0
    return len(s) * advance("x", scale, bold) - scale


# writers -----------------------------------------------------------------

def _palette(canvas, transparent_slot=False):
    colours = []
    index = {}
    for p in canvas.px:
        if transparent_slot and p[3] < 128:
            continue
        key = p[:3]
        if key not in index:
            index[key] = len(colours)
            colours.append(key)
    return colours, index


def write_bmp8(path, canvas):
    """An uncompressed 8-bit Windows BMP (BITMAPINFOHEADER, bottom-up rows)."""
    colours, index = _palette(canvas)
    if len(colours) > 256:
        raise ValueError("%s: %d colours, a BMP of 8 bits holds 256" % (path, len(colours)))
    colours += [(0, 0, 0)] * (256 - len(colours))
    stride = (canvas.width + 3) & ~3
    pixels = bytearray()
    for y in range(canvas.height - 1, -1, -1):
        row = bytes(index[canvas.get(x, y)[:3]] for x in range(canvas.width))
        pixels += row + b"\0" * (stride - canvas.width)
    palette = b"".join(bytes((b, g, r, 0)) for (r, g, b) in colours)
    offset = 14 + 40 + len(palette)
    header = struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, canvas.width, canvas.height, 1, 8, 0,
                       len(pixels), 2835, 2835, 256, 0)
    with open(path, "wb") as f:
        f.write(header + info + palette + pixels)


def _lzw(indices, min_code_size):
    """GIF's variable-width LZW, with a clear code whenever the table fills."""
    clear = 1 << min_code_size
    end = clear + 1
    out = bytearray()
    bitbuf = 0
    nbits = 0

    def emit(code, width):
        nonlocal bitbuf, nbits
        bitbuf |= code << nbits
        nbits += width
        while nbits >= 8:
            out.append(bitbuf & 255)
            bitbuf >>= 8
            nbits -= 8

    width = min_code_size + 1
    table = {}
    next_code = end + 1
    emit(clear, width)
    prefix = None
    for k in indices:
        if prefix is None:
            prefix = k
            continue
        key = (prefix, k)
        if key in table:
            prefix = table[key]
            continue
        emit(prefix, width)
        if next_code < 4096:
            table[key] = next_code
            next_code += 1
            if next_code > (1 << width) and width < 12:
                width += 1
        else:
            emit(clear, width)
            table = {}
            next_code = end + 1
            width = min_code_size + 1
        prefix = k
    if prefix is not None:
        emit(prefix, width)
        # The reader counts a table entry for every code it reads, the last
        # one included, so the end code may already need the wider width.
        if next_code < 4096:
            next_code += 1
            if next_code > (1 << width) and width < 12:
                width += 1
    emit(end, width)
    if nbits:
        out.append(bitbuf & 255)
    return bytes(out)


def write_gif(path, canvas, interlace=False):
    """A GIF89a; pixels with alpha below 128 become the transparent colour."""
    has_alpha = any(p[3] < 128 for p in canvas.px)
    colours, index = _palette(canvas, transparent_slot=has_alpha)
    trans = None
    if has_alpha:
        trans = len(colours)
        colours.append((255, 255, 255))
    if len(colours) > 256:
        raise ValueError("%s: %d colours, a GIF holds 256" % (path, len(colours)))
    bits = 1
    while (1 << bits) < len(colours):
        bits += 1
    colours += [(0, 0, 0)] * ((1 << bits) - len(colours))
    rows = list(range(canvas.height))
    if interlace:
        rows = (list(range(0, canvas.height, 8)) + list(range(4, canvas.height, 8)) +
                list(range(2, canvas.height, 4)) + list(range(1, canvas.height, 2)))
    indices = []
    for y in rows:
        for x in range(canvas.width):
            p = canvas.get(x, y)
            indices.append(trans if (has_alpha and p[3] < 128) else index[p[:3]])
    out = bytearray(b"GIF89a")
    out += struct.pack("<HHBBB", canvas.width, canvas.height, 0x80 | ((bits - 1) << 4) | (bits - 1), 0, 0)
    out += b"".join(bytes(c) for c in colours)
    if has_alpha:
        out += struct.pack("<BBBBHBB", 0x21, 0xF9, 4, 1, 0, trans, 0)
    out += struct.pack("<BHHHHB", 0x2C, 0, 0, canvas.width, canvas.height, 0x40 if interlace else 0)
    min_code = max(2, bits)
    data = _lzw(indices, min_code)
    out.append(min_code)
    for i in range(0, len(data), 255):
        chunk = data[i:i + 255]
        out.append(len(chunk))
        out += chunk
    out += b"\0;"
    with open(path, "wb") as f:
        f.write(out)


def write_png(path, canvas):
    """An RGBA PNG, 8 bits per channel."""
    raw = bytearray()
    for y in range(canvas.height):
        raw.append(0)
        for x in range(canvas.width):
            raw += bytes(canvas.get(x, y))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    ihdr = struct.pack(">IIBBBBB", canvas.width, canvas.height, 8, 6, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) +
                chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))
