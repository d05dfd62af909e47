#include "shell/comum/unit_dialogos.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QMessageBox>
#include <QScreen>
#include <QShowEvent>

#include <algorithm>

namespace {
const QString kTitulo = QStringLiteral("ATENÇÃO");

// Room the window manager takes from a title bar besides the caption: its close, maximise and
// minimise buttons, the icon and the margins.
constexpr int kMolduraTitulo = 140;

// The window the operator is looking at: the active one, else the screen shown modally (with no
// window manager nothing gets activated), else the largest window on screen.
QWidget *janelaDeReferencia(const QWidget *caixa) {
    const auto serve = [caixa](QWidget *w) { return w && w != caixa && w->isVisible() && !w->isMinimized(); };
    if (QWidget *w = QApplication::activeWindow(); serve(w)) return w;
    if (QWidget *w = QApplication::activeModalWidget(); serve(w)) return w;
    QWidget *maior = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (!serve(w) || w->windowOpacity() < 1.0 || w->testAttribute(Qt::WA_TranslucentBackground)) continue;
        if (!maior || w->width() * w->height() > maior->width() * maior->height()) maior = w;
    }
    return maior;
}

// A message box that fits its caption as well as its text, and opens centred over the window the
// operator is on rather than wherever the window system puts a window without a parent.
class TCaixaMensagem final : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    void showEvent(QShowEvent *e) override {
        QMessageBox::showEvent(e);  // sizes the box to its text
        ajustar();
    }
    // QMessageBox sizes itself to its text again on every layout request, which can come after
    // it showed (a style sheet polished late on a busy machine): the caption's width is put back.
    bool event(QEvent *e) override {
        const bool r = QMessageBox::event(e);
        if (e->type() == QEvent::LayoutRequest && isVisible()) ajustar();
        return r;
    }

private:
    void ajustar() {
        const QScreen *tela = screen() ? screen() : QGuiApplication::primaryScreen();
        const QRect area = tela ? tela->availableGeometry() : QRect(0, 0, 1366, 768);
        QFont fonteTitulo = font();
        fonteTitulo.setBold(true);
        fonteTitulo.setPointSizeF(fonteTitulo.pointSizeF() * 1.2);
        const int titulo = QFontMetrics(fonteTitulo).horizontalAdvance(windowTitle()) + kMolduraTitulo;
        const int largura = std::min(std::max(width(), titulo), area.width() - 20);
        if (largura != width()) {
            const int altura = layout() && layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(largura) : height();
            setFixedSize(largura, std::max(altura, height()));
        }
        const QWidget *janela = janelaDeReferencia(this);
        const QRect sobre = janela ? janela->frameGeometry() : area;
        QPoint canto = sobre.center() - QPoint(width() / 2, height() / 2);
        canto.setX(std::clamp(canto.x(), area.left(), std::max(area.left(), area.right() - width())));
        canto.setY(std::clamp(canto.y(), area.top(), std::max(area.top(), area.bottom() - height())));
        move(canto);
    }
};

// The box sits over whatever screen is active; its own plain style keeps the text readable
// whatever colours that screen's style sheet gives its labels.
int mostrar(QMessageBox::Icon icone, const QString &titulo, const QString &texto, QMessageBox::StandardButtons botoes,
            QMessageBox::StandardButton padrao) {
    TCaixaMensagem caixa(icone, titulo.isEmpty() ? kTitulo : titulo, texto, botoes, janelaDeReferencia(nullptr));
    caixa.setDefaultButton(padrao);
    caixa.setStyleSheet(QStringLiteral("QMessageBox { background: #f0f0f0; }"
                                       "QLabel { color: black; background: transparent; border: none; }"));
    return caixa.exec();
}
} // namespace

void TDialogosTela::aviso(const QString &texto, const QString &titulo) {
    mostrar(QMessageBox::Warning, titulo, texto, QMessageBox::Ok, QMessageBox::Ok);
}

void TDialogosTela::informacao(const QString &texto, const QString &titulo) {
    mostrar(QMessageBox::Information, titulo, texto, QMessageBox::Ok, QMessageBox::Ok);
}

bool TDialogosTela::pergunta(const QString &texto, const QString &titulo) {
    return mostrar(QMessageBox::Question, titulo, texto, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) ==
           QMessageBox::Yes;
}
