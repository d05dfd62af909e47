/*
 * Writes a laid-out report straight into the bytes of a PDF file. Each sheet becomes a content
 * stream of glyph numbers, rectangles and pictures, compressed on another thread, while the writer
 * notes which fonts, glyphs and images it met. Once the sheets are done, the fonts are embedded
 * with the used outlines only, then come the images, the resources of each page, the page tree and
 * the cross-reference table. Object numbers are reserved ahead of the bodies, which lets the parts
 * refer to each other in any order. A text or font that this writer cannot reproduce makes the
 * whole result empty instead of a partial file.
 */
#include "printing/escrita_pdf.h"

#include "printing/aviso_trabalho.h"
#include "printing/folhas_pdf.h"
#include "printing/relatorio.h"

#include <QBuffer>
#include <QDateTime>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QHash>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QRawFont>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <deque>
#include <future>
#include <map>
#include <memory>
#include <set>
#include <thread>
#include <tuple>
#include <vector>

namespace {

// Big-endian, as TrueType tables store their numbers. A position outside the table reads as zero,
// so the font code below can follow offsets found in a damaged or short table without leaving the
// array.
quint16 u16(const QByteArray &b, qsizetype i) {
    if (i < 0 || i + 2 > b.size()) return 0;
    return static_cast<quint16>((static_cast<quint8>(b[i]) << 8) | static_cast<quint8>(b[i + 1]));
}
quint32 u32(const QByteArray &b, qsizetype i) { return (quint32(u16(b, i)) << 16) | u16(b, i + 2); }
void pU16(QByteArray &b, quint16 v) {
    b.append(char(v >> 8));
    b.append(char(v & 0xff));
}
void pU32(QByteArray &b, quint32 v) {
    pU16(b, quint16(v >> 16));
    pU16(b, quint16(v & 0xffff));
}

// Numbers as PDF writes them, to a ten-thousandth, no exponent; appended where they go, as the
// page of a year's list writes tens of millions of them.
void anexarNum(QByteArray &b, double v) {
    // The value becomes a whole number of ten-thousandths and its digits are written backwards
    // from the end of the buffer. 0.05 gives 500: the fraction is trimmed to 5 with two digits
    // left, which writes "05" and then "0." before it. Since the sign is taken from the rounded
    // number, -0.00001 comes out as "0" and not "-0".
    const long long n = std::llround(v * 10000.0);
    char buf[32];
    char *const fim = buf + sizeof buf;
    char *p = fim;
    unsigned long long u = n < 0 ? static_cast<unsigned long long>(-n) : static_cast<unsigned long long>(n);
    unsigned long long inteiro = u / 10000, fracao = u % 10000;
    if (fracao) {
        int digitos = 4;
        while (fracao % 10 == 0) fracao /= 10, --digitos;
        for (int i = 0; i < digitos; ++i, fracao /= 10) *--p = char('0' + fracao % 10);
        *--p = '.';
    }
    do *--p = char('0' + inteiro % 10);
    while (inteiro /= 10);
    if (n < 0) *--p = '-';
    b.append(p, fim - p);
}

QByteArray num(double v) {
    QByteArray b;
    anexarNum(b, v);
    return b;
}

// Writes the low 16 bits, which is enough for a TrueType glyph number and for one UTF-16 unit.
void anexarHex4(QByteArray &b, quint32 g) {
    static const char digitos[] = "0123456789ABCDEF";
    const char h[4] = {digitos[(g >> 12) & 15], digitos[(g >> 8) & 15], digitos[(g >> 4) & 15], digitos[g & 15]};
    b.append(h, 4);
}

QByteArray hex4(quint32 g) {
    QByteArray b;
    anexarHex4(b, g);
    return b;
}

QByteArray textoPdf(const QString &s) {
    // UTF-16BE with its mark, as hex: no character needs escaping.
    QByteArray r("<FEFF");
    // A character outside the basic plane is two units in the string and goes out as its surrogate
    // pair, as UTF-16 wants. "Aé" gives <FEFF004100E9>.
    for (const QChar c : s) r += hex4(c.unicode());
    r += '>';
    return r;
}

// Works on its argument alone and touches no shared state, so several page tasks can run it at the
// same time.
QByteArray comprimir(const QByteArray &dados) {
    // qCompress puts the length before the zlib stream the filter reads. Its fastest level: a
    // year's list comes out a sixth bigger than at the default, in half the time.
    return qCompress(dados, 1).mid(4);
}

// One font of the run: its TrueType tables, the glyphs the pages used and the characters they
// stand for.
struct FonteEmbutida {
    QRawFont raw;
    // Set by Escritor::embutida after construction; it is the key by which a face already embedded
    // is found again.
    QByteArray face;
    // Names the font in the page contents as /F1, /F2 and so on, and also yields the tag of the
    // subset's name.
    int numero = 0;
    QByteArray head, hhea, maxp, hmtx, loca, glyf, nome;
    int unidades = 1000, glifos = 0, metricas = 0;
    bool locaLonga = false;
    // Indexed by glyph number. It decides which outlines, widths and character entries go into the
    // file.
    std::vector<bool> usados;
    std::map<quint32, QString> unicode;
    bool valida = false;

