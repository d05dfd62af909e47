// A business date closed early and opened again: the cash opened, a table of a waiter, a
// delivery of a courier and a counter sale, the end of the day, the cash opened again on the same
// date and one more sale of each kind. The date's first sales now sit in the history tables and
// the later ones in the live tables; the reports of the date, and of a period around it, show
// every sale once with its totals.

#include "cash_finance/relatorios/apoio_relatorios.h"
#include "delivery/apoio_gravar.h"

#include "cash_finance/movimento_caixa.h"
#include "cash_finance/unit_relatorios.h"
#include "floor/encerramento_mesa.h"
#include "floor/fechamento_balcao.h"
#include "floor/fechamento_mesa.h"
#include "floor/venda_comanda.h"
#include "order_board/despacho.h"
#include "order_board/status_pedido.h"
#include "sales/lancamento_mesa.h"
#include "shell/controles/unit_parametros.h"
#include "shell/principal/encerramento.h"

#include <QRadioButton>
#include <QTest>

namespace {

class DiaReaberto : public GravarEntregaTeste {
protected:
    void SetUp() override {
        GravarEntregaTeste::SetUp();
        if (HasFatalFailure()) return;
        // The store starts with its business day closed; the cash opening opens it.
        TEstadoMovimento e = armazem.Ler_Estado();
        e.movimento_aberto = 0;
        armazem.Gravar_Estado(e);
        Variaveis().movimento.Movimento_Aberto = false;
        Variaveis().movimento.Data_Movimento = {};
        db.executar(QStringLiteral("update parametros set caixa_status='FECHADO'"));
        db.b().pasta().definir(QStringLiteral("LANCAMENTO_SEM_GARCOM"), QStringLiteral("1"));
        db.executar(QStringLiteral("insert into funcionarios (nome, reduzido, funcao, comissao) values ('RITA', 'RITA', 'GARCOM', 10)"));
        db.executar(QStringLiteral("insert into funcionarios (codigo, nome, reduzido, funcao, comissao) values "
                                   "('000009', 'ZECA', 'ZECA', 'ENTREGADOR', 5)"));
        Variaveis().principal.IP_Nome_Estacao = QStringLiteral("10.0.0.5caixa1");
    }

    // The cash opening as "Confirmar" runs it; the business date it opened.
    QDate abrirCaixa() {
        dialogosTeste().responder(true);
        const TRetornoAbertura r = Abrir_Caixa({QStringLiteral("1234"), QStringLiteral("100,00"), QString()});
        EXPECT_EQ(r.resultado, TResultadoAbertura::Aberto);
        EXPECT_TRUE(r.dia_novo);
        return Variaveis().movimento.Data_Movimento.date();
    }

    // Table 5 of waiter RITA: `quantidade` PIZZA BROTO at 30,00, paid in cash and closed.
    void mesa(const QString &quantidade) {
        TLancamentoMesa l;
        l.mesa = QStringLiteral("5");
        l.codigo = QStringLiteral("000016");
        l.quantidade = quantidade;
        l.unitario = QStringLiteral("30,00");
        l.garcom = QStringLiteral("RITA");
        const TResultadoLancamento r = Lancar_Item_Mesa(l);
        ASSERT_TRUE(r.lancado) << r.mensagem.toStdString();
        const Currency total = Currency::fromUnits(30 * quantidade.toInt());
        TFechamentoMesa f;
        f.cd_pedido = r.cd_pedido;
        f.linhas = {{QStringLiteral("DINHEIRO"), total, total}};
        ASSERT_EQ(Gravar_Fechamento_Mesa(f), QString());
        Gravar_Pedido_Fechado({r.cd_pedido, QStringLiteral("005"), total, Currency{}, total, Currency{}});
    }

