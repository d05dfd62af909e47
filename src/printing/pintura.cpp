#include "printing/pintura.h"

#include "printing/aviso_trabalho.h"
#include "printing/relatorio.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QHash>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <tuple>

namespace {

QPageSize tamanhoPagina(const PaginaPosta &p) {
    return QPageSize(QSizeF(p.largura_mm, p.altura_mm), QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
}

// The fonts of one painting run, each made once with its metrics on the run's device, and the
// widths of the texts measured in it. A long list (a year of orders on the roll) draws the same
// few fonts and captions in every band: building a font and its metrics for every piece, and
// measuring every caption again, cost more than drawing them.
class FontesDaPintura {
public:
    explicit FontesDaPintura(QPainter &pintor) : pintor_(pintor) {}

    // A text shaped once in its font: the glyphs and their places on a line whose baseline is
    // `ascendente` below its top.
    struct Tracado {
        QList<QGlyphRun> corridas;
        double ascendente = 0;
    };

    struct Fonte {
        QFont qt;
        QFontMetricsF metricas;
        QHash<QString, double> larguras;
        QPaintDevice *dispositivo = nullptr;
        QHash<QString, Tracado> tracados;
        // Shaping a text (finding its glyphs and their places) is most of what drawing it costs
        // on a PDF: a year's list draws the same statuses, couriers, streets and captions on
        // every row. Each text is shaped once and its glyphs drawn where it repeats.
        const Tracado &tracado(const QString &texto) {
            const auto it = tracados.constFind(texto);
            if (it != tracados.constEnd()) return *it;
            QTextLayout layout(texto, qt, dispositivo);
            layout.beginLayout();
            QTextLine linha = layout.createLine();
            layout.endLayout();
            Tracado t;
            if (linha.isValid()) {
                t.corridas = layout.glyphRuns();
                t.ascendente = linha.ascent();
            }
            if (tracados.size() >= 20000) tracados.clear();
            return *tracados.insert(texto, t);
        }
        double largura(const QString &texto) {
            const auto it = larguras.constFind(texto);
            if (it != larguras.constEnd()) return *it;
            const double l = metricas.horizontalAdvance(texto);
            // Captions and repeated values are what repeats; the cache stays bounded for a run
            // of distinct texts.
            if (larguras.size() < 20000) larguras.insert(texto, l);
            return l;
        }
    };

    // The piece's font, set on the painter when it is not the one in use.
    Fonte &usar(const FonteRelatorio &f) {
        const Chave chave{std::lround(f.tamanho_px * 100), f.negrito, static_cast<int>(f.familia), f.italico, f.sublinhado};
        auto it = fontes_.find(chave);
        if (it == fontes_.end()) {
            const QFont qt = Fonte_Qt(f);
            it = fontes_.emplace(chave, std::make_unique<Fonte>(Fonte{qt, QFontMetricsF(qt, pintor_.device()), {}, pintor_.device(), {}}))
                     .first;
        }
        if (atual_ != it->second.get()) {
            pintor_.setFont(it->second->qt);
            atual_ = it->second.get();
        }
        return *it->second;
    }

private:
    using Chave = std::tuple<long, bool, int, bool, bool>;
    QPainter &pintor_;
    std::map<Chave, std::unique_ptr<Fonte>> fontes_;
    const Fonte *atual_ = nullptr;
};

// A text with its baseline at `base`, drawn from its shaped glyphs.
void escrever(QPainter &pintor, FontesDaPintura::Fonte &fonte, const QPointF &base, const QString &texto) {
    const FontesDaPintura::Tracado &t = fonte.tracado(texto);
    const QPointF topo(base.x(), base.y() - t.ascendente);
    for (const QGlyphRun &corrida : t.corridas) pintor.drawGlyphRun(topo, corrida);
}

void desenharTexto(QPainter &pintor, FontesDaPintura &fontes, const PecaPosta &p) {
    if (p.corFundo.isValid()) pintor.fillRect(QRectF(p.x, p.y, p.largura, p.altura), p.corFundo);
    FontesDaPintura::Fonte &fonte = fontes.usar(p.fonte);
    const QColor cor = p.cor.isValid() ? p.cor : QColor(Qt::black);
    if (pintor.pen().color() != cor || pintor.pen().style() != Qt::SolidLine || pintor.pen().widthF() != 1.0) pintor.setPen(cor);
    const QFontMetricsF &fm = fonte.metricas;
    for (const LinhaPosta &l : p.linhas) {
        const double base = l.y + fm.ascent();
        if (l.justificar) {
            const QStringList palavras = l.texto.split(QLatin1Char(' '), Qt::SkipEmptyParts);
            if (palavras.size() > 1) {
                double ocupado = 0;
                for (const QString &w : palavras) ocupado += fonte.largura(w);
                const double folga = (p.largura - ocupado) / static_cast<double>(palavras.size() - 1);
                double x = p.x;
                for (const QString &w : palavras) {
                    escrever(pintor, fonte, QPointF(x, base), w);
                    x += fonte.largura(w) + folga;
                }
                continue;
            }
        }
        if (l.texto.isEmpty()) continue;
        double x = p.x;
        if (p.alinhamento == Alinhamento::Direita) x = p.x + p.largura - fonte.largura(l.texto);
        else if (p.alinhamento == Alinhamento::Centro) x = p.x + (p.largura - fonte.largura(l.texto)) / 2.0;
        escrever(pintor, fonte, QPointF(x, base), l.texto);
    }
}

void desenharImagem(QPainter &pintor, const PecaPosta &p) {
    if (p.esticar) {
        pintor.drawImage(QRectF(p.x, p.y, p.largura, p.altura), p.imagem);
        return;
    }
    double x = p.x, y = p.y;
    if (p.centralizar) {
        x += (p.largura - p.imagem.width()) / 2.0;
        y += (p.altura - p.imagem.height()) / 2.0;
    }
    pintor.drawImage(QPointF(x, y), p.imagem);
}

void desenharRegua(QPainter &pintor, const PecaPosta &p) {
    QPen caneta(Qt::black);
    caneta.setWidthF(1.0);
    caneta.setStyle(p.estilo == EstiloRegua::Pontilhada ? Qt::DotLine : Qt::SolidLine);
    pintor.setPen(caneta);
    pintor.drawLine(QPointF(p.x, p.y + 0.5), QPointF(p.x + p.largura, p.y + 0.5));
    pintor.setPen(Qt::black);
}

void desenharQuadro(QPainter &pintor, const PecaPosta &p) {
    if (p.corFundo.isValid() && p.largura > 0 && p.altura > 0)
        pintor.fillRect(QRectF(p.x, p.y, p.largura, p.altura), p.corFundo);
    if (!p.contorno) return;
    QPen caneta(Qt::black);
    caneta.setWidthF(1.0);
    caneta.setStyle(p.estilo == EstiloRegua::Pontilhada ? Qt::DotLine : Qt::SolidLine);
    pintor.setPen(caneta);
    pintor.setBrush(Qt::NoBrush);
    if (p.largura <= 0 || p.altura <= 0)
        pintor.drawLine(QPointF(p.x + 0.5, p.y + 0.5), QPointF(p.x + std::max(0.0, p.largura) + 0.5, p.y + std::max(0.0, p.altura) + 0.5));
    else
        pintor.drawRect(QRectF(p.x + 0.5, p.y + 0.5, p.largura, p.altura));
    pintor.setPen(Qt::black);
}

} // namespace

namespace {

// Where a piece ends down the page: a text's lines may run past the height its element kept.
double fundoDaPeca(const PecaPosta &p) {
    double fundo = p.y + std::max(0.0, p.altura);
    if (!p.linhas.empty()) fundo = std::max(fundo, p.linhas.back().y + p.alturaLinha);
    return fundo;
}

void pintarPecas(QPainter &pintor, FontesDaPintura &fontes, const PaginaPosta &pagina, double topo, double fundo) {
    const bool tudo = fundo <= topo;
    int pecas = 0;
    for (const PecaPosta &p : pagina.pecas) {
        if (!tudo && (p.y > fundo || fundoDaPeca(p) < topo)) continue;
        // A year's list on the roll is one page of hundreds of thousands of pieces.
        if (tudo && (++pecas & 1023) == 0) Progresso_Trabalho();
        switch (p.tipo) {
        case TipoElemento::Texto: desenharTexto(pintor, fontes, p); break;
        case TipoElemento::Imagem: desenharImagem(pintor, p); break;
        case TipoElemento::Regua: desenharRegua(pintor, p); break;
        case TipoElemento::Quadro: desenharQuadro(pintor, p); break;
        }
    }
}

} // namespace

void Pintar_Pagina(QPainter &pintor, const PaginaPosta &pagina, double topo, double fundo) {
    pintor.save();
    pintor.setRenderHint(QPainter::SmoothPixmapTransform, false);
    pintor.setPen(Qt::black);
    FontesDaPintura fontes(pintor);
    pintarPecas(pintor, fontes, pagina, topo, fundo);
    pintor.restore();
}

bool Pintar_Disposicao(const Disposicao &d, QPagedPaintDevice &dispositivo) {
    if (d.paginas.empty()) return false;
    if (auto *pdf = dynamic_cast<QPdfWriter *>(&dispositivo)) pdf->setResolution(96);
    if (auto *impressora = dynamic_cast<QPrinter *>(&dispositivo)) {
        impressora->setResolution(96);
        impressora->setFullPage(true);
    }
    dispositivo.setPageSize(tamanhoPagina(d.paginas.front()));
    dispositivo.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter pintor;
    if (!pintor.begin(&dispositivo)) return false;
    // Pictures keep their pixels (the QR code must stay sharp); text and rules are vectors.
    pintor.setRenderHint(QPainter::SmoothPixmapTransform, false);
    pintor.setPen(Qt::black);
    FontesDaPintura fontes(pintor);
    for (size_t i = 0; i < d.paginas.size(); ++i) {
        const PaginaPosta &pagina = d.paginas[i];
        Progresso_Trabalho();
        if (i > 0) {
            dispositivo.setPageSize(tamanhoPagina(pagina));
            if (!dispositivo.newPage()) return pintor.end(), false;
        }
        pintarPecas(pintor, fontes, pagina, 0, 0);
    }
    return pintor.end();
}
