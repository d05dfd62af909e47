/*
 * Frameless finance menu whose pictures and captions lead to modal screens. The constructor lays
 * out the labels and installs the dialog as their event filter; a mouse release then goes through
 * eventFilter() and Proteger() to the matching method. Those methods call the abrir() template
 * with the screen type, a Hint text, an overlay number and, for the employee ledger, an opacity.
 * The result of the screen is not looked at, so the menu stays open for the next choice until the
 * X or Escape rejects it.
 */
#include "cash_finance/unit_menu_financeiro.h"

#include "cash_finance/unit_abrir_contas.h"
#include "cash_finance/unit_anexacao.h"
#include "cash_finance/unit_lancamentos_funcionarios.h"
#include "cash_finance/unit_titulo.h"
#include "shell/comum/variaveis_globais.h"
#include "shell/controles/unit_sombra.h"
#include "shell/principal/politica_excecoes.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPainter>

namespace {

// The pen is off while the tile is drawn, so it gets no outline, and is set again in white because
// drawText() paints with the pen.
QPixmap icone(const QColor &cor, const QString &letra) {
    QPixmap p(64, 64);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setBrush(cor);
    g.setPen(Qt::NoPen);
    g.drawRoundedRect(2, 2, 60, 60, 10, 10);
    g.setPen(Qt::white);
    g.setFont(QFont(QStringLiteral("Liberation Sans"), 22, QFont::Bold));
    g.drawText(QRect(0, 0, 64, 64), Qt::AlignCenter, letra);
    return p;
}

// Creates the screen, shows it modally over the overlay (none for 0) and frees it.
template <class Tela> void abrir(QWidget *pai, const QString &pedido, int sombra, int opacidade = 0) {
    // An overlay is fetched only for a positive number: Contas_Recebidas() passes 0 and gets none,
    // the other entries pass 2.
    Tform_sombra *s = sombra > 0 ? Sombra(sombra) : nullptr;
    if (s) {
        s->show();
        // Zero leaves the overlay's opacity as it is; only a positive value is applied, such as
        // the 255 of the employee ledger.
        if (opacidade > 0) s->definirOpacidade(opacidade);
    }
    // Hides the overlay on leaving the function, also when the screen throws. It is declared
    // before tela, so by reverse destruction the screen is gone before the overlay disappears.
    struct Esconder {
        Tform_sombra *s;
        ~Esconder() {
            if (s) s->hide();
        }
    } esconder{s};
    Tela tela(pai);
    // Has to be set before exec(), which returns only after the screen has closed.
    tela.Hint = pedido;
    tela.exec();
}

} // namespace

