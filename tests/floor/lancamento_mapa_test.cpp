// A launch walked on the map itself: the code box rewritten to six digits with the two-price
// chooser, Enter in the waiter box launching with its confirmation, the reset of the boxes and
// the automatic kitchen print; the cover typed as COUVERT; hostile texts in the code and waiter
// boxes; and the grid's product column with pizza flavours, options and additions (screenshot).

#include "../shell/apoio/inicio_apoio.h"
#include "apoio_mapa.h"
#include "cash_finance/apoio_caixa.h"
#include "catalogue/busca_produtos.h"
#include "catalogue/unit_menu_cadastro.h"
#include "catalogue/unit_procurar_produtos.h"
#include "people_purchases/unit_cad_funcionarios.h"
#include "sales/salao.h"
#include "sales/taxas.h"
#include "floor/monitor_mesas.h"
#include "floor/telas.h"
#include "floor/temporizador.h"
#include "sales/unit_dialogos_salao.h"
#include "floor/unit_mesas.h"
#include "shell/comum/ini_file.h"
#include "shell/comum/variaveis_globais.h"
#include "shell/controles/unit_selecionar_preco.h"
#include "shell/operadores/usuarios.h"
#include "shell/principal/navegacao.h"
#include "support/base/prazo_teste.h"
#include "support/dialogos_teste.h"
#include "support/teclado_operador.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class LancamentoMapa : public MapaTeste {
protected:
    void Preparar() override {
        Preencher_Setores(b);
        Configurar_Impressoras(b);
        b.executar(QStringLiteral("insert into produtos (cd_produto, codigo, nome, venda, preco2, grupo, cobrar_taxa_servico) values "
                                  "(50, '000012', 'PASTEL', 8, 10, 'LANCHES', 1)"));
    }
    void digitar(QWidget *w, const QString &texto) {
        if (auto *c = qobject_cast<QComboBox *>(w)) {
            c->setEditText(QString());
            w = c->lineEdit();
        } else {
            static_cast<QLineEdit *>(w)->clear();
        }
        QTest::keyClicks(w, texto);
        QTest::keyClick(w, Qt::Key_Return);
    }
    int contar(const QString &sql) { return b.contar(sql); }
    // The beer the operator's walks launch.
    void cadastrarCerveja() {
        b.executar(QStringLiteral("insert into produtos (cd_produto, codigo, nome, venda, grupo) values "
                                  "(51, '000013', 'CERVEJA LONG NECK', 9, 'BEBIDAS')"));
    }
    // "Lançamento confirmado!" answered with Enter, its item line kept.
    static void confirmarLancamento(QString &linha) {
        Quando_Abrir<Tform_confirmacao_lancamento>([&linha](Tform_confirmacao_lancamento &j) {
            linha = j.lb_descricao->text();
            QTest::keyClick(&j, Qt::Key_Return);
        });
    }
    // The box the map moved the focus to (the window need not be the active one).
    bool foco(QWidget *w) {
        QWidget *atual = f->focusWidget();
        return atual == w || (atual && atual->parentWidget() == w);
    }
};

