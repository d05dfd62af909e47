// The settings screen's tool buttons: where they lie and what each one calls.
#include "settings/unit_configuracoes.h"

#include "settings/ferramentas_diversas.h"
#include "settings/manutencao.h"
#include "settings/migracao.h"
#include "settings/nuvem_ferramentas.h"
#include "settings/configuracao_tela.h"
#include "settings/unit_codigo_acesso.h"
#include "shell/comum/catalogo_ini.h"
#include "shell/comum/dialogos.h"
#include "shell/comum/pasta_programa.h"
#include "shell/comum/variaveis_globais.h"
#include "shell/principal/politica_excecoes.h"
#include "shell/principal/registro_telas.h"
#include "shell/comum/unit_dialogos.h"

#include <QCoreApplication>
#include <QFrame>
#include <QGroupBox>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>

namespace {

// Builds one tool button as a child of `pai`, which then owns and deletes it. The object name lets
// `controle` find it by name, and x and y count from the parent's top left corner, so the same
// numbers land elsewhere under another parent.
QPushButton *ferramenta(QWidget *pai, const char *nome, const QString &legenda, int x, int y, int w = 300, int h = 30) {
    auto *b = new QPushButton(legenda, pai);
    b->setObjectName(QLatin1String(nome));
    b->setGeometry(x, y, w, h);
    // In a QDialog a push button is auto-default unless told otherwise, and Enter in a text field
    // would click one. Here that could start a tool that erases data.
    b->setAutoDefault(false);
    return b;
}

} // namespace

