#include "printing/aviso_trabalho.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QVBoxLayout>

namespace {

struct Estado {
    QPointer<QFrame> janela;
    bool cursor = false;
    int abertos = 0;
    QElapsedTimer desdeDesenho;
    std::function<void(const QString &)> observador;
};

Estado &estado() {
    static Estado e;
    return e;
}

void desenhar() {
    // Paints and answers the window system; the operator's keys and clicks wait for the end.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    estado().desdeDesenho.start();
}

} // namespace

AvisoTrabalho::AvisoTrabalho(const QString &texto) {
    Estado &e = estado();
    if (e.observador) e.observador(texto);
    if (++e.abertos > 1 || !qobject_cast<QApplication *>(QCoreApplication::instance())) return;
    auto *j = new QFrame(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    j->setObjectName(QStringLiteral("aviso_trabalho"));
    j->setAttribute(Qt::WA_DeleteOnClose);
    j->setFrameShape(QFrame::Box);
    j->setLineWidth(2);
    auto *rotulo = new QLabel(texto, j);
    rotulo->setObjectName(QStringLiteral("lb_aviso_trabalho"));
    QFont f = rotulo->font();
    f.setPointSize(12);
    f.setBold(true);
    rotulo->setFont(f);
    rotulo->setAlignment(Qt::AlignCenter);
    auto *espera = new QLabel(QStringLiteral("Aguarde..."), j);
    espera->setAlignment(Qt::AlignCenter);
    auto *layout = new QVBoxLayout(j);
    layout->setContentsMargins(24, 16, 24, 16);
    layout->addWidget(rotulo);
    layout->addWidget(espera);
    j->adjustSize();
    if (const QScreen *tela = QGuiApplication::primaryScreen()) {
        const QRect area = tela->availableGeometry();
        j->move(area.center() - QPoint(j->width() / 2, j->height() / 2));
    }
    j->show();
    e.janela = j;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    e.cursor = true;
    desenhar();
}

AvisoTrabalho::~AvisoTrabalho() {
    Estado &e = estado();
    if (--e.abertos == 0) Encerrar_Aviso_Trabalho();
}

void Progresso_Trabalho() {
    Estado &e = estado();
    if (!e.janela || (e.desdeDesenho.isValid() && e.desdeDesenho.elapsed() < 100)) return;
    desenhar();
}

void Encerrar_Aviso_Trabalho() {
    Estado &e = estado();
    if (e.janela) e.janela->close();
    e.janela = nullptr;
    if (e.cursor) QGuiApplication::restoreOverrideCursor();
    e.cursor = false;
}

void Observar_Aviso_Trabalho(std::function<void(const QString &)> observador) { estado().observador = std::move(observador); }
