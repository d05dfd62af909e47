#include "sales/unit_selecionar_cartao.h"

#include "sales/cartoes.h"
#include "sales/pagamento.h"
#include "sales/unit_cartoes_credito_debito.h"
#include "shell/comum/dialogos.h"
#include "shell/comum/unit_dialogos.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QTimer>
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
    // An empty list says at once where cards are registered, before an Esc takes the operator
    // back to a closing whose next Enter pays in cash; with none registered then, no card is
    // chosen.
    if (combo_administradora->count() == 0)
        QTimer::singleShot(0, this, [this] {
            if (cadastrando_ || !isVisible() || combo_administradora->count() > 0) return;
            cadastrarCartao();
            if (combo_administradora->count() == 0) reject();
        });
}

void Tform_selecionar_cartao::cadastrarCartao() {
    // One register at a time: an Enter that got there first is the operator's way there.
    if (cadastrando_) return;
    cadastrando_ = true;
    dialogos().informacao(kMsgCadastreCartao, QStringLiteral("ATENÇÃO"));
    Tform_cartoes_credito_debito cadastro(this);
    cadastro.exec();
    cadastrando_ = false;
    Carregar();
}

void Tform_selecionar_cartao::Confirmar() {
    const QString escolhido = combo_administradora->currentText();
    Fechamento().Bandeira_Cartao = escolhido;
    if (!escolhido.trimmed().isEmpty()) {
        accept();
        return;
    }
    cadastrarCartao();
}

void Tform_selecionar_cartao::keyPressEvent(QKeyEvent *e) {
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        Confirmar();
        return;
    }
    QDialog::keyPressEvent(e);
}
