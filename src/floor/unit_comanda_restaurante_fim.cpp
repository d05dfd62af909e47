/*
 * Takes the payment for a counter sale in a modal dialog and saves it once the tenders cover the
 * bill. Preparar has to come before the dialog is shown, because showEvent starts the payment from
 * the total stored there. Keys go through tecla to Lancar_forma_pagto, which records each tender
 * in pag_ and, when the bill is covered, calls concluir to save through the derived class's
 * Gravar. ocupado_ blocks a second action while a tender is being handled. Pending notes of
 * employees are written ahead of their tender, so leaving the dialog has to undo them.
 */
#include "floor/unit_comanda_restaurante_fim.h"

#include "sales/unit_pix_fechamento.h"

#include "people_purchases/procurar_clientes.h"
#include "people_purchases/unit_procurar_clientes.h"
#include "sales/dialogos_fechamento.h"
#include "floor/fechamento_mesa.h"
#include "sales/mapa_mesas.h"
#include "sales/unit_desconto.h"
#include "sales/unit_selecionar_cartao.h"
#include "sales/unit_selecionar_cliente_funcionario.h"
#include "printing/conta_mesa.h"
#include "shell/comum/catalogo_ini.h"
#include "shell/comum/dialogos.h"
#include "shell/comum/pix.h"
#include "shell/comum/servicos_sistema.h"
#include "shell/comum/variaveis_globais.h"
#include "shell/controles/unit_sombra.h"
#include "shell/controles/unit_valor_invalido.h"
#include "shell/controles/unit_filtro_teclas.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QVBoxLayout>

namespace {

const QString kNotaPendenteMesa = QStringLiteral("NOTA_PENDENTE_MESA");
const QString kNotaPendentePdv = QStringLiteral("NOTA_PENDENTE_PDV");

// Builds an amount box. A read-only one also refuses focus, so neither Tab nor a click takes the
// keyboard away from the received amount.
QLineEdit *campoValor(QWidget *pai, QFont fonte, bool leitura) {
    auto *e = new QLineEdit(pai);
    e->setFont(fonte);
    e->setAlignment(Qt::AlignRight);
    e->setReadOnly(leitura);
    if (leitura) e->setFocusPolicy(Qt::NoFocus);
    return e;
}

} // namespace

