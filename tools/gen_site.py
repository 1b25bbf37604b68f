#!/usr/bin/env python3
"""Generates a deterministic web site for the benchmarks and the large tests.

    gen_site.py OUT --pages N --images M [--seed S] [--missing-every K] [--flat]

The home page is OUT/index.htm. Pages live in folders of 100 ("sec000/"...),
pictures in "img/" (PNG made here, no other tool needed). Every page links to
five other pages, shows two pictures, links out to the web and to mail, and
every K-th page refers to a picture that does not exist. With --flat every
page and picture lies in OUT itself, as in a site kept in one directory.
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
    return ("page%05d.htm" % i) if flat else "sec%03d/page%05d.htm" % (i // 100, i)


def relative(from_path, to_path):
    return os.path.relpath(to_path, os.path.dirname(from_path) or ".")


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
    for i, path in enumerate(pages):
        full = os.path.join(a.out, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        links = [pages[rnd.randrange(a.pages)] for _ in range(5)]
        pics = [images[rnd.randrange(len(images))] for _ in range(2)] if images else []
        body = ['<html>\n<head>\n<title>Page %d of the test site</title>\n</head>\n<body>\n' % i,
                '<h1>Page %d</h1>\n<p>Text of page %d. ' % (i, i) + "Lorem ipsum dolor sit amet. " * 8 + "</p>\n"]
        for link in links:
            body.append('<p><a href="%s">%s</a></p>\n' % (relative(path, link), os.path.basename(link)))
        body.append('<p><a href="%s#top">Back to the top</a></p>\n' % relative(path, path))
        for pic in pics:
            body.append('<img src="%s" alt="picture" width="96" height="96">\n' % relative(path, pic))
        if a.missing_every and i % a.missing_every == a.missing_every - 1:
            body.append('<img src="%s" alt="gone">\n' % relative(path, img + "missing%05d.gif" % i))
        body.append('<p><a href="http://www.example.com/x%d.htm">out</a> '
                    '<a href="mailto:webmaster@example.com">mail</a></p>\n' % i)
        body.append("</body>\n</html>\n")
        with open(full, "w") as f:
            f.write("".join(body))
    with open(os.path.join(a.out, "index.htm"), "w") as f:
        f.write("<html>\n<head>\n<title>Test site</title>\n</head>\n<body>\n<h1>Test site</h1>\n")
        for s in range(0, a.pages, 100):
            f.write('<p><a href="%s">Section %d</a></p>\n' % (pages[s], s // 100))
        if images:
            f.write('<img src="%s" alt="logo">\n' % images[0])
        f.write("</body>\n</html>\n")


if __name__ == "__main__":
    main()
