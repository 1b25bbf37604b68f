#!/usr/bin/python3
"""Upload of a generated site in folders (2,000 pages, 500 pictures) to a
local FTP server (pyftpdlib, active mode), side by side with lftp's
`mirror -R` against the same server: a full upload, a run with nothing
changed and a run after touching 1% of the files; at --drain-ms 0 and at
the default drain of one second. At --drain-ms 0 the full upload is also
measured over four connections (against lftp's four, on a server with a
process per connection) and against sitecopy, and the run with
nothing changed against weex. weex knows no port but 21: the server listens
there when it is free, otherwise the weex rows are left out.

At the default drain every command waits for a second of silence first,
so a full upload costs seconds per file; it runs only when
SITELOOM_BENCH_SLOW=1 is set.

System calls of a full upload (`strace -c -f siteloom-cli --drain-ms 0
upload`, 300 pages to the loopback FTP server of the tests, 6,918 log
lines): 53,404 calls (10,271 openat, 10,873 close) while the log file was
opened and closed for every line; 39,567 (3,352 openat, 3,954 close) with
the log file kept open for the whole run, each line one write.
"""
import os
import shutil
import signal
import statistics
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
# The same site and target, leaving permissions as they are (as sitecopy does).
PLAIN_PROJECT = os.path.join(SITE, "site-plain.prj")
CORPUS = "%d pages + %d pictures" % (PAGES, IMAGES)


def text(s, width):
    return layout.text(s, width)


def target(perm_method=0):
    """The target; perm_method 0 sets permissions with SITE chmod, 2 leaves them."""
    ftp = text("", 65) + text("127.0.0.1", 65) + text(USER, 33) + text(PASSWORD, 33) + text("", 33)
    ftp += struct.pack("<i", 30)
    upload = struct.pack("<hhh", 755, 644, 755) + bytes(6) + struct.pack("<hhh", perm_method, 1, 1) + text("", 65)
    fields = ["Bench", "index.htm", "index.htm", "/ours/", "", "", "http://www.example.org/"]
    rec = b"".join(text(f, 261) for f in fields) + layout.telnet_setup() + ftp + upload + struct.pack("<hh", 0, 0)
    assert len(rec) == 2726
    return rec


def write_project(project=PROJECT, perm_method=0):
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
    data = layout.assemble(layout.header("Bench", 1, len(order), len(entries)), [target(perm_method)], order, entries)
    with open(project, "wb") as f:
        f.write(data)
    return files


PEER_HOME = os.path.join(WORK, "peers")  # HOME of sitecopy and weex: their settings and their records


def start_server(port=0, processes=False):
    """The server on `port` (0: one the system chooses), or None when it
    cannot listen there. With processes, each connection is served by a
    process of its own; by default by a thread, all of them under one
    interpreter lock."""
    argv = ["/usr/bin/python3", os.path.join(benchlib.ROOT, "tests", "peers", "ftp_server.py"), "--port", str(port)]
    if processes:
        argv.append("--processes")
    p = subprocess.Popen(argv + [SERVER, USER, PASSWORD], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                         start_new_session=True)
    line = p.stdout.readline()
    if not line.strip():
        p.wait()
        return None, 0
    return p, int(line)


def stop_server(server):
    """Ends the server and the processes it started for its connections."""
    os.killpg(server.pid, signal.SIGTERM)
    server.wait()


def reset_server():
    shutil.rmtree(SERVER, ignore_errors=True)
    for d in ("ours", "lftp", "sitecopy", "weex"):
        os.makedirs(os.path.join(SERVER, d))


def ours(port, drain, connections=1, project=PROJECT):
    return [benchlib.CLI, "--home", WORK, "--yes", "-q", "--drain-ms", str(drain), "upload", project,
            "--port", str(port), "--data-port", "0", "--connections", str(connections)]


