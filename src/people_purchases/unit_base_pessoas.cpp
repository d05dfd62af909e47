/*
 * Supplies the shared building blocks of the register windows and the working part of the
 * one-table search windows. A register lays out its band, boxes and button row with these helpers,
 * and its button routines run through Proteger. A search lists its whole table when built, runs
 * another query as the filter changes or Enter is handled, and gives the code of the picked row to
 * the subclass's Responder.
 */
#include "people_purchases/unit_base_pessoas.h"

#include "people_purchases/pessoas.h"
#include "shell/comum/dialogos.h"
#include "shell/principal/politica_excecoes.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>

TFormCadastroPessoa::TFormCadastroPessoa(QWidget *pai) : TFormCadastro(pai) { Vigiar_Digitacao(); }

bool TFormCadastroPessoa::eventFilter(QObject *objeto, QEvent *evento) {
    // Enter makes new lines in the memo; the function keys and Esc still act there.
    if (evento->type() == QEvent::KeyPress && qobject_cast<QPlainTextEdit *>(objeto)) {
        const int k = static_cast<QKeyEvent *>(evento)->key();
        // False lets the memo receive the key itself; the base filter is skipped because there
        // Enter means the next field.
        if (k == Qt::Key_Return || k == Qt::Key_Enter) return false;
    }
    return TFormCadastro::eventFilter(objeto, evento);
}

// The caption takes one cell and the control the `largura` cells after it: with coluna 2 and
// largura 3 the caption is in column 2, the control in columns 3 to 5, and the next pair can start
// at 6.
QLabel *TFormCadastroPessoa::rotulo(QGridLayout *g, int linha, int coluna, const QString &texto, QWidget *controle, int largura) {
    auto *l = new QLabel(texto, this);
    g->addWidget(l, linha, coluna);
    g->addWidget(controle, linha, coluna + 1, 1, largura);
    return l;
}

QLineEdit *TFormCadastroPessoa::caixa(const QString &nome) {
    auto *e = new QLineEdit(this);
    e->setObjectName(nome);
    // The registers' text columns hold 250 characters: the box takes no more than its column.
    e->setMaxLength(250);
    return e;
}

QLineEdit *TFormCadastroPessoa::caixaMascara(const QString &nome, const QString &mascara) {
    QLineEdit *e = caixa(nome);
    // The character after the semicolon is the mask's blank: unfilled positions show as
    // underscores, and text() leaves them out.
    e->setInputMask(mascara + QStringLiteral(";_"));
    return e;
}

QPushButton *TFormCadastroPessoa::botao(const QString &nome, const QString &texto) {
    auto *b = new QPushButton(texto, this);
    b->setObjectName(nome);
    // Qt makes push buttons in a dialog auto-default, which lets Enter press one; here Enter
    // belongs to the fields.
    b->setAutoDefault(false);
    return b;
}

// Call it once per window: each call creates another band and adds its height to the top margin
// again, so a margin of 9 becomes 49 and then 89.
void TFormCadastroPessoa::titulo(QBoxLayout *v, const QString &texto) {
    setWindowTitle(texto);
    // The band across the window's top that every register has (a frameless window shows no
    // title of the window manager's); the layout's boxes start under it.
    faixa_ = new QLabel(texto, this);
    faixa_->setObjectName(QStringLiteral("lb_titulo"));
    faixa_->setAlignment(Qt::AlignCenter);
    faixa_->setStyleSheet(QStringLiteral("background:#7b1f1f;color:white;font:bold 14pt 'Liberation Sans';"));
    faixa_->setGeometry(0, 0, width(), kAlturaFaixa);
    const QMargins m = v->contentsMargins();
    v->setContentsMargins(m.left(), kAlturaFaixa + m.top(), m.right(), m.bottom());
}

void TFormCadastroPessoa::resizeEvent(QResizeEvent *e) {
    TFormCadastro::resizeEvent(e);
    // A resize can come before titulo has created the band.
    if (faixa_) faixa_->setGeometry(0, 0, width(), kAlturaFaixa);
}

// Position i of the result belongs to botoes[i] and position 4 to the closing button. An entry
// without a routine leaves a null in its place, so the others do not shift to another function
// key.
std::array<QPushButton *, 5> TFormCadastroPessoa::botoesCadastro(QBoxLayout *v, const std::array<TBotaoCadastro, 4> &botoes,
                                                                 const QString &fechar) {
    std::array<QPushButton *, 5> r{};
    auto *h = new QHBoxLayout;
    for (size_t i = 0; i < botoes.size(); ++i) {
        const TBotaoCadastro &b = botoes[i];
        if (!b.acao) continue;
        r[i] = botao(QLatin1String(b.nome), b.texto);
        // The routine is copied into the connection because `botoes` may be a temporary that is
        // gone by the time of the click.
        connect(r[i], &QPushButton::clicked, this, [acao = b.acao] { Proteger(acao); });
        h->addWidget(r[i]);
    }
    r[4] = botao(QStringLiteral("bt_fechar"), fechar);
    // reject is virtual, so a window that overrides it is also asked when this button closes it.
    connect(r[4], &QPushButton::clicked, this, &QDialog::reject);
    h->addWidget(r[4]);
    v->addLayout(h);
    Definir_Botoes(r[0], r[1], r[2], r[3]);
    return r;
}

