/*
 * Identifies the customer of a delivery, or registers a new one, and leaves name, address and code
 * in the shared delivery block. The title of GroupBox1 sets the mode: under the new-customer title
 * typing does not filter the grid and confirming goes to registration. Otherwise the name and
 * phone fields filter the grid, and Escolher or Procurar put a code in the name field, which
 * Carregar_Cliente turns into a loaded customer. bt_confirmarClick copies the fields to the block
 * first, then decides between registering, adding an address and simply accepting. The delivery
 * screen is updated along the way if it is open.
 */
#include "delivery/unit_selecionar_cliente.h"

#include "people_purchases/bairros.h"
#include "delivery/entrega.h"
#include "delivery/unit_delivery.h"
#include "delivery/unit_enderecos.h"
#include "people_purchases/pessoas.h"
#include "people_purchases/procurar_clientes.h"
#include "people_purchases/unit_procurar_clientes.h"
#include "sales/pagamento.h"
#include "shell/banco/modo_nuvem.h"
#include "shell/comum/canais_dialogos.h"
#include "shell/comum/dialogos.h"
#include "shell/comum/funcoes.h"
#include "shell/comum/unit_dialogos.h"
#include "shell/comum/unit_maps.h"
#include "shell/comum/variaveis_globais.h"
#include "shell/controles/unit_sombra.h"
#include "shell/controles/unit_teclado_alfa.h"
#include "shell/principal/registro_telas.h"
#include "shell/controles/unit_selecao_caixas.h"

#include <QAbstractTableModel>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace {
const QString kAtencao = QStringLiteral("ATENÇÃO");
}

// The grid's rows: read a page at a time as the grid scrolls, so that a keystroke over a large
// register redraws only what is on screen.
class TModeloGradeEntrega : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;
    // Read directly by Grade(); a change has to go through definir or fetchMore, which tell the
    // view about it.
    TGradeClientesEntrega grade;
    void definir(TGradeClientesEntrega g) {
        // The whole result is swapped under a model reset, so the view drops its current row
        // instead of pointing at one of the old search.
        beginResetModel();
        grade = std::move(g);
        endResetModel();
    }
    bool canFetchMore(const QModelIndex &p) const override { return !p.isValid() && grade.Tem_Mais(); }
    // The next page is read into a copy, because beginInsertRows needs the new range before the
    // model changes. With 50 rows held and 50 more read, the range announced is 50 to 99. When no
    // row came, the copy is still kept for its updated reading state, but no insertion is
    // announced, since an empty range is not allowed.
    void fetchMore(const QModelIndex &p) override {
        if (p.isValid()) return;
        TGradeClientesEntrega proxima = grade;
        proxima.Ler_Mais();
        const int antes = rowCount();
        const int depois = static_cast<int>(proxima.Linhas().size());
        if (depois > antes) beginInsertRows({}, antes, depois - 1);
        grade = std::move(proxima);
        if (depois > antes) endInsertRows();
    }
    int rowCount(const QModelIndex &p = {}) const override { return p.isValid() ? 0 : static_cast<int>(grade.Linhas().size()); }
    int columnCount(const QModelIndex &p = {}) const override { return p.isValid() ? 0 : 3; }
    QVariant data(const QModelIndex &i, int papel) const override {
        if (!i.isValid() || papel != Qt::DisplayRole) return {};
        const TLinhaGradeEntrega &c = grade.Linhas()[i.row()];
        switch (i.column()) {
        // The mobile number stands in when the customer has no fixed phone.
        case 0: return c.telefone.isEmpty() ? c.celular : c.telefone;
        case 1: return c.nome;
        default: return c.endereco;
        }
    }
    QVariant headerData(int s, Qt::Orientation o, int papel) const override {
        if (o != Qt::Horizontal || papel != Qt::DisplayRole) return {};
        // One title per column: the index runs from 0 to 2, so a change to columnCount needs a
        // matching entry here.
        static const char *const t[] = {"Telefone:", "Cliente:", "Endereço:"};
        return QString::fromUtf8(t[s]);
    }
};

