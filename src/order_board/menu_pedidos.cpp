#include "order_board/menu_pedidos.h"

#include "cash_finance/recebimentos.h"
#include "fiscal_issuing/documento_emitido.h"
#include "fiscal_issuing/emissao_fiscal.h"
#include "order_board/quadro_pedidos.h"
#include "order_board/status_pedido.h"
#include "order_board/nuvem_quadro.h"
#include "printing/conta_mesa.h"
#include "printing/recibo_pedido.h"
#include "printing/tickets_comum.h"
#include "printing/tickets_setor.h"
#include "shell/banco/dm2.h"
#include "shell/comum/funcoes.h"
#include "shell/comum/variaveis_globais.h"

#include <QHash>

QString Forma_Pagto_Menu(const QString &atual, const QString &feito_por, const QString &metodo, const std::optional<Currency> &troco_para,
                         const Currency &subtotal, const Currency &tx_entrega) {
    if (feito_por.trimmed() != Origem_Pedido::App) return atual;
    const QString m = metodo.trimmed();
    if (m == QLatin1String("CARTAO")) return QStringLiteral("CARTÃO");
    if (m != QLatin1String("DINHEIRO") || !troco_para) return atual;
    const Currency troco = *troco_para;
    if (troco == subtotal + tx_entrega) return QStringLiteral("DINHEIRO");
    return QStringLiteral("DINHEIRO - TROCO PARA R$ ") + Formatar_Valor(troco);
}

QString Endereco_Menu(const TConsulta &q) {
    const auto t = [&](const char *c) { return q.FieldByName(QLatin1String(c)).AsString().trimmed(); };
    return Endereco_Pedido(t("RUA"), t("NUMERO"), t("BAIRRO"), t("CIDADE"), t("ESTADO"));
}

QString Texto_Quantidade(const Currency &q) {
    QString t = q.formatQ(4);
    while (t.endsWith(QLatin1Char('0'))) t.chop(1);
    if (t.endsWith(QLatin1Char(','))) t.chop(1);
    return t;
}

std::vector<TItemMenu> Itens_Menu(qint64 cd_entrega) {
    // The additions of the whole order in one read, by item.
    QHash<qint64, QString> opcoes, extras;
    {
        auto a = Abrir_Consulta_Quadro(QStringLiteral("select a.cd_desc, a.codigo, a.quant, a.nome, a.preco from pedidos_descricao_adicion a "
                                               "join pedidos_descricao d on d.cd_desc=a.cd_desc where d.cd_entrega=? order by a.cd_desc, a.idx"),
                                {cd_entrega});
        for (; !a->Eof(); a->Next()) {
            const qint64 cd = a->Fields(0).AsLargeInt();
            const QString nome = a->Fields(3).AsString().trimmed();
            if (a->Fields(1).AsString().trimmed() == QLatin1String("ADICIONAL"))
                extras[cd] += QStringLiteral(" +R$") + Formatar_Valor(a->Fields(4).AsCurrency()) + QLatin1Char(' ') + nome;
            else
                opcoes[cd] += QStringLiteral(" | ") + Texto_Quantidade(a->Fields(2).AsCurrency()) + QStringLiteral(" - ") + nome;
        }
    }
    std::vector<TItemMenu> r;
    auto q = Abrir_Consulta_Quadro(QStringLiteral("select cd_desc, codigo, nome, complemento, quantidade, total from pedidos_descricao "
                                           "where cd_entrega=? order by cd_desc"),
                            {cd_entrega});
    for (; !q->Eof(); q->Next()) {
        TItemMenu i;
        const qint64 cd = q->Fields(0).AsLargeInt();
        i.codigo = q->Fields(1).AsString().trimmed();
        i.descricao = q->Fields(2).AsString().trimmed();
        const QString complemento = q->Fields(3).AsString().trimmed();
        if (!complemento.isEmpty()) i.descricao += QStringLiteral("\r\nObs: ") + complemento;
        i.descricao += opcoes.value(cd) + extras.value(cd);
        i.quantidade = Texto_Quantidade(q->Fields(4).AsCurrency());
        i.total = Formatar_Valor(q->Fields(5).AsCurrency());
        r.push_back(i);
    }
    return r;
}

namespace {

QTime lerHora(const QString &texto) {
    const QString t = texto.trimmed();
    QTime h = QTime::fromString(t, QStringLiteral("hh:mm:ss"));
    if (!h.isValid()) h = QTime::fromString(t, QStringLiteral("hh:mm"));
    return h;
}

QString duracao(const QTime &desde, const QTime &agora) {
    int s = desde.secsTo(agora);
    if (s < 0) s += 24 * 3600;
    return QTime(0, 0).addSecs(s).toString(QStringLiteral("hh:mm:ss"));
}

} // namespace

QStringList Tempos_Menu(const QString &hora_pedido, const QString &hora_saida, const QTime &agora) {
    QStringList r;
    const QTime pedido = lerHora(hora_pedido);
    const QTime saida = lerHora(hora_saida);
    if (pedido.isValid()) r << QStringLiteral("TEMPO PEDIDO:  ") + duracao(pedido, agora);
    if (saida.isValid()) {
        r << QStringLiteral("TEMPO ENTREGA: ") + duracao(saida, agora);
        // The whole time of the order is the time since it was taken (not that plus the ride).
        r << QStringLiteral("TEMPO TOTAL:   ") + (pedido.isValid() ? duracao(pedido, agora) : duracao(saida, agora));
    }
    return r;
}

void Imprimir_Pedido_Menu(const QString &cd_entrega) {
    Variaveis_Conta().Imprimir_Sem_Perguntar = true;
    if (tickets::Quarenta_Colunas()) Impressao_Pedido(cd_entrega, QStringLiteral("0"), Variaveis_Conta());
    else Impressao_Pedido_32(cd_entrega, QStringLiteral("0"), Variaveis_Conta());
}

ResultadoLote Imprimir_Comandas_Menu(const QString &orderid, qint64 cd_entrega) {
    VariaveisTicket v;
    v.IP_Estacao = Variaveis().principal.IP_Estacao;
    return Imprimir_Comandas_Entrega(orderid, cd_entrega, v);
}

bool Emitir_Cupom_Menu(qint64 cd_entrega) {
    // A document issued already (by the save, whose receipts' mark may have failed) is never
    // issued again: only the receipts are marked.
    if (Documento_Emitido_Venda(QStringLiteral("DELIVERY"), cd_entrega)) {
        Marcar_Recebimentos_Fiscais(TChaveVenda::Entrega, cd_entrega);
        return false;
    }
    auto q = Abrir_Consulta_Quadro(QStringLiteral("select desconto from pedidos where cd_entrega=?"), {cd_entrega});
    const Currency desconto = q->IsEmpty() ? Currency() : q->Fields(0).AsCurrency();
    Emissao().Modulo_Venda = QStringLiteral("DELIVERY");
    const QString pedido = QString::number(cd_entrega);
    if (Variaveis().empresa.SAT_Ativado) {
        Emissao().Sat_Emitido = false;
        Emissor_Fiscal().Emitir_SAT(pedido, QStringLiteral("0"));
        if (!Emissao().Sat_Emitido) throw ErroEmissaoFiscal(Variaveis().dispositivos.Log_SAT);
    } else {
        Emissor_Fiscal().Emitir_NFCe(pedido, QStringLiteral("0"), QStringLiteral("0"), Formatar_Valor(desconto));
    }
    // The order's own receipts, by its delivery key (not other sales that share the number).
    Marcar_Recebimentos_Fiscais(TChaveVenda::Entrega, cd_entrega);
    return true;
}