void TFormCadastroPessoa::botoesPadrao(QBoxLayout *v, std::function<void()> novo, std::function<void()> gravar,
                                       std::function<void()> procurar, std::function<void()> excluir) {
    const auto b = botoesCadastro(v, {{{"bt_novo", QStringLiteral("Novo (F2)"), std::move(novo)},
                                       {"bt_gravar", QStringLiteral("Gravar (F3)"), std::move(gravar)},
                                       {"bt_procurar", QStringLiteral("Procurar (F4)"), std::move(procurar)},
                                       {"bt_excluir", QStringLiteral("Excluir (F5)"), std::move(excluir)}}});
    // The order is that of the list above. A member whose routine was empty is null, so test it
    // before use.
    bt_novo = b[0];
    bt_gravar = b[1];
    bt_procurar = b[2];
    bt_excluir = b[3];
    bt_fechar = b[4];
}

bool TFormCadastroPessoa::confirmarExclusao(qint64 atual) {
    // The zero test comes first: with no record loaded nothing is asked and the answer is false.
    return atual != 0 && dialogos().pergunta(BotaoPadrao::Nao, QStringLiteral("Confirma a exclusão?"), QStringLiteral("ATENÇÃO"));
}

void TFormCadastroPessoa::campoUF(QLineEdit *uf, std::function<void()> aoSair) {
    uf->setMaxLength(2);
    // textEdited fires for typing but not for setText, so this does not call itself; text set by
    // code is not capitalised here.
    connect(uf, &QLineEdit::textEdited, this, [uf](const QString &t) { uf->setText(t.toUpper()); });
    Ao_Sair(uf, std::move(aoSair));
}

void TFormCadastroPessoa::limparCampos() {
    for (QLineEdit *e : findChildren<QLineEdit *>()) {
        // The edit inside an editable drop-down is left to the next loop. That loop blanks its
        // text but keeps its current index, while a fixed list goes to index -1.
        if (qobject_cast<QComboBox *>(e->parentWidget())) continue;
        e->clear();
    }
    for (QComboBox *c : findChildren<QComboBox *>()) {
        if (c->isEditable()) c->setEditText(QString());
        else c->setCurrentIndex(-1);
    }
    for (QPlainTextEdit *m : findChildren<QPlainTextEdit *>()) m->clear();
}

TFormPesquisaPessoa::TFormPesquisaPessoa(const QString &tabela, const QString &documento, TDestinoPesquisa *destino, QWidget *pai)
    : TFormProcura({{QStringLiteral("CODIGO"), QStringLiteral("Código")},
                    {QStringLiteral("NOME"), QStringLiteral("Nome")},
                    {documento, documento}},
                   pai),
      destino_(destino), tabela_(tabela) {
    QPalette p = DBGrid1->palette();
    p.setColor(QPalette::Base, Qt::white);
    p.setColor(QPalette::AlternateBase, QColor(243, 242, 241));
    p.setColor(QPalette::Text, Qt::black);
    DBGrid1->setPalette(p);
    DBGrid1->setAlternatingRowColors(true);
    DBGrid1->setWordWrap(false);
    // The name takes the width the code and the document leave: cut at the grid's default
    // width it read "DISTRIBUID…" beside empty space. The document column holds a CNPJ whole.
    DBGrid1->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    // The width is measured in the grid's own font from a full CNPJ pattern, plus 16 pixels of
    // room.
    DBGrid1->horizontalHeader()->resizeSection(2, DBGrid1->fontMetrics().horizontalAdvance(QStringLiteral("00.000.000/0000-00")) + 16);
    resize(800, 500);
    Abrir(Sql_Pesquisa_Todos(tabela_));
}

void TFormPesquisaPessoa::Edit1Change() {
    Abrir(Sql_Pesquisa_Prefixo(tabela_, Edit1->text()));
}

// Text that fits a 64-bit integer is looked up as a code: "12" does, "12A" does not, nor does a
// run of 20 digits. Other text searches only when contemNoEnter_ is set; otherwise the rows
// already listed stay.
void TFormPesquisaPessoa::Buscar_ENTER() {
    const QString t = Edit1->text().trimmed();
    bool numero = false;
    t.toLongLong(&numero);
    if (numero) Abrir(Sql_Pesquisa_Codigo(tabela_, t));
    else if (contemNoEnter_) Abrir(Sql_Pesquisa_Contem(tabela_, t));
    Selecionar_Edit1();
}

void TFormPesquisaPessoa::DBGrid1DblClick() {
    // Without a current row, or with a blank code, nothing is answered; Responder relies on this.
    if (Linha_Atual() < 0) return;
    const QString codigo = Campo_Atual(QStringLiteral("CODIGO"));
    if (codigo.isEmpty()) return;
    Responder(codigo);
}
