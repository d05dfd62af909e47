/*
 * Builds the main window and drives it from creation to the end of the start-up. The constructor
 * creates the start-up object, lays out the widgets, attaches the navigation, registers callbacks
 * for company and settings saves, and leaves the window disabled. FormCreate must succeed before
 * the window is shown; the first show then queues FormShow, which starts a one-shot timer when the
 * start-up asked for it. That timer's handler enables the window, runs the post-start gate and
 * emits inicioConcluido if the gate passes. The start-up's TEstadoTela and the global variables
 * hold the state, and aplicarEstado copies both into the widgets.
 */
#include "shell/principal/unit_principal.h"

#include "shell/principal/navegacao.h"
#include "shell/banco/modo_nuvem.h"
#include "shell/banco/nuvem.h"
#include "shell/registro/sql_pendente.h"
#include "shell/principal/registro_telas.h"
#include "shell/registro/empresa.h"
#include "shell/comum/catalogo_ini.h"
#include "shell/comum/variaveis_globais.h"

#include <algorithm>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QTimer>

namespace {
// The size the fixed geometry in montarTela is written for. resizeEvent recomputes whatever
// depends on the real width and height.
constexpr int kLarguraProjeto = 1500;
constexpr int kAlturaProjeto = 768;

// The # selectors match object names, so a widget renamed in montarTela or montarPainel loses its
// look without any error. The bloco:disabled rule is what greys a tile that has been disabled.
const char *kEstiloTela =
    "Tform_principal{background:qlineargradient(x1:0,y1:0,x2:0,y2:1,stop:0 #2b2b2b,stop:1 #151515);}"
    "QPushButton#botao{background:#7b1f1f;color:white;border:none;border-radius:4px;font:bold 12pt 'Liberation Sans';}"
    "QPushButton#botao:hover{background:#9c2a2a;}"
    "QFrame#painel{background:rgba(255,255,255,20);border-radius:6px;}"
    "QFrame#bloco{background:#f4f1ec;border-radius:4px;}"
    "QFrame#bloco:disabled{background:#bdbdbd;}"
    "QLabel#titulo_bloco{color:#7b1f1f;font:bold 11pt 'Liberation Sans';}"
    "QLabel#sub_bloco{color:#555;font:8pt 'Liberation Sans';}"
    "QLabel#icone_bloco{background:#7b1f1f;color:white;border-radius:4px;font:bold 16pt 'Liberation Sans';}";

// Each cell is a title and an optional subtitle. montarPainel reads exactly three cells per row
// and has positions for six rows, so this table fills the panel. The navigation looks tiles up by
// title (Entradas), so check its callers before changing a text, trailing blanks included.
const std::vector<std::vector<std::pair<QString, QString>>> kPainelFood = {
    {{"ABRIR CAIXA", ""}, {"DELIVERY", "Digitar / Gerenciar pedidos do delivery"}, {"CADASTRO DE PRODUTOS", ""}},
    {{"FECHAR CAIXA", ""}, {"BALCÃO", ""}, {"CADASTRO DE BAIRROS", "Cadastrar taxa de entrega por bairro"}},
    {{"MOVIMENTO DO CAIXA", ""}, {"MESAS", ""}, {"CADASTRO DE CLIENTES", ""}},
    {{"FUNDO CAIXA / SANGRIA /", "DESPESAS"}, {"PEDIDOS DELIVERY", ""}, {"CADASTRO DE PIZZA", ""}},
    {{"CONFIGURAÇÕES DO SISTEMA", ""}, {"COMANDA", ""}, {"ENCERRAR MOVIMENTO ", "Finalizar expediente"}},
    {{"MANUAIS E DOWNLOADS", ""}, {"NOTA FISCAL ELETRÔNICA ", ""}, {"HISTÓRICO ATUALIZAÇÃO", ""}},
};

// Five rows, so the sixth row position of the panel stays empty. There is no MESAS tile here,
// which means lb_mesas always points into the food panel.
const std::vector<std::vector<std::pair<QString, QString>>> kPainelStore = {
    {{"ABRIR CAIXA", ""}, {"ORÇAMENTO", ""}, {"CADASTRO DE PRODUTOS", ""}},
    {{"FECHAR CAIXA", ""}, {"PDV", ""}, {"CADASTRO DE BAIRROS", "Cadastrar taxa de entrega por bairro"}},
    {{"MOVIMENTO DO CAIXA", ""}, {"PEDIDO DE VENDA", ""}, {"CADASTRO DE CLIENTES", ""}},
    {{"FUNDO CAIXA / SANGRIA /", "DESPESAS"}, {"NOTA FISCAL ELETRÔNICA ", ""}, {"MANUAIS E DOWNLOADS", ""}},
    {{"CONFIGURAÇÕES DO SISTEMA", ""}, {"HISTÓRICO ATUALIZAÇÃO", ""}, {"ENCERRAR MOVIMENTO ", "Finalizar expediente"}},
};
} // namespace

