#include "printing/pintura.h"

#include "printing/aviso_trabalho.h"
#include "printing/folhas_pdf.h"
#include "printing/relatorio.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QHash>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QRawFont>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

namespace {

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

// The glyphs of the texts met since the last picture, rule or fill, gathered by font and colour
// and drawn by one painter call each. The PDF writer opens a text object, sets its colour and
// state and selects its font for every call: a year's list drew a dozen short texts a row, and
// writing and compressing that preamble took as long as the glyphs themselves. Texts do not
// hide one another, so they may go out in any order among themselves; anything else that is
// drawn sends them out first, so that what covered them or lay under them still does.
class TextosPendentes {
public:
    explicit TextosPendentes(QPainter &pintor) : pintor_(pintor) {}

    void adicionar(const QPointF &topo, const QGlyphRun &corrida, const QColor &cor) {
        // Lines under, over or through a text belong to that text's own extent.
        if (corrida.overline() || corrida.underline() || corrida.strikeOut()) {
            usarCor(cor);
            pintor_.drawGlyphRun(topo, corrida);
            return;
        }
        const QList<quint32> glifos = corrida.glyphIndexes();
        const QList<QPointF> posicoes = corrida.positions();
        const qsizetype n = std::min(glifos.size(), posicoes.size());
        if (n == 0) return;
        Lote &lote = lote_(corrida.rawFont(), cor);
        for (qsizetype i = 0; i < n; ++i) {
            lote.glifos.append(glifos[i]);
            // The sum the painter makes of a run's place and its glyph's, so every glyph lands
            // where it did when each text was drawn on its own.
            lote.posicoes.append(topo + posicoes[i]);
        }
        // Kept short, so a page of texts alone does not hold all its glyphs at once.
        if (lote.glifos.size() >= 4096) desenhar(lote);
    }

    // Draws what is waiting.
    void enviar() {
        for (Lote &l : lotes_) desenhar(l);
    }

private:
    struct Lote {
        QRawFont fonte;
        QColor cor;
        QList<quint32> glifos;
        QList<QPointF> posicoes;
    };

    Lote &lote_(const QRawFont &fonte, const QColor &cor) {
        for (Lote &l : lotes_)
            if (l.cor == cor && l.fonte == fonte) return l;
        lotes_.push_back(Lote{fonte, cor, {}, {}});
        return lotes_.back();
    }

    void usarCor(const QColor &cor) {
        const QPen &caneta = pintor_.pen();
        if (caneta.color() != cor || caneta.style() != Qt::SolidLine || caneta.widthF() != 1.0) pintor_.setPen(cor);
    }

    void desenhar(Lote &l) {
        if (l.glifos.isEmpty()) return;
        QGlyphRun corrida;
        corrida.setRawFont(l.fonte);
        corrida.setGlyphIndexes(l.glifos);
        corrida.setPositions(l.posicoes);
        usarCor(l.cor);
        pintor_.drawGlyphRun(QPointF(0, 0), corrida);
        l.glifos.clear();
        l.posicoes.clear();
    }

