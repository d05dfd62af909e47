#include "printing/fonte_venda.h"

#include "shell/banco/dm2.h"

#include <QStringList>

namespace {

int &profundidade() {
    static int n = 0;
    return n;
}

// The sale tables the day close archives, each with a "_mov" twin of the same columns.
bool temGemea(const QString &tabela) {
    static const QStringList tabelas = {
        QStringLiteral("mesas"), QStringLiteral("mesas_descricao"), QStringLiteral("mesas_descricao_adicion"),
        QStringLiteral("mesas_recebimento"), QStringLiteral("comanda"), QStringLiteral("comanda_descricao"),
        QStringLiteral("comanda_descricao_adicion"), QStringLiteral("comanda_recebimento"), QStringLiteral("pdv"),
        QStringLiteral("pdv_descricao"), QStringLiteral("pdv_recebimento"), QStringLiteral("pedidos"),
        QStringLiteral("pedidos_descricao"), QStringLiteral("pedidos_descricao_adicion"), QStringLiteral("pedidos_recebimento")};
    return tabelas.contains(tabela, Qt::CaseInsensitive);
}

bool existe(const QString &tabela, const QString &colunaChave, const QVariant &chave) {
    auto q = DM2->Nova_Consulta();
    q->SetSQL(QStringLiteral("select first 1 1 from ") + tabela + QStringLiteral(" where ") + colunaChave + QStringLiteral(" = :chave"));
    q->ParamByName(QStringLiteral("chave"), chave);
    q->Open();
    return !q->Eof();
}

} // namespace

TLeituraHistorico::TLeituraHistorico(bool ativa) : ativa_(ativa) {
    if (ativa_) ++profundidade();
}

TLeituraHistorico::~TLeituraHistorico() {
    if (ativa_) --profundidade();
}

QString Tabela_Venda(const QString &tabela) {
    if (profundidade() > 0 && temGemea(tabela)) return tabela + QStringLiteral("_mov");
    return tabela;
}

bool Venda_Arquivada(const QString &tabela, const QString &colunaChave, const QVariant &chave) {
    if (!temGemea(tabela)) return false;
    return !existe(tabela, colunaChave, chave) && existe(tabela + QStringLiteral("_mov"), colunaChave, chave);
}
