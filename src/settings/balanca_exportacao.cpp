/*
 * Builds price exports for scales from the products flagged pesavel. The two text formats share
 * one path: the product list is read into memory, each product becomes one encoded line, and the
 * joined bytes are written in a single call. The workbook takes its own path, reading its query
 * row by row straight into cells. Both turn price and shelf life into text through the same small
 * helpers, and write failures surface as std::runtime_error.
 */
#include "settings/balanca_exportacao.h"

#include "fiscal_model/cp1252.h"
#include "settings/banco_conectado.h"
#include "shell/banco/dm2.h"
#include "shell/comum/catalogo_ini.h"
#include "shell/comum/funcoes.h"
#include "shell/comum/pasta_programa.h"
#include "shell/comum/variaveis_globais.h"

#include <QDir>
#include <QFile>

#include <xlsxwriter.h>

#include <stdexcept>

namespace {

QString campo(const TConsulta &q, const char *nome) { return q.FieldByName(QLatin1String(nome)).AsString().trimmed(); }


// Rounded half away from zero, as the "0" patterns write a value.
qint64 arredondar(Currency c) {
    // Integer division truncates toward zero, so half a unit is added first; a negative value is
    // negated before that and restored after, which makes 2.5 give 3 and -2.5 give -3.
    const qint64 r = c.raw();
    const qint64 m = Currency::Scale;
    return r >= 0 ? (r + m / 2) / m : -((-r + m / 2) / m);
}

// A number typed into a text column, read as E_Numero reads it.
std::optional<Currency> numero(const QString &texto) {
    if (!E_Numero(texto)) return std::nullopt;
    QString t = texto;
    // Only the first point is dropped, as a thousands separator: "1.234,5" becomes "1234,5" before
    // the comma is read as the decimal mark.
    const int ponto = t.indexOf(u'.');
    if (ponto >= 0) t.remove(ponto, 1);
    return Currency::parse(t, ',');
}

// The width is a minimum: longer numbers are not cut, and a minus sign adds one character, so -5
// at width 3 gives "-005".
QString zeros(qint64 valor, int largura) {
    // A negative number keeps its sign in front of the padded digits, as the patterns write it.
    const QString d = QString::number(valor < 0 ? -valor : valor).rightJustified(largura, u'0');
    return valor < 0 ? QStringLiteral("-") + d : d;
}

QString nomeBalanca(const TProdutoBalanca &p) { return Tirar_Acentos(p.nome.trimmed()); }

// Windows-1252 uses one byte per character, so columns counted on the QString still hold in the
// encoded line. The line end is added here, so callers pass the text without it.
QByteArray linha(const QString &texto) {
    return QByteArray::fromStdString(Utf8ParaCp1252((texto + QStringLiteral("\r\n")).toStdString()));
}

QString pastaDe(const TChaveIni &chave) {
    QString pasta = Ler_Ini(Ini_Configuracoes(), chave).trimmed();
    if (pasta.isEmpty()) pasta = Pasta_Programa();
    // The folder is typed by hand; without its closing separator the file would land beside it
    // under a glued name.
    if (!pasta.endsWith(u'/')) pasta += u'/';
    return pasta;
}

} // namespace

// Dropping the separators from the two-decimal text is what yields cents: 1.234,56 becomes 123456.
// A minus sign is dropped too.
qint64 Preco_Centavos_Balanca(Currency venda) { return SomenteNumeros(venda.formatQ(2)).toLongLong(); }

QString Validade_Balanca(const QString &validade2) {
    const auto v = numero(validade2.trimmed());
    return v ? zeros(arredondar(*v), 3) : QStringLiteral("000");
}

QByteArray Linha_Toledo(const TProdutoBalanca &p) {
    const QString nome = nomeBalanca(p);
    // The field holds three characters; what the shelf-life pattern gives is cut to them and
    // written again with the same pattern.
    const QString validade = Validade_Balanca(Validade_Balanca(p.validade2).left(3));
    // The code goes in at its stored length, so the position of what follows depends on it. Code
    // 000123 at 12.34 with 5 days and the name QUEIJO gives "01000000123001234005QUEIJO". The name
    // fills two runs of up to 25 characters without padding; the second is empty for names of 25
    // or fewer.
    return linha(QStringLiteral("01") + QStringLiteral("00") + QStringLiteral("0") + p.codigo.trimmed() +
                 zeros(Preco_Centavos_Balanca(p.venda), 6) + validade + nome.mid(0, 25) + nome.mid(25, 25));
}

// The price takes seven digits here against Toledo's six, so 12.34 is written "0001234". The shelf
// life is used as Validade_Balanca returns it, without Toledo's cut to three characters.
QByteArray Linha_Filizola(const TProdutoBalanca &p) {
    return linha(p.codigo.trimmed() + QStringLiteral("p") + Alinhar_Esquerda(nomeBalanca(p), 22) +
                 zeros(Preco_Centavos_Balanca(p.venda), 7) + Validade_Balanca(p.validade2));
}

std::vector<TProdutoBalanca> Produtos_Balanca() {
    auto q = banco().Nova_Consulta();
    q->SetSQL(QStringLiteral("select codigo, nome, descricao, venda, validade2 from produtos where pesavel=1 order by codigo"));
    q->Open();
    std::vector<TProdutoBalanca> r;
    r.reserve(q->RecordCount());
    for (q->First(); !q->Eof(); q->Next()) {
        TProdutoBalanca p;
        p.codigo = campo(*q, "codigo");
        p.nome = campo(*q, "nome");
        p.descricao = campo(*q, "descricao");
        p.venda = q->FieldByName(QStringLiteral("venda")).AsCurrency();
        p.validade2 = campo(*q, "validade2");
        r.push_back(std::move(p));
    }
    return r;
}

