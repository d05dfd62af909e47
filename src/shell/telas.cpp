// The shell's own screens in the screen registry. Screens of the subsystems built on the shell
// register themselves from their own folders.
#include "shell/principal/registro_telas.h"

#include "shell/controles/aviso_sem_foco.h"
#include <memory>

#include "shell/backup/nuvem_restaurada.h"
#include "shell/backup/unit_backup_restore.h"
#include "shell/banco/movimento.h"
#include "shell/principal/encerramento.h"
#include "shell/controles/unit_gerar_qrcode.h"
#include "shell/inicio/unit_dados_empresa.h"
#include "shell/inicio/unit_tela_servidor.h"
#include "shell/operadores/unit_cadastrar_operador.h"
#include "shell/operadores/unit_login.h"
#include "shell/principal/navegacao.h"
#include "shell/principal/unit_menu_sistema.h"
#include "shell/principal/unit_msg_AVISO.h"
#include "shell/controles/unit_sombra.h"

namespace {

template <class Tela>
TAbrirTela simples() {
    return [](QWidget *pai) {
        Tela f(pai);
        return f.exec();
    };
}

}  // namespace

void Registrar_Telas_Shell() {
    TRegistroTelas &r = Registro_Telas();
    Servicos_Dia() = {};
    Servicos_Dia().Mover_Dados_Para_TabMov = [] { Mover_Dados_Para_TabMov(); };
    Servicos_Dia().Procedimentos_encerrar_caixa = [] { Procedimentos_encerrar_caixa(); };
    r.Registrar(QStringLiteral("Tform_menu_sistema"), simples<Tform_menu_sistema>());
    r.Registrar(QStringLiteral("Tform_cadastrar_operador"), simples<Tform_cadastrar_operador>());
    // The ordering screens' "Login (F4)": the operator changes; the main window's own login
    // (with its entries and labels) is its "Login (8)".
    r.Registrar(QStringLiteral("Tform_login"), simples<Tform_login>());
    r.Registrar(QStringLiteral("Tform_backup_restore"), simples<Tform_backup_restore>());
    Registrar_Nuvem_Restaurada();
    r.Registrar(QStringLiteral("Tform_gerar_qrcode"), simples<Tform_gerar_qrcode>());
    // The connection warning over overlay 5, with the panel Navegacao_Vars().Aviso_Painel names.
    // While the operator types in another window, the warning shows without taking the keyboard.
    r.Registrar(QStringLiteral("Tform_tela_AVISO"), [](QWidget *pai) {
        auto *f = new Tform_tela_AVISO(pai);
        (Navegacao_Vars().Aviso_Painel == 2 ? f->p_msg2 : f->p_msg1)->show();
        if (!pai && Exibir_Sem_Tomar_Teclado(f)) return int(QDialog::Accepted);
        std::unique_ptr<Tform_tela_AVISO> dono(f);
        Tform_sombra *sombra = Sombra(5);
        if (sombra) {
            sombra->show();
            sombra->definirOpacidade(240);
        }
        const int r = f->exec();
        if (sombra) sombra->hide();
        return r;
    });
    r.Registrar(QStringLiteral("Tform_tela_servidor"), [](QWidget *pai) {
        // The set-up writes the network role into the business-day store of the running program.
        if (!Armazem_Movimento()) return 0;
        Tform_tela_servidor f(*Armazem_Movimento(), pai);
        return f.exec();
    });
    r.Registrar(QStringLiteral("Tform_dados_empresa"), [](QWidget *pai) {
        if (!Armazem_Movimento()) return 0;
        Tform_dados_empresa f(*Armazem_Movimento(), pai);
        return f.exec();
    });
}
