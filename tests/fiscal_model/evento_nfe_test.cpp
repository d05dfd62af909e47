// Event batches as SEFAZ receives them (checked against the official event schemas), their ids,
// authors, alerts and file names, and the reading of event answers and stored events.

#include "fiscal_model/evento_nfe.h"
#include "fiscal_model/fiscal_utils.h"

#include "support/base/validacao_xsd.h"

#include "mensagens_teste.h"

#include <QByteArray>

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>

namespace {

using mensagens_teste::Alertas;
using mensagens_teste::Entre;
using mensagens_teste::Fixture;
using mensagens_teste::TemAlerta;

const std::string kChave = "35240111222333000181550010000000101123456787";
const std::string kChave2 = "35240111222333000181550010000000111234567819";
// Series 920: issued by a natural person, CPF 111.444.777-35.
const std::string kChaveCPF = "35240100011144477735559200000000051456781233";
const std::string kChave65 = "35240111222333000181650010000000201567812348";
const std::string kCNPJEmitente = "11222333000181";
const std::string kCNPJDestinatario = "11444777000161";

const std::string kDigest = "AAECAwQFBgcICQoLDA0ODxAREhM=";
const std::string kAssinatura = QByteArray(256, '\x5a').toBase64().toStdString();
const std::string kCertificado = QByteArray("certificado de teste do emitente").toBase64().toStdString();

// Every fixture is first held against its official schema, so the reader is tested on real text.
std::string FixtureValida(const std::string &nome, const std::string &schema) {
    const std::string xml = Fixture(nome);
    const auto r = Validar_Xsd(xml, schema);
    EXPECT_TRUE(r.valido) << nome << " contra " << schema << "\n" << r.texto();
    return xml;
}

bool Base64Valido(const std::string &valor) {
    if (valor.empty()) return false;
    const auto r = QByteArray::fromBase64Encoding(QByteArray::fromStdString(valor),
                                                  QByteArray::AbortOnBase64DecodingErrors);
    return static_cast<bool>(r) && !r.decoded.isEmpty();
}

class Eventos : public ::testing::Test {
protected:
    void SetUp() override {
        modoAnterior_ = TimeZoneConfGlobal().ModoDeteccao();
        // The states' own offsets, so that the written date-times do not depend on this machine.
        TimeZoneConfGlobal().SetModoDeteccao(tzDFE);
        lote.Versao = "1.00";
        lote.idLote = 15;
    }
    void TearDown() override { TimeZoneConfGlobal().SetModoDeteccao(modoAnterior_); }

    TInfEventoCollectionItem &Novo(TdfeTpEvento tipo, const std::string &chave = kChave, int seq = 1) {
        TInfEventoCollectionItem &item = lote.Evento.New();
        TInfEvento &ev = item.InfEvento;
        ev.tpAmb = TdfeTipoAmbiente::taHomologacao;
        ev.CNPJ = kCNPJEmitente;
        ev.chNFe = chave;
        ev.dhEvento = TDataHora::DataHora(2024, 1, 15, 10, 20, 30);
        ev.tpEvento = tipo;
        ev.nSeqEvento = seq;
        char seqTexto[8];
        std::snprintf(seqTexto, sizeof seqTexto, "%02d", seq);
        item.signature.URI = "#ID" + TpEventoToStr(tipo) + chave + seqTexto;
        item.signature.DigestValue = kDigest;
        item.signature.SignatureValue = kAssinatura;
        item.signature.X509Certificate = kCertificado;
        return item;
    }

    std::string Gerar(bool &ok) {
        lote.Gerador.ArquivoFormatoXML.clear();
        ok = lote.GerarXML();
        return lote.Gerador.ArquivoFormatoXML;
    }

