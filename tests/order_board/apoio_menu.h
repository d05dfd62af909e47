#pragma once
// The order action menu opened through the board on a seeded business day: the test's answers to
// the permission prompt and the courier picker, and what became of the menu.

#include "order_board/apoio_quadro.h"

#include "order_board/unit_menu_pedidos.h"
#include "order_board/unit_pedidos.h"
#include "shell/apoio/inicio_apoio.h"

#include <QTableView>

#include <functional>
#include <optional>

class MenuPedidos : public QuadroTeste {
protected:
    void SetUp() override {
        QuadroTeste::SetUp();
        if (HasFatalFailure()) return;
        semearDia();
        form = std::make_unique<Tform_pedidos>();
        form->show();
        QApplication::processEvents();
    }
    void TearDown() override {
        form.reset();
        QuadroTeste::TearDown();
    }
    void linha(int aba, const QString &chave) {
        form->PageControl1->setCurrentIndex(aba);
        QApplication::processEvents();
        const int l = form->modelos[aba]->Linha(chave);
        ASSERT_GE(l, 0) << chave.toStdString();
        form->grades[aba]->setCurrentIndex(form->modelos[aba]->index(l, 0));
    }
    // The menu opened on the row through the board; `acao` runs once it shows, and the menu is
    // closed afterwards when the action left it open (recorded in `ficou_aberto`).
    void noMenu(int aba, const QString &chave, const std::function<void(Tform_menu_pedidos &)> &acao) {
        ficou_aberto = false;
        aberto = false;
        Quando_Abrir<Tform_menu_pedidos>([&](Tform_menu_pedidos &m) {
            aberto = true;
            m.Autorizar = [this](const QString &codigo) {
                pedidos_autorizacao << codigo;
                return autorizar;
            };
            m.Escolher_Entregador = [this](TItemEntregador *e) {
                if (!escolha) return false;
                *e = *escolha;
                return true;
            };
            acao(m);
            ficou_aberto = m.isVisible();
            if (ficou_aberto) m.reject();
        });
        linha(aba, chave);
        form->Abrir_Pedido_Da_Grade(aba);
        EXPECT_TRUE(aberto);
    }
    static bool visivel(const QWidget *w) { return !w->isHidden(); }

    std::unique_ptr<Tform_pedidos> form;
    bool aberto = false, ficou_aberto = false;
    bool autorizar = true;
    QStringList pedidos_autorizacao;
    std::optional<TItemEntregador> escolha;
};

