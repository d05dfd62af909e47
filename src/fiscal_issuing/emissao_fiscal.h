#pragma once
// The fiscal hand-over of a closed sale: the closing screens name the sale's module, then ask for
// its NFC-e or SAT CF-e through the one issuer in force. The fiscal issuing installs its own at
// start-up (NFC-e and SAT CF-e issued for real); before that, and in a run that never
// installs one, the issuer in force refuses every document with a clear message, so a closing
// that asks for one is undone and the sale stays open.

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
    // "1" while a counter sale is issued later from its list (no call number on the note); the
    // NFC-e issue puts it back to "0" once the document is built.
    QString Emissao_Posterior = QStringLiteral("0");
    // Set for the rest of the run once the operator chose contingency after a SEFAZ time-out:
    // every later first issue goes offline without asking SEFAZ.
    bool Sefaz_Offline = false;
    // The operator's answer in the SEFAZ answer dialog: "SIM" (confirmed) or "NAO"; kept until
    // the next answer.
    QString Resposta_Sefaz;
    // A text answer a dialog leaves for its caller.
    QString Texto_Retorno;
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
// The refusing issuer, for an issuer that does not issue one of the two documents yet.
TEmissorFiscal &Emissor_Indisponivel();
// Installs an issuer (not owned); nullptr goes back to the refusing one.
void Definir_Emissor_Fiscal(TEmissorFiscal *emissor);

// Back to a run that has not started (tests).
void Reiniciar_Emissao();
