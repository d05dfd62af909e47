/*
 * Lays out a product button from overlapping labels and a read-only memo, and funnels their clicks
 * into one handler. The setters store each value and normally show it at once, while Limpar wipes
 * only what is shown. Clicks arrive by two paths: those on a child part are caught by eventFilter,
 * and those on the bare frame reach mouseReleaseEvent. Pictures come from files in the program
 * folder or from a caller's label, and a file that cannot be loaded leaves the current picture as
 * it was.
 */
#include "shell/controles/unit_botao_touch.h"

#include "shell/comum/pasta_programa.h"

#include <QFile>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QPlainTextEdit>

namespace {

QLabel *rotulo(QWidget *pai, int x, int y, int w, int h, int pontos, bool negrito, const QColor &cor) {
    auto *l = new QLabel(pai);
    l->setGeometry(x, y, w, h);
    QFont f(QStringLiteral("Tahoma"), pontos);
    f.setBold(negrito);
    l->setFont(f);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, cor);
    l->setPalette(p);
    return l;
}

// A picture beside the executable, when it is there and readable.
bool carregar(QLabel *alvo, const QString &nome) {
    const QString caminho = Caminho_Programa(nome);
    if (!QFile::exists(caminho)) return false;
    QPixmap p(caminho);
    if (p.isNull()) return false;
    alvo->setPixmap(p);
    return true;
}

}  // namespace

TBotaoTouch::TBotaoTouch(QWidget *parent) : QFrame(parent) {
    resize(321, 189);
    setFrameShape(QFrame::StyledPanel);
    setFrameShadow(QFrame::Raised);

    Memo = new QPlainTextEdit(this);
    Memo->setReadOnly(true);
    Memo->setFocusPolicy(Qt::NoFocus);
    Memo->setGeometry(0, 149, 319, 35);
    Memo->setFont(QFont(QStringLiteral("Tahoma"), 10));
    Memo->setFrameShape(QFrame::NoFrame);
    // A text area gets its mouse events on its viewport, so the filter has to sit there;
    // eventFilter reports the memo itself as the sender.
    Memo->viewport()->installEventFilter(this);

    Label_Codigo = rotulo(this, 2, 0, 92, 23, 10, true, Qt::gray);
    LabelX = rotulo(this, 2, 120, 305, 23, 14, true, Qt::black);
    Imagem = new QLabel(this);
    Imagem->setGeometry(2, 21, 80, 80);
    Imagem->setScaledContents(true);
    Imagem->setAlignment(Qt::AlignCenter);
    carregar(Imagem, QStringLiteral("img_sem.png"));
    // Created before the two price labels so that, as siblings, they are drawn over this
    // background.
    Imagem_Valor = new QLabel(this);
    Imagem_Valor->setGeometry(100, -8, 231, 49);
    Label_Promocao = rotulo(this, 114, 8, 76, 19, 12, false, Qt::yellow);
    Label_Valor = rotulo(this, 241, 4, 75, 29, 18, false, Qt::white);
    for (QWidget *w : std::initializer_list<QWidget *>{Imagem, Imagem_Valor, Memo, LabelX, Label_Codigo, Label_Promocao, Label_Valor})
        w->installEventFilter(this);
}

void TBotaoTouch::setADescricao(const QString &t) {
    FADescricao = t;
    LabelX->setText(t);
}

void TBotaoTouch::setACodigo(const QString &t) {
    FACodigo = t;
    // A blank code is stored, but the label and the price background keep what they showed.
    if (t.trimmed().isEmpty()) return;
    Label_Codigo->setText(QStringLiteral("Cód.: ") + t);
    carregar(Imagem_Valor, QStringLiteral("img_fundo_touch.png"));
}

void TBotaoTouch::setAValor(const QString &t) {
    FAValor = t;
    Label_Valor->setText(t);
}

void TBotaoTouch::setAValorPromocao(const QString &t) {
    FAValorPromocao = t;
    Label_Promocao->setText(t.trimmed().isEmpty() ? QString() : QStringLiteral("De ") + t);
}

void TBotaoTouch::setAInformacaoProduto(const QString &t) {
    FAInformacaoProduto = t;
    Memo->setPlainText(t);
}

// The pointer is kept only for the getter; the picture is copied now, so later changes to the
// caller's label do not show here. Both picture setters write to the same Imagem, and the last
// call with a non-null label wins.
void TBotaoTouch::setAEnviarImagem(QLabel *p) {
    FAImage_Importada = p;
    copiarImagem(p);
}

void TBotaoTouch::setAEnviarImagem2(QLabel *p) {
    FAImage_Importada2 = p;
    copiarImagem(p);
}

void TBotaoTouch::copiarImagem(QLabel *origem) {
    if (!origem) return;
    const QPixmap p = origem->pixmap();
    Imagem->setPixmap(p);
}

void TBotaoTouch::Limpar() {
    if (carregar(Imagem, QStringLiteral("img_sem.png"))) carregar(Imagem_Valor, QStringLiteral("img_sem.png"));
    Label_Codigo->clear();
    LabelX->clear();
    Label_Promocao->clear();
    Label_Valor->clear();
    Memo->clear();
}

void TBotaoTouch::Click() {
    if (FOnClick) FOnClick(this);
}

void TBotaoTouch::mouseReleaseEvent(QMouseEvent *evento) {
    // A press dragged off the button and released outside does not count as a click.
    if (evento->button() == Qt::LeftButton && rect().contains(evento->position().toPoint())) Click();
    QFrame::mouseReleaseEvent(evento);
}

bool TBotaoTouch::eventFilter(QObject *alvo, QEvent *evento) {
    if (evento->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent *>(evento)->button() == Qt::LeftButton) {
        QObject *remetente = alvo == Memo->viewport() ? static_cast<QObject *>(Memo) : alvo;
        if (FOnClick) FOnClick(remetente);
        // Consumed here, or the release could travel up to the frame and raise the handler a
        // second time with the button as sender.
        return true;
    }
    return QFrame::eventFilter(alvo, evento);
}
