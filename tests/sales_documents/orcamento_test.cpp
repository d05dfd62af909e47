// The quote screen: lines, totals and margin, the save of a new quote (number from the key
// counter, integers stored as integers), the load and re-save of a saved one (number, conversion
// marks and order number kept, lines replaced), the deletion, the save's refusals and questions;
// two workstations saving new quotes at once.
#include "apoio_documentos.h"

#include "catalogue/unit_menu_cadastro.h"
#include "people_purchases/unit_cad_funcionarios.h"
#include "sales_documents/orcamento.h"
#include "sales_documents/unit_orcamento.h"
#include "shell/banco/erro_banco.h"
#include "shell/comum/catalogo_ini.h"
#include "shell/comum/ini_file.h"
#include "shell/comum/pasta_programa.h"
#include "shell/comum/variaveis_globais.h"
#include "shell/principal/navegacao.h"
#include "support/firebird_servidor.h"
#include "support/janelas_teste.h"
#include "support/segunda_estacao.h"

#include <QComboBox>
#include <QLabel>
#include <QRadioButton>
#include <QLineEdit>
#include <QPushButton>

namespace {

class Orcamento : public DocumentosTeste {
protected:
    static void mostrar(QWidget &f) {
        f.show();
        f.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    }
    // One line typed in the open editor and launched by Enter in the line discount.
    static void lancar(Tform_orcamento &f, const QString &codigo, const QString &qtd, const QString &desconto = {}) {
        if (!f.mfg->Editor_Visivel()) f.mfgDblClick();
        f.Edit_Codigo->setText(codigo);
        f.Edit_CodigoExit();
        f.Edit_Qtd->setText(qtd);
        f.edit_desconto->setText(desconto);
        QTest::keyClick(f.edit_desconto, Qt::Key_Return);
    }
    static void manual(Tform_orcamento &f, const QString &descricao, const QString &qtd, const QString &unitario) {
        ItemManual m;
        m.codigo = kCodigoManual;
        m.descricao = descricao;
        m.quantidade = qtd;
        m.unitario = unitario;
        m.desconto = QStringLiteral("0");
        m.total = Total_Linha_Pedido(qtd, unitario);
        f.Receber_Item_Manual(m);
    }
    static void cliente(Tform_orcamento &f, const QString &texto) {
        f.edit_cliente->setText(texto);
        QTest::keyClick(f.edit_cliente, Qt::Key_Return);
    }
    // F3 with the answers to the finish (or changes) question and to the print question.
    static void gravar(Tform_orcamento &f, bool finalizar, bool imprimir = false) {
        dialogosTeste().responder(finalizar);
        if (finalizar) dialogosTeste().responder(imprimir);
        QTest::keyClick(&f, Qt::Key_F3);
    }
};

TEST_F(Orcamento, NovoGravadoRecarregadoRegravadoEExcluido) {
    Tform_orcamento f;
    mostrar(f);
    EXPECT_EQ(f.edit_numero_dav->text(), QStringLiteral("000001"));
    EXPECT_EQ(f.combo_pagamento->currentText(), QStringLiteral("À VISTA"));
    EXPECT_EQ(f.combo_pagamento->count(), 2);
    EXPECT_EQ(f.mfg->rowCount(), Tform_orcamento::kLinhasGrade);
    EXPECT_FALSE(f.edit_unitario->isEnabled());

    cliente(f, QStringLiteral("7"));
    EXPECT_EQ(f.edit_cliente->text(), QStringLiteral("ANA D'ÁVILA"));
    EXPECT_EQ(f.edit_cnpj->text(), QStringLiteral("123.456.789-09"));
    EXPECT_EQ(f.edit_uf->text(), QStringLiteral("SP"));
    f.combo_vendedor->setCurrentIndex(f.combo_vendedor->findText(QStringLiteral("Maria")));
    QTest::keyClick(f.combo_vendedor, Qt::Key_Return);
    ASSERT_TRUE(f.mfg->Editor_Visivel());
    // 2 x 50,00 less 10,00; a manual line 1 x 100,00 (no cost).
    lancar(f, QStringLiteral("10"), QStringLiteral("2"), QStringLiteral("10,00"));
    EXPECT_EQ(f.mfg->Celula(0, 0), QStringLiteral("000010"));
    EXPECT_EQ(f.mfg->Celula(0, 7), QStringLiteral("90,00"));
    EXPECT_EQ(f.mfg->Celula(0, Tform_orcamento::kColunaCusto), QStringLiteral("30"));
    EXPECT_EQ(f.mfg->Celula(0, Tform_orcamento::kColunaTipo), QStringLiteral("Produto"));
    manual(f, QStringLiteral("FRETE 'EXPRESSO'"), QStringLiteral("1"), QStringLiteral("100,00"));
    EXPECT_EQ(f.mfg->Celula(1, 0), QStringLiteral("MANUAL"));
    EXPECT_EQ(f.mfg->Celula(1, Tform_orcamento::kColunaCusto), QStringLiteral("0"));
    // Subtotal 190; 10 % off, 5,00 off, 2,00 more: 168,00; cost 60, profit 108, margin 180 %.
    f.edit_desconto_porcento->setText(QStringLiteral("10"));
    f.edit_desconto_especie->setText(QStringLiteral("5"));
    f.edit_acrescimo_especie->setText(QStringLiteral("2"));
    f.Calcular_Total_Produto();
    EXPECT_EQ(f.lb_sub_total->Hint, QStringLiteral("190,00"));
    EXPECT_EQ(f.lb_tot_produtos->text(), QStringLiteral("190,00"));
    EXPECT_EQ(f.lb_tot_servico->text(), QStringLiteral("0,00"));
    EXPECT_EQ(f.lb_total->Hint, QStringLiteral("168,00"));
    EXPECT_EQ(f.lb_lucro_especie->text(), QStringLiteral("R$ 108,00"));
    EXPECT_EQ(f.lb_lucro_porcento->text(), QStringLiteral("180%"));
    f.combo_pagamento->setCurrentIndex(1);
    f.edit_prazo_entrega->setText(QStringLiteral("10 dias"));
    f.edit_validade->setText(QStringLiteral("15 dias"));
    f.edit_obs->setText(QStringLiteral("entregar; 'após' as 18h"));

    gravar(f, true);
    EXPECT_EQ(dialogosTeste().mensagens().at(0).texto, QStringLiteral("Deseja finalizar o orçamento?"));
    EXPECT_EQ(dialogosTeste().mensagens().at(1).texto, QStringLiteral("Deseja imprimir?"));
    EXPECT_EQ(valor(QStringLiteral("select cd_orcamento||'|'||numero||'|'||cd_cliente||'|'||cd_vendedor||'|'||trim(cliente)||'|'||"
                                   "trim(vendedor)||'|'||trim(forma_pagamento)||'|'||trim(prazo)||'|'||trim(validade)||'|'||"
                                   "transformou_venda||'|'||transformou_nota||'|'||tem_servico from orcamento")),
              QStringLiteral("1|1|7|2|ANA D'ÁVILA|Maria|A PRAZO|10 dias|15 dias|0|0|0"));
    EXPECT_EQ(valor(QStringLiteral("select trim(observacao) from orcamento")), QStringLiteral("entregar; 'após' as 18h"));
    EXPECT_EQ(valor(QStringLiteral("select cast(total as numeric(18,2))||'|'||cast(sub_total as numeric(18,2))||'|'||"
                                   "cast(lucro_especie as numeric(18,2))||'|'||cast(lucro_porcento as numeric(18,2)) from orcamento")),
              QStringLiteral("168.00|190.00|108.00|180.00"));
    EXPECT_EQ(valor(QStringLiteral("select data from orcamento")), QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    EXPECT_EQ(contar(QStringLiteral("select count(distinct cd_desc) from orcamento_descricao where cd_orcamento = 1")), 2);
    EXPECT_EQ(valor(QStringLiteral("select list(trim(codigo)||':'||trim(descricao)||':'||cast(custo as numeric(18,2)), ' ') from "
                                   "(select * from orcamento_descricao order by cd_desc)")),
              QStringLiteral("000010:CADEIRA:30.00 MANUAL:FRETE 'EXPRESSO':0.00"));
    // Back to a new quote, the next number shown.
    EXPECT_EQ(f.Cd_Nota_Atual, 0);
    EXPECT_EQ(f.edit_numero_dav->text(), QStringLiteral("000002"));
    EXPECT_EQ(f.mfg->Celula(0, 1), QString());

    // Converted meanwhile into an order: a re-save keeps the marks and the order number.
    executar(QStringLiteral("update orcamento set transformou_venda = 1, numero_pedido = '000044'"));
    const QString chavesAntes = valor(QStringLiteral("select list(cd_desc) from orcamento_descricao"));
    f.carregar_nota(1);
    EXPECT_EQ(f.edit_numero_dav->text(), QStringLiteral("000001"));
    EXPECT_EQ(f.edit_cliente->text(), QStringLiteral("ANA D'ÁVILA"));
    EXPECT_EQ(f.edit_cnpj->text(), QStringLiteral("123.456.789-09"));
    EXPECT_EQ(f.combo_vendedor->currentText(), QStringLiteral("Maria"));
    EXPECT_EQ(f.combo_pagamento->currentText(), QStringLiteral("A PRAZO"));
    EXPECT_EQ(f.edit_prazo_entrega->text(), QStringLiteral("10 dias"));
    EXPECT_EQ(f.edit_desconto_porcento->text(), QStringLiteral("10,00"));
    EXPECT_EQ(f.lb_total->text(), QStringLiteral("168,00"));
    EXPECT_EQ(f.lb_lucro_porcento->text(), QStringLiteral("180%"));
    EXPECT_EQ(f.mfg->Celula(1, 1), QStringLiteral("FRETE 'EXPRESSO'"));
    EXPECT_EQ(f.mfg->Celula(0, Tform_orcamento::kColunaCusto), QStringLiteral("30,00"));
    // The manual line goes; the changes question answered no writes nothing.
    f.mfg->Limpar_Linha(1);
    dialogosTeste().limpar();
    gravar(f, false);
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("Deseja salvar as alterações?")));
    EXPECT_EQ(contar(QStringLiteral("select count(*) from orcamento_descricao")), 2);
    gravar(f, true);
    EXPECT_EQ(contar(QStringLiteral("select count(*) from orcamento")), 1);
    EXPECT_EQ(valor(QStringLiteral("select transformou_venda||'|'||trim(numero_pedido)||'|'||cast(total as numeric(18,2)) from orcamento")),
              QStringLiteral("1|000044|78.00"));  // 90 - 9 - 5 + 2
    EXPECT_EQ(contar(QStringLiteral("select count(*) from orcamento_descricao")), 1);
    EXPECT_FALSE(chavesAntes.contains(valor(QStringLiteral("select cd_desc from orcamento_descricao"))));

