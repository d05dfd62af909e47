#include "floor/unit_mesas.h"
#include "shell/comum/catalogo_ini.h"

#include "floor/monitor_mesas.h"
#include "sales/salao.h"
#include "floor/temporizador.h"
#include "floor/unit_progresso.h"
#include "shell/banco/dm2.h"
#include "shell/comum/dialogos.h"
#include "shell/comum/funcoes.h"
#include "shell/comum/servicos_sistema.h"
#include "shell/comum/variaveis_globais.h"
#include "shell/controles/unit_rotulo_uma_linha.h"
#include "shell/controles/unit_sombra.h"
#include "shell/principal/navegacao.h"
#include "shell/principal/politica_excecoes.h"
#include "shell/controles/unit_filtro_teclas.h"
#include "shell/controles/unit_valor_invalido.h"
#include "shell/controles/unit_selecao_caixas.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

QPointer<Tform_mesas> g_mesas;

const QString kSecao = QStringLiteral("velkarofood");
constexpr int kLarguraCentro = 1024;
constexpr int kAlturaCentro = 768;

// A tile: a plain coloured panel whose click names its table.
class TTileMesa : public QLabel {
public:
    TTileMesa(const QString &legenda, QWidget *pai, std::function<void(const QString &)> clique)
        : QLabel(legenda, pai), clique_(std::move(clique)) {
        setObjectName(QLatin1Char('M') + legenda);
        setAlignment(Qt::AlignCenter);
        setAutoFillBackground(true);
        setFixedSize(42, 22);
        QFont f = font();
        f.setBold(true);
        setFont(f);
        QPalette p = palette();
        p.setColor(QPalette::WindowText, Qt::white);
        setPalette(p);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void mousePressEvent(QMouseEvent *) override { clique_(text()); }

private:
    std::function<void(const QString &)> clique_;
};

void pintar(QLabel *tile, const QColor &cor) {
    QPalette p = tile->palette();
    if (p.color(QPalette::Window) == cor) return;
    p.setColor(QPalette::Window, cor);
    tile->setPalette(p);
}

// The side column, top to bottom: key, captions.
struct BotaoLateral {
    const char *tecla;
    QStringList legendas;
};
const std::vector<BotaoLateral> &botoesLaterais() {
    static const std::vector<BotaoLateral> b = {
        {"F1", {QStringLiteral("Imprimir pré"), QStringLiteral("(F1)")}},
        {"F2", {QStringLiteral("(F2)"), QStringLiteral("Reativar lançamentos")}},
        {"F3", {QStringLiteral("Mesas Fechadas"), QStringLiteral("(F3)")}},
        {"F4", {QStringLiteral("Imprimir ultimos"), QStringLiteral("itens lançados"), QStringLiteral("(F4)")}},
        {"F5", {QStringLiteral("(F5)"), QStringLiteral("Lançar pizza")}},
        {"F6", {QStringLiteral("Adicionar / Buscar "), QStringLiteral("por nome de cliente"), QStringLiteral("(F6)")}},
        {"F7", {QStringLiteral("(F7)"), QStringLiteral("Consumo Mesa")}},
        {"F8", {QStringLiteral("Transferência de mesa"), QStringLiteral("(F8)")}},
        {"F9", {QStringLiteral("Fechar conta"), QStringLiteral("(F9)")}},
        {"F10", {QStringLiteral("Pagamento Parcial"), QStringLiteral("(F10)")}},
        {"F11", {QStringLiteral("Pagamento Comanda"), QStringLiteral("(F11)")}},
    };
    return b;
}

// The key dispatch, in its order; each entry acts only while its button is enabled.
struct Atalho {
    int tecla;
    bool ctrl;
    const char *nome;   // action
    const char *botao;  // the button whose state decides
};
const Atalho kAtalhos[] = {
    {Qt::Key_F1, false, "F1", "F1"},          {Qt::Key_F2, false, "F2", "F2"},   {Qt::Key_F3, false, "F3", "F3"},
    {Qt::Key_F4, false, "F4", "F4"},          {Qt::Key_P, true, "CTRL+P", "F6"}, {Qt::Key_F5, false, "F5", "F5"},
    {Qt::Key_F6, false, "F6", "F6"},          {Qt::Key_F7, false, "F7", "F7"},   {Qt::Key_F8, false, "F8", "F8"},
    {Qt::Key_F9, true, "CTRL+F9", "F9"},      {Qt::Key_F9, false, "F9", "F9"},   {Qt::Key_F10, false, "F10", "F10"},
    {Qt::Key_F11, false, "F11", "F11"},       {Qt::Key_Return, true, "CTRL+ENTER", "F9"},
    {Qt::Key_Enter, true, "CTRL+ENTER", "F9"},
};

bool ehEnter(int k) { return k == Qt::Key_Return || k == Qt::Key_Enter; }

// Every cell drawn by the map itself: the grid's own background, then the text, the product
// column word-wrapped so that flavours, options and additions show under a long name.
class TDesenhoCelula : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *p, const QStyleOptionViewItem &opcao, const QModelIndex &indice) const override {
        const bool selecionada = opcao.state & QStyle::State_Selected;
        p->save();
        p->fillRect(opcao.rect, selecionada ? opcao.palette.highlight() : opcao.palette.base());
        p->setPen(selecionada ? opcao.palette.highlightedText().color() : opcao.palette.text().color());
        p->setFont(opcao.font);
        const QRect r = opcao.rect.adjusted(kMargemX, kMargemY, -kMargemX, -kMargemY);
        p->drawText(r, bandeiras(indice), indice.data(Qt::DisplayRole).toString());
        p->restore();
    }
    // The text as paint lays it out in the cell's width: a pizza's flavours and border and the
    // extras of an item take the lines they need.
    QSize sizeHint(const QStyleOptionViewItem &opcao, const QModelIndex &indice) const override {
        const QFontMetrics medidas(opcao.font);
        const int largura = std::max(1, opcao.rect.width() - 2 * kMargemX);
        const QRect r = medidas.boundingRect(QRect(0, 0, largura, QWIDGETSIZE_MAX), bandeiras(indice),
                                             indice.data(Qt::DisplayRole).toString());
        return {r.width() + 2 * kMargemX, r.height() + 2 * kMargemY};
    }

