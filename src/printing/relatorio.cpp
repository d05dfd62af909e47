#include "printing/relatorio.h"

#include "printing/aviso_trabalho.h"

#include <QDateTime>

#include "base/currency.h"
#include "printing/textos_calculados.h"
#include "shell/banco/dm2.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QHash>
#include <QImage>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <limits>
#include <map>
#include <memory>
#include <tuple>
#include <stdexcept>
#include <unordered_map>
#include <vector>

// ---------------------------------------------------------------- datasets

void ConjuntoDados::definirColunas(const QStringList &colunas) {
    colunas_.clear();
    indices_.clear();
    exatos_.clear();
    tamanhos_.clear();
    linhas_.clear();
    for (const QString &c : colunas) {
        registrarNome(c, static_cast<int>(colunas_.size()));
        colunas_ << c;
    }
    armazenadas_ = static_cast<int>(colunas_.size());
}

void ConjuntoDados::adicionarCalculado(const QString &nome, int tamanho) {
    const int i = static_cast<int>(colunas_.size());
    registrarNome(nome, i);
    colunas_ << nome;
    tamanhos_[i] = tamanho;
}

void ConjuntoDados::registrarNome(const QString &nome, int i) {
    indices_[nome.toUpper()] = i;
    // A later name that differs only in case takes the column over, as in the map.
    for (auto it = exatos_.begin(); it != exatos_.end();) {
        if (it.key().compare(nome, Qt::CaseInsensitive) == 0) it = exatos_.erase(it);
        else ++it;
    }
    exatos_.insert(nome, i);
}

void ConjuntoDados::adicionarLinha(QVariantList valores) {
    valores.resize(armazenadas_);
    linhas_.push_back(std::move(valores));
}

void ConjuntoDados::guardarCalculados(int i, const LinhaDados &l) {
    QVariantList &linha = linhas_.at(static_cast<size_t>(i));
    linha.resize(colunas_.size());
    for (qsizetype c = armazenadas_; c < colunas_.size(); ++c) linha[c] = l.valores_[static_cast<size_t>(c)];
}

int ConjuntoDados::indice(const QString &coluna) const {
    if (const auto e = exatos_.constFind(coluna); e != exatos_.constEnd()) return e.value();
    const auto it = indices_.find(coluna);
    return it == indices_.end() ? -1 : it->second;
}

int ConjuntoDados::tamanhoCalculado(int i) const {
    const auto it = tamanhos_.find(i);
    return it == tamanhos_.end() ? 0 : it->second;
}

LinhaDados ConjuntoDados::linha(int i) const {
    LinhaDados l;
    l.conjunto_ = this;
    const QVariantList &origem = linhas_.at(static_cast<size_t>(i));
    // Room for the calculated fields too: growing afterwards moved every value once more.
    l.valores_.reserve(static_cast<size_t>(colunas_.size()));
    l.valores_.assign(origem.begin(), origem.end());
    l.valores_.resize(colunas_.size());
    if (calculo_) calculo_(l);
    return l;
}

QVariant ConjuntoDados::armazenado(int i, const QString &coluna) const {
    const int c = indice(coluna);
    if (i < 0 || i >= quantidade() || c < 0 || c >= armazenadas_) return {};
    const QVariantList &l = linhas_[static_cast<size_t>(i)];
    return c < l.size() ? l.at(c) : QVariant();
}

std::vector<LinhaDados> ConjuntoDados::buscarTodas() const {
    std::vector<LinhaDados> todas;
    todas.reserve(linhas_.size());
    for (int i = 0; i < quantidade(); ++i) todas.push_back(linha(i));
    return todas;
}

void ConjuntoDados::carregar(TConsulta &consulta) {
    // Keep calculated fields declared before the load.
    std::vector<std::pair<QString, int>> calculados;
    for (const auto &[indiceCol, tamanho] : tamanhos_) calculados.emplace_back(colunas_.at(indiceCol), tamanho);
    definirColunas(consulta.FieldNames());
    for (const auto &[nome, tamanho] : calculados) adicionarCalculado(nome, tamanho);
    const int n = consulta.FieldCount();
    for (consulta.First(); !consulta.Eof(); consulta.Next()) {
        QVariantList valores;
        valores.reserve(n);
        for (int i = 0; i < n; ++i) valores << consulta.Fields(i).Value();
        linhas_.push_back(std::move(valores));
    }
    consulta.First();
}

QVariant LinhaDados::valor(const QString &coluna) const {
    const int i = conjunto_ ? conjunto_->indice(coluna) : -1;
    return i < 0 ? QVariant() : valores_[static_cast<size_t>(i)];
}

QString LinhaDados::texto(const QString &coluna) const { return valor(coluna).toString(); }

bool LinhaDados::temColuna(const QString &coluna) const { return conjunto_ && conjunto_->indice(coluna) >= 0; }

