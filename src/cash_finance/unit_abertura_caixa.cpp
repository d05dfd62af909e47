/*
 * Builds the cash opening dialog by hand, fills its read-only fields each time it is shown and
 * passes the typed password, amount and observation to Abrir_Caixa. Keys pressed in the three
 * input fields go through the event filter first, and what it lets by and the field ignores ends
 * in the dialog's own key handler. The result of Abrir_Caixa decides whether the dialog stays open
 * for another try or closes as accepted, after refreshing the main window's status when a new day
 * began.
 */
#include "cash_finance/unit_abertura_caixa.h"
#include "shell/comum/catalogo_ini.h"

#include "cash_finance/movimento_caixa.h"
#include "shell/banco/modo_nuvem.h"
#include "shell/banco/movimento.h"
#include "shell/comum/pasta_programa.h"
#include "shell/comum/servicos_sistema.h"
#include "shell/comum/variaveis_globais.h"
#include "shell/controles/unit_filtro_teclas.h"
#include "shell/controles/unit_valor_invalido.h"
#include "shell/operadores/usuarios.h"
#include "shell/principal/politica_excecoes.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

// Places a label and its edit on one row; both belong to pai, which deletes them. Read-only fields
// take no focus, so Tab and focusNextChild pass over them.
QLineEdit *campo(QWidget *pai, const QString &nome, const QString &rotulo, int y, bool somenteLeitura) {
    auto *l = new QLabel(rotulo, pai);
    l->setGeometry(20, y, 130, 30);
    l->setStyleSheet(QStringLiteral("font: bold 11pt 'Liberation Sans';"));
    auto *e = new QLineEdit(pai);
    e->setObjectName(nome);
    e->setGeometry(150, y, 300, 30);
    e->setReadOnly(somenteLeitura);
    e->setStyleSheet(QStringLiteral("font: 12pt 'Liberation Sans';"));
    if (somenteLeitura) e->setFocusPolicy(Qt::NoFocus);
    return e;
}

} // namespace

