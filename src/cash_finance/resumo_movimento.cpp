/*
 * Adds up the receipts, withdrawals, expenses and drawer funds of a range of movement dates and
 * lays them out on the movement report. Totais_Movimento sorts the receipts into payment-method
 * totals; Dados_Relatorio_Movimento starts from those and adds brands, modules, operators and cash
 * entries; Preencher_Relatorio_Movimento writes the gathered figures into the report's elements.
 * The queries share one helper that binds period and operator, so a new one must use the same
 * parameter names. Receipts are read from the history side, so those still in the live table count
 * only after they have been moved.
 */
#include "cash_finance/resumo_movimento.h"

#include "cash_finance/chave_estreita.h"
#include "cash_finance/form_imprimir_relatorios.h"
#include "cash_finance/recebimentos.h"
#include "printing/etapas_impressao.h"
#include "printing/relatorio.h"
#include "shell/banco/dm2.h"
#include "shell/comum/funcoes.h"
#include "shell/operadores/usuarios.h"

namespace {

// Both the SQL text and the binding of :op depend on this test, so the placeholder and its value
// appear or vanish together. A name of spaces counts as empty, while the "every operator" text
// must match exactly.
bool todos(const TFiltroMovimento &f) { return f.operador.trimmed().isEmpty() || f.operador == kTodosOperadores; }

// " and upper(<coluna>)=:op" for one operator; the name is always a bound parameter.
QString condicaoOperador(const TFiltroMovimento &f) { return todos(f) ? QString() : QStringLiteral(" and upper(operador)=:op"); }

// Fits only statements over receipts or their running sums, where cf is a column; the cash tables
// are queried without it.
QString condicaoFiscal(const TFiltroMovimento &f) {
    switch (f.fiscal) {
    case TFiltroFiscal::NaoFiscal: return QStringLiteral(" and cf=0");
    case TFiltroFiscal::Fiscal: return QStringLiteral(" and cf=1");
    case TFiltroFiscal::Nenhum: break;
    }
    // With no condition, receipts whose cf is null are included as well; neither of the two
    // filters would match them.
    return QString();
}

// The statement must contain :di and :df, and :op exactly when one operator is chosen. The query
// comes back open on its first row, owned by the caller, so single-row sums can be read at once
// and lists can be looped over.
std::unique_ptr<TConsulta> consulta(const TFiltroMovimento &f, const QString &sql) {
    auto q = DM2->Nova_Consulta();
    q->SetSQL(sql);
    // Trimmed and upper-cased to match the column side, which is either upper(operador) or a
    // column already stored in upper case.
    if (!todos(f)) q->ParamByName(QStringLiteral("op"), f.operador.trimmed().toUpper());
    q->ParamByName(QStringLiteral("di"), f.inicial);
    q->ParamByName(QStringLiteral("df"), f.final);
    q->Open();
    return q;
}

// A sum over no rows yields one row holding null, which becomes zero here, so an empty period
// gives zero totals.
Currency moeda(const TCampo &c) { return c.IsNull() ? Currency() : c.AsCurrency(); }

// The names (in bytes) the card brands and operators are grouped by without their full width.
constexpr int kBytesChave = 60;

// Sums valor between the two dates, both included. Table, column and condition are pasted into the
// SQL as text, so they must be constants of the code and not typed input; the condition has to
// begin with " and".
Currency soma(const TFiltroMovimento &f, const QString &tabela, const QString &colunaData, const QString &condicao = {}) {
    auto q = consulta(f, QStringLiteral("select sum(valor) from %1 where %2 between :di and :df").arg(tabela, colunaData) +
                             condicaoOperador(f) + condicao);
    return moeda(q->Fields(0));
}

} // namespace

