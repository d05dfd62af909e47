#pragma once
// The cloud tables shared with the store's ordering app and the couriers' app: the words their
// rows carry, the kinds of row, and how a workstation's statement finds the row of a local order.
// The server owns these tables; the workstation only reads and writes rows.

#include <QString>

// app_pedidos.STATUS. The app's own words have two digits; two words of the local order
// vocabulary also appear there (store-made rows, deliveries reported by the couriers' app).
namespace Status_App {
inline const QString Aguardando = QStringLiteral("01 - AGUARDANDO");
inline const QString Cancelado = QStringLiteral("02 - CANCELADO");
inline const QString Confirmado = QStringLiteral("03 - CONFIRMADO");
inline const QString Pronto = QStringLiteral("04 - PRONTO");
inline const QString Saiu_Para_Entrega = QStringLiteral("05 - SAIU PARA ENTREGA");
inline const QString Entregue = QStringLiteral("06 - ENTREGUE");
inline const QString Aberto_Loja = QStringLiteral("1 - ABERTO");
inline const QString Pedido_Entregue_Loja = QStringLiteral("6 - PEDIDO ENTREGUE");
} // namespace Status_App

// app_pedidos.status_entrega: the delivery sub-status shared with the couriers' app.
namespace Status_Entrega_App {
inline const QString Aguardando = QStringLiteral("1 - AGUARDANDO");
inline const QString Entregue = QStringLiteral("2 - ENTREGUE");
inline const QString Entregue_Baixado = QStringLiteral("2.1 - ENTREGUE");
} // namespace Status_Entrega_App

// Timeline words of app_pedidos (STATUS1 to STATUS4).
namespace Linha_Tempo_App {
inline const QString Confirmado = QStringLiteral("Confirmado");
inline const QString Recebido = QStringLiteral("Recebido");
inline const QString Pronto = QStringLiteral("Pronto");
inline const QString Entregue = QStringLiteral("Entregue");
inline const QString Saiu_Para_Entrega = QStringLiteral("Saiu para entrega");
inline const QString Cancelado = QStringLiteral("Cancelado");
} // namespace Linha_Tempo_App

// app_pedidos.FEITO_POR and the other fixed texts of the rows.
namespace Feito_Por_App {
inline const QString App = QStringLiteral("APP");
inline const QString Loja = QStringLiteral("LOJA");
} // namespace Feito_Por_App
inline const QString kClienteEntregador = QStringLiteral("*ENTREGADOR*");
inline const QString kQuemCancelouLoja = QStringLiteral("LOJA");
inline const QString kEntregandoPedidoPronto = QStringLiteral("PEDIDO PRONTO");
inline const QString kTipoPedidoAppRetirar = QStringLiteral("RETIRAR");

// The three kinds of app_pedidos row.
enum class TTipoLinhaApp { Pedido_App, Loja, Entregador };
TTipoLinhaApp Tipo_Linha_App(const QString &feito_por, const QString &cliente);

// What a status reader makes of app_pedidos.STATUS: the two delivered words ("06 - ENTREGUE"
// marked at the store, "6 - PEDIDO ENTREGUE" reported by the couriers' app) are one state.
enum class TEstadoApp { Desconhecido, Aguardando, Cancelado, Confirmado, Pronto, Saiu, Entregue, Aberto_Loja };
TEstadoApp Estado_App(const QString &status);

// The row of a local order in app_pedidos. An order made in the app ("APP" in PEDIDOS.FEITO_POR)
// is found by its app number cd_pedido (PEDIDOS.CD_PEDIDO_APP); any other by its local key
// cd_entrega. Both are integers: the condition text holds nothing but the column and a number.
struct TEnderecoApp {
    QString coluna;   // "cd_pedido" or "cd_entrega"
    qint64 valor = 0;
    QString Where() const;  // "where <coluna>=<valor>"
};
TEnderecoApp Endereco_Pedido_App(const QString &feito_por_local, qint64 cd_pedido_app, qint64 cd_entrega);
