/*
 * Puts the delivery screen's order on hold and takes held orders up again, through three modal
 * dialogs. The first offers the choice of direction. Holding asks a second dialog for the
 * customer, then stores the screen's items, the shared Entrega() data and that answer together;
 * the screen is reset only after the write succeeded. Taking up shows a filterable list and hands
 * the chosen order's number to the screen's own Recuperar_Espera. Customer codes travel through
 * the shared Delivery() and Entrega() state, while a failed write is told to the operator and
 * leaves its dialog open.
 */
#include "delivery/unit_delivery_espera.h"

#include "delivery/entrega.h"
#include "people_purchases/bairros.h"
#include "people_purchases/pessoas.h"
#include "people_purchases/procurar_clientes.h"
#include "delivery/unit_delivery.h"
#include "people_purchases/unit_procurar_clientes.h"
#include "sales/mapa_mesas.h"
#include "shell/banco/dm2.h"
#include "shell/banco/erro_banco.h"
#include "shell/comum/catalogo_ini.h"
#include "shell/comum/dialogos.h"
#include "shell/comum/funcoes.h"
#include "shell/comum/variaveis_globais.h"
#include "shell/controles/unit_sombra.h"
#include "shell/principal/navegacao.h"
#include "shell/principal/registro_telas.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

const QString kAtencao = QStringLiteral("ATENÇÃO");
// Doubles as the mark of an unidentified customer: Confirmar asks no telephone for exactly this
// name and does not register it. The comparison is case-sensitive, so "Ao Consumidor" counts as an
// ordinary name.
const QString kConsumidor = QStringLiteral("AO CONSUMIDOR");

// Shows a dialog modally over a dimming overlay.
template <class F> int sobreSombra(int n, F &&abrir) {
    // The overlay stays up for as long as abrir() blocks, so the callable has to run its dialog
    // modally. A null overlay only means no dimming; the dialog's result is passed on either way.
    Tform_sombra *s = Sombra(n);
    if (s) s->show();
    const int r = abrir();
    if (s) s->hide();
    return r;
}

// Runs a write; a failure is told to the operator and gives false.
template <class F> bool gravarOuAvisar(F &&gravacao) {
    // Only these two error types are turned into a message; any other exception passes through to
    // the caller. The write hands back its own result through captured variables, since the return
    // value tells only whether it threw.
    try {
        gravacao();
        return true;
    } catch (const ErroGravacao &e) {
        dialogos().aviso(e.mensagem(), kAtencao);
    } catch (const ErroBanco &e) {
        dialogos().aviso(e.mensagem(), kAtencao);
    }
    return false;
}

// Moves the dialog only over a main window wider than 1024 pixels; otherwise its position is left
// to Qt. The window's own left and top are added because move() on a dialog takes screen
// coordinates.
void centrar(QDialog *d) {
    QWidget *principal = d->parentWidget() ? d->parentWidget()->window() : nullptr;
    if (principal && principal->width() > 1024)
        d->move(principal->geometry().left() + left_centro(principal->width(), d->width()),
                principal->geometry().top() + top_centro(principal->height(), d->height()));
}

} // namespace

// ---------------------------------------------------------------- the choice

Tform_delivery_espera::Tform_delivery_espera(Tform_delivery *entrega, QWidget *pai) : QDialog(pai), entrega_(entrega) {
    setWindowTitle(QStringLiteral("Pedido em Espera"));
    auto *v = new QVBoxLayout(this);
    op_gravar = new QRadioButton(QStringLiteral("Gravar Pedido"), this);
    op_recuperar = new QRadioButton(QStringLiteral("Recuperar Pedido"), this);
    bt_confirmar = new QPushButton(QStringLiteral("Confirmar"), this);
    // Keeps the button from becoming the dialog's default, so Enter is answered in one place,
    // keyPressEvent.
    bt_confirmar->setAutoDefault(false);
    v->addWidget(op_gravar);
    v->addWidget(op_recuperar);
    v->addWidget(bt_confirmar);
    op_gravar->setChecked(true);
    // An empty order leaves nothing to hold, so only taking up remains. Checking the second radio
    // button also unchecks the first, as both share a parent and are exclusive.
    if (!entrega_ || entrega_->Pedido_Vazio()) {
        op_gravar->setEnabled(false);
        op_recuperar->setChecked(true);
    }
    connect(bt_confirmar, &QPushButton::clicked, this, &Tform_delivery_espera::bt_confirmarClick);
}