Tform_selecionar_cliente::Tform_selecionar_cliente(QWidget *pai) : QDialog(pai) {
    setObjectName(QStringLiteral("form_selecionar_cliente"));
    setWindowTitle(QStringLiteral("Cliente da entrega"));
    resize(900, 680);
    Centrar_Janela(*this);
    auto *v = new QVBoxLayout(this);
    GroupBox1 = new QGroupBox(kEnderecoEntrega, this);
    auto *f = new QFormLayout(GroupBox1);
    auto linha = [this] {
        auto *e = new QLineEdit(GroupBox1);
        // The filter on each field is what makes Enter move on, Down go to the grid and focus
        // select the text.
        e->installEventFilter(this);
        return e;
    };
    auto combo = [this] {
        auto *c = new QComboBox(GroupBox1);
        c->setEditable(true);
        c->setInsertPolicy(QComboBox::NoInsert);
        c->installEventFilter(this);
        c->lineEdit()->installEventFilter(this);
        return c;
    };
    edit_nome = linha();
    edit_telefone = linha();
    Edit_Endereco = combo();
    edit_numero = linha();
    edit_bairro = combo();
    edit_cidade = linha();
    edit_ponto_referencia = linha();
    edit_complemento = linha();
    edit_recebedor = linha();
    edit_obs = linha();
    edit_taxa = linha();
    // The fee follows from the district and is not typed here. Without focus the box is also
    // skipped when Enter walks through the fields.
    edit_taxa->setReadOnly(true);
    edit_taxa->setFocusPolicy(Qt::NoFocus);
    f->addRow(QStringLiteral("Cliente:"), edit_nome);
    f->addRow(QStringLiteral("Telefone:"), edit_telefone);
    f->addRow(QStringLiteral("Endereço:"), Edit_Endereco);
    f->addRow(QStringLiteral("Número:"), edit_numero);
    f->addRow(QStringLiteral("Bairro:"), edit_bairro);
    f->addRow(QStringLiteral("Cidade:"), edit_cidade);
    f->addRow(QStringLiteral("Ponto de referência:"), edit_ponto_referencia);
    f->addRow(QStringLiteral("Complemento:"), edit_complemento);
    f->addRow(QStringLiteral("Entregar a quem?"), edit_recebedor);
    f->addRow(QStringLiteral("Observação:"), edit_obs);
    f->addRow(QStringLiteral("Taxa Entrega R$"), edit_taxa);
    // Kept hidden: the category is only stored with the customer and handed to the order.
    combo_taxa_entrega = new QComboBox(GroupBox1);
    combo_taxa_entrega->setEditable(true);
    edit_torre = new QLineEdit(GroupBox1);
    edit_apartamento = new QLineEdit(GroupBox1);
    edit_bloco = new QLineEdit(GroupBox1);
    for (QWidget *w : std::initializer_list<QWidget *>{combo_taxa_entrega, edit_torre, edit_apartamento, edit_bloco}) w->hide();
    v->addWidget(GroupBox1);

    modelo_ = new TModeloGradeEntrega(this);
    DBGrid1 = new QTableView(this);
    DBGrid1->setModel(modelo_);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setAlternatingRowColors(true);
    DBGrid1->verticalHeader()->hide();
    DBGrid1->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    DBGrid1->setColumnWidth(0, 150);
    DBGrid1->setColumnWidth(1, 300);
    DBGrid1->installEventFilter(this);
    v->addWidget(DBGrid1, 1);
    // Search results, not typing.
    digitacao_.Ignorar(DBGrid1);

    auto *h = new QHBoxLayout;
    bt_mapa = new QPushButton(QStringLiteral("Ver rota no mapa"), this);
    bt_voltar = new QPushButton(QStringLiteral("Voltar"), this);
    bt_confirmar = new QPushButton(QStringLiteral("Confirmar (F9)"), this);
    for (QPushButton *b : {bt_mapa, bt_voltar, bt_confirmar}) {
        b->setAutoDefault(false);
        // Keeps Enter's walk through the fields off the buttons, and a click on one leaves the
        // focus in the field being edited.
        b->setFocusPolicy(Qt::NoFocus);
        b->setMinimumHeight(44);
        h->addWidget(b);
    }
    v->addLayout(h);

    connect(bt_mapa, &QPushButton::clicked, this, &Tform_selecionar_cliente::bt_mapaClick);
    connect(bt_voltar, &QPushButton::clicked, this, &Tform_selecionar_cliente::reject);
    connect(bt_confirmar, &QPushButton::clicked, this, &Tform_selecionar_cliente::bt_confirmarClick);
    connect(DBGrid1, &QTableView::doubleClicked, this, [this](const QModelIndex &i) { Escolher(i.row()); });
    // Typing only filters the grid when confirming an order's customer.
    connect(edit_nome, &QLineEdit::textChanged, this, [this] {
        // The mode is asked at each change and not once here, because the title may be set after
        // construction.
        if (!Novo_Cliente()) filtrarNome();
    });
    connect(edit_telefone, &QLineEdit::textChanged, this, [this] {
        if (!Novo_Cliente()) filtrarTelefone();
    });
    // activated comes from the operator's pick and not from code, so refilling the lists or
    // setting their text leaves the fee alone.
    for (QComboBox *c : {Edit_Endereco, edit_bairro})
        connect(c, QOverload<int>::of(&QComboBox::activated), this, &Tform_selecionar_cliente::Atualizar_Taxa);
}