void LinhaDados::definir(const QString &coluna, const QVariant &v) {
    const int i = conjunto_ ? conjunto_->indice(coluna) : -1;
    if (i < 0) throw std::logic_error("campo inexistente: " + coluna.toStdString());
    const int tamanho = conjunto_->tamanhoCalculado(i);
    if (tamanho > 0 && v.typeId() == QMetaType::QString) {
        valores_[static_cast<size_t>(i)] = v.toString().left(tamanho);
    } else {
        valores_[static_cast<size_t>(i)] = v;
    }
}

// ---------------------------------------------------------------- bands and report

Elemento &Elemento::definirLinhas(const QStringList &linhas) {
    texto = linhas.join(QLatin1Char('\r'));
    return *this;
}

Elemento &Banda::rotulo(const QString &nome, double x, double y, double largura, const QString &texto,
                        FonteRelatorio fonte, Alinhamento al) {
    Elemento e;
    e.nome = nome;
    e.x = x;
    e.y = y;
    e.largura = largura;
    e.texto = texto;
    e.fonte = fonte;
    e.alinhamento = al;
    elementos.push_back(std::move(e));
    return elementos.back();
}

Elemento &Banda::memo(const QString &nome, double x, double y, double largura, double altura, const QString &texto,
                      FonteRelatorio fonte, Alinhamento al) {
    Elemento &e = rotulo(nome, x, y, largura, texto, fonte, al);
    e.altura = altura;
    e.quebra = true;
    e.cresce = true;
    return e;
}

Elemento &Banda::campo(const QString &nome, const QString &coluna, double x, double y, double largura,
                       FonteRelatorio fonte, Alinhamento al, FormatoCampo formato) {
    Elemento &e = rotulo(nome, x, y, largura, {}, fonte, al);
    e.campo = coluna;
    e.formato = formato;
    return e;
}

Elemento &Banda::campoMemo(const QString &nome, const QString &coluna, double x, double y, double largura,
                           double altura, FonteRelatorio fonte, Alinhamento al) {
    Elemento &e = memo(nome, x, y, largura, altura, {}, fonte, al);
    e.campo = coluna;
    return e;
}

Elemento &Banda::imagem(const QString &nome, double x, double y, double largura, double altura, bool esticar,
                        bool centralizar) {
    Elemento e;
    e.nome = nome;
    e.tipo = TipoElemento::Imagem;
    e.x = x;
    e.y = y;
    e.largura = largura;
    e.altura = altura;
    e.esticar = esticar;
    e.centralizar = centralizar;
    elementos.push_back(std::move(e));
    return elementos.back();
}

Elemento &Banda::regua(const QString &nome, double x, double y, double largura, EstiloRegua estilo, bool noFundo) {
    Elemento e;
    e.nome = nome;
    e.tipo = TipoElemento::Regua;
    e.x = x;
    e.y = y;
    e.largura = largura;
    e.altura = 1;
    e.estilo = estilo;
    e.noFundo = noFundo;
    elementos.push_back(std::move(e));
    return elementos.back();
}

Elemento &Banda::quadro(const QString &nome, double x, double y, double largura, double altura) {
    Elemento e;
    e.nome = nome;
    e.tipo = TipoElemento::Quadro;
    e.x = x;
    e.y = y;
    e.largura = largura;
    e.altura = altura;
    elementos.push_back(std::move(e));
    return elementos.back();
}

Papel Papel::Bobina73(double margemEsquerda) {
    Papel p;
    p.largura_mm = 73;
    p.margem_esquerda_mm = margemEsquerda;
    return p;
}

Papel Papel::Bobina58(double margemEsquerda) {
    Papel p;
    p.largura_mm = 58;
    p.margem_esquerda_mm = margemEsquerda;
    return p;
}

Papel Papel::A4(double margem) {
    Papel p;
    p.largura_mm = 210;
    p.altura_mm = 297;
    p.margem_esquerda_mm = p.margem_direita_mm = p.margem_superior_mm = p.margem_inferior_mm = margem;
    p.continuo = false;
    return p;
}

Papel Papel::A4Paisagem(double margem) {
    Papel p = A4(margem);
    std::swap(p.largura_mm, p.altura_mm);
    return p;
}

Relatorio::Relatorio(const QString &n, Papel p) : nome(n), papel(p) {}

Banda &Relatorio::adicionarBanda(TipoBanda tipo, const QString &n, double altura, bool cresce) {
    Banda b;
    b.nome = n;
    b.tipo = tipo;
    b.altura = altura;
    b.cresce = cresce;
    bandas_.push_back(std::move(b));
    return bandas_.back();
}

Elemento &Relatorio::elemento(const QString &n) {
    for (Banda &b : bandas_)
        for (Elemento &e : b.elementos)
            if (e.nome == n) return e;
    throw std::logic_error("elemento inexistente no relatório: " + n.toStdString());
}

