/*
 * Shows the stored lines of one iFood order and sends the operator's decision to iFood.
 * Pedido_Atual in the shared context is the orderid used for the query, the printing and both
 * requests, so it must be set before the window is shown and stay unchanged while it is open. In
 * both decisions iFood is asked first and the local tables are written only after it accepts.
 * Errors are shown as notices and the window stays open; it closes through accept() once both
 * steps are done.
 */
#include "online_orders/unit_pedidos_confirmar.h"

#include "online_orders/api/estado_pedidos_online.h"
#include "online_orders/api/ifood_cliente.h"
#include "online_orders/ifood_importacao.h"
#include "online_orders/unit_cancelamento_ifood.h"
#include "order_board/quadro_pedidos.h"
#include "printing/conta_mesa.h"
#include "printing/recibo_pedido.h"
#include "shell/banco/dm2.h"
#include "shell/banco/erro_banco.h"
#include "shell/comum/canais_dialogos.h"
#include "shell/comum/catalogo_ini.h"
#include "shell/comum/dialogos.h"
#include "shell/comum/variaveis_globais.h"
#include "shell/operadores/unit_senha.h"
#include "shell/registro/gravar_registro.h"

#include <QPushButton>
#include <QTableWidget>

// "Pizza " with " sem cebola" gives "Pizza", a CR LF break and "OBS: sem cebola"; a blank
// complement gives the name alone. Adicionar_Linha later reduces the CR LF to a single line break
// for the grid.
QString Texto_Item_Ifood(const QString &nome, const QString &complemento) {
    QString t = nome.trimmed();
    if (!complemento.trimmed().isEmpty()) t += QStringLiteral("\r\nOBS: ") + complemento.trimmed();
    return t;
}

// Passes the addresses on with their accents, unlike Link_Rota_App, which strips them first.
QString Link_Rota_Ifood(const QString &empresa, const QString &destino) {
    return QStringLiteral("https://www.google.com/maps/dir/") + Parte_Link_Mapa(empresa) + QLatin1Char('/') + Parte_Link_Mapa(destino);
}

Tform_pedidos_confirmar::Tform_pedidos_confirmar(QWidget *pai)
    : TJanelaRevisao(pai, QStringLiteral("navy"), 435, 252, QStringLiteral("Imprimir")) {
    setObjectName(QStringLiteral("form_pedidos_confirmar"));
    connect(Image4, &QPushButton::clicked, this, &Tform_pedidos_confirmar::Image4Click);
    connect(bt_imprimir, &QPushButton::clicked, this, &Tform_pedidos_confirmar::bt_imprimirClick);
    connect(bt_confirmar, &QPushButton::clicked, this, &Tform_pedidos_confirmar::bt_confirmarClick);
    connect(bt_cancelar, &QPushButton::clicked, this, &Tform_pedidos_confirmar::bt_cancelarClick);
}

void Tform_pedidos_confirmar::showEvent(QShowEvent *e) {
    TJanelaRevisao::showEvent(e);
    FormShow();
}

// Rows are cleared first, so showing the window again does not double them. The lines come from
// the local table in item order, and an order without lines leaves the grid empty.
void Tform_pedidos_confirmar::FormShow() {
    Centralizar();
    DBGrid1->setRowCount(0);
    auto q = Abrir_Consulta(QStringLiteral("select * from ifood_pedidos_descricao where orderid=? order by item"),
                            {Contexto_Pedido().Pedido_Atual});
    for (; !q->Eof(); q->Next())
        Adicionar_Linha(q->FieldByName(QStringLiteral("CODIGO")).AsString().trimmed(),
                        Texto_Item_Ifood(q->FieldByName(QStringLiteral("NOME")).AsString(), q->FieldByName(QStringLiteral("COMPLEMENTO")).AsString()),
                        q->FieldByName(QStringLiteral("QUANTIDADE")).AsCurrency().formatQ(2),
                        q->FieldByName(QStringLiteral("TOTAL")).AsCurrency().formatQ(2));
}

