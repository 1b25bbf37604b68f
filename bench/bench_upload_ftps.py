#!/usr/bin/python3
"""Upload of the whole generated site kept in folders (1,700 pages in
sec000/..., 500 pictures in img/) over FTP with TLS onto an empty local
server (pyftpdlib's TLS handler with a self-signed certificate, TLS required
on the control and the data connections, passive transfers) at
--drain-ms 0, side by side with lftp's `mirror -R` onto the same server
with TLS forced on both kinds of connection.

The server notes every file it receives: the run fails unless each file of
the project arrived once and the server's tree equals the site's.
"""
import filecmp
import os
import shutil
import signal
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import benchlib  # noqa: E402
import bench_upload_site as plain  # noqa: E402

PAGES, IMAGES = plain.PAGES, plain.IMAGES
USER, PASSWORD = plain.USER, plain.PASSWORD
WORK = os.path.join(benchlib.BUILD, "bench", "upload_ftps")
SITE = os.path.join(WORK, "site")
SERVER = os.path.join(WORK, "server")
STORED = os.path.join(WORK, "stored.txt")
PROJECT = os.path.join(SITE, "site.prj")
CERT, KEY = os.path.join(WORK, "server.crt"), os.path.join(WORK, "server.key")


def make_certificate():
    if os.path.exists(CERT) and os.path.exists(KEY):
        return
    subprocess.run(["openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
                    "-keyout", KEY, "-out", CERT, "-days", "30", "-subj", "/CN=bench",
                    "-addext", "subjectAltName=IP:127.0.0.1"], check=True, capture_output=True)


def make_project(port):
    password = os.path.join(WORK, "password.txt")
    with open(password, "w") as f:
        f.write(PASSWORD + "\n")
    for name in plain.OWN_FILES:
        if os.path.exists(os.path.join(SITE, name)):
            os.remove(os.path.join(SITE, name))
    out = subprocess.run([benchlib.CLI, "--home", WORK, "import-dir", SITE, "--project", PROJECT, "--name", "Bench",
                          "--remote-dir", "/ours/", "--home-local", "index.htm", "--home-remote", "index.htm",
                          "--ftp-host", "ftps://127.0.0.1:%d" % port, "--passive", "--ftp-user", USER,
                          "--ftp-password-file", password, "--ftp-timeout", "30", "--perm-method", "ftp"],
                         capture_output=True, text=True)
    if out.returncode != 0:
        raise RuntimeError("import-dir failed: " + out.stdout + out.stderr)
    return int(out.stdout.rsplit(":", 1)[1].split()[0])


def project_files():
    """The distinct files of the site the project lists (as the plain FTP upload bench reads them)."""
    plain.WORK, plain.SITE, plain.PROJECT = WORK, SITE, PROJECT
    return plain.project_files()


def start_server():
    shutil.rmtree(SERVER, ignore_errors=True)
    os.makedirs(os.path.join(SERVER, "lftp"))
    if os.path.exists(STORED):
        os.remove(STORED)
    p = subprocess.Popen(["/usr/bin/python3", os.path.join(benchlib.ROOT, "tests", "peers", "ftp_server.py"),
                          "--tls", CERT, KEY, SERVER, USER, PASSWORD, STORED], stdout=subprocess.PIPE)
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
        sys.exit("bench_upload_ftps: lftp is not installed (./dev setup)")
    os.makedirs(WORK, exist_ok=True)
    benchlib.generate_site(SITE, PAGES, IMAGES)
    make_certificate()
    server, port = start_server()
    try:
        entries = make_project(port)
        trusted = os.path.join(WORK, "trusted_hosts")
        if os.path.exists(trusted):
            os.remove(trusted)
        # --yes trusts the self-signed certificate; the question comes once.
        ours = [benchlib.CLI, "--home", WORK, "--yes", "-q", "--drain-ms", "0", "upload", PROJECT]
        script = ("set ftp:ssl-force true; set ftp:ssl-protect-data true; set ssl:verify-certificate no; "
                  "set ftp:passive-mode on; set net:max-retries 1; set cmd:fail-exit yes; "
                  "mirror -R --verbose=0 -x '^site\\.(prj|bak)$' -x '(^|/)korbinet\\.' -x '^preview/' %s /lftp; quit"
                  % SITE)
        lftp = ["lftp", "-u", "%s,%s" % (USER, PASSWORD), "-p", str(port), "-e", script, "127.0.0.1"]
        a = once(ours)
        b = once(lftp)
        files = project_files()
        sent = stored_under("ours/")
        if sorted(sent) != files:
            raise RuntimeError("the upload sent %d files for the site's %d (%d distinct)"
                               % (len(sent), len(files), len(set(sent))))
        for rel in files:
            if not filecmp.cmp(os.path.join(SITE, rel), os.path.join(SERVER, "ours", rel), shallow=False):
                raise RuntimeError("%s differs on the server" % rel)
        peer = stored_under("lftp/")
        benchlib.record("upload over FTPS: whole site in folders onto an empty server (drain 0 ms), %d of %d files "
                        "sent (lftp %d)" % (len(sent), len(files), len(peer)), a, "lftp mirror -R (TLS)", b,
                        "%d pages + %d pictures in folders, %d entries" % (PAGES, IMAGES, entries))
    finally:
        server.send_signal(signal.SIGTERM)
        server.wait()


if __name__ == "__main__":
    main()
