/*
 * Gives receivables and payables one shared form for entering, changing, settling and deleting a
 * title. TTelaTitulo holds the fields and the flow, steered by tipo_; the two derived classes add
 * their list, their search for the customer or supplier and a pointer to the current form.
 * bt_NovoClick empties the form and procurar_titulo loads a title into it. Chave_Carregada, 0 for
 * a new title, tells Gravar, Baixar and Excluir what they act on, and each of them returns to the
 * empty form when done. Keys pressed in a child reach tecla through eventFilter first.
 */
#include "cash_finance/unit_titulo.h"

#include "cash_finance/unit_abrir_contas.h"
#include "cash_finance/unit_controles_financeiro.h"
#include "shell/controles/unit_filtro_teclas.h"
#include "people_purchases/unit_procurar_clientes.h"
#include "people_purchases/unit_cad_fornecedor.h"
#include "shell/comum/dialogos.h"
#include "shell/comum/funcoes.h"
#include "shell/controles/unit_sombra.h"
#include "shell/controles/unit_valor_invalido.h"
#include "shell/principal/politica_excecoes.h"
#include "shell/principal/registro_telas.h"

#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

const QString kAtencao = QStringLiteral("ATENÇÃO");

Tform_contas_receber *g_receber = nullptr;
Tform_contas_pagar *g_pagar = nullptr;

QString hoje() { return QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")); }

QLabel *rotulo(QWidget *pai, const QString &texto, int x, int y, int w = 200) {
    auto *l = new QLabel(texto, pai);
    l->setGeometry(x, y, w, 20);
    l->setStyleSheet(QStringLiteral("font: bold 10pt 'Liberation Sans';"));
    return l;
}

QLineEdit *caixa(QWidget *pai, const QString &nome, int x, int y, int w, int tamanho = 250) {
    auto *e = new QLineEdit(pai);
    e->setObjectName(nome);
    e->setGeometry(x, y, w, 30);
    e->setMaxLength(tamanho);
    return e;
}

// With this mask an empty box still returns its separators, "//", so an isEmpty test would not
// find it empty; Gravar and Baixar test the text with Texto_Para_Data instead. The mask also sets
// the length, whatever maximum caixa gave.
QLineEdit *caixaData(QWidget *pai, const QString &nome, int x, int y) {
    QLineEdit *e = caixa(pai, nome, x, y, 120);
    e->setInputMask(QStringLiteral("99/99/9999"));
    return e;
}


} // namespace

