/*
 * Pins down the text, amount, date and time helpers with tables of inputs and exact results,
 * including the inputs they must refuse. Routines that turn one text into another run through a
 * shared checker; those with further parameters or another result type loop over tables of their
 * own. The amount tests also chain the helpers the way a typed amount travels, removing the
 * thousands points before converting to SQL form or testing for a number, and check that a
 * formatted amount reads back as the same money. No state passes from one test to another, so they
 * can run in any order.
 */
#include "shell/comum/funcoes.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QString>

namespace {

struct CasoTexto {
    const char *entrada;
    const char *esperado;
};

// Takes only routines with exactly this signature. EXPECT lets the remaining cases run after a
// failure, and the input is printed because every case fails at the same source line.
void conferir(QString (*rotina)(const QString &), std::initializer_list<CasoTexto> casos) {
    for (const auto &c : casos)
        EXPECT_EQ(rotina(QString::fromUtf8(c.entrada)), QString::fromUtf8(c.esperado)) << "entrada: '" << c.entrada << "'";
}

TEST(Funcoes, DigitosENumerosLimpos) {
    conferir(SomenteNumeros, {{"R$ 12,50", "1250"},
                              {"(11) 9 8765-4321", "11987654321"},
                              {"", ""},
                              {"abc", ""},
                              {"\u0661\u0662 \u00b2", ""}});  // other scripts' digits and superscripts are not digits
    // Everything but digits, points and commas goes, and that includes the minus sign: "R$
    // -1.234,56" gives "1.234,56". The result can't tell a negative amount from a positive one.
    conferir(Limpar_Numero, {{"R$ -1.234,56", "1.234,56"}, {"12 kg", "12"}, {"", ""}});
    // Only the first 100 characters are looked at.
    const QString longo = QString(99, u'x') + QStringLiteral("12");
    // With 99 letters in front, the 1 is character 100 and still counts, while the 2 is character
    // 101 and is ignored.
    EXPECT_EQ(Limpar_Numero(longo), QStringLiteral("1"));
}

TEST(Funcoes, PontosDeMilharSaemDoValor) {
    conferir(Tirar_Pontos_Valor, {{"1.234.567,89", "1234567,89"},
                                  {"-1.234.567,89", "-1234567,89"},
                                  {"123.456,78", "123456,78"},
                                  {"1.234", "1234"},
                                  {"1.234.567", "1234567"},
                                  {"123.456.789", "123456789"},
                                  {"1.234.567.890,00", "1234567890,00"},
                                  {"19.727.500.000.300,00", "19727500000300,00"},
                                  {"12,50", "12,50"},
                                  {"", ""}});
    // Only the first comma becomes the decimal point, so "1,2,3" gives "1.2,3" and the malformed
    // rest stays visible. The thousands point of "1.234,56" is gone from the result.
    conferir(Valor_SQL, {{"1.234,56", "1234.56"}, {"0,50", "0.50"}, {"12", "12"}, {"", ""}, {"1,2,3", "1.2,3"}});
    // The path of a screen amount into SQL loses every separator of a two-decimal amount,
    // even past one billion, and a text with two points below 12 characters.
    for (const auto &[tela, sql] : {std::pair{"1.234.567,89", "1234567.89"},
                                    std::pair{"1.234.567.890,00", "1234567890.00"},
                                    std::pair{"1.234.567", "1234567"},
                                    std::pair{"-0,50", "-0.50"}})
        EXPECT_EQ(Valor_SQL(Tirar_Pontos_Valor(QString::fromUtf8(tela))), QString::fromUtf8(sql)) << tela;
    // Whatever an amount shows, it reads back as itself: a billion or a trillion is never 0,00.
    for (const Currency v : {Currency::fromCents(123456789012), Currency::fromCents(1972750000030000), Currency::fromCents(-99999999999)})
        EXPECT_EQ(Texto_Para_Moeda(v.formatQ(2)), v) << v.format();
}

TEST(Funcoes, ENumeroAceitaUmPontoSoEConversaoEstrita) {
    const std::pair<const char *, bool> casos[] = {
        {"1.234,56", true}, {"1.234.567,89", false}, {"", false}, {"abc", false}, {"12,5", true},
        {"-0,50", true}, {" 7 ", true}, {",5", true}, {"1,2,3", false}, {"R$ 1,00", false},
        {"1e3", false}, {"99999999999999999999", false}, {"-", false}, {"1 2", false},
        {"12.50", true},  // the point is taken for thousands: 1250
    };
    // Two points make a text no number here, though "1.234.567,89" is a valid screen amount.
    // Callers have to take the points out first, as the round trip in the next test does. Twenty
    // nines are refused although they are all digits.
    for (const auto &[texto, numero] : casos) EXPECT_EQ(E_Numero(QString::fromUtf8(texto)), numero) << texto;
}

TEST(Funcoes, TextoDeTelaParaMoeda) {
    // The expected numbers are raw values in ten-thousandths: "12,50" is 12.50 x 10000 = 125000.
    // An empty optional means the text must be refused, which is different from reading it as
    // zero.
    const std::pair<const char *, std::optional<std::int64_t>> casos[] = {
        {"1.234.567,89", 12345678900}, {"12,50", 125000}, {"-1.234,56", -12345600}, {"0,5", 5000},
        {"1.234,567", 12345670},  // a weight
        {"0,00005", 1},           // a fifth decimal rounds half away from zero
        {"abc", std::nullopt}, {"", std::nullopt}, {"R$ 12,50", std::nullopt},
        {"12.50.00", 1250000000},            // every point is taken for thousands, as one always was
        {"1.234.567.890,00", 12345678900000},  // past one billion too
    };
    for (const auto &[texto, raw] : casos) {
        const auto v = Texto_Para_Moeda(QString::fromUtf8(texto));
        // Has to be fatal: when a value is expected and none came, going on would read an empty
        // optional.
        ASSERT_EQ(v.has_value(), raw.has_value()) << texto;
        if (raw) {
            EXPECT_EQ(v->raw(), *raw) << texto;
        }
    }
    // What the screens show comes back to the same money.
    for (std::int64_t cents : {0LL, 1LL, 99LL, 100LL, 123456LL, -123456LL, 99999999999LL, -99999999999LL}) {
        const Currency c = Currency::fromCents(cents);
        EXPECT_EQ(Texto_Para_Moeda(c.formatQ()), c) << c.format();
        // An amount such as 999.999.999,99 has two points, which E_Numero refuses, so the points
        // are removed before asking.
        EXPECT_TRUE(E_Numero(Tirar_Pontos_Valor(c.formatQ()))) << c.format();
    }
    const Currency peso = Currency::fromRaw(12345670);  // 1.234,567 kg
    // Raw 12345670 is 1234.567 with a zero as fourth decimal, so the three decimals of a weight
    // lose nothing and the value compares equal.
    EXPECT_EQ(Texto_Para_Moeda(QString::fromStdString(peso.formatWeight())), peso);
}

TEST(Funcoes, AspasVirgulasEPontos) {
    conferir(Ponto_Para_Virgula, {{"1.234.5", "1,234,5"}, {"", ""}});
    conferir(Virgula_Para_Ponto, {{"1,234,5", "1.234.5"}});
    // Every quote is doubled, including ones already doubled: two become four. Applying it twice
    // to the same text therefore changes the data.
    conferir(Escapar_Aspas, {{"Joana D'Arc", "Joana D''Arc"}, {"''", "''''"}, {"sem", "sem"}});
    conferir(Tirar_Aspas, {{"''Pão' d'água'", "Pão dágua"}, {"'", ""}, {"", ""}});
    // Asterisk, single quote, backtick and comma each become a space; double quotes are kept.
    conferir(Trocar_Caracteres_Especiais, {{"a*b'c`d,e", "a b c d e"}, {"X-Burger \"top\"", "X-Burger \"top\""}});
}

TEST(Funcoes, AcentosSaemSemMudarOComprimento) {
    conferir(Tirar_Acentos, {{"Feijão à moda", "Feijao a moda"},
                             {"àâêôûãõáéíóúçüÀÂÊÔÛÃÕÁÉÍÓÚÇÜ", "aaeouaoaeioucuAAEOUAOAEIOUCU"},
                             {"èìòùîñÈ", "èìòùîñÈ"},  // outside the table: unchanged
                             {"", ""}});
    // Besides the accents, double and single quotes, backticks, commas and the ordinal signs each
    // become one space. That is why gaps widen: a quote, a comma and the space after them leave
    // three spaces between "A" and "n".
    conferir(Tirar_Acentos_Especiais, {{"Rua \"A\", nº 5, 1ª", "Rua  A   n  5  1 "},
                                       {"Coração d'`ÁGUA`", "Coracao d  AGUA "}});
    for (const char *t : {"Feijão à moda", "Rua \"A\", nº 5", "ÇÃO"}) {
        // Decoded before measuring, because an accented letter takes two bytes in UTF-8 but one
        // QChar, and size counts QChars.
        const QString s = QString::fromUtf8(t);
        // Each character is replaced by exactly one other and never removed, so text already laid
        // out in columns keeps its alignment.
        EXPECT_EQ(Tirar_Acentos(s).size(), s.size());
        EXPECT_EQ(Tirar_Acentos_Especiais(s).size(), s.size());
    }
}

TEST(Funcoes, MaiusculasLevantamAsLetrasAcentuadas) {
    // The third line's accented letters are the same set that Tirar_Acentos knows; digits, signs
    // and spaces pass through unchanged.
    conferir(Maiusculas, {{"terça-feira", "TERÇA-FEIRA"},
                          {"sábado", "SÁBADO"},
                          {"joão da conceição", "JOÃO DA CONCEIÇÃO"},
                          {"àâêôûãõáéíóúçü", "ÀÂÊÔÛÃÕÁÉÍÓÚÇÜ"},
                          {"R$ 12,50 x2", "R$ 12,50 X2"},
                          {"", ""}});
}

TEST(Funcoes, AlinhamentoEmColunasFixas) {
    // Both results always have exactly largura units, and zero or a negative width gives an empty
    // text. The emoji takes two units: at width 3 only half of it would fit after "ab", so the
    // whole pair is dropped and a space fills the column.
    const struct {
        const char *texto;
        int largura;
        const char *esquerda;
        const char *direita;
    } casos[] = {
        {"12,50", 8, "12,50   ", "   12,50"},
        {"REFRIGERANTE LATA", 10, "REFRIGERAN", "REFRIGERAN"},  // too long: both keep the beginning
        {"Açaí", 6, "Açaí  ", "  Açaí"},                         // characters, not bytes
        {"", 3, "   ", "   "},
        {"abc", 0, "", ""},
        {"abc", -5, "", ""},
        {"ab\U0001F600", 3, "ab ", " ab"},                       // a surrogate pair is never split
    };
    for (const auto &c : casos) {
        EXPECT_EQ(Alinhar_Esquerda(QString::fromUtf8(c.texto), c.largura), QString::fromUtf8(c.esquerda)) << c.texto;
        EXPECT_EQ(Alinhar_Direita(QString::fromUtf8(c.texto), c.largura), QString::fromUtf8(c.direita)) << c.texto;
    }
    // Item lines of the 40- and 32-column receipts.
    const QString item = QStringLiteral("2x PIZZA GRANDE CALABRESA COM BORDA");
    // The item is cut to 30 characters, ending in the space after COM, and the eight characters of
    // the price get two spaces in front: 30 + 10 = 40. Cutting the item is what keeps the price in
    // its column.
    const QString linha40 = Alinhar_Esquerda(item, 30) + Alinhar_Direita(QStringLiteral("1.234,50"), 10);
    EXPECT_EQ(linha40, QStringLiteral("2x PIZZA GRANDE CALABRESA COM   1.234,50"));
    EXPECT_EQ(linha40.size(), 40);
    const QString linha32 = Alinhar_Esquerda(item, 22) + Alinhar_Direita(QStringLiteral("1.234,50"), 10);
    EXPECT_EQ(linha32, QStringLiteral("2x PIZZA GRANDE CALABR  1.234,50"));
    EXPECT_EQ(linha32.size(), 32);
    // A null QString is padded like an empty one.
    EXPECT_EQ(Alinhar_Esquerda(QString(), 40), QString(40, u' '));
}

TEST(Funcoes, QuebraEmColunasNaoPerdeTexto) {
    const QString cr(QChar(13)), lf(QChar(10));
    // CR and LF both end a line, empty lines vanish and spaces at a line's end are trimmed. Words
    // move whole when they fit: "REFRIGERANTE LATA 350ML" fills the 23 columns exactly. Only a
    // word longer than the width is cut, as ABCDEFGHIJ into ABCD, EFGH and IJ at width 4. A text
    // of spaces or a width of 0 gives no lines.
    const struct {
        QString texto;
        int largura;
        QStringList linhas;
    } casos[] = {
        // A counter pizza: size, flavours and border each on its line.
        {QStringLiteral("PIZZA MEDIA") + cr + QStringLiteral("MUSSARELA ") + cr + QStringLiteral("CALABRESA (+CATUPIRY)"), 23,
         {QStringLiteral("PIZZA MEDIA"), QStringLiteral("MUSSARELA"), QStringLiteral("CALABRESA (+CATUPIRY)")}},
        {QStringLiteral("PIZZA") + cr + lf + cr + QStringLiteral("OBS: SEM SAL") + cr, 23, {QStringLiteral("PIZZA"), QStringLiteral("OBS: SEM SAL")}},
        {QStringLiteral("REFRIGERANTE LATA 350ML GUARANA"), 23, {QStringLiteral("REFRIGERANTE LATA 350ML"), QStringLiteral("GUARANA")}},
        {QStringLiteral("ABCDEFGHIJ KL"), 4, {QStringLiteral("ABCD"), QStringLiteral("EFGH"), QStringLiteral("IJ"), QStringLiteral("KL")}},
        {QStringLiteral("ab\U0001F600c"), 3, {QStringLiteral("ab"), QStringLiteral("\U0001F600c")}},  // a pair is never split
        {QStringLiteral("SUCO"), 23, {QStringLiteral("SUCO")}},
        {QStringLiteral("   "), 23, {}},
        {QStringLiteral("SUCO"), 0, {}},
    };
    for (const auto &c : casos) EXPECT_EQ(Quebrar_Em_Colunas(c.texto, c.largura), c.linhas) << c.texto.toStdString();
}

TEST(Funcoes, RepeticaoEBits) {
    EXPECT_EQ(Repetir_Texto(QStringLiteral("*"), 4), QStringLiteral("****"));
    EXPECT_EQ(Repetir_Texto(QStringLiteral("-="), 3), QStringLiteral("-=-=-="));
    EXPECT_EQ(Repetir_Texto(QStringLiteral("ab"), 0), QString());
    EXPECT_EQ(Repetir_Texto(QStringLiteral("ab"), -1), QString());
    // True only when every bit of the second argument is set in the first: 7 holds both 4 and 1,
    // while 4 lacks the 1. Zero asks for nothing and is always met. The last two cases include the
    // sign bit, so the whole 64-bit value has to be compared.
    EXPECT_TRUE(Tem_Bits(7, 5));
    EXPECT_FALSE(Tem_Bits(4, 5));
    EXPECT_TRUE(Tem_Bits(4, 0));
    EXPECT_TRUE(Tem_Bits(-1, INT64_MAX));
    EXPECT_FALSE(Tem_Bits(INT64_MAX, -1));
}

TEST(Funcoes, DatasValidas) {
    // Day and month may have one or two digits and outer spaces are ignored, but the separator
    // must be a slash and nothing may follow the year. Century years follow the Gregorian rule:
    // 1900 has no 29 February, 2000 has one. An unfilled input mask, "  /  /    ", is invalid.
    const std::pair<const char *, bool> casos[] = {
        {"31/02/2024", false}, {"29/02/2023", false}, {"29/02/2024", true}, {"29/02/1900", false},
        {"29/02/2000", true}, {"1/2/2024", true}, {" 15/02/2024 ", true}, {"31/12/9999", true},
        {"00/01/2024", false}, {"01/13/2024", false}, {"01/00/2024", false}, {"01/01/0000", false},
        {"", false}, {"  /  /    ", false}, {"15/02/", false}, {"15/02", false}, {"2024-02-15", false},
        {"15.02.2024", false}, {"15/02/2024 10:00", false}, {"15/02/20245", false}, {"015/02/2024", false},
        {"ab/cd/efgh", false}, {"-1/02/2024", false}, {"\u0661\u0665/02/2024", false},
    };
    for (const auto &[texto, valida] : casos) EXPECT_EQ(Data_Valida(QString::fromUtf8(texto)), valida) << texto;
    EXPECT_EQ(Texto_Para_Data(QStringLiteral("29/02/2024")), QDate(2024, 2, 29));
    // Day comes before month: this is 7 March, not 3 July.
    EXPECT_EQ(Texto_Para_Data(QStringLiteral("7/3/2025")), QDate(2025, 3, 7));
}

TEST(Funcoes, AnoDeDoisDigitosNaJanelaDeCinquentaAnos) {
    // The current year is passed in so the results don't depend on the clock. A two-digit year
    // lands between 50 years back and 49 ahead: in 2026, 99 can't be 2099, 73 years ahead, so it
    // is 1999. In 2060, 00 means 2100, and 29 February is refused rather than moved to another
    // century.
    const struct {
        const char *texto;
        int anoAtual;
        QDate esperada;
    } casos[] = {
        {"29/02/00", 2026, QDate(2000, 2, 29)},
        {"01/01/26", 2026, QDate(2026, 1, 1)},
        {"01/01/75", 2026, QDate(2075, 1, 1)},  // up to 49 years ahead
        {"01/01/76", 2026, QDate(1976, 1, 1)},  // 50 years back
        {"31/12/99", 2026, QDate(1999, 12, 31)},
        {"1/1/5", 2026, QDate(2005, 1, 1)},
        {"01/01/49", 2000, QDate(2049, 1, 1)},
        {"01/01/50", 2000, QDate(1950, 1, 1)},
        {"29/02/00", 2060, QDate()},             // 2100 is not a leap year
        {"15/03/124", 2026, QDate(124, 3, 15)},  // three or four digits are the year as written
    };
    for (const auto &c : casos) {
        const auto d = Texto_Para_Data(QString::fromUtf8(c.texto), c.anoAtual);
        // A refused text becomes a null QDate, which is how the table marks it.
        EXPECT_EQ(d.value_or(QDate()), c.esperada) << c.texto << " em " << c.anoAtual;
    }
    const int ano = QDate::currentDate().year();
    // Without a year argument the present one is used. The padding to two digits keeps the text in
    // two-digit form in years such as 2105, which would otherwise give a single 5.
    EXPECT_EQ(Texto_Para_Data(QStringLiteral("10/05/%1").arg(ano % 100, 2, 10, QChar(u'0'))), QDate(ano, 5, 10));
}

TEST(Funcoes, HorasValidas) {
    // Seconds may be left out, but a colon promises another part, so "12:30:" fails. Each part has
    // at most two digits, and 24:00 is not accepted as the end of a day.
    const std::pair<const char *, bool> casos[] = {
        {"00:10:00", true}, {"23:59", true}, {"23:59:59", true}, {"7:5", true}, {" 12:30 ", true},
        {"24:00", false}, {"12:60", false}, {"12:30:60", false}, {"", false}, {"12", false},
        {"12:", false}, {"12:30:", false}, {"ab:cd", false}, {"  :  ", false}, {"12:30:00.000", false},
        {"123:00", false}, {"-1:00", false}, {"12h30", false},
    };
    for (const auto &[texto, valida] : casos) EXPECT_EQ(Hora_Valida(QString::fromUtf8(texto)), valida) << texto;
    EXPECT_EQ(Texto_Para_Hora(QStringLiteral("9:05")), QTime(9, 5));
    EXPECT_EQ(Texto_Para_Hora(QStringLiteral("23:59:58")), QTime(23, 59, 58));
}

TEST(Funcoes, UltimoDiaDoMesOuVazioQuandoMesOuAnoNaoValem) {
    // The day given is never checked, only replaced, so 99/01/2024 still gives 31/01/2024. Month
    // and year must be valid: month 13, month 0, year 0 or a missing year gives an empty text,
    // which callers have to expect.
    conferir(Ultimo_Dia_Mes, {{"15/02/2024", "29/02/2024"},
                              {"10/04/2023", "30/04/2023"},
                              {"01/02/2023", "28/02/2023"},
                              {"01/02/1900", "28/02/1900"},
                              {"31/12/2024", "31/12/2024"},
                              {"99/01/2024", "31/01/2024"},  // only the day is replaced
                              {"05/13/2024", ""},
                              {"05/00/2024", ""},
                              {"05/02/0000", ""},
                              {"05/02", ""},
                              {"abc", ""},
                              {"", ""}});
}

} // namespace
