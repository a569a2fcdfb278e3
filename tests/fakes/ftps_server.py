#!/usr/bin/python3
"""FTP server for tests: explicit TLS required on control and data channels,
127.0.0.1 on a free port. Prints "PORT <n>" once it listens and serves until
it is stopped.

  ftps_server.py --root DIR --cert PEM --key PEM --user NAME:PASSWORD:PERM [...]
  ftps_server.py --plain ...   (no TLS at all, to show that clients refuse it)

Faults a slow or broken line shows, for the tests of the clients:
  --pause-after N   once a data channel moved N bytes the whole server stops
                    itself (SIGSTOP) until it is continued (SIGCONT)
  --drop-after N    a data channel that moved N bytes is closed with a 426
  --journal FILE    every command received is appended to FILE (PASS hidden)
  --endless-listing LIST and NLST send lines without end, until the client
                    goes away (or, so that a client without a cap fails its
                    test rather than hang it, after 256 MiB)
"""
import argparse
import logging
import os
import signal
import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler, TLS_FTPHandler, TLS_DTPHandler
from pyftpdlib.log import config_logging
from pyftpdlib.servers import FTPServer


class PatientTlsDtpHandler(TLS_DTPHandler):
    """libcurl opens the data connection before it sends LIST/RETR/STOR and
    starts TLS on it only after the 150 reply. pyftpdlib 1.5.7 drops a data
    channel that is not readable at that point; keep it while its handshake
    is pending."""

    def readable(self):
        if not self._initialized and not self.receive:
            # Waiting for its command: stay, reading only to move the handshake on.
            return bool(self._ssl_accepting or self._ssl_want_read)
        return super().readable()


class FaultyTlsDtpHandler(PatientTlsDtpHandler):
    """A data channel that pauses the server or drops the transfer once it
    moved a given number of bytes."""

    pause_after = None
    drop_after = None

    def __init__(self, *args, **kwargs):
        super().__init__(*args, **kwargs)
        self._moved = 0
        self._dropping = False

    def _count(self, count):
        self._moved += count
        if self.pause_after is not None and self._moved >= self.pause_after:
            FaultyTlsDtpHandler.pause_after = None  # once: after SIGCONT the server goes on
            os.kill(os.getpid(), signal.SIGSTOP)
        if self.drop_after is not None and self._moved >= self.drop_after and not self._dropping:
            self._dropping = True
            self.ioloop.call_later(0, self._drop)

    def _drop(self):
        if not self._closed:
            self._resp = ("426 Connection closed; transfer aborted.", logging.getLogger().warning)
            self.close()

    def send(self, data):
        sent = super().send(data)
        self._count(sent)
        return sent

    def recv(self, buffer_size):
        chunk = super().recv(buffer_size)
        self._count(len(chunk))
        return chunk


class EndlessListing:
    """A producer of listing lines that never runs dry."""

    SAFETY_BYTES = 256 << 20

    def __init__(self, detailed):
        self._detailed = detailed
        self._count = 0
        self._sent = 0

    def more(self):
        if self._sent >= self.SAFETY_BYTES:
            return b""
        lines = []
        for _ in range(1000):
            self._count += 1
            name = "DOC%09d.QK5" % self._count
            lines.append("-rw-r--r--   1 utente   utente   1024 Jan 01 00:00 " + name if self._detailed else name)
        chunk = ("\r\n".join(lines) + "\r\n").encode("ascii")
        self._sent += len(chunk)
        return chunk


def endless_listing(handler):
    """The handler class, answering every listing without end."""

    class Endless(handler):
        def ftp_LIST(self, path):
            self.push_dtp_data(EndlessListing(True), isproducer=True, cmd="LIST")
            return path

        def ftp_NLST(self, path):
            self.push_dtp_data(EndlessListing(False), isproducer=True, cmd="NLST")
            return path

    return Endless


def journaling(handler, path):
    """The handler class, writing each command it receives to path."""

    class Journaling(handler):
        def pre_process_command(self, line, cmd, arg):
            with open(path, "a") as journal:
                journal.write(("PASS ****" if cmd == "PASS" else line) + "\n")
            return super().pre_process_command(line, cmd, arg)

    return Journaling


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", required=True)
    parser.add_argument("--cert")
    parser.add_argument("--key")
    parser.add_argument("--user", action="append", default=[])
    parser.add_argument("--plain", action="store_true")
    parser.add_argument("--pause-after", type=int)
    parser.add_argument("--drop-after", type=int)
    parser.add_argument("--journal")
    parser.add_argument("--endless-listing", action="store_true")
    args = parser.parse_args()
    config_logging(level=logging.WARNING)

    authorizer = DummyAuthorizer()
    for entry in args.user:
        name, password, perm = entry.split(":", 2)
        authorizer.add_user(name, password, args.root, perm=perm)

    if args.plain:
        handler = FTPHandler
    else:
        handler = TLS_FTPHandler
        handler.certfile = args.cert
        handler.keyfile = args.key
        handler.tls_control_required = True
        handler.tls_data_required = True
        handler.dtp_handler = PatientTlsDtpHandler
        if args.pause_after is not None or args.drop_after is not None:
            FaultyTlsDtpHandler.pause_after = args.pause_after
            FaultyTlsDtpHandler.drop_after = args.drop_after
            handler.dtp_handler = FaultyTlsDtpHandler
    if args.endless_listing:
        handler = endless_listing(handler)
    if args.journal:
        handler = journaling(handler, args.journal)
    handler.authorizer = authorizer
    handler.passive_ports = None
    handler.banner = "test server ready"
    # Tests check refusals; no need to make them wait.
    handler.auth_failed_timeout = 0.01

    server = FTPServer(("127.0.0.1", 0), handler)
    server.max_cons = 64
    print("PORT %d" % server.socket.getsockname()[1], flush=True)
    try:
        server.serve_forever(handle_exit=True)
    finally:
        server.close_all()


if __name__ == "__main__":
    sys.exit(main())
