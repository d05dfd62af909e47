/*
 * Turns the texts of the description, quantity and unit price boxes into a grid item or a message
 * for the operator. Montar_Item_Manual checks the boxes in a fixed order and stops at the first
 * failure, leaning on E_Quantidade for the quantity's range. Amounts are computed as Currency, and
 * the functions share no state.
 */
#include "shell/controles/item_manual.h"

#include "base/currency.h"
#include "shell/comum/funcoes.h"

QString Texto_Valor_Invalido(const QString &digitado, const QString &rotulo) {
    const QString texto = QStringLiteral("O valor \"%1\" não é um número válido. Digite o valor novamente.").arg(digitado);
    return rotulo.isEmpty() ? texto : rotulo + QStringLiteral(": ") + texto;
}

bool E_Quantidade(const QString &texto) {
    const QString t = texto.trimmed();
    if (!E_Numero(t)) return false;
    const std::optional<Currency> q = Texto_Para_Moeda(t);
    if (!q) return false;
    // 100000 less one thousandth gives 99.999,999, the largest quantity the box format can show.
    const Currency limite = Currency::fromUnits(100000) - Currency::fromRaw(Currency::Scale / 1000);
    static_assert(kDigitosInteirosQuantidade == 5 && kDecimaisQuantidade == 3, "the limit above is 99.999,999");
    const Currency absoluto = q->isNegative() ? -*q : *q;
    // Rounding to three decimals must change nothing: 1,250 passes, while 1,2345 differs from its
    // rounded value and is refused.
    return absoluto <= limite && q->rounded(kDecimaisQuantidade) == *q;
}

bool Quantidade_Sem_Total(const QString &texto) {
    const QString t = texto.trimmed();
    // Both tests are needed: "100000" is a number over the limit and gives true, while an empty
    // text must not count as one.
    return E_Numero(t) && !E_Quantidade(t);
}

QString Texto_Quantidade_Invalida(const QString &digitado, const QString &rotulo, const QString &dica_codigo_barras) {
    const QString so = digitado.trimmed();
    // The length decides first and the loop can only turn the flag off, so "1234567" is too short
    // and "1234567,8" fails on its comma.
    bool codigoBarras = so.size() >= 8;
    for (const QChar c : so) codigoBarras = codigoBarras && c.isDigit();
    QString texto = QStringLiteral("\"%1\" não é uma quantidade").arg(so);
    if (codigoBarras) texto += QStringLiteral(" (parece um código de barras lido na caixa da quantidade)");
    texto += QStringLiteral(": a quantidade vai até 99.999,999, com até três casas decimais. Digite a quantidade novamente.");
    if (codigoBarras && !dica_codigo_barras.isEmpty()) texto += QLatin1Char(' ') + dica_codigo_barras;
    return rotulo.isEmpty() ? texto : rotulo + QStringLiteral(": ") + texto;
}

QString Formatar_Unitario(const QString &texto) {
    if (!E_Numero(texto)) return QStringLiteral("0,00");
    const std::optional<Currency> valor = Texto_Para_Moeda(texto);
    return valor ? valor->formatQ(2) : QStringLiteral("0,00");
}

ResultadoItemManual Montar_Item_Manual(const QString &descricao, const QString &quantidade, const QString &unitario) {
    ResultadoItemManual r;
    if (descricao.trimmed().isEmpty()) {
        r.mensagem = QStringLiteral("Informe a descrição do item.");
        r.campo = 0;
        return r;
    }
    const QString qtd = quantidade.trimmed().isEmpty() ? QStringLiteral("1") : quantidade;
    // A blank price becomes zero and is refused just below, whereas a blank quantity means one
    // unit.
    const QString unit = unitario.trimmed().isEmpty() ? QStringLiteral("0,00") : unitario;
    const std::optional<Currency> valorUnitario = Texto_Para_Moeda(unit);
    if (!valorUnitario || valorUnitario->isZero()) {
        r.mensagem = QStringLiteral("Informe o valor unitário.");
        r.campo = 2;
        return r;
    }
    // A quantity the keys let through but that is no number (",", "1,2,3") counts as none.
    const std::optional<Currency> valorQtd = Texto_Para_Moeda(qtd);
    // Tested before the range, because zero lies within E_Quantidade's limits and would otherwise
    // pass.
    if (!valorQtd || valorQtd->isZero()) {
        r.mensagem = QStringLiteral("Informe a quantidade.");
        r.campo = 1;
        return r;
    }
    if (!E_Quantidade(qtd)) {
        r.mensagem = Texto_Quantidade_Invalida(qtd, QStringLiteral("Quantidade"));
        r.campo = 1;
        return r;
    }
    // Money times a quantity of up to four decimals, rounded to the cent like the grid's total.
    const __int128 produto = static_cast<__int128>(valorUnitario->raw()) * valorQtd->raw();
    // Both raw values carry Scale, so their product carries it twice and one division restores a
    // raw amount. The 128-bit type keeps the product from overflowing. Division truncates toward
    // zero and the remainder takes the product's sign, so a remainder of half of Scale or more
    // moves the total one raw unit away from zero.
    __int128 total = produto / Currency::Scale;
    const __int128 resto = produto % Currency::Scale;
    if (resto * 2 >= Currency::Scale) ++total;
    else if (resto * 2 <= -Currency::Scale) --total;
    ItemManual item;
    item.codigo = QStringLiteral("MANUAL");
    item.descricao = descricao;
    item.quantidade = qtd;
    item.unitario = valorUnitario->formatQ(2);
    item.desconto = QStringLiteral("0");
    item.total = Currency::fromRaw(static_cast<std::int64_t>(total)).formatQ(2);
    // Set only on this path, so a result without an item always carries a message and a box
    // number.
    r.item = item;
    return r;
}
