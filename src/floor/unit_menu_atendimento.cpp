/*
 * Builds the two service menus as frameless dialogs whose labels act as buttons. Each constructor
 * registers its captions and pictures in one map from label to action, and a mouse release on a
 * label looks its action up there and runs it. An action first passes the gates it needs, if it
 * has some, then opens a screen by class name through the registry, usually over a shared overlay.
 * The call returns when that screen closes, with the overlay hidden again and the menu still
 * underneath.
 */
#include "floor/unit_menu_atendimento.h"

#include "shell/banco/movimento.h"
#include "shell/comum/catalogo_ini.h"
#include "shell/comum/ini_file.h"
#include "shell/comum/variaveis_globais.h"
#include "shell/controles/unit_sombra.h"
#include "shell/principal/navegacao.h"
#include "shell/principal/politica_excecoes.h"
#include "shell/principal/portoes_venda.h"
#include "shell/principal/registro_telas.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPainter>

namespace {

// Row geometry in pixels: rows start at kTopo and follow every kPasso. The subclasses size their
// window from the same constants, so an added row needs a larger row count in the height they
// pass.
constexpr int kLargura = 520;
constexpr int kTopo = 50;
constexpr int kPasso = 58;

QPixmap icone(const QColor &cor, const QString &letra) {
    QPixmap p(44, 44);
    // A new pixmap has undefined contents, so it is cleared first; the corners outside the rounded
    // square stay transparent.
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setBrush(cor);
    g.setPen(Qt::NoPen);
    g.drawRoundedRect(2, 2, 40, 40, 8, 8);
    g.setPen(Qt::white);
    g.setFont(QFont(QStringLiteral("Liberation Sans"), 16, QFont::Bold));
    g.drawText(QRect(0, 0, 44, 44), Qt::AlignCenter, letra);
    return p;
}

// The gates' screens: the contingency dialog over overlay 2 and the cash opening over overlay 1.
TServicosPortoes servicosPortoes(QWidget *pai) {
    // The callbacks keep the bare `pai` pointer, so the returned struct must not outlive that
    // window. The overlay may be null, hence the checks around show and hide.
    TServicosPortoes s;
    s.Abrir_Contingencia = [pai] {
        Tform_sombra *sombra = Sombra(2);
        if (sombra) sombra->show();
        Registro_Telas().Abrir(QStringLiteral("Tform_contingencia"), pai);
        if (sombra) sombra->hide();
    };
    // The bool argument is ignored. The gate gets true only when the opening dialog was accepted;
    // closing it any other way counts as refusal.
    s.Abrir_Caixa = [pai](bool) {
        Tform_sombra *sombra = Sombra(1);
        if (sombra) sombra->show();
        const int r = Registro_Telas().Abrir(QStringLiteral("Tform_abertura_caixa"), pai);
        if (sombra) sombra->hide();
        return r == QDialog::Accepted;
    };
    return s;
}

} // namespace

TFormMenuAtendimento::TFormMenuAtendimento(const QString &titulo, int altura, QWidget *pai) : QDialog(pai) {
    setWindowTitle(titulo);
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setFixedSize(kLargura, altura);
    // The style sheet below selects by this name, so the subclasses keep it; another name would
    // lose the background and border.
    setObjectName(QStringLiteral("form_menu_atendimento"));
    Marcar_Como_Menu(*this);
    setStyleSheet(QStringLiteral("QDialog#form_menu_atendimento { background: #0b2a5b; border: 1px solid #061a3a; }"));
    auto *titulo_ = new QLabel(titulo, this);
    titulo_->setGeometry(16, 8, 400, 30);
    titulo_->setStyleSheet(QStringLiteral("color: white; font: bold 14pt 'Liberation Sans';"));
    img_fechar = new QLabel(QStringLiteral("X"), this);
    img_fechar->setObjectName(QStringLiteral("img_fechar"));
    img_fechar->setGeometry(kLargura - 44, 8, 32, 30);
    img_fechar->setAlignment(Qt::AlignCenter);
    img_fechar->setCursor(Qt::PointingHandCursor);
    img_fechar->setStyleSheet(QStringLiteral("color: white; font: bold 15pt 'Liberation Sans';"));
    img_fechar->installEventFilter(this);
    // The close picture shares the map with the entries, but its action is stored bare, without
    // the Proteger wrapper that entrada adds.
    acoes_[img_fechar] = [this] { reject(); };
    lb_software = new QLabel(this);
    lb_software->setObjectName(QStringLiteral("lb_software"));
    // Anchored to the bottom edge. With eight rows the height is 50 + 8 * 58 + 40 = 554, the last
    // row ends at 500 and this line starts at 524.
    lb_software->setGeometry(16, altura - 30, kLargura - 32, 24);
    lb_software->setStyleSheet(QStringLiteral("color: #c8d4ea; font: 9pt 'Liberation Sans';"));
}

