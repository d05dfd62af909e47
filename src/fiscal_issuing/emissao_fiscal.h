#pragma once
// The fiscal hand-over of a closed sale: the closing screens name the sale's module, then ask for
// its NFC-e or SAT CF-e through the one issuer in force. The NFC-e and SAT issuing install
// theirs; until then the issuer in force refuses every document with a clear message, so a
// closing that asks for one is undone and the sale stays open.

#include "base/currency.h"

#include <QString>

#include <stdexcept>

// A document that could not be issued; the message is the operator's.
class ErroEmissaoFiscal : public std::runtime_error {
public:
    explicit ErroEmissaoFiscal(const QString &mensagem) : std::runtime_error(mensagem.toStdString()), mensagem_(mensagem) {}
    const QString &mensagem() const { return mensagem_; }

private:
    QString mensagem_;
};

// What the caller hands over besides the arguments, and the SAT result.
struct TVarEmissao {
    // "MESA", "COMANDA", "PDV" or "DELIVERY": which sale tables the issue reads.
    QString Modulo_Venda;
    // Service charge of the table being closed (the SAT addition item).
    Currency Taxa_Servico_Venda;
    // Result of the last SAT issue; its error text is Variaveis().dispositivos.Log_SAT.
    bool Sat_Emitido = false;
};
TVarEmissao &Emissao();

class TEmissorFiscal {
public:
    virtual ~TEmissorFiscal() = default;
    // Issues and prints the NFC-e of the sale `pedido` of Modulo_Venda; `troco` and `desconto`
    // are Brazilian amount texts (a negative discount is a surcharge), `reemissao` "0" for a
    // first issue. Throws ErroEmissaoFiscal when no note results.
    virtual void Emitir_NFCe(const QString &pedido, const QString &troco, const QString &reemissao,
                             const QString &desconto) = 0;
    // Issues the SAT CF-e; the result is Emissao().Sat_Emitido and, on failure, Log_SAT.
    virtual void Emitir_SAT(const QString &pedido, const QString &troco) = 0;
};

// The issuer in force (the refusing one until an issuing module installs its own).
TEmissorFiscal &Emissor_Fiscal();
// Installs an issuer (not owned); nullptr goes back to the refusing one.
void Definir_Emissor_Fiscal(TEmissorFiscal *emissor);

// Back to a run that has not started (tests).
void Reiniciar_Emissao();
