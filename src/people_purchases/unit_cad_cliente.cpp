/*
 * Lets an operator create, load, change and delete customers, remove their stored delivery
 * addresses and see the route to one on a map. Pessoas().Cd_Cliente_Atual ties the actions
 * together: 0 means the boxes hold a new customer, another value is the key that save and delete
 * act on. Showing the form runs bt_novoClick, which blanks it and proposes a code; edit_codigoExit
 * then fills it from a stored row, whether the code was typed, picked in the search or handed over
 * by an opener. A successful save or a delete goes back to the blank state.
 */
#include "people_purchases/unit_cad_cliente.h"

#include "people_purchases/bairros.h"
#include "people_purchases/pessoas.h"
#include "people_purchases/unit_procurar_clientes.h"
#include "shell/banco/modo_nuvem.h"
#include "shell/comum/canais_dialogos.h"
#include "shell/comum/catalogo_ini.h"
#include "shell/comum/dialogos.h"
#include "shell/comum/funcoes.h"
#include "shell/comum/unit_maps.h"
#include "shell/comum/variaveis_globais.h"
#include "shell/controles/unit_sombra.h"
#include "shell/controles/unit_valor_invalido.h"
#include "shell/operadores/usuarios.h"
#include "shell/principal/politica_excecoes.h"
#include "shell/principal/registro_telas.h"
#include "people_purchases/unit_cad_funcionarios.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
// These texts are both what the class box shows and what is saved in the customer's classe.
// Loading finds the class again by this text, so a changed spelling would no longer match rows
// already stored.
const QString kFisica = QStringLiteral("Física");
const QString kJuridica = QStringLiteral("Jurídica");
} // namespace