Tform_principal::Tform_principal(TDM2 &dm, TServicosInicio servicos) : QWidget(nullptr), dm_(dm) {
    setObjectName(QStringLiteral("form_principal"));
    setWindowTitle(QStringLiteral("VelkaroFood"));
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_StyledBackground);
    // componentes_ is declared before inicio_ in the class, so it is built earlier and destroyed
    // later than the start-up object that receives it. Keep that member order.
    inicio_ = std::make_unique<TInicializacao>(dm_, componentes_, std::move(servicos));
    montarTela();
    timer_sleep_quenzo = new QTimer(this);
    timer_sleep_quenzo->setInterval(1000);
    // Fires once, one second after FormShow starts it, so the gate runs on a window that has
    // already been painted with its state.
    timer_sleep_quenzo->setSingleShot(true);
    connect(timer_sleep_quenzo, &QTimer::timeout, this, &Tform_principal::timer_sleep_quenzoTimer);
    // The cloud comes and goes under the scheduler, the writers and the cloud tool: the line
    // follows it, and the outbox's count, every few seconds.
    timer_estado_nuvem = new QTimer(this);
    timer_estado_nuvem->setObjectName(QStringLiteral("timer_estado_nuvem"));
    timer_estado_nuvem->setInterval(3000);
    connect(timer_estado_nuvem, &QTimer::timeout, this, &Tform_principal::atualizarEstadoNuvem);
    // The post-start gate enables the window.
    setEnabled(false);
    // Attached after montarTela, because the buttons and tiles it works on must already exist.
    Anexar_Navegacao(*this);
    // The company data screen changes the company lines at once.
    ouvinteEmpresa_ = Ao_Alterar_Empresa([this] {
        // The new texts go into the start-up's state and not straight into the labels:
        // aplicarEstado reads them from there, and the next call would otherwise bring the old
        // company back. Salvar_Dados_Empresa has already replaced the variables when it calls
        // this.
        inicio_->tela().lb_fantasia = Rotulo_Fantasia(Variaveis().empresa);
        inicio_->tela().lb_endereco = Rotulo_Endereco(Variaveis().empresa);
        aplicarEstado();
    });
    // A settings save switches the edition, the module label and the scale at once.
    Servicos_Principal().Aplicar_Configuracao = [this] {
        TVarPrincipal &p = Variaveis().principal;
        const QString software = Ler_Ini(Ini_Configuracoes(), kIni_SOFTWARE);
        // The condition groups as (Edicao_Food or Modo_Revenda), so with Modo_Revenda set the
        // edition is VELKAROFOOD whatever the settings file says.
        p.Edicao_Software = Edicao_Food(software) || p.Modo_Revenda ? QStringLiteral("VELKAROFOOD") : QStringLiteral("VELKAROSTORE");
        const bool food = p.Edicao_Software != QLatin1String("VELKAROSTORE");
        p.Painel_Centro = food ? QStringLiteral("p_centro_food") : QStringLiteral("p_centro_store");
        // A reference, not a copy: the changes must land in the start-up's own state for
        // aplicarEstado to see them. For the caption, a value other than "1" gives CARTÕES.
        TEstadoTela &t = inicio_->tela();
        t.indicador_ifood = food;
        t.lb_mesas = Ler_Ini(Ini_Configuracoes(), kIni_LABEL_MESAS) == QLatin1String("1") ? QStringLiteral("MESAS") : QStringLiteral("CARTÕES");
        aplicarEstado();
    };
    Servicos_Principal().Configurar_Balanca = [this] {
        TZARuBAL &b = componentes_.ZARuBAL1;
        if (Configurar_Balanca(Ini_Configuracoes(), b)) return;
        // No scale chosen any more: the holder follows; other unreadable values leave it.
        if (Ler_Ini_Inteiro(Ini_Configuracoes(), kIni_BALANCA) == 0) {
            b.Ativo = false;
            b.Modelo = 0;
        }
    };
}

