#include "printing/campos_calculados.h"

#include "printing/textos_calculados.h"
#include "shell/banco/dm2.h"
#include "shell/banco/leitura.h"

namespace {

const QString kSeparador = QStringLiteral(" - ");

QString endereco(const LinhaDados &l) {
    auto t = [&](const char *c) { return Texto_Da_Linha(l, QString::fromLatin1(c)); };
    return t("ENDERECO") + QLatin1Char(' ') + t("NUMERO") + QLatin1Char(' ') + t("COMPLEMENTO") + kSeparador +
           t("BAIRRO") + kSeparador + t("CIDADE") + kSeparador + t("UF") + QStringLiteral(" - Telefone: ") +
           t("TELEFONE");
}

} // namespace

Currency Moeda_Da_Linha(const LinhaDados &linha, const QString &coluna) { return Ler_Moeda(linha.valor(coluna)); }

QString Texto_Da_Linha(const LinhaDados &linha, const QString &coluna) { return Ler_Texto(linha.valor(coluna)).trimmed(); }

QString Numero_Da_Linha(const LinhaDados &linha, const QString &coluna) {
    const QVariant v = linha.valor(coluna);
    if (v.isNull()) return {};
    const QString texto = v.toString().trimmed();
    if (texto.isEmpty()) return {};
    std::optional<Currency> c = v.typeId() == QMetaType::Double ? std::optional<Currency>(Ler_Moeda(v))
                                                                : Currency::parseSql(texto.toStdString());
    if (!c) c = Currency::parse(texto);
    return c ? Quantidade_Simples(*c) : texto;
}

QString Calc_Endereco(const LinhaDados &linha) { return endereco(linha); }

QString Calc_Nome_Fornecedor(const LinhaDados &linha) {
    return Texto_Da_Linha(linha, QStringLiteral("NOME")) + QStringLiteral("\r\nCNPJ: ") +
           Texto_Da_Linha(linha, QStringLiteral("CNPJ")) + QStringLiteral(" - IE: ") + Texto_Da_Linha(linha, QStringLiteral("IE"));
}

QString Calc_Lucro_Percentual(const LinhaDados &linha) {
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
    return (Moeda_Da_Linha(linha, QStringLiteral("SUB")) / 100) * Moeda_Da_Linha(linha, QStringLiteral("COMISSAO"));
}

void TFormasPagamento::Carregar(TConsulta &consulta, qint64 de, qint64 ate) {
    formas_.clear();
    consulta.Close();
    consulta.ParamByName(QStringLiteral("de"), de);
    consulta.ParamByName(QStringLiteral("ate"), ate);
    consulta.Open();
    for (consulta.First(); !consulta.Eof(); consulta.Next())
        formas_[Ler_Inteiro(consulta.Fields(0).Value())] << Ler_Texto(consulta.Fields(1).Value()).trimmed();
    consulta.Close();
}

QString TFormasPagamento::Calc_Formas_Pagamento(const QVariant &cd_pedido) const {
    if (cd_pedido.isNull()) return {};
    return formas_.value(Ler_Inteiro(cd_pedido)).join(QStringLiteral(" / "));
}
