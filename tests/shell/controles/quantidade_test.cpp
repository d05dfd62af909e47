// What a quantity box takes: a quantity some sale has, in the boxes' own format "##,##0.000". A bar
// code read into the box is refused by the box's name, with its text selected for the quantity
// typed again; a text that is no number at all keeps the amount rule's words.

#include "shell/controles/item_manual.h"
#include "shell/controles/unit_valor_invalido.h"
#include "support/dialogos_teste.h"

#include <QLineEdit>

TEST(Quantidade, SoOQueAlgumaVendaTem) {
    const std::pair<const char *, bool> casos[] = {
        {"1", true},          {"2,5", true},           {"0,125", true},     {"99999,999", true}, {"99.999,999", true},
        {"0", true},          {"100000", false},       {"1,2345", false},   {"7891000100103", false},
        {"78910001", false},  {"12.345.678", false},   {"", false},         {"1,2,3", false},    {"abc", false},
    };
    for (const auto &[texto, quantidade] : casos) EXPECT_EQ(E_Quantidade(QString::fromUtf8(texto)), quantidade) << texto;
    EXPECT_EQ(Texto_Quantidade_Invalida(QStringLiteral("7891000100103"), QStringLiteral("Quantidade / Peso")),
              QStringLiteral("Quantidade / Peso: \"7891000100103\" não é uma quantidade (parece um código de barras lido na caixa "
                             "da quantidade): a quantidade vai até 99.999,999, com até três casas decimais. Digite a quantidade "
                             "novamente."));
    EXPECT_FALSE(Texto_Quantidade_Invalida(QStringLiteral("100000")).contains(QStringLiteral("código de barras")));
}

TEST(Quantidade, CaixaRecusaPeloNomeECodigoDeBarrasFicaSelecionado) {
    QLineEdit qtd, preco;
    qtd.setText(QStringLiteral("7891000100103"));
    preco.setText(QStringLiteral("1,2,3"));
    EXPECT_EQ(Recusar_Quantidade_Invalida({{&qtd, QStringLiteral("Qtd.")}}), &qtd);
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("Qtd.: \"7891000100103\" não é uma quantidade")));
    EXPECT_EQ(qtd.selectedText(), QStringLiteral("7891000100103"));
    dialogosTeste().limpar();
    // Not a number at all: the amount rule tells it in its own words, not this one.
    qtd.setText(QStringLiteral("1,2,3"));
    EXPECT_EQ(Recusar_Quantidade_Invalida({{&qtd, QStringLiteral("Qtd.")}}), nullptr);
    for (const char *ok : {"", "3", "1,500"}) {
        qtd.setText(QString::fromUtf8(ok));
        EXPECT_EQ(Recusar_Quantidade_Invalida({{&qtd, QStringLiteral("Qtd.")}}), nullptr) << ok;
    }
    EXPECT_TRUE(dialogosTeste().mensagens().empty());
}