Tform_principal::~Tform_principal() {
    // The listener captures this window and sits in a list that outlives it, so a company save
    // after the window is gone would call into a destroyed object.
    Remover_Ouvinte_Empresa(ouvinteEmpresa_);
    // Resets the whole service table, not just the two functions set in the constructor, since
    // those capture this window as well.
    Servicos_Principal() = TServicosPrincipal{};
}

// Builds one edition's panel and returns it hidden; aplicarEstado later shows one of the two. Qt's
// parent chain owns the panel, its tiles and their labels. A table with more than six rows, or a
// row with fewer than three cells, would read past the end of an array.
QFrame *Tform_principal::montarPainel(const char *nome, const std::vector<std::vector<std::pair<QString, QString>>> &linhas) {
    auto *painel = new QFrame(this);
    painel->setObjectName(QStringLiteral("painel"));
    painel->setProperty("nome", QString::fromLatin1(nome));
    painel->setFixedSize(875, 446);
    const int esquerda[] = {16, 305, 592};
    const int topo[] = {13, 85, 157, 229, 301, 373};
    // Row l and column c pick the corner from the two arrays: row 1, column 2 lands at 592, 85. A
    // tile is 273 by 57, so the last one ends at 865, 430, inside the 875 by 446 panel.
    for (size_t l = 0; l < linhas.size(); ++l) {
        for (size_t c = 0; c < 3; ++c) {
            const auto &[titulo, sub] = linhas[l][c];
            auto *bloco = new QFrame(painel);
            bloco->setObjectName(QStringLiteral("bloco"));
            bloco->setGeometry(esquerda[c], topo[l], 273, 57);
            auto *icone = new QLabel(titulo.left(1), bloco);
            icone->setObjectName(QStringLiteral("icone_bloco"));
            icone->setAlignment(Qt::AlignCenter);
            icone->setGeometry(6, 6, 45, 45);
            auto *rotulo = new QLabel(titulo, bloco);
            rotulo->setObjectName(QStringLiteral("titulo_bloco"));
            // Without a subtitle the title takes the icon's full height, 6 to 51. With one it
            // shrinks to 4 to 32, leaving room for the second line, which starts at 30.
            rotulo->setGeometry(60, sub.isEmpty() ? 6 : 4, 208, sub.isEmpty() ? 45 : 28);
            rotulo->setWordWrap(true);
            if (!sub.isEmpty()) {
                auto *s = new QLabel(sub, bloco);
                s->setObjectName(QStringLiteral("sub_bloco"));
                s->setGeometry(60, 30, 208, 22);
            }
            // Keeps the caption label of this tile, because aplicarEstado rewrites it as MESAS or
            // CARTÕES according to the settings.
            if (titulo == QLatin1String("MESAS")) lb_mesas = rotulo;
        }
    }
    painel->hide();
    return painel;
}

