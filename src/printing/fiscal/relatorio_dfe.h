#pragma once
// What every fiscal print gives the report engine: margins, the PDF file checks and folder,
// the logo and its box, fonts that shrink to fit, fields spread over a width, the print by
// CUPS name, and the HTML copy of a laid-out print.

#include "printing/relatorio.h"

#include <QImage>
#include <QString>

class TZARuNFe;

// The logo's own box (report pixels) when ExpandeLogoMarca asks for it.
struct TExpandeLogoMarcaConfig {
    int Altura = 0, Esquerda = 0, Topo = 0, Largura = 0;
    bool Dimensionar = false;
    bool Esticar = true;
};

class TDFeReportFortes {
public:
    // Margins in millimetres.
    static void AjustarMargem(Papel &papel, double superior, double inferior, double esquerda, double direita);
    template <class Componente>
    static void AjustarMargem(Papel &papel, const Componente &c) {
        AjustarMargem(papel, c.MargemSuperior, c.MargemInferior, c.MargemEsquerda, c.MargemDireita);
    }
    // The PDF's full name: trimmed, a bare name put in the program folder, its folder made.
    // EZARuNFeException "Erro ao gerar PDF. Arquivo não informado" for no name, and
    // "Erro ao gerar PDF. Diretório: <folder> não pode ser criado".
    static QString AjustarFiltroPDF(const QString &arquivo);
    // Writes the report into that file; a report that fails writes nothing and raises.
    static void GerarPDF(const Relatorio &relatorio, const QString &arquivo);
    // A file name, or the picture's bytes. False (and a null picture) for none or no picture.
    static bool CarregarLogo(QImage &imagem, const QString &logo);
    // Stretched or drawn at its size as configured; any box value above zero replaces the
    // element's place.
    static void AjustarLogo(Elemento &imagem, const TExpandeLogoMarcaConfig &config);
    // The font one pixel smaller at a time, down to the minimum, until the text fits.
    static FonteRelatorio DiminuirFonteSeNecessario(const QString &texto, FonteRelatorio fonte, double largura,
                                                    double minimo);
    // "|"-separated fields spread with blanks to fill the width without reaching it.
    static QString EspacejarTextoGrafico(const QString &texto, double largura, const FonteRelatorio &fonte);
    // The PDF folder refined by the engine's folder rules (its first note's date when the engine
    // files notes by issue date, else today; NFe / NFCe by model), always ending in a separator.
    // Unchanged when no engine or no note.
    static QString AjustarPastaPDF(const QString &pasta, TZARuNFe *motor);
    // To the printer of that CUPS name (empty: the system's default), the copies asked for
    // (at least one). An unknown printer is told once and nothing else happens.
    static void Imprimir(const Relatorio &relatorio, const QString &impressora, int copias);
};