private:
    static constexpr int kMargemX = 3, kMargemY = 1;
    // The product and the waiter (launch time and name) wrap at their spaces; the figures stay on one line.
    static int bandeiras(const QModelIndex &indice) {
        if (indice.column() == 1 || indice.column() == 2) return Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap;
        return (indice.data(Qt::TextAlignmentRole).toInt() & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter;
    }
};

} // namespace

QColor Cor_Estado_Mesa(TEstadoMesa estado) {
    switch (estado) {
    case TEstadoMesa::Aberta: return QColor(0, 128, 0);
    case TEstadoMesa::Conta: return QColor(0, 0, 255);
    case TEstadoMesa::Eletronica: return QColor(0, 0, 0);
    case TEstadoMesa::Livre: break;
    }
    return QColor(149, 0, 0);
}

Tform_mesas::Tform_mesas(QWidget *pai) : QDialog(pai) {
    setObjectName(QStringLiteral("form_mesas"));
    // It covers the main window as its own full screen: a window manager's title bar would push
    // its totals line off the screen.
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    setWindowTitle(QStringLiteral("Mesas"));
    setStyleSheet(QStringLiteral("QDialog#form_mesas{background:#1e1e1e;} QLabel.rotulo{color:white;font-weight:bold;}"));
    montar();

    // FormCreate: the grid's look, the work query, the progress window's range, the first colours.
    Qy_Mesas = DM2->Nova_Consulta();
    Tform_progresso *prog = Criar_Form_Progresso();
    prog->ProgressBar1->setRange(0, kTotalMesas);
    prog->show();
    prog->hide();

    Timer1 = new TTemporizador(3600, true, this);
    Timer1->OnTimer = [this] {
        Timer1->SetInterval(14400);
        try {
            Mesas_Abertas();
        } catch (const ErroBanco &) {
            // The next tick tries again; a map left as it was is better than a lost tick loop.
        }
    };
    Timer2 = new TTemporizador(10000, false, this);
    Timer3 = new TTemporizador(150, true, this);
    Timer3->OnTimer = [this] {
        if (!isVisible() || !Combo_Mesa->isVisible()) return;  // not shown yet: try again at the next tick
        Combo_Mesa->setFocus();
        Timer3->SetEnabled(false);
    };
    Timer4 = new TTemporizador(1700, true, this);
    Timer4->OnTimer = [this] { Proteger([this] { Contar_Tick_Monitor(combo_Garcon->currentText()); }); };

    Mesas_Abertas();
    ligarAcoes();
    // Only the entry row is typing: the number, the waiter, the tiles and the grid show what is stored.
    digitacao_.Somente({edit_Codigo, edit_Qtd, edit_Unitario, edit_obs});
    for (QLineEdit *e : {edit_Qtd, edit_Unitario}) digitacao_.Comparar_Como_Valor(e);
    criado_ = true;
}

Tform_mesas::~Tform_mesas() = default;

