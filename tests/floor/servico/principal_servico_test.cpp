// In the running program (the main window with every subsystem's real registration): "Atendimento
// (4)" shows the service menu of each edition (pictures of both under tests' capturas/), the
// menu's "(8) Monitor de produção" opens the production monitor; the tables map's F3, F6 and
// Ctrl+P and the order pad's F5, Ctrl+P and F4 open their screens; and a pad sale and a counter
// sale reprinted from the receivables screen reach the PDF queue.

#include "cash_finance/apoio_caixa.h"
#include "shell/apoio/inicio_apoio.h"
#include "shell/apoio/login_apoio.h"

#include "cash_finance/unit_titulo.h"
#include "floor/unit_buscar_cliente.h"
#include "floor/unit_comanda_restaurante.h"
#include "floor/unit_menu_atendimento.h"
#include "floor/unit_mesas.h"
#include "floor/unit_mesas_contas_fechadas.h"
#include "floor/unit_pdv_notas_restaurante.h"
#include "printing/unit_monitor_producao.h"
#include "shell/operadores/unit_login.h"
#include "shell/principal/navegacao.h"
#include "shell/principal/unit_navegacao.h"
#include "support/base/prazo_teste.h"
#include "support/cups_teste.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

class ServicoPrincipal : public PrincipalTeste {
protected:
    void entrar() {
        entrarComDiaECaixaAbertos(1366);
        Variaveis().movimento.Movimento_Aberto = true;
        dialogosTeste().limpar();
    }
};

// Answers the dialog of type T opened by `acao`; true when it opened.
template <class T> bool abre(const std::function<void()> &acao) {
    bool aberta = false;
    Quando_Abrir<T>([&aberta](T &f) {
        aberta = true;
        f.reject();
    });
    acao();
    return aberta;
}

TEST_F(ServicoPrincipal, AtendimentoAbreOMenuDasDuasEdicoes) {
    entrar();
    bool food = false, store = false, monitor = false;
    Quando_Abrir<Tform_menu_atendimento>([&](Tform_menu_atendimento &m) {
        food = true;
        Fotografar(m, QStringLiteral("menu_atendimento.png"));
        EXPECT_EQ(m.lb_software->text(), Variaveis().principal.Texto_Status);
        monitor = abre<Tform_monitor_producao>([&] { QTest::mouseClick(m.Label1, Qt::LeftButton); });
        QTest::keyClick(&m, Qt::Key_Escape);
    });
    nav->Clicar_Botao(BotaoPrincipal::Atendimento);
    EXPECT_TRUE(food);
    EXPECT_TRUE(monitor);

    Variaveis().principal.Edicao_Software = QStringLiteral("VELKAROSTORE");
    Quando_Abrir<Tform_menu_atendimento_store>([&](Tform_menu_atendimento_store &m) {
        store = true;
        Fotografar(m, QStringLiteral("menu_atendimento_store.png"));
        QTest::mouseClick(m.img_fechar, Qt::LeftButton);
    });
    nav->Clicar_Botao(BotaoPrincipal::Atendimento);
    EXPECT_TRUE(store);
    EXPECT_FALSE(dialogosTeste().disse(kMsgEmDesenvolvimento)) << dialogosTeste().textos().join('|').toStdString();
}

