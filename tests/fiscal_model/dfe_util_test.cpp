// Access keys, numeric codes, the number checks of export, drawback, RECOPI and NVE, the CSRT
// hash and the municipality table lookups.

#include "fiscal_model/dfe_exception.h"
#include "fiscal_model/dfe_util.h"
#include "fiscal_model/fiscal_utils.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {

// Reference check digit written here from the published rule, independent of the code under
// test: weights run from the rightmost digit upwards between first and last, restarting at first.
int DigitoMod11(const std::string &digitos, int primeiro, int ultimo) {
    int soma = 0, peso = primeiro;
    for (auto it = digitos.rbegin(); it != digitos.rend(); ++it) {
        soma += (*it - '0') * peso;
        peso = peso == ultimo ? primeiro : peso + 1;
    }
    const int r = soma % 11;
    return r < 2 ? 0 : 11 - r;
}

std::string DoisDigitos(int n) {
    n = ((n % 100) + 100) % 100;
    return std::string(1, static_cast<char>('0' + n / 10)) + static_cast<char>('0' + n % 10);
}

int AnoAtual() { return QDate::currentDate().year() % 100; }

// The forbidden numeric codes of eight digits, as the national standard lists them.
const std::set<int> kProibidos8 = {0,        11111111, 22222222, 33333333, 44444444, 55555555, 66666666,
                                   77777777, 88888888, 99999999, 12345678, 23456789, 34567890, 45678901,
                                   56789012, 67890123, 78901234, 89012345, 90123456, 1234567};

// ---- access keys ---------------------------------------------------------------------------

struct CasoChave {
    const char *caso;
    int uf;
    int ano, mes, dia;
    const char *documento;
    int serie, numero, tpEmis, codigo, modelo, digitoExtra;
    const char *esperada;
};

TEST(GerarChaveAcesso, BuildsTheKeysOfTheNationalStandard) {
    const CasoChave casos[] = {
        // The worked example of the taxpayer's manual: weighted sum 644, remainder 6, digit 5.
        {"manual do contribuinte", 52, 2006, 4, 10, "33.009.911/0025-06", 12, 780, 0, 26730161, 55, -1,
         "52060433009911002506550120000007800267301615"},
        // An NFC-e of SP with the CNPJ written with its dots, slash and dash.
        {"NFC-e SP, CNPJ formatado", 35, 2024, 3, 15, "11.222.333/0001-81", 1, 123, 1, 87654321, 65, -1,
         "35240311222333000181650010000001231876543214"},
        {"resto 0 dá dígito 0", 35, 2024, 3, 1, "11222333000181", 1, 123, 1, 10000002, 65, -1,
         "35240311222333000181650010000001231100000020"},
        {"resto 1 dá dígito 0", 35, 2024, 3, 31, "11222333000181", 1, 123, 1, 10000008, 65, -1,
         "35240311222333000181650010000001231100000080"},
        // A person issuing with a CPF: three zeros in front of the eleven digits.
        {"emitente CPF", 31, 2025, 1, 2, "123.456.789-09", 920, 4567, 1, 33445566, 55, -1,
         "31250100012345678909559200000045671334455667"},
        // With a site digit the code takes seven positions.
        {"dígito de sítio", 43, 2024, 12, 24, "11222333000181", 1, 10, 1, 1234567, 55, 9,
         "43241211222333000181550010000000101912345671"},
        // A code below -1 counts as zero.
        {"código -5", 35, 2024, 3, 15, "11222333000181", 1, 123, 1, -5, 65, -1,
         "35240311222333000181650010000001231000000002"},
        // A document longer than 14 digits keeps its leftmost 14.
        {"documento longo", 35, 2024, 3, 15, "11.222.333/0001-81-999", 1, 123, 1, 87654321, 65, -1,
         "35240311222333000181650010000001231876543214"},
    };
    for (const auto &c : casos) {
        const std::string chave =
            GerarChaveAcesso(c.uf, TDataHora::DataHora(c.ano, c.mes, c.dia, 23, 59, 59), c.documento, c.serie,
                             c.numero, c.tpEmis, c.codigo, c.modelo, c.digitoExtra);
        EXPECT_EQ(chave, c.esperada) << c.caso;
        EXPECT_EQ(DigitoMod11(chave.substr(0, 43), 2, 9), chave[43] - '0') << c.caso;
    }
}