    TEventoNFe lote;
    TTimeZoneModoDeteccao modoAnterior_ = tzSistema;
};

struct CasoEvento {
    const char *nome;
    TdfeTpEvento tipo;
    const char *schema;
    std::function<void(TInfEventoCollectionItem &)> preencher;
};

void PreencherAutor(TDetEvento &d) {
    d.cOrgaoAutor = 35;
    d.tpAutor = TdfeTipoAutor::taEmpresaEmitente;
    d.verAplic = "VelkaroFood 1.0";
}

const std::vector<CasoEvento> &Casos() {
    static const std::vector<CasoEvento> casos = {
        {"carta de correcao", TdfeTpEvento::teCCe, "events/envCCe_v1.00.xsd",
         [](TInfEventoCollectionItem &i) {
             i.InfEvento.detEvento.xCorrecao = "Endereço do destinatário: Rua das Flores, 120 & fundos";
         }},
        {"cancelamento", TdfeTpEvento::teCancelamento, "events/envEventoCancNFe_v1.00.xsd",
         [](TInfEventoCollectionItem &i) {
             i.InfEvento.detEvento.nProt = "135240000000101";
             i.InfEvento.detEvento.xJust = "Cliente desistiu da compra no caixa";
         }},
        {"cancelamento por substituicao", TdfeTpEvento::teCancSubst, "events/envEventoCancSubst_v1.00.xsd",
         [](TInfEventoCollectionItem &i) {
             TDetEvento &d = i.InfEvento.detEvento;
             PreencherAutor(d);
             d.nProt = "135240000000101";
             d.xJust = "Nota emitida em contingencia substituida";
             d.chNFeRef = kChave2;
         }},
        {"confirmacao da operacao", TdfeTpEvento::teManifDestConfirmacao, "events/envEvento_v1.00.xsd",
         [](TInfEventoCollectionItem &i) {
             i.InfEvento.CNPJ = kCNPJDestinatario;
             i.InfEvento.SetcOrgao(91);
         }},
        {"ciencia da operacao", TdfeTpEvento::teManifDestCiencia, "events/envEvento_v1.00.xsd",
         [](TInfEventoCollectionItem &i) { i.InfEvento.CNPJ = kCNPJDestinatario; }},
        {"desconhecimento", TdfeTpEvento::teManifDestDesconhecimento, "events/envEvento_v1.00.xsd",
         [](TInfEventoCollectionItem &i) { i.InfEvento.CNPJ = kCNPJDestinatario; }},
        {"operacao nao realizada", TdfeTpEvento::teManifDestOperNaoRealizada, "events/envEvento_v1.00.xsd",
         [](TInfEventoCollectionItem &i) {
             i.InfEvento.CNPJ = kCNPJDestinatario;
             i.InfEvento.detEvento.xJust = "Mercadoria devolvida na portaria";
         }},
        {"EPEC de NF-e", TdfeTpEvento::teEPECNFe, "events/envEvento_v1.00.xsd",
         [](TInfEventoCollectionItem &i) {
             TDetEvento &d = i.InfEvento.detEvento;
             PreencherAutor(d);
             d.dhEmi = TDataHora::DataHora(2024, 1, 15, 9, 0, 0);
             d.tpNF = TdfeTipoNFe::tnSaida;
             d.IE = "110042490114";
             d.dest.UF = "SP";
             d.dest.CNPJCPF = kCNPJDestinatario;
             d.vNF = Currency::fromCents(15050);
             d.vICMS = Currency::fromCents(2709);
         }},
        {"EPEC de NFC-e", TdfeTpEvento::teEPECNFe, "events/envEvento_v1.00.xsd",
         [](TInfEventoCollectionItem &i) {
             i.InfEvento.chNFe = kChave65;
             i.signature.URI = "#ID110140" + kChave65 + "01";
             TDetEvento &d = i.InfEvento.detEvento;
             PreencherAutor(d);
             d.dhEmi = TDataHora::DataHora(2024, 1, 15, 9, 0, 0);
             d.tpNF = TdfeTipoNFe::tnSaida;
             d.IE = "110042490114";
             d.vNF = Currency::fromCents(4590);
         }},
        {"pedido de prorrogacao", TdfeTpEvento::tePedProrrog1, "events/envEvento_v1.00.xsd",
         [](TInfEventoCollectionItem &i) {
             TDetEvento &d = i.InfEvento.detEvento;
             d.nProt = "135240000000101";
             auto &a = d.itemPedido.New();
             a.numItem = 1;
             a.qtdeItem = Currency::fromUnits(3);
             auto &b = d.itemPedido.New();
             b.numItem = 4;
             b.qtdeItem = Currency::fromCents(150);
         }},
        {"cancelamento de pedido de prorrogacao", TdfeTpEvento::teCanPedProrrog1, "events/envEvento_v1.00.xsd",
         [](TInfEventoCollectionItem &i) {
             i.InfEvento.detEvento.idPedidoCancelado = "ID111500" + kChave + "01";
             i.InfEvento.detEvento.nProt = "135240000000101";
         }},
        {"comprovante de entrega", TdfeTpEvento::teComprEntregaNFe, "events/envEvento_v1.00.xsd",
         [](TInfEventoCollectionItem &i) {
             TDetEvento &d = i.InfEvento.detEvento;
             PreencherAutor(d);
             d.dhEntrega = TDataHora::DataHora(2024, 1, 15, 18, 30, 0);
             d.nDoc = "12345678900";
             d.xNome = "Maria da Silva";
             d.latGPS = -23.550520;
             d.longGPS = -46.633308;
             d.hashComprovante = kDigest;
             d.dhHashComprovante = TDataHora::DataHora(2024, 1, 15, 18, 31, 0);
         }},
        {"cancelamento do comprovante de entrega", TdfeTpEvento::teCancComprEntregaNFe, "events/envEvento_v1.00.xsd",
         [](TInfEventoCollectionItem &i) {
             PreencherAutor(i.InfEvento.detEvento);
             i.InfEvento.detEvento.nProtEvento = "135240000000777";
         }},
        {"ator interessado", TdfeTpEvento::teAtorInteressadoNFe, "events/envEvento_v1.00.xsd",
         [](TInfEventoCollectionItem &i) {
             TDetEvento &d = i.InfEvento.detEvento;
             PreencherAutor(d);
             d.autXML.New().CNPJCPF = kCNPJDestinatario;
             d.autXML.New().CNPJCPF = "111.444.777-35";
             d.tpAutorizacao = TAutorizacao::taPermite;
         }},
    };
    return casos;
}

TEST_F(Eventos, EveryEventTypeWritesABatchTheOfficialSchemaAccepts) {
    for (const CasoEvento &caso : Casos()) {
        SCOPED_TRACE(caso.nome);
        lote.Evento.Clear();
        caso.preencher(Novo(caso.tipo, kChave, 1));
        bool ok = false;
        const std::string xml = Gerar(ok);
        EXPECT_TRUE(ok) << Alertas(lote.Gerador);
        const auto r = Validar_Xsd(xml, caso.schema);
        EXPECT_TRUE(r.valido) << r.texto() << "\n" << xml;
        EXPECT_NE(xml.find("<descEvento>" + lote.Evento.GetItem(0).InfEvento.DescEvento() + "</descEvento>"),
                  std::string::npos);
        for (const char *tag : {"DigestValue", "SignatureValue", "X509Certificate"})
            EXPECT_TRUE(Base64Valido(Entre(xml, tag))) << tag;
    }
}

TEST_F(Eventos, CorrectionLetterTextAndStandardConditionsAreWrittenFiltered) {
    Casos()[0].preencher(Novo(TdfeTpEvento::teCCe));
    bool ok = false;
    const std::string xml = Gerar(ok);
    ASSERT_TRUE(ok) << Alertas(lote.Gerador);
    EXPECT_EQ(Entre(xml, "xCorrecao"), "Endereco do destinatario: Rua das Flores, 120 &amp; fundos");
    EXPECT_EQ(Entre(xml, "xCondUso"), kCondUsoCCe);
    EXPECT_EQ(Entre(xml, "dhEvento"), "2024-01-15T10:20:30-03:00");
    EXPECT_EQ(Entre(xml, "cOrgao"), "35");
    EXPECT_EQ(Entre(xml, "idLote"), "15");
}

TEST_F(Eventos, IdIsTypeKeyAndTwoDigitSequence) {
    Novo(TdfeTpEvento::teCCe, kChave, 1);
    Novo(TdfeTpEvento::teCCe, kChave, 12);
    bool ok = false;
    Gerar(ok);
    EXPECT_EQ(lote.Evento.GetItem(0).InfEvento.id, "ID110110" + kChave + "01");
    EXPECT_EQ(lote.Evento.GetItem(0).InfEvento.id.size(), 54u);
    EXPECT_EQ(lote.Evento.GetItem(1).InfEvento.id, "ID110110" + kChave + "12");
}

TEST_F(Eventos, ReceivingBodyDefaultsToTheStateOfTheKey) {
    TInfEvento ev;
    EXPECT_EQ(ev.cOrgao(), 0);
    ev.chNFe = kChave;
    EXPECT_EQ(ev.cOrgao(), 35);
    ev.SetcOrgao(91);
    EXPECT_EQ(ev.cOrgao(), 91);
    ev.SetcOrgao(0);
    ev.chNFe = "AB123";
    EXPECT_EQ(ev.cOrgao(), 0);
}

TEST_F(Eventos, AuthorOfANaturalPersonIssuerIsWrittenAsCPF) {
    TInfEventoCollectionItem &item = Novo(TdfeTpEvento::teCCe, kChaveCPF);
    item.InfEvento.CNPJ.clear();
    item.InfEvento.detEvento.xCorrecao = "Corrige o nome da rua do destinatario";
    bool ok = false;
    const std::string xml = Gerar(ok);
    EXPECT_TRUE(ok) << Alertas(lote.Gerador);
    EXPECT_EQ(Entre(xml, "CPF"), "11144477735");
    EXPECT_EQ(xml.find("<CNPJ>"), std::string::npos);
    const auto r = Validar_Xsd(xml, "events/envCCe_v1.00.xsd");
    EXPECT_TRUE(r.valido) << r.texto();

    // Without a CNPJ, the issuer of an ordinary key is the author.
    lote.Evento.Clear();
    Novo(TdfeTpEvento::teCCe, kChave).InfEvento.CNPJ.clear();
    lote.Evento.GetItem(0).InfEvento.detEvento.xCorrecao = "Corrige o nome da rua do destinatario";
    EXPECT_EQ(Entre(Gerar(ok), "CNPJ"), kCNPJEmitente);
}

TEST_F(Eventos, InvalidDataIsWrittenWithItsAlerts) {
    struct Caso {
        const char *nome;
        std::function<void(TInfEventoCollectionItem &)> estragar;
        const char *alerta;
    };
    const std::vector<Caso> casos = {
        {"justificativa curta",
         [](TInfEventoCollectionItem &i) { i.InfEvento.detEvento.xJust = "Desistencia 14"; },
         "Tamanho menor que o mínimo permitido"},
        {"chave com letra",
         [](TInfEventoCollectionItem &i) { i.InfEvento.chNFe = "3524011122233300018155001000000010112345678A"; },
         "Chave de NFe inválida"},
        {"chave curta e id curto", [](TInfEventoCollectionItem &i) { i.InfEvento.chNFe = "352401112223330001815500"; },
         "ID de Evento inválido"},
        {"autor com CNPJ errado", [](TInfEventoCollectionItem &i) { i.InfEvento.CNPJ = "11222333000182"; },
         "Conteúdo inválido"},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nome);
        lote.Evento.Clear();
        TInfEventoCollectionItem &item = Novo(TdfeTpEvento::teCancelamento);
        Casos()[1].preencher(item);
        caso.estragar(item);
        bool ok = true;
        const std::string xml = Gerar(ok);
        EXPECT_FALSE(ok);
        EXPECT_TRUE(TemAlerta(lote.Gerador, caso.alerta)) << Alertas(lote.Gerador);
        // The message is complete anyway.
        EXPECT_NE(xml.find("</envEvento>"), std::string::npos);
    }
    EXPECT_TRUE(TemAlerta(lote.Gerador, "ID:HP10/CNPJ(CNPJ(MF))")) << Alertas(lote.Gerador);
}