Banda &Relatorio::banda(const QString &n) {
    for (Banda &b : bandas_)
        if (b.nome == n) return b;
    throw std::logic_error("banda inexistente no relatório: " + n.toStdString());
}

Banda &Relatorio::bandaDe(const QString &n) {
    for (Banda &b : bandas_)
        for (const Elemento &e : b.elementos)
            if (e.nome == n) return b;
    throw std::logic_error("elemento inexistente no relatório: " + n.toStdString());
}

bool Relatorio::temElemento(const QString &n) const {
    for (const Banda &b : bandas_)
        for (const Elemento &e : b.elementos)
            if (e.nome == n) return true;
    return false;
}

bool Relatorio::temConteudo() const { return imprimirSemLinhas || !principal_ || !principal_->vazio(); }

std::vector<const PecaPosta *> Disposicao::pecas(const QString &nome) const & {
    std::vector<const PecaPosta *> r;
    for (const PaginaPosta &p : paginas)
        for (const PecaPosta &peca : p.pecas)
            if (peca.nome == nome) r.push_back(&peca);
    return r;
}

// ---------------------------------------------------------------- fonts and text

QFont Fonte_Qt(const FonteRelatorio &f) {
    QFont fonte;
    switch (f.familia) {
    case FamiliaFonte::Sans:
        fonte.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("Arial"), QStringLiteral("DejaVu Sans")});
        fonte.setStyleHint(QFont::SansSerif);
        break;
    case FamiliaFonte::Serif:
        fonte.setFamilies({QStringLiteral("Liberation Serif"), QStringLiteral("Times New Roman"),
                           QStringLiteral("DejaVu Serif")});
        fonte.setStyleHint(QFont::Serif);
        break;
    case FamiliaFonte::Mono:
        fonte.setFamilies({QStringLiteral("Liberation Mono"), QStringLiteral("Courier New"),
                           QStringLiteral("DejaVu Sans Mono")});
        fonte.setStyleHint(QFont::Monospace);
        fonte.setFixedPitch(true);
        break;
    }
    fonte.setItalic(f.italico);
    fonte.setUnderline(f.sublinhado);
    // Pixel sizes at 96 dpi: the reference device of the layout and the outputs run at 96 dpi.
    fonte.setPointSizeF(f.tamanho_px * 72.0 / 96.0);
    fonte.setBold(f.negrito);
    // Unhinted metrics are the same on every device, so the lines break the same on paper,
    // in the PDF and in the text lines.
    fonte.setHintingPreference(QFont::PreferNoHinting);
    return fonte;
}

