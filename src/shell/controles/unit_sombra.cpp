/*
 * Keeps up to seven full-screen windows in one file-wide array and shows one of them for as long
 * as a dialog runs over it. Criar_Sombras fills the array, Sombra reads it, and
 * Exibir_Sobre_Sombra still runs the dialog when the slot is empty. Liberar_Sombras destroys the
 * windows, so a pointer taken from Sombra must not be used after it. Colocar_Faixa_Titulo shares
 * no state with the overlays: it only rearranges the dialog it is given.
 */
#include "shell/controles/unit_sombra.h"

#include <QDialog>

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QScreen>

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

namespace {
// Slot i holds overlay i + 1. The array has static lifetime, so Liberar_Sombras must empty it
// while the QApplication still exists.
std::array<std::unique_ptr<Tform_sombra>, 7> g_sombras;

int opacidadePadrao(int numero) { return numero == 7 ? 255 : 220; }
} // namespace

Tform_sombra::Tform_sombra(int numero) : QWidget(nullptr), numero_(numero), opacidade_(opacidadePadrao(numero)) {
    setObjectName(QStringLiteral("Tform_sombra%1").arg(numero));
    setWindowFlags(Qt::FramelessWindowHint | Qt::Tool | Qt::WindowDoesNotAcceptFocus);
    setAttribute(Qt::WA_TranslucentBackground);
    if (QScreen *s = QGuiApplication::primaryScreen()) setGeometry(s->geometry());
}

void Tform_sombra::definirOpacidade(int valor) {
    opacidade_ = qBound(0, valor, 255);
    update();
}

// A value given to definirOpacidade before the show is lost here; set it afterwards.
void Tform_sombra::showEvent(QShowEvent *e) {
    opacidade_ = opacidadePadrao(numero_);
    if (QScreen *s = QGuiApplication::primaryScreen()) setGeometry(s->geometry());
    QWidget::showEvent(e);
}

void Tform_sombra::keyPressEvent(QKeyEvent *e) {
    if (e->key() == Qt::Key_Escape && numero_ != 7) {
        hide();
        return;
    }
    QWidget::keyPressEvent(e);
}

void Tform_sombra::paintEvent(QPaintEvent *) {
    QPainter p(this);
    QColor cor = palette().color(QPalette::Button);
    cor.setAlpha(opacidade_);
    p.fillRect(rect(), cor);
}

void Criar_Sombras() {
    for (int i = 0; i < 7; ++i) {
        if (g_sombras[i]) continue;
        try {
            g_sombras[i] = std::make_unique<Tform_sombra>(i + 1);
        } catch (...) {
        }
    }
}

Tform_sombra *Sombra(int numero) { return numero >= 1 && numero <= 7 ? g_sombras[numero - 1].get() : nullptr; }

int Exibir_Sobre_Sombra(QDialog &d, int numero) {
    Tform_sombra *s = Sombra(numero);
    if (s) s->show();
    const int r = d.exec();
    if (s) s->hide();
    return r;
}

void Liberar_Sombras() {
    for (auto &s : g_sombras) s.reset();
}

// With altura 40 and the topmost child at y 10, livre is 10, so everything moves down 30 and the
// window grows by 30. Call it once, after the title is set: a second call would count the first
// band as content.
void Colocar_Faixa_Titulo(QDialog &janela, int altura) {
    std::vector<QWidget *> conteudo;
    int livre = altura;  // the room the layout already left free at the top
    for (QObject *o : janela.children())
        if (auto *w = qobject_cast<QWidget *>(o); w && !w->isWindow()) {
            conteudo.push_back(w);
            livre = std::min(livre, w->y());
        }
    const int descer = altura - std::max(livre, 0);
    for (QWidget *w : conteudo) w->move(w->x(), w->y() + descer);
    const QSize tamanho = janela.size();
    // A fixed-size window would clamp a plain resize, so its fixed size is set anew.
    if (janela.minimumSize() == janela.maximumSize()) janela.setFixedSize(tamanho.width(), tamanho.height() + descer);
    else janela.resize(tamanho.width(), tamanho.height() + descer);
    auto *faixa = new QLabel(janela.windowTitle(), &janela);
    faixa->setObjectName(QStringLiteral("lb_titulo_janela"));
    faixa->setGeometry(0, 0, janela.width(), altura);
    faixa->setAlignment(Qt::AlignCenter);
    faixa->setStyleSheet(QStringLiteral("background: #0b2a5b; color: white; font: bold 14pt 'Liberation Sans';"));
}
