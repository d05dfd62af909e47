/*
 * Collects the payment lines of an order in a grid until their amounts equal the order's total,
 * then copies them into the caller's list. MFG_FPagtoDblClick opens the editor on a row,
 * eventFilter carries Enter from term to amount, method and due date, and Lancar_Linha writes the
 * row and then opens the next one, refuses it or confirms through Panel2Click. The map notas_ ties
 * a row to the receivable written for it until the entry is confirmed, restarted or abandoned.
 * Definir_Total has to run before the dialog is shown, because showEvent already compares and
 * proposes amounts.
 */
#include "sales_documents/unit_pedido_pagamento.h"
#include "shell/controles/unit_botao_comando.h"

#include "people_purchases/procurar_clientes.h"
#include "shell/controles/unit_filtro_teclas.h"
#include "sales_documents/nota_pendente.h"
#include "sales_documents/unit_nota_pendente_carne.h"
#include "sales_documents/unit_pedido_venda.h"
#include "shell/comum/dialogos.h"
#include "shell/comum/unit_dialogos.h"
#include "shell/comum/funcoes.h"
#include "shell/controles/unit_sombra.h"
#include "shell/controles/unit_valor_invalido.h"
#include "shell/principal/politica_excecoes.h"
#include "shell/controles/unit_selecao_caixas.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

constexpr int kLinhasGrade = 13;  // payment rows before the grid grows (14 with the header row)
// Column positions, also the order in which Definir_Editor gets the four editors; moving a column
// means changing Colunas_Grade, this line and that list together.
constexpr int kPrazo = 0, kValor = 1, kForma = 2, kVencimento = 3;
const QString kFormato = QStringLiteral("dd/MM/yyyy");

bool enter(const QKeyEvent *k) { return k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter; }

// Takes off the suffix Lancar_Linha puts on the term cell, so the editor shows bare digits: "30
// dias" loses its last five characters and becomes "30". Text without the suffix is just trimmed.
QString diasDoPrazo(const QString &celula) {
    QString t = celula.trimmed();
    if (t.endsWith(QStringLiteral(" dias"))) t.chop(5);
    return t.trimmed();
}

// Text that is not a number counts as 0 days, so a due date can be worked out from whatever the
// box holds. A fraction is rounded to the nearest whole day, halves away from zero.
qint64 diasNumero(const QString &texto) {
    const QString t = texto.trimmed();
    if (!E_Numero(t)) return 0;
    return std::llround(Texto_Para_Moeda(t).value_or(Currency()).toDouble());
}

} // namespace

// MFG_FPagtoDblClick and combo_pagamentoEnter use a text's position here as the combo index, so
// the combo must keep this order. DINHEIRO and NOTA PENDENTE are also compared as literal text in
// mask_emissaoEnter and Lancar_Linha; an entry renamed here alone would lose its special handling.
const QStringList &Tform_pedidos_pagamento::Formas_Pagamento() {
    static const QStringList f = {QStringLiteral("DINHEIRO"), QStringLiteral("CARTÃO"), QStringLiteral("PIX"),
                                  QStringLiteral("BOLETO BANCÁRIO"), QStringLiteral("NOTA PENDENTE")};
    return f;
}

std::vector<TColunaGrade> Tform_pedidos_pagamento::Colunas_Grade() {
    const Qt::Alignment centro = Qt::AlignHCenter | Qt::AlignTop;
    std::vector<TColunaGrade> c = {{QStringLiteral("Prazo"), 1090, centro},
                                   {QStringLiteral("Valor R$"), 1300, Qt::AlignRight | Qt::AlignVCenter},
                                   {QStringLiteral("Forma de Pagto"), 2300, centro},
                                   {QStringLiteral("Vencimento"), 1300, centro}};
    for (int i = 4; i < 20; ++i) c.push_back({QString(), 0});
    return c;
}