namespace {

// A paint device of 96 dpi that the metrics are taken against.
const QImage &dispositivoReferencia() {
    static const QImage img = [] {
        QImage i(1, 1, QImage::Format_RGB32);
        const int dpm = static_cast<int>(std::lround(96.0 / 0.0254));
        i.setDotsPerMeterX(dpm);
        i.setDotsPerMeterY(dpm);
        return i;
    }();
    return img;
}

// Metrics of the fonts in use, kept for the run: every layout asks for the same few sizes.
// Each keeps the widths it measured: a long list lays out the same captions and the same few
// values (a status, a date, a courier) in every band, and shaping them again cost more than the
// rest of the layout.
struct MetricasFonte {
    explicit MetricasFonte(const QFont &fonte) : qt(fonte, &dispositivoReferencia()) { avancos.fill(-1); }
    QFontMetricsF qt;
    QHash<QString, double> larguras;
    // Widths of the plain Latin characters, each measured alone at its first use, and how much
    // each pair of them set side by side adds to or takes from their two widths (kerning).
    std::array<double, 0x250> avancos;
    QHash<quint32, double> pares;
    // The pairs of Latin-1 characters, which nearly every text is made of, in a table: looking
    // each pair of a 50,000-name list up in the hash cost more than the rest of its sum.
    std::vector<float> paresLatin1 = std::vector<float>(0x100 * 0x100, std::numeric_limits<float>::quiet_NaN());
    double par(char16_t anterior, char16_t u) {
        if (anterior < 0x100 && u < 0x100) {
            float &k = paresLatin1[(size_t(anterior) << 8) | u];
            if (std::isnan(k)) k = static_cast<float>(medirPar(anterior, u));
            return k;
        }
        const quint32 chave = (quint32(anterior) << 16) | u;
        auto p = pares.constFind(chave);
        if (p == pares.constEnd()) p = pares.insert(chave, medirPar(anterior, u));
        return *p;
    }
    double medirPar(char16_t anterior, char16_t u) {
        const QChar par[] = {QChar(anterior), QChar(u)};
        return qt.horizontalAdvance(QString(par, 2)) - avanco(anterior) - avanco(u);
    }
    double largura(const QString &texto) {
        const auto it = larguras.constFind(texto);
        if (it != larguras.constEnd()) return *it;
        const double l = qt.horizontalAdvance(texto);
        // Bounded for a run of distinct texts (names, addresses): those are measured each time.
        if (larguras.size() < 20000) larguras.insert(texto, l);
        return l;
    }
    // Whether the text is no wider than `limite`. Shaping a text costs far more than the rest of
    // its layout, and a long list (50,000 customers) lays out as many distinct names and
    // addresses. The report fonts shape a text of plain Latin characters to the sum of its
    // characters' widths and of its neighbouring pairs' kerning: a text clearly inside or
    // outside the element by that sum is answered from it; near the edge, and in any other
    // script, the text is shaped.
    bool cabe(const QString &texto, double limite) {
        const auto it = larguras.constFind(texto);
        if (it != larguras.constEnd()) return *it <= limite;
        if (const std::optional<double> soma = somaLembrada(texto)) {
            if (*soma <= limite - kFolgaSoma * (1 + std::abs(limite))) return true;
            if (*soma >= limite + kFolgaSoma * (1 + std::abs(limite))) return false;
        }
        return largura(texto) <= limite;
    }
    static constexpr double kFolgaSoma = 0.02;
    // The sums of the texts laid out again and again (a ticket's captions, a status) are kept,
    // as their widths were: summing a text costs more than finding it.
    QHash<QString, std::optional<double>> somas;
    std::optional<double> somaLembrada(const QString &texto) {
        const auto it = somas.constFind(texto);
        if (it != somas.constEnd()) return *it;
        const std::optional<double> soma = somaDosCaracteres(texto);
        if (somas.size() < 20000) somas.insert(texto, soma);
        return soma;
    }
    static bool simples(char16_t u) { return u >= 0x20 && !(u >= 0x7f && u < 0xa0) && u != 0xad && u < 0x250; }
    double avanco(char16_t u) {
        double &a = avancos[u];
        if (a < 0) a = qt.horizontalAdvance(QChar(u));
        return a;
    }
    std::optional<double> somaDosCaracteres(const QString &texto) {
        double soma = 0;
        char16_t anterior = 0;
        for (const QChar c : texto) {
            // Controls, the soft hyphen (drawn only at a break) and everything past Latin
            // Extended-B (combining marks, other scripts) are left to shaping.
            const char16_t u = c.unicode();
            if (!simples(u)) return std::nullopt;
            soma += avanco(u);
            if (anterior) soma += par(anterior, u);
            anterior = u;
        }
        return soma;
    }
};

MetricasFonte &medidas(const FonteRelatorio &f) {
    static std::map<std::tuple<long, bool, int, bool>, std::unique_ptr<MetricasFonte>> cache;
    const std::tuple<long, bool, int, bool> chave{std::lround(f.tamanho_px * 100), f.negrito,
                                                  static_cast<int>(f.familia), f.italico};
    auto it = cache.find(chave);
    if (it == cache.end()) it = cache.emplace(chave, std::make_unique<MetricasFonte>(Fonte_Qt(f))).first;
    return *it->second;
}

const QFontMetricsF &metricas(const FonteRelatorio &f) { return medidas(f).qt; }

struct LinhaQuebrada {
    QString texto;
    bool continua;  // broken by the width, not by a line break: justified lines stretch
};

std::vector<QString> paragrafos(const QString &texto) {
    std::vector<QString> r;
    if (!texto.contains(QLatin1Char('\r')) && !texto.contains(QLatin1Char('\n'))) {
        r.push_back(texto);
        return r;
    }
    QString atual;
    for (int i = 0; i < texto.size(); ++i) {
        const QChar c = texto.at(i);
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            r.push_back(atual);
            atual.clear();
            if (c == QLatin1Char('\r') && i + 1 < texto.size() && texto.at(i + 1) == QLatin1Char('\n')) ++i;
        } else {
            atual += c;
        }
    }
    r.push_back(atual);
    return r;
}

std::vector<LinhaQuebrada> quebrar(const QString &texto, const FonteRelatorio &fonte, double largura, bool quebra) {
    std::vector<LinhaQuebrada> r;
    MetricasFonte &fm = medidas(fonte);
    for (const QString &par : paragrafos(texto)) {
        if (!quebra || largura <= 0 || fm.cabe(par, largura)) {
            r.push_back({par, false});
            continue;
        }
        // Word wrap; a word wider than the memo is broken between characters.
        QString linha;
        const QStringList palavras = par.split(QLatin1Char(' '));
        for (int w = 0; w < palavras.size(); ++w) {
            QString palavra = palavras[w];
            QString tentativa = linha.isEmpty() ? palavra : linha + QLatin1Char(' ') + palavra;
            if (fm.qt.horizontalAdvance(tentativa) <= largura) {
                linha = tentativa;
                continue;
            }
            if (!linha.isEmpty()) {
                r.push_back({linha, true});
                linha.clear();
            }
            while (!palavra.isEmpty() && fm.qt.horizontalAdvance(palavra) > largura) {
                int n = 1;
                while (n < palavra.size() && fm.qt.horizontalAdvance(palavra.left(n + 1)) <= largura) ++n;
                r.push_back({palavra.left(n), true});
                palavra = palavra.mid(n);
            }
            linha = palavra;
        }
        r.push_back({linha, false});
    }
    return r;
}