    // A delivery order of a registered customer, `quantidade` SUCO at 8,00 with the district's
    // fee of 7,50, paid to the courier: ZECA takes it and brings it back delivered.
    void entrega(const QString &cliente, const QString &quantidade) {
        r.modalidade = QStringLiteral("02 - MOTOBOY");
        form->edit_cliente->setText(cliente);
        form->Buscar_Cliente();
        lancar(QStringLiteral("000018"), quantidade);
        form->bt_finalizarClick();
        const qint64 cd = ultimoPedido().toLongLong();
        Definir_Entregador_Pedido(cd, {QStringLiteral("000009"), QStringLiteral("ZECA")});
        Chamar_pedido_entregue(cd);
        ASSERT_EQ(pedido(QStringLiteral("trim(status) || '|' || trim(entregador_nome)"), QString::number(cd)),
                  QStringLiteral("6 - PEDIDO ENTREGUE|ZECA"));
    }

    // A counter sale of one SUCO, paid in cash.
    void balcao() {
        TLancamentoBalcao l;
        l.codigo = QStringLiteral("000018");
        l.quantidade = QStringLiteral("1");
        l.unitario = QStringLiteral("8,00");
        ASSERT_TRUE(Lancar_Item_Balcao(l).lancado);
        TFechamentoBalcao f;
        f.subtotal = f.total = Currency::fromUnits(8);
        f.linhas = {{QStringLiteral("DINHEIRO"), f.total, f.total}};
        ASSERT_EQ(Gravar_Fechamento_Balcao(f).erro, QString());
    }

    // Rows of a sale table and of its history twin on the date, as "live|history".
    QString partes(const QString &ativa, const QString &historico, const QDate &dia) {
        const QString data = dia.toString(QStringLiteral("dd.MM.yyyy"));
        return valor(QStringLiteral("select (select count(*) from %1 where data='%3') || '|' || "
                                    "(select count(*) from %2 where data='%3') from rdb$database")
                         .arg(ativa, historico, data));
    }

    static void contem(const QString &texto, const QStringList &esperados, const QString &nome) {
        for (const QString &e : esperados)
            EXPECT_TRUE(texto.contains(e)) << nome.toStdString() << ": falta [" << e.toStdString() << "]\n" << texto.toStdString();
    }