// Creates the tool buttons and grids, then connects them. The rest of the screen must exist by
// now: `p_central` and `bt_DLL` are used as they stand, and the mail, scale, printer, drawer and
// logo groups are looked up by title. A second call would add a second set of controls over the
// first.
void Tform_configuracoes::montarFerramentas(QWidget *manutencao, QGroupBox *grupoNuvem) {
    Button10 = ferramenta(grupoNuvem, "Button10", QStringLiteral("Alterar"), 380, 50, 90, 30);
    // Under the cloud settings: connect now, and make the tables of a new cloud database.
    QWidget *aba = grupoNuvem->parentWidget();
    // A child of the tab and not of the cloud group, so y = 376 counts from the top of the tab.
    bt_testar_nuvem = ferramenta(aba, "bt_testar_nuvem", QStringLiteral("Testar conexão"), 10, 376, 150, 30);
    bt_criar_tabelas_nuvem = ferramenta(aba, "bt_criar_tabelas_nuvem", QStringLiteral("Criar tabelas na nuvem"), 170, 376, 210, 30);
    bt_carga_produtos = ferramenta(manutencao, "bt_carga_produtos", QStringLiteral("Carregar produtos+grupos nuvem"), 510, 8);
    Button22 = ferramenta(manutencao, "Button22", QStringLiteral("Carregar grupos nuvem"), 510, 42);
    Button34 = ferramenta(manutencao, "Button34", QStringLiteral("Set (processar=1) imagens nuvens"), 510, 76);

    // Maintenance tools on the tab, below the typed statement.
    Edit1 = new QLineEdit(manutencao);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setGeometry(130, 108, 760, 26);
    Button13 = ferramenta(manutencao, "Button13", QStringLiteral("Exec."), 900, 106, 90, 30);
    Button9 = ferramenta(manutencao, "Button9", QStringLiteral("Zerar movimento"), 10, 150, 470);
    Button16 = ferramenta(manutencao, "Button16", QStringLiteral("Zerar orçamentos, pedidos vendas, nf-e, nota fiscal compra"),
                          10, 184, 470);
    Button23 = ferramenta(manutencao, "Button23", QStringLiteral("Zerar Estoque"), 10, 218, 470);
    Button24 = ferramenta(manutencao, "Button24", QStringLiteral("Zerar Caixa Display QRCODE eComanda"), 10, 252, 470);
    Button35 = ferramenta(manutencao, "Button35", QStringLiteral("Deletar tabela comanda"), 510, 150, 470);
    Button17 = ferramenta(manutencao, "Button17", QStringLiteral("Preço App = Venda"), 510, 184, 470);
    Button33 = ferramenta(manutencao, "Button33", QStringLiteral("Retirar taxa de serviço de todos os produtos"), 510, 218, 470);
    Button30 = ferramenta(manutencao, "Button30", QStringLiteral("Visualizar NFC-e"), 10, 536, 230);
    Button31 = ferramenta(manutencao, "Button31", QStringLiteral("Visualizar NF-e"), 250, 536, 230);
    // The hidden tools panel.
    Button11 = ferramenta(p_central, "Button11", QStringLiteral("Excluir todos produtos local e internet"), 10, 40, 470);
    Button12 = ferramenta(p_central, "Button12", QStringLiteral("Excluir todos clientes local e internet (App)"), 10, 74, 470);
    Button19 = ferramenta(p_central, "Button19", QStringLiteral("Código de produtos parametros"), 10, 108, 470);
    Button14 = ferramenta(p_central, "Button14", QStringLiteral("Baixar ultima atualização"), 10, 142, 470);
    Button20 = ferramenta(manutencao, "Button20", QStringLiteral("Migrar dados MySQL"), 820, 8, 170);
    Button8 = ferramenta(p_central, "Button8", QStringLiteral("Migrar dados Firebird (outro sistema)"), 10, 176, 470);
    // The default way to end the program. A caller that wants another one must assign it after
    // this method has run, or it is overwritten here.
    Encerrar_Programa = [] { QCoreApplication::quit(); };

    // Size-category pairs under their two lists.
    Button28 = ferramenta(manutencao, "Button28", QStringLiteral("Adicionar"), 10, 290, 110);
    Button29 = ferramenta(manutencao, "Button29", QStringLiteral("Deletar"), 130, 290, 110);
    // Only shows the pairs: the cells are not editable, and Button28 and Button29 take the pair
    // from the two combo boxes, not from the row selected here.
    DBGrid1 = new QTableWidget(0, 2, manutencao);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setGeometry(10, 326, 470, 200);
    DBGrid1->setHorizontalHeaderLabels({QStringLiteral("CATEGORIA"), QStringLiteral("TAMANHO")});
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    DBGrid1->setColumnWidth(0, 230);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);

    // The pizza codes, edited in place: a changed cell is stored at once, the last empty row adds
    // one, Delete removes the current one.
    auto *rotuloCodigos = new QLabel(QStringLiteral("Códigos de pizza (comanda de produção):"), manutencao);
    rotuloCodigos->setGeometry(510, 262, 470, 22);
    DBGrid_Aguardando = new QTableWidget(0, 1, manutencao);
    DBGrid_Aguardando->setObjectName(QStringLiteral("DBGrid_Aguardando"));
    DBGrid_Aguardando->setGeometry(510, 290, 470, 236);
    DBGrid_Aguardando->setHorizontalHeaderLabels({QStringLiteral("CODIGO")});
    DBGrid_Aguardando->horizontalHeader()->setStretchLastSection(true);
    // Routes the grid's events through this screen's `eventFilter` before the grid handles them.
    DBGrid_Aguardando->installEventFilter(this);
    // `itemChanged` comes for changes made by code as well as for typing, and also when only an
    // item's stored data changes. The methods that fill or mark this grid therefore hold a
    // QSignalBlocker; without it each filled row would be stored as if the operator had typed it.
    connect(DBGrid_Aguardando, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *i) {
        if (!DBGrid_Aguardando->signalsBlocked()) Proteger([this, i] { codigoPizzaAlterado(i->row()); });
    });

    // The other tools, in the groups they belong to.
    auto grupoDe = [this](const QString &titulo) -> QWidget * {
        // Finds a group by its exact visible title, so the strings below must match the group
        // boxes to the last character, including the space that ends "Exclusivo NFC-e: " and
        // "Gaveta conectada em: ". If two groups shared a title, the first found would win.
        for (QGroupBox *g : findChildren<QGroupBox *>())
            if (g->title() == titulo) return g;
        // With no such title the button is still created, but on the dialog itself, at coordinates
        // meant for the group. A button that turns up in an odd place points to a renamed group.
        return this;
    };
    QWidget *email = grupoDe(QStringLiteral("Email:"));
    Button26 = ferramenta(email, "Button26", QStringLiteral("Testar"), 8, 250, 110);
    Button27 = ferramenta(email, "Button27", QStringLiteral("Configurar corpo do email"), 126, 250, 230);
    QWidget *balanca = grupoDe(QStringLiteral("Balança:"));
    Button36 = ferramenta(balanca, "Button36", QStringLiteral("Ativar"), 380, 24, 90);
    Button37 = ferramenta(balanca, "Button37", QStringLiteral("Ler Peso"), 380, 60, 90);
    Button38 = ferramenta(balanca, "Button38", QStringLiteral("Desativar"), 380, 96, 90);
    Button32 = ferramenta(grupoDe(QStringLiteral("Exclusivo NFC-e: ")), "Button32", QStringLiteral("Definir impressora"), 358,
                          78, 128, 24);
    Button21 = ferramenta(grupoDe(QStringLiteral("Gaveta conectada em: ")), "Button21", QStringLiteral(". . ."), 366, 52, 50, 28);
    // The SAT library picker has no titled group to look up, so it goes beside `bt_DLL`, whatever
    // that button's parent is.
    Button25 = ferramenta(bt_DLL->parentWidget(), "Button25", QStringLiteral(". . ."), 920, 198, 60, 30);
    QWidget *logo = grupoDe(QStringLiteral("Logo impressão"));
    Button5 = ferramenta(logo, "Button5", QStringLiteral("Procurar"), 140, 42, 110);
    Button3 = ferramenta(logo, "Button3", QStringLiteral("Limpar"), 140, 80, 110);
    QWidget *logoPdv = grupoDe(QStringLiteral("Logo PDV (435 altura x 535 largura)"));
    Button6 = ferramenta(logoPdv, "Button6", QStringLiteral("Procurar"), 230, 462, 110);
    Button7 = ferramenta(logoPdv, "Button7", QStringLiteral("Limpar"), 350, 462, 110);

    // Connects a click to a member handler, run through `Proteger` like the pizza grid's edits.
    // The lambda takes no argument, so the checked flag of `clicked` is dropped, and `this` as
    // context ends the connection with the screen.
    const auto ligar = [this](QPushButton *b, void (Tform_configuracoes::*acao)()) {
        connect(b, &QPushButton::clicked, this, [this, acao] { Proteger([this, acao] { (this->*acao)(); }); });
    };
    ligar(Button10, &Tform_configuracoes::Button10Click);
    ligar(bt_testar_nuvem, &Tform_configuracoes::bt_testar_nuvemClick);
    ligar(bt_criar_tabelas_nuvem, &Tform_configuracoes::bt_criar_tabelas_nuvemClick);
    ligar(bt_carga_produtos, &Tform_configuracoes::bt_carga_produtosClick);
    ligar(Button22, &Tform_configuracoes::Button22Click);
    ligar(Button34, &Tform_configuracoes::Button34Click);
    ligar(Button9, &Tform_configuracoes::Button9Click);
    ligar(Button16, &Tform_configuracoes::Button16Click);
    ligar(Button23, &Tform_configuracoes::Button23Click);
    ligar(Button24, &Tform_configuracoes::Button24Click);
    ligar(Button11, &Tform_configuracoes::Button11Click);
    ligar(Button12, &Tform_configuracoes::Button12Click);
    ligar(Button35, &Tform_configuracoes::Button35Click);
    ligar(Button17, &Tform_configuracoes::Button17Click);
    ligar(Button33, &Tform_configuracoes::Button33Click);
    ligar(Button19, &Tform_configuracoes::Button19Click);
    ligar(Button13, &Tform_configuracoes::Button13Click);
    ligar(Button30, &Tform_configuracoes::Button30Click);
    ligar(Button31, &Tform_configuracoes::Button31Click);
    // Only the first pair names its type, which sets the element type for the braced ones after
    // it. The list copies the button pointers as they are now, so each button must have been
    // created above; a button added later needs its own entry here or its click does nothing.
    for (auto [b, acao] : {std::pair{Button26, &Tform_configuracoes::Button26Click}, {Button27, &Tform_configuracoes::Button27Click},
                           {Button36, &Tform_configuracoes::Button36Click}, {Button37, &Tform_configuracoes::Button37Click},
                           {Button38, &Tform_configuracoes::Button38Click}, {Button32, &Tform_configuracoes::Button32Click},
                           {Button21, &Tform_configuracoes::Button21Click}, {Button25, &Tform_configuracoes::Button25Click},
                           {Button14, &Tform_configuracoes::Button14Click}, {Button20, &Tform_configuracoes::Button20Click},
                           {Button8, &Tform_configuracoes::Button8Click}, {Button28, &Tform_configuracoes::Button28Click},
                           {Button29, &Tform_configuracoes::Button29Click}, {Button5, &Tform_configuracoes::Button5Click},
                           {Button3, &Tform_configuracoes::Button3Click}, {Button6, &Tform_configuracoes::Button6Click},
                           {Button7, &Tform_configuracoes::Button7Click}})
        ligar(b, acao);
}