void Tform_delivery_espera::showEvent(QShowEvent *e) {
    QDialog::showEvent(e);
    if (op_gravar->isEnabled()) op_gravar->setFocus();
}

void Tform_delivery_espera::keyPressEvent(QKeyEvent *e) {
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        bt_confirmarClick();
        return;
    }
    QDialog::keyPressEvent(e);
}

void Tform_delivery_espera::bt_confirmarClick() {
    // A cancelled customer dialog or a failed write returns before bt_novoClick, so the order is
    // still on the screen and this dialog stays open. The reset has to come last because it clears
    // the items being stored.
    if (op_gravar->isChecked() && op_gravar->isEnabled() && entrega_) {
        Tform_procurar_cliente_espera c(this);
        if (sobreSombra(3, [&] { return c.exec(); }) != QDialog::Accepted) return;
        // Entrega() is read here, after the customer dialog has closed, because Confirmar may have
        // just put a newly registered customer's code into it.
        if (!gravarOuAvisar([&] { Gravar_Espera(entrega_->Itens.ClientDataSet1, Entrega(), c.Resposta()); })) return;
        entrega_->bt_novoClick();
    }
    if (op_recuperar->isChecked()) {
        Tform_recuperar_pedido r(entrega_, this);
        // The result is ignored on purpose of flow: whether an order was taken up or the list was
        // simply closed, the choice dialog closes as well.
        sobreSombra(3, [&] { return r.exec(); });
    }
    accept();
}

// ---------------------------------------------------------------- the customer on hold

Tform_procurar_cliente_espera::Tform_procurar_cliente_espera(QWidget *pai) : QDialog(pai) {
    setWindowTitle(QStringLiteral("Cliente do pedido em espera"));
    auto *v = new QVBoxLayout(this);
    auto *quadro = new QGroupBox(QStringLiteral("Endereço de entrega: "), this);
    auto *f = new QFormLayout(quadro);
    auto campo = [&](const QString &rotulo) {
        auto *e = new QLineEdit(quadro);
        e->setMaxLength(250);  // the column's width: a box takes no more than it holds
        f->addRow(rotulo, e);
        return e;
    };
    edit_nome = campo(QStringLiteral("Nome Cliente:"));
    edit_telefone = campo(QStringLiteral("Telefone:"));
    edit_endereco = campo(QStringLiteral("Endereço:"));
    edit_numero = campo(QStringLiteral("Número:"));
    edit_bairro = new QComboBox(quadro);
    // Editable, so a district outside the list can be typed; whether that is accepted is decided
    // in Confirmar.
    edit_bairro->setEditable(true);
    f->addRow(QStringLiteral("Bairro:"), edit_bairro);
    edit_cidade = campo(QStringLiteral("Cidade:"));
    edit_complemento = campo(QStringLiteral("Complemento:"));
    edit_referencia = campo(QStringLiteral("Ponto de referência:"));
    edit_recebedor = campo(QStringLiteral("Recebedor:"));
    edit_bloco = campo(QStringLiteral("Bloco:"));
    combo_taxa = new QComboBox(quadro);
    combo_taxa->addItems({QStringLiteral("01 - Grátis - Até 5km (R$ 0,00)"), QStringLiteral("02 - Normal - Até 10Km (R$ 3,50)")});
    // Preselects the second entry. The whole entry text, not its index, is what Confirmar passes
    // on when it registers a customer.
    combo_taxa->setCurrentIndex(1);
    f->addRow(QStringLiteral("Taxa:"), combo_taxa);
    v->addWidget(quadro);
    auto *b = new QHBoxLayout;
    bt_procurar = new QPushButton(QStringLiteral("Procurar cliente"), this);
    bt_confirmar = new QPushButton(QStringLiteral("Confirmar (F9)"), this);
    for (QPushButton *p : {bt_procurar, bt_confirmar}) {
        p->setAutoDefault(false);
        b->addWidget(p);
    }
    v->addLayout(b);
    edit_nome->setText(kConsumidor);
    connect(bt_procurar, &QPushButton::clicked, this, &Tform_procurar_cliente_espera::procurar);
    connect(bt_confirmar, &QPushButton::clicked, this, &Tform_procurar_cliente_espera::Confirmar);
}

