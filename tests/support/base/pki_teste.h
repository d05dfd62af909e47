#pragma once
// A test PKI made once per test run with the machine's openssl command: an authority, a server
// certificate for 127.0.0.1, company certificates as PKCS#12 files (CNPJ in the subject, CNPJ only
// in the alternative names, e-CPF, expired, near expiry, another CNPJ root, from an unknown
// authority), and a second authority that nobody trusts with its own server certificate.

#include <QDateTime>
#include <QString>

namespace pki_teste {

struct Empresa {
    QString arquivo;  // the .pfx
    QString serie;    // serial number as the store shows it
    QString documento;  // CNPJ or CPF
    QString razao;
    QDateTime vencimento;
};

struct Pki {
    QString pasta;
    QString erro;  // empty when everything was made
    QString senha;  // of every .pfx
    QString ca, caChave;  // trusted test authority (PEM)
    QString servidorCert, servidorChave;  // 127.0.0.1, from the test authority
    QString outraCa, outraServidorCert, outraServidorChave;  // an authority nobody trusts
    Empresa cnpjNoNome, cnpjNasAlternativas, ecpf, vencido, quaseVencendo, outraRaiz, caDesconhecida;
};

// Made on first call; a failure is in erro (tests that need it fail on it).
const Pki &PKI();

}  // namespace pki_teste