int Contar_Produtos_Balanca() {
    auto q = banco().Nova_Consulta();
    // Counting a column skips rows where it is null, so a product without cd_produto is not in
    // this total.
    q->SetSQL(QStringLiteral("select count(cd_produto) as tot from produtos where pesavel=1"));
    q->Open();
    return q->IsEmpty() ? 0 : q->FieldByName(QStringLiteral("tot")).AsInteger();
}

// Any model other than Toledo gets the Filizola path, MichelettiPrima included; that one has to go
// through Gerar_Planilha_Micheletti instead.
QString Arquivo_Balanca(TModeloBalanca modelo) {
    return modelo == TModeloBalanca::Toledo ? pastaDe(kIni_PASTA_TOLEDO) + QStringLiteral("TXITENS.TXT")
                                            : pastaDe(kIni_PASTA_FILIZOLA) + QStringLiteral("CADTXT.TXT");
}

QString Gerar_Arquivo_Balanca(TModeloBalanca modelo, const std::function<void(int)> &avancou) {
    const QString nome = Arquivo_Balanca(modelo);
    QFile f(nome);
    // Opening comes before the query, so an unusable folder fails early. It also empties the
    // previous file at once, and with no weighable products the result is an empty file.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error(QStringLiteral("Não foi possível criar o arquivo %1: %2").arg(nome, f.errorString()).toStdString());
    const std::vector<TProdutoBalanca> produtos = Produtos_Balanca();
    QByteArray conteudo;
    conteudo.reserve(static_cast<qsizetype>(produtos.size()) * 64);
    int feitos = 0;
    for (const TProdutoBalanca &p : produtos) {
        conteudo += modelo == TModeloBalanca::Toledo ? Linha_Toledo(p) : Linha_Filizola(p);
        // The callback receives 1 for the first product and counts lines built in memory; nothing
        // has been written to disk yet.
        if (avancou) avancou(++feitos);
    }
    // QFile buffers its writes, so a full disk may only show at the flush; both are checked before
    // the name is returned.
    if (f.write(conteudo) != conteudo.size() || !f.flush())
        throw std::runtime_error(QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(nome, f.errorString()).toStdString());
    f.close();
    return nome;
}

QString Gerar_Planilha_Micheletti(const QTime &hora) {
    static const char *const cabecalho[18] = {
        "Nome", "PLU", "Código", "Tipo de código de barras", "Preço unitário", "Unidade de peso", "Tipo de unidades",
        "Depto", "Tara", "Validade", "Tipo de embalagem", "Peso da embalagem", "Tolerância da embalagem(%)", "Receita1",
        "Receita2", "Múltiplas etiquetas", "Promoção", "Percentual de gelo"};
    // The name carries the time but no date, so an export at the same second of another day
    // replaces the earlier workbook.
    const QString nome = QDir(Pasta_Programa()).filePath(QStringLiteral("tableaMICHELETTIPRIMA") +
                                                         hora.toString(QStringLiteral("HHmmss")) + QStringLiteral(".xlsx"));
    auto q = banco().Nova_Consulta();
    q->SetSQL(QStringLiteral("select descricao,codigo,venda,validade2 from produtos where pesavel=1"));
    q->Open();

    const QByteArray caminho = QFile::encodeName(nome);
    lxw_workbook *wb = workbook_new(caminho.constData());
    if (!wb) throw std::runtime_error(QStringLiteral("Não foi possível criar a planilha %1.").arg(nome).toStdString());
    lxw_worksheet *ws = workbook_add_worksheet(wb, nullptr);
    auto escrever = [ws](lxw_row_t linha, lxw_col_t coluna, const QString &texto) {
        worksheet_write_string(ws, linha, coluna, texto.toUtf8().constData(), nullptr);
    };
    for (lxw_col_t c = 0; c < 18; ++c) worksheet_write_string(ws, 0, c, cabecalho[c], nullptr);
    lxw_row_t l = 1;
    for (q->First(); !q->Eof(); q->Next(), ++l) {
        const auto validade = numero(campo(*q, "validade2"));
        // These values match the header by position, so both arrays must change together. The PLU
        // is the row number a spreadsheet displays: the header is row 0 here, so the first product
        // has l = 1 and gets 2. The shelf life is rounded but not padded: "7,5" gives "8", where
        // the text files write "008".
        const QString valores[18] = {campo(*q, "descricao"),
                                     QString::number(l + 1),
                                     campo(*q, "codigo"),
                                     QStringLiteral("24"),
                                     q->FieldByName(QStringLiteral("venda")).AsCurrency().formatQ(2),
                                     QStringLiteral("4"),
                                     QStringLiteral("0"),
                                     QStringLiteral("2"),
                                     QStringLiteral("0"),
                                     validade ? QString::number(arredondar(*validade)) : QStringLiteral("0"),
                                     QStringLiteral("0"),
                                     QStringLiteral("64"),
                                     QStringLiteral("0"),
                                     QStringLiteral("0"),
                                     QStringLiteral("0"),
                                     QStringLiteral("0"),
                                     QStringLiteral("0"),
                                     QStringLiteral("0")};
        for (lxw_col_t c = 0; c < 18; ++c) escrever(l, c, valores[c]);
    }
    // The library writes the file and frees the workbook in this call, even when it fails, so wb
    // and ws must not be used afterwards.
    const lxw_error e = workbook_close(wb);
    if (e != LXW_NO_ERROR)
        throw std::runtime_error(
            QStringLiteral("Não foi possível gravar a planilha %1: %2").arg(nome, QString::fromUtf8(lxw_strerror(e))).toStdString());
    return nome;
}