Tform_menu_financeiro::Tform_menu_financeiro(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("form_menu_financeiro"));
    setWindowTitle(QStringLiteral("Financeiro"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setFixedSize(640, 400);
    // The type selector keeps background and border on the dialog itself; without it the child
    // labels would take them too.
    setStyleSheet(QStringLiteral("Tform_menu_financeiro { background: white; border: 1px solid rgb(98,98,98); }"));
    // Created first so that the status text and the X, added later, are stacked above the band.
    auto *faixa = new QLabel(this);
    faixa->setGeometry(0, 0, 640, 36);
    faixa->setStyleSheet(QStringLiteral("background: rgb(98,98,98);"));
    lb_status = new QLabel(this);
    lb_status->setObjectName(QStringLiteral("lb_status"));
    lb_status->setGeometry(10, 5, 580, 26);
    lb_status->setStyleSheet(QStringLiteral("color: white; font: 9pt 'Liberation Sans';"));
    img_fechar = new QLabel(QStringLiteral("X"), this);
    img_fechar->setObjectName(QStringLiteral("img_fechar"));
    img_fechar->setGeometry(600, 5, 30, 26);
    img_fechar->setAlignment(Qt::AlignCenter);
    img_fechar->setStyleSheet(QStringLiteral("color: white; font: bold 14pt 'Liberation Sans';"));
    img_fechar->setCursor(Qt::PointingHandCursor);
    img_fechar->installEventFilter(this);

    const auto legenda = [this](const QString &nome, const QString &texto, int x, int y, int w) {
        auto *l = new QLabel(texto, this);
        l->setObjectName(nome);
        l->setGeometry(x, y, w, 30);
        l->setAlignment(Qt::AlignCenter);
        // The disabled colour is part of the sheet, so setEnabled(false) alone turns a caption
        // silver.
        l->setStyleSheet(QStringLiteral("QLabel { color: rgb(40,40,40); font: bold 11pt 'Liberation Sans'; } "
                                        "QLabel:disabled { color: silver; }"));
        l->setCursor(Qt::PointingHandCursor);
        l->installEventFilter(this);
        return l;
    };
    const auto tile = [this](const QString &nome, const QColor &cor, const QString &letra, int x, int y) {
        auto *l = new QLabel(this);
        l->setObjectName(nome);
        l->setGeometry(x, y, 64, 64);
        l->setPixmap(icone(cor, letra));
        l->setCursor(Qt::PointingHandCursor);
        l->installEventFilter(this);
        return l;
    };
    // Each tile sits centred over its caption: here the tile centre is 108 + 64 / 2 = 140 and the
    // caption centre 20 + 240 / 2 = 140.
    img_pagar = tile(QStringLiteral("img_pagar"), QColor(0, 0, 64), QStringLiteral("P"), 108, 70);
    lb_pagar = legenda(QStringLiteral("lb_pagar"), QStringLiteral("Contas a Pagar"), 20, 140, 240);
    img_receber = tile(QStringLiteral("img_receber"), QColor(0, 85, 0), QStringLiteral("R"), 308, 70);
    lb_receber = legenda(QStringLiteral("lb_receber"), QStringLiteral("Contas a Receber"), 220, 140, 240);
    img_baixar = tile(QStringLiteral("img_baixar"), QColor(0xe6, 0x7e, 0x22), QStringLiteral("B"), 508, 70);
    lb_baixar = legenda(QStringLiteral("lb_baixar"), QStringLiteral("Baixar Títulos"), 420, 140, 240);
    // The last three entries have a caption and no picture, so eventFilter() compares a single
    // label for each.
    lb_pagas = legenda(QStringLiteral("lb_pagas"), QStringLiteral("Consultar Contas Pagas"), 40, 220, 280);
    lb_recebidas = legenda(QStringLiteral("lb_recebidas"), QStringLiteral("Consultar Contas Recebidas"), 330, 220, 290);
    lb_funcionarios = legenda(QStringLiteral("lb_funcionarios"), QStringLiteral("Lançamentos para funcionários"), 40, 290, 560);
}

void Tform_menu_financeiro::showEvent(QShowEvent *e) {
    QDialog::showEvent(e);
    lb_status->setText(Variaveis().principal.Texto_Status);
}

void Tform_menu_financeiro::keyPressEvent(QKeyEvent *e) {
    if (e->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    QDialog::keyPressEvent(e);
}

bool Tform_menu_financeiro::eventFilter(QObject *alvo, QEvent *evento) {
    if (evento->type() != QEvent::MouseButtonRelease) return QDialog::eventFilter(alvo, evento);
    if (alvo == img_fechar) {
        reject();
        return true;
    }
    if (alvo == lb_pagar || alvo == img_pagar) Proteger([this] { Contas_Pagar(); });
    else if (alvo == lb_receber || alvo == img_receber) Proteger([this] { Contas_Receber(); });
    else if (alvo == lb_pagas) Proteger([this] { Contas_Pagas(); });
    else if (alvo == lb_recebidas) Proteger([this] { Contas_Recebidas(); });
    else if (alvo == lb_baixar || alvo == img_baixar) Proteger([this] { Baixar_Titulos(); });
    else if (alvo == lb_funcionarios) Proteger([this] { Lancamentos_Funcionarios(); });
    else return QDialog::eventFilter(alvo, evento);
    return true;
}

void Tform_menu_financeiro::Contas_Pagar() {
    // Covers a click as well as a direct call, since eventFilter() does not test the enabled
    // state.
    if (!lb_pagar->isEnabled()) return;
    abrir<Tform_contas_pagar>(this, QString(), 2);
}

void Tform_menu_financeiro::Contas_Receber() {
    if (!lb_receber->isEnabled()) return;
    abrir<Tform_contas_receber>(this, QString(), 2);
}

void Tform_menu_financeiro::Contas_Pagas() {
    if (!lb_pagas->isEnabled()) return;
    abrir<Tform_abrir_contas_pagas>(this, QStringLiteral("CONTAS_PGAR"), 2);
}

void Tform_menu_financeiro::Contas_Recebidas() { abrir<Tform_abrir_contas_recebidas>(this, QStringLiteral("CONTAS_RECEBER"), 0); }

void Tform_menu_financeiro::Baixar_Titulos() { abrir<Tform_anexacao>(this, QStringLiteral("CONTAS_RECEBER"), 2); }

void Tform_menu_financeiro::Lancamentos_Funcionarios() {
    abrir<Tform_lancamentos_funcionarios>(this, QStringLiteral("CONTAS_RECEBER"), 2, 255);
}
