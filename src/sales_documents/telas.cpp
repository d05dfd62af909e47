#include "sales_documents/telas.h"

#include "fiscal_issuing/nfe_screen/unit_nota_fiscal_eletronica.h"
#include "floor/unit_comanda_restaurante_fim.h"
#include "floor/unit_pdv_comanda.h"
#include "people_purchases/pessoas.h"
#include "people_purchases/unit_cad_funcionarios.h"
#include "sales/dialogos_fechamento.h"
#include "sales/produto_touch.h"
#include "sales_documents/pedido_venda.h"
#include "sales_documents/unit_abrir_documento.h"
#include "sales_documents/unit_gravar_pedido.h"
#include "sales_documents/unit_imp_orcamento.h"
#include "sales_documents/unit_imp_pedido.h"
#include "sales_documents/unit_nota_pendente_carne.h"
#include "sales_documents/unit_orcamento.h"
#include "sales_documents/unit_pedido_venda.h"
#include "sales_documents/unit_procurar_1produto.h"
#include "sales_documents/unit_selecionar_vendedor.h"
#include "shell/controles/unit_sombra.h"
#include "shell/principal/registro_telas.h"

#include <QLineEdit>

namespace {

template <class Tela>
TAbrirTela tela() {
    // A new window at every showing, released when it closes.
    return [](QWidget *pai) {
        Tela f(pai);
        return f.exec();
    };
}

// The ordering screen among the windows that ask (the delivery screen, or the touch browser it
// opened), which receives the product.
TDestinoUmProduto *destinoUmProduto(QWidget *pai) {
    for (QWidget *w = pai; w; w = w->parentWidget())
        if (auto *d = dynamic_cast<TDestinoUmProduto *>(w)) return d;
    return nullptr;
}

int abrirUmProduto(QWidget *pai) {
    Tform_1produto f(pai, destinoUmProduto(pai));
    const TPedidoUmProduto pedido = Pedido_Um_Produto();
    Pedido_Um_Produto() = {};
    if (pedido.codigo.isEmpty()) {
        // The delivery screen's "Buscar por produto (F6)": its own call shows the overlay.
        f.Hint = QStringLiteral("1PROD");
        return f.exec();
    }
    // A product button of the touch browser: the product is loaded and the note comes next.
    f.edit_codigo->setText(pedido.codigo);
    f.Chamar_Produto();
    f.Hint = pedido.Hint.isEmpty() ? QStringLiteral("memo_obs.SetFocus") : pedido.Hint;
    return Exibir_Sobre_Sombra(f, 2);
}

template <class Tela>
Tela *opener(QWidget *pai) {
    for (QWidget *w = pai; w; w = w->parentWidget())
        if (auto *t = dynamic_cast<Tela *>(w)) return t;
    return nullptr;
}

// The saved quotes, loaded into the screen that asked: a new sales order, the counter sale, a
// new NF-e, or the quote screen itself.
int abrirOrcamento(QWidget *pai) {
    Tform_abrir_orcamento d(pai);
    if (auto *pdv = opener<Tform_pdv_comanda>(pai)) {
        d.Hint = QStringLiteral("PDV");
        d.Ao_Escolher = [pdv](qint64 n) { pdv->carregar_nota_orcamento(n); };
    } else if (auto *nfe = opener<Tform_nota_fiscal_eletronica>(pai)) {
        d.Hint = QStringLiteral("NFE");
        d.Ao_Escolher = [nfe](qint64 n) { nfe->Nova_Nota_Do_Orcamento(n); };
    } else if (auto *pedido = opener<Tform_pedido_venda>(pai)) {
        d.Hint = QStringLiteral("PEDIDO");
        d.Ao_Escolher = [pedido](qint64 n) {
            pedido->bt_novoClick();
            pedido->carregar_nota_orcamento(n);
        };
    } else {
        d.Ao_Escolher = [](qint64 n) {
            if (Tform_orcamento *o = Tform_orcamento::Atual()) {
                o->bt_novoClick();
                o->carregar_nota(n);
            }
        };
    }
    return d.exec();
}

// The sales orders, loaded into a new NF-e or into the sales order screen.
int abrirPedido(QWidget *pai) {
    Tform_abrir_pedido d(pai);
    if (auto *nfe = opener<Tform_nota_fiscal_eletronica>(pai)) {
        d.Hint = QStringLiteral("NFE");
        d.Ao_Escolher = [nfe](qint64 n) { nfe->Nova_Nota_Do_Pedido(n); };
    } else {
        d.Ao_Escolher = [](qint64 n) {
            if (Tform_pedido_venda *p = Tform_pedido_venda::Atual()) {
                p->bt_novoClick();
                p->carregar_nota(n);
            }
        };
    }
    return d.exec();
}

} // namespace

