"""Siteloom's icons, drawn on a 16-unit grid and scaled by whole pixels.

Each painter takes a Pen: a canvas, an origin and a scale k (1 gives a 16 x 16
icon, 2 a 32 x 32 one).  Coordinates are grid cells, both ends included.
"""

from artlib import Canvas, rgb

BLACK = rgb(0x000000)
DGREY = rgb(0x404040)
GREY = rgb(0x808080)
LGREY = rgb(0xC0C0C0)
SILVER = rgb(0xE0E0E0)
WHITE = rgb(0xFFFFFF)
NAVY = rgb(0x000080)
BLUE = rgb(0x2060D0)
SKY = rgb(0xA0C8F0)
TEAL = rgb(0x008080)
GREEN = rgb(0x20A020)
DGREEN = rgb(0x006000)
LIME = rgb(0x40FF40)
YELLOW = rgb(0xFFD040)
DYELLOW = rgb(0xB08000)
ORANGE = rgb(0xF08020)
RED = rgb(0xD02020)
DRED = rgb(0x800000)
BROWN = rgb(0x905020)
CLEAR = (0, 0, 0, 0)


class Pen:
    def __init__(self, canvas, ox=0, oy=0, k=1):
        self.c, self.ox, self.oy, self.k = canvas, ox, oy, k

    def _x(self, x):
        return self.ox + x * self.k

    def _y(self, y):
        return self.oy + y * self.k

    def r(self, x0, y0, x1, y1, c):
        self.c.fill(self._x(x0), self._y(y0), self._x(x1 + 1), self._y(y1 + 1), c)

    def fr(self, x0, y0, x1, y1, c):
        self.r(x0, y0, x1, y0, c)
        self.r(x0, y1, x1, y1, c)
        self.r(x0, y0, x0, y1, c)
        self.r(x1, y0, x1, y1, c)

    def ln(self, x0, y0, x1, y1, c):
        self.c.line(self._x(x0), self._y(y0), self._x(x1), self._y(y1), c, self.k)

    def el(self, x0, y0, x1, y1, c, outline=None):
        k = self.k
        if outline is not None and k > 1:
            # A thicker ring at larger sizes: the outline, then the fill inside it.
            self.c.ellipse(self._x(x0), self._y(y0), self._x(x1 + 1), self._y(y1 + 1), outline)
            if c is not None:
                self.c.ellipse(self._x(x0) + k - 1, self._y(y0) + k - 1,
                               self._x(x1 + 1) - k + 1, self._y(y1 + 1) - k + 1, c, None)
            else:
                self.c.ellipse(self._x(x0) + k - 1, self._y(y0) + k - 1,
                               self._x(x1 + 1) - k + 1, self._y(y1 + 1) - k + 1, None, None)
            return
        self.c.ellipse(self._x(x0), self._y(y0), self._x(x1 + 1), self._y(y1 + 1), c, outline)

    def ring(self, x0, y0, x1, y1, c):
        """An ellipse outline one grid unit thick."""
        k = self.k
        outer = Canvas(self.c.width, self.c.height)
        outer.ellipse(self._x(x0), self._y(y0), self._x(x1 + 1), self._y(y1 + 1), c)
        inner = Canvas(self.c.width, self.c.height)
        inner.ellipse(self._x(x0) + k, self._y(y0) + k, self._x(x1 + 1) - k, self._y(y1 + 1) - k, c)
        for i, p in enumerate(outer.px):
            if p[3] and not inner.px[i][3]:
                self.c.px[i] = c

    def pg(self, pts, c):
        self.c.polygon([(self._x(x), self._y(y)) for (x, y) in pts], c)

    def clear(self, x0, y0, x1, y1):
        self.r(x0, y0, x1, y1, CLEAR)


# building blocks ---------------------------------------------------------

def page(p, fill=WHITE, edge=DGREY):
    p.pg([(2, 0), (10, 0), (14, 4), (14, 16), (2, 16)], fill)
    p.ln(2, 0, 9, 0, edge)
    p.ln(9, 0, 13, 4, edge)
    p.ln(13, 4, 13, 15, edge)
    p.ln(13, 15, 2, 15, edge)
    p.ln(2, 15, 2, 0, edge)
    p.ln(9, 0, 9, 4, edge)
    p.ln(9, 4, 13, 4, edge)


