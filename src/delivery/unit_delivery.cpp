/*
 * Runs the delivery order window: it loads a customer and address, gathers items, keeps fee and
 * total, and saves, reopens or recovers an order. The order lives partly in the widgets and partly
 * in the shared block returned by Entrega(), and bt_novoClick resets both, so it comes before
 * anything that fills a new order. Typed products pass through Add_Produto, while pizzas and
 * stored items go more directly into Itens; mostrarLinha then draws the row and atualizarSubTotal
 * refreshes the amounts. Sums are read back from the Hint of the value panels, whose captions are
 * for display and for the fee switch. Keys arrive at eventFilter, which handles Enter and focus
 * itself and hands the rest to Tecla, where several buttons also end up.
 */
#include "delivery/unit_delivery.h"

#include "catalogue/busca_produtos.h"
#include "delivery/entrega.h"
#include "delivery/espera.h"
#include "delivery/gravar_entrega.h"
#include "cash_finance/recebimentos.h"
#include "people_purchases/bairros.h"
#include "people_purchases/procurar_clientes.h"
#include "shell/controles/unit_filtro_teclas.h"
#include "delivery/unit_enderecos.h"
#include "delivery/unit_novo_endereco.h"
#include "sales/unit_pizza.h"
#include "people_purchases/unit_procurar_clientes.h"
#include "delivery/unit_selecionar_cliente.h"
#include "sales/complementos.h"
#include "sales/pagamento.h"
#include "sales/preco_venda.h"
#include "sales/salao.h"
#include "sales/unit_lancar_complemento_opcional.h"
#include "fiscal_issuing/emissao_fiscal.h"
#include "shell/banco/chave_primaria.h"
#include "shell/banco/dm2.h"
#include "shell/banco/erro_banco.h"
#include "shell/banco/modo_nuvem.h"
#include "shell/comum/canais_dialogos.h"
#include "shell/comum/catalogo_ini.h"
#include "shell/comum/dialogos.h"
#include "shell/comum/funcoes.h"
#include "shell/comum/servicos_sistema.h"
#include "shell/comum/unit_maps.h"
#include "shell/comum/variaveis_globais.h"
#include "shell/controles/unit_selecionar_preco.h"
#include "shell/controles/unit_sombra.h"
#include "shell/controles/unit_teclado_alfa.h"
#include "shell/controles/item_manual.h"
#include "shell/controles/unit_valor_invalido.h"
#include "shell/principal/navegacao.h"
#include "shell/principal/registro_telas.h"
#include "shell/registro/gravar_registro.h"
#include "shell/controles/unit_selecao_caixas.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateTime>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTableWidget>
#include <QFocusEvent>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The window that exists now: set by the constructor, emptied by the destructor, null in between.
// The hold and recovery screens receive it through Form_Delivery().
Tform_delivery *g_form = nullptr;

// A TColor number (0x00BBGGRR) as a colour.
QColor corDelphi(int c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

// Colours are numbers with red in the lowest byte, and name() turns them into the text a style
// sheet wants: 10440704 is 0x9F5000, so red 0x00, green 0x50, blue 0x9F, written #00509f.
void pintar(QWidget *w, int cor) {
    w->setStyleSheet(QStringLiteral("background:%1;color:white;font-weight:bold;").arg(corDelphi(cor).name()));
}

// A text that is no amount becomes zero here. Code that has to tell a wrong text from a real zero
// asks Valor_Entrega itself first, as Add_Produto does.
Currency moeda(const QString &t) { return Valor_Entrega(t).value_or(Currency()); }

// The Pedidos button blinks between the blue and the orange; the grey marks the print button while
// there is no stored order to print.
constexpr int kCorAzul = 10440704;
constexpr int kCorLaranja = 28895;
constexpr int kCorCinza = 5329233;

} // namespace

Tform_delivery *Form_Delivery() { return g_form; }

QString Texto_Proximo_Pedido() {
    // The number the next save is expected to take; the save itself draws the real one.
    const qint64 n = Valor_Contador(QStringLiteral("NUMERO_ENTREGA"));
    // Zeros fill the number up to three digits and longer numbers are left whole: a counter at 7
    // shows 008, one at 1234 shows 1235. bt_finalizarClick takes the part after the colon to
    // compare it with the number really stored, so the colon and the padding must stay in step
    // with it.
    return QStringLiteral("Entrega Nº: ") + QStringLiteral("%1").arg(n + 1, 3, 10, QLatin1Char('0'));
}

// Hint keeps the bare amount that the sums read back, and the caption is made from it, so Hint is
// written first. op_tx_entregaClick later changes the caption alone, which is why the two can
// differ for the fee.
void TPainelValor::Definir(Currency valor) {
    Hint = Texto_Valor_Entrega(valor);
    setText(Legenda_Valor(Hint));
}

// The order of the steps matters: montar creates the widgets, and bt_novoClick at the end writes
// to nearly all of them, so it cannot run earlier.
Tform_delivery::Tform_delivery(QWidget *pai) : QDialog(pai) {
    g_form = this;
    setObjectName(QStringLiteral("form_delivery"));
    setWindowTitle(QStringLiteral("Delivery"));
    setWindowFlag(Qt::FramelessWindowHint);
    resize(1024, 768);
    montar();
    // The options step is kept in a callable that Add_Produto invokes. exec() blocks until the
    // dialog closes, so when the call returns Add_Produto can read the picks from
    // Salao().ClientDataSet_Opcionais. Sombra may give no shadow, hence the tests on the pointer.
    Escolher_Opcionais = [this](const QString &codigo) {
        Tform_sombra *s = Sombra(3);
        if (s) {
            s->show();
            s->definirOpacidade(220);
        }
        Tform_lancar_complemento_opcional f(this);
        f.SetHint(codigo);
        f.exec();
        if (s) s->hide();
    };
    timer_data_hora = new QTimer(this);
    // Half a second, not a whole one: the clock shows seconds and would visibly skip if a tick
    // came late, and the same tick makes the Pedidos button blink.
    timer_data_hora->setInterval(500);
    connect(timer_data_hora, &QTimer::timeout, this, &Tform_delivery::timer_data_hora_Timer);
    timer_data_hora->start();
    lb_status->setText(Variaveis().ifood.Estado_Loja_Ifood == QLatin1String("OK") ? QStringLiteral("Loja Aberta")
                                                                                   : QStringLiteral("Loja Fechada"));
    bt_novoClick();
}

Tform_delivery::~Tform_delivery() {
    // The test keeps a second window that registered itself meanwhile from being wiped out when
    // this one goes.
    if (g_form == this) g_form = nullptr;
}