// The title is the mode flag itself, compared exactly: another title, such as the one the
// constructor gives, means confirming an order's customer.
bool Tform_selecionar_cliente::Novo_Cliente() const { return GroupBox1->title() == kNovoCliente; }

// Refers to the model's live result, which the next filter or page read replaces; copy what has to
// outlive that.
const TGradeClientesEntrega &Tform_selecionar_cliente::Grade() const { return modelo_->grade; }

void Tform_selecionar_cliente::filtrarNome() { modelo_->definir(TGradeClientesEntrega::Por_Nome(edit_nome->text())); }

void Tform_selecionar_cliente::filtrarTelefone() {
    modelo_->definir(TGradeClientesEntrega::Por_Telefone(edit_telefone->text()));
}

void Tform_selecionar_cliente::carregarListas() {
    Edit_Endereco->clear();
    Edit_Endereco->addItems(Ruas_Clientes());
    QStringList bairros = Nomes_Bairros();
    // Capitals go in before the sort, so that mixed spellings do not split the alphabetical order.
    for (QString &b : bairros) b = b.toUpper();
    bairros.sort();
    edit_bairro->clear();
    edit_bairro->addItems(bairros);
    combo_taxa_entrega->clear();
    combo_taxa_entrega->addItems(Linhas_Taxa_Entrega());
}

void Tform_selecionar_cliente::showEvent(QShowEvent *e) {
    QDialog::showEvent(e);
    // The lists come first, because filling an empty combo puts its first entry in the box; the
    // street and district of the block then overwrite it.
    carregarListas();
    const TVarEntrega &en = Entrega();
    // Setting the name fires textChanged, so outside registration the grid opens already filtered
    // by a name handed in.
    edit_nome->setText(en.Entrega_Cliente_Nome);
    Edit_Endereco->setEditText(en.Entrega_Endereco);
    edit_numero->setText(en.Entrega_Numero);
    edit_bairro->setEditText(en.Entrega_Bairro);
    // A blank city is filled with the company's own.
    edit_cidade->setText(en.Entrega_Cidade.trimmed().isEmpty() ? Variaveis().empresa.var_empresa_cidade : en.Entrega_Cidade);
    edit_ponto_referencia->setText(en.Entrega_Referencia);
    edit_recebedor->setText(en.Entrega_Recebedor);
    edit_complemento->setText(en.Entrega_Complemento);
    edit_torre->setText(en.Entrega_Torre);
    edit_apartamento->setText(en.Entrega_Apartamento);
    edit_bloco->setText(en.Entrega_Bloco);
    if (const auto l = Linha_Taxa_Entrega(en.Entrega_Taxa_Codigo)) combo_taxa_entrega->setEditText(*l);
    // Has to come after the district is set, since the fee is looked up from that box.
    Atualizar_Taxa();
    // What the opener handed in (the phone searched for) is not the operator's typing.
    digitacao_.Marcar();
    edit_nome->setFocus();
}