void Tform_mesas::montar() {
    p_centro = new QFrame(this);
    p_centro->setObjectName(QStringLiteral("p_centro"));
    p_centro->setFixedSize(kLarguraCentro, kAlturaCentro);
    p_centro->setStyleSheet(QStringLiteral("QFrame#p_centro{background:#2b2b2b;} QLabel{color:white;}"));
    p_centro->hide();

    auto *raiz = new QHBoxLayout(p_centro);
    raiz->setContentsMargins(6, 6, 6, 6);
    auto *esquerda = new QVBoxLayout;
    raiz->addLayout(esquerda, 1);

    // The entry row.
    auto *entrada = new QGridLayout;
    const auto rotulo = [&](const QString &t, int col) {
        auto *l = new QLabel(t, p_centro);
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
        entrada->addWidget(l, 0, col);
    };
    rotulo(QStringLiteral("NÚMERO:"), 0);
    rotulo(QStringLiteral("CÓDIGO / DESCRIÇÃO:"), 1);
    rotulo(QStringLiteral("QUANT.:"), 2);
    rotulo(QStringLiteral("UNITÁRIO R$"), 3);
    rotulo(QStringLiteral("OBS:"), 4);
    rotulo(QStringLiteral("ATENDENTE:"), 5);
    Combo_Mesa = new QComboBox(p_centro);
    Combo_Mesa->setObjectName(QStringLiteral("Combo_Mesa"));
    Combo_Mesa->setEditable(true);
    Combo_Mesa->setInsertPolicy(QComboBox::NoInsert);
    Combo_Mesa->setFixedWidth(90);
    edit_Codigo = new QLineEdit(p_centro);
    edit_Codigo->setObjectName(QStringLiteral("edit_Codigo"));
    edit_Qtd = new QLineEdit(QStringLiteral("1"), p_centro);
    edit_Qtd->setObjectName(QStringLiteral("edit_Qtd"));
    edit_Qtd->setFixedWidth(70);
    edit_Unitario = new QLineEdit(QStringLiteral("0,00"), p_centro);
    edit_Unitario->setObjectName(QStringLiteral("edit_Unitario"));
    edit_Unitario->setFixedWidth(90);
    edit_obs = new QLineEdit(p_centro);
    edit_obs->setObjectName(QStringLiteral("edit_obs"));
    combo_Garcon = new QComboBox(p_centro);
    combo_Garcon->setObjectName(QStringLiteral("combo_Garcon"));
    combo_Garcon->setEditable(true);
    combo_Garcon->setInsertPolicy(QComboBox::NoInsert);
    combo_Garcon->setEditText(QStringLiteral("SEM GARÇOM"));
    combo_Garcon->setFixedWidth(150);
    // The masked copy lies over the waiter box: the password typed there shows as stars.
    edit_senha = new QLineEdit(combo_Garcon);
    edit_senha->setObjectName(QStringLiteral("edit_senha"));
    edit_senha->setEchoMode(QLineEdit::Password);
    edit_senha->setReadOnly(true);
    edit_senha->setFocusPolicy(Qt::NoFocus);
    edit_senha->setAttribute(Qt::WA_TransparentForMouseEvents);
    edit_senha->hide();
    connect(combo_Garcon, &QComboBox::editTextChanged, edit_senha, &QLineEdit::setText);
    entrada->addWidget(Combo_Mesa, 1, 0);
    entrada->addWidget(edit_Codigo, 1, 1);
    entrada->addWidget(edit_Qtd, 1, 2);
    entrada->addWidget(edit_Unitario, 1, 3);
    entrada->addWidget(edit_obs, 1, 4);
    entrada->addWidget(combo_Garcon, 1, 5);
    esquerda->addLayout(entrada);

    lb_descricao = new TRotuloUmaLinha(QString(), p_centro);
    lb_descricao->setObjectName(QStringLiteral("lb_descricao"));
    lb_descricao->setAlignment(Qt::AlignCenter);
    lb_descricao->setFixedHeight(34);
    lb_descricao->setStyleSheet(QStringLiteral("background:#0a3d62;color:white;font-size:16pt;font-weight:bold;"));
    esquerda->addWidget(lb_descricao);

    // The tiles: 15 columns by 18 rows, numbered row by row from the top left.
    p_100 = new QFrame(p_centro);
    p_100->setObjectName(QStringLiteral("p_100"));
    auto *grade = new QGridLayout(p_100);
    grade->setSpacing(2);
    grade->setContentsMargins(0, 0, 0, 0);
    tiles.reserve(kTotalMesas);
    for (int i = 0; i < kTotalMesas; ++i) {
        auto *t = new TTileMesa(QStringLiteral("%1").arg(i + 1, 3, 10, QLatin1Char('0')), p_100,
                                [this](const QString &legenda) { clicarMesa(legenda); });
        pintar(t, Cor_Estado_Mesa(TEstadoMesa::Livre));
        grade->addWidget(t, i / 15, i % 15);
        tiles.push_back(t);
    }
    esquerda->addWidget(p_100, 0, Qt::AlignHCenter);

    DBGrid1 = new QTableWidget(0, 7, p_centro);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setHorizontalHeaderLabels({QStringLiteral("Código"), QStringLiteral("Produto"), QStringLiteral("Garçom"),
                                        QStringLiteral("Quant."), QStringLiteral("Unitário R$ "), QStringLiteral("Taxa R$"),
                                        QStringLiteral("Total R$")});
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->verticalHeader()->hide();
    DBGrid1->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    DBGrid1->setWordWrap(true);
    DBGrid1->setItemDelegate(new TDesenhoCelula(DBGrid1));
    QFont fg = DBGrid1->font();
    fg.setPointSize(13);
    DBGrid1->setFont(fg);
    ajustarColunas();
    DBGrid1->verticalHeader()->setDefaultSectionSize(QFontMetrics(fg).height() + 4);
    // A narrower product column wraps its text on more lines.
    connect(DBGrid1->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int coluna, int, int) {
        if (coluna == 1) ajustarAlturas();
    });
    esquerda->addWidget(DBGrid1, 1);

    auto *totais = new QHBoxLayout;
    const auto total = [&](const char *nome, const QString &texto) {
        auto *l = new QLabel(texto, p_centro);
        l->setObjectName(QLatin1String(nome));
        l->setToolTip(QStringLiteral("0,00"));
        l->setStyleSheet(QStringLiteral("font-size:14pt;font-weight:bold;color:white;"));
        totais->addWidget(l);
        return l;
    };
    lb_sub = total("lb_sub", QStringLiteral("SubTotal R$ 0,00"));
    lb_taxa = total("lb_taxa", QStringLiteral("Tx. Serviço R$ 0,00"));
    lb_total = total("lb_total", QStringLiteral("TOTAL R$ 0,00"));
    esquerda->addLayout(totais);

    montarLateral();
    raiz->addWidget(Panel7);

    // Every key of the screen passes by the form first; the number and amount boxes take only
    // digits and the comma.
    const auto vigiar = [this](QWidget *w) { w->installEventFilter(this); };
    for (QWidget *w : p_centro->findChildren<QWidget *>()) vigiar(w);
    vigiar(Combo_Mesa->lineEdit());
    vigiar(combo_Garcon->lineEdit());
}