TTelaTitulo::TTelaTitulo(TTipoTitulo tipo, QWidget *parent) : QDialog(parent), tipo_(tipo) {
    const bool receber = tipo == TTipoTitulo::Receber;
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setFixedSize(820, 600);
    setWindowTitle(receber ? QStringLiteral("Contas a Receber") : QStringLiteral("Contas a Pagar"));
    setStyleSheet(QStringLiteral("QDialog { background: white; border: 1px solid gray; }"));
    lb_titulo = new QLabel(windowTitle(), this);
    lb_titulo->setGeometry(0, 0, 820, 48);
    lb_titulo->setAlignment(Qt::AlignCenter);
    lb_titulo->setStyleSheet(QStringLiteral("background: %1; color: white; font: bold 16pt 'Liberation Sans';")
                                 .arg(receber ? QStringLiteral("rgb(0,85,0)") : QStringLiteral("rgb(0,0,64)")));

    rotulo(this, QStringLiteral("Número do Título:"), 20, 62);
    edit_numero = caixa(this, QStringLiteral("edit_numero"), 20, 84, 180);
    lb_parte = rotulo(this, receber ? QStringLiteral("Cliente:") : QStringLiteral("Fornecedor:"), 220, 62);
    edit_cliente = caixa(this, QStringLiteral("edit_cliente"), 220, 84, 470);
    rotulo(this, QStringLiteral("Cód.:"), 700, 62, 100);
    edit_codigo = caixa(this, QStringLiteral("edit_codigo"), 700, 84, 100);
    edit_codigo->setEnabled(false);

    rotulo(this, QStringLiteral("Tipo de Documento:"), 20, 126);
    Combo_Tipo_Doc = new QComboBox(this);
    Combo_Tipo_Doc->setObjectName(QStringLiteral("Combo_Tipo_Doc"));
    Combo_Tipo_Doc->setGeometry(20, 148, 240, 30);
    rotulo(this, QStringLiteral("Data Emissão:"), 280, 126);
    Mask_Emissao = caixaData(this, QStringLiteral("Mask_Emissao"), 280, 148);
    rotulo(this, QStringLiteral("Data Vencimento:"), 420, 126);
    Mask_Vencimento = caixaData(this, QStringLiteral("Mask_Vencimento"), 420, 148);
    rotulo(this, QStringLiteral("Valor Título R$"), 580, 126);
    edit_valor = caixa(this, QStringLiteral("edit_valor"), 580, 148, 220, 20);
    edit_valor->setAlignment(Qt::AlignRight);

    rotulo(this, QStringLiteral("Observação:"), 20, 190);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setGeometry(20, 212, 780, 110);

    grupo_pagamento = new QGroupBox(QStringLiteral("Dados Pagamento: "), this);
    grupo_pagamento->setGeometry(20, 334, 780, 90);
    rotulo(grupo_pagamento, QStringLiteral("Data Pagto:"), 12, 22);
    Mask_Data_Pagto = caixaData(grupo_pagamento, QStringLiteral("Mask_Data_Pagto"), 12, 46);
    rotulo(grupo_pagamento, QStringLiteral("Forma Pagto:"), 150, 22);
    edit_forma_pagto = new QComboBox(grupo_pagamento);
    edit_forma_pagto->setObjectName(QStringLiteral("edit_forma_pagto"));
    // Editable so that a form of payment outside the list can be entered, and NoInsert so that it
    // is not added to the list. lineEdit() is null until the combo is editable, so the length can
    // be set only after this.
    edit_forma_pagto->setEditable(true);
    edit_forma_pagto->setInsertPolicy(QComboBox::NoInsert);
    edit_forma_pagto->lineEdit()->setMaxLength(250);
    edit_forma_pagto->setGeometry(150, 46, 300, 30);
    rotulo(grupo_pagamento, QStringLiteral("Valor Pago R$"), 470, 22);
    edit_valor_pago = caixa(grupo_pagamento, QStringLiteral("edit_valor_pago"), 470, 46, 200, 20);
    edit_valor_pago->setAlignment(Qt::AlignRight);

    lb_total = new QLabel(this);
    lb_total->setObjectName(QStringLiteral("lb_total"));
    lb_total->setGeometry(20, 434, 400, 26);
    lb_total->setStyleSheet(QStringLiteral("color: red; font: bold 12pt 'Liberation Sans';"));
    lb_baixado = new QLabel(QStringLiteral("TÍTULO BAIXADO"), this);
    lb_baixado->setObjectName(QStringLiteral("lb_baixado"));
    lb_baixado->setGeometry(430, 434, 200, 26);
    lb_baixado->setStyleSheet(QStringLiteral("color: red; font: bold 12pt 'Liberation Sans';"));
    lb_baixado->hide();
    bt_consumo = Botao_Financeiro(this, QStringLiteral("bt_consumo"), QStringLiteral("Consumo / Pedido"), QRect(640, 426, 160, 44));
    bt_consumo->hide();

    bt_novo = Botao_Financeiro(this, QStringLiteral("bt_novo"), QStringLiteral("Novo (F2)"), QRect(20, 530, 120, 44));
    bt_gravar = Botao_Financeiro(this, QStringLiteral("bt_gravar"), QStringLiteral("Gravar (F3)"), QRect(150, 530, 120, 44));
    bt_consultar = Botao_Financeiro(this, QStringLiteral("bt_consultar"), QStringLiteral("Consultar (F4)"), QRect(280, 530, 130, 44));
    bt_excluir = Botao_Financeiro(this, QStringLiteral("bt_excluir"), QStringLiteral("Excluir (F5)"), QRect(420, 530, 120, 44));
    bt_baixar = Botao_Financeiro(this, QStringLiteral("bt_baixar"), QStringLiteral("Baixar Título (F6)"), QRect(550, 530, 140, 44));
    bt_fechar = Botao_Financeiro(this, QStringLiteral("bt_fechar"), QStringLiteral("Fechar (ESC)"), QRect(700, 530, 100, 44));

    connect(bt_novo, &QPushButton::clicked, this, [this] { Proteger([this] { bt_NovoClick(); }); });
    connect(bt_gravar, &QPushButton::clicked, this, [this] { Proteger([this] { Gravar(); }); });
    connect(bt_consultar, &QPushButton::clicked, this, [this] { Proteger([this] { Consultar(); }); });
    connect(bt_excluir, &QPushButton::clicked, this, [this] { Proteger([this] { Excluir(); }); });
    connect(bt_baixar, &QPushButton::clicked, this, [this] { Proteger([this] { Baixar(); }); });
    connect(bt_consumo, &QPushButton::clicked, this, [this] { Proteger([this] { Consumo(); }); });
    connect(bt_fechar, &QPushButton::clicked, this, &QDialog::reject);
    // Runs after the last widget is created: a child added later would get its keys before tecla
    // does. findChildren also goes into the payment group and finds the line edit inside
    // edit_forma_pagto.
    for (QWidget *w : findChildren<QWidget *>()) w->installEventFilter(this);
    // Enter moves by this order as well, through focusNextChild. edit_codigo is disabled and left
    // out, so the name leads to the document type.
    setTabOrder(edit_numero, edit_cliente);
    setTabOrder(edit_cliente, Combo_Tipo_Doc);
    setTabOrder(Combo_Tipo_Doc, Mask_Emissao);
    setTabOrder(Mask_Emissao, Mask_Vencimento);
    setTabOrder(Mask_Vencimento, edit_valor);
    setTabOrder(edit_valor, Memo1);
    setTabOrder(Memo1, Mask_Data_Pagto);
    setTabOrder(Mask_Data_Pagto, edit_forma_pagto);
    setTabOrder(edit_forma_pagto, edit_valor_pago);
}

