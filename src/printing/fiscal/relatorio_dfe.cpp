/*
 * Prepares a fiscal print and sends it out: page margins, logo, fitted text, the PDF folder and
 * name, then the PDF file or the printer. The methods are static and keep nothing between calls,
 * so results go back by return value or into the objects passed in. The name completed by
 * AjustarFiltroPDF is the one to hand to GerarPDF, which passes its argument on as it stands.
 * AjustarLogo scales the picture already in the element, so the logo has to be loaded first. PDF
 * failures raise EZARuNFeException, while a failed print ends the remaining copies.
 */
#include "printing/fiscal/relatorio_dfe.h"

#include "fiscal_engine/nfe/zaru_nfe.h"
#include "fiscal_model/conversao_nfe.h"
#include "printing/fiscal/textos_dfe.h"
#include "printing/saida_impressora.h"
#include "printing/saida_pdf.h"
#include "shell/comum/pasta_programa.h"

#include <QDir>
#include <QFileInfo>
#include <QPrinterInfo>

#include <algorithm>

void TDFeReportFortes::AjustarMargem(Papel &papel, double superior, double inferior, double esquerda, double direita) {
    papel.margem_superior_mm = superior;
    papel.margem_inferior_mm = inferior;
    papel.margem_esquerda_mm = esquerda;
    papel.margem_direita_mm = direita;
}

QString TDFeReportFortes::AjustarFiltroPDF(const QString &arquivoDado) {
    QString arquivo = arquivoDado.trimmed();
    // A name ending in a separator, such as notas/, has no file part and is refused like a blank
    // one.
    if (arquivo.isEmpty() || QFileInfo(arquivo).fileName().isEmpty())
        throw EZARuNFeException("Erro ao gerar PDF. Arquivo não informado");
    if (!QFileInfo(arquivo).isAbsolute()) arquivo = Caminho_Programa(arquivo);
    const QString pasta = QFileInfo(arquivo).absolutePath();
    if (!QDir().mkpath(pasta))
        throw EZARuNFeException(("Erro ao gerar PDF. Diretório: " + pasta + " não pode ser criado").toStdString());
    return arquivo;
}

void TDFeReportFortes::GerarPDF(const Relatorio &relatorio, const QString &arquivo) {
    QString erro;
    if (Gerar_Pdf(relatorio, arquivo, &erro) != ResultadoPdf::Gerado)
        throw EZARuNFeException(("Erro ao gerar PDF. " + erro).toStdString());
}

bool TDFeReportFortes::CarregarLogo(QImage &imagem, const QString &logo) {
    imagem = QImage();
    const QString t = logo.trimmed();
    if (t.isEmpty()) return false;
    if (QFileInfo(t).isFile()) return imagem.load(t);
    // The picture's bytes come one per character, so the untrimmed text is decoded: trimming could
    // cut off bytes that look like blanks.
    if (!imagem.loadFromData(logo.toLatin1())) imagem = QImage();
    return !imagem.isNull();
}

void TDFeReportFortes::AjustarLogo(Elemento &imagem, const TExpandeLogoMarcaConfig &c) {
    imagem.esticar = c.Esticar || c.Dimensionar;
    imagem.centralizar = !imagem.esticar;
    // One value above zero copies all four, zeros included, so the box has to be configured whole.
    if (c.Altura > 0 || c.Esquerda > 0 || c.Topo > 0 || c.Largura > 0) {
        imagem.y = c.Topo;
        imagem.x = c.Esquerda;
        imagem.altura = c.Altura;
        imagem.largura = c.Largura;
    }
    // Sized to the box without distortion: the picture scaled into it keeping its shape.
    if (c.Dimensionar && !c.Esticar && !imagem.imagem.isNull() && imagem.largura > 0 && imagem.altura > 0) {
        // A 400x200 picture in a 100x100 box becomes 100x50; stretching is then turned off, or
        // drawing it would distort it again.
        imagem.imagem = imagem.imagem.scaled(static_cast<int>(imagem.largura), static_cast<int>(imagem.altura),
                                             Qt::KeepAspectRatio, Qt::SmoothTransformation);
        imagem.esticar = false;
        imagem.centralizar = true;
    }
}

// The font is a copy, so the caller's own stays as it was. Text may still be too wide at the
// minimum, which counts as at least 1 px.
FonteRelatorio TDFeReportFortes::DiminuirFonteSeNecessario(const QString &texto, FonteRelatorio f, double largura,
                                                           double minimo) {
    while (f.tamanho_px > std::max(1.0, minimo) && Largura_Texto(texto, f) > largura) f.tamanho_px -= 1;
    return f;
}

// The leading :: calls the free function; without it the method would call itself forever.
QString TDFeReportFortes::EspacejarTextoGrafico(const QString &texto, double largura, const FonteRelatorio &fonte) {
    return ::EspacejarTextoGrafico(texto, largura, fonte);
}

QString TDFeReportFortes::AjustarPastaPDF(const QString &pasta, TZARuNFe *motor) {
    if (!motor || motor->NotasFiscais.Count() == 0) return pasta;
    const dfeNFe::TNFe &nfe = motor->NotasFiscais.Items(0).NFe;
    auto &arquivos = motor->Configuracoes.Arquivos;
    const TDataHora data = arquivos.EmissaoPathNFe ? nfe.Ide.dEmi : TDataHora{};
    const TdfeModeloDF modelo = motor->Configuracoes.Geral.ModeloDF();
    const std::string palavra = nfe.Ide.modelo == 55   ? "NFe"
                                : nfe.Ide.modelo == 65 ? "NFCe"
                                                       : ModeloDFToPrefixo(modelo);
    QString r = QString::fromStdString(arquivos.GetPath(pasta.toStdString(), arquivos.AdicionarLiteral ? palavra : std::string(),
                                                        nfe.Emit.CNPJCPF, nfe.Emit.IE, data, palavra));
    if (!r.endsWith(QLatin1Char('/')) && !r.endsWith(QLatin1Char('\\'))) r += QLatin1Char('/');
    return r;
}

void TDFeReportFortes::Imprimir(const Relatorio &relatorio, const QString &impressoraDada, int copias) {
    const QString impressora =
        impressoraDada.trimmed().isEmpty() ? QPrinterInfo::defaultPrinterName() : impressoraDada.trimmed();
    // The copies are sent one by one, and the first failure stops the loop so that it is not
    // repeated for each remaining copy.
    for (int i = 0; i < std::max(1, copias); ++i)
        if (Imprimir_Relatorio(relatorio, impressora) != ResultadoImpressao::Impresso) break;
}
