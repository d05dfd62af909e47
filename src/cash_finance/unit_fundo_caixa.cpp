#include "cash_finance/unit_fundo_caixa.h"

#include "cash_finance/fundo_caixa.h"
#include "shell/comum/unit_dialogos.h"
#include "shell/controles/unit_filtro_teclas.h"
#include "shell/controles/unit_valor_invalido.h"
#include "shell/operadores/usuarios.h"
#include "shell/principal/politica_excecoes.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

Tform_fundo_caixa::Tform_fundo_caixa(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("form_fundo_caixa"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setFixedSize(420, 220);
    // Over the window it was opened from, as the other dialogs: the drawer menu under it has no
    // frame, and Qt's own placement over such a window, read before the window manager had
    // settled it, put the box off the menu's centre, as far as the screen's top left.
    Centrar_Janela(*this);
    setStyleSheet(QStringLiteral("Tform_fundo_caixa { background: white; border: 1px solid #0b2a5b; }"));
    lb_texto = new QLabel(kLegendaFundoCaixa, this);
    lb_texto->setObjectName(QStringLiteral("lb_texto"));
    lb_texto->setGeometry(0, 0, 420, 44);
    lb_texto->setAlignment(Qt::AlignCenter);
    lb_texto->setStyleSheet(QStringLiteral("background: #0b2a5b; color: white; font: bold 14pt 'Liberation Sans';"));
    lb_ola = new QLabel(this);
    lb_ola->setObjectName(QStringLiteral("lb_ola"));
    lb_ola->setGeometry(20, 60, 380, 30);
    lb_ola->setStyleSheet(QStringLiteral("font: 12pt 'Liberation Sans';"));
    auto *l = new QLabel(QStringLiteral("Informe o valor R$ e tecle ENTER:"), this);
    l->setGeometry(20, 100, 380, 24);
    edit_valor = new QLineEdit(this);
    edit_valor->setObjectName(QStringLiteral("edit_valor"));
    edit_valor->setGeometry(20, 130, 380, 50);
    edit_valor->setAlignment(Qt::AlignRight);
    edit_valor->setStyleSheet(QStringLiteral("font: bold 20pt 'Liberation Sans';"));
    edit_valor->installEventFilter(this);
}

void Tform_fundo_caixa::showEvent(QShowEvent *e) {
    QDialog::showEvent(e);
    lb_ola->setText(QStringLiteral("Olá ") + Operador().Usuario_Nome + QStringLiteral(","));
    edit_valor->setText(QStringLiteral("0,00"));
    edit_valor->selectAll();
    edit_valor->setFocus();
}

void Tform_fundo_caixa::keyPressEvent(QKeyEvent *e) {
    if (e->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    QDialog::keyPressEvent(e);
}

bool Tform_fundo_caixa::eventFilter(QObject *alvo, QEvent *evento) {
    if (alvo != edit_valor || evento->type() != QEvent::KeyPress) return QDialog::eventFilter(alvo, evento);
    auto *k = static_cast<QKeyEvent *>(evento);
    if (k->key() == Qt::Key_Escape) {
        reject();
        return true;
    }
    if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
        confirmar();
        return true;
    }
    return Tecla_Valor(edit_valor, k);
}

void Tform_fundo_caixa::confirmar() {
    // An amount the keys let through but that is no number ("50,250,00") was meant as one: it is
    // told and typed again, never taken as nothing. Zero or an empty box is the way out.
    if (Recusar_Valor_Invalido({{edit_valor, QString()}})) return;
    Proteger([this] {
        QString valor = edit_valor->text();
        if (Lancar_Movimento_Gaveta(lb_texto->text(), valor)) edit_valor->setText(valor);
    });
    // Closed whether or not anything was stored.
    accept();
}
