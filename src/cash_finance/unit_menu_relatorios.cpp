/*
 * Frameless menu that leads to the cash movement screen or to the report picker. Showing it runs
 * Atualizar(), which lights the movement entry according to permission "94."; clicks arrive
 * through eventFilter() and run inside Proteger(). Unlike a menu that waits behind its screens,
 * this one accepts itself first and then opens the chosen screen on its own parent. On the way it
 * swaps overlay 1 for overlay 2, which is hidden again when the screen closes or throws.
 */
#include "cash_finance/unit_menu_relatorios.h"

#include "cash_finance/unit_relatorios.h"
#include "shell/comum/variaveis_globais.h"
#include "shell/controles/unit_sombra.h"
#include "shell/operadores/usuarios.h"
#include "shell/principal/politica_excecoes.h"
#include "shell/principal/registro_telas.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPainter>

namespace {

// Starts from a transparent fill because a fresh QPixmap has undefined content, which would remain
// visible outside the rounded rectangle.
QPixmap icone(const QColor &cor, const QString &letra) {
    QPixmap p(48, 48);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setBrush(cor);
    g.setPen(Qt::NoPen);
    g.drawRoundedRect(2, 2, 44, 44, 8, 8);
    g.setPen(Qt::white);
    g.setFont(QFont(QStringLiteral("Liberation Sans"), 18, QFont::Bold));
    g.drawText(QRect(0, 0, 48, 48), Qt::AlignCenter, letra);
    return p;
}

// Does nothing when there is no overlay with that number, so the callers need no null check.
void mostrarSombra(int n, bool visivel) {
    if (Tform_sombra *s = Sombra(n)) s->setVisible(visivel);
}

} // namespace

Tform_menu_relatorios::Tform_menu_relatorios(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("form_menu_relatorios"));
    setWindowTitle(QStringLiteral("Relatórios"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setFixedSize(460, 230);
    setStyleSheet(QStringLiteral("Tform_menu_relatorios { background: #0b2a5b; border: 1px solid #061a3a; }"));
    lb_status = new QLabel(this);
    lb_status->setObjectName(QStringLiteral("lb_status"));
    lb_status->setGeometry(10, 6, 400, 26);
    lb_status->setStyleSheet(QStringLiteral("color: white; font: 9pt 'Liberation Sans';"));
    img_fechar = new QLabel(QStringLiteral("X"), this);
    img_fechar->setGeometry(420, 6, 30, 26);
    img_fechar->setAlignment(Qt::AlignCenter);
    img_fechar->setStyleSheet(QStringLiteral("color: white; font: bold 14pt 'Liberation Sans';"));
    img_fechar->setCursor(Qt::PointingHandCursor);
    img_fechar->installEventFilter(this);
    const auto criar = [this](QLabel *&rotulo, QLabel *&imagem, const QString &texto, const QColor &cor, const QString &letra, int y) {
        imagem = new QLabel(this);
        imagem->setGeometry(40, y, 48, 48);
        imagem->setPixmap(icone(cor, letra));
        rotulo = new QLabel(texto, this);
        rotulo->setGeometry(100, y, 320, 48);
        for (QLabel *l : {imagem, rotulo}) {
            l->setCursor(Qt::PointingHandCursor);
            l->installEventFilter(this);
        }
    };
    criar(lb_movimento_caixa, bt_movimento_caixa, QStringLiteral("Movimento do Caixa"), QColor(0x2e, 0x8b, 0x57), QStringLiteral("M"), 60);
    criar(lb_outros_relatorios, bt_outros_relatorios, QStringLiteral("Outros relatórios"), QColor(0x29, 0x80, 0xb9), QStringLiteral("R"), 140);
    entrada(lb_outros_relatorios, bt_outros_relatorios, true);
    // The movement entry starts disabled and is lit only by Atualizar(), so it stays off if the
    // permission lookup fails at the first show.
    entrada(lb_movimento_caixa, bt_movimento_caixa, false);
}

// The silver colour is only the look; the block itself is the enabled flag, which eventFilter()
// and movimentoCaixa() read.
void Tform_menu_relatorios::entrada(QLabel *rotulo, QLabel *imagem, bool ativa) {
    rotulo->setEnabled(ativa);
    imagem->setEnabled(ativa);
    rotulo->setStyleSheet(QStringLiteral("font: bold 15pt 'Liberation Sans'; color: %1;").arg(ativa ? QStringLiteral("white")
                                                                                                   : QStringLiteral("silver")));
}

void Tform_menu_relatorios::Atualizar() {
    lb_status->setText(Variaveis().principal.Texto_Status);
    // Asked again at each show, so a menu object that is shown again follows the permissions of
    // that moment.
    entrada(lb_movimento_caixa, bt_movimento_caixa, Usuario_Tem_Permissao(QStringLiteral("94.")));
}

void Tform_menu_relatorios::showEvent(QShowEvent *e) {
    QDialog::showEvent(e);
    Proteger([this] { Atualizar(); });
}

void Tform_menu_relatorios::keyPressEvent(QKeyEvent *e) {
    if (e->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    QDialog::keyPressEvent(e);
}

bool Tform_menu_relatorios::eventFilter(QObject *alvo, QEvent *evento) {
    if (evento->type() != QEvent::MouseButtonRelease) return QDialog::eventFilter(alvo, evento);
    if (alvo == img_fechar) {
        reject();
        return true;
    }
    const auto *w = qobject_cast<QWidget *>(alvo);
    // Event filters also receive releases over disabled labels, so the silver movement entry is
    // stopped here.
    if (!w || !w->isEnabled()) return QDialog::eventFilter(alvo, evento);
    if (alvo == lb_movimento_caixa || alvo == bt_movimento_caixa) Proteger([this] { movimentoCaixa(); });
    else if (alvo == lb_outros_relatorios || alvo == bt_outros_relatorios) Proteger([this] { outrosRelatorios(); });
    else return QDialog::eventFilter(alvo, evento);
    return true;
}

void Tform_menu_relatorios::movimentoCaixa() {
    if (!lb_movimento_caixa->isEnabled()) return;
    // Hides the menu at once. If it runs through exec(), that call still returns only after this
    // method ends, so the menu object outlives the screen opened below.
    accept();
    mostrarSombra(1, false);
    mostrarSombra(2, true);
    try {
        // The parent is the menu's own parent, because the menu is already hidden at this point.
        Registro_Telas().Abrir(QStringLiteral("Tform_movimento_caixa"), parentWidget());
    } catch (...) {
        // Without this an error while opening would leave overlay 2 on top of the main window; the
        // exception is then passed on.
        mostrarSombra(2, false);
        throw;
    }
    mostrarSombra(2, false);
}

void Tform_menu_relatorios::outrosRelatorios() {
    accept();
    mostrarSombra(1, false);
    mostrarSombra(2, true);
    try {
        // The picker is a local object, built inside the try so that a failure in its constructor
        // also takes the overlay down.
        Tform_relatorios f(parentWidget());
        f.exec();
    } catch (...) {
        mostrarSombra(2, false);
        throw;
    }
    mostrarSombra(2, false);
}