void Tform_configuracoes::Button10Click() {
    // Works on what is typed in the three fields now, saved or not. The result only says whether
    // the whole screen should be saved afterwards.
    const bool gravar = Trocar_Banco_Nuvem(controle<QLineEdit>(QStringLiteral("edit_servidor_nuvem"))->text(),
                                           controle<QLineEdit>(QStringLiteral("edit_user"))->text(),
                                           controle<QLineEdit>(QStringLiteral("edit_novo_banco_nuvem"))->text());
    // Refreshed whether or not the switch leads to a save, and before `bt_gravarClick` runs.
    atualizarLinhaNuvem();
    if (gravar) bt_gravarClick();
}

// Rewrites the cloud status line from the current state. Button10 and the two buttons under the
// cloud settings call it after their work, so the line does not go on showing the state from
// before the click.
void Tform_configuracoes::atualizarLinhaNuvem() {
    escreverTexto(QStringLiteral("edit_banco_dados_nuvem"), Linha_Nuvem_Configuracao());
}

void Tform_configuracoes::bt_testar_nuvemClick() {
    Testar_Conexao_Nuvem();
    atualizarLinhaNuvem();
}

void Tform_configuracoes::bt_criar_tabelas_nuvemClick() {
    Criar_Tabelas_Nuvem_Configuracao();
    atualizarLinhaNuvem();
}