// For display: the fee charged to the order is looked up again in devolverTaxa and not read from
// this box.
void Tform_selecionar_cliente::Atualizar_Taxa() {
    const auto t = Taxa_Bairro(edit_bairro->currentText());
    edit_taxa->setText(t ? Texto_Valor_Entrega(*t) : QStringLiteral("0,00"));
}

// Runs a dialog over the shade of the given number and hides the shade whatever the answer;
// without a shade the dialog runs just the same.
bool Tform_selecionar_cliente::exibir(QDialog &d, int sombra) {
    Tform_sombra *s = Sombra(sombra);
    if (s) s->show();
    const bool ok = d.exec() == QDialog::Accepted;
    if (s) s->hide();
    return ok;
}

// ---------------------------------------------------------------- loading a customer

void Tform_selecionar_cliente::Carregar_Cliente() {
    // At this point the name field holds a customer code, put there by Escolher or Procurar. If
    // the lookup finds nobody, the method leaves with the block and the other fields unchanged.
    edit_nome->setText(Texto_Codigo_Seis(edit_nome->text()));
    const std::optional<TClienteEntrega> c = Buscar_Cliente_Entrega(edit_nome->text());
    if (!c) return;
    TVarEntrega &en = Entrega();
    edit_obs->setText(c->obs);
    Tform_delivery *d = Form_Delivery();
    // The delivery screen may be closed; the lookup then fills just this dialog and the block.
    if (d) {
        d->edit_cliente->setText(c->nome);
        d->edit_celular->setText(c->celular);
        d->edit_telefone->setText(c->telefone);
    }
    en.Cd_Cliente_Entrega = QString::number(c->cd_cliente);
    // The code has served its purpose and gives way to the name, which bt_confirmarClick later
    // copies to the block.
    edit_nome->setText(c->nome);
    // Starts from the customer's own address. With more than one on record the operator picks from
    // the list, and if the picked key finds no row the starting address stays.
    TEnderecoEntrega e = c->endereco;
    if (Contar_Enderecos(c->cd_cliente) > 1) {
        Tform_enderecos lista(this);
        lista.Hint = QStringLiteral("ABC");
        lista.Carregar(c->cd_cliente);
        if (exibir(lista, 3))
            if (const auto escolhido = Endereco_Por_Chave(lista.Escolhido())) e = *escolhido;
    }
    if (d) d->memo_endereco->setPlainText(Linhas_Memo_Endereco(e).join(QLatin1Char('\n')));
    Preencher_Endereco_Entrega(e);
    Edit_Endereco->setEditText(e.endereco);
    edit_numero->setText(e.numero);
    edit_bairro->setEditText(e.bairro);
    edit_cidade->setText(e.cidade.isEmpty() ? Variaveis().empresa.var_empresa_cidade : e.cidade);
    edit_ponto_referencia->setText(e.ponto_referencia);
    edit_recebedor->setText(e.recebedor);
    // When this changes the phone, its filter runs after the name's, so outside registration the
    // grid ends up following the phone.
    edit_telefone->setText(e.telefone);
    edit_complemento->setText(e.complemento);
    // Emptied so that values left by a customer loaded earlier do not reach the block on
    // confirming.
    edit_torre->clear();
    edit_apartamento->clear();
    edit_bloco->clear();
    // An unknown category blanks the box, and the code taken from it on confirming is then empty.
    combo_taxa_entrega->setEditText(Linha_Taxa_Entrega(e.tx_entrega_codigo).value_or(QString()));
}