void Tform_delivery::montar() {
    auto *v = new QVBoxLayout(this);
    v->setSpacing(4);
    // Without auto default, Enter in a box does not press a button of the dialog. Without focus, a
    // click leaves the cursor in the box being typed, and focusNextChild skips the buttons when
    // Enter moves on.
    auto botao = [this](const QString &t) {
        auto *b = new QPushButton(t, this);
        b->setAutoDefault(false);
        b->setFocusPolicy(Qt::NoFocus);
        b->setMinimumHeight(38);
        return b;
    };
    // Read only but still focusable, so the operator can select and copy the number; eventFilter
    // selects the text when the box gets the focus.
    auto somenteLeitura = [this] {
        auto *e = new QLineEdit(this);
        e->setReadOnly(true);
        return e;
    };

    // Header band.
    auto *cab = new QHBoxLayout;
    lb_pedido = new QLabel(this);
    lb_data = new QLabel(this);
    lb_status = new QLabel(this);
    Image8 = new QLabel(this);
    Image8->setPixmap(style()->standardIcon(QStyle::SP_ComputerIcon).pixmap(24, 24));
    for (QLabel *l : {lb_pedido, lb_data}) l->setStyleSheet(QStringLiteral("font-size:15pt;font-weight:bold;"));
    cab->addWidget(lb_pedido);
    cab->addStretch(1);
    cab->addWidget(lb_data);
    cab->addStretch(1);
    cab->addWidget(Image8);
    cab->addWidget(lb_status);
    v->addLayout(cab);

    // Customer band.
    auto *cli = new QHBoxLayout;
    edit_cliente = new QLineEdit(this);
    edit_cliente->setPlaceholderText(kPlaceholderCliente);
    edit_cliente->setMinimumWidth(240);
    bt_busca_nome = botao(QStringLiteral("Buscar por NOME - F3"));
    bt_busca_telefone = botao(QStringLiteral("Buscar por TELEFONE - F4"));
    edit_celular = somenteLeitura();
    edit_telefone = somenteLeitura();
    bt_alterar_endereco = botao(QStringLiteral("Alterar Endereço (F1)"));
    bt_pedidos_cliente = botao(QStringLiteral("Pedidos"));
    cli->addWidget(new QLabel(QStringLiteral("Cliente:"), this));
    cli->addWidget(edit_cliente, 3);
    cli->addWidget(bt_busca_nome);
    cli->addWidget(bt_busca_telefone);
    cli->addWidget(bt_alterar_endereco);
    cli->addWidget(bt_pedidos_cliente);
    v->addLayout(cli);

    // Address band.
    auto *end = new QHBoxLayout;
    end->addWidget(new QLabel(QStringLiteral("Endereço:"), this));
    memo_endereco = new QPlainTextEdit(this);
    memo_endereco->setReadOnly(true);
    memo_endereco->setFocusPolicy(Qt::NoFocus);
    memo_endereco->setFixedHeight(70);
    end->addWidget(memo_endereco, 1);
    auto *fones = new QGridLayout;
    fones->addWidget(new QLabel(QStringLiteral("Celular:"), this), 0, 0);
    fones->addWidget(edit_celular, 0, 1);
    fones->addWidget(new QLabel(QStringLiteral("Telefone:"), this), 1, 0);
    fones->addWidget(edit_telefone, 1, 1);
    edit_celular->setMinimumWidth(150);
    edit_telefone->setMinimumWidth(150);
    end->addLayout(fones);
    bt_novo_endereco = botao(QStringLiteral("Novo endereço (F2)"));
    bt_maps = botao(QStringLiteral("Ver no mapa"));
    end->addWidget(bt_novo_endereco);
    end->addWidget(bt_maps);
    v->addLayout(end);

    // Action panels.
    auto *acoes = new QHBoxLayout;
    bt_categoria = botao(QStringLiteral("Buscar por categoria "));
    bt_produto = botao(QStringLiteral("Buscar por produto (F6)"));
    bt_pizza = botao(QStringLiteral("Adicionar PIZZA (F7)"));
    for (QPushButton *b : {bt_categoria, bt_produto, bt_pizza}) acoes->addWidget(b);
    v->addLayout(acoes);

    // Column headers and the entry row.
    auto *g = new QGridLayout;
    const char *titulos[] = {"Código", "Produto", "Observação", "Quantidade", "Unitário R$", "Total R$"};
    for (int i = 0; i < 6; ++i) g->addWidget(new QLabel(QString::fromUtf8(titulos[i]), this), 0, i);
    edit_codigo = new QLineEdit(this);
    edit_descricao = new QLineEdit(this);
    edit_observacao = new QLineEdit(this);
    edit_quantidade = new QLineEdit(this);
    edit_unitario = new QLineEdit(this);
    edit_total = new QLineEdit(this);
    // The total is worked out from quantity and price. Being disabled, it also stays out of the
    // path that Tab and Enter follow.
    edit_total->setEnabled(false);
    // The key filter works on single keys, so a badly formed amount can still be typed;
    // Add_Produto checks the whole text before it adds the item.
    Filtrar_Teclas(edit_quantidade);
    Filtrar_Teclas(edit_unitario);
    const QLineEdit *entrada[] = {edit_codigo, edit_descricao, edit_observacao, edit_quantidade, edit_unitario, edit_total};
    for (int i = 0; i < 6; ++i) g->addWidget(const_cast<QLineEdit *>(entrada[i]), 1, i);
    g->setColumnStretch(1, 4);
    g->setColumnStretch(2, 2);
    v->addLayout(g);

    // The item grid.
    StringGrid1 = new QTableWidget(1, 8, this);
    StringGrid1->horizontalHeader()->hide();
    StringGrid1->verticalHeader()->hide();
    StringGrid1->verticalHeader()->setDefaultSectionSize(75);
    StringGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    StringGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    StringGrid1->setWordWrap(true);
    StringGrid1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    StringGrid1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    StringGrid1->setStyleSheet(QStringLiteral("QTableWidget{gridline-color:#C0C0C0;font-size:11pt;}"));
    v->addWidget(StringGrid1, 1);
    // Column 5 carries the bin icon. Excluir_Item ignores a click on a blank row and asks before
    // it removes anything.
    connect(StringGrid1, &QTableWidget::cellClicked, this, [this](int linha, int coluna) {
        if (coluna == 5) Excluir_Item(linha);
    });

    // Note and totals.
    auto *tot = new QHBoxLayout;
    memo_obs_pedido = new QPlainTextEdit(this);
    memo_obs_pedido->setFixedHeight(80);
    // The note's prompt is shown, never typed over: only what the operator writes is the note.
    memo_obs_pedido->setPlaceholderText(kObsPedido);
    // Tab leaves the note instead of writing a tab into it. With click focus alone, the note is
    // also no stop for Tab or for the Enter that moves from box to box.
    memo_obs_pedido->setTabChangesFocus(true);
    memo_obs_pedido->setFocusPolicy(Qt::ClickFocus);
    tot->addWidget(memo_obs_pedido, 2);
    // The label is handed back through the reference to the member pointer, and the column is
    // returned so that the fee panel can hang its check box under the amount.
    auto painel = [this, tot](const QString &titulo, TPainelValor *&lb) {
        auto *c = new QVBoxLayout;
        auto *t = new QLabel(titulo, this);
        t->setStyleSheet(QStringLiteral("background:#0a3d62;color:white;font-weight:bold;padding:2px;"));
        c->addWidget(t);
        lb = new TPainelValor(this);
        lb->setStyleSheet(QStringLiteral("font-size:16pt;font-weight:bold;"));
        lb->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        c->addWidget(lb);
        tot->addLayout(c, 1);
        return c;
    };
    painel(QStringLiteral(" SubTotal"), lb_sub);
    QVBoxLayout *taxa = painel(QStringLiteral(" Taxa Entrega"), lb_taxa);
    op_tx_entrega = new QCheckBox(QStringLiteral("Cobrar taxa"), this);
    op_tx_entrega->setFocusPolicy(Qt::NoFocus);
    taxa->addWidget(op_tx_entrega);
    painel(QStringLiteral(" Total Pedido"), lb_total);
    v->addLayout(tot);
    // clicked answers to the operator and not to setChecked, so code that ticks the box by itself
    // has to call op_tx_entregaClick afterwards, as bt_novoClick, Buscar_Cliente and
    // Carregar_Pedido do.
    connect(op_tx_entrega, &QCheckBox::clicked, this, &Tform_delivery::op_tx_entregaClick);

    // Button bar.
    auto *barra = new QHBoxLayout;
    bt_novo = botao(QStringLiteral("Novo Pedido (F5)"));
    bt_pedidos = botao(QStringLiteral("Pedidos (F8)"));
    bt_espera = botao(QStringLiteral("Pedido em Espera (Ctrl + E)"));
    bt_cadastrar = botao(QStringLiteral("Cadastrar Cliente (Ctrl + B)"));
    bt_finalizar = botao(QStringLiteral("Finalizar / Pagamento (F9)"));
    bt_imprimir = botao(QStringLiteral("Imprimir (F10)"));
    bt_fechar = botao(QStringLiteral("Fechar"));
    for (QPushButton *b : {bt_novo, bt_pedidos, bt_espera, bt_cadastrar, bt_finalizar, bt_imprimir, bt_fechar}) barra->addWidget(b);
    v->addLayout(barra);
    // Needs bt_pedidos to exist. It also gives corPedidos_ its first value, from which the timer
    // starts to alternate.
    setCorPedidos(kCorAzul);

    connect(bt_busca_nome, &QPushButton::clicked, this, &Tform_delivery::Busca_Nome);
    connect(bt_busca_telefone, &QPushButton::clicked, this, &Tform_delivery::Busca_Telefone);
    connect(bt_alterar_endereco, &QPushButton::clicked, this, &Tform_delivery::Alterar_Endereco);
    connect(bt_novo_endereco, &QPushButton::clicked, this, &Tform_delivery::Novo_Endereco);
    connect(bt_maps, &QPushButton::clicked, this, &Tform_delivery::Abrir_Mapa);
    connect(bt_novo, &QPushButton::clicked, this, &Tform_delivery::bt_novoClick);
    connect(bt_fechar, &QPushButton::clicked, this, &Tform_delivery::reject);
    connect(bt_pedidos_cliente, &QPushButton::clicked, this, [this] { abrirTela(QStringLiteral("Tform_pedidos_cliente"), 2); });
    connect(bt_categoria, &QPushButton::clicked, this, [this] {
        abrirTela(QStringLiteral("Tform_buscar_produto_touch"), 0);
        focoInicial();
    });
    // These buttons replay their shortcut through Tecla, so a click and the key cannot drift
    // apart: a change made in Tecla serves both.
    connect(bt_produto, &QPushButton::clicked, this, [this] { Tecla(Qt::Key_F6, {}); });
    connect(bt_pizza, &QPushButton::clicked, this, [this] { Tecla(Qt::Key_F7, {}); });
    connect(bt_pedidos, &QPushButton::clicked, this, [this] { Tecla(Qt::Key_F8, {}); });
    connect(bt_espera, &QPushButton::clicked, this, [this] { Tecla(Qt::Key_E, Qt::ControlModifier); });
    connect(bt_cadastrar, &QPushButton::clicked, this, [this] { Tecla(Qt::Key_B, Qt::ControlModifier); });
    connect(bt_finalizar, &QPushButton::clicked, this, [this] { Tecla(Qt::Key_F9, {}); });
    connect(bt_imprimir, &QPushButton::clicked, this, [this] { Tecla(Qt::Key_F10, {}); });
    // textChanged also fires when code fills the boxes, so every setText that changes a price or
    // quantity recalculates the entry total. Code with a total of its own must therefore set it
    // after those two.
    connect(edit_quantidade, &QLineEdit::textChanged, this, &Tform_delivery::recalcularTotalEntrada);
    connect(edit_unitario, &QLineEdit::textChanged, this, &Tform_delivery::recalcularTotalEntrada);

    // Enter moves on with focusNextChild, so this chain is the path of Enter as well as of Tab:
    // customer, grid, code, description, note, quantity, price.
    setTabOrder(edit_cliente, StringGrid1);
    setTabOrder(StringGrid1, edit_codigo);
    setTabOrder(edit_codigo, edit_descricao);
    setTabOrder(edit_descricao, edit_observacao);
    setTabOrder(edit_observacao, edit_quantidade);
    setTabOrder(edit_quantidade, edit_unitario);
    // The form previews every key of its controls.
    for (QWidget *w : findChildren<QWidget *>()) w->installEventFilter(this);
}

