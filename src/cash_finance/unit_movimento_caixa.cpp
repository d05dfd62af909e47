/*
 * Screen that totals the cash movement by form of payment, for the current day or a period and for
 * one operator or all, and prints it as a report. showEvent() decides between current day and
 * period from the movement store and calculates at once. Both processar() and imprimir() turn the
 * controls into a TFiltroMovimento through filtro(). Filtro_CF is the state they share: a modifier
 * at the mouse press or a function key sets it, filtro() copies it, and it goes back to Nenhum
 * once the action is over.
 */
#include "cash_finance/unit_movimento_caixa.h"

#include "cash_finance/form_imprimir_relatorios.h"
#include "printing/aviso_trabalho.h"
#include "printing/etapas_impressao.h"
#include "shell/banco/movimento.h"
#include "shell/comum/catalogo_ini.h"
#include "shell/comum/dialogos.h"
#include "shell/comum/funcoes.h"
#include "shell/operadores/unit_senha.h"
#include "shell/operadores/usuarios.h"
#include "shell/principal/politica_excecoes.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>

#include <optional>

namespace {

const QString kAtencao = QStringLiteral("ATENÇÃO");

// Creates a caption and a read-only field beside it and returns the field; both belong to pai. The
// pair is 310 wide: from x = 360 the caption takes 360 to 530 and the field 530 to 670. NoFocus
// keeps the totals out of the path that Enter takes through focusNextChild().
QLineEdit *total(QWidget *pai, const QString &nome, const QString &rotulo, int x, int y) {
    auto *l = new QLabel(rotulo, pai);
    l->setGeometry(x, y, 170, 28);
    l->setStyleSheet(QStringLiteral("font: bold 10pt 'Liberation Sans';"));
    auto *e = new QLineEdit(pai);
    e->setObjectName(nome);
    e->setGeometry(x + 170, y, 140, 28);
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    e->setAlignment(Qt::AlignRight);
    e->setStyleSheet(QStringLiteral("font: 11pt 'Liberation Sans';"));
    return e;
}

} // namespace