    GravadorPrevias previas;
};

TEST_F(DiaReaberto, RelatoriosDoDiaEDoPeriodoMostramCadaVendaDasDuasPartesUmaVez) {
    const QDate dia = abrirCaixa();
    ASSERT_TRUE(dia.isValid());
    abrir();
    // Before the close: 4 pizzas on RITA's table, JOAO DA SILVA's 5 juices by ZECA, a counter sale.
    mesa(QStringLiteral("4"));
    entrega(QStringLiteral("12"), QStringLiteral("5"));
    balcao();
    if (HasFatalFailure()) return;

    Procedimentos_encerrar_caixa();
    EXPECT_FALSE(Variaveis().movimento.Movimento_Aberto);
    // Opened again on the same calendar date (closed early): a new business day of that date.
    ASSERT_EQ(abrirCaixa(), dia) << "the clock passed midnight between the two openings";

    // After it: 2 pizzas on RITA's table, JOAO DA SILVA's 3 juices more by ZECA, a counter sale.
    mesa(QStringLiteral("2"));
    entrega(QStringLiteral("12"), QStringLiteral("3"));
    balcao();
    if (HasFatalFailure()) return;
    // The reports menu moves the day's payments and sold items as it opens.
    Mover_Dados_Para_TabMov();

    // The date's sales, split between the two tables.
    EXPECT_EQ(partes(QStringLiteral("mesas"), QStringLiteral("mesas_mov"), dia), QStringLiteral("1|1"));
    EXPECT_EQ(partes(QStringLiteral("pedidos"), QStringLiteral("pedidos_mov"), dia), QStringLiteral("1|1"));
    EXPECT_EQ(partes(QStringLiteral("pdv"), QStringLiteral("pdv_mov"), dia), QStringLiteral("1|1"));

    const QString d = dia.toString(QStringLiteral("dd/MM/yyyy"));
    struct Periodo {
        QString nome;
        QDate ini, fim;
    } periodos[] = {
        {QStringLiteral("o dia"), dia, dia},
        {QStringLiteral("da vespera ao dia seguinte"), dia.addDays(-1), dia.addDays(1)},
    };
    for (const Periodo &p : periodos) {
        SCOPED_TRACE(p.nome.toStdString());
        // Waiters at 10 %: RITA's 120,00 and 60,00.
        ASSERT_TRUE(Relatorio_Comissao_Garcom(Periodo_De(p.ini, p.fim)));
        contem(previas.ultimo(), {QStringLiteral("RITA 180,00 18,00"), QStringLiteral("Total Comissão R$ 18,00")}, p.nome + " garcons");
        // RITA in detail at her own 10 %: both launches of the same product.
        ASSERT_TRUE(Relatorio_Comissao_Garcom_Detalhado(Periodo_De(p.ini, p.fim, QStringLiteral("RITA"))));
        contem(previas.ultimo(), {QStringLiteral("Total R$ 180,00"), QStringLiteral("Comissão % 10"), QStringLiteral("Comissão R$ 18,00")},
               p.nome + " garcom detalhado");
        // ZECA at 5 % of 40,00 + 24,00 of goods; the two fees of 7,50 earn nothing.
        ASSERT_TRUE(Relatorio_Comissao_Entregador(Periodo_De(p.ini, p.fim)));
        contem(previas.ultimo(), {QStringLiteral("ZECA"), QStringLiteral("64,00"), QStringLiteral("3,20"), QStringLiteral("Total Taxa R$ 15,00")},
               p.nome + " entregador");
        // Both orders listed, counted as a whole number, with their totals.
        for (const auto &gerar : {Relatorio_Pedidos_Delivery, Relatorio_Entregas_Entregador}) {
            ASSERT_TRUE(gerar(Periodo_De(p.ini, p.fim, QStringLiteral("ZECA"))));
            EXPECT_EQ(previas.ultimo().count(QStringLiteral("JOAO DA SILVA")), 2) << previas.ultimo().toStdString();
            contem(previas.ultimo(), {QStringLiteral("Quantidade de Entregas: 2"),
                                      QStringLiteral("Total Taxa Entrega R$ 15,00"), QStringLiteral("Total Geral R$ 79,00")},
                   p.nome + " entregas");
        }
        contem(previas.ultimo(), {QStringLiteral("Entregas de: ZECA")}, p.nome + " entregas de ZECA");
        // The two counter sales.
        ASSERT_TRUE(Relatorio_Pedidos_Vendas_PDV(Periodo_De(p.ini, p.fim)));
        contem(previas.ultimo(), {QStringLiteral("TOTAL R$ 16,00")}, p.nome + " pdv");
        // The products sold, which counted the date whole already: 180,00 + 64,00 + 16,00.
        ASSERT_TRUE(Relatorio_Produtos_Vendidos(Periodo_De(p.ini, p.fim)));
        contem(previas.ultimo(), {QStringLiteral("Total Venda R$ 260,00")}, p.nome + " vendidos");
    }
    EXPECT_TRUE(previas.textos.first().contains(QStringLiteral("PERÍODO: ") + d + QStringLiteral(" a ") + d)) << previas.textos.first().toStdString();

    // The same through the picker, as the operator runs it: the courier commission chosen with a
    // click, Enter, the date in the period dialog.
    Tform_relatorios picker;
    picker.show();
    QTest::mouseClick(picker.op_comissao_entregador, Qt::LeftButton, {}, QPoint(8, picker.op_comissao_entregador->height() / 2));
    ASSERT_TRUE(picker.op_comissao_entregador->isChecked());
    aoAbrir<Tform_parametros>([&d](Tform_parametros &dlg) {
        dlg.edit_data_inicial->setText(d);
        dlg.edit_data_final->setText(d);
        dlg.bt_confirmar->click();
    });
    const qsizetype antes = previas.textos.size();
    QTest::keyClick(&picker, Qt::Key_Return);
    Encerrar_Tratadores_Janela();
    ASSERT_EQ(previas.textos.size(), antes + 1);
    contem(previas.ultimo(), {QStringLiteral("PERÍODO: ") + d + QStringLiteral(" a ") + d, QStringLiteral("ZECA"), QStringLiteral("64,00"),
                              QStringLiteral("3,20"), QStringLiteral("Total Taxa R$ 15,00")},
           QStringLiteral("pelo seletor"));
}

} // namespace