// The font in which every paragraph of the text fits the width: the element's own, or a
// smaller size (not under 8 px).
FonteRelatorio fonteQueCabe(const QString &texto, const FonteRelatorio &fonte, double largura) {
    if (largura <= 0) return fonte;
    const std::vector<QString> pars = paragrafos(texto);
    const auto cabem = [&](const FonteRelatorio &f) {
        MetricasFonte &fm = medidas(f);
        return std::all_of(pars.begin(), pars.end(), [&](const QString &par) { return fm.cabe(par, largura); });
    };
    FonteRelatorio f = fonte;
    while (!cabem(f) && f.tamanho_px > 8) f.tamanho_px = std::max(8.0, f.tamanho_px - 0.5);
    return f;
}

QString numeroSimples(const QVariant &v) {
    QString t = v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float
                    ? QString::number(v.toDouble(), 'f', 4)
                    : v.toString().trimmed();
    std::optional<Currency> c = Currency::parseSql(t.toStdString());
    if (!c) c = Currency::parse(t);
    if (!c) return t;
    return Quantidade_Simples(*c);
}

QString moeda(const QVariant &v) {
    if (v.isNull()) return {};
    const QString t = v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float
                          ? QString::number(v.toDouble(), 'f', 4)
                          : v.toString().trimmed();
    std::optional<Currency> c = Currency::parseSql(t.toStdString());
    if (!c) c = Currency::parse(t);
    return c ? c->formatQ(2) : t;
}

// The text a data field prints for its value.
QString textoDoValor(const Elemento &e, const QVariant &v) {
    switch (e.formato) {
    case FormatoCampo::NumeroSimples: return v.isNull() ? QString() : numeroSimples(v);
    case FormatoCampo::Moeda: return moeda(v);
    case FormatoCampo::Texto: break;
    }
    // Dates print the Brazilian way, as the screens show them.
    if (v.typeId() == QMetaType::QDate) return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    if (v.typeId() == QMetaType::QDateTime) return v.toDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    return v.toString();
}

QString textoElemento(const Elemento &e, const LinhaDados *linha) {
    if (e.campo.isEmpty()) return e.texto;
    if (!linha) return {};
    return textoDoValor(e, linha->valor(e.campo));
}

// Two values of a field that print the same text for certain: of one type, both null or both
// equal. Only the types a list repeats are compared (texts, dates, whole numbers); any other
// value is printed afresh.
bool mesmoValor(const QVariant &a, const QVariant &b) {
    if (a.typeId() != b.typeId() || a.isNull() != b.isNull()) return false;
    if (a.isNull()) return true;
    switch (a.typeId()) {
    case QMetaType::QString: {
        const QString &x = *static_cast<const QString *>(a.constData());
        const QString &y = *static_cast<const QString *>(b.constData());
        return x.size() == y.size() && x == y;
    }
    case QMetaType::QDate: return a.toDate() == b.toDate();
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short: return a.toLongLong() == b.toLongLong();
    default: return false;
    }
}

struct Instancia {
    const Banda *banda;
    const LinhaDados *linha;
};

class Montador {
public:
    explicit Montador(const Relatorio &r) : rel_(r) {
        d_.larguraUtilPx = r.papel.larguraUtilPx();
        d_.margemEsquerdaPx = Mm_Para_Px(r.papel.margem_esquerda_mm);
        d_.continuo = r.papel.continuo;
        d_.alturaPapel_mm = r.papel.altura_mm;
    }