void TTelaTitulo::showEvent(QShowEvent *e) {
    QDialog::showEvent(e);
    // With this Hint the form keeps what was loaded before it was shown; otherwise each show
    // starts a new title. The caller has to set Hint before showing, or the reset below would wipe
    // the loaded title.
    if (Hint == QLatin1String(tipo_ == TTipoTitulo::Receber ? "CONTAS_RECEBIDAS" : "CONTAS_PAGAS")) return;
    Proteger([this] { bt_NovoClick(); });
}

// Returns the form to a new title. The fields and the loaded state are reset together, so that no
// later save, settlement or deletion can hit the title shown before.
void TTelaTitulo::bt_NovoClick() {
    for (QLineEdit *e : {edit_numero, edit_cliente, edit_codigo, Mask_Emissao, Mask_Vencimento, edit_valor, Mask_Data_Pagto,
                         edit_valor_pago})
        e->clear();
    Memo1->clear();
    bt_consumo->hide();
    lb_baixado->hide();
    Chave_Carregada = 0;
    Pago_Carregado = 0;
    Modulo_Carregado.clear();
    Pedido_Carregado = 0;
    const TDefinicaoTitulo &d = Definicao_Titulo(tipo_);
    // Both combos are refilled from the definition at each reset, which also removes a document
    // type that procurar_titulo added for one title. addItems on an empty combo selects its first
    // entry, so the form of payment is then unset by hand.
    edit_forma_pagto->clear();
    edit_forma_pagto->addItems(d.formasPagamento);
    edit_forma_pagto->setCurrentIndex(-1);
    edit_forma_pagto->setEditText(QString());
    Combo_Tipo_Doc->clear();
    Combo_Tipo_Doc->addItems(d.tiposDocumento);
    Combo_Tipo_Doc->setCurrentIndex(0);
    lb_total->setText(QStringLiteral("TOTAL DE TÍTULOS ") + QString::number(Contar_Titulos_Abertos(tipo_)));
    Mask_Emissao->setText(hoje());
    if (tipo_ == TTipoTitulo::Receber) Mask_Data_Pagto->setText(hoje());
    edit_numero->setFocus();
}