TEST_F(Eventos, AValidBatchAfterAnInvalidOneOnTheSameWriterIsValid) {
    TInfEventoCollectionItem &item = Novo(TdfeTpEvento::teCancelamento);
    Casos()[1].preencher(item);
    item.InfEvento.detEvento.xJust = "curta";
    bool ok = true;
    Gerar(ok);
    ASSERT_FALSE(ok);

    item.InfEvento.detEvento.xJust = "Cliente desistiu da compra no caixa";
    const std::string xml = Gerar(ok);
    EXPECT_TRUE(ok) << Alertas(lote.Gerador);
    EXPECT_TRUE(lote.Gerador.ListaDeAlertas.empty());
    EXPECT_TRUE(Validar_Xsd(xml, "events/envEventoCancNFe_v1.00.xsd").valido);
}

TEST_F(Eventos, InterestedPartiesAreWrittenInOrderAndReadBackWithTheSignature) {
    Casos().back().preencher(Novo(TdfeTpEvento::teAtorInteressadoNFe));
    bool ok = false;
    const std::string xml = Gerar(ok);
    ASSERT_TRUE(ok) << Alertas(lote.Gerador);
    const size_t a = xml.find("<autXML><CNPJ>" + kCNPJDestinatario + "</CNPJ></autXML>");
    const size_t b = xml.find("<autXML><CPF>11144477735</CPF></autXML>");
    ASSERT_NE(a, std::string::npos) << xml;
    ASSERT_NE(b, std::string::npos) << xml;
    EXPECT_LT(a, b);
    EXPECT_EQ(Entre(xml, "xCondUso"), FiltrarTextoXML(true, kCondUsoAtorInteressado));

    // The event alone, as a stored file holds it.
    const size_t ini = xml.find("<evento ");
    const std::string evento = xml.substr(ini, xml.find("</evento>") + 9 - ini);
    TEventoNFe lido;
    ASSERT_TRUE(lido.LerXMLFromString(evento));
    ASSERT_EQ(lido.Evento.Count(), 1);
    const TInfEventoCollectionItem &item = lido.Evento.GetItem(0);
    EXPECT_EQ(item.InfEvento.CNPJ, kCNPJEmitente);
    ASSERT_EQ(item.InfEvento.detEvento.autXML.Count(), 2);
    EXPECT_EQ(item.InfEvento.detEvento.autXML.GetItem(0).CNPJCPF, kCNPJDestinatario);
    EXPECT_EQ(item.InfEvento.detEvento.autXML.GetItem(1).CNPJCPF, "11144477735");
    EXPECT_EQ(item.InfEvento.detEvento.tpAutorizacao, TAutorizacao::taPermite);
    EXPECT_EQ(item.signature.URI, "#ID110150" + kChave + "01");
    EXPECT_EQ(item.signature.DigestValue, kDigest);
    EXPECT_EQ(item.signature.SignatureValue, kAssinatura);
    EXPECT_EQ(item.signature.X509Certificate, kCertificado);
    EXPECT_EQ(item.XML, evento);
}

