#!/usr/bin/env python3
"""A local FTP server for the tests: one account whose home is the folder given, on a free
127.0.0.1 port written to standard output as "PORTA <n>"."""
import argparse
import logging
import os
import sys
import threading

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--pasta", required=True)
    ap.add_argument("--usuario", required=True)
    ap.add_argument("--senha", required=True)
    ap.add_argument("--certificado")
    ap.add_argument("--chave")
    a = ap.parse_args()
    logging.basicConfig(level=logging.WARNING)
    autorizador = DummyAuthorizer()
    autorizador.add_user(a.usuario, a.senha, a.pasta, perm="elradfmwMT")
    handler = FTPHandler
    if a.certificado:
        # AUTH TLS offered, not required: the client decides to use it.
        from pyftpdlib.handlers import TLS_FTPHandler
        handler = TLS_FTPHandler
        handler.certfile = a.certificado
        handler.keyfile = a.chave
    handler.authorizer = autorizador
    handler.passive_ports = None
    servidor = FTPServer(("127.0.0.1", 0), handler)
    # The test holds our standard input open; when it ends, however it ends, so does the server.
    def vigiar():
        sys.stdin.read()
        os._exit(0)
    threading.Thread(target=vigiar, daemon=True).start()
    sys.stdout.write("PORTA %d\n" % servidor.address[1])
    sys.stdout.flush()
    servidor.serve_forever()


if __name__ == "__main__":
    main()
