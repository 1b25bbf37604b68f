#!/usr/bin/env python3
"""HTML reading: every page of a generated site read by our reader (elements
and references) and by libxml2's HTML parser and gumbo, each gathering the
reference values, in one run on the same files."""
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import benchlib  # noqa: E402

PAGES = int(os.environ.get("SITELOOM_BENCH_HTML_PAGES", "10000"))
ROUNDS = 5


def pass_time(program, reader, listing):
    out = subprocess.run([program, reader, listing, str(ROUNDS)], check=True, capture_output=True, text=True).stdout
    words = out.split()
    figures = dict(zip(words[0::2], words[1::2]))
    return float(figures["median"]), int(figures["files"]), int(figures["references"])


def main():
    program = os.path.join(benchlib.BUILD, "bench", "html_bench")
    if not os.access(program, os.X_OK):
        print("bench_html: %s is not built (libxml2-dev and libgumbo-dev are needed)" % program)
        return 1
    site = benchlib.generate_site(os.path.join(benchlib.BUILD, "bench", "site-%d" % PAGES), PAGES, 200)
    pages = []
    for folder, _, names in os.walk(site):
        pages += [os.path.join(folder, n) for n in names if n.endswith((".htm", ".html"))]
    pages.sort()
    listing = os.path.join(benchlib.BUILD, "bench", "html-pages-%d.txt" % PAGES)
    with open(listing, "w") as f:
        f.write("\n".join(pages) + "\n")
    size = sum(os.path.getsize(p) for p in pages)
    corpus = "%d generated pages, %.1f MB" % (len(pages), size / 1e6)
    ours, files, refs = pass_time(program, "siteloom", listing)
    print("siteloom: %d files, %d references" % (files, refs))
    for peer in ("libxml2", "gumbo"):
        theirs, _, peer_refs = pass_time(program, peer, listing)
        print("%s: %d references" % (peer, peer_refs))
        benchlib.record("HTML reading (elements + references)", ours, peer + " HTML parser", theirs, corpus)
    return 0


if __name__ == "__main__":
    sys.exit(main())
