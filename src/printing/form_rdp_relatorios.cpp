/*
 * Sets up ten A4 list reports: for each one the columns, the title, any totals band and the row
 * set it runs over. Nearly all the work happens in the constructor, which ties each layout to a
 * data member of the same form. Values that a table doesn't hold ready to print are worked out by
 * functions attached to the queries, so they run as rows are read and not while the form is built.
 * Sales orders and counter sales also share a helper that loads the payments of all listed sales
 * in one go and then answers row by row. The sellers' commission has no query: its rows are added
 * one at a time to an in-memory table.
 */
#include "printing/form_rdp_relatorios.h"

#include "printing/campos_calculados.h"
#include "printing/layout_a4.h"
#include "shell/banco/dm2.h"
#include "shell/banco/leitura.h"


#include <algorithm>
#include <optional>

namespace {

using C = ColunaA4;
const auto kMoeda = FormatoCampo::Moeda;
const auto kNumero = FormatoCampo::NumeroSimples;
const auto kTexto = FormatoCampo::Texto;
const auto kDireita = Alinhamento::Direita;
const auto kEsquerda = Alinhamento::Esquerda;

// The payment words of the row's sale: the payments of every sale the report lists are read at
// its first row, over the range of their numbers.
void formasPagamento(ConsultaRelatorio &q, std::unique_ptr<TConsulta> &consulta, const QString &tabela) {
    // The loaded payments must outlive this function, because the function stored in q.calcular
    // keeps using them. The shared pointer keeps them alive, and copies of that function still see
    // the same set.
    auto formas = std::make_shared<TFormasPagamento>();
    // q and consulta are captured by reference, so both must live as long as q.calcular can be
    // called. Here they are members of the same form, whose unique_ptr members also keep it from
    // being copied.
    q.calcular = [&q, &consulta, tabela, formas](const LinhaDados &l) {
        // The load hangs on row 0, so that row has to be calculated before the others: a later row
        // only looks up what is already in formas. Starting again at row 0 reloads, which picks up
        // a reopened query with other sales.
        if (ConsultaRelatorio::Numero_Linha(l) == 0) {
            // Both ends stay empty until a numbered row is found. Rows numbered 120, null, 97 and
            // 105 give de = 97 and ate = 120, whatever order the report is sorted in.
            std::optional<qint64> de, ate;
            for (int i = 0; i < q.RecordCount(); ++i) {
                const QVariant v = q.dados.armazenado(i, QStringLiteral("CD_PEDIDO"));
                // A row without a sale number must not stretch the range.
                if (v.isNull()) continue;
                const qint64 n = Ler_Inteiro(v);
                de = de ? std::min(*de, n) : n;
                ate = ate ? std::max(*ate, n) : n;
            }
            // The query is created once, at the first calculated row, and kept in the form's
            // member. Later runs change only the range, so the SQL text has to stay valid for
            // every run.
            if (!consulta) {
                consulta = DM2->Nova_Consulta();
                // tabela is pasted in as SQL text, so it may be a table name or a subselect in
                // parentheses; the alias t makes the rest of the statement fit both. The counter
                // sales' subselect joins its tables with union all, because a plain union would
                // merge two payments of one sale that have the same fpagto.
                consulta->SetSQL(QStringLiteral("select t.cd_pedido, t.fpagto from ") + tabela +
                                 QStringLiteral(" t where t.cd_pedido between :de and :ate"));
            }
            // de and ate are set in the same pass, so testing de covers both. The range can also
            // bring in payments of sales that aren't listed, such as number 100 between 97 and
            // 120; they do no harm, as each row asks for its own number. With no numbered row the
            // set is emptied, so payments of an earlier run don't linger.
            if (de) formas->Carregar(*consulta, *de, *ate);
            else *formas = TFormasPagamento();
        }
        return formas->Calc_Formas_Pagamento(l.valor(QStringLiteral("CD_PEDIDO")));
    };
}

} // namespace