void Tform_procurar_cliente_espera::carregarBairros() {
    // Clearing and refilling the list changes the text in the box, so the typed district is kept
    // aside and put back afterwards, even when it is not in the list.
    const QString atual = edit_bairro->currentText();
    edit_bairro->clear();
    for (auto q = Abrir_Consulta(QStringLiteral("select bairro from bairros order by bairro")); !q->Eof(); q->Next())
        edit_bairro->addItem(q->Fields(0).AsString().trimmed());
    edit_bairro->setCurrentText(atual);
}

void Tform_procurar_cliente_espera::showEvent(QShowEvent *e) {
    QDialog::showEvent(e);
    carregarBairros();
    const QString cd = Entrega().Cd_Cliente_Entrega.trimmed();
    // Without a positive numeric key the boxes keep what they hold, at first the consumer name
    // from the constructor. Key 42 is looked up as "000042"; a key longer than six digits is not
    // cut.
    if (E_Numero(cd) && cd.toLongLong() > 0) {
        // The delivery customer's key, written as a six-digit code, as its register keys them.
        Delivery().Escolha_Pesquisa = QStringLiteral("%1").arg(cd.toLongLong(), 6, 10, QLatin1Char('0'));
        edit_nome->setText(Delivery().Escolha_Pesquisa);
        Carregar_Cliente(Delivery().Escolha_Pesquisa);
    }
    edit_telefone->setFocus();
}

void Tform_procurar_cliente_espera::Carregar_Cliente(const QString &codigo) {
    // The column order is a contract with the loop below: column 0 is the key and columns 1 to 9
    // follow the order of campos. Change both together.
    const QString colunas = QStringLiteral("select cd_cliente, recebedor, nome, telefone, endereco, bairro, numero, cidade, complemento, "
                                           "ponto_referencia from clientes where ");
    // The code is matched without regard to case, and only when that finds nothing is a numeric
    // text tried as the key: "000042" is first sought as a code, then as key 42.
    auto q = Abrir_Consulta(colunas + QStringLiteral("upper(codigo) = ?"), {codigo.trimmed().toUpper()});
    // The delivery block holds the customer's key; a customer whose code is not its key is
    // found by the key.
    bool numero = false;
    const qint64 chave = codigo.trimmed().toLongLong(&numero);
    if (q->Eof() && numero) q = Abrir_Consulta(colunas + QStringLiteral("cd_cliente = ?"), {chave});
    // An unknown customer leaves the boxes as they were.
    if (q->Eof()) return;
    cdCliente_ = q->Fields(0).AsLargeInt();
    // The null entry stands for the district, which lives in a combo box instead of a line edit.
    // At i = 4 the loop reads column 5, bairro, and writes it there.
    QLineEdit *campos[] = {edit_recebedor, edit_nome, edit_telefone, edit_endereco, nullptr, edit_numero, edit_cidade,
                           edit_complemento, edit_referencia};
    for (int i = 0; i < 9; ++i) {
        const QString t = q->Fields(1 + i).AsString().trimmed();
        if (campos[i])
            campos[i]->setText(t);
        else
            edit_bairro->setCurrentText(t);
    }
}

