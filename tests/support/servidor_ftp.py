#!/usr/bin/env python3
"""A local FTP server for the tests: one account whose home is the folder given, on a free
127.0.0.1 port written to standard output as "PORTA <n>"."""
import argparse
import logging
import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--pasta", required=True)
    ap.add_argument("--usuario", required=True)
    ap.add_argument("--senha", required=True)
    a = ap.parse_args()
    logging.basicConfig(level=logging.WARNING)
    autorizador = DummyAuthorizer()
    autorizador.add_user(a.usuario, a.senha, a.pasta, perm="elradfmwMT")
    FTPHandler.authorizer = autorizador
    FTPHandler.passive_ports = None
    servidor = FTPServer(("127.0.0.1", 0), FTPHandler)
    sys.stdout.write("PORTA %d\n" % servidor.address[1])
    sys.stdout.flush()
    servidor.serve_forever()


if __name__ == "__main__":
    main()
