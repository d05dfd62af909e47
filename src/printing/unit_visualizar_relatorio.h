#pragma once
// The preview window of a report: the report's PDF shown page after page, printed on a printer
// chosen from the system's (CUPS) printers, saved as a PDF file, closed with Esc or
// "Fechar (ESC)".

#include "printing/visualizacao.h"

#include <QByteArray>
#include <QDialog>

#include <functional>

class QBuffer;
class QComboBox;
class QKeyEvent;
class QPdfDocument;
class QPdfView;
class QPushButton;

class Tform_visualizar_relatorio : public QDialog {
    Q_OBJECT
public:
    // `relatorio`, when given, must outlive the window: printing paints it anew at the
    // printer's resolution; without it the shown pages are printed as pictures.
    Tform_visualizar_relatorio(const QByteArray &pdf, const QString &titulo, QWidget *parent = nullptr,
                               const Relatorio *relatorio = nullptr);
    ~Tform_visualizar_relatorio() override;

    QPdfDocument *documento() const { return documento_; }
    QPdfView *visao() const { return visao_; }
    QComboBox *combo_impressora() const { return combo_impressora_; }
    QPushButton *bt_imprimir() const { return bt_imprimir_; }
    QPushButton *bt_salvar_pdf() const { return bt_salvar_pdf_; }
    QPushButton *bt_fechar() const { return bt_fechar_; }

    // Chooses `nome` in the printer list when the system has it (the printer the job went to).
    void Preferir_Impressora(const QString &nome);
    // Sends the report to the printer chosen in the list; true when it was printed.
    bool Imprimir();
    // Asks where (EscolherArquivo) and writes the PDF there; true when written.
    bool Salvar_Pdf();

    // Asks the file name, starting from a suggestion; empty: cancelled. A save dialog by
    // default; tests answer it.
    std::function<QString(const QString &sugestao)> EscolherArquivo;

protected:
    void keyPressEvent(QKeyEvent *e) override;

private:
    bool imprimirPaginas(const QString &impressora);

    QByteArray pdf_;
    QString titulo_;
    const Relatorio *relatorio_;
    QBuffer *buffer_;
    QPdfDocument *documento_;
    QPdfView *visao_;
    QComboBox *combo_impressora_;
    QPushButton *bt_imprimir_;
    QPushButton *bt_salvar_pdf_;
    QPushButton *bt_fechar_;
};

// The preview service of the screens' layer: shows the window modally.
class TVisualizadorTela final : public Visualizador {
public:
    void visualizar(const QByteArray &pdf, const QString &titulo) override;
    void visualizarRelatorio(const Relatorio &relatorio, const QByteArray &pdf) override;
    void visualizarRelatorio(const Relatorio &relatorio, const QByteArray &pdf, const QString &impressora) override;
};