TEST_F(Eventos, AuthorWithCPFIsNotTakenFromAnAuthorizedPartysCNPJ) {
    Casos().back().preencher(Novo(TdfeTpEvento::teAtorInteressadoNFe));
    lote.Evento.GetItem(0).InfEvento.CNPJ = "11144477735";
    bool ok = false;
    const std::string xml = Gerar(ok);
    TRetEventoNFe r;
    r.Leitor.SetArquivo(xml);
    ASSERT_TRUE(r.LerXml());
    EXPECT_EQ(r.InfEvento.CNPJ, "11144477735");
}

TEST_F(Eventos, WrittenEventReadsBackFieldByField) {
    Casos()[7].preencher(Novo(TdfeTpEvento::teEPECNFe));
    bool ok = false;
    const std::string xml = Gerar(ok);
    ASSERT_TRUE(ok) << Alertas(lote.Gerador);
    TRetEventoNFe r;
    r.Leitor.SetArquivo(xml);
    ASSERT_TRUE(r.LerXml());
    const TInfEvento &ev = r.InfEvento;
    EXPECT_EQ(ev.id, "ID110140" + kChave + "01");
    EXPECT_EQ(ev.cOrgao(), 35);
    EXPECT_EQ(ev.tpAmb, TdfeTipoAmbiente::taHomologacao);
    EXPECT_EQ(ev.tpEvento, TdfeTpEvento::teEPECNFe);
    EXPECT_EQ(ev.dhEvento, TDataHora::DataHora(2024, 1, 15, 10, 20, 30));
    EXPECT_EQ(ev.versaoEvento, "1");
    EXPECT_EQ(ev.detEvento.descEvento, "EPEC");
    EXPECT_EQ(ev.detEvento.cOrgaoAutor, 35);
    EXPECT_EQ(ev.detEvento.tpNF, TdfeTipoNFe::tnSaida);
    EXPECT_EQ(ev.detEvento.IE, "110042490114");
    EXPECT_EQ(ev.detEvento.dhEmi, TDataHora::DataHora(2024, 1, 15, 9, 0, 0));
    EXPECT_EQ(ev.detEvento.dest.UF, "SP");
    EXPECT_EQ(ev.detEvento.dest.CNPJCPF, kCNPJDestinatario);
    EXPECT_EQ(ev.detEvento.vNF, Currency::fromCents(15050));
    EXPECT_EQ(ev.detEvento.vICMS, Currency::fromCents(2709));
    EXPECT_EQ(r.retEvento.Count(), 0);
}