void Tform_principal::montarTela() {
    setStyleSheet(QString::fromLatin1(kEstiloTela));
    // The window is still hidden, so Qt holds the resize event back until just before the show. By
    // then every widget that resizeEvent touches exists.
    resize(kLarguraProjeto, kAlturaProjeto);

    auto *barra = new QFrame(this);
    barra->setObjectName(QStringLiteral("barra_titulo"));
    barra->setStyleSheet(QStringLiteral("background:#0d0d0d;"));
    barra->setGeometry(0, 0, kLarguraProjeto, 23);
    lb_software = new QLabel(this);
    lb_software->setObjectName(QStringLiteral("lb_software"));
    lb_software->setGeometry(8, 0, 1200, 23);
    lb_software->setStyleSheet(QStringLiteral("font:9pt 'Liberation Sans';color:#ddd;"));

    logomarca = new QLabel(QStringLiteral("VelkaroFood"), this);
    logomarca->setGeometry(24, 40, 360, 90);
    logomarca->setStyleSheet(QStringLiteral("font:bold 34pt 'Liberation Sans';color:#e8c07a;"));
    img_velkaro = new QLabel(this);
    img_velkaro->setGeometry(0, 43, kLarguraProjeto, 4);
    img_velkaro->setStyleSheet(QStringLiteral("background:#7b1f1f;"));
    // Puts the stripe behind its siblings, so it cannot cover the logo it crosses.
    img_velkaro->lower();
    // The banner of a 1024-pixel-wide screen.
    img_1024x768 = new QLabel(this);
    img_1024x768->setGeometry(0, 29, 1000, 4);
    img_1024x768->setStyleSheet(QStringLiteral("background:#7b1f1f;"));
    img_1024x768->hide();
    img_1024x768->lower();
    lb_status = new QLabel(QStringLiteral("ifood loja fechada"), this);
    lb_status->setObjectName(QStringLiteral("lb_status"));
    // Wide enough for the longest state ("ifood desligado: sem credenciais"), against the right edge.
    lb_status->setGeometry(1140, 60, 340, 30);
    lb_status->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lb_status->setStyleSheet(QStringLiteral("font:bold 11pt 'Liberation Sans';color:#ea1d2c;"));
    lb_sem_internet = new QLabel(QStringLiteral("Sem internet"), this);
    lb_sem_internet->setGeometry(1260, 95, 220, 30);
    lb_sem_internet->setStyleSheet(QStringLiteral("font:bold 11pt 'Liberation Sans';color:#ffb300;"));
    lb_sem_internet->hide();
    lb_nuvem = new QLabel(this);
    lb_nuvem->setObjectName(QStringLiteral("lb_nuvem"));
    lb_nuvem->setGeometry(kLarguraProjeto - 820, 122, 800, 24);
    lb_nuvem->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lb_nuvem->setStyleSheet(QStringLiteral("font:bold 10pt 'Liberation Sans';color:#ffb300;"));
    lb_nuvem->hide();

    const QStringList legendas = {"Cadastros (1)", "Caixa (2)",   "Financeiro (3)", "Atendimento (4)", "Pedidos (5)",
                                  "Relatórios (6)", "Sistema (7)", "Login (8)",      "Encerrar (9)"};
    for (const QString &l : legendas) {
        auto *b = new QPushButton(l, this);
        b->setObjectName(QStringLiteral("botao"));
        // A button without focus cannot be pressed with the space bar, and a click on it leaves
        // the keyboard focus where it was.
        b->setFocusPolicy(Qt::NoFocus);
        botoes.push_back(b);
    }
    // Wired by position: the closing button has to stay last in legendas. It calls close(), so the
    // window still receives a close event that can be refused.
    connect(botoes.back(), &QPushButton::clicked, this, &QWidget::close);

    lb_suporte = new QLabel(this);
    lb_suporte->setStyleSheet(QStringLiteral("font:bold 10pt 'Liberation Sans';color:#e8c07a;"));
    p_centro_food = montarPainel("p_centro_food", kPainelFood);
    p_centro_store = montarPainel("p_centro_store", kPainelStore);

    auto *rodape = new QFrame(this);
    rodape->setObjectName(QStringLiteral("rodape"));
    rodape->setStyleSheet(QStringLiteral("background:#0d0d0d;"));
    rodape->setProperty("rodape", true);
    lb_user = new QLabel(this);
    lb_fantasia = new QLabel(this);
    lb_endereco = new QLabel(this);
    for (QLabel *l : {lb_user, lb_fantasia, lb_endereco}) l->setStyleSheet(QStringLiteral("font:10pt 'Liberation Sans';color:white;"));
    // Both company lines stay hidden until aplicarEstado has a text for them.
    lb_fantasia->hide();
    lb_endereco->hide();
}