    Disposicao montar() {
        if (!rel_.temConteudo()) return std::move(d_);
        std::vector<LinhaDados> principais;
        if (rel_.dadosPrincipais()) principais = rel_.dadosPrincipais()->buscarTodas();
        // A report printed without rows runs its frame over one empty row and no detail.
        const bool semLinhas = rel_.dadosPrincipais() && principais.empty();
        if (principais.empty()) principais.emplace_back();
        std::map<const ConjuntoDados *, std::vector<LinhaDados>> sub;
        for (const Banda &b : rel_.bandas())
            if (b.tipo == TipoBanda::Detalhe && b.dados && b.dados != rel_.dadosPrincipais() && !sub.count(b.dados))
                sub[b.dados] = b.dados->buscarTodas();

        // Roll paper is one page: its pieces are counted ahead (every detail row's), so that a long
        // list's do not move in memory each time their count doubles.
        if (rel_.papel.continuo) {
            reservar_ = 64;
            reservarBandas_ = rel_.bandas().size();
            for (const Banda &b : rel_.bandas()) {
                if (b.tipo != TipoBanda::Detalhe || !b.visivel) continue;
                const size_t pecas = b.elementos.size() + (b.corFundo.isValid() ? 1 : 0);
                const bool propria = b.dados && b.dados != rel_.dadosPrincipais();
                const size_t vezes = (propria ? sub[b.dados].size() : 1) * (semLinhas ? 0 : principais.size());
                reservar_ += pecas * vezes;
                reservarBandas_ += vezes;
            }
        }
        linhaAtual_ = &principais.front();
        novaPagina();
        for (const Banda &b : rel_.bandas())
            if (b.tipo == TipoBanda::Titulo) colocar({&b, &principais.front()});
        colocarCabecalhos(&principais.front());
        for (const LinhaDados &lp : principais) {
            if (semLinhas) break;
            Progresso_Trabalho();
            linhaAtual_ = &lp;
            for (const Banda &b : rel_.bandas()) {
                if (b.tipo != TipoBanda::Detalhe) continue;
                if (!b.dados || b.dados == rel_.dadosPrincipais()) {
                    colocar({&b, &lp});
                    continue;
                }
                for (const LinhaDados &ls : sub[b.dados]) colocar({&b, &ls});
            }
        }
        linhaAtual_ = &principais.back();
        for (const Banda &b : rel_.bandas())
            if (b.tipo == TipoBanda::Sumario) colocar({&b, &principais.back()});
        fecharPagina();
        numerarPaginas();
        return std::move(d_);
    }

private:
    double alturaPaginaPx() const { return Mm_Para_Px(rel_.papel.altura_mm); }
    double topoPx() const { return Mm_Para_Px(rel_.papel.margem_superior_mm); }
    double fundoPx() const { return alturaPaginaPx() - Mm_Para_Px(rel_.papel.margem_inferior_mm); }
    int paginaAtual() const { return static_cast<int>(d_.paginas.size()); }

    bool naPagina(const Banda &b) const {
        if (!b.visivel) return false;
        switch (b.paginas) {
        case PaginasBanda::Todas: return true;
        case PaginasBanda::Primeira: return paginaAtual() == 1;
        case PaginasBanda::Seguintes: return paginaAtual() > 1;
        }
        return true;
    }

    void novaPagina() {
        d_.paginas.emplace_back();
        d_.paginas.back().largura_mm = rel_.papel.largura_mm;
        d_.paginas.back().altura_mm = rel_.papel.altura_mm;
        if (reservar_ > 0) d_.paginas.back().pecas.reserve(reservar_);
        if (reservarBandas_ > 0) d_.paginas.back().bandas.reserve(reservarBandas_);
        y_ = topoPx();
        soCabecalho_ = true;
        // The footers of this page are measured first: the body breaks above them.
        rodape_ = 0;
        for (const Banda &b : rel_.bandas())
            if (b.tipo == TipoBanda::RodapePagina && naPagina(b)) rodape_ += medir(b, linhaAtual_).altura;
        for (const Banda &b : rel_.bandas())
            if (b.tipo == TipoBanda::CabecalhoPagina) colocar({&b, linhaAtual_}, true);
    }

    void fecharPagina() {
        if (!rel_.papel.continuo) y_ = std::max(y_, fundoPx() - rodape_);
        for (const Banda &b : rel_.bandas())
            if (b.tipo == TipoBanda::RodapePagina) colocar({&b, linhaAtual_}, true, true);
        if (rel_.papel.continuo) {
            PaginaPosta &p = d_.paginas.back();
            p.altura_mm = std::max(rel_.papel.altura_mm, Px_Para_Mm(y_) + rel_.papel.margem_inferior_mm);
        }
    }

    void colocarCabecalhos(const LinhaDados *linha) {
        for (const Banda &b : rel_.bandas())
            if (b.tipo == TipoBanda::CabecalhoColuna) colocar({&b, linha}, true);
    }

    // The page numbers are known only now: every text that carries them is rewritten.
    void numerarPaginas() {
        if (!numerar_) return;
        const QString total = QString::number(d_.paginas.size());
        for (size_t i = 0; i < d_.paginas.size(); ++i) {
            const QString numero = QString::number(i + 1);
            for (PecaPosta &p : d_.paginas[i].pecas)
                for (LinhaPosta &l : p.linhas)
                    if (l.texto.contains(QLatin1String("{#")))
                        l.texto.replace(kPaginaAtual, numero).replace(kUltimaPagina, total);
        }
    }

    struct TextoMedido {
        const Elemento *e;
        std::vector<LinhaQuebrada> linhas;
        double alturaLinha;
        double altura;
        FonteRelatorio fonte;
    };

