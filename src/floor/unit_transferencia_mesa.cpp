/*
 * Lets the operator line up items of one table to be moved to another. The two lists are the only
 * working state: each entry carries its key and quantity as item data, and nothing is transferred
 * until Button1Click hands the destination list to Transferir_Itens_Mesa. combo_origemClick is the
 * common reset, used on opening, on a new origin, by Panel2Click and Panel3Click, and after a
 * failed transfer.
 */
#include "floor/unit_transferencia_mesa.h"

#include "shell/comum/dialogos.h"
#include "shell/principal/politica_excecoes.h"
#include "shell/comum/unit_dialogos.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int kPapelChave = Qt::UserRole;
// Holds Currency's raw integer written as text, so linha rebuilds the exact quantity without
// rounding.
constexpr int kPapelQtd = Qt::UserRole + 1;

// Without a focus policy the button leaves the focus in the list, so the chosen line stays active
// while it is clicked.
QPushButton *botao(const QString &texto, QWidget *pai) {
    auto *b = new QPushButton(texto, pai);
    b->setMinimumHeight(36);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

} // namespace

Tform_transferencia_mesa::Tform_transferencia_mesa(QWidget *pai) : QDialog(pai) {
    setObjectName(QStringLiteral("form_transferencia_mesa"));
    setWindowTitle(QStringLiteral("Transferência de mesa"));
    resize(980, 560);
    const QFont fixa = QFontDatabase::systemFont(QFontDatabase::FixedFont);

    auto *raiz = new QVBoxLayout(this);
    auto *grade = new QGridLayout;
    raiz->addLayout(grade, 1);
    // The lambda is called on the spot: titulo is the finished label, and its font is reused for
    // the second heading.
    auto *titulo = [this](const QString &t) {
        auto *l = new QLabel(t, this);
        QFont f = l->font();
        f.setBold(true);
        f.setPointSize(14);
        l->setFont(f);
        return l;
    }(QStringLiteral("Origem"));
    grade->addWidget(titulo, 0, 0);
    auto *tituloDestino = new QLabel(QStringLiteral("Destino"), this);
    tituloDestino->setFont(titulo->font());
    grade->addWidget(tituloDestino, 0, 2);

    combo_origem = new QComboBox(this);  // pick from the list only
    combo_destino = new QComboBox(this);
    combo_destino->setEditable(true);    // a free table's number may be typed
    grade->addWidget(combo_origem, 1, 0);
    grade->addWidget(combo_destino, 1, 2);

    list_origem = new QListWidget(this);
    list_destino = new QListWidget(this);
    for (QListWidget *l : {list_origem, list_destino}) {
        l->setFont(fixa);
        l->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    }
    grade->addWidget(list_origem, 2, 0);
    grade->addWidget(list_destino, 2, 2);

    auto *meio = new QVBoxLayout;
    Panel1 = botao(QStringLiteral(">"), this);
    Panel2 = botao(QStringLiteral(">>"), this);
    Panel3 = botao(QStringLiteral("<<"), this);
    meio->addStretch(1);
    meio->addWidget(Panel1);
    meio->addWidget(Panel2);
    meio->addWidget(Panel3);
    meio->addStretch(1);
    grade->addLayout(meio, 2, 1);
    grade->setColumnStretch(0, 1);
    grade->setColumnStretch(2, 1);

    auto *rodape = new QHBoxLayout;
    rodape->addStretch(1);
    Button1 = new QPushButton(QStringLiteral("Confirmar"), this);
    Button2 = new QPushButton(QStringLiteral("Cancelar"), this);
    Button1->setAutoDefault(false);
    Button2->setAutoDefault(false);
    rodape->addWidget(Button1);
    rodape->addWidget(Button2);
    raiz->addLayout(rodape);

    const auto proteger = [](std::function<void()> f) { return [f] { Proteger(f); }; };
    connect(Panel1, &QPushButton::clicked, this, proteger([this] { Panel1Click(); }));
    connect(Panel2, &QPushButton::clicked, this, proteger([this] { Panel2Click(); }));
    connect(Panel3, &QPushButton::clicked, this, proteger([this] { Panel3Click(); }));
    connect(Button1, &QPushButton::clicked, this, proteger([this] { Button1Click(); }));
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    // activated fires on the operator's choice and not on setCurrentIndex, which is why FormShow
    // calls combo_origemClick itself.
    connect(combo_origem, qOverload<int>(&QComboBox::activated), this, proteger([this] { combo_origemClick(); }));

    Pedir_Quantidade = [this]() -> std::optional<QString> {
        bool ok = false;
        const QString t = Perguntar_Texto(this, QStringLiteral("ATENÇÃO"), QStringLiteral("Informe a quantidade:"), QStringLiteral("1"), &ok);
        if (!ok) return std::nullopt;
        return t;
    };
}

void Tform_transferencia_mesa::showEvent(QShowEvent *e) {
    QDialog::showEvent(e);
    // The lists are filled on the first show only; showing the dialog again keeps what was lined
    // up.
    if (mostrado_) return;
    mostrado_ = true;
    Proteger([this] { FormShow(); });
}