TFormFechamentoBalcao::TFormFechamentoBalcao(QWidget *pai, const QString &titulo) : QDialog(pai) {
    setWindowTitle(titulo);
    // The sales screens that open it paint their dialogs dark blue: the closing keeps its own
    // light background, so its dark texts stay readable whoever opens it.
    setObjectName(QStringLiteral("form_fechamento_balcao"));
    setStyleSheet(QStringLiteral("QDialog#form_fechamento_balcao{background:#f2f4f7;} QLabel{color:#1a1a1a;}"));
    resize(900, 640);
    auto *fora = new QVBoxLayout(this);
    fora->addStretch();
    auto *linha = new QHBoxLayout;
    linha->addStretch();
    p_centro = new QWidget(this);
    p_centro->setObjectName(QStringLiteral("p_centro"));
    p_centro->setMinimumWidth(620);
    linha->addWidget(p_centro);
    linha->addStretch();
    fora->addLayout(linha);
    fora->addStretch();

    QFont grande = font();
    grande.setPointSize(grande.pointSize() + 8);
    auto *v = new QVBoxLayout(p_centro);
    lb_fechamento = new QLabel(QStringLiteral("FECHAMENTO"), p_centro);
    lb_fechamento->setFont(grande);
    lb_fechamento->setAlignment(Qt::AlignCenter);
    v->addWidget(lb_fechamento);

    auto *g = new QGridLayout;
    // Unlike the other amount boxes this one has a Hint, which keeps the caller's total while the
    // text shows the total after a discount or surcharge. showEvent and ajuste both start from the
    // Hint.
    edit_subtotal = new TEditValor(p_centro);
    edit_subtotal->setFont(grande);
    edit_subtotal->setAlignment(Qt::AlignRight);
    edit_subtotal->setReadOnly(true);
    edit_subtotal->setFocusPolicy(Qt::NoFocus);
    edit_recebido = campoValor(p_centro, grande, false);
    edit_troco = campoValor(p_centro, grande, true);
    g->addWidget(new QLabel(QStringLiteral("TOTAL R$"), p_centro), 0, 0);
    g->addWidget(edit_subtotal, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("RECEBIDO R$"), p_centro), 1, 0);
    g->addWidget(edit_recebido, 1, 1);
    g->addWidget(new QLabel(QStringLiteral("TROCO R$"), p_centro), 2, 0);
    g->addWidget(edit_troco, 2, 1);
    v->addLayout(g);

    lb_lancado = new QLabel(p_centro);
    lb_lancado->setMinimumHeight(60);
    lb_lancado->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    v->addWidget(lb_lancado);
    p_falta = new QLabel(p_centro);
    p_falta->setFont(grande);
    p_falta->setStyleSheet(QStringLiteral("color: #b00000"));
    v->addWidget(p_falta);

    auto *teclas = new QGridLayout;
    const QStringList rotulos = {QStringLiteral("F1 - DINHEIRO"), QStringLiteral("F2 - CARTÃO"),
                                 QStringLiteral("F3 - APLICATIVOS"), QStringLiteral("F4 - PIX"),
                                 QStringLiteral("F5 - TICKET"), QStringLiteral("F6 - NOTA PENDENTE"),
                                 QStringLiteral("F7 - CORTESIA")};
    // Four labels to a row: F5, index 4, lands in row 1, column 0, and F7, index 6, in row 1,
    // column 2.
    for (int i = 0; i < rotulos.size(); ++i) teclas->addWidget(new QLabel(rotulos[i], p_centro), i / 4, i % 4);
    v->addLayout(teclas);
    Label4 = new QLabel(QStringLiteral("F8 - DESCONTO F9 - ACRÉSCIMO"), p_centro);
    v->addWidget(Label4);

    ProgressBar1 = new QProgressBar(p_centro);
    ProgressBar2 = new QProgressBar(p_centro);
    // A range of 0 to 0 makes Qt show a moving busy bar instead of a percentage.
    ProgressBar2->setRange(0, 0);
    for (QProgressBar *b : {ProgressBar1, ProgressBar2}) {
        b->hide();
        v->addWidget(b);
    }
    lb_finalizar = new QLabel(QStringLiteral("Tecle enter para finalizar"), p_centro);
    lb_finalizar->setFont(grande);
    lb_finalizar->setAlignment(Qt::AlignCenter);
    lb_finalizar->hide();
    v->addWidget(lb_finalizar);

    // The amount box is watched so that function keys, Enter and Esc are handled before the line
    // edit sees them, the panel so that a click on it returns the focus to the amount.
    edit_recebido->installEventFilter(this);
    p_centro->installEventFilter(this);
}

// Stores what the caller knows of the sale, partly in this form and partly in the shared
// Fechamento(). It only prepares; the payment itself starts in showEvent.
void TFormFechamentoBalcao::Preparar(Currency total, const QString &vendedor, int itens, int emitirDocumento) {
    edit_subtotal->setText(Texto_Valor(total));
    edit_subtotal->Hint = Texto_Valor(total);
    Fechamento().Valor_Total_Pagar = total;
    Fechamento().Emitir_Documento_Fiscal = emitirDocumento;
    vendedor_ = vendedor;
    // At least 1, because an item count of 0 would give the range 0 to 0 and turn this into a busy
    // bar.
    ProgressBar1->setRange(0, std::max(itens, 1));
}

// Each showing starts a new payment: earlier tenders, card brand and employee notes are forgotten.
// The base is read back from the Hint text, and counts as zero if that text can't be read as an
// amount.
void TFormFechamentoBalcao::showEvent(QShowEvent *e) {
    QDialog::showEvent(e);
    ocupado_ = false;
    lancamentos_.clear();
    bandeira_.clear();
    const Currency base = Valor_Texto(edit_subtotal->Hint).value_or(Currency());
    pag_.Abrir(base, base, Currency(), Currency(), false);
    QFont f = lb_fechamento->font();
    // Silver: a fiscal document will be issued.
    const bool fiscal = Fechamento().Emitir_Documento_Fiscal == 1;
    f.setBold(!fiscal);
    f.setUnderline(!fiscal);
    lb_fechamento->setFont(f);
    lb_fechamento->setStyleSheet(fiscal ? QStringLiteral("color: silver") : QString());
    lb_lancado->clear();
    p_falta->clear();
    edit_recebido->setText(QStringLiteral("0,00"));
    edit_recebido->setEnabled(true);
    edit_recebido->setFocus();
    edit_recebido->selectAll();
}