TEST(GerarChaveAcesso, KeepsTheLeftmostDigitsOfWiderParts) {
    // Series 1234 keeps "123"; a ten-digit number keeps its first nine.
    const std::string chave = GerarChaveAcesso(35, TDataHora::Data(2024, 3, 15), "11222333000181", 1234,
                                               1234567890, 1, 87654321, 65);
    ASSERT_EQ(chave.size(), 44u);
    EXPECT_EQ(chave.substr(22, 3), "123");
    EXPECT_EQ(chave.substr(25, 9), "123456789");
    EXPECT_EQ(DigitoMod11(chave.substr(0, 43), 2, 9), chave[43] - '0');
}

TEST(GerarChaveAcesso, DrawsTheCodeWhenNoneIsGiven) {
    for (int codigo : {0, -1}) {
        std::set<std::string> codigos;
        for (int i = 0; i < 200; ++i) {
            const std::string chave =
                GerarChaveAcesso(35, TDataHora::Data(2024, 3, 15), "11222333000181", 1, 123, 1, codigo, 65);
            ASSERT_EQ(chave.size(), 44u);
            EXPECT_TRUE(ValidarChaveAcesso(chave)) << chave;
            const int sorteado = CodigoNumericoDaChave(chave);
            EXPECT_TRUE(CodigoNumericoValido(sorteado, 123, 8)) << chave;
            codigos.insert(chave.substr(35, 8));
        }
        // A drawn code, not one fixed value.
        EXPECT_GT(codigos.size(), 150u) << "código " << codigo;
    }
}

// ---- numeric codes ---------------------------------------------------------------------------

TEST(GerarCodigoNumerico, NeverDrawsAForbiddenCodeOrTheNotesNumber) {
    const int numero = 1500;
    for (int i = 0; i < 20000; ++i) {
        const int c = GerarCodigoNumerico(numero, 8);
        ASSERT_GE(c, 0);
        ASSERT_LE(c, 99999998);
        ASSERT_NE(c, numero);
        ASSERT_EQ(kProibidos8.count(c), 0u) << c;
    }
    for (int i = 0; i < 5000; ++i) {
        const int c = GerarCodigoNumerico(4321, 7);
        ASSERT_GE(c, 0);
        ASSERT_LE(c, 9999998);
        ASSERT_TRUE(CodigoNumericoValido(c, 4321, 7)) << c;
    }
}

TEST(GerarCodigoNumerico, CoversItsRangeAndSkipsTheNumber) {
    // Two digits: 0 to 98, the note's number never; every other value shows up.
    std::set<int> vistos;
    for (int i = 0; i < 20000; ++i) {
        const int c = GerarCodigoNumerico(42, 2);
        ASSERT_GE(c, 0);
        ASSERT_LE(c, 98);
        ASSERT_NE(c, 42);
        vistos.insert(c);
    }
    EXPECT_EQ(vistos.size(), 98u);
    EXPECT_THROW(GerarCodigoNumerico(1, 0), std::invalid_argument);
    EXPECT_THROW(GerarCodigoNumerico(1, 10), std::invalid_argument);
}

// ---- number checks ---------------------------------------------------------------------------

TEST(NumeroREValido, AcceptsEmptyZerosAndNumbersOfTheseYears) {
    const int yy = AnoAtual();
    struct {
        std::string numero;
        bool valido;
    } casos[] = {
        {"", true},
        {"000000000000", true},
        {DoisDigitos(yy) + "1234567001", true},
        {DoisDigitos(yy - 1) + "1234567999", true},
        {DoisDigitos(yy + 1) + "0000000100", true},
        {DoisDigitos(yy + 2) + "1234567001", false},
        {DoisDigitos(yy - 2) + "1234567001", false},
        {DoisDigitos(yy) + "1234567000", false},
        {DoisDigitos(yy) + "123456700", false},
        {DoisDigitos(yy) + "12345670011", false},
        {DoisDigitos(yy) + "12345A7001", false},
        {" " + DoisDigitos(yy) + "1234567001", false},
        {"00000000000", false},
    };
    for (const auto &c : casos) EXPECT_EQ(NumeroREValido(c.numero), c.valido) << "[" << c.numero << "]";
}