def write_peer_settings(port, ascii_pages=False):
    """sitecopy's rcfile and weex's settings for the same site and server (active mode, as lftp).
    With ascii_pages, sitecopy sends the pages in ASCII mode, as ours go (the
    upload sends a file of text characters only in ASCII mode); by default it
    sends every file in binary mode."""
    os.makedirs(os.path.join(PEER_HOME, "sitecopy"), exist_ok=True)
    os.chmod(os.path.join(PEER_HOME, "sitecopy"), 0o700)
    rc = os.path.join(PEER_HOME, "sitecopyrc-ascii" if ascii_pages else "sitecopyrc")
    with open(rc, "w") as f:
        f.write("site bench\n  server 127.0.0.1\n  port %d\n  username %s\n  password %s\n  local %s\n"
                "  remote /sitecopy\n  ftp nopasv\n  exclude *.prj\n  exclude korbinet.*\n  exclude preview\n"
                % (port, USER, PASSWORD, SITE))
        if ascii_pages:
            f.write("  ascii *.htm\n  ascii *.html\n")
    os.chmod(rc, 0o600)
    weexrc = os.path.join(PEER_HOME, ".weexrc")
    with open(weexrc, "w") as f:
        f.write("[default]\nSilent = true\n[bench]\nHostName = 127.0.0.1\nLoginName = %s\nPassword = %s\nSrcDir = %s\nDestDir = /weex\n"
                "FtpPassive = false\nSilent = true\nIgnoreLocalFile = {\n  *.prj\n  korbinet.*\n}\n"
                "IgnoreLocalDir = %s/preview\n" % (USER, PASSWORD, SITE, SITE))
    os.chmod(weexrc, 0o600)
    return rc


def sitecopy(rc, *mode):
    return ["sitecopy", "-r", rc, "-p", os.path.join(PEER_HOME, "sitecopy"), "-q"] + list(mode) + ["bench"]


def weex():
    return ["env", "HOME=" + PEER_HOME, "weex", "bench"]


def emptied(name):
    """Empties the server's directory of one uploader."""
    shutil.rmtree(os.path.join(SERVER, name), ignore_errors=True)
    os.makedirs(os.path.join(SERVER, name))


def fresh_ours():
    """Our upload as if it had never run: no record, an empty directory."""
    for own in ("korbinet.upl", "korbinet.upd", "korbinet.upj"):
        if os.path.exists(os.path.join(SITE, own)):
            os.remove(os.path.join(SITE, own))
    emptied("ours")


def closed_connections_waiting():
    """Loopback connections closed and waiting out their time-out (TIME-WAIT)."""
    out = subprocess.run(["ss", "-s"], capture_output=True, text=True).stdout if shutil.which("ss") else ""
    for line in out.splitlines():
        if "timewait" in line:
            return int(line.split("timewait")[1].split(")")[0].strip().rstrip(","))
    return 0


def settle(limit=12000, longest=90):
    """Waits (at most `longest` seconds) until fewer than `limit` closed
    connections wait out their time-out: each full upload leaves thousands,
    and a run that meets a port range full of them measures the kernel's
    search for a free port, not the uploader."""
    deadline = time.time() + longest
    while closed_connections_waiting() >= limit and time.time() < deadline:
        time.sleep(1)


def full_uploads(a_cmd, a_setup, b_cmd, b_setup, runs=3):
    """Medians of full uploads by us and a peer, taken in turn so that both
    meet the machine in the same state."""
    ta, tb = [], []
    for _ in range(runs):
        a_setup()
        settle()
        ta.append(once(a_cmd))
        b_setup()
        settle()
        tb.append(once(b_cmd))
    return statistics.median(ta), statistics.median(tb)


def sent_to(name):
    return sum(len(fs) for _, _, fs in os.walk(os.path.join(SERVER, name)))