void Tform_mesas::montarLateral() {
    Panel7 = new QFrame(p_centro);
    Panel7->setObjectName(QStringLiteral("Panel7"));
    Panel7->setFixedWidth(170);
    auto *l = new QVBoxLayout(Panel7);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(4);
    img_fechar = new QPushButton(QStringLiteral("X"), Panel7);
    img_fechar->setObjectName(QStringLiteral("img_fechar"));
    img_fechar->setFixedSize(32, 28);
    img_fechar->setFocusPolicy(Qt::NoFocus);
    connect(img_fechar, &QPushButton::clicked, this, [this] { sair(); });
    l->addWidget(img_fechar, 0, Qt::AlignRight);
    for (const BotaoLateral &b : botoesLaterais()) {
        auto *bt = new QPushButton(b.legendas.join(QLatin1Char('\n')), Panel7);
        const QString tecla = QLatin1String(b.tecla);
        bt->setObjectName(QStringLiteral("bt_") + tecla);
        bt->setFocusPolicy(Qt::NoFocus);
        bt->setMinimumHeight(56);
        bt->setStyleSheet(QStringLiteral("QPushButton{background:#3c6382;color:white;font-weight:bold;}"
                                         "QPushButton:disabled{background:#555;color:#999;}"));
        connect(bt, &QPushButton::clicked, this, [this, tecla] { acionar(tecla); });
        botoes_[tecla] = bt;
        l->addWidget(bt);
    }
    p_touch = new QPushButton(QStringLiteral("Lançamento \nTouch-Screen"), Panel7);
    p_touch->setObjectName(QStringLiteral("p_touch"));
    p_touch->hide();
    connect(p_touch, &QPushButton::clicked, this, [] { dialogos().informacao(QStringLiteral("Módulo em desenvolvimento.")); });
    l->addWidget(p_touch);
    l->addStretch(1);
}

QPushButton *Tform_mesas::Botao(const QString &tecla) const {
    const auto it = botoes_.find(tecla);
    return it == botoes_.end() ? nullptr : it->second;
}

