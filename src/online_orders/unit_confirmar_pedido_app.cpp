/*
 * Loads one waiting app order from the cloud into the review grid and carries out the operator's
 * decision on it. The order number comes from the shared order context, which has to be filled
 * before the window is shown, because showing it triggers the load. The rows kept from that load
 * are the ones checked for unknown codes on confirmation. Confirming and cancelling go by the
 * answer of the cloud layer and not by what the grid shows, since another computer may have
 * settled the order meanwhile. A lost cloud gives a notice and keeps the window open for another
 * try.
 */
#include "online_orders/unit_confirmar_pedido_app.h"

#include "order_board/quadro_pedidos.h"
#include "printing/etapas_impressao.h"
#include "printing/recibo_app.h"
#include "shell/banco/erro_banco.h"
#include "shell/banco/modo_nuvem.h"
#include "shell/comum/dialogos.h"
#include "shell/comum/funcoes.h"
#include "shell/comum/variaveis_globais.h"
#include "shell/operadores/unit_senha.h"

#include <QPushButton>
#include <QTableWidget>

namespace {

void semNuvem() { dialogos().aviso(kMensagemNuvemCaiu); }

// Text that is not a whole number gives 0: " 15 " becomes 15, an empty context becomes 0.
qint64 numeroPedido() { return Contexto_Pedido().Pedido_App_Atual.trimmed().toLongLong(); }

} // namespace

QString Link_Rota_App(const QString &empresa, const QString &destino) {
    return QStringLiteral("https://www.google.com/maps/dir/?api=1&zoom=20&size=600x400&origin=") + Parte_Link_Mapa(Tirar_Acentos(empresa)) +
           QStringLiteral("&destination=") + Parte_Link_Mapa(Tirar_Acentos(destino));
}

Tform_confirmar_pedido_APP::Tform_confirmar_pedido_APP(QWidget *pai)
    : TJanelaRevisao(pai, QStringLiteral("rgb(121,39,0)"), 397, 290, QStringLiteral("Visualizar")) {
    setObjectName(QStringLiteral("form_confirmar_pedido_APP"));
    connect(Image4, &QPushButton::clicked, this, &Tform_confirmar_pedido_APP::Image4Click);
    connect(bt_imprimir, &QPushButton::clicked, this, &Tform_confirmar_pedido_APP::bt_imprimirClick);
    connect(bt_confirmar, &QPushButton::clicked, this, &Tform_confirmar_pedido_APP::Button2Click);
    connect(bt_cancelar, &QPushButton::clicked, this, &Tform_confirmar_pedido_APP::bt_cancelarClick);
}

void Tform_confirmar_pedido_APP::showEvent(QShowEvent *e) {
    TJanelaRevisao::showEvent(e);
    FormShow();
}

// Runs on each show, so a window shown again reads its order afresh. The old rows and items are
// dropped before the cloud is asked; a failed load therefore leaves an empty grid, not the
// previous order.
void Tform_confirmar_pedido_APP::FormShow() {
    Centralizar();
    DBGrid1->setRowCount(0);
    itens_.clear();
    QString resumo;
    if (Nuvem_App_Responde()) {
        try {
            TPedidoApp pedido = Ler_Pedido_App(numeroPedido());
            // The summary has to be built before the next line moves the items out of the order.
            // An order that comes back with number 0 gets no summary.
            if (pedido.cd_pedido != 0) resumo = Resumo_Pedido_App(pedido);
            itens_ = std::move(pedido.itens);
        } catch (const ErroBanco &) {
            semNuvem();
        }
    }
    // Called after a failed load as well, so that an earlier summary does not stay on screen.
    Definir_Resumo(resumo);
    for (const TItemApp &i : itens_) {
        const TTextoItemApp t = Texto_Item_App(i);
        Adicionar_Linha(i.codigo, t.autoDescricao, Texto_Quantidade_App(i.qtd), t.autoTotal.formatQ(2));
    }
    bt_confirmar->setFocus();
}

