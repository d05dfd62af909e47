#include "shell/comum/unit_maps.h"

#include "shell/comum/canais_dialogos.h"
#include "shell/comum/dialogos.h"

#include <QDesktopServices>
#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QUrl>

Tform_maps::Tform_maps(QWidget *parent) : QDialog(parent, Qt::FramelessWindowHint) {
    setWindowState(Qt::WindowMaximized);
    lb_endereco = new QLabel(this);
    lb_endereco->setAlignment(Qt::AlignCenter);
    lb_endereco->setWordWrap(true);
    lb_endereco->setTextInteractionFlags(Qt::TextSelectableByMouse);
    banda_ = new QWidget(this);
    banda_->setStyleSheet(QStringLiteral("background: #202020;"));
    banda_->installEventFilter(this);
    bt_atualizar = new QPushButton(QStringLiteral("Atualizar"), banda_);
    bt_voltar = new QPushButton(QStringLiteral("Voltar"), banda_);
    for (QPushButton *b : {bt_atualizar, bt_voltar}) {
        b->setAutoDefault(false);
        b->setStyleSheet(QStringLiteral("background: #404040; color: white; font: bold 16px 'Liberation Sans';"));
    }
    connect(bt_atualizar, &QPushButton::clicked, this, &Tform_maps::Navegar);
    connect(bt_voltar, &QPushButton::clicked, this, &QDialog::reject);
}

bool Tform_maps::Navegar() {
    const QUrl url(Canais().Link_Mapa.trimmed(), QUrl::StrictMode);
    lb_endereco->setText(QStringLiteral("Mapa aberto no navegador:\n%1").arg(Canais().Link_Mapa));
    // The address is built from customer and store addresses: only a web page is ever opened,
    // never a file or a program.
    if (!url.isValid() || (url.scheme() != QLatin1String("https") && url.scheme() != QLatin1String("http")) ||
        url.host().isEmpty()) {
        dialogos().aviso(QStringLiteral("Endereço do mapa inválido."));
        return false;
    }
    if (!QDesktopServices::openUrl(url)) {
        dialogos().aviso(QStringLiteral("Não foi possível abrir o navegador para mostrar o mapa."));
        return false;
    }
    return true;
}

void Tform_maps::showEvent(QShowEvent *evento) {
    QDialog::showEvent(evento);
    const int h = height() > 100 ? height() : 600, w = width() > 100 ? width() : 800;
    lb_endereco->setGeometry(0, 0, w, h - 60);
    banda_->setGeometry(0, h - 60, w, 60);
    bt_atualizar->setGeometry(w - 330, 8, 150, 44);
    bt_voltar->setGeometry(w - 170, 8, 150, 44);
    // The browser is a window of its own: the page is opened once per showing, not at every
    // activation, or coming back from the browser would open it again.
    Navegar();
}

bool Tform_maps::eventFilter(QObject *alvo, QEvent *evento) {
    if (alvo == banda_ && evento->type() == QEvent::MouseButtonRelease) {
        reject();
        return true;
    }
    return QDialog::eventFilter(alvo, evento);
}
