#include "printing/linhas_pagamento.h"

#include "printing/fonte_venda.h"
#include "shell/banco/dm2.h"

namespace {

QString linhas(const QString &tabela, const QString &colunaChave, const QString &ORDERID, Currency &pix, TDM2 *dm) {
    pix = Currency();
    const qint64 chave = Chave_Pedido(ORDERID);
    TDM2 &banco = dm ? *dm : *DM2;
    auto q = banco.Nova_Consulta();
    q->SetSQL(QStringLiteral("select * from ") + Tabela_Venda(tabela) + QStringLiteral(" where ") + colunaChave + QStringLiteral(" = :chave"));
    q->ParamByName(QStringLiteral("chave"), chave);
    q->Open();
    QStringList saida;
    for (q->First(); !q->Eof(); q->Next()) {
        const QString fpagto = q->FieldByName(QStringLiteral("FPAGTO")).AsString().trimmed();
        const QString bandeira = q->FieldByName(QStringLiteral("BANDEIRA")).AsString().trimmed();
        const Currency recebido = q->FieldByName(QStringLiteral("RECEBIDO")).AsCurrency();
        saida << (fpagto + QLatin1Char(' ') + bandeira).trimmed() + QStringLiteral(" R$ ") + recebido.formatQ(2);
        if (fpagto == QLatin1String("PIX")) pix += recebido;
    }
    return saida.join(QLatin1Char('\r'));
}

} // namespace

qint64 Chave_Pedido(const QString &texto) {
    bool ok = false;
    const qint64 n = texto.trimmed().toLongLong(&ok);
    if (!ok)
        throw ErroBanco(QStringLiteral("Número de pedido inválido: \"%1\".").arg(texto), QStringLiteral("conversion error"),
                        false);
    return n;
}

QString BUSCAR_FPAGTO(const QString &ORDERID, Currency &Valor_Pix_Pagamentos, TDM2 *dm) {
    return linhas(QStringLiteral("PEDIDOS_RECEBIMENTO"), QStringLiteral("cd_entrega"), ORDERID, Valor_Pix_Pagamentos, dm);
}

QString BUSCAR_FPAGTO_MESA(const QString &ORDERID, Currency &Valor_Pix_Pagamentos, TDM2 *dm) {
    return linhas(QStringLiteral("mesas_recebimento"), QStringLiteral("cd_pedido"), ORDERID, Valor_Pix_Pagamentos, dm);
}

QString BUSCAR_FPAGTO_COMANDA(const QString &ORDERID, Currency &Valor_Pix_Pagamentos, TDM2 *dm) {
    return linhas(QStringLiteral("comanda_recebimento"), QStringLiteral("cd_pedido"), ORDERID, Valor_Pix_Pagamentos, dm);
}

QString BUSCAR_FPAGTO_PDV(const QString &ORDERID, Currency &Valor_Pix_Pagamentos, TDM2 *dm) {
    return linhas(QStringLiteral("pdv_recebimento"), QStringLiteral("cd_pedido"), ORDERID, Valor_Pix_Pagamentos, dm);
}