// Loads the customer of a grid row. A row outside the result or without a code loads nothing,
// returns false and sends the operator back to the name field with its text selected.
bool Tform_selecionar_cliente::Escolher(int linha) {
    const std::vector<TLinhaGradeEntrega> &l = Grade().Linhas();
    if (linha < 0 || linha >= static_cast<int>(l.size()) || l[linha].codigo.isEmpty()) {
        edit_nome->setFocus();
        edit_nome->selectAll();
        return false;
    }
    // A copy: the name field's filtering replaces the grid's rows.
    const QString codigo = l[linha].codigo;
    Delivery().Escolha_Pesquisa = codigo;
    // Carregar_Cliente takes its code from the name field, so the code has to be written there
    // first.
    edit_nome->setText(codigo);
    Carregar_Cliente();
    // Setting the district in code raises no activated signal, so the fee has to be refreshed
    // explicitly.
    Atualizar_Taxa();
    return true;
}

// Asks for the search text on the on-screen keyboard, opens the customer search with it and loads
// the pick, which comes back in Escolha_Pesquisa. teclado becomes the keyboard's Hint: "ABC" from
// F11, "NUMERICO" from F12. Cancelling either step loads nothing, but the focus moves to the
// street in all cases.
void Tform_selecionar_cliente::Procurar(const QString &teclado) {
    Tform_teclado_alfa k(this);
    k.Hint = teclado;
    if (k.exec() == QDialog::Accepted) {
        Tform_procurar_clientes busca(this);
        busca.Hint = QStringLiteral("SELECIONAR_CLIENTE");
        busca.Edit1->setText(Canais().Texto_Teclado);
        if (busca.exec() == QDialog::Accepted) {
            edit_nome->setText(Delivery().Escolha_Pesquisa);
            Carregar_Cliente();
            Atualizar_Taxa();
        }
    }
    Edit_Endereco->setFocus();
}

// ---------------------------------------------------------------- confirm

bool Tform_selecionar_cliente::verificarBairro() {
    const QString bairro = edit_bairro->currentText();
    // True lets the confirm go on. A blank district passes here; registration demands one later,
    // in exigirCampos.
    if (bairro.trimmed().isEmpty() || Taxa_Bairro(bairro)) return true;
    // Both answers stop the confirm: a no returns to the district box, a yes opens the register,
    // after which the operator confirms again.
    if (!dialogos().pergunta(BotaoPadrao::Sim, QStringLiteral("Bairro não cadastrado. Deseja cadastrar agora?"), kAtencao)) {
        edit_bairro->setFocus();
        edit_bairro->lineEdit()->selectAll();
        return false;
    }
    TVarEntrega &en = Entrega();
    Pessoas().Bairro_Novo = bairro.trimmed();
    Tform_sombra *s = Sombra(3);
    if (s) s->show();
    Registro_Telas().Abrir(QStringLiteral("Tform_cad_bairros"), this);
    if (s) s->hide();
    carregarListas();
    // The block already holds the typed district, because bt_confirmarClick fills it before
    // calling this method. The fee is refreshed after it, as it depends on this text.
    edit_bairro->setEditText(en.Entrega_Bairro);
    Atualizar_Taxa();
    Pessoas().Bairro_Novo.clear();
    return false;
}

bool Tform_selecionar_cliente::exigirCampos() {
    // The order here is the order of the messages: the phone is asked for first, the district
    // last, and the first blank one ends the check.
    const std::pair<QWidget *, std::pair<QString, const char *>> campos[] = {
        {edit_telefone, {edit_telefone->text(), "Informe o número do telefone."}},
        {edit_nome, {edit_nome->text(), "Informe o nome do cliente."}},
        {Edit_Endereco, {Edit_Endereco->currentText(), "Informe o endereço."}},
        {edit_numero, {edit_numero->text(), "Informe o número da residência."}},
        {edit_bairro, {edit_bairro->currentText(), "Informe o bairro."}},
    };
    for (const auto &[campo, c] : campos) {
        if (!c.first.trimmed().isEmpty()) continue;
        dialogos().informacao(QString::fromUtf8(c.second), kAtencao);
        campo->setFocus();
        return false;
    }
    return true;
}