void Tform_configuracoes::bt_carga_produtosClick() { Carregar_Catalogo_Nuvem(); }

void Tform_configuracoes::Button22Click() {
    // The access code is asked first, and a refusal leaves before anything is touched. The other
    // handlers that ask for a code keep the same order.
    if (!Conferir_Codigo_Acesso(kIni_SENHA_MANUTENCAO, QStringLiteral("Informe a senha:"), this)) return;
    Carregar_Grupos_Nuvem();
}

void Tform_configuracoes::Button34Click() { Rearmar_Imagens_Nuvem(); }

void Tform_configuracoes::Button9Click() {
    // The first argument picks the settings key the code is checked against. Buttons 9, 16, 17,
    // 22, 23 and 35 share the maintenance key, so changing that one setting changes the code for
    // all six.
    if (Conferir_Codigo_Acesso(kIni_SENHA_MANUTENCAO, QStringLiteral("Informe a senha para zerar o movimento."), this)) Zerar_Movimento();
}

void Tform_configuracoes::Button16Click() {
    if (Conferir_Codigo_Acesso(kIni_SENHA_MANUTENCAO, QStringLiteral("Informe a senha:"), this)) Zerar_Documentos();
}

void Tform_configuracoes::Button23Click() {
    if (Conferir_Codigo_Acesso(kIni_SENHA_MANUTENCAO, QStringLiteral("Informe a senha para zerar o estoque."), this)) Zerar_Estoque();
}

void Tform_configuracoes::Button24Click() {
    // Checked against a key of its own, so the maintenance key plays no part here. Deleting all
    // products and deleting all customers each have a separate key too.
    if (Conferir_Codigo_Acesso(kIni_SENHA_QRCODE_CAIXA, QStringLiteral("Informe a senha."), this)) Zerar_QRCode_Caixa();
}

void Tform_configuracoes::Button11Click() {
    if (Conferir_Codigo_Acesso(kIni_SENHA_EXCLUIR_PRODUTOS, QStringLiteral("Informe a senha:"), this)) Excluir_Todos_Produtos();
}

void Tform_configuracoes::Button12Click() {
    if (Conferir_Codigo_Acesso(kIni_SENHA_EXCLUIR_CLIENTES, QStringLiteral("Informe a senha:"), this)) Excluir_Todos_Clientes();
}

void Tform_configuracoes::Button35Click() {
    // The tool receives the way to end the program instead of quitting by itself, so replacing
    // `Encerrar_Programa` changes how it ends without touching the tool.
    if (Conferir_Codigo_Acesso(kIni_SENHA_MANUTENCAO, QStringLiteral("Informe a senha:"), this)) Excluir_Tabelas_Comanda(Encerrar_Programa);
}