QLabel *Tform_mesas::Tile(const QString &legenda) const {
    for (QLabel *t : tiles)
        if (t->text() == legenda) return t;
    return nullptr;
}

void Tform_mesas::Definir_Acao(const QString &tecla, std::function<void()> acao) { acoes_[tecla] = std::move(acao); }

void Tform_mesas::acionar(const QString &tecla) {
    const auto it = acoes_.find(tecla);
    if (it != acoes_.end() && it->second) {
        it->second();
        return;
    }
    dialogos().informacao(kMsgEmDesenvolvimento);
}

void Tform_mesas::Abrir_Mesa(const QString &Mesa, const QString &Status) {
    bool ok = false;
    const int n = Combo_Mesa->currentText().trimmed().toInt(&ok);
    if (!ok || n < 1 || n > kTotalMesas) return;
    QColor cor;
    if (Status == QLatin1String("1 - ABRIR")) cor = Cor_Estado_Mesa(TEstadoMesa::Aberta);
    else if (Status == QLatin1String("2 - FECHAR")) cor = Cor_Estado_Mesa(TEstadoMesa::Livre);
    else if (Status == QLatin1String("3 - PISCAR")) cor = Cor_Estado_Mesa(TEstadoMesa::Conta);
    else return;
    for (QLabel *t : tiles) {
        if (t->text().contains(Mesa)) {
            pintar(t, cor);
            return;
        }
    }
}

void Tform_mesas::Mesas_Abertas() {
    const auto estados = Estados_Mesas(Ler_Texto_Mesas_Abertas(*Qy_Mesas));
    for (int i = 0; i < kTotalMesas; ++i) pintar(tiles[i], Cor_Estado_Mesa(estados[i]));
    DM2->IBTransaction1.CommitRetaining();
}

void Tform_mesas::Combo_MesaExit() {
    const QString numero = Normalizar_Numero_Mesa(Combo_Mesa->currentText());
    Combo_Mesa->setEditText(numero);
    const int n = numero.toInt();
    if (n >= 1 && n <= kTotalMesas) p_100->setVisible(true);
    Calcular_Total();
}

void Tform_mesas::Calcular_Total() {
    const auto mostrar = [](QLabel *l, const QString &titulo, Currency valor) {
        l->setText(titulo + Texto_Valor(valor));
        l->setToolTip(Texto_Valor(valor));
    };
    mostrar(lb_sub, QStringLiteral("SubTotal R$ "), {});
    mostrar(lb_taxa, QStringLiteral("Tx. Serviço R$ "), {});
    mostrar(lb_total, QStringLiteral("TOTAL R$ "), {});
    Salao().Cd_Pedido_Mesa = 0;

    const TTotaisMesa t = Ler_Totais_Mesa(Combo_Mesa->currentText());
    const QString texto = Combo_Mesa->currentText().trimmed();
    mesaExibida_ = E_Numero(texto) ? Numero_Mesa_000(texto) : QString();
    exibida_ = Resumo_Mesa(t);
    Salao().Cd_Pedido_Mesa = t.cd_pedido;
    if (t.cd_pedido != 0) {
        mostrar(lb_sub, QStringLiteral("SubTotal R$ "), t.sub);
        mostrar(lb_taxa, QStringLiteral("Tx. Serviço R$ "), t.taxa);
        mostrar(lb_total, QStringLiteral("TOTAL R$ "), t.total);
    }

    DBGrid1->setUpdatesEnabled(false);
    DBGrid1->clearContents();
    DBGrid1->setRowCount(static_cast<int>(t.itens.size()));
    const auto celula = [this](int linha, int coluna, const QString &texto, Qt::Alignment alinhamento) {
        auto *it = new QTableWidgetItem(texto);
        it->setTextAlignment(alinhamento | Qt::AlignVCenter);
        DBGrid1->setItem(linha, coluna, it);
    };
    for (int i = 0; i < static_cast<int>(t.itens.size()); ++i) {
        const TItemGradeMesa &item = t.itens[i];
        celula(i, 0, item.codigo, Qt::AlignLeft);
        DBGrid1->item(i, 0)->setData(Qt::UserRole, item.cd_desc);
        celula(i, 1, item.produto, Qt::AlignLeft);
        celula(i, 2, item.autoGarcom, Qt::AlignLeft);
        DBGrid1->item(i, 2)->setToolTip(item.autoGarcom);
        celula(i, 3, Texto_Quantidade(item.qtd), Qt::AlignRight);
        celula(i, 4, Texto_Valor(item.autoUnitario), Qt::AlignRight);
        celula(i, 5, Texto_Valor(item.tx_servico), Qt::AlignRight);
        celula(i, 6, Texto_Valor(item.total), Qt::AlignRight);
    }
    // Items with flavours and extras need two lines, or as many as their text takes.
    alturaLinha_ = t.linhasAltas ? 40 : QFontMetrics(DBGrid1->font()).height() + 4;
    DBGrid1->verticalHeader()->setDefaultSectionSize(alturaLinha_);
    DBGrid1->horizontalHeader()->setFixedHeight(t.linhasAltas ? 20 : DBGrid1->horizontalHeader()->sizeHint().height());
    ajustarColunas();
    ajustarAlturas();
    DBGrid1->setUpdatesEnabled(true);
    if (DBGrid1->rowCount() > 0) {
        DBGrid1->setCurrentCell(DBGrid1->rowCount() - 1, 0);
        DBGrid1->setCurrentCell(0, 0);
    }
}