TEST_F(LancamentoMapa, CodigoPrecoGarcomConfirmacaoEImpressao) {
    f->Combo_Mesa->setEditText(QStringLiteral("12"));
    Quando_Abrir<Tform_selecionar_preco>([](Tform_selecionar_preco &p) {
        EXPECT_EQ(p.bt_preco2->text(), QStringLiteral("R$ 10,00"));
        p.bt_preco2->click();
    });
    digitar(f->edit_Codigo, QStringLiteral("12"));
    EXPECT_EQ(f->edit_Codigo->text(), QStringLiteral("000012"));
    EXPECT_EQ(f->lb_descricao->text(), QStringLiteral("PASTEL"));
    EXPECT_EQ(f->edit_Unitario->text(), QStringLiteral("10,00"));
    EXPECT_TRUE(foco(f->edit_Qtd));
    f->edit_Qtd->setText(QStringLiteral("2"));
    f->edit_obs->setText(QStringLiteral("BEM FRITO"));

    QString confirmacao;
    Quando_Abrir<Tform_confirmacao_lancamento>([&](Tform_confirmacao_lancamento &c) {
        confirmacao = c.Label1->text() + QLatin1Char('/') + c.lb_descricao->text();
        QTest::keyClick(&c, Qt::Key_Return);
    });
    SaidaTicketsTeste saida;
    digitar(f->combo_Garcon, QStringLiteral("joao"));
    EXPECT_EQ(confirmacao, QStringLiteral("Lançamento confirmado!\nGarçom: JOAO/2 PASTEL\n(BEM FRITO)"));
    EXPECT_EQ(b.valor(QStringLiteral("select trim(codigo) || '|' || cast(qtd as numeric(9,2)) || '|' || cast(total as numeric(9,2)) || "
                                     "'|' || cast(tx_servico as numeric(9,2)) || '|' || trim(obs) || '|' || impressao from mesas_descricao")),
              QStringLiteral("000012|2.00|20.00|2.00|BEM FRITO|1"));
    // The boxes reset, the waiter kept; the table green with its item; the batch printed.
    EXPECT_TRUE(f->edit_Codigo->text().isEmpty());
    EXPECT_TRUE(f->edit_obs->text().isEmpty());
    EXPECT_EQ(f->edit_Qtd->text(), QStringLiteral("1"));
    EXPECT_EQ(f->edit_Unitario->text(), QStringLiteral("0,00"));
    EXPECT_EQ(f->combo_Garcon->currentText(), QStringLiteral("JOAO"));
    EXPECT_EQ(f->Tile(QStringLiteral("012"))->palette().color(QPalette::Window), QColor(0, 128, 0));
    EXPECT_EQ(f->DBGrid1->rowCount(), 1);
    EXPECT_EQ(f->lb_total->toolTip(), QStringLiteral("22,00"));
    EXPECT_EQ(saida.rotas(), QStringList{QStringLiteral("Lanche@lanches")});
    EXPECT_TRUE(dialogosTeste().mensagens().empty()) << dialogosTeste().textos().join(QLatin1Char('\n')).toStdString();
}

// Table 70 in its bill check takes no launch: the refusal drops the typed item from the entry, so
// that the next table's Enter does not launch it there; nothing is written.
TEST_F(LancamentoMapa, LancamentoRecusadoPelaMesaEsvaziaOCodigo) {
    b.executar(QStringLiteral("insert into mesas (cd_pedido, mesa, status) values (900, 70, 'CONTA')"));
    f->Combo_Mesa->setEditText(QStringLiteral("70"));
    Quando_Abrir<Tform_selecionar_preco>([](Tform_selecionar_preco &p) { p.bt_preco1->click(); });
    digitar(f->edit_Codigo, QStringLiteral("12"));
    ASSERT_EQ(f->edit_Codigo->text(), QStringLiteral("000012"));
    digitar(f->combo_Garcon, QStringLiteral("joao"));
    EXPECT_EQ(dialogosTeste().textos(),
              QStringList{QStringLiteral("Lançamento não permitido pois MESA encontra-se com status de conferência.")});
    EXPECT_TRUE(f->edit_Codigo->text().isEmpty()) << f->edit_Codigo->text().toStdString();
    EXPECT_TRUE(f->lb_descricao->text().isEmpty());
    EXPECT_EQ(f->edit_Unitario->text(), QStringLiteral("0,00"));
    EXPECT_EQ(f->edit_Qtd->text(), QStringLiteral("1"));
    EXPECT_TRUE(foco(f->Combo_Mesa));
    EXPECT_EQ(contar(QStringLiteral("select count(*) from mesas_descricao")), 0);
}