TEST_F(Eventos, EmptyConditionsOfUseMeanTheStandardText) {
    TDetEvento d;
    EXPECT_EQ(d.xCondUso(), kCondUsoCCe);
    d.SetxCondUso("Outro texto");
    EXPECT_EQ(d.xCondUso(), "Outro texto");
    d.SetxCondUso("");
    EXPECT_EQ(d.xCondUso(), kCondUsoCCe);

    // A stored correction letter without the element reads back with the standard text.
    TEventoNFe lido;
    lido.LerXMLFromString("<evento versao=\"1.00\"><infEvento Id=\"ID110110" + kChave
                          + "01\"><cOrgao>35</cOrgao><tpEvento>110110</tpEvento><detEvento versao=\"1.00\">"
                            "<descEvento>Carta de Correcao</descEvento><xCorrecao>Texto corrigido aqui</xCorrecao>"
                            "</detEvento></infEvento></evento>");
    ASSERT_EQ(lido.Evento.Count(), 1);
    EXPECT_EQ(lido.Evento.GetItem(0).InfEvento.detEvento.xCondUso(), kCondUsoCCe);
    EXPECT_EQ(lido.Evento.GetItem(0).InfEvento.detEvento.xCorrecao, "Texto corrigido aqui");
}

TEST_F(Eventos, FileNamesByEventType) {
    Novo(TdfeTpEvento::teEPECNFe);
    EXPECT_EQ(lote.ObterNomeArquivo(TdfeTpEvento::teCCe), "15-cce.xml");
    EXPECT_EQ(lote.ObterNomeArquivo(TdfeTpEvento::teCancelamento), "15-can-eve.xml");
    EXPECT_EQ(lote.ObterNomeArquivo(TdfeTpEvento::teCancSubst), "15-can-eve.xml");
    for (auto t : {TdfeTpEvento::teManifDestConfirmacao, TdfeTpEvento::teManifDestCiencia,
                   TdfeTpEvento::teManifDestDesconhecimento, TdfeTpEvento::teManifDestOperNaoRealizada})
        EXPECT_EQ(lote.ObterNomeArquivo(t), "15-man-des.xml");
    EXPECT_EQ(lote.ObterNomeArquivo(TdfeTpEvento::teEPECNFe), kChave + "-ped-epec.xml");
    EXPECT_EQ(lote.ObterNomeArquivo(TdfeTpEvento::tePedProrrog2), kChave + "-ped-prorr.xml");
    EXPECT_EQ(lote.ObterNomeArquivo(TdfeTpEvento::teCanPedProrrog1), kChave + "-can-prorr.xml");

    // A key read from outside never puts a path into the name.
    lote.Evento.GetItem(0).InfEvento.chNFe = "../../etc/" + kChave;
    EXPECT_EQ(lote.ObterNomeArquivo(TdfeTpEvento::teEPECNFe), kChave + "-ped-epec.xml");

    for (auto t : {TdfeTpEvento::teEncerramento, TdfeTpEvento::teComprEntregaNFe, TdfeTpEvento::teNaoMapeado}) {
        try {
            lote.ObterNomeArquivo(t);
            ADD_FAILURE() << "sem exceção para " << TpEventoToStr(t);
        } catch (const EventoException &e) {
            EXPECT_STREQ(e.what(), "Obter nome do arquivo de Evento não Implementado!");
        }
    }
}

