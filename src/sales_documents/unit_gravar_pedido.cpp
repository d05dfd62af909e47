/*
 * Runs the save and the cancel of the sales order screen, with the form passed in as the source of
 * the data and the target of focus, messages and reset. A save goes through checks, payment entry
 * and one confirmation, then copies the form into a TPedidoGravar and hands it to
 * Gravar_Pedido_Venda. Cd_Nota_Atual in the shared Documentos() decides the path: zero means a new
 * order, any other value the order being edited or cancelled. Pix, printing and the return to a
 * blank form come after the order is stored, so none of them can stop the save.
 */
#include "sales_documents/unit_gravar_pedido.h"

#include "people_purchases/pessoas.h"
#include "people_purchases/procurar_clientes.h"
#include "sales_documents/gravar_pedido.h"
#include "sales_documents/unit_pedido_venda.h"
#include "shell/comum/catalogo_ini.h"
#include "shell/comum/dialogos.h"
#include "shell/comum/ini_file.h"
#include "shell/comum/variaveis_globais.h"
#include "shell/controles/unit_qrcode_pix.h"
#include "shell/controles/unit_sombra.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace {

const QString kAtencao = QStringLiteral("ATENÇÃO");

// The Pix of the saved order: the dialog with its QR code, whose picture is kept with the order.
void mostrarPix(Tform_pedido_venda &f, qint64 numero, Currency valor) {
    // Without a configured Pix key the step is skipped silently, while a key that yields no
    // payload gets a warning. Either way the caller carries on, because the order is already
    // stored.
    if (Ler_Ini(Ini_Configuracoes(), kIni_PIX_CHAVE).trimmed().isEmpty()) return;
    const QString payload = Pix_Pedido_Venda(numero, valor);
    if (payload.isEmpty()) {
        dialogos().aviso(QStringLiteral("Não foi possível gerar o QR Code do Pix: confira a chave, o beneficiário e a cidade do Pix "
                                        "nas configurações."),
                         kAtencao);
        return;
    }
    Tform_qrcode_pix q(&f);
    q.lb_valor->setText(QStringLiteral("R$ ") + valor.formatQ(2));
    q.lb_valor->Hint = valor.formatQ(2);
    q.Memo1->setPlainText(payload);
    // Sombra may return null, so both the show and the hide test the pointer; the dialog itself
    // opens regardless.
    Tform_sombra *s = Sombra(3);
    if (s) {
        s->show();
        s->definirOpacidade(255);
    }
    // exec blocks until the dialog closes. The picture is read from q afterwards, so q has to stay
    // alive until Gravar_QRCode_Pedido returns.
    q.exec();
    if (s) s->hide();
    // The order is saved whatever becomes of its picture.
    Gravar_QRCode_Pedido(numero, q.img_d);
}

} // namespace

