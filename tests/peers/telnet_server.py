#!/usr/bin/python3
"""A Telnet server on loopback for the network tests.

Usage: telnet_server.py LOGIN_SCRIPT
Listens on 127.0.0.1 at a port the system chooses, prints that port on one
line, and hands every connection to busybox telnetd in inetd mode, which
runs LOGIN_SCRIPT on a pseudo-terminal. On SIGTERM it ends the telnetd
processes it started and exits.
"""
import os
import shutil
import signal
import socket
import sys

children = []


def busybox():
    for path in ("/bin/busybox", "/usr/bin/busybox", shutil.which("busybox")):
        if path and os.access(path, os.X_OK):
            return path
    sys.exit("telnet_server: busybox not found")


def stop(*_):
    for pid in children:
        try:
            os.kill(pid, signal.SIGTERM)
        except ProcessLookupError:
            pass
    sys.exit(0)


def main():
    login = sys.argv[1]
    program = busybox()
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.bind(("127.0.0.1", 0))
    listener.listen(4)
    print(listener.getsockname()[1], flush=True)
    signal.signal(signal.SIGTERM, stop)
    signal.signal(signal.SIGCHLD, signal.SIG_DFL)
    while True:
        conn, _ = listener.accept()
        pid = os.fork()
        if pid == 0:
            listener.close()
            os.dup2(conn.fileno(), 0)
            os.dup2(conn.fileno(), 1)
            os.dup2(conn.fileno(), 2)
            os.execv(program, [program, "telnetd", "-i", "-K", "-f", "/dev/null", "-l", login])
        children.append(pid)
        conn.close()
        for done in list(children):
            try:
                if os.waitpid(done, os.WNOHANG)[0] == done:
                    children.remove(done)
            except ChildProcessError:
                children.remove(done)


if __name__ == "__main__":
    main()
