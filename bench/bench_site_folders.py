#!/usr/bin/env python3
"""The site tools on a generated site kept in folders. check --deep beside
linkchecker on it (2,000
pages by default: mostly .html, some single quotes, links from the site root,
shared pictures, anchors by NAME and ID). The generator lists the targets it
left missing beside the site; each tool's reports are compared with that
list: how many of the missing targets it found, and how many reports name
something that is there (false reports).

linkchecker reads the site from a small HTTP server on loopback (links from
the site root need a server), with its anchor check on and its request
rate unlimited; addresses outside the site are not checked by either tool.

The plain check and the three site pages are timed on the same site.

    bench_site_folders.py [--pages N] [--images M]
"""
import argparse
import csv
import functools
import http.server
import io
import os
import re
import shutil
import subprocess
import sys
import threading
import time
import urllib.parse

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import benchlib  # noqa: E402

REPORT = re.compile(r'File: (.+?) Pos: \d+ (?:Missing file|Missing anchor|Unreadable graphics file) "(.+?)" in ')


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    # linkchecker goes above 10 requests per second only to a server that
    # answers with this header.
    def end_headers(self):
        self.send_header("LinkChecker", "allowed")
        super().end_headers()

    def log_message(self, *args):
        pass


def known_missing(site):
    with open(site + ".missing.txt") as f:
        return {line.rstrip("\n").split("\t")[1] for line in f if line.strip()}


def ours_reported(log_path, site):
    """The targets named by the check's warnings, relative to the site."""
    found = set()
    root = site.rstrip("/") + "/"
    with open(log_path, encoding="latin-1") as f:
        for line in f:
            m = REPORT.search(line)
            if m:
                target = m.group(2)
                found.add(target[len(root):] if target.startswith(root) else target)
    return found


def linkchecker_reported(output, base):
    """The targets linkchecker reports as broken (errors and missing anchors)."""
    lines = [line for line in output.splitlines() if line and not line.startswith("#")]
    found = set()
    for row in csv.DictReader(io.StringIO("\n".join(lines)), delimiter=";"):
        broken = row.get("valid") == "False"
        anchor = "Anchor" in (row.get("warningstring") or "") and "not found" in (row.get("warningstring") or "")
        if not broken and not anchor:
            continue
        url = row.get("url") or ""
        target = urllib.parse.unquote(url[len(base):] if url.startswith(base) else url)
        found.add(target)
    return found


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--pages", type=int, default=2000)
    ap.add_argument("--images", type=int, default=400)
    a = ap.parse_args()
    work = os.path.join(benchlib.BUILD, "bench", "site_folders")
    site = os.path.join(work, "site%d_%d" % (a.pages, a.images))
    home = os.path.join(work, "home")
    os.makedirs(work, exist_ok=True)
    benchlib.generate_site(site, a.pages, a.images)
    # linkchecker drops to the "nobody" user when it runs as root.
    subprocess.run(["chmod", "-R", "a+rX", work], check=False)
    shutil.rmtree(home, ignore_errors=True)
    os.makedirs(home)
    prj = os.path.join(site, "site.prj")
    for i in range(6):
        shutil.copy(os.path.join(benchlib.BUILD, "tree_%d.gif" % i), home)
    for stale in ("site.prj", "site.bak", "korbinet.thm", "siteindx.htm", "sitetoc.htm", "sitemap.htm"):
        if os.path.exists(os.path.join(site, stale)):
            os.remove(os.path.join(site, stale))

    def cli(*args):
        return [benchlib.CLI, "--home", home, "-q"] + list(args)

    # The project: the home page, then every page of the folders.
    benchlib.run(cli("import-dir", site, "--project", prj, "--name", "Bench"))
    pages = sorted(os.path.join(d, n) for d, _, names in os.walk(site) for n in names
                   if n.endswith((".html", ".htm")) and d != site)
    for start in range(0, len(pages), 500):
        benchlib.run(cli("add", prj, *pages[start:start + 500]))

    ours = benchlib.timed_cmd(cli("check", prj, "--deep"), repeat=3)
    missing = known_missing(site)
    found = ours_reported(os.path.join(home, "korbinet.log"), site)
    corpus = "%d pages in folders, %d pictures; %d missing targets" % (a.pages, a.images, len(missing))
    summary = "ours found %d/%d, %d false" % (len(found & missing), len(missing), len(found - missing))

    lc = shutil.which("linkchecker")
    peer = None
    if lc:
        server = http.server.ThreadingHTTPServer(("127.0.0.1", 0),
                                                 functools.partial(QuietHandler, directory=site))
        thread = threading.Thread(target=server.serve_forever, daemon=True)
        thread.start()
        base = "http://127.0.0.1:%d/" % server.server_address[1]
        rc = os.path.join(work, "linkcheckerrc")
        with open(rc, "w") as f:
            f.write("[checking]\nmaxrequestspersecond=1000\n[AnchorCheck]\n")
        os.chmod(rc, 0o644)
        t0 = time.perf_counter()
        r = subprocess.run([lc, "-f", rc, "--no-status", "--ignore-url=^mailto:",
                            "--ignore-url=^http://www\\.example\\.com/", "-o", "csv", base + "index.htm"],
                           stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        peer = time.perf_counter() - t0
        server.shutdown()
        server.server_close()
        theirs = linkchecker_reported(r.stdout, base)
        summary += "; linkchecker found %d/%d, %d false" % (len(theirs & missing), len(missing),
                                                            len(theirs - missing))
        for target in sorted(theirs - missing)[:5]:
            print("  linkchecker false report: %s" % target)
    for target in sorted(found - missing)[:5]:
        print("  check --deep false report: %s" % target)
    for target in sorted(missing - found)[:5]:
        print("  check --deep did not find: %s" % target)
    benchlib.record("check --deep (folders, \"/\", anchors)", ours, "linkchecker (HTTP, anchors)" if lc else None,
                    peer, corpus + "; " + summary)

    corpus = "%d pages in folders, %d pictures" % (a.pages, a.images)
    benchlib.record("check project (plain names)", benchlib.timed_cmd(cli("check", prj), repeat=3), None, None, corpus)
    for page in ("index", "toc", "sitemap"):
        t = benchlib.timed_cmd(cli(page, prj, "--no-browser"), repeat=1)
        benchlib.record("site page: %s" % page, t, None, None, corpus)


if __name__ == "__main__":
    main()
