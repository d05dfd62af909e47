#include "printing/unit_visualizar_relatorio.h"

#include "printing/relatorio.h"
#include "printing/saida_impressora.h"
#include "shell/comum/dialogos.h"
#include "shell/comum/pasta_programa.h"
#include "shell/comum/unit_dialogos.h"

#include <QBuffer>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfView>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QSaveFile>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// A receipt's window, and what the view takes beside the page (its margins and scroll bar).
constexpr int kLarguraRecibo = 480;
constexpr int kMargemPagina = 60;

// A file name from the report's title: letters, digits, blanks, "-" and "_" only.
QString nomeArquivo(const QString &titulo) {
    QString n;
    for (const QChar c : titulo.trimmed())
        n += c.isLetterOrNumber() || c == QLatin1Char(' ') || c == QLatin1Char('-') || c == QLatin1Char('_') ? c : QLatin1Char('_');
    return (n.trimmed().isEmpty() ? QStringLiteral("Relatorio") : n.trimmed()) + QStringLiteral(".pdf");
}

} // namespace

Tform_visualizar_relatorio::Tform_visualizar_relatorio(const QByteArray &pdf, const QString &titulo, QWidget *parent,
                                                       const Relatorio *relatorio)
    : QDialog(parent), pdf_(pdf), titulo_(titulo), relatorio_(relatorio) {
    setWindowTitle(titulo.isEmpty() ? QStringLiteral("Visualização") : QStringLiteral("Visualização - ") + titulo);
    buffer_ = new QBuffer(&pdf_, this);
    buffer_->open(QIODevice::ReadOnly);
    documento_ = new QPdfDocument(this);
    documento_->load(buffer_);

    visao_ = new QPdfView(this);
    visao_->setDocument(documento_);
    visao_->setPageMode(QPdfView::PageMode::MultiPage);
    visao_->setZoomMode(QPdfView::ZoomMode::FitToWidth);

    combo_impressora_ = new QComboBox(this);
    combo_impressora_->setObjectName(QStringLiteral("combo_impressora"));
    combo_impressora_->addItems(QPrinterInfo::availablePrinterNames());
    // A report without a printer of its own goes to the system's default one; with no default
    // nothing is chosen, rather than whichever queue sorts first (a kitchen printer for an A4
    // report).
    combo_impressora_->setCurrentIndex(combo_impressora_->findText(QPrinterInfo::defaultPrinterName()));
    // The empty box says what it waits for.
    combo_impressora_->setPlaceholderText(QStringLiteral("Escolha a impressora"));
    combo_impressora_->setMinimumWidth(160);
    bt_imprimir_ = new QPushButton(QStringLiteral("Imprimir"), this);
    bt_imprimir_->setEnabled(combo_impressora_->count() > 0);
    if (!bt_imprimir_->isEnabled()) bt_imprimir_->setToolTip(QStringLiteral("Nenhuma impressora instalada"));
    bt_salvar_pdf_ = new QPushButton(QStringLiteral("Salvar PDF"), this);
    bt_fechar_ = new QPushButton(QStringLiteral("Fechar (ESC)"), this);
    // No button answers Enter: the key that launched the item is often still being pressed when
    // the preview opens, and each Enter would print the ticket again.
    for (QPushButton *b : {bt_imprimir_, bt_salvar_pdf_, bt_fechar_}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    connect(bt_imprimir_, &QPushButton::clicked, this, [this] { Imprimir(); });
    connect(bt_salvar_pdf_, &QPushButton::clicked, this, [this] { Salvar_Pdf(); });
    connect(bt_fechar_, &QPushButton::clicked, this, &QDialog::reject);

    EscolherArquivo = [this](const QString &sugestao) {
        return QFileDialog::getSaveFileName(this, QStringLiteral("Salvar PDF"), sugestao, QStringLiteral("Documento PDF (*.pdf)"));
    };

    auto *impressao = new QHBoxLayout;
    impressao->addWidget(new QLabel(QStringLiteral("Impressora:"), this));
    impressao->addWidget(combo_impressora_, 1);
    impressao->addWidget(bt_imprimir_);
    auto *botoes = new QHBoxLayout;
    botoes->addWidget(bt_salvar_pdf_);
    botoes->addStretch();
    botoes->addWidget(bt_fechar_);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(visao_);
    layout->addLayout(impressao);
    layout->addLayout(botoes);

    // Most of the screen high, and as wide as the page at its size on paper: a receipt keeps a
    // narrow window, an A4 report reads as on paper (in a receipt's window its letters were too
    // small to read). Never wider than the screen.
    QRect area(0, 0, 1366, 768);
    if (const QScreen *tela = QGuiApplication::primaryScreen()) area = tela->availableGeometry();
    int largura = kLarguraRecibo;
    if (documento_->pageCount() > 0) {
        const int pagina = qRound(documento_->pagePointSize(0).width() * logicalDpiX() / 72.0);
        largura = std::clamp(pagina + kMargemPagina, kLarguraRecibo, std::max(kLarguraRecibo, area.width() * 95 / 100));
    }
    resize(largura, area.height() * 9 / 10);
    Centrar_Janela(*this);
    visao_->setFocus();
}

void Tform_visualizar_relatorio::keyPressEvent(QKeyEvent *e) {
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

Tform_visualizar_relatorio::~Tform_visualizar_relatorio() {
    documento_->close();
}

bool Tform_visualizar_relatorio::Imprimir() {
    if (combo_impressora_->count() == 0) {
        dialogos().aviso(QStringLiteral("Nenhuma impressora instalada."));
        return false;
    }
    const QString impressora = combo_impressora_->currentText().trimmed();
    if (impressora.isEmpty()) {
        dialogos().aviso(QStringLiteral("Escolha a impressora."));
        combo_impressora_->setFocus();
        return false;
    }
    // The printing routine tells the operator what went wrong.
    if (relatorio_) return Imprimir_Relatorio(*relatorio_, impressora) == ResultadoImpressao::Impresso;
    return imprimirPaginas(impressora);
}

bool Tform_visualizar_relatorio::imprimirPaginas(const QString &impressora) {
    const QPrinterInfo info = QPrinterInfo::printerInfo(impressora);
    if (info.isNull()) {
        dialogos().aviso(QStringLiteral("Impressora \"%1\" não encontrada.").arg(impressora));
        return false;
    }
    QPrinter printer(info, QPrinter::HighResolution);
    printer.setDocName(titulo_.isEmpty() ? QStringLiteral("VelkaroFood") : titulo_);
    QPainter pintor;
    bool ok = documento_->pageCount() > 0;
    for (int i = 0; ok && i < documento_->pageCount(); ++i) {
        const QSizeF pontos = documento_->pagePointSize(i);
        printer.setPageSize(QPageSize(pontos, QPageSize::Point));
        printer.setPageMargins(QMarginsF(0, 0, 0, 0));
        if (i == 0) ok = pintor.begin(&printer);
        else ok = printer.newPage();
        if (!ok) break;
        const QRect area = printer.pageLayout().paintRectPixels(printer.resolution());
        const QImage pagina = documento_->render(i, area.size());
        pintor.drawImage(QRect(QPoint(0, 0), area.size()), pagina);
    }
    if (pintor.isActive()) ok = pintor.end() && ok;
    if (!ok) dialogos().aviso(QStringLiteral("Não foi possível imprimir na impressora \"%1\".").arg(impressora));
    return ok;
}

bool Tform_visualizar_relatorio::Salvar_Pdf() {
    const QString pastaPdf = Caminho_Programa(QStringLiteral("PDF_Outros"));
    const QString pasta = QDir(pastaPdf).exists() ? pastaPdf : QDir::homePath();
    QString arquivo = EscolherArquivo ? EscolherArquivo(QDir(pasta).filePath(nomeArquivo(titulo_))) : QString();
    if (arquivo.isEmpty()) return false;
    if (!arquivo.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive)) arquivo += QStringLiteral(".pdf");
    // Written aside and moved in place: a failed save leaves no half file.
    QSaveFile saida(arquivo);
    if (!saida.open(QIODevice::WriteOnly) || saida.write(pdf_) != pdf_.size() || !saida.commit()) {
        dialogos().aviso(QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(arquivo, saida.errorString()));
        return false;
    }
    dialogos().informacao(QStringLiteral("PDF salvo em %1").arg(arquivo));
    return true;
}

void TVisualizadorTela::visualizar(const QByteArray &pdf, const QString &titulo) {
    Tform_visualizar_relatorio tela(pdf, titulo);
    tela.exec();
}

void TVisualizadorTela::visualizarRelatorio(const Relatorio &relatorio, const QByteArray &pdf) {
    Tform_visualizar_relatorio tela(pdf, relatorio.nome, nullptr, &relatorio);
    tela.exec();
}

void TVisualizadorTela::visualizarRelatorio(const Relatorio &relatorio, const QByteArray &pdf, const QString &impressora) {
    Tform_visualizar_relatorio tela(pdf, relatorio.nome, nullptr, &relatorio);
    tela.Preferir_Impressora(impressora);
    tela.exec();
}

void Tform_visualizar_relatorio::Preferir_Impressora(const QString &nome) {
    const int i = nome.trimmed().isEmpty() ? -1 : combo_impressora_->findText(nome.trimmed());
    if (i >= 0) combo_impressora_->setCurrentIndex(i);
}
