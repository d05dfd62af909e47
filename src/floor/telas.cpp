#include "floor/telas.h"

#include "floor/encerramento_mesa.h"
#include "floor/fechamento_balcao.h"
#include "sales/lancamento_mesa.h"
#include "sales/pagamento.h"
#include "sales/salao.h"
#include "floor/unit_comanda_restaurante.h"
#include "floor/unit_mesas.h"
#include "floor/unit_pdv_comanda.h"
#include "floor/venda_comanda.h"
#include "printing/conta_mesa.h"
#include "shell/comum/variaveis_globais.h"
#include "shell/inicio/configuracao_fiscal.h"
#include "shell/principal/registro_telas.h"
#include "shell/registro/estoque.h"

#include <QLineEdit>

void Registrar_Telas_Salao() {
    // The one tables map of the run, whoever opens it: the main window's tile, the day close
    // with open tables, the service menus.
    Registro_Telas().Registrar(QStringLiteral("Tform_mesas"), [](QWidget *pai) {
        Tform_mesas *f = Form_Mesas(pai);
        // Ctrl+B: the scale's weight replaces the quantity.
        f->Ler_Balanca = [f] {
            if (!Ler_Peso_Balanca_Configurada()) return;
            f->edit_Qtd->setText(Variaveis().dispositivos.Peso_Balanca);
            Variaveis().dispositivos.Peso_Balanca = QStringLiteral("0");
        };
        return f->exec();
    });
    // The order pad and the counter sale: created on demand, released when closed.
    Registro_Telas().Registrar(QStringLiteral("Tform_comanda_restaurante"), [](QWidget *pai) {
        Tform_comanda_restaurante f(pai);
        return f.exec();
    });
    Registro_Telas().Registrar(QStringLiteral("Tform_pdv_comanda"), [](QWidget *pai) {
        Tform_pdv_comanda f(pai);
        return f.exec();
    });
    // Once the schema is current: the closings that workstations left half-way are undone (their
    // payments off open tables and pads), then this workstation's launched items that never
    // reached the kitchen are printed.
    Registro_Tarefas().Registrar_Passo(TFaseInicio::Exibicao, QStringLiteral("Fechamentos interrompidos"), [] {
        Limpar_Fechamentos_Abandonados();
        Limpar_Comandas_Abandonadas();
    });
    // Stock moves of saves committed just before a workstation went down reach their products.
    Registro_Tarefas().Registrar_Passo(TFaseInicio::Exibicao, QStringLiteral("Estoque pendente"), [] { Aplicar_Estoque_Pendente(); });
    Registro_Tarefas().Registrar_Passo(TFaseInicio::Exibicao, QStringLiteral("Comandas de cozinha pendentes"),
                                       [] { Imprimir_Pendentes_Cozinha(); });
}

void Reiniciar_Salao() {
    Liberar_Form_Mesas();
    Reiniciar_Variaveis_Salao();
    Reiniciar_Fechamento();
    Reiniciar_Variaveis_Conta();
    Reiniciar_Venda_Comanda();
}
