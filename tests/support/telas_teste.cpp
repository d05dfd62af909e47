/*
 * Puts the program's shared state back to a known start before a test and lets tests replace real
 * screens with recorders. Reiniciar_Estado_Programa first resets the shell's variables, then
 * empties the screen and task registries, then has the modules register their screens again, some
 * after a reset of their own state. TelasGravadas writes over entries in that same registry, so it
 * has to be built after the reset, which would otherwise discard its handlers.
 */
#include "support/telas_teste.h"

#include "catalogue/telas.h"
#include "fiscal_issuing/emissao_fiscal.h"
#include "fiscal_issuing/telas.h"
#include "floor/telas.h"
#include "cash_finance/telas.h"
#include "online_orders/agendador.h"
#include "online_orders/api/estado_pedidos_online.h"
#include "online_orders/ponte_comanda.h"
#include "online_orders/telas.h"
#include "delivery/telas.h"
#include "people_purchases/telas.h"
#include "order_board/telas.h"
#include "printing/telas.h"
#include "sales/telas.h"
#include "sales_documents/telas.h"
#include "settings/telas.h"
#include "shell/banco/chave_primaria.h"
#include "shell/banco/dm2.h"
#include "shell/controles/unit_espera_externa.h"
#include "shell/banco/nuvem.h"
#include "shell/comum/variaveis_globais.h"
#include "shell/principal/navegacao.h"
#include "shell/principal/registro_telas.h"
#include "shell/registro/envio_nuvem.h"
#include "shell/banco/modo_nuvem.h"
#include "support/dialogos_teste.h"

// A screen left out of this list keeps its earlier registration, so a test using the default names
// would open the real one.
QStringList Telas_Da_Navegacao() {
    return {QStringLiteral("Tform_abertura_caixa"),      QStringLiteral("Tform_backup_restore"),
            QStringLiteral("Tform_cad_bairros"),         QStringLiteral("Tform_cad_cliente"),
            QStringLiteral("Tform_cadastrar_operador"),  QStringLiteral("Tform_comanda_restaurante"),
            QStringLiteral("Tform_configuracoes"),       QStringLiteral("Tform_contingencia"),
            QStringLiteral("Tform_delivery"),            QStringLiteral("Tform_encerramento_caixa"),
            QStringLiteral("Tform_fechamento_caixa"),    QStringLiteral("Tform_gerar_qrcode"),
            QStringLiteral("Tform_gerar_xml"),           QStringLiteral("Tform_inutilizar_nota"),
            QStringLiteral("Tform_menu_atendimento"),    QStringLiteral("Tform_menu_atendimento_store"),
            QStringLiteral("Tform_menu_cadastro"),       QStringLiteral("Tform_menu_cadastro_pizza"),
            QStringLiteral("Tform_menu_caixa"),          QStringLiteral("Tform_menu_financeiro"),
            QStringLiteral("Tform_menu_fundo_caixa"),    QStringLiteral("Tform_menu_relatorios"),
            QStringLiteral("Tform_menu_sistema"),        QStringLiteral("Tform_mesas"),
            QStringLiteral("Tform_movimento_caixa"),     QStringLiteral("Tform_nota_fiscal_eletronica"),
            QStringLiteral("Tform_orcamento"),           QStringLiteral("Tform_pdv_comanda"),
            QStringLiteral("Tform_pedido_venda"),        QStringLiteral("Tform_pedidos"),
            QStringLiteral("Tform_produtos"),            QStringLiteral("Tform_produtos_store"),
            QStringLiteral("Tform_tela_servidor")};
}

TelasGravadas::TelasGravadas(const QStringList &nomes) {
    // Each handler holds a pointer to this object, and nothing here unregisters it: the object
    // must stay alive and in place while its screens can be opened.
    for (const QString &n : nomes)
        Registro_Telas().Registrar(n, [this, n](QWidget *) {
            // Repeated openings are all kept, in order: the same screen opened twice gives two
            // entries. The answer is read at each call, so a test can change resposta between
            // openings.
            abertas << n;
            return resposta;
        });
}

void Reiniciar_Estado_Programa() {
    dialogosTeste().limpar();
    // No data container, and no shared queries bound to one, survives from an earlier test.
    Liberar_Queries();
    // The sending thread of the last test lets its connections go; a test reads the cloud right
    // after a save, so a save waits for its rows to be sent (the timing tests set the program's
    // own wait).
    Encerrar_Envio_Nuvem();
    Espera_Envio_Nuvem_Ms() = 20000;
    // Comes after the queries are released and the sending thread is ended. Only the pointer is
    // cleared; nothing is deleted here.
    DM2 = nullptr;
    Reiniciar_Variaveis();
    // An empty observer replaces one an earlier test may have set, which could refer to that
    // test's local variables.
    Observar_Aviso_Espera({});
    Definir_Atraso_Aviso_Espera(1000);
    // Assigning a fresh value returns every field to its default, including fields added later.
    Modo_Nuvem() = TModoNuvem{};
    Navegacao_Vars() = TVarNavegacao{};
    Registro_Telas().Limpar();
    Registro_Tarefas().Limpar();
    Registrar_Telas_Shell();
    Registrar_Telas_Impressao();
    Registrar_Telas_Catalogo();
    Registrar_Telas_Vendas();
    Reiniciar_Salao();
    Registrar_Telas_Salao();
    Registrar_Telas_Caixa();
    // The online orders state, scheduler and order bridge are all reset before that module
    // registers its screens; keep the same order for a module added here.
    Reiniciar_Pedidos_Online_Vars();
    Reiniciar_Agendador();
    Reiniciar_Ponte_Comanda();
    Registrar_Telas_Pedidos_Online();
    Reiniciar_Delivery_Estado();
    Registrar_Telas_Delivery();
    Reiniciar_Pessoas_Estado();
    Registrar_Telas_Pessoas();
    Reiniciar_Telas_Quadro_Pedidos();
    Registrar_Telas_Quadro_Pedidos();
    Reiniciar_Emissao();
    Registrar_Telas_Emissao_Fiscal();
    Registrar_Telas_Configuracoes();
    Reiniciar_Documentos_Estado();
    Registrar_Telas_Documentos();
}
