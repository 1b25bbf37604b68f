"""Shared helpers of the benchmark scripts: timing, medians, the results table.

Every benchmark script appends rows to build/bench/results.md through
`record()`; `./dev bench` runs them all in one run so the ratios compare
figures taken on the same machine at the same time.
"""
import os
import statistics
import subprocess
import sys
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BUILD = os.environ.get("SITELOOM_BUILD", os.path.join(ROOT, "build"))
RESULTS = os.path.join(BUILD, "bench", "results.md")
CLI = os.path.join(BUILD, "siteloom-cli")
GEN_SITE = os.path.join(ROOT, "tools", "gen_site.py")


def run(cmd, cwd=None, env=None, check=True, quiet=True):
    out = subprocess.DEVNULL if quiet else None
    r = subprocess.run(cmd, cwd=cwd, env=env, stdout=out, stderr=out)
    if check and r.returncode not in (0, 1):
        raise RuntimeError("command failed (%d): %s" % (r.returncode, " ".join(cmd)))
    return r.returncode


def timed(fn, repeat=5, setup=None):
    """Median wall time in seconds of fn() over `repeat` runs."""
    times = []
    for _ in range(repeat):
        if setup:
            setup()
        t0 = time.perf_counter()
        fn()
        times.append(time.perf_counter() - t0)
    return statistics.median(times)


def timed_cmd(cmd, repeat=5, setup=None, **kw):
    return timed(lambda: run(cmd, **kw), repeat, setup)


def generate_site(out, pages, images, **extra):
    if os.path.exists(os.path.join(out, "index.htm")):
        return out
    args = [sys.executable, GEN_SITE, out, "--pages", str(pages), "--images", str(images)]
    for k, v in extra.items():
        args += ["--" + k.replace("_", "-"), str(v)]
    run(args)
    return out


def _ensure_header():
    os.makedirs(os.path.dirname(RESULTS), exist_ok=True)
    if not os.path.exists(RESULTS):
        with open(RESULTS, "w") as f:
            f.write("# Benchmark results\n\n")
            f.write("| Operation | Siteloom (median s) | Peer | Peer (median s) | Ratio (peer / ours) | Corpus |\n")
            f.write("|---|---|---|---|---|---|\n")


def record(operation, ours, peer_name, peer, corpus):
    """Appends one row; peer may be None when there is no peer for the row."""
    _ensure_header()
    ratio = "%.1fx" % (peer / ours) if peer is not None and ours > 0 else "-"
    peer_text = "%.3f" % peer if peer is not None else "-"
    with open(RESULTS, "a") as f:
        f.write("| %s | %.3f | %s | %s | %s | %s |\n" % (operation, ours, peer_name or "-", peer_text, ratio, corpus))
    print("%-40s ours %.3fs  %s %s  ratio %s" % (operation, ours, peer_name or "-", peer_text, ratio))