// A store that launches without a waiter: the confirmation has no "Garçom:" line when the waiter
// box is empty, and keeps it when a waiter was typed all the same.
TEST_F(LancamentoMapa, ConfirmacaoSemGarcomNaoTemLinhaDeGarcom) {
    Ini_Configuracoes().WriteString(QStringLiteral("velkarofood"), QStringLiteral("LANCAMENTO_SEM_GARCOM"), QStringLiteral("1"));
    f->Combo_Mesa->setEditText(QStringLiteral("12"));
    const std::pair<QString, QString> casos[] = {{QString(), QStringLiteral("Lançamento confirmado!")},
                                                 {QStringLiteral("JOAO"), QStringLiteral("Lançamento confirmado!\nGarçom: JOAO")}};
    for (const auto &[garcom, esperado] : casos) {
        SCOPED_TRACE(garcom.toStdString());
        Quando_Abrir<Tform_selecionar_preco>([](Tform_selecionar_preco &p) { p.bt_preco1->click(); });
        digitar(f->edit_Codigo, QStringLiteral("12"));
        ASSERT_EQ(f->lb_descricao->text(), QStringLiteral("PASTEL"));
        QString confirmacao;
        Quando_Abrir<Tform_confirmacao_lancamento>([&](Tform_confirmacao_lancamento &c) {
            confirmacao = c.Label1->text() + QLatin1Char('/') + c.lb_descricao->text();
            QTest::keyClick(&c, Qt::Key_Return);
        });
        SaidaTicketsTeste saida;
        digitar(f->combo_Garcon, garcom);
        EXPECT_EQ(confirmacao, esperado + QStringLiteral("/1 PASTEL\n"));
    }
    EXPECT_EQ(contar(QStringLiteral("select count(*) from mesas_descricao")), 2);
    EXPECT_TRUE(dialogosTeste().mensagens().empty()) << dialogosTeste().textos().join(QLatin1Char('\n')).toStdString();
}

// "Lançamento confirmado!" left open past the batch job's thirtieth tick: the job prints the new
// item, and the launch's own print after OK finds it printed. One item, one ticket.
// A launch walked by the operator's keys alone: the table number, Enter, the code, Enter, and the
// quantity typed over the "1" the map put in "QUANT.:" (or after a click into it), Enter to the
// waiter, his name over "SEM GARÇOM", Enter. What is launched is what was typed.
TEST_F(LancamentoMapa, QuantidadeDigitadaSobreOUmDaCaixaEOQueSeLanca) {
    ASSERT_TRUE(QTest::qWaitForWindowActive(f, kPrazoTeste));
    cadastrarCerveja();
    struct Caso {
        const char *nome;
        QString mesa;
        bool clicar;  // a click into "QUANT.:" (at its right end) before typing
        QString quantidade, gravado, confirmacao;
    };
    const std::vector<Caso> casos = {
        {"Enter e 2", QStringLiteral("12"), false, QStringLiteral("2"), QStringLiteral("2.00|18.00"), QStringLiteral("2 CERVEJA LONG NECK")},
        {"clique e 1,5", QStringLiteral("13"), true, QStringLiteral("1,5"), QStringLiteral("1.50|13.50"),
         QStringLiteral("1,5 CERVEJA LONG NECK")},
        {"Enter e 10", QStringLiteral("14"), false, QStringLiteral("10"), QStringLiteral("10.00|90.00"),
         QStringLiteral("10 CERVEJA LONG NECK")},
    };
    SaidaTicketsTeste saida;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        QString confirmacao;
        confirmarLancamento(confirmacao);
        // Back on the map once the previous launch's confirmation has closed.
        f->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(f, kPrazoTeste));
        Clicar_Caixa(f->Combo_Mesa->lineEdit());
        Teclar({c.mesa, QStringLiteral("<Enter>")});
        ASSERT_EQ(Focado(), f->edit_Codigo);
        Teclar({QStringLiteral("13"), QStringLiteral("<Enter>")});
        ASSERT_EQ(Focado(), f->edit_Qtd);
        EXPECT_EQ(f->edit_Qtd->selectedText(), QStringLiteral("1"));
        if (c.clicar) Clicar_Caixa(f->edit_Qtd, true);
        Teclar({c.quantidade, QStringLiteral("<Enter>"), QStringLiteral("<Enter>")});
        ASSERT_TRUE(foco(f->combo_Garcon));
        Teclar({QStringLiteral("JOAO"), QStringLiteral("<Enter>")});
        EXPECT_TRUE(confirmacao.startsWith(c.confirmacao)) << confirmacao.toStdString();
        EXPECT_EQ(b.valor(QStringLiteral("select cast(d.qtd as numeric(9,2)) || '|' || cast(d.total as numeric(9,2)) from mesas_descricao d "
                                         "join mesas m on m.cd_pedido = d.cd_pedido where m.mesa = %1 and d.codigo = '000013'")
                              .arg(c.mesa)),
                  c.gravado);
    }
    EXPECT_EQ(saida.rotas(), (QStringList{QStringLiteral("Bebidas@bar"), QStringLiteral("Bebidas@bar"), QStringLiteral("Bebidas@bar")}));
    EXPECT_TRUE(dialogosTeste().mensagens().empty()) << dialogosTeste().textos().join(QLatin1Char('\n')).toStdString();
}