def full_upload_rows(port, files):
    """The full uploads at --drain-ms 0: over one and over four connections
    against lftp, and, leaving permissions as they are, against sitecopy."""
    a, b = full_uploads(ours(port, 0), fresh_ours, lftp(port), lambda: emptied("lftp"))
    if sent_to("ours") < len(files) or sent_to("lftp") < len(files):
        raise RuntimeError("the upload sent %d, lftp %d of %d files" % (sent_to("ours"), sent_to("lftp"), len(files)))
    benchlib.record("upload: full site (drain 0 ms)", a, "lftp mirror -R", b, CORPUS)
    # Connections side by side gain only where the server serves them side
    # by side: the server of the tests serves each session on a thread under
    # one interpreter lock, so this row has a server process per connection.
    parallel, parallel_port = start_server(processes=True)
    try:
        a4, b = full_uploads(ours(parallel_port, 0, 4), fresh_ours, lftp(parallel_port, 4), lambda: emptied("lftp"))
        if sent_to("ours") < len(files) or sent_to("lftp") < len(files):
            raise RuntimeError("over 4 connections the upload sent %d, lftp %d of %d files"
                               % (sent_to("ours"), sent_to("lftp"), len(files)))
        benchlib.record("upload: full site, 4 connections, a server process each (drain 0 ms)", a4,
                        "lftp mirror -R --parallel=4", b, CORPUS)
    finally:
        stop_server(parallel)
    if not shutil.which("sitecopy"):
        print("bench_upload: sitecopy is not installed (./dev setup); its row is left out")
    else:
        rc = write_peer_settings(port)

        def fresh_sitecopy():
            emptied("sitecopy")
            benchlib.run(sitecopy(rc, "--init"))

        # Nine runs of each: the two lie within a few per cent of each other,
        # less than the spread of single runs on a shared machine.
        a, b = full_uploads(ours(port, 0, 1, PLAIN_PROJECT), fresh_ours, sitecopy(rc, "--update"), fresh_sitecopy, 9)
        if sent_to("sitecopy") < len(files):
            raise RuntimeError("sitecopy sent %d of %d files" % (sent_to("sitecopy"), len(files)))
        benchlib.record("upload: full site, permissions left as they are (drain 0 ms)", a, "sitecopy --update", b,
                        CORPUS)
        # The same with the pages in ASCII mode on both sides: the server then
        # does the same work for both (pyftpdlib converts line ends in Python).
        rc = write_peer_settings(port, ascii_pages=True)
        a, b = full_uploads(ours(port, 0, 1, PLAIN_PROJECT), fresh_ours, sitecopy(rc, "--update"), fresh_sitecopy, 5)
        if sent_to("sitecopy") < len(files):
            raise RuntimeError("sitecopy sent %d of %d files" % (sent_to("sitecopy"), len(files)))
        benchlib.record("upload: full site, permissions left as they are, pages in ASCII mode (drain 0 ms)", a,
                        "sitecopy --update, ascii *.htm *.html", b, CORPUS)
    # The project's own record and tree for the rows that follow.
    fresh_ours()
    benchlib.run(ours(port, 0))
    emptied("weex")


def lftp(port, parallel=1):
    script = ("set ftp:passive-mode off; set net:max-retries 1; set cmd:fail-exit yes; "
              "mirror -R --parallel=%d --verbose=0 -x '\\.prj$' -x '^korbinet' -x '^preview/' %s /lftp; quit"
              % (parallel, SITE))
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
    write_project(PLAIN_PROJECT, 2)
    reset_server()
    server, port = start_server(21)
    if server is None:
        print("bench_upload: port 21 is taken; the weex rows are left out")
        server, port = start_server()
    slow = os.environ.get("SITELOOM_BENCH_SLOW") == "1"
    stamp = int(time.time()) + 100
    try:
        for drain in (0, 1000):
            if drain and not slow:
                continue  # at a second per command, the rows take hours
            label = "drain %d ms" % drain
            if drain == 0:
                reset_server()
                full_upload_rows(port, files)
            else:
                # The site as it is on the server after the fast full run.
                benchlib.run([benchlib.CLI, "--home", WORK, "-q", "record-all", PROJECT])
            repeat = 3 if drain == 0 else 1
            a = benchlib.timed_cmd(ours(port, drain), repeat)
            b = benchlib.timed_cmd(lftp(port), repeat)
            benchlib.record("upload: nothing changed (%s)" % label, a, "lftp mirror -R", b, CORPUS)
            if drain == 0 and port == 21 and shutil.which("weex"):
                # Its first run sends the site onto the empty directory and
                # fills its cache; a cache of an earlier run would name
                # directories the server no longer has.
                shutil.rmtree(os.path.join(PEER_HOME, ".weex"), ignore_errors=True)
                settle()  # it sends the whole site, one port of the loopback per file
                benchlib.run(weex())
                if sent_to("weex") < len(files):
                    raise RuntimeError("weex sent %d of %d files" % (sent_to("weex"), len(files)))
                w = benchlib.timed_cmd(weex(), repeat)
                benchlib.record("upload: nothing changed (%s)" % label, a, "weex", w, CORPUS)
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
        stop_server(server)


if __name__ == "__main__":
    main()