    explicit FonteEmbutida(const QRawFont &f, int n) : raw(f), numero(n) {
        head = raw.fontTable("head");
        hhea = raw.fontTable("hhea");
        maxp = raw.fontTable("maxp");
        hmtx = raw.fontTable("hmtx");
        loca = raw.fontTable("loca");
        glyf = raw.fontTable("glyf");
        nome = raw.fontTable("name");
        // The minimum sizes cover the header fields read below. A font without glyf and loca, such
        // as one with PostScript outlines, fails here, because the subset is built from those two
        // tables.
        valida = head.size() >= 54 && hhea.size() >= 36 && maxp.size() >= 6 && !hmtx.isEmpty() && !loca.isEmpty() && !glyf.isEmpty();
        if (!valida) return;
        // A bold or italic the face does not have is drawn by the painter's writer, which
        // makes it up.
        const quint16 estilo = u16(head, 44);
        // In the head table's style word bit 0 means bold and bit 1 italic. A bold text whose face
        // lacks bit 0 would come out in the regular weight if its outlines were embedded as they
        // are.
        if ((raw.weight() >= QFont::DemiBold && !(estilo & 1)) || (raw.style() != QFont::StyleNormal && !(estilo & 2))) valida = false;
        // The lower bound of 1 keeps a zero in the table from becoming a division by zero in
        // largura().
        unidades = std::max<int>(1, u16(head, 18));
        locaLonga = u16(head, 50) == 1;
        glifos = u16(maxp, 4);
        // hmtx may hold fewer full entries than there are glyphs. At least one is assumed, so that
        // the last index used by largura() is not negative.
        metricas = std::max<int>(1, u16(hhea, 34));
        usados.assign(static_cast<size_t>(glifos), false);
    }

    // A glyph number beyond the font's count is ignored. For a font that failed the table check
    // `usados` is empty, so nothing is marked.
    void usar(quint32 g) {
        if (g < usados.size()) usados[g] = true;
    }
    bool usou() const { return std::find(usados.begin(), usados.end(), true) != usados.end(); }
    std::vector<quint32> glifosUsados() const {
        std::vector<quint32> r;
        for (size_t g = 0; g < usados.size(); ++g)
            if (usados[g]) r.push_back(static_cast<quint32>(g));
        return r;
    }

    // The glyph's advance in thousandths of the size, to the unit, as the file states it: the
    // moves between glyphs are reckoned from it, so each glyph still lands on its place.
    double largura(quint32 g) const {
        // Glyphs past the last full entry share its advance, as in fixed-pitch fonts. An entry
        // takes 4 bytes, the advance first. An advance of 1229 in a face of 2048 units is 600.098
        // thousandths and is stated as 600.
        const int i = std::min<int>(static_cast<int>(g), metricas - 1);
        return std::round(u16(hmtx, i * 4) * 1000.0 / unidades);
    }

    // The start and end of a glyph's outline within glyf. The short form of loca stores half the
    // offset, so a stored 50 means byte 100. Equal ends mean a glyph without outline, such as the
    // space.
    std::pair<quint32, quint32> faixa(quint32 g) const {
        if (static_cast<int>(g) >= glifos) return {0, 0};
        if (locaLonga) return {u32(loca, g * 4), u32(loca, (g + 1) * 4)};
        return {u16(loca, g * 2) * 2u, u16(loca, (g + 1) * 2) * 2u};
    }

    QByteArray nomePostScript() const {
        // Name records are 12 bytes long and start after a 6-byte header; id 6 is the PostScript
        // name. A Unicode or Windows record, in UTF-16, ends the search, while a Macintosh one is
        // kept only until a better one turns up.
        const int n = u16(nome, 2), base = u16(nome, 4);
        QString achado;
        for (int i = 0; i < n; ++i) {
            const int r = 6 + i * 12;
            const int plataforma = u16(nome, r), id = u16(nome, r + 6), tam = u16(nome, r + 8), pos = u16(nome, r + 10);
            if (id != 6) continue;
            const QByteArray s = nome.mid(base + pos, tam);
            if (plataforma == 3 || plataforma == 0) {
                QString t;
                for (int k = 0; k + 1 < s.size(); k += 2) t += QChar(u16(s, k));
                achado = t;
                break;
            }
            if (plataforma == 1) achado = QString::fromLatin1(s);
        }
        // A font that states no such name gets one made of its family and style without spaces.
        if (achado.isEmpty()) achado = QString(raw.familyName() + QLatin1Char('-') + raw.styleName()).remove(QLatin1Char(' '));
        // The name is written after a slash with no escaping, so spaces, control characters,
        // characters beyond ASCII and the PDF delimiters are dropped here.
        QByteArray r;
        for (const QChar c : achado)
            if (c.unicode() > 32 && c.unicode() < 127 && !QByteArrayLiteral("()<>[]{}/%#").contains(char(c.unicode()))) r += char(c.unicode());
        return r;
    }

