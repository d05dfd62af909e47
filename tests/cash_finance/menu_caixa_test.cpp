// The cash menu's entries by state; its end-of-day gate refused for each kind of open work in
// the Food edition, let through in the Store edition, declined, refused permission and then
// completed; the login's earlier-day prompt with its captions, confirmed.

#include "cash_finance/apoio_caixa.h"

#include "cash_finance/encerrar_dia.h"
#include "cash_finance/unit_encerramento_caixa.h"
#include "cash_finance/unit_menu_caixa.h"
#include "shell/principal/registro_telas.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace {

// Starts each test with the day and the shift open under one operator, and counts in atualizacoes
// how often the callback after the closing runs. That callback captures this, so it may be called
// only while the fixture lives.
class MenuCaixa : public CaixaTeste {
protected:
    void SetUp() override {
        CaixaTeste::SetUp();
        diaAberto(kDia);
        db.executar(QStringLiteral("update parametros set caixa_status='ABERTO', caixa_operador='MARIA', cd_caixa=3"));
        Servicos_Dia().Apos_Encerramento = [this] { ++atualizacoes; };
    }
    // Gives one digit per entry, in the order opening, closing, end of day: "011" means that
    // opening is disabled and the other two can be clicked.
    QString estado(const Tform_menu_caixa &m) {
        QString s;
        for (QLabel *l : {m.lb_abertura, m.lb_fechamento, m.lb_encerrar}) s += l->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
        return s;
    }
    int atualizacoes = 0;
    // The SQL texts below write this same day as 05.03.2026, so they have to change along with it.
    static inline const QDate kDia{2026, 3, 5};
};

} // namespace

TEST_F(MenuCaixa, EntradasPorEstado) {
    // The status decides the first two digits, which are always opposite here, and the day flag
    // decides the third. " ABERTO " with the day closed gives "010", so blanks around the status
    // do not count.
    struct Caso {
        const char *status;
        int dia;
        const char *esperado;
    } casos[] = {{"ABERTO", 1, "011"}, {"FECHADO", 1, "101"}, {"FECHADO", 0, "100"}, {" ABERTO ", 0, "010"}};
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.status);
        db.executar(QStringLiteral("update parametros set caixa_status='%1'").arg(QString::fromLatin1(c.status)));
        // The state is read, changed in one field and written back whole, which keeps its other
        // values.
        TEstadoMovimento e = armazem.Ler_Estado();
        e.movimento_aberto = c.dia;
        armazem.Gravar_Estado(e);
        // Built after the status and the day flag are stored, so that it opens on this case's
        // state.
        Tform_menu_caixa m;
        m.show();
        EXPECT_EQ(estado(m), QString::fromLatin1(c.esperado));
        EXPECT_TRUE(m.lb_abertura->styleSheet().contains(c.esperado[0] == '1' ? QStringLiteral("white") : QStringLiteral("silver")));
        // A silver entry does nothing.
        Registro_Telas().Registrar(QStringLiteral("Tform_abertura_caixa"), [](QWidget *) { ADD_FAILURE() << "abriu"; return 0; });
        // Clicked only when the first digit is 0: an enabled entry would open the screen
        // registered above, which fails the test.
        if (c.esperado[0] == '0') QTest::mouseClick(m.lb_abertura, Qt::LeftButton);
        EXPECT_TRUE(m.isVisible());
    }
}

TEST_F(MenuCaixa, FechamentoPeloMenuAbreATelaRegistrada) {
    QStringList abertas;
    // A function stands in for the closing screen, so the test sees that the menu asks the
    // registry for it by name. Its Accepted becomes the menu's own result.
    Registro_Telas().Registrar(QStringLiteral("Tform_fechamento_caixa"), [&](QWidget *) {
        abertas << QStringLiteral("fechamento");
        return int(QDialog::Accepted);
    });
    Tform_menu_caixa m;
    m.show();
    // The click goes to the picture, which has to work like the label beside it.
    QTest::mouseClick(m.img_fechamento, Qt::LeftButton);
    EXPECT_EQ(abertas, QStringList{QStringLiteral("fechamento")});
    EXPECT_EQ(m.result(), QDialog::Accepted);
}

