#include "printing/unit_visualizar_relatorio.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPdfDocument>
#include <QPdfView>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

Tform_visualizar_relatorio::Tform_visualizar_relatorio(const QByteArray &pdf, const QString &titulo, QWidget *parent)
    : QDialog(parent), pdf_(pdf) {
    setWindowTitle(titulo.isEmpty() ? QStringLiteral("Visualização") : QStringLiteral("Visualização - ") + titulo);
    buffer_ = new QBuffer(&pdf_, this);
    buffer_->open(QIODevice::ReadOnly);
    documento_ = new QPdfDocument(this);
    documento_->load(buffer_);

    visao_ = new QPdfView(this);
    visao_->setDocument(documento_);
    visao_->setPageMode(QPdfView::PageMode::MultiPage);
    visao_->setZoomMode(QPdfView::ZoomMode::FitToWidth);

    bt_fechar_ = new QPushButton(QStringLiteral("Fechar (ESC)"), this);
    connect(bt_fechar_, &QPushButton::clicked, this, &QDialog::reject);

    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(bt_fechar_);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(visao_);
    layout->addLayout(botoes);

    // A receipt is narrow and tall: a window of a receipt's proportions, most of the screen high.
    int altura = 800;
    if (const QScreen *tela = QGuiApplication::primaryScreen()) altura = tela->availableGeometry().height() * 9 / 10;
    resize(480, altura);
}

Tform_visualizar_relatorio::~Tform_visualizar_relatorio() {
    documento_->close();
}

void TVisualizadorTela::visualizar(const QByteArray &pdf, const QString &titulo) {
    Tform_visualizar_relatorio tela(pdf, titulo);
    tela.exec();
}