Tform_abertura_caixa::Tform_abertura_caixa(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("form_abertura_caixa"));
    setWindowTitle(QStringLiteral("Abertura de Caixa"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setFixedSize(480, 430);
    setStyleSheet(QStringLiteral("Tform_abertura_caixa { background: white; border: 1px solid #0b2a5b; }"));
    lb_titulo = new QLabel(QStringLiteral("Abertura de Caixa"), this);
    lb_titulo->setObjectName(QStringLiteral("lb_titulo"));
    lb_titulo->setGeometry(0, 0, 480, 44);
    lb_titulo->setAlignment(Qt::AlignCenter);
    lb_titulo->setStyleSheet(QStringLiteral("background: #0b2a5b; color: white; font: bold 14pt 'Liberation Sans';"));
    edit_operador = campo(this, QStringLiteral("edit_operador"), QStringLiteral("Operador:"), 60, true);
    edit_senha = campo(this, QStringLiteral("edit_senha"), QStringLiteral("Senha:"), 100, false);
    edit_senha->setEchoMode(QLineEdit::Password);
    edit_data_hora = campo(this, QStringLiteral("edit_data_hora"), QStringLiteral("Data / Hora:"), 140, true);
    edit_caixa = campo(this, QStringLiteral("edit_caixa"), QStringLiteral("Caixa Nº:"), 180, true);
    edit_valor = campo(this, QStringLiteral("edit_valor"), QStringLiteral("Valor R$"), 220, false);
    auto *l = new QLabel(QStringLiteral("Observação:"), this);
    l->setGeometry(20, 260, 130, 30);
    l->setStyleSheet(QStringLiteral("font: bold 11pt 'Liberation Sans';"));
    memo_obs = new QPlainTextEdit(this);
    memo_obs->setObjectName(QStringLiteral("memo_obs"));
    memo_obs->setGeometry(150, 260, 300, 90);
    // Without this, Tab would be typed into the observation instead of moving to the buttons.
    memo_obs->setTabChangesFocus(true);
    bt_confirmar = new QPushButton(QStringLiteral("Confirmar"), this);
    bt_confirmar->setObjectName(QStringLiteral("bt_confirmar"));
    bt_confirmar->setGeometry(150, 370, 140, 40);
    // With autoDefault off, QPushButton ignores Enter and the key travels up to keyPressEvent,
    // which clicks the focused button. The same goes for bt_voltar.
    bt_confirmar->setAutoDefault(false);
    bt_voltar = new QPushButton(QStringLiteral("Voltar"), this);
    bt_voltar->setObjectName(QStringLiteral("bt_voltar"));
    bt_voltar->setGeometry(310, 370, 140, 40);
    bt_voltar->setAutoDefault(false);
    connect(bt_confirmar, &QPushButton::clicked, this, [this] { Proteger([this] { confirmar(); }); });
    connect(bt_voltar, &QPushButton::clicked, this, &QDialog::reject);
    for (QWidget *w : std::initializer_list<QWidget *>{edit_senha, edit_valor, memo_obs}) w->installEventFilter(this);
    setTabOrder(edit_senha, edit_valor);
    setTabOrder(edit_valor, memo_obs);
    setTabOrder(memo_obs, bt_confirmar);
    setTabOrder(bt_confirmar, bt_voltar);
}

// Runs at each showing, so date, operator and register number are current then, not from when the
// dialog was built.
void Tform_abertura_caixa::preencher() {
    lb_titulo->setText(Titulo_Com_Movimento(QStringLiteral("Abertura de Caixa")));
    edit_data_hora->setText(Data_Hora_Tela());
    edit_operador->setText(Operador().Usuario_Nome);
    edit_caixa->setText(Ler_Ini(Ini_Configuracoes(), kIni_N_CAIXA).trimmed());
}

void Tform_abertura_caixa::showEvent(QShowEvent *e) {
    QDialog::showEvent(e);
    Proteger([this] { preencher(); });
    edit_senha->setFocus();
}

// Enter clicks the focused button and otherwise moves on to the next field. Escape closes as
// rejected, so confirmar is not run.
void Tform_abertura_caixa::keyPressEvent(QKeyEvent *e) {
    if (e->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        if (focusWidget() == bt_confirmar) bt_confirmar->click();
        else if (focusWidget() == bt_voltar) bt_voltar->click();
        else focusNextChild();
        return;
    }
    QDialog::keyPressEvent(e);
}

bool Tform_abertura_caixa::eventFilter(QObject *alvo, QEvent *evento) {
    if (evento->type() != QEvent::KeyPress) return QDialog::eventFilter(alvo, evento);
    auto *k = static_cast<QKeyEvent *>(evento);
    const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
    // Tested before the observation is let through, so Escape closes the dialog from there too.
    if (k->key() == Qt::Key_Escape) {
        reject();
        return true;
    }
    // The observation takes Enter as a new line.
    if (alvo == memo_obs) return false;
    if (enter) {
        // Enter in the password confirms at once, without visiting the amount; in the amount it
        // only moves on.
        if (alvo == edit_senha) Proteger([this] { confirmar(); });
        else focusNextChild();
        return true;
    }
    // Tecla_Valor's answer becomes the filter's: true stops the key here, false lets the edit
    // process it.
    if (alvo == edit_valor) return Tecla_Valor(edit_valor, k);
    return QDialog::eventFilter(alvo, evento);
}

void Tform_abertura_caixa::confirmar() {
    // A fund the keys let through but that is no number is told, not opened with as nothing.
    if (Recusar_Valor_Invalido({{edit_valor, QString()}})) return;
    TDadosAbertura d;
    d.senha = edit_senha->text();
    d.valor = edit_valor->text();
    d.obs = memo_obs->toPlainText();
    const TRetornoAbertura r = Abrir_Caixa(d);
    // A refusal leaves the dialog open with the typed text untouched. For the other outcomes the
    // amount is replaced by the text Abrir_Caixa returned.
    if (r.resultado == TResultadoAbertura::Recusada) return;
    edit_valor->setText(r.valor);
    // The password is selected so that typing replaces it, while amount and observation stay for
    // the next attempt.
    if (r.resultado == TResultadoAbertura::SenhaInvalida) {
        edit_senha->selectAll();
        edit_senha->setFocus();
        return;
    }
    if (r.dia_novo) Mostrar_Status_Principal();
    accept();
}

void Mostrar_Status_Principal() {
    // The main window is found by object name, so this unit needs no reference to it. If the
    // window or its label is not there, nothing happens.
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->objectName() != QLatin1String("form_principal")) continue;
        if (auto *l = w->findChild<QLabel *>(QStringLiteral("lb_software")))
            l->setText(Variaveis().principal.Texto_Status + QStringLiteral("  - IP: ") + IP_Local());
    }
}