void Tform_principal::resizeEvent(QResizeEvent *e) {
    const int w = width(), h = height();
    // The centre panel, the logo and the banners follow the window's centring rule; the bars
    // and the button row keep their design heights and span the width.
    const TLayoutPrincipal l =
        Layout_Redimensionar(w, h, p_centro_food->width(), p_centro_food->height(), logomarca->width(), img_velkaro->width(),
                             img_1024x768->width());
    // Both panels have the same fixed size, so the position computed from the food panel fits the
    // store panel too.
    for (QFrame *p : {p_centro_food, p_centro_store}) p->move(l.painel_left, l.painel_top);
    logomarca->move(l.logo_left, logomarca->y());
    img_velkaro->move(img_velkaro->x(), l.img_velkaro_top);
    img_1024x768->move(img_1024x768->x(), l.img_1024_top);
    // The visibility is optional: when the layout rule gives none, the banner keeps its present
    // state.
    if (l.img_velkaro_visivel) {
        img_velkaro->setVisible(*l.img_velkaro_visivel);
        if (*l.img_velkaro_visivel) img_velkaro->move(l.img_velkaro_left, l.img_velkaro_top);
    }
    if (l.img_1024_visivel) {
        img_1024x768->setVisible(*l.img_1024_visivel);
        if (*l.img_1024_visivel) img_1024x768->move(l.img_1024_left, l.img_1024_top);
    }

    // Found by the object name given in montarTela. The two must match, because the result is used
    // without a null check.
    findChild<QFrame *>(QStringLiteral("barra_titulo"))->setGeometry(0, 0, w, 23);
    lb_software->setGeometry(8, 0, w - 16, 23);
    lb_status->move(w - 20 - lb_status->width(), 60);
    lb_sem_internet->move(w - 240, 95);
    // Right-aligned across the width: the longest state (a server's name and the waiting count)
    // must not be cut on a 1366-pixel screen.
    lb_nuvem->setGeometry(20, 122, std::max(0, w - 40), 24);
    // The row keeps its design width where the screen has room and narrows to fit a smaller one
    // (1366 pixels, the usual store screen), never running off either edge.
    const int n = static_cast<int>(botoes.size());
    const int espaco = 8, margem = 8;
    // With nine buttons at 1366 pixels this is (1366 - 16 - 64) / 9 = 142 each, 1342 in total,
    // starting at x = 12. At 1500 the quotient is 157 and the upper limit of 150 applies, so the
    // row is 1414 wide and starts at 43.
    const int larguraBotao = std::clamp((w - 2 * margem - (n - 1) * espaco) / std::max(n, 1), 60, 150);
    const int total = n * larguraBotao + (n - 1) * espaco;
    int x = std::max(0, (w - total) / 2);
    for (QPushButton *b : botoes) {
        b->setGeometry(x, 152, larguraBotao, 56);
        x += larguraBotao + espaco;
    }
    lb_suporte->setGeometry((w - total) / 2, 214, total, 24);
    auto *rodape = findChild<QFrame *>(QStringLiteral("rodape"));
    rodape->setGeometry(0, h - 64, w, 64);
    // The footer labels are siblings of this bar, not its children, so the bar must lie below them
    // in the stacking order to leave them visible.
    rodape->lower();
    lb_user->setGeometry(16, h - 60, 400, 26);
    lb_fantasia->setGeometry(16, h - 32, w / 2 - 16, 26);
    lb_endereco->setGeometry(w / 2, h - 32, w / 2 - 16, 26);
    QWidget::resizeEvent(e);
}

// On false the widgets are left without the start-up's state, and the caller must end the program
// instead of showing the window.
bool Tform_principal::FormCreate() {
    const bool ok = inicio_->Criar();
    if (ok) aplicarEstado();
    return ok;
}

void Tform_principal::showEvent(QShowEvent *e) {
    QWidget::showEvent(e);
    // A window that is hidden and shown again gets another show event; the flag keeps the start-up
    // from running a second time.
    if (!mostrado_) {
        mostrado_ = true;
        // The show's work runs once the window is on screen, as the window system's show
        // event came after the window was drawn.
        QTimer::singleShot(0, this, &Tform_principal::FormShow);
    }
}