    struct BandaMedida {
        std::vector<TextoMedido> textos;
        double altura = 0;
    };

    // What one text of an element measured: the font it prints in, its lines and their height.
    struct Medida {
        FonteRelatorio fonte;
        std::vector<LinhaQuebrada> linhas;
        double alturaLinha = 0;
    };
    // What an element printed so far in this layout. A long list prints the same captions and the
    // same few values (a status, a date, a courier, a fee) row after row: turning each value into
    // its text and measuring that text again cost more than placing it. The texts kept per
    // element are bounded; past that, a new one is measured each time.
    static constexpr qsizetype kMedidasPorElemento = 4096;
    struct MemoriaElemento {
        bool temValor = false;
        QVariant valor;  // the field's last value
        QString texto;   // and its text
        QHash<QString, Medida> medidas;
        // The text measured last and its measure in `medidas` (a caption, or a value that
        // repeats, is the very same text again).
        QString ultimoTexto;
        const Medida *ultima = nullptr;
    };

    static QString textoLembrado(const Elemento &e, const LinhaDados *linha, MemoriaElemento &m) {
        if (e.campo.isEmpty() || !linha) return textoElemento(e, linha);
        QVariant v = linha->valor(e.campo);
        if (m.temValor && mesmoValor(v, m.valor)) return m.texto;
        m.texto = textoDoValor(e, v);
        m.valor = std::move(v);
        m.temValor = true;
        return m.texto;
    }

    // `avulsa` holds the measure when the element keeps no more texts.
    static const Medida &medidaLembrada(const Elemento &e, const QString &texto, MemoriaElemento &m, Medida &avulsa) {
        if (m.ultima && texto.constData() == m.ultimoTexto.constData() && texto.size() == m.ultimoTexto.size()) return *m.ultima;
        const auto it = m.medidas.constFind(texto);
        if (it != m.medidas.constEnd()) {
            m.ultimoTexto = texto;
            m.ultima = &*it;
            return *it;
        }
        // A line that does not wrap is never printed wider than its element: past it, it
        // would run over the paper's edge or its neighbour.
        const FonteRelatorio fonte = e.encolher || !e.quebra ? fonteQueCabe(texto, e.fonte, e.largura) : e.fonte;
        Medida nova{fonte, quebrar(texto, fonte, e.largura, e.quebra), metricas(fonte).height()};
        if (m.medidas.size() >= kMedidasPorElemento) {
            avulsa = std::move(nova);
            return avulsa;
        }
        // An insertion may move the kept measures.
        m.ultima = &*m.medidas.insert(texto, std::move(nova));
        m.ultimoTexto = texto;
        return *m.ultima;
    }

    BandaMedida medir(const Banda &b, const LinhaDados *linha) const {
        BandaMedida m;
        m.altura = b.altura;
        m.textos.reserve(b.elementos.size());
        bool variasLinhas = false;
        for (const Elemento &e : b.elementos) {
            if (!e.visivel || e.tipo != TipoElemento::Texto) continue;
            MemoriaElemento &memoria = memoria_[&e];
            const QString texto = textoLembrado(e, linha, memoria);
            Medida avulsa;
            const Medida &medida = medidaLembrada(e, texto, memoria, avulsa);
            TextoMedido t{&e, medida.linhas, medida.alturaLinha, 0, medida.fonte};
            const double alturaTexto = t.alturaLinha * static_cast<double>(t.linhas.size());
            t.altura = e.cresce ? std::max(e.altura, alturaTexto) : (e.altura > 0 ? e.altura : alturaTexto);
            // A memo that grows pushes the band's bottom down by as much, keeping the space
            // the form left under it.
            if (b.cresce && e.cresce) m.altura = std::max(m.altura, std::max(e.y + t.altura, b.altura + t.altura - e.altura));
            // A field or label whose text holds line breaks (a counter pizza's flavours under its
            // size) gets the same room in a band that grows: the form laid it out for one line,
            // or for its own height.
            else if (b.cresce && t.linhas.size() > 1) {
                const double previsto = e.altura > 0 ? e.altura : t.alturaLinha;
                if (alturaTexto > previsto) {
                    t.altura = alturaTexto;
                    m.altura = std::max(m.altura, std::max(e.y + alturaTexto, b.altura + alturaTexto - previsto));
                }
            }
            variasLinhas = variasLinhas || t.linhas.size() > 1;
            m.textos.push_back(std::move(t));
        }
        if (variasLinhas) cortarNaBanda(m);
        return m;
    }

