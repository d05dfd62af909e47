/*
 * Connects the online orders to the rest of the program: one call gives the order board its
 * callbacks and registers the dialogs by name, the start-up steps and the timer jobs. The iFood
 * status text reaches the labels by two paths. It is pushed through `escreverRotulos`, handed over
 * as a callback, and it is pulled by a one-second job that copies `Texto_Status_Ifood` into the
 * main window. Dialogs open modally and live for one call, except the new-order window, which may
 * stay open after its opener has returned.
 */
#include "online_orders/telas.h"

#include "shell/controles/aviso_sem_foco.h"
#include <memory>

#include "delivery/unit_delivery.h"
#include "online_orders/agendador.h"
#include "online_orders/api/ifood_cliente.h"
#include "online_orders/ifood_importacao.h"
#include "online_orders/pedidos_app.h"
#include "online_orders/ponte_comanda.h"
#include "online_orders/unit_novo_pedido.h"
#include "shell/banco/modo_nuvem.h"
#include "shell/banco/passos_nuvem_restaurada.h"
#include "shell/controles/unit_sombra.h"
#include "online_orders/ifood_turno.h"
#include "online_orders/unit_cancelamento_ifood.h"
#include "online_orders/unit_clientes_app.h"
#include "online_orders/unit_confirmar_pedido_app.h"
#include "online_orders/unit_pedidos_confirmar.h"
#include "order_board/quadro_pedidos.h"
#include "order_board/unit_pedidos.h"
#include "shell/comum/variaveis_globais.h"
#include "shell/principal/registro_telas.h"

#include <QApplication>
#include <QLabel>
#include <QWidget>

namespace {

// The main window is recognised by its exact class name, so its header is not needed here; a
// rename of that class must be repeated in these strings. Nothing happens while no such window
// exists.
void mostrarNaJanelaPrincipal() {
    for (QWidget *w : QApplication::topLevelWidgets())
        if (qstrcmp(w->metaObject()->className(), "Tform_principal") == 0) Mostrar_Status_Ifood(w);
}

// The turn's labels: the main window's iFood label, the order board's and the delivery screen's
// store labels.
void escreverRotulos(const QString &texto, bool so_principal) {
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (qstrcmp(w->metaObject()->className(), "Tform_principal") == 0) {
            if (QLabel *r = w->findChild<QLabel *>(QStringLiteral("lb_status"))) r->setText(texto);
        }
    }
    if (so_principal) return;
    // Searches all widgets, not just the top-level ones, because an order board or delivery screen
    // embedded in another window would otherwise be missed.
    for (QWidget *w : QApplication::allWidgets()) {
        if (auto *quadro = qobject_cast<Tform_pedidos *>(w); quadro && quadro->lb_loja) quadro->lb_loja->setText(texto);
        if (auto *entrega = qobject_cast<Tform_delivery *>(w); entrega && entrega->lb_status) entrega->lb_status->setText(texto);
    }
}

} // namespace

void Mostrar_Status_Ifood(QWidget *janela_principal) {
    if (!janela_principal) return;
    QLabel *rotulo = janela_principal->findChild<QLabel *>(QStringLiteral("lb_status"));
    const QString texto = Variaveis().ifood.Texto_Status_Ifood;
    // The one-second job comes through here, so the label is touched only when the text has
    // changed.
    if (rotulo && rotulo->text() != texto) rotulo->setText(texto);
}

namespace {
// A new window per opening, shown modally and freed when it closes.
template <class T> int abrirModal(QWidget *pai) {
    // The dialog lives on the stack, so only the result of `exec` outlives the call. Anything more
    // must be left in shared state, as the cancellation picker does with
    // `Codigo_Cancelamento_Ifood`.
    T f(pai);
    return f.exec();
}
} // namespace

