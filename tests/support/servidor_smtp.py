#!/usr/bin/env python3
"""A small SMTP server for the mail tests (standard library only).

Listens on 127.0.0.1 (port 0: a free one, printed as "PORTA <n>" on the first line of stdout),
offers AUTH PLAIN and LOGIN when a user is given (and then refuses mail without it), STARTTLS
when a certificate is given, and saves every message it accepts in the folder as
msg-<n>.eml (the raw message) and msg-<n>.json (envelope and the parsed message).
"""

import argparse
import base64
import email
import email.policy
import json
import os
import socketserver
import ssl
import sys
import threading

contador = 0
trava = threading.Lock()


def salvar(pasta, envelope, dados):
    global contador
    msg = email.message_from_bytes(dados, policy=email.policy.default)
    anexos = []
    corpo_texto = None
    corpo_html = None
    for parte in msg.walk():
        if parte.is_multipart():
            continue
        nome = parte.get_filename()
        if nome is not None or parte.get_content_disposition() == "attachment":
            anexos.append({
                "nome": nome or "",
                "tipo": parte.get_content_type(),
                "dados": base64.b64encode(parte.get_payload(decode=True) or b"").decode(),
            })
        elif parte.get_content_type() == "text/plain" and corpo_texto is None:
            corpo_texto = parte.get_content()
        elif parte.get_content_type() == "text/html" and corpo_html is None:
            corpo_html = parte.get_content()
    registro = dict(envelope)
    registro.update({
        "assunto": str(msg.get("Subject", "")),
        "de": str(msg.get("From", "")),
        "para": str(msg.get("To", "")),
        "copia": str(msg.get("Cc", "")),
        "responder_para": str(msg.get("Reply-To", "")),
        "tem_bcc": msg.get("Bcc") is not None,
        "corpo_texto": corpo_texto,
        "corpo_html": corpo_html,
        "anexos": anexos,
    })
    with trava:
        contador += 1
        base = os.path.join(pasta, "msg-%03d" % contador)
    with open(base + ".eml", "wb") as f:
        f.write(dados)
    with open(base + ".json.tmp", "w", encoding="utf-8") as f:
        json.dump(registro, f, ensure_ascii=False)
    os.replace(base + ".json.tmp", base + ".json")