TEST(NumeroDrawbackValido, ChecksYearAndCheckDigit) {
    const int yy = AnoAtual();
    auto numero = [](int ano, const std::string &meio) {
        const std::string oito = DoisDigitos(ano) + meio;
        return oito + std::to_string(DigitoMod11(oito, 2, 9));
    };
    const std::string bom = numero(yy, "123456");
    std::string digitoErrado = bom;
    digitoErrado[8] = static_cast<char>('0' + (bom[8] - '0' + 1) % 10);

    struct {
        std::string numero;
        bool valido;
    } casos[] = {
        {bom, true},
        {numero(yy - 2, "000017"), true},
        {numero(yy + 2, "987654"), true},
        {numero(yy + 3, "123456"), false},
        {numero(yy - 3, "123456"), false},
        {digitoErrado, false},
        // Eleven digits are judged by their last nine; punctuation is ignored.
        {"20" + bom, true},
        {"99" + bom, true},
        {"99" + digitoErrado, false},
        {bom.substr(0, 2) + "." + bom.substr(2, 3) + "." + bom.substr(5), true},
        {bom.substr(0, 8), false},
        {"0" + bom, false},
        {"", false},
    };
    for (const auto &c : casos) EXPECT_EQ(NumeroDrawbackValido(c.numero), c.valido) << "[" << c.numero << "]";
}

TEST(NumeroRECOPIValido, ChecksBothCheckDigits) {
    auto numero = [](const std::string &dezoito) {
        std::string n = dezoito + std::to_string(DigitoMod11(dezoito, 1, 18));
        return n + std::to_string(DigitoMod11(n, 1, 19));
    };
    const std::string bom = numero("201210301423531234");
    const std::string outro = numero("202406150931009999");
    std::string primeiroErrado = bom;
    primeiroErrado[18] = static_cast<char>('0' + (bom[18] - '0' + 1) % 10);
    std::string segundoErrado = bom;
    segundoErrado[19] = static_cast<char>('0' + (bom[19] - '0' + 1) % 10);

    EXPECT_TRUE(NumeroRECOPIValido(bom)) << bom;
    EXPECT_TRUE(NumeroRECOPIValido(outro)) << outro;
    EXPECT_TRUE(NumeroRECOPIValido(bom.substr(0, 8) + "-" + bom.substr(8))) << "punctuation is dropped";
    EXPECT_FALSE(NumeroRECOPIValido(primeiroErrado));
    EXPECT_FALSE(NumeroRECOPIValido(segundoErrado));
    EXPECT_FALSE(NumeroRECOPIValido(bom.substr(0, 19)));
    EXPECT_FALSE(NumeroRECOPIValido(bom + "0"));
    EXPECT_FALSE(NumeroRECOPIValido(""));
}

TEST(NVEValido, TwoLettersAndFourDigits) {
    EXPECT_TRUE(NVEValido("AA0001"));
    EXPECT_TRUE(NVEValido("zb9999"));
    EXPECT_FALSE(NVEValido("A10001"));
    EXPECT_FALSE(NVEValido("AA001"));
    EXPECT_FALSE(NVEValido("AA00012"));
    EXPECT_FALSE(NVEValido("AA00X1"));
    EXPECT_FALSE(NVEValido("ÁA0001"));
    EXPECT_FALSE(NVEValido(""));
}

// ---- CSRT hash -------------------------------------------------------------------------------

TEST(CalcularHashCSRT, Sha1OfCsrtAndKeyInBase64) {
    // The technical note's example code and key; the digest checked with the openssl command.
    EXPECT_EQ(CalcularHashCSRT("G8063VRTNDMO886SFNK5LDUDEI24XJ22YIPO", "41180678393592000146558900000006041028190697"),
              "aWv6LeEM4X6u4+qBI2OYZ8grigw=");
    // Letters outside ASCII go in as their single Windows-1252 byte, not as UTF-8.
    EXPECT_EQ(CalcularHashCSRT("ABCçãO", "35240311222333000181650010000001231876543214"),
              "Q9yPdx+CHQ+zaw9yUv2jyAYyOwk=");
    EXPECT_EQ(CalcularHashCSRT("", "").size(), 28u);
}

// ---- municipality table ----------------------------------------------------------------------

class TabelaMunicipios : public ::testing::Test {
protected:
    void Gravar(const QByteArray &conteudo) {
        QFile f(QDir(pasta.path()).filePath(QString::fromUtf8(kArquivoMunicipios.data(),
                                                              static_cast<qsizetype>(kArquivoMunicipios.size()))));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(conteudo);
    }
    std::string Pasta() const { return pasta.path().toStdString(); }

    QTemporaryDir pasta;
};