bool TFormFechamentoBalcao::exibirModal(QDialog &d) { return Exibir_Sobre_Sombra(d, 1) == QDialog::Accepted; }

// Readies the box for the next tender after a partial payment. It is left empty on purpose, since
// an empty amount pays the remainder: one more tender key settles the bill.
void TFormFechamentoBalcao::proximo() {
    ocupado_ = false;
    edit_recebido->clear();
    edit_recebido->setEnabled(true);
    edit_recebido->setFocus();
    edit_recebido->selectAll();
}

bool TFormFechamentoBalcao::recebidoRecusado() {
    return Recusar_Valor_Invalido({{edit_recebido, QStringLiteral("RECEBIDO R$")}}, [](const QString &t) { return Valor_Texto(t).has_value(); });
}

// Records one tender. The box is checked before ocupado_ is set, so a refused amount leaves the
// form ready for correction. From there each way out has to release ocupado_: the Pix refusal does
// it here, a partial payment through proximo and a complete one through concluir.
void TFormFechamentoBalcao::Lancar_forma_pagto(const QString &fpagto) {
    if (ocupado_ || Finalizado()) return;
    // A received amount that is no number is refused, never paid as the whole bill.
    if (recebidoRecusado()) return;
    ocupado_ = true;
    pag_.Limpar();
    if (Valor_Texto(edit_recebido->text())) pag_.Cedula(edit_recebido->text().trimmed());
    // An empty or zero amount pays what is missing.
    const Currency recebido = pag_.Preparar_Valor();
    edit_recebido->setEnabled(false);
    edit_recebido->setText(Texto_Valor(recebido));

    // Pix is confirmed before the tender is registered, so a refusal leaves the payment as it was.
    // The amount stays in the box, selected, ready for another try or another tender.
    if (fpagto == QLatin1String("PIX") && !Confirmar_Pix_Fechamento(this, 1, Id_Pix(), recebido)) {
        pag_.Limpar();
        ocupado_ = false;
        edit_recebido->setEnabled(true);
        edit_recebido->setFocus();
        edit_recebido->selectAll();
        return;
    }

    const bool completo = pag_.Registrar(fpagto, bandeira_);
    // The brand belongs to the tender just recorded; kept, it would be attached to the next one,
    // even if that were cash.
    bandeira_.clear();
    Fechamento().Valor_Total_Pago = pag_.Total_Pago();
    lb_lancado->setText(pag_.Memo().join(QLatin1Char('\n')));
    // The discount and surcharge keys are no longer advertised once a tender is in; ajuste asks
    // pag_ whether they are still allowed.
    Label4->hide();
    p_falta->setText(pag_.Texto_Faltam());
    if (!completo) {
        proximo();
        return;
    }
    concluir();
}

// Saves the completed payment. The figures come from pag_ and not from the boxes, which only
// display them. After a good save the dialog stays open with the change on view until Enter
// accepts it; after a failed one it closes as rejected.
void TFormFechamentoBalcao::concluir() {
    edit_recebido->setText(Texto_Valor(pag_.Total_Pago()));
    edit_troco->setText(Texto_Valor(pag_.Troco()));
    p_falta->clear();
    ProgressBar1->show();
    ProgressBar2->show();
    TFechamentoBalcao f;
    f.vendedor = vendedor_;
    f.subtotal = pag_.Base();
    f.total = pag_.Total_Pagar();
    f.linhas = pag_.Linhas();
    f.emitir_documento = Fechamento().Emitir_Documento_Fiscal;
    f.troco = pag_.Troco();
    f.lancamentos_funcionario = lancamentos_;
    resultado_ = Gravar(f);
    ProgressBar1->setValue(ProgressBar1->maximum());
    ProgressBar1->hide();
    ProgressBar2->hide();
    if (!resultado_.erro.isEmpty()) {
        // The save undid the attempt, pending notes included.
        lancamentos_.clear();
        dialogos().aviso(resultado_.erro);
        ocupado_ = false;
        // Calls done directly because reject leads to Voltar, which would undo the pending notes a
        // second time.
        QDialog::done(QDialog::Rejected);
        return;
    }
    lb_finalizar->show();
    ocupado_ = false;
}

