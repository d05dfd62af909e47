#pragma once
// The customer's bill of a table order on the cashier's receipt printer, 40 or 32 columns.
// While the table is open it prints as a pre-bill ("* * * PRÉ-CONTA * * *") worked out from
// the launched items and the partial payments; once the table is "FECHADO" it prints the totals
// and payments that the closing stored. Partial payments print on their own line ("Pagamento
// Parcial R$"), never as discount, although the closing stores them in DESCONTO. The table's status chooses; the callers' pre_conta flag
// is not consulted. Nothing is written to the database.
//
// Database errors (a key that is not a number among them) are thrown as ErroBanco to the
// program-wide error handling; a printer that cannot be found is reported to the operator and
// the caller's work goes on.

#include "base/currency.h"
#include "printing/etapas_impressao.h"
#include "printing/form_imprimir_mesa.h"

#include <QDateTime>
#include <QString>

#include <memory>

// The program-wide values the bill reads and clears (owned by the shell; the closing screens
// and the tables screen set them).
struct VariaveisConta {
    bool Imprimir_Sem_Perguntar = false;
    bool Assinatura_Nota_Pendente = false;
    // Sum of the PIX payments, left by the payment lines.
    Currency Valor_Pix_Pagamentos;
    // Receives the Pix copy-and-paste text.
    QString Texto_Aux;
    // The unit word with its article: "da MESA" or "do CARTÃO".
    QString Rotulo_Mesa = QStringLiteral("da MESA");
    DadosEmpresaRecibo empresa = Empresa_Do_Programa();
};

// The run's one set, which every closing screen and receipt shares: a pending-note tender sets
// Assinatura_Nota_Pendente and the next bill or receipt prints the signature line and clears it.
VariaveisConta &Variaveis_Conta();
// Back to the values of a run that has not started (tests).
void Reiniciar_Variaveis_Conta();

enum class ResultadoConta {
    Enviada,        // sent to its destination (printer and/or preview)
    Recusada,       // the operator answered no to "Deseja imprimir?"
    SemImpressora,  // porta_imp_caixa is "Nenhuma"
    NadaAImprimir,  // no table order has that key
    LogoInvalido,   // the stored logo is no picture: the print was abandoned, the operator told
};

// "Nº MESA: 007" / "Nº CARTÃO: 012".
QString Linha_Numero_Mesa(const QString &Rotulo_Mesa, int mesa);

// The filled bill (all steps but asking, the printer and the destination); null when the logo
// could not be read. `agora` dates the pre-bill. Clears Assinatura_Nota_Pendente and leaves the
// Pix sum and text in the variables.
std::unique_ptr<TRelatorioContaMesa> Montar_Conta_Mesa(const QString &n_pedido, bool quarentaColunas, VariaveisConta &v,
                                                       const QDateTime &agora = QDateTime::currentDateTime());

// The print routines of the two widths. Imprimir_Sem_Perguntar is cleared on every call.
ResultadoConta imprimir_pedido_MESA(const QString &n_pedido, const QString &pre_conta, VariaveisConta &v,
                                    const QDateTime &agora = QDateTime::currentDateTime());
ResultadoConta imprimir_pedido_MESA_32(const QString &n_pedido, const QString &pre_conta, VariaveisConta &v,
                                       const QDateTime &agora = QDateTime::currentDateTime());