QLabel *TFormMenuAtendimento::entrada(const QString &legenda, int linha, std::function<void()> acao, QLabel **imagem,
                                      const QString &letra) {
    // Row 3 starts at 50 + 3 * 58 = 224; a label is 44 high, which leaves 14 pixels before the
    // next row.
    const int y = kTopo + linha * kPasso;
    auto *rotulo = new QLabel(legenda, this);
    rotulo->setGeometry(84, y, kLargura - 110, 44);
    rotulo->setStyleSheet(QStringLiteral("color: white; font: bold 15pt 'Liberation Sans';"));
    rotulo->setCursor(Qt::PointingHandCursor);
    rotulo->installEventFilter(this);
    // What a screen throws passes through abrir or abrirBalcao, which put the overlay back first,
    // and arrives here in Proteger.
    auto protegida = [acao] { Proteger(acao); };
    acoes_[rotulo] = protegida;
    if (imagem) {
        auto *img = new QLabel(this);
        img->setGeometry(28, y, 44, 44);
        img->setPixmap(icone(QColor(0x2e, 0x8b, 0x57), letra));
        img->setCursor(Qt::PointingHandCursor);
        img->installEventFilter(this);
        acoes_[img] = protegida;
        *imagem = img;
    }
    return rotulo;
}

bool TFormMenuAtendimento::Clicar(QLabel *controle) {
    const auto it = acoes_.find(controle);
    // The lookup comes before isEnabled, so a null or unregistered label returns false without
    // being dereferenced.
    if (it == acoes_.end() || !controle->isEnabled()) return false;
    it->second();
    // True means the action ran, not that a screen opened: a gate may have stopped it.
    return true;
}

void TFormMenuAtendimento::showEvent(QShowEvent *e) {
    QDialog::showEvent(e);
    // Read at each show, so a menu shown again carries the current status text.
    lb_software->setText(Variaveis().principal.Texto_Status);
}