// Builds the widgets first, then lays them out, then connects them. No customer data is put in
// here; showEvent does that through bt_novoClick.
Tform_cad_cliente::Tform_cad_cliente(QWidget *pai) : TFormCadastroPessoa(pai) {
    auto *v = new QVBoxLayout(this);
    titulo(v, QStringLiteral("Cadastro de Clientes"));
    PageControl1 = new QTabWidget(this);
    v->addWidget(PageControl1, 1);
    auto *principal = new QWidget(PageControl1);
    auto *g = new QGridLayout(principal);
    PageControl1->addTab(principal, QStringLiteral("Principal"));

    Edit_Codigo = caixa(QStringLiteral("Edit_Codigo"));
    // A customer's code typed here loads it, as the search does.
    Ao_Sair(Edit_Codigo, [this] { Proteger([this] { edit_codigoDigitado(); }); });
    Edit_Nome = caixa(QStringLiteral("Edit_Nome"));
    edit_fantasia = caixa(QStringLiteral("edit_fantasia"));
    combo_classe = new QComboBox(this);
    combo_classe->setObjectName(QStringLiteral("combo_classe"));
    Lista_Fixa(combo_classe);
    Mask_CPF = caixaMascara(QStringLiteral("Mask_CPF"), QStringLiteral("999999999-99"));
    Edit_RG = caixa(QStringLiteral("Edit_RG"));
    Mask_CNPJ = caixaMascara(QStringLiteral("Mask_CNPJ"), QStringLiteral("99.999.999/9999-99"));
    Edit_Insc_Est = caixa(QStringLiteral("Edit_Insc_Est"));
    Mask_CEP = caixaMascara(QStringLiteral("Mask_CEP"), QStringLiteral("99999-999"));
    Edit_Endereco = caixa(QStringLiteral("Edit_Endereco"));
    edit_numero = caixa(QStringLiteral("edit_numero"));
    edit_bairro = new QComboBox(this);
    edit_bairro->setObjectName(QStringLiteral("edit_bairro"));
    edit_bairro->setEditable(true);
    // With NoInsert, a district typed and confirmed with Enter stays in the text but is not added
    // to the list, which holds only what Nomes_Bairros returned.
    edit_bairro->setInsertPolicy(QComboBox::NoInsert);
    combo_cidade = new QComboBox(this);
    combo_cidade->setObjectName(QStringLiteral("combo_cidade"));
    combo_cidade->setEditable(true);
    combo_cidade->setInsertPolicy(QComboBox::NoInsert);
    edit_uf = caixa(QStringLiteral("edit_uf"));
    edit_Complemento = caixa(QStringLiteral("edit_Complemento"));
    edit_ponto_referencia = caixa(QStringLiteral("edit_ponto_referencia"));
    edit_recebedor = caixa(QStringLiteral("edit_recebedor"));
    edit_telefone = caixa(QStringLiteral("edit_telefone"));
    edit_celular = caixa(QStringLiteral("edit_celular"));
    Edit_Email = caixa(QStringLiteral("Edit_Email"));
    edit_limite = caixa(QStringLiteral("edit_limite"));
    Campo_Numerico(edit_limite);
    edit_credito_icms = caixa(QStringLiteral("edit_credito_icms"));
    Campo_Numerico(edit_credito_icms);
    edit_tx_entrega = caixa(QStringLiteral("edit_tx_entrega"));
    // The fee is shown, not typed: edit_bairroClick works it out from the district, and a save
    // does not copy this box.
    edit_tx_entrega->setReadOnly(true);
    edit_data_cadastro = caixa(QStringLiteral("edit_data_cadastro"));
    edit_data_cadastro->setReadOnly(true);
    Edit_Operador = caixa(QStringLiteral("Edit_Operador"));
    Edit_Operador->setReadOnly(true);
    combo_taxa_entrega = new QComboBox(this);
    combo_taxa_entrega->setObjectName(QStringLiteral("combo_taxa_entrega"));
    Lista_Fixa(combo_taxa_entrega);
    // Hidden, yet still part of the record: loading selects the customer's fee class here and a
    // save takes the code from the selected text.
    combo_taxa_entrega->hide();
    edit_senha = caixa(QStringLiteral("edit_senha"));
    // Also hidden; it carries the stored senha from loading to saving, so that saving other
    // changes writes the same value back.
    edit_senha->hide();
    op_ativo = new QRadioButton(QStringLiteral("Ativo"), this);
    op_bloqueado = new QRadioButton(QStringLiteral("Bloqueado"), this);
    memo_obs = new QPlainTextEdit(this);
    memo_obs->setObjectName(QStringLiteral("memo_obs"));
    Button2 = botao(QStringLiteral("Button2"), QStringLiteral("* google maps*"));

    // l is the current grid row. The last field of a row is placed with l++, so moving a field
    // within its row means moving the increment too. Labels start in columns 0, 2 and 4, which is
    // why the map line below spans 6 columns.
    int l = 0;
    rotulo(g, l, 0, QStringLiteral("Código:"), Edit_Codigo);
    lb_nome = rotulo(g, l++, 2, QStringLiteral("Nome:"), Edit_Nome, 3);
    lb_fantasia = rotulo(g, l, 0, QStringLiteral("Fantasia:"), edit_fantasia, 3);
    rotulo(g, l++, 4, QStringLiteral("Classe:"), combo_classe);
    rotulo(g, l, 0, QStringLiteral("CPF:"), Mask_CPF);
    rotulo(g, l, 2, QStringLiteral("RG:"), Edit_RG);
    rotulo(g, l++, 4, QStringLiteral("CNPJ:"), Mask_CNPJ);
    rotulo(g, l, 0, QStringLiteral("Insc. Estadual:"), Edit_Insc_Est);
    rotulo(g, l, 2, QStringLiteral("CEP:"), Mask_CEP);
    rotulo(g, l++, 4, QStringLiteral("Número:"), edit_numero);
    rotulo(g, l++, 0, QStringLiteral("Endereço:"), Edit_Endereco, 5);
    rotulo(g, l, 0, QStringLiteral("Bairro:"), edit_bairro);
    rotulo(g, l, 2, QStringLiteral("Cidade:"), combo_cidade);
    rotulo(g, l++, 4, QStringLiteral("UF:"), edit_uf);
    rotulo(g, l, 0, QStringLiteral("Complemento:"), edit_Complemento);
    rotulo(g, l, 2, QStringLiteral("Ponto de referência:"), edit_ponto_referencia);
    rotulo(g, l++, 4, QStringLiteral("Entregar a quem?"), edit_recebedor);
    rotulo(g, l, 0, QStringLiteral("Telefone / WhatsApp:"), edit_telefone);
    rotulo(g, l, 2, QStringLiteral("Celular:"), edit_celular);
    rotulo(g, l++, 4, QStringLiteral("Email:"), Edit_Email);
    rotulo(g, l, 0, QStringLiteral("Limite R$"), edit_limite);
    rotulo(g, l, 2, QStringLiteral("Crédito ICMS %"), edit_credito_icms);
    rotulo(g, l++, 4, QStringLiteral("Tx. Entrega R$"), edit_tx_entrega);
    rotulo(g, l, 0, QStringLiteral("Cadastro:"), edit_data_cadastro);
    rotulo(g, l, 2, QStringLiteral("Operador:"), Edit_Operador);
    auto *status = new QHBoxLayout;
    status->addWidget(op_ativo);
    status->addWidget(op_bloqueado);
    g->addLayout(status, l++, 4, 1, 2);
    rotulo(g, l++, 0, QStringLiteral("Observação:"), memo_obs, 5);
    auto *mapa = new QHBoxLayout;
    mapa->addWidget(new QLabel(QStringLiteral("Ver rota no mapa"), this));
    mapa->addWidget(Button2);
    mapa->addStretch();
    g->addLayout(mapa, l++, 0, 1, 6);

    DBGrid_Todos = new QTableWidget(0, 1, PageControl1);
    DBGrid_Todos->setObjectName(QStringLiteral("DBGrid_Todos"));
    DBGrid_Todos->setHorizontalHeaderLabels({QStringLiteral("Endereço de entrega:")});
    DBGrid_Todos->horizontalHeader()->setStretchLastSection(true);
    DBGrid_Todos->horizontalHeader()->setFixedHeight(30);
    // Rows are this tall because an address is shown as several lines of text in a single cell.
    DBGrid_Todos->verticalHeader()->setDefaultSectionSize(110);
    DBGrid_Todos->verticalHeader()->hide();
    DBGrid_Todos->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid_Todos->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid_Todos->setWordWrap(true);
    DBGrid_Todos->setAlternatingRowColors(true);
    QPalette p = DBGrid_Todos->palette();
    p.setColor(QPalette::Base, Qt::white);
    p.setColor(QPalette::AlternateBase, QColor(243, 242, 241));
    DBGrid_Todos->setPalette(p);
    PageControl1->addTab(DBGrid_Todos, QStringLiteral("Endereços"));

    botoesPadrao(
        v, [this] { bt_novoClick(); }, [this] { bt_gravarClick(); }, [this] { bt_procurarClick(); }, [this] { bt_excluirClick(); });
    connect(Button2, &QPushButton::clicked, this, [this] { Proteger([this] { Button2Click(); }); });
    // activated is emitted only when the user picks an item, not when code changes the selection.
    // Code that sets the class or the district therefore calls combo_classeClick or
    // edit_bairroClick itself.
    connect(combo_classe, &QComboBox::activated, this, [this] { combo_classeClick(); });
    connect(edit_bairro, &QComboBox::activated, this, [this] { edit_bairroClick(); });
    connect(edit_bairro, &QComboBox::editTextChanged, this, [this](const QString &t) {
        // setEditText emits editTextChanged again, but the second time the text is already upper
        // case and the chain stops: "Centro" becomes "CENTRO", and "CENTRO" changes nothing.
        if (t != t.toUpper()) edit_bairro->setEditText(t.toUpper());
    });
    campoUF(edit_uf, [this] { edit_ufExit(); });
    // While the customer is new the trade name follows the name.
    connect(Edit_Nome, &QLineEdit::textChanged, this, [this](const QString &t) {
        // edit_codigoExit sets the key before it fills the name, so neither loading a customer nor
        // correcting the name of a stored one overwrites the trade name through here.
        if (Pessoas().Cd_Cliente_Atual == 0) edit_fantasia->setText(t);
    });
    // The addresses grid shows what is stored (Del deletes at once): no typing of the operator's.
    Vigiar_Digitacao().Ignorar(DBGrid_Todos);
    resize(1000, 640);
}

