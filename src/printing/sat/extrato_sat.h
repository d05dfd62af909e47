#pragma once
// The SAT receipts ("extrato" of the CF-e) on a receipt roll: the sale receipt and the
// cancellation receipt, drawn by the report engine from the CF-e (and the cancellation CF-e) that
// the entry points placed in the component. The program has one component, linked to the main
// window's SAT manager, which prints through it.

#include "sat/device/sat_extrato.h"
#include "shell/inicio/configuracao_fiscal.h"

#include <QImage>
#include <QString>

#include <memory>

class Relatorio;

enum class TZARuSATExtratoFiltro { fiNenhum, fiPDF, fiHTML };

class TZARuSATExtratoFortes : public TZARuSATExtratoClass {
public:
    TZARuSATExtratoFortes();

    // Print settings.
    QString Impressora;  // CUPS name; empty is the system's default printer
    int NumCopias() const { return numCopias_; }
    void SetNumCopias(int v) { if (v >= 0) numCopias_ = v; }
    bool MostraPreview = true;
    // The print dialog before printing (never with the preview), and a progress window while the
    // receipt is drawn and sent.
    bool MostraSetup = false;
    bool MostraStatus = true;
    QString Sistema = QStringLiteral("Software VelkaroFood");
    QString Usuario, Site, Email;
    double MargemInferior = 4, MargemSuperior = 2, MargemEsquerda = 2, MargemDireita = 2;
    void SetMargemInferior(double mm) { MargemInferior = mm; }
    void SetMargemSuperior(double mm) { MargemSuperior = mm; }
    void SetMargemEsquerda(double mm) { MargemEsquerda = mm; }
    void SetMargemDireita(double mm) { MargemDireita = mm; }
    TCasasDecimais CasasDecimais;

    // fiPDF and fiHTML write the receipt into PathPDF (named after its title) instead of printing it.
    TZARuSATExtratoFiltro Filtro = TZARuSATExtratoFiltro::fiNenhum;
    // Empty is the program folder's pdf/; with UsaSeparadorPathPDF, its SAT sub-folder.
    QString PathPDF() const;
    void SetPathPDF(const QString &pasta) { pathPdf_ = pasta; }
    bool UsaSeparadorPathPDF = false;
    static QString AjustarPastaPDF(const QString &pasta);
    // The last file written (PDF or HTML).
    const QString &ArquivoPDF() const { return arquivoPdf_; }

    // The roll and the logo (report pixels at 96 per inch).
    int LarguraBobina = 302;
    int EspacoFinal = 0;
    int LogoWidth = 77, LogoHeigth = 50;
    bool LogoStretch = false, LogoAutoSize = true, LogoCenter = true, LogoVisible = true;
    // A file name, or nothing; a file that loads replaces PictureLogo at print time.
    QString Logo;
    QImage PictureLogo;

    void ImprimirExtrato(dfeCFe::TCFe *ACFe = nullptr) override;
    void ImprimirExtratoCancelamento(dfeCFe::TCFe *ACFe = nullptr, dfeCFeCanc::TCFeCanc *ACFeCanc = nullptr) override;
    void ImprimirExtratoResumido(dfeCFe::TCFe *ACFe = nullptr) override;
    // A PDF into the stream (an HTML page with Filtro fiHTML); no file, no printer.
    void ImprimirExtrato(QByteArray &AStream, dfeCFe::TCFe *ACFe = nullptr) override;
    void ImprimirExtratoResumido(QByteArray &AStream, dfeCFe::TCFe *ACFe = nullptr) override;
    void ImprimirExtratoCancelamento(QByteArray &AStream, dfeCFe::TCFe *ACFe = nullptr,
                                     dfeCFeCanc::TCFeCanc *ACFeCanc = nullptr) override;

private:
    void imprimir();
    int numCopias_ = 1;
    QString pathPdf_, arquivoPdf_;
};

// The report of the print prepared in the component (LayOut, CFe, CFeCanc).
std::unique_ptr<Relatorio> Montar_Extrato_SAT(TZARuSATExtratoFortes &componente);

// The program's receipt component, with the main window's settings.
TZARuSATExtratoFortes &ZARuSATExtratoFortes1();

// Gives the program a fresh receipt component and makes every SAT manager made afterwards
// print through it.
void Registrar_Extrato_SAT_Impressao();