bool Tform_selecionar_cliente::registrar(qint64 chave) {
    // Built from the fields, not from the block, with the two-character category code cut from the
    // hidden combo. The result is the writer's, and callers keep the dialog open on false.
    TNovoClienteEntrega c;
    c.cd_cliente = chave;
    c.nome = edit_nome->text();
    c.endereco = Edit_Endereco->currentText();
    c.numero = edit_numero->text();
    c.bairro = edit_bairro->currentText();
    c.cidade = edit_cidade->text();
    c.ponto_referencia = edit_ponto_referencia->text();
    c.complemento = edit_complemento->text();
    c.telefone = edit_telefone->text();
    c.recebedor = edit_recebedor->text();
    c.tx_entrega_codigo = combo_taxa_entrega->currentText().left(2);
    return Registrar_Cliente_Entrega(c);
}

void Tform_selecionar_cliente::mostrarEndereco() {
    // Reads the block, so it is to be called after bt_confirmarClick has filled it. The first line
    // comes out as "Rua A,10 Praça, Centro, Santos - SP" for street, number, reference, district,
    // city and state. The map destination is set even when the delivery screen is closed.
    const TVarEntrega &en = Entrega();
    const QString uf = Variaveis().empresa.var_empresa_UF.trimmed();
    if (Tform_delivery *d = Form_Delivery())
        d->memo_endereco->setPlainText(QStringList{QStringLiteral("%1,%2 %3, %4, %5 - %6")
                                                       .arg(en.Entrega_Endereco.trimmed(), en.Entrega_Numero.trimmed(),
                                                            en.Entrega_Referencia.trimmed(), en.Entrega_Bairro.trimmed(),
                                                            en.Entrega_Cidade.trimmed(), uf),
                                                   QStringLiteral("Telefone: ") + en.Entrega_Telefone.trimmed(),
                                                   QStringLiteral("Recebedor: ") + en.Entrega_Recebedor.trimmed()}
                                           .join(QLatin1Char('\n')));
    Entrega().Entrega_Destino_Mapa = Destino_Mapa(en.Entrega_Endereco, en.Entrega_Numero, en.Entrega_Bairro, en.Entrega_Cidade, uf);
}

void Tform_selecionar_cliente::devolverTaxa() {
    const std::optional<Currency> taxa = Taxa_Bairro(edit_bairro->currentText());
    Tform_delivery *d = Form_Delivery();
    // A district without a registered fee leaves the order's present fee untouched, as does a
    // closed delivery screen.
    if (!taxa || !d) return;
    // The label and the box are both set before Calcular_Total, so the total is worked out from
    // the new state.
    d->lb_taxa->Definir(*taxa);
    // The label now charges the fee: the box says so, as after a customer lookup.
    d->op_tx_entrega->setChecked(true);
    d->Calcular_Total();
}