// The database groups by the pair FEITO_POR and FPAGTO, and Total_Da_Forma then picks the total
// for each pair. Several pairs can land on the same total, so amounts are added and not assigned.
// An invalid date at either end returns zeros without a query.
TTotaisMovimento Totais_Movimento(const TFiltroMovimento &f) {
    TTotaisMovimento t;
    if (!f.inicial.isValid() || !f.final.isValid()) return t;
    // The database's running sums of the history receipts, already trimmed and with the operator
    // upper-cased: the same totals as grouping the receipts themselves, without reading their
    // wide text columns row by row.
    auto q = consulta(f, QStringLiteral("select FEITO_POR, FPAGTO, sum(valor) from RECEBIMENTO_MOV_RESUMO where data_movimento "
                                        "between :di and :df") +
                             (todos(f) ? QString() : QStringLiteral(" and operador=:op")) + condicaoFiscal(f) +
                             QStringLiteral(" group by FEITO_POR, FPAGTO"));
    for (; !q->Eof(); q->Next()) {
        const Currency v = moeda(q->Fields(2));
        switch (Total_Da_Forma(q->Fields(0).AsString(), q->Fields(1).AsString())) {
        case TTotalForma::Dinheiro: t.dinheiro += v; break;
        case TTotalForma::Aplicativos: t.aplicativos += v; break;
        case TTotalForma::Cartao: t.cartao += v; break;
        case TTotalForma::Pix: t.pix += v; break;
        case TTotalForma::Transferencia: t.transferencia += v; break;
        case TTotalForma::Boleto: t.boleto += v; break;
        case TTotalForma::Pendente: t.pendente += v; break;
        case TTotalForma::Cartao_IFood: t.ifood_cartao += v; break;
        case TTotalForma::Cortesia: t.cortesia += v; break;
        case TTotalForma::Ticket: t.ticket += v; break;
        // A pair without a total is dropped here, so it is missing from total() too. The module
        // and operator sums don't go through this switch and still count such receipts.
        case TTotalForma::Nenhum: break;
        }
    }
    return t;
}

QStringList Lista_Operadores(bool todosOperadores) {
    if (!todosOperadores) return {Operador().Usuario_Nome};
    QStringList l{kTodosOperadores};
    auto q = DM2->Nova_Consulta();
    q->SetSQL(QStringLiteral("select nome from USUARIOS"));
    q->Open();
    for (; !q->Eof(); q->Next()) l << q->Fields(0).AsString().trimmed();
    return l;
}

