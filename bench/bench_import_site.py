#!/usr/bin/python3
"""Import of a generated web site (2,000 pages, 500 pictures, one directory)
served by nginx on loopback, side by side with `wget -r` and HTTrack
fetching the same site from the same server.

Our figure is the whole import: every page and picture fetched, one
connection per file, then the project update that reads every page again
and makes every thumbnail. wget fetches one file at a time too; HTTrack runs
with its own defaults (several connections at once), its bandwidth and
connection-rate limits lifted so that they do not set the pace.

At --drain-ms 0 the full site is imported. At the default drain every file
waits for a second of silence first, and HTTrack paces itself at about one
file a second on this site, so those figures come from a small site of 20
pages; on the full site they run only with SITELOOM_BENCH_SLOW=1.

The HTTPS row imports the 2,000-page site kept in folders from nginx
speaking TLS with a self-signed certificate (trusted with --yes on the first
run and remembered), beside `wget -r -np --no-check-certificate` on the same
server; both keep one connection open as long as nginx allows.
"""
import os
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import benchlib  # noqa: E402

PAGES, IMAGES = 2000, 500
SMALL_PAGES, SMALL_IMAGES = 20, 5
WORK = os.path.join(benchlib.BUILD, "bench", "import_site")
OUT = None  # where every tool writes the site it fetched


def generate(name, pages, images):
    site = os.path.join(WORK, name)
    if not os.path.exists(os.path.join(site, "index.htm")):
        benchlib.run([sys.executable, benchlib.GEN_SITE, site, "--pages", str(pages), "--images", str(images),
                      "--flat"])
    return site


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def start_nginx(root, scratch, tls=None):
    """nginx in the foreground, one process, serving root on a free port;
    with tls = (certificate, key) it speaks TLS only."""
    os.makedirs(os.path.join(scratch, "tmp"), exist_ok=True)
    for _ in range(5):
        port = free_port()
        conf = os.path.join(scratch, "nginx.conf")
        tmp = os.path.join(scratch, "tmp")
        with open(conf, "w") as f:
            f.write("daemon off;\nmaster_process off;\nworker_processes 1;\npid %s;\nerror_log %s;\n"
                    "events { worker_connections 256; }\nhttp {\n  access_log off;\n"
                    "  types { text/html htm html; image/png png; image/gif gif; }\n"
                    "  client_body_temp_path %s;\n  proxy_temp_path %s;\n  fastcgi_temp_path %s;\n"
                    "  uwsgi_temp_path %s;\n  scgi_temp_path %s;\n"
                    "  server {\n    listen 127.0.0.1:%d%s;\n%s    root %s;\n  }\n}\n"
                    % (os.path.join(scratch, "nginx.pid"), os.path.join(scratch, "error.log"),
                       tmp, tmp, tmp, tmp, tmp, port, " ssl" if tls else "",
                       "    ssl_certificate %s;\n    ssl_certificate_key %s;\n" % tls if tls else "", root))
        p = subprocess.Popen(["/usr/sbin/nginx", "-e", os.path.join(scratch, "error.log"), "-p", scratch, "-c", conf])
        deadline = time.time() + 10
        while time.time() < deadline and p.poll() is None:
            try:
                socket.create_connection(("127.0.0.1", port), timeout=1).close()
                return p, port
            except OSError:
                time.sleep(0.01)
        if p.poll() is None:
            p.send_signal(signal.SIGTERM)
        p.wait()
    raise RuntimeError("nginx did not start")


def count_pages(top):
    return sum(1 for _, _, names in os.walk(top) for n in names if n.endswith((".htm", ".html")) and n.startswith("page"))


def self_signed(scratch):
    """A certificate and key for 127.0.0.1, made with openssl."""
    cert, key = os.path.join(scratch, "cert.pem"), os.path.join(scratch, "key.pem")
    benchlib.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj", "/CN=bench",
                  "-addext", "subjectAltName=IP:127.0.0.1", "-keyout", key, "-out", cert])
    return cert, key


def https_rows(site, scratch, home, fresh):
    """The HTTPS import of the folder site against wget -r on the same nginx."""
    server, port = start_nginx(site, os.path.join(scratch, "nginx-tls"), self_signed(scratch))
    url = "https://127.0.0.1:%d/index.htm" % port
    try:
        ours = [benchlib.CLI, "--home", home, "-q", "--yes", "--drain-ms", "0", "import-site", url, "--project",
                os.path.join(OUT, "site.prj"), "--name", "Bench"]
        wget = ["wget", "-r", "-l", "inf", "-np", "-nH", "-q", "-e", "robots=off", "--no-check-certificate",
                "-P", OUT, url]
        peer, peer_pages = measure(wget, 3, fresh, site, "wget -r (HTTPS)")
        t, fetched = measure(ours, 3, fresh, site, "import-site (HTTPS)")
        if fetched < peer_pages:
            raise RuntimeError("the HTTPS import fetched %d pages, wget %d" % (fetched, peer_pages))
        benchlib.record("import-site https:// (drain 0 ms)", t, "wget -r --no-check-certificate", peer,
                        "%d pages + %d pictures in folders, nginx TLS" % (PAGES, IMAGES))
    finally:
        server.send_signal(signal.SIGTERM)
        server.wait()