bool Tform_selecionar_cliente::bt_confirmarClick() {
    // Cut to digits before it is copied, registered or compared, so that punctuation does not make
    // a known phone look different.
    edit_telefone->setText(SomenteNumeros(edit_telefone->text()));
    // The district is looked up and kept without single quotes, in the block too.
    edit_bairro->setEditText(Tirar_Aspas(edit_bairro->currentText()));
    // The block is filled before the checks because verificarBairro and mostrarEndereco read from
    // it. A confirm that stops further down therefore leaves the typed values in it.
    TVarEntrega &en = Entrega();
    en.Entrega_Cliente_Nome = edit_nome->text();
    en.Entrega_Endereco = Edit_Endereco->currentText();
    en.Entrega_Numero = edit_numero->text();
    en.Entrega_Bairro = edit_bairro->currentText();
    en.Entrega_Cidade = edit_cidade->text();
    en.Entrega_Referencia = edit_ponto_referencia->text();
    en.Entrega_Recebedor = edit_recebedor->text();
    en.Entrega_Telefone = edit_telefone->text();
    en.Entrega_Complemento = edit_complemento->text();
    en.Entrega_Torre = edit_torre->text();
    en.Entrega_Apartamento = edit_apartamento->text();
    en.Entrega_Bloco = edit_bloco->text();
    en.Entrega_Taxa_Codigo = combo_taxa_entrega->currentText().left(2);
    if (!verificarBairro()) return false;

    if (Novo_Cliente()) {
        if (!exigirCampos()) return false;
        // The key is taken before the write, but its code reaches the block and Escolha_Pesquisa
        // only after the registration succeeded.
        const qint64 chave = Proxima_Chave_Cliente();
        const QString codigo = Codigo_Cliente(chave);
        // A registration the writer refused (it told the operator) keeps the dialog and its values.
        if (!registrar(chave)) return false;
        en.Cd_Cliente_Entrega = codigo;
        Delivery().Escolha_Pesquisa = codigo;
        accept();
        return true;
    }

    if (edit_nome->text().trimmed().isEmpty()) {
        // A blank name becomes the walk-in consumer in both field and block, which also skips the
        // offer to register further down.
        edit_nome->setText(kAoConsumidor);
        en.Entrega_Cliente_Nome = kAoConsumidor;
    }
    const QString nome = edit_nome->text();
    const bool consumidor = nome == kAoConsumidor;
    bool numero = false;
    qint64 chave = en.Cd_Cliente_Entrega.trimmed().toLongLong(&numero);
    // A code that is not a number counts as no customer, so 0 is what the identification below
    // receives.
    if (!numero) chave = 0;
    if (!Cliente_Identificado(chave, nome, edit_telefone->text(), Edit_Endereco->currentText(), edit_numero->text(),
                              edit_bairro->currentText()) &&
        !consumidor) {
        // A no does not stop the order: it goes on to accept with the typed name and address and
        // without a new customer. A yes has to register successfully before the dialog may close.
        if (dialogos().pergunta(BotaoPadrao::Sim, QStringLiteral("Cliente não cadastrado. Deseja cadastra-lo?"), kAtencao)) {
            const qint64 nova = Proxima_Chave_Cliente();
            if (!registrar(nova)) return false;
            en.Cd_Cliente_Entrega = Codigo_Cliente(nova);
            mostrarEndereco();
        }
    } else {
        if (!numero) en.Cd_Cliente_Entrega = QStringLiteral("0");
        // A known customer whose street and number match no stored address gets this one as an
        // extra. The consumer and code 0 are left out, having no record to attach it to.
        if (!consumidor && chave > 0 && Contar_Enderecos_Iguais(chave, en.Entrega_Endereco, en.Entrega_Numero) == 0) {
            Gravar_Endereco_Extra();
            mostrarEndereco();
            dialogos().informacao(QStringLiteral("Novo endereço cadastrado para este cliente."), kAtencao);
        }
    }
    // Reached on each order path that accepts, but not by the registration mode, which has
    // returned above.
    devolverTaxa();
    accept();
    return true;
}

// ---------------------------------------------------------------- map and keys

bool Tform_selecionar_cliente::Preparar_Rota() {
    // Without the connection the operator is told and false keeps bt_mapaClick from opening the
    // map.
    if (!Modo_Nuvem().Conectado_Nuvem) {
        dialogos().informacao(QStringLiteral("Computador sem internet"), Titulo_Aplicacao());
        return false;
    }
    // Taken from the fields and not from the block's address, so the route can be seen before
    // confirming. The destination has to be stored first, as the link below is built from it.
    Entrega().Entrega_Destino_Mapa = Tirar_Acentos(Destino_Mapa(Edit_Endereco->currentText(), edit_numero->text(),
                                                                edit_bairro->currentText(), edit_cidade->text(),
                                                                Variaveis().empresa.var_empresa_UF));
    Canais().Link_Mapa = Link_Mapa(Variaveis().empresa.var_empresa_endereco, Entrega().Entrega_Destino_Mapa);
    return true;
}