    QPainter &pintor_;
    std::vector<Lote> lotes_;
};

// A text with its baseline at `base`, drawn from its shaped glyphs.
void escrever(TextosPendentes &textos, FontesDaPintura::Fonte &fonte, const QPointF &base, const QString &texto,
              const QColor &cor) {
    const FontesDaPintura::Tracado &t = fonte.tracado(texto);
    const QPointF topo(base.x(), base.y() - t.ascendente);
    for (const QGlyphRun &corrida : t.corridas) textos.adicionar(topo, corrida, cor);
}

// `dy`: how far up the piece is drawn (a sheet cut from a roll starts lower down the strip).
void desenharTexto(QPainter &pintor, TextosPendentes &textos, FontesDaPintura &fontes, const PecaPosta &p, double dy) {
    if (p.corFundo.isValid()) {
        textos.enviar();
        pintor.fillRect(QRectF(p.x, p.y - dy, p.largura, p.altura), p.corFundo);
    }
    FontesDaPintura::Fonte &fonte = fontes.usar(p.fonte);
    const QColor cor = p.cor.isValid() ? p.cor : QColor(Qt::black);
    const QFontMetricsF &fm = fonte.metricas;
    for (const LinhaPosta &l : p.linhas) {
        const double base = l.y - dy + fm.ascent();
        if (l.justificar) {
            const QStringList palavras = l.texto.split(QLatin1Char(' '), Qt::SkipEmptyParts);
            if (palavras.size() > 1) {
                double ocupado = 0;
                for (const QString &w : palavras) ocupado += fonte.largura(w);
                const double folga = (p.largura - ocupado) / static_cast<double>(palavras.size() - 1);
                double x = p.x;
                for (const QString &w : palavras) {
                    escrever(textos, fonte, QPointF(x, base), w, cor);
                    x += fonte.largura(w) + folga;
                }
                continue;
            }
        }
        if (l.texto.isEmpty()) continue;
        double x = p.x;
        if (p.alinhamento == Alinhamento::Direita) x = p.x + p.largura - fonte.largura(l.texto);
        else if (p.alinhamento == Alinhamento::Centro) x = p.x + (p.largura - fonte.largura(l.texto)) / 2.0;
        escrever(textos, fonte, QPointF(x, base), l.texto, cor);
    }
}

void desenharImagem(QPainter &pintor, const PecaPosta &p, double dy) {
    if (p.esticar) {
        pintor.drawImage(QRectF(p.x, p.y - dy, p.largura, p.altura), p.imagem);
        return;
    }
    double x = p.x, y = p.y - dy;
    if (p.centralizar) {
        x += (p.largura - p.imagem.width()) / 2.0;
        y += (p.altura - p.imagem.height()) / 2.0;
    }
    pintor.drawImage(QPointF(x, y), p.imagem);
}

void desenharRegua(QPainter &pintor, const PecaPosta &p, double dy) {
    QPen caneta(Qt::black);
    caneta.setWidthF(1.0);
    caneta.setStyle(p.estilo == EstiloRegua::Pontilhada ? Qt::DotLine : Qt::SolidLine);
    pintor.setPen(caneta);
    const double y = p.y - dy;
    pintor.drawLine(QPointF(p.x, y + 0.5), QPointF(p.x + p.largura, y + 0.5));
    pintor.setPen(Qt::black);
}

void desenharQuadro(QPainter &pintor, const PecaPosta &p, double dy) {
    const double y = p.y - dy;
    if (p.corFundo.isValid() && p.largura > 0 && p.altura > 0)
        pintor.fillRect(QRectF(p.x, y, p.largura, p.altura), p.corFundo);
    if (!p.contorno) return;
    QPen caneta(Qt::black);
    caneta.setWidthF(1.0);
    caneta.setStyle(p.estilo == EstiloRegua::Pontilhada ? Qt::DotLine : Qt::SolidLine);
    pintor.setPen(caneta);
    pintor.setBrush(Qt::NoBrush);
    if (p.largura <= 0 || p.altura <= 0)
        pintor.drawLine(QPointF(p.x + 0.5, y + 0.5), QPointF(p.x + std::max(0.0, p.largura) + 0.5, y + std::max(0.0, p.altura) + 0.5));
    else
        pintor.drawRect(QRectF(p.x + 0.5, y + 0.5, p.largura, p.altura));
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

// The pieces [primeira, fim) of the page that reach into [topo, fundo] (all of them when
// fundo <= topo), drawn `dy` higher up than the page places them.
void pintarPecas(QPainter &pintor, FontesDaPintura &fontes, const PaginaPosta &pagina, size_t primeira, size_t fim, double dy,
                 double topo, double fundo) {
    const bool tudo = fundo <= topo;
    int pecas = 0;
    TextosPendentes textos(pintor);
    for (size_t i = primeira; i < fim; ++i) {
        const PecaPosta &p = pagina.pecas[i];
        if (!tudo && (p.y > fundo || fundoDaPeca(p) < topo)) continue;
        // A year's list on the roll is one page of hundreds of thousands of pieces.
        if (tudo && (++pecas & 1023) == 0) Progresso_Trabalho();
        if (p.tipo == TipoElemento::Texto) {
            desenharTexto(pintor, textos, fontes, p, dy);
            continue;
        }
        textos.enviar();
        switch (p.tipo) {
        case TipoElemento::Texto: break;
        case TipoElemento::Imagem: desenharImagem(pintor, p, dy); break;
        case TipoElemento::Regua: desenharRegua(pintor, p, dy); break;
        case TipoElemento::Quadro: desenharQuadro(pintor, p, dy); break;
        }
    }
    textos.enviar();
}

QPageSize tamanhoFolha(const FolhaPdf &f) {
    return QPageSize(QSizeF(f.largura_mm, f.altura_mm), QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
}

// Every sheet on the device, one device page each.
bool pintarFolhas(const std::vector<FolhaPdf> &folhas, QPagedPaintDevice &dispositivo) {
    if (folhas.empty()) return false;
    if (auto *pdf = dynamic_cast<QPdfWriter *>(&dispositivo)) pdf->setResolution(96);
    auto *impressora = dynamic_cast<QPrinter *>(&dispositivo);
    FolhaPdf papel = folhas.front();
    if (impressora) {
        impressora->setResolution(96);
        impressora->setFullPage(true);
        // A print job has one paper size: CUPS takes the page size the job ends with for all of
        // it and fits every page into that, cutting off the top and the bottom of taller sheets.
        // So every sheet goes on paper as tall as the tallest, its own height from the top.
        for (const FolhaPdf &f : folhas) {
            papel.largura_mm = std::max(papel.largura_mm, f.largura_mm);
            papel.altura_mm = std::max(papel.altura_mm, f.altura_mm);
        }
    }
    dispositivo.setPageSize(tamanhoFolha(papel));
    dispositivo.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter pintor;
    if (!pintor.begin(&dispositivo)) return false;
    // Pictures keep their pixels (the QR code must stay sharp); text and rules are vectors.
    pintor.setRenderHint(QPainter::SmoothPixmapTransform, false);
    pintor.setPen(Qt::black);
    FontesDaPintura fontes(pintor);
    for (size_t i = 0; i < folhas.size(); ++i) {
        const FolhaPdf &f = folhas[i];
        Progresso_Trabalho();
        if (i > 0) {
            if (!impressora) dispositivo.setPageSize(tamanhoFolha(f));
            if (!dispositivo.newPage()) return pintor.end(), false;
        }
        pintarPecas(pintor, fontes, *f.pagina, f.primeiraPeca, f.fimPecas, f.topo, 0, 0);
    }
    return pintor.end();
}

} // namespace

void Pintar_Pagina(QPainter &pintor, const PaginaPosta &pagina, double topo, double fundo) {
    pintor.save();
    pintor.setRenderHint(QPainter::SmoothPixmapTransform, false);
    pintor.setPen(Qt::black);
    FontesDaPintura fontes(pintor);
    pintarPecas(pintor, fontes, pagina, 0, pagina.pecas.size(), 0, topo, fundo);
    pintor.restore();
}

bool Pintar_Disposicao(const Disposicao &d, QPagedPaintDevice &dispositivo) {
    // A print job reaches CUPS as a PDF, whose filters refuse a page past the readers' limit as
    // a reader does (the job fails in the queue, after the program has handed it over): a
    // thermal printer gets a roll's one strip up to that height, a longer list the PDF's sheets.
    return pintarFolhas(Folhas_Pdf(d), dispositivo);
}