    // A band keeps its final height: the lines of a text that would pass its bottom are left
    // out (the first line always stays), so no row's text runs over the next row. Only texts of
    // several lines are looked at; a single line prints as it always did.
    static void cortarNaBanda(BandaMedida &m) {
        constexpr double kFolga = 0.5;  // px: rounding of line heights
        for (TextoMedido &t : m.textos) {
            if (t.linhas.size() < 2 || t.alturaLinha <= 0) continue;
            const double livre = m.altura - t.e->y + kFolga;
            const size_t cabem = std::max<size_t>(1, static_cast<size_t>(std::max(0.0, std::floor(livre / t.alturaLinha))));
            if (cabem >= t.linhas.size()) continue;
            t.linhas.resize(cabem);
            const double alturaTexto = t.alturaLinha * static_cast<double>(cabem);
            t.altura = t.e->cresce ? std::max(t.e->altura, alturaTexto) : (t.e->altura > 0 ? t.e->altura : alturaTexto);
        }
    }

    void colocar(const Instancia &inst, bool cabecalho = false, bool rodape = false) {
        const Banda &b = *inst.banda;
        if (!naPagina(b)) return;
        BandaMedida m = medir(b, inst.linha);
        const double altura = m.altura;
        if (!rel_.papel.continuo && !rodape && !soCabecalho_ && y_ + altura > fundoPx() - rodape_) {
            fecharPagina();
            novaPagina();
            colocarCabecalhos(inst.linha);
        }
        if (!cabecalho) soCabecalho_ = false;

        PaginaPosta &pagina = d_.paginas.back();
        // Where the band starts and ends: a roll is cut into PDF pages between bands, never
        // through one.
        pagina.bandas.push_back({y_, y_ + altura, pagina.pecas.size()});
        const double x0 = d_.margemEsquerdaPx;
        if (b.corFundo.isValid()) {
            PecaPosta fundo;
            fundo.tipo = TipoElemento::Quadro;
            fundo.nome = b.nome;
            fundo.x = x0;
            fundo.y = y_;
            fundo.largura = d_.larguraUtilPx;
            fundo.altura = altura;
            fundo.corFundo = b.corFundo;
            fundo.contorno = false;
            pagina.pecas.push_back(std::move(fundo));
        }
        size_t iTexto = 0;
        for (const Elemento &e : b.elementos) {
            if (!e.visivel) continue;
            // A picture not given prints nothing.
            if (e.tipo == TipoElemento::Imagem && e.imagem.isNull()) continue;
            // Made in place: a piece moved into the page costs as much as its making.
            PecaPosta &p = pagina.pecas.emplace_back();
            p.tipo = e.tipo;
            p.nome = e.nome;
            p.x = x0 + e.x;
            p.y = y_ + e.y;
            p.largura = e.largura;
            p.altura = e.altura;
            p.corFundo = e.corFundo;
            p.cor = e.cor;
            switch (e.tipo) {
            case TipoElemento::Texto: {
                const TextoMedido &t = m.textos[iTexto++];
                p.fonte = t.fonte;
                p.alinhamento = e.alinhamento;
                p.alturaLinha = t.alturaLinha;
                p.altura = t.altura;
                double yl = p.y;
                p.linhas.reserve(t.linhas.size());
                for (const LinhaQuebrada &l : t.linhas) {
                    p.linhas.push_back({l.texto, yl, e.alinhamento == Alinhamento::Justificado && l.continua});
                    // Looked at here, while the line is at hand: a second walk over a long
                    // list's pieces to find none cost as much as laying it out.
                    if (!numerar_ && l.texto.contains(QLatin1String("{#"))) numerar_ = true;
                    yl += t.alturaLinha;
                }
                break;
            }
            case TipoElemento::Imagem:
                p.imagem = e.imagem;
                p.esticar = e.esticar;
                p.centralizar = e.centralizar;
                break;
            case TipoElemento::Regua:
                p.estilo = e.estilo;
                if (e.noFundo) p.y = y_ + altura - 1;
                break;
            case TipoElemento::Quadro:
                p.estilo = e.estilo;
                break;
            }
        }
        y_ += altura;
    }

    const Relatorio &rel_;
    Disposicao d_;
    const LinhaDados *linhaAtual_ = nullptr;
    mutable std::unordered_map<const Elemento *, MemoriaElemento> memoria_;
    size_t reservar_ = 0;  // pieces room is made for on a new page
    size_t reservarBandas_ = 0;  // and bands
    bool numerar_ = false;  // a line placed holds a page-number field
    double y_ = 0;
    double rodape_ = 0;  // px kept free at the foot of the current page for its footers
    bool soCabecalho_ = true;
};

} // namespace

QStringList Quebrar_Texto(const QString &texto, const FonteRelatorio &fonte, double largura) {
    QStringList r;
    for (const LinhaQuebrada &l : quebrar(texto, fonte, largura, true)) r << l.texto;
    return r;
}

Disposicao Dispor_Relatorio(const Relatorio &relatorio) { return Montador(relatorio).montar(); }

double Largura_Texto(const QString &texto, const FonteRelatorio &fonte) { return medidas(fonte).largura(texto); }