// Lets the operator choose the card before the tender is recorded; leaving that dialog changes
// nothing. The choice arrives in the shared Bandeira_Cartao and is moved into bandeira_, so it
// can't linger there for a later sale.
void TFormFechamentoBalcao::Cartao() {
    if (ocupado_ || Finalizado() || recebidoRecusado()) return;
    Tform_selecionar_cartao c(this);
    if (!exibirModal(c)) return;
    bandeira_ = Fechamento().Bandeira_Cartao;
    Fechamento().Bandeira_Cartao.clear();
    Lancar_forma_pagto(QStringLiteral("CARTÃO"));
}

// Charges the sale to a customer or an employee, and does nothing when no amount is missing.
// Either path returns without a tender if a dialog is cancelled. The customer's note is written by
// a callback that returns the amount, the employee's by Lancar_Nota_Funcionario with an amount
// worked out beforehand.
void TFormFechamentoBalcao::Nota_Pendente() {
    if (ocupado_ || Finalizado() || pag_.Faltam() <= Currency() || recebidoRecusado()) return;
    Tform_selecionar_cliente_funcionario escolha(this);
    escolha.Hint = kNotaPendenteMesa;
    if (!exibirModal(escolha)) return;
    if (Fechamento().Tipo_Nota_Pendente != QLatin1String("FUNCIONARIO")) {
        Tform_procurar_clientes busca(this);
        busca.Hint = kNotaPendentePdv;
        if (!exibirModal(busca)) return;
        // The callback is installed from outside this form, so it may be empty and has to be
        // tested before the call; the employee search below is treated alike.
        if (!Dialogos_Fechamento().Nota_Pendente) {
            dialogos().aviso(QStringLiteral("A nota pendente de clientes ainda não está disponível nesta versão."));
            return;
        }
        const std::optional<Currency> escrito = Dialogos_Fechamento().Nota_Pendente(
            this, Delivery().Cliente_Nome_Selecionado, Texto_Valor(pag_.Faltam()), Hint_Nota_Pendente());
        if (!escrito) return;
        Variaveis_Conta().Assinatura_Nota_Pendente = true;
        // The tender takes the amount of the receivable, so the two agree.
        edit_recebido->setText(Texto_Valor(*escrito));
        Lancar_forma_pagto(QStringLiteral("NOTA PENDENTE"));
        return;
    }
    if (!Dialogos_Fechamento().Procurar_Funcionario) {
        dialogos().aviso(QStringLiteral("A pesquisa de funcionários ainda não está disponível nesta versão."));
        return;
    }
    const std::optional<QString> funcionario = Dialogos_Fechamento().Procurar_Funcionario(this);
    if (!funcionario) return;
    Variaveis_Conta().Assinatura_Nota_Pendente = true;
    // The amount this tender will settle; written before it so that an undone closing takes it too.
    TPagamento previsto = pag_;
    previsto.Limpar();
    if (Valor_Texto(edit_recebido->text())) previsto.Cedula(edit_recebido->text().trimmed());
    const Currency recebido = previsto.Preparar_Valor();
    // Remembered so that Voltar can undo the note and concluir can pass it on to the save.
    lancamentos_.push_back(Lancar_Nota_Funcionario(*funcionario, previsto.Aplicado(recebido), Pedido_Funcionario(),
                                                   Historico_Funcionario(), Modulo_Funcionario()));
    Lancar_forma_pagto(QStringLiteral("NOTA PENDENTE"));
}

// Applies a discount or a surcharge while pag_ still allows one. Each is reckoned from the Hint,
// not from the total on view: on a bill of 100,00, a discount of 10,00 followed by one of 5,00
// leaves 95,00, not 85,00.
void TFormFechamentoBalcao::ajuste(bool desconto) {
    if (ocupado_ || Finalizado()) return;
    if (!pag_.Desconto_Permitido()) {
        Label4->hide();
        return;
    }
    const Currency valor = Pedir_Ajuste(this, desconto, edit_subtotal->Hint, [this](QDialog &d) { return exibirModal(d); });
    // Against the caller's total: a later one replaces the earlier.
    if (desconto)
        pag_.Aplicar_Desconto(valor);
    else
        pag_.Aplicar_Acrescimo(valor);
    edit_subtotal->setText(Texto_Valor(pag_.Total_Pagar()));
    // Kept in step with the box, so readers of the shared total see the adjusted amount.
    Fechamento().Valor_Total_Pagar = pag_.Total_Pagar();
    edit_recebido->setFocus();
    edit_recebido->selectAll();
}

