#!/usr/bin/env python3
"""A TLS line echo server for the TLS channel tests.

Usage: tls_echo_server.py CERT KEY [HOST]
Prints its port on the first line, then answers every line a client sends
with "echo: <line>" over TLS, one client after another, until it is ended.
"""
import socket
import ssl
import sys


def main():
    cert, key = sys.argv[1], sys.argv[2]
    host = sys.argv[3] if len(sys.argv) > 3 else "127.0.0.1"
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(cert, key)
    family = socket.AF_INET6 if ":" in host else socket.AF_INET
    listener = socket.socket(family, socket.SOCK_STREAM)
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind((host, 0))
    listener.listen(8)
    print(listener.getsockname()[1], flush=True)
    while True:
        raw, _ = listener.accept()
        try:
            with context.wrap_socket(raw, server_side=True) as conn:
                reader = conn.makefile("rb")
                for line in reader:
                    conn.sendall(b"echo: " + line.rstrip(b"\r\n") + b"\r\n")
        except (ssl.SSLError, OSError):
            pass  # a client that refused the certificate hangs up mid-handshake


if __name__ == "__main__":
    main()
