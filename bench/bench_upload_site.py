#!/usr/bin/python3
"""Upload of a whole generated site kept in folders (1,700 pages in
sec000/..., 500 pictures in img/) onto an empty local FTP server
(pyftpdlib, active mode) at --drain-ms 0, side by side with lftp's
`mirror -R` onto the same server.

The project is made the way users make one, with import-dir, so every
picture is listed under each page that shows it (several entries per
file). The server notes every file it receives: the row shows how many
files were sent against how many the site holds, and the run fails unless
each file arrived once and the server's tree equals the site's.
"""
import filecmp
import os
import re
import shutil
import signal
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import benchlib  # noqa: E402

PAGES, IMAGES = 1700, 500
USER, PASSWORD = "webmaster", "s3cret"
WORK = os.path.join(benchlib.BUILD, "bench", "upload_site")
SITE = os.path.join(WORK, "site")
SERVER = os.path.join(WORK, "server")
STORED = os.path.join(WORK, "stored.txt")
PROJECT = os.path.join(SITE, "site.prj")
OWN_FILES = ("site.prj", "site.bak", "korbinet.upl")  # the program's own, beside the site


def site_files():
    files = []
    for base, dirs, names in os.walk(SITE):
        dirs[:] = sorted(d for d in dirs if d != "preview")
        for n in sorted(names):
            if n not in OWN_FILES and not n.startswith("korbinet."):
                files.append(os.path.relpath(os.path.join(base, n), SITE))
    return files


def make_project():
    password = os.path.join(WORK, "password.txt")
    with open(password, "w") as f:
        f.write(PASSWORD + "\n")
    for name in OWN_FILES:
        if os.path.exists(os.path.join(SITE, name)):
            os.remove(os.path.join(SITE, name))
    out = subprocess.run([benchlib.CLI, "--home", WORK, "import-dir", SITE, "--project", PROJECT, "--name", "Bench",
                          "--remote-dir", "/ours/", "--home-local", "index.htm", "--home-remote", "index.htm",
                          "--ftp-host", "127.0.0.1", "--ftp-user", USER, "--ftp-password-file", password,
                          "--ftp-timeout", "30", "--perm-method", "ftp"], capture_output=True, text=True)
    if out.returncode != 0:
        raise RuntimeError("import-dir failed: " + out.stdout + out.stderr)
    # "Created PROJECT: N entries listed"
    return int(out.stdout.rsplit(":", 1)[1].split()[0])


def project_files():
    """The distinct files the project lists that exist, relative to the site
    (every K-th page of the corpus shows a picture that is not there)."""
    out = subprocess.run([benchlib.CLI, "--home", WORK, "info", PROJECT], capture_output=True, text=True).stdout
    listed = set()
    for line in out.splitlines():
        m = re.match(r"\s*\d+\s+(?:document|image|file|applet|sound|video|map|script)\s+(/\S+)", line)
        if m and m.group(1).startswith(SITE + "/") and os.path.isfile(m.group(1)):
            listed.add(os.path.relpath(m.group(1), SITE))
    return sorted(listed)


def reset_server():
    shutil.rmtree(SERVER, ignore_errors=True)
    os.makedirs(os.path.join(SERVER, "lftp"))
    if os.path.exists(STORED):
        os.remove(STORED)


def start_server():
    p = subprocess.Popen(["/usr/bin/python3", os.path.join(benchlib.ROOT, "tests", "peers", "ftp_server.py"), SERVER,
                          USER, PASSWORD, STORED], stdout=subprocess.PIPE)
    return p, int(p.stdout.readline())


def once(cmd):
    t0 = time.perf_counter()
    benchlib.run(cmd)
    return time.perf_counter() - t0


def stored_under(prefix):
    with open(STORED, encoding="utf-8", errors="surrogateescape") as f:
        return [line.rstrip("\n")[len(prefix):] for line in f if line.startswith(prefix)]


def main():
    if not shutil.which("lftp"):
        sys.exit("bench_upload_site: lftp is not installed (./dev setup)")
    os.makedirs(WORK, exist_ok=True)
    benchlib.generate_site(SITE, PAGES, IMAGES)
    entries = make_project()
    files = project_files()
    if not files or not set(files) <= set(site_files()):
        raise RuntimeError("the project lists %d files, not all of the site" % len(files))
    reset_server()
    server, port = start_server()
    try:
        ours = [benchlib.CLI, "--home", WORK, "--yes", "-q", "--drain-ms", "0", "upload", PROJECT, "--port",
                str(port), "--data-port", "0"]
        script = ("set ftp:passive-mode off; set net:max-retries 1; set cmd:fail-exit yes; "
                  "mirror -R --verbose=0 -x '^site\\.(prj|bak)$' -x '(^|/)korbinet\\.' -x '^preview/' %s /lftp; quit"
                  % SITE)
        lftp = ["lftp", "-u", "%s,%s" % (USER, PASSWORD), "-p", str(port), "-e", script, "127.0.0.1"]
        a = once(ours)
        b = once(lftp)
        sent = stored_under("ours/")
        if sorted(sent) != files:
            raise RuntimeError("the upload sent %d files for the site's %d (%d distinct)"
                               % (len(sent), len(files), len(set(sent))))
        for rel in files:
            if not filecmp.cmp(os.path.join(SITE, rel), os.path.join(SERVER, "ours", rel), shallow=False):
                raise RuntimeError("%s differs on the server" % rel)
        benchlib.record("upload: whole site in folders onto an empty server (drain 0 ms), %d of %d files sent"
                        % (len(sent), len(files)), a, "lftp mirror -R", b,
                        "%d pages + %d pictures in folders, %d entries" % (PAGES, IMAGES, entries))
    finally:
        server.send_signal(signal.SIGTERM)
        server.wait()


if __name__ == "__main__":
    main()