class Sessao(socketserver.StreamRequestHandler):
    timeout = 30

    def responder(self, texto):
        self.wfile.write((texto + "\r\n").encode())
        self.wfile.flush()

    def linha(self):
        dados = self.rfile.readline(65536)
        if not dados:
            raise EOFError
        return dados.decode("utf-8", "replace").rstrip("\r\n")

    def handle(self):
        cfg = self.server.cfg
        self.autenticado = None
        self.tls = False
        self.reiniciar()
        self.responder("220 velkaro-teste ESMTP")
        try:
            while True:
                linha = self.linha()
                verbo = linha.split(" ", 1)[0].upper()
                resto = linha[len(verbo):].strip()
                if verbo == "EHLO":
                    ofertas = ["velkaro-teste"]
                    if cfg.usuario:
                        ofertas.append("AUTH PLAIN LOGIN")
                    if cfg.certificado and not self.tls:
                        ofertas.append("STARTTLS")
                    ofertas.append("8BITMIME")
                    for i, o in enumerate(ofertas):
                        self.responder(("250 " if i == len(ofertas) - 1 else "250-") + o)
                elif verbo == "HELO":
                    self.responder("250 velkaro-teste")
                elif verbo == "STARTTLS" and cfg.certificado and not self.tls:
                    self.responder("220 2.0.0 Pronto para TLS")
                    ctx = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
                    ctx.load_cert_chain(cfg.certificado, cfg.chave)
                    self.request = ctx.wrap_socket(self.request, server_side=True)
                    self.rfile = self.request.makefile("rb")
                    self.wfile = self.request.makefile("wb")
                    self.tls = True
                    self.autenticado = None
                    self.reiniciar()
                elif verbo == "AUTH" and cfg.usuario:
                    self.autenticar(resto)
                elif verbo == "MAIL":
                    if cfg.usuario and self.autenticado is None:
                        self.responder("530 5.7.0 Authentication required")
                        continue
                    self.remetente = self.endereco(resto)
                    self.responder("250 2.1.0 OK")
                elif verbo == "RCPT":
                    self.destinatarios.append(self.endereco(resto))
                    self.responder("250 2.1.5 OK")
                elif verbo == "DATA":
                    if not self.destinatarios:
                        self.responder("554 5.5.1 No valid recipients")
                        continue
                    self.responder("354 End data with <CR><LF>.<CR><LF>")
                    partes = []
                    while True:
                        bruto = self.rfile.readline(1 << 20)
                        if not bruto:
                            raise EOFError
                        if bruto in (b".\r\n", b".\n"):
                            break
                        if bruto.startswith(b"."):
                            bruto = bruto[1:]
                        partes.append(bruto)
                    salvar(cfg.pasta, {
                        "mail_from": self.remetente,
                        "rcpt_to": self.destinatarios,
                        "usuario": self.autenticado,
                        "tls": self.tls,
                    }, b"".join(partes))
                    self.responder("250 2.0.0 OK queued")
                    self.reiniciar()
                elif verbo == "RSET":
                    self.reiniciar()
                    self.responder("250 2.0.0 OK")
                elif verbo == "NOOP":
                    self.responder("250 2.0.0 OK")
                elif verbo == "QUIT":
                    self.responder("221 2.0.0 Bye")
                    return
                else:
                    self.responder("502 5.5.2 Command not recognized")
        except (EOFError, ConnectionError, OSError, ssl.SSLError):
            return

    def reiniciar(self):
        self.remetente = None
        self.destinatarios = []

    @staticmethod
    def endereco(resto):
        inicio, fim = resto.find("<"), resto.find(">")
        return resto[inicio + 1:fim] if 0 <= inicio < fim else resto.split(":", 1)[-1].strip()

    def autenticar(self, resto):
        cfg = self.server.cfg
        partes = resto.split(" ", 1)
        mecanismo = partes[0].upper()
        try:
            if mecanismo == "PLAIN":
                inicial = partes[1] if len(partes) > 1 else None
                if inicial is None:
                    self.responder("334 ")
                    inicial = self.linha()
                campos = base64.b64decode(inicial).split(b"\0")
                usuario, senha = campos[1].decode(), campos[2].decode()
            elif mecanismo == "LOGIN":
                if len(partes) > 1:
                    usuario = base64.b64decode(partes[1]).decode()
                else:
                    self.responder("334 VXNlcm5hbWU6")
                    usuario = base64.b64decode(self.linha()).decode()
                self.responder("334 UGFzc3dvcmQ6")
                senha = base64.b64decode(self.linha()).decode()
            else:
                self.responder("504 5.5.4 Unrecognized authentication type")
                return
        except (ValueError, IndexError, UnicodeDecodeError):
            self.responder("501 5.5.2 Syntax error")
            return
        if usuario == cfg.usuario and senha == cfg.senha:
            self.autenticado = usuario
            self.responder("235 2.7.0 Authentication successful")
        else:
            self.responder("535 5.7.8 Authentication credentials invalid")


class Servidor(socketserver.ThreadingTCPServer):
    daemon_threads = True
    allow_reuse_address = True


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--porta", type=int, default=0)
    ap.add_argument("--pasta", required=True)
    ap.add_argument("--usuario", default="")
    ap.add_argument("--senha", default="")
    ap.add_argument("--certificado", default="")
    ap.add_argument("--chave", default="")
    cfg = ap.parse_args()
    os.makedirs(cfg.pasta, exist_ok=True)
    servidor = Servidor(("127.0.0.1", cfg.porta), Sessao)
    servidor.cfg = cfg
    print("PORTA %d" % servidor.server_address[1], flush=True)
    try:
        servidor.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    sys.exit(main())