    // Delete: asked; no keeps it, yes removes the quote and its lines.
    f.carregar_nota(1);
    dialogosTeste().responder(false);
    QTest::keyClick(&f, Qt::Key_F5);
    EXPECT_EQ(contar(QStringLiteral("select count(*) from orcamento")), 1);
    dialogosTeste().responder(true);
    QTest::keyClick(&f, Qt::Key_F5);
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("Confirma a exclusão?")));
    EXPECT_EQ(contar(QStringLiteral("select count(*) from orcamento")), 0);
    EXPECT_EQ(contar(QStringLiteral("select count(*) from orcamento_descricao")), 0);
    EXPECT_EQ(f.Cd_Nota_Atual, 0);
    // F5 on a new quote asks nothing.
    dialogosTeste().limpar();
    QTest::keyClick(&f, Qt::Key_F5);
    EXPECT_TRUE(dialogosTeste().mensagens().empty());
}

// Esc on a quote typed and not saved asks first ("Não" keeps it); Esc with the line editor open
// only closes the editor; a quote just opened, saved or loaded closes at once.
TEST_F(Orcamento, EscPerguntaAntesDeDescartarOrcamentoDigitado) {
    const QString pergunta = QStringLiteral("Os dados digitados não foram gravados. Deseja sair sem gravar?");
    {
        Tform_orcamento f;
        mostrar(f);
        QTest::keyClick(&f, Qt::Key_Escape);
        EXPECT_FALSE(f.isVisible());
        EXPECT_FALSE(dialogosTeste().disse(pergunta));
    }
    Tform_orcamento f;
    mostrar(f);
    cliente(f, QStringLiteral("7"));
    lancar(f, QStringLiteral("10"), QStringLiteral("2"));
    ASSERT_EQ(f.mfg->Celula(0, 0), QStringLiteral("000010"));
    if (f.mfg->Editor_Visivel()) {
        QTest::keyClick(&f, Qt::Key_Escape);
        EXPECT_FALSE(f.mfg->Editor_Visivel());
        EXPECT_FALSE(dialogosTeste().disse(pergunta));
    }
    dialogosTeste().responder(false);
    QTest::keyClick(&f, Qt::Key_Escape);
    EXPECT_TRUE(f.isVisible());
    EXPECT_TRUE(dialogosTeste().disse(pergunta));
    EXPECT_EQ(f.mfg->Celula(0, 0), QStringLiteral("000010"));
    // Saved: nothing left to lose.
    gravar(f, true);
    EXPECT_EQ(valor(QStringLiteral("select count(*) from orcamento")), QStringLiteral("1"));
    dialogosTeste().limpar();
    QTest::keyClick(&f, Qt::Key_Escape);
    EXPECT_FALSE(f.isVisible());
    EXPECT_FALSE(dialogosTeste().disse(pergunta));
    // Loaded, then changed: asked; "Sim" closes without saving the change.
    Tform_orcamento g;
    mostrar(g);
    g.carregar_nota(1);
    ASSERT_EQ(g.mfg->Celula(0, 0), QStringLiteral("000010"));
    g.edit_obs->setText(QStringLiteral("mudado"));
    dialogosTeste().responder(true);
    g.bt_fechar->click();
    EXPECT_FALSE(g.isVisible());
    EXPECT_TRUE(dialogosTeste().disse(pergunta));
    EXPECT_EQ(valor(QStringLiteral("select coalesce(trim(observacao), '') from orcamento")), QString());
}

