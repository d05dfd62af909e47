/*
 * Works out the service and cover charges of a table bill. Service takes two steps: whether the
 * code carries it, from the product's flag or, for pizza, an INI setting, and then the amount per
 * unit times the quantity. Cover turns a date into a weekday word, reads that day's row of couvert
 * and, for a table that opens, tests the clock against the row's hours. An empty optional means no
 * cover charge.
 */
#include "sales/taxas.h"

#include "shell/banco/dm2.h"
#include "shell/comum/catalogo_ini.h"
#include "shell/comum/variaveis_globais.h"

#include <QLocale>

Currency Taxa_Servico_Unidade(Currency unitario, Currency adicionalUnidade) {
    // The base and its tenth each kept to four decimals, then the last two decimals dropped.
    const Currency base = unitario + adicionalUnidade;
    const Currency dezPorCento = base / 10;  // ÷ 100 × 10, kept to four decimals
    const std::int64_t bruto = dezPorCento.raw();
    // The raw value counts ten-thousandths, so the remainder by 100 is the third and fourth
    // decimals: 12,99 gives 1,2990, raw 12990, less 90 is 12900, or 1,29.
    return Currency::fromRaw(bruto - bruto % 100);
}

Currency Taxa_Servico_Item(Currency unitario, Currency adicionalUnidade, Currency quantidade, bool cobrarTaxa) {
    if (!cobrarTaxa) return Currency{};
    // The unit's charge is already cut to cents here, so a fraction is taken of the cut value: 0,3
    // × 1,29 = 0,387, rounded to 0,39.
    return (quantidade * Taxa_Servico_Unidade(unitario, adicionalUnidade)).rounded(2);
}

bool Produto_Cobra_Taxa_Servico(const QString &codigo) {
    auto q = DM2->Nova_Consulta();
    q->SetSQL(QStringLiteral("select COBRAR_TAXA_SERVICO from produtos where upper(codigo) = ?"));
    q->AddParam(codigo.trimmed().toUpper());
    q->Open();
    // Eof is tested before the field is read; a missing row or a null flag counts as carrying the
    // charge.
    return q->Eof() || q->Fields(0).IsNull() || q->Fields(0).AsInteger() != 0;
}

namespace {
bool ehPizza(const QString &codigo) { return codigo.trimmed().compare(QLatin1String("PIZZA"), Qt::CaseInsensitive) == 0; }
} // namespace

bool Item_Cobra_Taxa_Servico(const QString &codigo) {
    if (ehPizza(codigo)) return Ini_Ligada(Ini_Configuracoes(), kIni_PIZZA_COBRAR_TX_SERVICO);
    return Produto_Cobra_Taxa_Servico(codigo);
}

bool Item_Cobra_Taxa_Servico(const QString &codigo, const QVariant &cobrarTaxaProduto) {
    if (ehPizza(codigo)) return Ini_Ligada(Ini_Configuracoes(), kIni_PIZZA_COBRAR_TX_SERVICO);
    return cobrarTaxaProduto.isNull() || cobrarTaxaProduto.toInt() != 0;
}

QString Dia_Semana_Couvert(const QDate &data) {
    if (!data.isValid()) return {};
    const QString nome = QLocale(QLocale::Portuguese, QLocale::Brazil).dayName(data.dayOfWeek(), QLocale::LongFormat).toUpper();
    // The fragments for Tuesday and Saturday stop short of the accented letters of TERÇA and
    // SÁBADO, so plain Latin-1 literals match. Each fragment occurs in one weekday name, so the
    // loop needs no early exit.
    static const std::pair<const char *, const char *> kDias[] = {
        {"SEGUNDA", "segunda"}, {"TER", "terca"},    {"QUARTA", "quarta"}, {"QUINTA", "quinta"},
        {"SEXTA", "sexta"},     {"BADO", "sabado"}, {"DOMINGO", "domingo"}};
    QString palavra;
    for (const auto &[trecho, dia] : kDias)
        if (nome.contains(QLatin1String(trecho))) palavra = QLatin1String(dia);
    return palavra;
}

bool Janela_Couvert(const QTime &agora, const QTime &inicio, const QTime &fim) {
    static const QTime kFimDia(23, 59, 0);
    static const QTime kInicioDia(0, 0, 1);
    // An invalid start or end switches off its own half; a row with neither holds at no hour.
    return (inicio.isValid() && inicio <= agora && agora <= kFimDia) ||
           (fim.isValid() && kInicioDia <= agora && agora <= fim);
}

namespace {

struct LinhaCouvert {
    QTime inicio, fim;
    Currency valor;
};

std::optional<LinhaCouvert> linhaDoDia(const QString &dia) {
    // An invalid date arrives here as an empty word and ends without a query.
    if (dia.isEmpty()) return std::nullopt;
    auto q = DM2->Nova_Consulta();
    q->SetSQL(QStringLiteral("select hora_ini, hora_fim, valor from couvert where dia = ?"));
    q->AddParam(dia);
    q->Open();
    if (q->Eof()) return std::nullopt;
    return LinhaCouvert{q->FieldByName(QStringLiteral("hora_ini")).AsTime(), q->FieldByName(QStringLiteral("hora_fim")).AsTime(),
                        q->FieldByName(QStringLiteral("valor")).AsCurrency()};
}

} // namespace

std::optional<Currency> Couvert_Abertura_Mesa(const QDate &dataMovimento, const QTime &agora) {
    const auto linha = linhaDoDia(Dia_Semana_Couvert(dataMovimento));
    if (!linha || !Janela_Couvert(agora, linha->inicio, linha->fim)) return std::nullopt;
    return linha->valor;
}

std::optional<Currency> Couvert_Manual(const QDate &hoje) {
    const auto linha = linhaDoDia(Dia_Semana_Couvert(hoje));
    if (!linha) return std::nullopt;
    return linha->valor;
}