TEST_F(ServicoPrincipal, TeclasDoMapaEDaComandaAbremSuasTelas) {
    entrar();
    executar(QStringLiteral("insert into mesas (cd_pedido, mesa, status, data, hora_fechamento, subtotal, total, operador) "
                            "values (41, 9, 'FECHADO', current_date, '20:00:00', 10, 10, 'Dono')"));
    QStringList abertas;
    Quando_Abrir<Tform_mesas>([&](Tform_mesas &m) {
        Quando_Abrir<Tform_mesas_contas_fechadas>([&](Tform_mesas_contas_fechadas &l) {
            Fotografar(l, QStringLiteral("mesas_contas_fechadas.png"));
            EXPECT_EQ(l.DBGrid1->rowCount(), 1);
            EXPECT_EQ(l.DBGrid1->currentRow(), 0);
            abertas << QStringLiteral("F3");
            l.reject();
        });
        QTest::keyClick(m.edit_Codigo, Qt::Key_F3);
        if (abre<Tform_buscar_cliente>([&] { QTest::keyClick(m.edit_Codigo, Qt::Key_F6); })) abertas << QStringLiteral("F6");
        if (abre<Tform_buscar_cliente>([&] { QTest::keyClick(m.edit_Codigo, Qt::Key_P, Qt::ControlModifier); }))
            abertas << QStringLiteral("CTRL+P");
        m.reject();
    });
    nav->Clicar_Entrada(QStringLiteral("MESAS"));

    Quando_Abrir<Tform_comanda_restaurante>([&](Tform_comanda_restaurante &c) {
        if (abre<Tform_pdv_notas_restaurante>([&] { QTest::keyClick(c.edit_codigo, Qt::Key_F5); })) abertas << QStringLiteral("COMANDA F5");
        if (abre<Tform_buscar_cliente_COMANDA>([&] { QTest::keyClick(c.edit_codigo, Qt::Key_P, Qt::ControlModifier); }))
            abertas << QStringLiteral("COMANDA CTRL+P");
        if (abre<Tform_login>([&] { QTest::keyClick(c.edit_codigo, Qt::Key_F4); })) abertas << QStringLiteral("COMANDA F4");
        c.reject();
    });
    nav->Clicar_Entrada(QStringLiteral("COMANDA"));
    EXPECT_EQ(abertas, (QStringList{QStringLiteral("F3"), QStringLiteral("F6"), QStringLiteral("CTRL+P"), QStringLiteral("COMANDA F5"),
                                    QStringLiteral("COMANDA CTRL+P"), QStringLiteral("COMANDA F4")}));
    EXPECT_FALSE(dialogosTeste().disse(kMsgEmDesenvolvimento)) << dialogosTeste().textos().join('|').toStdString();
}

TEST_F(ServicoPrincipal, ReimpressaoDeComandaEBalcaoPelosTitulos) {
    CupsTeste &cups = CupsTeste::instancia();
    ASSERT_TRUE(cups.ativo()) << cups.erro().toStdString();
    entrar();
    pasta.definir(QStringLiteral("porta_imp_caixa"), cups.fila());
    pasta.definir(QStringLiteral("PERGUNTAR_IMPRIMIR"), QStringLiteral("0"));
    executar(QStringLiteral("insert into comanda (cd_pedido, numero, data, hora, subtotal, total, cancelado, aberto, troco) "
                            "values (51, '005', current_date, '12:00:00', 10, 10, 0, 0, 0)"));
    executar(QStringLiteral("insert into comanda_descricao (cd_desc, cd_pedido, item, codigo, descricao, quantidade, unitario, total) "
                            "values (510, 51, 1, '10', 'ESFIHA DE CARNE', 2, 5, 10)"));
    executar(QStringLiteral("insert into comanda_recebimento (cd_desc, cd_pedido, fpagto, valor, recebido) values (511, 51, 'DINHEIRO', 10, 10)"));
    executar(QStringLiteral("insert into pdv (cd_pedido, cd_pedido_interno, data, hora, sub_total, total, cancelado, troco) "
                            "values (52, 7, current_date, '12:00:00', 8, 8, 0, 0)"));
    executar(QStringLiteral("insert into pdv_descricao (cd_desc, cd_pedido, item, codigo, descricao, quantidade, unitario, total) "
                            "values (520, 52, 1, '11', 'SUCO DE UVA', 1, 8, 8)"));
    executar(QStringLiteral("insert into pdv_recebimento (cd_desc, cd_pedido, fpagto, valor, recebido) values (521, 52, 'PIX', 8, 8)"));
    for (const auto &[modulo, pedido, texto] : {std::tuple{"COMANDA", 51, "ESFIHA DE CARNE"}, std::tuple{"PDV", 52, "SUCO DE UVA"}}) {
        Tform_contas_receber t;
        t.show();
        t.Modulo_Carregado = QString::fromLatin1(modulo);
        t.Pedido_Carregado = pedido;
        t.bt_consumo->show();
        const QStringList antes = cups.pdfs();
        t.Consumo();
        const QString pdf = cups.aguardarNovoPdf(antes);
        ASSERT_FALSE(pdf.isEmpty()) << modulo << dialogosTeste().textos().join('|').toStdString();
        EXPECT_TRUE(Texto_Do_Pdf(pdf).contains(QString::fromLatin1(texto))) << modulo;
    }
    EXPECT_FALSE(dialogosTeste().disse(kMsgEmDesenvolvimento));
}

} // namespace
