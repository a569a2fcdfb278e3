#!/usr/bin/python3
"""FTP server for tests: explicit TLS required on control and data channels,
127.0.0.1 on a free port. Prints "PORT <n>" once it listens and serves until
it is stopped.

  ftps_server.py --root DIR --cert PEM --key PEM --user NAME:PASSWORD:PERM [...]
  ftps_server.py --plain ...   (no TLS at all, to show that clients refuse it)
"""
import argparse
import logging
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


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", required=True)
    parser.add_argument("--cert")
    parser.add_argument("--key")
    parser.add_argument("--user", action="append", default=[])
    parser.add_argument("--plain", action="store_true")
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