TEST_F(Orcamento, RecusasDaGravacaoNadaEscrevem) {
    Tform_orcamento f;
    mostrar(f);
    struct Caso {
        QString cliente, vendedor;
        bool item;
        QString mensagem;
        QWidget *foco;
    };
    const Caso casos[] = {
        {QStringLiteral("NINGUÉM"), QStringLiteral("CARLOS"), true, QStringLiteral("Cliente não cadastrado."), f.edit_cliente},
        // Found by its key on the screen, but the save looks the name up.
        {QStringLiteral("7"), QStringLiteral("CARLOS"), true, QStringLiteral("Cliente não cadastrado."), f.edit_cliente},
        {QStringLiteral("ANA D'ÁVILA"), QStringLiteral("PEDRO"), true, QStringLiteral("Vendedor não cadastrado."), f.combo_vendedor},
        {QStringLiteral("ana d'Ávila"), QStringLiteral("CARLOS"), false, QStringLiteral("Adicione pelo menos um item a lista."), f.Edit_Codigo},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.mensagem.toStdString());
        f.bt_novoClick();
        dialogosTeste().limpar();
        f.edit_cliente->setText(c.cliente);
        f.combo_vendedor->setEditable(true);
        f.combo_vendedor->setEditText(c.vendedor);
        if (c.item) lancar(f, QStringLiteral("000020"), QStringLiteral("1"));
        f.Invisiveis();
        QTest::keyClick(&f, Qt::Key_F3);
        ASSERT_FALSE(dialogosTeste().mensagens().empty());
        // The refusal's first paragraph (the salesperson's goes on with where they are registered).
        EXPECT_EQ(dialogosTeste().mensagens().front().texto.section(QStringLiteral("\n\n"), 0, 0), c.mensagem);
        EXPECT_EQ(QApplication::focusWidget(), c.foco);
        EXPECT_EQ(contar(QStringLiteral("select count(*) from orcamento")), 0);
        f.combo_vendedor->setEditable(false);
    }
    // The finish question answered no.
    f.bt_novoClick();
    f.edit_cliente->setText(QStringLiteral("ANA D'ÁVILA"));
    f.combo_vendedor->setCurrentIndex(0);
    lancar(f, QStringLiteral("000020"), QStringLiteral("1"));
    dialogosTeste().responder(false);
    QTest::keyClick(&f, Qt::Key_F3);
    EXPECT_EQ(contar(QStringLiteral("select count(*) from orcamento")), 0);
    EXPECT_EQ(f.mfg->Celula(0, 1), QStringLiteral("MESA"));  // the screen as it was
}

