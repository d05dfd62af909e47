#include "order_board/historico_pedidos.h"

#include "order_board/menu_pedidos.h"
#include "order_board/quadro_pedidos.h"
#include "printing/etapas_impressao.h"
#include "shell/banco/dm2.h"
#include "shell/comum/variaveis_globais.h"

#include <QHash>

namespace {

const QChar kCr = QLatin1Char('\r');

QString t(const TConsulta &q, const QString &campo) {
    return q.FieldExists(campo) ? q.FieldByName(campo).AsString().trimmed() : QString();
}

QString data(const TConsulta &q, const QString &campo) {
    const QDate d = q.FieldByName(campo).AsDate();
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

QString numero(const TConsulta &q) {
    const QString entrega = t(q, QStringLiteral("NUMERO_ENTREGA"));
    const QString ifood = t(q, QStringLiteral("NUMERO_PEDIDO"));
    const bool agendado = entrega == QLatin1String("0");
    const QString agenda = data(q, QStringLiteral("AGENDAMENTO_DATA"));
    if (!ifood.isEmpty())
        return entrega + kCr + QStringLiteral("ifood ") + ifood + kCr +
               (agendado ? QStringLiteral("Agendado ") + agenda : data(q, QStringLiteral("DATA")));
    return entrega + kCr + (agendado ? QStringLiteral("Para: ") + agenda : data(q, QStringLiteral("DATA")));
}

} // namespace

TLinhaTempo Linha_Tempo_Do_Pedido(const TConsulta &q) {
    TLinhaTempo r;
    for (int i = 0; i < 4; ++i) {
        const QString texto = t(q, QStringLiteral("STATUS%1").arg(i + 1));
        if (texto.isEmpty()) continue;
        r.textos[static_cast<size_t>(i)] = texto;
        r.horas[static_cast<size_t>(i)] = t(q, QStringLiteral("STATUS%1HORA").arg(i + 1));
        r.verde = i;
    }
    return r;
}

TBlocoEmpresa Bloco_Empresa() {
    TBlocoEmpresa b;
    b.fantasia = Variaveis().empresa.var_empresa_fantasia;
    auto q = Abrir_Consulta(QStringLiteral("select LOGO_40COL from parametros"));
    if (!q->IsEmpty()) {
        const LogoCarregado logo = Carregar_Logo(q->Fields(0).AsBytes());
        if (logo.ok) b.logo = logo.imagem;
    }
    return b;
}

QStringList Clientes_Historico(const QString &texto) {
    QStringList r;
    auto q = Abrir_Consulta(QStringLiteral("select distinct(CLIENTE) as nm from pedidos_mov where upper(CLIENTE) like ? order by nm"),
                            {QLatin1Char('%') + texto.toUpper() + QLatin1Char('%')});
    for (; !q->Eof(); q->Next()) {
        const QString nome = q->Fields(0).AsString().trimmed();
        if (!nome.isEmpty() && (r.isEmpty() || r.last() != nome)) r << nome;
    }
    return r;
}

std::vector<TPedidoHistorico> Pedidos_Historico(const QString &nome) {
    std::vector<TPedidoHistorico> r;
    auto q = Abrir_Consulta(QStringLiteral("select * from pedidos_MOV where upper(cliente)=? order by data desc"), {nome.toUpper()});
    for (; !q->Eof(); q->Next()) {
        TPedidoHistorico p;
        p.cd_entrega = q->FieldByName(QStringLiteral("CD_ENTREGA")).AsLargeInt();
        p.numero = numero(*q);
        p.cliente = t(*q, QStringLiteral("CLIENTE")) + kCr + t(*q, QStringLiteral("RUA")) + QStringLiteral(", ") + t(*q, QStringLiteral("NUMERO")) +
                    QStringLiteral(", ") + t(*q, QStringLiteral("BAIRRO")) + QStringLiteral(", ") + t(*q, QStringLiteral("CIDADE"));
        const auto moeda = [&](const char *c) { return q->FieldByName(QLatin1String(c)).AsCurrency(); };
        p.totais = Formatar_Valor(moeda("SUBTOTAL") + moeda("TX_ENTREGA") + moeda("TX_ADICIONAIS") - moeda("DESCONTO"));
        p.linha_tempo = Linha_Tempo_Do_Pedido(*q);
        r.push_back(p);
    }
    return r;
}

std::vector<TItemHistorico> Itens_Historico(qint64 cd_entrega) {
    QHash<qint64, QString> adicoes;
    {
        auto a = Abrir_Consulta(QStringLiteral("select a.cd_desc, a.nome from pedidos_descricao_adicion_mov a join pedidos_descricao_mov d "
                                               "on d.cd_desc=a.cd_desc where d.cd_entrega=? order by a.cd_desc, a.idx"),
                                {cd_entrega});
        for (; !a->Eof(); a->Next()) {
            QString &texto = adicoes[a->Fields(0).AsLargeInt()];
            const QString nome = a->Fields(1).AsString().trimmed();
            texto += texto.isEmpty() ? QString(kCr) + QStringLiteral(" --> (") + nome + QLatin1Char(')') : QStringLiteral(" (") + nome + QLatin1Char(')');
        }
    }
    std::vector<TItemHistorico> r;
    auto q = Abrir_Consulta(QStringLiteral("select cd_desc, nome, complemento, quantidade, total from pedidos_descricao_MOV "
                                           "where cd_entrega=? order by cd_desc"),
                            {cd_entrega});
    for (; !q->Eof(); q->Next()) {
        TItemHistorico i;
        i.item = q->Fields(1).AsString().trimmed();
        const QString complemento = q->Fields(2).AsString().trimmed();
        if (!complemento.isEmpty()) i.item += kCr + QStringLiteral(" -->") + complemento;
        i.item += adicoes.value(q->Fields(0).AsLargeInt());
        i.quantidade = Texto_Quantidade(q->Fields(3).AsCurrency());
        i.total = Formatar_Valor(q->Fields(4).AsCurrency());
        r.push_back(i);
    }
    return r;
}