void TFormFechamentoBalcao::Desconto() { ajuste(true); }
void TFormFechamentoBalcao::Acrescimo() { ajuste(false); }

// Leaves without a sale. It is ignored while a tender is being handled and once the sale is saved,
// when only accepting remains.
void TFormFechamentoBalcao::Voltar() {
    if (Finalizado() || ocupado_) return;
    // The undo reads lancamentos_, so the list may be cleared only after it.
    Desfazer_Notas();
    lancamentos_.clear();
    QDialog::done(QDialog::Rejected);
}

// Qt also calls reject when the window is closed, so that way out undoes the notes too, and is
// likewise ignored when Voltar refuses.
void TFormFechamentoBalcao::reject() { Voltar(); }

// Returns true when the key has been used up. After the save it swallows everything and acts on
// Enter alone, so no further tender can start.
bool TFormFechamentoBalcao::tecla(QKeyEvent *e) {
    const int k = e->key();
    const bool enter = k == Qt::Key_Return || k == Qt::Key_Enter;
    if (Finalizado()) {
        if (enter) accept();
        return true;
    }
    if ((e->modifiers() & Qt::ControlModifier) && k == Qt::Key_G) {
        Abrir_Gaveta();
        return true;
    }
    switch (k) {
    case Qt::Key_F1: Lancar_forma_pagto(QStringLiteral("DINHEIRO")); return true;
    case Qt::Key_F2: Cartao(); return true;
    case Qt::Key_F3: Lancar_forma_pagto(QStringLiteral("APLICATIVOS")); return true;
    case Qt::Key_F4: Lancar_forma_pagto(QStringLiteral("PIX")); return true;
    case Qt::Key_F5: Lancar_forma_pagto(QStringLiteral("TICKET")); return true;
    case Qt::Key_F6: Nota_Pendente(); return true;
    case Qt::Key_F7: Lancar_forma_pagto(QStringLiteral("CORTESIA")); return true;
    case Qt::Key_F8: Desconto(); return true;
    case Qt::Key_F9: Acrescimo(); return true;
    case Qt::Key_Escape: Voltar(); return true;
    case Qt::Key_Return:
    // Enter does the same as F1: with an empty box it pays the whole remainder in cash.
    case Qt::Key_Enter: Lancar_forma_pagto(QStringLiteral("DINHEIRO")); return true;
    default: return false;
    }
}

void TFormFechamentoBalcao::keyPressEvent(QKeyEvent *e) {
    if (!tecla(e)) QDialog::keyPressEvent(e);
}

bool TFormFechamentoBalcao::eventFilter(QObject *alvo, QEvent *e) {
    // The box is disabled while a tender is being handled, and a click must not try to give it the
    // focus then.
    if (alvo == p_centro && e->type() == QEvent::MouseButtonRelease && edit_recebido->isEnabled()) {
        edit_recebido->setFocus();
        edit_recebido->selectAll();
    }
    if (alvo == edit_recebido && e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        // Command keys come first; only what tecla leaves over is offered to Tecla_Valor as amount
        // typing, and the rest goes on to the line edit.
        if (tecla(k)) return true;
        if (Tecla_Valor(edit_recebido, k)) return true;
    }
    return QDialog::eventFilter(alvo, e);
}

// ---- Order pad

Tform_comanda_restaurante_fim::Tform_comanda_restaurante_fim(QWidget *pai)
    : TFormFechamentoBalcao(pai, QStringLiteral("Fechamento da comanda")) {}

// Ties the Pix charge to the pad: key 340 gives "COMANDA340".
QString Tform_comanda_restaurante_fim::Id_Pix() const { return QStringLiteral("COMANDA") + QString::number(Cd_Comanda_Atual); }

TResultadoBalcao Tform_comanda_restaurante_fim::Gravar(const TFechamentoBalcao &f) {
    // The base form knows nothing of pads, so the key is added to a copy of the closing data
    // before it is saved.
    TFechamentoBalcao c = f;
    c.cd_pedido = Cd_Comanda_Atual;
    return Gravar_Fechamento_Comanda(c);
}

void Tform_comanda_restaurante_fim::Desfazer_Notas() { Desfazer_Notas_Comanda(Cd_Comanda_Atual, lancamentos_); }
