/*
 * Builds the floor's small modal dialogs and runs them over a dimming overlay. The cover and
 * order-pad dialogs store their box in Salao() from done(), so even a cancelled close writes it;
 * the waiter picker writes only on confirmation, and the item dialog deletes straight from
 * Confirmar. Where Enter confirms, keyPressEvent handles it. Exibir_Sobre_Sombra wraps a dialog's
 * exec() with showing and hiding the overlay, and Recusar_Entrada_Pagamento vets keypad text
 * before a payment uses it.
 */
#include "sales/unit_dialogos_salao.h"

#include "sales/exclusao_item.h"
#include "sales/pagamento.h"
#include "sales/salao.h"
#include "shell/banco/dm2.h"
#include "shell/comum/dialogos.h"
#include "shell/comum/funcoes.h"
#include "shell/comum/unit_dialogos.h"
#include "shell/comum/variaveis_globais.h"
#include "shell/controles/unit_filtro_teclas.h"
#include "shell/controles/unit_sombra.h"
#include "shell/controles/unit_valor_invalido.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

const QString kAtencao = QStringLiteral("ATENÇÃO");

// Qt reports the main key as Key_Return and the numeric keypad's as Key_Enter, so both have to be
// tested.
bool ehEnter(const QKeyEvent *e) { return e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter; }

QLabel *titulo(const QString &texto, QWidget *pai) {
    auto *l = new QLabel(texto, pai);
    l->setAlignment(Qt::AlignCenter);
    l->setStyleSheet(QStringLiteral("background:#0a3d62;color:white;font-size:14pt;font-weight:bold;padding:6px;"));
    return l;
}

QLineEdit *caixa(const QString &texto, QWidget *pai) {
    auto *e = new QLineEdit(texto, pai);
    QFont f = e->font();
    f.setPointSize(16);
    e->setFont(f);
    e->setAlignment(Qt::AlignCenter);
    return e;
}

QTableWidget *grade(const QStringList &titulos, QWidget *pai) {
    auto *g = new QTableWidget(0, titulos.size(), pai);
    g->setHorizontalHeaderLabels(titulos);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->verticalHeader()->hide();
    g->horizontalHeader()->setStretchLastSection(true);
    return g;
}

} // namespace

// ---- cover quantity

Tform_qtd_couvert::Tform_qtd_couvert(QWidget *pai) : QDialog(pai) {
    setWindowTitle(QStringLiteral("QUANTIDADE COUVERT"));
    auto *l = new QVBoxLayout(this);
    l->addWidget(titulo(QStringLiteral("QUANTIDADE COUVERT"), this));
    edit_qtd = caixa(QStringLiteral("1"), this);
    edit_qtd->setObjectName(QStringLiteral("edit_qtd"));
    edit_qtd->installEventFilter(this);
    l->addWidget(edit_qtd);
    // The suggested 1 starts selected, so typing 4 replaces it instead of making 14.
    edit_qtd->selectAll();
}

bool Tform_qtd_couvert::eventFilter(QObject *o, QEvent *e) {
    if (o == edit_qtd && e->type() == QEvent::KeyPress) {
        // Digits only: neither the point nor the comma.
        if (Tecla_Valor(edit_qtd, static_cast<QKeyEvent *>(e), RegraTeclas::Digitos)) return true;
    }
    return QDialog::eventFilter(o, e);
}