void TTelaTitulo::procurar_titulo(const QString &chave) {
    // Starts from the empty form, so a key that is not a number, is too large for 64 bits or has
    // no title leaves a blank new title behind, not the previous one. " 42 " is read as 42, while
    // "42a" is refused.
    bt_NovoClick();
    bool ok = false;
    const qint64 k = chave.trimmed().toLongLong(&ok);
    if (!ok) return;
    const std::optional<TTitulo> t = Ler_Titulo(tipo_, k);
    if (!t) return;
    Chave_Carregada = t->chave;
    // Kept so that Gravar can write the same paid state back; the form has no field for it.
    Pago_Carregado = t->pago;
    edit_numero->setText(t->numero);
    edit_cliente->setText(t->parte);
    edit_codigo->setText(t->codigoParte);
    // findText wants the whole text in the same case, so a type that differs by case alone counts
    // as unknown and is added as its own entry.
    const int i = Combo_Tipo_Doc->findText(t->tipoDocumento);
    if (i >= 0) Combo_Tipo_Doc->setCurrentIndex(i);
    else if (!t->tipoDocumento.isEmpty()) {
        // A type written by another screen stays what it is.
        Combo_Tipo_Doc->addItem(t->tipoDocumento);
        Combo_Tipo_Doc->setCurrentIndex(Combo_Tipo_Doc->count() - 1);
    } else
        Combo_Tipo_Doc->setCurrentIndex(-1);
    Mask_Emissao->setText(t->emissao.isValid() ? t->emissao.toString(QStringLiteral("dd/MM/yyyy")) : QString());
    Mask_Vencimento->setText(t->vencimento.isValid() ? t->vencimento.toString(QStringLiteral("dd/MM/yyyy")) : QString());
    edit_valor->setText(t->valor.formatQ(2));
    Memo1->setPlainText(t->observacao);
    // For an unpaid title the document type is offered as the form of payment; the operator can
    // replace it before settling.
    if (t->pago == 0) edit_forma_pagto->setEditText(t->tipoDocumento);
    if (tipo_ == TTipoTitulo::Receber && kModulosVenda.contains(t->modulo)) {
        bt_consumo->show();
        Pedido_Carregado = t->pedido;
    }
    Modulo_Carregado = t->modulo;
    if (t->pago == 1) {
        Mask_Data_Pagto->setText(t->recebidoData.isValid() ? t->recebidoData.toString(QStringLiteral("dd/MM/yyyy")) : QString());
        edit_forma_pagto->setEditText(t->recebidoForma);
        edit_valor_pago->setText(t->recebidoValor.formatQ(2));
        lb_baixado->show();
    }
}

bool TTelaTitulo::invalido(QWidget *campo, const QString &mensagem) {
    dialogos().informacao(mensagem, kAtencao);
    campo->setFocus();
    return true;
}

// Checks the fields in order and stops at the first refusal; nothing is written before
// Gravar_Titulo. This method does not ask for the name to be in the register, nor for a title
// number or a party code.
void TTelaTitulo::Gravar() {
    const bool receber = tipo_ == TTipoTitulo::Receber;
    if (edit_cliente->text().trimmed().isEmpty()) {
        invalido(edit_cliente, receber ? QStringLiteral("Informe o nome do cliente.") : QStringLiteral("Informe o nome do fornecedor."));
        return;
    }
    const std::optional<QDate> emissao = Texto_Para_Data(Mask_Emissao->text());
    if (!emissao) {
        invalido(Mask_Emissao, QStringLiteral("Informe a data de emissão."));
        return;
    }
    const std::optional<QDate> vencimento = Texto_Para_Data(Mask_Vencimento->text());
    if (!vencimento) {
        invalido(Mask_Vencimento, QStringLiteral("Informe a data de vencimento."));
        return;
    }
    // The value as shown keeps its thousands dots ("1.234.567,89"): it is read as an amount, not
    // by the single-dot test, so a large title is saved unchanged.
    // An empty value is a title of 0,00; a typed one that reads as no amount is refused as it
    // stands, never saved as 0,00.
    const auto montante = [](const QString &t) { return Texto_Para_Moeda(t).has_value(); };
    if (Recusar_Valor_Invalido({{edit_valor, QStringLiteral("Valor Título R$")}}, montante)) return;
    std::optional<Currency> valor = Texto_Para_Moeda(edit_valor->text().trimmed());
    if (!valor) {
        edit_valor->setText(QStringLiteral("0,00"));
        valor = Currency();
    }
    if (Chave_Carregada != 0 && !dialogos().pergunta(BotaoPadrao::Sim, QStringLiteral("Deseja salvar as alterações?"), kAtencao)) return;
    TTitulo t;
    t.chave = Chave_Carregada;
    t.numero = edit_numero->text();
    t.parte = edit_cliente->text();
    t.codigoParte = edit_codigo->text();
    t.tipoDocumento = Combo_Tipo_Doc->currentText();
    t.emissao = *emissao;
    t.vencimento = *vencimento;
    t.valor = *valor;
    t.observacao = Memo1->toPlainText();
    t.pago = Pago_Carregado;
    // On false the form keeps its content, so the operator can correct it and try again without
    // typing it all anew.
    if (!Gravar_Titulo(tipo_, t)) return;
    Chave_Carregada = t.chave;
    bt_NovoClick();
}