// The start-up's show step runs first because it can change the state that aplicarEstado then
// displays. The cloud line is filled directly, as its timer first fires three seconds later.
void Tform_principal::FormShow() {
    inicio_->Mostrar();
    aplicarEstado();
    atualizarEstadoNuvem();
    timer_estado_nuvem->start();
    // If the start-up did not arm the timer, it is not started here, and the window stays disabled
    // because the timer's handler is what enables it.
    if (inicio_->tela().temporizador_armado) timer_sleep_quenzo->start();
}

// Copies the whole state each time, so it can be called again after any change to the start-up's
// state or the global variables.
void Tform_principal::aplicarEstado() {
    const TEstadoTela &t = inicio_->tela();
    const TVariaveis &v = Variaveis();
    lb_sem_internet->setVisible(t.sem_internet);
    lb_fantasia->setText(t.lb_fantasia);
    lb_endereco->setText(t.lb_endereco);
    lb_fantasia->setVisible(!t.lb_fantasia.isEmpty());
    lb_endereco->setVisible(!t.lb_endereco.isEmpty());
    lb_suporte->setText(v.principal.Suporte);
    // The status line follows the business day as it is now: the start's snapshot would bring
    // back "MOVIMENTO FECHADO" when a settings or company save re-applies the window's state
    // after the day was opened in this run.
    lb_software->setText(v.principal.Texto_Status.isEmpty()
                             ? t.lb_software
                             : v.principal.Texto_Status + QStringLiteral("  - IP: ") + v.principal.IP_Estacao);
    if (lb_mesas) lb_mesas->setText(t.lb_mesas);
    // Whatever is not "p_centro_store", an empty name included, counts as food, so exactly one of
    // the two panels is made visible below.
    const bool food = v.principal.Painel_Centro != QLatin1String("p_centro_store");
    lb_status->setVisible(food && t.indicador_ifood);
    // A logo image takes precedence; the edition's name is written when no image path is set.
    if (!t.logomarca.isEmpty()) logomarca->setPixmap(QPixmap(t.logomarca));
    else logomarca->setText(food ? QStringLiteral("VelkaroFood") : QStringLiteral("VelkaroSTORE"));
    p_centro_food->setVisible(food);
    p_centro_store->setVisible(!food);
}

void Tform_principal::atualizarEstadoNuvem() {
    // A store without the cloud has no line: the outbox is not counted every few seconds for it.
    const QString texto = Modo_Nuvem().Nivel_Replicacao < 2 ? QString() : Texto_Estado_Nuvem(std::max(0, Contar_SQL_Pendente()));
    // Skips the restyling when nothing changed since the last tick. A store without the cloud
    // compares empty with empty and its line stays hidden.
    if (texto == lb_nuvem->text()) return;
    // The colour depends on the wording of Texto_Estado_Nuvem: a text that stops starting with
    // these words turns the line from green to amber.
    const bool conectada = texto.startsWith(QLatin1String("Nuvem conectada"));
    lb_nuvem->setStyleSheet(conectada ? QStringLiteral("font:bold 10pt 'Liberation Sans';color:#8bc34a;")
                                      : QStringLiteral("font:bold 10pt 'Liberation Sans';color:#ffb300;"));
    lb_nuvem->setText(texto);
    lb_nuvem->setToolTip(texto);
    lb_nuvem->setVisible(!texto.isEmpty());
}

void Tform_principal::timer_sleep_quenzoTimer() {
    timer_sleep_quenzo->stop();
    setEnabled(true);
    // The login, then the cash opening and the counter sale; false: the program ends.
    if (!Portao_Inicio_Principal(*this)) return;
    // Set before the signal, so a slot that asks Inicio_Concluido() already gets true.
    concluido_ = true;
    Q_EMIT inicioConcluido();
}

void Tform_principal::Trazer_Para_Frente() {
    // Done just for a minimised window, because showNormal would also take a window out of its
    // maximised or full-screen state.
    if (isMinimized()) showNormal();
    show();
    raise();
    activateWindow();
}
