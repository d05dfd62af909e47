#!/usr/bin/env python3
"""A local HTTPS server for the tests standing in for a web service outside this machine (SEFAZ,
iFood): TLS with the given server certificate, a client certificate of the given CA demanded
(or only asked for), on a free 127.0.0.1 port written to standard output as "PORTA <n>".

Each request is recorded as one JSON line in <pasta>/pedidos.jsonl (method, path, headers in the
order received, body in Base64, start and end times, client certificate subject) before it is
answered. The answers come from <pasta>/roteiro.json, read at every request: an object keyed by
path whose values are {"status", "corpo_b64", "tipo", "atraso", "derrubar", "cabecalhos"}, or
{"serie", "sequencia": [answers]} to answer successive requests in turn; a path that is not there
gets 404."""
import argparse
import base64
import http.server
import json
import os
import socket
import ssl
import sys
import threading
import time

trava = threading.Lock()
contagem = {}


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--pasta", required=True)
    ap.add_argument("--certificado", required=True)
    ap.add_argument("--chave", required=True)
    ap.add_argument("--ca", required=True)
    ap.add_argument("--cliente-opcional", action="store_true")
    a = ap.parse_args()

    ctx = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    ctx.load_cert_chain(a.certificado, a.chave)
    ctx.load_verify_locations(a.ca)
    ctx.verify_mode = ssl.CERT_OPTIONAL if a.cliente_opcional else ssl.CERT_REQUIRED

    class Tratador(http.server.BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.1"

        def setup(self):
            self.request.settimeout(60)
            try:
                self.request.do_handshake()
            except (ssl.SSLError, OSError):
                self.handshake_ok = False
            else:
                self.handshake_ok = True
            super().setup()

        def handle(self):
            if self.handshake_ok:
                super().handle()

        def log_message(self, *args):
            pass

        def responder(self):
            inicio = time.time()
            tamanho = int(self.headers.get("Content-Length") or 0)
            corpo = self.rfile.read(tamanho) if tamanho else b""
            cert = self.request.getpeercert()
            sujeito = ""
            if cert:
                sujeito = ",".join("%s=%s" % kv for rdn in cert.get("subject", ()) for kv in rdn)
            try:
                with open(os.path.join(a.pasta, "roteiro.json"), "rb") as f:
                    roteiro = json.load(f)
            except (OSError, ValueError):
                roteiro = {}
            r = roteiro.get(self.path.split("?")[0])
            if r and r.get("sequencia"):
                # One answer per request, in order; the last one repeats. A new script of the
                # path (another "serie") starts the count again.
                chave = (self.path.split("?")[0], r.get("serie"))
                with trava:
                    n = contagem.get(chave, 0)
                    contagem[chave] = n + 1
                r = r["sequencia"][min(n, len(r["sequencia"]) - 1)]
            if r and r.get("atraso"):
                time.sleep(float(r["atraso"]))
            registro = {
                "metodo": self.command,
                "caminho": self.path,
                "cabecalhos": [[k, v] for k, v in self.headers.items()],
                "corpo_b64": base64.b64encode(corpo).decode(),
                "cliente": sujeito,
                "inicio": inicio,
                "fim": time.time(),
            }
            with trava:
                with open(os.path.join(a.pasta, "pedidos.jsonl"), "a") as f:
                    f.write(json.dumps(registro) + "\n")
            if r and r.get("derrubar"):
                self.close_connection = True
                try:
                    self.request.shutdown(socket.SHUT_RDWR)
                except OSError:
                    pass
                return
            status = int(r.get("status", 200)) if r else 404
            resposta = base64.b64decode(r.get("corpo_b64", "")) if r else b""
            self.send_response(status)
            self.send_header("Content-Type", (r or {}).get("tipo", "application/soap+xml; charset=utf-8"))
            for k, v in (r or {}).get("cabecalhos", {}).items():
                self.send_header(k, v)
            self.send_header("Content-Length", str(len(resposta)))
            self.send_header("Connection", "close")
            self.end_headers()
            self.wfile.write(resposta)
            self.close_connection = True

        do_GET = responder
        do_POST = responder

    class Servidor(http.server.ThreadingHTTPServer):
        daemon_threads = True

        def get_request(self):
            sock, end = self.socket.accept()
            return ctx.wrap_socket(sock, server_side=True, do_handshake_on_connect=False), end

    servidor = Servidor(("127.0.0.1", 0), Tratador)
    print("PORTA %d" % servidor.server_address[1], flush=True)
    threading.Thread(target=lambda: (sys.stdin.read(), servidor.shutdown()), daemon=True).start()
    servidor.serve_forever()


if __name__ == "__main__":
    main()
