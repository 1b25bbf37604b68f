#!/usr/bin/env python3
"""Runs sshd in the foreground and says when it listens.

Usage: sshd_ready.py PORT ADDRESSES SSHD-ARGUMENTS...
Starts the given sshd (with -e, so its log goes to standard error) and
prints PORT on the first line of standard output once sshd itself reports
"Server listening" on that port for each of its ADDRESSES (a count), so a
test never takes another server that holds the port for this one. A sshd
that cannot bind one of its addresses is ended at once and the script ends
non-zero without printing; otherwise it ends with sshd.
"""
import signal
import subprocess
import sys


def main():
    port, addresses = sys.argv[1], int(sys.argv[2])
    child = subprocess.Popen(sys.argv[3:], stderr=subprocess.PIPE)
    signal.signal(signal.SIGTERM, lambda *_: child.terminate())
    listening = 0
    for raw in child.stderr:
        line = raw.decode("utf-8", "replace")
        if listening < addresses and "Bind to port " + port in line:
            child.terminate()
            child.wait()
            sys.exit(1)
        if "Server listening on" in line and line.rstrip().rstrip(".").endswith("port " + port):
            listening += 1
            if listening == addresses:
                print(port, flush=True)
    sys.exit(child.wait() if listening >= addresses else 1)


if __name__ == "__main__":
    main()