Tform_movimento_caixa::Tform_movimento_caixa(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("form_movimento_caixa"));
    setWindowTitle(QStringLiteral("Movimento do Caixa"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setFixedSize(700, 520);
    setStyleSheet(QStringLiteral("Tform_movimento_caixa { background: white; border: 1px solid #0b2a5b; }"));
    auto *titulo = new QLabel(QStringLiteral("Movimento do Caixa"), this);
    titulo->setGeometry(0, 0, 700, 44);
    titulo->setAlignment(Qt::AlignCenter);
    titulo->setStyleSheet(QStringLiteral("background: #0b2a5b; color: white; font: bold 14pt 'Liberation Sans';"));
    rb_atual = new QRadioButton(QStringLiteral("Relatório do movimento atual"), this);
    rb_atual->setGeometry(20, 54, 420, 26);
    rb_atual->setChecked(true);
    rb_periodo = new QRadioButton(QStringLiteral("Relatório de movimento por período"), this);
    rb_periodo->setGeometry(20, 84, 300, 26);
    edit_data_inicial = new QLineEdit(this);
    edit_data_inicial->setGeometry(330, 84, 110, 28);
    // The mask limits what can be typed but does not force a complete or real date, and an
    // untouched field still yields its slashes. That is why filtro() checks the text with
    // Data_Valida().
    edit_data_inicial->setInputMask(QStringLiteral("99/99/9999"));
    auto *a = new QLabel(QStringLiteral("a"), this);
    a->setGeometry(450, 84, 20, 28);
    edit_data_final = new QLineEdit(this);
    edit_data_final->setGeometry(470, 84, 110, 28);
    edit_data_final->setInputMask(QStringLiteral("99/99/9999"));
    auto *lo = new QLabel(QStringLiteral("Operador. . . . . . . . . :"), this);
    lo->setGeometry(20, 122, 180, 28);
    combo_operador = new QComboBox(this);
    combo_operador->setEditable(false);
    combo_operador->setGeometry(200, 122, 260, 28);
    bt_processar = new QPushButton(QStringLiteral("Processar"), this);
    bt_processar->setGeometry(470, 122, 110, 28);
    bt_processar->setToolTip(QStringLiteral("Ctrl+clique: só não fiscais. Alt+clique ou F7: só fiscais."));
    bt_todos = new QPushButton(QStringLiteral("..."), this);
    bt_todos->setGeometry(590, 122, 40, 28);
    const int x1 = 20, x2 = 360;
    edit_dinheiro = total(this, QStringLiteral("edit_dinheiro"), QStringLiteral("Dinheiro R$"), x1, 170);
    edit_aplicativos = total(this, QStringLiteral("edit_aplicativos"), QStringLiteral("Aplicativos R$"), x1, 205);
    edit_cartao = total(this, QStringLiteral("edit_cartao"), QStringLiteral("Cartão R$"), x1, 240);
    edit_pix = total(this, QStringLiteral("edit_pix"), QStringLiteral("Pix R$"), x1, 275);
    edit_transferencia = total(this, QStringLiteral("edit_transferencia"), QStringLiteral("Transferência R$"), x1, 310);
    edit_boleto = total(this, QStringLiteral("edit_boleto"), QStringLiteral("Boleto Bancário R$"), x1, 345);
    edit_pendente = total(this, QStringLiteral("edit_pendente"), QStringLiteral("Nota Pendente R$"), x2, 170);
    edit_ifood_cartao = total(this, QStringLiteral("edit_ifood_cartao"), QStringLiteral("Ifood Cartão R$"), x2, 205);
    edit_cortesia = total(this, QStringLiteral("edit_cortesia"), QStringLiteral("Cortesia R$"), x2, 240);
    edit_ticket = total(this, QStringLiteral("edit_ticket"), QStringLiteral("Ticket R$"), x2, 275);
    edit_total = total(this, QStringLiteral("edit_total"), QStringLiteral("Total R$"), x2, 345);
    bt_imprimir = new QPushButton(QStringLiteral("Imprimir"), this);
    bt_imprimir->setGeometry(360, 450, 150, 44);
    bt_imprimir->setToolTip(QStringLiteral("Ctrl+clique: só não fiscais. Alt+clique ou F8: só fiscais."));
    bt_voltar = new QPushButton(QStringLiteral("Voltar"), this);
    bt_voltar->setGeometry(520, 450, 150, 44);
    // With auto-default off a focused button does not take Enter itself; the key reaches
    // keyPressEvent(), which clicks the button there.
    for (QPushButton *b : {bt_processar, bt_todos, bt_imprimir, bt_voltar}) b->setAutoDefault(false);
    // Only these two buttons know the fiscal variants, so only their mouse presses are watched for
    // Ctrl and Alt.
    for (QPushButton *b : {bt_processar, bt_imprimir}) b->installEventFilter(this);
    // The press has already set Filtro_CF when clicked arrives. Resetting it after the work, also
    // when processar() gave up on a wrong date, keeps the choice from sticking to the next plain
    // click.
    connect(bt_processar, &QPushButton::clicked, this, [this] {
        Proteger([this] { processar(true); });
        Filtro_CF = TFiltroFiscal::Nenhum;
    });
    connect(bt_imprimir, &QPushButton::clicked, this, [this] {
        Proteger([this] { imprimir(); });
        Filtro_CF = TFiltroFiscal::Nenhum;
    });
    connect(bt_todos, &QPushButton::clicked, this, [this] { Proteger([this] { todosOperadores(); }); });
    connect(bt_voltar, &QPushButton::clicked, this, &QDialog::reject);
    // Uses clicked, which setChecked() does not emit, so choosing the period in showEvent() leaves
    // the focus where it is.
    connect(rb_periodo, &QRadioButton::clicked, this, [this] { edit_data_inicial->setFocus(); });
}

// Starts each showing afresh: no fiscal filter, a new operator list and the day read again from
// the store. The return in the middle leaves only the lambda, after the base class has handled the
// event.
void Tform_movimento_caixa::showEvent(QShowEvent *e) {
    QDialog::showEvent(e);
    Proteger([this] {
        Filtro_CF = TFiltroFiscal::Nenhum;
        combo_operador->clear();
        combo_operador->addItems(Lista_Operadores(Usuario_Tem_Permissao(QStringLiteral("99."))));
        combo_operador->setCurrentIndex(0);
        Data_Movimento_Atual.clear();
        // Stays false when the store is missing, not open or fails to be read, so the current-day
        // option is then left enabled.
        bool encerrado = false;
        try {
            TArmazemMovimento *armazem = Armazem_Movimento();
            if (armazem && armazem->Aberto()) {
                const TEstadoMovimento estado = armazem->Ler_Estado();
                if (estado.data_movimento.isValid())
                    Data_Movimento_Atual = estado.data_movimento.date().toString(QStringLiteral("dd/MM/yyyy"));
                // Only the value 1 counts as an open day; anything else takes the closed path
                // below.
                encerrado = estado.movimento_aberto != 1;
            }
        } catch (const std::exception &) {
            // The current day's totals then cannot be worked out; the period still can.
        }
        // After the day's close there is no current movement to report: the day just closed is
        // offered as a period, which reads its archived rows.
        rb_atual->setEnabled(!encerrado);
        // The closed day goes into both date fields, which makes a period of a single day. The
        // fields must be filled before Data_Movimento_Atual is cleared, since it is their source.
        if (encerrado) {
            rb_atual->setText(QStringLiteral("Relatório do movimento atual: movimento fechado"));
            rb_periodo->setChecked(true);
            edit_data_inicial->setText(Data_Movimento_Atual);
            edit_data_final->setText(Data_Movimento_Atual);
            // A store whose first day was never opened has no day to propose: the period waits
            // for its dates instead of refusing empty ones at the opening.
            if (Data_Movimento_Atual.isEmpty()) return;
            Data_Movimento_Atual.clear();
        } else {
            rb_atual->setText(QStringLiteral("Relatório do movimento atual: ") + Data_Movimento_Atual);
            // Checking one radio button unchecks its sibling, so a dialog shown earlier with the
            // period chosen returns to the current day.
            rb_atual->setChecked(true);
        }
        processar();
    });
}

// F7 calculates and F8 prints, both for fiscal sales only. Enter clicks the focused button or else
// moves on to the next field, and Escape closes the screen.
void Tform_movimento_caixa::keyPressEvent(QKeyEvent *e) {
    if (e->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    if (e->key() == Qt::Key_F7 || e->key() == Qt::Key_F8) {
        Filtro_CF = TFiltroFiscal::Fiscal;
        // The cast to void discards the bool of processar(), because both branches of the
        // conditional need the same type and imprimir() returns nothing.
        Proteger([this, e] { e->key() == Qt::Key_F7 ? (void)processar(true) : imprimir(); });
        Filtro_CF = TFiltroFiscal::Nenhum;
        return;
    }
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        if (auto *b = qobject_cast<QPushButton *>(focusWidget())) b->click();
        else focusNextChild();
        return;
    }
    QDialog::keyPressEvent(e);
}

// Notes the modifier at the press, since the clicked signal does not carry it. Alt is tested first
// and wins when Ctrl is held too. The event goes on to the base class, so the button still works
// as usual.
bool Tform_movimento_caixa::eventFilter(QObject *alvo, QEvent *evento) {
    if (evento->type() == QEvent::MouseButtonPress && (alvo == bt_processar || alvo == bt_imprimir)) {
        const Qt::KeyboardModifiers m = static_cast<QMouseEvent *>(evento)->modifiers();
        if (m & Qt::AltModifier) Filtro_CF = TFiltroFiscal::Fiscal;
        else if (m & Qt::ControlModifier) Filtro_CF = TFiltroFiscal::NaoFiscal;
    }
    return QDialog::eventFilter(alvo, evento);
}

// Fills f from the controls. A wrong typed date gives a message and false, so the operator can
// correct it; an unreadable current date cannot be corrected on this screen and is thrown as an
// error.
bool Tform_movimento_caixa::filtro(TFiltroMovimento &f) {
    if (rb_atual->isChecked()) {
        const std::optional<QDate> d = Texto_Para_Data(Data_Movimento_Atual);
        if (!d) throw std::runtime_error("Data do movimento atual inválida.");
        // The current movement is a range whose two ends are the same day.
        f.inicial = f.final = *d;
    } else {
        if (!Data_Valida(edit_data_inicial->text())) {
            dialogos().informacao(QStringLiteral("Data inicial inválida."), kAtencao);
            return false;
        }
        if (!Data_Valida(edit_data_final->text())) {
            dialogos().informacao(QStringLiteral("Data final inválida."), kAtencao);
            return false;
        }
        // Both results are dereferenced without a test, which relies on the Data_Valida() checks
        // above having accepted the same texts.
        f.inicial = *Texto_Para_Data(edit_data_inicial->text());
        f.final = *Texto_Para_Data(edit_data_final->text());
    }
    // The entry for all operators is a caption, not a name, so it becomes an empty operator in the
    // filter.
    f.operador = combo_operador->currentText() == kTodosOperadores ? QString() : combo_operador->currentText();
    f.fiscal = Filtro_CF;
    return true;
}

// Recalculates every total on the screen and returns false, with the old figures untouched, when
// the dates are refused.
bool Tform_movimento_caixa::processar(bool comAviso) {
    TFiltroMovimento f;
    if (!filtro(f)) return false;
    // The optional lets the notice exist only on request, yet live until the function ends. It is
    // created after filtro(), so it is not up while a date message is waiting for an answer.
    std::optional<AvisoTrabalho> aviso;
    if (comAviso) aviso.emplace(QStringLiteral("Calculando o movimento do caixa..."));
    const TTotaisMovimento t = Totais_Movimento(f);
    // Pairs each field with its amount. The fields are written only after Totais_Movimento() has
    // returned, so an exception there leaves the previous figures whole rather than half replaced.
    const std::pair<QLineEdit *, Currency> campos[] = {
        {edit_dinheiro, t.dinheiro},     {edit_aplicativos, t.aplicativos}, {edit_cartao, t.cartao},
        {edit_pix, t.pix},               {edit_transferencia, t.transferencia}, {edit_boleto, t.boleto},
        {edit_pendente, t.pendente},     {edit_ifood_cartao, t.ifood_cartao}, {edit_cortesia, t.cortesia},
        {edit_ticket, t.ticket},         {edit_total, t.total()}};
    for (const auto &[e, v] : campos) e->setText(v.formatQ(2));
    return true;
}

// Refreshes the screen and then prints with the same choices, so paper and fields follow one
// filter. filtro() runs first on its own, so a wrong date is reported before the notice appears;
// processar() then builds its own copy from the unchanged controls.
void Tform_movimento_caixa::imprimir() {
    TFiltroMovimento f;
    if (!filtro(f)) return;
    const AvisoTrabalho aviso(QStringLiteral("Gerando Relatório de Movimento do Caixa..."));
    if (!processar()) return;
    const TRelatorioMovimento dados = Dados_Relatorio_Movimento(f);
    // The heading follows the same radio button that filtro() used, so it names the days the
    // figures were asked for.
    const QString periodo = rb_atual->isChecked()
                                ? QStringLiteral("DATA MOVIMENTO: ") + Data_Movimento_Atual
                                : QStringLiteral("PERÍODO MOVIMENTO: ") + edit_data_inicial->text() + QStringLiteral(" a ") +
                                      edit_data_final->text();
    // The form is not shown here; it only supplies RLReport1, so it has to live until
    // Enviar_Ao_Destino() returns.
    Tform_imprimir_relatorios form;
    // Takes the operator as the combo shows it, not f.operador, which is empty for all operators
    // and would leave the report without a name.
    Preencher_Relatorio_Movimento(form.RLReport1, dados, combo_operador->currentText(), periodo);
    Enviar_Ao_Destino(form.RLReport1, Impressora_Da_Chave(kIni_porta_imp_caixa), Destino_Impressao());
}

// Offers the full operator list after an administrator's authorisation. The list is first cut down
// to the logged-in operator, so a refusal leaves just that one, even if more names were listed
// before.
void Tform_movimento_caixa::todosOperadores() {
    dialogos().informacao(QStringLiteral("Informe a senha do administrador."));
    combo_operador->clear();
    combo_operador->addItem(Operador().Usuario_Nome);
    combo_operador->setCurrentIndex(0);
    if (Pedir_Autorizacao(QStringLiteral("99."), 1, 0, this)) {
        combo_operador->clear();
        combo_operador->addItems(Lista_Operadores(true));
        combo_operador->setCurrentIndex(0);
    }
    // Runs after a grant and after a refusal alike, because the selected operator may have changed
    // and the totals must match it.
    processar();
}