void Tform_mesas::ajustarColunas() {
    QHeaderView *cabecalho = DBGrid1->horizontalHeader();
    const QFontMetrics medidas(DBGrid1->font());
    // The waiter's column holds the launch time and the waiter's name ("15:11:56 - ANA PAULA",
    // "15:11:56 - SEM GARÇOM") in the grid's own font: as wide as the longest of the table, up to
    // a third of the grid, past which it wraps; the product column takes what the others leave.
    int garcom = medidas.horizontalAdvance(QStringLiteral("00:00:00 - ANA PAULA")) + 10;
    for (int i = 0; i < DBGrid1->rowCount(); ++i)
        if (const QTableWidgetItem *it = DBGrid1->item(i, 2)) garcom = std::max(garcom, medidas.horizontalAdvance(it->text()) + 10);
    garcom = std::min(garcom, std::max(DBGrid1->viewport()->width() / 3, 200));
    const int larguras[] = {70, 0, garcom, 60, 100, 80, 90};
    for (int c = 0; c < 7; ++c)
        // Nor narrower than its title.
        if (larguras[c] > 0) cabecalho->resizeSection(c, std::max(larguras[c], cabecalho->sectionSizeHint(c)));
}

void Tform_mesas::ajustarAlturas() {
    // Only the product and the waiter wrap; each measured in its column's width.
    QStyleOptionViewItem opcao;
    opcao.font = DBGrid1->font();
    for (int i = 0; i < DBGrid1->rowCount(); ++i) {
        int altura = alturaLinha_;
        for (int coluna : {1, 2}) {
            opcao.rect = QRect(0, 0, DBGrid1->columnWidth(coluna), 0);
            altura = std::max(altura, DBGrid1->itemDelegate()->sizeHint(opcao, DBGrid1->model()->index(i, coluna)).height());
        }
        DBGrid1->setRowHeight(i, altura);
    }
}

void Tform_mesas::carregarGarcons() {
    combo_Garcon->clear();
    combo_Garcon->setEditText(QString());
    if (Ler_Ini(Ini_Configuracoes(), kIni_GARCOM_MESA) != QLatin1String("CODIGO"))
        return;
    try {
        auto q = DM2->Nova_Consulta();
        q->SetSQL(QStringLiteral("select reduzido from funcionarios where funcao='GARCOM' order by reduzido"));
        q->Open();
        for (q->First(); !q->Eof(); q->Next()) combo_Garcon->addItem(q->Fields(0).AsString().trimmed());
        if (combo_Garcon->count() > 0) combo_Garcon->setCurrentIndex(0);
    } catch (const ErroBanco &) {
        // An empty list leaves the box to be typed in.
    }
}

void Tform_mesas::FormShow() {
    TIniFile &ini = Ini_Configuracoes();
    const bool unitario = !Ini_Desligada(ini, kIni_HABILITAR_UNITARIO_MESAS);
    edit_Unitario->setEnabled(unitario);
    edit_Unitario->setStyleSheet(unitario ? QStringLiteral("background:#FFFFD2;color:black;") : QStringLiteral("background:#D4D4D4;color:black;"));
    QFont fg = DBGrid1->font();
    fg.setPointSize(13);
    DBGrid1->setFont(fg);
    DBGrid1->verticalHeader()->setDefaultSectionSize(QFontMetrics(fg).height() + 4);
    if (Tform_sombra *s = Sombra(2)) s->hide();
    const bool mesa = Ini_Ligada(ini, kIni_LABEL_MESAS);
    Salao().Titulo_Mesa = mesa ? QStringLiteral("MESA") : QStringLiteral("CARTÃO");
    Salao().Rotulo_Mesa = mesa ? QStringLiteral("da MESA") : QStringLiteral("do CARTÃO");
    lb_descricao->setText(Variaveis().empresa.var_empresa_fantasia);
    carregarGarcons();
    const bool senha = Ler_Ini(ini, kIni_GARCOM_MESA) == QLatin1String("SENHA");
    edit_senha->setGeometry(combo_Garcon->rect());
    edit_senha->setVisible(senha);
    edit_senha->clear();
    digitacao_.Marcar();
    Timer3->SetEnabled(true);
}

