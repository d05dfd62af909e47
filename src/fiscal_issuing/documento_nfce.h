#pragma once
// The NFC-e document of one closed sale: identification, issuer, recipient from the consumer's
// answers, one item per sold product (combos broken into their components), the addition pseudo
// item for surcharges, tax groups by the company's regime, the discount spread over the items,
// totals, payments, additional information, technical responsible, XML download authorisations
// and change. It reads the sale's live tables and writes nothing to the database.

#include "base/currency.h"
#include "fiscal_model/nfe_classes.h"

#include <QString>

#include <functional>
#include <stdexcept>

// The consumer identification dialog's answers for the current issue.
struct TConsumidorNFCe {
    QString Consumidor_Documento;
    QString Consumidor_Nome;
    QString Consumidor_Rua;
    QString Consumidor_Numero;
    QString Consumidor_Bairro;
    QString Consumidor_Cidade;
};
TConsumidorNFCe &Consumidor_NFCe();

// The technical responsible of the deployment, written into infRespTec, and the default of
// cnpj_terceiro3. The group is left out while no CNPJ is set.
struct TResponsavelTecnico {
    QString CNPJ;
    QString xContato;
    QString email;
    QString fone;
};
TResponsavelTecnico &Responsavel_Tecnico();

// A sale that cannot make a valid note: the message is for the operator, and nothing was sent.
class ErroDocumentoNFCe : public std::runtime_error {
public:
    explicit ErroDocumentoNFCe(const QString &mensagem) : std::runtime_error(mensagem.toStdString()), mensagem_(mensagem) {}
    const QString &mensagem() const { return mensagem_; }

private:
    QString mensagem_;
};

struct TVendaDocumentoNFCe {
    QString modulo;                // "COMANDA", "PDV", "MESA" or "DELIVERY"
    qint64 pedido = 0;             // cd_pedido, or cd_entrega for a delivery
    QString ajuste = QStringLiteral("0");  // Brazilian amount: >= 0 a discount, < 0 an addition
    int numero = 0;                // nNF
    int codigo = 0;                // cNF
    Currency taxaServico;          // service charge of a table being closed
    bool emissaoPosterior = false; // a counter sale issued later from its list: no call number
    bool offline = false;          // issued offline in contingency
    // Progress of the counter closing's bar: (position, maximum); called once per item row.
    std::function<void(int, int)> progresso;
    int totalItensProgresso = 0;
};

struct TResultadoDocumentoNFCe {
    bool Consumidor_Identificado = false;
    Currency troco;
};

// Fills `nfe`. Throws ErroDocumentoNFCe for an adjustment that is not a number, a discount the
// items cannot absorb, a note whose total is not the sale's (its lines, plus the additions, less
// the discount), and payments missing or short of the note's total.
TResultadoDocumentoNFCe Montar_Documento_NFCe(dfeNFe::TNFe &nfe, const TVendaDocumentoNFCe &venda);
