/*
 * Frameless menu that opens a cash shift, closes it or ends the business day, offering what the
 * stored state allows. Showing the dialog runs Atualizar(), which reads CAIXA_STATUS and the
 * movement store and switches each caption and its picture through entrada(). A mouse release
 * reaches eventFilter(), which runs the matching action inside Proteger(). Opening and closing a
 * shift show a registered screen over overlay 2, while the end of day goes through
 * Encerrar_Dia_Caixa(). The menu is accepted only after the chosen action succeeded; otherwise it
 * stays up.
 */
#include "cash_finance/unit_menu_caixa.h"

#include "cash_finance/encerrar_dia.h"
#include "shell/banco/dm2.h"
#include "shell/banco/movimento.h"
#include "shell/comum/variaveis_globais.h"
#include "shell/controles/unit_sombra.h"
#include "shell/operadores/unit_senha.h"
#include "shell/principal/politica_excecoes.h"
#include "shell/principal/registro_telas.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPainter>

namespace {

// Paints a rounded tile with a centred letter. The transparent fill comes first because a new
// QPixmap holds undefined pixels, which would show around the rounded corners.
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

// Opens a screen over the overlay and tells whether it ended with OK.
bool abrirSobreSombra(const QString &tela, QWidget *pai) {
    // Sombra() may yield no overlay, hence the null checks; the screen then opens without one.
    Tform_sombra *s = Sombra(2);
    if (s) s->show();
    int r = 0;
    try {
        r = Registro_Telas().Abrir(tela, pai);
    } catch (...) {
        // A failing screen must not leave the overlay covering the program, so it is hidden before
        // the exception goes on to the caller.
        if (s) s->hide();
        throw;
    }
    if (s) s->hide();
    return r == QDialog::Accepted;
}

} // namespace

Tform_menu_caixa::Tform_menu_caixa(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("form_menu_caixa"));
    setWindowTitle(QStringLiteral("Caixa"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setFixedSize(460, 300);
    setStyleSheet(QStringLiteral("Tform_menu_caixa { background: #0b2a5b; border: 1px solid #061a3a; }"));
    lb_status = new QLabel(this);
    lb_status->setObjectName(QStringLiteral("lb_status"));
    lb_status->setGeometry(10, 6, 400, 26);
    lb_status->setStyleSheet(QStringLiteral("color: white; font: 9pt 'Liberation Sans';"));
    img_fechar = new QLabel(QStringLiteral("X"), this);
    img_fechar->setGeometry(420, 6, 30, 26);
    img_fechar->setAlignment(Qt::AlignCenter);
    img_fechar->setStyleSheet(QStringLiteral("color: white; font: bold 14pt 'Liberation Sans';"));
    img_fechar->installEventFilter(this);
    // Builds one entry and hands both labels back through the reference parameters. Picture and
    // caption each get the event filter, so a click on either one counts.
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
    criar(lb_abertura, img_abertura, QStringLiteral("Abertura do Caixa"), QColor(0x2e, 0x8b, 0x57), QStringLiteral("A"), 60);
    criar(lb_fechamento, img_fechamento, QStringLiteral("Fechamento do Caixa"), QColor(0xc0, 0x39, 0x2b), QStringLiteral("F"), 130);
    criar(lb_encerrar, img_encerrar, QStringLiteral("Encerrar Movimento"), QColor(0xe6, 0x7e, 0x22), QStringLiteral("E"), 200);
}

// Switches caption and picture together, since eventFilter() tests the label that was hit while
// the actions test the caption.
void Tform_menu_caixa::entrada(QLabel *rotulo, QLabel *imagem, bool ativa) {
    rotulo->setEnabled(ativa);
    imagem->setEnabled(ativa);
    rotulo->setStyleSheet(QStringLiteral("font: bold 15pt 'Liberation Sans'; color: %1;").arg(ativa ? QStringLiteral("white")
                                                                                                   : QStringLiteral("silver")));
}

void Tform_menu_caixa::Atualizar() {
    lb_status->setText(Variaveis().principal.Texto_Status);
    auto q = DM2->Nova_Consulta();
    q->SetSQL(QStringLiteral("select CAIXA_STATUS from parametros"));
    q->Open();
    // An empty parametros table counts as closed, so the opening is offered. The text is trimmed
    // but its case matters: "ABERTO " is open, "aberto" is not.
    const bool aberto = !q->IsEmpty() && q->Fields(0).AsString().trimmed() == QLatin1String("ABERTO");
    entrada(lb_abertura, img_abertura, !aberto);
    entrada(lb_fechamento, img_fechamento, aberto);
    TArmazemMovimento *armazem = Armazem_Movimento();
    // The order of the tests matters: Ler_Estado() runs only on a store that exists and is open.
    // Without one the end of day stays silver.
    const bool dia = armazem && armazem->Aberto() && armazem->Ler_Estado().movimento_aberto == 1;
    entrada(lb_encerrar, img_encerrar, dia);
}

void Tform_menu_caixa::showEvent(QShowEvent *e) {
    QDialog::showEvent(e);
    Proteger([this] { Atualizar(); });
}

void Tform_menu_caixa::keyPressEvent(QKeyEvent *e) {
    if (e->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    QDialog::keyPressEvent(e);
}

bool Tform_menu_caixa::eventFilter(QObject *alvo, QEvent *evento) {
    if (evento->type() != QEvent::MouseButtonRelease) return QDialog::eventFilter(alvo, evento);
    if (alvo == img_fechar) {
        reject();
        return true;
    }
    const auto *w = qobject_cast<QWidget *>(alvo);
    // The filter still sees releases over a disabled label, so a silver entry has to be turned
    // away here.
    if (!w || !w->isEnabled()) return QDialog::eventFilter(alvo, evento);
    if (alvo == lb_abertura || alvo == img_abertura) Proteger([this] { abertura(); });
    else if (alvo == lb_fechamento || alvo == img_fechamento) Proteger([this] { fechamento(); });
    else if (alvo == lb_encerrar || alvo == img_encerrar) Proteger([this] { encerrar(); });
    else return QDialog::eventFilter(alvo, evento);
    return true;
}

void Tform_menu_caixa::abertura() {
    if (!lb_abertura->isEnabled()) return;
    if (abrirSobreSombra(QStringLiteral("Tform_abertura_caixa"), this)) accept();
}

void Tform_menu_caixa::fechamento() {
    if (!lb_fechamento->isEnabled()) return;
    // The registered closing runs the receipts' archive move before it shows.
    if (abrirSobreSombra(QStringLiteral("Tform_fechamento_caixa"), this)) accept();
}

void Tform_menu_caixa::encerrar() {
    if (!lb_encerrar->isEnabled()) return;
    const auto autorizar = [this] { return Pedir_Autorizacao(QStringLiteral("98."), 1, 255, this); };
    // Greys the entry once Encerrar_Dia_Caixa() calls it; from then on eventFilter() and the check
    // above turn further clicks away.
    const auto antes = [this] { entrada(lb_encerrar, img_encerrar, false); };
    const TResultadoEncerrarDia r = Encerrar_Dia_Caixa(autorizar, antes);
    // Any result but Encerrado keeps the menu open.
    if (r != TResultadoEncerrarDia::Encerrado) return;
    entrada(lb_encerrar, img_encerrar, true);
    accept();
}
