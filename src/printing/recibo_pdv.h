#pragma once
// The customer receipts of the order pads and the counter sales on the cash-desk printer
// (porta_imp_caixa), 40 or 32 columns, and the counter's queue ticket. One procedure serves the
// four routines; what differs is the form's width and the kind of order:
//   - order pad: ask first, then the printer; an open pad prints as a pre-bill, preview only;
//     Pix id "COMANDA" + key; items one line per launch with their options and extras;
//   - counter sale: the printer first, then ask; the address font of FONTE_ENDERECO and the
//     queue band (IMPRIMIR_SENHA_BALCAO); Pix id "BALCAO" + key; equal lines merged.
// A stored logo that is no picture leaves the logo out, tells the operator and goes on.
//
// Database errors (a key that is not a number among them) are thrown as ErroBanco to the
// program-wide error handling.

#include "printing/conta_mesa.h"
#include "printing/form_imprimir_pdv.h"

#include <QDateTime>
#include <QString>

#include <memory>

// The headings the receipt routines print.
inline const QString kCabecalhoReciboPdv40 = QStringLiteral("Qtd  Item                               Total R$");
// The 32-column heading is the 32-column bill's: the 40-column printouts' longer one runs past 58 mm paper.
inline const QString kCabecalhoReciboPdv32 = QStringLiteral("Qtd  Item                  Total R$");
// The payment memo of an open pad's pre-bill.
inline const QString kPreContaComanda = QStringLiteral("                 * * * PRÉ-CONTA * * *");

enum class TipoReciboPdv { Comanda, Balcao };

struct ReciboPdvMontado {
    std::unique_ptr<TRelatorioPDV> form;
    Relatorio *relatorio = nullptr;  // RLReport2 (pad) or RLReport1 (counter) of the form
    bool preConta = false;           // an open pad: preview only
};

// The filled receipt (every step but the gates and the destination); no form when no order has
// the key. `agora` dates a pre-bill. Clears Assinatura_Nota_Pendente and leaves the Pix sum and
// text in the variables.
ReciboPdvMontado Montar_Recibo_Pdv(TipoReciboPdv tipo, const QString &n_pedido, bool quarentaColunas, VariaveisConta &v,
                                   const QDateTime &agora = QDateTime::currentDateTime());

// The whole print: gates in the kind's order, the receipt, the destination (a pre-bill is only
// previewed). Imprimir_Sem_Perguntar is cleared as the gates say.
ResultadoConta Imprimir_Recibo_Pdv(TipoReciboPdv tipo, const QString &n_pedido, bool quarentaColunas, VariaveisConta &v,
                                   const QDateTime &agora = QDateTime::currentDateTime());

// The four routines of the order-pad and counter screens.
ResultadoConta imprimir_pedido_COMANDA(const QString &n_pedido, VariaveisConta &v);
ResultadoConta imprimir_pedido_COMANDA_32(const QString &n_pedido, VariaveisConta &v);
ResultadoConta imprimir_pedido_PDV(const QString &n_pedido, VariaveisConta &v);
ResultadoConta imprimir_pedido_PDV_32(const QString &n_pedido, VariaveisConta &v);
// The routine IMPRESSAO_TAMANHO picks ("40": 40 columns, anything else 32).
ResultadoConta Imprimir_Recibo_Pdv_Tamanho(TipoReciboPdv tipo, const QString &n_pedido, VariaveisConta &v);

// The logo step that goes on: a stored logo that is no picture is left out and the operator
// told; the print continues.
void Aplicar_Logo_Ou_Omitir(Relatorio &relatorio, const QByteArray &logo, const QString &slot);

// The counter's queue ticket (RL_pizza of the 40-column table form) on porta_imp_caixa with the
// last queue number of parametros; nothing when the printer is "Nenhuma". `agora` dates it.
ResultadoConta Imprimir_Senha(const QDateTime &agora = QDateTime::currentDateTime());
