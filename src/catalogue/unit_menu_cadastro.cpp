/*
 * Draws the two register menus and opens the screen behind each entry by its class name through
 * Registro_Telas. The main menu builds its labels from one table into Entradas, and eventFilter
 * uses that list to turn a mouse release into a call of the entry's method; the digit keys call
 * the same methods, so checks on permission, edition or connection sit in the methods themselves.
 * Most of these go through abrir, which makes the menu transparent until the register returns. The
 * pizza menu uses ordinary buttons and stays in view, with an overlay for two of its screens.
 * FormShow refreshes what depends on settings or on the user.
 */
#include "catalogue/unit_menu_cadastro.h"

#include "shell/comum/catalogo_ini.h"
#include "shell/comum/dialogos.h"
#include "shell/comum/servicos_sistema.h"
#include "shell/comum/variaveis_globais.h"
#include "shell/controles/unit_sombra.h"
#include "shell/operadores/usuarios.h"
#include "shell/principal/politica_excecoes.h"
#include "shell/principal/registro_telas.h"

#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

namespace {

// Paints an entry's picture in memory: a 34-pixel rounded square, one pixel in from the edges of a
// transparent 36-pixel pixmap, with the letter centred in white.
QPixmap icone(const QColor &cor, const QString &letra) {
    QPixmap p(36, 36);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setBrush(cor);
    g.setPen(Qt::NoPen);
    g.drawRoundedRect(1, 1, 34, 34, 7, 7);
    g.setPen(Qt::white);
    g.setFont(QFont(QStringLiteral("Liberation Sans"), 13, QFont::Bold));
    g.drawText(QRect(0, 0, 36, 36), Qt::AlignCenter, letra);
    return p;
}

// Makes the close label but does not connect it: the caller must install its event filter and
// handle the mouse release.
QLabel *fechar(QWidget *pai, int x) {
    auto *l = new QLabel(QStringLiteral("X"), pai);
    l->setObjectName(QStringLiteral("img_fechar"));
    l->setGeometry(x, 6, 30, 28);
    l->setAlignment(Qt::AlignCenter);
    l->setCursor(Qt::PointingHandCursor);
    l->setStyleSheet(QStringLiteral("color:white;font:bold 14pt 'Liberation Sans';"));
    return l;
}

// The width leaves room for the close label: in a window 620 wide the text ends at 12 + 560 = 572,
// and the close label starts at 580.
QLabel *cabecalho(QWidget *pai, int largura) {
    auto *l = new QLabel(pai);
    l->setObjectName(QStringLiteral("lb_software"));
    l->setGeometry(12, 6, largura - 60, 28);
    l->setStyleSheet(QStringLiteral("color:white;font:9pt 'Liberation Sans';"));
    return l;
}

// The main window's centre panel now in use (the menus open over it; the promotions screen
// hides it too).
QWidget *painelCentro() {
    // The frames looked through share the object name "painel", so the dynamic property "nome"
    // tells which one is in use.
    const QString nome = Variaveis().principal.Painel_Centro;
    for (QWidget *w : QApplication::topLevelWidgets())
        for (QFrame *f : w->findChildren<QFrame *>(QStringLiteral("painel")))
            if (f->property("nome").toString() == nome) return f;
    // No match is a normal result, and the caller must be ready for null.
    return nullptr;
}

// Shows a register over dimming overlay 3, hidden again afterwards whatever happens.
int abrirSobreSombra(const QString &tela, QWidget *pai) {
    // Sombra may give null; the register then opens without dimming.
    Tform_sombra *s = Sombra(3);
    if (s) s->show();
    struct Esconder {
        Tform_sombra *s;
        ~Esconder() {
            if (s) s->hide();
        }
    } esconder{s};
    return Registro_Telas().Abrir(tela, pai);
}

} // namespace

// ---------------------------------------------------------------- registers menu