void Tform_procurar_cliente_espera::procurar() {
    Tform_procurar_clientes f(this);
    f.Hint = QStringLiteral("CLIENTE_ESPERA");
    // The consumer name is only a default, so the search starts empty instead of looking for it.
    f.Edit1->setText(edit_nome->text() == kConsumidor ? QString() : edit_nome->text());
    if (f.exec() != QDialog::Accepted) return;
    // The chosen code is read from the shared Delivery() state, and only after an accepted search;
    // a cancelled one changes no box.
    Carregar_Cliente(Delivery().Escolha_Pesquisa);
}

void Tform_procurar_cliente_espera::keyPressEvent(QKeyEvent *e) {
    if (e->key() == Qt::Key_F9) {
        Confirmar();
        return;
    }
    // Enter walks through the boxes like Tab, so a half-filled form is not confirmed by it; F9 or
    // the button does that.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        focusNextChild();
        return;
    }
    QDialog::keyPressEvent(e);
}

// Checks name, telephone and district in that order, before anything is written. True comes only
// together with accept(); each false leaves the dialog open with the typed data.
bool Tform_procurar_cliente_espera::Confirmar() {
    const QString nome = edit_nome->text().trimmed();
    const QString telefone = edit_telefone->text().trimmed();
    if (nome.isEmpty()) {
        dialogos().informacao(QStringLiteral("Informe o nome do cliente."), kAtencao);
        edit_nome->setFocus();
        return false;
    }
    if (telefone.isEmpty() && nome != kConsumidor) {
        dialogos().informacao(QStringLiteral("Informe o número de telefone do cliente."), kAtencao);
        edit_telefone->setFocus();
        return false;
    }
    const QString bairro = edit_bairro->currentText().trimmed();
    // With the setting at "1" the district has to be a registered one, and an empty box fails too.
    // This applies to the consumer name as well.
    if (Ler_Ini(Ini_Configuracoes(), kIni_CAD_CLIENTE_BAIRRO_CADASTRADO).trimmed() == QLatin1String("1") &&
        (bairro.isEmpty() || !Taxa_Bairro(bairro))) {
        if (dialogos().pergunta(BotaoPadrao::Sim, QStringLiteral("Bairro não cadastrado. Deseja cadastrar agora?"), kAtencao)) {
            // The typed name is handed to the registration screen through shared state and cleared
            // afterwards, so that it does not linger for a later opening.
            Pessoas().Bairro_Novo = bairro;
            sobreSombra(4, [&] { return Registro_Telas().Abrir(QStringLiteral("Tform_cad_bairros"), this); });
            Pessoas().Bairro_Novo.clear();
            carregarBairros();
        } else {
            edit_bairro->setFocus();
            if (edit_bairro->lineEdit()) edit_bairro->lineEdit()->selectAll();
        }
        // False even after the district was registered: the operator confirms again, and the check
        // then runs against the current register.
        return false;
    }
    // Looking up name and telephone first avoids registering the same customer twice. Zero means
    // no match; for the consumer name it is kept, and the order is held with key 0.
    qint64 chave = Cliente_Espera(nome, telefone);
    if (chave == 0 && nome != kConsumidor) {
        const bool ok = gravarOuAvisar([&] {
            chave = Cadastrar_Cliente_Espera({nome, telefone, edit_endereco->text(), edit_numero->text(), bairro, edit_cidade->text(),
                                              edit_complemento->text(), edit_referencia->text(), edit_recebedor->text(),
                                              combo_taxa->currentText()});
        });
        if (!ok) return false;
        // Puts the new customer into the shared delivery data before the caller stores the order,
        // in the six-digit form: key 57 becomes "000057".
        Entrega().Cd_Cliente_Entrega = QStringLiteral("%1").arg(chave, 6, 10, QLatin1Char('0'));
    }
    // Filled before accept(), because the caller reads Resposta() as soon as exec() returns.
    resposta_ = {edit_nome->text(), edit_telefone->text(), chave};
    accept();
    return true;
}

// ---------------------------------------------------------------- the list of held orders

