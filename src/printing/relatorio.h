#pragma once
// The report engine every print of the program uses: a report is a paper, a list of bands
// (titles, column header, detail rows, summary) and the datasets that drive them. Bands hold
// labels, memos, data fields, images and rules placed in pixels at 96 dpi; paper sizes and
// margins are in millimetres. A form describes its bands once and a generator fills the named
// slots (captions, memo lines, visibility, pictures, heights) before one print.
//
// Print order: the page header bands at the top of every page, the title bands once, the column
// header bands (again at the top of every page on paged paper), then for every row of the main
// dataset each detail band (a detail band with a dataset of its own prints one row per row of
// that dataset, as a sub-report), then the summary bands once; the page footer bands close every
// page at its foot. A report whose main dataset has no rows produces nothing at all.
//
// Roll paper is one continuous page: it is at least the paper height and grows with its
// content, never breaking; its page footers follow the last band. Paged paper (A4) breaks before
// a band that does not fit above the page's footers, which are measured and kept free first.
//
// A band can be limited to the first page or to the pages after it (a receipt stub, the
// continuation headings). Texts may carry kPaginaAtual and kUltimaPagina: they read the page's
// number and the number of pages once the whole report is laid out.
//
// Reports are built and laid out on the user-interface thread (the font metrics are shared).

#include <QColor>
#include <QImage>
#include <QSizeF>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class TConsulta;

// 96 dpi, the unit in which every layout of the program is given.
inline constexpr double kPxPorMm = 96.0 / 25.4;
inline double Mm_Para_Px(double mm) { return mm * kPxPorMm; }
inline double Px_Para_Mm(double px) { return px / kPxPorMm; }

// The typefaces a layout may name: Arial, Times and the monospace receipt fonts (Lucida Console,
// Courier) print with their metric-compatible Liberation faces.
enum class FamiliaFonte { Sans, Serif, Mono };

// Character height in pixels at 96 dpi.
struct FonteRelatorio {
    double tamanho_px = 13;
    bool negrito = false;
    FamiliaFonte familia = FamiliaFonte::Sans;
    bool italico = false;
    bool sublinhado = false;

    static FonteRelatorio px(double tamanho, bool negrito = false) { return {tamanho, negrito}; }
    FonteRelatorio comSublinhado() const {
        FonteRelatorio f = *this;
        f.sublinhado = true;
        return f;
    }
    // Sizes given in points (the address font size of the settings).
    static FonteRelatorio pontos(double pt, bool negrito = false) { return {pt * 96.0 / 72.0, negrito}; }
    static FonteRelatorio mono(double tamanho, bool negrito = false) {
        return {tamanho, negrito, FamiliaFonte::Mono};
    }
};

enum class Alinhamento { Esquerda, Centro, Direita, Justificado };
enum class EstiloRegua { Solida, Pontilhada };
// Quadro: the outline of a rectangle (a line when its width or height is zero); the A4 forms
// frame their fields with it.
enum class TipoElemento { Texto, Imagem, Regua, Quadro };
// How a data field shows its value: as it is; a number's plain text with a decimal comma and
// no grouping (1, 2, 0,5); money "##,##0.00" without a currency sign.
enum class FormatoCampo { Texto, NumeroSimples, Moeda };

struct Elemento {
    QString nome;
    TipoElemento tipo = TipoElemento::Texto;
    double x = 0, y = 0, largura = 0, altura = 0;  // px, relative to the band
    bool visivel = true;

    // Text: a fixed caption or memo text, or the value of a column of the current row.
    QString texto;
    QString campo;
    FormatoCampo formato = FormatoCampo::Texto;
    FonteRelatorio fonte;
    Alinhamento alinhamento = Alinhamento::Esquerda;
    bool quebra = false;  // memo: wraps at its width and starts a new line at CR, LF or CR LF
    bool cresce = false;  // grows downwards with its lines (and its band with it)
    // Text: a line wider than the element is printed in a smaller size (down to 8 px) rather
    // than running over its neighbour or wrapping. A text that does not wrap (quebra off) always
    // does so: a label or field never prints past its width, nor past the paper's edge.
    bool encolher = false;

    // Picture: stretched to the rectangle, or drawn at its size (centred if asked).
    QImage imagem;
    bool esticar = false;
    bool centralizar = false;

    EstiloRegua estilo = EstiloRegua::Solida;
    // Text and frame: filled behind (the grey notice box); invalid means none.
    QColor corFundo;
    // Text: its ink; invalid means black.
    QColor cor;
    // Placed at the bottom of its band whatever the band's final height (the rule under a
    // detail row that grew with its text).
    bool noFundo = false;

    // Slot operations of the generators.
    Elemento &definirTexto(const QString &t) { texto = t; return *this; }
    Elemento &definirLinhas(const QStringList &linhas);
    Elemento &definirVisivel(bool v) { visivel = v; return *this; }
    Elemento &definirImagem(const QImage &img) { imagem = img; return *this; }
    Elemento &definirFonte(FonteRelatorio f) { fonte = f; return *this; }
};

