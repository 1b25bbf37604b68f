#!/usr/bin/python3
"""An FTP server on loopback for the network tests.

Usage: ftp_server.py ROOT USER PASSWORD [STORE_LOG]
Serves ROOT to USER (full rights, SITE CHMOD included) on 127.0.0.1, on a
port the system chooses, prints that port on one line and serves until it
is terminated. Active mode (PORT) is what the client uses. With STORE_LOG,
the path of every file received (as the server stores it, relative to ROOT)
is appended to that file, one a line.
"""
import logging
import os
import signal
import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer


def main():
    root, user, password = sys.argv[1:4]
    store_log = sys.argv[4] if len(sys.argv) > 4 else None
    logging.basicConfig(level=logging.CRITICAL)
    authorizer = DummyAuthorizer()
    authorizer.add_user(user, password, root, perm="elradfmwMT")

    class Handler(FTPHandler):
        def on_file_received(self, file):
            if store_log:
                with open(store_log, "a", encoding="utf-8", errors="surrogateescape") as out:
                    out.write(os.path.relpath(file, os.path.realpath(root)) + "\n")

    handler = Handler
    handler.authorizer = authorizer
    handler.banner = "Siteloom test server ready."
    handler.auth_failed_timeout = 0
    server = FTPServer(("127.0.0.1", 0), handler)
    print(server.socket.getsockname()[1], flush=True)
    signal.signal(signal.SIGTERM, lambda *_: server.close_all() or sys.exit(0))
    server.serve_forever()


if __name__ == "__main__":
    main()
