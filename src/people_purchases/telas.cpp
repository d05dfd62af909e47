#include "people_purchases/telas.h"

#include "people_purchases/pessoas.h"
#include "people_purchases/procurar_clientes.h"
#include "people_purchases/unit_cad_bairros.h"
#include "people_purchases/unit_cad_cliente.h"
#include "people_purchases/unit_cad_fornecedor.h"
#include "people_purchases/unit_cad_funcionarios.h"
#include "people_purchases/unit_cad_natureza_operacao.h"
#include "people_purchases/unit_entrada_estoque.h"
#include "people_purchases/unit_importar_xml_compra.h"
#include "people_purchases/unit_nota_fiscal_compra.h"
#include "people_purchases/unit_procurar_clientes.h"
#include "shell/controles/unit_parametros.h"
#include "shell/principal/registro_telas.h"

#include <QComboBox>

namespace {
template <class Tela>
TAbrirTela cadastro() {
    // A new window at every showing, released when it closes.
    return [](QWidget *pai) {
        Tela f(pai);
        return f.exec();
    };
}

// The opener is the window that asks (or one of its parents): it names the mode and takes the pick.
template <class Tela>
TAbrirTela pesquisa() {
    return [](QWidget *pai) {
        TDestinoPesquisa *d = nullptr;
        for (QWidget *w = pai; w && !d; w = w->parentWidget()) d = dynamic_cast<TDestinoPesquisa *>(w);
        Tela f(pai, d);
        if (d) f.Hint = d->Modo_Pesquisa(QString::fromLatin1(Tela::staticMetaObject.className()));
        return f.exec();
    };
}
} // namespace

void Registrar_Telas_Pessoas() {
    TRegistroTelas &r = Registro_Telas();
    r.Registrar(QStringLiteral("Tform_cad_cliente"), cadastro<Tform_cad_cliente>());
    r.Registrar(QStringLiteral("Tform_cad_funcionarios"), cadastro<Tform_cad_funcionarios>());
    r.Registrar(QStringLiteral("Tform_procurar_funcionario"), pesquisa<Tform_procurar_funcionario>());
    r.Registrar(QStringLiteral("Tform_cad_fornecedor"), cadastro<Tform_cad_fornecedor>());
    r.Registrar(QStringLiteral("Tform_procurar_fornecedor"), pesquisa<Tform_procurar_fornecedor>());
    r.Registrar(QStringLiteral("Tform_cad_natureza_operacao"), cadastro<Tform_cad_natureza_operacao>());
    r.Registrar(QStringLiteral("Tform_entrada_estoque"), cadastro<Tform_entrada_estoque>());
    r.Registrar(QStringLiteral("Tform_entrada_estoque_imprimir"), cadastro<Tform_entrada_estoque_imprimir>());
    // The registers menu's "Nota Fiscal Compra".
    r.Registrar(QStringLiteral("Tform_nota_fiscal_compra"), cadastro<Tform_nota_fiscal_compra>());
    // Its XML import, invoice list and mirror print.
    Registrar_Nota_Compra_Xml();
    // The district register of the main window, the registers menu, the customer register and the
    // delivery dialogs.
    r.Registrar(QStringLiteral("Tform_cad_bairros"), cadastro<Tform_cad_bairros>());
    // The report parameter dialog's ". . ." (its Hint "CLIENTES"): the picked name fills its list.
    Tform_parametros::Procurar_Clientes = [](QComboBox *lista) {
        Tform_procurar_clientes f(lista ? lista->window() : nullptr);
        f.Hint = QStringLiteral("PARAMETROS");
        if (f.exec() != QDialog::Accepted || !f.Escolhido()) return;
        const QString nome = f.Escolhido()->nome;
        int i = lista->findText(nome);
        if (i < 0) {
            lista->addItem(nome);
            i = lista->count() - 1;
        }
        lista->setCurrentIndex(i);
    };
}

void Reiniciar_Pessoas_Estado() {
    Reiniciar_Pessoas();
    Reiniciar_Delivery();
    Reiniciar_Nota_Compra();
}