void Tform_mesas::showEvent(QShowEvent *e) {
    QWidget *janela = parentWidget() ? parentWidget()->window() : nullptr;
    const QSize tamanho = janela && janela->width() >= kLarguraCentro ? janela->size() : QSize(kLarguraCentro, kAlturaCentro);
    if (size() != tamanho) resize(tamanho);
    if (janela && janela->width() >= kLarguraCentro) move(janela->geometry().topLeft());
    QDialog::showEvent(e);
    FormShow();
    centralizar();
}

void Tform_mesas::resizeEvent(QResizeEvent *e) {
    QDialog::resizeEvent(e);
    centralizar();
}

void Tform_mesas::centralizar() {
    QWidget *janela = parentWidget() ? parentWidget()->window() : this;
    const int topo = std::max(0, top_centro(std::min(janela->height(), height()), kAlturaCentro));
    const int esquerda = std::max(0, left_centro(std::min(janela->width(), width()), kLarguraCentro));
    p_centro->move(esquerda, topo);
    p_centro->setVisible(true);
    Combo_Mesa->setFocus();
}

void Tform_mesas::clicarMesa(const QString &legenda) {
    Combo_Mesa->setEditText(legenda);
    Combo_MesaExit();
    edit_Codigo->setFocus();
}

bool Tform_mesas::FormKeyDown(QKeyEvent *e) {
    const bool ctrl = e->modifiers() & Qt::ControlModifier;
    const int k = e->key();
    if (ctrl && k == Qt::Key_B) {
        if (Ler_Balanca) Ler_Balanca();
        return true;
    }
    if (ctrl && k == Qt::Key_G) {
        Abrir_Gaveta();
        return true;
    }
    if (k == Qt::Key_Escape) {
        sair();
        return true;
    }
    for (const Atalho &a : kAtalhos) {
        if (a.tecla != k || a.ctrl != ctrl) continue;
        QPushButton *b = Botao(QLatin1String(a.botao));
        if (b && b->isEnabled()) acionar(QLatin1String(a.nome));
        return true;
    }
    return false;
}

void Tform_mesas::sair() {
    if (!digitacao_.Pode_Descartar()) return;
    // The map lives on for the next opening: what was dropped must not come back there.
    if (digitacao_.Pendente()) limparEntrada();
    Salao().Valor_Taxa_Servico = Currency{};
    reject();
}

void Tform_mesas::limparEntrada() {
    edit_Codigo->clear();
    edit_obs->clear();
    edit_Qtd->setText(QStringLiteral("1"));
    edit_Unitario->setText(QStringLiteral("0,00"));
    lb_descricao->setText(Variaveis().empresa.var_empresa_fantasia);
    digitacao_.Marcar();
}

bool Tform_mesas::Recusar_Quantidade_Mesa() { return Recusar_Quantidade_Invalida({{edit_Qtd, QStringLiteral("QUANT.")}}) != nullptr; }

void Tform_mesas::filtrarTecla(QObject *o, QKeyEvent *e, bool *consumida) {
    *consumida = false;
    const bool numerica = o == Combo_Mesa || o == Combo_Mesa->lineEdit() || o == edit_Qtd || o == edit_Unitario;
    if (!numerica) return;
    *consumida = Tecla_Valor(qobject_cast<QLineEdit *>(o == Combo_Mesa ? Combo_Mesa->lineEdit() : o), e);
}

