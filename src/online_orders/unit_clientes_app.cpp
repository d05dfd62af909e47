/*
 * Edits the customers of the delivery app: search, load, save, delete and show on a map. The
 * shared `Cliente_App_Atual` says whose data is on screen, with 0 for nobody. `bt_novoClick`
 * empties the form and sets it to 0, `edit_codigoExit` loads a customer and sets it to that id,
 * and the save, delete and map buttons decide by it what to do. A completed save or delete goes
 * back through `bt_novoClick`, while a failed one leaves the fields as they were.
 */
#include "online_orders/unit_clientes_app.h"

#include "delivery/entrega.h"
#include "online_orders/clientes_app.h"
#include "online_orders/api/estado_pedidos_online.h"
#include "online_orders/unit_procurar_clientes_app.h"
#include "people_purchases/bairros.h"
#include "shell/banco/erro_banco.h"
#include "shell/banco/modo_nuvem.h"
#include "shell/comum/canais_dialogos.h"
#include "shell/comum/dialogos.h"
#include "shell/comum/funcoes.h"
#include "shell/comum/unit_limpar_campos.h"
#include "shell/comum/unit_maps.h"
#include "shell/comum/variaveis_globais.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QVBoxLayout>

namespace {

const QString kAtencao = QStringLiteral("ATENÇÃO");

void avisarErro(const ErroBanco &e) { dialogos().aviso(e.mensagem()); }

} // namespace

