#!/usr/bin/python3
"""Upload of a generated site (2,000 pages, 500 pictures) to a local FTP
server (pyftpdlib, active mode), side by side with lftp's `mirror -R`
against the same server: a full upload, a run with nothing changed and a
run after touching 1% of the files; at --drain-ms 0 and at the default
drain of one second.

At the default drain every command waits for a second of silence first,
so a full upload costs seconds per file; it runs only when
SITELOOM_BENCH_SLOW=1 is set.
"""
import os
import shutil
import signal
import struct
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "tools"))
import benchlib  # noqa: E402
import make_project_fixtures as layout  # noqa: E402

PAGES, IMAGES = 2000, 500
USER, PASSWORD = "webmaster", "s3cret"
WORK = os.path.join(benchlib.BUILD, "bench", "upload")
SITE = os.path.join(WORK, "site")
SERVER = os.path.join(WORK, "server")
PROJECT = os.path.join(SITE, "site.prj")
CORPUS = "%d pages + %d pictures" % (PAGES, IMAGES)


def text(s, width):
    return layout.text(s, width)


def target():
    ftp = text("", 65) + text("127.0.0.1", 65) + text(USER, 33) + text(PASSWORD, 33) + text("", 33)
    ftp += struct.pack("<i", 30)
    upload = struct.pack("<hhh", 755, 644, 755) + bytes(6) + struct.pack("<hhh", 0, 1, 1) + text("", 65)
    fields = ["Bench", "index.htm", "index.htm", "/ours/", "", "", "http://www.example.org/"]
    rec = b"".join(text(f, 261) for f in fields) + layout.telnet_setup() + ftp + upload + struct.pack("<hh", 0, 0)
    assert len(rec) == 2726
    return rec


def write_project():
    """The project file: one target, every page and picture of the site."""
    files = []
    for base, dirs, names in os.walk(SITE):
        dirs.sort()
        for n in sorted(names):
            if n.endswith((".htm", ".html", ".png")):
                files.append(os.path.join(base, n))
    entries = [layout.entry(0, 0, 0, name="Bench")]
    for path in files:
        rel = os.path.relpath(path, SITE)
        kind = 2 if path.endswith((".htm", ".html")) else 3
        entries.append(layout.entry(0, kind, 1, path=path, name=os.path.basename(path), server="/ours/" + rel,
                                    size=os.path.getsize(path), perm=644))
    order = list(range(len(entries)))
    data = layout.assemble(layout.header("Bench", 1, len(order), len(entries)), [target()], order, entries)
    with open(PROJECT, "wb") as f:
        f.write(data)
    return files


def start_server():
    p = subprocess.Popen(["/usr/bin/python3", os.path.join(benchlib.ROOT, "tests", "peers", "ftp_server.py"), SERVER,
                          USER, PASSWORD], stdout=subprocess.PIPE)
    port = int(p.stdout.readline())
    return p, port


def reset_server():
    shutil.rmtree(SERVER, ignore_errors=True)
    os.makedirs(os.path.join(SERVER, "ours"))
    os.makedirs(os.path.join(SERVER, "lftp"))


def ours(port, drain):
    return [benchlib.CLI, "--home", WORK, "--yes", "-q", "--drain-ms", str(drain), "upload", PROJECT,
            "--port", str(port), "--data-port", "0"]


def lftp(port):
    script = ("set ftp:passive-mode off; set net:max-retries 1; set cmd:fail-exit yes; "
              "mirror -R --verbose=0 -x '^site\\.prj$' -x '^korbinet' -x '^preview/' %s /lftp; quit" % SITE)
    return ["lftp", "-u", "%s,%s" % (USER, PASSWORD), "-p", str(port), "-e", script, "127.0.0.1"]


def once(cmd):
    t0 = time.perf_counter()
    benchlib.run(cmd)
    return time.perf_counter() - t0


def touch(files, n, stamp, change=True):
    """Gives n files spread over the site a new time; with change, each
    also gets one more byte, so its contents differ from what was sent."""
    step = max(1, len(files) // n)
    picked = files[::step][:n]
    for path in picked:
        if change:
            with open(path, "ab") as f:
                f.write(b"\n")
        os.utime(path, (stamp, stamp))
    return picked


def main():
    if not shutil.which("lftp"):
        sys.exit("bench_upload: lftp is not installed (./dev setup)")
    os.makedirs(WORK, exist_ok=True)
    benchlib.generate_site(SITE, PAGES, IMAGES)
    files = write_project()
    reset_server()
    server, port = start_server()
    slow = os.environ.get("SITELOOM_BENCH_SLOW") == "1"
    stamp = int(time.time()) + 100
    try:
        for drain in (0, 1000):
            label = "drain %d ms" % drain
            if drain == 0 or slow:
                record = os.path.join(SITE, "korbinet.upl")
                if os.path.exists(record):
                    os.remove(record)
                reset_server()
                a = once(ours(port, drain))
                b = once(lftp(port))
                sent = sum(len(fs) for _, _, fs in os.walk(os.path.join(SERVER, "ours")))
                if sent < len(files):
                    raise RuntimeError("the upload sent %d of %d files" % (sent, len(files)))
                benchlib.record("upload: full site (%s)" % label, a, "lftp mirror -R", b, CORPUS)
            else:
                # The site as it is on the server after the fast full run.
                benchlib.run([benchlib.CLI, "--home", WORK, "-q", "record-all", PROJECT])
            repeat = 3 if drain == 0 else 1
            a = benchlib.timed_cmd(ours(port, drain), repeat)
            b = benchlib.timed_cmd(lftp(port), repeat)
            benchlib.record("upload: nothing changed (%s)" % label, a, "lftp mirror -R", b, CORPUS)
            ta, tb = [], []
            for _ in range(repeat):
                stamp += 10
                touch(files, len(files) // 100, stamp)
                ta.append(once(ours(port, drain)))
                tb.append(once(lftp(port)))
            ta.sort()
            tb.sort()
            benchlib.record("upload: 1%% of files changed (%s)" % label, ta[len(ta) // 2], "lftp mirror -R",
                            tb[len(tb) // 2], CORPUS)
            # A checkout or a copy: every file gets a new time, none new contents.
            stamp += 10
            touch(files, len(files), stamp, change=False)
            a = once(ours(port, drain))
            b = once(lftp(port))
            benchlib.record("upload: every file touched, contents unchanged (%s)" % label, a, "lftp mirror -R", b,
                            CORPUS)
    finally:
        server.send_signal(signal.SIGTERM)
        server.wait()


if __name__ == "__main__":
    main()
