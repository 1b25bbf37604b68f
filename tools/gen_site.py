#!/usr/bin/env python3
"""Generates a deterministic web site for the benchmarks and the large tests.

    gen_site.py OUT --pages N --images M [--seed S] [--missing-every K] [--flat]

The home page is OUT/index.htm. By default the site is kept as people keep
theirs: pages in folders of 100 ("sec000/"...), most of them .html and every
fourth .htm, pictures shared by many pages in "img/" (PNG made here, no other
tool needed), some values in single quotes, some links from the site root
("/img/..."), links into sibling folders, to a folder, to anchors by NAME and
by ID, and two pages whose names differ only in case. Every page links to
five other pages, shows two pictures, links out to the web and to mail.
Every K-th page refers to a picture that does not exist, another to a page
that does not exist, another to an anchor that a page lacks; these missing
targets are listed in OUT.missing.txt beside the site, one per line as
"PAGE<TAB>TARGET", both relative to OUT (TARGET with its "#anchor").
With --flat every page and picture lies in OUT itself, as in a site kept in
one directory, all pages .htm with double-quoted values, and only the
missing pictures are made (and listed).
"""
import argparse
import os
import random
import struct
import zlib


def png_bytes(width, height, seed):
    rnd = random.Random(seed)
    rows = []
    base = [rnd.randrange(256) for _ in range(3)]
    for y in range(height):
        row = bytearray([0])
        for x in range(width):
            row += bytes(((base[0] + x * 3) & 255, (base[1] + y * 5) & 255, (base[2] + x * y) & 255))
        rows.append(bytes(row))
    raw = b"".join(rows)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 6)) + chunk(b"IEND", b""))


def page_path(i, flat=False):
    if flat:
        return "page%05d.htm" % i
    return "sec%03d/page%05d.%s" % (i // 100, i, "htm" if i % 4 == 3 else "html")


def relative(from_path, to_path):
    return os.path.relpath(to_path, os.path.dirname(from_path) or ".")


class Quoter:
    """Double quotes, and single quotes on every third value (not in flat sites)."""

    def __init__(self, flat):
        self.flat = flat
        self.n = 0

    def __call__(self, value):
        self.n += 1
        return ("'%s'" if not self.flat and self.n % 3 == 0 else '"%s"') % value


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("out")
    ap.add_argument("--pages", type=int, default=1000)
    ap.add_argument("--images", type=int, default=200)
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--missing-every", type=int, default=50)
    ap.add_argument("--image-size", type=int, default=64)
    ap.add_argument("--flat", action="store_true")
    a = ap.parse_args()
    rnd = random.Random(a.seed)
    img = "" if a.flat else "img/"
    os.makedirs(os.path.join(a.out, img or "."), exist_ok=True)
    images = []
    for k in range(a.images):
        name = img + "pic%05d.png" % k
        images.append(name)
        w = a.image_size + (k % 7) * 8
        h = a.image_size - (k % 5) * 6
        with open(os.path.join(a.out, name), "wb") as f:
            f.write(png_bytes(w, h, a.seed * 100003 + k))
    pages = [page_path(i, a.flat) for i in range(a.pages)]
    missing = []
    q = Quoter(a.flat)
    every = a.missing_every

    def link_to(path, target):
        # Every seventh link of a site in folders goes from the site root.
        if not a.flat and rnd.randrange(7) == 0:
            return "/" + target
        return relative(path, target)

    for i, path in enumerate(pages):
        full = os.path.join(a.out, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        links = [pages[rnd.randrange(a.pages)] for _ in range(5)]
        pics = [images[rnd.randrange(len(images))] for _ in range(2)] if images else []
        body = ['<html>\n<head>\n<title>Page %d of the test site</title>\n</head>\n<body>\n' % i]
        if not a.flat:
            body.append("<a name=%s></a>\n" % q("top"))
        body.append('<h1>Page %d</h1>\n<p>Text of page %d. ' % (i, i) + "Lorem ipsum dolor sit amet. " * 8 + "</p>\n")
        if not a.flat:
            body.append("<h2 id=%s>Part two</h2>\n" % q("part2"))
        for link in links:
            body.append('<p><a href=%s>%s</a></p>\n' % (q(link_to(path, link)), os.path.basename(link)))
        body.append('<p><a href=%s>Back to the top</a></p>\n' % q(relative(path, path) + "#top"))
        for pic in pics:
            body.append('<img src=%s alt="picture" width="96" height="96">\n' % q(link_to(path, pic)))
        if not a.flat:
            other = pages[rnd.randrange(a.pages)]
            body.append('<p><a href=%s>part two</a> <a href=%s>folder</a></p>\n'
                        % (q(relative(path, other) + "#part2"), q(relative(path, os.path.dirname(other)) + "/")))
        if every and i % every == every - 1:
            gone = img + "missing%05d.gif" % i
            body.append('<img src=%s alt="gone">\n' % q(relative(path, gone)))
            missing.append((path, gone))
        if every and not a.flat and i % every == every // 3:
            gone = "sec%03d/nopage%05d.html" % (i // 100, i)
            body.append('<p><a href=%s>nowhere</a></p>\n' % q(relative(path, gone)))
            missing.append((path, gone))
        if every and not a.flat and i % every == (2 * every) // 3:
            gone = pages[rnd.randrange(a.pages)] + "#gone%05d" % i
            body.append('<p><a href=%s>lost anchor</a></p>\n' % q(relative(path, gone.split("#")[0]) + "#gone%05d" % i))
            missing.append((path, gone))
        body.append('<p><a href="http://www.example.com/x%d.htm">out</a> '
                    '<a href="mailto:webmaster@example.com">mail</a></p>\n' % i)
        body.append("</body>\n</html>\n")
        with open(full, "w") as f:
            f.write("".join(body))
    with open(os.path.join(a.out, "index.htm"), "w") as f:
        f.write("<html>\n<head>\n<title>Test site</title>\n</head>\n<body>\n<h1>Test site</h1>\n")
        for s in range(0, a.pages, 100):
            f.write('<p><a href=%s>Section %d</a></p>\n' % (q(pages[s]), s // 100))
        if not a.flat:
            # Two pages whose names differ only in case.
            for name, title in (("About.html", "About the site"), ("about.html", "about this page")):
                with open(os.path.join(a.out, name), "w") as page:
                    page.write("<html>\n<head>\n<title>%s</title>\n</head>\n<body>\n<p><a href='index.htm'>Home</a>"
                               "</p>\n</body>\n</html>\n" % title)
                f.write('<p><a href=%s>%s</a></p>\n' % (q(name), title))
        if images:
            f.write('<img src=%s alt="logo">\n' % q(images[0]))
        f.write("</body>\n</html>\n")
    with open(a.out.rstrip("/") + ".missing.txt", "w") as f:
        for page, target in missing:
            f.write("%s\t%s\n" % (page, target))


if __name__ == "__main__":
    main()