void Tform_configuracoes::Button17Click() {
    if (Conferir_Codigo_Acesso(kIni_SENHA_MANUTENCAO, QStringLiteral("Informe a senha:"), this)) Preco_App_Igual_Venda();
}

void Tform_configuracoes::Button33Click() { Retirar_Taxa_Servico(); }

void Tform_configuracoes::Button19Click() { Codigo_Produtos_Parametros(); }

// Packs the screen's side of a migration into two callbacks: one shows progress, the other asks
// for the customer range. Both capture `this`, so the result must not be used after the screen is
// gone. Progress is written over the window title, which is why Button20 and Button8 save the
// title first and put it back afterwards.
TMigracaoTela Tform_configuracoes::telaMigracao() {
    TMigracaoTela t;
    t.progresso = [this](const QString &texto) {
        setWindowTitle(texto);
        // The migration runs inside the click handler, so the event loop is not turning. `repaint`
        // draws at once, where `update` would wait until the handler had returned.
        repaint();
    };
    t.faixaClientes = [this](QString &inicial, QString &final_) {
        bool ok = false;
        // The last customer is asked before the first. Each parameter goes in as the suggested
        // text and comes back as the answer. Cancelling either question returns false, and
        // `final_` has been overwritten by then, so the caller may use the two values only after
        // true.
        final_ = Perguntar_Texto(this, QStringLiteral("ATENÇÃO"), QStringLiteral("Informe o cd_cliente final"), final_, &ok);
        if (!ok) return false;
        inicial = Perguntar_Texto(this, QStringLiteral("ATENÇÃO"), QStringLiteral("Informe o cd_cliente inicial"), inicial, &ok);
        return ok;
    };
    return t;
}

void Tform_configuracoes::Button20Click() {
    if (!Conferir_Codigo_Acesso(kIni_SENHA_MIGRACAO, QStringLiteral("Informe a senha: "), this)) return;
    const QString titulo = windowTitle();
    Migrar_MySQL(telaMigracao());
    setWindowTitle(titulo);
}

void Tform_configuracoes::Button8Click() {
    if (!Conferir_Codigo_Acesso(kIni_SENHA_MIGRACAO, QStringLiteral("Informe a senha: "), this)) return;
    // Cancelled: the file named in the settings.
    const QString arquivo = QFileDialog::getOpenFileName(this, QStringLiteral("Selecione o arquivo"), QString(),
                                                         QStringLiteral("*.gdb *.fdb *.GDB *.FDB"));
    const QString titulo = windowTitle();
    // After a cancelled dialog `arquivo` is empty and the call is still made; the empty name is
    // what stands for the file named in the settings. An early return here, as in the other
    // pickers, would take that choice away.
    Migrar_Firebird(arquivo, telaMigracao());
    setWindowTitle(titulo);
}

void Tform_configuracoes::Button13Click() { Executar_Comando_Local(Edit1->text()); }

void Tform_configuracoes::Button26Click() {
    // The test uses the account as it stands on the screen, so new mail settings can be tried
    // before they are saved.
    TEmailTela t;
    t.empresa = lerTexto(QStringLiteral("edit_email_empresa"));
    t.remetente = lerTexto(QStringLiteral("email_remetente"));
    t.titulo = lerTexto(QStringLiteral("email_titulo"));
    t.smtp = lerTexto(QStringLiteral("email_host_smtp"));
    t.porta = lerTexto(QStringLiteral("email_porta_smtp"));
    t.senha = lerTexto(QStringLiteral("email_senha"));
    t.ssl = controle<QCheckBox>(QStringLiteral("email_ssl"))->isChecked();
    t.tls = controle<QCheckBox>(QStringLiteral("email_TSL"))->isChecked();
    QInputDialog d(this);
    d.setObjectName(QStringLiteral("form_email_destino"));
    d.setWindowTitle(QStringLiteral("ATENÇÃO"));
    d.setLabelText(QStringLiteral("Informe o email destino:"));
    // Prefilled with the company's address, so accepting it unchanged and cancelling lead to the
    // same destination. A box that was emptied and then accepted passes on an empty address.
    d.setTextValue(t.empresa);
    // A cancelled box still sends, to the company's own address.
    const QString destino = d.exec() == QDialog::Accepted ? d.textValue() : t.empresa;
    Testar_Email(t, destino);
}

void Tform_configuracoes::Button27Click() { Registro_Telas().Abrir(QStringLiteral("Tform_corpo_email"), this); }

