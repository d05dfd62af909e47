#pragma once
// The customer receipt of a delivery or take-out order on the delivery receipt printer
// (porta_imp_delivery), 40 or 32 columns: the local orders (pedidos, by cd_entrega, with their
// payment rows) and the iFood orders (ifood_pedidos, by the iFood order id). The order key
// reaches the database only as a bound parameter; a key that matches no order prints nothing.
//
// Database errors are thrown as ErroBanco to the program-wide error handling; a printer that
// cannot be found is reported to the operator and the caller's work goes on.

#include "printing/conta_mesa.h"
#include "printing/form_imprimir_pedido.h"

#include <QString>

#include <memory>

enum class ResultadoRecibo {
    Enviado,            // sent to its destination (printer and/or preview)
    Recusado,           // the operator answered no to "Deseja imprimir?"
    SemImpressora,      // porta_imp_delivery is "Nenhuma"
    NadaAImprimir,      // no order has that key
    LogoInvalido,       // the stored logo is no picture: the print was abandoned, the operator told
    NuvemIndisponivel,  // app orders: the cloud database could not be read, the operator told
};

// Column headers of the delivery receipts.
inline const QString kCabecalhoRecibo40 = QStringLiteral("Qtd  Item                               Total R$");
// The 32-column heading is the 32-column bill's: the 40-column printouts' longer one runs past 58 mm paper.
inline const QString kCabecalhoRecibo32 = QStringLiteral("Qtd  Item                  Total R$");

// "Nº ENTREGA: 007" (at least three digits).
QString Linha_Numero_Entrega(qint64 numero);

// The order type between stars, from tipo_pedido and agendado_ou_imediato:
// "*MOTOBOY / DELIVERY*", "*DELIVERY AGENDADO 19/05/2021 18:30*", "*CONSUMO INTERNO 5*",
// "*RETIRAR IMEDIATO*", "*RETIRAR AGENDADO ...*"; "**" for any other type.
QString Tipo_Entrega(const QString &tipo_pedido, const QString &agendado_ou_imediato, const QString &agendamento,
                     const QString &mesa);

struct ReciboMontado {
    ResultadoRecibo resultado = ResultadoRecibo::NadaAImprimir;  // Enviado: the form is ready
    std::unique_ptr<Tform_imprimir_pedido> form;
};

// The filled receipt (every step but asking, the printer and the destination). Tabela "0": the
// local order whose cd_entrega is ORDERID; any other value: the iFood order whose orderid is
// ORDERID. Imprimir_Descricao_Ativo: printed from the order board's confirmation dialog (the
// items then carry their product's description while IMPRIMIR_DESCRICAO_PRODUTOS is "1").
// Clears Assinatura_Nota_Pendente once the order is found; leaves the Pix text in Texto_Aux.
ReciboMontado Montar_Recibo_Pedido(const QString &ORDERID, const QString &Tabela, bool quarentaColunas,
                                   VariaveisConta &v, bool Imprimir_Descricao_Ativo = false);

// The print routines of the two widths (the callers choose by IMPRESSAO_TAMANHO).
// Imprimir_Sem_Perguntar is cleared on every call.
ResultadoRecibo Impressao_Pedido(const QString &ORDERID, const QString &Tabela, VariaveisConta &v,
                                 bool Imprimir_Descricao_Ativo = false);
ResultadoRecibo Impressao_Pedido_32(const QString &ORDERID, const QString &Tabela, VariaveisConta &v,
                                    bool Imprimir_Descricao_Ativo = false);