TEST_F(MenuCaixa, EncerrarRecusadoPorCadaPendenciaNaEdicaoFood) {
    // Each statement creates a single kind of open work, so a refusal can be traced to it. The
    // orders use keys 1 to 3, which the clean-up at the end of the loop deletes; 8 and 9 stay
    // throughout.
    const QString pendencias[] = {
        QStringLiteral("insert into pedidos (cd_entrega, status, tipo_pedido, data_movimento, numero_entrega) values (1, '1 - ABERTO', 'DELIVERY', '05.03.2026', 0)"),
        QStringLiteral("insert into pedidos (cd_entrega, status, tipo_pedido, data_movimento) values (2, '4 - PRONTO', 'BALCAO', '05.03.2026')"),
        QStringLiteral("insert into pedidos (cd_entrega, status, tipo_pedido, data_movimento) values (3, '4.1 - AGUARDANDO INICIO ENTREGA', 'DELIVERY', '05.03.2026')"),
        QStringLiteral("insert into ifood_pedidos (orderid, status) values ('x', '1 - ABERTO')"),
        QStringLiteral("insert into comanda (cd_pedido, aberto) values (1, 1)"),
        QStringLiteral("insert into mesas (cd_pedido, status) values (1, 'CONTA')"),
    };
    // Out for delivery and another day's open order do not block.
    db.executar(QStringLiteral("insert into pedidos (cd_entrega, status, tipo_pedido, data_movimento) values (9, '5 - SAIU PARA ENTREGA', 'DELIVERY', '05.03.2026')"));
    db.executar(QStringLiteral("insert into pedidos (cd_entrega, status, tipo_pedido, data_movimento) values (8, '1 - ABERTO', 'DELIVERY', '04.03.2026')"));
    // Checked before the loop: if the gate already refused here, the refusals below would prove
    // nothing.
    EXPECT_TRUE(Movimento_Sem_Pendencias(kDia));
    bool pediu = false;
    // Would grant permission, and records being asked. Since pediu stays false, open work is
    // refused before permission comes up.
    const auto autorizar = [&] { pediu = true; return true; };
    for (const QString &sql : pendencias) {
        SCOPED_TRACE(sql.toStdString());
        db.executar(sql);
        // Forgets earlier messages; otherwise the one from the previous case would satisfy the
        // check.
        dialogosTeste().limpar();
        EXPECT_EQ(Encerrar_Dia_Caixa(autorizar), TResultadoEncerrarDia::Pendencias);
        EXPECT_TRUE(dialogosTeste().disse(QString::fromUtf8(kMsgPendenciasEncerrar)));
        EXPECT_FALSE(pediu);
        EXPECT_EQ(armazem.Ler_Estado().movimento_aberto, 1);
        // Undone for the next kind.
        for (const char *limpar : {"delete from pedidos where cd_entrega in (1, 2, 3)", "delete from ifood_pedidos", "delete from comanda",
                                   "delete from mesas"})
            db.executar(QString::fromLatin1(limpar));
    }
}

TEST_F(MenuCaixa, LojaPassaPerguntaPermissaoEEncerramento) {
    // This row stays for all three attempts, so each of them also shows that an open table does
    // not hold back the Store edition.
    db.executar(QStringLiteral("insert into mesas (cd_pedido, status) values (1, 'ABERTO')"));
    db.b().pasta().definir(QStringLiteral("SOFTWARE"), QStringLiteral("STORE"));
    // Declined question.
    dialogosTeste().responder(false);
    // Permission would be granted here, so Cancelado can come only from the declined question.
    EXPECT_EQ(Encerrar_Dia_Caixa([] { return true; }), TResultadoEncerrarDia::Cancelado);
    EXPECT_TRUE(dialogosTeste().disse(QString::fromUtf8(kPerguntaEncerrar)));
    // Refused permission.
    dialogosTeste().responder(true);
    // Now the question is answered yes and the refusal comes from the permission. Neither attempt
    // may close the day or refresh the window.
    EXPECT_EQ(Encerrar_Dia_Caixa([] { return false; }), TResultadoEncerrarDia::NaoAutorizado);
    EXPECT_EQ(armazem.Ler_Estado().movimento_aberto, 1);
    EXPECT_EQ(atualizacoes, 0);
    // Completed: the day and the shift are closed and the main window refreshed.
    dialogosTeste().responder(true);
    bool antes = false;
    EXPECT_EQ(Encerrar_Dia_Caixa([] { return true; }, [&] { antes = true; }), TResultadoEncerrarDia::Encerrado);
    EXPECT_TRUE(antes);
    EXPECT_EQ(armazem.Ler_Estado().movimento_aberto, 0);
    // Three things have to agree after the closing: the stored day flag, the shift status in
    // parametros and the copy held in memory.
    EXPECT_EQ(valor(QStringLiteral("select trim(caixa_status) from parametros")), QStringLiteral("FECHADO"));
    EXPECT_FALSE(Variaveis().movimento.Movimento_Aberto);
    // Exactly one over the three attempts, so only the completed one refreshes.
    EXPECT_EQ(atualizacoes, 1);
}

TEST_F(MenuCaixa, PromptDoDiaAnteriorConfirmado) {
    // The captions are set before the prompt is built, and it shows them as given.
    Servicos_Dia().lb_encerramento = QStringLiteral("Encerramento do caixa de quinta-feira");
    Servicos_Dia().lb_data_nova = QStringLiteral("(06/03/2026 - sexta-feira)");
    int entradas = 0;
    // Replaces the real closing with a counter and checks that the confirmation flag is already 0
    // when the closing starts. It captures a local by reference, so it must not be called after
    // this test.
    Servicos_Dia().Encerrar_Movimento_Principal = [&] {
        ++entradas;
        EXPECT_EQ(Variaveis().principal.Confirmar_Encerramento, 0);
    };
    Tform_encerramento_caixa f;
    f.show();
    EXPECT_EQ(f.lb_encerramento->text(), QStringLiteral("Encerramento do caixa de quinta-feira"));
    EXPECT_EQ(f.lb_data_nova->text(), QStringLiteral("(06/03/2026 - sexta-feira)"));
    // F4 must neither dismiss the prompt nor start the closing: the count is still exactly 1 after
    // the button is clicked.
    QTest::keyClick(&f, Qt::Key_F4);
    EXPECT_TRUE(f.isVisible());
    f.bt_confirmar->click();
    EXPECT_EQ(entradas, 1);
    EXPECT_EQ(f.result(), QDialog::Accepted);
    EXPECT_EQ(Variaveis().principal.Confirmar_Encerramento, 0);

    // A second prompt, because the first has already ended as Accepted. Cancelling leaves the
    // count at 1, so the closing did not run again.
    Tform_encerramento_caixa g;
    g.show();
    g.bt_cancelar->click();
    EXPECT_EQ(entradas, 1);
    EXPECT_EQ(g.result(), QDialog::Rejected);
}