// The number is remembered beside the painting because the timer picks the next colour by
// comparing corPedidos_, not by asking the button.
void Tform_delivery::setCorPedidos(int cor) {
    corPedidos_ = cor;
    pintar(bt_pedidos, cor);
}

void Tform_delivery::showEvent(QShowEvent *e) {
    QWidget *principal = parentWidget() ? parentWidget()->window() : nullptr;
    // Over a main window wider than 1024 the screen is centred; with a narrower one, or with no
    // parent, it fills the display. The focus is chosen last, which replaces the code box focus
    // left by the constructor.
    if (principal && principal->width() > 1024)
        move(principal->geometry().left() + left_centro(principal->width(), width()),
             principal->geometry().top() + top_centro(principal->height(), height()));
    else
        setWindowState(windowState() | Qt::WindowMaximized);
    QDialog::showEvent(e);
    focoInicial();
}

void Tform_delivery::focoInicial() {
    // The setting decides where work starts: DELIVERY_NOME puts the cursor in the customer box,
    // and any other value in the product code.
    if (Ler_Ini(Ini_Configuracoes(), kIni_DELIVERY_FOCOINICIAL) == QLatin1String("DELIVERY_NOME"))
        edit_cliente->setFocus();
    else
        edit_codigo->setFocus();
}

// ---------------------------------------------------------------- new order

void Tform_delivery::bt_novoClick() {
    // Runs at the opening, on F5, after a save and before a held order is recovered, so it may
    // assume nothing about what the last order left behind. Whatever a new field of the order adds
    // to Entrega() or to the screen has to be reset here too.
    TVarEntrega &en = Entrega();
    const bool unitario = Ini_Ligada(Ini_Configuracoes(), kIni_HABILITAR_UNITARIO_DELIVERY);
    // The enabled state of the price box is more than looks: Add_Produto reads it to decide
    // whether the price came from the register or from the operator, and edit_quantidadeEnter to
    // decide whether to stop at the box.
    edit_unitario->setEnabled(unitario);
    const bool store = Variaveis().principal.Edicao_Software == QLatin1String("VELKAROSTORE");
    Image8->setVisible(!store);
    lb_status->setVisible(!store);
    // Receivables an abandoned payment screen left under this run's placeholder number.
    Modo_Nuvem().Replicar_Nuvem = 1;
    Excluir_Registro(QStringLiteral("CONTAS_RECEBER"), QStringLiteral("cd_entrega"), Variaveis().principal.Codigo_Provisorio);
    Fechamento().Emitir_Documento_Fiscal = 1;
    // The options and the two accumulated lists belong to the items of one order; left filled,
    // their rows would go along with the next one.
    Salao().ClientDataSet_Opcionais.clear();
    en.Client_Adicionais_Acumulado.clear();
    en.Client_Pizza_Acumulado.clear();
    en.Modalidade_Pagamento.clear();
    bt_imprimir->setEnabled(false);
    // The style sheet fixes the background, so disabling alone would not change it; the colour is
    // set by hand with the state. Carregar_Pedido does the reverse for a stored order.
    pintar(bt_imprimir, kCorCinza);
    // The text 0 stands for an order not stored yet. Tecla and bt_finalizarClick test for it to
    // tell a new order from a reopened one.
    en.Cd_Entrega_Atual = QStringLiteral("0");
    en.Versao_Pedido_Carregado.clear();
    en.Feito_Por_Carregado.clear();
    en.Troco_Para_Importacao = QStringLiteral("0");
    // Called directly so the clock is right at once instead of after the first tick.
    timer_data_hora_Timer();
    Limpar_Bloco_Cliente();
    memo_endereco->clear();
    Itens.Limpar();
    // Comes after the direct timer call above, which may have chosen a page for waiting orders;
    // the next tick chooses it again if orders still wait and the board is open.
    en.Pagina_Inicial_Pedidos = 0;
    // Item numbers start again at 1 for each new order. Carregar_Pedido and Recuperar_Espera move
    // the counter past the items they bring in.
    Salao().Item_Delivery = 1;
    lb_sub->Definir(Currency());
    lb_sub->Hint = QStringLiteral("0");
    lb_total->Definir(Currency());
    lb_total->Hint = QStringLiteral("0");
    // The general fee from parametros serves until a customer is loaded, when Buscar_Cliente may
    // put the fee of the district in its place. With no row in the table the fee is zero.
    auto q = DM2->Nova_Consulta();
    q->SetSQL(QStringLiteral("select tx_entrega_cod, tx_entrega from parametros"));
    q->Open();
    if (!q->IsEmpty()) {
        en.Entrega_Taxa_Codigo = q->Fields(0).AsString().trimmed();
        lb_taxa->Definir(q->Fields(1).AsCurrency());
    } else {
        lb_taxa->Definir(Currency());
    }
    lb_pedido->setText(Texto_Proximo_Pedido());
    // setChecked does not fire clicked, so the handler is called by hand. It also recalculates the
    // total, which for an order without items becomes the fee itself; Pedido_Vazio counts on that.
    op_tx_entrega->setChecked(true);
    op_tx_entregaClick();
    // The prompt is the box's placeholder: a click and a typed name search for that name alone.
    edit_cliente->clear();
    edit_celular->clear();
    edit_telefone->clear();
    memo_endereco->clear();
    memo_obs_pedido->clear();
    limparEntrada();
    resetarGrade();
    edit_codigo->setFocus();
    // A new order (at the opening, after a store or a hold): nothing typed yet.
    digitacao_.Marcar();
}

// The quantity goes back to 1 and the total is cleared last, because changing the quantity can run
// recalcularTotalEntrada.
void Tform_delivery::limparEntrada() {
    edit_codigo->clear();
    edit_descricao->clear();
    edit_observacao->clear();
    edit_unitario->clear();
    edit_quantidade->setText(QStringLiteral("1"));
    edit_total->clear();
}

void Tform_delivery::resetarGrade() {
    StringGrid1->clearContents();
    StringGrid1->setRowCount(1);
    const int larguras[] = {130, 540, 70, 90, 100, 40, 50, 0};
    for (int i = 0; i < 8; ++i) StringGrid1->setColumnWidth(i, larguras[i]);
    StringGrid1->setColumnHidden(7, true);
}

// ---------------------------------------------------------------- totals

void Tform_delivery::op_tx_entregaClick() {
    // Switching the fee off changes its caption and leaves its Hint, so ticking the box again
    // brings back the same amount without a new lookup.
    if (op_tx_entrega->isChecked())
        lb_taxa->setText(Legenda_Valor(Texto_Valor_Entrega(moeda(lb_taxa->Hint))));
    else
        lb_taxa->setText(QStringLiteral("R$ 0,00 "));
    Calcular_Total();
}

// The caption of the fee is the switch: the exact text written by op_tx_entregaClick, with its
// trailing space, means not charged. With items of 30 and a fee of 5 the total is 35, or 30 when
// the box is unticked. Change that text in one place and the fee would be added again.
void Tform_delivery::Calcular_Total() {
    Currency total = moeda(lb_sub->Hint);
    if (lb_taxa->text() != QLatin1String("R$ 0,00 ")) total += moeda(lb_taxa->Hint);
    lb_total->Definir(total);
}

Currency Tform_delivery::Calcular_SubTotal() const { return Itens.SubTotal(); }

void Tform_delivery::atualizarSubTotal() {
    // The subtotal goes into its panel first, since Calcular_Total reads it back from there. Call
    // this after any change to Itens.
    lb_sub->Definir(Calcular_SubTotal());
    Calcular_Total();
}