Tform_recuperar_pedido::Tform_recuperar_pedido(Tform_delivery *entrega, QWidget *pai) : QDialog(pai), entrega_(entrega) {
    setWindowTitle(QStringLiteral("Recuperar pedido em espera"));
    resize(900, 600);
    auto *v = new QVBoxLayout(this);
    auto *filtros = new QHBoxLayout;
    edit_nome = new QLineEdit(this);
    edit_numero = new QLineEdit(this);
    edit_data1 = new QLineEdit(this);
    edit_data2 = new QLineEdit(this);
    // An unfilled mask still yields its slashes as text, so Filtrar_Datas relies on date parsing,
    // not on an empty box, to notice a missing date.
    for (QLineEdit *d : {edit_data1, edit_data2}) d->setInputMask(QStringLiteral("99/99/9999;_"));
    filtros->addWidget(new QLabel(QStringLiteral("Nome:"), this));
    filtros->addWidget(edit_nome, 2);
    filtros->addWidget(new QLabel(QStringLiteral("Número:"), this));
    filtros->addWidget(edit_numero);
    filtros->addWidget(new QLabel(QStringLiteral("Período:"), this));
    filtros->addWidget(edit_data1);
    filtros->addWidget(new QLabel(QStringLiteral("a"), this));
    filtros->addWidget(edit_data2);
    v->addLayout(filtros);
    auto grade = [this](const QStringList &titulos) {
        auto *g = new QTableWidget(0, titulos.size(), this);
        g->setHorizontalHeaderLabels(titulos);
        g->verticalHeader()->hide();
        g->setSelectionBehavior(QAbstractItemView::SelectRows);
        g->setSelectionMode(QAbstractItemView::SingleSelection);
        g->setEditTriggers(QAbstractItemView::NoEditTriggers);
        g->horizontalHeader()->setStretchLastSection(true);
        return g;
    };
    grade_pedidos = grade({QStringLiteral("Sequencia"), QStringLiteral("Nome"), QStringLiteral("Telefone"), QStringLiteral("Total R$")});
    grade_itens = grade({QStringLiteral("Código"), QStringLiteral("Descrição"), QStringLiteral("Observação"), QStringLiteral("Quant."),
                         QStringLiteral("Unid."), QStringLiteral("Unitário R$"), QStringLiteral("Total R$")});
    v->addWidget(grade_pedidos, 1);
    v->addWidget(grade_itens, 1);
    // Searches again at each keystroke by name alone. The filters do not combine: each one fills
    // only its own fields of TFiltroEspera and replaces the previous list.
    connect(edit_nome, &QLineEdit::textEdited, this, [this](const QString &t) { Listar(TFiltroEspera{t, {}, {}, {}}); });
    connect(grade_pedidos, &QTableWidget::currentCellChanged, this, [this] { mostrarItens(); });
    connect(grade_pedidos, &QTableWidget::cellDoubleClicked, this, [this](int linha) { Recuperar(linha); });
    // The boxes and the order grid handle keys before the dialog would see them, hence the event
    // filter. The item grid is left out and keeps its normal keys.
    for (QWidget *w : {static_cast<QWidget *>(edit_nome), static_cast<QWidget *>(edit_numero), static_cast<QWidget *>(edit_data1),
                       static_cast<QWidget *>(edit_data2), static_cast<QWidget *>(grade_pedidos)})
        w->installEventFilter(this);
}

void Tform_recuperar_pedido::showEvent(QShowEvent *e) {
    QDialog::showEvent(e);
    centrar(this);
    Listar({});
}

void Tform_recuperar_pedido::Listar(const TFiltroEspera &filtro) {
    // Grid row r always shows linhas_[r]; mostrarItens and Recuperar depend on that. The list is
    // replaced before the row count, since shrinking the grid can move the current cell and call
    // mostrarItens at once.
    linhas_ = Listar_Esperas(filtro);
    grade_pedidos->setRowCount(static_cast<int>(linhas_.size()));
    for (int r = 0; r < static_cast<int>(linhas_.size()); ++r) {
        const TEsperaLinha &l = linhas_[r];
        const QString c[] = {QString::number(l.cd_entrega), l.nome, l.telefone, Texto_Valor_Entrega(l.total)};
        for (int k = 0; k < 4; ++k) grade_pedidos->setItem(r, k, new QTableWidgetItem(c[k]));
    }
    if (!linhas_.empty()) grade_pedidos->setCurrentCell(0, 0);
    // Called explicitly because no signal comes when the current cell was already (0, 0), although
    // another order may now be in that row. With an empty list it clears the items.
    mostrarItens();
}