def measure(cmd, repeat, setup, site, name):
    """Median seconds of cmd over `repeat` fresh runs, and the pages it fetched."""
    # wget and HTTrack end with a failure status for the site's missing
    # pictures; what they fetched is checked instead.
    t = benchlib.timed(lambda: benchlib.run(cmd, check=False), repeat, setup)
    pages = count_pages(OUT)
    if pages < count_pages(site) // 2:
        raise RuntimeError("%s fetched only %d pages of %d" % (name, pages, count_pages(site)))
    return t, pages


def main():
    global OUT
    for tool in ("wget", "httrack"):
        if not shutil.which(tool):
            sys.exit("bench_import_site: %s is not installed (./dev setup)" % tool)
    os.makedirs(WORK, exist_ok=True)
    big = generate("site%d_%d" % (PAGES, IMAGES), PAGES, IMAGES)
    small = generate("site%d_%d" % (SMALL_PAGES, SMALL_IMAGES), SMALL_PAGES, SMALL_IMAGES)
    slow = os.environ.get("SITELOOM_BENCH_SLOW") == "1"
    scratch = tempfile.mkdtemp(prefix="bench-import-site-")
    home = os.path.join(scratch, "home")
    OUT = os.path.join(scratch, "out")
    os.makedirs(home)

    def fresh():
        shutil.rmtree(OUT, ignore_errors=True)
        os.makedirs(OUT)

    try:
        if os.environ.get("SITELOOM_BENCH_ONLY") != "https":
            plain_rows(big, small, slow, scratch, home, fresh)
        https_rows(generate_folders("folders%d_%d" % (PAGES, IMAGES), PAGES, IMAGES), scratch, home, fresh)
    finally:
        shutil.rmtree(scratch, ignore_errors=True)


def generate_folders(name, pages, images):
    site = os.path.join(WORK, name)
    if not os.path.exists(os.path.join(site, "index.htm")):
        benchlib.run([sys.executable, benchlib.GEN_SITE, site, "--pages", str(pages), "--images", str(images)])
    return site


def plain_rows(big, small, slow, scratch, home, fresh):
    """The plain HTTP imports of the one-directory sites against wget -r (and HTTrack)."""
    for site, pages, images in ((big, PAGES, IMAGES), (small, SMALL_PAGES, SMALL_IMAGES)):
        corpus = "%d pages + %d pictures" % (pages, images)
        server, port = start_nginx(site, os.path.join(scratch, "nginx"))
        url = "http://127.0.0.1:%d/index.htm" % port
        try:
            def ours(drain):
                return [benchlib.CLI, "--home", home, "-q", "--drain-ms", str(drain), "import-site",
                        "http://127.0.0.1/index.htm", "--port", str(port), "--project",
                        os.path.join(OUT, "site.prj"), "--name", "Bench"]

            wget = ["wget", "-r", "-l", "inf", "-np", "-nH", "-q", "-e", "robots=off", "-P", OUT, url]
            httrack = ["httrack", url, "-O", OUT, "-q", "-Q", "-s0", "-%p", "-I0", "-%!", "-%c1000", "-r9999"]
            full = site == big
            peers = [("wget -r", wget, 3)]
            # HTTrack paces itself at about one file a second on this
            # site whatever its options, so it fetches the large site
            # only in the slow run.
            if not full or slow:
                peers.append(("httrack", httrack, 1))
            measured = {}
            for name, cmd, repeat in peers:
                measured[name] = measure(cmd, repeat, fresh, site, name)
            # The default drain costs a second per file: the large site
            # takes it only in the slow run.
            for drain in ((0, 1000) if (not full or slow) else (0,)):
                t, fetched = measure(ours(drain), 3 if drain == 0 else 1, fresh, site, "import-site")
                if fetched < measured["wget -r"][1]:
                    raise RuntimeError("the import fetched %d pages, wget %d" % (fetched, measured["wget -r"][1]))
                for name, (peer, _) in measured.items():
                    benchlib.record("import-site (drain %d ms)" % drain, t, name, peer, corpus)
        finally:
            server.send_signal(signal.SIGTERM)
            server.wait()


if __name__ == "__main__":
    main()
