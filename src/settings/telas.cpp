#include "settings/telas.h"

#include "fiscal_engine/telas/unit_selecionar_certificado.h"
#include "settings/unit_config_pdv.h"
#include "settings/unit_configuracoes.h"
#include "settings/unit_corpo_email.h"
#include "settings/unit_toledo_e_filizola.h"
#include "shell/banco/dm2.h"
#include "shell/controles/unit_sombra.h"
#include "shell/principal/registro_telas.h"

namespace {

// Shown over a dimming overlay, released when it closes.
template <class Tela, class... Args>
int sobreSombra(int sombra, int opacidade, Args &&...args) {
    Tform_sombra *s = Sombra(sombra);
    if (s) {
        s->show();
        s->definirOpacidade(opacidade);
    }
    int r = 0;
    try {
        Tela f(std::forward<Args>(args)...);
        r = f.exec();
    } catch (...) {
        if (s) s->hide();
        throw;
    }
    if (s) s->hide();
    return r;
}

} // namespace

void Registrar_Telas_Configuracoes() {
    // The certificate button of the settings screen lists the certificate folder in this chooser.
    Instalar_Seletor_Certificado();
    TRegistroTelas &r = Registro_Telas();
    // The main window and the system menu show their own overlay before asking for it.
    r.Registrar(QStringLiteral("Tform_configuracoes"), [](QWidget *pai) {
        if (!DM2) return 0;
        Tform_configuracoes f(*DM2, pai);
        return f.exec();
    });
    // Ctrl+F of the counter-sale and order-pad screens.
    r.Registrar(QStringLiteral("Tform_config_pdv"), [](QWidget *pai) { return sobreSombra<Tform_config_pdv>(3, 240, pai); });
    r.Registrar(QStringLiteral("Tform_corpo_email"),
                [](QWidget *pai) { return DM2 ? sobreSombra<Tform_corpo_email>(3, 255, *DM2, pai) : 0; });
    // "Exportar Balança" of both product registers (they show the overlay themselves).
    r.Registrar(QStringLiteral("Tform_toledo_e_filizola"), [](QWidget *pai) {
        Tform_toledo_e_filizola f(pai);
        return f.exec();
    });
}
