/*
 * Lets the operator pick one courier from a list. Each time the dialog is shown it reads the
 * couriers into itens_ and adds one row for each in the same order, so a row number is also an
 * index into itens_. The button, a double-click and Enter on the list all end in confirmar(),
 * which stores the pick in escolhido_ and in the values shared through Quadro_Vars().
 */
#include "order_board/unit_selecionar_entregador.h"

#include "order_board/quadro_pedidos.h"
#include "people_purchases/pessoas.h"
#include "shell/comum/dialogos.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

Tform_selecionar_entregador::Tform_selecionar_entregador(QWidget *pai) : QDialog(pai) {
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setObjectName(QStringLiteral("form_selecionar_entregador"));
    resize(420, 460);
    auto *v = new QVBoxLayout(this);
    auto *titulo = new QLabel(QStringLiteral("Selecionar entregador"), this);
    titulo->setAlignment(Qt::AlignCenter);
    titulo->setStyleSheet(QStringLiteral("background:#5b5b5b; color:white; font-weight:bold; font-size:18px; padding:8px;"));
    v->addWidget(titulo);
    ListBox1 = new QListWidget(this);
    ListBox1->setStyleSheet(QStringLiteral("font-size:19px;"));
    ListBox1->installEventFilter(this);
    connect(ListBox1, &QListWidget::itemDoubleClicked, this, [this] { confirmar(); });
    v->addWidget(ListBox1, 1);
    auto *h = new QHBoxLayout;
    bt_confirmar = new QPushButton(QStringLiteral("Confirmar"), this);
    bt_voltar = new QPushButton(QStringLiteral("Voltar"), this);
    for (QPushButton *b : {bt_confirmar, bt_voltar}) {
        b->setMinimumHeight(44);
        // Push buttons in a QDialog are auto-default, so without this Enter could click one of
        // them.
        b->setAutoDefault(false);
        h->addWidget(b);
    }
    v->addLayout(h);
    connect(bt_confirmar, &QPushButton::clicked, this, [this] { confirmar(); });
    connect(bt_voltar, &QPushButton::clicked, this, &QDialog::reject);
}

QString Mensagem_Sem_Entregador() {
    return QStringLiteral("Nenhum entregador cadastrado.\n\nOs entregadores são cadastrados em ") +
           Onde_Cadastrar_Funcionario(QStringLiteral("Entregador")) + QLatin1Char('.');
}

void Tform_selecionar_entregador::showEvent(QShowEvent *e) {
    QDialog::showEvent(e);
    // The dialog can be shown more than once; without clearing, old rows would stay and row
    // numbers would no longer match itens_.
    ListBox1->clear();
    itens_ = Entregadores_Cadastrados();
    for (const TItemEntregador &i : itens_) ListBox1->addItem(i.Texto());
    if (!itens_.empty()) ListBox1->setCurrentRow(0);
    ListBox1->setFocus();
}

void Tform_selecionar_entregador::confirmar() {
    const int i = ListBox1->currentRow();
    // currentRow() is -1 when no row is current, as with an empty list; with three couriers, rows
    // 0 to 2 pass. Otherwise the dialog stays open after the message.
    if (i < 0 || i >= static_cast<int>(itens_.size())) {
        dialogos().aviso(Mensagem_Sem_Entregador());
        return;
    }
    escolhido_ = itens_[static_cast<size_t>(i)];
    // The shared values are set before accept(), so they are ready when the dialog closes.
    TVarQuadro &v = Quadro_Vars();
    v.Codigo_Entregador = escolhido_.codigo;
    v.Nome_Entregador = escolhido_.nome;
    v.Entregador_Escolhido = escolhido_.Texto();
    accept();
}

bool Tform_selecionar_entregador::eventFilter(QObject *o, QEvent *e) {
    if (o == ListBox1 && e->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent *>(e)->key();
        // Key_Enter is the keypad's key, Key_Return the main one. Returning true keeps the handled
        // key from the list.
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            confirmar();
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}
