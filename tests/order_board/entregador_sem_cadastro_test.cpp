// The "Prontos" tab's courier confirmation with no courier registered names where couriers are
// registered, as the courier picker does; with couriers registered and none picked it asks for
// one from the list. Through the board's own button, the order left as it was.

#include "order_board/apoio_quadro.h"

#include "order_board/unit_pedidos.h"
#include "order_board/unit_selecionar_entregador.h"
#include "people_purchases/pessoas.h"

#include <QComboBox>
#include <QItemSelectionModel>
#include <QTableView>

namespace {

class EntregadorSemCadastro : public QuadroTeste {
protected:
    void SetUp() override {
        QuadroTeste::SetUp();
        if (HasFatalFailure()) return;
        semearDia();
    }
    void TearDown() override {
        form.reset();
        QuadroTeste::TearDown();
    }
    void abrir() {
        form.reset();
        form = std::make_unique<Tform_pedidos>();
        form->show();
        QApplication::processEvents();
    }
    // The order of key `chave` the current row of the "Prontos" tab, nothing selected.
    void atual(const QString &chave) {
        QTableView *g = form->grades[Aba_Prontos];
        const int l = form->modelos[Aba_Prontos]->Linha(chave);
        ASSERT_GE(l, 0) << chave.toStdString();
        g->selectionModel()->setCurrentIndex(form->modelos[Aba_Prontos]->index(l, 0), QItemSelectionModel::NoUpdate);
        g->clearSelection();
    }
    QString status(qint64 cd) { return local(QStringLiteral("select trim(status) from pedidos where cd_entrega=%1").arg(cd)); }
    // The board's button and its timer back after the refusal.
    void esperarPronto() {
        EXPECT_TRUE(form->Timer1->isActive());
        EXPECT_TRUE(form->bt_confirmar_entregador->isEnabled());
    }
    std::unique_ptr<Tform_pedidos> form;
};

TEST_F(EntregadorSemCadastro, ConfirmarSemEntregadorDizOndeSeCadastra) {
    db.executar(QStringLiteral("delete from funcionarios"));
    abrir();
    ASSERT_EQ(form->cb_entregadores->count(), 0);
    atual(QStringLiteral("104"));
    dialogosTeste().limpar();
    form->bt_confirmar_entregador->Clicar();
    ASSERT_EQ(dialogosTeste().textos().size(), 1);
    const QString m = dialogosTeste().textos().front();
    EXPECT_EQ(m, Mensagem_Sem_Entregador());
    EXPECT_TRUE(m.startsWith(QStringLiteral("Nenhum entregador cadastrado.\n\nOs entregadores são cadastrados em "))) << m.toStdString();
    EXPECT_TRUE(m.contains(Onde_Cadastrar_Funcionario(QStringLiteral("Entregador")))) << m.toStdString();
    EXPECT_EQ(status(104), QStringLiteral("4 - PRONTO"));
    esperarPronto();
}

TEST_F(EntregadorSemCadastro, ComEntregadoresPedeOEscolhidoDaLista) {
    abrir();
    ASSERT_GT(form->cb_entregadores->count(), 0);
    form->cb_entregadores->setCurrentIndex(-1);
    atual(QStringLiteral("104"));
    dialogosTeste().limpar();
    form->bt_confirmar_entregador->Clicar();
    EXPECT_EQ(dialogosTeste().textos(), QStringList{QStringLiteral("Selecione o entregador na lista.")});
    EXPECT_EQ(status(104), QStringLiteral("4 - PRONTO"));
    esperarPronto();
}

} // namespace