// One row of a dataset, as the bands and the calculated-field handlers see it. Column names
// are case-insensitive.
class ConjuntoDados;
class LinhaDados {
public:
    QVariant valor(const QString &coluna) const;
    QString texto(const QString &coluna) const;
    bool temColuna(const QString &coluna) const;
    // Writes a column; a calculated text longer than its field's size is cut at that size.
    void definir(const QString &coluna, const QVariant &valor);

private:
    friend class ConjuntoDados;
    const ConjuntoDados *conjunto_ = nullptr;
    std::vector<QVariant> valores_;
};

// An in-memory dataset: named columns, rows of values, and calculated text fields filled by
// a handler for every row as the report fetches it. The report fetches (and calculates) every
// row of a dataset, in order, before it lays anything out.
class ConjuntoDados {
public:
    ConjuntoDados() = default;
    explicit ConjuntoDados(const QStringList &colunas) { definirColunas(colunas); }

    void definirColunas(const QStringList &colunas);
    // A calculated text field of the given size in characters.
    void adicionarCalculado(const QString &nome, int tamanho);
    void aoCalcular(std::function<void(LinhaDados &)> handler) { calculo_ = std::move(handler); }

    // Values in column order (calculated fields excluded).
    void adicionarLinha(QVariantList valores);
    // Keeps row i's calculated fields as `l` worked them out: the row then comes with them,
    // without running the handler again.
    void guardarCalculados(int i, const LinhaDados &l);
    void limpar() { linhas_.clear(); }
    int quantidade() const { return static_cast<int>(linhas_.size()); }
    bool vazio() const { return linhas_.empty(); }

    // Row i with its calculated fields worked out now.
    LinhaDados linha(int i) const;
    // A stored (fetched) value of row i, without running the calculated fields; null for a
    // calculated or unknown column. A calculation may read the other rows through it.
    QVariant armazenado(int i, const QString &coluna) const;
    // Every row, calculated in order.
    std::vector<LinhaDados> buscarTodas() const;

    // Takes the columns and rows of an opened query of the local database (columns as the
    // query names them; calculated fields declared before stay). The query is left on its
    // first row.
    void carregar(TConsulta &consulta);

    int indice(const QString &coluna) const;  // -1 when absent
    int tamanhoCalculado(int indice) const;   // 0 for stored columns

private:
    friend class LinhaDados;
    void registrarNome(const QString &nome, int i);
    QStringList colunas_;
    // Column names are looked up whatever their case: every field of every row asks, and
    // upper-casing each name each time cost more than the look-up.
    struct SemCaixa {
        bool operator()(const QString &a, const QString &b) const { return a.compare(b, Qt::CaseInsensitive) < 0; }
    };
    std::map<QString, int, SemCaixa> indices_;
    // The names as declared: nearly every look-up spells a name so, and hashing it once is
    // cheaper than comparing it, letter by letter without case, down the map.
    QHash<QString, int> exatos_;
    std::map<int, int> tamanhos_;  // calculated column index -> size
    int armazenadas_ = 0;
    std::vector<QVariantList> linhas_;
    std::function<void(LinhaDados &)> calculo_;
};

enum class TipoBanda { Titulo, CabecalhoColuna, Detalhe, Sumario, CabecalhoPagina, RodapePagina };

// The pages a band prints on.
enum class PaginasBanda { Todas, Primeira, Seguintes };

// Page-number fields inside a text ("fl. " + kPaginaAtual + "/" + kUltimaPagina).
inline const QString kPaginaAtual = QStringLiteral("{#PAGINA#}");
inline const QString kUltimaPagina = QStringLiteral("{#PAGINAS#}");

struct Banda {
    QString nome;
    TipoBanda tipo = TipoBanda::Titulo;
    double altura = 0;    // px
    bool cresce = false;  // grows to hold its growing memos
    bool visivel = true;
    PaginasBanda paginas = PaginasBanda::Todas;
    // Filled across the printable width behind the band's elements (alternate item rows).
    QColor corFundo;
    // Detail bands only: the dataset this band runs over (a sub-report); none, or the main
    // dataset itself, means one print per row of the report's main dataset.
    const ConjuntoDados *dados = nullptr;
    std::deque<Elemento> elementos;

    Elemento &rotulo(const QString &nome, double x, double y, double largura, const QString &texto,
                     FonteRelatorio fonte = {}, Alinhamento al = Alinhamento::Esquerda);
    Elemento &memo(const QString &nome, double x, double y, double largura, double altura,
                   const QString &texto, FonteRelatorio fonte = {}, Alinhamento al = Alinhamento::Esquerda);
    Elemento &campo(const QString &nome, const QString &coluna, double x, double y, double largura,
                    FonteRelatorio fonte = {}, Alinhamento al = Alinhamento::Esquerda,
                    FormatoCampo formato = FormatoCampo::Texto);
    // A data memo: a column's text that wraps and grows.
    Elemento &campoMemo(const QString &nome, const QString &coluna, double x, double y, double largura,
                        double altura, FonteRelatorio fonte = {}, Alinhamento al = Alinhamento::Esquerda);
    Elemento &imagem(const QString &nome, double x, double y, double largura, double altura,
                     bool esticar = true, bool centralizar = false);
    Elemento &regua(const QString &nome, double x, double y, double largura,
                    EstiloRegua estilo = EstiloRegua::Solida, bool noFundo = false);
    Elemento &quadro(const QString &nome, double x, double y, double largura, double altura);
};

