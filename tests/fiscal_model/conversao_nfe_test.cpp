// NF-e codes: purpose, model, versions, vehicle, weapon, freight and import codes, service
// layouts and schemas, the event-code reader and the DANFE texts.

#include "fiscal_model/conversao_nfe.h"

#include "conversao_casos.h"

#include <cmath>
#include <limits>

namespace {

TEST(ConversaoNFe, CamposComCodigo) {
    using FN = TdfeFinalidadeNFe;
    ConfereCampo<FN>("finNFe", FinalidadeNFeToStr, StrToFinalidadeNFe,
                     {{FN::fnNormal, "1"}, {FN::fnComplementar, "2"}, {FN::fnAjuste, "3"}, {FN::fnDevolucao, "4"}},
                     FN::fnNormal, "5");
    using MO = TdfeModeloDF;
    ConfereCampo<MO>("mod", ModeloDFToStr, StrToModeloDF, {{MO::moNFe, "55"}, {MO::moNFCe, "65"}}, MO::moNFe, "59");
    using TO = TdfeTipoOperacao;
    ConfereCampo<TO>("tpOp", TipoOperacaoToStr, StrToTipoOperacao,
                     {{TO::toVendaConcessionaria, "1"}, {TO::toFaturamentoDireto, "2"}, {TO::toVendaDireta, "3"},
                      {TO::toOutros, "0"}},
                     TO::toVendaConcessionaria, "4");
    using CV = TdfeCondicaoVeiculo;
    ConfereCampo<CV>("condVeic", CondicaoVeiculoToStr, StrToCondicaoVeiculo,
                     {{CV::cvAcabado, "1"}, {CV::cvInacabado, "2"}, {CV::cvSemiAcabado, "3"}}, CV::cvAcabado, "0");
    using TA = TdfeTipoArma;
    ConfereCampo<TA>("tpArma", TipoArmaToStr, StrToTipoArma, {{TA::taUsoPermitido, "0"}, {TA::taUsoRestrito, "1"}},
                     TA::taUsoPermitido, "2");
    using IE = TdfeIndEscala;
    ConfereCampo<IE>("indEscala", IndEscalaToStr, StrToIndEscala,
                     {{IE::ieRelevante, "S"}, {IE::ieNaoRelevante, "N"}, {IE::ieNenhum, ""}}, IE::ieRelevante, "X");
    using MF = TdfeModalidadeFrete;
    ConfereCampo<MF>("modFrete", ModalidadeFreteToStr, StrToModalidadeFrete,
                     {{MF::mfContaEmitente, "0"}, {MF::mfContaDestinatario, "1"}, {MF::mfContaTerceiros, "2"},
                      {MF::mfProprioRemetente, "3"}, {MF::mfProprioDestinatario, "4"}, {MF::mfSemFrete, "9"}},
                     MF::mfContaEmitente, "5");
    using AU = TAutorizacao;
    ConfereCampo<AU>("tpAutorizacao", AutorizacaoToStr, StrToAutorizacao,
                     {{AU::taNaoPermite, "0"}, {AU::taPermite, "1"}}, AU::taNaoPermite, "2");
    using II = TindIntermed;
    ConfereCampo<II>("indIntermed", IndIntermedToStr, StrToIndIntermed,
                     {{II::iiSemOperacao, ""}, {II::iiOperacaoSemIntermediador, "0"},
                      {II::iiOperacaoComIntermediador, "1"}},
                     II::iiSemOperacao, "2");
    using AT = TtpAto;
    ConfereCampo<AT>("tpAto", TpAtoToStr, StrToTpAto,
                     {{AT::taNenhum, ""}, {AT::taTermoAcordo, "08"}, {AT::taRegimeEspecial, "10"},
                      {AT::taAutorizacaoEspecifica, "12"}},
                     AT::taNenhum, "8");
    using IM = TindImport;
    ConfereCampo<IM>("indImport", IndImportToStr, StrToIndImport, {{IM::iiNacional, "0"}, {IM::iiImportado, "1"}},
                     IM::iiNacional, "2");
    using MR = TmotRedAdRem;
    ConfereCampo<MR>("motRedAdRem", MotRedAdRemToStr, StrToMotRedAdRem,
                     {{MR::motTranspColetivo, "1"}, {MR::motOutros, "9"}}, MR::motTranspColetivo, "0");
}

TEST(ConversaoNFe, EnumeracoesSemCodigo) {
    EXPECT_EQ(Ordinal(TStatusZARuNFe::stIdle), 0);
    EXPECT_EQ(Ordinal(TStatusZARuNFe::stNFeEmail), 9);
    EXPECT_EQ(Ordinal(TStatusZARuNFe::stEnvioWebService), 16);
    EXPECT_EQ(Ordinal(TdfeInformacoesDePagamento::eipQuadro), 2);
    EXPECT_EQ(Ordinal(TdfeVersaoDF::ve400), 3);
    EXPECT_EQ(Ordinal(TdfeModalidadeFrete::mfSemFrete), 5);
    static_assert(sizeof(TStatusZARuNFe) == 1 && sizeof(TSchemaNFe) == 1 && sizeof(TLayOut) == 1);
}

TEST(ConversaoNFe, IndEscalaVazioLeComoNenhum) {
    bool ok = false;
    EXPECT_EQ(StrToIndEscala(ok, ""), TdfeIndEscala::ieNenhum);
    EXPECT_TRUE(ok);
    EXPECT_EQ(IndEscalaToStr(TdfeIndEscala::ieNenhum), "");
    EXPECT_EQ(StrToIndEscala(ok, "n"), TdfeIndEscala::ieNaoRelevante);
    EXPECT_TRUE(ok);
}

TEST(ConversaoNFe, VersoesEQrCode) {
    using VE = TdfeVersaoDF;
    EXPECT_EQ(VersaoDFToStr(VE::ve200), "2.00");
    EXPECT_EQ(VersaoDFToStr(VE::ve300), "3.00");
    EXPECT_EQ(VersaoDFToStr(VE::ve310), "3.10");
    EXPECT_EQ(VersaoDFToStr(VE::ve400), "4.00");
    EXPECT_EQ(VersaoDFToDbl(VE::ve200), 2.0);
    EXPECT_EQ(VersaoDFToDbl(VE::ve300), 3.0);
    EXPECT_EQ(VersaoDFToDbl(VE::ve310), 3.1);
    EXPECT_EQ(VersaoDFToDbl(VE::ve400), 4.0);
    EXPECT_EQ(VersaoDFToDbl(static_cast<VE>(4)), 0.0);

    const struct { double numero; VE versao; } numeros[] = {
        {1, VE::ve200}, {-5, VE::ve200}, {2.99, VE::ve200}, {3, VE::ve300}, {3.09, VE::ve300},
        {3.1, VE::ve310}, {3.99, VE::ve310}, {4, VE::ve400}, {4.5, VE::ve400}, {1e300, VE::ve400},
    };
    for (const auto &n : numeros) {
        bool ok = false;
        EXPECT_EQ(DblToVersaoDF(ok, n.numero), n.versao) << n.numero;
        EXPECT_TRUE(ok) << n.numero;
    }
    bool ok = false;
    DblToVersaoDF(ok, std::numeric_limits<double>::quiet_NaN());
    EXPECT_TRUE(ok);
    for (VE v : {VE::ve200, VE::ve300, VE::ve310, VE::ve400}) EXPECT_EQ(DblToVersaoDF(ok, VersaoDFToDbl(v)), v);

    using QR = TdfeVersaoQrCode;
    EXPECT_EQ(VersaoQrCodeToStr(QR::veqr000), "0");
    EXPECT_EQ(VersaoQrCodeToStr(QR::veqr100), "1");
    EXPECT_EQ(VersaoQrCodeToStr(QR::veqr200), "2");
    EXPECT_EQ(VersaoQrCodeToDbl(QR::veqr000), 0.0);
    EXPECT_EQ(VersaoQrCodeToDbl(QR::veqr100), 1.0);
    EXPECT_EQ(VersaoQrCodeToDbl(QR::veqr200), 2.0);

    EXPECT_EQ(ModeloDFToPrefixo(TdfeModeloDF::moNFCe), "NFCe");
    EXPECT_EQ(ModeloDFToPrefixo(TdfeModeloDF::moNFe), "NFe");
    EXPECT_EQ(ModeloDFToPrefixo(static_cast<TdfeModeloDF>(9)), "NFe");
}

TEST(ConversaoNFe, LayoutsServicosESchemas) {
    using L = TLayOut;
    using S = TSchemaNFe;
    const struct { L layout; const char *servico; S schema; } linhas[] = {
        {L::LayNfeRecepcao, "NfeRecepcao", S::schNfe},
        {L::LayNfeRetRecepcao, "NfeRetRecepcao", S::schconsReciNFe},
        {L::LayNfeCancelamento, "NfeCancelamento", S::schcancNFe},
        {L::LayNfeInutilizacao, "NfeInutilizacao", S::schInutNFe},
        {L::LayNfeConsulta, "NfeConsultaProtocolo", S::schconsSitNFe},
        {L::LayNfeStatusServico, "NfeStatusServico", S::schconsStatServ},
        {L::LayNfeCadastro, "NfeConsultaCadastro", S::schconsCad},
        {L::LayNFeCCe, "RecepcaoEvento", S::schenvEvento},
        {L::LayNFeEvento, "RecepcaoEvento", S::schenvEvento},
        {L::LayNFeEventoAN, "RecepcaoEvento", S::schenvEvento},
        {L::LayNFeConsNFeDest, "NfeConsultaDest", S::schconsNFeDest},
        {L::LayNFeDownloadNFe, "NfeDownloadNF", S::schdownloadNFe},
        {L::LayNfeAutorizacao, "NfeAutorizacao", S::schNfe},
        {L::LayNfeRetAutorizacao, "NfeRetAutorizacao", S::schretEnviNFe},
        {L::LayAdministrarCSCNFCe, "AdministrarCSCNFCe", S::schadmCscNFCe},
        {L::LayDistDFeInt, "NFeDistribuicaoDFe", S::schdistDFeInt},
        {L::LayNFCeEPEC, "EventoEPEC", S::scheventoEPEC},
    };
    int ordinal = 0;
    for (const auto &l : linhas) {
        EXPECT_EQ(Ordinal(l.layout), ordinal++);
        EXPECT_EQ(LayOutToServico(l.layout), l.servico);
        EXPECT_EQ(LayOutToSchema(l.layout), l.schema) << l.servico;
        if (std::string_view(l.servico) != "RecepcaoEvento") {
            bool ok = false;
            EXPECT_EQ(ServicoToLayOut(ok, l.servico), l.layout);
            EXPECT_TRUE(ok);
        }
    }
    bool ok = false;
    EXPECT_EQ(ServicoToLayOut(ok, "RecepcaoEvento"), L::LayNFeEventoAN);
    EXPECT_TRUE(ok);
    EXPECT_EQ(ServicoToLayOut(ok, "recepcaoevento"), L::LayNFeEventoAN);
    EXPECT_TRUE(ok);
    EXPECT_EQ(ServicoToLayOut(ok, "NfeConsulta"), L::LayNfeRecepcao);
    EXPECT_FALSE(ok);
    EXPECT_EQ(LayOutToServico(static_cast<L>(17)), "");
    EXPECT_EQ(LayOutToSchema(static_cast<L>(17)), S::schErro);
}

TEST(ConversaoNFe, NomesDeSchema) {
    using S = TSchemaNFe;
    const char *nomes[] = {
        "Erro", "Nfe", "cancNFe", "InutNFe", "EnvCCe", "EnvEventoCancNFe", "EnvConfRecebto", "EnvEPEC",
        "consReciNFe", "consSitNFe", "consStatServ", "consCad", "envEvento", "consNFeDest", "downloadNFe",
        "retEnviNFe", "admCscNFCe", "distDFeInt", "eventoEPEC", "CancSubst", "PedProrrog1", "PedProrrog2",
        "CanPedProrrog1", "CanPedProrrog2", "ManifDestConfirmacao", "ManifDestCiencia",
        "ManifDestDesconhecimento", "ManifDestOperNaoRealizada", "CompEntrega", "CancCompEntrega",
        "AtorInteressadoNFe",
    };
    for (int i = 0; i < static_cast<int>(std::size(nomes)); ++i)
        EXPECT_EQ(SchemaNFeToStr(static_cast<S>(i)), nomes[i]) << i;
    EXPECT_EQ(Ordinal(S::schAtorInteressadoNFe), 30);
    EXPECT_EQ(SchemaNFeToStr(static_cast<S>(31)), "");

    const struct { S schema; const char *nome; } eventos[] = {
        {S::schEnvCCe, "e110110"}, {S::schcancNFe, "e110111"}, {S::schCancSubst, "e110112"},
        {S::schEnvEPEC, "e110140"}, {S::schPedProrrog1, "e111500"}, {S::schPedProrrog2, "e111501"},
        {S::schCanPedProrrog1, "e111502"}, {S::schCanPedProrrog2, "e111503"},
        {S::schManifDestConfirmacao, "e210200"}, {S::schManifDestCiencia, "e210210"},
        {S::schManifDestDesconhecimento, "e210220"}, {S::schManifDestOperNaoRealizada, "e210240"},
        {S::schCompEntrega, "e110130"}, {S::schCancCompEntrega, "e110131"},
        {S::schAtorInteressadoNFe, "e110150"},
    };
    for (const auto &e : eventos) EXPECT_EQ(SchemaEventoToStr(e.schema), e.nome);
    for (S s : {S::schErro, S::schNfe, S::schenvEvento, S::schEnvEventoCancNFe, S::scheventoEPEC})
        EXPECT_EQ(SchemaEventoToStr(s), "") << Ordinal(s);
}

TEST(ConversaoNFe, LeituraDoTipoDeEvento) {
    using E = TdfeTpEvento;
    const struct { const char *codigo; E membro; } leituras[] = {
        {"-99999", E::teNaoMapeado}, {"110110", E::teCCe}, {"110111", E::teCancelamento},
        {"110112", E::teCancSubst}, {"110140", E::teEPECNFe}, {"111500", E::tePedProrrog1},
        {"111501", E::tePedProrrog2}, {"111502", E::teCanPedProrrog1}, {"111503", E::teCanPedProrrog2},
        {"210200", E::teManifDestConfirmacao}, {"210210", E::teManifDestCiencia},
        {"210220", E::teManifDestDesconhecimento}, {"210240", E::teManifDestOperNaoRealizada},
        {"610600", E::teRegistroCTe}, {"610614", E::teMDFeAutorizadoComCTe},
        {"790700", E::teAverbacaoExportacao}, {"990900", E::teVistoriaSuframa},
        {"990910", E::teConfInternalizacao}, {"110180", E::teComprEntrega},
        {"610554", E::teRegPasAutMDFeComCte}, {"610510", E::teRegPasNfeProMDFe},
        {"610615", E::teCancelamentoMDFeAutComCTe}, {"610610", E::teMDFeAutorizado},
        {"110130", E::teComprEntregaNFe}, {"110131", E::teCancComprEntregaNFe},
        {"110150", E::teAtorInteressadoNFe}, {"610130", E::teComprEntregaCTe},
        {"610131", E::teCancComprEntregaCTe}, {"610601", E::teCTeCancelado},
    };
    for (const auto &l : leituras) {
        bool ok = false;
        EXPECT_EQ(StrToTpEvento(ok, l.codigo), l.membro) << l.codigo;
        EXPECT_TRUE(ok) << l.codigo;
    }
    // Codes that other documents' events use, and texts that are no code.
    for (const char *s : {"999999", "110113", "000000", "110115", "", " 110111", "110111 "}) {
        bool ok = true;
        EXPECT_EQ(StrToTpEvento(ok, s), E::teNaoMapeado) << s;
        EXPECT_FALSE(ok) << s;
    }
}

TEST(ConversaoNFe, TextosDoDanfeDeVeiculosArmasEFrete) {
    const std::pair<int, const char *> restricoes[] = {
        {0, "0-NÃO HÁ"}, {1, "1-ALIENAÇÃO FIDUCIÁRIA"}, {2, "2-RESERVA DE DOMICÍLIO"},
        {3, "3-RESERVA DE DOMÍNIO"}, {4, "4-PENHOR DE VEÍCULOS"}, {9, "9-OUTRAS"},
        {7, "7NÃO DEFINIDO"}, {-1, "-1NÃO DEFINIDO"}, {10, "10NÃO DEFINIDO"},
    };
    for (const auto &[n, t] : restricoes) EXPECT_EQ(VeiculoRestricaoToDescricao(n), t) << n;

    const std::pair<const char *, const char *> cores[] = {
        {"1", "01-AMARELO"}, {"2", "02-AZUL"}, {"3", "03-BEGE"}, {"4", "04-BRANCA"}, {"5", "05-CINZA"},
        {"6", "06-DOURADA"}, {"7", "07-GRENÁ"}, {"8", "08-LARANJA"}, {"9", "09-MARROM"}, {"10", "10-PRATA"},
        {"11", "11-PRETA"}, {"12", "12-ROSA"}, {"13", "13-ROXA"}, {"14", "14-VERDE"}, {"15", "15-VERMELHA"},
        {"16", "16-FANTASIA"}, {"01", "01-AMARELO"}, {"xx", "xxNÃO DEFINIDA"}, {"17", "17NÃO DEFINIDA"},
        {"0", "0NÃO DEFINIDA"}, {"", "NÃO DEFINIDA"}, {"1x", "1xNÃO DEFINIDA"},
    };
    for (const auto &[c, t] : cores) EXPECT_EQ(VeiculoCorDENATRANToDescricao(c), t) << c;

    using CV = TdfeCondicaoVeiculo;
    EXPECT_EQ(VeiculoCondicaoToDescricao(CV::cvAcabado), "1-ACABADO");
    EXPECT_EQ(VeiculoCondicaoToDescricao(CV::cvInacabado), "2-INACABADO");
    EXPECT_EQ(VeiculoCondicaoToDescricao(CV::cvSemiAcabado), "3-SEMI-ACABADO");

    EXPECT_EQ(VeiculoVINToDescricao("R"), "R-REMARCADO");
    EXPECT_EQ(VeiculoVINToDescricao("N"), "N-NORMAL");
    for (const char *v : {"r", "n", "", "RN", " R"}) EXPECT_EQ(VeiculoVINToDescricao(v), "NÃO DEFINIDA") << v;

    const char *especies[] = {"01-PASSAGEIRO", "02-CARGA", "03-MISTO", "04-CORRIDA",
                              "05-TRAÇÃO", "06-ESPECIAL", "07-COLEÇÃO"};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(VeiculoEspecieToDescricao(i + 1), especies[i]);
    EXPECT_EQ(VeiculoEspecieToDescricao(0), "0NÃO DEFINIDA");
    EXPECT_EQ(VeiculoEspecieToDescricao(8), "8NÃO DEFINIDA");

    const char *tipos[] = {
        "01-BICICLETA", "02-CICLOMOTOR", "03-MOTONETA", "04-MOTOCICLETA", "05-TRICICLO", "06-AUTOMÓVEL",
        "07-MICROONIBUS", "08-ONIBUS", "09-BONDE", "10-REBOQUE", "11-SEMI-REBOQUE", "12-CHARRETE",
        "13-CAMIONETA", "14-CAMINHÃO", "15-CARROÇA", "16-CARRO DE MÃO", "17-CAMINHÃO TRATOR",
        "18-TRATOR DE RODAS", "19-TRATOR DE ESTEIRAS", "20-TRATOR MISTO", "21-QUADRICICLO",
        "22-CHASSI/PLATAFORMA", "23-CAMINHONETE", "24-SIDE-CAR", "25-UTILITÁRIO", "26-MOTOR-CASA",
    };
    for (int i = 0; i < 26; ++i) EXPECT_EQ(VeiculoTipoToDescricao(i + 1), tipos[i]);
    EXPECT_EQ(VeiculoTipoToDescricao(27), "27NÃO DEFINIDO");
    EXPECT_EQ(VeiculoTipoToDescricao(0), "0NÃO DEFINIDO");

    const char *combustiveis[] = {
        "01-ÁLCOOL", "02-GASOLINA", "03-DIESEL", "04-GASOGÊNIO", "05-GÁS METANO", "06-ELETRICO/F INTERNA",
        "07-ELETRICO/F EXTERNA", "08-GASOLINA/GNC", "09-ÁLCOOL/GNC", "10-DIESEL / GNC",
        "11-VIDE CAMPO OBSERVAÇÃO", "12-ÁLCOOL/GNV", "13-GASOLINA/GNV", "14-DIESEL/GNV",
        "15-GÁS NATURAL VEICULAR", "16-ÁLCOOL/GASOLINA", "17-GASOLINA/ÁLCOOL/GNV", "18-GASOLINA/ELÉTRICO",
    };
    for (int i = 0; i < 18; ++i) EXPECT_EQ(VeiculoCombustivelToDescricao(std::to_string(i + 1)), combustiveis[i]);
    EXPECT_EQ(VeiculoCombustivelToDescricao("02"), "02-GASOLINA");
    EXPECT_EQ(VeiculoCombustivelToDescricao("19"), "19NÃO DEFINIDO");
    EXPECT_EQ(VeiculoCombustivelToDescricao("flex"), "flexNÃO DEFINIDO");

    using TO = TdfeTipoOperacao;
    EXPECT_EQ(VeiculoTipoOperacaoToDescricao(TO::toVendaConcessionaria), "1-VENDA CONCESSIONÁRIA");
    EXPECT_EQ(VeiculoTipoOperacaoToDescricao(TO::toFaturamentoDireto), "2-FAT. DIRETO CONS. FINAL");
    EXPECT_EQ(VeiculoTipoOperacaoToDescricao(TO::toVendaDireta), "3-VENDA DIRETA");
    EXPECT_EQ(VeiculoTipoOperacaoToDescricao(TO::toOutros), "0-OUTROS");
    EXPECT_EQ(ArmaTipoToDescricao(TdfeTipoArma::taUsoPermitido), "0-USO PERMITIDO");
    EXPECT_EQ(ArmaTipoToDescricao(TdfeTipoArma::taUsoRestrito), "1-USO RESTRITO");
}

TEST(ConversaoNFe, TextosDoFreteMudaramNaVersao400) {
    using MF = TdfeModalidadeFrete;
    using VE = TdfeVersaoDF;
    const struct { MF modo; const char *antes; const char *em400; } linhas[] = {
        {MF::mfContaEmitente, "0 - EMITENTE", "0 - REMETENTE"},
        {MF::mfContaDestinatario, "1 - DEST/REM", "1 - DESTINATARIO"},
        {MF::mfContaTerceiros, "2 - TERCEIROS", "2 - TERCEIROS"},
        {MF::mfProprioRemetente, "3 - PROP/REMT", "3 - PROP/REMT"},
        {MF::mfProprioDestinatario, "4 - PROP/DEST", "4 - PROP/DEST"},
        {MF::mfSemFrete, "9 - SEM FRETE", "9 - SEM FRETE"},
    };
    for (const auto &l : linhas) {
        for (VE v : {VE::ve200, VE::ve300, VE::ve310}) EXPECT_EQ(ModalidadeFreteToDescricao(l.modo, v), l.antes);
        EXPECT_EQ(ModalidadeFreteToDescricao(l.modo, VE::ve400), l.em400);
    }
}

} // namespace