namespace {

// How many archives' sets the running sums of `tabela` hold for the level and date.
int conjuntos(const char *tabela, const char *nivel, const QDate &data) {
    auto q = DM2->Nova_Consulta();
    q->SetSQL(QStringLiteral("select count(distinct transacao) from %1 where nivel = '%2' and data = :d")
                  .arg(QLatin1String(tabela), QLatin1String(nivel)));
    q->ParamByName(QStringLiteral("d"), data);
    q->Open();
    return q->Fields(0).AsInteger();
}

TEST_F(DiaReaberto, DuasVezesEncerradoOMesmoDiaTemUmConjuntoDeSomasComTudo) {
    const TDobraACadaArquivo dobra;
    const QDate dia = abrirCaixa();
    ASSERT_TRUE(dia.isValid());
    mesa(QStringLiteral("4"));
    balcao();
    if (HasFatalFailure()) return;
    Procedimentos_encerrar_caixa();
    Mover_Dados_Para_TabMov();
    ASSERT_EQ(abrirCaixa(), dia) << "the clock passed midnight between the two openings";
    mesa(QStringLiteral("2"));
    balcao();
    if (HasFatalFailure()) return;
    Procedimentos_encerrar_caixa();
    Mover_Dados_Para_TabMov();
    const QDate mes(dia.year(), dia.month(), 1);
    for (const char *tabela : {"GARCONS_RESUMO", "PRODUTOS_VENDIDOS_RESUMO"})
        for (const auto &[nivel, data] : {std::pair{"D", dia}, std::pair{"M", mes}})
            EXPECT_EQ(conjuntos(tabela, nivel, data), 1) << tabela << " " << nivel;
    for (const QDate &ini : {dia, mes}) {
        const TPeriodoRelatorio p = Periodo_De(ini, dia);
        ASSERT_TRUE(Relatorio_Comissao_Garcom(p));
        contem(previas.ultimo(), {QStringLiteral("RITA 180,00 18,00"), QStringLiteral("Total Comissão R$ 18,00")}, QStringLiteral("garcons"));
        ASSERT_TRUE(Relatorio_Comissao_Garcom_Detalhado(Periodo_De(ini, dia, QStringLiteral("RITA"))));
        contem(previas.ultimo(), {QStringLiteral("Total R$ 180,00"), QStringLiteral("Comissão R$ 18,00")}, QStringLiteral("detalhado"));
        ASSERT_TRUE(Relatorio_Produtos_Vendidos(p));
        contem(previas.ultimo(), {QStringLiteral("Total Venda R$ 196,00")}, QStringLiteral("vendidos"));
    }
}

TEST_F(DiaReaberto, DiaEncerradoComEntregaAgendadaPendenteSegueNosRelatoriosDepoisDoDiaSeguinte) {
    const QDate dia = abrirCaixa();
    ASSERT_TRUE(dia.isValid());
    mesa(QStringLiteral("4"));
    if (HasFatalFailure()) return;
    // A delivery scheduled for later, still open: the close archives nothing and the day's table
    // stays in the live tables.
    db.executar(QStringLiteral("insert into pedidos (cd_entrega, numero_entrega, status, tipo_pedido, agendado_ou_imediato, data, "
                               "data_movimento, subtotal, tx_entrega) values (900, 50, '1 - ABERTO', 'DELIVERY', 'SCHEDULED', '%1', '%1', 20, 5)")
                    .arg(dia.toString(QStringLiteral("dd.MM.yyyy"))));
    Procedimentos_encerrar_caixa();
    EXPECT_EQ(partes(QStringLiteral("mesas"), QStringLiteral("mesas_mov"), dia), QStringLiteral("1|0"));
    // The next business day is open.
    diaAberto(dia.addDays(1));

    ASSERT_TRUE(Relatorio_Comissao_Garcom(Periodo_De(dia, dia)));
    contem(previas.ultimo(), {QStringLiteral("RITA 120,00 12,00"), QStringLiteral("Total Comissão R$ 12,00")}, QStringLiteral("garcons"));
    ASSERT_TRUE(Relatorio_Comissao_Garcom_Detalhado(Periodo_De(dia, dia, QStringLiteral("RITA"))));
    contem(previas.ultimo(), {QStringLiteral("Total R$ 120,00"), QStringLiteral("Comissão R$ 12,00")}, QStringLiteral("garcom detalhado"));
}

} // namespace