void Registrar_Telas_Pedidos_Online() {
    Definir_Rotulos_Ifood(&escreverRotulos);
    // The order board, built below the intake, runs its automatic acceptance and "Confirmar todos"
    // through these.
    Servicos_Quadro().Aceitar_Pedidos_App = [] { Aceitar_Pedidos_App(); };
    Servicos_Quadro().Confirmar_Pedidos_iFood = [] { Confirmar_Pedidos_iFood(); };
    // A restore gives the app orders imported after its backup back to "Pedidos App".
    Registrar_Passo_Nuvem_Restaurada(QStringLiteral("pedidos_app"), [](TConexaoDireta &nuvem) {
        return Mensagem_Pedidos_App_Devolvidos(Devolver_Pedidos_App_Ausentes(nuvem));
    });
    Registro_Telas().Registrar(QStringLiteral("Tform_pedidos_confirmar"), abrirModal<Tform_pedidos_confirmar>);
    Registro_Telas().Registrar(QStringLiteral("Tform_cancelamento_ifood"), abrirModal<Tform_cancelamento_ifood>);
    Registro_Telas().Registrar(QStringLiteral("Tform_confirmar_pedido_APP"), abrirModal<Tform_confirmar_pedido_APP>);
    Registro_Telas().Registrar(QStringLiteral("Tform_clientes_app"), abrirModal<Tform_clientes_app>);
    Registro_Tarefas().Registrar_Passo(TFaseInicio::Criacao, QStringLiteral("Estado do iFood"), [] { Iniciar_Estado_Ifood(); });
    // The state is prepared in the creation phase and shown in the display phase. If the main
    // window or its label is not there yet, this step does nothing and the one-second job fills
    // the label later.
    Registro_Tarefas().Registrar_Passo(TFaseInicio::Exibicao, QStringLiteral("Rótulo do iFood"), [] { mostrarNaJanelaPrincipal(); });
    Registro_Tarefas().Registrar_Tarefa(kTimer1Segundo, QStringLiteral("Rótulo do iFood"), [] { mostrarNaJanelaPrincipal(); });
    // Raised by the scheduler: while the operator types in another window it does not take the
    // keyboard.
    Registro_Telas().Registrar(QStringLiteral("Tform_tela_NOVO_PEDIDO"), [](QWidget *pai) {
        // Allocated on the heap because its lifetime depends on how it is shown below.
        auto *f = new Tform_tela_NOVO_PEDIDO(Pedidos_Aguardando_Popup(), pai);
        // Tried only without a parent. On success the window is still open when this returns, so
        // no owner may be attached to it here; `Accepted` then means that it was shown, not that
        // the operator answered.
        if (!pai && Exibir_Sem_Tomar_Teclado(f)) return int(QDialog::Accepted);
        // From here on the window is modal and is deleted when the function returns.
        std::unique_ptr<Tform_tela_NOVO_PEDIDO> dono(f);
        // The shade may be null, hence the checks. It is hidden only after `exec` returns, so it
        // stays up as long as the dialog does.
        Tform_sombra *sombra = Sombra(5);
        if (sombra) {
            sombra->show();
            sombra->definirOpacidade(240);
        }
        const int r = f->exec();
        if (sombra) sombra->hide();
        return r;
    });
    // The start-up's internet test left the online flag set: the worker starts.
    Registro_Tarefas().Registrar_Passo(TFaseInicio::Criacao, QStringLiteral("Worker"), [] {
        // When the flag is false this step starts no worker.
        if (Modo_Nuvem().Conectado_Nuvem) Iniciar_Worker();
    });
    Registro_Tarefas().Registrar_Tarefa(kTimer1Segundo, QStringLiteral("Agendador"), [] { Timer_1segundo_Tick(); });
    Registro_Tarefas().Registrar_Tarefa(kTimerPing, QStringLiteral("Ping da nuvem"), [] { Timer_Ping_Tick(); });
    Registro_Tarefas().Registrar_Tarefa(kTimerComandaEletronica, QStringLiteral("Comanda eletrônica"),
                                        [] { Timer_Imprimir_ComandaEletronica_Tick(); });
    Registro_Tarefas().Registrar_Tarefa(kTimerEndThread, QStringLiteral("Fim do envio de imagens"), [] { Timer_End_Thread_Tick(); });
}