Tform_menu_cadastro::Tform_menu_cadastro(QWidget *pai) : QDialog(pai) {
    setObjectName(QStringLiteral("form_menu_cadastro"));
    setWindowTitle(QStringLiteral("Cadastros"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setFixedSize(620, 470);
    // The selector names the class so that the background does not spread to the child labels or
    // to the screens opened with this menu as parent, which inherit its style sheet.
    setStyleSheet(QStringLiteral("Tform_menu_cadastro{background:#0b2a5b;border:1px solid #061a3a;}"));
    lb_software = cabecalho(this, width());
    img_fechar = fechar(this, width() - 40);
    img_fechar->installEventFilter(this);
    auto *titulo = new QLabel(QStringLiteral("Cadastros"), this);
    titulo->setGeometry(0, 36, width(), 34);
    titulo->setAlignment(Qt::AlignCenter);
    titulo->setStyleSheet(QStringLiteral("color:white;font:bold 16pt 'Liberation Sans';"));

    // One row of the table below. The first field is the address of the label member to fill, so a
    // single loop can create every label and still leave each one reachable by its own name.
    struct Def {
        QLabel **rotulo;
        const char *nome;
        const char *texto;
        const char *letra;  // null: no picture
        QColor cor;
        void (Tform_menu_cadastro::*abrir)();
    };
    // The order of the rows sets the place on screen, filling the left column first. The digit in
    // a picture is just drawn; the key that opens the entry is chosen in FormKeyPress, so a change
    // here needs the same change there.
    const Def defs[] = {
        {&bt_grupos, "bt_grupos", "Categorias", "1", QColor(0x2e, 0x8b, 0x57), &Tform_menu_cadastro::bt_gruposClick},
        {&bt_produtos, "bt_produtos", "Produtos", "2", QColor(0x1f, 0x6f, 0xb2), &Tform_menu_cadastro::bt_produtosClick},
        {&bt_pizza, "bt_pizza", "Pizzas", "3", QColor(0xc0, 0x39, 0x2b), &Tform_menu_cadastro::bt_pizzaClick},
        {&bt_materia_prima, "bt_materia_prima", "Complementos", "4", QColor(0xe6, 0x7e, 0x22), &Tform_menu_cadastro::bt_materia_primaClick},
        {&bt_taxa_entrega, "bt_taxa_entrega", "Bairros", "5", QColor(0x8e, 0x44, 0xad), &Tform_menu_cadastro::bt_taxa_entregaClick},
        {&bt_clientes, "bt_clientes", "Clientes", "6", QColor(0x16, 0xa0, 0x85), &Tform_menu_cadastro::bt_clientesClick},
        {&bt_funcionarios, "bt_funcionarios", "Funcionários", "7", QColor(0x7f, 0x8c, 0x8d), &Tform_menu_cadastro::bt_funcionariosClick},
        {&Label10, "Label10", "Fornecedores", "F", QColor(0x2c, 0x3e, 0x50), &Tform_menu_cadastro::Label10Click},
        {&Label1, "Label1", "Nota Fiscal Compra", "N", QColor(0x34, 0x49, 0x5e), &Tform_menu_cadastro::Label1Click},
        {&Label4, "Label4", "Cartões Crédito / Débito", "C", QColor(0xd3, 0x54, 0x00), &Tform_menu_cadastro::Label4Click},
        {&Label7, "Label7", "Natureza Oper.", "O", QColor(0x27, 0xae, 0x60), &Tform_menu_cadastro::Label7Click},
        {&Label5, "Label5", "Clientes App", nullptr, QColor(), &Tform_menu_cadastro::Label5Click},
        {&bt_estoque, "bt_estoque", "Entrada de estoque sem nota fiscal", "E", QColor(0x29, 0x80, 0xb9), &Tform_menu_cadastro::bt_estoqueClick},
        {&lb_mais_vendidos, "lb_mais_vendidos", "Mais vendidos", "M", QColor(0xf3, 0x9c, 0x12), &Tform_menu_cadastro::lb_mais_vendidosClick},
    };
    int i = 0;
    for (const Def &d : defs) {
        // Two columns of seven.
        const int coluna = i / 7, linha = i % 7;
        // For example, Label4 has index 9, so it lands in column 1, row 2, at x = 24 + 300 = 324
        // and y = 84 + 104 = 188. The last row starts at 396 and ends at 440, inside the height of
        // 470; an eighth row would not fit.
        const int x = 24 + coluna * 300, y = 84 + linha * 52;
        Entrada e;
        e.abrir = d.abrir;
        // An entry without a letter keeps a null picture, so code that uses imagem has to test it
        // first.
        if (d.letra) {
            e.imagem = new QLabel(this);
            e.imagem->setObjectName(QStringLiteral("img_") + QLatin1String(d.nome));
            e.imagem->setGeometry(x, y + 4, 36, 36);
            e.imagem->setPixmap(icone(d.cor, QLatin1String(d.letra)));
        }
        // The caption starts 46 pixels in even when there is no picture, which keeps the column
        // aligned. The text is decoded as UTF-8 because some captions have accents.
        e.rotulo = new QLabel(QString::fromUtf8(d.texto), this);
        e.rotulo->setObjectName(QLatin1String(d.nome));
        e.rotulo->setGeometry(x + 46, y, 240, 44);
        e.rotulo->setWordWrap(true);
        *d.rotulo = e.rotulo;
        for (QLabel *l : {e.rotulo, e.imagem}) {
            if (!l) continue;
            l->setCursor(Qt::PointingHandCursor);
            l->installEventFilter(this);
        }
        Entradas.push_back(e);
        ++i;
    }
    for (const Entrada &e : Entradas) corRotulo(e.rotulo, e.rotulo == Label5 ? QStringLiteral("yellow") : QStringLiteral("white"));
}

// Reads the edition at each call and keeps no copy, so the menu follows the variable's current
// value.
bool Tform_menu_cadastro::Store() const { return Variaveis().principal.Edicao_Software == QLatin1String("VELKAROSTORE"); }

// A disabled label turns gray whatever colour is asked for, so callers pass the normal colour and
// need not check the state. After setEnabled it must be called again, since the colour is fixed in
// the style sheet.
void Tform_menu_cadastro::corRotulo(QLabel *l, const QString &cor) {
    const QString c = l->isEnabled() ? cor : QStringLiteral("gray");
    l->setStyleSheet(QStringLiteral("color:%1;font:bold 14pt 'Liberation Sans';").arg(c));
}

void Tform_menu_cadastro::showEvent(QShowEvent *e) {
    QDialog::showEvent(e);
    // While a register is open the menu is merely transparent, and a show event in that time does
    // not run FormShow.
    if (!escondido_) Proteger([this] { FormShow(); });
}

// Permission is read again at each show, so a change of user takes effect the next time the menu
// appears. The picture is disabled along with its label, and corRotulo must follow setEnabled to
// pick the right colour.
void Tform_menu_cadastro::FormShow() {
    const bool produtos = Usuario_Tem_Permissao(QStringLiteral("2."));
    bt_produtos->setEnabled(produtos);
    for (const Entrada &e : Entradas)
        if (e.rotulo == bt_produtos && e.imagem) e.imagem->setEnabled(produtos);
    corRotulo(bt_produtos, QStringLiteral("white"));
    lb_software->setText(Variaveis().principal.Texto_Status);
    if (Store()) {
        // The empty caption is also the mark that bt_pizzaClick tests, so it closes the entry to
        // the mouse and to key 3 alike; restoring the text would reopen it.
        bt_pizza->setText(QString());
        for (const Entrada &e : Entradas)
            if (e.rotulo == bt_pizza && e.imagem) e.imagem->hide();
    }
}

void Tform_menu_cadastro::abrir(const QString &tela) {
    // The menu gets out of the way while the register is open, and comes back when it closes.
    escondido_ = true;
    // Opacity is used instead of hide() because hiding a QDialog ends a running exec(), and the
    // menu would close under the register.
    setWindowOpacity(0.0);
    // Restoring in a destructor brings the menu back even when Abrir throws; otherwise it would
    // stay open but invisible, with escondido_ still set.
    struct Voltar {
        Tform_menu_cadastro *m;
        ~Voltar() {
            m->setWindowOpacity(1.0);
            m->escondido_ = false;
            m->activateWindow();
        }
    } voltar{this};
    Registro_Telas().Abrir(tela, this);
}

void Tform_menu_cadastro::bt_gruposClick() { abrir(Store() ? QStringLiteral("Tform_grupos_store") : QStringLiteral("Tform_grupos")); }

void Tform_menu_cadastro::bt_produtosClick() {
    // Key 2 calls this method without looking at the label, so the permission set in FormShow has
    // to be tested here too.
    if (!bt_produtos->isEnabled()) return;
    abrir(Store() ? QStringLiteral("Tform_produtos_store") : QStringLiteral("Tform_produtos"));
}

void Tform_menu_cadastro::bt_pizzaClick() {
    // An empty caption means FormShow removed the entry for the Store edition.
    if (bt_pizza->text().isEmpty()) return;
    abrir(QStringLiteral("Tform_menu_cadastro_pizza"));
}

void Tform_menu_cadastro::bt_materia_primaClick() { abrir(QStringLiteral("Tform_complementos_opcionais")); }
void Tform_menu_cadastro::bt_taxa_entregaClick() { abrir(QStringLiteral("Tform_cad_bairros")); }
void Tform_menu_cadastro::bt_clientesClick() { abrir(QStringLiteral("Tform_cad_cliente")); }
void Tform_menu_cadastro::bt_funcionariosClick() { abrir(QStringLiteral("Tform_cad_funcionarios")); }
void Tform_menu_cadastro::Label10Click() { abrir(QStringLiteral("Tform_cad_fornecedor")); }
void Tform_menu_cadastro::Label1Click() { abrir(QStringLiteral("Tform_nota_fiscal_compra")); }
void Tform_menu_cadastro::Label4Click() { abrir(QStringLiteral("Tform_cartoes_credito_debito")); }
void Tform_menu_cadastro::Label7Click() { abrir(QStringLiteral("Tform_cad_natureza_operacao")); }

void Tform_menu_cadastro::Label5Click() {
    // The app's customers live on the cloud server.
    if (!Tem_Internet()) {
        dialogos().informacao(QStringLiteral("Computador sem conexão com internet."), Titulo_Aplicacao());
        return;
    }
    abrir(QStringLiteral("Tform_clientes_app"));
}

void Tform_menu_cadastro::bt_estoqueClick() { abrir(QStringLiteral("Tform_entrada_estoque")); }

// Does not go through abrir: the menu stays visible behind this screen and escondido_ stays false.
void Tform_menu_cadastro::lb_mais_vendidosClick() { Registro_Telas().Abrir(QStringLiteral("Tform_mais_vendidos"), this); }

// Keys 1, 8 and 9 all open the categories; entries from Label10 onward have no key. True means the
// key was taken, even when the method then declined to open anything, such as key 2 without
// permission.
bool Tform_menu_cadastro::FormKeyPress(QChar c) {
    switch (c.unicode()) {
    case '1':
    case '8':
    case '9': Proteger([this] { bt_gruposClick(); }); return true;
    case '2': Proteger([this] { bt_produtosClick(); }); return true;
    case '3': Proteger([this] { bt_pizzaClick(); }); return true;
    case '4': Proteger([this] { bt_materia_primaClick(); }); return true;
    case '5': Proteger([this] { bt_taxa_entregaClick(); }); return true;
    case '6': Proteger([this] { bt_clientesClick(); }); return true;
    case '7': Proteger([this] { bt_funcionariosClick(); }); return true;
    default: return false;
    }
}

void Tform_menu_cadastro::keyPressEvent(QKeyEvent *e) {
    if (e->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    // Keys such as the arrows carry no text, and at(0) on an empty string is not allowed, so the
    // length is tested first.
    if (!e->text().isEmpty() && FormKeyPress(e->text().at(0))) return;
    QDialog::keyPressEvent(e);
}

// Finds the entry whose caption or picture got the event. Enter and Leave change just the
// caption's colour and still go on to QDialog, while a mouse release runs the entry's method and
// stops here.
bool Tform_menu_cadastro::eventFilter(QObject *o, QEvent *e) {
    auto *l = qobject_cast<QLabel *>(o);
    if (!l) return QDialog::eventFilter(o, e);
    if (l == img_fechar) {
        if (e->type() == QEvent::MouseButtonRelease) {
            reject();
            return true;
        }
        return QDialog::eventFilter(o, e);
    }
    for (const Entrada &en : Entradas) {
        // The null picture of Label5 does no harm here, as l is known not to be null.
        if (l != en.rotulo && l != en.imagem) continue;
        switch (e->type()) {
        case QEvent::Enter:
            if (l == en.rotulo && l->isEnabled()) corRotulo(l, QStringLiteral("silver"));
            break;
        case QEvent::Leave:
            // Label5 has its own resting colour, which must match the one set at the end of the
            // constructor. A disabled caption goes back to gray through corRotulo.
            if (l == en.rotulo) corRotulo(l, l == Label5 ? QStringLiteral("yellow") : QStringLiteral("white"));
            break;
        case QEvent::MouseButtonRelease: {
            // The method pointer is copied so that the lambda does not depend on the loop's
            // reference.
            const auto abrir = en.abrir;
            Proteger([this, abrir] { (this->*abrir)(); });
            return true;
        }
        default: break;
        }
        break;
    }
    return QDialog::eventFilter(o, e);
}

// ---------------------------------------------------------------- pizza registers menu

Tform_menu_cadastro_pizza::Tform_menu_cadastro_pizza(QWidget *pai) : QDialog(pai) {
    setObjectName(QStringLiteral("form_menu_cadastro_pizza"));
    setWindowTitle(QStringLiteral("Cadastro de Pizza"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setFixedSize(420, 326);
    setStyleSheet(QStringLiteral("Tform_menu_cadastro_pizza{background:#0b2a5b;border:1px solid #061a3a;}"
                                 "QPushButton{font:bold 11pt 'Liberation Sans';text-align:left;padding-left:14px;}"));
    lb_software = cabecalho(this, width());
    img_fechar = fechar(this, width() - 40);
    img_fechar->installEventFilter(this);
    auto botao = [this](const QString &texto, const char *nome, int y) {
        auto *b = new QPushButton(texto, this);
        b->setObjectName(QLatin1String(nome));
        b->setGeometry(30, y, 360, 56);
        return b;
    };
    // Top to bottom; the weekday prices entry is present but never shown.
    bt_tamanho = botao(QStringLiteral("Cadastro de tamanhos das pizzas"), "bt_tamanho", 44);
    bt_sabores = botao(QStringLiteral("Cadastro de sabores das pizzas"), "bt_sabores", 112);
    bt_bordas = botao(QStringLiteral("Cadastro de complementos para pizza"), "bt_bordas", 180);
    BitBtn2 = botao(QStringLiteral("Alterar preço pizza"), "BitBtn2", 248);
    // It starts at 326, exactly the height of the smaller window, so it comes into view when
    // FormShow raises the height to 403, leaving 21 pixels below the button.
    BitBtn1 = botao(QStringLiteral("Cadastro de promoções (App Delivery)"), "BitBtn1", 326);
    bt_cadastro_pizza = botao(QStringLiteral("Cadastro de preços por dia da semana"), "bt_cadastro_pizza", 394);
    bt_cadastro_pizza->hide();
    connect(bt_tamanho, &QPushButton::clicked, this, [this] { Proteger([this] { bt_tamanhoClick(); }); });
    connect(bt_sabores, &QPushButton::clicked, this, [this] { Proteger([this] { bt_saboresClick(); }); });
    connect(bt_bordas, &QPushButton::clicked, this, [this] { Proteger([this] { bt_bordasClick(); }); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { Proteger([this] { BitBtn2Click(); }); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { Proteger([this] { BitBtn1Click(); }); });
    connect(bt_cadastro_pizza, &QPushButton::clicked, this, [this] { Proteger([this] { bt_cadastro_pizzaClick(); }); });
}

void Tform_menu_cadastro_pizza::showEvent(QShowEvent *e) {
    QDialog::showEvent(e);
    Proteger([this] { FormShow(); });
}

void Tform_menu_cadastro_pizza::FormShow() {
    lb_software->setText(Variaveis().principal.Texto_Status);
    // Without the setting the promotions entry lies below the lower edge, out of reach.
    const bool promocoes = Ini_Ligada(Ini_Configuracoes(), kIni_mostrar_menu_promocoes);
    setFixedSize(width(), promocoes ? 403 : 326);
    // Hiding matters as well as the height: a button that is merely outside the window could still
    // get the focus by Tab and be pressed from the keyboard.
    BitBtn1->setVisible(promocoes);
}

void Tform_menu_cadastro_pizza::bt_tamanhoClick() { Registro_Telas().Abrir(QStringLiteral("Tform_pizza_tamanho"), this); }
void Tform_menu_cadastro_pizza::bt_saboresClick() { Registro_Telas().Abrir(QStringLiteral("Tform_pizza_sabores"), this); }
void Tform_menu_cadastro_pizza::bt_bordasClick() { Registro_Telas().Abrir(QStringLiteral("Tform_pizza_bordas"), this); }
void Tform_menu_cadastro_pizza::BitBtn2Click() { abrirSobreSombra(QStringLiteral("Tform_alterar_preco_pizza"), this); }

void Tform_menu_cadastro_pizza::BitBtn1Click() {
    // isVisibleTo asks whether the button itself is hidden, whatever the state of the menu, so the
    // entry follows the setting read in FormShow.
    if (!BitBtn1->isVisibleTo(this)) return;
    QWidget *painel = painelCentro();
    // The earlier state is noted before hiding, so a panel that was already hidden is not shown on
    // return.
    const bool visivel = painel && painel->isVisible();
    if (painel) painel->hide();
    struct Voltar {
        QWidget *p;
        bool visivel;
        ~Voltar() {
            if (p) p->setVisible(visivel);
        }
    } voltar{painel, visivel};
    // The overlay is hidden inside this call, before voltar puts the panel back.
    abrirSobreSombra(QStringLiteral("Tform_promocao"), this);
}

void Tform_menu_cadastro_pizza::bt_cadastro_pizzaClick() { Registro_Telas().Abrir(QStringLiteral("Tform_pizza_precos"), this); }

void Tform_menu_cadastro_pizza::keyPressEvent(QKeyEvent *e) {
    if (e->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    QDialog::keyPressEvent(e);
}

// The close label is the sole object filtered here; the buttons use their clicked signals.
bool Tform_menu_cadastro_pizza::eventFilter(QObject *o, QEvent *e) {
    if (o == img_fechar && e->type() == QEvent::MouseButtonRelease) {
        reject();
        return true;
    }
    return QDialog::eventFilter(o, e);
}