void Tform_configuracoes::Button36Click() {
    auto indice = [this](const char *nome) { return controle<QComboBox>(QLatin1String(nome))->currentIndex(); };
    auto texto = [this](const char *nome) { return controle<QComboBox>(QLatin1String(nome))->currentText(); };
    // Four choices go by their position in the list and three by their text. Reordering the items
    // of the first four combo boxes would therefore change what is set up, even with the same
    // captions. An invalid combination also replaces an earlier test scale with nothing, so
    // Button37 then answers "Balança desativada.".
    balancaTeste_ = Balanca_Da_Tela(indice("cmbBalanca"), indice("cmbHandShaking"), indice("cmbParity"), indice("cmbStopBits"),
                                    texto("cmbDataBits"), texto("cmbBaudRate"), texto("cmbPortaSerial"));
    if (!balancaTeste_) {
        dialogos().aviso(QStringLiteral("Configuração da balança inválida."));
        return;
    }
    // Being set up is not enough: Button37 reads only while this flag is set. `Mostrar_Peso` lies
    // in the program-wide variables, so it reaches beyond this screen.
    balancaTeste_->Ativo = true;
    Variaveis().dispositivos.Mostrar_Peso = true;
}

void Tform_configuracoes::Button37Click() {
    // The first test guards the second, since there is no scale object until Button36 has
    // succeeded once. After Button38 the object exists but its flag is off, and the answer is the
    // same.
    if (!balancaTeste_ || !balancaTeste_->Ativo) {
        dialogos().aviso(QStringLiteral("Balança desativada."));
        return;
    }
    if (!Ler_Peso_Balanca(*balancaTeste_)) dialogos().aviso(QStringLiteral("A balança não respondeu."));
}

void Tform_configuracoes::Button38Click() {
    // Only the flag is dropped; the object stays, and `Balanca_Teste` still returns it. Without an
    // earlier "Ativar" there is nothing to switch off, and the message appears all the same.
    if (balancaTeste_) balancaTeste_->Ativo = false;
    Variaveis().dispositivos.Mostrar_Peso = false;
    dialogos().informacao(QStringLiteral("Desativada"));
}

QString Tform_configuracoes::escolherImpressora() {
    QInputDialog d(this);
    d.setObjectName(QStringLiteral("form_escolher_impressora"));
    d.setWindowTitle(QStringLiteral("Impressora"));
    d.setLabelText(QStringLiteral("Selecione a impressora:"));
    d.setComboBoxItems(QPrinterInfo::availablePrinterNames());
    // With a list that cannot be typed in, the name returned is spelled as the system spells it.
    d.setComboBoxEditable(false);
    Caber_Titulo(d);
    Centrar_Janela(d);
    if (d.exec() != QDialog::Accepted) return {};
    return d.textValue();
}

void Tform_configuracoes::Button32Click() {
    const QString nome = escolherImpressora();
    if (nome.isEmpty()) return;
    // The property holds the chosen name apart from the caption, and the tooltip shows it in full
    // where the label is too narrow. Nothing is written to the settings here.
    lImpressora->setProperty("impressora", nome);
    lImpressora->setText(nome);
    lImpressora->setToolTip(nome);
}

void Tform_configuracoes::Button21Click() {
    // A printer name belongs in the drawer's port field only while `op_gaveta_padrao` is selected.
    // With another option the click does nothing, and the port already typed stays.
    if (!controle<QRadioButton>(QStringLiteral("op_gaveta_padrao"))->isChecked()) return;
    const QString nome = escolherImpressora();
    if (!nome.isEmpty()) escreverTexto(QStringLiteral("edit_porta_gaveta"), nome);
}

void Tform_configuracoes::Button25Click() {
    QFileDialog d(this, QStringLiteral("Biblioteca do S@T"), Pasta_Programa(), QStringLiteral("Bibliotecas (*.so *.so.*);;Todos (*)"));
    d.setObjectName(QStringLiteral("OpenDialog2"));
    d.setFileMode(QFileDialog::ExistingFile);
    d.setOption(QFileDialog::DontUseNativeDialog);
    // Cancelled, the library already chosen stays: the pattern in its place would be saved as the
    // library, and the next SAT use would fail to load it.
    if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty()) return;
    const QString arquivo = d.selectedFiles().first();
    // The path itself is kept in the "Hint" property; the caption only wraps it for reading.
    // Choosing /opt/sat/libsat.so gives "Localizar DLL SAT (/opt/sat/libsat.so)", so code that
    // needs the path should read the property and not the caption.
    bt_DLL->setProperty("Hint", arquivo);
    bt_DLL->setToolTip(arquivo);
    bt_DLL->setText(QStringLiteral("Localizar DLL SAT (") + arquivo + QLatin1Char(')'));
}

