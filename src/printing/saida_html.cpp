/*
 * Renders a laid-out report as one self-contained HTML string and can save it to disk. Layout runs
 * first; each page then becomes a positioned container, and its pieces are appended to the same
 * string in layout order, so later pieces paint over earlier ones. Coordinates come straight from
 * the layout, leaving the browser no wrapping or flow to decide. An empty string stands for a
 * report with nothing to print, and the saving step relies on that.
 */
#include "printing/saida_html.h"

#include "printing/relatorio.h"

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QSaveFile>

namespace {

// QString::number ignores the system locale, so the decimal separator is a point, as CSS requires:
// a 3 mm margin, 11.3386 px, gives "11.34px".
QString px(double v) { return QString::number(v, 'f', 2) + QStringLiteral("px"); }

// Names are in single quotes because the result lands inside a double-quoted style attribute.
QString familia(FamiliaFonte f) {
    switch (f) {
    case FamiliaFonte::Serif: return QStringLiteral("'Liberation Serif','Times New Roman',serif");
    case FamiliaFonte::Mono: return QStringLiteral("'Liberation Mono','Courier New',monospace");
    case FamiliaFonte::Sans: break;
    }
    return QStringLiteral("'Liberation Sans',Arial,sans-serif");
}

QString estiloFonte(const FonteRelatorio &f) {
    QString s = QStringLiteral("font-family:%1;font-size:%2;").arg(familia(f.familia), px(f.tamanho_px));
    if (f.negrito) s += QStringLiteral("font-weight:bold;");
    if (f.italico) s += QStringLiteral("font-style:italic;");
    if (f.sublinhado) s += QStringLiteral("text-decoration:underline;");
    return s;
}

// The result is spliced in after "text-align:", so the justified case can carry a second
// declaration. Each printed line is its own div, hence also its last line, which
// text-align:justify alone would not stretch.
QString alinhamento(Alinhamento a, bool justificar) {
    switch (a) {
    case Alinhamento::Centro: return QStringLiteral("center");
    case Alinhamento::Direita: return QStringLiteral("right");
    case Alinhamento::Justificado: return justificar ? QStringLiteral("justify;text-align-last:justify") : QStringLiteral("left");
    case Alinhamento::Esquerda: break;
    }
    return QStringLiteral("left");
}

QString caixa(double x, double y, double l, double a) {
    return QStringLiteral("position:absolute;left:%1;top:%2;width:%3;height:%4;").arg(px(x), px(y), px(l), px(a));
}

// Embedding the picture as PNG data keeps the page free of external files.
QString pngBase64(const QImage &img) {
    QByteArray bytes;
    QBuffer b(&bytes);
    b.open(QIODevice::WriteOnly);
    img.save(&b, "PNG");
    return QString::fromLatin1(bytes.toBase64());
}

void peca(QString &h, const PecaPosta &p) {
    switch (p.tipo) {
    case TipoElemento::Texto: {
        // One box behind the whole element, emitted before its lines so that it doesn't cover
        // them.
        if (p.corFundo.isValid())
            h += QStringLiteral("<div style=\"%1background:%2\"></div>\n")
                     .arg(caixa(p.x, p.y, p.largura, p.altura), p.corFundo.name());
        const QString cor = p.cor.isValid() ? QStringLiteral("color:%1;").arg(p.cor.name()) : QString();
        for (const LinhaPosta &l : p.linhas) {
            // All five values go in through a single arg call, which doesn't rescan inserted text:
            // a caption containing "%2" prints as it is.
            h += QStringLiteral("<div style=\"%1white-space:pre;overflow:visible;%2%3text-align:%4\">%5</div>\n")
                     .arg(caixa(p.x, l.y, p.largura, p.alturaLinha), estiloFonte(p.fonte), cor,
                          alinhamento(p.alinhamento, l.justificar), l.texto.toHtmlEscaped());
        }
        break;
    }
    case TipoElemento::Imagem: {
        if (p.imagem.isNull()) break;
        QString ajuste = QStringLiteral("object-fit:none;object-position:left top;");
        // Stretching wins when both flags are set.
        if (p.esticar) ajuste = QStringLiteral("object-fit:fill;");
        else if (p.centralizar) ajuste = QStringLiteral("object-fit:contain;object-position:center;");
        h += QStringLiteral("<img alt=\"\" style=\"%1%2\" src=\"data:image/png;base64,%3\">\n")
                 .arg(caixa(p.x, p.y, p.largura, p.altura), ajuste, pngBase64(p.imagem));
        break;
    }
    case TipoElemento::Regua:
        // The box has zero height, so only its top border shows, starting at the piece's y.
        h += QStringLiteral("<div style=\"%1border-top:1px %2 #000\"></div>\n")
                 .arg(caixa(p.x, p.y, p.largura, 0),
                      p.estilo == EstiloRegua::Pontilhada ? QStringLiteral("dotted") : QStringLiteral("solid"));
        break;
    case TipoElemento::Quadro: {
        QString s = caixa(p.x, p.y, p.largura, p.altura);
        if (p.corFundo.isValid()) s += QStringLiteral("background:%1;").arg(p.corFundo.name());
        // border-box keeps the outline inside the given width and height instead of adding to
        // them.
        if (p.contorno) s += QStringLiteral("box-sizing:border-box;border:1px solid #000;");
        h += QStringLiteral("<div style=\"%1\"></div>\n").arg(s);
        break;
    }
    }
}

} // namespace

QString Html_Disposicao(const Disposicao &d, const QString &titulo) {
    QString h = QStringLiteral("<!DOCTYPE html>\n<html lang=\"pt-BR\">\n<head>\n<meta charset=\"utf-8\">\n<title>%1</title>\n"
                               "<style>body{margin:0;background:#fff}.pagina{position:relative;margin:0 auto 8px auto;"
                               "background:#fff;overflow:hidden}</style>\n</head>\n<body>\n")
                    .arg(titulo.toHtmlEscaped());
    for (const PaginaPosta &pg : d.paginas) {
        // Page size is in mm and pieces are in px; CSS fixes 96 px to the inch, so they agree: 73
        // mm is 275.91 px.
        h += QStringLiteral("<div class=\"pagina\" style=\"width:%1mm;height:%2mm\">\n")
                 .arg(QString::number(pg.largura_mm, 'f', 2), QString::number(pg.altura_mm, 'f', 2));
        for (const PecaPosta &p : pg.pecas) peca(h, p);
        h += QStringLiteral("</div>\n");
    }
    h += QStringLiteral("</body>\n</html>\n");
    return h;
}

QString Html_Relatorio(const Relatorio &relatorio) {
    const Disposicao d = Dispor_Relatorio(relatorio);
    if (d.vazia()) return {};
    return Html_Disposicao(d, relatorio.nome);
}

ResultadoHtml Gerar_Html(const Relatorio &relatorio, const QString &arquivo, QString *erro) {
    const QString html = Html_Relatorio(relatorio);
    // Html_Disposicao always writes at least the document's head, so empty here can only mean an
    // empty layout.
    if (html.isEmpty()) return ResultadoHtml::NadaAImprimir;
    QSaveFile f(arquivo);
    // QSaveFile replaces the target only at commit, so a failure before that leaves an existing
    // file as it was.
    if (!f.open(QIODevice::WriteOnly) || f.write(html.toUtf8()) < 0 || !f.commit()) {
        if (erro) *erro = f.errorString();
        return ResultadoHtml::Falha;
    }
    return ResultadoHtml::Gerado;
}
