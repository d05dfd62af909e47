// Readers of the SEFAZ answers, each fed a hand-written answer that the official schema accepts
// first, and each refusing bad text without raising.

#include "fiscal_model/retornos_nfe.h"

#include "support/base/validacao_xsd.h"

#include "mensagens_teste.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using mensagens_teste::Fixture;

const std::string kChave1 = "35240111222333000181550010000000101123456787";
const std::string kChave2 = "35240111222333000181550010000000111234567819";
const std::string kChave3 = "35240111222333000181550010000000121345678128";

// The answer as the official schemas of both layout 4.00 packages accept it.
std::string Resposta(const std::string &nome, const std::string &schema) {
    const std::string xml = Fixture(nome);
    for (const auto &pacote : Pacotes_NFe400()) {
        const auto r = Validar_Xsd(xml, pacote + "/" + schema);
        EXPECT_TRUE(r.valido) << nome << " contra " << pacote << "/" << schema << "\n" << r.texto();
    }
    return xml;
}

TEST(RetornoStatus, ReadsTheServiceStatus) {
    TRetConsStatServ r("");
    r.Leitor.SetArquivo(Resposta("retConsStatServ.xml", "retConsStatServ_v4.00.xsd"));
    ASSERT_TRUE(r.LerXml());
    EXPECT_EQ(r.versao, "4.00");
    EXPECT_EQ(r.tpAmb, TdfeTipoAmbiente::taHomologacao);
    EXPECT_EQ(r.verAplic, "SP_NFE_PL009_V4");
    EXPECT_EQ(r.cStat, 107);
    EXPECT_EQ(r.xMotivo, "Servico em Operacao");
    EXPECT_EQ(r.cUF, 35);
    EXPECT_EQ(r.dhRecbto, TDataHora::DataHora(2024, 1, 10, 14, 0, 0));
    EXPECT_EQ(r.tMed, 1);
    EXPECT_EQ(r.dhRetorno, TDataHora::DataHora(2024, 1, 10, 15, 0, 0));
    EXPECT_EQ(r.xObs, "Ambiente de homologacao");
}

TEST(RetornoEnvio, ReadsTheBatchReceipt) {
    TretEnvNFe r;
    r.Leitor.SetArquivo(Resposta("retEnviNFe.xml", "retEnviNFe_v4.00.xsd"));
    ASSERT_TRUE(r.LerXml());
    EXPECT_EQ(r.versao, "4.00");
    EXPECT_EQ(r.cStat, 103);
    EXPECT_EQ(r.xMotivo, "Lote recebido com sucesso");
    EXPECT_EQ(r.cUF, 35);
    EXPECT_EQ(r.infRec.nRec, "351000012345678");
    EXPECT_EQ(r.infRec.dhRecbto, TDataHora::DataHora(2024, 1, 10, 14, 5, 0));
    EXPECT_EQ(r.infRec.tMed, 2);
}

TEST(RetornoRecibo, ProcessedBatchGivesOneProtocolPerNoteInOrder) {
    const std::string xml = Resposta("retConsReciNFe_autorizado.xml", "retConsReciNFe_v4.00.xsd");
    TRetConsReciDFe r("NFe");
    r.Leitor.SetArquivo(xml);
    ASSERT_TRUE(r.LerXML());
    EXPECT_EQ(r.cStat, 104);
    EXPECT_EQ(r.nRec, "351000012345678");
    EXPECT_EQ(r.xMotivo, "Lote processado");
    ASSERT_EQ(r.ProtDFe.Count(), 3);

    const std::string chaves[] = {kChave1, kChave2, kChave3};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const TProtDFeCollectionItem &p = r.ProtDFe.GetItem(i);
        EXPECT_EQ(p.chDFe, chaves[i]);
        EXPECT_EQ(p.nProt, "13524000000010" + std::to_string(i + 1));
        EXPECT_EQ(p.Id, "ID" + p.nProt);
        EXPECT_EQ(p.tpAmb, TdfeTipoAmbiente::taHomologacao);
        EXPECT_EQ(p.digVal, "AAECAwQFBgcICQoLDA0ODxAREhM=");
        EXPECT_EQ(p.dhRecbto, TDataHora::DataHora(2024, 1, 10, 14, 5, i + 1));
        // The whole element, exactly as the answer holds it.
        EXPECT_EQ(p.XMLprotDFe.rfind("<protNFe versao=\"4.00\">", 0), 0u);
        EXPECT_EQ(p.XMLprotDFe.substr(p.XMLprotDFe.size() - 10), "</protNFe>");
        EXPECT_NE(xml.find(p.XMLprotDFe), std::string::npos);
        EXPECT_NE(p.XMLprotDFe.find(chaves[i]), std::string::npos);
    }
    EXPECT_EQ(r.ProtDFe.GetItem(0).cStat, 100);
    EXPECT_EQ(r.ProtDFe.GetItem(2).cStat, 302);
    EXPECT_EQ(r.ProtDFe.GetItem(2).xMotivo, "Uso Denegado: Irregularidade fiscal do destinatario");

    TProtDFeCollection copia;
    copia = r.ProtDFe;
    ASSERT_EQ(copia.Count(), 3);
    EXPECT_EQ(copia.GetItem(1).nProt, "135240000000102");
}

