/*
 * A dialog that finds, stores and picks the customer name of a table or an order pad, with area_
 * deciding which. Searches by number and by name both end in mostrar, which refills the grid and
 * copies the first row's name to the name box. Saving checks the number and then the name, writes,
 * and repeats the number search. Picking a row closes the dialog and hands its number to
 * Ao_Escolher, which the opener sets before exec if it wants the answer.
 */
#include "floor/unit_buscar_cliente.h"

#include "sales/mapa_mesas.h"
#include "sales/salao.h"
#include "shell/comum/dialogos.h"
#include "shell/comum/funcoes.h"
#include "shell/principal/politica_excecoes.h"
#include "shell/controles/unit_selecao_caixas.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const QString kAtencao = QStringLiteral("ATENÇÃO");
constexpr int kMesaMaxima = 270;

} // namespace

TFormBuscarCliente::TFormBuscarCliente(TAreaNome area, QWidget *pai) : QDialog(pai), area_(area) {
    setWindowTitle(QStringLiteral("Cliente"));
    setModal(true);
    resize(640, 520);
    setStyleSheet(QStringLiteral("QLabel#lb_titulo { font: bold 16pt 'Liberation Sans'; color: white; background: #0b2a5b; "
                                 "padding: 8px; }"));
    auto *v = new QVBoxLayout(this);
    lb_titulo = new QLabel(QStringLiteral("Adicionar / Buscar Cliente"), this);
    lb_titulo->setObjectName(QStringLiteral("lb_titulo"));
    v->addWidget(lb_titulo);

    auto *g = new QGridLayout;
    lb_numero = new QLabel(area == TAreaNome::Mesa ? QStringLiteral("Mesa:") : QStringLiteral("Comanda:"), this);
    edit_numero_mesa = new QLineEdit(this);
    edit_numero_mesa->setObjectName(QStringLiteral("edit_numero_mesa"));
    edit_numero_mesa->setMaximumWidth(120);
    Panel5 = new QPushButton(QStringLiteral("Buscar"), this);
    auto *lbCliente = new QLabel(QStringLiteral("Cliente:"), this);
    edit_cliente = new QLineEdit(this);
    edit_cliente->setObjectName(QStringLiteral("edit_cliente"));
    Panel4 = new QPushButton(QStringLiteral("Buscar"), this);
    g->addWidget(lb_numero, 0, 0);
    g->addWidget(edit_numero_mesa, 0, 1, Qt::AlignLeft);
    g->addWidget(Panel5, 0, 2);
    g->addWidget(lbCliente, 1, 0);
    g->addWidget(edit_cliente, 1, 1);
    g->addWidget(Panel4, 1, 2);
    g->setColumnStretch(1, 1);
    v->addLayout(g);

    DBGrid1 = new QTableWidget(0, 3, this);
    DBGrid1->setHorizontalHeaderLabels({QStringLiteral("Pedido"), QStringLiteral("Cliente"),
                                        area == TAreaNome::Mesa ? QStringLiteral("Mesa") : QStringLiteral("Comanda")});
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->verticalHeader()->hide();
    DBGrid1->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    v->addWidget(DBGrid1, 1);

    auto *b = new QHBoxLayout;
    bt_novo = new QPushButton(QStringLiteral("Gravar"), this);
    Panel3 = new QPushButton(QStringLiteral("Voltar"), this);
    for (QPushButton *p : {Panel5, Panel4, bt_novo, Panel3}) {
        // Buttons inside a QDialog are auto-default in Qt, so Enter in a text box could otherwise
        // press one of them.
        p->setAutoDefault(false);
        p->setMinimumHeight(40);
    }
    b->addStretch(1);
    b->addWidget(bt_novo);
    b->addWidget(Panel3);
    v->addLayout(b);

    connect(Panel5, &QPushButton::clicked, this, [this] { Proteger([this] { Panel5Click(); }); });
    connect(Panel4, &QPushButton::clicked, this, [this] { Proteger([this] { Panel4Click(); }); });
    connect(bt_novo, &QPushButton::clicked, this, [this] { Proteger([this] { bt_novoClick(); }); });
    connect(Panel3, &QPushButton::clicked, this, &QDialog::reject);
    connect(DBGrid1, &QTableWidget::cellDoubleClicked, this, [this](int, int) { Escolher(); });
    connect(DBGrid1, &QTableWidget::currentCellChanged, this, [this](int linha, int, int, int) {
        // The current row is -1 when the grid has no current cell, and a cell may have no item
        // yet; neither may reach the text() call.
        if (linha < 0 || linha >= DBGrid1->rowCount() || !DBGrid1->item(linha, 1)) return;
        edit_cliente->setText(DBGrid1->item(linha, 1)->text().trimmed());
    });
    // Keys and focus changes go to the child widgets first, so the dialog watches them through
    // eventFilter.
    for (QWidget *w : {static_cast<QWidget *>(edit_numero_mesa), static_cast<QWidget *>(edit_cliente),
                       static_cast<QWidget *>(DBGrid1)})
        w->installEventFilter(this);
}

void TFormBuscarCliente::showEvent(QShowEvent *e) {
    QDialog::showEvent(e);
    Proteger([this] { mostrar(Listar_Nomes_Clientes(area_)); });
    edit_numero_mesa->setFocus();
}

