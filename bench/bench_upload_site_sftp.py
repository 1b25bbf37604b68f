#!/usr/bin/python3
"""Upload of the whole generated site kept in folders (1,700 pages in
sec000/..., 500 pictures in img/) over SFTP onto an empty directory of a
local OpenSSH sshd (its own host key, configuration and authorised key, on
a free loopback port), side by side with lftp's `mirror -R` over sftp://
onto the same server with the same key.

The project is made with import-dir and uploads with the "set by FTP"
permission method, so every file and directory also gets its mode through
SFTP's chmod. The run fails unless the server's tree equals the site's.
"""
import filecmp
import os
import pwd
import shutil
import signal
import socket
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import benchlib  # noqa: E402

PAGES, IMAGES = 1700, 500
WORK = os.path.join(benchlib.BUILD, "bench", "upload_site_sftp")
SITE = os.path.join(WORK, "site")
SERVER = os.path.join(WORK, "server")
SSHD = os.path.join(WORK, "sshd")
KEY = os.path.join(SSHD, "client_key")
PROJECT = os.path.join(SITE, "site.prj")
OWN_FILES = ("site.prj", "site.bak", "site.hosts", "korbinet.upl")
USER = pwd.getpwuid(os.getuid()).pw_name


def site_files():
    files = []
    for base, dirs, names in os.walk(SITE):
        dirs[:] = sorted(d for d in dirs if d != "preview")
        for n in sorted(names):
            if not n.startswith("site.") and not n.startswith("korbinet."):
                files.append(os.path.relpath(os.path.join(base, n), SITE))
    return files


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def keygen(path):
    for p in (path, path + ".pub"):
        if os.path.exists(p):
            os.remove(p)
    benchlib.run(["/usr/bin/ssh-keygen", "-q", "-t", "ed25519", "-N", "", "-f", path])


def start_sshd(port):
    shutil.rmtree(SSHD, ignore_errors=True)
    os.makedirs(SSHD, mode=0o700)
    if os.getuid() == 0:
        os.makedirs("/run/sshd", mode=0o755, exist_ok=True)
    keygen(os.path.join(SSHD, "host_key"))
    keygen(KEY)
    shutil.copy(KEY + ".pub", os.path.join(SSHD, "authorized_keys"))
    config = os.path.join(SSHD, "sshd_config")
    with open(config, "w") as f:
        f.write("Port %d\nListenAddress 127.0.0.1\nHostKey %s/host_key\nPidFile %s/sshd.pid\n"
                "AuthorizedKeysFile %s/authorized_keys\nStrictModes no\nUsePAM no\nPasswordAuthentication no\n"
                "KbdInteractiveAuthentication no\nPermitRootLogin prohibit-password\nLogLevel FATAL\n"
                "Subsystem sftp internal-sftp -d %s\n" % (port, SSHD, SSHD, SSHD, SERVER))
    p = subprocess.Popen(["/usr/sbin/sshd", "-D", "-e", "-f", config], start_new_session=True)
    deadline = time.time() + 20
    while time.time() < deadline:
        try:
            socket.create_connection(("127.0.0.1", port), timeout=1).close()
            return p
        except OSError:
            time.sleep(0.05)
    p.kill()
    raise RuntimeError("sshd did not start")


def make_project(port):
    for name in OWN_FILES:
        if os.path.exists(os.path.join(SITE, name)):
            os.remove(os.path.join(SITE, name))
    out = subprocess.run([benchlib.CLI, "--home", WORK, "import-dir", SITE, "--project", PROJECT, "--name", "Bench",
                          "--remote-dir", SERVER + "/ours/", "--home-local", "index.htm", "--home-remote", "index.htm",
                          "--ftp-host", "sftp://127.0.0.1:%d" % port, "--ftp-user", USER, "--ftp-key-file", KEY,
                          "--ftp-timeout", "30", "--perm-method", "ftp"], capture_output=True, text=True)
    if out.returncode != 0:
        raise RuntimeError("import-dir failed: " + out.stdout + out.stderr)
    return int(out.stdout.rsplit(":", 1)[1].split()[0])


def once(cmd):
    t0 = time.perf_counter()
    benchlib.run(cmd)
    return time.perf_counter() - t0


def main():
    if not shutil.which("lftp") or not os.path.exists("/usr/sbin/sshd"):
        sys.exit("bench_upload_site_sftp: lftp or sshd is not installed (./dev setup)")
    os.makedirs(WORK, exist_ok=True)
    benchlib.generate_site(SITE, PAGES, IMAGES)
    shutil.rmtree(SERVER, ignore_errors=True)
    os.makedirs(os.path.join(SERVER, "lftp"))
    trusted = os.path.join(WORK, "trusted_hosts")
    if os.path.exists(trusted):
        os.remove(trusted)
    port = free_port()
    server = start_sshd(port)
    try:
        entries = make_project(port)
        known = os.path.join(SSHD, "known_hosts")
        ssh = ("ssh -a -x -i %s -o IdentitiesOnly=yes -o StrictHostKeyChecking=accept-new -o UserKnownHostsFile=%s"
               % (KEY, known))
        script = ("set sftp:connect-program '%s'; set net:max-retries 1; set cmd:fail-exit yes; "
                  "mirror -R --verbose=0 -x '^site\\.' -x '(^|/)korbinet\\.' -x '^preview/' %s %s/lftp;"
                  " quit" % (ssh, SITE, SERVER))
        lftp = ["lftp", "-u", "%s," % USER, "-e", script, "sftp://127.0.0.1:%d" % port]
        ours = [benchlib.CLI, "--home", WORK, "--yes", "-q", "upload", PROJECT]
        a = once(ours)
        b = once(lftp)
        files = site_files()
        for rel in files:
            for side in ("ours", "lftp"):
                if not filecmp.cmp(os.path.join(SITE, rel), os.path.join(SERVER, side, rel), shallow=False):
                    raise RuntimeError("%s differs on the server (%s)" % (rel, side))
        benchlib.record("upload over SFTP: whole site in folders onto an empty server, %d files" % len(files), a,
                        "lftp mirror -R (sftp)", b,
                        "%d pages + %d pictures in folders, %d entries" % (PAGES, IMAGES, entries))
    finally:
        os.killpg(server.pid, signal.SIGTERM)
        server.wait()


if __name__ == "__main__":
    main()