TEST(RetornoRecibo, BatchInProcessHasNoProtocols) {
    TRetConsReciDFe r("NFe");
    r.Leitor.SetArquivo(Resposta("retConsReciNFe_em_processamento.xml", "retConsReciNFe_v4.00.xsd"));
    ASSERT_TRUE(r.LerXML());
    EXPECT_EQ(r.cStat, 105);
    EXPECT_EQ(r.xMotivo, "Lote em processamento");
    EXPECT_EQ(r.ProtDFe.Count(), 0);

    // Protocols of a processed batch are never read from any other status.
    std::string outra = Fixture("retConsReciNFe_autorizado.xml");
    outra.replace(outra.find("<cStat>104</cStat>"), 18, "<cStat>103</cStat>");
    TRetConsReciDFe r2("NFe");
    r2.Leitor.SetArquivo(outra);
    ASSERT_TRUE(r2.LerXML());
    EXPECT_EQ(r2.ProtDFe.Count(), 0);
}

TEST(RetornoSituacao, CancelledKeyWithItsEvents) {
    TRetConsSitNFe r;
    r.Leitor.SetArquivo(Resposta("retConsSitNFe_cancelada.xml", "retConsSitNFe_v4.00.xsd"));
    ASSERT_TRUE(r.LerXml());
    EXPECT_EQ(r.versao, "4.00");
    EXPECT_EQ(r.cStat, 101);
    EXPECT_EQ(r.chNfe, kChave1);
    EXPECT_EQ(r.dhRecbto, TDataHora::DataHora(2024, 1, 20, 8, 30, 0));

    // The note's own protocol.
    EXPECT_EQ(r.protNFe.chNFe, kChave1);
    EXPECT_EQ(r.protNFe.nProt, "135240000000101");
    EXPECT_EQ(r.protNFe.cStat, 100);
    EXPECT_EQ(r.protNFe.xMotivo, "Autorizado o uso da NF-e");
    EXPECT_EQ(r.protNFe.digVal, "AAECAwQFBgcICQoLDA0ODxAREhM=");
    EXPECT_EQ(r.protNFe.dhRecbto, TDataHora::DataHora(2024, 1, 10, 14, 5, 1));
    EXPECT_EQ(r.XMLprotNFe.rfind("<protNFe versao=\"4.00\"><infProt Id=\"ID135240000000101\">", 0), 0u);
    EXPECT_EQ(r.XMLprotNFe.substr(r.XMLprotNFe.size() - 10), "</protNFe>");

    EXPECT_EQ(r.retCancNFe.cStat, 101);
    EXPECT_EQ(r.retCancNFe.chNFE, kChave1);
    EXPECT_EQ(r.retCancNFe.nProt, "135240000000888");
    EXPECT_EQ(r.retCancNFe.dhRecbto, TDataHora::DataHora(2024, 1, 16, 9, 0, 5));

    ASSERT_EQ(r.procEventoNFe.Count(), 2);
    const TRetEventoNFe &cce = r.procEventoNFe.GetItem(0).RetEventoNFe;
    EXPECT_EQ(cce.InfEvento.tpEvento, TdfeTpEvento::teCCe);
    EXPECT_EQ(cce.InfEvento.detEvento.xCorrecao, "Corrige o nome da rua do destinatario");
    ASSERT_EQ(cce.retEvento.Count(), 1);
    EXPECT_EQ(cce.retEvento.GetItem(0).RetInfEvento.nProt, "135240000000555");
    EXPECT_EQ(cce.XML.rfind("<procEventoNFe versao=\"1.00\">", 0), 0u);

    const TRetEventoNFe &canc = r.procEventoNFe.GetItem(1).RetEventoNFe;
    EXPECT_EQ(canc.InfEvento.tpEvento, TdfeTpEvento::teCancelamento);
    EXPECT_EQ(canc.InfEvento.detEvento.xJust, "Pedido cancelado pelo cliente no balcao");
    EXPECT_EQ(canc.InfEvento.detEvento.nProt, "135240000000101");
    ASSERT_EQ(canc.retEvento.Count(), 1);
    EXPECT_EQ(canc.retEvento.GetItem(0).RetInfEvento.cStat, 135);
    EXPECT_EQ(canc.retEvento.GetItem(0).RetInfEvento.nProt, "135240000000888");

    // Reading again replaces the events instead of adding to them.
    ASSERT_TRUE(r.LerXml());
    EXPECT_EQ(r.procEventoNFe.Count(), 2);
}

