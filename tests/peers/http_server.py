#!/usr/bin/python3
"""An HTTP server on loopback for the network tests.

Usage: http_server.py ROOT
Serves the files under ROOT on 127.0.0.1 at a port the system chooses,
prints that port on one line and serves until it is terminated.
"""
import functools
import http.server
import signal
import sys


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


def main():
    handler = functools.partial(QuietHandler, directory=sys.argv[1])
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    print(server.server_address[1], flush=True)
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(0))
    server.serve_forever()


if __name__ == "__main__":
    main()
