#!/usr/bin/env python3
"""Draws every picture Siteloom ships and writes the navigator map files.

    python3 tools/make_art.py [DATA_DIR]     (default: data/ beside tools/)

Output (all reproducible from this script):
  LOGO.BMP                     splash picture, 442 x 194, 8 bits
  CFG_BG.BMP CFG_FG.BMP CFG.MAP  preferences navigator (background, highlight, areas)
  PRJ_BG.BMP PRJ_FG.BMP PRJ.MAP  project settings navigator
  tree_0.gif .. tree_5.gif     site map pieces, 20 x 20
  res/                         toolbar strips, icons, message box pictures, busy cursors
                               (name@2x.png and icon_*_64.png: the same at twice the pixels;
                               window_*_N.png: the windows' icons at every size a window
                               manager asks for)
  help/*.gif help/*.png help/shapes.map   pictures of the help pages
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import icons as I  # noqa: E402
from artlib import Canvas, rgb, text_width, write_bmp8, write_gif, write_png  # noqa: E402

LIGHT_GREY = rgb(0xC0C0C0)
FACE = rgb(0xD4D0C8)

# Toolbars: (file, [(command, picture painter) or None for a gap]) in button order.
TOOLBARS = {
    "toolbar_project": [(100, I.t_new), (101, I.t_open), None,
                        (130, I.t_view_both), (131, I.t_view_thumbs), (132, I.t_view_desc), None,
                        (170, I.t_prefs), None,
                        (230, I.t_refresh), (261, I.t_check), (226, I.t_upload), (247, I.t_publish), None,
                        (238, I.t_browse_server), (239, I.t_browse_publish), (240, I.t_browse_project)],
    "toolbar_messages": [(101, I.t_reload), (103, I.t_save), (100, I.t_reset)],
    "toolbar_session": [(1, I.t_connect), (2, I.t_disconnect)],
    "toolbar_mapedit": [(100, I.t_new), (101, I.t_open), (102, I.t_save)],
    "toolbox_mapedit": [(310, I.t_rect), (311, I.t_circle), (312, I.t_poly)],
    "toolbar_resbrowser": [(228, I.t_copy_to_project), None, (220, I.t_edit), None,
                           (229, I.t_update_thumbs), None,
                           (130, I.t_view_both), (131, I.t_view_thumbs), (132, I.t_view_desc)],
}

WINDOW_ICON_SIZES = (16, 32, 48, 64, 128)

ICONS = {
    "file": I.i_file, "html": I.i_html, "html_open": I.i_doc_open, "image": I.i_image,
    "script": I.i_script, "map": I.i_map, "java": I.i_java, "url": I.i_url,
    "include": I.i_include, "kind6": I.i_kind6, "sound": I.i_sound, "program": I.i_program,
    "missing": I.i_missing, "needs_publish": I.i_needs_publish,
    "folder": I.i_folder, "folder_open": I.i_folder_open,
    "folder_sub": I.i_folder_sub, "folder_sub_open": I.i_folder_sub_open,
    "target": I.i_target, "target_open": I.i_target_open, "parent": I.i_parent,
    "drive_floppy": I.i_drive_floppy, "drive_removable": I.i_drive_removable,
    "drive_fixed": I.i_drive_fixed, "drive_cdrom": I.i_drive_cdrom,
    "drive_network": I.i_drive_network, "speaker": I.i_speaker,
    "app": I.i_app, "messages": I.i_messages, "telnet": I.i_telnet, "ftp": I.i_ftp,
    "mapedit": I.i_mapedit, "resbrowser": I.i_resbrowser, "http": I.i_http, "upload": I.i_upload,
}

MSGBOX = {"msg_info": I.i_info, "msg_warning": I.i_warning, "msg_stop": I.i_stop}


def cell(painter, scale=1):
    """One 20 x 20 toolbar picture: the 16-unit drawing with a 2-pixel margin
    (at twice the pixels for screens scaled by two: 40 x 40, 4-pixel margin)."""
    c = Canvas(20 * scale, 20 * scale)
    painter(I.Pen(c, 2 * scale, 2 * scale, scale))
    return c


def disabled(src):
    """The grey, etched form of a picture that Windows-era toolbars show when disabled."""
    out = Canvas(src.width, src.height)
    def ink(p):
        # Dark strokes keep their shape; light fills vanish, as on an etched button.
        return p[3] >= 128 and (p[0] * 30 + p[1] * 59 + p[2] * 11) // 100 < 170

    shape = [[ink(src.get(x, y)) for x in range(src.width)] for y in range(src.height)]
    for y in range(src.height):
        for x in range(src.width):
            if shape[y][x] and x + 1 < src.width and y + 1 < src.height:
                out.set(x + 1, y + 1, rgb(0xFFFFFF))
    for y in range(src.height):
        for x in range(src.width):
            if shape[y][x]:
                out.set(x, y, rgb(0x808080))
    return out


def toolbar_strip(entries, scale=1):
    """Enabled pictures 0..N-1 in button order, then their disabled forms N..2N-1."""
    buttons = [e for e in entries if e is not None]
    n = len(buttons)
    side = 20 * scale
    strip = Canvas(2 * side * n, side)
    for i, (_, painter) in enumerate(buttons):
        pic = cell(painter, scale)
        strip.blit(pic, side * i, 0)
        strip.blit(disabled(pic), side * (n + i), 0)
    return strip


def toolbar_picture(entries, pressed=(), disabled_cmds=()):
    """The toolbar as a window draws it: 32 pixels high, buttons 26 x 26 from x = 3."""
    width = 3
    for e in entries:
        width += 25 if e is None else 26
    c = Canvas(width + 3, 32, LIGHT_GREY)
    c.bevel(0, 0, c.width, 32, raised=True)
    x = 3
    for e in entries:
        if e is None:
            x += 25
            continue
        cmd, painter = e
        pic = cell(painter)
        if cmd in disabled_cmds:
            pic = disabled(pic)
        if cmd in pressed:
            c.bevel(x, 3, x + 26, 29, raised=False)
            c.blit(pic, x + 4, 7)
        else:
            c.blit(pic, x + 3, 6)
        x += 26
    return c


def gradient(c, x0, y0, x1, y1, left, right, steps=32):
    for i in range(steps):
        t = i / (steps - 1.0)
        col = tuple(int(left[k] + (right[k] - left[k]) * t + 0.5) for k in range(3)) + (255,)
        a = x0 + (x1 - x0) * i // steps
        b = x0 + (x1 - x0) * (i + 1) // steps
        c.fill(a, y0, b, y1, col)


def shadowed_text(c, x, y, s, colour, scale, shadow=rgb(0x000040)):
    c.text(x + max(1, scale // 2), y + max(1, scale // 2), s, shadow, scale)
    c.text(x, y, s, colour, scale)


# the splash picture ----------------------------------------------------------

def logo():
    c = Canvas(442, 194)
    gradient(c, 0, 0, 442, 194, (16, 32, 96), (0, 112, 128), 48)
    mark = I.draw(I.weave, 16)
    for y in range(16):
        for x in range(16):
            p = mark.get(x, y)
            if p[3]:
                c.fill(28 + x * 5, 30 + y * 5, 33 + x * 5, 35 + y * 5, p)
    shadowed_text(c, 132, 22, "Quillmore", rgb(0xFFD040), 2)
    shadowed_text(c, 130, 42, "Siteloom", rgb(0xFFFFFF), 5)
    c.text(132, 86, "Web site project manager", rgb(0xE0F0FF), 2)
    # The program writes its version text straight onto the picture, centred
    # in 208,110 - 388,188 of the window (206,108 - 386,186 here, the picture
    # sitting at 2,2); that area is left free of drawing.
    row = [I.i_html, I.i_image, I.i_url, I.i_ftp, I.i_mapedit]
    for i, painter in enumerate(row):
        icon = I.draw(painter, 32)
        c.blit(icon, 20 + i * 36, 134)
    c.text(20, 176, "Build. Check. Upload.", rgb(0xC0D8F0), 1)
    return c


# the navigators --------------------------------------------------------------

NAV_W, NAV_H = 400, 292


def navigator(title, pages):
    """Draws the background and its highlighted twin; returns them and the areas."""
    bg = Canvas(NAV_W, NAV_H, FACE)
    gradient(bg, 0, 0, NAV_W, 48, (16, 32, 96), (0, 112, 128), 40)
    mark = I.draw(I.weave, 32)
    bg.blit(mark, 10, 8)
    bg.text(52, 8, "Quillmore Siteloom", rgb(0xFFD040), 1)
    shadowed_text(bg, 52, 20, title, rgb(0xFFFFFF), 3)
    bg.bevel(0, 48, NAV_W, NAV_H, raised=True)
    bg.text(18, 242, "Choose a page to change its", rgb(0x404040), 1)
    bg.text(18, 254, "settings. OK keeps them all,", rgb(0x404040), 1)
    bg.text(18, 266, "Cancel forgets every change.", rgb(0x404040), 1)
    fg = Canvas(NAV_W, NAV_H)
    fg.px = list(bg.px)
    areas = []

    def button(canvas, x0, y0, x1, y1, lit, label, sub, painter):
        face = rgb(0xFFF4C0) if lit else FACE
        canvas.fill(x0, y0, x1, y1, face)
        canvas.bevel(x0, y0, x1, y1, raised=not lit)
        ink = rgb(0x000080) if lit else rgb(0x000000)
        if painter is not None:
            canvas.blit(I.draw(painter, 32), x0 + 8, y0 + (y1 - y0 - 32) // 2)
            canvas.text(x0 + 48, y0 + 8, label, ink, 2)
            canvas.text(x0 + 48, y0 + 28, sub, rgb(0x404040) if not lit else rgb(0x804000), 1)
        else:
            canvas.text_centred(x0, y0, x1, y1, label, ink, 2)

    for i, (command, label, sub, painter) in enumerate(pages):
        col, row = i % 2, i // 2
        x0, y0 = 16 + col * 192, 60 + row * 56
        x1, y1 = x0 + 176, y0 + 44
        button(bg, x0, y0, x1, y1, False, label, sub, painter)
        button(fg, x0, y0, x1, y1, True, label, sub, painter)
        areas.append((command, label, x0, y0, x1 - 1, y1 - 1))
    for command, label, x0 in ((1, "OK", 208), (2, "Cancel", 300)):
        x1, y0, y1 = x0 + 84, 240, 276
        for canvas, lit in ((bg, False), (fg, True)):
            button(canvas, x0, y0, x1, y1, lit, label, "", None)
        areas.append((command, label, x0, y0, x1 - 1, y1 - 1))
    return bg, fg, areas


def write_map(path, heading, areas):
    """Navigator map: NCSA rectangle lines with a command number for the URL.

    Lines end in CR LF: the reader drops each line's last character, its CR.
    """
    lines = ["# %s" % heading,
             "# rect COMMAND LEFT,TOP RIGHT,BOTTOM (picture pixels, edges included)"]
    for command, label, x0, y0, x1, y1 in areas:
        lines.append("# %s" % label)
        lines.append("rect %d %d,%d %d,%d" % (command, x0, y0, x1, y1))
    with open(path, "wb") as f:
        f.write(("\r\n".join(lines) + "\r\n").encode("ascii"))


CFG_PAGES = [
    (100, "Tools", "Editors and tools", I.i_program),
    (101, "Thumbnails", "Size, style, colours", I.t_view_thumbs),
    (102, "Audio", "Event sounds, mute", I.i_sound),
    (103, "Upload", "Default permissions", I.i_upload),
    (104, "FTP", "Saved FTP hosts", I.i_ftp),
    (105, "Telnet", "Log-on scripts", I.i_telnet),
]

PRJ_PAGES = [
    (100, "Project", "Name, file, source", I.i_target),
    (101, "Home page", "URL and directories", I.i_html),
    (102, "CGI-BIN", "Scripts, map type", I.i_script),
    (103, "Upload", "Permissions, suffix", I.i_upload),
    (104, "FTP", "Host, user, password", I.i_ftp),
    (105, "Telnet", "Host, log-on script", I.i_telnet),
]


# site map pieces -------------------------------------------------------------

TREE_INK = rgb(0x606060)


def tree_pieces():
    pieces = []
    for n in range(6):
        c = Canvas(20, 20)
        if n in (1, 2, 3):
            c.fill(9, 0, 10, 20 if n != 3 else 10, TREE_INK)
        if n in (2, 3):
            c.fill(9, 9, 20, 10, TREE_INK)
        if n == 4:
            c.blit(I.draw(I.i_url, 16), 2, 2)
        if n == 5:
            c.blit(I.draw(I.i_html, 16), 2, 2)
        pieces.append(c)
    return pieces


# pictures of the help pages --------------------------------------------------

WINDOW_TILES = [
    ("projhelp.htm", "Project window", I.i_app),
    ("msghelp.htm", "Messages", I.i_messages),
    ("ftphelp.htm", "FTP session", I.i_ftp),
    ("tnhelp.htm", "Telnet session", I.i_telnet),
    ("reshelp.htm", "Resource browser", I.i_resbrowser),
    ("maphelp.htm", "Image map editor", I.i_mapedit),
]


def banner():
    c = Canvas(480, 44)
    gradient(c, 0, 0, 480, 44, (16, 32, 96), (0, 112, 128), 40)
    c.blit(I.draw(I.weave, 32), 8, 6)
    c.text(50, 8, "Quillmore", rgb(0xFFD040), 1)
    shadowed_text(c, 50, 18, "Siteloom Help", rgb(0xFFFFFF), 3)
    return c


def windows_picture():
    """The six windows as tiles: 3 x 2 tiles of 144 x 90. Returns the picture and areas."""
    c = Canvas(432, 180, FACE)
    areas = []
    for i, (page, label, painter) in enumerate(WINDOW_TILES):
        x0, y0 = (i % 3) * 144, (i // 3) * 90
        c.fill(x0 + 4, y0 + 4, x0 + 140, y0 + 86, rgb(0xECE8E0))
        c.bevel(x0 + 4, y0 + 4, x0 + 140, y0 + 86, raised=True)
        c.blit(I.draw(painter, 32), x0 + 56, y0 + 14)
        w = text_width(label, 1, bold=True)
        c.text(x0 + 72 - w // 2, y0 + 60, label, rgb(0x000080), 1, bold=True)
        areas.append((page, label, x0 + 4, y0 + 4, x0 + 139, y0 + 85))
    return c, areas


def sitemap_example(pieces):
    rows = [
        ([], 5, "Siteloom help"),
        ([2], 5, "Welcome"),
        ([2], 5, "The project window"),
        ([1, 2], 5, "Setting up a project"),
        ([1, 3], 4, "World Wide Web Consortium"),
        ([2], 5, "Uploading"),
        ([3], 5, "Help index"),
    ]
    c = Canvas(300, 20 * len(rows) + 8, rgb(0xFFFFFF))
    for r, (lead, mark, label) in enumerate(rows):
        x, y = 4, 4 + 20 * r
        for piece in lead:
            c.blit(pieces[piece], x, y)
            x += 20
        c.blit(pieces[mark], x, y)
        x += 22
        c.text(x, y + 6, label, rgb(0x0000CC) if mark == 5 else rgb(0x551A8B), 1)
        c.fill(x, y + 14, x + text_width(label), y + 15, rgb(0x0000CC) if mark == 5 else rgb(0x551A8B))
    return c


SHAPES = [  # (kind, points, page, description)
    ("rect", [(16, 20), (96, 84)], "projhelp.htm", "The project window"),
    ("circle", [(150, 52), (150, 20)], "maphelp.htm", "The image map editor"),
    ("poly", [(200, 90), (230, 20), (262, 90)], "siteindx.htm", "The help index"),
]


def shapes_picture():
    c = Canvas(280, 110, rgb(0xF8F4E8))
    c.frame(0, 0, 280, 110, rgb(0x808080))
    c.fill(16, 20, 97, 85, rgb(0xA0C8F0))
    c.frame(16, 20, 97, 85, rgb(0x000080), 2)
    c.text_centred(16, 20, 97, 85, "rect", rgb(0x000080), 2)
    c.ellipse(118, 20, 183, 85, rgb(0xFFD040), rgb(0xB08000))
    c.text_centred(118, 20, 183, 85, "circle", rgb(0x804000), 1)
    c.polygon([(200, 91), (231, 20), (263, 91)], rgb(0xA0E0A0))
    c.line(200, 90, 231, 20, rgb(0x006000), 2)
    c.line(231, 20, 262, 90, rgb(0x006000), 2)
    c.line(200, 90, 262, 90, rgb(0x006000), 2)
    c.text_centred(200, 50, 263, 90, "poly", rgb(0x006000), 1)
    return c


def write_shapes_map(path):
    lines = ["# Example NCSA map for shapes.gif"]
    for kind, pts, page, desc in SHAPES:
        lines.append("# " + desc)
        lines.append("%s %s %s" % (kind, page, " ".join("%d,%d" % p for p in pts)))
    with open(path, "wb") as f:
        f.write(("\r\n".join(lines) + "\r\n").encode("ascii"))


# busy cursors ----------------------------------------------------------------

ARROW = [
    "X...........",
    "XX..........",
    "XWX.........",
    "XWWX........",
    "XWWWX.......",
    "XWWWWX......",
    "XWWWWWX.....",
    "XWWWWWWX....",
    "XWWWWWWWX...",
    "XWWWWWWWWX..",
    "XWWWWWXXXXX.",
    "XWWXWWX.....",
    "XWX.XWWX....",
    "XX..XWWX....",
    "X....XWWX...",
    ".....XWWX...",
    "......XX....",
]


def busy_cursor(frame):
    """Arrow pointer (hot spot 0,0) with a turning disc; frame 0..3."""
    c = Canvas(32, 32)
    for y, row in enumerate(ARROW):
        for x, ch in enumerate(row):
            if ch == "X":
                c.set(x, y, rgb(0x000000))
            elif ch == "W":
                c.set(x, y, rgb(0xFFFFFF))
    c.ellipse(13, 13, 31, 31, rgb(0xFFFFFF), rgb(0x000000))
    cx, cy = 21.5, 21.5
    for y in range(14, 30):
        for x in range(14, 30):
            dx, dy = x - cx, y - cy
            if dx * dx + dy * dy > 7.6 * 7.6:
                continue
            quadrant = (0 if dx >= 0 and dy < 0 else 1 if dx >= 0 else 2 if dy >= 0 else 3)
            if quadrant == frame or (quadrant + 2) % 4 == frame:
                c.set(x, y, rgb(0x2060D0) if quadrant == frame else rgb(0xF08020))
    return c


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    data = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "data")
    res = os.path.join(data, "res")
    helpdir = os.path.join(data, "help")
    os.makedirs(res, exist_ok=True)
    os.makedirs(helpdir, exist_ok=True)

    write_bmp8(os.path.join(data, "LOGO.BMP"), logo())
    for stem, title, pages in (("CFG", "Preferences", CFG_PAGES), ("PRJ", "Project settings", PRJ_PAGES)):
        bg, fg, areas = navigator(title, pages)
        write_bmp8(os.path.join(data, stem + "_BG.BMP"), bg)
        write_bmp8(os.path.join(data, stem + "_FG.BMP"), fg)
        write_map(os.path.join(data, stem + ".MAP"), "Siteloom %s navigator" % title.lower(), areas)
        write_gif(os.path.join(helpdir, "nav%s.gif" % stem.lower()), bg)

    pieces = tree_pieces()
    for n, piece in enumerate(pieces):
        write_gif(os.path.join(data, "tree_%d.gif" % n), piece)

    for name, entries in TOOLBARS.items():
        write_png(os.path.join(res, name + ".png"), toolbar_strip(entries))
        write_png(os.path.join(res, name + "@2x.png"), toolbar_strip(entries, 2))
    for name, painter in ICONS.items():
        for size in (16, 32, 64):
            write_png(os.path.join(res, "icon_%s_%d.png" % (name, size)), I.draw(painter, size))
    # Each window's icon at the sizes window managers show, drawn for each
    # size, so none of them is a blurred copy of another.
    for name in ("app", "messages", "telnet", "ftp", "mapedit", "resbrowser"):
        for size in WINDOW_ICON_SIZES:
            write_png(os.path.join(res, "window_%s_%d.png" % (name, size)), I.draw(ICONS[name], size))
    for name, painter in MSGBOX.items():
        write_png(os.path.join(res, name + ".png"), I.draw(painter, 32))
        write_png(os.path.join(res, name + "@2x.png"), I.draw(painter, 64))
    for frame in range(4):
        write_png(os.path.join(res, "cursor_busy_%d.png" % frame), busy_cursor(frame))

    write_gif(os.path.join(helpdir, "banner.gif"), banner())
    pic, _ = windows_picture()
    write_gif(os.path.join(helpdir, "windows.gif"), pic)
    write_gif(os.path.join(helpdir, "tb_proj.gif"),
              toolbar_picture(TOOLBARS["toolbar_project"], pressed=(130,)))
    write_gif(os.path.join(helpdir, "tb_msg.gif"), toolbar_picture(TOOLBARS["toolbar_messages"]))
    write_gif(os.path.join(helpdir, "tb_sess.gif"),
              toolbar_picture(TOOLBARS["toolbar_session"], pressed=(2,)))
    write_gif(os.path.join(helpdir, "tb_map.gif"),
              toolbar_picture(TOOLBARS["toolbar_mapedit"], disabled_cmds=(102,)))
    write_gif(os.path.join(helpdir, "tb_tools.gif"),
              toolbar_picture(TOOLBARS["toolbox_mapedit"], pressed=(310,)))
    write_gif(os.path.join(helpdir, "tb_res.gif"),
              toolbar_picture(TOOLBARS["toolbar_resbrowser"], pressed=(130,)))
    write_png(os.path.join(helpdir, "sitemap.png"), sitemap_example(pieces))
    write_gif(os.path.join(helpdir, "shapes.gif"), shapes_picture(), interlace=True)
    write_shapes_map(os.path.join(helpdir, "shapes.map"))


if __name__ == "__main__":
    main()