TEST(RetornoSituacao, CancelledKeyWithoutACancellationGroup) {
    std::string xml = Fixture("retConsSitNFe_cancelada.xml");
    const size_t a = xml.find("<retCancNFe");
    xml.erase(a, xml.find("</retCancNFe>") + 13 - a);
    ASSERT_TRUE(Validar_Xsd(xml, "nfe-4.00/retConsSitNFe_v4.00.xsd").valido);
    TRetConsSitNFe r;
    r.retCancNFe.cStat = 999;
    r.Leitor.SetArquivo(xml);
    ASSERT_TRUE(r.LerXml());
    EXPECT_EQ(r.retCancNFe.cStat, 0);
    EXPECT_EQ(r.retCancNFe.nProt, "");
    EXPECT_EQ(r.procEventoNFe.Count(), 2);
}

TEST(RetornoSituacao, KeyNotFound) {
    TRetConsSitNFe r;
    r.protNFe.nProt = "antes";
    r.retCancNFe.cStat = 101;
    r.procEventoNFe.New();
    r.Leitor.SetArquivo(Resposta("retConsSitNFe_nao_encontrada.xml", "retConsSitNFe_v4.00.xsd"));
    ASSERT_TRUE(r.LerXml());
    EXPECT_EQ(r.cStat, 217);
    EXPECT_EQ(r.xMotivo, "Rejeicao: NF-e nao consta na base de dados da SEFAZ");
    EXPECT_EQ(r.chNfe, kChave3);
    EXPECT_EQ(r.protNFe.nProt, "antes");
    EXPECT_EQ(r.XMLprotNFe, "");
    EXPECT_EQ(r.retCancNFe.cStat, 0);
    EXPECT_EQ(r.procEventoNFe.Count(), 0);
}