TEST_F(Eventos, NamesAndPrintTitlesOfTypes) {
    TInfEvento ev;
    ev.tpEvento = TdfeTpEvento::teCCe;
    EXPECT_EQ(ev.DescEvento(), "Carta de Correcao");
    EXPECT_EQ(ev.TipoEvento(), "110110");
    ev.tpEvento = TdfeTpEvento::teCancSubst;
    EXPECT_EQ(ev.DescEvento(), "Cancelamento por substituicao");
    ev.tpEvento = TdfeTpEvento::teEventoFiscoCPP2;
    EXPECT_EQ(ev.DescEvento(), "Evento Fisco");
    ev.tpEvento = TdfeTpEvento::teGTV;
    EXPECT_EQ(ev.DescEvento(), "");

    EXPECT_EQ(TInfEvento::DescricaoTipoEvento(TdfeTpEvento::teCCe), "CARTA DE CORREÇÃO ELETRÔNICA");
    EXPECT_EQ(TInfEvento::DescricaoTipoEvento(TdfeTpEvento::teCancelamento), "CANCELAMENTO DE NF-e");
    EXPECT_EQ(TInfEvento::DescricaoTipoEvento(TdfeTpEvento::teManifDestCiencia), "CIÊNCIA DA OPERAÇÃO");
    EXPECT_EQ(TInfEvento::DescricaoTipoEvento(TdfeTpEvento::teEPECNFe), "EPEC");
    EXPECT_EQ(TInfEvento::DescricaoTipoEvento(TdfeTpEvento::teGTV), "Não Definido");
}