// ---------------------------------------------------------------- timer

void Tform_delivery::timer_data_hora_Timer() {
    // Runs on each tick and once from bt_novoClick. The clock and the store state are refreshed in
    // any case; the counting of waiting orders below happens just while the order board is open.
    lb_status->setText(Variaveis().ifood.Estado_Loja_Ifood == QLatin1String("OK") ? QStringLiteral("Loja Aberta")
                                                                                   : QStringLiteral("Loja Fechada"));
    lb_data->setText(QStringLiteral("Data e Hora: ") + QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy - hh:mm:ss")));
    TQuadroPedidos *quadro = Entrega().Quadro_Pedidos;
    if (!quadro) return;
    // Flips from the remembered colour, so two flips in one tick would leave the button as it was.
    const auto alternar = [this] { setCorPedidos(corPedidos_ == kCorAzul ? kCorLaranja : kCorAzul); };
    bool alternou = false;
    // No value is not the same as zero: without an answer the App panel stays as it is, while a
    // count of zero hides it.
    const std::optional<int> app = Contar_Pedidos_App();
    if (app) {
        if (*app > 0) {
            alternar();
            alternou = true;
            Entrega().Pagina_Inicial_Pedidos = 8;
            // The panel is shown when hidden and hidden when shown, so it blinks at the pace of
            // the timer.
            quadro->Definir_Painel(TPainelQuadro::App, QStringLiteral("Pedidos App (%1)").arg(*app),
                                   !quadro->Painel_Visivel(TPainelQuadro::App));
        } else {
            quadro->Definir_Painel(TPainelQuadro::App, QString(), false);
        }
    }
    const int ifood = Contar_Pedidos_Ifood();
    if (ifood > 0) {
        // With both kinds of order waiting, the App branch has already flipped the colour; a
        // second flip would cancel it and the button would stand still.
        if (!alternou) alternar();
        // Set after the App branch, so when both kinds wait the board is told to start on page 7,
        // not 8.
        Entrega().Pagina_Inicial_Pedidos = 7;
        quadro->Definir_Painel(TPainelQuadro::Ifood, QStringLiteral("Pedidos ifood (%1)").arg(ifood),
                               !quadro->Painel_Visivel(TPainelQuadro::Ifood));
    } else {
        quadro->Definir_Painel(TPainelQuadro::Ifood, QString(), false);
    }
    // With nothing waiting the blink may have stopped on orange, so the blue is put back. A
    // missing App count is taken as zero here.
    if (app.value_or(0) == 0 && ifood == 0) setCorPedidos(kCorAzul);
}

// ---------------------------------------------------------------- customer

void Tform_delivery::Buscar_Cliente() {
    // The code is read from the customer box, so callers write it there before the call. An empty
    // box or an unknown code returns before the customer block is touched.
    const QString t = Texto_Codigo_Seis(edit_cliente->text());
    edit_cliente->setText(t);
    if (t.isEmpty()) return;
    const std::optional<TClienteEntrega> c = Buscar_Cliente_Entrega(t);
    if (!c) return;
    if (!c->obs.isEmpty()) dialogos().informacao(c->obs, QStringLiteral("ATENÇÃO"));
    TVarEntrega &en = Entrega();
    en.Cd_Cliente_Cadastro = c->cd_cliente;
    // The text form of the key is what the other methods test: 0 there means that no customer was
    // chosen.
    en.Cd_Cliente_Entrega = QString::number(c->cd_cliente);
    edit_cliente->setText(c->nome);
    en.Entrega_Cliente_Nome = c->nome;
    edit_celular->setText(c->celular);
    edit_telefone->setText(c->telefone);
    // Starts as the address that came with the customer. It is replaced only when the operator
    // confirms another one in the list and that key is found, so closing the list keeps this one.
    TEnderecoEntrega e = c->endereco;
    if (Contar_Enderecos(c->cd_cliente) > 1) {
        Tform_sombra *s = Sombra(3);
        if (s) {
            s->show();
            s->definirOpacidade(255);
        }
        Tform_enderecos f(this);
        f.Hint = QStringLiteral("ABC");
        f.Carregar(c->cd_cliente);
        const bool escolheu = f.exec() == QDialog::Accepted;
        if (s) s->hide();
        if (escolheu)
            if (const auto escolhido = Endereco_Por_Chave(f.Escolhido())) e = *escolhido;
    }
    memo_endereco->setPlainText(Linhas_Memo_Endereco(e).join(QLatin1Char('\n')));
    // The address enters the block before the fee is looked up, because the lookup uses the
    // district held there. A district without a fee of its own leaves the fee already on the
    // screen.
    Preencher_Endereco_Entrega(e);
    en.Entrega_Taxa_Codigo = e.tx_entrega_codigo;
    if (const auto taxa = Taxa_Bairro(en.Entrega_Bairro)) lb_taxa->Definir(*taxa);
    // Loading a customer charges the fee again even if it had been switched off, and the handler
    // then redoes the caption and the total.
    op_tx_entrega->setChecked(true);
    op_tx_entregaClick();
}

void Tform_delivery::edit_clienteEnter() {
    // The same box serves for a code and for a name. An empty box goes to the search too, with an
    // empty text, and a number that matches no customer is searched in its filled out form.
    const QString t = Texto_Codigo_Seis(edit_cliente->text());
    edit_cliente->setText(t);
    // A text that names a customer loads it; anything else is searched by name.
    if (!t.isEmpty() && Buscar_Cliente_Entrega(t))
        Buscar_Cliente();
    else
        Procurar_Clientes(t);
}

namespace {
// The on-screen keyboard's text; no value unless it was confirmed.
std::optional<QString> teclado(QWidget *pai, const QString &hint) {
    // The shared text is read after the confirmation only; after a cancel it could still hold what
    // an earlier use of the keyboard left.
    Tform_teclado_alfa k(pai);
    k.Hint = hint;
    if (k.exec() != QDialog::Accepted) return std::nullopt;
    return Canais().Texto_Teclado;
}
} // namespace

void Tform_delivery::Busca_Nome() {
    if (const auto t = teclado(this, QStringLiteral("ABC"))) Procurar_Clientes(*t);
}

// The dialog answers through Delivery().Escolha_Pesquisa. The choice travels through the customer
// box because Buscar_Cliente reads its code from there; a cancel leaves box and order alone.
void Tform_delivery::Procurar_Clientes(const QString &texto) {
    Tform_procurar_clientes f(this);
    f.Hint = QStringLiteral("DELIVERY");
    f.Edit1->setText(texto);
    if (f.exec() != QDialog::Accepted) return;
    edit_cliente->setText(Delivery().Escolha_Pesquisa);
    Buscar_Cliente();
}

void Tform_delivery::Busca_Telefone() {
    if (const auto t = teclado(this, QStringLiteral("NUMERICO"))) Buscar_Telefone_Texto(*t);
}

// A number that belongs to a customer loads that customer at once. Any other opens the
// registration with the number filled in, after the block is cleared so that the new customer
// inherits nothing from the one before.
void Tform_delivery::Buscar_Telefone_Texto(const QString &texto) {
    if (const std::optional<TClienteEntrega> c = Cliente_Por_Telefone(texto)) {
        Delivery().Escolha_Pesquisa = c->codigo;
        edit_cliente->setText(Delivery().Escolha_Pesquisa);
        Buscar_Cliente();
        return;
    }
    Limpar_Bloco_Cliente();
    Cadastrar_Cliente(texto);
}

// Expects the customer block already cleared by the caller, as both Ctrl + B and the phone search
// do. The confirmed registration leaves its code in Escolha_Pesquisa, and the new customer is then
// loaded like any other.
void Tform_delivery::Cadastrar_Cliente(const QString &telefone) {
    // A new customer starts with no name (the cleared block names the consumer).
    Entrega().Entrega_Cliente_Nome.clear();
    Tform_sombra *s = Sombra(2);
    if (s) s->show();
    Tform_selecionar_cliente f(this);
    f.GroupBox1->setTitle(Tform_selecionar_cliente::kNovoCliente);
    f.edit_telefone->setText(telefone);
    const bool ok = f.exec() == QDialog::Accepted;
    if (s) s->hide();
    if (!ok) return;
    edit_cliente->setText(Delivery().Escolha_Pesquisa);
    Buscar_Cliente();
}

void Tform_delivery::reconstruirEndereco() {
    const TVarEntrega &en = Entrega();
    const QString uf = Variaveis().empresa.var_empresa_UF.trimmed();
    // All six texts go into one arg call, which replaces the markers in a single pass; in a chain
    // of calls, a percent sign followed by a digit inside an address would be taken for a marker.
    memo_endereco->setPlainText(QStringList{QStringLiteral("%1,%2 %3, %4, %5 - %6")
                                                .arg(en.Entrega_Endereco.trimmed(), en.Entrega_Numero.trimmed(),
                                                     en.Entrega_Referencia.trimmed(), en.Entrega_Bairro.trimmed(),
                                                     en.Entrega_Cidade.trimmed(), uf),
                                            QStringLiteral("Telefone: ") + en.Entrega_Telefone.trimmed(),
                                            QStringLiteral("Recebedor: ") + en.Entrega_Recebedor.trimmed()}
                                    .join(QLatin1Char('\n')));
    // The map destination is built from the same fields as the memo, so it is renewed with it;
    // Preparar_Mapa makes the link from this text.
    Entrega().Entrega_Destino_Mapa = Destino_Mapa(en.Entrega_Endereco, en.Entrega_Numero, en.Entrega_Bairro, en.Entrega_Cidade, uf);
}

void Tform_delivery::abrirEndereco(const QString &hint) {
    Tform_novo_endereco f(this);
    f.Hint = hint;
    // A cancelled dialog leaves the fee and the address text as they were. The hint tells a change
    // of the current address from a new one, for which it is empty.
    if (f.exec() != QDialog::Accepted) return;
    lb_taxa->Definir(f.Taxa());
    reconstruirEndereco();
}

void Tform_delivery::Alterar_Endereco() {
    if (Entrega().Cd_Cliente_Entrega != QLatin1String("0")) abrirEndereco(QStringLiteral("ALTERAR_ENDERECO"));
}

void Tform_delivery::Novo_Endereco() {
    // An address needs a customer to belong to. Without one, F2 says so and goes on to the name
    // search, while F1 in Alterar_Endereco simply does nothing.
    if (Entrega().Cd_Cliente_Entrega != QLatin1String("0")) {
        abrirEndereco(QString());
        return;
    }
    dialogos().informacao(QStringLiteral("Selecione um cliente primeiro."), QStringLiteral("ATENÇÃO"));
    Busca_Nome();
}

// Leaves the finished link in Canais().Link_Mapa and returns false, after a message, when there is
// no connection. Abrir_Mapa opens the map window only on true.
bool Tform_delivery::Preparar_Mapa() {
    if (!Modo_Nuvem().Conectado_Nuvem) {
        dialogos().informacao(QStringLiteral("Computador sem internet"), Titulo_Aplicacao());
        return false;
    }
    Entrega().Entrega_Destino_Mapa = Tirar_Acentos(Entrega().Entrega_Destino_Mapa);
    Canais().Link_Mapa = Link_Mapa(Variaveis().empresa.var_empresa_endereco, Entrega().Entrega_Destino_Mapa);
    return true;
}

void Tform_delivery::Abrir_Mapa() {
    if (!Preparar_Mapa()) return;
    Tform_maps f(this);
    f.exec();
}

// ---------------------------------------------------------------- items

void Tform_delivery::recalcularTotalEntrada() {
    // Runs at each change of quantity or price. While one of the two is half typed and no number,
    // the last total stays; 2 at 7,50 shows 15. The result is for the eye: Add_Produto multiplies
    // again from the boxes.
    if (Quantidade_Sem_Total(edit_quantidade->text())) {
        edit_total->clear();
        return;
    }
    const auto q = Valor_Entrega(edit_quantidade->text());
    const auto u = Valor_Entrega(edit_unitario->text());
    if (q && u) edit_total->setText(Texto_Valor_Entrega(*q * *u));
}

void Tform_delivery::preencherProduto(const QString &codigo, const QString &nome, const QString &descricao, Currency venda,
                                      Currency preco2) {
    edit_codigo->setText(codigo);
    QString n = nome;
    // The description is joined to the name only when the setting asks for it and there is one,
    // and the joined text is what later goes into the item.
    if (Ini_Ligada(Ini_Configuracoes(), kIni_IMPRIMIR_DESCRICAO_PRODUTOS) && !descricao.isEmpty()) n += QStringLiteral(" - ") + descricao;
    edit_descricao->setText(n);
    QString preco = Texto_Valor_Entrega(venda);
    // The choice appears when there is a second price above zero that differs from the first: 10
    // and 12 ask, 10 and 10 or 10 and 0 do not.
    if (preco2 > Currency() && preco2 != venda) {
        Tform_sombra *s = Sombra(3);
        if (s) s->show();
        Tform_selecionar_preco escolha(this);
        escolha.bt_preco1->setText(QStringLiteral("R$ ") + venda.formatQ(2));
        escolha.bt_preco2->setText(QStringLiteral("R$ ") + preco2.formatQ(2));
        escolha.bt_preco1->Hint = venda.formatQ(2);
        escolha.bt_preco2->Hint = preco2.formatQ(2);
        // The answer comes back in the Hint of the dialog. It starts as the first price, so that
        // price stands unless the dialog puts the other one there.
        escolha.Hint = venda.formatQ(2);
        escolha.exec();
        if (s) s->hide();
        preco = escolha.Hint;
    }
    edit_unitario->setText(preco);
    // A quantity that is no number becomes 1 before the multiplication. The total is set here
    // explicitly because textChanged stays silent when the boxes receive the text they already
    // had.
    if (!Valor_Entrega(edit_quantidade->text())) edit_quantidade->setText(QStringLiteral("1"));
    edit_total->setText(Texto_Valor_Entrega(moeda(edit_quantidade->text()) * moeda(edit_unitario->text())));
}

namespace {
struct TProdutoLido {
    QString codigo, nome, descricao;
    Currency venda, preco2;
};

// The column name becomes part of the statement, so it has to be a fixed name like the ones passed
// below; the value is bound. Both sides are put in upper case, so letter case does not matter. The
// rows come in no set order, and there may be several.
std::vector<TProdutoLido> produtos(const QString &coluna, const QString &valor) {
    auto q = DM2->Nova_Consulta();
    q->SetSQL(QStringLiteral("select codigo, nome, descricao, venda, preco2 from produtos where upper(%1) = ?").arg(coluna));
    q->AddParam(valor.toUpper());
    q->Open();
    std::vector<TProdutoLido> r;
    for (; !q->Eof(); q->Next())
        r.push_back({q->Fields(0).AsString().trimmed(), q->Fields(1).AsString().trimmed(), q->Fields(2).AsString().trimmed(),
                     q->Fields(3).AsCurrency(), q->Fields(4).AsCurrency()});
    return r;
}
} // namespace

void Tform_delivery::edit_codigoExit() {
    // The own code is tried before the bar code, so a text that fits both means the code. After a
    // bar code match the box shows the code of the product, which is what edit_unitarioEnter
    // checks later. Nothing found leaves the other boxes as they are.
    const QString codigo = Texto_Codigo_Seis(edit_codigo->text());
    edit_codigo->setText(codigo);
    if (codigo.isEmpty()) return;
    std::vector<TProdutoLido> r = produtos(QStringLiteral("codigo"), codigo);
    if (r.empty()) r = produtos(QStringLiteral("codigo_barra"), codigo);
    if (r.empty()) return;
    const TProdutoLido &p = r.front();
    preencherProduto(p.codigo, p.nome, p.descricao, p.venda, p.preco2);
    edit_observacao->setFocus();
}

void Tform_delivery::edit_descricaoEnter() {
    const QString nome = edit_descricao->text().trimmed();
    const std::vector<TProdutoLido> r = produtos(QStringLiteral("nome"), nome);
    if (r.size() == 1) {
        // One product by its whole name takes its price too, as the code lookup does.
        preencherProduto(r.front().codigo, r.front().nome, r.front().descricao, r.front().venda, r.front().preco2);
        return;
    }
    // No match or several matches: the search window opens with the typed name already in it, and
    // Responder_Busca_Produto puts a chosen product into the boxes.
    Busca_Produto().Preparar(nome);
    Registro_Telas().Abrir(QStringLiteral("Tform_procurar_produtos"), this);
}

void Tform_delivery::Responder_Busca_Produto(const QString &, const TProdutoEscolhido &p) {
    edit_codigo->setText(p.codigo);
    edit_descricao->setText(p.nome);
    edit_unitario->setText(p.preco);
    edit_quantidade->setText(p.quantidade.isEmpty() ? QStringLiteral("1") : p.quantidade);
    // Set after price and quantity, since each of them may run recalcularTotalEntrada and would
    // replace the total that came with the choice.
    edit_total->setText(p.total);
    edit_observacao->setFocus();
}

void Tform_delivery::edit_quantidadeEnter() {
    if (Recusar_Quantidade_Invalida({{edit_quantidade, QStringLiteral("Quantidade")}})) return;
    // With the price box closed to the operator there is nothing left to type, so Enter on the
    // quantity adds the item directly.
    if (edit_unitario->isEnabled()) {
        edit_unitario->setFocus();
        return;
    }
    edit_unitarioEnter();
}

void Tform_delivery::edit_unitarioEnter() {
    // The code is checked against the register again, because it may have been changed after the
    // lookup or left empty. It must match a product code; an unknown one gets the focus back,
    // selected, to be typed over.
    if (produtos(QStringLiteral("codigo"), edit_codigo->text().trimmed()).empty()) {
        edit_codigo->setFocus();
        edit_codigo->selectAll();
        return;
    }
    // On a refusal the focus is left alone, since Add_Produto or its message may have placed it on
    // the box to be corrected.
    if (!Add_Produto()) return;
    StringGrid1->setFocus();
    edit_codigo->setFocus();
}

// Copies one row of Itens.Grade to the screen, after making the grid as long as Grade. The row
// must be a valid position in Grade; the other rows are not redrawn, so each change to Grade needs
// its own call.
void Tform_delivery::mostrarLinha(int linha) {
    StringGrid1->setRowCount(static_cast<int>(Itens.Grade.size()));
    const TLinhaGrade &l = Itens.Grade[linha];
    for (int c = 0; c < 8; ++c) {
        if (l.vazia()) {
            // takeItem hands the cell over to the caller, so it is deleted here; deleting null for
            // a cell that was empty does nothing. In the other branch setItem gives the new cell
            // to the grid, which frees the old one.
            delete StringGrid1->takeItem(linha, c);
            continue;
        }
        auto *celula = new QTableWidgetItem(l.celulas[c]);
        if (c == 5) celula->setIcon(style()->standardIcon(QStyle::SP_TrashIcon));
        StringGrid1->setItem(linha, c, celula);
    }
}

// Adds the product in the entry boxes and returns true, or returns false with nothing added. All
// checks come before the options dialog, so the operator does not pick options for an item that is
// then refused.
bool Tform_delivery::Add_Produto() {
    // An amount the keys let through but that is no number ("8,007,00") was meant as one: it is
    // told and typed again, never added as 0,00. An empty box keeps its old meaning below.
    if (QLineEdit *recusada = Recusar_Valor_Invalido({{edit_quantidade, QStringLiteral("Quantidade")},
                                                      {edit_unitario, QStringLiteral("Unitário R$")}},
                                                     [](const QString &t) { return Valor_Entrega(t).has_value(); })) {
        // A price the operator may not change is typed again through the quantity.
        if (!recusada->isEnabled()) {
            edit_quantidade->setFocus();
            edit_quantidade->selectAll();
        }
        return false;
    }
    // A bar code read into the quantity is no quantity: refused by the box's name, never sold.
    if (Recusar_Quantidade_Invalida({{edit_quantidade, QStringLiteral("Quantidade")}})) return false;
    // The register's price, when the operator may not type one: a product without it is refused
    // by its name, the entry emptied for the next code. A price typed in an open box is the
    // operator's, as the delivery has always taken it.
    if (!edit_unitario->isEnabled()) {
        // The message names the product as the register does; the text of the box is used when the
        // code finds nothing.
        const std::vector<TProdutoLido> p = produtos(QStringLiteral("codigo"), edit_codigo->text().trimmed());
        const QString nome = p.empty() ? edit_descricao->text() : p.front().nome;
        if (const TRecusaPreco r = Recusar_Preco_Venda(nome, Valor_Entrega(edit_unitario->text()).value_or(Currency()), false)) {
            dialogos().informacao(r.mensagem, QStringLiteral("ATENÇÃO"));
            limparEntrada();
            edit_codigo->setFocus();
            return false;
        }
    }
    // Filled wrong amounts were refused above, so what is still no number here is an empty box: an
    // empty price counts as 0 and an empty quantity as 1.
    if (!Valor_Entrega(edit_unitario->text())) edit_unitario->setText(QStringLiteral("0"));
    if (!Valor_Entrega(edit_quantidade->text())) edit_quantidade->setText(QStringLiteral("1"));
    TEntradaItem e;
    e.quantidadeValor = moeda(edit_quantidade->text());
    e.unitario = moeda(edit_unitario->text());
    edit_total->setText(Texto_Valor_Entrega(e.quantidadeValor * e.unitario));
    e.codigo = edit_codigo->text();
    e.nome = edit_descricao->text();
    e.observacao = edit_observacao->text();
    e.quantidade = edit_quantidade->text();
    // The options are chosen before Adicionar because it takes them together with the item. The
    // list is emptied right after, or the next product would carry the same options.
    if (Produto_Tem_Opcionais(e.codigo.trimmed()) && Escolher_Opcionais) Escolher_Opcionais(e.codigo.trimmed());
    const int linha = Itens.Adicionar(e, Salao().ClientDataSet_Opcionais, Entrega());
    Salao().ClientDataSet_Opcionais.clear();
    mostrarLinha(linha);
    limparEntrada();
    atualizarSubTotal();
    return true;
}

// Fills the boxes as if they had been typed and runs Add_Produto, so the product meets the same
// checks and the same question about options. The total that came with it is worked out again
// there.
void Tform_delivery::Receber_Um_Produto(const TItemUmProduto &item) {
    edit_codigo->setText(item.codigo);
    edit_descricao->setText(item.descricao);
    edit_observacao->setText(item.observacao);
    edit_unitario->setText(item.unitario);
    edit_quantidade->setText(item.quantidade);
    edit_total->setText(item.total);
    Add_Produto();
}

// A finished pizza skips the entry boxes and the checks of Add_Produto and goes into Itens by its
// own function. It works on a copy, so the pizza of the caller stays as it came.
void Tform_delivery::Receber_Pizza(const TPizzaPronta &pizza) {
    TPizzaPronta p = pizza;
    mostrarLinha(Adicionar_Pizza_Entrega(Itens, p, Entrega()));
    limparEntrada();
    atualizarSubTotal();
}

void Tform_delivery::Excluir_Item(int linha) {
    // The row may come from currentRow(), which is -1 when nothing is selected, and a blank row
    // has no item behind it. Both end here, before the question.
    if (linha < 0 || linha >= static_cast<int>(Itens.Grade.size()) || Itens.Grade[linha].vazia()) return;
    if (!dialogos().pergunta(BotaoPadrao::Nao, QStringLiteral("Confirma a exclusão?"), QStringLiteral("ATENÇÃO"))) return;
    // The same position is drawn again, which relies on Excluir leaving the row in Grade as a
    // blank one; mostrarLinha would otherwise read another row or run past the end.
    if (Itens.Excluir(linha)) mostrarLinha(linha);
    atualizarSubTotal();
}

// ---------------------------------------------------------------- keys

void Tform_delivery::emDesenvolvimento() { dialogos().informacao(kMsgEmDesenvolvimento); }

// Opens a screen by its registered name and returns the result of its dialog, which
// bt_finalizarClick compares with Accepted. A shadow number of 0 means no shadow.
int Tform_delivery::abrirTela(const QString &classe, int sombra) {
    Tform_sombra *s = sombra > 0 ? Sombra(sombra) : nullptr;
    if (s) s->show();
    const int r = Registro_Telas().Abrir(classe, this);
    if (s) s->hide();
    return r;
}

// True tells eventFilter that the key is used up. False lets it go on to the control, which is how
// a plain E, B or G is still typed as a letter while the same key with Ctrl runs a command.
bool Tform_delivery::Tecla(int tecla, Qt::KeyboardModifiers mod) {
    const bool ctrl = mod & Qt::ControlModifier;
    switch (tecla) {
    case Qt::Key_F1: Alterar_Endereco(); return true;
    case Qt::Key_F2: Novo_Endereco(); return true;
    case Qt::Key_F11:
        // Ctrl + F11 is swallowed without doing anything; F11 alone falls through to the name
        // search of F3.
        if (ctrl) return true;
        [[fallthrough]];
    case Qt::Key_F3: Busca_Nome(); return true;
    case Qt::Key_F4:
    case Qt::Key_F12: Busca_Telefone(); return true;
    case Qt::Key_F5: bt_novoClick(); return true;
    case Qt::Key_F6:
        abrirTela(QStringLiteral("Tform_1produto"), 2);
        StringGrid1->setFocus();
        focoInicial();
        return true;
    case Qt::Key_F7:
        // Besides telling the pizza screen who called, this mark is what reject looks at when it
        // decides whether to empty the pizza lists.
        Salao().Modulo_Pizza = QStringLiteral("DELIVERY");
        Lancar_Pizza(*this, this);
        edit_codigo->setFocus();
        return true;
    case Qt::Key_F8:
        // A board that is already open is not opened twice. While it was up another order may have
        // taken the next number, so the title of a new order is read again; a stored order keeps
        // its own.
        if (!Entrega().Quadro_Pedidos) abrirTela(QStringLiteral("Tform_pedidos"), 0);
        if (Entrega().Cd_Entrega_Atual == QLatin1String("0")) lb_pedido->setText(Texto_Proximo_Pedido());
        return true;
    case Qt::Key_F9: bt_finalizarClick(); return true;
    case Qt::Key_F10: abrirTela(QStringLiteral("Tform_delivery_imprimir"), 2); return true;
    case Qt::Key_Escape: reject(); return true;
    case Qt::Key_Down:
        StringGrid1->setFocus();
        return true;
    case Qt::Key_E:
        if (!ctrl) return false;
        Pedido_Espera();
        return true;
    case Qt::Key_B:
        if (!ctrl) return false;
        // The block is cleared before the registration opens, so the dialog does not start from
        // the customer of the current order.
        Limpar_Bloco_Cliente();
        Cadastrar_Cliente();
        return true;
    case Qt::Key_G:
        if (!ctrl) return false;
        Abrir_Gaveta();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter without Ctrl is handled in eventFilter before it gets here; with Ctrl it finishes
        // the order like F9.
        if (!ctrl) return false;
        bt_finalizarClick();
        return true;
    default: return false;
    }
}

// Runs the step that belongs to the box. True means that the step has taken care of the focus
// itself; false asks eventFilter to move to the next box, as after the customer and the
// description.
bool Tform_delivery::enter(QObject *alvo) {
    if (alvo == edit_cliente) {
        edit_clienteEnter();
    } else if (alvo == edit_descricao) {
        edit_descricaoEnter();
    } else if (alvo == edit_quantidade) {
        edit_quantidadeEnter();
        return true;
    } else if (alvo == edit_unitario) {
        edit_unitarioEnter();
        return true;
    }
    return false;
}

bool Tform_delivery::eventFilter(QObject *alvo, QEvent *e) {
    // Only when the operator leaves the box: a question over the screen (Esc's) hands the box
    // back as it was typed, not filled out to six digits.
    if (alvo == edit_codigo && Saida_Pelo_Operador(*e)) edit_codigoExit();
    if ((alvo == edit_cliente || alvo == edit_celular || alvo == edit_telefone) && e->type() == QEvent::FocusIn && !Caixa_Devolvida(alvo)) {
        // The selection waits for the next turn of the event loop, because the mouse press that
        // gave the focus would undo a selection made right now. The box is the context of the
        // timer, so the call is dropped if the box is gone. A box merely handed back keeps its
        // cursor.
        auto *campo = static_cast<QLineEdit *>(alvo);
        QTimer::singleShot(0, campo, [campo] { campo->selectAll(); });
    }
    if (alvo == memo_obs_pedido && e->type() == QEvent::FocusIn) {
        QTimer::singleShot(0, memo_obs_pedido, [this] { memo_obs_pedido->selectAll(); });
    }
    if (alvo == StringGrid1 && e->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(e)->key() == Qt::Key_Delete) {
        // Delete goes through the same question as a click on the bin, and the event stops here so
        // that the grid does not see it.
        Excluir_Item(StringGrid1->currentRow());
        return true;
    }
    // Keys of other windows and events other than key presses go the normal way; the shortcuts are
    // for controls of this window.
    if (e->type() != QEvent::KeyPress || !qobject_cast<QWidget *>(alvo) || static_cast<QWidget *>(alvo)->window() != this)
        return QDialog::eventFilter(alvo, e);
    auto *k = static_cast<QKeyEvent *>(e);
    const bool enterTecla = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
    if (enterTecla && !(k->modifiers() & Qt::ControlModifier)) {
        // The note makes new lines; elsewhere Enter runs the control's own step, then moves on.
        if (alvo == memo_obs_pedido) return false;
        if (!enter(alvo)) focusNextChild();
        return true;
    }
    // Tecla sends Down to the grid, so the note and the grid keep their arrow keys here to move
    // their own cursor or row.
    if (alvo == memo_obs_pedido && k->key() == Qt::Key_Down) return false;
    if (alvo == StringGrid1 && (k->key() == Qt::Key_Down || k->key() == Qt::Key_Up)) return false;
    return Tecla(k->key(), k->modifiers());
}

// The close button and Esc end here, as does closing the window by the system, which QDialog turns
// into reject. When the operator keeps what was typed, nothing has been changed yet and the screen
// stays open.
void Tform_delivery::reject() {
    if (!digitacao_.Pode_Descartar()) return;
    TVarEntrega &en = Entrega();
    if (Salao().Modulo_Pizza == QLatin1String("DELIVERY")) {
        en.Client_Adicionais_Acumulado.clear();
        en.Client_Pizza_Acumulado.clear();
    }
    // Receivables recorded under the placeholder number belong to a payment that was not finished,
    // so they are removed at the closing as they are at the start of a new order.
    Modo_Nuvem().Replicar_Nuvem = 1;
    Excluir_Registro(QStringLiteral("CONTAS_RECEBER"), QStringLiteral("cd_entrega"), Variaveis().principal.Codigo_Provisorio);
    timer_data_hora->stop();
    QDialog::reject();
}

// ---------------------------------------------------------------- save and load

bool Tform_delivery::Pedido_Vazio() const {
    // An order without items already totals its fee: with a fee of 5 the total is 5 and the order
    // counts as empty, while items of 30 make it 35. A total of zero counts as empty too.
    const Currency total = moeda(lb_total->Hint);
    return total == Currency() || moeda(lb_taxa->Hint) == total;
}

void Tform_delivery::bt_finalizarClick() {
    // 0 is "Sim" on the settings screen: with the fiscal module off no document is asked for.
    Fechamento().Emitir_Documento_Fiscal = Ler_Ini_Inteiro(Ini_Configuracoes(), kIni_HABILITAR_MODULO_NFE) == 1 ? 0 : 1;
    // Without anything to charge the method ends silently, before a dialog is opened.
    if (Pedido_Vazio()) return;
    TVarEntrega &en = Entrega();
    // An app order changed here stays the app customer's, with the status the board gave it: its
    // customer and its payment moment are not asked.
    const bool doApp = en.Cd_Entrega_Atual.trimmed() != QLatin1String("0") && en.Feito_Por_Carregado == Feito_Por::App;
    // A new order without a customer has to get one first; cancelling that dialog gives up the
    // finishing and leaves the order on the screen.
    if (!doApp && en.Cd_Cliente_Entrega.trimmed() == QLatin1String("0") &&
        abrirTela(QStringLiteral("Tform_selecionar_cliente"), 2) != QDialog::Accepted)
        return;
    // The customer dialog may have brought the district's fee: the total is read after it.
    if (!doApp) abrirTela(QStringLiteral("Tform_selecionar_fpagto_delivery"), 2);
    const Currency total = moeda(lb_total->Hint);
    // Prepares what the payment screen works on: no payments yet, base and amount due equal to the
    // total, nothing paid. The last three are read again after the save to find the discount, so
    // they must not be reset in between.
    en.Pagamentos_Entrega.clear();
    en.Base_Pagamento_Entrega = total;
    en.Valor_Total_Pagar_Entrega = total;
    en.Valor_Total_Pago_Entrega = Currency();
    // Cancelling the payment brings this window back with the order as it was; the save below has
    // not run.
    if (abrirTela(QStringLiteral("Tform_delivery_fim"), 2) != QDialog::Accepted) {
        show();
        return;
    }
    TPedidoTela tela;
    tela.itens = Itens.ClientDataSet1;
    tela.subtotal = moeda(lb_sub->Hint);
    tela.taxa = moeda(lb_taxa->Hint);
    // The fee goes along with its amount even when it is not charged, and this flag tells the two
    // cases apart. The caption is compared without its trailing space here, unlike in
    // Calcular_Total.
    tela.taxa_ligada = lb_taxa->text().trimmed() != QLatin1String("R$ 0,00");
    tela.obs = memo_obs_pedido->toPlainText();
    // The number a new order shows is the one its save expects to take; another workstation's
    // save (or an imported order) may take it first.
    const bool pedidoNovo = en.Cd_Entrega_Atual.trimmed().isEmpty() || en.Cd_Entrega_Atual.trimmed() == QLatin1String("0");
    const QString numeroMostrado = lb_pedido->text().section(QLatin1Char(':'), 1).trimmed();
    const TResultadoGravacao r = Gravar_Pedido_Entrega(tela, en);
    if (!r.gravado) {
        // Nothing was stored: the order stays on the screen to be saved again.
        dialogos().aviso(r.erro, QStringLiteral("ATENÇÃO"));
        return;
    }
    // The stored number is padded like the title so that the two can be compared as texts: 9
    // becomes 009 and differs from a shown 008. A reopened order has its own number and needs no
    // notice.
    if (const QString numero = QStringLiteral("%1").arg(r.numero_entrega, 3, 10, QLatin1Char('0'));
        pedidoNovo && numero != numeroMostrado)
        dialogos().informacao(QStringLiteral("O pedido foi gravado como Entrega Nº %1: o Nº %2, que a tela mostrava, já foi "
                                             "tomado por outro pedido.")
                                  .arg(numero, numeroMostrado),
                              QStringLiteral("ATENÇÃO"));
    var_cd_entrega_temp = QString::number(r.cd_entrega);
    // Stored: a fiscal issue that stops after this leaves nothing unsaved on the screen.
    digitacao_.Marcar();
    const TValoresPagamento v =
        Valores_Pagamento(en.Base_Pagamento_Entrega, en.Valor_Total_Pagar_Entrega, en.Valor_Total_Pago_Entrega);
    // Must run before bt_novoClick, which sets Emitir_Documento_Fiscal back to 1 and would lose
    // the choice made for this order.
    const TFiscalEntrega f = Emitir_Documento_Entrega(r.cd_entrega, v.desconto, Fechamento().Emitir_Documento_Fiscal);
    if (!f.erro.isEmpty()) dialogos().informacao(f.erro);
    // The screen is ready for the next order before the printing, which needs just the stored key
    // and the receipt flag and nothing from the boxes.
    bt_novoClick();
    // The order is stored: a print that fails is told, it does not undo the order.
    try {
        Imprimir_Pedido_Entrega(r.cd_entrega, f.imprimirRecibo);
    } catch (const ErroBanco &e) {
        dialogos().aviso(QStringLiteral("O pedido foi gravado, mas não foi impresso: ") + e.mensagem(), QStringLiteral("ATENÇÃO"));
    }
}

// Puts a stored item into both lists of Itens, the data and the grid, which have to stay in step.
// The first item takes the blank row of an empty grid and later ones get a new row. The subtotal
// is left to the caller, who refreshes it once after the last item.
void Tform_delivery::adicionarLido(const TItemEntrega &item, const QString &texto) {
    Itens.ClientDataSet1.push_back(item);
    int linha = 0;
    if (!(Itens.Grade.size() == 1 && Itens.Grade[0].vazia())) {
        linha = static_cast<int>(Itens.Grade.size());
        Itens.Grade.emplace_back();
    }
    Itens.Grade[linha].celulas = {item.codigo, texto, Texto_Quantidade(item.Quantidade), Texto_Valor_Entrega(item.unitario),
                                  Texto_Valor_Entrega(item.total), QString(), QString(), QString::number(item.item)};
    mostrarLinha(linha);
}

// Opens a stored order in the window. The items are appended without emptying Itens first, so call
// it on a window that has just been reset, as the opening of the screen does. An unknown order
// returns early and leaves the new order in place.
void Tform_delivery::Carregar_Pedido(const QString &orderid) {
    const std::optional<TPedidoLido> p = Ler_Pedido_Entrega(orderid);
    if (!p) return;
    TVarEntrega &en = Entrega();
    bt_imprimir->setEnabled(true);
    pintar(bt_imprimir, kCorAzul);
    en.Cd_Cliente_Cadastro = p->cd_cliente;
    en.Cd_Cliente_Entrega = QString::number(p->cd_cliente);
    en.Numero_Entrega_Atual = QString::number(p->numero_entrega);
    en.Data_Pedido = p->data;
    en.Cd_Entrega_Atual = QString::number(p->cd_entrega);
    en.Versao_Pedido_Carregado = p->versao;
    // Kept from the loaded order because bt_finalizarClick looks at it to decide whether the
    // customer and the payment moment are asked.
    en.Feito_Por_Carregado = p->feito_por;
    lb_pedido->setText(QStringLiteral("Entrega Nº: ") + QStringLiteral("%1").arg(p->numero_entrega, 3, 10, QLatin1Char('0')));
    edit_cliente->setText(p->cliente);
    en.Entrega_Cliente_Nome = p->cliente;
    edit_telefone->setText(p->telefone);
    memo_obs_pedido->setPlainText(p->obs);
    // Complement and reference point share one place in the address line; trimming removes the two
    // joining spaces when either of them is empty.
    const QString c = (p->complemento + QStringLiteral("  ") + p->ponto_referencia).trimmed();
    memo_endereco->setPlainText(QStringList{QStringLiteral("%1,%2 %3, %4, %5 - %6").arg(p->rua, p->numero, c, p->bairro, p->cidade, p->estado),
                                            QStringLiteral("Telefone: ") + p->telefone, QStringLiteral("Recebedor: ") + p->recebedor}
                                    .join(QLatin1Char('\n')));
    // The address is built from the order itself and not from the register of the customer, so an
    // order keeps the place it was taken for even if the register has changed since.
    TEnderecoEntrega e;
    e.endereco = p->rua;
    e.numero = p->numero;
    e.bairro = p->bairro;
    e.cidade = p->cidade;
    e.uf = p->estado;
    e.complemento = p->complemento;
    e.ponto_referencia = p->ponto_referencia;
    e.recebedor = p->recebedor;
    e.telefone = p->telefone;
    Preencher_Endereco_Entrega(e);
    en.Entrega_Taxa_Codigo = p->tx_entrega_codigo;
    en.Modalidade_Pagamento = p->modalidade_pagto;
    // The amount goes into the panel before the box is set, as op_tx_entregaClick builds the
    // caption from it. An order stored without a fee comes back unticked.
    lb_taxa->Definir(p->tx_entrega);
    op_tx_entrega->setChecked(p->tx_entrega > Currency());
    op_tx_entregaClick();
    // Emptied before the loop, where Distribuir_Detalhes sorts the details of each item into the
    // block; rows of an earlier order would otherwise mix with them.
    en.Client_Adicionais_Acumulado.clear();
    en.Client_Pizza_Acumulado.clear();
    // Starting one below the counter leaves the counter as it is for an order without items.
    // Otherwise the next number follows the last item read: items 1, 2 and 4 make the next one 5.
    int ultimo = Salao().Item_Delivery - 1;
    for (const TItemLido &l : p->itens) {
        QStringList detalhes;
        for (const TDetalheLido &d : l.detalhes) detalhes << d.nome;
        const QString &nome = l.item.nome;
        // For a name containing PIZZA in capitals, the grid text lists the details between the
        // name and the description, joined by a bar; other products show the name and the
        // description.
        const QString texto = nome.contains(QLatin1String("PIZZA"))
                                  ? nome + QStringLiteral("\r\n --> ") + detalhes.join(QStringLiteral(" | ")) + QStringLiteral("\r\n") + l.item.descricao
                                  : nome + QStringLiteral("\r\n") + l.item.descricao;
        Distribuir_Detalhes(l.item.item, l.item.codigo, l.detalhes, en);
        adicionarLido(l.item, texto);
        ultimo = l.item.item;
    }
    Salao().Item_Delivery = ultimo + 1;
    atualizarSubTotal();
    // The stored order as it stands: only a change of it is typing.
    digitacao_.Marcar();
}

// ---------------------------------------------------------------- orders on hold

void Tform_delivery::Pedido_Espera() { abrirTela(QStringLiteral("Tform_delivery_espera"), 2); }

// Brings a held order back as a new one. False means that nothing is held under that number, and
// it is decided before bt_novoClick so that the order on the screen survives a wrong number.
bool Tform_delivery::Recuperar_Espera(qint64 numero) {
    const std::vector<TEsperaLinha> held = Listar_Esperas(TFiltroEspera{{}, numero, {}, {}});
    if (held.empty()) return false;
    bt_novoClick();
    TVarEntrega &en = Entrega();
    // The key of the customer, as text, serves when the register has no code for it. Key 0 is an
    // order held without a customer, and the lookup is skipped.
    Delivery().Escolha_Pesquisa = QString::number(held.front().cd_cliente);
    if (held.front().cd_cliente != 0) {
        // The held key, by the customer's own code (a code need not be its key).
        auto c = Abrir_Consulta(QStringLiteral("select codigo from clientes where cd_cliente = ?"), {held.front().cd_cliente});
        if (!c->Eof() && !c->Fields(0).AsString().trimmed().isEmpty()) Delivery().Escolha_Pesquisa = c->Fields(0).AsString().trimmed();
        edit_cliente->setText(Delivery().Escolha_Pesquisa);
        // Reads the code just written into the box, and with it come the address and the fee of
        // the district; a customer with several addresses is asked about them again.
        Buscar_Cliente();
    }
    Itens.Limpar();
    resetarGrade();
    en.Client_Pizza_Acumulado.clear();
    en.Client_Adicionais_Acumulado.clear();
    // The items keep their numbers; the next item follows the highest of them, so a new item
    // never shares a number (and so its option rows) with a recovered one.
    for (const TItemLido &l : Itens_Espera(numero)) {
        TItemEntrega item = l.item;
        item.baixar = 1;
        // The counter is 1 after bt_novoClick. Held items numbered 5 and 2 take it to 6 and leave
        // it there, whatever their order.
        Salao().Item_Delivery = std::max(Salao().Item_Delivery, item.item + 1);
        Distribuir_Detalhes(item.item, item.codigo, l.detalhes, en);
        adicionarLido(item, Texto_Item_Espera(l));
    }
    atualizarSubTotal();
    // The held copy is deleted last, when its items are already on the screen, since Itens_Espera
    // reads them from it. Unlike Carregar_Pedido, this method does not mark the order again as
    // untouched: the mark stays at the empty order that bt_novoClick made.
    Excluir_Espera(numero);
    return true;
}