struct Papel {
    double largura_mm = 73;
    double altura_mm = 200;  // nominal height; roll paper grows beyond it
    double margem_esquerda_mm = 3, margem_superior_mm = 0, margem_direita_mm = 0, margem_inferior_mm = 0;
    bool continuo = true;  // one page of unlimited height (roll paper)

    // 73 mm roll (40 columns) and 58 mm roll (32 columns), 200 mm nominal height.
    static Papel Bobina73(double margemEsquerda = 3);
    static Papel Bobina58(double margemEsquerda);
    static Papel A4(double margem = 10);
    static Papel A4Paisagem(double margem = 10);

    double larguraUtilPx() const { return Mm_Para_Px(largura_mm - margem_esquerda_mm - margem_direita_mm); }
};

class Relatorio {
public:
    explicit Relatorio(const QString &nome = {}, Papel papel = Papel::Bobina73());
    Relatorio(const Relatorio &) = delete;
    Relatorio &operator=(const Relatorio &) = delete;

    QString nome;  // the print job's title
    Papel papel;

    Banda &adicionarBanda(TipoBanda tipo, const QString &nome, double altura, bool cresce = false);
    // The report prints once per row of this dataset; none set means one print.
    void definirDadosPrincipais(const ConjuntoDados *dados) { principal_ = dados; }
    const ConjuntoDados *dadosPrincipais() const { return principal_; }

    // Slots by name; an unknown name is a mistake in the form and throws std::logic_error.
    Elemento &elemento(const QString &nome);
    Banda &banda(const QString &nome);
    // The band that holds an element (the QR code's band is resized with it).
    Banda &bandaDe(const QString &nomeElemento);
    bool temElemento(const QString &nome) const;

    const std::deque<Banda> &bandas() const { return bandas_; }
    // False when the main dataset is set and has no rows and the report does not print without
    // rows: nothing is printed.
    bool temConteudo() const;
    // Print the frame of the report (every band but the detail rows) when the main dataset is
    // empty. Off by default: the receipts and tickets print nothing then.
    bool imprimirSemLinhas = false;

private:
    std::deque<Banda> bandas_;
    const ConjuntoDados *principal_ = nullptr;
};

// ---- Layout: what the outputs draw ----

struct LinhaPosta {
    QString texto;
    double y = 0;         // top of the line, page px
    bool justificar = false;  // a justified line that is not the last of its paragraph
};

struct PecaPosta {
    TipoElemento tipo = TipoElemento::Texto;
    QString nome;
    double x = 0, y = 0, largura = 0, altura = 0;  // page px (margins included)
    FonteRelatorio fonte;
    Alinhamento alinhamento = Alinhamento::Esquerda;
    double alturaLinha = 0;
    std::vector<LinhaPosta> linhas;
    QImage imagem;
    bool esticar = false, centralizar = false;
    EstiloRegua estilo = EstiloRegua::Solida;
    QColor corFundo;       // filled first when valid
    QColor cor;            // a text's ink; invalid is black
    bool contorno = true;  // frames: outlined (a band's background is not)
};

// One band as it was placed on its page: its top and bottom (page px) and its first piece. Its
// pieces run from there to the next band's first (the page's last, for its last band); a band
// that printed nothing holds none.
struct BandaPosta {
    double topo = 0, fundo = 0;
    size_t primeiraPeca = 0;
};

struct PaginaPosta {
    double largura_mm = 0, altura_mm = 0;
    std::vector<PecaPosta> pecas;
    std::vector<BandaPosta> bandas;  // in the order they were placed, down the page
};

struct Disposicao {
    std::vector<PaginaPosta> paginas;  // empty: nothing to print
    double larguraUtilPx = 0;
    double margemEsquerdaPx = 0;
    // Roll paper: one page that grew with its bands from the paper's nominal height.
    bool continuo = false;
    double alturaPapel_mm = 0;
    bool vazia() const { return paginas.empty(); }
    // Pieces by element name, over all pages (tests and diagnostics). They point into this
    // layout, so a layout that is about to go (a temporary) is not asked for them.
    std::vector<const PecaPosta *> pecas(const QString &nome) const &;
    std::vector<const PecaPosta *> pecas(const QString &nome) const && = delete;
};

// Lays the report out. Needs a QGuiApplication (font metrics).
Disposicao Dispor_Relatorio(const Relatorio &relatorio);

// The font the engine prints a size with (Liberation Sans, DejaVu Sans when it is missing).
class QFont;
QFont Fonte_Qt(const FonteRelatorio &fonte);
// Width in pixels of a text drawn in that font, as the layout measures it.
double Largura_Texto(const QString &texto, const FonteRelatorio &fonte);
// Lines of a text as a memo of that width shows them.
QStringList Quebrar_Texto(const QString &texto, const FonteRelatorio &fonte, double largura);