// Settles the loaded title; a new one has key 0 and is ignored. The date, form and amount are
// checked after the confirmation, and a failed check ends the run, so the next try asks for
// confirmation again.
void TTelaTitulo::Baixar() {
    if (Chave_Carregada == 0) return;
    // A mistyped paid value is refused by name before the settlement is even asked for.
    if (Recusar_Valor_Invalido({{edit_valor_pago, QStringLiteral("Valor Pago R$")}},
                               [](const QString &t) { return Texto_Para_Moeda(t).has_value(); }))
        return;
    if (!dialogos().pergunta(BotaoPadrao::Sim, QStringLiteral("Confirma a baixa deste título?"), kAtencao)) return;
    const std::optional<QDate> data = Texto_Para_Data(Mask_Data_Pagto->text());
    if (!data) {
        invalido(Mask_Data_Pagto, QStringLiteral("Informe a data de pagamento."));
        return;
    }
    const QString forma = edit_forma_pagto->currentText().trimmed();
    if (forma.isEmpty()) {
        invalido(edit_forma_pagto, QStringLiteral("Informe a forma de pagamento."));
        return;
    }
    // An empty or zero paid value settles nothing.
    const std::optional<Currency> valor = Texto_Para_Moeda(edit_valor_pago->text().trimmed());
    if (!valor || *valor <= Currency()) {
        invalido(edit_valor_pago, QStringLiteral("Informe o valor pago."));
        return;
    }
    // Only the key and the payment data are passed: edits in the title's other fields are not part
    // of a settlement, and the reset that follows drops them.
    Baixar_Titulo(tipo_, Chave_Carregada, *data, forma, *valor);
    bt_NovoClick();
}

void TTelaTitulo::Excluir() {
    if (Chave_Carregada == 0) return;
    // No is the default button here, unlike in the questions of Gravar and Baixar, so a stray
    // Enter does not delete the title.
    if (!dialogos().pergunta(BotaoPadrao::Nao, QStringLiteral("Confirma a exclusão?"), kAtencao)) return;
    Excluir_Titulo(tipo_, Chave_Carregada);
    bt_NovoClick();
}

void TTelaTitulo::Consultar() { abrirLista(); }

// Called on Enter in the name field. A name already in the register needs no search; any other
// opens the search with that name as its start.
void TTelaTitulo::Procurar_Parte() {
    if (Parte_Cadastrada(tipo_, edit_cliente->text())) return;
    procurarNoCadastro();
}

void TTelaTitulo::Consumo() {
    // The button is shown only by procurar_titulo, for a title that came from a sale, so its
    // visibility also tells that the module and order passed below belong to the loaded title.
    if (tipo_ != TTipoTitulo::Receber || !bt_consumo->isVisible()) return;
    Reimprimir_Venda(Modulo_Carregado, Pedido_Carregado);
}

void TTelaTitulo::keyPressEvent(QKeyEvent *e) {
    if (!tecla(this, e)) QDialog::keyPressEvent(e);
}