def text_lines(p, colour=GREY, rows=(6, 8, 10, 12), x0=4, x1=11):
    for i, y in enumerate(rows):
        p.r(x0, y, x1 - (2 if i % 2 else 0), y, colour)


def picture(p, x0=1, y0=2, x1=14, y1=13):
    p.r(x0, y0, x1, y1, SKY)
    w, h = x1 - x0, y1 - y0
    p.el(x0 + w * 6 // 10, y0 + 2, x0 + w * 6 // 10 + 2, y0 + 4, YELLOW)
    p.pg([(x0, y1 + 1), (x0 + w * 4 / 13.0, y0 + h * 5 / 11.0), (x0 + w * 8 / 13.0, y0 + h * 9 / 11.0),
          (x0 + w * 10 / 13.0, y0 + h * 7 / 11.0), (x1 + 1, y1 + 1)], GREEN)
    p.fr(x0, y0, x1, y1, DGREY)


def folder(p, body=YELLOW, edge=DYELLOW):
    p.r(1, 3, 6, 4, edge)
    p.r(1, 5, 14, 13, body)
    p.fr(1, 5, 14, 13, edge)
    p.r(2, 6, 13, 6, rgb(0xFFF0A0))


def folder_open(p):
    p.r(1, 3, 6, 4, DYELLOW)
    p.r(1, 5, 13, 13, DYELLOW)
    p.pg([(3, 8), (16, 8), (14, 14), (1, 14)], YELLOW)
    p.ln(3, 8, 15, 8, DYELLOW)
    p.ln(15, 8, 13, 13, DYELLOW)
    p.ln(13, 13, 1, 13, DYELLOW)


def globe(p, x0=1, y0=1, x1=14, y1=14):
    p.el(x0, y0, x1, y1, SKY, BLUE)
    w, h = x1 - x0, y1 - y0
    p.pg([(x0 + w * 0.2, y0 + h * 0.3), (x0 + w * 0.5, y0 + h * 0.2), (x0 + w * 0.55, y0 + h * 0.5),
          (x0 + w * 0.35, y0 + h * 0.75), (x0 + w * 0.2, y0 + h * 0.6)], GREEN)
    p.pg([(x0 + w * 0.65, y0 + h * 0.55), (x0 + w * 0.9, y0 + h * 0.5), (x0 + w * 0.8, y0 + h * 0.85),
          (x0 + w * 0.65, y0 + h * 0.8)], GREEN)
    p.ring(x0, y0, x1, y1, BLUE)


def arrow_up(p, x, y, colour, size=6):
    """An arrow pointing up whose tip is at x + size/2, y."""
    h = size // 2
    p.pg([(x + h, y), (x + size + 1, y + h + 1), (x + h + 2, y + h + 1), (x + h + 2, y + size + 2),
          (x + h - 1, y + size + 2), (x + h - 1, y + h + 1), (x, y + h + 1)], colour)


def arrow_down(p, x, y, colour, size=6):
    h = size // 2
    p.pg([(x + h - 1, y), (x + h + 2, y), (x + h + 2, y + h + 1), (x + size + 1, y + h + 1),
          (x + h + 0.5, y + size + 2), (x, y + h + 1), (x + h - 1, y + h + 1)], colour)


def arrow_right(p, x, y, colour, size=6):
    h = size // 2
    p.pg([(x, y + h - 1), (x + h + 1, y + h - 1), (x + h + 1, y), (x + size + 2, y + h + 0.5),
          (x + h + 1, y + size + 1), (x + h + 1, y + h + 2), (x, y + h + 2)], colour)


def floppy(p):
    p.r(1, 1, 14, 14, NAVY)
    p.r(4, 1, 11, 5, SILVER)
    p.r(8, 2, 9, 4, NAVY)
    p.r(3, 8, 12, 14, WHITE)
    p.r(4, 10, 11, 10, GREY)
    p.r(4, 12, 11, 12, GREY)


def refresh_ring(p, colour=GREEN, x0=2, y0=2, x1=13, y1=13):
    p.ring(x0, y0, x1, y1, colour)
    cx = (x0 + x1) // 2
    p.clear(cx - 1, y0 - 1, cx + 1, y0 + 1)
    p.clear(cx, y1 - 1, cx + 2, y1 + 1)
    p.pg([(cx + 1, y0 - 2), (cx + 4, y0 + 0.5), (cx + 1, y0 + 3)], colour)
    p.pg([(cx, y1 - 2 + 1), (cx - 3, y1 + 0.5), (cx, y1 + 3)], colour)


def monitor(p, x, y, screen):
    p.r(x, y, x + 5, y + 4, DGREY)
    p.r(x + 1, y + 1, x + 4, y + 3, screen)
    p.r(x + 2, y + 5, x + 3, y + 5, DGREY)
    p.r(x + 1, y + 6, x + 4, y + 6, DGREY)


def weave(p):
    """The program's mark: threads woven over and under, like a loom's cloth."""
    warp = [ORANGE, RED, ORANGE, RED]
    weft = [BLUE, TEAL, BLUE, TEAL]
    for y in range(16):
        for x in range(16):
            i, j = x // 4, y // 4
            in_warp, in_weft = x % 4 != 0, y % 4 != 0
            if in_warp and in_weft:
                c = weft[j] if (i + j) % 2 == 0 else warp[i]
            elif in_warp:
                c = warp[i]
            elif in_weft:
                c = weft[j]
            else:
                continue
            p.r(x, y, x, y, c)


# icons by role -------------------------------------------------------------

def i_file(p):
    page(p)


def i_html(p):
    page(p)
    p.r(4, 5, 8, 5, BLUE)
    p.ln(6, 8, 4, 10, ORANGE)
    p.ln(4, 10, 6, 12, ORANGE)
    p.ln(10, 8, 12, 10, ORANGE)
    p.ln(12, 10, 10, 12, ORANGE)
    p.ln(9, 7, 7, 13, BLUE)


def i_image(p):
    picture(p)


def i_script(p):
    page(p)
    p.ln(4, 7, 6, 9, DGREEN)
    p.ln(6, 9, 4, 11, DGREEN)
    p.r(7, 11, 11, 11, DGREEN)
    p.r(4, 4, 7, 4, GREY)


def i_map(p):
    picture(p)
    p.fr(3, 4, 8, 9, RED)
    p.fr(9, 8, 12, 11, YELLOW)


def i_java(p):
    p.ln(6, 1, 5, 3, GREY)
    p.ln(5, 3, 6, 5, GREY)
    p.ln(9, 1, 8, 3, GREY)
    p.ln(8, 3, 9, 5, GREY)
    p.r(3, 7, 11, 13, BROWN)
    p.r(4, 8, 10, 8, rgb(0xC07040))
    p.fr(12, 8, 14, 11, BROWN)
    p.r(1, 14, 14, 15, DGREY)


def i_url(p):
    globe(p)


def i_include(p):
    page(p)
    p.r(5, 7, 12, 13, SILVER)
    p.fr(5, 7, 12, 13, GREY)
    arrow_right(p, 0, 6, GREEN, 6)


def i_kind6(p):
    page(p, fill=SILVER)
    p.r(5, 7, 10, 12, GREY)


def i_sound(p):
    p.r(1, 6, 3, 9, DGREY)
    p.pg([(4, 6), (9, 1), (9, 15), (4, 10)], DGREY)
    p.ln(11, 5, 12, 7, BLUE)
    p.ln(12, 8, 11, 10, BLUE)
    p.ln(13, 3, 14, 6, BLUE)
    p.ln(14, 9, 13, 12, BLUE)


def i_program(p):
    p.r(1, 2, 14, 13, WHITE)
    p.r(1, 2, 14, 4, NAVY)
    p.r(12, 3, 13, 3, SILVER)
    p.fr(1, 2, 14, 13, DGREY)
    p.r(3, 7, 8, 7, GREY)
    p.r(3, 9, 10, 9, GREY)


def i_missing(p):
    picture(p)
    p.ln(3, 4, 12, 11, RED)
    p.ln(12, 4, 3, 11, RED)


def i_needs_publish(p):
    arrow_up(p, 2, 1, ORANGE, 10)
    p.r(2, 14, 13, 14, DGREY)


def i_folder(p):
    folder(p)


def i_folder_open(p):
    folder_open(p)


def i_folder_sub(p):
    p.r(4, 1, 8, 2, DYELLOW)
    p.r(4, 3, 15, 9, rgb(0xE0B030))
    p.fr(4, 3, 15, 9, DYELLOW)
    p.r(0, 6, 5, 7, DYELLOW)
    p.r(0, 8, 12, 15, YELLOW)
    p.fr(0, 8, 12, 15, DYELLOW)


def i_folder_sub_open(p):
    p.r(4, 1, 8, 2, DYELLOW)
    p.r(4, 3, 15, 9, rgb(0xE0B030))
    p.fr(4, 3, 15, 9, DYELLOW)
    p.r(0, 6, 5, 7, DYELLOW)
    p.r(0, 8, 11, 15, DYELLOW)
    p.pg([(2, 10), (15, 10), (13, 16), (0, 16)], YELLOW)


def i_target(p):
    p.el(1, 1, 14, 14, RED, DRED)
    p.el(4, 4, 11, 11, WHITE)
    p.el(6, 6, 9, 9, RED)


def i_target_open(p):
    i_target(p)
    p.ln(8, 8, 15, 1, DGREY)
    p.pg([(12, 0), (16, 0), (16, 4)], BLUE)


def i_doc_open(p):
    i_html(p)
    p.pg([(0, 16), (0, 11), (5, 16)], BLUE)


def i_parent(p):
    folder(p)
    arrow_up(p, 5, 5, DGREEN, 6)


def i_drive_floppy(p):
    floppy(p)


def i_drive_removable(p):
    p.r(1, 4, 14, 12, SILVER)
    p.fr(1, 4, 14, 12, DGREY)
    p.r(3, 7, 12, 8, BLACK)
    p.r(11, 10, 12, 10, ORANGE)


def i_drive_fixed(p):
    p.r(1, 5, 14, 11, SILVER)
    p.fr(1, 5, 14, 11, DGREY)
    p.r(2, 10, 13, 10, GREY)
    p.r(11, 8, 12, 8, LIME)


def i_drive_cdrom(p):
    p.el(1, 1, 14, 14, SILVER, GREY)
    p.el(3, 3, 12, 12, rgb(0xD8E8F8))
    p.el(6, 6, 9, 9, WHITE, GREY)


def i_drive_network(p):
    p.r(1, 2, 14, 8, SILVER)
    p.fr(1, 2, 14, 8, DGREY)
    p.r(11, 5, 12, 5, LIME)
    p.r(7, 9, 8, 12, DGREY)
    p.r(1, 13, 14, 14, GREEN)


def i_speaker(p):
    i_sound(p)


def i_app(p):
    weave(p)


def i_messages(p):
    p.r(1, 1, 14, 14, WHITE)
    p.r(1, 1, 14, 3, NAVY)
    p.fr(1, 1, 14, 14, DGREY)
    p.r(3, 5, 12, 5, RED)
    p.r(3, 7, 10, 7, BLACK)
    p.r(3, 9, 12, 9, BLACK)
    p.r(3, 11, 9, 11, RED)


def i_telnet(p):
    p.r(0, 1, 15, 12, DGREY)
    p.r(1, 2, 14, 11, BLACK)
    p.r(3, 4, 4, 4, LIME)
    p.r(6, 4, 10, 4, LIME)
    p.r(3, 6, 8, 6, LIME)
    p.r(3, 8, 4, 9, LIME)
    p.r(5, 13, 10, 13, DGREY)
    p.r(3, 14, 12, 15, GREY)


def i_ftp(p):
    p.r(0, 1, 3, 2, DYELLOW)
    p.r(0, 3, 6, 8, YELLOW)
    p.fr(0, 3, 6, 8, DYELLOW)
    p.r(9, 8, 12, 9, DYELLOW)
    p.r(9, 10, 15, 15, YELLOW)
    p.fr(9, 10, 15, 15, DYELLOW)
    arrow_right(p, 7, 1, GREEN, 6)
    p.pg([(8, 12), (5, 15), (5, 13), (1, 13), (1, 11), (5, 11), (5, 9)], BLUE)


def i_mapedit(p):
    picture(p, 0, 1, 15, 14)
    p.ln(3, 4, 11, 3, YELLOW)
    p.ln(11, 3, 13, 10, YELLOW)
    p.ln(13, 10, 5, 12, YELLOW)
    p.ln(5, 12, 3, 4, YELLOW)
    for (x, y) in ((3, 4), (11, 3), (13, 10), (5, 12)):
        p.r(x - 1, y - 1, x + 1, y + 1, RED)


def i_resbrowser(p):
    picture(p, 0, 0, 11, 10)
    p.el(6, 6, 13, 13, rgb(0xE0F0FF), BLACK)
    p.ln(12, 12, 15, 15, BROWN)


def i_http(p):
    globe(p)
    p.r(0, 12, 15, 15, WHITE)
    p.fr(0, 12, 15, 15, DGREY)
    p.r(2, 14, 13, 14, BLUE)


def i_upload(p):
    globe(p, 4, 4, 15, 15)
    arrow_up(p, 0, 0, GREEN, 8)


def i_info(p):
    p.el(1, 1, 14, 14, BLUE, NAVY)
    p.r(7, 3, 8, 4, WHITE)
    p.r(7, 6, 8, 12, WHITE)
    p.r(6, 6, 6, 6, WHITE)
    p.r(6, 12, 9, 12, WHITE)


def i_warning(p):
    p.pg([(8, 0), (16, 15), (0, 15)], YELLOW)
    p.ln(7, 1, 0, 14, DYELLOW)
    p.ln(8, 1, 15, 14, DYELLOW)
    p.r(0, 14, 15, 14, DYELLOW)
    p.r(7, 5, 8, 10, BLACK)
    p.r(7, 12, 8, 13, BLACK)


def i_stop(p):
    p.pg([(5, 0), (11, 0), (16, 5), (16, 11), (11, 16), (5, 16), (0, 11), (0, 5)], RED)
    p.ln(5, 0, 10, 0, DRED)
    p.ln(0, 5, 0, 10, DRED)
    p.ln(15, 5, 15, 10, DRED)
    p.ln(5, 15, 10, 15, DRED)
    p.ln(4, 4, 11, 11, WHITE)
    p.ln(11, 4, 4, 11, WHITE)
    p.ln(5, 4, 11, 10, WHITE)
    p.ln(10, 4, 4, 10, WHITE)


# toolbar pictures (16-unit design, drawn inside a 20 x 20 cell) ------------

def t_new(p):
    page(p)
    p.ln(13, 0, 13, 6, YELLOW)
    p.ln(10, 3, 16, 3, YELLOW)
    p.ln(11, 1, 15, 5, ORANGE)
    p.ln(15, 1, 11, 5, ORANGE)


def t_open(p):
    folder_open(p)
    p.ln(9, 3, 11, 1, GREEN)
    p.ln(11, 1, 15, 4, GREEN)
    p.pg([(13, 4), (16, 3), (16, 6)], GREEN)


def t_save(p):
    floppy(p)


def t_view_both(p):
    for y in (1, 9):
        picture(p, 0, y, 5, y + 5)
        p.r(7, y + 1, 15, y + 1, NAVY)
        p.r(7, y + 3, 13, y + 3, GREY)
        p.r(7, y + 5, 14, y + 5, GREY)


def t_view_thumbs(p):
    for (x, y) in ((0, 1), (8, 1), (0, 9), (8, 9)):
        picture(p, x, y, x + 6, y + 5)


def t_view_desc(p):
    for y in (2, 6, 10, 14):
        p.r(0, y - 1, 2, y + 1, BLUE)
        p.r(4, y, 15, y, DGREY)


def t_prefs(p):
    for i, knob in enumerate((4, 10, 7)):
        x = 3 + 5 * i
        p.r(x, 1, x, 14, DGREY)
        p.r(x - 2, knob - 1, x + 2, knob + 1, BLUE)
        p.fr(x - 2, knob - 1, x + 2, knob + 1, NAVY)


def t_refresh(p):
    refresh_ring(p, GREEN)


def t_check(p):
    page(p)
    text_lines(p, GREY, rows=(5, 7, 9))
    p.el(5, 6, 12, 13, rgb(0xE0F0FF), BLACK)
    p.ln(11, 12, 15, 15, BROWN)
    p.ln(7, 9, 8, 11, GREEN)
    p.ln(8, 11, 11, 7, GREEN)


def t_upload(p):
    globe(p, 4, 4, 15, 15)
    arrow_up(p, 0, 0, GREEN, 8)


def t_publish(p):
    p.r(1, 7, 6, 8, DYELLOW)
    p.r(1, 9, 14, 15, YELLOW)
    p.fr(1, 9, 14, 15, DYELLOW)
    arrow_down(p, 4, 0, BLUE, 8)


def t_browse_server(p):
    globe(p)


def t_browse_publish(p):
    p.r(0, 5, 5, 6, DYELLOW)
    p.r(0, 7, 11, 15, YELLOW)
    p.fr(0, 7, 11, 15, DYELLOW)
    globe(p, 7, 0, 15, 8)


def t_browse_project(p):
    page(p)
    text_lines(p, GREY, rows=(6, 8))
    globe(p, 6, 8, 15, 16)


def t_reload(p):
    page(p)
    text_lines(p, GREY, rows=(5, 7))
    refresh_ring(p, BLUE, 4, 7, 13, 15)


def t_reset(p):
    page(p)
    text_lines(p)
    p.ln(3, 3, 12, 14, RED)
    p.ln(12, 3, 3, 14, RED)


def t_connect(p):
    monitor(p, 0, 2, SKY)
    monitor(p, 10, 2, SKY)
    p.r(6, 4, 9, 5, GREEN)
    p.r(2, 10, 13, 10, GREEN)
    p.r(7, 10, 8, 13, GREEN)
    p.r(5, 13, 10, 14, DGREEN)


def t_disconnect(p):
    monitor(p, 0, 2, GREY)
    monitor(p, 10, 2, GREY)
    p.r(2, 10, 5, 10, DGREY)
    p.r(10, 10, 13, 10, DGREY)
    p.ln(6, 8, 9, 13, RED)
    p.ln(9, 8, 6, 13, RED)


def t_rect(p):
    p.fr(1, 3, 14, 12, BLACK)
    p.fr(2, 4, 13, 11, BLUE)


def t_circle(p):
    p.ring(1, 1, 14, 14, BLUE)


def t_poly(p):
    pts = [(2, 4), (9, 1), (14, 7), (11, 14), (3, 12)]
    for i in range(len(pts)):
        (a, b), (c, d) = pts[i], pts[(i + 1) % len(pts)]
        p.ln(a, b, c, d, BLUE)


def t_copy_to_project(p):
    p.r(0, 8, 4, 9, DYELLOW)
    p.r(0, 10, 15, 15, YELLOW)
    p.fr(0, 10, 15, 15, DYELLOW)
    p.r(1, 0, 8, 8, WHITE)
    p.fr(1, 0, 8, 8, DGREY)
    arrow_down(p, 9, 1, GREEN, 6)


def t_edit(p):
    page(p)
    text_lines(p, GREY, rows=(5, 7))
    p.pg([(13, 5), (16, 8), (8, 16), (5, 16), (5, 13)], YELLOW)
    p.ln(13, 5, 5, 13, DYELLOW)
    p.pg([(5, 13), (8, 16), (5, 16)], DGREY)


def t_update_thumbs(p):
    picture(p, 0, 0, 11, 9)
    refresh_ring(p, GREEN, 7, 7, 15, 15)


def draw(painter, size):
    """A fresh transparent canvas of size x size with the painter drawn on it."""
    c = Canvas(size, size)
    painter(Pen(c, 0, 0, size // 16))
    return c
