#!/usr/bin/python3
"""An SFTP server on loopback that logs users on by password alone.

Usage: sftp_password_server.py [OPTIONS] ROOT USER PASSWORD HOST_KEY
Serves ROOT (seen by the client as "/") over SFTP to USER with PASSWORD on
127.0.0.1, on a port the system chooses; HOST_KEY is an OpenSSH private key
file (ed25519) the server shows. Prints the port on one line, then serves
until it is terminated. No other log-on method is offered, so a client
gets in only by sending the password; names never leave ROOT.

Options (before ROOT), for servers that fail:
  --break NAME   a file called NAME is read up to its first piece, then
                 the connection is closed under the client
  --stall NAME   opening a file whose name holds NAME is answered only
                 after a minute
"""
import os
import signal
import socket
import sys
import threading
import time

import paramiko
from paramiko.sftp import SFTP_FAILURE, SFTP_NO_SUCH_FILE, SFTP_OK, SFTP_PERMISSION_DENIED


def sftp_error(error):
    return paramiko.SFTPServer.convert_errno(error.errno)


BREAK, STALL = None, None  # the names of --break and --stall


class PasswordOnly(paramiko.ServerInterface):
    def __init__(self, user, password, transport):
        self.user, self.password, self.transport = user, password, transport

    def get_allowed_auths(self, username):
        return "password"

    def check_auth_password(self, username, password):
        if username == self.user and password == self.password:
            return paramiko.AUTH_SUCCESSFUL
        return paramiko.AUTH_FAILED

    def check_channel_request(self, kind, chanid):
        if kind == "session":
            return paramiko.OPEN_SUCCEEDED
        return paramiko.OPEN_FAILED_ADMINISTRATIVELY_PROHIBITED


class RootedHandle(paramiko.SFTPHandle):
    breaks = None  # the transport to close once the first piece was read

    def read(self, offset, length):
        if self.breaks is not None and offset > 0:
            self.breaks.close()
            return SFTP_FAILURE
        return super().read(offset, length)

    def stat(self):
        try:
            return paramiko.SFTPAttributes.from_stat(os.fstat(self.readfile.fileno()))
        except OSError as error:
            return sftp_error(error)

    def chattr(self, attr):
        try:
            if attr.st_mode is not None:
                os.fchmod(self.readfile.fileno(), attr.st_mode & 0o7777)
            return SFTP_OK
        except OSError as error:
            return sftp_error(error)


class RootedFiles(paramiko.SFTPServerInterface):
    """The files under the server's ROOT, named from "/"."""

    root = "/"

    def __init__(self, server, *args, **kwargs):
        super().__init__(server, *args, **kwargs)
        self.server = server

    def local(self, path):
        # The name as the client gives it, made absolute and normalised
        # before it is put under the root, so ".." stops at the root.
        clean = os.path.normpath("/" + path.replace("\\", "/")).lstrip("/")
        return os.path.join(self.root, clean)

    def canonicalize(self, path):
        return os.path.normpath("/" + path).replace("//", "/")

    def list_folder(self, path):
        try:
            folder = self.local(path)
            out = []
            for name in os.listdir(folder):
                attr = paramiko.SFTPAttributes.from_stat(os.lstat(os.path.join(folder, name)))
                attr.filename = name
                out.append(attr)
            return out
        except OSError as error:
            return sftp_error(error)

    def stat(self, path):
        try:
            return paramiko.SFTPAttributes.from_stat(os.stat(self.local(path)))
        except OSError as error:
            return sftp_error(error)

    def lstat(self, path):
        try:
            return paramiko.SFTPAttributes.from_stat(os.lstat(self.local(path)))
        except OSError as error:
            return sftp_error(error)

    def open(self, path, flags, attr):
        local = self.local(path)
        if STALL and STALL in os.path.basename(local):  # the scratch name of an upload holds it too
            time.sleep(60)
        try:
            mode = attr.st_mode & 0o777 if attr is not None and attr.st_mode is not None else 0o644
            fd = os.open(local, flags | getattr(os, "O_BINARY", 0), mode)
        except OSError as error:
            return sftp_error(error)
        if flags & os.O_WRONLY:
            fmode = "ab" if flags & os.O_APPEND else "wb"
        elif flags & os.O_RDWR:
            fmode = "a+b" if flags & os.O_APPEND else "r+b"
        else:
            fmode = "rb"
        try:
            f = os.fdopen(fd, fmode)
        except OSError as error:
            os.close(fd)
            return sftp_error(error)
        handle = RootedHandle(flags)
        if os.path.basename(local) == BREAK:
            handle.breaks = self.server.transport
        handle.filename = local
        handle.readfile = f
        handle.writefile = f
        return handle

    def remove(self, path):
        try:
            os.remove(self.local(path))
            return SFTP_OK
        except OSError as error:
            return sftp_error(error)

    def rename(self, oldpath, newpath):
        target = self.local(newpath)
        if os.path.exists(target):
            return SFTP_FAILURE
        try:
            os.rename(self.local(oldpath), target)
            return SFTP_OK
        except OSError as error:
            return sftp_error(error)

    def posix_rename(self, oldpath, newpath):
        try:
            os.replace(self.local(oldpath), self.local(newpath))
            return SFTP_OK
        except OSError as error:
            return sftp_error(error)

    def mkdir(self, path, attr):
        try:
            mode = attr.st_mode & 0o7777 if attr is not None and attr.st_mode is not None else 0o755
            os.mkdir(self.local(path), mode)
            return SFTP_OK
        except OSError as error:
            return sftp_error(error)

    def rmdir(self, path):
        try:
            os.rmdir(self.local(path))
            return SFTP_OK
        except OSError as error:
            return sftp_error(error)

    def chattr(self, path, attr):
        try:
            if attr.st_mode is not None:
                os.chmod(self.local(path), attr.st_mode & 0o7777)
            if attr.st_atime is not None and attr.st_mtime is not None:
                os.utime(self.local(path), (attr.st_atime, attr.st_mtime))
            return SFTP_OK
        except OSError as error:
            return sftp_error(error)

    def symlink(self, target_path, path):
        return SFTP_PERMISSION_DENIED

    def readlink(self, path):
        return SFTP_NO_SUCH_FILE


def serve(connection, host_key, user, password):
    transport = paramiko.Transport(connection)
    transport.add_server_key(host_key)
    transport.set_subsystem_handler("sftp", paramiko.SFTPServer, RootedFiles)
    try:
        transport.start_server(server=PasswordOnly(user, password, transport))
    except (paramiko.SSHException, EOFError, OSError):
        transport.close()


def main():
    global BREAK, STALL
    args = sys.argv[1:]
    while args and args[0] in ("--break", "--stall"):
        name = args.pop(0)
        if name == "--break":
            BREAK = args.pop(0)
        else:
            STALL = args.pop(0)
    root, user, password, key_path = args[0:4]
    RootedFiles.root = os.path.realpath(root)
    host_key = paramiko.Ed25519Key.from_private_key_file(key_path)
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind(("127.0.0.1", 0))
    listener.listen(8)
    signal.signal(signal.SIGTERM, lambda *_: os._exit(0))
    print(listener.getsockname()[1], flush=True)
    while True:
        connection, _ = listener.accept()
        threading.Thread(target=serve, args=(connection, host_key, user, password), daemon=True).start()


if __name__ == "__main__":
    main()