TRelatorioMovimento Dados_Relatorio_Movimento(const TFiltroMovimento &f) {
    TRelatorioMovimento d;
    d.totais = Totais_Movimento(f);
    // The totals are already zero in this case; returning here keeps the remaining queries from
    // being run with an invalid date.
    if (!f.inicial.isValid() || !f.final.isValid()) return d;
    // Card brands and operators grouped on narrow copies of their names (cash_finance/chave_estreita.h):
    // a year's receipts carried their 250-letter texts into the sort.
    const auto agrupados = [&f](const char *coluna, const QString &condicao, std::vector<TLinhaValor> &linhas) {
        Abrir_Estreito_Ou_Inteiro([&](bool estreita) {
            // Emptied on entry, so that a repeated run with the other key width replaces the rows
            // and doesn't add them a second time.
            linhas.clear();
            // The conditions sit in the inner select because the outer one sees just chave and
            // valor. The second part of the union has a false condition and adds no rows, so it
            // leaves the sums unchanged.
            auto q = consulta(f, QStringLiteral("select sum(t.valor), %1 from (select %2 as chave, valor from recebimento_mov where "
                                                "data_movimento between :di and :df%3 union all select null, null from rdb$database "
                                                "where 1 = 0) t group by t.chave")
                                     .arg(Chave_De_Grupo(estreita, "t.chave", kBytesChave, "utf8"),
                                          Chave_De_Grupo(estreita, coluna, kBytesChave, "none"),
                                          condicaoOperador(f) + condicaoFiscal(f) + condicao));
            for (; !q->Eof(); q->Next()) linhas.push_back({q->Fields(1).AsString().trimmed(), moeda(q->Fields(0))});
        });
    };
    // iFood receipts are excluded because the printed report gives iFood cards a line of their
    // own.
    agrupados("bandeira", QStringLiteral(" and FPAGTO in ('CRÉDITO','CARTAO','CARTÃO') and FEITO_POR<>'IFOOD'"), d.bandeiras);
    {
        auto q = consulta(f, QStringLiteral("select hora, valor from sangria where data between :di and :df") + condicaoOperador(f));
        for (; !q->Eof(); q->Next())
            d.despesas << q->Fields(0).AsString().trimmed() + QStringLiteral(" - SANGRIA")
                       << QStringLiteral("R$ ") + Alinhar_Direita(moeda(q->Fields(1)).formatQ(2), 30) << QString();
    }
    {
        auto q = consulta(f, QStringLiteral("select hora, DESCRIMINACAO, valor from DESPESAS where data_movimento between :di and :df") +
                                 condicaoOperador(f));
        for (; !q->Eof(); q->Next())
            d.despesas << q->Fields(0).AsString().trimmed() + QStringLiteral(" - ") + q->Fields(1).AsString().trimmed()
                       << QStringLiteral("R$ ") + Alinhar_Direita(moeda(q->Fields(2)).formatQ(2), 30) << QString();
    }
    // A delivery receipt written at the order's save has both the module and the order's key:
    // counted once.
    // The five module totals in one reading of the period's receipts.
    {
        // Each iif passes the amount or null, and sum skips nulls. A receipt of 50 with both
        // CD_ENTREGA and MODULO='DELIVERY' meets the first condition once and adds 50, not 100.
        auto q = consulta(f, QStringLiteral("select sum(iif(CD_ENTREGA is not null or MODULO='DELIVERY', valor, null)), "
                                            "sum(iif(MODULO='MESAS', valor, null)), sum(iif(MODULO='PDV_COMANDA', valor, null)), "
                                            "sum(iif(MODULO='COMANDA', valor, null)), sum(iif(MODULO='PEDIDO_VENDA', valor, null)) "
                                            "from recebimento_mov where data_movimento between :di and :df") +
                                 condicaoOperador(f) + condicaoFiscal(f));
        d.delivery = moeda(q->Fields(0));
        d.mesas = moeda(q->Fields(1));
        d.pdv = moeda(q->Fields(2));
        d.comanda = moeda(q->Fields(3));
        d.pedidos = moeda(q->Fields(4));
    }
    agrupados("operador", QString(), d.operadores);
    // The fund joins the drawer openings and the fund entries, two tables with different date
    // columns. fundo_caixa also holds the supplies, so tipo must be tested to keep those out of
    // this sum.
    d.fundo = soma(f, QStringLiteral("CAIXA_ABERTURA"), QStringLiteral("movimento")) +
              soma(f, QStringLiteral("fundo_caixa"), QStringLiteral("data"), QStringLiteral(" and tipo='Fundo de Caixa'"));
    d.suprimento = soma(f, QStringLiteral("fundo_caixa"), QStringLiteral("data"), QStringLiteral(" and tipo='Suprimento (+)'"));
    // Same table, dates and operator condition as the expense lines listed above, so the printed
    // total agrees with them; the sangria sum below matches its own lines likewise.
    d.total_despesas = soma(f, QStringLiteral("DESPESAS"), QStringLiteral("data_movimento"));
    d.sangria = soma(f, QStringLiteral("sangria"), QStringLiteral("data"));
    return d;
}