void Tform_confirmar_pedido_APP::Image4Click() {
    Abrir_Mapa(Link_Rota_App(Variaveis().empresa.var_empresa_endereco, Contexto_Pedido().Endereco_Pedido_Atual));
}

void Tform_confirmar_pedido_APP::bt_imprimirClick() {
    if (!Nuvem_Conectada()) {
        semNuvem();
        return;
    }
    Impressao_Pedido_App(Contexto_Pedido().Pedido_Atual, Empresa_Do_Programa());
}

void Tform_confirmar_pedido_APP::Button2Click() {
    if (!Nuvem_App_Responde()) {
        semNuvem();
        return;
    }
    // A code the catalogue lacks comes in as a line nobody prepares: the operator decides before
    // anything is written.
    if (const QStringList desconhecidos = Codigos_Desconhecidos_App(itens_); !desconhecidos.isEmpty() &&
        !dialogos().pergunta(BotaoPadrao::Nao, Pergunta_Codigos_Desconhecidos_App(desconhecidos), QStringLiteral("ATENÇÃO")))
        return;
    TContextoPedido &ctx = Contexto_Pedido();
    // Pedido_Atual holds the app order's number until an import succeeds, when it is replaced by
    // the delivery number: app order 57 may become delivery 1203.
    ctx.Pedido_Atual = ctx.Pedido_App_Atual;
    // Blocks a second click while the confirmation runs. The paths that keep the window open for a
    // retry enable the button again.
    bt_confirmar->setEnabled(false);
    TConfirmacaoApp r;
    try {
        r = Confirmar_Pedido_App(numeroPedido());
    } catch (const ErroBanco &) {
        bt_confirmar->setEnabled(true);
        semNuvem();
        return;
    }
    switch (r.resultado) {
    case TResultadoConfirmacaoApp::Sem_Nuvem:
        bt_confirmar->setEnabled(true);
        semNuvem();
        return;
    case TResultadoConfirmacaoApp::Data_Invalida:
        bt_confirmar->setEnabled(true);
        return;
    // The order was settled elsewhere, so nothing is left to decide here: the notice is shown and
    // the window closes as after an import.
    case TResultadoConfirmacaoApp::Nao_Aguardando:
        dialogos().aviso(QStringLiteral("Este pedido não está mais aguardando confirmação: foi confirmado ou cancelado em outro computador."));
        break;
    case TResultadoConfirmacaoApp::Importado:
        ctx.Pedido_Atual = QString::number(r.cd_entrega);
        // The question governs the receipt alone; the call to Imprimir_Comandas_Pedido_App below
        // runs whatever the answer.
        if (dialogos().pergunta(BotaoPadrao::Sim, QStringLiteral("Deseja imprimir o pedido?"), QStringLiteral("ATENÇÃO"))) Imprimir_Recibo_Pedido_App(r.cd_entrega);
        Imprimir_Comandas_Pedido_App(r.cd_entrega);
        break;
    case TResultadoConfirmacaoApp::Nao_Encontrado:
    case TResultadoConfirmacaoApp::Falha_Copia:
        break;
    }
    accept();
}

void Tform_confirmar_pedido_APP::bt_cancelarClick() {
    if (!Nuvem_Conectada()) {
        semNuvem();
        return;
    }
    // Permission and question both come before the button is disabled, so giving up at either
    // leaves the window as it was.
    if (!Pedir_Autorizacao(QStringLiteral("80.2."), 3, 255, this)) return;
    if (!dialogos().pergunta(BotaoPadrao::Nao, QStringLiteral("Tem certeza que deseja cancelar o pedido?"), QStringLiteral("ATENÇÃO"))) return;
    bt_cancelar->setEnabled(false);
    try {
        if (!Cancelar_Pedido_App(numeroPedido()))
            dialogos().aviso(QStringLiteral("Este pedido não está mais aguardando confirmação: foi confirmado ou cancelado em outro computador."));
    } catch (const ErroBanco &) {
        bt_cancelar->setEnabled(true);
        semNuvem();
        return;
    }
    accept();
}
