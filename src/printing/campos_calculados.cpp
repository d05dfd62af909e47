/*
 * Works out the texts and amounts that reports print from the columns of one row. Calculations on
 * plain columns go through three small readers, for money, trimmed text and plain numbers, so
 * empty values are treated alike in each. The two address forms differ in where their pieces come
 * from and meet in one function that joins them. Payment words take another path: they are loaded
 * for a whole range of sales first and then looked up by sale key, so the load has to come before
 * the look-ups.
 */
#include "printing/campos_calculados.h"

#include "printing/textos_calculados.h"
#include "shell/banco/dm2.h"
#include "shell/banco/leitura.h"

namespace {

const QString kSeparador = QStringLiteral(" - ");

// The line's pieces: address, number, complement, district, city, state and phone.
constexpr size_t kPartes = 7;

// Separators are written even around empty pieces: without a complement, "Rua A", "10" and
// "Centro" give "Rua A 10  - Centro", with two blanks before the dash. The views must point into
// text that outlives the call.
QString linhaEndereco(const QStringView (&partes)[kPartes]) {
    // A list of customers works this out for each of tens of thousands of rows: the line is made
    // in one piece of memory.
    static const QString kEntre[kPartes - 1] = {QStringLiteral(" "), QStringLiteral(" "), kSeparador, kSeparador, kSeparador,
                                                QStringLiteral(" - Telefone: ")};
    qsizetype tamanho = 0;
    // The last piece has no separator after it, and kEntre has one entry fewer than there are
    // pieces, hence the bound here and in the loop below.
    for (size_t i = 0; i < kPartes; ++i) tamanho += partes[i].size() + (i + 1 < kPartes ? kEntre[i].size() : 0);
    QString linha;
    linha.reserve(tamanho);
    for (size_t i = 0; i < kPartes; ++i) {
        linha += partes[i];
        if (i + 1 < kPartes) linha += kEntre[i];
    }
    return linha;
}

QString endereco(const LinhaDados &l) {
    // The order matters: kEntre is matched by position, so the phone has to stay seventh to get
    // its label.
    static const QString kColunas[kPartes] = {QStringLiteral("ENDERECO"), QStringLiteral("NUMERO"), QStringLiteral("COMPLEMENTO"),
                                              QStringLiteral("BAIRRO"),   QStringLiteral("CIDADE"), QStringLiteral("UF"),
                                              QStringLiteral("TELEFONE")};
    // Owns the texts that the views in partes point into; a view on the temporary result would
    // dangle.
    QString textos[kPartes];
    QStringView partes[kPartes];
    for (size_t i = 0; i < kPartes; ++i) {
        textos[i] = Texto_Da_Linha(l, kColunas[i]);
        partes[i] = textos[i];
    }
    return linhaEndereco(partes);
}

} // namespace

Currency Moeda_Da_Linha(const LinhaDados &linha, const QString &coluna) { return Ler_Moeda(linha.valor(coluna)); }

QString Texto_Da_Linha(const LinhaDados &linha, const QString &coluna) { return Ler_Texto(linha.valor(coluna)).trimmed(); }

QString Numero_Da_Linha(const LinhaDados &linha, const QString &coluna) {
    const QVariant v = linha.valor(coluna);
    if (v.isNull()) return {};
    const QString texto = v.toString().trimmed();
    if (texto.isEmpty()) return {};
    // A double is converted as a number, anything else is read as SQL decimal text first, so
    // "1234.5000" comes out as "1234,5". Text that this refuses gets a second try with parse
    // before it is returned unchanged.
    std::optional<Currency> c = v.typeId() == QMetaType::Double ? std::optional<Currency>(Ler_Moeda(v))
                                                                : Currency::parseSql(texto.toStdString());
    if (!c) c = Currency::parse(texto);
    return c ? Quantidade_Simples(*c) : texto;
}

QString Calc_Endereco(const LinhaDados &linha) { return endereco(linha); }

