/*
 * Ties the catalogue's windows to the names by which the rest of the program opens them. Each name
 * is stored in Registro_Telas with a function that builds the window, runs it and returns the
 * result of exec. Most come from two templates: cadastro for windows that need only a parent, and
 * procura for searches that hand their answer back to the opener.
 */
#include "catalogue/telas.h"

#include "catalogue/unit_alterar_preco_pizza.h"
#include "catalogue/unit_cad_pizza_bordas.h"
#include "catalogue/unit_cad_pizza_precos.h"
#include "catalogue/unit_cad_pizza_sabores.h"
#include "catalogue/unit_cad_pizza_tamanho.h"
#include "catalogue/unit_complementos_opcionais.h"
#include "catalogue/unit_grupos.h"
#include "catalogue/unit_mais_vendidos.h"
#include "catalogue/unit_menu_cadastro.h"
#include "catalogue/unit_procurar_opcionais.h"
#include "catalogue/unit_procurar_produtos.h"
#include "catalogue/unit_produtos.h"
#include "catalogue/unit_produtos_store.h"
#include "catalogue/unit_promocao.h"
#include "shell/principal/registro_telas.h"

namespace {
// `Tela` must be constructible from a parent alone. The window lives on the stack, so its fields
// are gone after closing and only the value of exec comes back.
template <class Tela>
TAbrirTela cadastro() {
    // A new window at every showing, released when it closes.
    return [](QWidget *pai) {
        Tela f(pai);
        return f.exec();
    };
}

// `Tela` needs a constructor taking the parent and the target, plus a `Hint` member.
template <class Tela>
TAbrirTela procura() {
    return [](QWidget *pai) {
        // The opener names its mode and takes the answer.
        TDestinoProcura *d = Abridor_Da_Busca<TDestinoProcura>(pai);
        Tela f(pai, d);
        // The opener receives the window's class name, such as "Tform_procurar_pizza", and can
        // choose a mode for it. This must happen before exec; with no target the window still
        // opens, with `Hint` as constructed.
        if (d) f.Hint = d->Modo_Procura(QString::fromLatin1(Tela::staticMetaObject.className()));
        return f.exec();
    };
}
} // namespace

void Registrar_Telas_Catalogo() {
    TRegistroTelas &r = Registro_Telas();
    r.Registrar(QStringLiteral("Tform_grupos"), cadastro<Tform_grupos>());
    // The Store windows have names of their own, so both editions are registered side by side and
    // the name asked for decides.
    r.Registrar(QStringLiteral("Tform_grupos_store"), cadastro<Tform_grupos_store>());
    r.Registrar(QStringLiteral("Tform_produtos"), cadastro<Tform_produtos>());
    r.Registrar(QStringLiteral("Tform_produtos_store"), cadastro<Tform_produtos_store>());
    r.Registrar(QStringLiteral("Tform_promocao"), cadastro<Tform_promocao>());
    r.Registrar(QStringLiteral("Tform_mais_vendidos"), cadastro<Tform_mais_vendidos>());
    r.Registrar(QStringLiteral("Tform_menu_cadastro"), cadastro<Tform_menu_cadastro>());
    r.Registrar(QStringLiteral("Tform_menu_cadastro_pizza"), cadastro<Tform_menu_cadastro_pizza>());
    r.Registrar(QStringLiteral("Tform_complementos_opcionais"), cadastro<Tform_complementos_opcionais>());
    // This search gets only the parent, with no target and no `Hint`, unlike those made by
    // procura.
    r.Registrar(QStringLiteral("Tform_procurar_produtos"), [](QWidget *pai) {
        Tform_procurar_produtos f(pai);
        return f.exec();
    });
    r.Registrar(QStringLiteral("Tform_procurar_opcionais"), procura<Tform_procurar_opcionais>());
    r.Registrar(QStringLiteral("Tform_procurar_materia_prima"), procura<Tform_procurar_materia_prima>());
    r.Registrar(QStringLiteral("Tform_pizza_tamanho"), cadastro<Tform_pizza_tamanho>());
    r.Registrar(QStringLiteral("Tform_pizza_sabores"), cadastro<Tform_pizza_sabores>());
    r.Registrar(QStringLiteral("Tform_pizza_bordas"), cadastro<Tform_pizza_bordas>());
    r.Registrar(QStringLiteral("Tform_pizza_precos"), cadastro<Tform_pizza_precos>());
    r.Registrar(QStringLiteral("Tform_alterar_preco_pizza"), cadastro<Tform_alterar_preco_pizza>());
    r.Registrar(QStringLiteral("Tform_procurar_pizza"), procura<Tform_procurar_pizza>());
}