    // The font file with the outlines of the glyphs used only; the others are kept empty, so
    // every glyph keeps its number.
    QByteArray subconjunto() const {
        const std::vector<quint32> lista = glifosUsados();
        std::set<quint32> todos(lista.begin(), lista.end());
        // Glyph 0 is the one shown for a missing character, and TrueType expects it to be present,
        // so it is kept whether or not a page used it.
        todos.insert(0);
        std::vector<quint32> pendentes(todos.begin(), todos.end());
        // An accented letter may be a composite that points to the glyphs of the letter and the
        // accent. Those parts must be kept too, and their own parts in turn. A glyph enters the
        // list only when it is new to the set, so a composite that refers back to itself cannot
        // loop for ever.
        while (!pendentes.empty()) {
            const quint32 g = pendentes.back();
            pendentes.pop_back();
            const auto [ini, fim] = faixa(g);
            // An outline starts with a 10-byte header. A glyph with nothing after it, or one that
            // runs past the table, has no parts to follow.
            if (fim <= ini + 10 || static_cast<qsizetype>(fim) > glyf.size()) continue;
            // The first word counts the contours; a negative count marks a composite glyph.
            if (static_cast<qint16>(u16(glyf, ini)) >= 0) continue;
            qsizetype p = ini + 10;
            for (;;) {
                const quint16 bandeiras = u16(glyf, p), comp = u16(glyf, p + 2);
                if (todos.insert(comp).second) pendentes.push_back(comp);
                // Four bytes hold the flags and the part's glyph number; bit 0x1 says that the two
                // placement values are words instead of bytes. The scale that may follow takes 2,
                // 4 or 8 bytes by its own flag, and bit 0x20 announces another part.
                p += 4 + ((bandeiras & 0x1) ? 4 : 2);
                if (bandeiras & 0x8) p += 2;
                else if (bandeiras & 0x40) p += 4;
                else if (bandeiras & 0x80) p += 8;
                if (!(bandeiras & 0x20) || p >= fim) break;
            }
        }
        QByteArray novoGlyf, novaLoca;
        for (int g = 0; g < glifos; ++g) {
            // An offset is written for dropped glyphs as well, which makes them empty without
            // renumbering. If glyph 0 takes 50 bytes, padded to 52, and glyphs 1 and 2 are
            // dropped, the table reads 0, 52, 52, 52 and glyph 3 starts at 52.
            pU32(novaLoca, static_cast<quint32>(novoGlyf.size()));
            if (!todos.count(static_cast<quint32>(g))) continue;
            const auto [ini, fim] = faixa(static_cast<quint32>(g));
            if (fim > ini && static_cast<qsizetype>(fim) <= glyf.size()) novoGlyf += glyf.mid(ini, fim - ini);
            while (novoGlyf.size() % 4) novoGlyf.append('\0');
        }
        // The table has one entry more than there are glyphs, since the end of a glyph is the
        // start of the next.
        pU32(novaLoca, static_cast<quint32>(novoGlyf.size()));
        QByteArray novoHead = head;
        novoHead[8] = novoHead[9] = novoHead[10] = novoHead[11] = 0;  // checkSumAdjustment
        // The new loca is written with 32-bit offsets whatever form the source font used, and the
        // head table has to say so or every outline would be looked up in the wrong place.
        novoHead[50] = 0;
        novoHead[51] = 1;  // long offsets
        // The tags stand in ascending order, as the table directory requires. cvt, fpgm and prep
        // hold what the glyphs' hinting instructions rely on, and hmtx can be copied whole because
        // the glyphs keep their numbers.
        std::vector<std::pair<QByteArray, QByteArray>> tabelas{{"cvt ", raw.fontTable("cvt ")}, {"fpgm", raw.fontTable("fpgm")},
                                                                {"glyf", novoGlyf},                {"head", novoHead},
                                                                {"hhea", hhea},                    {"hmtx", hmtx},
                                                                {"loca", novaLoca},                {"maxp", maxp},
                                                                {"prep", raw.fontTable("prep")}};
        std::erase_if(tabelas, [](const auto &t) { return t.second.isEmpty(); });
        const int n = static_cast<int>(tabelas.size());
        // The largest power of two not above the table count feeds the directory's search fields.
        // With 9 tables it is 8: the fields become 128, 3 and 144 - 128 = 16.
        int potencia = 1, log = 0;
        while (potencia * 2 <= n) potencia *= 2, ++log;
        QByteArray r;
        pU32(r, 0x00010000);
        pU16(r, static_cast<quint16>(n));
        pU16(r, static_cast<quint16>(potencia * 16));
        pU16(r, static_cast<quint16>(log));
        pU16(r, static_cast<quint16>(n * 16 - potencia * 16));
        // Table data starts after the 12-byte header and 16 bytes per directory entry, at 156 for
        // 9 tables.
        quint32 pos = 12 + 16 * n;
        QByteArray corpo;
        for (const auto &[tag, dados] : tabelas) {
            // The checksum and the next table's position count the padding to four bytes, while
            // the length in the directory is the one without it.
            QByteArray d = dados;
            while (d.size() % 4) d.append('\0');
            quint32 soma = 0;
            for (qsizetype i = 0; i < d.size(); i += 4) soma += u32(d, i);
            r += tag;
            pU32(r, soma);
            pU32(r, pos + static_cast<quint32>(corpo.size()));
            pU32(r, static_cast<quint32>(dados.size()));
            corpo += d;
        }
        return r + corpo;
    }
};

// A text shaped once in its font, as the painter's writer shapes it: the glyphs with their
// places on a line whose baseline is `ascendente` below its top.
struct Tracado {
    // The glyphs of one font on one baseline, as the operands of one TJ, from the place of its
    // first glyph.
    struct Trecho {
        // Measured from the top left of the text line, so the same shaping serves wherever the
        // text is drawn.
        QPointF inicio;
        QByteArray tj;
    };
    struct Corrida {
        // Not owned. Escritor holds its fonts through unique_ptr, so this address stays good when
        // its list of fonts grows.
        FonteEmbutida *fonte = nullptr;
        double tamanho = 0;
        std::vector<Trecho> trechos;
    };
    std::vector<Corrida> corridas;
    double ascendente = 0;
    // False when the text needs something the glyph operators do not draw; the whole document is
    // then given up.
    bool desenhavel = true;
};

// A run's glyphs with the moves that bring each where its layout placed it, where the font's
// own advance does not.
std::vector<Tracado::Trecho> trechos(FonteEmbutida &fe, double tamanho, const QList<quint32> &glifos, const QList<QPointF> &posicoes) {
    std::vector<Tracado::Trecho> r;
    const qsizetype n = std::min(glifos.size(), posicoes.size());
    qsizetype i = 0;
    while (i < n) {
        Tracado::Trecho t{posicoes[i], QByteArrayLiteral("[<")};
        double x = posicoes[i].x();
        qsizetype j = i;
        // A TJ array moves along the line only, so a glyph on another baseline ends this piece and
        // starts a new one.
        for (; j < n && posicoes[j].y() == posicoes[i].y(); ++j) {
            if (j > i) {
                // TJ numbers are thousandths of the font size and are subtracted from the
                // position. At size 20, a glyph expected at 112 but placed at 111 needs (112 -
                // 111) * 1000 / 20 = 50, which pulls it one pixel to the left.
                const double ajuste = (x - posicoes[j].x()) * 1000.0 / tamanho;
                // Anything below half of the last decimal written would be printed as 0, so it is
                // left out and the string goes on unbroken.
                if (std::abs(ajuste) >= 0.00005) {
                    t.tj += "> ";
                    anexarNum(t.tj, ajuste);
                    t.tj += " <";
                }
            }
            fe.usar(glifos[j]);
            anexarHex4(t.tj, glifos[j]);
            // The next place is reckoned from the layout's position of this glyph and not from a
            // running sum, so the rounding of the widths does not build up along the line.
            x = posicoes[j].x() + fe.largura(glifos[j]) * tamanho / 1000.0;
        }
        t.tj += ">] TJ\n";
        r.push_back(std::move(t));
        i = j;
    }
    return r;
}

// Turns sheets into page contents and gathers what they share. Fonts by style, measured widths and
// shaped texts are cached across pages; embedded fonts and pictures pile up until the caller
// writes them at the end. The current colour and font belong to one page and must be reset with
// novaPagina() before the next one.
class Escritor {
public:
    explicit Escritor(QPaintDevice *dispositivo) : dispositivo_(dispositivo) {}