TEST_F(LancamentoMapa, LoteComConfirmacaoAbertaEImpressaoDoLancamentoDaoUmaComanda) {
    TRelogioManual relogio;
    Reiniciar_Salao();
    f = Form_Mesas();
    f->show();
    f->Combo_Mesa->setEditText(QStringLiteral("12"));
    f->edit_Codigo->setText(QStringLiteral("000012"));
    f->edit_Unitario->setText(QStringLiteral("8,00"));
    SaidaTicketsTeste saida;
    std::size_t duranteConfirmacao = 99;
    Quando_Abrir<Tform_confirmacao_lancamento>([&](Tform_confirmacao_lancamento &c) {
        relogio.Avancar(kTicksMonitor * 1700);
        duranteConfirmacao = saida.tickets.size();
        QTest::keyClick(&c, Qt::Key_Return);
    });
    digitar(f->combo_Garcon, QStringLiteral("JOAO"));
    EXPECT_EQ(duranteConfirmacao, 1u);
    EXPECT_EQ(saida.rotas(), QStringList{QStringLiteral("Lanche@lanches")});
    EXPECT_EQ(contar(QStringLiteral("select count(*) from mesas_descricao")), 1);
    EXPECT_EQ(b.valor(QStringLiteral("select impressao from mesas_descricao")), QStringLiteral("1"));
    // F4 is still the reprint of the last batch.
    QTest::keyClick(f, Qt::Key_F4);
    EXPECT_EQ(saida.tickets.size(), 2u);
}

// With one workstation alone: a launch on table 30, then 31 typed in the number box where the
// launch left the keyboard and Enter. The grid and the totals are those of the table in the box,
// free or open, and back to 30 when 30 is typed again.
TEST_F(LancamentoMapa, OutroNumeroDigitadoComEnterMostraAGradeEOsTotaisDaquelaMesa) {
    ASSERT_TRUE(QTest::qWaitForWindowActive(f, kPrazoTeste));
    b.mesa(232, 32, "ABERTO");
    b.executar(QStringLiteral("insert into mesas_descricao (cd_desc, cd_pedido, codigo, nome, qtd, unitario, total, tx_servico) "
                              "values (90, 232, '000012', 'PASTEL', 2, 8, 16, 0)"));
    f->Combo_Mesa->setEditText(QStringLiteral("30"));
    Quando_Abrir<Tform_selecionar_preco>([](Tform_selecionar_preco &p) { p.bt_preco2->click(); });
    digitar(f->edit_Codigo, QStringLiteral("12"));
    Quando_Abrir<Tform_confirmacao_lancamento>([](Tform_confirmacao_lancamento &c) { QTest::keyClick(&c, Qt::Key_Return); });
    SaidaTicketsTeste saida;
    digitar(f->combo_Garcon, QStringLiteral("JOAO"));
    ASSERT_EQ(contar(QStringLiteral("select count(*) from mesas_descricao")), 2);
    ASSERT_EQ(f->DBGrid1->rowCount(), 1);
    ASSERT_EQ(f->lb_total->toolTip(), QStringLiteral("11,00"));
    ASSERT_TRUE(QTest::qWaitForWindowActive(f, kPrazoTeste));

    const auto teclarMesa = [this](const QString &numero) {
        QWidget *caixa = QApplication::focusWidget();
        ASSERT_TRUE(caixa == f->Combo_Mesa || caixa == f->Combo_Mesa->lineEdit());
        f->Combo_Mesa->lineEdit()->selectAll();
        QTest::keyClicks(caixa, numero);
        QTest::keyClick(caixa, Qt::Key_Return);
    };
    struct Caso {
        const char *numero, *mostrado, *total;
        int linhas;
    };
    for (const Caso &c : {Caso{"31", "031", "0,00", 0}, Caso{"32", "032", "16,00", 1}, Caso{"30", "030", "11,00", 1}}) {
        SCOPED_TRACE(c.numero);
        f->Combo_Mesa->setFocus();
        teclarMesa(QString::fromLatin1(c.numero));
        EXPECT_EQ(f->Combo_Mesa->currentText(), QString::fromLatin1(c.mostrado));
        EXPECT_EQ(f->DBGrid1->rowCount(), c.linhas);
        EXPECT_EQ(f->lb_total->toolTip(), QString::fromLatin1(c.total));
    }
}