void Registrar_Telas_Documentos() {
    TRegistroTelas &r = Registro_Telas();
    // The service menus' "Pedido de Venda", the main window's "PEDIDO DE VENDA" tile and the Store
    // edition's "Pedidos (5)".
    r.Registrar(QStringLiteral("Tform_pedido_venda"), tela<Tform_pedido_venda>());
    // The service menus' "Orçamento" and the main window's "ORÇAMENTO" tile.
    r.Registrar(QStringLiteral("Tform_orcamento"), tela<Tform_orcamento>());
    // "Abrir (F4)" of the quote screen, "Abrir Orçamento (F7)" of the sales order and the counter
    // sale, and the NF-e screen's quote button.
    r.Registrar(QStringLiteral("Tform_abrir_orcamento"), abrirOrcamento);
    // "Abrir (F4)" of the sales order and the NF-e screen's order button.
    r.Registrar(QStringLiteral("Tform_abrir_pedido"), abrirPedido);
    Tform_pedido_venda::Gravar_Pedido = Gravar_Pedido_Tela;
    Tform_pedido_venda::Cancelar_Pedido = Cancelar_Pedido_Tela;
    // The print dialogs of the document whose number is on the screen.
    r.Registrar(QStringLiteral("Tform_imp_pedido"), [](QWidget *pai) {
        Tform_imp_pedido f(Documentos().Cd_Nota_Atual, pai);
        return f.exec();
    });
    r.Registrar(QStringLiteral("Tform_imp_orcamento"), [](QWidget *pai) {
        // The quote screen prints the quote it holds (the one just saved, when it asks after a save).
        const Tform_orcamento *o = opener<Tform_orcamento>(pai);
        Tform_imp_orcamento f(o ? o->Cd_Nota_Atual : Documentos().Cd_Nota_Atual, pai);
        return f.exec();
    });
    // The counter sale's salesperson.
    r.Registrar(QStringLiteral("Tform_selecionar_vendedor"), tela<Tform_selecionar_vendedor>());
    // The delivery screen's F6 and the touch browser's product buttons.
    r.Registrar(QStringLiteral("Tform_1produto"), abrirUmProduto);

    // The closings of tables, order pads, counter sales and delivery orders.
    TDialogosFechamento &d = Dialogos_Fechamento();
    d.Nota_Pendente = [](QWidget *pai, const QString &cliente, const QString &valor, const QString &hint) -> std::optional<Currency> {
        Tform_nota_pendente_carne n(pai);
        n.Hint = hint;
        // The order pad's closing holds the pad it closes.
        for (QWidget *w = pai; w; w = w->parentWidget())
            if (auto *f = dynamic_cast<Tform_comanda_restaurante_fim *>(w)) n.Cd_Pedido_Comanda = f->Cd_Comanda_Atual;
        n.lb_cliente->setText(cliente);
        n.edit_valor->setText(Texto_Moeda(valor));
        if (Exibir_Sobre_Sombra(n, 4) != QDialog::Accepted || !n.Resultado()) return std::nullopt;
        return Valor_Pedido(n.edit_valor->text());
    };
    d.Procurar_Funcionario = [](QWidget *pai) -> std::optional<QString> {
        Pessoas().Retorno_Pesquisa.clear();
        Tform_procurar_funcionario f(pai);
        f.Hint = QStringLiteral("LANC_FUNCIONARIO");
        if (f.exec() != QDialog::Accepted || Pessoas().Retorno_Pesquisa.trimmed().isEmpty()) return std::nullopt;
        return Pessoas().Retorno_Pesquisa.trimmed();
    };
}

void Reiniciar_Documentos_Estado() {
    Reiniciar_Documentos();
    Dialogos_Fechamento() = TDialogosFechamento{};
    Tform_pedido_venda::Gravar_Pedido = nullptr;
    Tform_pedido_venda::Cancelar_Pedido = nullptr;
}
