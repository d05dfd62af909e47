#include "sales/unit_selecionar_cartao.h"

#include "sales/cartoes.h"
#include "sales/pagamento.h"
#include "sales/unit_cartoes_credito_debito.h"
#include "shell/comum/dialogos.h"
#include "shell/comum/unit_dialogos.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

Tform_selecionar_cartao::Tform_selecionar_cartao(QWidget *pai) : QDialog(pai) {
    setWindowTitle(QStringLiteral("CARTÃO"));
    Estilo_Legivel(*this);
    auto *v = new QVBoxLayout(this);
    v->addWidget(new QLabel(QStringLiteral("Selecione a administradora do cartão (ENTER)"), this));
    combo_administradora = new QComboBox(this);
    v->addWidget(combo_administradora);
}

void Tform_selecionar_cartao::Carregar() {
    combo_administradora->clear();
    combo_administradora->addItems(Administradoras_Cartao());
    combo_administradora->setCurrentIndex(combo_administradora->count() > 0 ? 0 : -1);
}

void Tform_selecionar_cartao::showEvent(QShowEvent *e) {
    QDialog::showEvent(e);
    Carregar();
    combo_administradora->setFocus();
}

void Tform_selecionar_cartao::Confirmar() {
    const QString escolhido = combo_administradora->currentText();
    Fechamento().Bandeira_Cartao = escolhido;
    if (!escolhido.trimmed().isEmpty()) {
        accept();
        return;
    }
    dialogos().informacao(kMsgCadastreCartao, QStringLiteral("ATENÇÃO"));
    Tform_cartoes_credito_debito cadastro(this);
    cadastro.exec();
    Carregar();
}

void Tform_selecionar_cartao::keyPressEvent(QKeyEvent *e) {
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        Confirmar();
        return;
    }
    QDialog::keyPressEvent(e);
}
