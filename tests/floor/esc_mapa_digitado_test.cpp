// Esc on the tables map with a product looked up and not launched asks before it drops it, with
// the registers' question: Enter answers "Não" and the entry row stays; "Sim" leaves and the map,
// which lives on for the next opening, comes back with the row empty. A map just opened, or just
// after a launch, closes at once.

#include "apoio_mapa.h"

#include "sales/unit_dialogos_salao.h"
#include "shell/comum/unit_dialogos.h"
#include "shell/controles/unit_rotulo_uma_linha.h"
#include "support/base/prazo_teste.h"
#include "support/teclado_operador.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

const QString kNomeLongo = QStringLiteral("PIZZA GIGANTE 1/2 CALABRESA ACEBOLADA COM CATUPIRY ORIGINAL E BORDA RECHEADA "
                                          "1/2 PORTUGUESA ESPECIAL DA CASA COM OVOS E AZEITONAS");

class EscMapaDigitado : public MapaTeste {
protected:
    void Preparar() override {
        b.executar(QStringLiteral("insert into produtos (cd_produto, codigo, nome, venda, grupo) values "
                                  "(51, '000013', 'CERVEJA LONG NECK', 9, 'BEBIDAS')"));
        b.executar(QStringLiteral("insert into produtos (cd_produto, codigo, nome, venda, grupo) values (52, '000014', '%1', 60, 'BEBIDAS')")
                       .arg(kNomeLongo));
    }
    void abrir() {
        Mostrar_Ativa(f);
        QTest::qWaitFor([&] { return Focado() == f->Combo_Mesa || Focado() == f->Combo_Mesa->lineEdit(); }, kPrazoTeste);
    }
    // The table's number, then the product's code, each with its Enter, into the focused box.
    void procurar(const QString &mesa, const QString &codigo) {
        Clicar_Caixa(f->Combo_Mesa->lineEdit());
        Teclar({mesa, QStringLiteral("<Enter>")});
        Clicar_Caixa(f->edit_Codigo);
        Teclar({codigo, QStringLiteral("<Enter>")});
    }
};

TEST_F(EscMapaDigitado, EscPerguntaSobreProdutoProcuradoNaoLancado) {
    abrir();
    procurar(QStringLiteral("4"), QStringLiteral("13"));
    ASSERT_EQ(f->lb_descricao->text(), QStringLiteral("CERVEJA LONG NECK"));
    ASSERT_EQ(Focado(), f->edit_Qtd);
    {
        EnterNaPergunta enter;
        QTest::keyClick(Focado(), Qt::Key_Escape);
        ASSERT_TRUE(enter.feita());
        EXPECT_EQ(enter.texto(), kMsgSairSemGravar);
        EXPECT_EQ(enter.foco(), QMessageBox::No);
        EXPECT_EQ(enter.pressionado(), QMessageBox::No);
    }
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(f->edit_Codigo->text(), QStringLiteral("000013"));
    EXPECT_EQ(f->edit_Unitario->text(), QStringLiteral("9,00"));

    // The close picture asks the same; "Sim" leaves, nothing launched, and the row is dropped.
    dialogosTeste().limpar();
    dialogosTeste().responder(true);
    f->img_fechar->click();
    EXPECT_TRUE(dialogosTeste().disse(kMsgSairSemGravar));
    EXPECT_EQ(dialogosTeste().padraoDe(kMsgSairSemGravar), BotaoPadrao::Nao);
    EXPECT_FALSE(f->isVisible());
    EXPECT_EQ(b.valor(QStringLiteral("select count(*) from mesas_descricao")), QStringLiteral("0"));
    abrir();
    EXPECT_EQ(f->edit_Codigo->text(), QString());
    EXPECT_EQ(f->edit_Unitario->text(), QStringLiteral("0,00"));

    // Nothing typed since the opening: Esc closes without a word.
    dialogosTeste().limpar();
    QTest::keyClick(Focado(), Qt::Key_Escape);
    EXPECT_FALSE(f->isVisible());
    EXPECT_TRUE(dialogosTeste().mensagens().empty()) << dialogosTeste().textos().join('|').toStdString();
}

TEST_F(EscMapaDigitado, AposLancarEscNaoPergunta) {
    abrir();
    procurar(QStringLiteral("4"), QStringLiteral("13"));
    Quando_Abrir<Tform_confirmacao_lancamento>([](Tform_confirmacao_lancamento &c) { QTest::keyClick(&c, Qt::Key_Return); });
    // The quantity with its Enter, then the waiter's Enter launches.
    Teclar({QStringLiteral("2"), QStringLiteral("<Enter>")});
    Clicar_Caixa(f->combo_Garcon->lineEdit());
    ASSERT_EQ(f->combo_Garcon->currentText(), QStringLiteral("JOAO"));
    Teclar({QStringLiteral("<Enter>")});
    ASSERT_EQ(b.valor(QStringLiteral("select count(*) from mesas_descricao")), QStringLiteral("1"));
    dialogosTeste().limpar();
    // The map's focus, where the launch left it (the confirmation gave the window back).
    ASSERT_NE(f->focusWidget(), nullptr);
    QTest::keyClick(f->focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(f->isVisible());
    EXPECT_TRUE(dialogosTeste().mensagens().empty()) << dialogosTeste().textos().join('|').toStdString();
}

// A product of 120 characters looked up: its band over the tiles reads from the name's start, cut
// to the column, and the tiles and the side column keep their places inside the map at 1366x768.
TEST_F(EscMapaDigitado, NomeLongoNaoAlargaOMapa) {
    ASSERT_GE(kNomeLongo.size(), 120);
    f->resize(1366, 768);
    abrir();
    const QRect tiles = f->p_100->geometry(), lateral = f->Panel7->geometry();
    procurar(QStringLiteral("4"), QStringLiteral("14"));
    ASSERT_EQ(f->lb_descricao->text(), kNomeLongo);
    QApplication::processEvents();
    EXPECT_EQ(f->p_100->geometry(), tiles);
    EXPECT_EQ(f->Panel7->geometry(), lateral);
    for (QWidget *w : {static_cast<QWidget *>(f->p_100), static_cast<QWidget *>(f->Panel7), static_cast<QWidget *>(f->lb_descricao)}) {
        const QRect r(w->mapTo(f->p_centro, QPoint(0, 0)), w->size());
        EXPECT_TRUE(f->p_centro->rect().contains(r)) << w->objectName().toStdString();
    }
    const QRect centro(f->p_centro->mapTo(f, QPoint(0, 0)), f->p_centro->size());
    EXPECT_TRUE(QRect(0, 0, 1366, 768).contains(centro));
    // The band reads the name from its start, cut with "…" where the column ends.
    auto *banda = qobject_cast<TRotuloUmaLinha *>(f->lb_descricao);
    ASSERT_NE(banda, nullptr);
    EXPECT_TRUE(banda->Texto_Visivel().startsWith(QStringLiteral("PIZZA GIGANTE 1/2 CALABRESA"))) << banda->Texto_Visivel().toStdString();
    EXPECT_TRUE(banda->Texto_Visivel().endsWith(QChar(0x2026)));
    EXPECT_LE(banda->fontMetrics().horizontalAdvance(banda->Texto_Visivel()), banda->contentsRect().width());
}

} // namespace
