#include "printing/unit_visualizar_relatorio.h"

#include "printing/aviso_trabalho.h"

#include "printing/pintura.h"
#include "printing/relatorio.h"
#include "printing/saida_impressora.h"
#include "printing/saida_pdf.h"
#include "shell/comum/dialogos.h"
#include "shell/comum/pasta_programa.h"
#include "shell/comum/unit_dialogos.h"

#include <QAbstractScrollArea>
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
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <limits>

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

// The laid-out pages one under the other, each as wide as the view, on a grey ground. Only what
// is in view is painted: a year of orders on the roll is one page some kilometres long.
class TVisaoPaginas final : public QAbstractScrollArea {
public:
    TVisaoPaginas(std::shared_ptr<const Disposicao> d, QWidget *parent) : QAbstractScrollArea(parent), d_(std::move(d)) {
        setObjectName(QStringLiteral("visao_paginas"));
        setFocusPolicy(Qt::StrongFocus);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }

protected:
    void resizeEvent(QResizeEvent *e) override {
        QAbstractScrollArea::resizeEvent(e);
        ajustarRolagem();
    }

    void paintEvent(QPaintEvent *) override {
        QPainter pintor(viewport());
        // The ground around the pages shows where one ends and the next begins.
        pintor.fillRect(viewport()->rect(), QColor(0x80, 0x80, 0x80));
        const double escala = this->escala();
        if (escala <= 0) return;
        const double vista = verticalScrollBar()->value();
        const double alturaVista = viewport()->height();
        double topo = kEspaco;
        for (const PaginaPosta &pagina : d_->paginas) {
            const double largura = Mm_Para_Px(pagina.largura_mm) * escala;
            const double altura = Mm_Para_Px(pagina.altura_mm) * escala;
            if (topo > vista + alturaVista) break;
            if (topo + altura >= vista) {
                const QRectF folha(kEspaco, topo - vista, largura, altura);
                pintor.fillRect(folha, Qt::white);
                pintor.save();
                pintor.setClipRect(folha.intersected(QRectF(viewport()->rect())));
                pintor.translate(folha.topLeft());
                pintor.scale(escala, escala);
                // The part of the page in view, in the page's own pixels.
                const double de = std::max(0.0, (vista - topo) / escala);
                const double ate = (vista + alturaVista - topo) / escala;
                Pintar_Pagina(pintor, pagina, de, std::max(ate, de + 1));
                pintor.restore();
            }
            topo += altura + kEspaco;
        }
    }

    void keyPressEvent(QKeyEvent *e) override {
        // Home and End reach the report's first and last lines, as in a document.
        if (e->key() == Qt::Key_Home) verticalScrollBar()->setValue(verticalScrollBar()->minimum());
        else if (e->key() == Qt::Key_End) verticalScrollBar()->setValue(verticalScrollBar()->maximum());
        else return QAbstractScrollArea::keyPressEvent(e);
        e->accept();
    }

private:
    static constexpr double kEspaco = 8;

    // Every page as wide as the widest fits the view's width.
    double escala() const {
        double maior = 0;
        for (const PaginaPosta &p : d_->paginas) maior = std::max(maior, Mm_Para_Px(p.largura_mm));
        return maior > 0 ? std::max(0.05, (viewport()->width() - 2 * kEspaco) / maior) : 0;
    }

    void ajustarRolagem() {
        const double escala = this->escala();
        double total = kEspaco;
        for (const PaginaPosta &p : d_->paginas) total += Mm_Para_Px(p.altura_mm) * escala + kEspaco;
        const double maximo = std::min<double>(std::numeric_limits<int>::max() / 2, total - viewport()->height());
        verticalScrollBar()->setRange(0, std::max(0, static_cast<int>(std::ceil(maximo))));
        verticalScrollBar()->setPageStep(viewport()->height());
        verticalScrollBar()->setSingleStep(std::max(20, viewport()->height() / 20));
    }

    std::shared_ptr<const Disposicao> d_;
};

} // namespace

Tform_visualizar_relatorio::Tform_visualizar_relatorio(const QByteArray &pdf, const QString &titulo, QWidget *parent,
                                                       const Relatorio *relatorio)
    : QDialog(parent), pdf_(pdf), titulo_(titulo), relatorio_(relatorio) {
    buffer_ = new QBuffer(&pdf_, this);
    buffer_->open(QIODevice::ReadOnly);
    documento_ = new QPdfDocument(this);
    documento_->load(buffer_);

    visao_ = new QPdfView(this);
    visao_->setDocument(documento_);
    visao_->setPageMode(QPdfView::PageMode::MultiPage);
    visao_->setZoomMode(QPdfView::ZoomMode::FitToWidth);
    montar(visao_, documento_->pageCount() > 0 ? documento_->pagePointSize(0).width() : 0);
}

