#include "catalogue/telas.h"

#include "catalogue/unit_grupos.h"
#include "catalogue/unit_produtos.h"
#include "shell/principal/registro_telas.h"

namespace {
template <class Tela>
TAbrirTela cadastro() {
    // A new window at every showing, released when it closes.
    return [](QWidget *pai) {
        Tela f(pai);
        return f.exec();
    };
}
} // namespace

void Registrar_Telas_Catalogo() {
    TRegistroTelas &r = Registro_Telas();
    r.Registrar(QStringLiteral("Tform_grupos"), cadastro<Tform_grupos>());
    r.Registrar(QStringLiteral("Tform_grupos_store"), cadastro<Tform_grupos_store>());
    r.Registrar(QStringLiteral("Tform_produtos"), cadastro<Tform_produtos>());
}