TEST(RetornoInutilizacao, BareAnswerAndStoredPair) {
    const std::string par = Fixture("procInutNFe.xml");
    const size_t a = par.find("<retInutNFe");
    std::string resposta = par.substr(a, par.find("</retInutNFe>") + 13 - a);
    resposta.insert(resposta.find(' '), " xmlns=\"http://www.portalfiscal.inf.br/nfe\"");
    for (const auto &pacote : Pacotes_NFe400()) {
        const auto v = Validar_Xsd(resposta, pacote + "/retInutNFe_v4.00.xsd");
        ASSERT_TRUE(v.valido) << v.texto();
    }

    TRetInutNFe r;
    r.Leitor.SetArquivo(resposta);
    ASSERT_TRUE(r.LerXml());
    EXPECT_EQ(r.versao, "4.00");
    EXPECT_EQ(r.Id, "");
    EXPECT_EQ(r.cStat, 102);
    EXPECT_EQ(r.xMotivo, "Inutilizacao de numero homologado");
    EXPECT_EQ(r.cUF, 35);
    EXPECT_EQ(r.ano, 24);
    EXPECT_EQ(r.CNPJ, "11222333000181");
    EXPECT_EQ(r.Modelo, 55);
    EXPECT_EQ(r.Serie, 1);
    EXPECT_EQ(r.nNFIni, 20);
    EXPECT_EQ(r.nNFFin, 25);
    EXPECT_EQ(r.dhRecbto, TDataHora::DataHora(2024, 2, 1, 16, 45, 12));
    EXPECT_EQ(r.nProt, "135240000000999");
    EXPECT_EQ(r.xJust, "");

    TRetInutNFe p;
    p.Leitor.SetArquivo(par);
    ASSERT_TRUE(p.LerXml());
    EXPECT_EQ(p.Id, "ID35241122233300018155001000000020000000025");
    EXPECT_EQ(p.xJust, "Falha no sistema pulou a numeracao das notas");
    EXPECT_EQ(p.cStat, 102);
    EXPECT_EQ(p.verAplic, "SP_NFE_PL009_V4");
    EXPECT_EQ(p.nProt, "135240000000999");
}

TEST(Retornos, NoReaderRaisesOnBadText) {
    const std::string recibo = Fixture("retConsReciNFe_autorizado.xml");
    const std::string situacao = Fixture("retConsSitNFe_cancelada.xml");
    std::string dataImpossivel = Fixture("retConsStatServ.xml");
    dataImpossivel.replace(dataImpossivel.find("2024-01-10T14"), 10, "2024-02-31");

    const std::vector<std::pair<const char *, std::string>> textos = {
        {"texto que nao e XML", "HTTP/1.1 503 Service Unavailable"},
        {"vazio", ""},
        {"sem o grupo raiz", "<soap:Envelope><soap:Body><nfeResultMsg><erro>timeout</erro></nfeResultMsg></soap:Body>"
                             "</soap:Envelope>"},
        {"recibo truncado", recibo.substr(0, recibo.size() - 40)},
        {"situacao truncada", situacao.substr(0, situacao.size() / 2)},
    };
    const std::vector<std::pair<const char *, std::function<bool(const std::string &)>>> leitores = {
        {"status", [](const std::string &t) { TRetConsStatServ r; r.Leitor.SetArquivo(t); return r.LerXml(); }},
        {"envio", [](const std::string &t) { TretEnvNFe r; r.Leitor.SetArquivo(t); return r.LerXml(); }},
        {"recibo", [](const std::string &t) { TRetConsReciDFe r("NFe"); r.Leitor.SetArquivo(t); return r.LerXML(); }},
        {"situacao", [](const std::string &t) { TRetConsSitNFe r; r.Leitor.SetArquivo(t); return r.LerXml(); }},
        {"inutilizacao", [](const std::string &t) { TRetInutNFe r; r.Leitor.SetArquivo(t); return r.LerXml(); }},
    };
    for (const auto &[leitor, ler] : leitores) {
        for (const auto &[caso, texto] : textos) {
            SCOPED_TRACE(std::string(leitor) + ": " + caso);
            bool ok = true;
            EXPECT_NO_THROW(ok = ler(texto));
            EXPECT_FALSE(ok);
        }
    }

    // A fault while reading keeps what came before it.
    TRetConsStatServ r;
    r.Leitor.SetArquivo(dataImpossivel);
    bool ok = true;
    EXPECT_NO_THROW(ok = r.LerXml());
    EXPECT_FALSE(ok);
    EXPECT_EQ(r.cStat, 107);
    EXPECT_EQ(r.cUF, 35);

    // An answer without its root group leaves the properties as they were.
    TRetConsReciDFe antes("NFe");
    antes.cStat = 104;
    antes.ProtDFe.New().nProt = "135240000000101";
    antes.Leitor.SetArquivo(Fixture("retConsStatServ.xml"));
    EXPECT_FALSE(antes.LerXML());
    EXPECT_EQ(antes.cStat, 104);
    EXPECT_EQ(antes.ProtDFe.Count(), 1);
}

} // namespace
