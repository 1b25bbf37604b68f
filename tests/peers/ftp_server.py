#!/usr/bin/python3
"""An FTP server on loopback for the network tests.

Usage: ftp_server.py [OPTIONS] ROOT USER PASSWORD [STORE_LOG]
Serves ROOT to USER (full rights, SITE CHMOD included) on 127.0.0.1, on a
port the system chooses, prints that port on one line and serves until it
is terminated. With STORE_LOG, the path of every file received (as the
server stores it, relative to ROOT) is appended to that file, one a line.

Options (before ROOT):
  --address A       listen on A instead of 127.0.0.1 (::1 for IPv6)
  --port N          listen on port N instead of one the system chooses
  --refuse-active   answer PORT and EPRT with 500: passive transfers only
  --refuse-epsv     answer EPSV with 500, as a server that does not know it
  --masquerade A    name address A in PASV replies (the client must not use it)
  --command-log F   append every command received to F, one a line
  --tls CERT KEY    explicit FTP over TLS: AUTH TLS with the certificate
                    CERT (private key KEY), TLS required on the control
                    connection before USER and PASS and on every data
                    connection (PROT P); active mode is refused (PORT and
                    EPRT answered 502) unless --allow-active is given
  --allow-active    with --tls: serve active-mode data connections as well
  --data-tls CERT KEY  with --tls: show this other certificate on the data
                    connections (a client must refuse them)
  --processes       serve each connection in a process of its own instead
                    (sessions side by side then share no interpreter lock)

Each connection is served by a thread of its own (or, with --processes, a
process): in one shared loop, data
connections of sessions running side by side in active mode are sometimes
handed to the wrong session when a socket number is reused at once. A
session's CWD never changes the process's directory, which all threads share.
"""
import errno
import logging
import os
import signal
import sys
import threading

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.filesystems import AbstractedFS
from pyftpdlib.handlers import FTPHandler, TLS_DTPHandler, TLS_FTPHandler
from pyftpdlib.servers import MultiprocessFTPServer, ThreadedFTPServer


class SessionFS(AbstractedFS):
    """The session's directory is its own: checked as chdir would, never entered."""

    def chdir(self, path):
        if not os.path.exists(path):
            raise OSError(errno.ENOENT, os.strerror(errno.ENOENT))
        if not os.path.isdir(path):
            raise OSError(errno.ENOTDIR, os.strerror(errno.ENOTDIR))
        if not os.access(path, os.X_OK):
            raise OSError(errno.EACCES, os.strerror(errno.EACCES))
        self.cwd = self.fs2ftp(path)


def main():
    args = sys.argv[1:]
    options = {}
    while args and args[0].startswith("--"):
        name = args.pop(0)
        if name in ("--refuse-active", "--refuse-epsv", "--allow-active", "--processes"):
            options[name] = True
        elif name in ("--tls", "--data-tls"):
            options[name] = (args.pop(0), args.pop(0))
        else:
            options[name] = args.pop(0)
    root, user, password = args[0:3]
    store_log = args[3] if len(args) > 3 else None
    command_log = options.get("--command-log")
    logging.basicConfig(level=logging.CRITICAL)
    notes = threading.Lock()  # one line at a time from the sessions' threads
    authorizer = DummyAuthorizer()
    authorizer.add_user(user, password, root, perm="elradfmwMT")

    tls = options.get("--tls")
    base = TLS_FTPHandler if tls else FTPHandler

    class Handler(base):
        def pre_process_command(self, line, cmd, arg):
            if command_log:
                with notes, open(command_log, "a", encoding="utf-8", errors="replace") as out:
                    out.write(line + "\n")
            if cmd in ("PORT", "EPRT") and tls and not options.get("--allow-active"):
                self.respond("502 Active mode is not served here; use passive mode.")
                return
            if cmd in ("PORT", "EPRT") and options.get("--refuse-active"):
                self.respond("500 Active mode is not served here.")
                return
            if cmd == "EPSV" and options.get("--refuse-epsv"):
                self.respond("500 Command not understood.")
                return
            super().pre_process_command(line, cmd, arg)

        def on_file_received(self, file):
            if store_log:
                with notes, open(store_log, "a", encoding="utf-8", errors="surrogateescape") as out:
                    out.write(os.path.relpath(file, os.path.realpath(root)) + "\n")

    handler = Handler
    handler.abstracted_fs = SessionFS
    if tls:
        handler.certfile, handler.keyfile = tls
        handler.tls_control_required = True
        handler.tls_data_required = True
        if "--data-tls" in options:
            from OpenSSL import SSL

            other = SSL.Context(SSL.TLS_METHOD)
            other.use_certificate_chain_file(options["--data-tls"][0])
            other.use_privatekey_file(options["--data-tls"][1])

            class OtherDataCertificate(TLS_DTPHandler):
                def secure_connection(self, ssl_context):
                    super().secure_connection(other)

            handler.dtp_handler = OtherDataCertificate
    handler.authorizer = authorizer
    handler.banner = "Siteloom test server ready."
    handler.auth_failed_timeout = 0
    if "--masquerade" in options:
        handler.masquerade_address = options["--masquerade"]
    serving = MultiprocessFTPServer if options.get("--processes") else ThreadedFTPServer
    server = serving((options.get("--address", "127.0.0.1"), int(options.get("--port", 0))), handler)
    print(server.socket.getsockname()[1], flush=True)
    # At once: closing the sockets under the sessions' threads only makes
    # each of them report the error it then runs into.
    signal.signal(signal.SIGTERM, lambda *_: os._exit(0))
    server.serve_forever()


if __name__ == "__main__":
    main()
