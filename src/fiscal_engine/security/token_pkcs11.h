#pragma once
// Certificates whose key lives in a smart card or token (A3), reached through PKCS#11. Unless a
// module is set, p11-kit's proxy is asked, which offers every module the system registered. Each
// module is loaded once for the whole process, so a PIN handed by one facade serves the others
// until it is cleared.

#include <openssl/types.h>

#include <string>
#include <vector>

// One certificate found on a token. The handles belong to the process-wide module context and
// stay valid while the token is in.
struct TCertificadoToken {
    std::string Token;    // the token's label
    std::string Rotulo;   // the certificate's label on it
    X509 *Cert = nullptr; // owned by the module context
    std::string Modulo;   // the module path it came from
    void *Slot = nullptr;
    void *Objeto = nullptr;
};

// The module asked when the setting is empty.
std::string ModuloPKCS11Padrao();

// The certificates of every token present in the module's slots, in slot order. An empty module
// is the default one, whose absence only means no tokens; a module that was set and cannot be
// loaded raises.
std::vector<TCertificadoToken> CertificadosDosTokens(const std::string &modulo);

// Hands the PIN to the certificate's token (an empty PIN logs the token out) and answers the
// token's code; wrong and blocked PINs raise their messages, any other failure raises only with
// levantarTudo.
unsigned long DefinirPINToken(const TCertificadoToken &c, const std::string &pin, bool levantarTudo);

// The outcome of a PIN hand-over: accepted (returns), or the engine's error for a wrong PIN, a
// blocked PIN, or (with levantarTudo) any other failure with its code.
void VerificarErroPIN(unsigned long codigo, bool levantarTudo);

// Whether the token accepted the PIN (or already had it): its key can be used.
bool PINAceito(unsigned long codigo);

// A new reference to the certificate's private key on the token, usable by OpenSSL for signing;
// null when the token does not show it (not logged in, no key with the certificate's id).
EVP_PKEY *ChaveDoToken(const TCertificadoToken &c);

// A loaded certificate keeps its module's slots from being looked at again (which would free its
// handles); Reservar at load, Liberar at unload, which answers how many other loads of
// certificates of the same card are still held in the process (the PIN is the card's, not the
// certificate's: logging out closes the card for all of them).
void ReservarCertificadoToken(const TCertificadoToken &c);
int LiberarCertificadoToken(const TCertificadoToken &c);

// The certificates on the same card as c, as listed when c was found.
std::vector<X509 *> CertificadosDoMesmoToken(const TCertificadoToken &c);

// The serial numbers, each followed by ",", whose PIN this process has handed to their token.
std::string &CertificadosComPIN();