    bool pagina(const FolhaPdf &folha, QByteArray &conteudo, std::set<int> &fontes, std::vector<int> &imagens);
    // Meant to be asked after the last page, since fonts join the list while texts are shaped. A
    // single unusable font rejects the document, even if none of its glyphs was marked.
    bool fontesValidas() const {
        for (const auto &f : embutidas_)
            if (!f->valida) return false;
        return true;
    }
    const std::vector<std::unique_ptr<FonteEmbutida>> &embutidas() const { return embutidas_; }
    struct Imagem {
        QImage img;
    };
    const std::vector<Imagem> &figuras() const { return figuras_; }

private:
    struct Fonte {
        QFont qt;
        std::unique_ptr<QFontMetricsF> metricas;
        QHash<QString, double> larguras;
        QHash<QString, Tracado> tracados;
    };

    Fonte &fonte(const FonteRelatorio &f) {
        // The size enters the key in hundredths of a pixel: 9.331 and 9.334 both give 933 and
        // share one entry.
        const auto chave = std::make_tuple(std::lround(f.tamanho_px * 100), f.negrito, static_cast<int>(f.familia), f.italico, f.sublinhado);
        auto it = fontes_.find(chave);
        if (it == fontes_.end()) {
            auto nova = std::make_unique<Fonte>();
            nova->qt = Fonte_Qt(f);
            nova->metricas = std::make_unique<QFontMetricsF>(nova->qt, dispositivo_);
            it = fontes_.emplace(chave, std::move(nova)).first;
        }
        return *it->second;
    }

    double largura(Fonte &f, const QString &texto) {
        const auto it = f.larguras.constFind(texto);
        if (it != f.larguras.constEnd()) return *it;
        const double l = f.metricas->horizontalAdvance(texto);
        // A full cache takes no new widths but goes on serving the ones it has; later texts are
        // measured each time.
        if (f.larguras.size() < 20000) f.larguras.insert(texto, l);
        return l;
    }

    // One embedded font per face, whatever the sizes it is drawn at.
    FonteEmbutida *embutida(const QRawFont &raw) {
        // The size is left out of the key on purpose of sharing, and the head table tells apart
        // fonts that have the same names.
        const QByteArray face = raw.fontTable("head") + raw.familyName().toUtf8() + '/' + raw.styleName().toUtf8();
        for (auto &f : embutidas_)
            if (f->face == face) return f.get();
        embutidas_.push_back(std::make_unique<FonteEmbutida>(raw, static_cast<int>(embutidas_.size()) + 1));
        embutidas_.back()->face = face;
        return embutidas_.back().get();
    }

    // The reference returned points into the cache, which the next call may grow or empty. Use it
    // up before asking for another text.
    const Tracado &tracado(Fonte &f, const QString &texto) {
        const auto it = f.tracados.constFind(texto);
        if (it != f.tracados.constEnd()) return *it;
        QTextLayout layout(texto, f.qt, dispositivo_);
        layout.beginLayout();
        QTextLine linha = layout.createLine();
        layout.endLayout();
        Tracado t;
        if (linha.isValid()) {
            t.ascendente = linha.ascent();
            for (const QGlyphRun &c : layout.glyphRuns()) {
                // The glyph operators draw no underline, overline or strike-out line, so such a
                // text is marked as one that this writer cannot draw.
                if (c.overline() || c.underline() || c.strikeOut()) t.desenhavel = false;
                Tracado::Corrida corrida;
                corrida.fonte = embutida(c.rawFont());
                corrida.tamanho = c.rawFont().pixelSize();
                // trechos() divides by the size, so a run without a positive pixel size is refused
                // before it gets there.
                if (corrida.tamanho <= 0) t.desenhavel = false;
                else corrida.trechos = trechos(*corrida.fonte, corrida.tamanho, c.glyphIndexes(), c.positions());
                // The characters each glyph stands for, for the text to be read back from the
                // file; the font's own character map names them.
                for (qsizetype i = 0; i < texto.size(); ++i) {
                    QString ch = texto.mid(i, 1);
                    // A surrogate pair is looked up as one character, and the extra step of the
                    // index skips its second half.
                    if (texto[i].isHighSurrogate() && i + 1 < texto.size()) ch = texto.mid(i++, 2);
                    const QList<quint32> g = c.rawFont().glyphIndexesForString(ch);
                    // Glyph 0 means that the font lacks the character. emplace keeps the first
                    // character found for a glyph, so if two characters share one drawing, the
                    // text read back shows the one met first.
                    if (!g.isEmpty() && g[0] != 0) corrida.fonte->unicode.emplace(g[0], ch);
                }
                t.corridas.push_back(std::move(corrida));
            }
        }
        // Clearing before the insertion bounds the memory of long reports; texts still in use are
        // simply shaped again.
        if (f.tracados.size() >= 20000) f.tracados.clear();
        return *f.tracados.insert(texto, t);
    }

    // The fill colour, written when it changes.
    void preencher(QByteArray &c, const QColor &cor) {
        if (temCor_ && cor == corAtual_) return;
        anexarNum(c, cor.redF());
        c += ' ';
        anexarNum(c, cor.greenF());
        c += ' ';
        anexarNum(c, cor.blueF());
        c += " rg\n";
        corAtual_ = cor;
        temCor_ = true;
    }

public:
    // A new page starts with the default state.
    void novaPagina() {
        temCor_ = false;
        fonteAtual_ = -1;
        tamanhoAtual_ = -1;
    }

private:

    bool escrever(QByteArray &c, std::set<int> &usadas, Fonte &f, double x, double base, const QString &texto, const QColor &tinta);

    QPaintDevice *dispositivo_;
    std::map<std::tuple<long, bool, int, bool, bool>, std::unique_ptr<Fonte>> fontes_;
    std::vector<std::unique_ptr<FonteEmbutida>> embutidas_;
    std::vector<Imagem> figuras_;
    QColor corAtual_;
    bool temCor_ = false;
    int fonteAtual_ = -1;
    double tamanhoAtual_ = -1;
};

// Writes one text with its baseline at `base`, in page pixels. A false result means that the text
// cannot be drawn here, and it is passed up until the document is abandoned.
bool Escritor::escrever(QByteArray &c, std::set<int> &usadas, Fonte &f, double x, double base, const QString &texto,
                        const QColor &tinta) {
    const Tracado &t = tracado(f, texto);
    if (!t.desenhavel) return false;
    // The glyph places from the layout already lie one ascent below the line's top, so the ascent
    // is taken off first: a baseline of 100 with an ascent of 12 gives a top of 88, and 88 + 12
    // brings the glyphs back to 100.
    const QPointF topo(x, base - t.ascendente);
    for (const Tracado::Corrida &corrida : t.corridas) {
        if (corrida.trechos.empty()) continue;
        const FonteEmbutida &fe = *corrida.fonte;
        usadas.insert(fe.numero);
        preencher(c, tinta);
        c += "BT\n";
        // The font chosen by Tf outlives the text block, so it is repeated only when the face or
        // the size changes within the page.
        if (fonteAtual_ != fe.numero || tamanhoAtual_ != corrida.tamanho) {
            c += "/F";
            c += QByteArray::number(fe.numero);
            c += ' ';
            anexarNum(c, corrida.tamanho);
            c += " Tf\n";
            fonteAtual_ = fe.numero;
            tamanhoAtual_ = corrida.tamanho;
        }
        for (const Tracado::Trecho &trecho : corrida.trechos) {
            // The same sum the painter makes of the run's place and its glyph's, cut down to its
            // grid of 1/64 of a pixel as the painter's fixed point cuts it.
            const QPointF p = topo + trecho.inicio;
            // The page matrix turns the vertical axis to point down; the -1 turns the letters
            // upright again. 10.99 is cut to 703/64 = 10.984375.
            c += "1 0 0 -1 ";
            anexarNum(c, std::trunc(p.x() * 64.0) / 64.0);
            c += ' ';
            anexarNum(c, std::trunc(p.y() * 64.0) / 64.0);
            c += " Tm ";
            c += trecho.tj;
        }
        c += "ET\n";
    }
    return true;
}

// Appends the sheet's pieces to the contents in list order, so a later piece paints over an
// earlier one. Places are in pixels from the sheet's top left. It fills `usadas` and `imagens`
// with the numbers that the page's resources must later define.
bool Escritor::pagina(const FolhaPdf &folha, QByteArray &c, std::set<int> &usadas, std::vector<int> &imagens) {
    int pecas = 0;
    // A sheet cut from a roll shows its part of the strip from its top.
    const double dy = folha.topo;
    for (size_t i = folha.primeiraPeca; i < folha.fimPecas; ++i) {
        const PecaPosta &p = folha.pagina->pecas[i];
        // A year's list is hundreds of thousands of pieces.
        if ((++pecas & 1023) == 0) Progresso_Trabalho();
        switch (p.tipo) {
        case TipoElemento::Texto: {
            // The background goes first, or it would cover its own text.
            if (p.corFundo.isValid()) {
                preencher(c, p.corFundo);
                c += num(p.x) + ' ' + num(p.y - dy) + ' ' + num(p.largura) + ' ' + num(p.altura) + " re f\n";
            }
            Fonte &f = fonte(p.fonte);
            const QColor tinta = p.cor.isValid() ? p.cor : QColor(Qt::black);
            const double ascendente = f.metricas->ascent();
            for (const LinhaPosta &l : p.linhas) {
                const double base = l.y - dy + ascendente;
                if (l.justificar) {
                    const QStringList palavras = l.texto.split(QLatin1Char(' '), Qt::SkipEmptyParts);
                    if (palavras.size() > 1) {
                        double ocupado = 0;
                        for (const QString &w : palavras) ocupado += largura(f, w);
                        // The room left over is shared between the gaps. Words 50, 60 and 40 wide
                        // in a width of 200 leave 50, so 25 for each of the two gaps: they start
                        // at 0, 75 and 160, and the last one ends at 200. A line of a single word
                        // has no gap to widen and falls through to the ordinary alignment.
                        const double folga = (p.largura - ocupado) / static_cast<double>(palavras.size() - 1);
                        double x = p.x;
                        for (const QString &w : palavras) {
                            if (!escrever(c, usadas, f, x, base, w, tinta)) return false;
                            x += largura(f, w) + folga;
                        }
                        continue;
                    }
                }
                if (l.texto.isEmpty()) continue;
                double x = p.x;
                if (p.alinhamento == Alinhamento::Direita) x = p.x + p.largura - largura(f, l.texto);
                else if (p.alinhamento == Alinhamento::Centro) x = p.x + (p.largura - largura(f, l.texto)) / 2.0;
                if (!escrever(c, usadas, f, x, base, l.texto, tinta)) return false;
            }
            break;
        }
        case TipoElemento::Imagem: {
            if (p.imagem.isNull()) break;
            // The size in layout pixels, with the picture's own pixel ratio taken into account. It
            // applies when the picture is not stretched; a centred picture larger than its box
            // overhangs equally on opposite sides.
            const QSizeF propria = p.imagem.deviceIndependentSize();
            double x = p.x, y = p.y - dy, w = propria.width(), h = propria.height();
            if (p.esticar) {
                w = p.largura;
                h = p.altura;
            } else if (p.centralizar) {
                x += (p.largura - w) / 2.0;
                y += (p.altura - h) / 2.0;
            }
            // A logo on every page is written once.
            auto it = std::find_if(figuras_.begin(), figuras_.end(), [&](const Imagem &f) { return f.img.cacheKey() == p.imagem.cacheKey(); });
            if (it == figuras_.end()) {
                // Pictures are matched by cache key and not by their pixels, so copies of one
                // image share an entry while the same logo loaded twice is written twice.
                figuras_.push_back({p.imagem});
                it = figuras_.end() - 1;
            }
            const int n = static_cast<int>(it - figuras_.begin()) + 1;
            // Numbers start at 1 and are the position in figuras_ plus one; the loop that writes
            // the image objects counts the same way.
            if (std::find(imagens.begin(), imagens.end(), n) == imagens.end()) imagens.push_back(n);
            // PDF draws an image in a unit square with its top at 1. The negative height undoes
            // the page's downward axis: with y 10 and h 40 the square's bottom lands on 50 and its
            // top on 10.
            c += "q " + num(w) + " 0 0 " + num(-h) + ' ' + num(x) + ' ' + num(y + h) + " cm /Im" + QByteArray::number(n) + " Do Q\n";
            break;
        }
        case TipoElemento::Regua:
        case TipoElemento::Quadro: {
            const double y = p.y - dy;
            if (p.tipo == TipoElemento::Quadro && p.corFundo.isValid() && p.largura > 0 && p.altura > 0) {
                preencher(c, p.corFundo);
                c += num(p.x) + ' ' + num(y) + ' ' + num(p.largura) + ' ' + num(p.altura) + " re f\n";
            }
            if (p.tipo == TipoElemento::Quadro && !p.contorno) break;
            // A one-pixel black pen with square ends, as the painter draws rules and frames.
            c += "0 0 0 RG 1 w 2 J 0 j ";
            // The dash pattern is set for each stroke, solid ones included, or a dotted rule would
            // leave its dashes to the next line. The stroke colour RG is separate from the fill
            // colour, so the colour remembered by preencher() still holds.
            c += p.estilo == EstiloRegua::Pontilhada ? "[1 2] 0 d\n" : "[] 0 d\n";
            // The half pixel puts the centre of a one-pixel line in the middle of its pixel row,
            // so it covers that row instead of two halves. A frame with no width or no height is
            // drawn as a line: width 0 and height 30 give a vertical one.
            if (p.tipo == TipoElemento::Regua)
                c += num(p.x) + ' ' + num(y + 0.5) + " m " + num(p.x + p.largura) + ' ' + num(y + 0.5) + " l S\n";
            else if (p.largura <= 0 || p.altura <= 0)
                c += num(p.x + 0.5) + ' ' + num(y + 0.5) + " m " + num(p.x + std::max(0.0, p.largura) + 0.5) + ' ' +
                     num(y + std::max(0.0, p.altura) + 0.5) + " l S\n";
            else
                c += num(p.x + 0.5) + ' ' + num(y + 0.5) + ' ' + num(p.largura) + ' ' + num(p.altura) + " re S\n";
            break;
        }
        }
    }
    return true;
}

// The objects of the file, numbered as they are written.
class Arquivo {
public:
    // Hands out a number before the object's body exists, so that other objects can already refer
    // to it. Every number reserved has to be written before fechar(), or its entry in the table
    // would point to position 0.
    int reservar() { return ++ultimo_; }
    void objeto(int n, const QByteArray &corpo) {
        // Positions are kept by object number, since the objects are not written in the order in
        // which they were numbered.
        if (static_cast<int>(posicoes_.size()) < n + 1) posicoes_.resize(n + 1, 0);
        posicoes_[n] = bytes.size();
        bytes += QByteArray::number(n) + " 0 obj\n" + corpo + "\nendobj\n";
    }
    // The length is that of the data as stored, after any compression.
    void fluxo(int n, const QByteArray &dicionario, const QByteArray &dados) {
        objeto(n, "<<" + dicionario + " /Length " + QByteArray::number(dados.size()) + ">>\nstream\n" + dados + "\nendstream");
    }
    void fechar(int catalogo, int info) {
        // The table's own position is taken before it is appended, because startxref has to give
        // it.
        const qsizetype xref = bytes.size();
        posicoes_.resize(ultimo_ + 1, 0);
        bytes += "xref\n0 " + QByteArray::number(ultimo_ + 1) + "\n0000000000 65535 f \n";
        char linha[32];
        for (int i = 1; i <= ultimo_; ++i) {
            // Each entry must be exactly 20 bytes long, as readers jump to an object's entry by
            // its number: 10 digits, a space, 5 digits, a space, the letter, a space and the line
            // end.
            std::snprintf(linha, sizeof linha, "%010lld 00000 n \n", static_cast<long long>(posicoes_[i]));
            bytes += linha;
        }
        bytes += "trailer\n<< /Size " + QByteArray::number(ultimo_ + 1) + " /Root " + QByteArray::number(catalogo) + " 0 R /Info " +
                 QByteArray::number(info) + " 0 R >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    }
    // The comment of bytes above 127 after the version marks the file as binary for programs that
    // move it. The header is in the buffer from the start, so positions in it are positions in the
    // file.
    QByteArray bytes = QByteArrayLiteral("%PDF-1.4\n%\xe2\xe3\xcf\xd3\n");

private:
    int ultimo_ = 0;
    std::vector<qsizetype> posicoes_;
};

// Builds the map from glyph numbers back to characters that lets a reader search and copy the
// text. Glyph 36 standing for "A" is written as <0024> <0041>.
QByteArray toUnicode(const FonteEmbutida &f) {
    QByteArray c = "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) "
                   "/Supplement 0 >> def\n/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n1 begincodespacerange\n<0000> <FFFF>\n"
                   "endcodespacerange\n";
    std::vector<std::pair<quint32, QString>> pares;
    for (const quint32 g : f.glifosUsados()) {
        // A glyph that no single character leads to, such as some ligatures, has no entry; it
        // still prints but cannot be read back as text.
        const auto it = f.unicode.find(g);
        if (it != f.unicode.end()) pares.emplace_back(g, it->second);
    }
    // A bfchar block may hold at most 100 pairs, so 250 pairs go out as 100, 100 and 50.
    for (size_t i = 0; i < pares.size(); i += 100) {
        const size_t fim = std::min(pares.size(), i + 100);
        c += QByteArray::number(static_cast<qulonglong>(fim - i)) + " beginbfchar\n";
        for (size_t k = i; k < fim; ++k) {
            c += '<' + hex4(pares[k].first) + "> <";
            for (const QChar ch : pares[k].second) c += hex4(ch.unicode());
            c += ">\n";
        }
        c += "endbfchar\n";
    }
    c += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend";
    return c;
}

// PDF asks for a tag of six capital letters before a subset's name. The number is written in base
// 26 with A as zero: 1 gives AAAAAB and 27 gives AAAABB, so the fonts of one file get different
// tags.
QByteArray etiqueta(int n) {
    QByteArray r("AAAAAA");
    for (int i = 5; i >= 0 && n > 0; --i, n /= 26) r[i] = char('A' + n % 26);
    return r;
}

} // namespace

// Returns nothing for a layout without pages, for a text that the writer cannot draw and for a
// font that it cannot embed. The bytes come back only when the whole file is complete.
std::optional<QByteArray> Escrever_Pdf_Proprio(const Disposicao &d, const QString &titulo) {
    if (d.paginas.empty()) return std::nullopt;
    // Texts are shaped and measured on the device the painter's writer lays them out on.
    QBuffer nada;
    nada.open(QIODevice::WriteOnly);
    QPdfWriter referencia(&nada);
    // Layout places are pixels at 96 to the inch, so a pixel is 72/96 = 0.75 point, the scale in
    // each page's opening matrix. The device only serves for measuring: what it may write to its
    // buffer is not used.
    referencia.setResolution(96);
    Escritor escritor(&referencia);

    Arquivo a;
    // Reserved first because each page names its parent while the page tree can be written only
    // after the last page.
    const int info = a.reservar(), catalogo = a.reservar(), paginas = a.reservar();
    struct Pagina {
        int objeto = 0, recursos = 0;
        std::set<int> fontes;
        std::vector<int> imagens;
    };
    std::vector<Pagina> feitas;
    std::vector<int> objetosFontes, objetosImagens;
    // A page's contents are compressed on another core while the next pages are written: a
    // year's list is hundreds of sheets, and deflating them took longer than writing them. A few
    // wait at a time, in the order they go into the file.
    struct Comprimida {
        int objeto;
        std::future<QByteArray> dados;
    };
    std::deque<Comprimida> comprimidas;
    // hardware_concurrency() may answer 0, so at least two are allowed to wait. The limit also
    // bounds how many finished pages are held in memory.
    const size_t kComprimindo = std::max(2u, std::thread::hardware_concurrency());
    const auto gravarComprimida = [&] {
        // get() waits for the oldest page, so streams enter the file in page order even when a
        // later one is ready sooner.
        a.fluxo(comprimidas.front().objeto, " /Filter /FlateDecode", comprimidas.front().dados.get());
        comprimidas.pop_front();
    };
    for (const FolhaPdf &p : Folhas_Pdf(d)) {
        Progresso_Trabalho();
        // ExactMatch keeps the given measures, as a near standard paper size would otherwise be
        // able to replace a receipt's own.
        const QPageLayout folha(QPageSize(QSizeF(p.largura_mm, p.altura_mm), QPageSize::Millimeter, QString(), QPageSize::ExactMatch),
                                QPageLayout::Portrait, QMarginsF(0, 0, 0, 0));
        const QRect caixa = folha.fullRectPoints();
        // Scales pixels to points and moves the origin to the top left with the axis pointing
        // down. On a sheet 600 points high, the pixel row 100 lands at 600 - 75 = 525 points from
        // the bottom.
        QByteArray conteudo = "0.75 0 0 -0.75 0 " + QByteArray::number(caixa.height()) + " cm\n";
        Pagina feita;
        escritor.novaPagina();
        // Leaving here drops what was written so far; the futures still waiting are joined as the
        // queue is destroyed.
        if (!escritor.pagina(p, conteudo, feita.fontes, feita.imagens)) return std::nullopt;
        feita.objeto = a.reservar();
        feita.recursos = a.reservar();
        const int fluxo = a.reservar();
        // launch::async makes the work start on a thread of its own; without it the compression
        // could be put off until get() and run on this one.
        comprimidas.push_back({fluxo, std::async(std::launch::async, comprimir, std::move(conteudo))});
        while (comprimidas.size() > kComprimindo) gravarComprimida();
        // Its resources are written at the end, once the fonts' and pictures' objects are.
        a.objeto(feita.objeto, "<< /Type /Page /Parent " + QByteArray::number(paginas) + " 0 R /MediaBox [0 0 " +
                                   QByteArray::number(caixa.width()) + ' ' + QByteArray::number(caixa.height()) + "] /Contents " +
                                   QByteArray::number(fluxo) + " 0 R /Resources " + QByteArray::number(feita.recursos) + " 0 R >>");
        feitas.push_back(std::move(feita));
    }
    while (!comprimidas.empty()) gravarComprimida();
    if (!escritor.fontesValidas()) return std::nullopt;
    // Fonts and pictures go after the pages, once every page said what it used.
    std::map<int, int> fonteObj, imagemObj;
    for (const auto &f : escritor.embutidas()) {
        // A font that was met but had no glyph marked is not embedded. It gets no entry in
        // fonteObj, and the page resources below skip it.
        if (!f->usou()) continue;
        // The font takes five objects: the composite font used by the pages, the glyph font under
        // it, its descriptor, the font program and the character map.
        const int tipo0 = a.reservar(), cid = a.reservar(), descritor = a.reservar(), arquivo = a.reservar(), mapa = a.reservar();
        fonteObj[f->numero] = tipo0;
        const QByteArray ps = f->nomePostScript();
        const QByteArray programa = f->subconjunto();
        // Length1 is the size of the program before compression, which the filter's own length
        // does not tell.
        a.fluxo(arquivo, " /Filter /FlateDecode /Length1 " + QByteArray::number(programa.size()), comprimir(programa));
        // Turns font units into the thousandths PDF measures fonts in. The values are read as
        // signed, since the descent lies below the baseline: -500 in a face of 2048 units gives
        // -244.1406.
        const double k = 1000.0 / f->unidades;
        const auto s16 = [&](int i) { return static_cast<qint16>(u16(f->head, i)); };
        const double ascendente = static_cast<qint16>(u16(f->hhea, 4)) * k, descendente = static_cast<qint16>(u16(f->hhea, 6)) * k;
        // A subset's name carries its tag in the font dictionaries as in the descriptor: readers
        // tell by it that the font holds only the document's glyphs.
        const QByteArray nome = etiqueta(f->numero) + '+' + ps;
        a.objeto(descritor, "<< /Type /FontDescriptor /FontName /" + nome + " /Flags 4 /FontBBox [" +
                                num(s16(36) * k) + ' ' + num(s16(38) * k) + ' ' + num(s16(40) * k) + ' ' + num(s16(42) * k) +
                                "] /ItalicAngle 0 /Ascent " + num(ascendente) + " /Descent " + num(descendente) + " /CapHeight " +
                                num(ascendente) + " /StemV 80 /FontFile2 " + QByteArray::number(arquivo) + " 0 R >>");
        QByteArray w = "[";
        // These must be the same rounded widths from which trechos() reckoned its moves. If one
        // side is changed alone, the glyphs drift from their places.
        for (const quint32 g : f->glifosUsados()) w += QByteArray::number(g) + " [" + num(f->largura(g)) + "] ";
        w += ']';
        // The identity map takes the codes in the page contents as glyph numbers, which holds
        // because subconjunto() does not renumber.
        a.objeto(cid, "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /" + nome +
                          " /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >> /FontDescriptor " +
                          QByteArray::number(descritor) + " 0 R /CIDToGIDMap /Identity /W " + w + " >>");
        a.fluxo(mapa, QByteArray(), toUnicode(*f));
        a.objeto(tipo0, "<< /Type /Font /Subtype /Type0 /BaseFont /" + nome + " /Encoding /Identity-H /DescendantFonts [" +
                            QByteArray::number(cid) + " 0 R] /ToUnicode " + QByteArray::number(mapa) + " 0 R >>");
    }
    for (size_t i = 0; i < escritor.figuras().size(); ++i) {
        const QImage &img = escritor.figuras()[i].img;
        const QImage rgb = img.convertToFormat(QImage::Format_RGB888);
        QByteArray px;
        px.reserve(qsizetype(rgb.width()) * rgb.height() * 3);
        // Copied row by row because QImage pads its rows to 4 bytes: a row of 5 pixels has 15
        // bytes of colour but takes 16, and PDF expects no such gap.
        for (int y = 0; y < rgb.height(); ++y) px.append(reinterpret_cast<const char *>(rgb.constScanLine(y)), qsizetype(rgb.width()) * 3);
        const int obj = a.reservar();
        imagemObj[static_cast<int>(i) + 1] = obj;
        QByteArray dic = " /Type /XObject /Subtype /Image /Width " + QByteArray::number(rgb.width()) + " /Height " +
                         QByteArray::number(rgb.height()) + " /ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter /FlateDecode";
        // The RGB copy loses the transparency, so it goes into a grey image of the same size that
        // the picture names as its soft mask.
        if (img.hasAlphaChannel()) {
            const QImage alfa = img.convertToFormat(QImage::Format_ARGB32);
            QByteArray a8;
            a8.reserve(qsizetype(alfa.width()) * alfa.height());
            for (int y = 0; y < alfa.height(); ++y) {
                const QRgb *linha = reinterpret_cast<const QRgb *>(alfa.constScanLine(y));
                for (int x = 0; x < alfa.width(); ++x) a8.append(char(qAlpha(linha[x])));
            }
            const int mascara = a.reservar();
            a.fluxo(mascara, " /Type /XObject /Subtype /Image /Width " + QByteArray::number(alfa.width()) + " /Height " +
                                 QByteArray::number(alfa.height()) + " /ColorSpace /DeviceGray /BitsPerComponent 8 /Filter /FlateDecode",
                    comprimir(a8));
            dic += " /SMask " + QByteArray::number(mascara) + " 0 R";
        }
        a.fluxo(obj, dic, comprimir(px));
    }
    // The pages' resources, now that their objects have numbers.
    QByteArray kids;
    for (const Pagina &feita : feitas) {
        QByteArray r = "<< /ProcSet [/PDF /Text /ImageB /ImageC] /Font <<";
        for (const int f : feita.fontes)
            if (fonteObj.count(f)) r += " /F" + QByteArray::number(f) + ' ' + QByteArray::number(fonteObj[f]) + " 0 R";
        r += " >> /XObject <<";
        for (const int m : feita.imagens) r += " /Im" + QByteArray::number(m) + ' ' + QByteArray::number(imagemObj[m]) + " 0 R";
        r += " >> >>";
        // The number was reserved and named in the page object long before; the body can be
        // written only now that the font and picture objects have numbers.
        a.objeto(feita.recursos, r);
        // The order of this list is the order of the pages in the document.
        kids += QByteArray::number(feita.objeto) + " 0 R ";
    }
    a.objeto(paginas, "<< /Type /Pages /Kids [" + kids + "] /Count " + QByteArray::number(static_cast<qulonglong>(feitas.size())) + " >>");
    a.objeto(catalogo, "<< /Type /Catalog /Pages " + QByteArray::number(paginas) + " 0 R >>");
    // The date is taken in UTC, which is what the closing Z states.
    a.objeto(info, "<< /Title " + textoPdf(titulo) + " /Creator " + textoPdf(QStringLiteral("VelkaroFood")) + " /CreationDate (D:" +
                       QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1() + "Z) >>");
    // Has to be the last step, since the table records where every object before it begins.
    a.fechar(catalogo, info);
    return a.bytes;
}