void Tform_transferencia_mesa::FormShow() {
    const QStringList mesas = Numeros_Mesas_Abertas();
    combo_origem->clear();
    combo_destino->clear();
    combo_origem->addItems(mesas);
    combo_destino->addItems(mesas);
    // Filling a combo selects its first entry; the text is emptied so that the destination has to
    // be chosen.
    combo_destino->setEditText(QString());
    // The screen opens on the first table whose items may move (one another workstation is
    // closing may not give any); with none, what the operator is told and the screen closes.
    const TOrigemInicial inicial = Origem_Inicial_Transferencia(mesas);
    if (inicial.indice < 0) {
        Dizer_Sem_Origem(inicial);
        // This runs inside showEvent, so the closing is queued until the event loop is back.
        QTimer::singleShot(0, this, &QDialog::reject);
        return;
    }
    combo_origem->setCurrentIndex(inicial.indice);
    combo_origemClick();
}

void Tform_transferencia_mesa::adicionar(QListWidget *lista, const TLinhaTransferencia &l) {
    auto *it = new QListWidgetItem(l.texto, lista);
    it->setData(kPapelChave, l.cd_desc);
    it->setData(kPapelQtd, QString::number(l.qtd.raw()));
}

// The inverse of adicionar: text, key and raw quantity must be read with the roles they were
// written under.
TLinhaTransferencia Tform_transferencia_mesa::linha(QListWidget *lista, int i) const {
    const QListWidgetItem *it = lista->item(i);
    return {it->text(), it->data(kPapelChave).toLongLong(), Currency::fromRaw(it->data(kPapelQtd).toString().toLongLong())};
}

// Both lists are emptied before the refusal check. Lines already lined up belong to the former
// origin, and a refused table must leave nothing to confirm.
void Tform_transferencia_mesa::combo_origemClick() {
    list_origem->clear();
    list_destino->clear();
    // A table another workstation is closing is refused as it is chosen, with the words of
    // "Confirmar", before any item of it is moved on screen; another origin may be chosen.
    if (const QString recusa = Recusa_Origem_Transferencia(combo_origem->currentText()); !recusa.isEmpty()) {
        dialogos().aviso(recusa, QStringLiteral("ATENÇÃO"));
        return;
    }
    for (const TLinhaTransferencia &l : Itens_Transferencia(combo_origem->currentText())) adicionar(list_origem, l);
}

void Tform_transferencia_mesa::Panel1Click() {
    const int i = list_origem->currentRow();
    // The current row can outlive its selection, so a line must be both current and selected to
    // move.
    if (i < 0 || !list_origem->currentItem() || !list_origem->currentItem()->isSelected()) return;
    const TLinhaTransferencia l = linha(list_origem, i);
    Currency q = l.qtd;
    // A quantity of 1 or less moves whole without a question. For 3, the operator is asked, and a
    // cancelled prompt counts as the answer "1".
    if (l.qtd > Currency::fromUnits(1)) q = Quantidade_Transferir(l.qtd, Pedir_Quantidade().value_or(QStringLiteral("1")));
    adicionar(list_destino, Linha_Com_Quantidade(l, q));
    // The line leaves the origin list even when only a part moved: the rest shows on reloading.
    delete list_origem->takeItem(i);
    list_origem->setFocus();
}

void Tform_transferencia_mesa::Panel2Click() {
    // Reloading first brings back lines already moved, in part or whole, so full quantities go
    // across. If the origin is refused, the list is empty and the loop does nothing.
    combo_origemClick();
    while (list_origem->count() > 0) {
        adicionar(list_destino, linha(list_origem, 0));
        delete list_origem->takeItem(0);
    }
    list_destino->setFocus();
}

void Tform_transferencia_mesa::Panel3Click() { combo_origemClick(); }

void Tform_transferencia_mesa::Button1Click() {
    std::vector<TLinhaTransferencia> linhas;
    for (int i = 0; i < list_destino->count(); ++i) linhas.push_back(linha(list_destino, i));
    // Kept in a public member so the outcome can still be read after the dialog closes.
    resultado = Transferir_Itens_Mesa(combo_origem->currentText(), combo_destino->currentText(), linhas);
    // An invalid destination keeps the lined-up items, so only the table number has to be typed
    // again.
    if (resultado.recusa == TRecusaTransferencia::DestinoInvalido) {
        dialogos().informacao(resultado.mensagem);
        combo_destino->setFocus();
        combo_destino->lineEdit()->selectAll();
        return;
    }
    if (resultado.recusa == TRecusaTransferencia::Silenciosa) return;
    // After any other failure the lists are rebuilt from the origin's present items, and the
    // choice made so far is dropped.
    if (!resultado.feito) {
        dialogos().aviso(resultado.mensagem, QStringLiteral("ATENÇÃO"));
        combo_origemClick();
        return;
    }
    accept();
}
