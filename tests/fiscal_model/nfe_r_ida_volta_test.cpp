// Round trips: what the writer writes, read into a fresh document and written again, is the same
// text, in every layout and model, indented, and inside nfeProc with its protocol; and a document
// signed by the xmlsec1 command still verifies and validates after the trip.

#include "nfe_r_ida_volta.h"
#include "xmlsec_teste.h"

#include "fiscal_model/cp1252.h"
#include "fiscal_model/leitor.h"
#include "support/base/validacao_xsd.h"

#include <gtest/gtest.h>

#include <string>

using namespace dfeNFe;
using namespace nfe_r_teste;
using namespace xmlsec_teste;

namespace {

class NFeRIdaVolta : public FusoFixo {};

std::string Caso(double versao, int modelo, bool identado, bool protocolo) {
    return "layout " + std::to_string(versao) + " modelo " + std::to_string(modelo) + (identado ? " identado" : "")
           + (protocolo ? " com protocolo" : "");
}

TEST_F(NFeRIdaVolta, EveryLayoutModelAndFormGivesTheSameText) {
    for (double versao : {2.0, 3.0, 3.1, 4.0}) {
        for (int modelo : {55, 65}) {
            for (bool protocolo : {false, true}) {
                TNFe original;
                PreencherCompleto(original, versao, modelo);
                if (protocolo) Protocolar(original);
                const std::string plano = Escrever(original);
                const std::string identado = Escrever(original, true);
                for (bool comIdentacao : {false, true}) {
                    const std::string caso = Caso(versao, modelo, comIdentacao, protocolo);
                    const std::string &texto = comIdentacao ? identado : plano;
                    TNFe lida;
                    Ler(lida, texto);
                    EXPECT_EQ(Escrever(lida, comIdentacao), texto) << caso;
                    // The indented text read back is the same document as the plain one.
                    EXPECT_EQ(Escrever(lida), plano) << caso;
                    if (comIdentacao) continue;
                    EXPECT_EQ(lida.Det.Count(), original.Det.Count()) << caso;
                    // The writer drops accents; the reader gives back what was written.
                    EXPECT_EQ(lida.Emit.xNome, "PIZZARIA ACAI & CIA LTDA") << caso;
                    EXPECT_EQ(lida.Ide.nNF, original.Ide.nNF) << caso;
                    EXPECT_EQ(lida.signature.SignatureValue, original.signature.SignatureValue) << caso;
                    EXPECT_EQ(lida.procNFe.nProt, original.procNFe.nProt) << caso;
                }
            }
        }
    }
}

// The same trip for the forms of each group that the base document leaves out.
TEST_F(NFeRIdaVolta, VariantsOfEachGroup) {
    struct Variante {
        const char *caso;
        int modelo;
        void (*mudar)(TNFe &);
    };
    const Variante variantes[] = {
        {"avulsa", 55,
         [](TNFe &n) {
             n.Avulsa.CNPJ = "11444777000161";
             n.Avulsa.xOrgao = "SEFAZ SP";
             n.Avulsa.matr = "12345";
             n.Avulsa.xAgente = "AGENTE FISCAL";
             n.Avulsa.fone = "1133330000";
             n.Avulsa.UF = "SP";
             n.Avulsa.nDAR = "DAR-1";
             n.Avulsa.dEmi = TDataHora::Data(2024, 3, 14);
             n.Avulsa.vDAR = C("12,34");
             n.Avulsa.repEmi = "REPARTICAO CENTRO";
             n.Avulsa.dPag = TDataHora::Data(2024, 3, 15);
         }},
        {"destinatário estrangeiro", 55,
         [](TNFe &n) {
             n.Dest.CNPJCPF.clear();
             n.Dest.idEstrangeiro = "AB123456";
             n.Dest.EnderDest.cPais = 2496;
             n.Dest.EnderDest.xPais = "ESTADOS UNIDOS";
             n.Dest.EnderDest.UF = "EX";
             n.Ide.idDest = TdfeDestinoOperacao::doExterior;
         }},
        {"destinatário contribuinte", 55,
         [](TNFe &n) {
             n.Dest.CNPJCPF = "11444777000161";
             n.Dest.indIEDest = TdfeindIEDest::inContribuinte;
             n.Dest.IE = "110042490114";
             n.Dest.ISUF = "123456789";
             // Layout 2.00 has no municipal registration of the recipient: the reader does not
             // look for it there.
             if (n.infNFe.Versao() >= 3) n.Dest.IM = "998877";
         }},
        {"homologação", 55, [](TNFe &n) { n.Ide.tpAmb = TdfeTipoAmbiente::taHomologacao; }},
        {"NFC-e sem destinatário", 65,
         [](TNFe &n) {
             n.Dest.CNPJCPF.clear();
             n.Dest.xNome.clear();
             n.Dest.Email.clear();
         }},
        // The older QR-Code form belongs to the layouts before 4.00 (checked there only).
        {"NFC-e com QR-Code antigo", 65,
         [](TNFe &n) {
             n.infNFeSupl.qrCode = "https://www.nfce.fazenda.sp.gov.br/qrcode?chNFe=35240311222333000181650010000043211123456787"
                                   "&nVersao=100&tpAmb=1&cIdToken=000001&cHashQRCode=" + std::string(40, 'C');
         }},
        {"contingência", 55,
         [](TNFe &n) {
             n.Ide.tpEmis = TdfeTipoEmissao::teSVCAN;
             n.Ide.dhCont = TDataHora::DataHora(2024, 3, 15, 11, 0, 0);
             n.Ide.xJust = "SEFAZ FORA DO AR POR MANUTENCAO PROGRAMADA";
         }},
        {"referências de ECF, CT-e e NF-e sem assinatura", 55,
         [](TNFe &n) {
             const std::string cte = "3524031122233300018157001000000001100000001";
             int dv = 0;
             DigitoChaveAcesso(dv, cte);
             n.Ide.NFref.Add().refCTe = cte + std::to_string(dv);
             auto &ecf = n.Ide.NFref.Add();
             ecf.RefECF.modelo = TdfeECFModRef::ECFModRef2D;
             ecf.RefECF.nECF = "7";
             ecf.RefECF.nCOO = "1234";
             n.Ide.NFref.Add().refNFeSig = "35240311222333000181550010000001231123456780";
         }},
        {"entrega com IE e contato", 55,
         [](TNFe &n) {
             n.Entrega.IE = "110042490114";
             n.Entrega.fone = "11999998888";
             n.Entrega.Email = "jose@exemplo.com";
             n.Entrega.xCpl = "AP 12";
         }},
        {"intermediador", 65,
         [](TNFe &n) {
             n.Ide.indPres = TdfePresencaComprador::pcInternet;
             n.Ide.indIntermed = TindIntermed::iiOperacaoComIntermediador;
             n.infIntermed.CNPJ = "14380200000121";
             n.infIntermed.idCadIntTran = "LOJA-VELKARO";
         }},
        {"transporte completo", 55,
         [](TNFe &n) {
             auto &r = n.Transp.Reboque.Add();
             r.placa = "REB0001";
             r.UF = "MG";
             r.RNTC = "87654321";
             auto &v = n.Transp.Vol.Add();
             v.qVol = 1;
             v.esp = "SACO";
             v.marca = "ACME";
             v.nVol = "3";
             v.pesoL = C("13");
             v.pesoB = C("13,1");
             n.Transp.retTransp.vServ = C("100");
             n.Transp.retTransp.vBCRet = C("100");
             n.Transp.retTransp.pICMSRet = C("12");
             n.Transp.retTransp.vICMSRet = C("12");
             n.Transp.retTransp.CFOP = "5352";
             n.Transp.retTransp.cMunFG = 3509502;
         }},
        {"itens com importação, rastreio, medicamento e combustível", 55,
         [](TNFe &n) {
             TProd &p = n.Det.GetItem(0).Prod;
             p.NVE.Add().NVE = "AA0001";
             auto &di = p.DI.Add();
             di.nDi = "2401234567";
             di.dDi = TDataHora::Data(2024, 1, 10);
             di.xLocDesemb = "SANTOS";
             di.UFDesemb = "SP";
             di.dDesemb = TDataHora::Data(2024, 1, 12);
             di.tpViaTransp = TdfeTipoViaTransp::tvMaritima;
             di.vAFRMM = C("15");
             di.tpIntermedio = TdfeTipoIntermedio::tiContaPropria;
             di.cExportador = "EXP-IT";
             auto &adi = di.adi.Add();
             adi.nAdicao = 1;
             adi.nSeqAdi = 1;
             adi.cFabricante = "FAB-A";
             auto &ra = p.rastro.Add();
             ra.nLote = "L2024A";
             ra.qLote = C("2");
             ra.dFab = TDataHora::Data(2024, 1, 1);
             ra.dVal = TDataHora::Data(2025, 1, 1);
             auto &m = p.med.Add();
             m.cProdANVISA = "1234567890123";
             m.vPMC = C("99,90");
             p.xPed = "PED-77";
             p.nItemPed = "3";
             TProd &g = n.Det.GetItem(1).Prod;
             g.comb.cProdANP = 210203001;
             g.comb.descANP = "GLP";
             g.comb.pGLP = C("60");
             g.comb.pGNn = C("30");
             g.comb.pGNi = C("10");
             g.comb.vPart = C("5,5");
             g.comb.UFcons = "SP";
             g.comb.CIDE.qBCProd = C("13");
             g.comb.CIDE.vAliqProd = C("0,1");
             g.comb.CIDE.vCIDE = C("1,3");
         }},
        {"IPI tributado, importação e contribuições por substituição", 55,
         [](TNFe &n) {
             TDetCollectionItem &d = n.Det.GetItem(0);
             d.Prod.CFOP = "3102";
             d.Imposto.IPI.cEnq = "999";
             d.Imposto.IPI.CST = TdfeCstIpi::ipi50;
             d.Imposto.IPI.vBC = C("90");
             d.Imposto.IPI.pIPI = C("5");
             d.Imposto.IPI.vIPI = C("4,50");
             d.Imposto.II.vBc = C("80");
             d.Imposto.II.vDespAdu = C("1");
             d.Imposto.II.vII = C("8");
             d.Imposto.II.vIOF = C("0,8");
             d.Imposto.PISST.vBc = C("90");
             d.Imposto.PISST.pPis = C("1,65");
             d.Imposto.PISST.vPIS = C("1,49");
             d.Imposto.PISST.indSomaPISST = TIndSomaPISST::ispPISSTCompoe;
             d.Imposto.COFINSST.qBCProd = C("2");
             d.Imposto.COFINSST.vAliqProd = C("0,5");
             d.Imposto.COFINSST.vCOFINS = C("1");
             d.Imposto.COFINSST.indSomaCOFINSST = TIndSomaCOFINSST::iscCOFINSSTNaoCompoe;
             n.Total.ICMSTot.vIPI = C("4,50");
             n.Total.ICMSTot.vII = C("8");
             TDetCollectionItem &e = n.Det.GetItem(1);
             e.Imposto.IPI.cEnq = "999";
             e.Imposto.IPI.CST = TdfeCstIpi::ipi53;
             e.Imposto.PIS.CST = TdfeCstPis::pis03;
             e.Imposto.PIS.qBCProd = C("1");
             e.Imposto.PIS.vAliqProd = C("0,2");
             e.Imposto.PIS.vPIS = C("0,20");
         }},
        {"partilha interestadual, devolução e observações do item", 55,
         [](TNFe &n) {
             n.Ide.idDest = TdfeDestinoOperacao::doInterestadual;
             n.Dest.EnderDest.UF = "MG";
             n.Dest.EnderDest.cMun = 3106200;
             n.Dest.EnderDest.xMun = "BELO HORIZONTE";
             TDetCollectionItem &d = n.Det.GetItem(0);
             d.Prod.CFOP = "6102";
             TICMSUFDest &u = d.Imposto.ICMSUFDest;
             u.vBCUFDest = C("90");
             u.vBCFCPUFDest = C("90");
             u.pFCPUFDest = C("2");
             u.pICMSUFDest = C("18");
             u.pICMSInter = C("12");
             u.pICMSInterPart = C("100");
             u.vFCPUFDest = C("1,80");
             u.vICMSUFDest = C("5,40");
             n.Total.ICMSTot.vFCPUFDest = C("1,80");
             n.Total.ICMSTot.vICMSUFDest = C("5,40");
             d.pDevol = C("50");
             d.vIPIDevol = C("2,25");
             n.Total.ICMSTot.vIPIDevol = C("2,25");
             d.obsCont.xCampo = "Garantia";
             d.obsCont.xTexto = "12 MESES";
             d.obsFisco.xCampo = "Beneficio";
             d.obsFisco.xTexto = "ISENCAO PARCIAL";
         }},
        {"serviço com ISSQN", 55,
         [](TNFe &n) {
             TDetCollectionItem &d = n.Det.GetItem(1);
             d.Prod.CFOP = "5933";
             d.Prod.NCM = "00";
             d.Imposto.ICMS = TICMS();
             d.Imposto.ISSQN.vBC = C("12");
             d.Imposto.ISSQN.vAliq = C("5");
             d.Imposto.ISSQN.vISSQN = C("0,60");
             d.Imposto.ISSQN.cMunFG = 3550308;
             d.Imposto.ISSQN.cListServ = n.infNFe.Versao() >= 3.1 ? "14.01" : "1401";
             d.Imposto.ISSQN.cSitTrib = n.infNFe.Versao() < 3 ? TdfeISSQNcSitTrib::ISSQNcSitTribNORMAL
                                                              : TdfeISSQNcSitTrib::ISSQNcSitTribVazio;
             d.Imposto.ISSQN.indISS = TdfeindISS::iiExigivel;
             d.Imposto.ISSQN.indIncentivo = TdfeindIncentivo::iiNao;
             d.Imposto.ISSQN.vISSRet = C("0,10");
             d.Imposto.ISSQN.cServico = "1401";
             n.Total.ISSQNtot.vServ = C("12");
             n.Total.ISSQNtot.vBC = C("12");
             n.Total.ISSQNtot.vISS = C("0,60");
             n.Total.ISSQNtot.dCompet = TDataHora::Data(2024, 3, 15);
             n.Total.ISSQNtot.vISSRet = C("0,10");
             n.Total.ISSQNtot.cRegTrib = TdfeRegTribISSQN::RTISSMEI;
         }},
        {"informações adicionais, exportação, compra e cana", 55,
         [](TNFe &n) {
             auto &oc = n.InfAdic.obsCont.Add();
             oc.xCampo = "Vendedor";
             oc.xTexto = "MARIA";
             auto &oc2 = n.InfAdic.obsCont.Add();
             oc2.xCampo = "Canal";
             oc2.xTexto = "TELEFONE";
             auto &of = n.InfAdic.obsFisco.Add();
             of.xCampo = "Regime";
             of.xTexto = "ESPECIAL";
             auto &pr = n.InfAdic.procRef.Add();
             pr.nProc = "PROC-2024-1";
             pr.indProc = TdfeIndicadorProcesso::ipJusticaFederal;
             n.exporta.UFembarq = "SP";
             n.exporta.UFSaidaPais = "SP";
             n.exporta.xLocEmbarq = "PORTO DE SANTOS";
             n.exporta.xLocExporta = "PORTO DE SANTOS";
             n.exporta.xLocDespacho = "RECINTO 1";
             n.compra.xNEmp = "NE-2024-1";
             n.compra.xPed = "PED-77";
             n.compra.xCont = "CT-9";
             n.cana.safra = "2023/2024";
             n.cana.ref = "03/2024";
             auto &f1 = n.cana.fordia.Add();
             f1.dia = 1;
             f1.qtde = C("10,5");
             auto &f2 = n.cana.fordia.Add();
             f2.dia = 2;
             f2.qtde = C("20,25");
             n.cana.qTotMes = 30.75;
             n.cana.qTotAnt = 100;
             n.cana.qTotGer = 130.75;
             auto &de = n.cana.deduc.Add();
             de.xDed = "FUNRURAL";
             de.vDed = C("3");
             n.cana.vFor = C("300");
             n.cana.vTotDed = C("3");
             n.cana.vLiqFor = C("297");
         }},
    };
    for (const auto &v : variantes) {
        for (double versao : {2.0, 3.1, 4.0}) {
            const std::string caso = std::string(v.caso) + " " + Caso(versao, v.modelo, false, false);
            TNFe original;
            PreencherCompleto(original, versao, v.modelo);
            v.mudar(original);
            EXPECT_EQ(DiferencaIdaVolta(original, Escrever(original)), "") << caso;
            const bool qrAntigo = original.infNFeSupl.qrCode.find("?p=") == std::string::npos
                                  && !original.infNFeSupl.qrCode.empty();
            if (versao == 4.0 && !qrAntigo) {
                EXPECT_EQ(AlertasDoEscritor(original), "") << caso;
                const std::string texto = Escrever(original);
                for (const auto &pacote : Pacotes_NFe400()) {
                    const auto r = Validar_Xsd(texto, pacote + "/nfe_v4.00.xsd");
                    EXPECT_TRUE(r.valido) << caso << " " << pacote << "\n" << r.texto();
                }
            }
        }
    }
}

// The technical responsible's code comes from the writer's own settings, given again for the
// second writing.
TEST_F(NFeRIdaVolta, TechnicalResponsibleWithItsCode) {
    TNFe original;
    PreencherCompleto(original, 4, 65);
    const auto csrt = [](dfeNFeW::TNFeW &w) {
        w.IdCSRT = 1;
        w.CSRT = "G8063VRTNDMO886SFNK5LDUDEI24XJ22YIPO";
    };
    dfeNFeW::TNFeW w(original);
    csrt(w);
    ASSERT_TRUE(w.GerarXml());
    const std::string texto = w.Gerador.ArquivoFormatoXML;
    ASSERT_NE(texto.find("<idCSRT>01</idCSRT><hashCSRT>"), std::string::npos) << texto;
    EXPECT_EQ(DiferencaIdaVolta(original, texto, csrt), "");
    TNFe lida;
    Ler(lida, texto);
    EXPECT_EQ(lida.infRespTec.idCSRT, 1);
    EXPECT_EQ(lida.infRespTec.hashCSRT.size(), 28u);
}

// The model's text setter takes the same text in the 8-bit code page.
TEST_F(NFeRIdaVolta, TextSetterInWindows1252) {
    TNFe original;
    PreencherCompleto(original, 4, 55);
    Protocolar(original);
    original.procNFe.xMotivo = "Autorização de uso concedida";
    const std::string texto = Escrever(original);
    ASSERT_NE(texto.find("Autorização"), std::string::npos);
    TNFe lida;
    lida.SetXMLString(Utf8ParaCp1252(texto));
    EXPECT_EQ(lida.procNFe.xMotivo, "Autorização de uso concedida");
    EXPECT_EQ(Escrever(lida), texto);
}

TEST_F(NFeRIdaVolta, ValidLayout400DocumentsStayValid) {
    for (int modelo : {55, 65}) {
        TNFe original;
        PreencherCompleto(original, 4, modelo);
        Protocolar(original);
        const std::string texto = Escrever(original);
        TNFe lida;
        Ler(lida, texto);
        const std::string relido = Escrever(lida);
        ASSERT_EQ(relido, texto);
        ASSERT_EQ(AlertasDoEscritor(lida), "") << modelo;
        for (const auto &pacote : Pacotes_NFe400()) {
            const auto r = Validar_Xsd(relido, pacote + "/procNFe_v4.00.xsd");
            EXPECT_TRUE(r.valido) << modelo << " " << pacote << "\n" << r.texto();
        }
    }
}

// ---- a real signature ------------------------------------------------------------------------------

class NFeRAssinada : public ComCertificado<FusoFixo> {};

TEST_F(NFeRAssinada, SignedByXmlsecReadAndWrittenAgainStillVerifies) {
    for (int modelo : {55, 65}) {
        const std::string caso = "modelo " + std::to_string(modelo);
        TNFe original;
        PreencherCompleto(original, 4, modelo);
        original.signature.Clear();
        // The signature element with empty values is the template xmlsec1 fills.
        dfeNFeW::TNFeW w(original);
        w.Opcoes.GerarTagAssinatura = TdfeTagAssinatura::taSempre;
        w.GerarXml();
        Gravar("modelo.xml", w.Gerador.ArquivoFormatoXML);
        const Saida assinar =
            Executar("xmlsec1", {"--sign", "--privkey-pem", Caminho("key.pem") + "," + Caminho("cert.pem"),
                                 "--id-attr:Id", "http://www.portalfiscal.inf.br/nfe:infNFe", "--output",
                                 Caminho("assinado.xml"), Caminho("modelo.xml")});
        ASSERT_EQ(assinar.codigo, 0) << caso << "\n" << assinar.texto;
        ASSERT_EQ(Verificar("assinado.xml").codigo, 0) << caso;

        // Read as the engine loads a stored note: from the file.
        TNFe lida;
        dfeNFeR::TNFeR r(lida);
        ASSERT_TRUE(r.Leitor.CarregarArquivo(Caminho("assinado.xml").toStdString()));
        ASSERT_TRUE(r.LerXml());
        EXPECT_FALSE(lida.signature.DigestValue.empty()) << caso;
        EXPECT_FALSE(lida.signature.SignatureValue.empty()) << caso;
        EXPECT_FALSE(lida.signature.X509Certificate.empty()) << caso;

        const std::string relido = Escrever(lida);
        EXPECT_NE(relido.find("<DigestValue>" + lida.signature.DigestValue + "</DigestValue>"), std::string::npos);
        Gravar("relido.xml", relido);
        const Saida v = Verificar("relido.xml");
        EXPECT_EQ(v.codigo, 0) << caso << "\n" << v.texto << "\n" << relido;

        EXPECT_EQ(AlertasDoEscritor(lida), "") << caso;
        for (const auto &pacote : Pacotes_NFe400()) {
            const auto x = Validar_Xsd(relido, pacote + "/nfe_v4.00.xsd");
            EXPECT_TRUE(x.valido) << caso << " " << pacote << "\n" << x.texto();
        }
    }
}

} // namespace