TEST_F(LancamentoMapa, TextosHostisNaoMudamNenhumComando) {
    const QString hostil = QStringLiteral("x' or '1'='1");
    const QString antes = b.valor(QStringLiteral("select count(*) || '|' || sum(cd_produto) from produtos"));
    Ini_Configuracoes().WriteString(QStringLiteral("velkarofood"), QStringLiteral("LANCAMENTO_SEM_GARCOM"), QStringLiteral("0"));
    f->Combo_Mesa->setEditText(QStringLiteral("12"));
    // The code box: no product has it, so the search opens with the text as typed.
    Quando_Abrir<Tform_procurar_produtos>([](Tform_procurar_produtos &p) { p.reject(); });
    digitar(f->edit_Codigo, hostil);
    EXPECT_EQ(Busca_Produto().Busca_Produto_Texto, hostil);
    // The launch refuses the code, then the waiter, and focuses the box refused.
    digitar(f->combo_Garcon, QStringLiteral("JOAO"));
    EXPECT_EQ(dialogosTeste().textos(), QStringList{QStringLiteral("Produto não cadastrado.")});
    EXPECT_TRUE(foco(f->edit_Codigo));
    dialogosTeste().limpar();
    f->edit_Codigo->setText(QStringLiteral("000012"));
    for (const QString &garcom : {hostil, QStringLiteral("' or reduzido like '%"), QStringLiteral("JO")}) {
        digitar(f->combo_Garcon, garcom);
        EXPECT_TRUE(foco(f->combo_Garcon));
    }
    EXPECT_EQ(dialogosTeste().textos().filter(QRegularExpression(QStringLiteral("^Garçom não cadastrado\\.\\n"))).size(), 3)
        << dialogosTeste().textos().join('|').toStdString();
    EXPECT_EQ(contar(QStringLiteral("select count(*) from mesas_descricao")), 0);
    EXPECT_EQ(contar(QStringLiteral("select count(*) from mesas")), 1);  // the fixture's table only
    EXPECT_EQ(b.valor(QStringLiteral("select count(*) || '|' || sum(cd_produto) from produtos")), antes);
}