Tform_clientes_app::Tform_clientes_app(QWidget *pai) : QDialog(pai, Qt::Dialog | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("form_clientes_app"));
    setFixedSize(681, 477);
    setStyleSheet(QStringLiteral("#form_clientes_app { background: rgb(228,228,228); } QLabel { font-size: 14px; } "
                                 "QLineEdit, QComboBox { font-size: 15px; min-height: 26px; }"));
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    auto *cabecalho = new QLabel(QStringLiteral("Clientes App Delivery"), this);
    cabecalho->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    cabecalho->setStyleSheet(QStringLiteral("background: rgb(196,223,223); font: bold 22px; padding: 10px 16px;"));
    cabecalho->setFixedHeight(56);
    auto *figura = new QLabel(QStringLiteral("👤"), cabecalho);
    figura->setGeometry(12, 8, 40, 40);
    figura->setStyleSheet(QStringLiteral("font-size: 28px; background: transparent;"));
    v->addWidget(cabecalho);

    auto *g = new QGridLayout;
    g->setContentsMargins(16, 10, 16, 10);
    const auto campo = [&](const QString &rotulo, QWidget *w, int linha, int coluna, int extensao = 1) {
        auto *l = new QLabel(rotulo, this);
        g->addWidget(l, linha * 2, coluna, 1, extensao);
        g->addWidget(w, linha * 2 + 1, coluna, 1, extensao);
        return l;
    };
    edit_nome = new QLineEdit(this);
    edit_endereco = new QLineEdit(this);
    edit_numero = new QLineEdit(this);
    combo_bairro = new QComboBox(this);
    edit_complemento = new QLineEdit(this);
    edit_ponto_referencia = new QLineEdit(this);
    edit_cidade = new QLineEdit(this);
    edit_whats = new QLineEdit(this);
    edit_codigo = new QLineEdit(this);
    // Hidden, so its text is set by code and not typed; `edit_codigoExit` turns it into a loaded
    // customer.
    edit_codigo->hide();
    campo(QStringLiteral("Nome:"), edit_nome, 0, 0, 2);
    campo(QStringLiteral("Endereço:"), edit_endereco, 1, 0);
    campo(QStringLiteral("Número:"), edit_numero, 1, 1);
    auto *rotuloBairro = new QWidget(this);
    auto *hb = new QHBoxLayout(rotuloBairro);
    hb->setContentsMargins(0, 0, 0, 0);
    hb->addWidget(new QLabel(QStringLiteral("Bairro:"), rotuloBairro));
    lb_valor = new QLabel(rotuloBairro);
    lb_valor->setStyleSheet(QStringLiteral("color: rgb(0,100,0); font-weight: bold;"));
    hb->addWidget(lb_valor);
    hb->addStretch();
    g->addWidget(rotuloBairro, 4, 0);
    g->addWidget(combo_bairro, 5, 0);
    campo(QStringLiteral("Complemento:"), edit_complemento, 2, 1);
    campo(QStringLiteral("Ponto referência:"), edit_ponto_referencia, 3, 0, 2);
    campo(QStringLiteral("Cidade:"), edit_cidade, 4, 0);
    campo(QStringLiteral("WhatsApp:"), edit_whats, 4, 1);
    v->addLayout(g);
    v->addStretch();

    auto *barra = new QHBoxLayout;
    barra->setContentsMargins(8, 6, 8, 8);
    bt_novo = new QPushButton(QStringLiteral("Novo"), this);
    bt_gravar = new QPushButton(QStringLiteral("Gravar"), this);
    bt_excluir = new QPushButton(QStringLiteral("Excluir"), this);
    Panel2 = new QPushButton(QStringLiteral("Procurar"), this);
    bt_maps = new QPushButton(QStringLiteral("* * * maps * * *"), this);
    bt_voltar = new QPushButton(QStringLiteral("Fechar"), this);
    for (QPushButton *b : {bt_novo, bt_gravar, bt_excluir, Panel2, bt_maps, bt_voltar}) {
        b->setCursor(Qt::PointingHandCursor);
        // Without this, Enter in a text field could press one of the buttons.
        b->setAutoDefault(false);
        b->setFlat(true);
        b->setMinimumHeight(48);
        b->setStyleSheet(QStringLiteral("QPushButton { background: rgb(64,128,128); color: white; font: bold 15px; border: 1px solid rgb(64,128,128); }"
                                        "QPushButton:hover { border: 2px inset rgb(30,70,70); }"
                                        "QPushButton:disabled { color: silver; }"));
        barra->addWidget(b);
    }
    v->addLayout(barra);

    // The filter sees the keys before the combo box can act on them.
    combo_bairro->installEventFilter(this);
    connect(bt_novo, &QPushButton::clicked, this, &Tform_clientes_app::bt_novoClick);
    connect(bt_gravar, &QPushButton::clicked, this, &Tform_clientes_app::bt_gravarClick);
    connect(bt_excluir, &QPushButton::clicked, this, &Tform_clientes_app::bt_excluirClick);
    connect(Panel2, &QPushButton::clicked, this, &Tform_clientes_app::Panel2Click);
    connect(bt_maps, &QPushButton::clicked, this, &Tform_clientes_app::bt_mapsClick);
    connect(bt_voltar, &QPushButton::clicked, this, &QDialog::reject);
    // `activated` is emitted for the user's choices only, so code that changes the index must call
    // `combo_bairroClick` itself.
    connect(combo_bairro, &QComboBox::activated, this, &Tform_clientes_app::combo_bairroClick);
    connect(edit_codigo, &QLineEdit::editingFinished, this, &Tform_clientes_app::edit_codigoExit);
}

void Tform_clientes_app::showEvent(QShowEvent *e) {
    QDialog::showEvent(e);
    // Centres the form on its screen. On a 1920 x 1080 screen at the origin the centres are (959,
    // 539) and (340, 238), so the form moves to (619, 301).
    if (const QScreen *s = screen()) move(s->geometry().center() - rect().center());
    // Every showing starts with an empty form, so a customer loaded before the form is shown would
    // be cleared here.
    bt_novoClick();
}

