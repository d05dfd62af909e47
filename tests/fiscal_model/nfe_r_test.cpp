// The NF-e reader: a hand-written processed NF-e with every group, the Id and versao errors, the
// older layouts, the items found one by one, the closing groups, and bad input that must end in
// the reader's own errors, never in a crash.

#include "nfe_r_ida_volta.h"

#include "fiscal_model/cp1252.h"
#include "fiscal_model/dfe_exception.h"
#include "support/base/caminhos.h"

#include <gtest/gtest.h>

#include <QDir>

#include <string>
#include <vector>

using namespace dfeNFe;
using namespace nfe_r_teste;

namespace {

// Ties the tests to the fixture file: the rich note's Id, its signature URI and its protocol key
// are compared with this value, so it can't be changed here alone. It also agrees with the fields
// checked there: it starts with cUF 35, holds nNF 4321 as 000004321 and cNF 12345678, and ends in
// cDV 7.
const std::string kChave = "35240311222333000181550010000043211123456787";

// The path starts at Pasta_Fonte(), not at the working directory, so the fixtures are found
// wherever the test program is started from. The name is given without a folder.
std::string CaminhoFixture(const char *nome) {
    return QDir(Pasta_Fonte()).filePath(QStringLiteral("tests/fiscal_model/fixtures/") + nome).toStdString();
}

// A document of the given version around the groups of its infNFe.
std::string Documento(const std::string &versao, const std::string &grupos, const std::string &depois = "") {
    // Nothing is escaped or checked: grupos goes in as written between the infNFe tags, and depois
    // goes after infNFe but still inside NFe, where infNFeSupl belongs. One case relies on this
    // and passes closing tags of its own. Both attributes use double quotes; tests of single
    // quotes write theirs by hand.
    return "<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"><infNFe versao=\"" + versao + "\" Id=\"NFe" + kChave + "\">"
           + grupos + "</infNFe>" + depois + "</NFe>";
}

// The number is written plainly, without quotes of another kind or leading zeros. Tests of a
// number such as "02", "dois" or '1' therefore spell out the det tag themselves.
std::string Item(int n, const std::string &conteudo) {
    return "<det nItem=\"" + std::to_string(n) + "\">" + conteudo + "</det>";
}

// Smallest closing group for documents with items. The items are not read when no totals follow
// them, as the last test of the file shows, so a test that adds an Item must add this after it.
const std::string kTotal = "<total><ICMSTot><vNF>1.00</vNF></ICMSTot></total>";

// The parse result is dereferenced without a check, so pass only literal numbers with a decimal
// point that are known to parse, such as "35.43". Comparing Currency with Currency keeps binary
// rounding out of the expected amounts.
Currency C4(const char *t) { return *Currency::parseSql(t); }

// Times expected in these tests are the clock values written in the documents: dhEmi
// 2016-05-10T20:15:00-03:00 is expected as 20:15:00 of that day.
class NFeR : public FusoFixo {};

// ---- the whole document -------------------------------------------------------------------------

TEST_F(NFeR, RichProcessedNoteFillsEveryGroup) {
    // The reader fills the note it was built on instead of returning one. The note is declared
    // first so that it outlives the reader, and the checks then look at the note itself.
    TNFe nfe;
    dfeNFeR::TNFeR r(nfe);
    // Loading and reading stop the test on failure. Without a read note, the checks below would
    // only report the same problem again and again.
    ASSERT_TRUE(r.Leitor.CarregarArquivo(CaminhoFixture("nfe_rica_v400.xml")));
    ASSERT_TRUE(r.LerXml());

    EXPECT_EQ(nfe.infNFe.ID, "NFe" + kChave);
    EXPECT_EQ(nfe.infNFe.Versao(), 4.0);
    const TIde &ide = nfe.Ide;
    EXPECT_EQ(ide.cUF, 35);
    EXPECT_EQ(ide.cNF, 12345678);
    // The expected text holds a plain ampersand and accented letters. XML does not allow a bare
    // ampersand in text, so this also shows that field text comes out decoded.
    EXPECT_EQ(ide.natOp, "VENDA DE PRODUÇÃO & REVENDA");
    EXPECT_EQ(ide.modelo, 55);
    EXPECT_EQ(ide.nNF, 4321);
    EXPECT_EQ(ide.dEmi.Valor, TDataHora::DataHora(2024, 3, 15, 12, 30, 0).Valor);
    EXPECT_EQ(ide.dSaiEnt.Valor, TDataHora::DataHora(2024, 3, 15, 13, 0, 0).Valor);
    EXPECT_EQ(ide.tpNF, TdfeTipoNFe::tnSaida);
    EXPECT_EQ(ide.idDest, TdfeDestinoOperacao::doInterestadual);
    EXPECT_EQ(ide.tpAmb, TdfeTipoAmbiente::taHomologacao);
    EXPECT_EQ(ide.indPres, TdfePresencaComprador::pcInternet);
    EXPECT_EQ(ide.indIntermed, TindIntermed::iiOperacaoComIntermediador);
    EXPECT_EQ(ide.cDV, 7);
    // The count is asserted, not just expected, before GetItem is used, so a missing entry ends
    // the test before an index outside the list is asked for. The other lists in this test follow
    // the same pattern.
    ASSERT_EQ(ide.NFref.Count(), 3);
    EXPECT_EQ(ide.NFref.GetItem(0).RefNF.CNPJ, "11222333000181");
    // The two kinds of referenced note hold their model differently: a number here, a text in
    // RefNFP below. That is why one is compared with 1 and the other with "4".
    EXPECT_EQ(ide.NFref.GetItem(0).RefNF.modelo, 1);
    EXPECT_EQ(ide.NFref.GetItem(0).RefNF.serie, 2);
    EXPECT_EQ(ide.NFref.GetItem(1).RefNFP.CNPJCPF, "12345678909");
    EXPECT_EQ(ide.NFref.GetItem(1).RefNFP.modelo, "4");
    EXPECT_EQ(ide.NFref.GetItem(1).RefNFP.IE, "ISENTO");
    EXPECT_EQ(ide.NFref.GetItem(2).RefECF.modelo, TdfeECFModRef::ECFModRef2D);
    // Kept as text, so the leading zeros of 001234 must survive. A change to a numeric field would
    // lose them.
    EXPECT_EQ(ide.NFref.GetItem(2).RefECF.nCOO, "001234");

    EXPECT_EQ(nfe.Emit.xNome, "PIZZARIA AÇAÍ & CIA LTDA");
    EXPECT_EQ(nfe.Emit.IEST, "222222222222");
    EXPECT_EQ(nfe.Emit.CNAE, "5611201");
    EXPECT_EQ(nfe.Emit.CRT, TdfeCRT::crtRegimeNormal);
    EXPECT_EQ(nfe.Emit.EnderEmit.CEP, 1001000);
    EXPECT_EQ(nfe.Emit.EnderEmit.xCpl, "LOJA 2");
    EXPECT_EQ(nfe.Dest.CNPJCPF, "33444555000172");
    EXPECT_EQ(nfe.Dest.indIEDest, TdfeindIEDest::inContribuinte);
    EXPECT_EQ(nfe.Dest.IM, "998877");
    EXPECT_EQ(nfe.Dest.Email, "compras@mineira.com.br");
    // No country in enderDest: Brazil.
    EXPECT_EQ(nfe.Dest.EnderDest.cPais, 1058);
    EXPECT_EQ(nfe.Dest.EnderDest.xPais, "BRASIL");
    EXPECT_EQ(nfe.Dest.EnderDest.xMun, "BELO HORIZONTE");
    EXPECT_EQ(nfe.Retirada.xLgr, "RUA DO DEPOSITO");
    // The Brazil default belongs to the addresses of the issuer and the recipient. A pickup place
    // without a country stays at 0, which the test of the parties checks again with its own
    // document.
    EXPECT_EQ(nfe.Retirada.cPais, 0);
    EXPECT_EQ(nfe.Entrega.CNPJCPF, "12345678909");
    // IE is a text field because it may hold a word in place of a number.
    EXPECT_EQ(nfe.Entrega.IE, "ISENTO");
    ASSERT_EQ(nfe.autXML.Count(), 2);
    EXPECT_EQ(nfe.autXML.GetItem(1).CNPJCPF, "12345678909");

    ASSERT_EQ(nfe.Det.Count(), 3);
    const TDetCollectionItem &d1 = nfe.Det.GetItem(0);
    const TProd &p1 = d1.Prod;
    EXPECT_EQ(p1.nItem, 1);
    EXPECT_EQ(p1.cProd, "IMP-01");
    ASSERT_EQ(p1.NVE.Count(), 2);
    EXPECT_EQ(p1.NVE.GetItem(1).NVE, "BB0002");
    EXPECT_EQ(p1.indEscala, TdfeIndEscala::ieRelevante);
    EXPECT_EQ(p1.CNPJFab, "44555666000199");
    EXPECT_EQ(p1.cBenef, "SP000001");
    EXPECT_EQ(p1.EXTIPI, "01");
    EXPECT_EQ(p1.CFOP, "6102");
    EXPECT_EQ(p1.qCom, C4("3.5"));
    // The unit price has ten decimals, more than the four a Currency keeps, so it is a double and
    // is compared with a floating-point tolerance. The quantities and totals around it are
    // Currency and must match exactly.
    EXPECT_DOUBLE_EQ(p1.vUnCom, 10.1234567891);
    EXPECT_EQ(p1.vProd, C4("35.43"));
    EXPECT_EQ(p1.qTrib, C4("42"));
    EXPECT_EQ(p1.vOutro, C4("4.40"));
    EXPECT_EQ(p1.IndTot, TdfeIndicadorTotal::itSomaTotalNFe);
    EXPECT_EQ(p1.xPed, "PED-77");
    EXPECT_EQ(p1.nItemPed, "3");
    // From here on lists sit inside lists: an item holds its import declarations, and each
    // declaration holds its additions. The checks read the second entry as well as the first,
    // since a reader that repeats the first match would still give the right counts.
    ASSERT_EQ(p1.DI.Count(), 1);
    const TDICollectionItem &di = p1.DI.GetItem(0);
    EXPECT_EQ(di.nDi, "2401234567");
    // A date without a time, so it is compared with Data and not with DataHora.
    EXPECT_EQ(di.dDi.Valor, TDataHora::Data(2024, 1, 10).Valor);
    EXPECT_EQ(di.tpViaTransp, TdfeTipoViaTransp::tvMaritima);
    EXPECT_EQ(di.tpIntermedio, TdfeTipoIntermedio::tiContaOrdem);
    EXPECT_EQ(di.CNPJ, "55666777000188");
    EXPECT_EQ(di.vAFRMM, C4("15"));
    ASSERT_EQ(di.adi.Count(), 2);
    EXPECT_EQ(di.adi.GetItem(0).cFabricante, "FAB-A");
    EXPECT_EQ(di.adi.GetItem(0).vDescDI, C4("0.5"));
    EXPECT_EQ(di.adi.GetItem(1).nSeqAdi, 2);
    EXPECT_EQ(di.adi.GetItem(1).nDraw, "20240000001");
    ASSERT_EQ(p1.detExport.Count(), 2);
    EXPECT_EQ(p1.detExport.GetItem(0).nRE, "240000000001");
    EXPECT_EQ(p1.detExport.GetItem(0).qExport, C4("3.5"));
    // Without exportInd: empty values, not the first export's.
    EXPECT_EQ(p1.detExport.GetItem(1).nDraw, "20248888888");
    EXPECT_EQ(p1.detExport.GetItem(1).nRE, "");
    EXPECT_EQ(p1.detExport.GetItem(1).chNFe, "");
    EXPECT_TRUE(p1.detExport.GetItem(1).qExport.isZero());
    // Both batches are looked at, one field from each, so that a value taken from the wrong batch
    // shows up.
    ASSERT_EQ(p1.rastro.Count(), 2);
    EXPECT_EQ(p1.rastro.GetItem(1).dVal.Valor, TDataHora::Data(2025, 2, 1).Valor);
    EXPECT_EQ(p1.rastro.GetItem(0).cAgreg, "AG1");

    const TImposto &i1 = d1.Imposto;
    EXPECT_EQ(i1.vTotTrib, C4("9.87"));
    // The tax groups repeat the same element names, such as CST and vBC, in ICMS, IPI, PIS and
    // COFINS. The values differ between the groups where possible, so a reader that searched the
    // whole item instead of one group would fail here.
    EXPECT_EQ(i1.ICMS.orig, TdfeOrigemMercadoria::oeEstrangeiraImportacaoDireta);
    EXPECT_EQ(i1.ICMS.CST, TdfeCSTIcms::cst10);
    EXPECT_EQ(i1.ICMS.modBC, TdfeDeterminacaoBaseIcms::dbiValorOperacao);
    EXPECT_EQ(i1.ICMS.pICMS, C4("12"));
    EXPECT_EQ(i1.ICMS.vFCP, C4("0.71"));
    EXPECT_EQ(i1.ICMS.modBCST, TdfeDeterminacaoBaseIcmsST::dbisMargemValorAgregado);
    EXPECT_EQ(i1.ICMS.pMVAST, C4("40"));
    EXPECT_EQ(i1.ICMS.vICMSST, C4("3.79"));
    EXPECT_EQ(i1.IPI.CST, TdfeCstIpi::ipi50);
    EXPECT_EQ(i1.IPI.CNPJProd, "44555666000199");
    EXPECT_EQ(i1.IPI.qSelo, 3);
    EXPECT_EQ(i1.IPI.vIPI, C4("1.77"));
    EXPECT_EQ(i1.II.vBc, C4("30"));
    EXPECT_EQ(i1.II.vIOF, C4("0.3"));
    EXPECT_EQ(i1.PIS.CST, TdfeCstPis::pis01);
    EXPECT_EQ(i1.PIS.pPIS, C4("1.65"));
    // The base of the PISST group, with the PIS of the same item checked just above. The two
    // groups have fields in common and must be kept apart.
    EXPECT_EQ(i1.PISST.vBc, C4("35.43"));
    EXPECT_EQ(i1.PISST.indSomaPISST, TIndSomaPISST::ispPISSTCompoe);
    EXPECT_EQ(i1.COFINS.CST, TdfeCstCofins::cof03);
    EXPECT_EQ(i1.COFINS.vAliqProd, C4("0.1234"));
    EXPECT_EQ(i1.COFINSST.qBCProd, C4("42"));
    // The opposite answer to the PISST flag above. If both flags were read from the same element,
    // one of the two checks would fail.
    EXPECT_EQ(i1.COFINSST.indSomaCOFINSST, TIndSomaCOFINSST::iscCOFINSSTNaoCompoe);
    EXPECT_EQ(i1.ICMSUFDest.pICMSInterPart, C4("100"));
    EXPECT_EQ(i1.ICMSUFDest.vICMSUFDest, C4("2.13"));
    EXPECT_EQ(d1.pDevol, C4("50"));
    EXPECT_EQ(d1.vIPIDevol, C4("0.88"));
    // The angle brackets are part of the text. A bare opening bracket is not allowed in XML text,
    // so the value only comes out like this if the reader decodes it and does not mistake it for a
    // tag.
    EXPECT_EQ(d1.infAdProd, "LOTE IMPORTADO <ITALIA>");
    // An item has a single obsCont and a single obsFisco, held directly. The note's own
    // observations under InfAdic are lists, with other contents checked further down.
    EXPECT_EQ(d1.obsCont.xCampo, "Garantia");
    EXPECT_EQ(d1.obsCont.xTexto, "12 MESES");
    EXPECT_EQ(d1.obsFisco.xCampo, "Beneficio");

    const TDetCollectionItem &d2 = nfe.Det.GetItem(1);
    // The first item has the opposite value, so the flag has to come from each item's own prod.
    EXPECT_EQ(d2.Prod.IndTot, TdfeIndicadorTotal::itNaoSomaTotalNFe);
    const TComb &comb = d2.Prod.comb;
    EXPECT_EQ(comb.cProdANP, 210203001);
    EXPECT_EQ(comb.pGLP, C4("60"));
    EXPECT_EQ(comb.CODIF, "123456");
    EXPECT_EQ(comb.UFcons, "SP");
    // UFcons exists both in comb and in its ICMSCons, and both are checked because they are
    // separate fields of the model.
    EXPECT_EQ(comb.ICMSCons.UFcons, "SP");
    EXPECT_EQ(comb.pBio, C4("12.5"));
    EXPECT_EQ(comb.CIDE.vCIDE, C4("1.3"));
    EXPECT_EQ(comb.encerrante.nTanque, 3);
    EXPECT_EQ(comb.encerrante.vEncFin, C4("1013"));
    // Two origins in one fuel group. The first is checked by its import flag and the second by its
    // state code, so neither can stand in for the other.
    ASSERT_EQ(comb.origComb.Count(), 2);
    EXPECT_EQ(comb.origComb.GetItem(0).indImport, TindImport::iiImportado);
    EXPECT_EQ(comb.origComb.GetItem(1).cUFOrig, 35);
    // ICMSPart with CST 90, and an untaxed IPI of an exit note.
    EXPECT_EQ(d2.Imposto.ICMS.CST, TdfeCSTIcms::cstPart90);
    // Operation share and destination state are the fields that go with the shared ICMS of this
    // item, next to the refined code checked above.
    EXPECT_EQ(d2.Imposto.ICMS.pBCOp, C4("50"));
    EXPECT_EQ(d2.Imposto.ICMS.UFST, "MG");
    EXPECT_EQ(d2.Imposto.IPI.CST, TdfeCstIpi::ipi53);
    EXPECT_EQ(d2.Imposto.PIS.CST, TdfeCstPis::pis04);
    // Item 2 has no ICMSUFDest nor observations of its own.
    EXPECT_TRUE(d2.Imposto.ICMSUFDest.vICMSUFDest.isZero());
    EXPECT_EQ(d2.obsCont.xCampo, "");

    // The third item is a service. Its tax data is in ISSQN, which has a country code of its own,
    // apart from those in the addresses.
    const TISSQN &iss = nfe.Det.GetItem(2).Imposto.ISSQN;
    EXPECT_EQ(iss.vAliq, C4("5"));
    EXPECT_EQ(iss.cListServ, "14.01");
    EXPECT_EQ(iss.indISS, TdfeindISS::iiExigivel);
    EXPECT_EQ(iss.indIncentivo, TdfeindIncentivo::iiNao);
    EXPECT_EQ(iss.nProcesso, "PROC-9");
    EXPECT_EQ(iss.cPais, 1058);

    const TICMSTot &tot = nfe.Total.ICMSTot;
    EXPECT_EQ(tot.vBC, C4("139.43"));
    EXPECT_EQ(tot.vIPIDevol, C4("0.88"));
    // More decimals than the layout's two are kept to the money type's four.
    EXPECT_EQ(tot.vNF, C4("163.6789"));
    // The service totals carry a date without a time. An impossible one ends the read, as the
    // table of closing group errors shows.
    EXPECT_EQ(nfe.Total.ISSQNtot.dCompet.Valor, TDataHora::Data(2024, 3, 15).Valor);
    EXPECT_EQ(nfe.Total.ISSQNtot.cRegTrib, TdfeRegTribISSQN::RTISSMEI);
    EXPECT_EQ(nfe.Total.retTrib.vRetPrev, C4("7"));

    const TTransp &tr = nfe.Transp;
    EXPECT_EQ(tr.modFrete, TdfeModalidadeFrete::mfContaDestinatario);
    EXPECT_EQ(tr.Transporta.xEnder, "RODOVIA 1, KM 2");
    EXPECT_EQ(tr.retTransp.cMunFG, 3509502);
    EXPECT_EQ(tr.retTransp.CFOP, "5352");
    EXPECT_EQ(tr.veicTransp.RNTC, "12345678");
    // Each trailer has its own RNTC, and the towing vehicle has one too. The three places must not
    // share a value.
    ASSERT_EQ(tr.Reboque.Count(), 2);
    EXPECT_EQ(tr.Reboque.GetItem(1).RNTC, "87654321");
    ASSERT_EQ(tr.Vol.Count(), 2);
    EXPECT_EQ(tr.Vol.GetItem(0).pesoB, C4("11.25"));
    ASSERT_EQ(tr.Vol.GetItem(0).Lacres.Count(), 2);
    EXPECT_EQ(tr.Vol.GetItem(0).Lacres.GetItem(1).nLacre, "L-002");
    // The second volume has no seals. Two seals here would mean that the first volume's had been
    // taken for it.
    EXPECT_EQ(tr.Vol.GetItem(1).Lacres.Count(), 0);

    EXPECT_EQ(nfe.Cobr.Fat.vLiq, C4("163.68"));
    ASSERT_EQ(nfe.Cobr.Dup.Count(), 2);
    EXPECT_EQ(nfe.Cobr.Dup.GetItem(1).dVenc.Valor, TDataHora::Data(2024, 5, 15).Valor);

    ASSERT_EQ(nfe.pag.Count(), 2);
    // The change belongs to the payment list as a whole, not to one payment, so it is read from
    // pag itself and not from an item.
    EXPECT_EQ(nfe.pag.vTroco, C4("10"));
    EXPECT_EQ(nfe.pag.GetItem(0).indPag, TdfeIndicadorPagamento::ipPrazo);
    EXPECT_EQ(nfe.pag.GetItem(0).tPag, TdfeFormaPagamento::fpBoletoBancario);
    // The second payment is the card one. Its integration type, brand and authorisation code come
    // from its own payment and must not be looked for in the first.
    EXPECT_EQ(nfe.pag.GetItem(1).tPag, TdfeFormaPagamento::fpCartaoCredito);
    EXPECT_EQ(nfe.pag.GetItem(1).tpIntegra, TtpIntegra::tiPagNaoIntegrado);
    EXPECT_EQ(nfe.pag.GetItem(1).tBand, TdfeBandeiraCartao::bcMasterCard);
    EXPECT_EQ(nfe.pag.GetItem(1).cAut, "AUT-9");

    EXPECT_EQ(nfe.infIntermed.idCadIntTran, "LOJA-VELKARO");
    EXPECT_EQ(nfe.InfAdic.infCpl, "Pedido 77; entregar no período da manhã");
    ASSERT_EQ(nfe.InfAdic.obsCont.Count(), 2);
    // Name and text of an observation are checked together on the second entry, so that a pair
    // mixed from two entries would be noticed.
    EXPECT_EQ(nfe.InfAdic.obsCont.GetItem(1).xCampo, "Canal");
    EXPECT_EQ(nfe.InfAdic.obsCont.GetItem(1).xTexto, "TELEFONE");
    ASSERT_EQ(nfe.InfAdic.obsFisco.Count(), 1);
    // Both enums of the process reference are checked below, since each is converted from a code
    // of its own.
    ASSERT_EQ(nfe.InfAdic.procRef.Count(), 1);
    EXPECT_EQ(nfe.InfAdic.procRef.GetItem(0).indProc, TdfeIndicadorProcesso::ipJusticaFederal);
    EXPECT_EQ(nfe.InfAdic.procRef.GetItem(0).tpAto, TtpAto::taTermoAcordo);
    EXPECT_EQ(nfe.exporta.UFSaidaPais, "SP");
    EXPECT_EQ(nfe.exporta.xLocDespacho, "RECINTO 1");
    EXPECT_EQ(nfe.compra.xCont, "CT-9");
    ASSERT_EQ(nfe.cana.fordia.Count(), 2);
    // The day and the quantity of a daily delivery. The day comes from the dia attribute of forDia
    // and the quantity from a child element, so an entry needs both to be found.
    EXPECT_EQ(nfe.cana.fordia.GetItem(1).dia, 2);
    EXPECT_EQ(nfe.cana.fordia.GetItem(1).qtde, C4("20.25"));
    // This total is a double, unlike the Currency amounts beside it, hence the tolerant
    // comparison.
    EXPECT_DOUBLE_EQ(nfe.cana.qTotGer, 130.75);
    ASSERT_EQ(nfe.cana.deduc.Count(), 1);
    EXPECT_EQ(nfe.cana.vLiqFor, C4("297"));
    EXPECT_EQ(nfe.infRespTec.idCSRT, 1);
    EXPECT_EQ(nfe.infRespTec.hashCSRT, "aWv6LeEM4X6u4+qBI2OYZ8grigw=");

    // The signature's reference repeats the note's Id behind a hash sign, so this ties the
    // signature read to the note read.
    EXPECT_EQ(nfe.signature.URI, "#NFe" + kChave);
    EXPECT_EQ(nfe.signature.DigestValue, "PRIMEIRO0DIGEST0000000000000=");
    EXPECT_EQ(nfe.signature.X509Certificate, "Q2VydGlmaWNhZG8gcHJpbWVpcm8=");

    // The protocol stands outside NFe, in the envelope around it. It has a tpAmb of its own,
    // separate from the one in ide.
    const TProcNFe &prot = nfe.procNFe;
    EXPECT_EQ(prot.tpAmb, TdfeTipoAmbiente::taHomologacao);
    EXPECT_EQ(prot.chNFe, kChave);
    EXPECT_EQ(prot.dhRecbto.Valor, TDataHora::DataHora(2024, 3, 15, 12, 31, 5).Valor);
    EXPECT_EQ(prot.nProt, "135240000123456");
    // Status and message are two pairs: cStat is the answer to the note, while cMsg and xMsg carry
    // an extra notice. They must not be swapped, hence the different numbers.
    EXPECT_EQ(prot.cStat, 100);
    EXPECT_EQ(prot.cMsg, 200);
    EXPECT_EQ(prot.xMsg, "Mensagem & aviso");
}

// ---- Id and versao -----------------------------------------------------------------------------

TEST_F(NFeR, IdAndVersionErrors) {
    // Each row has a name for the failure output, the text to read, and the expected error. An
    // empty error means that the read must succeed, and only then is versao compared. When both
    // attributes are bad, the Id is the one reported, so it is checked before the version.
    struct {
        const char *caso;
        std::string xml;
        const char *erro;  // empty: read
        double versao;
    } casos[] = {
        {"sem Id", "<NFe><infNFe versao=\"4.00\"><ide><cUF>35</cUF></ide></infNFe></NFe>",
         "Não encontrei o atributo: Id", 0},
        {"Id sem dígitos, versão inválida", "<NFe><infNFe versao=\"x\" Id=\"NFe\"></infNFe></NFe>",
         "Não encontrei o atributo: Id", 0},
        {"sem versao", "<NFe><infNFe Id=\"NFe" + kChave + "\"></infNFe></NFe>", "Não encontrei o atributo: versao", 0},
        {"versao não numérica", "<NFe><infNFe versao=\"quatro\" Id=\"NFe" + kChave + "\"></infNFe></NFe>",
         "Não encontrei o atributo: versao", 0},
        {"versao vazia", "<NFe><infNFe versao=\"\" Id=\"NFe" + kChave + "\"></infNFe></NFe>",
         "Não encontrei o atributo: versao", 0},
        {"versao com vírgula", "<NFe><infNFe versao=\"4,00\" Id=\"NFe" + kChave + "\"></infNFe></NFe>", "", 4},
        {"aspas simples", "<NFe><infNFe versao='3.10' Id='NFe" + kChave + "'></infNFe></NFe>", "", 3.1},
        {"versao do infNFe no nfeProc",
         "<nfeProc versao=\"9.99\" xmlns=\"http://www.portalfiscal.inf.br/nfe\"><NFe><infNFe versao=\"3.10\" Id=\"NFe"
             + kChave + "\"></infNFe></NFe></nfeProc>",
         "", 3.1},
        {"texto que não é NF-e", "Pedido 12: 2 pizzas, entregar às 20h", "Não encontrei o atributo: Id", 0},
        // An Id elsewhere is taken when there is no infNFe; the version then is missing.
        {"outro documento", "<CFe><infCFe versaoDadosEnt=\"0.08\" Id=\"CFe35240311222333000181\"></infCFe></CFe>",
         "Não encontrei o atributo: versao", 0},
        {"vazio", "", "Não encontrei o atributo: Id", 0},
    };
    // A new note and a new reader for each row, so that one failed read cannot affect the next.
    for (const auto &c : casos) {
        TNFe nfe;
        // A marker that no row contains. The row without an Id does carry cUF 35, so if ide were
        // read before the attributes were checked, the 99 would be gone.
        nfe.Ide.cUF = 99;
        dfeNFeR::TNFeR r(nfe);
        r.Leitor.SetArquivo(c.xml);
        // Rows that must be read leave the loop here. They cover the comma, where "4,00" gives 4,
        // the single quotes, and the envelope whose own 9.99 must lose to the 3.10 of infNFe.
        if (std::string(c.erro).empty()) {
            EXPECT_TRUE(r.LerXml()) << c.caso;
            EXPECT_DOUBLE_EQ(nfe.infNFe.Versao(), c.versao) << c.caso;
            continue;
        }
        // Written out instead of using EXPECT_THROW because the message is compared too. A read
        // that ends normally is recorded as a failure, and an exception of another type leaves the
        // loop and fails the test.
        try {
            r.LerXml();
            ADD_FAILURE() << c.caso << ": lido sem erro";
        } catch (const EZARuDFeException &e) {
            EXPECT_EQ(std::string(e.what()), c.erro) << c.caso;
        }
        // Nothing after the attributes was read.
        EXPECT_EQ(nfe.Ide.cUF, 99) << c.caso;
        // 2.0 is what a note holds before any read. Still finding it shows that a refused document
        // does not leave half of its version behind.
        EXPECT_EQ(nfe.infNFe.Versao(), 2.0) << c.caso;
    }
}

// ---- header groups -----------------------------------------------------------------------------

TEST_F(NFeR, OlderLayoutsReadTheirOwnDateFields) {
    // Besides the fields of its own layout, this ide carries idDest, indFinal and indPres from
    // later ones, each with a value other than the one expected below. If the reader stopped
    // looking at the version, those checks would fail.
    const std::string ide200 =
        "<ide><cUF>35</cUF><cNF>00001234</cNF><natOp>VENDA</natOp><indPag>1</indPag><mod>55</mod><serie>1</serie>"
        "<nNF>7</nNF><dEmi>2012-05-10</dEmi><dSaiEnt>2012-05-11</dSaiEnt><hSaiEnt>08:15:30</hSaiEnt><tpNF>0</tpNF>"
        "<idDest>2</idDest><cMunFG>3550308</cMunFG><tpImp>1</tpImp><tpEmis>1</tpEmis><cDV>3</cDV><tpAmb>2</tpAmb>"
        "<finNFe>1</finNFe><indFinal>1</indFinal><indPres>1</indPres><procEmi>0</procEmi><verProc>2.0</verProc></ide>";
    TNFe v2;
    Ler(v2, Documento("2.00", ide200));
    // Read as a number, so the zeros in front of 00001234 are gone.
    EXPECT_EQ(v2.Ide.cNF, 1234);
    EXPECT_EQ(v2.Ide.indPag, TdfeIndicadorPagamento::ipPrazo);
    EXPECT_EQ(v2.Ide.dEmi.Valor, TDataHora::Data(2012, 5, 10).Valor);
    EXPECT_EQ(v2.Ide.dSaiEnt.Valor, TDataHora::Data(2012, 5, 11).Valor);
    // In this layout the exit date and the exit time are two elements, and they stay in two
    // fields. The date above therefore has no time added to it.
    EXPECT_EQ(v2.Ide.hSaiEnt.Valor, TDataHora::Hora(8, 15, 30).Valor);
    EXPECT_EQ(v2.Ide.tpNF, TdfeTipoNFe::tnEntrada);
    // Fields of later layouts are not looked at.
    EXPECT_EQ(v2.Ide.idDest, TdfeDestinoOperacao::doInterna);
    EXPECT_EQ(v2.Ide.indFinal, TdfeConsumidorFinal::cfNao);
    EXPECT_EQ(v2.Ide.indPres, TdfePresencaComprador::pcNao);

    // Holds both dhEmi and dEmi, with different days. The expected value is the one from dhEmi,
    // May 10 at 20:15, so a reader that fell back to the older element would give January 1. There
    // is no cNF, on purpose.
    const std::string ide310 =
        "<ide><cUF>35</cUF><natOp>VENDA</natOp><mod>65</mod><serie>1</serie><nNF>7</nNF>"
        "<dhEmi>2016-05-10T20:15:00-03:00</dhEmi><dEmi>2016-01-01</dEmi><tpNF>1</tpNF><idDest>1</idDest>"
        "<indFinal>1</indFinal><indPres>4</indPres><indIntermed>1</indIntermed><procEmi>0</procEmi></ide>";
    TNFe v31;
    Ler(v31, Documento("3.10", ide310));
    EXPECT_EQ(v31.Ide.dEmi.Valor, TDataHora::DataHora(2016, 5, 10, 20, 15, 0).Valor);
    EXPECT_EQ(v31.Ide.indFinal, TdfeConsumidorFinal::cfConsumidorFinal);
    EXPECT_EQ(v31.Ide.indPres, TdfePresencaComprador::pcEntregaDomicilio);
    EXPECT_EQ(v31.Ide.indIntermed, TindIntermed::iiSemOperacao);
    // Without cNF: the mark of a code to keep.
    EXPECT_EQ(v31.Ide.cNF, -2);
}

// Each NFref is one reference of one kind. The groups that an entry does not hold must stay at
// their starting values and not be filled from its neighbours.
TEST_F(NFeR, ReferencedDocumentsTakeTheFirstOfEachName) {
    const std::string ide =
        "<ide><cUF>35</cUF><NFref><refNFe>" + kChave + "</refNFe></NFref>"
        "<NFref><refNF><cUF>41</cUF><AAMM>1201</AAMM><CNPJ>11222333000181</CNPJ><mod>02</mod><serie>3</serie>"
        "<nNF>99</nNF></refNF></NFref>"
        "<NFref><refECF><mod>2C</mod><nECF>002</nECF><nCOO>000321</nCOO></refECF></NFref>"
        "<NFref><refCTe>35240311222333000181570010000000011000000010</refCTe></NFref></ide>";
    TNFe nfe;
    // An entry left from before the read. With four references in the document, the count below
    // would be five if the list were not emptied first.
    nfe.Ide.NFref.Add().refNFe = "antigo";
    Ler(nfe, Documento("4.00", ide));
    ASSERT_EQ(nfe.Ide.NFref.Count(), 4);
    const auto &so = nfe.Ide.NFref.GetItem(0);
    EXPECT_EQ(so.refNFe, kChave);
    // Only a key was given in this entry, while the next one holds a note with number 99. A zero
    // here shows that the search stays inside its own NFref.
    EXPECT_EQ(so.RefNF.nNF, 0);
    EXPECT_EQ(so.RefNFP.nNF, 0);
    EXPECT_EQ(so.RefECF.modelo, TdfeECFModRef::ECFModRefVazio);
    const auto &nf = nfe.Ide.NFref.GetItem(1);
    EXPECT_EQ(nf.RefNF.cUF, 41);
    EXPECT_EQ(nf.RefNF.modelo, 2);
    EXPECT_EQ(nf.RefNF.nNF, 99);
    // The ECF model is taken from whatever mod the group holds.
    bool ok = false;
    // The expected value comes from the same converter the model uses, so the check holds whatever
    // that gives for "02", a model written for a paper note. The ok flag is required by the call
    // and is not looked at.
    EXPECT_EQ(nf.RefECF.modelo, StrToECFModRef(ok, "02"));
    const auto &ecf = nfe.Ide.NFref.GetItem(2);
    EXPECT_EQ(ecf.RefECF.modelo, TdfeECFModRef::ECFModRef2C);
    // Text again: 002 keeps its zeros, as nCOO does.
    EXPECT_EQ(ecf.RefECF.nECF, "002");
    EXPECT_EQ(nfe.Ide.NFref.GetItem(3).refCTe, "35240311222333000181570010000000011000000010");
}

TEST_F(NFeR, PartiesAndTheirDefaults) {
    // The document leaves out dest and entrega altogether and gives no country in either address.
    // The three autXML alternate CPF, CNPJ, CPF, which matters for the order checked at the end.
    const std::string grupos =
        "<emit><CPF>12345678909</CPF><xNome>JOAO</xNome><enderEmit><xLgr>RUA A</xLgr><cMun>3550308</cMun>"
        "</enderEmit><CRT>1</CRT></emit>"
        "<retirada><CNPJ>11222333000181</CNPJ><xLgr>RUA B</xLgr></retirada>"
        "<autXML><CPF>11111111111</CPF></autXML><autXML><CNPJ>22222222000122</CNPJ></autXML>"
        "<autXML><CPF>33333333333</CPF></autXML>";
    TNFe nfe;
    // Marks set before the read, to tell a group that was skipped from one that was cleared. The
    // taxpayer indicator starts as inIsento because it differs from the value that a missing dest
    // must give.
    nfe.Dest.xNome = "ANTERIOR";
    nfe.Dest.indIEDest = TdfeindIEDest::inIsento;
    nfe.Entrega.xLgr = "ANTERIOR";
    Ler(nfe, Documento("4.00", grupos));
    // A person's CPF and a company's CNPJ go to the same field, so either element has to be found.
    EXPECT_EQ(nfe.Emit.CNPJCPF, "12345678909");
    EXPECT_EQ(nfe.Emit.CRT, TdfeCRT::crtSimplesNacional);
    // The issuer's address has no country and gets Brazil, while the pickup place, also without
    // one, is expected to stay blank.
    EXPECT_EQ(nfe.Emit.EnderEmit.cPais, 1058);
    EXPECT_EQ(nfe.Emit.EnderEmit.xPais, "BRASIL");
    EXPECT_EQ(nfe.Retirada.cPais, 0);
    EXPECT_EQ(nfe.Retirada.xPais, "");
    // No dest: a consumer who is no taxpayer; the rest of Dest stays.
    EXPECT_EQ(nfe.Dest.indIEDest, TdfeindIEDest::inNaoContribuinte);
    EXPECT_EQ(nfe.Dest.xNome, "ANTERIOR");
    EXPECT_EQ(nfe.Entrega.xLgr, "ANTERIOR");
    // The order must be that of the document. Collecting the CNPJs first and the CPFs after them
    // would give the right count but the wrong entries.
    ASSERT_EQ(nfe.autXML.Count(), 3);
    EXPECT_EQ(nfe.autXML.GetItem(0).CNPJCPF, "11111111111");
    EXPECT_EQ(nfe.autXML.GetItem(1).CNPJCPF, "22222222000122");
    EXPECT_EQ(nfe.autXML.GetItem(2).CNPJCPF, "33333333333");
}

TEST_F(NFeR, ImpossibleDateEndsTheReadAndKeepsWhatCameBefore) {
    // February 30 looks like a date but does not exist. The fields checked afterwards, cUF, natOp
    // and nNF, are read before the date, and emit comes after the whole ide.
    const std::string grupos =
        "<ide><cUF>35</cUF><natOp>VENDA</natOp><nNF>5</nNF><dhEmi>2024-02-30T10:00:00-03:00</dhEmi><tpNF>0</tpNF></ide>"
        "<emit><xNome>NOVO</xNome></emit>";
    TNFe nfe;
    nfe.Emit.xNome = "ANTERIOR";
    dfeNFeR::TNFeR r(nfe);
    r.Leitor.SetArquivo(Documento("4.00", grupos));
    // The error passes through LerXml and nothing is undone. A caller that catches it has a partly
    // filled note: here a new ide beside the old issuer.
    EXPECT_THROW(r.LerXml(), EConvertError);
    EXPECT_EQ(nfe.Ide.cUF, 35);
    EXPECT_EQ(nfe.Ide.natOp, "VENDA");
    EXPECT_EQ(nfe.Ide.nNF, 5);
    EXPECT_EQ(nfe.Ide.tpNF, TdfeTipoNFe::tnEntrada);
    EXPECT_EQ(nfe.Emit.xNome, "ANTERIOR");

    // Dates of the closing groups too, with the items already in place.
    TNFe dup;
    dfeNFeR::TNFeR r2(dup);
    r2.Leitor.SetArquivo(Documento("4.00", Item(1, "<prod><cProd>1</cProd></prod>") + kTotal
                                               + "<cobr><dup><nDup>1</nDup><dVenc>2024-13-01</dVenc></dup></cobr>"));
    // Month 13 is only met in the billing group, after the items and the totals are stored, so
    // both remain in the note.
    EXPECT_THROW(r2.LerXml(), EConvertError);
    EXPECT_EQ(dup.Det.Count(), 1);
    EXPECT_EQ(dup.Total.ICMSTot.vNF, C4("1"));
}

// ---- items -----------------------------------------------------------------------------------------

TEST_F(NFeR, ItemsAreReadEachFromItsOwnElement) {
    // The numbers 3 and 7 differ from the positions 1 and 2, so nItem can only come from the
    // attribute. Each item also has a tax group that the other lacks, and only the second has
    // infAdProd; anything taken from the wrong item becomes visible.
    const std::string itens =
        Item(3, "<prod><cProd>A</cProd><vProd>1.00</vProd></prod><imposto><ICMS><ICMS00><orig>0</orig><CST>00</CST>"
                "<vBC>10.00</vBC></ICMS00></ICMS></imposto>")
        + Item(7, "<prod><cProd>B</cProd><vProd>2.00</vProd></prod><imposto><PIS><PISNT><CST>07</CST></PISNT></PIS>"
                  "</imposto><infAdProd>SEGUNDO</infAdProd>");
    TNFe nfe;
    // An old item that must be gone after the read, or the count would be three and the positions
    // below would shift.
    nfe.Det.Add().Prod.cProd = "ANTIGO";
    Ler(nfe, Documento("4.00", itens + kTotal));
    ASSERT_EQ(nfe.Det.Count(), 2);
    EXPECT_EQ(nfe.Det.GetItem(0).Prod.nItem, 3);
    EXPECT_EQ(nfe.Det.GetItem(1).Prod.nItem, 7);
    EXPECT_EQ(nfe.Det.GetItem(0).Prod.cProd, "A");
    EXPECT_EQ(nfe.Det.GetItem(1).Prod.cProd, "B");
    EXPECT_EQ(nfe.Det.GetItem(0).Imposto.ICMS.vBC, C4("10"));
    // Item 7 has no ICMS of its own: item 3's is not taken, the group keeps its starting values.
    EXPECT_TRUE(nfe.Det.GetItem(1).Imposto.ICMS.vBC.isZero());
    EXPECT_EQ(nfe.Det.GetItem(1).Imposto.PIS.CST, TdfeCstPis::pis07);
    // The text exists only in the item after this one, so the search must not run past the end of
    // the item either.
    EXPECT_EQ(nfe.Det.GetItem(0).infAdProd, "");
    EXPECT_EQ(nfe.Det.GetItem(1).infAdProd, "SEGUNDO");

    // The same document on several lines reads the same.
    std::string linhas = Documento("4.00", itens + kTotal);
    // Puts a line break between neighbouring tags. With a pair found at 10, the break fills 11 and
    // 12 and the opening bracket moves to 13, so the search goes on from 14, behind what was just
    // handled. Empty elements are split too, which must not matter to the fields checked below.
    for (size_t p = linhas.find("><"); p != std::string::npos; p = linhas.find("><", p + 4)) linhas.insert(p + 1, "\r\n");
    TNFe outra;
    Ler(outra, linhas);
    ASSERT_EQ(outra.Det.Count(), 2);
    EXPECT_EQ(outra.Det.GetItem(1).Prod.nItem, 7);
    EXPECT_EQ(outra.Det.GetItem(0).Imposto.ICMS.vBC, C4("10"));
    EXPECT_EQ(outra.Det.GetItem(1).Prod.vProd, C4("2"));

    // No item at all: an empty list.
    TNFe sem;
    // An item from before the read. The count of zero then proves that the list was emptied, not
    // just that nothing was added.
    sem.Det.Add();
    Ler(sem, Documento("4.00", kTotal));
    EXPECT_EQ(sem.Det.Count(), 0);
}

// An item is never filled from the item before it, whatever it lacks.
TEST_F(NFeR, ItemWithoutItsGroupsTakesNothingFromTheItemBefore) {
    // One entry for each kind of list or group inside prod, so that anything carried over to the
    // second item has something to show.
    const std::string prod = "<prod><cProd>A</cProd><NVE>AA0001</NVE><DI><nDI>1</nDI></DI><rastro><nLote>L1</nLote>"
                             "</rastro><comb><cProdANP>210203001</cProdANP></comb></prod>";
    // Non-zero amounts, because a zero in the second item could not be told from a value that was
    // never read.
    const std::string imposto = "<imposto><vTotTrib>2.00</vTotTrib><ICMS><ICMS00><orig>0</orig><CST>00</CST>"
                                "<vBC>10.00</vBC></ICMS00></ICMS></imposto>";
    // Each row gives the first item, which is full, and the second, which lacks what is checked.
    // The segundo text is a whole det, so a row can write the number in its own way.
    struct {
        const char *caso;
        std::string primeiro;
        std::string segundo;
    } casos[] = {
        // The first item's prod is the last group its level held.
        {"sem prod", Item(1, prod), Item(2, "<infAdProd>DOIS</infAdProd>")},
        {"número com zero à esquerda", Item(1, prod + imposto + "<infAdProd>UM</infAdProd>"),
         "<det nItem=\"02\"><prod><cProd>B</cProd></prod></det>"},
    };
    for (const auto &c : casos) {
        TNFe nfe;
        Ler(nfe, Documento("4.00", c.primeiro + c.segundo + kTotal));
        ASSERT_EQ(nfe.Det.Count(), 2) << c.caso;
        const TDetCollectionItem &d1 = nfe.Det.GetItem(0);
        // The first item must really hold these entries. Otherwise the empty lists of the second
        // one would prove nothing.
        EXPECT_EQ(d1.Prod.NVE.Count(), 1) << c.caso;
        EXPECT_EQ(d1.Prod.DI.Count(), 1) << c.caso;
        EXPECT_EQ(d1.Prod.comb.cProdANP, 210203001) << c.caso;
        const TDetCollectionItem &d2 = nfe.Det.GetItem(1);
        // The number is read in both rows, 02 as 2, but cProd is expected empty even where the
        // second det contains B. What is fixed here is that such an item is counted and left at
        // its starting values, not filled with item 1's A.
        EXPECT_EQ(d2.Prod.nItem, 2) << c.caso;
        EXPECT_EQ(d2.Prod.cProd, "") << c.caso;
        EXPECT_EQ(d2.Prod.NVE.Count(), 0) << c.caso;
        EXPECT_EQ(d2.Prod.DI.Count(), 0) << c.caso;
        EXPECT_EQ(d2.Prod.rastro.Count(), 0) << c.caso;
        EXPECT_EQ(d2.Prod.comb.cProdANP, 0) << c.caso;
        EXPECT_TRUE(d2.Imposto.ICMS.vBC.isZero()) << c.caso;
        EXPECT_TRUE(d2.Imposto.vTotTrib.isZero()) << c.caso;
    }
}

// A bad number is a conversion error, not one of the Id and versao errors, and it ends the whole
// read. The item is not skipped.
TEST_F(NFeR, BadItemNumbersEndTheRead) {
    // itensLidos is the number of items in the list once the error has come out. A good item
    // before the bad one stays, and the bad one itself is not added, hence 1 in the first row and
    // 0 in the others.
    struct {
        const char *caso;
        std::string xml;
        int itensLidos;
    } casos[] = {
        {"número não numérico",
         Documento("4.00", Item(1, "<prod><cProd>A</cProd></prod>") + "<det nItem=\"dois\"><prod/></det>" + kTotal), 1},
        {"número vazio", Documento("4.00", "<det nItem=\"\"><prod/></det>" + kTotal), 0},
        {"aspas simples no item e duplas na versão",
         Documento("4.00", "<det nItem='1'><prod><cProd>A</cProd></prod></det>" + kTotal), 0},
    };
    for (const auto &c : casos) {
        TNFe nfe;
        dfeNFeR::TNFeR r(nfe);
        r.Leitor.SetArquivo(c.xml);
        EXPECT_THROW(r.LerXml(), EConvertError) << c.caso;
        EXPECT_EQ(nfe.Det.Count(), c.itensLidos) << c.caso;
        // The whole document is back in the field reader.
        EXPECT_EQ(r.Leitor.Arquivo(), c.xml) << c.caso;
    }
    // Blanks around the number are accepted, and so is a sign. A value too large for a 32-bit
    // integer, such as 99999999999, must raise the error and not wrap round to some other number.
    EXPECT_EQ(dfeNFeR::StrToIntLeitura(" -12 "), -12);
    EXPECT_THROW(dfeNFeR::StrToIntLeitura("99999999999"), EConvertError);
}

// The code in CST is not enough to choose the enum, because the same digits mean different things
// in different groups: 60 gives cst60 in ICMS60 but cstRep60 in ICMSST, and 90 gives cst90 in
// ICMS90 but cstPart90 in ICMSPart.
TEST_F(NFeR, TaxCodesRefinedByTheirGroups) {
    // Each row is checked for both taxes. The one that its XML leaves out is expected at its
    // starting value, cst00 or ipi00, so a row also shows that reading one tax does not disturb
    // the other.
    struct {
        const char *caso;
        const char *tpNF;
        std::string imposto;
        TdfeCSTIcms cst;
        TdfeCstIpi ipi;
    } casos[] = {
        {"ICMSPart 10", "1", "<ICMS><ICMSPart><orig>0</orig><CST>10</CST></ICMSPart></ICMS>", TdfeCSTIcms::cstPart10,
         TdfeCstIpi::ipi00},
        {"ICMSPart 90", "1", "<ICMS><ICMSPart><orig>0</orig><CST>90</CST></ICMSPart></ICMS>", TdfeCSTIcms::cstPart90,
         TdfeCstIpi::ipi00},
        {"ICMSST 41", "1", "<ICMS><ICMSST><orig>0</orig><CST>41</CST></ICMSST></ICMS>", TdfeCSTIcms::cstRep41,
         TdfeCstIpi::ipi00},
        {"ICMSST 60", "1", "<ICMS><ICMSST><orig>0</orig><CST>60</CST></ICMSST></ICMS>", TdfeCSTIcms::cstRep60,
         TdfeCstIpi::ipi00},
        {"ICMS60 fica", "1", "<ICMS><ICMS60><orig>0</orig><CST>60</CST></ICMS60></ICMS>", TdfeCSTIcms::cst60,
         TdfeCstIpi::ipi00},
        {"ICMS90 fica", "1", "<ICMS><ICMS90><orig>0</orig><CST>90</CST></ICMS90></ICMS>", TdfeCSTIcms::cst90,
         TdfeCstIpi::ipi00},
        {"IPI só enquadramento, entrada", "0", "<IPI><clEnq>A</clEnq><cEnq>999</cEnq></IPI>", TdfeCSTIcms::cst00,
         TdfeCstIpi::ipi53},
        {"IPI só enquadramento, saída", "1", "<IPI><clEnq>A</clEnq><cEnq>999</cEnq></IPI>", TdfeCSTIcms::cst00,
         TdfeCstIpi::ipi03},
        {"IPINT", "1", "<IPI><cEnq>999</cEnq><IPINT><CST>52</CST></IPINT></IPI>", TdfeCSTIcms::cst00,
         TdfeCstIpi::ipi52},
        {"IPITrib", "0", "<IPI><cEnq>999</cEnq><IPITrib><CST>00</CST><vBC>1.00</vBC></IPITrib></IPI>",
         TdfeCSTIcms::cst00, TdfeCstIpi::ipi00},
    };
    for (const auto &c : casos) {
        TNFe nfe;
        // The prod is empty on purpose; only the taxes matter here. The ide comes first in the
        // document and gives the direction of the note for the row.
        Ler(nfe, Documento("4.00", std::string("<ide><tpNF>") + c.tpNF + "</tpNF></ide>"
                                       + Item(1, "<prod/><imposto>" + c.imposto + "</imposto>") + kTotal));
        ASSERT_EQ(nfe.Det.Count(), 1) << c.caso;
        EXPECT_EQ(nfe.Det.GetItem(0).Imposto.ICMS.CST, c.cst) << c.caso;
        EXPECT_EQ(nfe.Det.GetItem(0).Imposto.IPI.CST, c.ipi) << c.caso;
    }
}

// With no imposto element the tax part of the item is left as it was created, and that is not an
// error. The price is checked too, to show that the item itself was read.
TEST_F(NFeR, ItemWithoutTaxGroupKeepsItsTaxes) {
    TNFe nfe;
    Ler(nfe, Documento("4.00", Item(1, "<prod><cProd>A</cProd><vProd>5.00</vProd></prod>") + kTotal));
    ASSERT_EQ(nfe.Det.Count(), 1);
    const TImposto &imp = nfe.Det.GetItem(0).Imposto;
    EXPECT_TRUE(imp.vTotTrib.isZero());
    // These codes are the first value of each enum, not something found in the document. A caller
    // cannot tell from them alone whether the tax was given.
    EXPECT_EQ(imp.ICMS.CST, TdfeCSTIcms::cst00);
    EXPECT_EQ(imp.PIS.CST, TdfeCstPis::pis01);
    EXPECT_EQ(imp.IPI.CST, TdfeCstIpi::ipi00);
    EXPECT_EQ(nfe.Det.GetItem(0).Prod.vProd, C4("5"));
}

// ---- closing groups ----------------------------------------------------------------------------------

TEST_F(NFeR, PaymentOfEachLayout) {
    // In layout 3.10 each payment is a pag of its own, and the card data is inside it. In 4.00
    // there is one pag with a detPag for each payment, as in the second document below.
    const std::string pag310 = "<pag><tPag>01</tPag><vPag>10.00</vPag></pag>"
                               "<pag><tPag>03</tPag><vPag>20.00</vPag><card><CNPJ>01027058000191</CNPJ>"
                               "<tBand>01</tBand><cAut>X1</cAut></card></pag>";
    TNFe v31;
    // An old payment, to show that the list is emptied before it is filled.
    v31.pag.Add();
    Ler(v31, Documento("3.10", pag310));
    ASSERT_EQ(v31.pag.Count(), 2);
    EXPECT_EQ(v31.pag.GetItem(0).vPag, C4("10"));
    EXPECT_EQ(v31.pag.GetItem(1).tPag, TdfeFormaPagamento::fpCartaoCredito);
    EXPECT_EQ(v31.pag.GetItem(1).tBand, TdfeBandeiraCartao::bcVisa);
    EXPECT_EQ(v31.pag.GetItem(1).cAut, "X1");
    // The first payment has no card: the second one's is not taken.
    EXPECT_EQ(v31.pag.GetItem(0).cAut, "");

    TNFe v4;
    Ler(v4, Documento("4.00", "<pag><detPag><tPag>01</tPag><vPag>30.00</vPag></detPag>"
                              "<detPag><indPag>0</indPag><tPag>17</tPag><vPag>5.00</vPag></detPag>"
                              "<vTroco>4.50</vTroco></pag>"));
    ASSERT_EQ(v4.pag.Count(), 2);
    // The change is read from the pag around the payments, where it follows the last detPag. It
    // must not be taken as a payment of its own, which the count of two confirms.
    EXPECT_EQ(v4.pag.vTroco, C4("4.5"));
    EXPECT_EQ(v4.pag.GetItem(1).tPag, TdfeFormaPagamento::fpPagamentoInstantaneo);
    EXPECT_EQ(v4.pag.GetItem(1).indPag, TdfeIndicadorPagamento::ipVista);

    // Layout 2.00 has no payment group: the list is not even emptied.
    TNFe v2;
    // A payment with a recognisable amount. The document given next does contain payments, so
    // finding the 9 again shows that the version decides, not the presence of pag.
    v2.pag.Add().vPag = C4("9");
    Ler(v2, Documento("2.00", pag310));
    ASSERT_EQ(v2.pag.Count(), 1);
    EXPECT_EQ(v2.pag.GetItem(0).vPag, C4("9"));
}

TEST_F(NFeR, BillingTransportAndProtocolOnlyWhenPresent) {
    // A dup outside cobr is not read.
    TNFe sem;
    // A protocol number from before the read. The document has no protNFe, so it must still be
    // there afterwards.
    sem.procNFe.nProt = "ANTERIOR";
    Ler(sem, Documento("4.00", "<dup><nDup>1</nDup><vDup>5.00</vDup></dup>"));
    EXPECT_EQ(sem.Cobr.Dup.Count(), 0);
    EXPECT_EQ(sem.procNFe.nProt, "ANTERIOR");

    // With cobr, every dup of the document.
    TNFe com;
    // The second dup stands after the closing tag of cobr. The presence of cobr decides whether
    // the duplicates are read, but the search for them is not limited to it.
    Ler(com, Documento("4.00", "<cobr><fat><nFat>9</nFat></fat><dup><nDup>1</nDup></dup></cobr>"
                               "<dup><nDup>2</nDup><dVenc>2024-06-01</dVenc></dup>"));
    ASSERT_EQ(com.Cobr.Dup.Count(), 2);
    EXPECT_EQ(com.Cobr.Fat.nFat, "9");
    EXPECT_EQ(com.Cobr.Dup.GetItem(1).nDup, "2");

    // Each row holds a number or date that cannot be converted. A missing number counts as well:
    // once retTransp is there, cMunFG is needed, and each forDia needs its dia. The last row
    // closes infNFe and NFe itself to place the protocol outside, then opens them again so that
    // the closing tags added by Documento still match.
    struct {
        const char *caso;
        std::string grupos;
    } erros[] = {
        {"cMunFG não numérico", "<transp><modFrete>0</modFrete><retTransp><CFOP>5352</CFOP><cMunFG>SP</cMunFG>"
                                "</retTransp></transp>"},
        {"cMunFG vazio", "<transp><retTransp><vServ>1.00</vServ></retTransp></transp>"},
        {"forDia sem dia", "<cana><safra>2024</safra><forDia><qtde>1.0</qtde></forDia></cana>"},
        {"forDia com dia não numérico", "<cana><forDia dia=\"um\"><qtde>1.0</qtde></forDia></cana>"},
        {"dCompet impossível", "<total><ISSQNtot><dCompet>2024-02-30</dCompet></ISSQNtot></total>"},
        {"dhRecbto impossível",
         "</infNFe></NFe><protNFe versao=\"4.00\"><infProt><dhRecbto>2024-03-15T25:00:00</dhRecbto></infProt>"
         "</protNFe><NFe><infNFe>"},
    };
    for (const auto &c : erros) {
        TNFe nfe;
        dfeNFeR::TNFeR r(nfe);
        // The surrounding document is valid, with a good Id and version, so the error can only
        // come from the group in the row.
        r.Leitor.SetArquivo(Documento("4.00", c.grupos));
        EXPECT_THROW(r.LerXml(), EConvertError) << c.caso;
    }
}

TEST_F(NFeR, QrCodeSignatureAndProtocol) {
    // Contains bare ampersands, which is why the document below wraps it in CDATA. It must come
    // out unchanged, with no attempt to decode the ampersands.
    const std::string qr = "https://www.nfce.fazenda.sp.gov.br/qrcode?chNFe=" + kChave + "&nVersao=100&tpAmb=2";
    const std::string assinatura1 =
        "<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\"><SignedInfo><Reference URI=\"#NFe" + kChave
        + "\"><DigestValue>PRIMEIRO=</DigestValue></Reference></SignedInfo><SignatureValue>VALOR1</SignatureValue>"
          "<KeyInfo><X509Data><X509Certificate>CERT1</X509Certificate></X509Data></KeyInfo></Signature>";
    // Same structure as the first signature but with other values in each field, so that a mix of
    // the two would be seen.
    const std::string assinatura2 =
        "<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\"><SignedInfo><Reference URI=\"#ID2\">"
        "<DigestValue>SEGUNDO=</DigestValue></Reference></SignedInfo><SignatureValue>VALOR2</SignatureValue>"
        "<KeyInfo><X509Data><X509Certificate>CERT2</X509Certificate></X509Data></KeyInfo></Signature>";
    // Here the whole envelope is written by hand, because Documento has no nfeProc. One signature
    // belongs to the note and the other sits in the protocol after it; the first one must win in
    // all four fields checked below.
    const std::string xml =
        "<nfeProc versao=\"3.10\"><NFe><infNFe versao=\"3.10\" Id=\"NFe" + kChave + "\"></infNFe>"
        "<infNFeSupl><qrCode><![CDATA[" + qr + "]]></qrCode></infNFeSupl>" + assinatura1 + "</NFe>"
        "<protNFe versao=\"3.10\"><infProt><tpAmb>2</tpAmb><chNFe>" + kChave + "</chNFe>"
        "<dhRecbto>2016-05-10T20:15:03-03:00</dhRecbto><nProt>135160000000001</nProt><cStat>100</cStat>"
        "<xMotivo>Autorizado o uso da NF-e</xMotivo></infProt>" + assinatura2 + "</protNFe></nfeProc>";
    TNFe nfe;
    Ler(nfe, xml);
    EXPECT_EQ(nfe.infNFeSupl.qrCode, qr);
    EXPECT_EQ(nfe.signature.URI, "#NFe" + kChave);
    EXPECT_EQ(nfe.signature.DigestValue, "PRIMEIRO=");
    EXPECT_EQ(nfe.signature.SignatureValue, "VALOR1");
    EXPECT_EQ(nfe.signature.X509Certificate, "CERT1");
    EXPECT_EQ(nfe.procNFe.cStat, 100);
    EXPECT_EQ(nfe.procNFe.nProt, "135160000000001");
    // The time of receipt, with the offset in the text leaving the clock time as written.
    EXPECT_EQ(nfe.procNFe.dhRecbto.Valor, TDataHora::DataHora(2016, 5, 10, 20, 15, 3).Valor);

    // A QR code wrapped twice loses both wrappers.
    TNFe dupla;
    // CDATA sections do not nest in XML: the inner opening mark is plain text and the first
    // closing mark ends the section. Taking off one wrapper would therefore leave remains around
    // the address. The urlChave after it shows that the end of qrCode is still found.
    Ler(dupla, Documento("4.00", "", "<infNFeSupl><qrCode><![CDATA[<![CDATA[" + qr + "]]>]]></qrCode>"
                                     "<urlChave>https://x</urlChave></infNFeSupl>"));
    EXPECT_EQ(dupla.infNFeSupl.qrCode, qr);
    EXPECT_EQ(dupla.infNFeSupl.urlChave, "https://x");
}

// Both the reader and the note are used twice, so this covers what stays in each of them between
// two reads.
TEST_F(NFeR, SameReaderReadsASecondDocument) {
    TNFe nfe;
    dfeNFeR::TNFeR r(nfe);
    ASSERT_TRUE(r.Leitor.CarregarArquivo(CaminhoFixture("nfe_rica_v400.xml")));
    ASSERT_TRUE(r.LerXml());
    ASSERT_EQ(nfe.Det.Count(), 3);
    // The second document has ide, one item, totals and a payment, but no emit, transp or
    // protocol. Those missing groups are what the last checks are about.
    r.Leitor.SetArquivo(Documento("4.00", "<ide><nNF>99</nNF></ide>" + Item(5, "<prod><cProd>Z</cProd></prod>") + kTotal
                                              + "<pag><detPag><tPag>01</tPag><vPag>1.00</vPag></detPag></pag>"));
    ASSERT_TRUE(r.LerXml());
    EXPECT_EQ(nfe.Ide.nNF, 99);
    // Lists of the groups read are emptied first; the groups absent keep what they had.
    ASSERT_EQ(nfe.Det.Count(), 1);
    EXPECT_EQ(nfe.Det.GetItem(0).Prod.nItem, 5);
    // The first item of the earlier document had an import declaration. The new item in the same
    // position must not inherit it.
    EXPECT_EQ(nfe.Det.GetItem(0).Prod.DI.Count(), 0);
    ASSERT_EQ(nfe.pag.Count(), 1);
    EXPECT_EQ(nfe.Ide.NFref.Count(), 0);
    // This list is emptied although the second document has no autXML at all, unlike the volumes
    // below, which stay because transp is absent.
    EXPECT_EQ(nfe.autXML.Count(), 0);
    EXPECT_EQ(nfe.Emit.xNome, "PIZZARIA AÇAÍ & CIA LTDA");
    EXPECT_EQ(nfe.Transp.Vol.Count(), 2);
    // The old protocol number now sits beside the new note. Code that needs the contents of one
    // document alone has to read it into a fresh TNFe.
    EXPECT_EQ(nfe.procNFe.nProt, "135240000123456");
}

// ---- the model's text setter -------------------------------------------------------------------------

TEST_F(NFeR, TextSetterTakesWindows1252) {
    const std::string utf8 = Documento("4.00", "<emit><xNome>AÇAÍ DO JOÃO</xNome></emit>"
                                               "<infAdic><infCpl>Promoção válida até domingo</infCpl></infAdic>");
    TNFe nfe;
    // The setter expects the text in Windows-1252, so the document is converted first. The fields
    // are then compared with the literals of this file, which shows that the text is converted
    // back on the way in.
    nfe.SetXMLString(Utf8ParaCp1252(utf8));
    EXPECT_EQ(nfe.Emit.xNome, "AÇAÍ DO JOÃO");
    EXPECT_EQ(nfe.InfAdic.infCpl, "Promoção válida até domingo");
    EXPECT_EQ(nfe.infNFe.ID, "NFe" + kChave);

    TNFe ruim;
    // The setter does not hide the reader's error: a document without an Id fails here just as it
    // does through LerXml.
    EXPECT_THROW(ruim.SetXMLString("<NFe><infNFe versao=\"4.00\"></infNFe></NFe>"), EZARuDFeException);
}

// ---- bad input ------------------------------------------------------------------------------------------

// Every cut of a real document ends in the reader's own errors or in a read, never in a crash or
// another exception.
TEST_F(NFeR, TruncatedDocumentsNeverCrash) {
    // This note stays empty. Its reader is used only to load the file, so that the cuts are made
    // on the text as the reader holds it.
    TNFe base;
    dfeNFeR::TNFeR fonte(base);
    ASSERT_TRUE(fonte.Leitor.CarregarArquivo(CaminhoFixture("nfe_rica_v400.xml")));
    const std::string xml = fonte.Leitor.Arquivo();
    int lidos = 0, erros = 0;
    // Cuts are tried at 0, 37, 74 and so on, so they fall at many different places in tags,
    // attributes and values. The first one gives an empty document.
    for (size_t corte = 0; corte < xml.size(); corte += 37) {
        // Fresh objects for each cut, so a result depends on the cut text alone and not on what an
        // earlier cut left behind.
        TNFe nfe;
        dfeNFeR::TNFeR r(nfe);
        r.Leitor.SetArquivo(xml.substr(0, corte));
        // The reader's two error types are listed before std::exception because handlers are tried
        // in order. Anything that reaches the last one is a failure, reported with the position of
        // the cut so that it can be repeated.
        try {
            r.LerXml();
            ++lidos;
        } catch (const EZARuDFeException &) {
            ++erros;
        } catch (const EConvertError &) {
            ++erros;
        } catch (const std::exception &e) {
            ADD_FAILURE() << "corte " << corte << ": " << e.what();
        }
    }
    // Both outcomes must occur. If all cuts failed, or all were read, the loop would no longer be
    // testing what it is meant to test.
    EXPECT_GT(lidos, 0);
    EXPECT_GT(erros, 0);

    // Cut inside the items: the items before the cut are not read without the totals after them.
    TNFe cortada;
    // The cut falls just behind the start of the third item, so two complete items stand before
    // it. This relies on the fixture writing that tag exactly as searched for here.
    Ler(cortada, xml.substr(0, xml.find("<det nItem=\"3\"") + 20));
    EXPECT_EQ(cortada.Det.Count(), 0);
    // The groups before the items are read as usual, so a truncated document can end without an
    // error and still give a note with an issuer but no items.
    EXPECT_EQ(cortada.Emit.xNome, "PIZZARIA AÇAÍ & CIA LTDA");
}

} // namespace