// Every refusal of the waiter rule names both ways on, whether this station's settings file holds
// the rule yet or not (any save of the settings screen writes it): where waiters are registered, in
// the captions of the main window, the registers menu and the employee register, and the setting
// that lets this station launch without one. Nothing is launched.
TEST_F(LancamentoMapa, GarcomNaoCadastradoDizSempreOndeSeCadastraEOndeSeDispensa) {
    Tform_menu_cadastro menu;
    Tform_cad_funcionarios cadastro;
    const QString caminho =
        QStringLiteral("\"%1\" → \"%2\"").arg(Legenda_Botao(BotaoPrincipal::Cadastros), menu.bt_funcionarios->text());
    const QString funcao = QLatin1Char('"') + cadastro.op_funcao[0]->text() + QLatin1Char('"');
    const QString regra = QStringLiteral("\"Aceitar lançamento em MESAS sem garçom\" em \"CONFIGURAÇÕES DO SISTEMA\", aba "
                                         "\"Mesas / Balcão / Comanda\", nesta estação.");
    const QString secao = QStringLiteral("velkarofood"), chave = QStringLiteral("LANCAMENTO_SEM_GARCOM");
    ASSERT_FALSE(Ini_Configuracoes().ValueExists(secao, chave));
    struct Caso {
        const char *nome;
        bool regraNoArquivo;
        const char *modo, *garcom;
        const char *trecho;  // what this case says besides the ways on
    };
    const Caso casos[] = {
        {"estação nova", false, "CODIGO", "PEDRO", "ainda não foi definida nesta"},
        {"regra gravada pela tela de configurações", true, "CODIGO", "PEDRO", "Cadastre o garçom"},
        {"senha de ninguém", true, "SENHA", "9999", "Confira a senha digitada"},
    };
    f->Combo_Mesa->setEditText(QStringLiteral("12"));
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        if (c.regraNoArquivo) Ini_Configuracoes().WriteString(secao, chave, QStringLiteral("0"));
        Ini_Configuracoes().WriteString(secao, QStringLiteral("GARCOM_MESA"), QLatin1String(c.modo));
        f->edit_Codigo->setText(QStringLiteral("000012"));
        f->edit_Unitario->setText(QStringLiteral("8,00"));
        dialogosTeste().limpar();
        digitar(f->combo_Garcon, QLatin1String(c.garcom));
        ASSERT_EQ(dialogosTeste().mensagens().size(), 1u) << dialogosTeste().textos().join('|').toStdString();
        const QString m = dialogosTeste().mensagens().front().texto;
        EXPECT_TRUE(m.startsWith(QStringLiteral("Garçom não cadastrado.\n\n"))) << m.toStdString();
        for (const QString &t : {caminho, funcao, regra, QString::fromUtf8(c.trecho)}) EXPECT_TRUE(m.contains(t)) << t.toStdString() << "\n" << m.toStdString();
        EXPECT_TRUE(foco(f->combo_Garcon));
        EXPECT_EQ(contar(QStringLiteral("select count(*) from mesas_descricao")), 0);
    }
}

TEST_F(LancamentoMapa, CouvertDigitadoNaMesaAberta) {
    b.executar(QStringLiteral("insert into couvert (dia, valor, hora_ini, hora_fim, ativo) values ('%1', 7, '23:00:00', '23:30:00', 1)")
                   .arg(Dia_Semana_Couvert(QDate::currentDate())));
    f->Combo_Mesa->setEditText(QStringLiteral("7"));
    Quando_Abrir<Tform_qtd_couvert>([](Tform_qtd_couvert &c) {
        c.edit_qtd->setText(QStringLiteral("3"));
        c.accept();
    });
    digitar(f->edit_Codigo, QStringLiteral("couvert"));
    EXPECT_EQ(b.valor(QStringLiteral("select trim(codigo) || '|' || cast(qtd as numeric(9,2)) || '|' || cast(total as numeric(9,2)) "
                                     "from mesas_descricao where cd_pedido = 201")),
              QStringLiteral("999991|3.00|21.00"));
    EXPECT_TRUE(f->edit_Codigo->text().isEmpty());
    EXPECT_EQ(f->lb_sub->toolTip(), QStringLiteral("21,00"));
    // On a free table it is refused.
    f->Combo_Mesa->setEditText(QStringLiteral("8"));
    digitar(f->edit_Codigo, QStringLiteral("COUVERT"));
    EXPECT_EQ(dialogosTeste().textos(), QStringList{QStringLiteral("Não encontrado.")});
}