bool Tform_mesas::eventFilter(QObject *o, QEvent *e) {
    // The number box's focus is the combo's own (its line edit passes focus to it): leaving
    // either one reads the table typed.
    const bool caixaMesa = o == Combo_Mesa || o == Combo_Mesa->lineEdit();
    // The show's late focus into the number box stands down once the operator types or clicks
    // here: on a busy machine it fired after the first keys and took the focus back from the box
    // their Enter had moved to, so the next keys landed in the number box.
    if ((e->type() == QEvent::KeyPress || e->type() == QEvent::MouseButtonPress) && Timer3 && Timer3->Enabled())
        Timer3->SetEnabled(false);
    if (e->type() == QEvent::FocusOut && caixaMesa && criado_) {
        selecionarAoSoltar_ = false;
        if (Saida_Pelo_Operador(*e)) Combo_MesaExit();
        return false;
    }
    if (e->type() == QEvent::FocusIn && caixaMesa) {
        QTimer::singleShot(0, Combo_Mesa->lineEdit(), &QLineEdit::selectAll);
        selecionarAoSoltar_ = true;
        return false;
    }
    // Entering the box by the mouse selects the number too. The click's press puts the cursor
    // where it lands, and under a window manager the focus (and the selection above) may come
    // before the press: the release of the click that entered selects the number again, unless
    // the operator dragged over part of it.
    if (caixaMesa && selecionarAoSoltar_) {
        if (e->type() == QEvent::KeyPress) {
            selecionarAoSoltar_ = false;
        } else if (e->type() == QEvent::MouseButtonRelease) {
            selecionarAoSoltar_ = false;
            QLineEdit *caixa = Combo_Mesa->lineEdit();
            QTimer::singleShot(0, caixa, [caixa] {
                if (!caixa->hasSelectedText()) caixa->selectAll();
            });
            return false;
        }
    }
    if (e->type() != QEvent::KeyPress) return QDialog::eventFilter(o, e);
    auto *k = static_cast<QKeyEvent *>(e);
    if (FormKeyDown(k)) return true;
    if (k->key() == Qt::Key_Delete && o == DBGrid1) {
        DBGrid1KeyDown();
        return true;
    }
    if (ehEnter(k->key()) && (o == combo_Garcon || o == combo_Garcon->lineEdit())) {
        // The launch leaves the focus where it belongs (the number box, or the box refused).
        combo_GarconKeyDown();
        return true;
    }
    if (ehEnter(k->key())) {
        if (o == edit_Codigo) {
            edit_CodigoKeyDown();  // moves the focus itself
            return true;
        }
        if (o == Combo_Mesa || o == Combo_Mesa->lineEdit()) {
            // No number, no table for a product to go onto: an Enter here is one more than the
            // closing before took, and it keeps the box for the next table's number.
            if (Combo_Mesa->currentText().trimmed().isEmpty()) return true;
            if (E_Numero(Combo_Mesa->currentText())) Combo_Mesa->setEditText(Numero_Mesa_000(Combo_Mesa->currentText()));
            Combo_Mesa->lineEdit()->selectAll();
        }
        // A bar code read into the quantity stays there, refused, until a quantity is typed.
        if (o == edit_Qtd && Recusar_Quantidade_Mesa()) return true;
        focusNextChild();
        return true;
    }
    bool consumida = false;
    filtrarTecla(o, k, &consumida);
    return consumida;
}

void Tform_mesas::redesenharMesa(const TResumoMesa &agora) {
    const bool estavaAberta = exibida_.cd_pedido != 0;
    const QString mesa = mesaExibida_;
    Calcular_Total();
    if (agora.cd_pedido == 0 && estavaAberta) Abrir_Mesa(mesa, QStringLiteral("2 - FECHAR"));
    else if (agora.cd_pedido != 0 && !estavaAberta) Abrir_Mesa(mesa, QStringLiteral("1 - ABRIR"));
}

void Tform_mesas::relerMesaExibida() {
    if (!isVisible() || !isActiveWindow() || mesaExibida_.isEmpty()) return;
    // A number being typed is read when its box is left.
    const QString texto = Combo_Mesa->currentText().trimmed();
    if (!E_Numero(texto) || Numero_Mesa_000(texto) != mesaExibida_) return;
    const TResumoMesa agora = Ler_Resumo_Mesa(mesaExibida_);
    if (agora != exibida_) redesenharMesa(agora);
}

void Tform_mesas::changeEvent(QEvent *e) {
    QDialog::changeEvent(e);
    if (e->type() != QEvent::ActivationChange || !isActiveWindow() || !criado_) return;
    QTimer::singleShot(0, this, [this] {
        try {
            relerMesaExibida();
        } catch (const ErroBanco &) {
            // The grid stays as it was; choosing the table or its next command reads it again.
        }
    });
}

void Tform_mesas::keyPressEvent(QKeyEvent *e) {
    if (FormKeyDown(e)) return;
    if (ehEnter(e->key())) {
        focusNextChild();
        return;
    }
    QDialog::keyPressEvent(e);
}

Tform_mesas *Form_Mesas(QWidget *pai) {
    if (!g_mesas) g_mesas = new Tform_mesas(pai);
    return g_mesas;
}

Tform_mesas *Form_Mesas_Existente() { return g_mesas; }

void Liberar_Form_Mesas() {
    delete g_mesas.data();
    Liberar_Form_Progresso();
}