void Gravar_Pedido_Tela(Tform_pedido_venda &f) {
    if (f.Rodape_Recusado()) return;
    // Totals are recalculated before anything is read, since the amounts stored further down come
    // from the labels this refreshes.
    f.Calcular_Total_Produto();
    TChecagemPedido c = Checar_Pedido(f.edit_cliente->text(), f.combo_vendedor->currentText(), f.Linhas());
    // An unknown seller gets a second chance: the seller list is reloaded and the whole check
    // repeated, and only a second failure reaches the warning below.
    if (c.falha == TFalhaPedido::Vendedor) {
        f.Reler_Vendedores();
        c = Checar_Pedido(f.edit_cliente->text(), f.combo_vendedor->currentText(), f.Linhas());
    }
    switch (c.falha) {
    case TFalhaPedido::Cliente:
        dialogos().aviso(QStringLiteral("Cliente não cadastrado."), kAtencao);
        f.edit_cliente->selectAll();
        f.edit_cliente->setFocus();
        return;
    case TFalhaPedido::Vendedor:
        dialogos().aviso(Mensagem_Vendedor_Nao_Cadastrado(true), kAtencao);
        f.combo_vendedor->setFocus();
        return;
    case TFalhaPedido::SemItens:
        dialogos().informacao(QStringLiteral("Adicione pelo menos um item a lista."), kAtencao);
        // Puts the grid on its first cell and runs the double-click handler, so the operator goes
        // straight to entering an item.
        f.mfg->setCurrentCell(0, 0);
        f.mfgDblClick();
        return;
    case TFalhaPedido::Nenhuma: break;
    }
    // The pending notes carry the customer's visible code, as every other caller leaves it.
    Delivery().Cliente_Codigo_Selecionado = c.codigo_cliente;
    Delivery().Cliente_Nome_Selecionado = c.nome_cliente;

    TVarDocumentos &d = Documentos();
    const bool novo = d.Cd_Nota_Atual == 0;
    // For a new order the payment is entered before the question, so answering no must also undo
    // that payment through Abandonar_Pagamento. An edited order is asked first, which leaves
    // nothing to undo on a no.
    if (novo) {
        if (!f.Pedir_Pagamento()) return;
        if (!dialogos().pergunta(BotaoPadrao::Sim, QStringLiteral("Deseja finalizar o pedido?"), kAtencao)) {
            f.Abandonar_Pagamento();
            return;
        }
    } else {
        if (!dialogos().pergunta(BotaoPadrao::Sim, QStringLiteral("Deseja salvar as alterações?"), kAtencao)) return;
        // Every save of a loaded order asks for its payment lines again.
        d.Total_Pedido_Venda = Currency();
        if (!f.Pedir_Pagamento()) return;
    }

    TPedidoGravar p;
    p.numero = d.Cd_Nota_Atual;
    // The source quote is passed on the first save only; later saves of the same order send 0.
    p.cd_orcamento_origem = novo ? f.Cd_Orcamento_Origem : 0;
    p.cliente = f.edit_cliente->text();
    p.vendedor = f.combo_vendedor->currentText();
    p.observacao = f.edit_obs->text();
    p.desconto_porcento = Valor_Pedido(f.edit_desconto_porcento->text());
    p.desconto_especie = Valor_Pedido(f.edit_desconto_especie->text());
    p.acrescimo = Valor_Pedido(f.edit_acrescimo_especie->text());
    // Totals are taken from each label's Hint, not from its displayed text.
    p.total_produtos = Valor_Pedido(f.lb_tot_produtos->Hint);
    p.total_servicos = Valor_Pedido(f.lb_tot_servico->Hint);
    p.sub_total = Valor_Pedido(f.lb_sub_total->Hint);
    p.total = Valor_Pedido(f.lb_total->Hint);
    p.devolucao = Valor_Pedido(f.lb_devolucao->Hint);
    p.lucro_porcento = Valor_Pedido(f.lb_lucro_porcento->Hint);
    p.lucro_especie = Valor_Pedido(f.lb_lucro_especie->Hint);
    p.linhas = f.Linhas();
    p.pagamentos = f.ClientDataSet1;
    p.notas = f.Notas_Pagamento;
    p.data_venda = d.Data_Venda.date();
    const TResultadoPedido r = Gravar_Pedido_Venda(p, c);
    // On failure the form, its payment lines and its notes stay as they are, so the operator can
    // try again.
    if (!r.gravado) {
        dialogos().aviso(r.erro, kAtencao);
        return;
    }
    // They are the order's now: no reset may take them as an unsaved order's.
    f.Notas_Pagamento.clear();
    d.Cd_Nota_Atual = r.numero;
    // Pads the number to six digits: 42 shows as 000042, while 1234567 is shown whole.
    f.edit_numero_dav->setText(QStringLiteral("%1").arg(r.numero, 6, 10, QLatin1Char('0')));
    // Stored: whatever the Pix code or the print does next, nothing on the screen is unsaved.
    f.marcarSemPendencia();
    // Skipped unless some part of the order was paid by Pix; the code charges that part, not the
    // order total.
    if (r.valor_pix > Currency()) mostrarPix(f, r.numero, r.valor_pix);

    f.edit_cliente->setFocus();
    if (dialogos().pergunta(BotaoPadrao::Sim, QStringLiteral("Deseja imprimir?"), kAtencao)) {
        // The flag has to be set before the print handler runs, and the reset waits until after it
        // because printing works on the order still on screen.
        f.Imprimir_Apos_Gravar = true;
        f.bt_imprimirClick();
    }
    f.bt_novoClick();
}

void Cancelar_Pedido_Tela(Tform_pedido_venda &f) {
    const qint64 numero = Documentos().Cd_Nota_Atual;
    if (numero == 0) return;
    // The default button is No, so a stray Enter does not cancel the order.
    if (!dialogos().pergunta(BotaoPadrao::Nao, QStringLiteral("Confirma cancelamento?"), kAtencao)) return;
    // An empty string means success; any text is shown as the reason, and the order stays on
    // screen.
    const QString erro = Cancelar_Pedido_Venda(numero);
    if (!erro.isEmpty()) {
        dialogos().aviso(erro, kAtencao);
        return;
    }
    f.bt_novoClick();
}
