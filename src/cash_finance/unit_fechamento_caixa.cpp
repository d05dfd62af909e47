/*
 * Collects a password, a note and four counted amounts, hands them to Fechar_Caixa and closes the
 * window only when that reports the shift as closed. The amounts stay text all the way: they are
 * reformatted when a field loses the focus, checked at the start of confirmar(), and replaced by
 * the texts the closing returns. Keys arrive by two routes, the event filter for the six editable
 * fields and keyPressEvent for whatever reaches the dialog itself, so a change to a shortcut
 * usually has to be made in both.
 */
#include "cash_finance/unit_fechamento_caixa.h"

#include "cash_finance/fechamento_caixa.h"
#include "cash_finance/movimento_caixa.h"
#include "shell/controles/unit_filtro_teclas.h"
#include "shell/banco/movimento.h"
#include "shell/comum/catalogo_ini.h"
#include "shell/comum/funcoes.h"
#include "shell/comum/pasta_programa.h"
#include "shell/comum/variaveis_globais.h"
#include "shell/controles/unit_valor_invalido.h"
#include "shell/principal/politica_excecoes.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

// Puts the label at x and the field right after it, so x 20 with a label width of 130 starts the
// field at 150. Coordinates are relative to pai, which matters for the amounts inside the group
// box. A read-only field also gives up the focus, so Enter and Tab pass over it.
QLineEdit *campo(QWidget *pai, const QString &nome, const QString &rotulo, int x, int y, int larguraRotulo, int largura,
                 bool somenteLeitura) {
    auto *l = new QLabel(rotulo, pai);
    l->setGeometry(x, y, larguraRotulo, 30);
    l->setStyleSheet(QStringLiteral("font: bold 11pt 'Liberation Sans';"));
    auto *e = new QLineEdit(pai);
    e->setObjectName(nome);
    e->setGeometry(x + larguraRotulo, y, largura, 30);
    e->setReadOnly(somenteLeitura);
    e->setStyleSheet(QStringLiteral("font: 12pt 'Liberation Sans';"));
    if (somenteLeitura) e->setFocusPolicy(Qt::NoFocus);
    return e;
}

} // namespace

QString Reformatar_Valor(const QString &texto) {
    if (texto.trimmed().isEmpty()) return QStringLiteral("0,00");
    // Both tests have to succeed before the text is rewritten. "50,250,00" is no number, so v
    // stays empty and the same text comes back, while a blank field has already left above as
    // 0,00.
    const std::optional<Currency> v = E_Numero(texto) ? Texto_Para_Moeda(texto) : std::nullopt;
    // A count that is no number stays as typed, for the operator to see and correct: turned into
    // 0,00 it would close the shift with nothing counted.
    return v ? v->formatQ(2) : texto;
}