void Tform_selecionar_cliente::bt_mapaClick() {
    if (!Preparar_Rota()) return;
    Tform_maps m(this);
    m.exec();
}

void Tform_selecionar_cliente::reject() {
    // Esc, Voltar and closing the window all come through here. During registration digitacao_ may
    // refuse to discard what was typed, and the dialog then stays open with nothing changed.
    if (Novo_Cliente() && !digitacao_.Pode_Descartar()) return;
    // Set only when the dialog is really left without a customer; the accepting paths do not touch
    // it.
    Fechamento().Emitir_Documento_Fiscal = 1;
    QDialog::reject();
}

void Tform_selecionar_cliente::keyPressEvent(QKeyEvent *e) {
    const bool enter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
    switch (e->key()) {
    case Qt::Key_F9: bt_confirmarClick(); return;
    case Qt::Key_F11: Procurar(QStringLiteral("ABC")); return;
    case Qt::Key_F12: Procurar(QStringLiteral("NUMERICO")); return;
    case Qt::Key_Escape: reject(); return;
    default: break;
    }
    if (enter && (e->modifiers() & Qt::ControlModifier)) {
        bt_confirmarClick();
        return;
    }
    // Swallowed so that QDialog does not look for a default button to press; in the fields, Enter
    // has already been handled by eventFilter.
    if (enter) return;
    QDialog::keyPressEvent(e);
}

bool Tform_selecionar_cliente::eventFilter(QObject *alvo, QEvent *e) {
    const bool bairro = alvo == edit_bairro || alvo == edit_bairro->lineEdit();
    const bool rua = alvo == Edit_Endereco || alvo == Edit_Endereco->lineEdit();
    if ((bairro || rua) && e->type() == QEvent::MouseButtonPress) Atualizar_Taxa();
    // The selection is queued until the current event is done, since the box's own handling of a
    // click would undo it. The box is also the timer's context, so nothing runs if it is destroyed
    // first. The name box reselects on each mouse release too.
    if (e->type() == QEvent::FocusIn || (alvo == edit_nome && e->type() == QEvent::MouseButtonRelease)) {
        if (auto *campo = qobject_cast<QLineEdit *>(alvo); campo && !Caixa_Devolvida(campo))
            QTimer::singleShot(0, campo, [campo] { campo->selectAll(); });
    }
    if (e->type() != QEvent::KeyPress) return QDialog::eventFilter(alvo, e);
    auto *k = static_cast<QKeyEvent *>(e);
    const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
    if (bairro) {
        // The district box keeps its own keys; Enter goes on to the city.
        if (enter && !(k->modifiers() & Qt::ControlModifier)) {
            Atualizar_Taxa();
            edit_cidade->setFocus();
            return true;
        }
        // Leaves before the Down rule below, so that Down browses the districts instead of jumping
        // to the grid. Ctrl+Enter also passes here on its way to keyPressEvent.
        return false;
    }
    if (alvo == DBGrid1) {
        // Modifiers are not looked at, so Ctrl+Enter in the grid picks the row as well. Without a
        // current row, -1 makes Escolher return the focus to the name.
        if (enter) {
            Escolher(DBGrid1->currentIndex().isValid() ? DBGrid1->currentIndex().row() : -1);
            return true;
        }
        return false;
    }
    if (enter && !(k->modifiers() & Qt::ControlModifier)) {
        // Enter in the complement or the observation confirms at once; in the other fields it
        // moves to the next one.
        if (alvo == edit_complemento || alvo == edit_obs)
            bt_confirmarClick();
        else
            focusNextChild();
        return true;
    }
    // Down leaves a field for the grid, the street box included, and the first row is selected if
    // none is current, so that Enter can pick it straight away.
    if (k->key() == Qt::Key_Down) {
        DBGrid1->setFocus();
        if (!DBGrid1->currentIndex().isValid() && modelo_->rowCount() > 0) DBGrid1->selectRow(0);
        return true;
    }
    return QDialog::eventFilter(alvo, e);
}