// The list is held by reference, so it must outlive the dialog. It is not read here but at the
// first showing, when the total is known.
Tform_pedidos_pagamento::Tform_pedidos_pagamento(QWidget *pai, std::vector<TPagamentoPedido> &lista)
    : QDialog(pai), lista_(lista) {
    setObjectName(QStringLiteral("form_pedidos_pagamento"));
    setWindowTitle(QStringLiteral("Forma de Pagamento"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setStyleSheet(QStringLiteral("Tform_pedidos_pagamento { background: rgb(236, 240, 241); border: 1px solid rgb(52, 73, 94); }"));
    resize(560, 420);
    // Centred over the sales order at every showing where the window system also knows it: a
    // position it never learnt put the payment list at the screen's top left.
    Centrar_Janela(*this);
    auto *v = new QVBoxLayout(this);
    auto *titulo = new QLabel(QStringLiteral("Forma de Pagamento"), this);
    titulo->setStyleSheet(QStringLiteral("font-size: 14pt; font-weight: bold; color: rgb(52, 73, 94);"));
    v->addWidget(titulo);
    lb_total = new TRotuloValor(QStringLiteral("TOTAL R$ 0,00"), this);
    lb_total->setObjectName(QStringLiteral("lb_total"));
    lb_total->setStyleSheet(QStringLiteral("font-size: 16pt; font-weight: bold; color: rgb(192, 57, 43);"));
    lb_total->Hint = QStringLiteral("0,00");
    v->addWidget(lb_total);
    MFG_FPagto = new TGradeItens(this);
    MFG_FPagto->setObjectName(QStringLiteral("MFG_FPagto"));
    v->addWidget(MFG_FPagto, 1);
    Edit_Prazo = new QLineEdit(this);
    Edit_Prazo->setObjectName(QStringLiteral("Edit_Prazo"));
    Edit_Valor = new QLineEdit(this);
    Edit_Valor->setObjectName(QStringLiteral("Edit_Valor"));
    combo_pagamento = new QComboBox(this);
    combo_pagamento->setObjectName(QStringLiteral("combo_pagamento"));
    combo_pagamento->addItems(Formas_Pagamento());
    mask_emissao = new QLineEdit(this);
    mask_emissao->setObjectName(QStringLiteral("mask_emissao"));
    mask_emissao->setInputMask(QStringLiteral("99/99/9999;_"));
    MFG_FPagto->Definir_Editor({Edit_Prazo, Edit_Valor, combo_pagamento, mask_emissao});
    MFG_FPagto->Perguntar_Linha_Vazia = true;
    // A deleted row must take its receivable along, or the key would stay in notas_ under a row
    // number that another line can use later.
    MFG_FPagto->aoExcluir = [this](int linha) {
        removerNota(linha);
        MFG_FPagto->setFocus();
    };
    MFG_FPagto->aoCrescer = [this](int) { MFG_FPagto->Definir_Largura_Twips(kForma, 2950); };
    connect(MFG_FPagto, &TGradeItens::linhaDuploClique, this, [this](int linha) {
        if (linha >= 0) Proteger([this] { MFG_FPagtoDblClick(); });
    });
    Filtrar_Teclas(Edit_Valor);

    auto *h = new QHBoxLayout;
    const auto botao = [this, h](const QString &nome, const QString &texto, auto acao) {
        return Botao_Comando(this, h, nome, texto, 36, EstiloBotaoComando::Escuro, [this, acao] { (this->*acao)(); });
    };
    Panel7 = botao(QStringLiteral("Panel7"), QStringLiteral("Finalizar (F3)"), &Tform_pedidos_pagamento::Panel2Click);
    Panel8 = botao(QStringLiteral("Panel8"), QStringLiteral("Novo"), &Tform_pedidos_pagamento::Panel3Click);
    Panel9 = botao(QStringLiteral("Panel9"), QStringLiteral("Voltar (ESC)"), &Tform_pedidos_pagamento::reject);
    v->addLayout(h);
    for (QWidget *w : std::initializer_list<QWidget *>{Edit_Prazo, Edit_Valor, combo_pagamento, mask_emissao, MFG_FPagto})
        w->installEventFilter(this);
    Config_Grid_FPagto();
}

Tform_pedidos_pagamento::~Tform_pedidos_pagamento() = default;

void Tform_pedidos_pagamento::Definir_Total(Currency total) {
    lb_total->setText(QStringLiteral("TOTAL R$ ") + total.formatQ(2));
    lb_total->Hint = total.formatQ(2);
}

Currency Tform_pedidos_pagamento::Total() const { return Valor_Pedido(lb_total->Hint); }

void Tform_pedidos_pagamento::Config_Grid_FPagto() { MFG_FPagto->Montar(Colunas_Grade(), kLinhasGrade, kPrazo, kValor); }

int Tform_pedidos_pagamento::PROCURAR_LINHA_FPAGTO() { return MFG_FPagto->Proxima_Linha(); }

// Goes by what the cells hold, so an amount still in Edit_Valor does not count until Lancar_Linha
// writes it.
Currency Tform_pedidos_pagamento::Valor_Processado_Orcamento() const {
    Currency soma;
    for (int r = 0; r < MFG_FPagto->rowCount(); ++r) {
        const QString v = MFG_FPagto->Celula(r, kValor).trimmed();
        if (!v.isEmpty()) soma += Valor_Pedido(v);
    }
    return soma;
}

// Prepares the grid at the first showing; mostrada_ keeps later show events from rebuilding it
// over lines already entered. The saved payments come back when the order's stored total is above
// zero and equals the one set here. With 100,00 stored and 120,00 now asked for, the old lines
// would no longer add up, so the entry starts anew with 120,00 proposed.
void Tform_pedidos_pagamento::showEvent(QShowEvent *e) {
    QDialog::showEvent(e);
    if (mostrada_) return;
    mostrada_ = true;
    Linha_Edicao = -1;
    Config_Grid_FPagto();
    const Currency pedido = Documentos().Total_Pedido_Venda;
    if (pedido > Currency() && pedido == Total()) {
        for (const TPagamentoPedido &p : lista_) {
            const int r = PROCURAR_LINHA_FPAGTO();
            MFG_FPagto->Definir_Celula(r, kPrazo, p.prazo);
            MFG_FPagto->Definir_Celula(r, kValor, p.valor.formatQ(2));
            MFG_FPagto->Definir_Celula(r, kForma, p.f_pagto);
            MFG_FPagto->Definir_Celula(r, kVencimento, p.vencimento.toString(kFormato));
        }
        return;
    }
    MFG_FPagto->setCurrentCell(0, 0);
    Proteger([this] { MFG_FPagtoDblClick(); });
}

// Serves the double click, Enter on the grid, the first showing and the step to the next line. A
// blank term cell marks a free row, because Lancar_Linha always fills that cell; Linha_Edicao is
// then -1 and the launch looks up its own target. On a filled row it holds the row to overwrite.
void Tform_pedidos_pagamento::MFG_FPagtoDblClick() {
    int linha = MFG_FPagto->currentRow();
    if (linha < 0) linha = 0;
    Linha_Edicao = MFG_FPagto->Celula(linha, kPrazo).trimmed().isEmpty() ? -1 : linha;
    forma_recusada_ = false;
    MFG_FPagto->Abrir_Editor(linha);
    Edit_Prazo->setText(diasDoPrazo(MFG_FPagto->Celula(linha, kPrazo)));
    // A new line is offered what is still open: with a total of 100,00 and 60,00 launched, 40,00.
    if (Linha_Edicao < 0) Edit_Valor->setText((Total() - Valor_Processado_Orcamento()).formatQ(2));
    const QString forma = MFG_FPagto->Celula(linha, kForma);
    // indexOf gives -1 for a blank or unknown method, and max turns that into the first entry,
    // DINHEIRO.
    combo_pagamento->setCurrentIndex(std::max(0, static_cast<int>(Formas_Pagamento().indexOf(forma))));
    QApplication::processEvents();
    Edit_Prazo->setFocus();
}

// Recounts the due date from today and overwrites the date that was there: 30 days entered on
// 10/03 give 09/04. A blank term becomes 0, which means today.
void Tform_pedidos_pagamento::Edit_PrazoExit() {
    if (Edit_Prazo->text().trimmed().isEmpty()) Edit_Prazo->setText(QStringLiteral("0"));
    mask_emissao->setText(QDate::currentDate().addDays(diasNumero(Edit_Prazo->text())).toString(kFormato));
}

void Tform_pedidos_pagamento::combo_pagamentoEnter() {
    // The choice is remembered by its text because clear() below drops the selection along with
    // the entries.
    const QString atual = combo_pagamento->currentText();
    combo_pagamento->clear();
    combo_pagamento->addItems(Formas_Pagamento());
    const int i = Formas_Pagamento().indexOf(atual);
    // After a blank box was refused it stays blank until the operator picks: a method put there
    // for them was saved unseen and counted as cash.
    combo_pagamento->setCurrentIndex(i >= 0 ? i : forma_recusada_ ? -1 : 0);
}

void Tform_pedidos_pagamento::mask_emissaoEnter() {
    // Cash is due on the spot, so today's date replaces the one counted from the term.
    if (combo_pagamento->currentText() == QLatin1String("DINHEIRO")) mask_emissao->setText(QDate::currentDate().toString(kFormato));
    mask_emissao->selectAll();
}

// Does nothing for a row without a note. The entry leaves the map before the receivable is
// deleted, so no later cleanup tries the same key again.
void Tform_pedidos_pagamento::removerNota(int linha) {
    const auto it = notas_.find(linha);
    if (it == notas_.end()) return;
    const qint64 chave = it->second;
    notas_.erase(it);
    Excluir_Notas_Pendentes({chave});
}

// Checks come first and the grid is written last: an invalid date, a mistyped number, a blank
// method or a cancelled note leaves the row as it was. Once written, the row is judged by the new
// sum: above the total it is blanked, equal to it the dialog confirms, below it the next line
// opens.
void Tform_pedidos_pagamento::Lancar_Linha() {
    if (!Data_Valida(mask_emissao->text())) {
        dialogos().aviso(QStringLiteral("Data de vencimento inválida."));
        mask_emissao->setFocus();
        return;
    }
    if (Recusar_Valor_Invalido({{Edit_Prazo, QStringLiteral("Prazo")}, {Edit_Valor, QStringLiteral("Valor R$")}})) return;
    if (Edit_Prazo->text().trimmed().isEmpty()) Edit_Prazo->setText(QStringLiteral("0"));
    if (Edit_Valor->text().trimmed().isEmpty()) Edit_Valor->setText(QStringLiteral("0,00"));
    const QString forma = combo_pagamento->currentText().trimmed();
    if (forma.isEmpty()) {
        forma_recusada_ = true;
        dialogos().aviso(QStringLiteral("Selecione a forma de pagamento."));
        combo_pagamento->setFocus();
        return;
    }
    std::optional<qint64> nota;
    if (forma == QLatin1String("NOTA PENDENTE")) {
        Tform_nota_pendente_carne n(this);
        // The note's term is counted back from the due date, so a date typed by hand wins over the
        // term box: 09/04 entered on 10/03 gives 30.
        const QDate vencimento = Texto_Para_Data(mask_emissao->text()).value_or(QDate::currentDate());
        n.edit_prazo->setText(QString::number(QDate::currentDate().daysTo(vencimento)));
        n.edit_prazoExit();
        n.lb_cliente->setText(Delivery().Cliente_Nome_Selecionado);
        n.edit_valor->setText(Texto_Moeda(Edit_Valor->text()));
        n.Hint = kNotaPendentePedido;
        if (Exibir_Sobre_Sombra(n, 4) != QDialog::Accepted || !n.Resultado()) return;
        nota = n.Resultado()->cd_creceber;
        mask_emissao->setText(n.edit_vencimento->text());
    }
    // The target is fixed before Linha_Edicao is reset. Below, the old note goes before the new
    // key is stored; the other way round removerNota would delete the receivable just written.
    const int linha = Linha_Edicao >= 0 ? Linha_Edicao : PROCURAR_LINHA_FPAGTO();
    Linha_Edicao = -1;
    // A line launched again replaces its earlier note.
    removerNota(linha);
    if (nota) notas_[linha] = *nota;
    MFG_FPagto->Definir_Celula(linha, kPrazo, QString::number(diasNumero(Edit_Prazo->text())) + QStringLiteral(" dias"));
    MFG_FPagto->Definir_Celula(linha, kValor, Edit_Valor->text());
    MFG_FPagto->Definir_Celula(linha, kForma, forma);
    MFG_FPagto->Definir_Celula(linha, kVencimento, mask_emissao->text());
    // Summed after the row is written, so an edited line counts with its new amount alone. With a
    // total of 100,00 and rows of 60,00 and 40,00, changing the second to 50,00 gives 110,00 and
    // is refused.
    const Currency soma = Valor_Processado_Orcamento();
    if (soma > Total()) {
        dialogos().aviso(QStringLiteral("Valor total informado maior que total do pedido."));
        // Linha_Edicao is already -1 here, so the corrected entry is launched as a new line.
        MFG_FPagto->Limpar_Linha(linha);
        removerNota(linha);
        MFG_FPagto->setCurrentCell(linha, 0);
        Edit_Valor->setFocus();
        Edit_Valor->selectAll();
        return;
    }
    if (soma == Total()) {
        MFG_FPagto->Fechar_Editor();
        Panel2Click();
        return;
    }
    MFG_FPagto->setCurrentCell(PROCURAR_LINHA_FPAGTO(), 0);
    MFG_FPagtoDblClick();
}

// Reached from the button, from F3 and from a launch that completes the total. The caller's list
// is replaced only after the exact match, and the keys of the notes go to confirmadas_ in row
// order.
void Tform_pedidos_pagamento::Panel2Click() {
    // The lines must add up to the order; a "Finalizar" that did nothing left the operator
    // pressing it again with a line typed in the editor and never launched.
    if (const Currency soma = Valor_Processado_Orcamento(); soma != Total()) {
        const bool editor = MFG_FPagto->Editor_Visivel();
        QString texto = soma < Total() ? QStringLiteral("Faltam R$ ") + (Total() - soma).formatQ(2) +
                                             QStringLiteral(" para completar o total do pedido (R$ ") + Total().formatQ(2) + QStringLiteral(").")
                                       : QStringLiteral("Valor total informado maior que total do pedido.");
        if (editor && soma < Total()) texto += QStringLiteral("\nTecle Enter no vencimento para lançar a linha.");
        dialogos().aviso(texto);
        if (editor) {
            mask_emissao->setFocus();
            mask_emissao->selectAll();
        }
        return;
    }
    lista_.clear();
    confirmadas_.clear();
    for (int r = 0; r < MFG_FPagto->rowCount(); ++r) {
        if (MFG_FPagto->Celula(r, kValor).trimmed().isEmpty()) continue;
        TPagamentoPedido p;
        p.prazo = MFG_FPagto->Celula(r, kPrazo).trimmed();
        p.valor = Valor_Pedido(MFG_FPagto->Celula(r, kValor));
        p.f_pagto = MFG_FPagto->Celula(r, kForma).trimmed();
        p.vencimento = Texto_Para_Data(MFG_FPagto->Celula(r, kVencimento).trimmed()).value_or(QDate());
        lista_.push_back(p);
        if (const auto it = notas_.find(r); it != notas_.end()) confirmadas_.push_back(it->second);
    }
    // The notes of rows blanked meanwhile are already gone; what is left belongs to the lines.
    notas_.clear();
    QDialog::accept();
}

// The keys are collected before the grid is rebuilt, since notas_ is indexed by row and the old
// row numbers mean nothing afterwards.
void Tform_pedidos_pagamento::Panel3Click() {
    MFG_FPagto->Fechar_Editor();
    Linha_Edicao = -1;
    // The lines go, and so do their notes.
    std::vector<qint64> chaves;
    for (const auto &[linha, chave] : notas_) chaves.push_back(chave);
    notas_.clear();
    Excluir_Notas_Pendentes(chaves);
    Config_Grid_FPagto();
    MFG_FPagto->setCurrentCell(0, 0);
    MFG_FPagtoDblClick();
}

// Voltar and ESC end here, and QDialog also calls it when the window is closed. The caller's list
// is not touched and keeps its earlier payments.
void Tform_pedidos_pagamento::reject() {
    // Nothing was confirmed: the notes of this entry are not the order's.
    std::vector<qint64> chaves;
    for (const auto &[linha, chave] : notas_) chaves.push_back(chave);
    notas_.clear();
    Proteger([&] { Excluir_Notas_Pendentes(chaves); });
    QDialog::reject();
}

// ESC works in two steps, first closing the editor and then the dialog. It must not reach
// QDialog's own handler, which would reject at once.
void Tform_pedidos_pagamento::keyPressEvent(QKeyEvent *k) {
    switch (k->key()) {
    case Qt::Key_F3: Proteger([this] { Panel2Click(); }); return;
    case Qt::Key_Escape:
        if (MFG_FPagto->Editor_Visivel()) MFG_FPagto->Fechar_Editor();
        else reject();
        return;
    default: QDialog::keyPressEvent(k);
    }
}

bool Tform_pedidos_pagamento::eventFilter(QObject *objeto, QEvent *evento) {
    if (evento->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(evento);
        const int tecla = k->key();
        if (tecla == Qt::Key_F3 || tecla == Qt::Key_Escape) {
            keyPressEvent(k);
            return true;
        }
        if (objeto == MFG_FPagto) {
            if (enter(k)) {
                Proteger([this] { MFG_FPagtoDblClick(); });
                return true;
            }
            return QDialog::eventFilter(objeto, evento);
        }
        if (objeto == Edit_Prazo && Tecla_Valor(Edit_Prazo, k, RegraTeclas::Digitos)) return true;
        // Letters are swallowed so that typing cannot jump to another method; the arrows change
        // it, and Tab and Enter leave the box.
        if (objeto == combo_pagamento && !enter(k) && tecla != Qt::Key_Up && tecla != Qt::Key_Down && tecla != Qt::Key_Tab &&
            tecla != Qt::Key_Backtab)
            return true;
        if (!enter(k)) return QDialog::eventFilter(objeto, evento);
        // Moving the focus brings on the FocusOut branch below, which is how Enter in the term box
        // also fills the due date.
        Proteger([&] {
            if (objeto == Edit_Prazo) Edit_Valor->setFocus();
            else if (objeto == Edit_Valor) combo_pagamento->setFocus();
            else if (objeto == combo_pagamento) mask_emissao->setFocus();
            else if (objeto == mask_emissao) Lancar_Linha();
        });
        return true;
    }
    if (evento->type() == QEvent::FocusOut) {
        if (!Saida_Pelo_Operador(*evento)) return QDialog::eventFilter(objeto, evento);
        Proteger([&] {
            if (objeto == Edit_Prazo) Edit_PrazoExit();
            // A mistyped amount stays as typed for the line's launch to refuse by name.
            else if (objeto == Edit_Valor && (E_Numero(Edit_Valor->text().trimmed()) || Edit_Valor->text().trimmed().isEmpty()))
                Edit_Valor->setText(Texto_Moeda(Edit_Valor->text()));
        });
    } else if (evento->type() == QEvent::FocusIn) {
        // The focus coming back from the box's own list is no entry: refilling the list there
        // dropped the entry just clicked in it and left the box blank.
        if (objeto == combo_pagamento && static_cast<QFocusEvent *>(evento)->reason() != Qt::PopupFocusReason) combo_pagamentoEnter();
        else if (objeto == mask_emissao) mask_emissaoEnter();
    }
    return QDialog::eventFilter(objeto, evento);
}