void Tform_configuracoes::Button14Click() {
    dialogos().informacao(QStringLiteral("Atualização automática não disponível nesta versão. "
                                         "Instale a nova versão pelo pacote do sistema."));
}

// Reads the pairs again and lays them over the grid. No clearing is needed: `setRowCount` drops
// surplus rows and `setItem` deletes the item it replaces. Going from three pairs to two removes
// row 2 and gives rows 0 and 1 new items.
void Tform_configuracoes::mostrarCategoriasTamanhos() {
    const auto pares = Categorias_Tamanhos();
    DBGrid1->setRowCount(static_cast<int>(pares.size()));
    for (int i = 0; i < static_cast<int>(pares.size()); ++i) {
        DBGrid1->setItem(i, 0, new QTableWidgetItem(pares[i].first));
        DBGrid1->setItem(i, 1, new QTableWidgetItem(pares[i].second));
    }
}

void Tform_configuracoes::Button28Click() {
    Adicionar_Categoria_Tamanho(controle<QComboBox>(QStringLiteral("combo_categoria"))->currentText(),
                                controle<QComboBox>(QStringLiteral("combo_tamanho"))->currentText());
    // The grid is filled from the stored pairs and not from the combo boxes, so it shows what was
    // really kept.
    mostrarCategoriasTamanhos();
}

void Tform_configuracoes::Button29Click() {
    // Deletes the pair chosen in the two combo boxes. The row selected in the grid has no
    // influence, so selecting a row alone does not choose what is deleted.
    Excluir_Categoria_Tamanho(controle<QComboBox>(QStringLiteral("combo_categoria"))->currentText(),
                              controle<QComboBox>(QStringLiteral("combo_tamanho"))->currentText());
    mostrarCategoriasTamanhos();
}

// Returns the file's bytes without decoding them, which keeps the picture's own format.
// Cancelling, a file that cannot be opened and an empty file all give an empty result, and Button5
// and Button6 take that as "keep the present picture". Only the failed opening shows a message.
QByteArray Tform_configuracoes::escolherImagem() {
    QFileDialog d(this, QStringLiteral("Selecione a Imagem"), Pasta_Programa(),
                  QStringLiteral("Imagens (*.png *.bmp *.jpg *.jpeg);;Todos (*)"));
    d.setObjectName(QStringLiteral("OpenPictureDialog1"));
    d.setFileMode(QFileDialog::ExistingFile);
    d.setOption(QFileDialog::DontUseNativeDialog);
    if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty()) return {};
    QFile f(d.selectedFiles().first());
    if (!f.open(QIODevice::ReadOnly)) {
        dialogos().aviso(QStringLiteral("Não foi possível ler a imagem %1.").arg(f.fileName()));
        return {};
    }
    return f.readAll();
}

// Shared by Button30 and Button31, which differ only in `nfce`. The flag is passed on to the
// viewer and does not narrow the files offered, so the operator has to pick a document of the
// right kind.
void Tform_configuracoes::visualizarXml(bool nfce) {
    QFileDialog d(this, QStringLiteral("Selecione a NFE"), Pasta_Programa(),
                  QStringLiteral("Arquivos NFE (*.XML *.xml);;Arquivos XML (*.XML *.xml);;Todos os Arquivos (*)"));
    d.setObjectName(QStringLiteral("OpenDialog1"));
    // Added to a name typed without an extension: "nota" is taken as "nota.XML". Where file names
    // are case-sensitive, "nota.xml" has to be typed in full or picked from the list.
    d.setDefaultSuffix(QStringLiteral("XML"));
    d.setFileMode(QFileDialog::ExistingFile);
    d.setOption(QFileDialog::DontUseNativeDialog);
    if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty()) return;
    Visualizar_XML_Nota(d.selectedFiles().first(), nfce);
}

void Tform_configuracoes::Button30Click() { visualizarXml(true); }
void Tform_configuracoes::Button31Click() { visualizarXml(false); }

