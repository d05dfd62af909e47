#pragma once
// The preview window of a report: the report shown page after page (its laid-out pages painted
// as they scroll into view, or a PDF handed over), printed on a printer chosen from the system's
// (CUPS) printers, saved as a PDF file, closed with Esc or "Fechar (ESC)".

#include "printing/visualizacao.h"

#include <QByteArray>
#include <QDialog>

#include <functional>
#include <memory>

class QAbstractScrollArea;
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
    // A report laid out: its pages are painted as they are shown, and its PDF is written only
    // when it is saved. `relatorio` as above.
    Tform_visualizar_relatorio(std::shared_ptr<const Disposicao> disposicao, const QString &titulo, QWidget *parent = nullptr,
                               const Relatorio *relatorio = nullptr);
    ~Tform_visualizar_relatorio() override;

    // The PDF handed over and its view; null for a laid-out report.
    QPdfDocument *documento() const { return documento_; }
    QPdfView *visao() const { return visao_; }
    // The laid-out report's pages and their view; null for a PDF.
    const Disposicao *disposicao() const { return disposicao_.get(); }
    QAbstractScrollArea *visao_paginas() const { return visao_paginas_; }
    // The pages shown, in either form.
    int paginas() const;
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
    // The buttons, the printer list and the window's size around the pages' view, for a first
    // page `larguraPaginaPt` points wide (0: none).
    void montar(QWidget *visao, double larguraPaginaPt);
    bool imprimirPaginas(const QString &impressora);

    QByteArray pdf_;
    QString titulo_;
    const Relatorio *relatorio_;
    std::shared_ptr<const Disposicao> disposicao_;
    QBuffer *buffer_ = nullptr;
    QPdfDocument *documento_ = nullptr;
    QPdfView *visao_ = nullptr;
    QAbstractScrollArea *visao_paginas_ = nullptr;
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
    bool visualizarDisposicao(const Relatorio &relatorio, std::shared_ptr<const Disposicao> disposicao,
                              const QString &impressora) override;
};