void Tform_pedidos_confirmar::Image4Click() {
    Abrir_Mapa(Link_Rota_Ifood(Variaveis().empresa.var_empresa_endereco, Contexto_Pedido().Endereco_Pedido_Atual));
}

void Tform_pedidos_confirmar::bt_imprimirClick() {
    TVarPedidosOnline &v = Pedidos_Online_Vars();
    v.Imprimindo_Ifood = 1;
    Variaveis_Conta().Imprimir_Sem_Perguntar = true;
    const QString pedido = Contexto_Pedido().Pedido_Atual;
    // Puts the shared printing flag back to 0 when the method ends, even if printing throws. It
    // holds a reference to the flag, so it must not outlive the shared variables.
    struct Fim {
        int &imprimindo;
        ~Fim() { imprimindo = 0; }
    } fim{v.Imprimindo_Ifood};
    // Only the setting "40" takes Impressao_Pedido; any other value goes to Impressao_Pedido_32.
    // Both get the same arguments, so a change to one call belongs in the other too.
    if (Ini_Igual(Ini_Configuracoes(), kIni_IMPRESSAO_TAMANHO, QStringLiteral("40")))
        Impressao_Pedido(pedido, QStringLiteral("1"), Variaveis_Conta(), v.Imprimindo_Ifood == 1);
    else
        Impressao_Pedido_32(pedido, QStringLiteral("1"), Variaveis_Conta(), v.Imprimindo_Ifood == 1);
}

void Tform_pedidos_confirmar::bt_confirmarClick() {
    bt_confirmar->setEnabled(false);
    const QString pedido = Contexto_Pedido().Pedido_Atual;
    // This request has to come before the import: a refusal returns here, and no delivery order is
    // written for something iFood did not confirm.
    try {
        Ifood_Confirmar(pedido);
    } catch (const ErroIfood &e) {
        dialogos().aviso(QStringLiteral("O iFood não confirmou o pedido: ") + e.mensagem());
        return;
    }
    // Confirmed with iFood: the order goes into the delivery orders (whole, or not at all).
    try {
        // Database errors and the import's own errors have separate types, so both are caught;
        // either one shows its message and skips the accept().
        Gravar_Pedido_iFood(pedido);
    } catch (const ErroBanco &e) {
        dialogos().aviso(e.mensagem());
        return;
    } catch (const ErroGravacao &e) {
        dialogos().aviso(e.mensagem());
        return;
    }
    accept();
}

void Tform_pedidos_confirmar::bt_cancelarClick() {
    // The permission, the question and the choice of a reason come in this order, and the request
    // to iFood goes out only after all three. Answering no ends the method with nothing sent.
    if (!Pedir_Autorizacao(QStringLiteral("80.2."), 1, 255, this)) return;
    bt_cancelar->setEnabled(false);
    if (!dialogos().pergunta(BotaoPadrao::Nao, QStringLiteral("Tem certeza que deseja cancelar o pedido?"), QStringLiteral("ATENÇÃO"))) return;
    const QString codigo = Escolher_Motivo_Cancelamento_Ifood(this);
    Canais().Texto_Teclado.clear();
    const QString pedido = Contexto_Pedido().Pedido_Atual;
    try {
        Ifood_Solicitar_Cancelamento(pedido, codigo);
    } catch (const ErroIfood &e) {
        dialogos().aviso(QStringLiteral("O iFood não aceitou o cancelamento: ") + e.mensagem());
        return;
    }
    // The two Gravar_Registro calls belong together: the first names the new status, the second
    // the row by its orderid. They stand after the request, so a refused cancellation leaves the
    // status untouched.
    Gravar_Registro(QStringLiteral("IFOOD_PEDIDOS"), QStringLiteral("STATUS"), QStringLiteral("3 - CANCELADO"), false);
    Modo_Nuvem().Replicar_Nuvem = 0;
    Gravar_Registro(QStringLiteral("IFOOD_PEDIDOS"), QStringLiteral("orderid"), pedido, true);
    accept();
}
