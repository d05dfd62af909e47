/*
 * Asks for the consumer's document, name and address in a modal dialog before the fiscal document
 * is issued. The answers travel through the shared Consumidor_NFCe(), not through the dialog's
 * result: showing the dialog empties that record, Validar_Campos fills it once the document passes
 * its check digits, and Esc empties it again. Enter in a field arrives through the event filter,
 * which either moves the focus on or calls Validar_Campos. Identificar_Consumidor runs the whole
 * exchange and returns when the dialog has closed.
 */
#include "fiscal_issuing/unit_cpf_cnpj.h"

#include "fiscal_issuing/digito_verificador.h"
#include "fiscal_issuing/documento_nfce.h"
#include "shell/comum/catalogo_ini.h"
#include "shell/comum/dialogos.h"
#include "shell/comum/funcoes.h"
#include "shell/comum/unit_dialogos.h"
#include "shell/comum/variaveis_globais.h"
#include "shell/controles/unit_sombra.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

Tform_cpf_cnpj::Tform_cpf_cnpj(QWidget *parent) : QDialog(parent, Qt::FramelessWindowHint | Qt::Dialog) {
    setWindowTitle(QStringLiteral("Imprimir cupom"));
    setFixedSize(520, 384);
    Centrar_Janela(*this);
    auto *painel = new QFrame(this);
    painel->setFrameShape(QFrame::Box);
    painel->setGeometry(0, 0, 520, 384);
    // Puts the edit 22 below the top of its label: a row at y 16 has its edit from 38 to 70, clear
    // of the next row at 76.
    auto campo = [&](const QString &rotulo, int x, int y, int largura) {
        auto *l = new QLabel(rotulo, painel);
        l->setGeometry(x, y, largura, 20);
        auto *e = new QLineEdit(painel);
        e->setGeometry(x, y + 22, largura, 32);
        // eventFilter sees a field's Enter only because of this; a field added without it would
        // not step to the next one.
        e->installEventFilter(this);
        return e;
    };
    Edit1 = campo(QStringLiteral("INFORME O CPF/CNPJ:"), 20, 16, 480);
    edit_nome = campo(QStringLiteral("INFORME O NOME:"), 20, 76, 480);
    edit_rua = campo(QStringLiteral("RUA:"), 20, 136, 360);
    edit_numero = campo(QStringLiteral("NÚMERO:"), 400, 136, 100);
    edit_bairro = campo(QStringLiteral("BAIRRO:"), 20, 196, 480);
    edit_cidade = campo(QStringLiteral("CIDADE:"), 20, 256, 480);
    QWidget::setTabOrder(Edit1, edit_nome);
    QWidget::setTabOrder(edit_nome, edit_rua);
    QWidget::setTabOrder(edit_rua, edit_numero);
    QWidget::setTabOrder(edit_numero, edit_bairro);
    // The Enter after the city ends the dialog; an operator who does not know that has the
    // button, which does the same.
    bt_confirmar = new QPushButton(QStringLiteral("Confirmar"), painel);
    bt_confirmar->setObjectName(QStringLiteral("bt_confirmar"));
    bt_confirmar->setGeometry(20, 320, 480, 44);
    bt_confirmar->setAutoDefault(false);
    connect(bt_confirmar, &QPushButton::clicked, this, &Tform_cpf_cnpj::Validar_Campos);
    QWidget::setTabOrder(edit_bairro, edit_cidade);
    QWidget::setTabOrder(edit_cidade, bt_confirmar);
}

void Tform_cpf_cnpj::showEvent(QShowEvent *e) {
    // Drops the consumer of an earlier sale. Validar_Campos writes nothing for an empty document,
    // so this reset is what makes that answer an unidentified consumer.
    Consumidor_NFCe() = TConsumidorNFCe{};
    edit_nome->setText(QStringLiteral("AO CONSUMIDOR"));
    Edit1->setFocus();
    QDialog::showEvent(e);
}

bool Tform_cpf_cnpj::eventFilter(QObject *alvo, QEvent *evento) {
    if (evento->type() != QEvent::KeyPress) return QDialog::eventFilter(alvo, evento);
    auto *k = static_cast<QKeyEvent *>(evento);
    // Swallows F4 while a field has the focus; keyPressEvent does the same for keys that reach the
    // dialog itself.
    if (k->key() == Qt::Key_F4) return true;
    if (k->key() != Qt::Key_Return && k->key() != Qt::Key_Enter) return QDialog::eventFilter(alvo, evento);
    // With the setting on, Enter on the document ends the dialog at once, and the name goes out as
    // showEvent preset it unless it was edited first.
    if (alvo == edit_cidade ||
        (alvo == Edit1 && Ini_Ligada(Ini_Configuracoes(), kIni_SOMENTE_1ENTER_CPF))) {
        Validar_Campos();
    } else {
        focusNextChild();
    }
    // Enter has been dealt with, so neither the field nor the dialog may act on it again.
    return true;
}

void Tform_cpf_cnpj::keyPressEvent(QKeyEvent *e) {
    if (e->key() == Qt::Key_F4) return;
    // Esc gives up identifying the consumer, as every other dialog's Esc gives up its typing:
    // what was typed is dropped and the document goes out to an unidentified consumer, the same
    // as an empty document confirmed. The sale itself goes on.
    if (e->key() == Qt::Key_Escape) {
        Consumidor_NFCe() = TConsumidorNFCe{};
        reject();
        return;
    }
    QDialog::keyPressEvent(e);
}

void Tform_cpf_cnpj::Validar_Campos() {
    const QString documento = Edit1->text();
    if (documento.trimmed().isEmpty()) {
        accept();
        return;
    }
    // The length picks the check: 11 plain digits go to Validar_CPF, 14 to Validar_CNPJ.
    const bool cpf = documento.size() <= 11;
    const QString digitos = SomenteNumeros(documento.trimmed());
    // A refused document leaves the dialog open and the shared record untouched, since the fields
    // are copied only after this check.
    if (cpf ? !Validar_CPF(digitos) : !Validar_CNPJ(digitos)) {
        dialogos().aviso(cpf ? QStringLiteral("CPF inválido.") : QStringLiteral("CNPJ inválido."), QStringLiteral("ATENÇÃO"));
        Edit1->setFocus();
        Edit1->selectAll();
        return;
    }
    if (!E_Numero(edit_numero->text())) edit_numero->setText(QStringLiteral("0"));
    TConsumidorNFCe &c = Consumidor_NFCe();
    c.Consumidor_Documento = digitos;
    c.Consumidor_Nome = edit_nome->text();
    c.Consumidor_Rua = edit_rua->text().trimmed();
    c.Consumidor_Numero = edit_numero->text();
    c.Consumidor_Bairro = edit_bairro->text().trimmed();
    c.Consumidor_Cidade = edit_cidade->text().trimmed();
    accept();
}

void Identificar_Consumidor(qint64 pedido, QWidget *pai) {
    Tform_sombra *sombra = Sombra(3);
    if (sombra) sombra->show();
    Tform_cpf_cnpj dialogo(pai);
    dialogo.Hint = QString::number(pedido);
    // The result of exec is not needed: whichever way the dialog ends, the caller finds the
    // outcome in Consumidor_NFCe().
    dialogo.exec();
    if (sombra) sombra->hide();
}
