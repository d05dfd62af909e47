#include "sales_documents/telas.h"

#include "floor/unit_comanda_restaurante_fim.h"
#include "people_purchases/pessoas.h"
#include "people_purchases/unit_cad_funcionarios.h"
#include "sales/dialogos_fechamento.h"
#include "sales/produto_touch.h"
#include "sales_documents/pedido_venda.h"
#include "sales_documents/unit_gravar_pedido.h"
#include "sales_documents/unit_imp_orcamento.h"
#include "sales_documents/unit_imp_pedido.h"
#include "sales_documents/unit_nota_pendente_carne.h"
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

} // namespace

void Registrar_Telas_Documentos() {
    TRegistroTelas &r = Registro_Telas();
    // The service menus' "Pedido de Venda", the main window's "PEDIDO DE VENDA" tile and the Store
    // edition's "Pedidos (5)".
    r.Registrar(QStringLiteral("Tform_pedido_venda"), tela<Tform_pedido_venda>());
    Tform_pedido_venda::Gravar_Pedido = Gravar_Pedido_Tela;
    Tform_pedido_venda::Cancelar_Pedido = Cancelar_Pedido_Tela;
    // The print dialogs of the document whose number is on the screen.
    r.Registrar(QStringLiteral("Tform_imp_pedido"), [](QWidget *pai) {
        Tform_imp_pedido f(Documentos().Cd_Nota_Atual, pai);
        return f.exec();
    });
    r.Registrar(QStringLiteral("Tform_imp_orcamento"), [](QWidget *pai) {
        Tform_imp_orcamento f(Documentos().Cd_Nota_Atual, pai);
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