void Tform_recuperar_pedido::mostrarItens() {
    const int r = grade_pedidos->currentRow();
    // Emptied before the range check, so having no current order shows no items instead of those
    // of the previous one.
    grade_itens->setRowCount(0);
    if (r < 0 || r >= static_cast<int>(linhas_.size())) return;
    const std::vector<TItemLido> itens = Itens_Espera(linhas_[r].cd_entrega);
    grade_itens->setRowCount(static_cast<int>(itens.size()));
    for (int i = 0; i < static_cast<int>(itens.size()); ++i) {
        const TItemEntrega &it = itens[i].item;
        const QString c[] = {it.codigo, it.nome, it.descricao, Texto_Quantidade(it.Quantidade), QStringLiteral("un"),
                             Texto_Valor_Entrega(it.unitario), Texto_Valor_Entrega(it.total)};
        for (int k = 0; k < 7; ++k) grade_itens->setItem(i, k, new QTableWidgetItem(c[k]));
    }
}

void Tform_recuperar_pedido::Filtrar_Numero() {
    bool ok = false;
    const qint64 n = edit_numero->text().trimmed().toLongLong(&ok);
    // A text that is not a whole number, an empty one included, leaves the list as it is.
    if (ok) Listar(TFiltroEspera{{}, n, {}, {}});
}

void Tform_recuperar_pedido::Filtrar_Datas() {
    const QDate de = QDate::fromString(edit_data1->text(), QStringLiteral("dd/MM/yyyy"));
    const QDate ate = QDate::fromString(edit_data2->text(), QStringLiteral("dd/MM/yyyy"));
    // Both dates must be complete and exist in the calendar: 31/02/2024 in either box leaves the
    // list unchanged.
    if (de.isValid() && ate.isValid()) Listar(TFiltroEspera{{}, {}, de, ate});
}

bool Tform_recuperar_pedido::Recuperar(int linha) {
    if (linha < 0 || linha >= static_cast<int>(linhas_.size()) || linhas_[linha].cd_entrega == 0 || !entrega_) return false;
    bool recuperado = false;
    // Two failures are kept apart: a database error is told and the list stays as it was, while a
    // clean false means the order is no longer held, so the list is read again without a filter.
    if (!gravarOuAvisar([&] { recuperado = entrega_->Recuperar_Espera(linhas_[linha].cd_entrega); })) return false;
    if (!recuperado) {
        Listar({});
        return false;
    }
    accept();
    return true;
}

bool Tform_recuperar_pedido::eventFilter(QObject *alvo, QEvent *e) {
    if (e->type() != QEvent::KeyPress) return QDialog::eventFilter(alvo, e);
    const int tecla = static_cast<QKeyEvent *>(e)->key();
    const bool enter = tecla == Qt::Key_Return || tecla == Qt::Key_Enter;
    // From a filter box Down jumps to the orders; inside the grid it has to pass through, or the
    // rows could not be walked.
    if (tecla == Qt::Key_Down && alvo != grade_pedidos) {
        grade_pedidos->setFocus();
        return true;
    }
    if (!enter) return QDialog::eventFilter(alvo, e);
    // Enter takes up the current order in the grid and applies the filter in the number and second
    // date boxes. In the name and first date boxes it only moves on, as the name already filters
    // while typing and a period needs both dates.
    if (alvo == grade_pedidos) Recuperar(grade_pedidos->currentRow());
    else if (alvo == edit_numero) Filtrar_Numero();
    else if (alvo == edit_data2) Filtrar_Datas();
    else focusNextChild();
    // Marks Enter as used, so that neither the widget nor the dialog acts on it a second time.
    return true;
}