Tform_fechamento_caixa::Tform_fechamento_caixa(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("form_fechamento_caixa"));
    setWindowTitle(QStringLiteral("Fechamento de Caixa"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setFixedSize(520, 600);
    setStyleSheet(QStringLiteral("Tform_fechamento_caixa { background: white; border: 1px solid #0b2a5b; }"));
    lb_titulo = new QLabel(QStringLiteral("Fechamento de Caixa"), this);
    lb_titulo->setObjectName(QStringLiteral("lb_titulo"));
    lb_titulo->setGeometry(0, 0, 520, 44);
    lb_titulo->setAlignment(Qt::AlignCenter);
    lb_titulo->setStyleSheet(QStringLiteral("background: #0b2a5b; color: white; font: bold 14pt 'Liberation Sans';"));
    edit_operador = campo(this, QStringLiteral("edit_operador"), QStringLiteral("Operador:"), 20, 60, 130, 340, true);
    edit_data_hora = campo(this, QStringLiteral("edit_data_hora"), QStringLiteral("Data / Hora:"), 20, 100, 130, 340, true);
    edit_caixa = campo(this, QStringLiteral("edit_caixa"), QStringLiteral("Caixa Nº:"), 20, 140, 130, 340, true);
    edit_senha = campo(this, QStringLiteral("edit_senha"), QStringLiteral("Senha:"), 20, 180, 130, 340, false);
    edit_senha->setEchoMode(QLineEdit::Password);
    auto *l = new QLabel(QStringLiteral("Obs.:"), this);
    l->setGeometry(20, 220, 130, 30);
    l->setStyleSheet(QStringLiteral("font: bold 11pt 'Liberation Sans';"));
    memo_obs = new QPlainTextEdit(this);
    memo_obs->setObjectName(QStringLiteral("memo_obs"));
    memo_obs->setGeometry(150, 220, 340, 70);
    auto *grupo = new QGroupBox(QStringLiteral("Apuração de caixa: "), this);
    grupo->setGeometry(20, 300, 470, 180);
    grupo->setStyleSheet(QStringLiteral("QGroupBox { font: bold 11pt 'Liberation Sans'; }"));
    edit_dinheiro = campo(grupo, QStringLiteral("edit_dinheiro"), QStringLiteral("Dinheiro R$"), 20, 30, 130, 200, false);
    edit_debito = campo(grupo, QStringLiteral("edit_debito"), QStringLiteral("Débito R$"), 20, 66, 130, 200, false);
    edit_credito = campo(grupo, QStringLiteral("edit_credito"), QStringLiteral("Crédito R$"), 20, 102, 130, 200, false);
    edit_pix = campo(grupo, QStringLiteral("edit_pix"), QStringLiteral("Pix R$"), 20, 138, 130, 200, false);
    for (QLineEdit *e : {edit_dinheiro, edit_debito, edit_credito, edit_pix}) e->setAlignment(Qt::AlignRight);
    // The system's figure is the shift's sales alone: a drawer counted as it stands would show the
    // fund, the supplies, the withdrawals and the expenses as a difference.
    lb_sem_fundo = new QLabel(QStringLiteral("Informe só o dinheiro das vendas: o da gaveta sem o fundo de caixa e os suprimentos, "
                                             "somadas as sangrias e as despesas."),
                              this);
    lb_sem_fundo->setObjectName(QStringLiteral("lb_sem_fundo"));
    lb_sem_fundo->setGeometry(20, 488, 470, 40);
    lb_sem_fundo->setWordWrap(true);
    lb_sem_fundo->setStyleSheet(QStringLiteral("font: bold 10pt 'Liberation Sans'; color: #b00000;"));
    bt_confirmar = new QPushButton(QStringLiteral("Confirmar (F3)"), this);
    bt_confirmar->setObjectName(QStringLiteral("bt_confirmar"));
    bt_confirmar->setGeometry(150, 540, 160, 40);
    // Enter is dealt with in keyPressEvent according to the focus; an auto-default button could be
    // pressed by it from elsewhere in the dialog.
    bt_confirmar->setAutoDefault(false);
    bt_voltar = new QPushButton(QStringLiteral("Voltar (ESC)"), this);
    bt_voltar->setObjectName(QStringLiteral("bt_voltar"));
    bt_voltar->setGeometry(330, 540, 160, 40);
    bt_voltar->setAutoDefault(false);
    connect(bt_confirmar, &QPushButton::clicked, this, [this] { Proteger([this] { confirmar(); }); });
    connect(bt_voltar, &QPushButton::clicked, this, &QDialog::reject);
    // A focused child gets its keys before the dialog does, and an editor keeps many of them for
    // itself. The filter sees them first, which is what lets F3, Esc and Enter work while typing.
    for (QWidget *w : std::initializer_list<QWidget *>{edit_senha, memo_obs, edit_dinheiro, edit_debito, edit_credito, edit_pix})
        w->installEventFilter(this);
    // focusNextChild() follows this same chain, so it is also the path Enter takes: from the
    // note's successor through the four amounts to "Confirmar". A new input has to be linked in
    // here.
    setTabOrder(edit_senha, memo_obs);
    setTabOrder(memo_obs, edit_dinheiro);
    setTabOrder(edit_dinheiro, edit_debito);
    setTabOrder(edit_debito, edit_credito);
    setTabOrder(edit_credito, edit_pix);
    setTabOrder(edit_pix, bt_confirmar);
    setTabOrder(bt_confirmar, bt_voltar);
}

// Runs at each show, so the date and time are those of the screen's opening and do not advance
// while the operator counts. They are for display only: confirmar() does not pass them on. The
// operator is the one of the open shift, not whoever is logged in.
void Tform_fechamento_caixa::preencher() {
    lb_titulo->setText(Titulo_Com_Movimento(QStringLiteral("Fechamento de Caixa")));
    edit_data_hora->setText(Data_Hora_Tela());
    edit_operador->setText(Turno_Aberto().operador);
    edit_caixa->setText(Ler_Ini(Ini_Configuracoes(), kIni_N_CAIXA).trimmed());
}

void Tform_fechamento_caixa::showEvent(QShowEvent *e) {
    QDialog::showEvent(e);
    Proteger([this] { preencher(); });
    edit_senha->setFocus();
}

// Compares addresses only, so it accepts any object. A true result also guarantees that the object
// is a QLineEdit, which the casts in eventFilter depend on; only line edits may be added here.
bool Tform_fechamento_caixa::valor(QObject *alvo) const {
    return alvo == edit_dinheiro || alvo == edit_debito || alvo == edit_credito || alvo == edit_pix;
}

void Tform_fechamento_caixa::keyPressEvent(QKeyEvent *e) {
    if (e->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    if (e->key() == Qt::Key_F3) {
        Proteger([this] { confirmar(); });
        return;
    }
    // Enter presses a button only when that button has the focus; from any other widget it just
    // moves on.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        if (focusWidget() == bt_confirmar) bt_confirmar->click();
        else if (focusWidget() == bt_voltar) bt_voltar->click();
        else focusNextChild();
        return;
    }
    QDialog::keyPressEvent(e);
}

bool Tform_fechamento_caixa::eventFilter(QObject *alvo, QEvent *evento) {
    // Leaving an amount rewrites it in place. The result is false because the line edit still has
    // to process the loss of focus itself. F3 does not move the focus, so confirmar() can also
    // receive an amount exactly as typed, such as "150".
    if (evento->type() == QEvent::FocusOut && valor(alvo)) {
        auto *e = static_cast<QLineEdit *>(alvo);
        e->setText(Reformatar_Valor(e->text()));
        return false;
    }
    if (evento->type() != QEvent::KeyPress) return QDialog::eventFilter(alvo, evento);
    auto *k = static_cast<QKeyEvent *>(evento);
    // Esc and F3 are tested before the note's early exit below, so they act from inside the note
    // as well.
    if (k->key() == Qt::Key_Escape) {
        reject();
        return true;
    }
    if (k->key() == Qt::Key_F3) {
        Proteger([this] { confirmar(); });
        return true;
    }
    // The observation takes Enter as a new line.
    if (alvo == memo_obs) return false;
    // Enter in the password goes straight to the closing, as F3 does. In an amount it moves the
    // focus, and that move triggers the reformatting above.
    if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
        if (alvo == edit_senha) Proteger([this] { confirmar(); });
        else focusNextChild();
        return true;
    }
    // Tecla_Valor's answer becomes the filter's own: true swallows the key, false lets the field
    // have it.
    if (valor(alvo)) return Tecla_Valor(static_cast<QLineEdit *>(alvo), k);
    return QDialog::eventFilter(alvo, evento);
}

