#!/usr/bin/env python3
"""The site tools on a generated site of 10,000 pages and 2,000 pictures kept in
one directory: directory import, refresh in modes 1 and 2, the change check
(as part of the mode-2 refresh), the check beside linkchecker (local files
only), and each generated site page.

    bench_site_tools.py [--pages N] [--images M]
"""
import argparse
import os
import shutil
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import benchlib  # noqa: E402


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--pages", type=int, default=10000)
    ap.add_argument("--images", type=int, default=2000)
    a = ap.parse_args()
    work = os.path.join(benchlib.BUILD, "bench", "site_tools")
    site = os.path.join(work, "site%d_%d" % (a.pages, a.images))
    home = os.path.join(work, "home")
    os.makedirs(work, exist_ok=True)
    if not os.path.exists(os.path.join(site, "index.htm")):
        benchlib.run([sys.executable, benchlib.GEN_SITE, site, "--pages", str(a.pages), "--images", str(a.images),
                      "--flat"])
    # linkchecker drops to the "nobody" user when it runs as root.
    subprocess.run(["chmod", "-R", "a+rX", work], check=False)
    shutil.rmtree(home, ignore_errors=True)
    os.makedirs(home)
    for i in range(6):
        shutil.copy(os.path.join(benchlib.BUILD, "tree_%d.gif" % i), home)
    prj = os.path.join(site, "site.prj")
    for stale in ("site.prj", "site.bak", "korbinet.thm", "siteindx.htm", "sitetoc.htm", "sitemap.htm"):
        if os.path.exists(os.path.join(site, stale)):
            os.remove(os.path.join(site, stale))
    corpus = "%d pages, %d pictures, one directory" % (a.pages, a.images)

    def cli(*args):
        return [benchlib.CLI, "--home", home, "-q"] + list(args)

    def once(cmd):
        t0 = time.perf_counter()
        benchlib.run(cmd)
        return time.perf_counter() - t0

    t = once(cli("import-dir", site, "--project", prj, "--name", "Bench"))
    benchlib.record("import-dir (with thumbnails)", t, None, None, corpus)
    t = once(cli("refresh", prj, "--mode", "1"))
    benchlib.record("refresh mode 1 (every thumbnail)", t, None, None, corpus)
    t = benchlib.timed_cmd(cli("refresh", prj, "--mode", "2"), repeat=5)
    benchlib.record("change check + refresh mode 2, unchanged", t, None, None, corpus)

    ours = benchlib.timed_cmd(cli("check", prj), repeat=3)
    lc = shutil.which("linkchecker")
    peer = None
    if lc:
        url = "file://" + os.path.join(site, "index.htm")
        peer = once([lc, "--no-status", "-o", "none", "--ignore-url=^mailto:", url])
    benchlib.record("check project (local files)", ours, "linkchecker" if lc else None, peer, corpus)

    for page in ("index", "toc", "sitemap"):
        t = once(cli(page, prj, "--no-browser"))
        benchlib.record("site page: %s" % page, t, None, None, corpus)


if __name__ == "__main__":
    main()