void TFormMenuAtendimento::keyPressEvent(QKeyEvent *e) {
    if (e->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    // No key opens an entry.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) return;
    QDialog::keyPressEvent(e);
}

bool TFormMenuAtendimento::eventFilter(QObject *o, QEvent *e) {
    if (e->type() == QEvent::MouseButtonRelease) {
        auto *l = qobject_cast<QLabel *>(o);
        // The release is consumed even when Clicar refuses a disabled label, so it goes no
        // further.
        if (l && acoes_.count(o)) {
            Clicar(l);
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

// Gives no answer back: the entries that call it go on to open their screen whatever the operator
// chose.
void TFormMenuAtendimento::portaoContingencia() {
    TArmazemMovimento *armazem = Armazem_Movimento();
    if (armazem) {
        TPortoesVenda(*armazem, servicosPortoes(this)).Contingencia();
        return;
    }
    // Without the business-day store (never in the running program) the gate asks alike.
    TArmazemMovimento fechado;
    TPortoesVenda(fechado, servicosPortoes(this)).Contingencia();
}

bool TFormMenuAtendimento::portaoCaixa() { return Caixa_Aberto(); }

bool TFormMenuAtendimento::portaoMovimento() {
    TArmazemMovimento *armazem = Armazem_Movimento();
    // With no store the global flag decides alone and the gate object is not consulted.
    if (!armazem) return Variaveis().movimento.Movimento_Aberto;
    return TPortoesVenda(*armazem, servicosPortoes(this)).Movimento(false);
}

int TFormMenuAtendimento::abrir(const QString &tela, int sombra) {
    // Zero means no overlay, as the invoice entries ask; the null pointer then skips each show and
    // hide.
    Tform_sombra *s = sombra > 0 ? Sombra(sombra) : nullptr;
    if (s) s->show();
    int r = QDialog::Rejected;
    try {
        r = Registro_Telas().Abrir(tela, this);
    } catch (...) {
        // Without this the overlay would stay on screen after a failed opening.
        if (s) s->hide();
        throw;
    }
    if (s) s->hide();
    return r;
}

void TFormMenuAtendimento::abrirBalcao() {
    Tform_sombra *s = Sombra(2);
    QPalette antes;
    if (s) {
        // Overlay 2 is shared with other entries and the contingency dialog, so its palette is
        // kept to be put back afterwards.
        antes = s->palette();
        QPalette preto = antes;
        preto.setColor(QPalette::Button, Qt::black);
        s->setPalette(preto);
        s->show();
        s->definirOpacidade(255);
    }
    // Captures `antes` by value, so it must be created after the palette has been saved above.
    const auto restaurar = [s, antes] {
        if (!s) return;
        s->hide();
        s->setPalette(antes);
    };
    try {
        Registro_Telas().Abrir(QStringLiteral("Tform_pdv_comanda"), this);
    } catch (...) {
        restaurar();
        throw;
    }
    restaurar();
}

// ---- food edition

Tform_menu_atendimento::Tform_menu_atendimento(QWidget *pai)
    : TFormMenuAtendimento(QStringLiteral("Atendimento"), kTopo + 8 * kPasso + 40, pai) {
    setObjectName(QStringLiteral("form_menu_atendimento"));
    lb_delivery = entrada(QStringLiteral("(1) Delivery"), 0, [this] {
        portaoContingencia();
        abrir(QStringLiteral("Tform_delivery"), 2);
    }, &bt_delivery, QStringLiteral("D"));
    lb_pdv = entrada(QStringLiteral("(2)  Balcão"), 1, [this] {
        portaoContingencia();
        abrirBalcao();
    }, &Image1, QStringLiteral("B"));
    lb_mesas = entrada(QStringLiteral("(3) Mesas"), 2, [this] {
        portaoContingencia();
        // Asked after the contingency gate; a closed cash register ends the entry with no screen
        // opened.
        if (!portaoCaixa()) return;
        // The one tables map of the run outlives this menu: the registry opens it over the window
        // under the menu, as it opens every screen of a menu.
        abrir(QStringLiteral("Tform_mesas"), 2);
    });
    lb_comanda = entrada(QStringLiteral("(4) Comanda"), 3, [this] {
        portaoContingencia();
        abrir(QStringLiteral("Tform_comanda_restaurante"), 2);
    }, &Image6, QStringLiteral("C"));
    // This entry and the three after it open their screens with no gate in front.
    lb_DAV = entrada(QStringLiteral("(5) Orçamento"), 4, [this] { abrir(QStringLiteral("Tform_orcamento"), 2); });
    Label2 = entrada(QStringLiteral("(6) Pedido de Venda"), 5, [this] { abrir(QStringLiteral("Tform_pedido_venda"), 2); });
    Label3 = entrada(QStringLiteral("(7) Nota Fiscal Eletrônica (NF-e)"), 6,
                     [this] { abrir(QStringLiteral("Tform_nota_fiscal_eletronica"), 0); });
    Label1 = entrada(QStringLiteral("(8) Monitor de produção"), 7, [this] { abrir(QStringLiteral("Tform_monitor_producao"), 2); },
                     &Image7, QStringLiteral("M"));
    // Only the picture is refused by Clicar; the caption beside it still opens the monitor.
    Image7->setEnabled(false);
}

void Tform_menu_atendimento::showEvent(QShowEvent *e) {
    TFormMenuAtendimento::showEvent(e);
    // Only "1", after trimming, gives the tables caption; an empty or other value gives "(3)
    // Cartões". This replaces the constructor's caption at each show.
    const bool mesas = Ler_Ini(Ini_Configuracoes(), kIni_LABEL_MESAS).trimmed() == QLatin1String("1");
    lb_mesas->setText(mesas ? QStringLiteral("(3) Mesas") : QStringLiteral("(3) Cartões"));
}

// ---- store edition

Tform_menu_atendimento_store::Tform_menu_atendimento_store(QWidget *pai)
    : TFormMenuAtendimento(QStringLiteral("Atendimento"), kTopo + 5 * kPasso + 40, pai) {
    setObjectName(QStringLiteral("form_menu_atendimento"));
    lb_pdv = entrada(QStringLiteral("(1)  PDV"), 0, [this] {
        portaoContingencia();
        abrirBalcao();
    }, &Image1, QStringLiteral("P"));
    lb_DAV = entrada(QStringLiteral("(2) Orçamento"), 1, [this] { abrir(QStringLiteral("Tform_orcamento"), 2); });
    Label2 = entrada(QStringLiteral("(3) Pedido de Venda"), 2, [this] { abrir(QStringLiteral("Tform_pedido_venda"), 2); });
    Label3 = entrada(QStringLiteral("(4) Nota Fiscal Eletrônica (NF-e)"), 3,
                     [this] { abrir(QStringLiteral("Tform_nota_fiscal_eletronica"), 0); });
    Label1 = entrada(QStringLiteral("(5) Pedidos APP"), 4, [this] {
        // The business day is checked before the cash register, and either refusal ends the entry.
        if (!portaoMovimento()) return;
        if (!portaoCaixa()) return;
        // Drops what an earlier use left behind before the orders screen opens. Coming after the
        // gates, it leaves the value alone when the entry is refused.
        Navegacao_Vars().Pedido_Reabrir.clear();
        abrir(QStringLiteral("Tform_pedidos"), 1);
    });
}
