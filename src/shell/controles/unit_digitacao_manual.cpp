/*
 * Runs a small entry dialog in which Enter walks from description to quantity to unit price and
 * then confirms. The event filter on the three boxes drives this walk, limits the two numeric
 * boxes to amount characters and formats the price when it loses the focus. Confirming builds the
 * item from the three texts and hands it to the screen chosen by Hint. The caller has to set Hint
 * and the matching destination before that.
 */
#include "shell/controles/unit_digitacao_manual.h"

#include "shell/comum/dialogos.h"
#include "shell/controles/unit_filtro_teclas.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

Tform_digitacao_manual::Tform_digitacao_manual(QWidget *parent) : QDialog(parent, Qt::Tool) {
    setWindowTitle(QStringLiteral("Digitação manual"));
    setFixedSize(607, 159);
    auto *l1 = new QLabel(QStringLiteral("Descrição:"), this);
    l1->setGeometry(12, 14, 300, 20);
    Edit_Descricao = new QLineEdit(this);
    Edit_Descricao->setGeometry(12, 36, 583, 30);
    Edit_Descricao->setMaxLength(120);
    auto *l2 = new QLabel(QStringLiteral("Quantidade:"), this);
    l2->setGeometry(12, 80, 150, 20);
    Edit_Qtd = new QLineEdit(this);
    Edit_Qtd->setGeometry(12, 102, 150, 30);
    auto *l3 = new QLabel(QStringLiteral("Unitário R$"), this);
    l3->setGeometry(180, 80, 150, 20);
    edit_unitario = new QLineEdit(this);
    edit_unitario->setGeometry(180, 102, 150, 30);
    for (QLineEdit *e : {Edit_Descricao, Edit_Qtd, edit_unitario}) e->installEventFilter(this);
}

bool Tform_digitacao_manual::eventFilter(QObject *alvo, QEvent *evento) {
    if (evento->type() == QEvent::FocusOut && alvo == edit_unitario)
        edit_unitario->setText(Formatar_Unitario(edit_unitario->text()));
    if (evento->type() != QEvent::KeyPress) return QDialog::eventFilter(alvo, evento);
    auto *k = static_cast<QKeyEvent *>(evento);
    if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
        if (alvo == Edit_Descricao) Edit_Qtd->setFocus();
        else if (alvo == Edit_Qtd) edit_unitario->setFocus();
        else if (alvo == edit_unitario) confirmar();
        // Enter is taken in every box, so the dialog's own handling of the key never sees it.
        return true;
    }
    if (alvo == Edit_Qtd || alvo == edit_unitario) return Tecla_Valor(static_cast<QLineEdit *>(alvo), k);
    return QDialog::eventFilter(alvo, evento);
}

void Tform_digitacao_manual::confirmar() {
    // Enter in the price box confirms without a focus change, so the formatting done on FocusOut
    // has not happened yet. An empty price counts as "0,00".
    edit_unitario->setText(Formatar_Unitario(edit_unitario->text().trimmed().isEmpty() ? QStringLiteral("0,00")
                                                                                        : edit_unitario->text()));
    const ResultadoItemManual r = Montar_Item_Manual(Edit_Descricao->text(), Edit_Qtd->text(), edit_unitario->text());
    if (!r.item) {
        dialogos().informacao(r.mensagem);
        (r.campo == 0 ? Edit_Descricao : r.campo == 1 ? Edit_Qtd : edit_unitario)->setFocus();
        return;
    }
    TDestinoItemManual *destino = Hint == QLatin1String("PEDIDO") ? Destino_Pedido : Destino_Orcamento;
    // The dialog stays open with its texts, so nothing typed is lost.
    if (!destino) {
        dialogos().aviso(QStringLiteral("Abra a tela do pedido ou do orçamento antes de digitar um item."));
        return;
    }
    destino->Receber_Item_Manual(*r.item);
    accept();
}