// Defined here and not in the header, where TConsulta is only declared: destroying the unique_ptr
// members needs the complete type.
Tform_rdp_relatorios::~Tform_rdp_relatorios() = default;

// The reports receive pointers to the data members, so form and reports belong together for their
// whole life. A column finds its value by field name, which means that a name changed in a query
// or calculated field must change in the column list too.
Tform_rdp_relatorios::Tform_rdp_relatorios()
    : Tb_Vendedores({QStringLiteral("vendedor"), QStringLiteral("venda"), QStringLiteral("comissao")}),
      RLReport1(QStringLiteral("Comissão de Vendedores"), Papel::A4()),
      RLReport2(QStringLiteral("Clientes"), Papel::A4()),
      RLReport3(QStringLiteral("Fornecedores"), Papel::A4()),
      RLReport4(QStringLiteral("Produtos"), Papel::A4()),
      RLReport5(QStringLiteral("Vendas (Pedido)"), Papel::A4()),
      RLReport6(QStringLiteral("Vendas (PDV)"), Papel::A4()),
      RLReport7(QStringLiteral("Orçamentos"), Papel::A4()),
      RLReport8(QStringLiteral("Entrada de Estoque"), Papel::A4Paisagem()),
      RLReport9(QStringLiteral("NF-e Emitidas"), Papel::A4Paisagem()),
      RLReport10(QStringLiteral("NFC-e Emitidas"), Papel::A4Paisagem()) {
    // Sellers' commission: the amounts in the system's currency format.
    Tb_Vendedores.adicionarCalculado(QStringLiteral("venda_REAIS"), 0);
    Tb_Vendedores.adicionarCalculado(QStringLiteral("comissao_REAIS"), 0);
    // The columns read the two _REAIS fields, which already hold formatted text, and so use
    // kTexto. The plain venda and comissao stay in the table as amounts.
    Tb_Vendedores.aoCalcular([](LinhaDados &l) {
        l.definir(QStringLiteral("venda_REAIS"), Moeda_Da_Linha(l, QStringLiteral("venda")).formatReaisQ());
        l.definir(QStringLiteral("comissao_REAIS"), Moeda_Da_Linha(l, QStringLiteral("comissao")).formatReaisQ());
    });
    Montar_Lista_A4(RLReport1, QStringLiteral("_01"), QStringLiteral("lb_titulo_01"),
                    QStringLiteral("RELATÓRIO DE COMISSÃO DE VENDEDORES"), QStringLiteral("lb_periodo"),
                    {C{QStringLiteral("vendedor"), QStringLiteral("Vendedor:"), 4},
                     C{QStringLiteral("venda_REAIS"), QStringLiteral("Vendas R$"), 2, kTexto, kDireita},
                     C{QStringLiteral("comissao_REAIS"), QStringLiteral("Comissão R$"), 2, kTexto, kDireita}});
    Adicionar_Totais_A4(RLReport1, TipoBanda::RodapePagina, QStringLiteral("RLBand_totais_01"),
                        {{QStringLiteral("lb_total_vendas"), QStringLiteral("Total Vendas R$")},
                         {QStringLiteral("lb_total_comissao"), QStringLiteral("Total Comissão R$")}});
    // This report runs over the table itself; the others run over the dados of their query.
    RLReport1.definirDadosPrincipais(&Tb_Vendedores);

    // No filter and no order by: every customer is listed, in whatever order the database returns
    // them.
    Qy_Clientes.SetSQL(QStringLiteral("select * from clientes"));
    // The result fills auto_Endereco, the calculated field that the header names for this query.
    Qy_Clientes.calcular = Calc_Endereco;
    Montar_Lista_A4(RLReport2, QStringLiteral("_02"), QStringLiteral("lb_titulo_02"), QStringLiteral("RELATÓRIO DE CLIENTES"), {},
                    {C{QStringLiteral("NOME"), QStringLiteral("Cliente:"), 2, kTexto, kEsquerda, true},
                     C{QStringLiteral("auto_Endereco"), QStringLiteral("Endereço:"), 5, kTexto, kEsquerda, true}});
    RLReport2.definirDadosPrincipais(&Qy_Clientes.dados);

    Qy_Fornecedores.SetSQL(QStringLiteral("select * from fornecedor"));
    Qy_Fornecedores.calcular = Calc_Nome_Fornecedor;
    // calcular serves a single field, here auto_Nome, so the address needs a calculated field of
    // its own. Calc_Endereco is the function the customers use as well, so a change to it affects
    // both reports.
    Qy_Fornecedores.adicionarCalculado(QStringLiteral("auto_Endereco"), [](const LinhaDados &l) -> QVariant { return Calc_Endereco(l); });
    Montar_Lista_A4(RLReport3, QStringLiteral("_03"), QStringLiteral("lb_titulo_03"), QStringLiteral("RELATÓRIO DE FORNECEDORES"), {},
                    {C{QStringLiteral("auto_Nome"), QStringLiteral("Fornecedor:"), 3, kTexto, kEsquerda, true},
                     C{QStringLiteral("auto_Endereco"), QStringLiteral("Endereço:"), 5, kTexto, kEsquerda, true}});
    RLReport3.definirDadosPrincipais(&Qy_Fornecedores.dados);

    // Sorting by ncm keeps products with the same code together; within one code the order isn't
    // fixed.
    Qy_Produtos.SetSQL(QStringLiteral("select * from produtos order by ncm"));
    Qy_Produtos.calcular = Calc_Lucro_Percentual;
    Montar_Lista_A4(RLReport4, QStringLiteral("_04"), QStringLiteral("lb_titulo_04"), QStringLiteral("RELATÓRIO DE PRODUTOS"), {},
                    {C{QStringLiteral("CODIGO"), QStringLiteral("Código:"), 1.3},
                     C{QStringLiteral("NOME"), QStringLiteral("Descrição:"), 4, kTexto, kEsquerda, true},
                     C{QStringLiteral("ESTOQUE"), QStringLiteral("Estoque:"), 1, kNumero, kDireita},
                     C{QStringLiteral("CUSTO"), QStringLiteral("Custo R$"), 1.2, kMoeda, kDireita},
                     C{QStringLiteral("VENDA"), QStringLiteral("Venda R$"), 1.2, kMoeda, kDireita},
                     C{QStringLiteral("auto_Lucro"), QStringLiteral("Lucro %"), 1, kTexto, kDireita},
                     C{QStringLiteral("CFOP"), QStringLiteral("CFOP"), 0.8, kTexto, kDireita},
                     C{QStringLiteral("NCM"), QStringLiteral("NCM"), 1.2, kTexto, kDireita}});
    RLReport4.definirDadosPrincipais(&Qy_Produtos.dados);

    formasPagamento(Qy_Pedido_Venda, formasPedido_, QStringLiteral("pedido_venda_recebimento"));
    {
        // The number and date columns must use the names returned here, not CD_PEDIDO and DATA.
        // The query still has to return CD_PEDIDO, since the payment lookup reads it as well.
        const QString numero = Exibir_Numero_Seis_Digitos(Qy_Pedido_Venda, QStringLiteral("CD_PEDIDO"));
        const QString data = Exibir_Data(Qy_Pedido_Venda, QStringLiteral("DATA"));
        Montar_Lista_A4(RLReport5, QStringLiteral("_05"), QStringLiteral("lb_titulo_pedido_venda"), QString(), {},
                        {C{numero, QStringLiteral("Número:"), 1}, C{data, QStringLiteral("Data:"), 1.1},
                         C{QStringLiteral("CLIENTE"), QStringLiteral("Cliente:"), 3, kTexto, kEsquerda, true},
                         C{QStringLiteral("auto_FPagto"), QStringLiteral("Forma pagamento:"), 2.4, kTexto, kEsquerda, true},
                         C{QStringLiteral("VENDEDOR"), QStringLiteral("Vendedor:"), 1.6},
                         C{QStringLiteral("TOTAL"), QStringLiteral("Total R$"), 1.2, kMoeda, kDireita}});
        // This total sits in the summary band, while the counter sales keep theirs in the page
        // foot.
        Adicionar_Totais_A4(RLReport5, TipoBanda::Sumario, QStringLiteral("RLBand_totais_05"),
                            {{QStringLiteral("lb_total_pedido_venda"), {}, QStringLiteral("Total R$ 0,00")}});
        RLReport5.definirDadosPrincipais(&Qy_Pedido_Venda.dados);
    }

    // A period that reaches the open business day lists its live sales too: their payments are
    // still in the live table.
    formasPagamento(Qy_PDV, formasPdv_,
                    QStringLiteral("(select cd_pedido, fpagto from pdv_recebimento union all "
                                   "select cd_pedido, fpagto from pdv_recebimento_mov)"));
    {
        // The number column reads autoNumero straight from the rows, so the SQL set for this query
        // must return that name in addition to the CD_PEDIDO used for the payments.
        const QString data = Exibir_Data(Qy_PDV, QStringLiteral("DATA"));
        Montar_Lista_A4(RLReport6, QStringLiteral("_06"), QStringLiteral("lb_titulo_pedido_venda_PDV"), QString(), {},
                        {C{QStringLiteral("autoNumero"), QStringLiteral("Número:"), 1}, C{data, QStringLiteral("Data:"), 1.1},
                         C{QStringLiteral("CLIENTE"), QStringLiteral("Cliente:"), 3, kTexto, kEsquerda, true},
                         C{QStringLiteral("auto_FPagto"), QStringLiteral("Forma pagamento:"), 2.4, kTexto, kEsquerda, true},
                         C{QStringLiteral("VENDEDOR"), QStringLiteral("Vendedor:"), 1.6},
                         C{QStringLiteral("TOTAL"), QStringLiteral("Total R$"), 1.2, kMoeda, kDireita}});
        Adicionar_Totais_A4(RLReport6, TipoBanda::RodapePagina, QStringLiteral("RLBand_totais_06"),
                            {{QStringLiteral("lb_total_PDV"), {}, QStringLiteral("TOTAL R$ 0,00")}});
        RLReport6.definirDadosPrincipais(&Qy_PDV.dados);
    }

    {
        // Quotes have no payment column, so this query gets no payment helper.
        const QString numero = Exibir_Numero_Seis_Digitos(Qy_Orcamento, QStringLiteral("CD_ORCAMENTO"));
        const QString data = Exibir_Data(Qy_Orcamento, QStringLiteral("DATA"));
        Montar_Lista_A4(RLReport7, QStringLiteral("_07"), QStringLiteral("lb_titulo_orcamento"), QString(), {},
                        {C{numero, QStringLiteral("Número:"), 1}, C{data, QStringLiteral("Data:"), 1.1},
                         C{QStringLiteral("CLIENTE"), QStringLiteral("Cliente:"), 4, kTexto, kEsquerda, true},
                         C{QStringLiteral("VENDEDOR"), QStringLiteral("Vendedor:"), 2},
                         C{QStringLiteral("TOTAL"), QStringLiteral("Total R$"), 1.3, kMoeda, kDireita}});
        RLReport7.definirDadosPrincipais(&Qy_Orcamento.dados);
    }

    // Takes the whole table, unfiltered. The quantities, total and average cost are printed as
    // stored; nothing is computed from them here.
    Qy_Entrada_Estoque.SetSQL(QStringLiteral("select * from entrada_estoque"));
    Montar_Lista_A4(RLReport8, QStringLiteral("_08"), QStringLiteral("lb_titulo_08"), QStringLiteral("RELATÓRIO DE ENTRADA DE ESTOQUE"),
                    QStringLiteral("RLLabel48"),
                    {C{QStringLiteral("CODIGO"), QStringLiteral("Código:"), 1.2},
                     C{QStringLiteral("DESCRICAO"), QStringLiteral("Descrição:"), 4, kTexto, kEsquerda, true},
                     C{QStringLiteral("QUANT"), QStringLiteral("Quant.:"), 1, kNumero, kDireita},
                     C{QStringLiteral("QUANT_EMBALAGEM"), QStringLiteral("Quant. Embalagem:"), 1.5, kNumero, kDireita},
                     C{QStringLiteral("QUANT_TOTAL"), QStringLiteral("Quant. Total"), 1.2, kNumero, kDireita},
                     C{QStringLiteral("CUSTO"), QStringLiteral("Custo R$"), 1.1, kMoeda, kDireita},
                     C{QStringLiteral("CUSTO_MEDIO"), QStringLiteral("Custo Médio R$"), 1.3, kMoeda, kDireita},
                     C{QStringLiteral("ESTOQUE_ATUAL"), QStringLiteral("Estoque Atual"), 1.2, kNumero, kDireita}});
    RLReport8.definirDadosPrincipais(&Qy_Entrada_Estoque.dados);

    // One layout serves both fiscal reports, so a column changed here changes in both. The
    // arguments carry what differs: the subtotal field, the slot names and the document's name.
    // With sufixo "_09" and doc "NF-e" the band becomes RLBand_totais_09 and its first caption
    // "Total NF-e Válida R$".
    const auto fiscais = [](Relatorio &r, ConsultaRelatorio &q, const QString &sufixo, const QString &titulo,
                            const QString &subtotal, const QString &valida, const QString &cancelada, const QString &doc) {
        const QString data = Exibir_Data(q, QStringLiteral("DATA"));
        Montar_Lista_A4(r, sufixo, titulo, QString(), {},
                        {C{QStringLiteral("NUMERO"), QStringLiteral("Número:"), 1}, C{data, QStringLiteral("Data Emissão:"), 1.2},
                         C{QStringLiteral("CLIENTE"), QStringLiteral("Cliente:"), 4, kTexto, kEsquerda, true},
                         C{subtotal, QStringLiteral("Sub.Total R$"), 1.3, kMoeda, kDireita},
                         C{QStringLiteral("TOTAL"), QStringLiteral("Total R$"), 1.3, kMoeda, kDireita},
                         C{QStringLiteral("STATUS"), QStringLiteral("Status:"), 1.5, kTexto, kDireita}});
        Adicionar_Totais_A4(r, TipoBanda::RodapePagina, QStringLiteral("RLBand_totais") + sufixo,
                            {{valida, QStringLiteral("Total ") + doc + QStringLiteral(" Válida R$")},
                             {cancelada, QStringLiteral("Total ") + doc + QStringLiteral(" Cancelada R$")}});
        r.definirDadosPrincipais(&q.dados);
    };
    // The two queries name their subtotal differently, TOTAL_PRODUTOS here and SUB_TOTAL for
    // NFC-e, and each one's SQL must return its own name.
    fiscais(RLReport9, Qy_NFe, QStringLiteral("_09"), QStringLiteral("lb_titulo_NFe_01"), QStringLiteral("TOTAL_PRODUTOS"),
            QStringLiteral("lb_total_valida"), QStringLiteral("lb_total_cancelada"), QStringLiteral("NF-e"));
    fiscais(RLReport10, Qy_NFCe, QStringLiteral("_10"), QStringLiteral("lb_titulo_NFe_10"), QStringLiteral("SUB_TOTAL"),
            QStringLiteral("lb_total_valida_10"), QStringLiteral("lb_total_cancelada_10"), QStringLiteral("NFC-e"));
}

// Adds one row per call and doesn't merge, so a seller passed twice is listed twice.
void Tform_rdp_relatorios::Adicionar_Vendedor(const QString &vendedor, Currency venda, Currency comissao) {
    // The values go in by position and must follow the column order given in the constructor:
    // vendedor, venda, comissao. The formatted fields aren't passed, as the table's calculation
    // derives them.
    Tb_Vendedores.adicionarLinha({vendedor, venda.toSqlQ(), comissao.toSqlQ()});
}
