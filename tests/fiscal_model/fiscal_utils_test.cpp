// States, codes, registrations, access keys, time zones and the element text filter.

#include "fiscal_model/fiscal_utils.h"

#include <cstdlib>
#include <ctime>

#include <gtest/gtest.h>

#include "fiscal_model/cp1252.h"
#include "fiscal_model/dfe_exception.h"

namespace {

TDataHora DH(int a, int m, int d, int h = 0, int n = 0, int s = 0) { return TDataHora::DataHora(a, m, d, h, n, s); }

// Key with a valid check digit from its first 43 digits.
std::string Chave(const std::string &corpo43) {
    int dv = 0;
    EXPECT_TRUE(DigitoChaveAcesso(dv, corpo43));
    return corpo43 + std::to_string(dv);
}

// SP, 2024-05, CNPJ 11.222.333/0001-81, model 65, series 1, number 123, type 1, code 12345670.
const std::string kCorpoNFCe = "35" "2405" "11222333000181" "65" "001" "000000123" "1" "12345670";

class FusoTeste : public ::testing::Test {
protected:
    void SetUp() override {
        const char *tz = std::getenv("TZ");
        tzAntes_ = tz ? tz : "";
        tinhaTz_ = tz != nullptr;
        confAntes_.Assign(&TimeZoneConfGlobal());
    }
    void TearDown() override {
        if (tinhaTz_) setenv("TZ", tzAntes_.c_str(), 1);
        else unsetenv("TZ");
        tzset();
        TimeZoneConfGlobal().Assign(&confAntes_);
    }
    static void Fuso(const char *tz) {
        setenv("TZ", tz, 1);
        tzset();
    }
    std::string tzAntes_;
    bool tinhaTz_ = false;
    TTimeZoneConf confAntes_;
};

TEST(Estados, CodesAndAbbreviations) {
    struct Caso { int codigo; const char *uf; bool valido; };
    const Caso casos[] = {{35, "SP", true}, {12, "AC", true}, {53, "DF", true}, {17, "TO", true}, {90, "DF", true},
                          {91, "DF", true}, {99, "", false},  {0, "", false},   {10, "", false}};
    for (const auto &c : casos) {
        EXPECT_EQ(CodigoParaUF(c.codigo), c.uf) << c.codigo;
        EXPECT_EQ(CodigoUFValido(c.codigo), c.valido) << c.codigo;
    }
    for (const char *uf : {"AC", "AL", "AP", "AM", "BA", "CE", "DF", "ES", "GO", "MA", "MT", "MS", "MG", "PA",
                           "PB", "PR", "PE", "PI", "RJ", "RN", "RS", "RO", "RR", "SC", "SP", "SE", "TO", "EX"})
        EXPECT_TRUE(SiglaUFValida(uf)) << uf;
    for (const char *uf : {"sp", "", "XX", "S", "SPX"}) EXPECT_FALSE(SiglaUFValida(uf)) << uf;
}

TEST(Municipios, CheckDigitExceptionsAndAbroad) {
    struct Caso { int codigo; bool valido; };
    const Caso casos[] = {
        {3550308, true},  // São Paulo, by its check digit
        {3304557, true},  // Rio de Janeiro
        {5300108, true},  // Brasília
        {3550307, false}, // wrong check digit
        {9999999, true},  // abroad
        {2201919, true},  // exception list
        {5203962, true},  {2201910, false}, // first six digits of an exception, not listed
        {3500001, false}, // municipality part 0000
        {9900001, false}, // not a state
        {355030, false},  // six digits
    };
    for (const auto &c : casos) EXPECT_EQ(CodigoMunicipioValido(c.codigo), c.valido) << c.codigo;
}

TEST(Paises, TableAndCheckDigit) {
    EXPECT_EQ(ValidarCodigoPais(1058), 1);
    EXPECT_EQ(ValidarCodigoPais(132), 1);  // 0132, written with four digits
    EXPECT_EQ(ValidarCodigoPais(9970), 1);
    // 1237: 1*4 + 2*3 + 3*2 = 16, 16 mod 11 = 5, 11 - 5 = 6: 1236 fits, 1237 does not.
    EXPECT_EQ(ValidarCodigoPais(1236), 0);
    EXPECT_EQ(ValidarCodigoPais(1237), -1);
    // 1100: 4 + 3 = 7 ... r = 7, 11 - 7 = 4; 1104 fits. 2700: 8 + 21 = 29, r = 7.
    EXPECT_EQ(ValidarCodigoPais(1104), 0);
    // r of 0 or 1 admits only a last digit 0: 0000 -> r 0.
    EXPECT_EQ(ValidarCodigoPais(0), 0);
    EXPECT_EQ(ValidarCodigoPais(1), -1);
}

TEST(ItensServico, ListMembership) {
    struct Caso { int item; bool valido; };
    const Caso casos[] = {{101, true}, {108, true}, {109, false}, {201, true}, {301, false}, {302, true},
                          {714, false}, {716, true}, {1707, false}, {1724, true}, {4001, true}, {4002, false},
                          {0, false}};
    for (const auto &c : casos) EXPECT_EQ(ItemListaServicoValido(c.item), c.valido) << c.item;
}

TEST(Referenciadas, ModelsByLayoutVersion) {
    EXPECT_TRUE(ModeloNFReferenciadaValido(1, 3.10));
    EXPECT_FALSE(ModeloNFReferenciadaValido(2, 3.10));
    EXPECT_TRUE(ModeloNFReferenciadaValido(2, 4.00));
    EXPECT_FALSE(ModeloNFReferenciadaValido(55, 4.00));
}

TEST(Documentos, CnpjCpfSuframa) {
    EXPECT_TRUE(CNPJValido("11222333000181"));
    EXPECT_TRUE(CNPJValido("11.222.333/0001-81"));
    EXPECT_FALSE(CNPJValido("11222333000182"));
    EXPECT_FALSE(CNPJValido("1122233300018"));
    EXPECT_FALSE(CNPJValido("11222333000181x"));
    EXPECT_TRUE(CPFValido("52998224725"));
    EXPECT_TRUE(CPFValido("529.982.247-25"));
    EXPECT_FALSE(CPFValido("52998224726"));
    EXPECT_FALSE(CPFValido(""));
    EXPECT_TRUE(CNPJouCPFValido("529.982.247-25"));
    EXPECT_TRUE(CNPJouCPFValido("11.222.333/0001-81"));
    EXPECT_FALSE(CNPJouCPFValido("11.222.333/0001-80"));
    EXPECT_TRUE(AnoMesValido("2412"));
    EXPECT_FALSE(AnoMesValido("2413"));
    EXPECT_FALSE(AnoMesValido("2400"));
    EXPECT_FALSE(AnoMesValido("241"));
    EXPECT_TRUE(ApenasDigitos("0123"));
    EXPECT_FALSE(ApenasDigitos(""));
    EXPECT_FALSE(ApenasDigitos("12a"));
    // SUFRAMA: digits 1,0,1,2,3,4,5,6 with weights 9..2 make 86; the ninth character counts with
    // weight 1 and must equal 11 - (sum mod 11): 86 + 1 = 87, 87 mod 11 = 10, 11 - 10 = 1.
    EXPECT_TRUE(InscricaoSUFRAMAValida("101234561"));
    EXPECT_FALSE(InscricaoSUFRAMAValida("101234564"));
    EXPECT_FALSE(InscricaoSUFRAMAValida("1012345"));
    EXPECT_THROW(InscricaoSUFRAMAValida("10.123.456-3"), EConvertError);
    EXPECT_TRUE(InscricaoEstadualValida("110.042.490.114", "SP"));
    EXPECT_FALSE(InscricaoEstadualValida("110.042.490.115", "SP"));
}

TEST(ChaveAcesso, CheckAndParts) {
    const std::string chave = Chave(kCorpoNFCe);
    EXPECT_TRUE(ValidarChaveAcesso(chave));
    // Punctuation is ignored.
    std::string pontuada;
    for (size_t i = 0; i < chave.size(); ++i) {
        if (i && i % 4 == 0) pontuada += ' ';
        pontuada += chave[i];
    }
    EXPECT_TRUE(ValidarChaveAcesso("NFe " + pontuada));
    EXPECT_FALSE(ValidarChaveAcesso(chave.substr(0, 43)));
    EXPECT_FALSE(ValidarChaveAcesso(chave + "0"));
    std::string errada = chave;
    errada[43] = static_cast<char>('0' + (chave[43] - '0' + 1) % 10);
    EXPECT_FALSE(ValidarChaveAcesso(errada));
    EXPECT_FALSE(ValidarChaveAcesso(Chave("35" "2413" + kCorpoNFCe.substr(6))));  // month 13
    EXPECT_FALSE(ValidarChaveAcesso(Chave("99" + kCorpoNFCe.substr(2))));          // no such state
    EXPECT_FALSE(ValidarChaveAcesso(Chave("352405" "11222333000182" + kCorpoNFCe.substr(20))));  // CNPJ
    EXPECT_FALSE(ValidarChaveAcesso(""));
    EXPECT_FALSE(ValidarChaveAcesso("abc"));

    EXPECT_EQ(CodigoUFDaChave(chave), 35);
    EXPECT_EQ(ModeloDaChave(chave), "65");
    EXPECT_EQ(SerieDaChave(chave), 1);
    EXPECT_EQ(TipoEmissaoDaChave(chave), 1);
    EXPECT_EQ(CodigoNumericoDaChave(chave), 12345670);
    EXPECT_EQ(DigitoDaChave(chave), chave[43] - '0');
    EXPECT_EQ(CNPJCPFDaChave(chave), "11222333000181");
    EXPECT_EQ(DigitoDaChave(""), 0);
    EXPECT_EQ(CodigoUFDaChave("x"), 0);
    int dv = -1;
    EXPECT_FALSE(DigitoChaveAcesso(dv, "123"));
}

TEST(ChaveAcesso, PartsByModel) {
    // Model 55, series 920: issuer is a CPF in characters 10-20.
    const std::string cpf = Chave("35" "2405" "00052998224725" "55" "920" "000000001" "1" "87654321");
    EXPECT_EQ(CNPJCPFDaChave(cpf), "52998224725");
    EXPECT_TRUE(ValidarChaveAcesso(cpf));
    EXPECT_EQ(CodigoNumericoDaChave(cpf), 87654321);
    // Model 55 with emission type 3: CPF when character 30 is 2.
    const std::string tipo3 = Chave("35" "2405" "00052998224725" "55" "001" "000020001" "3" "87654321");
    EXPECT_EQ(CNPJCPFDaChave(tipo3), "52998224725");
    const std::string tipo3cnpj = Chave("35" "2405" "11222333000181" "55" "001" "000010001" "3" "87654321");
    EXPECT_EQ(CNPJCPFDaChave(tipo3cnpj), "11222333000181");
    // Model 59 (CF-e SAT): equipment number in 23-31, code in 38-43, no emission type.
    const std::string sat = Chave("35" "2405" "11222333000181" "59" "900001234" "000123" "987654");
    EXPECT_EQ(SerieDaChave(sat), 900001234);
    EXPECT_EQ(TipoEmissaoDaChave(sat), 0);
    EXPECT_EQ(CodigoNumericoDaChave(sat), 987654);
    // Model 66: code in 37-43.
    const std::string m66 = Chave("35" "2405" "11222333000181" "66" "001" "000000001" "1" "9" "7654321");
    EXPECT_EQ(CodigoNumericoDaChave(m66), 7654321);
    // Model 57 with type 3: CPF. Model 58 by series.
    EXPECT_EQ(CNPJCPFDaChave(Chave("35" "2405" "00052998224725" "57" "001" "000000001" "3" "12345678")).size(), 11u);
    EXPECT_EQ(CNPJCPFDaChave(Chave("35" "2405" "00052998224725" "58" "925" "000000001" "1" "12345678")).size(), 11u);
    EXPECT_EQ(CNPJCPFDaChave(Chave("35" "2405" "11222333000181" "58" "001" "000000001" "1" "12345678")).size(), 14u);
}

TEST(CodigoNumerico, ForbiddenValues) {
    EXPECT_FALSE(CodigoNumericoValido(12345678, 1, 8));
    EXPECT_FALSE(CodigoNumericoValido(1234567, 1, 8));   // 01234567
    EXPECT_FALSE(CodigoNumericoValido(0, 1, 8));
    EXPECT_FALSE(CodigoNumericoValido(99999999, 1, 8));
    EXPECT_TRUE(CodigoNumericoValido(12345679, 1, 8));
    EXPECT_FALSE(CodigoNumericoValido(1500, 1500, 8));
    EXPECT_FALSE(CodigoNumericoValido(123456, 1, 7));    // 0123456
    EXPECT_FALSE(CodigoNumericoValido(9012345, 1, 7));
    EXPECT_TRUE(CodigoNumericoValido(9012346, 1, 7));
}

TEST(HorarioDeVerao, CalendarRoutines) {
    EXPECT_EQ(DataPascoa(2018), TDataHora::Data(2018, 4, 1));
    EXPECT_EQ(DataPascoa(2019), TDataHora::Data(2019, 4, 21));
    EXPECT_EQ(DataPascoa(2012), TDataHora::Data(2012, 4, 8));
    EXPECT_EQ(DataCarnaval(2018), TDataHora::Data(2018, 2, 13));
    EXPECT_EQ(PrimeiroDomingoDoMes(2018, 11), TDataHora::Data(2018, 11, 4));
    EXPECT_EQ(TerceiroDomingoDoMes(2017, 10), TDataHora::Data(2017, 10, 15));
    EXPECT_EQ(InicioHorarioDeVerao(2017), TDataHora::Data(2017, 10, 15));
    EXPECT_EQ(InicioHorarioDeVerao(2018), TDataHora::Data(2018, 11, 4));
    EXPECT_TRUE(InicioHorarioDeVerao(2019).Vazia());
    EXPECT_EQ(FimHorarioDeVerao(2018), TDataHora::Data(2018, 2, 18));
    EXPECT_EQ(FimHorarioDeVerao(2019), TDataHora::Data(2019, 2, 17));
    // 2012: the third Sunday of February was carnival Sunday; the end moves a week.
    EXPECT_EQ(FimHorarioDeVerao(2012), TDataHora::Data(2012, 2, 26));
    EXPECT_TRUE(FimHorarioDeVerao(2020).Vazia());
}

TEST(HorarioDeVerao, PeriodsOfEveryYearOfTheRule) {
    // Start (third Sunday of October, first Sunday of November in 2018) and end (third Sunday of
    // February, a week later when that is carnival Sunday) as the decrees set them.
    struct Periodo { int ano; int mesInicio, diaInicio; int diaFim; };
    const Periodo periodos[] = {
        {2008, 10, 19, 15}, {2009, 10, 18, 21}, {2010, 10, 17, 20}, {2011, 10, 16, 26},
        {2012, 10, 21, 17}, {2013, 10, 20, 16}, {2014, 10, 19, 22}, {2015, 10, 18, 21},
        {2016, 10, 16, 19}, {2017, 10, 15, 18}, {2018, 11, 4, 17},
    };
    for (const auto &p : periodos) {
        EXPECT_EQ(InicioHorarioDeVerao(p.ano), TDataHora::Data(p.ano, p.mesInicio, p.diaInicio)) << p.ano;
        EXPECT_EQ(FimHorarioDeVerao(p.ano + 1), TDataHora::Data(p.ano + 1, 2, p.diaFim)) << p.ano + 1;
        const TDataHora inicio = TDataHora::Data(p.ano, p.mesInicio, p.diaInicio);
        const TDataHora fim = TDataHora::Data(p.ano + 1, 2, p.diaFim);
        EXPECT_FALSE(EmHorarioDeVerao("RS", inicio - 1.0 / 24)) << p.ano;
        EXPECT_TRUE(EmHorarioDeVerao("RS", inicio)) << p.ano;
        EXPECT_TRUE(EmHorarioDeVerao("RS", fim)) << p.ano;
        EXPECT_FALSE(EmHorarioDeVerao("RS", fim + 1.0 / 24)) << p.ano;
        EXPECT_EQ(FusoHorarioTabelaUF("GO", fim), "-02:00") << p.ano;
        EXPECT_EQ(FusoHorarioTabelaUF("GO", fim + 1), "-03:00") << p.ano;
    }
    // After the rule's end no date is in summer time.
    for (int ano = 2019; ano <= 2030; ++ano) {
        EXPECT_FALSE(EmHorarioDeVerao("SP", TDataHora::Data(ano, 12, 15))) << ano;
        EXPECT_FALSE(EmHorarioDeVerao("SP", TDataHora::Data(ano + 1, 1, 15))) << ano;
    }
}

TEST(HorarioDeVerao, BoundariesAcrossTheYears) {
    struct Caso { const char *uf; TDataHora dh; bool verao; };
    const Caso casos[] = {
        {"SP", DH(2017, 12, 1), true},
        {"SP", DH(2017, 10, 14, 23, 59, 59), false},
        {"SP", DH(2017, 10, 15), true},
        {"SP", DH(2018, 2, 18), true},
        {"SP", DH(2018, 2, 18, 12), false},
        {"SP", DH(2018, 11, 3, 12), false},
        {"SP", DH(2018, 11, 4), true},
        {"SP", DH(2019, 1, 10), true},
        {"SP", DH(2019, 2, 17), true},
        {"SP", DH(2019, 2, 17, 0, 0, 1), false},
        {"SP", DH(2019, 12, 1), false},
        {"SP", DH(2024, 1, 10), false},
        {"SP", DH(2012, 2, 20), true},  // the carnival year ran a week longer
        {"SP", DH(2012, 2, 26, 6), false},
        {"BA", DH(2017, 12, 1), false},
        {"MS", DH(2016, 1, 5), true},
        {"AM", DH(2016, 1, 5), false},
    };
    for (const auto &c : casos) EXPECT_EQ(EmHorarioDeVerao(c.uf, c.dh), c.verao) << c.uf << " " << DataHoraToISO(c.dh);
}

TEST(Fusos, TableByState) {
    struct Caso { const char *uf; TDataHora dh; const char *fuso; };
    const TDataHora verao = DH(2017, 12, 1, 10);
    const TDataHora inverno = DH(2017, 7, 1, 10);
    const Caso casos[] = {
        {"MS", verao, "-03:00"}, {"MS", inverno, "-04:00"}, {"MT", verao, "-03:00"}, {"AM", verao, "-04:00"},
        {"RR", verao, "-04:00"}, {"RO", inverno, "-04:00"}, {"RJ", verao, "-02:00"}, {"RJ", inverno, "-03:00"},
        {"DF", verao, "-02:00"}, {"90", verao, "-02:00"}, {"", verao, "-02:00"},    {"BA", verao, "-03:00"},
        {"PE", verao, "-03:00"}, {"AC", verao, "-05:00"}, {"AC", DH(2024, 5, 1), "-05:00"},
        {"XX", verao, "-03:00"}, {"SP", DH(2024, 12, 10, 14, 30), "-03:00"},
    };
    for (const auto &c : casos) EXPECT_EQ(FusoHorarioTabelaUF(c.uf, c.dh), c.fuso) << c.uf << " " << DataHoraToISO(c.dh);
}

TEST_F(FusoTeste, OffsetPerStateInEachMode) {
    const TDataHora dh = DH(2024, 12, 10, 14, 30);
    TTimeZoneConf &conf = TimeZoneConfGlobal();

    conf.SetModoDeteccao(tzSistema);
    Fuso("<-04>4");  // POSIX form: no time-zone database needed
    EXPECT_EQ(FusoHorarioSistema(), "-04:00");
    EXPECT_EQ(DataHoraISOComFusoSiglaUF("SP", dh), "2024-12-10T14:30:00-04:00");
    Fuso("<+0530>-5:30");
    EXPECT_EQ(FusoHorarioUF("SP", dh), "+05:30");
    Fuso("UTC0");
    EXPECT_EQ(FusoHorarioUF("AC", dh), "+00:00");

    conf.SetModoDeteccao(tzDFE);
    EXPECT_EQ(DataHoraISOComFusoSiglaUF("SP", dh), "2024-12-10T14:30:00-03:00");
    EXPECT_EQ(DataHoraISOComFusoCodigoUF(12, dh), "2024-12-10T14:30:00-05:00");
    EXPECT_EQ(DataHoraISOComFusoCodigoUF(13, dh), "2024-12-10T14:30:00-04:00");
    EXPECT_EQ(DataHoraISOComFusoCodigoUF(33, DH(2017, 12, 1, 8)), "2017-12-01T08:00:00-02:00");
    std::string fuso;
    EXPECT_EQ(AjustarDataHoraUF("AC", fuso, dh), dh);
    EXPECT_EQ(fuso, "-05:00");
    EXPECT_EQ(DataHoraDaUF(12, dh), dh);
    EXPECT_EQ(DataHoraDaSiglaUF("AM", dh), dh);

    Fuso("<-03>3");
    conf.SetModoDeteccao(tzManual);
    EXPECT_EQ(conf.TimeZoneStr(), "-03:00");  // filled with the system's offset
    conf.SetTimeZoneStr("-03:30");
    EXPECT_EQ(FusoHorarioUF("AC", dh), "-03:30");
    EXPECT_EQ(DataHoraToISOComFuso("+01:00", dh), "2024-12-10T14:30:00+01:00");
}

TEST_F(FusoTeste, SettersAndTheirMessages) {
    Fuso("<-03>3");
    TTimeZoneConf conf;
    EXPECT_EQ(conf.ModoDeteccao(), tzSistema);
    conf.SetTimeZoneStr("-03:00");
    EXPECT_EQ(conf.TimeZoneStr(), "");  // not kept outside manual mode
    conf.SetModoDeteccao(tzManual);
    EXPECT_EQ(conf.TimeZoneStr(), "-03:00");

    struct Caso { const char *valor; const char *mensagem; };
    const Caso erros[] = {
        {"-3:00", "Tamanho de TimeZone deve ser 6. Ex: -03:00"},
        {"-03:000", "Tamanho de TimeZone deve ser 6. Ex: -03:00"},
        {"003:00", "Primeiro caractere deve ser \"+,-\". Ex: -03:00"},
        {"-03-00", "Quarto caractere deve ser \":\". Ex: -03:00"},
        {"-12:00", "Hora deve estar entre -11 a +14. Ex: -03:00"},
        {"+15:00", "Hora deve estar entre -11 a +14. Ex: -03:00"},
        {"-ab:00", "Hora deve estar entre -11 a +14. Ex: -03:00"},
        {"-03:60", "Minuto deve estar entre 0 a 59. Ex: -03:00"},
        {"-03:xx", "Minuto deve estar entre 0 a 59. Ex: -03:00"},
    };
    for (const auto &c : erros) {
        try {
            conf.SetTimeZoneStr(c.valor);
            ADD_FAILURE() << c.valor << " was accepted";
        } catch (const EZARuDFeException &e) {
            EXPECT_STREQ(e.what(), c.mensagem) << c.valor;
        }
        EXPECT_EQ(conf.TimeZoneStr(), "-03:00") << c.valor;  // unchanged
    }
    conf.SetTimeZoneStr("-03:30");
    EXPECT_EQ(conf.TimeZoneStr(), "-03:30");
    conf.SetTimeZoneStr("+14:00");
    EXPECT_EQ(conf.TimeZoneStr(), "+14:00");
    conf.SetTimeZoneStr("-11:59");
    EXPECT_EQ(conf.TimeZoneStr(), "-11:59");
    conf.SetTimeZoneStr("   ");
    EXPECT_EQ(conf.TimeZoneStr(), "-03:00");

    TTimeZoneConf copia;
    copia.Assign(&conf);
    EXPECT_EQ(copia.ModoDeteccao(), tzManual);
    EXPECT_EQ(copia.TimeZoneStr(), "-03:00");
    copia.Assign(nullptr);
    EXPECT_EQ(copia.ModoDeteccao(), tzManual);

    conf.SetModoDeteccao(tzDFE);
    EXPECT_EQ(conf.TimeZoneStr(), "");
    EXPECT_EQ(&TimeZoneConfGlobal(), &TimeZoneConfGlobal());
}

TEST(Texto, FiltrarTextoXML) {
    struct Caso { bool espacos; const char *texto; bool acentos; const char *quebra; const char *esperado; };
    const Caso casos[] = {
        {true, "Ação & Cia", true, "\n", "Acao &amp; Cia"},
        {true, "Ação & Cia", false, "\n", "Ação &amp; Cia"},
        {true, "a   b", true, "\n", "a b"},
        {false, "a   b", true, "\n", "a   b"},
        {true, "x &amp; y", true, "\n", "x &amp;amp; y"},
        {true, "<a href='x'>\"q\"</a>", true, "\n", "&lt;a href=&#39;x&#39;&gt;&quot;q&quot;&lt;/a&gt;"},
        {true, "linha1\r\nlinha2\rlinha3\nfim", true, ";", "linha1;linha2;linha3;fim"},
        {true, "linha1\r\nlinha2", true, "\n", "linha1\nlinha2"},
        {true, "  São João  ", true, "\n", "Sao Joao"},
        {true, "tab\there", true, "\n", "tab here"},
        {true, "Nº 10 ª", true, "\n", "No 10 a"},
        {true, "preço €5", true, "\n", "preco 5"},
        {true, "preço €5 ☃", false, "\n", "preço €5 ?"},
        {true, "Crème brûlée", true, "", "Creme brulee"},
    };
    for (const auto &c : casos)
        EXPECT_EQ(FiltrarTextoXML(c.espacos, c.texto, c.acentos, c.quebra, true), c.esperado) << c.texto;
    // A decomposed accent (letter + combining mark) becomes the plain letter, not a blank.
    EXPECT_EQ(FiltrarTextoXML(true, "Joa\xCC\x83o", true, "\n", true), "Joao");
    EXPECT_EQ(FiltrarTextoXML(true, "a\nb", true, "", false), "a\nb");
}

TEST(Texto, SmallRoutines) {
    EXPECT_EQ(IntToStrComZeros(1234, 3), "234");
    EXPECT_EQ(IntToStrComZeros(7, 3), "007");
    EXPECT_EQ(AjustarNumeroTresDigitos(true, " 5 "), "005");
    EXPECT_EQ(AjustarNumeroTresDigitos(true, "12"), "012");
    EXPECT_EQ(AjustarNumeroTresDigitos(true, "A1"), "A1");
    EXPECT_EQ(AjustarNumeroTresDigitos(false, "5"), "5");
    EXPECT_EQ(AjustarNumeroTresDigitos(true, "1234"), "1234");
    EXPECT_EQ(IIfVariant<std::string>(true, "a", "b"), "a");
    EXPECT_EQ(IIfVariant(false, 1, 2), 2);
    EXPECT_TRUE(IniciaComItemDaLista("NFe xmlns=\"x\"", "|?xml version|NFe xmlns|infNFe versao|"));
    EXPECT_TRUE(IniciaComItemDaLista("obsCont xCampo=\"a\"", "|?xml version|NFe xmlns|obsCont|"));
    EXPECT_FALSE(IniciaComItemDaLista("ide", "|?xml version|NFe xmlns|"));
    EXPECT_FALSE(IniciaComItemDaLista("ide", ""));
    EXPECT_FALSE(IniciaComItemDaLista("ide", "||"));
    EXPECT_EQ(PosAPartirDe("ab", "xxabxab", 1), 3u);
    EXPECT_EQ(PosAPartirDe("ab", "xxabxab", 4), 6u);
    EXPECT_EQ(PosAPartirDe("ab", "xxabxab", 7), 0u);
    EXPECT_EQ(PosAPartirDe("ab", "xxabxab", 99), 0u);
    EXPECT_EQ(DataHoraToISO(DH(2024, 1, 5, 8, 3, 9)), "2024-01-05T08:03:09");
}

TEST(Texto, Cp1252Table) {
    EXPECT_EQ(Utf8ParaCp1252("ã€"), std::string("\xE3\x80"));
    EXPECT_EQ(Cp1252ParaUtf8("\xE3\x80\x93"), "ã€“");
    EXPECT_EQ(Utf8ParaCp1252("☃"), "?");
    EXPECT_EQ(Utf8ParaCp1252("\xFF"), "?");
    EXPECT_TRUE(Utf8Valido("São"));
    EXPECT_FALSE(Utf8Valido("S\xE3o"));
}

TEST(DataHora, ImpossibleDatesRaise) {
    EXPECT_THROW(TDataHora::Data(2024, 13, 1), EConvertError);
    EXPECT_THROW(TDataHora::Data(2023, 2, 29), EConvertError);
    EXPECT_NO_THROW(TDataHora::Data(2024, 2, 29));
    EXPECT_THROW(TDataHora::Hora(24, 0, 0), EConvertError);
    EXPECT_EQ(TDataHora::Data(1899, 12, 30).Valor, 0);
    EXPECT_EQ(TDataHora::Data(2024, 1, 1).Valor, 45292);
    int a, m, d;
    TDataHora(45292.75).DecodificarData(a, m, d);
    EXPECT_EQ(a * 10000 + m * 100 + d, 20240101);
}

} // namespace
