// The SAT configuration parts, the reply split, the status texts and time stamps, and the
// device's network settings.

#include <gtest/gtest.h>

#include "sat/cfe/rede.h"
#include "sat/device/sat_config.h"
#include "sat/device/sat_erro.h"
#include "sat/device/sat_resposta.h"

namespace {

// A minimal owner for the configuration objects. ConfigDoDono gives the folder settings access to
// the issuer's CNPJ, and the fixed program folder makes the default paths predictable.
class Dono : public TZARuSATDono {
public:
    // The configuration takes its owner in the constructor and throws on a null one, so the member
    // has to be initialised with this.
    TZARuSATConfig Config{this};
    const TZARuSATConfig &ConfigDoDono() const override { return Config; }
    QString PastaDoPrograma() const override { return QStringLiteral("/opt/loja"); }
};

// The third element counts as an error code when it is four digits; 12a4 and 12345 are read as the
// message. With a code, message and SEFAZ fields start one place later. Replies of two to four
// elements keep their whole text as the message, though the numbers that can be read are still
// taken. A trailing bar adds an empty element: the reply of session 77 has six.
TEST(SatResposta, ReplySplit) {
    struct Caso {
        const char *texto;
        int sessao, retorno, erro;
        const char *mensagem;
        int sefaz;
        const char *mensagemSefaz;
        int elementos;
    };
    const Caso casos[] = {
        {"", 0, 0, 0, "", 0, "", 0},
        {"5|09000", 5, 9000, 0, "5|09000", 0, "", 2},
        {"123|06000|0000| Emitido com sucesso |0|Autorizado|Q0ZF|20240305143015", 123, 6000, 0, "Emitido com sucesso", 0,
         "Autorizado", 8},
        {"77|06001|1999|Erro interno|000|", 77, 6001, 1999, "Erro interno", 0, "", 6},
        {"8|04000|Cancelado|103|Rejeicao", 8, 4000, 0, "Cancelado", 103, "Rejeicao", 5},
        {"8|04000|12a4|103|Rejeicao", 8, 4000, 0, "12a4", 103, "Rejeicao", 5},
        {"8|04000|12345|103|Rejeicao", 8, 4000, 0, "12345", 103, "Rejeicao", 5},
        {"x|y|z", 0, 0, 0, "x|y|z", 0, "", 3},
        {"9|08000|1234|Sem mensagem", 9, 8000, 1234, "9|08000|1234|Sem mensagem", 0, "", 4},
    };
    for (const Caso &c : casos) {
        TZARuSATResposta r;
        r.codigoSEFAZ = 55;  // a new reply starts clean
        r.SetRetornoStr(QString::fromUtf8(c.texto));
        // The reply text is kept as received, even where the message taken from it is trimmed.
        EXPECT_EQ(r.RetornoStr(), QString::fromUtf8(c.texto));
        EXPECT_EQ(r.numeroSessao, c.sessao) << c.texto;
        EXPECT_EQ(r.codigoDeRetorno, c.retorno) << c.texto;
        EXPECT_EQ(r.codigoDeErro, c.erro) << c.texto;
        EXPECT_EQ(r.mensagemRetorno, QString::fromUtf8(c.mensagem)) << c.texto;
        EXPECT_EQ(r.codigoSEFAZ, c.sefaz) << c.texto;
        EXPECT_EQ(r.mensagemSEFAZ, QString::fromUtf8(c.mensagemSefaz)) << c.texto;
        EXPECT_EQ(r.RetornoLst.size(), c.elementos) << c.texto;
    }
}

// An unknown text raises no error but falls back to a fixed value: not connected for the LAN,
// batALTO for the battery and opDESBLOQUEADO for the operating state. Callers can't tell such a
// fallback from a real answer.
TEST(SatStatus, TextsInAnyLetterCase) {
    EXPECT_EQ(StrToStatusLan(QStringLiteral("conectado")), TZARuSATStatusLan::lanCONECTADO);
    EXPECT_EQ(StrToStatusLan(QStringLiteral("NAO_CONECTADO")), TZARuSATStatusLan::lanNAO_CONECTADO);
    EXPECT_EQ(StrToStatusLan(QStringLiteral("talvez")), TZARuSATStatusLan::lanNAO_CONECTADO);
    EXPECT_EQ(StatusLanToStr(TZARuSATStatusLan::lanNAO_CONECTADO), QStringLiteral("NAO_CONECTADO"));
    EXPECT_EQ(StrToNivelBateria(QStringLiteral("Medio")), TZARuSATNivelBateria::batMEDIO);
    EXPECT_EQ(StrToNivelBateria(QStringLiteral("baixo")), TZARuSATNivelBateria::batBAIXO);
    EXPECT_EQ(StrToNivelBateria(QStringLiteral("vazio")), TZARuSATNivelBateria::batALTO);
    EXPECT_EQ(NivelBateriaToStr(TZARuSATNivelBateria::batMEDIO), QStringLiteral("MEDIO"));
    EXPECT_EQ(StrToEstadoOperacao(QStringLiteral("bloqueio_autonomo")), TZARuSATEstadoOperacao::opBLOQUEIO_AUTONOMO);
    EXPECT_EQ(StrToEstadoOperacao(QStringLiteral("?")), TZARuSATEstadoOperacao::opDESBLOQUEADO);
    EXPECT_EQ(EstadoOperacaoToStr(TZARuSATEstadoOperacao::opBLOQUEIO_DESATIVACAO), QStringLiteral("BLOQUEIO_DESATIVACAO"));

    TZARuSATStatus s;
    s.NSERIE = QStringLiteral("900002631");
    s.STATUS_LAN = TZARuSATStatusLan::lanNAO_CONECTADO;
    s.DH_ATUAL = TDataHora(45000.5);
    // Clear() sets the LAN to connected, which is not the value an unknown LAN text gives.
    s.Clear();
    EXPECT_TRUE(s.NSERIE.isEmpty());
    EXPECT_EQ(s.STATUS_LAN, TZARuSATStatusLan::lanCONECTADO);
    EXPECT_TRUE(s.DH_ATUAL.Vazia());
}

// After trimming, the text must be exactly 14 digits and a real date and time. The rejected ones
// are empty, 13 and 15 digits long, one with a letter O for a zero, 30 February, and hour 25. They
// give an empty value, not an exception.
TEST(SatStatus, TimeStamps) {
    EXPECT_EQ(StrToDataHoraStatus(QStringLiteral(" 20240305143015 ")).Valor,
              TDataHora::DataHora(2024, 3, 5, 14, 30, 15).Valor);
    for (const char *ruim : {"", "2024030514301", "202403051430151", "2024O305143015", "20240230143015", "20240305250000"})
        EXPECT_TRUE(StrToDataHoraStatus(QString::fromLatin1(ruim)).Vazia()) << ruim;
}

TEST(SatConfig, OwnerDefaultsAndCodePage) {
    EXPECT_THROW(TZARuSATConfig(nullptr), EZARuSATErro);
    EXPECT_THROW(TZARuSATConfigArquivos(nullptr), EZARuSATErro);
    // The try block reads the message and would pass silently if nothing were thrown; the
    // EXPECT_THROW lines above it cover that. The text names TZARuSATConfig even when the folder
    // settings raise it.
    try {
        TZARuSATConfigArquivos a(nullptr);
    } catch (const EZARuSATErro &e) {
        EXPECT_STREQ(e.what(), "Dono de TZARuSATConfig deve ser TZARuSAT");
    }
    Dono dono;
    TZARuSATConfig &c = dono.Config;
    EXPECT_DOUBLE_EQ(c.infCFe_versaoDadosEnt, 0.07);
    EXPECT_EQ(c.ide_tpAmb, TdfeTipoAmbiente::taHomologacao);
    EXPECT_EQ(c.emit_cRegTribISSQN, TdfeRegTribISSQN::RTISSMicroempresaMunicipal);
    EXPECT_FALSE(c.EhUTF8());
    // EhUTF8 has no storage of its own to keep in step: it mirrors PaginaDeCodigo being 65001.
    // Switching it off resets the page to 0 only when it was UTF-8, so an explicit 1252 is left
    // alone.
    c.SetEhUTF8(true);
    EXPECT_EQ(c.PaginaDeCodigo, 65001);
    EXPECT_TRUE(c.EhUTF8());
    c.SetEhUTF8(false);
    EXPECT_EQ(c.PaginaDeCodigo, 0);
    c.PaginaDeCodigo = 1252;
    c.SetEhUTF8(false);
    EXPECT_EQ(c.PaginaDeCodigo, 1252);
}

TEST(SatConfig, FoldersAndSeparation) {
    Dono dono;
    TZARuSATConfigArquivos a(&dono);
    EXPECT_EQ(a.PrefixoArqCFe, QStringLiteral("AD"));
    EXPECT_EQ(a.PrefixoArqCFeCanc, QStringLiteral("ADC"));
    EXPECT_EQ(a.PastaCFeVenda(), QStringLiteral("/opt/loja/Vendas"));
    EXPECT_EQ(a.PastaCFeCancelamento(), QStringLiteral("/opt/loja/Cancelamentos"));
    EXPECT_EQ(a.PastaEnvio(), QStringLiteral("/opt/loja/Enviado"));
    // Surrounding blanks and trailing separators are removed, backslashes as well as slashes and
    // more than one at a time. The literal ends in two backslashes and a blank.
    a.SetPastaCFeVenda(QStringLiteral("  /dados/sat\\\\ "));
    EXPECT_EQ(a.PastaCFeVenda(), QStringLiteral("/dados/sat"));
    a.SetPastaEnvio(QStringLiteral("/dados/env//"));
    EXPECT_EQ(a.PastaEnvio(), QStringLiteral("/dados/env"));

    // Separation by day implies separation by month. Switching the day on switches the month on,
    // and switching the month off takes the day with it, so the setters must be used to keep the
    // pair consistent.
    a.SetSepararPorDia(true);
    EXPECT_TRUE(a.SepararPorMes());
    a.SetSepararPorMes(false);
    EXPECT_FALSE(a.SepararPorDia());

    const TDataHora marco = TDataHora::Data(2024, 3, 5);
    // An empty folder argument stands for the sales folder, and the result ends in a slash. Year
    // and month together give 2024/03, the month alone gives 202403 so that years don't mix, and
    // the day adds a level of its own, 05.
    EXPECT_EQ(a.CalcPath({}, {}, marco), QStringLiteral("/dados/sat/"));
    a.SepararPorAno = true;
    a.SetSepararPorMes(true);
    EXPECT_EQ(a.CalcPath({}, {}, marco), QStringLiteral("/dados/sat/2024/03/"));
    a.SepararPorAno = false;
    EXPECT_EQ(a.CalcPath({}, {}, marco), QStringLiteral("/dados/sat/202403/"));
    a.SetSepararPorDia(true);
    EXPECT_EQ(a.CalcPath(QStringLiteral("/outra"), {}, marco), QStringLiteral("/outra/202403/05/"));

    // Switching the month off also drops the day, so no date level is left and the paths show the
    // CNPJ and model levels by themselves.
    a.SetSepararPorMes(false);
    a.SepararPorCNPJ = true;
    a.SepararPorModelo = true;
    EXPECT_EQ(a.CalcPath({}, QStringLiteral("61.099.008/0001-41"), marco), QStringLiteral("/dados/sat/61099008000141/CFe/"));
    // With no CNPJ passed in, the issuer's from the owner's configuration is used, reduced to
    // digits like the argument. When that is empty too, the level is left out and no empty folder
    // name appears.
    dono.Config.emit_CNPJ = QStringLiteral("11.111.111/1111-11");
    EXPECT_EQ(a.CalcPath({}, {}, marco), QStringLiteral("/dados/sat/11111111111111/CFe/"));
    dono.Config.emit_CNPJ.clear();
    EXPECT_EQ(a.CalcPath({}, {}, marco), QStringLiteral("/dados/sat/CFe/"));
}

TEST(SatRede, LanTypeAndClear) {
    struct Caso { const char *texto; TTipoLan tipo; bool ok; };
    const Caso casos[] = {{"DHCP", TTipoLan::lanDHCP, true},    {"pppoe", TTipoLan::lanPPPoE, true},
                          {"IpFix", TTipoLan::lanIPFIX, true},  {"ESTATICO", TTipoLan::lanDHCP, false},
                          {"", TTipoLan::lanDHCP, false}};
    for (const Caso &c : casos) {
        // The flag starts as the opposite of the expected result, so the check fails if the
        // function doesn't write it. It matters to callers because an unknown text also returns
        // lanDHCP.
        bool ok = !c.ok;
        EXPECT_EQ(StrToTipoLan(ok, c.texto), c.tipo) << c.texto;
        EXPECT_EQ(ok, c.ok) << c.texto;
    }
    TRede rede;
    // These settings differ from what Clear() must restore, so each check below proves a change.
    rede.tipoInter = TTipoInterface::infWIFI;
    rede.seg = TSegSemFio::segWPA2;
    rede.tipoLan = TTipoLan::lanIPFIX;
    rede.lanIP = "10.0.0.5";
    rede.proxy = 2;
    rede.proxy_porta = 3128;
    rede.proxy_senha = "x";
    rede.Clear();
    EXPECT_EQ(rede.tipoInter, TTipoInterface::infETHE);
    EXPECT_EQ(rede.seg, TSegSemFio::segNONE);
    EXPECT_EQ(rede.tipoLan, TTipoLan::lanDHCP);
    EXPECT_TRUE(rede.lanIP.empty());
    EXPECT_EQ(rede.proxy, 0);
    EXPECT_EQ(rede.proxy_porta, 0);
    EXPECT_TRUE(rede.proxy_senha.empty());
}

} // namespace