// Returns true when the key is used up, and then the child does not see it. alvo decides the
// special cases: the notes, the name, the two amounts and the document type.
bool TTelaTitulo::tecla(QObject *alvo, QKeyEvent *k) {
    const auto acionar = [](QPushButton *b) {
        if (b->isEnabled()) b->click();
        return true;
    };
    switch (k->key()) {
    case Qt::Key_Escape: reject(); return true;
    case Qt::Key_F2: return acionar(bt_novo);
    case Qt::Key_F3: return acionar(bt_gravar);
    case Qt::Key_F4: return acionar(bt_consultar);
    case Qt::Key_F5: return acionar(bt_excluir);
    case Qt::Key_F6: return acionar(bt_baixar);
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (alvo == Memo1) return false;  // the notes keep their line breaks
        // The search comes first, and the focus then moves on whether or not a name was picked. On
        // a button Enter also just moves on; the space bar presses it.
        if (alvo == edit_cliente) Proteger([this] { Procurar_Parte(); });
        focusNextChild();
        return true;
    default: break;
    }
    if (alvo == edit_valor || alvo == edit_valor_pago) return Tecla_Valor(static_cast<QLineEdit *>(alvo), k);
    // The document type is picked from its list: only the arrows move it.
    if (alvo == Combo_Tipo_Doc) return k->key() != Qt::Key_Up && k->key() != Qt::Key_Down && k->key() != Qt::Key_Tab &&
                                       k->key() != Qt::Key_Backtab;
    return false;
}

bool TTelaTitulo::eventFilter(QObject *alvo, QEvent *evento) {
    if (evento->type() == QEvent::KeyPress && tecla(alvo, static_cast<QKeyEvent *>(evento))) return true;
    return QDialog::eventFilter(alvo, evento);
}

// ---- the twins

Tform_contas_receber::Tform_contas_receber(QWidget *parent) : TTelaTitulo(TTipoTitulo::Receber, parent) {
    setObjectName(QStringLiteral("form_contas_receber"));
    g_receber = this;
}

Tform_contas_receber::~Tform_contas_receber() {
    // A second form of this kind may have taken over the pointer. If A was created before B and is
    // destroyed first, the pointer is B's and has to stay.
    if (g_receber == this) g_receber = nullptr;
}

Tform_contas_receber *Tform_contas_receber::Atual() { return g_receber; }

void Tform_contas_receber::abrirLista() {
    Tform_abrir_contas_receber lista(this);
    lista.Hint = QStringLiteral("CONTAS_RECEBER");
    lista.exec();
}

void Tform_contas_receber::procurarNoCadastro() {
    Tform_procurar_clientes busca(this);
    busca.Edit1->setText(edit_cliente->text());
    busca.Hint = QStringLiteral("CONTAS_RECEBER");
    // Without a pick the typed name and the code stay as they were. Code and name are replaced
    // together, so that they keep describing the same customer.
    if (busca.exec() != QDialog::Accepted || !busca.Escolhido()) return;
    edit_codigo->setText(busca.Escolhido()->codigo);
    edit_cliente->setText(busca.Escolhido()->nome);
}

Tform_contas_pagar::Tform_contas_pagar(QWidget *parent) : TTelaTitulo(TTipoTitulo::Pagar, parent) {
    setObjectName(QStringLiteral("form_contas_pagar"));
    g_pagar = this;
}

Tform_contas_pagar::~Tform_contas_pagar() {
    if (g_pagar == this) g_pagar = nullptr;
}

Tform_contas_pagar *Tform_contas_pagar::Atual() { return g_pagar; }

void Tform_contas_pagar::abrirLista() {
    Tform_abrir_contas_pagar lista(this);
    lista.Hint = QStringLiteral("CONTAS_PAGAR");
    lista.exec();
}

void Tform_contas_pagar::procurarNoCadastro() {
    // The search starts from the typed name, as the customer search of the receivables does; a
    // pick arrives through Responder_Pesquisa and the search closes itself.
    Tform_procurar_fornecedor busca(this, this);
    busca.Hint = Modo_Pesquisa(QStringLiteral("Tform_procurar_fornecedor"));
    busca.Edit1->setText(edit_cliente->text().toUpper());
    // The result of exec is not looked at: Responder_Pesquisa has filled the fields by then, or
    // they are unchanged because nothing was picked.
    busca.exec();
}

QString Tform_contas_pagar::Modo_Pesquisa(const QString &) const { return QStringLiteral("CONTAS_PAGAR"); }

// Runs while the search is still inside exec. Code and name are set together; the first two
// arguments make no difference here.
void Tform_contas_pagar::Responder_Pesquisa(const QString &, const QString &, const QString &codigo, const QString &nome) {
    edit_codigo->setText(codigo);
    edit_cliente->setText(nome);
}
