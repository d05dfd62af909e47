/*
 * Connects the fiscal module to the shell at start-up, in one function that keeps no state of its
 * own. It first fills the hooks that other code calls later: the consumer question, the NFC-e
 * issuer, the NF-e commands, the send that follows a save and the list for a return note. Then it
 * files its screens in the shell's registry under their class names, each with a lambda that
 * builds the screen only when called.
 */
#include "fiscal_issuing/telas.h"

#include "fiscal_issuing/administration/unit_contingencia.h"
#include "fiscal_issuing/administration/unit_contingencia_relacao.h"
#include "fiscal_issuing/administration/unit_pdv_notas.h"
#include "fiscal_issuing/emissao_nfce.h"
#include "fiscal_issuing/nfe_screen/gerar_nfe.h"
#include "fiscal_issuing/nfe_screen/gravar_nfe.h"
#include "fiscal_issuing/nfe_screen/unit_abrir_nota_eletronica.h"
#include "fiscal_issuing/nfe_screen/unit_cad_transportadora.h"
#include "fiscal_issuing/nfe_screen/unit_nfe_comandos.h"
#include "fiscal_issuing/nfe_screen/unit_nota_fiscal_eletronica.h"
#include "fiscal_issuing/unit_cpf_cnpj.h"
#include "fiscal_issuing/unit_gerar_xml.h"
#include "fiscal_issuing/unit_inutilizar_nota.h"
#include "shell/principal/registro_telas.h"

void Registrar_Telas_Emissao_Fiscal() {
    // Only the order number is passed on, so the dialog opens with the default null parent.
    Definir_Pergunta_Consumidor([](qint64 pedido) { Identificar_Consumidor(pedido); });
    Instalar_Emissor_NFCe();
    Instalar_Comandos_Nfe();
    // The saved note goes on to its build and send; a return note picks the note it returns from
    // the saved list.
    TGravar_NFe::Enviar_Nota = [](Tform_nota_fiscal_eletronica &tela) { return Gerar_NFe(tela); };
    // Hint is set before exec so that it is in place when the list shows; the same form registered
    // further down opens without it.
    Abrir_Notas_Devolucao = [](QWidget *pai) {
        Tform_abrir_nota_eletronica lista(pai);
        lista.Hint = QStringLiteral("DEVOLUCAO");
        lista.exec();
    };
    // The key is the text an opener has to ask for, so the two must change together. The form
    // lives on the lambda's stack: it is destroyed once exec returns, and the next opening starts
    // from a new one.
    Registro_Telas().Registrar(QStringLiteral("Tform_inutilizar_nota"), [](QWidget *pai) {
        Tform_inutilizar_nota f(pai);
        return f.exec();
    });
    Registro_Telas().Registrar(QStringLiteral("Tform_gerar_xml"), [](QWidget *pai) {
        Tform_gerar_xml f(pai);
        return f.exec();
    });
    Registro_Telas().Registrar(QStringLiteral("Tform_contingencia"), [](QWidget *pai) {
        Tform_contingencia f(pai);
        return f.exec();
    });
    Registro_Telas().Registrar(QStringLiteral("Tform_contingencia_relacao"), [](QWidget *pai) {
        Tform_contingencia_relacao f(pai);
        return f.exec();
    });
    Registro_Telas().Registrar(QStringLiteral("Tform_pdv_notas"), [](QWidget *pai) {
        Tform_pdv_notas f(pai);
        return f.exec();
    });
    Registro_Telas().Registrar(QStringLiteral("Tform_nota_fiscal_eletronica"), [](QWidget *pai) {
        Tform_nota_fiscal_eletronica f(pai);
        return f.exec();
    });
    Registro_Telas().Registrar(QStringLiteral("Tform_abrir_nota_eletronica"), [](QWidget *pai) {
        Tform_abrir_nota_eletronica f(pai);
        return f.exec();
    });
    Registro_Telas().Registrar(QStringLiteral("Tform_cad_transportadora"), [](QWidget *pai) {
        Tform_cad_transportadora f(pai);
        return f.exec();
    });
}