// Runs at each showing, so a form that is hidden and shown again starts blank and loses what was
// in the boxes.
void Tform_cad_cliente::showEvent(QShowEvent *e) {
    TFormCadastroPessoa::showEvent(e);
    // Installing the same filter object again does not add a second call; Qt keeps one entry for
    // it, so repeating this at each showing does no harm.
    DBGrid_Todos->installEventFilter(this);
    bt_novoClick();
    // The blank state has to come first, because it fills the class, district and fee lists that
    // the loaded customer is matched against. The handed code is used once: it is cleared here, so
    // the next showing gives a new customer unless Abrir_Com_Cliente is called again.
    if (!codigoAoAbrir_.isEmpty()) {
        Edit_Codigo->setText(codigoAoAbrir_);
        codigoAoAbrir_.clear();
        edit_codigoExit();
    }
}

// Catches Delete on the address grid before the table handles it. Returning true ends the key
// press there; the other events go on to the base class.
bool Tform_cad_cliente::eventFilter(QObject *objeto, QEvent *evento) {
    if (objeto == DBGrid_Todos && evento->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(evento)->key() == Qt::Key_Delete) {
        Proteger([this] { Excluir_Endereco(); });
        return true;
    }
    return TFormCadastroPessoa::eventFilter(objeto, evento);
}

