#pragma once
// The NF-e of the note on the NF-e screen, built into the engine's document model: its number
// (with the permission a numbering gap asks for), its random code, identification, issuer,
// recipient, items with their taxes, totals, transport and payments. It reads the screen's
// values (handed over as texts), the note's stored rows and the registers; every outside value
// reaches SQL as a bound parameter. Nothing here is sent.

#include "base/currency.h"
#include "fiscal_model/nfe_classes.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

// What the build reads from the screen.
struct TTelaNFe {
    qint64 cd_nota = 0;
    QString natureza;    // "<CFOP> - <descrição>"
    int finalidade = 0;  // 0 normal, 1 return
    QString emissao;     // dd/mm/yyyy
    QString uf;          // the customer's UF, "EX" for a foreign customer
    QString frete, seguro, outras_despesas, total_desconto, total_produtos, bc_icms_total, valor_icms_total, total_nota;
    // The grid's item rows in order, blank ones included (kColunasNfe cells each).
    std::vector<QStringList> itens;
};

// The operator's answers the build asks for.
struct TPerguntasNFe {
    // An input box (caption, prompt, default); nothing when the operator gave up.
    std::function<std::optional<QString>(const QString &titulo, const QString &pergunta, const QString &padrao)> texto;
    // The permission prompt for a code; true when an operator holding it authorised.
    std::function<bool(const QString &codigo)> autorizar;
    // The saved-notes list in its return mode: it leaves the chosen note's key in
    // Emissao().Texto_Retorno.
    std::function<void()> escolherReferenciada;
};

// The number the note goes out with: parametros.nfe, 1 while the counter was never set (and
// then stored so). When a note was issued already and the counter is not its highest number
// plus one, the gap is shown and permission "99." asked; nothing when it was refused.
std::optional<int> Numero_NFe(const TPerguntasNFe &perguntas);

// The note's random code: its stored cNF, or a new one drawn for `numero` and stored, so that a
// note sent again keeps its key.
int Codigo_Numerico_NFe(qint64 cd_nota, int numero);

// The approximate tax of an item: none is computed for an NF-e.
Currency Calcular_Imposto_Produto(const QString &codigo, Currency valor);

// Fills `nfe` (empty) for the note `tela.cd_nota` numbered `numero`; the only write is the
// note's random code, when it had none. Data that cannot make a note (a customer missing, a city
// not in the register, a setting or amount that is no number) raises EZARuNFeException with the
// operator's message.
void Montar_NFe(dfeNFe::TNFe &nfe, const TTelaNFe &tela, int numero, const TPerguntasNFe &perguntas);