// A new store has no salesperson: the quote is refused, and the refusal says where salespeople are
// registered, in the captions of the main window, the registers menu and the employee register; one
// registered there is offered when the screen opens again, and the quote is saved.
TEST_F(Orcamento, SemVendedorCadastradoDizOndeSeCadastra) {
    executar(QStringLiteral("delete from funcionarios"));
    Tform_menu_cadastro menu;
    Tform_cad_funcionarios cadastro;
    const QString caminho =
        QStringLiteral("\"%1\" → \"%2\"").arg(Legenda_Botao(BotaoPrincipal::Cadastros), menu.bt_funcionarios->text());
    const QString funcao = QLatin1Char('"') + cadastro.op_funcao[2]->text() + QLatin1Char('"');
    {
        Tform_orcamento f;
        mostrar(f);
        ASSERT_EQ(f.combo_vendedor->count(), 0);
        cliente(f, QStringLiteral("7"));
        lancar(f, QStringLiteral("000020"), QStringLiteral("1"));
        f.Invisiveis();
        dialogosTeste().limpar();
        QTest::keyClick(&f, Qt::Key_F3);
        ASSERT_EQ(dialogosTeste().mensagens().size(), 1u) << dialogosTeste().textos().join('|').toStdString();
        const QString m = dialogosTeste().mensagens().front().texto;
        EXPECT_TRUE(m.startsWith(QStringLiteral("Vendedor não cadastrado."))) << m.toStdString();
        EXPECT_TRUE(m.contains(caminho)) << m.toStdString();
        EXPECT_TRUE(m.contains(funcao)) << m.toStdString();
        EXPECT_EQ(QApplication::focusWidget(), f.combo_vendedor);
        EXPECT_EQ(contar(QStringLiteral("select count(*) from orcamento")), 0);
    }
    // Registered where the message says.
    ASSERT_NO_FATAL_FAILURE(cadastrarVendedor(cadastro, QStringLiteral("PAULA")));
    dialogosTeste().limpar();
    Tform_orcamento f;
    mostrar(f);
    ASSERT_EQ(f.combo_vendedor->count(), 1);
    cliente(f, QStringLiteral("7"));
    f.combo_vendedor->setCurrentIndex(0);
    lancar(f, QStringLiteral("000020"), QStringLiteral("1"));
    f.Invisiveis();
    gravar(f, true);
    EXPECT_EQ(valor(QStringLiteral("select trim(vendedor) from orcamento")), QStringLiteral("PAULA"));
}

