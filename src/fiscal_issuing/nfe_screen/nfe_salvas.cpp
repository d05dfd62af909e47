/*
 * Reads the saved notes into display values, and one note's items into rows of text. The note
 * lists share one select and one row reader and differ only in the clause each appends. The
 * filters by number and by date give nullopt before any SQL runs when their text does not parse,
 * so bad input stays distinct from a search that found nothing.
 */
#include "fiscal_issuing/nfe_screen/nfe_salvas.h"

#include "fiscal_issuing/nfe_screen/nota_eletronica.h"
#include "shell/banco/dm2.h"
#include "shell/banco/leitura.h"
#include "shell/comum/funcoes.h"

namespace {

// ler reads these columns by position, 0 to 5, so the order here and the indexes there change
// together.
const QString kColunas = QStringLiteral("select cd_nota, data, numero, cliente, total, chave from nfe");

std::vector<TNfeSalva> ler(const QString &sql, const QVariantList &parametros = {}) {
    std::vector<TNfeSalva> r;
    auto q = Abrir_Consulta(sql, parametros);
    for (; !q->Eof(); q->Next()) {
        TNfeSalva n;
        n.cd_nota = Ler_Inteiro(q->Fields(0).Value());
        n.data = q->Fields(1).Value().toDate();
        n.cliente = Ler_Texto(q->Fields(3).Value());
        n.total = Ler_Moeda(q->Fields(4).Value());
        n.chave = Ler_Texto(q->Fields(5).Value());
        // When neither the column nor the key gives a positive number, the cell shows the column's
        // own text instead of a computed 0.
        const qint64 numero = Numero_Nfe_Gravada(Ler_Inteiro(q->Fields(2).Value()), n.chave);
        n.numero = numero > 0 ? QString::number(numero) : Ler_Texto(q->Fields(2).Value()).trimmed();
        r.push_back(n);
    }
    return r;
}

// The typed text as a LIKE pattern that matches it literally.
QString literal(const QString &texto) {
    // "10%_a" becomes "10\%\_a". The backslash is escaped too, because the query declares it as
    // the escape character.
    QString r;
    for (const QChar c : texto) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_')) r += QLatin1Char('\\');
        r += c;
    }
    return r;
}

} // namespace

std::vector<TNfeSalva> Nfe_Salvas() { return ler(kColunas + QStringLiteral(" order by cd_nota desc")); }

std::vector<TNfeSalva> Nfe_Salvas_Por_Cliente(const QString &parte) {
    return ler(kColunas + QStringLiteral(" where upper(cliente) like upper(cast(? as varchar(1000))) escape '\\'"),
               {QStringLiteral("%") + literal(parte) + QStringLiteral("%")});
}

std::optional<std::vector<TNfeSalva>> Nfe_Salvas_Por_Numero(const QString &texto) {
    const QString t = texto.trimmed();
    bool ok = false;
    const qint64 numero = t.toLongLong(&ok);
    // toLongLong also fails beyond 64 bits, so an overlong number ends here as well.
    if (t.isEmpty() || !ok) return std::nullopt;
    // A note waiting for SEFAZ's answer has its number only in its key.
    return ler(kColunas + QStringLiteral(" where numero = ? or (coalesce(numero, 0) = 0 and char_length(trim(chave)) = 44 "
                                         "and substring(trim(chave) from 26 for 9) = ?)"),
               {numero, QStringLiteral("%1").arg(numero, 9, 10, QLatin1Char('0'))});
}

std::optional<std::vector<TNfeSalva>> Nfe_Salvas_Por_Data(const QString &inicio, const QString &fim) {
    if (!Data_Valida(inicio) || !Data_Valida(fim)) return std::nullopt;
    const auto a = Texto_Para_Data(inicio.trimmed());
    const auto b = Texto_Para_Data(fim.trimmed());
    if (!a || !b) return std::nullopt;
    // Both bounds are included; reversed dates give an empty list, not nullopt.
    return ler(kColunas + QStringLiteral(" where data between ? and ?"), {*a, *b});
}

std::vector<QStringList> Itens_Nfe_Salva(qint64 cd_nota) {
    std::vector<QStringList> r;
    auto q = Abrir_Consulta(QStringLiteral("select codigo, descricao, inf_adicional, quant, unidade, unitario, desconto, total "
                                           "from nfe_descricao where cd_nota = ? order by cd_desc"),
                            {cd_nota});
    for (; !q->Eof(); q->Next()) {
        QStringList l;
        for (int i = 0; i < 3; ++i) l << Ler_Texto(q->Fields(i).Value()).trimmed();
        l << Numero_Nfe(Ler_Moeda(q->Fields(3).Value())) << Ler_Texto(q->Fields(4).Value()).trimmed();
        for (int i = 5; i < 8; ++i) l << Moeda_Nfe(Ler_Moeda(q->Fields(i).Value()));
        r.push_back(l);
    }
    return r;
}