TEST_F(Eventos, StoredProcessedEventLoadsTheEventAndItsResult) {
    const std::string xml = FixtureValida("procEventoNFe_cce.xml", "events/procEventoNFe_v1.00.xsd");
    ASSERT_TRUE(lote.LerXMLFromString(xml));
    ASSERT_EQ(lote.Evento.Count(), 1);
    const TInfEventoCollectionItem &item = lote.Evento.GetItem(0);
    EXPECT_EQ(item.XML, xml);
    EXPECT_EQ(item.InfEvento.id, "ID110110" + kChave + "02");
    EXPECT_EQ(item.InfEvento.tpEvento, TdfeTpEvento::teCCe);
    EXPECT_EQ(item.InfEvento.nSeqEvento, 2);
    EXPECT_EQ(item.InfEvento.CNPJ, kCNPJEmitente);
    EXPECT_EQ(item.InfEvento.chNFe, kChave);
    EXPECT_EQ(item.InfEvento.dhEvento, TDataHora::DataHora(2024, 1, 15, 10, 20, 30));
    EXPECT_EQ(item.InfEvento.detEvento.xCorrecao, "Endereco do destinatario: Rua das Flores, 120 & fundos");
    EXPECT_EQ(item.InfEvento.detEvento.xCondUso(), kCondUsoCCe);
    EXPECT_EQ(item.signature.URI, "#ID110110" + kChave + "02");
    EXPECT_EQ(item.signature.DigestValue, kDigest);

    const TRetInfEvento &res = item.RetInfEvento;
    EXPECT_EQ(res.Id, "ID135240000000777");
    EXPECT_EQ(res.cStat, 135);
    EXPECT_EQ(res.xMotivo, "Evento registrado e vinculado a NF-e");
    EXPECT_EQ(res.tpEvento, TdfeTpEvento::teCCe);
    EXPECT_EQ(res.nSeqEvento, 2);
    EXPECT_EQ(res.CNPJDest, kCNPJDestinatario);
    EXPECT_EQ(res.emailDest, "fiscal@cliente.com.br");
    EXPECT_EQ(res.dhRegEvento, TDataHora::DataHora(2024, 1, 15, 10, 20, 35));
    EXPECT_EQ(res.nProt, "135240000000777");
    EXPECT_EQ(res.XML.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?><infEvento Id=\"ID135240000000777\">", 0), 0u);
    EXPECT_NE(res.XML.find("</infEvento>"), std::string::npos);
}

TEST_F(Eventos, StoredEventLoadsFromAFile) {
    const std::string caminho =
        (std::filesystem::temp_directory_path() / ("evento_" + std::to_string(::getpid()) + ".xml")).string();
    {
        std::ofstream f(caminho, std::ios::binary);
        f << Fixture("procEventoNFe_cce.xml");
    }
    EXPECT_TRUE(lote.LerXML(caminho));
    std::filesystem::remove(caminho);
    ASSERT_EQ(lote.Evento.Count(), 1);
    EXPECT_EQ(lote.Evento.GetItem(0).RetInfEvento.nProt, "135240000000777");
}