// Reached from the button, from F3 and from Enter in the password, each time inside Proteger. A
// new caller should wrap it the same way.
void Tform_fechamento_caixa::confirmar() {
    // A count the keys let through but that is no number is refused before anything is asked:
    // the closing cannot be done again, and the count would be saved as nothing.
    if (Recusar_Valor_Invalido({{edit_dinheiro, QStringLiteral("Dinheiro R$")},
                                {edit_debito, QStringLiteral("Débito R$")},
                                {edit_credito, QStringLiteral("Crédito R$")},
                                {edit_pix, QStringLiteral("Pix R$")}}))
        return;
    TDadosFechamento d;
    d.senha = edit_senha->text();
    d.obs = memo_obs->toPlainText();
    d.dinheiro = edit_dinheiro->text();
    d.debito = edit_debito->text();
    d.credito = edit_credito->text();
    d.pix = edit_pix->text();
    const TRetornoFechamento r = Fechar_Caixa(d);
    // Written back before the result is examined, so a window that stays open shows the amounts as
    // the closing returned them.
    edit_dinheiro->setText(r.dinheiro);
    edit_debito->setText(r.debito);
    edit_credito->setText(r.credito);
    edit_pix->setText(r.pix);
    // The password is selected so that the next key typed replaces it; the note and the count stay
    // for another try.
    if (r.resultado == TResultadoFechamento::SenhaInvalida) {
        edit_senha->selectAll();
        edit_senha->setFocus();
        return;
    }
    // Any other result leaves the window open with its contents, and the caller gets no accepted
    // dialog.
    if (r.resultado == TResultadoFechamento::Fechado) accept();
}