// Puts the form into the state of a new customer, with the company's city and state, today's date
// and the current operator as starting values. It also runs after a save and after a delete, so
// the key of the previous customer does not stay behind.
void Tform_cad_cliente::bt_novoClick() {
    lb_nome->setText(QStringLiteral("Razão Social:"));
    Edit_Nome->setFixedWidth(312);
    lb_fantasia->show();
    edit_fantasia->show();
    PageControl1->setCurrentIndex(0);
    enderecos_.clear();
    DBGrid_Todos->setRowCount(0);
    limparCampos();
    // From here on the form counts as new: the trade name follows the name, and a save goes ahead
    // without asking whether to keep changes.
    Pessoas().Cd_Cliente_Atual = 0;
    op_ativo->setChecked(true);
    combo_cidade->setEditText(Variaveis().empresa.var_empresa_cidade);
    edit_uf->setText(Variaveis().empresa.var_empresa_UF);
    // Reads edit_uf to fill the city list, so it must follow the line that sets the state.
    edit_ufExit();
    Edit_Operador->setText(Operador().Usuario_Nome);
    edit_data_cadastro->setText(QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    combo_classe->clear();
    combo_classe->addItems({kFisica, kJuridica});
    combo_classe->setCurrentIndex(0);
    // setCurrentIndex does not emit activated, so the document boxes are switched by hand.
    combo_classeClick();
    Edit_Codigo->setText(Proximo_Codigo_Cliente());
    // The save compares this with Codigo_Seis of the box. The two must agree for an untouched
    // code, or each save would be taken for a newly typed code and turned away.
    codigoMostrado_ = Edit_Codigo->text();
    combo_taxa_entrega->clear();
    combo_taxa_entrega->addItems(Classes_Taxa_Entrega());
    if (combo_taxa_entrega->count() > 0) combo_taxa_entrega->setCurrentIndex(0);
    QStringList bairros = Nomes_Bairros();
    bairros.sort();
    edit_bairro->clear();
    edit_bairro->addItems(bairros);
    // Filling an empty combo box makes its first item current. Without this line a new customer
    // would start with the alphabetically first district.
    edit_bairro->setEditText(QString());
    Edit_Nome->setFocus();
    // Stays last, after the fills above, so that it covers the starting values as well.
    Digitacao_Gravada();
}

// Enables CPF and RG for "Física" and CNPJ and state registration for any other class, greying the
// pair that does not apply. A disabled box keeps its text, and a save still copies it.
void Tform_cad_cliente::combo_classeClick() {
    const bool fisica = combo_classe->currentText() == kFisica;
    for (QLineEdit *e : {Mask_CPF, Edit_RG}) {
        e->setEnabled(fisica);
        e->setStyleSheet(fisica ? QStringLiteral("background: white") : QStringLiteral("background: #E4E4E4"));
    }
    for (QLineEdit *e : {Mask_CNPJ, Edit_Insc_Est}) {
        e->setEnabled(!fisica);
        e->setStyleSheet(!fisica ? QStringLiteral("background: white") : QStringLiteral("background: #E4E4E4"));
    }
}

void Tform_cad_cliente::edit_ufExit() { Preencher_Cidades(combo_cidade, edit_uf->text()); }

// Shows the delivery fee of the district in the box, or "0,00" when Taxa_Bairro has none for it.
// If the lookup throws, the fee on screen stays as it was and the caller carries on, which lets
// edit_codigoExit finish loading a customer.
void Tform_cad_cliente::edit_bairroClick() {
    try {
        const auto taxa = Taxa_Bairro(edit_bairro->currentText());
        edit_tx_entrega->setText(taxa ? taxa->formatQ(2) : QStringLiteral("0,00"));
    } catch (...) {
    }
}

// Reads the current customer's addresses and rebuilds the grid from them. Row i always shows
// enderecos_[i]; Excluir_Endereco relies on that to find the key, so the grid must not be sorted
// or changed on its own.
void Tform_cad_cliente::carregarEnderecos() {
    enderecos_ = Enderecos_Cadastro_Cliente(Pessoas().Cd_Cliente_Atual);
    DBGrid_Todos->setRowCount(static_cast<int>(enderecos_.size()));
    for (int i = 0; i < static_cast<int>(enderecos_.size()); ++i) {
        QString t = enderecos_[static_cast<size_t>(i)].autoEndereco();
        // Carriage returns become line feeds so the cell breaks the lines: "A\rB" is shown as A
        // above B.
        t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        DBGrid_Todos->setItem(i, 0, new QTableWidgetItem(t));
    }
    if (!enderecos_.empty()) DBGrid_Todos->setCurrentCell(0, 0);
}

// Loads the customer whose code is in the box, replacing everything on screen, unsaved edits
// included. When the code belongs to nobody it returns without a message and leaves the form and
// the current key untouched.
void Tform_cad_cliente::edit_codigoExit() {
    const auto c = Ler_Cliente(Edit_Codigo->text());
    if (!c) return;
    Pessoas().Cd_Cliente_Atual = c->cd_cliente;
    Edit_Codigo->setText(c->codigo);
    // Takes the code as stored, so leaving the box without retyping it does not count as a new
    // code.
    codigoMostrado_ = c->codigo;
    Edit_Nome->setText(c->nome);
    edit_fantasia->setText(c->fantasia);
    const int classe = combo_classe->findText(c->classe);
    // findText gives -1 for a class that is not in the list; the selection then stays where it
    // was.
    if (classe >= 0) combo_classe->setCurrentIndex(classe);
    // Only digits go into the masked boxes, as the masks carry the separators. A CEP stored as
    // "12345-678" is set as "12345678" and the mask shows the hyphen.
    Mask_CPF->setText(SomenteNumeros(c->cpf));
    Edit_RG->setText(c->rg);
    Mask_CNPJ->setText(SomenteNumeros(c->cnpj));
    Edit_Insc_Est->setText(c->ie);
    Mask_CEP->setText(SomenteNumeros(c->cep));
    Edit_Endereco->setText(c->endereco);
    edit_numero->setText(c->numero);
    edit_bairro->setEditText(c->bairro.toUpper());
    edit_uf->setText(c->uf);
    combo_cidade->setEditText(c->cidade);
    edit_Complemento->setText(c->complemento);
    edit_ponto_referencia->setText(c->ponto_referencia);
    edit_recebedor->setText(c->recebedor);
    edit_telefone->setText(c->telefone);
    edit_celular->setText(c->celular);
    Edit_Email->setText(c->email);
    edit_limite->setText(c->limite.formatQ(2));
    edit_credito_icms->setText(Ponto_Para_Virgula(c->credito_icms.formatQ(2).remove(QLatin1Char('.'))));
    edit_data_cadastro->setText(c->data);
    Edit_Operador->setText(c->operador);
    memo_obs->setPlainText(c->obs);
    edit_senha->setText(c->senha);
    (c->ativo ? op_ativo : op_bloqueado)->setChecked(true);
    Pessoas().Nome_Cliente_Atual = c->nome;
    combo_taxa_entrega->setEditable(true);
    combo_taxa_entrega->setEditText(Texto_Classe_Taxa(c->tx_entrega_codigo));
    combo_taxa_entrega->setEditable(false);
    // The selected item matters beyond the display, since a save takes its first two characters as
    // the fee class code. Without a match the selection is left alone.
    const int t = combo_taxa_entrega->findText(Texto_Classe_Taxa(c->tx_entrega_codigo));
    if (t >= 0) combo_taxa_entrega->setCurrentIndex(t);
    // These follow-up calls come after the boxes are filled because they read them: the class
    // decides which boxes are enabled, the current key selects the addresses and the district
    // gives the fee.
    combo_classeClick();
    carregarEnderecos();
    edit_bairroClick();
    Digitacao_Gravada();
}

// Decides what a code typed by the operator means. The code already on screen is only put back in
// its normal form, without a reload, so passing through the box does not discard unsaved edits.
// Another customer's code loads that customer, and an unknown one gives way to the previous code
// with a warning. An emptied box gets its code back silently.
void Tform_cad_cliente::edit_codigoDigitado() {
    const QString codigo = Codigo_Seis(Edit_Codigo->text());
    if (codigo == codigoMostrado_) {
        Edit_Codigo->setText(codigoMostrado_);
        return;
    }
    // The lookup comes before edit_codigoExit because that method returns silently on an unknown
    // code and would leave it standing in the box.
    if (!codigo.isEmpty() && Ler_Cliente(codigo)) {
        Edit_Codigo->setText(codigo);
        edit_codigoExit();
        return;
    }
    // Codes are the register's to give: one typed and nobody's is not taken for the customer on
    // screen, whose own code comes back.
    Edit_Codigo->setText(codigoMostrado_);
    if (!codigo.isEmpty()) dialogos().aviso(QStringLiteral("Nenhum cliente tem o código %1.").arg(codigo), QStringLiteral("ATENÇÃO"));
}

// Checks the boxes from the cheapest rule to the ones needing a lookup and stops at the first that
// fails, with the form still filled. Only after the last check is the record built and written.
void Tform_cad_cliente::bt_gravarClick() {
    // F3 with a code just typed in the box: that code is dealt with first, and the operator sees
    // what it loaded before anything is saved.
    if (Codigo_Seis(Edit_Codigo->text()) != codigoMostrado_) {
        edit_codigoDigitado();
        return;
    }
    // Reduces the phone to digits in the box itself, so "(00) 1234-5678" becomes "0012345678" on
    // screen even if a later check stops the save.
    edit_telefone->setText(SomenteNumeros(edit_telefone->text()));
    if (Recusar_Valor_Invalido({{edit_limite, QStringLiteral("Limite R$")}, {edit_credito_icms, QStringLiteral("Crédito ICMS %")}})) return;
    if (edit_limite->text().trimmed().isEmpty()) edit_limite->setText(QStringLiteral("0"));
    // Returns true when the text is not blank; otherwise it warns, moves the focus to the field
    // and returns false. The calls below run in order, so only the first missing field is
    // reported.
    const auto exigir = [](QWidget *campo, const QString &texto, const QString &mensagem) {
        if (!texto.trimmed().isEmpty()) return true;
        dialogos().aviso(mensagem, QStringLiteral("ATENÇÃO"));
        campo->setFocus();
        return false;
    };
    if (!exigir(Edit_Codigo, Edit_Codigo->text(), QStringLiteral("Informe o código."))) return;
    Edit_Codigo->setText(Codigo_Seis(Edit_Codigo->text()));
    if (!exigir(Edit_Nome, Edit_Nome->text(), QStringLiteral("Informe o nome do cliente."))) return;
    if (!exigir(Edit_Endereco, Edit_Endereco->text(), QStringLiteral("Informe a rua / av. do cliente."))) return;
    if (!exigir(edit_numero, edit_numero->text(), QStringLiteral("Informe o número do endereço."))) return;
    if (!exigir(edit_uf, edit_uf->text(), QStringLiteral("Informe a UF do cliente."))) return;
    if (!exigir(combo_cidade, combo_cidade->currentText(), QStringLiteral("Informe a cidade do cliente."))) return;
    if (edit_credito_icms->text().trimmed().isEmpty()) edit_credito_icms->setText(QStringLiteral("0"));
    if (edit_limite->text().trimmed().isEmpty()) edit_limite->setText(QStringLiteral("0"));
    // The district is not among the required fields: only a district typed and not registered
    // leads to the district register; an empty box is a customer without one.
    if (Ler_Ini(Ini_Configuracoes(), kIni_CAD_CLIENTE_BAIRRO_CADASTRADO) == QLatin1String("1") &&
        !edit_bairro->currentText().trimmed().isEmpty() && !Taxa_Bairro(edit_bairro->currentText()).has_value()) {
        if (dialogos().pergunta(BotaoPadrao::Sim, QStringLiteral("Bairro não cadastrado. Deseja cadastrar agora?"))) {
            // The district register reads the name the delivery screen hands it, under its own name.
            Pessoas().Bairro_Novo = edit_bairro->currentText();
            Tform_sombra *s = Sombra(2);
            if (s) s->show();
            Registro_Telas().Abrir(QStringLiteral("Tform_cad_bairros"), this);
            if (s) s->hide();
            Pessoas().Bairro_Novo.clear();
        } else {
            edit_bairro->setFocus();
            if (edit_bairro->lineEdit()) edit_bairro->lineEdit()->selectAll();
        }
        // The save ends here whichever answer was given; after registering or correcting the
        // district the operator has to save again.
        return;
    }
    if (!UF_Existe(edit_uf->text())) {
        dialogos().aviso(QStringLiteral("Informe a unidade federal do cliente."), QStringLiteral("ATENÇÃO"));
        edit_uf->setFocus();
        return;
    }
    // The city is looked up within the state, so the state is checked first. When it is not found,
    // the text is cleared and the list refilled for the state on screen.
    if (!Cidade_Existe(combo_cidade->currentText(), edit_uf->text())) {
        dialogos().aviso(QStringLiteral("Cidade não encontrada."), QStringLiteral("ATENÇÃO"));
        combo_cidade->setEditText(QString());
        edit_ufExit();
        combo_cidade->setFocus();
        return;
    }
    // Only changes to a stored customer need confirming; a key of 0 skips the question because &&
    // stops at its first half.
    if (Pessoas().Cd_Cliente_Atual != 0 && !dialogos().pergunta(BotaoPadrao::Sim, QStringLiteral("Deseja salvar as alterações?"))) return;
    TCliente c;
    c.cd_cliente = Pessoas().Cd_Cliente_Atual;
    c.codigo = Edit_Codigo->text();
    c.nome = Edit_Nome->text();
    c.fantasia = edit_fantasia->text();
    c.classe = combo_classe->currentText();
    c.cpf = Mask_CPF->text();
    c.rg = Edit_RG->text();
    c.cnpj = Mask_CNPJ->text();
    c.ie = Edit_Insc_Est->text();
    c.cep = Mask_CEP->text();
    c.endereco = Edit_Endereco->text();
    c.numero = edit_numero->text();
    c.bairro = edit_bairro->currentText();
    c.celular = edit_celular->text();
    c.uf = edit_uf->text();
    c.cidade = combo_cidade->currentText();
    c.complemento = edit_Complemento->text();
    c.ponto_referencia = edit_ponto_referencia->text();
    c.recebedor = edit_recebedor->text();
    c.email = Edit_Email->text();
    c.telefone = edit_telefone->text();
    c.limite = Texto_Para_Moeda(edit_limite->text()).value_or(Currency());
    c.credito_icms = Texto_Para_Moeda(edit_credito_icms->text()).value_or(Currency());
    // The code is the first two characters of the item's text, so the items from
    // Classes_Taxa_Entrega have to begin with it.
    c.tx_entrega_codigo = combo_taxa_entrega->currentText().left(2);
    c.data = edit_data_cadastro->text();
    c.operador = Edit_Operador->text();
    c.obs = memo_obs->toPlainText();
    c.senha = edit_senha->text();
    // Tests the blocked button rather than the active one, so a customer with neither button
    // checked is saved as active.
    c.ativo = !op_bloqueado->isChecked();
    // Prefers the server's date when a valid one is known and falls back to this computer's date
    // otherwise.
    const QDate servidor = Modo_Nuvem().Data_Servidor.isValid() ? Modo_Nuvem().Data_Servidor.date() : QDate::currentDate();
    // When the write reports failure the form keeps its contents; only a successful one goes on to
    // blank it.
    if (!Gravar_Cliente(c, servidor)) return;
    bt_novoClick();
}

// Loads the customer picked in the search. It calls edit_codigoExit directly, so picking the
// customer already on screen reads it again and replaces unsaved edits.
void Tform_cad_cliente::bt_procurarClick() {
    Tform_procurar_clientes f(this);
    f.Hint = QStringLiteral("CLIENTES");
    if (f.exec() != QDialog::Accepted || !f.Escolhido()) return;
    Edit_Codigo->setText(f.Escolhido()->codigo);
    edit_codigoExit();
}

void Tform_cad_cliente::bt_excluirClick() {
    if (!confirmarExclusao(Pessoas().Cd_Cliente_Atual)) return;
    Excluir_Cliente(Pessoas().Cd_Cliente_Atual);
    // Resets the key along with the boxes; otherwise the next save or delete would still refer to
    // the removed customer.
    bt_novoClick();
}

// Deletes the address of the current row at once, without waiting for a save. The question has No
// as its default button, and the grid is read again afterwards so that rows and enderecos_ stay in
// step.
void Tform_cad_cliente::Excluir_Endereco() {
    const int linha = DBGrid_Todos->currentRow();
    // currentRow is -1 when no cell is current, as in an empty grid, and it must not be used as an
    // index.
    if (linha < 0 || linha >= static_cast<int>(enderecos_.size())) return;
    const qint64 desc = enderecos_[static_cast<size_t>(linha)].cd_desc;
    if (!dialogos().pergunta(BotaoPadrao::Nao, QStringLiteral("Confirma a exclusão?"), QStringLiteral("ATENÇÃO"))) return;
    Excluir_Endereco_Cliente(Pessoas().Cd_Cliente_Atual, desc);
    carregarEnderecos();
}

// Builds the route from the company's address to the one in the boxes as they stand, saved or not.
// The TCliente here only carries address fields to Link_Rota and is not written anywhere.
void Tform_cad_cliente::Button2Click() {
    if (!Modo_Nuvem().Conectado_Nuvem) {
        dialogos().informacao(QStringLiteral("Computador sem internet"));
        return;
    }
    TCliente c;
    c.endereco = Edit_Endereco->text();
    c.numero = edit_numero->text();
    c.bairro = edit_bairro->currentText();
    c.cidade = combo_cidade->currentText();
    c.uf = edit_uf->text();
    // The link is stored before the map window is created and run, so it is already in place when
    // that window starts.
    Canais().Link_Mapa = Link_Rota(Variaveis().empresa.var_empresa_endereco, c);
    Tform_maps m(this);
    m.exec();
}