// Escape accepts just as Enter does, since done() stores the quantity whichever key closed the
// dialog.
void Tform_qtd_couvert::keyPressEvent(QKeyEvent *e) {
    if (ehEnter(e) || e->key() == Qt::Key_Escape) {
        accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

// accept(), reject() and the window's close button all end in done(), which makes it the one place
// that stores the answer. An empty box or a number beyond int fails toInt and gives 1; "4" gives 4
// and "0" stays 0. The value is written before QDialog::done so that it is in place when exec()
// returns.
void Tform_qtd_couvert::done(int r) {
    bool ok = false;
    const int n = edit_qtd->text().trimmed().toInt(&ok);
    Salao().Qtd_Couvert = ok ? n : 1;
    QDialog::done(r);
}

// ---- order-pad number

Tform_numero_comanda::Tform_numero_comanda(QWidget *pai) : QDialog(pai) {
    setWindowTitle(QStringLiteral("Nº COMANDA"));
    auto *l = new QVBoxLayout(this);
    l->addWidget(titulo(QStringLiteral("Nº COMANDA"), this));
    edit_numero = caixa(QString(), this);
    edit_numero->setObjectName(QStringLiteral("edit_numero"));
    l->addWidget(edit_numero);
}

void Tform_numero_comanda::keyPressEvent(QKeyEvent *e) {
    if (ehEnter(e)) {
        const QString t = edit_numero->text().trimmed();
        // The padded text has to be in the box before accept(), because done() copies the box:
        // "45" becomes "000045". Text that is not a number also closes the dialog and is passed on
        // as typed.
        if (E_Numero(t)) edit_numero->setText(Numero_Com_Digitos(t, 6));
        accept();
        return;
    }
    if (e->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    QDialog::keyPressEvent(e);
}

// Escape comes through here too, so Numero_Comanda_Mesa then takes the text neither trimmed nor
// padded; the dialog's result is what tells a cancel from a confirmation.
void Tform_numero_comanda::done(int r) {
    Salao().Numero_Comanda_Mesa = edit_numero->text();
    QDialog::done(r);
}

// ---- launch confirmation

Tform_confirmacao_lancamento::Tform_confirmacao_lancamento(QWidget *pai) : QDialog(pai) {
    setWindowTitle(QStringLiteral("Lançamento confirmado!"));
    Caber_Titulo(*this);
    Centrar_Janela(*this);
    auto *l = new QVBoxLayout(this);
    Label1 = titulo(QStringLiteral("Lançamento confirmado!"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    l->addWidget(Label1);
    lb_descricao = new QLabel(this);
    lb_descricao->setObjectName(QStringLiteral("lb_descricao"));
    lb_descricao->setWordWrap(true);
    lb_descricao->setAlignment(Qt::AlignCenter);
    l->addWidget(lb_descricao);
    bt_ok = new QPushButton(QStringLiteral("OK"), this);
    bt_ok->setObjectName(QStringLiteral("bt_ok"));
    connect(bt_ok, &QPushButton::clicked, this, &QDialog::accept);
    l->addWidget(bt_ok);
}

void Tform_confirmacao_lancamento::keyPressEvent(QKeyEvent *e) {
    if (ehEnter(e)) {
        accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

// ---- waiter picker

Tform_selecionar_garcom::Tform_selecionar_garcom(QWidget *pai) : QDialog(pai) {
    setWindowTitle(QStringLiteral("ATENDENTE:"));
    Caber_Titulo(*this);
    Centrar_Janela(*this);
    auto *l = new QVBoxLayout(this);
    l->addWidget(titulo(QStringLiteral("ATENDENTE:"), this));
    combo_garcom = new QComboBox(this);
    combo_garcom->setObjectName(QStringLiteral("combo_garcom"));
    combo_garcom->setEditable(true);
    // NoInsert keeps a typed name out of the list; it serves for this answer only.
    combo_garcom->setInsertPolicy(QComboBox::NoInsert);
    combo_garcom->setEditText(QStringLiteral("SEM GARÇOM"));
    l->addWidget(combo_garcom);
    bt_confirmar = new QPushButton(QStringLiteral("Confirmar (F7)"), this);
    bt_confirmar->setObjectName(QStringLiteral("bt_confirmar"));
    // With auto-default off, Enter on the focused button is not a click and goes on to
    // keyPressEvent, so one path handles it.
    bt_confirmar->setAutoDefault(false);
    connect(bt_confirmar, &QPushButton::clicked, this, &Tform_selecionar_garcom::Confirmar);
    l->addWidget(bt_confirmar);
}

// The names are read again on each showing. They are gathered first and the box is touched only
// when there is at least one, because clear() also wipes the editable text.
void Tform_selecionar_garcom::showEvent(QShowEvent *e) {
    QDialog::showEvent(e);
    auto q = DM2->Nova_Consulta();
    q->SetSQL(QStringLiteral("select reduzido from funcionarios where funcao='GARCOM' order by reduzido"));
    q->Open();
    QStringList nomes;
    for (q->First(); !q->Eof(); q->Next()) nomes << q->Fields(0).AsString().trimmed();
    if (nomes.isEmpty()) return;  // the box keeps "SEM GARÇOM" unless a name is typed
    combo_garcom->clear();
    combo_garcom->addItems(nomes);
    // Selecting the first name also writes it in the edit box, so Enter right after opening
    // confirms that waiter and not "SEM GARÇOM".
    combo_garcom->setCurrentIndex(0);
}

// currentText() is what the edit box shows, picked or typed. Escape does not pass here and leaves
// Garcom_Selecionado as it was.
void Tform_selecionar_garcom::Confirmar() {
    Salao().Garcom_Selecionado = combo_garcom->currentText();
    accept();
}

void Tform_selecionar_garcom::keyPressEvent(QKeyEvent *e) {
    if (ehEnter(e) || e->key() == Qt::Key_F7) {
        Confirmar();
        return;
    }
    QDialog::keyPressEvent(e);
}

// ---- item delete

Tform_excluir_item::Tform_excluir_item(QWidget *pai) : QDialog(pai) {
    setWindowTitle(QStringLiteral("Excluir item"));
    auto *l = new QVBoxLayout(this);
    l->addWidget(titulo(QStringLiteral("Informe o número do item ou o código do produto"), this));
    edit_item = caixa(QStringLiteral("0"), this);
    edit_item->setObjectName(QStringLiteral("edit_item"));
    l->addWidget(edit_item);
    bt_confirmar = new QPushButton(QStringLiteral("Confirmar"), this);
    bt_confirmar->setObjectName(QStringLiteral("bt_confirmar"));
    bt_confirmar->setAutoDefault(false);
    connect(bt_confirmar, &QPushButton::clicked, this, &Tform_excluir_item::Confirmar);
    l->addWidget(bt_confirmar);
    edit_item->selectAll();
}

// Deletes at once through the routine that Hint selects, and closes only after a deletion. When
// nothing matches, the dialog stays open with the text selected, so the next number typed
// overwrites it.
void Tform_excluir_item::Confirmar() {
    const QString t = edit_item->text();
    bool excluido = false;
    if (Hint() == QLatin1String("COMANDA")) {
        const TExclusaoItem r = Excluir_Item_Comanda(Salao().Cd_Comanda_Atual, t);
        excluido = r.excluido;
        // Joined with an or, so a pad once reported as closed stays reported even if a later
        // attempt returns false.
        Comanda_Encerrada = Comanda_Encerrada || r.comandaEncerrada;
    } else {
        excluido = Excluir_Item_Balcao(Variaveis().principal.IP_Nome_Estacao, t);
    }
    if (excluido) {
        accept();
        return;
    }
    dialogos().informacao(QStringLiteral("Nenhum item encontrado."), kAtencao);
    edit_item->setFocus();
    edit_item->selectAll();
}

void Tform_excluir_item::keyPressEvent(QKeyEvent *e) {
    if (ehEnter(e)) {
        Confirmar();
        return;
    }
    QDialog::keyPressEvent(e);
}

// ---- consumption view

Tform_consumo_mesa::Tform_consumo_mesa(QWidget *pai) : QDialog(pai) {
    setWindowTitle(QStringLiteral("Consumo Mesa"));
    resize(760, 560);
    auto *l = new QVBoxLayout(this);
    auto *topo = new QHBoxLayout;
    lb_mesa = titulo(QString(), this);
    lb_mesa->setObjectName(QStringLiteral("lb_mesa"));
    topo->addWidget(lb_mesa, 1);
    img_fechar = new QPushButton(QStringLiteral("X"), this);
    img_fechar->setObjectName(QStringLiteral("img_fechar"));
    // With auto-default on, Enter would press X, the dialog's only button, and close the view.
    img_fechar->setAutoDefault(false);
    connect(img_fechar, &QPushButton::clicked, this, &QDialog::reject);
    topo->addWidget(img_fechar);
    l->addLayout(topo);
    grid_itens = grade({QStringLiteral("Código"), QStringLiteral("Descrição"), QStringLiteral("Quant."), QStringLiteral("Unitário R$"),
                        QStringLiteral("Total R$")},
                       this);
    grid_itens->setObjectName(QStringLiteral("grid_itens"));
    grid_itens->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    l->addWidget(grid_itens, 3);
    l->addWidget(new QLabel(QStringLiteral(" Pagamento parcial:"), this));
    grid_pagamentos = grade({QStringLiteral("Forma de Pagamento"), QStringLiteral("Valor")}, this);
    grid_pagamentos->setObjectName(QStringLiteral("grid_pagamentos"));
    l->addWidget(grid_pagamentos, 1);
    auto *valores = new QHBoxLayout;
    // Adds a caption and a bold amount side by side and returns the amount label for its member.
    // The amount reads 0,00 until it is filled.
    const auto valor = [&](const char *nome, const QString &rotulo) {
        valores->addWidget(new QLabel(rotulo, this));
        auto *v = new QLabel(QStringLiteral("0,00"), this);
        v->setObjectName(QLatin1String(nome));
        QFont f = v->font();
        f.setBold(true);
        v->setFont(f);
        valores->addWidget(v);
        return v;
    };
    lb_subtotal = valor("lb_subtotal", QStringLiteral("SubTotal R$"));
    lb_taxa = valor("lb_taxa", QStringLiteral("Tx. Serviço R$"));
    lb_parcial = valor("lb_parcial", QStringLiteral("Pagto parcial R$"));
    lb_total_pagar = valor("lb_total_pagar", QStringLiteral("Total Pagar R$"));
    l->addLayout(valores);
}

void Tform_consumo_mesa::keyPressEvent(QKeyEvent *e) {
    if (e->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    QDialog::keyPressEvent(e);
}

int Exibir_Sobre_Sombra(QDialog &d, int sombra, int opacidade) {
    // The screen that opened the dialog (else the one active before it) takes the keyboard back
    // once the dialog and its overlay are gone: after a dialog and the messages over it close,
    // nothing else makes it active again, and typed keys would go nowhere until a click.
    QPointer<QWidget> anterior = d.parentWidget() ? d.parentWidget()->window() : QApplication::activeWindow();
    // Without an overlay the dialog still runs, only undimmed. exec() blocks until the dialog
    // closes, so the overlay must be up before it and come down after it.
    Tform_sombra *s = Sombra(sombra);
    if (s) {
        s->show();
        s->definirOpacidade(opacidade);
    }
    const int r = d.exec();
    if (s) s->hide();
    // The window can be destroyed while exec() runs its event loop, and the QPointer then reads as
    // null. With no parent, the window noted as active may be the dialog itself, which has just
    // closed and must not be activated.
    if (anterior && anterior != &d && anterior->isVisible()) anterior->activateWindow();
    return r;
}

bool Recusar_Entrada_Pagamento(TPagamento &pag, QWidget *foco) {
    // This groups as (number or blank) ? display : entry. For "12,0,5" Valor_Texto gives no value,
    // so the raw entry is tested and refused; with a readable or blank entry, the display text is
    // tested instead.
    const QString entrada = Valor_Texto(pag.Entrada()) || pag.Entrada().trimmed().isEmpty() ? pag.Visor() : pag.Entrada();
    if (!Recusar_Valor_Invalido(entrada, QStringLiteral("Valor recebido"), foco,
                                [](const QString &t) { return Valor_Texto(t).has_value(); }))
        return false;
    // Dropped only on refusal, so an accepted entry is still there for the tender that follows.
    pag.Descartar_Entrada();
    return true;
}