void Tform_configuracoes::Button5Click() {
    const QByteArray b = escolherImagem();
    // An empty result must not reach `logo40_`, or cancelling the dialog would wipe the present
    // logo. Removing it is left to Button3.
    if (b.isEmpty()) return;
    logo40_ = b;
    mostrarImagem(img_logo, logo40_);
}

void Tform_configuracoes::Button3Click() {
    // The bytes are emptied first and then shown through the same call as a loaded picture, so the
    // member and the preview stay in step.
    logo40_.clear();
    mostrarImagem(img_logo, logo40_);
}

void Tform_configuracoes::Button6Click() {
    const QByteArray b = escolherImagem();
    // Same rule as for the print logo, on separate bytes: `logoPdv_` and `logo40_` never affect
    // each other here.
    if (b.isEmpty()) return;
    logoPdv_ = b;
    mostrarImagem(img_logo_pdv, logoPdv_);
}

void Tform_configuracoes::Button7Click() {
    logoPdv_.clear();
    mostrarImagem(img_logo_pdv, logoPdv_);
}

// Rebuilds the grid from the stored codes and ends it with an empty row for adding. Two stored
// codes give three rows.
void Tform_configuracoes::mostrarCodigosPizza() {
    const QStringList codigos = Codigos_Pizza();
    // Held until the method returns, so it covers the rows added below. Otherwise each insertion
    // would arrive in `codigoPizzaAlterado` as an edit.
    const QSignalBlocker b(DBGrid_Aguardando);
    DBGrid_Aguardando->setRowCount(0);
    for (const QString &c : codigos) linhaCodigoPizza(c);
    linhaCodigoPizza(QString());
}

// Appends one row whose text and stored code start out equal; an empty `codigo` makes the row that
// adds. Callers must have the grid's signals blocked, because placing the item raises
// `itemChanged`.
void Tform_configuracoes::linhaCodigoPizza(const QString &codigo) {
    const int l = DBGrid_Aguardando->rowCount();
    DBGrid_Aguardando->insertRow(l);
    auto *item = new QTableWidgetItem(codigo);
    item->setData(Qt::UserRole, codigo);  // the stored code, to find the row changed
    DBGrid_Aguardando->setItem(l, 0, item);
}

// Stores one edited cell. The item's user data still holds the code as last stored while its text
// holds the new one: a row stored as "10" and retyped as " 12 " calls `Gravar_Codigo_Pizza` with
// "10" and "12". In the last row the old code is empty, which means a new code.
void Tform_configuracoes::codigoPizzaAlterado(int linha) {
    QTableWidgetItem *i = DBGrid_Aguardando->item(linha, 0);
    if (!i) return;
    const QString codigo = i->text().trimmed();
    // Stored before the row's own record is updated. If this call throws, the user data still
    // names the code that was there before, and the next edit starts from it.
    Gravar_Codigo_Pizza(i->data(Qt::UserRole).toString(), codigo);
    // The code stays in the row it was typed in until the screen is opened again: shown in order
    // at once, it moved away under the operator, and the next code typed overwrote another row.
    const QSignalBlocker b(DBGrid_Aguardando);
    // Setting user data raises `itemChanged` too, so without the blocker above this line would
    // call the method again. Emptying a cell in the middle leaves a blank row with an empty stored
    // code, and a code typed there later counts as new.
    i->setData(Qt::UserRole, codigo);
    // The last row adds one: once it holds a code, an empty row follows it for the next.
    if (linha == DBGrid_Aguardando->rowCount() - 1 && !codigo.isEmpty()) linhaCodigoPizza(QString());
}

void Tform_configuracoes::excluirCodigoPizza() {
    const QTableWidgetItem *i = DBGrid_Aguardando->currentItem();
    // The stored code decides, not the text on display. A row with nothing stored, such as the
    // empty last one, is left alone, so the row for adding cannot be deleted.
    if (!i || i->data(Qt::UserRole).toString().isEmpty()) return;
    if (!dialogos().pergunta(BotaoPadrao::Nao, QStringLiteral("Confirma a exclusão?"))) return;
    // An empty new code is how a deletion is asked for. It goes before the row is removed, so a
    // failure that throws leaves the row visible.
    Gravar_Codigo_Pizza(i->data(Qt::UserRole).toString(), QString());
    // Takes out just this row and leaves the others where the operator typed them; filling the
    // grid again would reorder them. `removeRow` deletes the item, so `i` must not be used after
    // this line.
    DBGrid_Aguardando->removeRow(i->row());
}