TEST_F(LancamentoMapa, GradeComSaboresOpcoesEAdicionais) {
    b.executar(QStringLiteral("insert into mesas_descricao (cd_desc, cd_pedido, codigo, nome, qtd, unitario, tx_adicional, total, "
                              "tx_servico, garcom, obs) values (1, 201, 'PIZZA', 'PIZZA GRANDE', 1, 50, 6, 56, 5.60, 'JOAO', '')"));
    b.executar(QStringLiteral("insert into mesas_descricao (cd_desc, cd_pedido, codigo, nome, qtd, unitario, tx_adicional, total, "
                              "tx_servico, garcom, obs) values (2, 201, '10', 'X-BURGER', 2, 20, 3.5, 47, 4.70, 'JOAO', 'SEM CEBOLA')"));
    b.executar(QStringLiteral("insert into mesas_descricao (cd_desc, cd_pedido, codigo, nome, qtd, unitario, total, tx_servico, garcom) "
                              "values (3, 201, '11', 'X-SALADA', 1, 18, 18, 1.80, 'ANA')"));
    const char *detalhes[] = {
        "(1, 201, '301', 'CALABRESA', 1, 0, 1)", "(1, 201, '302', 'MUSSARELA', 1, 0, 2)", "(1, 201, 'ADICIONAL', 'BORDA CATUPIRY', 1, 6, 3)",
        "(2, 201, '501', 'PAO BRIOCHE', 1, 0, 4)", "(2, 201, 'ADICIONAL', 'BACON', 1, 3.5, 5)",
    };
    for (const char *d : detalhes)
        b.executar(QStringLiteral("insert into mesas_descricao_adicion (cd_desc, cd_pedido, codigo, nome, quant, preco, idx) values %1")
                       .arg(QLatin1String(d)));
    // Options of the third item only in the delivery detail table, under the same key.
    b.executar(QStringLiteral("insert into pedidos_descricao_adicion (cd_desc, codigo, nome, quant, preco, idx) values "
                              "(3, '502', 'PAO AUSTRALIANO', 0.5, 0, 1)"));
    f->Combo_Mesa->setEditText(QStringLiteral("7"));
    f->Combo_MesaExit();
    ASSERT_EQ(f->DBGrid1->rowCount(), 3);
    const auto produto = [&](int linha) { return f->DBGrid1->item(linha, 1)->text(); };
    EXPECT_EQ(produto(0), QStringLiteral("X-SALADA | 0,5 - PAO AUSTRALIANO"));
    EXPECT_EQ(produto(1), QStringLiteral("X-BURGER - Obs: SEM CEBOLA | 1 - PAO BRIOCHE | +R$3,50 BACON"));
    EXPECT_EQ(produto(2), QStringLiteral("PIZZA GRANDE CALABRESA | MUSSARELA +R$6,00 BORDA CATUPIRY"));
    EXPECT_EQ(f->DBGrid1->item(1, 4)->text(), QStringLiteral("23,50"));  // unit price with its extras
    // A table with extras has rows of 40 pixels at least, taller where the text wraps.
    EXPECT_GE(f->DBGrid1->rowHeight(0), 40);
    Fotografar(*f, QStringLiteral("mesas_grade_pizza_adicionais.png"));
}

} // namespace

// A bar code read while the focus stands in "QUANT.:" is no quantity: the box refuses it by its
// name and keeps the focus with the digits selected, so the quantity typed next replaces them and
// the table gets what was typed.
TEST_F(LancamentoMapa, CodigoDeBarrasNaQuantidadeERecusadoPeloNome) {
    cadastrarCerveja();
    SaidaTicketsTeste saida;
    QString confirmacao;
    confirmarLancamento(confirmacao);
    f->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(f, kPrazoTeste));
    Clicar_Caixa(f->Combo_Mesa->lineEdit());
    Teclar({QStringLiteral("12"), QStringLiteral("<Enter>"), QStringLiteral("13"), QStringLiteral("<Enter>")});
    ASSERT_EQ(Focado(), f->edit_Qtd);
    Teclar({QStringLiteral("7891000100103"), QStringLiteral("<Enter>")});
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("QUANT.: \"7891000100103\" não é uma quantidade")))
        << dialogosTeste().textos().join('|').toStdString();
    ASSERT_EQ(Focado(), f->edit_Qtd);
    EXPECT_EQ(f->edit_Qtd->selectedText(), QStringLiteral("7891000100103"));
    EXPECT_EQ(b.contar(QStringLiteral("select count(*) from mesas_descricao")), 0);
    dialogosTeste().limpar();
    Teclar({QStringLiteral("2"), QStringLiteral("<Enter>"), QStringLiteral("<Enter>")});
    ASSERT_TRUE(foco(f->combo_Garcon));
    Teclar({QStringLiteral("JOAO"), QStringLiteral("<Enter>")});
    EXPECT_TRUE(confirmacao.startsWith(QStringLiteral("2 CERVEJA LONG NECK"))) << confirmacao.toStdString();
    EXPECT_EQ(b.valor(QStringLiteral("select list(cast(qtd as numeric(9,2)) || '|' || cast(total as numeric(9,2))) from mesas_descricao")),
              QStringLiteral("2.00|18.00"));
    EXPECT_TRUE(dialogosTeste().mensagens().empty()) << dialogosTeste().textos().join('|').toStdString();
}