QString Calc_Endereco_Partes(const LinhaDados &linha) {
    static const QString kColuna = QStringLiteral("ENDERECO_PARTES");
    const QString texto = linha.valor(kColuna).toString();
    QStringView partes[kPartes];
    qsizetype pos = 0;
    for (QStringView &parte : partes) {
        const qsizetype marca = texto.indexOf(QLatin1Char(':'), pos);
        // A text that ends early leaves the remaining pieces empty, so the line still gets its
        // separators.
        if (marca < 0) break;
        // In "5:Rua A2:10" the first mark is at 1 and the piece runs from 2 up to 7, where the
        // next length begins. Going by length lets a piece contain ":" itself. A length that is no
        // number counts as 0 and gives an empty piece.
        const int caracteres = QStringView(texto).mid(pos, marca - pos).toInt();
        // The length counts characters: one beyond the 16-bit range takes two units here.
        qsizetype fim = marca + 1;
        for (int c = 0; c < caracteres && fim < texto.size(); ++c)
            fim += texto.at(fim).isHighSurrogate() && fim + 1 < texto.size() && texto.at(fim + 1).isLowSurrogate() ? 2 : 1;
        // Trimming changes only the view; pos moves by the stored length, or the next one would be
        // read from the wrong place.
        parte = QStringView(texto).mid(marca + 1, fim - marca - 1).trimmed();
        pos = fim;
    }
    return linhaEndereco(partes);
}

QString Calc_Nome_Fornecedor(const LinhaDados &linha) {
    return Texto_Da_Linha(linha, QStringLiteral("NOME")) + QStringLiteral("\r\nCNPJ: ") +
           Texto_Da_Linha(linha, QStringLiteral("CNPJ")) + QStringLiteral(" - IE: ") + Texto_Da_Linha(linha, QStringLiteral("IE"));
}

QString Calc_Lucro_Percentual(const LinhaDados &linha) {
    // An empty LUCRO prints as a lone "%".
    return Numero_Da_Linha(linha, QStringLiteral("LUCRO")) + QLatin1Char('%');
}

Currency Calc_Lucro(const LinhaDados &linha) {
    return Moeda_Da_Linha(linha, QStringLiteral("TOT_VENDA")) - Moeda_Da_Linha(linha, QStringLiteral("TOT_CUSTO"));
}

QString Calc_Quantidade_Vendida(const LinhaDados &linha) {
    return QStringLiteral("Quant.: ") + Numero_Da_Linha(linha, QStringLiteral("TOT_QUANT")) + QStringLiteral(" x R$ ") +
           Moeda_Da_Linha(linha, QStringLiteral("TOT_VENDA")).formatQ(2);
}

QString Calc_Estoque_Atual(const LinhaDados &linha) {
    return QStringLiteral("Est. Atual: ") + Numero_Da_Linha(linha, QStringLiteral("EST_ATUAL"));
}

QString Calc_Item_Cancelado(const LinhaDados &linha) {
    return Numero_Da_Linha(linha, QStringLiteral("QUANT")) + kSeparador + Texto_Da_Linha(linha, QStringLiteral("NOME"));
}

Currency Calc_Comissao_Garcom(const LinhaDados &linha) {
    return Moeda_Da_Linha(linha, QStringLiteral("TOTAL")) / 100 * 10;
}

Currency Calc_Comissao_Entregador(const LinhaDados &linha) {
    // COMISSAO is a percentage: a SUB of 40 with a COMISSAO of 5 gives 2.
    return (Moeda_Da_Linha(linha, QStringLiteral("SUB")) / 100) * Moeda_Da_Linha(linha, QStringLiteral("COMISSAO"));
}

void TFormasPagamento::Carregar(TConsulta &consulta, qint64 de, qint64 ate) {
    // Each load replaces the previous range instead of adding to it, and if the query fails the
    // map stays empty.
    formas_.clear();
    consulta.Close();
    consulta.ParamByName(QStringLiteral("de"), de);
    consulta.ParamByName(QStringLiteral("ate"), ate);
    consulta.Open();
    // Field 0 is the sale's key and field 1 the payment word. A sale with several rows collects
    // one entry per row, repeated words included.
    for (consulta.First(); !consulta.Eof(); consulta.Next())
        formas_[Ler_Inteiro(consulta.Fields(0).Value())] << Ler_Texto(consulta.Fields(1).Value()).trimmed();
    consulta.Close();
}

QString TFormasPagamento::Calc_Formas_Pagamento(const QVariant &cd_pedido) const {
    if (cd_pedido.isNull()) return {};
    // A sale outside the loaded range gives an empty text too, just like one without payments.
    return formas_.value(Ler_Inteiro(cd_pedido)).join(QStringLiteral(" / "));
}
