/*
 * Translates the words of app rows into enum values and picks the column that finds a local
 * order's row; words are trimmed first and then compared exactly, case included.
 */
#include "online_orders/api/tabelas_app.h"

TTipoLinhaApp Tipo_Linha_App(const QString &feito_por, const QString &cliente) {
    // The courier mark is tested first, so it wins over the maker: a row with "LOJA" and
    // "*ENTREGADOR*" is Entregador.
    if (cliente.trimmed() == kClienteEntregador) return TTipoLinhaApp::Entregador;
    if (feito_por.trimmed() == Feito_Por_App::Loja) return TTipoLinhaApp::Loja;
    return TTipoLinhaApp::Pedido_App;
}

TEstadoApp Estado_App(const QString &status) {
    const QString s = status.trimmed();
    if (s == Status_App::Aguardando) return TEstadoApp::Aguardando;
    if (s == Status_App::Cancelado) return TEstadoApp::Cancelado;
    if (s == Status_App::Confirmado) return TEstadoApp::Confirmado;
    if (s == Status_App::Pronto) return TEstadoApp::Pronto;
    if (s == Status_App::Saiu_Para_Entrega) return TEstadoApp::Saiu;
    if (s == Status_App::Entregue || s == Status_App::Pedido_Entregue_Loja) return TEstadoApp::Entregue;
    if (s == Status_App::Aberto_Loja) return TEstadoApp::Aberto_Loja;
    // An empty or unlisted word ends here, so callers need a branch for it.
    return TEstadoApp::Desconhecido;
}

QString TEnderecoApp::Where() const { return QStringLiteral("where %1=%2").arg(coluna).arg(valor); }

TEnderecoApp Endereco_Pedido_App(const QString &feito_por_local, qint64 cd_pedido_app, qint64 cd_entrega) {
    if (feito_por_local.trimmed() == Feito_Por_App::App) return {QStringLiteral("cd_pedido"), cd_pedido_app};
    return {QStringLiteral("cd_entrega"), cd_entrega};
}