// Takes its figures ready from d and writes operator and period as given, so the caller must pass
// the same ones it filtered by.
void Preencher_Relatorio_Movimento(Relatorio &r, const TRelatorioMovimento &d, const QString &operador, const QString &periodo) {
    const auto texto = [&r](const char *slot, const QString &t) { r.elemento(QString::fromLatin1(slot)).definirTexto(t); };
    const auto fmt = [](Currency c) { return c.formatQ(2); };
    const DadosEmpresaRecibo empresa = Empresa_Do_Programa();
    texto("memo_fantasia_mov", empresa.fantasia);
    texto("memo_endereco_mov", Endereco_Com_Telefone(empresa));
    Colocar_Logo_Caixa(r, QStringLiteral("img_logo_mov"));
    texto("lb_operador_mov", QStringLiteral("OPERADOR: ") + operador);
    texto("lb_periodo_mov", periodo);
    const TTotaisMovimento &t = d.totais;
    texto("lb_dinheiro_mov", QStringLiteral("DINHEIRO R$ ") + fmt(t.dinheiro));
    texto("lb_cartao_mov", QStringLiteral("CARTÃO R$ ") + fmt(t.cartao));
    texto("lb_aplicativos_mov", QStringLiteral("APLICATIVOS R$ ") + fmt(t.aplicativos));
    texto("lb_pix_mov", QStringLiteral("PIX R$ ") + fmt(t.pix));
    texto("lb_ifood_cartao_mov", QStringLiteral("IFOOD CARTÃO R$ ") + fmt(t.ifood_cartao));
    texto("lb_cortesia_mov", QStringLiteral("CORTESIA R$ ") + fmt(t.cortesia));

    // Pending notes and iFood cards print the screen's own figures, so paper and screen agree.
    QStringList formas{QStringLiteral("DINHEIRO R$ ") + fmt(t.dinheiro), QStringLiteral("APLICATIVOS R$ ") + fmt(t.aplicativos),
                       QStringLiteral("PIX R$ ") + fmt(t.pix), QStringLiteral("TICKET R$ ") + fmt(t.ticket),
                       QStringLiteral("CORTESIA R$ ") + fmt(t.cortesia)};
    // From here on a method gets a line only when its amount is above zero, while the five before
    // it print even at zero.
    if (t.pendente > Currency()) formas << QStringLiteral("NOTA PENDENTE R$ ") + fmt(t.pendente);
    if (t.transferencia > Currency()) formas << QStringLiteral("TRANSFERÊNCIA R$ ") + fmt(t.transferencia);
    if (t.boleto > Currency()) formas << QStringLiteral("BOLETO BANCÁRIO R$ ") + fmt(t.boleto);
    // Cards appear in this list by brand; their single total goes to lb_cartao_mov.
    for (const TLinhaValor &b : d.bandeiras) formas << QStringLiteral("CARTÃO ") + b.texto + QStringLiteral(" R$ ") + fmt(b.valor);
    if (t.ifood_cartao > Currency()) formas << QStringLiteral("Ifood Cartão R$ ") + fmt(t.ifood_cartao);
    r.elemento(QStringLiteral("memo_formas")).definirLinhas(formas);
    r.elemento(QStringLiteral("memo_despesas")).definirLinhas(d.despesas);

    QStringList modulos{QString(), QStringLiteral("   :: TOTAL POR MÓDULO ::"), QString()};
    const std::pair<const char *, Currency> linhas[] = {
        {"TOTAL DELIVERY: R$ ", d.delivery}, {"TOTAL MESAS: R$ ", d.mesas}, {"TOTAL PDV: R$ ", d.pdv},
        {"TOTAL COMANDA: R$ ", d.comanda},   {"TOTAL PEDIDOS: R$ ", d.pedidos}};
    // With delivery at 120 and the other modules at zero, only the delivery line follows the
    // heading.
    for (const auto &[rotulo, valor] : linhas)
        if (valor > Currency()) modulos << QString::fromUtf8(rotulo) + fmt(valor);
    modulos << QString();
    r.elemento(QStringLiteral("memo_modulos")).definirLinhas(modulos);
    texto("lb_total_geral", QStringLiteral("TOTAL GERAL R$ ") + fmt(t.total()));

    QStringList ops;
    for (const TLinhaValor &o : d.operadores) ops << o.texto + QStringLiteral(" R$ ") + fmt(o.valor);
    ops << QString(40, QLatin1Char('-'));
    r.elemento(QStringLiteral("memo_operadores")).definirLinhas(ops);
    const auto bloco = [&](const char *slot, const QString &titulo, Currency v) {
        r.elemento(QString::fromLatin1(slot)).definirLinhas({titulo, QStringLiteral("R$ ") + fmt(v)});
    };
    bloco("memo_fundo", QStringLiteral("Fundo de Caixa R$ (+)"), d.fundo);
    bloco("memo_suprimento", QStringLiteral("Suprimento R$ (+)"), d.suprimento);
    bloco("memo_vendas", QStringLiteral("Total de Vendas R$ (+)"), t.total());
    bloco("memo_total_despesas", QStringLiteral("Total Despesas R$ (-)"), d.total_despesas);
    bloco("memo_sangria", QStringLiteral("Sangria R$ (-)"), d.sangria);
    // With fund 100, supply 50, sales 1000, expenses 80 and withdrawals 200, the balance is 1150 -
    // 280 = 870. Sales here means the sum of all ten methods, pending notes and courtesies
    // included.
    texto("lb_saldo", QStringLiteral("SALDO R$ ") + fmt(d.saldo()));
}
