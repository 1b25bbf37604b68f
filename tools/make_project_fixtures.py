#!/usr/bin/env python3
"""Writes the project-file and thumbnail-cache fixtures in tests/fixtures/project.

The layouts are written here independently of the C++ code, field by field,
so that a test comparing the program's output with valid.prj checks the
format itself. The damaged files are valid.prj with one fault each."""
import os
import struct

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "fixtures", "project")
TIME = 1_000_000_000  # 2001-09-09, the clock of the golden test


def text(s, width):
    b = s.encode()
    assert len(b) < width
    return b + bytes(width - len(b))


def ftp_setup():  # 233 bytes: name, host (65), user, password, account (33), timeout
    return text("", 65) * 2 + text("", 33) * 3 + struct.pack("<i", 30)


def telnet_setup():  # 579 bytes: name, host, timeout, prompt, 12 steps of 37
    return text("", 65) * 2 + struct.pack("<i", 30) + b"%" + (struct.pack("<hh", 0, 0) + text("", 33)) * 12


def upload_settings():  # 83 bytes
    return struct.pack("<hhh", 755, 644, 755) + bytes(6) + struct.pack("<hhh", 0, 1, 1) + text("", 65)


def target(name, cgi=""):
    fields = [name, "index.htm", "index.html", "/www/", "/srv/publish/", cgi, "http://www.example.org/"]
    rec = b"".join(text(f, 261) for f in fields) + telnet_setup() + ftp_setup() + upload_settings()
    rec += struct.pack("<hh", 0, 0)
    assert len(rec) == 2726
    return rec


def entry(tgt, kind, level, path="", name="", server="", publish="", size=0, perm=0, free=False, ftime=TIME):
    state = (kind << 4) | (8 if free else 0)
    rec = struct.pack("<hIhiiBBIBB", tgt, ftime, perm, 0, 0, level, state, size, 0, 0)
    rec += text(path, 261) + text(name, 261) + text(server, 261) + text(publish, 261)
    assert len(rec) == 1068
    return rec


def header(name, t, l, e):
    h = struct.pack("<h", 39) + text(name, 261) + struct.pack("<hhh", t, l, e) + bytes(2)
    h += text("", 261) * 12
    h += struct.pack("<IiIiih", TIME, TIME, 0, 0, TIME, 0)
    h += text("", 261) + text("", 256) + text("", 256) + text("", 254) + bytes(2)
    assert len(h) == 4454
    return h


def valid():
    targets = [target("Main", "/cgi-bin/"), target("Mirror")]
    entries = [
        entry(0, 0, 0, name="Main"),
        entry(0, 1, 1, path="/cgi-bin/", name="CGI-BIN", server="/cgi-bin/", perm=755),
        entry(0, 2, 1, path="/site/index.htm", name="Home", server="index.htm", size=1234),
        entry(0, 3, 2, path="/site/logo.gif", name="logo.gif", server="logo.gif", size=200),
        entry(0, 2, 1, path="/site/about.htm", name="About", server="about.htm", size=99),
        entry(1, 0, 0, name="Mirror"),
    ]
    order = [0, 1, 2, 3, 4, 3, 5]
    return header("Fixture Site", len(targets), len(order), len(entries)), targets, order, entries


def assemble(h, targets, order, entries):
    return h + b"".join(targets) + b"".join(struct.pack("<H", i) for i in order) + b"".join(entries)


def write(name, data):
    with open(os.path.join(OUT, name), "wb") as f:
        f.write(data)


def main():
    os.makedirs(OUT, exist_ok=True)
    h, targets, order, entries = valid()
    good = assemble(h, targets, order, entries)
    write("valid.prj", good)
    entries_at = 4454 + 2 * 2726 + 2 * len(order)
    write("bad_format.prj", struct.pack("<h", 38) + good[2:])
    write("short_header.prj", good[:4000])
    write("short_tables.prj", good[:4454 + 2726 + 100])
    write("short_entries.prj", good[:entries_at + 1068 * 3 + 500])
    write("trailing_bytes.prj", good + b"\0" * 10)
    write("order_past_entries.prj", assemble(h, targets, order[:-1] + [6], entries))
    bad = list(entries)
    bad[2] = entry(0, 2, 5, path="/site/index.htm", name="Home")
    write("level_out_of_range.prj", assemble(h, targets, order, bad))
    bad = list(entries)
    bad[3] = entry(0, 12, 2, path="/site/logo.gif")
    write("kind_out_of_range.prj", assemble(h, targets, order, bad))
    bad = list(entries)
    bad[4] = entry(7, 2, 1, path="/site/about.htm")
    write("target_out_of_range.prj", assemble(h, targets, order, bad))
    unterminated = bytearray(good)
    unterminated[entries_at + 2 * 1068 + 24: entries_at + 2 * 1068 + 24 + 261] = b"x" * 261
    write("unterminated_path.prj", bytes(unterminated))
    counts = bytearray(good)
    counts[263:265] = struct.pack("<h", 3)  # claims a third target
    write("counts_past_end.prj", bytes(counts))

    # Thumbnail caches: a version-6 header, an index past the end of the
    # file, and a record pointing past the index.
    write("version6.thm", struct.pack("<hhi", 6, 0, 8) + bytes(291))
    write("index_past_end.thm", struct.pack("<hhi", 7, 3, 8) + bytes(291))
    rec = text("/nowhere/x.gif", 261) + struct.pack("<iiiiihhih", 5000, 1, 1, 1, 256, 82, 82, 0, 0)
    write("block_past_index.thm", struct.pack("<hhi", 7, 1, 8) + rec)


if __name__ == "__main__":
    main()