TEST_F(Eventos, BatchAnswerWithTwoResults) {
    const std::string xml = FixtureValida("retEnvEvento_dois_resultados.xml", "events/retEnvEvento_v1.00.xsd");
    TRetEventoNFe r;
    r.Leitor.SetArquivo(xml);
    ASSERT_TRUE(r.LerXml());
    EXPECT_EQ(r.versao, "1.00");
    EXPECT_EQ(r.idLote, 4711);
    EXPECT_EQ(r.tpAmb, TdfeTipoAmbiente::taHomologacao);
    EXPECT_EQ(r.verAplic, "SP_EVENTOS_PL_100");
    EXPECT_EQ(r.cOrgao, 35);
    EXPECT_EQ(r.cStat, 128);
    EXPECT_EQ(r.xMotivo, "Lote de evento processado");
    ASSERT_EQ(r.retEvento.Count(), 2);

    const TRetInfEvento &a = r.retEvento.GetItem(0).RetInfEvento;
    EXPECT_EQ(a.cStat, 135);
    EXPECT_EQ(a.chNFe, kChave);
    EXPECT_EQ(a.tpEvento, TdfeTpEvento::teCancelamento);
    EXPECT_EQ(a.nProt, "135240000000888");
    EXPECT_EQ(a.CNPJDest, kCNPJDestinatario);
    EXPECT_NE(a.XML.find("<nProt>135240000000888</nProt>"), std::string::npos);
    EXPECT_EQ(a.XML.find(kChave2), std::string::npos);

    const TRetInfEvento &b = r.retEvento.GetItem(1).RetInfEvento;
    EXPECT_EQ(b.cStat, 573);
    EXPECT_EQ(b.chNFe, kChave2);
    EXPECT_EQ(b.xMotivo, "Rejeicao: Duplicidade de evento");
    EXPECT_EQ(b.nProt, "");
    EXPECT_EQ(b.CNPJDest, "");
    EXPECT_EQ(b.dhRegEvento, TDataHora::DataHora(2024, 1, 16, 9, 0, 6));
}

TEST_F(Eventos, BadAnswersGiveFalseWithoutRaising) {
    const std::string bom = Fixture("retEnvEvento_dois_resultados.xml");
    const std::vector<std::pair<const char *, std::string>> casos = {
        {"texto que nao e XML", "Servico indisponivel, tente mais tarde"},
        {"vazio", ""},
        {"sem o grupo raiz",
         "<?xml version=\"1.0\"?><soap:Envelope><soap:Body><nfeResultMsg/></soap:Body></soap:Envelope>"},
        {"truncado", bom.substr(0, bom.size() / 2)},
    };
    for (const auto &[nome, texto] : casos) {
        SCOPED_TRACE(nome);
        TRetEventoNFe r;
        r.Leitor.SetArquivo(texto);
        bool ok = true;
        EXPECT_NO_THROW(ok = r.LerXml());
        EXPECT_FALSE(ok);

        TEventoNFe l;
        EXPECT_NO_THROW(ok = l.LerXMLFromString(texto));
        EXPECT_FALSE(ok);
        EXPECT_EQ(l.Evento.Count(), 1);
    }

    // An impossible date in the middle of a result stops the reading with what came before it.
    std::string estragado = bom;
    const size_t p = estragado.find("2024-01-16T09:00:05");
    estragado.replace(p, 10, "2024-13-16");
    TRetEventoNFe r;
    r.Leitor.SetArquivo(estragado);
    bool ok = true;
    EXPECT_NO_THROW(ok = r.LerXml());
    EXPECT_FALSE(ok);
    EXPECT_EQ(r.cStat, 128);
}

TEST_F(Eventos, CopiesOfTheBatchListAreDeep) {
    Casos()[0].preencher(Novo(TdfeTpEvento::teCCe));
    TInfEventoCollection copia;
    copia = lote.Evento;
    copia.GetItem(0).InfEvento.detEvento.xCorrecao = "outro texto de correcao";
    copia.GetItem(0).signature.URI.clear();
    EXPECT_EQ(lote.Evento.GetItem(0).InfEvento.detEvento.xCorrecao.rfind("Endere", 0), 0u);
    EXPECT_FALSE(lote.Evento.GetItem(0).signature.URI.empty());
    EXPECT_THROW(lote.Evento.GetItem(1), std::out_of_range);
}

} // namespace