TEST_F(Orcamento, LinhasManuaisMargemZeroEGradeQueCresce) {
    Tform_orcamento f;
    mostrar(f);
    // Only manual lines: no cost, profit = total, margin 0 %.
    manual(f, QStringLiteral("MONTAGEM"), QStringLiteral("2"), QStringLiteral("35,00"));
    EXPECT_EQ(f.lb_total->Hint, QStringLiteral("70,00"));
    EXPECT_EQ(f.lb_lucro_especie->Hint, QStringLiteral("70,00"));
    EXPECT_EQ(f.lb_lucro_porcento->text(), QStringLiteral("0%"));
    // A discount above the total: a negative total, margin 0 when the total is 0.
    f.edit_desconto_especie->setText(QStringLiteral("70"));
    f.Calcular_Total_Produto();
    EXPECT_EQ(f.lb_total->Hint, QStringLiteral("0,00"));
    EXPECT_EQ(f.lb_lucro_porcento->text(), QStringLiteral("0%"));
    f.edit_desconto_especie->setText(QStringLiteral("0,00"));
    // 23 items fill the 23 rows: the editor waits for the next on a row added for it, which the
    // 24th takes.
    for (int i = 1; i < 23; ++i) manual(f, QStringLiteral("ITEM %1").arg(i), QStringLiteral("1"), QStringLiteral("1,00"));
    EXPECT_EQ(f.mfg->rowCount(), Tform_orcamento::kLinhasGrade + 1);
    EXPECT_EQ(f.mfg->Linha_Editor(), 23);
    manual(f, QStringLiteral("ITEM 23"), QStringLiteral("1"), QStringLiteral("1,00"));
    EXPECT_EQ(f.mfg->Celula(23, 1), QStringLiteral("ITEM 23"));
    EXPECT_EQ(f.lb_sub_total->Hint, QStringLiteral("93,00"));
    // The line's messages, each leaving the grid as it was.
    f.bt_novoClick();
    Ini_Configuracoes().WriteString(kSecaoIni, QStringLiteral("HABILITAR_CAMPO_UNITARIO_ORCAMENTO"), QStringLiteral("1"));
    f.bt_novoClick();
    EXPECT_TRUE(f.edit_unitario->isEnabled());
    struct Caso {
        QString codigo, descricao, qtd, unitario, mensagem;
    };
    const Caso casos[] = {
        {QStringLiteral("000020"), QString(), QStringLiteral("1"), QStringLiteral("20,00"), QStringLiteral("Informe a descrição do item.")},
        {QStringLiteral("000020"), QStringLiteral("MESA"), QStringLiteral("0"), QStringLiteral("20,00"), QStringLiteral("Informe a quantidade.")},
        {QStringLiteral("000020"), QStringLiteral("MESA"), QStringLiteral("1"), QString(), QStringLiteral("Informe o valor unitário.")},
        {QStringLiteral("999999"), QStringLiteral("NADA"), QStringLiteral("1"), QStringLiteral("5,00"), QStringLiteral("Item não cadastrado.")},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.mensagem.toStdString());
        dialogosTeste().limpar();
        f.mfgDblClick();
        f.Edit_Codigo->setText(c.codigo);
        f.Edit_Descricao->setText(c.descricao);
        f.Edit_Qtd->setText(c.qtd);
        f.edit_unitario->setText(c.unitario);
        f.Lancar_GRID();
        EXPECT_TRUE(dialogosTeste().disse(c.mensagem));
        EXPECT_EQ(f.mfg->Celula(0, 1), QString());
    }
}