void Tform_clientes_app::keyPressEvent(QKeyEvent *e) {
    if (e->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    QDialog::keyPressEvent(e);
}

bool Tform_clientes_app::eventFilter(QObject *o, QEvent *e) {
    // The district is chosen from the list: only Up and Down pass, typed characters are swallowed.
    if (o == combo_bairro && e->type() == QEvent::KeyPress) {
        // Tab and Shift+Tab pass as well, so the keyboard can leave the field. Returning true ends
        // the event here, so the other keys reach neither the combo box nor the form.
        const int k = static_cast<QKeyEvent *>(e)->key();
        if (k != Qt::Key_Up && k != Qt::Key_Down && k != Qt::Key_Tab && k != Qt::Key_Backtab) return true;
    }
    return QDialog::eventFilter(o, e);
}

// Brings the form to its empty state. It runs on showing, on "Novo", and after a completed save or
// delete.
void Tform_clientes_app::bt_novoClick() {
    try {
        // Customers without a name are removed first. A database error here is only reported, and
        // the form is still emptied.
        Apagar_Clientes_App_Sem_Nome();
    } catch (const ErroBanco &e) {
        avisarErro(e);
    }
    Limpar_Campos(this);
    combo_bairro->clear();
    bt_gravar->setEnabled(false);
    // Refilled each time, which also drops a district that `edit_codigoExit` added for one
    // customer. The names are in upper case because that method looks them up that way.
    for (const QString &b : Bairros_Locais()) combo_bairro->addItem(b.toUpper());
    // Selects the last district. With an empty list the index is -1, meaning no selection, and
    // `combo_bairroClick` then returns at once.
    combo_bairro->setCurrentIndex(combo_bairro->count() - 1);
    // Cleared before the call below, which writes the label only when it finds a fee.
    lb_valor->clear();
    combo_bairroClick();
    // With 0, saving asks no confirmation, and the delete and map buttons do nothing.
    Pedidos_Online_Vars().Cliente_App_Atual = 0;
    edit_nome->setFocus();
}

// Shows the delivery fee of the selected district. It is for display only: `bt_gravarClick` does
// not put it in the customer's record.
void Tform_clientes_app::combo_bairroClick() {
    if (combo_bairro->currentText().trimmed().isEmpty()) return;
    if (const std::optional<Currency> taxa = Taxa_Bairro(combo_bairro->currentText()))
        lb_valor->setText(QStringLiteral("taxa entrega R$ ") + taxa->formatQ(2));
}

void Tform_clientes_app::Panel2Click() {
    Tform_procurar_clientes_app f(this, this);
    f.Hint = QStringLiteral("CLIENTES");
    f.exec();
}

void Tform_clientes_app::edit_codigoExit() {
    // Text that fails the number test is replaced by 0, so the lookup below runs with id 0.
    if (!E_Numero(edit_codigo->text().trimmed())) edit_codigo->setText(QStringLiteral("0"));
    const QString codigo = edit_codigo->text().trimmed();
    if (codigo.isEmpty()) return;
    std::optional<TClienteApp> c;
    try {
        // On a database error, or when no customer is found, the method returns before touching
        // the fields or the current id, so the previous customer stays in place.
        c = Carregar_Cliente_App(codigo.toLongLong());
    } catch (const ErroBanco &e) {
        avisarErro(e);
        return;
    }
    if (!c) return;
    // Set only once the load has succeeded, so the save and delete buttons act on the customer
    // whose data is shown.
    Pedidos_Online_Vars().Cliente_App_Atual = c->id;
    edit_nome->setText(c->nome);
    edit_endereco->setText(c->rua);
    edit_numero->setText(c->numero);
    // `findText` matches case by default, so the stored name is put in upper case like the list:
    // "Centro" finds "CENTRO". A district missing from the list gives -1 and is appended, so the
    // customer keeps it when saved.
    const int i = combo_bairro->findText(c->bairro.toUpper());
    if (i >= 0)
        combo_bairro->setCurrentIndex(i);
    else {
        combo_bairro->addItem(c->bairro.toUpper());
        combo_bairro->setCurrentIndex(combo_bairro->count() - 1);
    }
    edit_complemento->setText(c->complemento);
    edit_ponto_referencia->setText(c->ponto_referencia);
    edit_cidade->setText(c->cidade);
    edit_whats->setText(c->telefone);
    // Turns "Gravar" back on after `bt_novoClick` turned it off.
    bt_gravar->setEnabled(true);
    // Changing the index from code does not emit `activated`, so the fee is refreshed by hand.
    combo_bairroClick();
}

void Tform_clientes_app::bt_gravarClick() {
    // Done before the checks, so a phone with nothing left after the reduction counts as missing.
    // It is written back to the field, so the operator sees what will be saved.
    edit_whats->setText(SomenteNumeros(edit_whats->text()));
    // The required fields, checked in this order: the first blank one shows its message, takes the
    // focus and stops the save. Spaces alone count as blank. The complement and the reference
    // point are not listed, so they may stay empty.
    const struct {
        QWidget *campo;
        QString texto;
        const char *mensagem;
    } obrigatorios[] = {
        {edit_nome, edit_nome->text(), "Informe o nome do cliente."},
        {edit_endereco, edit_endereco->text(), "Informe a rua / av. do cliente."},
        {edit_numero, edit_numero->text(), "Informe o numero da residência do cliente."},
        {combo_bairro, combo_bairro->currentText(), "Informe o bairro."},
        {edit_cidade, edit_cidade->text(), "Informe o nome da cidade."},
        {edit_whats, edit_whats->text(), "Informe o número do telefone."},
    };
    for (const auto &o : obrigatorios)
        if (o.texto.trimmed().isEmpty()) {
            dialogos().informacao(QString::fromUtf8(o.mensagem), kAtencao);
            o.campo->setFocus();
            return;
        }
    const qint64 id = Pedidos_Online_Vars().Cliente_App_Atual;
    // Only changes to an existing customer are confirmed. A refusal keeps the edited fields on
    // screen.
    if (id != 0 && !dialogos().pergunta(BotaoPadrao::Sim, QStringLiteral("Deseja salvar as alterações?"), kAtencao)) return;
    TClienteApp c;
    c.id = id;
    c.nome = edit_nome->text();
    c.rua = edit_endereco->text();
    c.numero = edit_numero->text();
    c.bairro = combo_bairro->currentText();
    c.complemento = edit_complemento->text();
    c.ponto_referencia = edit_ponto_referencia->text();
    c.telefone = edit_whats->text();
    c.cidade = edit_cidade->text();
    // Only `Gravado` empties the form. After the other two results the data stays on screen, with
    // a message saying whether the changes were not saved or are waiting to be sent.
    switch (Gravar_Cliente_App(c)) {
    case TGravacaoClienteApp::Gravado:
        bt_novoClick();
        return;
    case TGravacaoClienteApp::Sem_Nuvem:
        dialogos().aviso(QStringLiteral("Sem conexão com o banco de dados do App: as alterações não foram gravadas."), kAtencao);
        return;
    case TGravacaoClienteApp::Nao_Enviado:
        dialogos().aviso(QStringLiteral("O banco de dados do App não recebeu as alterações: elas ficaram pendentes e serão enviadas "
                                        "quando a conexão voltar."),
                         kAtencao);
        return;
    }
}

void Tform_clientes_app::bt_excluirClick() {
    const qint64 id = Pedidos_Online_Vars().Cliente_App_Atual;
    // With no customer loaded the question is not even asked. The default button is "Nao", so a
    // hasty Enter does not delete.
    if (id == 0 || !dialogos().pergunta(BotaoPadrao::Nao, QStringLiteral("Confirma a exclusão?"), kAtencao)) return;
    try {
        Excluir_Cliente_App(id);
    } catch (const ErroBanco &e) {
        avisarErro(e);
        // Returns before the form is emptied, so the customer stays loaded and the deletion can be
        // tried again.
        return;
    }
    bt_novoClick();
}

void Tform_clientes_app::bt_mapsClick() {
    if (Pedidos_Online_Vars().Cliente_App_Atual == 0) return;
    if (!Modo_Nuvem().Conectado_Nuvem) {
        dialogos().informacao(QStringLiteral("Computador sem internet"), Titulo_Aplicacao());
        return;
    }
    // The destination is built from the fields on screen, so edits not yet saved count. The value
    // of `var_empresa_UF` comes from the company's data, as this form has no field for it.
    const QString destino = Tirar_Acentos(Destino_Cliente_App(edit_endereco->text(), edit_numero->text(), combo_bairro->currentText(),
                                                              edit_cidade->text(), Variaveis().empresa.var_empresa_UF));
    // `Tform_maps` is given only its parent, so the link is left in the shared channel before the
    // form is created. It is built from the store's address and the destination.
    Canais().Link_Mapa = Link_Mapa(Variaveis().empresa.var_empresa_endereco, destino);
    Tform_maps f(this);
    f.exec();
}