void TFormBuscarCliente::mostrar(const std::vector<TLinhaNomeCliente> &linhas) {
    {
        // Keeps the row-change handler from writing to the name box while the grid is being
        // rebuilt. The inner block ends the silence before the first row is selected.
        QSignalBlocker bloqueio(DBGrid1);
        DBGrid1->setRowCount(0);
    DBGrid1->setRowCount(static_cast<int>(linhas.size()));
    for (int i = 0; i < static_cast<int>(linhas.size()); ++i) {
        const TLinhaNomeCliente &l = linhas[i];
        DBGrid1->setItem(i, 0, new QTableWidgetItem(QString::number(l.cd_pedido)));
        DBGrid1->setItem(i, 1, new QTableWidgetItem(l.nome));
        DBGrid1->setItem(i, 2, new QTableWidgetItem(l.numero));
    }
    }
    // The first row becomes the current one: the name box takes its name, as on any row change.
    if (!linhas.empty()) {
        // With no rows found this is skipped and the name box keeps its text, so a name typed for
        // a new number can still be saved.
        DBGrid1->setCurrentCell(0, 0);
        edit_cliente->setText(linhas.front().nome);
    }
}

void TFormBuscarCliente::recusar(const QString &mensagem, QLineEdit *caixa) {
    dialogos().informacao(mensagem, kAtencao);
    caixa->selectAll();
    caixa->setFocus();
}

void TFormBuscarCliente::Panel4Click() {
    // The text searched for is replaced by the first match's name, if there is one.
    mostrar(Buscar_Nome_Cliente(area_, edit_cliente->text()));
    edit_cliente->selectAll();
}

void TFormBuscarCliente::Panel5Click() {
    const QString t = edit_numero_mesa->text().trimmed();
    // A table search needs a number and otherwise does nothing. An order pad search also accepts
    // other text and passes it on as typed; a number is first padded, "7" to "007".
    if (area_ == TAreaNome::Mesa && !E_Numero(t)) return;
    if (E_Numero(t)) edit_numero_mesa->setText(Numero_Mesa_000(t));
    mostrar(Buscar_Numero_Cliente(area_, edit_numero_mesa->text()));
    edit_numero_mesa->selectAll();
}

void TFormBuscarCliente::bt_novoClick() {
    const QString t = edit_numero_mesa->text().trimmed();
    const QString rotulo = Salao().Rotulo_Mesa;
    if (!E_Numero(t)) {
        recusar(area_ == TAreaNome::Mesa ? QStringLiteral("Informe o número ") + rotulo : QStringLiteral("Informe o número da comanda."),
                edit_numero_mesa);
        return;
    }
    const QString numero = Numero_Mesa_000(t);
    edit_numero_mesa->setText(numero);
    if (area_ == TAreaNome::Mesa) {
        // Only tables have an upper limit: 270 is accepted and 271 refused. toLongLong gives 0 for
        // text it cannot read as a whole number or that overflows, so this test refuses that as
        // well.
        const qint64 n = t.toLongLong();
        if (n < 1 || n > kMesaMaxima) {
            recusar(QStringLiteral("Número ") + rotulo + QStringLiteral(" inválido."), edit_numero_mesa);
            return;
        }
    }
    const QString nome = edit_cliente->text().trimmed();
    if (nome.isEmpty()) {
        recusar(area_ == TAreaNome::Mesa ? QStringLiteral("Informe o nome do cliente ") + rotulo + QLatin1Char(' ') + numero
                                         : QStringLiteral("Informe o nome do cliente da comanda ") + numero,
                edit_cliente);
        return;
    }
    Gravar_Nome_Cliente(area_, numero, nome);
    // Searches again by the number just saved, so the grid shows what is now stored, and leaves
    // the number selected for the next entry.
    Panel5Click();
}

void TFormBuscarCliente::Escolher() {
    const int linha = DBGrid1->currentRow();
    if (linha < 0 || linha >= DBGrid1->rowCount() || !DBGrid1->item(linha, 2)) return;
    // The number comes from the chosen row, not from the number box, which may hold something
    // else.
    const QString t = DBGrid1->item(linha, 2)->text().trimmed();
    const QString numero = E_Numero(t) ? Numero_Mesa_000(t) : t;
    // Closed before the callback, since the callbacks set by the openers move the focus to the
    // window behind. The dialog object still exists at that point: exec returns only after this
    // handler has finished.
    accept();
    if (Ao_Escolher) Proteger([&] { Ao_Escolher(numero); });
}

void TFormBuscarCliente::keyPressEvent(QKeyEvent *e) {
    if (e->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) return;  // no default button
    QDialog::keyPressEvent(e);
}

bool TFormBuscarCliente::eventFilter(QObject *o, QEvent *e) {
    if (e->type() == QEvent::FocusIn && (o == edit_numero_mesa || o == edit_cliente) && !Caixa_Devolvida(o)) {
        auto *caixa = static_cast<QLineEdit *>(o);
        // Delayed until the current event is done, because the mouse press that gives the focus
        // would then place the cursor and clear the selection. With the box as context, the call
        // is dropped if the box is destroyed first.
        QTimer::singleShot(0, caixa, [caixa] { caixa->selectAll(); });
    }
    if (e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        // Enter picks the row here and is consumed; from the text boxes it ends in keyPressEvent,
        // which ignores it.
        if (o == DBGrid1 && (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)) {
            Escolher();
            return true;
        }
        if ((o == edit_numero_mesa || o == edit_cliente) && k->key() == Qt::Key_Down) {
            DBGrid1->setFocus();
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

// The two dialogs differ only in the area they pass, which sets the labels, the number rules and
// the names searched.
Tform_buscar_cliente::Tform_buscar_cliente(QWidget *pai) : TFormBuscarCliente(TAreaNome::Mesa, pai) {}

Tform_buscar_cliente_COMANDA::Tform_buscar_cliente_COMANDA(QWidget *pai) : TFormBuscarCliente(TAreaNome::Comanda, pai) {}