Tform_visualizar_relatorio::Tform_visualizar_relatorio(std::shared_ptr<const Disposicao> disposicao, const QString &titulo,
                                                       QWidget *parent, const Relatorio *relatorio)
    : QDialog(parent), titulo_(titulo), relatorio_(relatorio), disposicao_(std::move(disposicao)) {
    visao_paginas_ = new TVisaoPaginas(disposicao_, this);
    const double larguraPt = disposicao_->paginas.empty() ? 0 : disposicao_->paginas.front().largura_mm * 72.0 / 25.4;
    montar(visao_paginas_, larguraPt);
}

int Tform_visualizar_relatorio::paginas() const {
    if (disposicao_) return static_cast<int>(disposicao_->paginas.size());
    return documento_ ? documento_->pageCount() : 0;
}

void Tform_visualizar_relatorio::montar(QWidget *visao, double larguraPaginaPt) {
    setWindowTitle(titulo_.isEmpty() ? QStringLiteral("Visualização") : QStringLiteral("Visualização - ") + titulo_);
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
    layout->addWidget(visao);
    layout->addLayout(impressao);
    layout->addLayout(botoes);

    // Most of the screen high, and as wide as the page at its size on paper: a receipt keeps a
    // narrow window, an A4 report reads as on paper (in a receipt's window its letters were too
    // small to read). Never wider than the screen.
    QRect area(0, 0, 1366, 768);
    if (const QScreen *tela = QGuiApplication::primaryScreen()) area = tela->availableGeometry();
    int largura = kLarguraRecibo;
    if (larguraPaginaPt > 0) {
        const int pagina = qRound(larguraPaginaPt * logicalDpiX() / 72.0);
        largura = std::clamp(pagina + kMargemPagina, kLarguraRecibo, std::max(kLarguraRecibo, area.width() * 95 / 100));
    }
    resize(largura, area.height() * 9 / 10);
    Centrar_Janela(*this);
    visao->setFocus();
}

void Tform_visualizar_relatorio::keyPressEvent(QKeyEvent *e) {
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

Tform_visualizar_relatorio::~Tform_visualizar_relatorio() {
    if (documento_) documento_->close();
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
    // A year's list takes a while to draw for the printer. The printing routine tells the
    // operator what went wrong (its message takes the notice down).
    const AvisoTrabalho aviso(QStringLiteral("Imprimindo") + (titulo_.isEmpty() ? QString() : QStringLiteral(": ") + titulo_) +
                              QStringLiteral("..."));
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
    if (disposicao_) {
        const bool impresso = Pintar_Disposicao(*disposicao_, printer);
        if (!impresso) dialogos().aviso(QStringLiteral("Não foi possível imprimir na impressora \"%1\".").arg(impressora));
        return impresso;
    }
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
    // A laid-out report's PDF is written now, once: the preview did not need it.
    if (disposicao_ && pdf_.isEmpty()) {
        const AvisoTrabalho aviso(QStringLiteral("Salvando PDF") + (titulo_.isEmpty() ? QString() : QStringLiteral(": ") + titulo_) +
                                  QStringLiteral("..."));
        pdf_ = Pdf_Da_Disposicao(*disposicao_, titulo_);
    }
    if (pdf_.isEmpty()) {
        dialogos().aviso(QStringLiteral("Não foi possível gerar o PDF do relatório."));
        return false;
    }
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

bool TVisualizadorTela::visualizarDisposicao(const Relatorio &relatorio, std::shared_ptr<const Disposicao> disposicao,
                                             const QString &impressora) {
    Tform_visualizar_relatorio tela(std::move(disposicao), relatorio.nome, nullptr, &relatorio);
    tela.Preferir_Impressora(impressora);
    tela.exec();
    return true;
}

void Tform_visualizar_relatorio::Preferir_Impressora(const QString &nome) {
    const int i = nome.trimmed().isEmpty() ? -1 : combo_impressora_->findText(nome.trimmed());
    if (i >= 0) combo_impressora_->setCurrentIndex(i);
}
