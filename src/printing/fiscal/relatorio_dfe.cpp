#include "printing/fiscal/relatorio_dfe.h"

#include "fiscal_engine/nfe/zaru_nfe.h"
#include "fiscal_model/conversao_nfe.h"
#include "printing/fiscal/textos_dfe.h"
#include "printing/saida_impressora.h"
#include "printing/saida_pdf.h"
#include "shell/comum/pasta_programa.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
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
    if (!imagem.loadFromData(logo.toLatin1())) imagem = QImage();
    return !imagem.isNull();
}

void TDFeReportFortes::AjustarLogo(Elemento &imagem, const TExpandeLogoMarcaConfig &c) {
    imagem.esticar = c.Esticar || c.Dimensionar;
    imagem.centralizar = !imagem.esticar;
    if (c.Altura > 0 || c.Esquerda > 0 || c.Topo > 0 || c.Largura > 0) {
        imagem.y = c.Topo;
        imagem.x = c.Esquerda;
        imagem.altura = c.Altura;
        imagem.largura = c.Largura;
    }
    // Sized to the box without distortion: the picture scaled into it keeping its shape.
    if (c.Dimensionar && !c.Esticar && !imagem.imagem.isNull() && imagem.largura > 0 && imagem.altura > 0) {
        imagem.imagem = imagem.imagem.scaled(static_cast<int>(imagem.largura), static_cast<int>(imagem.altura),
                                             Qt::KeepAspectRatio, Qt::SmoothTransformation);
        imagem.esticar = false;
        imagem.centralizar = true;
    }
}

FonteRelatorio TDFeReportFortes::DiminuirFonteSeNecessario(const QString &texto, FonteRelatorio f, double largura,
                                                           double minimo) {
    while (f.tamanho_px > std::max(1.0, minimo) && Largura_Texto(texto, f) > largura) f.tamanho_px -= 1;
    return f;
}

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
    for (int i = 0; i < std::max(1, copias); ++i)
        if (Imprimir_Relatorio(relatorio, impressora) != ResultadoImpressao::Impresso) break;
}

namespace {
QString escapar(const QString &t) { return t.toHtmlEscaped(); }
QString px(double v) { return QString::number(v, 'f', 1) + QStringLiteral("px"); }
QString familiaCss(FamiliaFonte f) {
    switch (f) {
    case FamiliaFonte::Serif: return QStringLiteral("'Liberation Serif', serif");
    case FamiliaFonte::Mono: return QStringLiteral("'Liberation Mono', monospace");
    case FamiliaFonte::Sans: break;
    }
    return QStringLiteral("'Liberation Sans', sans-serif");
}
QString pngBase64(const QImage &img) {
    QByteArray bytes;
    QBuffer b(&bytes);
    b.open(QIODevice::WriteOnly);
    img.save(&b, "PNG");
    return QString::fromLatin1(bytes.toBase64());
}
} // namespace

QString Exportar_Html(const Disposicao &d, const QString &titulo) {
    QString h = QStringLiteral("<!DOCTYPE html>\n<html lang=\"pt-BR\"><head><meta charset=\"utf-8\"><title>")
                + escapar(titulo) + QStringLiteral("</title></head>\n<body style=\"background:#ccc\">\n");
    for (const PaginaPosta &p : d.paginas) {
        h += QStringLiteral("<div style=\"position:relative;background:#fff;margin:8px auto;width:%1;height:%2\">\n")
                 .arg(px(Mm_Para_Px(p.largura_mm)), px(Mm_Para_Px(p.altura_mm)));
        for (const PecaPosta &peca : p.pecas) {
            const QString caixa = QStringLiteral("position:absolute;left:%1;top:%2;width:%3;")
                                      .arg(px(peca.x), px(peca.y), px(peca.largura));
            switch (peca.tipo) {
            case TipoElemento::Imagem:
                if (peca.imagem.isNull()) break;
                h += QStringLiteral("<img style=\"%1height:%2;object-fit:%3\" src=\"data:image/png;base64,%4\">\n")
                         .arg(caixa, px(peca.altura), peca.esticar ? QStringLiteral("fill") : QStringLiteral("none"),
                              pngBase64(peca.imagem));
                break;
            case TipoElemento::Regua:
                h += QStringLiteral("<div style=\"%1border-top:1px %2 #000\"></div>\n")
                         .arg(caixa, peca.estilo == EstiloRegua::Pontilhada ? QStringLiteral("dotted") : QStringLiteral("solid"));
                break;
            case TipoElemento::Quadro:
                h += QStringLiteral("<div style=\"%1height:%2;%3%4\"></div>\n")
                         .arg(caixa, px(peca.altura),
                              peca.contorno ? QStringLiteral("border:1px solid #000;box-sizing:border-box;") : QString(),
                              peca.corFundo.isValid() ? QStringLiteral("background:%1;").arg(peca.corFundo.name()) : QString());
                break;
            case TipoElemento::Texto: {
                const char *alinhar = peca.alinhamento == Alinhamento::Direita  ? "right"
                                      : peca.alinhamento == Alinhamento::Centro ? "center"
                                                                                : "left";
                if (peca.corFundo.isValid())
                    h += QStringLiteral("<div style=\"%1height:%2;background:%3\"></div>\n")
                             .arg(caixa, px(peca.altura), peca.corFundo.name());
                const QString tinta = peca.cor.isValid() ? peca.cor.name() : QStringLiteral("#000000");
                for (const LinhaPosta &l : peca.linhas)
                    h += QStringLiteral("<div style=\"position:absolute;left:%1;top:%2;width:%3;white-space:pre;"
                                        "font-family:%4;font-size:%5;font-weight:%6;font-style:%7;text-align:%8;color:%9\">%10</div>\n")
                             .arg(px(peca.x), px(l.y), px(peca.largura), familiaCss(peca.fonte.familia),
                                  px(peca.fonte.tamanho_px), peca.fonte.negrito ? QStringLiteral("bold") : QStringLiteral("normal"),
                                  peca.fonte.italico ? QStringLiteral("italic") : QStringLiteral("normal"),
                                  QString::fromLatin1(alinhar), tinta, escapar(l.texto));
                break;
            }
            }
        }
        h += QStringLiteral("</div>\n");
    }
    return h + QStringLiteral("</body></html>\n");
}

bool Gerar_Html(const Relatorio &relatorio, const QString &arquivo) {
    const Disposicao d = Dispor_Relatorio(relatorio);
    if (d.vazia()) return false;
    QFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    return f.write(Exportar_Html(d, relatorio.nome).toUtf8()) >= 0;
}