TEST_F(TabelaMunicipios, FindsStateAndNameByCode) {
    Gravar("\xEF\xBB\xBF"
           "3550308,SP,São Paulo\r\n"
           "3304557, RJ , Rio de Janeiro\r\n"
           "\r\n"
           "5300108,DF,Brasília\n"
           "3550308,SP,Duplicado\n"
           "9912345,XX,Fora dos estados\n");
    struct {
        int codigo;
        const char *uf;
        const char *nome;
    } casos[] = {
        {3550308, "SP", "São Paulo"},       // the first of two lines with the code
        {3304557, "RJ", "Rio de Janeiro"},  // blanks around the fields are dropped
        {5300108, "DF", "Brasília"},
        {3550309, "", ""},                  // not in the table
        {9912345, "", ""},                  // 99 is no state code, whatever the file says
        {35, "", ""},
        {-3550308, "", ""},
    };
    for (const auto &c : casos) {
        std::string uf = "MG", nome = "Anterior";
        BuscarMunicipioPorCodigo(c.codigo, uf, Pasta(), nome, true);
        EXPECT_EQ(uf, c.uf) << c.codigo;
        EXPECT_EQ(nome, c.nome) << c.codigo;
    }
}

TEST_F(TabelaMunicipios, FindsCodeByNameAndState) {
    Gravar("3550308,SP,São Paulo\n2927408,BA,Salvador\n4314902,RS,Porto Alegre\n");
    EXPECT_EQ(BuscarCodigoMunicipio("São Paulo", "SP", Pasta()), 3550308);
    EXPECT_EQ(BuscarCodigoMunicipio("SÃO PAULO", "SP", Pasta()), 3550308);
    EXPECT_EQ(BuscarCodigoMunicipio(" porto alegre ", "RS", Pasta()), 4314902);
    EXPECT_EQ(BuscarCodigoMunicipio("Salvador", "SP", Pasta()), 0);
    EXPECT_EQ(BuscarCodigoMunicipio("Campinas", "SP", Pasta()), 0);
}

TEST_F(TabelaMunicipios, ReadsAWindows1252File) {
    Gravar("3550308,SP,S\xE3o Paulo\n");
    std::string uf, nome;
    BuscarMunicipioPorCodigo(3550308, uf, Pasta(), nome, true);
    EXPECT_EQ(uf, "SP");
    EXPECT_EQ(nome, "São Paulo");
}

TEST_F(TabelaMunicipios, MissingFileLeavesBothEmpty) {
    std::string uf = "SP", nome = "X";
    BuscarMunicipioPorCodigo(3550308, uf, Pasta(), nome, true);
    EXPECT_EQ(uf, "");
    EXPECT_EQ(nome, "");
    EXPECT_EQ(BuscarCodigoMunicipio("São Paulo", "SP", Pasta()), 0);
}

TEST_F(TabelaMunicipios, ABrokenTableRaisesOnlyWhenAsked) {
    Gravar("3550308,SP,São Paulo\nnão é uma linha\n");
    std::string uf = "SP", nome = "X";
    try {
        BuscarMunicipioPorCodigo(3550308, uf, Pasta(), nome, true);
        ADD_FAILURE() << "sem erro";
    } catch (const EZARuDFeException &e) {
        EXPECT_NE(std::string(e.what()).find("Linha 2"), std::string::npos) << e.what();
    }
    EXPECT_EQ(uf, "");
    EXPECT_NO_THROW(BuscarMunicipioPorCodigo(3550308, uf, Pasta(), nome, false));
    EXPECT_EQ(uf, "");
    EXPECT_EQ(nome, "");
    EXPECT_EQ(BuscarCodigoMunicipio("São Paulo", "SP", Pasta()), 0);
}

TEST_F(TabelaMunicipios, BlankFolderMeansTheProgramFolder) {
    Gravar("2611606,PE,Recife\n");
    const QByteArray antes = qgetenv("VELKARO_HOME");
    qputenv("VELKARO_HOME", pasta.path().toLocal8Bit());
    std::string uf, nome;
    BuscarMunicipioPorCodigo(2611606, uf, "  ", nome, true);
    const int codigo = BuscarCodigoMunicipio("Recife", "PE", "");
    if (antes.isEmpty())
        qunsetenv("VELKARO_HOME");
    else
        qputenv("VELKARO_HOME", antes);
    EXPECT_EQ(uf, "PE");
    EXPECT_EQ(nome, "Recife");
    EXPECT_EQ(codigo, 2611606);
}

} // namespace
