#pragma once
// A private CUPS server for the print tests: cupsd run as root from a temporary folder of its
// own (configuration, spool, logs) on a free 127.0.0.1 port, with one queue on Debian's
// cups-pdf printer whose PDFs land in a folder of the fixture. The test process is pointed at
// it (CUPS_SERVER) so a test prints to the queue by name, exactly as the program prints to a
// receipt printer, and reads back the PDF.
//
// Start it before anything in the process asks the print system for printers: the CUPS client
// library keeps the server it first talked to.

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <memory>

class CupsTeste {
public:
    // The server of this test run, started at the first call.
    static CupsTeste &instancia();
    // Stops the server (also done at exit).
    static void encerrar();

    ~CupsTeste();

    bool ativo() const { return ativo_; }
    QString erro() const { return erro_; }  // why it could not start
    QString fila() const { return fila_; }  // the cups-pdf queue's name
    QString servidor() const;               // host:port
    QString pastaSaida() const;

    // The PDFs the queue has written so far.
    QStringList pdfs() const;
    // Every job the queue was ever sent, done or pending: a print call hands its job to the
    // server before it returns, so "nothing printed" is this count unchanged, with no wait.
    int trabalhos() const;
    // Waits until the queue has no pending job and a PDF that was not in `antes` is complete;
    // its path, or empty after the time-out.
    QString aguardarNovoPdf(const QStringList &antes, int milissegundos = 60000) const;

    // A second cups-pdf queue on the same server (a store's kitchen printer beside its cashier
    // one), made at the first call; its PDFs land in a folder of their own. Empty when it could
    // not be made (erro() says why).
    QString segundaFila();
    QStringList pdfsSegunda() const;
    QString aguardarNovoPdfSegunda(const QStringList &antes, int milissegundos = 60000) const;

private:
    CupsTeste();
    bool iniciar();
    bool executar(const QString &programa, const QStringList &args, QString *saida = nullptr) const;
    QString aguardarPdf(const QString &fila, const std::function<QStringList()> &listar, const QStringList &antes,
                        int milissegundos) const;

    QTemporaryDir pasta_;
    std::unique_ptr<QProcess> cupsd_;
    int porta_ = 0;
    QString fila_;
    QString confCupsPdf_;
    QString fila2_, confCupsPdf2_;
    bool ativo_ = false;
    QString erro_;
};

// The text of a PDF as pdftotext (poppler-utils) reads it; -layout keeps the printed lines.
QString Texto_Do_Pdf(const QString &arquivo, bool layout = false);