TEST_F(Orcamento, NumeroContinuaDepoisDosGuardadosQuandoOEsquemaAtualiza) {
    executar(QStringLiteral("insert into orcamento (cd_orcamento, numero, cliente) values (41, 41, 'ANTIGO')"));
    executar(QStringLiteral("delete from versao_esquema where versao >= 29"));
    const TResultadoUpgrade r = Criar_Campos_Novos(TContextoUpgrade{QStringLiteral("caixa1"), {}, {}});
    ASSERT_TRUE(r.falhas.isEmpty()) << r.falhas.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(Proximo_Numero_Orcamento(), 42);
    TOrcamentoGravar o;
    o.cliente = QStringLiteral("NOVO");
    TLinhaPedido l;
    l.codigo = kCodigoManual;
    l.descricao = QStringLiteral("X");
    l.quantidade = QStringLiteral("1");
    o.linhas = {l, TLinhaPedido{}};  // a blank row is skipped
    EXPECT_EQ(Gravar_Orcamento(o), 42);
    EXPECT_EQ(valor(QStringLiteral("select numero from orcamento where cd_orcamento = 42")), QStringLiteral("42"));
    EXPECT_EQ(contar(QStringLiteral("select count(*) from orcamento_descricao where cd_orcamento = 42")), 1);
}

// A new quote of one manual line described as its customer, so that a quote whose lines were
// overwritten by another's shows.
TOrcamentoGravar orcamentoDe(const QString &cliente) {
    TOrcamentoGravar o;
    o.cliente = cliente;
    TLinhaPedido l;
    l.codigo = kCodigoManual;
    l.descricao = cliente;
    l.quantidade = QStringLiteral("1");
    o.linhas = {l};
    return o;
}

// The other workstation saves its quotes at the start signal.
[[maybe_unused]] const bool kGravaOrcamentos = SegundaEstacao::Registrar("GravaOrcamentos", [] {
    Criar_Queries();
    for (int i = 0; i < 12; ++i) ASSERT_GT(Gravar_Orcamento(orcamentoDe(QStringLiteral("ESTACAO2 %1").arg(i))), 0);
});

} // namespace

TEST(OrcamentoEstacoes, DuasEstacoesGravandoNovosAoMesmoTempoTemNumerosDistintos) {
    BancoServidorTeste banco(QStringLiteral("orcamentos_juntos.fdb"));
    ASSERT_TRUE(banco.pronto()) << banco.erro().toStdString();
    Criar_Queries();
    SegundaEstacao outra(QStringLiteral("GravaOrcamentos"), banco);
    ASSERT_TRUE(outra.Iniciar()) << outra.saida();
    outra.Largar();
    for (int i = 0; i < 12; ++i) ASSERT_GT(Gravar_Orcamento(orcamentoDe(QStringLiteral("ESTACAO1 %1").arg(i))), 0);
    ASSERT_TRUE(outra.Terminar()) << outra.saida();
    auto q = banco.dm().Nova_Consulta();
    q->SetSQL(QStringLiteral("select count(*), count(distinct cd_orcamento), sum(iif(numero = cd_orcamento, 1, 0)), "
                             "(select count(*) from orcamento_descricao d join orcamento o on o.cd_orcamento = d.cd_orcamento "
                             "where trim(d.descricao) = trim(o.cliente)) from orcamento"));
    q->Open();
    EXPECT_EQ(q->Fields(0).AsInteger(), 24);
    EXPECT_EQ(q->Fields(1).AsInteger(), 24);
    EXPECT_EQ(q->Fields(2).AsInteger(), 24);
    // Neither quote's lines were overwritten by the other's.
    EXPECT_EQ(q->Fields(3).AsInteger(), 24);
}
