#include "shell/controles/unit_parametros.h"

#include "shell/comum/canais_dialogos.h"
#include "shell/comum/dialogos.h"
#include "shell/comum/funcoes.h"
#include "shell/comum/unit_dialogos.h"

#include <QComboBox>
#include <QDate>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

std::function<void(QComboBox *)> Tform_parametros::Procurar_Clientes;

Tform_parametros::Tform_parametros(QWidget *parent) : QDialog(parent, Qt::FramelessWindowHint) {
    setFixedSize(364, 334);
    Centrar_Janela(*this);
    setStyleSheet(QStringLiteral("Tform_parametros { background: white; } QLabel { color: black; }"));
    auto *cabecalho = new QLabel(QStringLiteral("Parâmetros do relatório"), this);
    cabecalho->setGeometry(0, 0, 364, 40);
    cabecalho->setAlignment(Qt::AlignCenter);
    cabecalho->setStyleSheet(QStringLiteral("background: #0b2a5b; color: white; font: bold 16px 'Liberation Sans';"));
    auto *l1 = new QLabel(QStringLiteral("Data inicial:"), this);
    l1->setGeometry(20, 55, 150, 20);
    edit_data_inicial = new QLineEdit(this);
    edit_data_inicial->setGeometry(20, 77, 150, 30);
    auto *l2 = new QLabel(QStringLiteral("Data final:"), this);
    l2->setGeometry(194, 55, 150, 20);
    edit_data_final = new QLineEdit(this);
    edit_data_final->setGeometry(194, 77, 150, 30);
    for (QLineEdit *e : {edit_data_inicial, edit_data_final}) {
        e->setInputMask(QStringLiteral("99/99/9999"));
        e->installEventFilter(this);
    }
    lb_parametro_01 = new QLabel(QStringLiteral("Parametro1:"), this);
    lb_parametro_01->setGeometry(20, 125, 250, 20);
    combo_parametro1 = new QComboBox(this);
    combo_parametro1->setGeometry(20, 147, 280, 30);
    combo_parametro1->setEnabled(false);
    bt_procurar = new QPushButton(QStringLiteral(". . ."), this);
    bt_procurar->setGeometry(306, 147, 38, 30);
    bt_confirmar = new QPushButton(QStringLiteral("Confirmar"), this);
    bt_confirmar->setGeometry(20, 260, 324, 50);
    bt_procurar->setAutoDefault(false);
    // Enter's last stop: drawn as the dialog's default button, so that the operator sees where
    // Enter went, and pressed by the next Enter.
    bt_confirmar->setAutoDefault(true);
    bt_confirmar->setDefault(true);
    combo_parametro1->installEventFilter(this);
    connect(bt_procurar, &QPushButton::clicked, this, [this] {
        if (Hint == QLatin1String("CLIENTES") && Procurar_Clientes) Procurar_Clientes(combo_parametro1);
    });
    connect(bt_confirmar, &QPushButton::clicked, this, &Tform_parametros::confirmar);
}

void Tform_parametros::showEvent(QShowEvent *evento) {
    const QString hoje = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
    edit_data_inicial->setText(hoje);
    edit_data_final->setText(hoje);
    edit_data_inicial->setFocus();
    // A report that is not filtered by an operator, waiter, courier or customer shows no list:
    // an unprepared row read "Parametro1:" over a dead box.
    const bool usada = combo_parametro1->isEnabled() || Hint == QLatin1String("CLIENTES");
    for (QWidget *w : {static_cast<QWidget *>(lb_parametro_01), static_cast<QWidget *>(combo_parametro1), static_cast<QWidget *>(bt_procurar)})
        w->setVisible(usada);
    QDialog::showEvent(evento);
}

bool Tform_parametros::eventFilter(QObject *alvo, QEvent *evento) {
    if (evento->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent *>(evento)->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            if (alvo == edit_data_inicial) edit_data_final->setFocus();
            else if (alvo == edit_data_final && combo_parametro1->isVisible() && combo_parametro1->isEnabled())
                combo_parametro1->setFocus();
            else if (alvo == edit_data_final || alvo == combo_parametro1) bt_confirmar->setFocus();
            else return QDialog::eventFilter(alvo, evento);
            return true;
        }
    }
    return QDialog::eventFilter(alvo, evento);
}

void Tform_parametros::confirmar() {
    const std::optional<QDate> inicio = Texto_Para_Data(edit_data_inicial->text());
    if (!Data_Valida(edit_data_inicial->text()) || !inicio) {
        dialogos().aviso(QStringLiteral("Data inicial inválida."));
        edit_data_inicial->setFocus();
        edit_data_inicial->selectAll();
        return;
    }
    const std::optional<QDate> fim = Texto_Para_Data(edit_data_final->text());
    if (!Data_Valida(edit_data_final->text()) || !fim) {
        dialogos().aviso(QStringLiteral("Data final inválida."));
        edit_data_final->setFocus();
        edit_data_final->selectAll();
        return;
    }
    Canais().Relatorio_Parametro1 = combo_parametro1->currentText();
    Canais().Relatorio_Data_Inicial = inicio->toString(QStringLiteral("dd/MM/yyyy"));
    Canais().Relatorio_Data_Final = fim->toString(QStringLiteral("dd/MM/yyyy"));
    accept();
}
