#include "floor/telas.h"

#include "floor/encerramento_mesa.h"
#include "floor/fechamento_balcao.h"
#include "sales/lancamento_mesa.h"
#include "sales/pagamento.h"
#include "sales/reserva_fechamento.h"
#include "sales/salao.h"
#include "floor/unit_buscar_cliente.h"
#include "floor/unit_comanda_restaurante.h"
#include "floor/unit_menu_atendimento.h"
#include "floor/unit_mesas.h"
#include "floor/unit_mesas_contas_fechadas.h"
#include "floor/unit_pdv_comanda.h"
#include "floor/unit_pdv_notas_restaurante.h"
#include "cash_finance/titulos.h"
#include "printing/recibo_pdv.h"
#include "shell/controles/unit_sombra.h"
#include "floor/venda_comanda.h"
#include "printing/conta_mesa.h"
#include "shell/comum/variaveis_globais.h"
#include "shell/inicio/configuracao_fiscal.h"
#include "shell/principal/registro_telas.h"
#include "shell/registro/estoque.h"

#include <QComboBox>
#include <QLineEdit>

namespace {

// A dialog of the ordering screens over overlay 3 at `opacidade`.
int sobreSombra(QDialog &f, int opacidade) {
    Tform_sombra *s = Sombra(3);
    if (s) {
        s->show();
        s->definirOpacidade(opacidade);
    }
    int r = QDialog::Rejected;
    try {
        r = f.exec();
    } catch (...) {
        if (s) s->hide();
        throw;
    }
    if (s) s->hide();
    return r;
}

} // namespace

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
    // Once the schema is current: this workstation's lease starts (before it can hold any row),
    // the closings that workstations left half-way are undone (their payments off open tables
    // and pads), then this workstation's launched items that never reached the kitchen are
    // printed.
    Registro_Tarefas().Registrar_Passo(TFaseInicio::Exibicao, QStringLiteral("Fechamentos interrompidos"), [] {
        Iniciar_Renovacao_Estacao();
        Limpar_Fechamentos_Abandonados();
        Limpar_Comandas_Abandonadas();
    });
    // Stock moves of saves committed just before a workstation went down reach their products.
    Registro_Tarefas().Registrar_Passo(TFaseInicio::Exibicao, QStringLiteral("Estoque pendente"), [] { Aplicar_Estoque_Pendente(); });
    Registro_Tarefas().Registrar_Passo(TFaseInicio::Exibicao, QStringLiteral("Comandas de cozinha pendentes"),
                                       [] { Imprimir_Pendentes_Cozinha(true); });
    // The service menus of the two editions ("Atendimento (4)").
    Registro_Telas().Registrar(QStringLiteral("Tform_menu_atendimento"), [](QWidget *pai) {
        Tform_menu_atendimento f(pai);
        return f.exec();
    });
    Registro_Telas().Registrar(QStringLiteral("Tform_menu_atendimento_store"), [](QWidget *pai) {
        Tform_menu_atendimento_store f(pai);
        return f.exec();
    });
    // The order pad's sales with their coupons (F5) and its customer names (Ctrl+P).
    Registro_Telas().Registrar(QStringLiteral("Tform_pdv_notas_restaurante"), [](QWidget *pai) {
        Tform_pdv_notas_restaurante f(pai);
        return sobreSombra(f, 240);
    });
    Registro_Telas().Registrar(QStringLiteral("Tform_buscar_cliente_COMANDA"), [](QWidget *pai) {
        Tform_buscar_cliente_COMANDA f(pai);
        f.Hint = QStringLiteral("COMANDA");
        auto *comanda = qobject_cast<Tform_comanda_restaurante *>(pai);
        if (comanda)
            f.Ao_Escolher = [comanda](const QString &numero) {
                comanda->edit_comanda->setText(numero);
                comanda->edit_comandaExit();
                comanda->edit_codigo->setFocus();
                comanda->edit_codigo->selectAll();
            };
        return sobreSombra(f, 240);
    });
    // The tables map opens these two itself; by name they open over the one map of the run.
    Registro_Telas().Registrar(QStringLiteral("Tform_mesas_contas_fechadas"), [](QWidget *pai) {
        Tform_mesas_contas_fechadas f(pai);
        f.Hint = QString::number(Salao().Cd_Pedido_Mesa);
        return sobreSombra(f, 220);
    });
    Registro_Telas().Registrar(QStringLiteral("Tform_buscar_cliente"), [](QWidget *pai) {
        Tform_buscar_cliente f(pai);
        f.Ao_Escolher = [](const QString &numero) {
            if (Tform_mesas *m = Form_Mesas_Existente()) {
                m->Combo_Mesa->setEditText(numero);
                m->Combo_MesaExit();
                m->edit_Codigo->setFocus();
                m->edit_Codigo->selectAll();
            }
        };
        return sobreSombra(f, 220);
    });
    // The finance title lists reprint order-pad and counter sales with their receipts, in the
    // width of IMPRESSAO_TAMANHO.
    Reimpressoes_Venda().Comanda = [](qint64 cd_pedido) {
        Imprimir_Recibo_Pdv_Tamanho(TipoReciboPdv::Comanda, QString::number(cd_pedido), Variaveis_Conta());
    };
    Reimpressoes_Venda().Pdv = [](qint64 cd_pedido) {
        Imprimir_Recibo_Pdv_Tamanho(TipoReciboPdv::Balcao, QString::number(cd_pedido), Variaveis_Conta());
    };
}

void Reiniciar_Salao() {
    Liberar_Form_Mesas();
    Reiniciar_Variaveis_Salao();
    Reiniciar_Fechamento();
    Reiniciar_Variaveis_Conta();
    Reiniciar_Venda_Comanda();
}
