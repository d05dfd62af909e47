#pragma once
// A SoftHSM2 token made for this test process in a temporary folder, holding an A3 company
// certificate of its own small authority. It is made while the process starts, before anything
// loads a PKCS#11 module: SoftHSM2 reads SOFTHSM2_CONF (its token folder) only when it is first
// initialised in the process.

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

namespace apoio_token {

struct Token {
    std::string pasta;   // the token folder's parent; the card's state files live here too
    std::string erro;    // empty when the token was made
    std::string modulo;  // the module the tests load: the lockable card over SoftHSM2
    std::string moduloSoftHsm = "/usr/lib/softhsm/libsofthsm2.so";
    std::string pin = "2468";
    std::string rotulo = "VELKARO A3";
    std::string serie = "3A3A3A3A01";
    std::string ca, cert;  // PEM files of the authority and of the company certificate
    std::string razao = "EMPRESA TOKEN LTDA", cnpj = "11222333000181";

    std::string arquivo(const std::string &nome) const { return pasta + "/" + nome; }
    // Card state of the lockable module: no card in the reader, wrong PINs so far.
    void retirarCartao(bool retirado) const {
        if (retirado) std::ofstream(arquivo("sem_cartao")) << "1\n";
        else std::filesystem::remove(arquivo("sem_cartao"));
    }
    int tentativas() const {
        std::ifstream f(arquivo("tentativas"));
        int n = 0;
        f >> n;
        return n;
    }
    void zerarTentativas() const { std::filesystem::remove(arquivo("tentativas")); }
    // The SHA-1 of the certificate's DER, as upper-case hexadecimal.
    std::string thumbprint() const {
        FILE *f = std::fopen(cert.c_str(), "r");
        if (!f) return {};
        X509 *x = PEM_read_X509(f, nullptr, nullptr, nullptr);
        std::fclose(f);
        if (!x) return {};
        unsigned char md[EVP_MAX_MD_SIZE];
        unsigned int n = 0;
        X509_digest(x, EVP_sha1(), md, &n);
        X509_free(x);
        std::string r;
        char b[3];
        for (unsigned int i = 0; i < n; ++i) {
            std::snprintf(b, sizeof b, "%02X", md[i]);
            r += b;
        }
        return r;
    }
};

namespace detalhe {

inline bool Executar(Token &t, const std::string &comando) {
    const std::string log = t.arquivo("montagem.log");
    if (std::system((comando + " >>'" + log + "' 2>&1").c_str()) == 0) return true;
    std::ifstream f(log);
    std::string texto((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    t.erro = "token de teste não montado (scripts/install-deps --tests instala softhsm2 e opensc): " + comando +
             "\n" + texto;
    return false;
}

struct Montagem {
    Token t;
    Montagem() {
        char modelo[] = "/tmp/velkaro_token_XXXXXX";
        if (!mkdtemp(modelo)) {
            t.erro = "pasta temporária do token não criada";
            return;
        }
        t.pasta = modelo;
#ifdef VELKARO_CARTAO_TESTE
        t.modulo = VELKARO_CARTAO_TESTE;
#else
        t.modulo = t.moduloSoftHsm;
#endif
        std::filesystem::create_directories(t.arquivo("tokens"));
        std::ofstream(t.arquivo("softhsm2.conf")) << "directories.tokendir = " << t.arquivo("tokens")
                                                  << "\nobjectstore.backend = file\nlog.level = ERROR\n";
        setenv("SOFTHSM2_CONF", t.arquivo("softhsm2.conf").c_str(), 1);
        setenv("VELKARO_CARTAO_ESTADO", t.pasta.c_str(), 1);
        setenv("VELKARO_CARTAO_MODULO", t.moduloSoftHsm.c_str(), 1);
        std::ofstream(t.arquivo("ext.cnf"))
            << "[ca]\nbasicConstraints=critical,CA:TRUE\nkeyUsage=critical,keyCertSign,cRLSign\n"
               "[empresa]\nbasicConstraints=CA:FALSE\nkeyUsage=critical,digitalSignature,nonRepudiation,"
               "keyEncipherment\nextendedKeyUsage=clientAuth,emailProtection\n";
        t.ca = t.arquivo("ca.pem");
        t.cert = t.arquivo("empresa.pem");
        const std::string q = "'";
        const std::string d = "cd " + q + t.pasta + q + " && ";
        const std::string mod = " --module " + t.moduloSoftHsm;
        (void)(Executar(t, d + "openssl req -x509 -newkey rsa:2048 -nodes -keyout ca.key -out ca.pem -days 30 "
                               "-subj '/C=BR/O=ICP-Brasil/CN=AC TOKEN VELKARO TESTE' "
                               "-addext basicConstraints=critical,CA:TRUE") &&
               Executar(t, d + "openssl req -new -newkey rsa:2048 -nodes -keyout empresa.key -out empresa.csr "
                               "-subj '/C=BR/O=ICP-Brasil/OU=Certificado PJ A3/CN=" + t.razao + ":" + t.cnpj + "'") &&
               Executar(t, d + "openssl x509 -req -in empresa.csr -CA ca.pem -CAkey ca.key -set_serial 0x" + t.serie +
                               " -days 365 -extfile ext.cnf -extensions empresa -out empresa.pem") &&
               Executar(t, d + "openssl pkcs8 -topk8 -nocrypt -in empresa.key -out empresa8.pem") &&
               Executar(t, d + "openssl x509 -in empresa.pem -outform der -out empresa.der") &&
               Executar(t, d + "softhsm2-util --init-token --free --label '" + t.rotulo + "' --pin " + t.pin +
                               " --so-pin 97531") &&
               Executar(t, d + "softhsm2-util --import empresa8.pem --token '" + t.rotulo +
                               "' --label 'EMPRESA TOKEN' --id 0a3a --pin " + t.pin) &&
               Executar(t, d + "pkcs11-tool" + mod + " --token-label '" + t.rotulo + "' --login --pin " + t.pin +
                               " --type cert --write-object empresa.der --id 0a3a --label 'EMPRESA TOKEN'"));
        // The keys the test no longer needs go: only the token holds the company's key.
        std::filesystem::remove(t.arquivo("empresa.key"));
        std::filesystem::remove(t.arquivo("empresa8.pem"));
    }
    ~Montagem() {
        std::error_code e;
        if (!t.pasta.empty()) std::filesystem::remove_all(t.pasta, e);
    }
};

inline Montagem &Unica() {
    static Montagem m;
    return m;
}

}  // namespace detalhe

inline const Token &TokenTeste() { return detalhe::Unica().t; }

#ifndef APOIO_TOKEN_SOB_DEMANDA
// Made while the process starts. A program that loads no PKCS#11 module before its first call of
// TokenTeste() may define APOIO_TOKEN_SOB_DEMANDA and have it made then.
inline const bool kTokenMontado = (detalhe::Unica(), true);
#endif

}  // namespace apoio_token
