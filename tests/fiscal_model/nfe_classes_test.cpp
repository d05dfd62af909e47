// The NF-e document model: initial values, owning lists, deep copies.

#include "fiscal_model/nfe_classes.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <type_traits>

using namespace dfeNFe;

namespace {

static_assert(!std::is_copy_constructible_v<TNFe>, "a document is copied only through Assign");

Currency R(std::int64_t centavos) { return Currency::fromCents(centavos); }

// ---- initial values ----------------------------------------------------------------------------

TEST(NFeModelo, NewDocumentStartsWithThePartsValues) {
    TNFe nfe;
    EXPECT_EQ(nfe.infNFe.Versao(), 2.0);
    EXPECT_EQ(nfe.infNFe.VersaoStr(), "versao=\"2.00\"");
    EXPECT_EQ(nfe.infNFe.ID, "");

    EXPECT_EQ(nfe.Emit.CRT, TdfeCRT::crtRegimeNormal);
    EXPECT_EQ(nfe.Emit.EnderEmit.cPais, 1058);
    EXPECT_EQ(nfe.Emit.EnderEmit.xPais, "BRASIL");
    EXPECT_EQ(nfe.Dest.EnderDest.cPais, 1058);
    EXPECT_EQ(nfe.Dest.EnderDest.xPais, "BRASIL");
    EXPECT_EQ(nfe.Dest.indIEDest, TdfeindIEDest::inContribuinte);

    EXPECT_EQ(nfe.Ide.NFref.Count(), 0);
    EXPECT_EQ(nfe.autXML.Count(), 0);
    EXPECT_EQ(nfe.Det.Count(), 0);
    EXPECT_EQ(nfe.pag.Count(), 0);
    EXPECT_EQ(nfe.pag.vTroco, Currency());
    EXPECT_EQ(nfe.Ide.indPag, TdfeIndicadorPagamento::ipVista);
    EXPECT_EQ(nfe.Ide.tpEmis, TdfeTipoEmissao::teNormal);
    EXPECT_EQ(nfe.Ide.tpAmb, TdfeTipoAmbiente::taProducao);
    EXPECT_EQ(nfe.Ide.indIntermed, TindIntermed::iiSemOperacao);
    EXPECT_EQ(nfe.Ide.procEmi, TdfeProcessoEmissao::peAplicativoContribuinte);
    EXPECT_TRUE(nfe.Ide.dEmi.Vazia());
    EXPECT_EQ(nfe.Transp.modFrete, TdfeModalidadeFrete::mfContaEmitente);
    EXPECT_EQ(nfe.Total.ISSQNtot.cRegTrib, TdfeRegTribISSQN::RTISSMicroempresaMunicipal);
    EXPECT_EQ(nfe.Total.ICMSTot.vNF, Currency());
    EXPECT_EQ(nfe.Retirada.cPais, 0);
    EXPECT_EQ(nfe.Entrega.xLgr, "");
    EXPECT_EQ(nfe.Avulsa.CNPJ, "");
    EXPECT_EQ(nfe.infRespTec.idCSRT, 0);
    EXPECT_EQ(nfe.signature.DigestValue, "");
    EXPECT_EQ(nfe.procNFe.nProt, "");
}

TEST(NFeModelo, VersionReadsTwoUntilOneIsStored) {
    struct {
        double guardada;
        double lida;
        const char *atributo;
    } casos[] = {
        {4, 4, "versao=\"4.00\""},     {3.1, 3.1, "versao=\"3.10\""}, {3, 3, "versao=\"3.00\""},
        {2, 2, "versao=\"2.00\""},     {0, 2, "versao=\"2.00\""},     {-1, 2, "versao=\"2.00\""},
        {1.5, 1.5, "versao=\"1.50\""}, {10, 10, "versao=\"10.00\""},
    };
    for (const auto &c : casos) {
        TInfNFe inf;
        inf.SetVersao(c.guardada);
        EXPECT_EQ(inf.Versao(), c.lida) << c.guardada;
        EXPECT_EQ(inf.VersaoStr(), c.atributo) << c.guardada;
    }
}

TEST(NFeModelo, NewItemIsAnUntouchedIcmsItem) {
    TNFe nfe;
    TDetCollectionItem &det = nfe.Det.Add();
    EXPECT_EQ(nfe.Det.Count(), 1);
    EXPECT_EQ(det.Prod.indEscala, TdfeIndEscala::ieNenhum);
    EXPECT_EQ(det.Prod.IndTot, TdfeIndicadorTotal::itSomaTotalNFe);
    EXPECT_EQ(det.Prod.DI.Count(), 0);
    EXPECT_EQ(det.Prod.NVE.Count(), 0);
    EXPECT_EQ(det.Prod.detExport.Count(), 0);
    EXPECT_EQ(det.Prod.rastro.Count(), 0);
    EXPECT_EQ(det.Prod.med.Count(), 0);
    EXPECT_EQ(det.Prod.arma.Count(), 0);
    EXPECT_EQ(det.Prod.comb.origComb.Count(), 0);
    EXPECT_EQ(det.Prod.comb.cProdANP, 0);
    EXPECT_EQ(det.Prod.veicProd.chassi, "");

    const TICMS &icms = det.Imposto.ICMS;
    EXPECT_EQ(icms.orig, TdfeOrigemMercadoria::oeNacional);
    EXPECT_EQ(icms.CST, TdfeCSTIcms::cst00);
    EXPECT_EQ(icms.CSOSN, TdfeCSOSNIcms::csosnVazio);
    EXPECT_EQ(icms.modBC, TdfeDeterminacaoBaseIcms::dbiMargemValorAgregado);
    EXPECT_EQ(icms.modBCST, TdfeDeterminacaoBaseIcmsST::dbisPrecoTabelado);
    EXPECT_EQ(icms.motDesICMS, TdfeMotivoDesoneracaoICMS::mdiTaxi);
    EXPECT_EQ(icms.motDesICMSST, TdfeMotivoDesoneracaoICMS::mdiTaxi);
    EXPECT_EQ(icms.motRedAdRem, TmotRedAdRem::motTranspColetivo);
    EXPECT_EQ(det.Imposto.IPI.CST, TdfeCstIpi::ipi00);
    EXPECT_EQ(det.Imposto.PIS.CST, TdfeCstPis::pis01);
    EXPECT_EQ(det.Imposto.PISST.indSomaPISST, TIndSomaPISST::ispNenhum);
    EXPECT_EQ(det.Imposto.COFINS.CST, TdfeCstCofins::cof01);
    EXPECT_EQ(det.Imposto.COFINSST.indSomaCOFINSST, TIndSomaCOFINSST::iscNenhum);
    EXPECT_EQ(det.Imposto.ISSQN.cSitTrib, TdfeISSQNcSitTrib::ISSQNcSitTribVazio);
    EXPECT_EQ(det.Imposto.ISSQN.cListServ, "");
    EXPECT_EQ(det.Imposto.ISSQN.indISSRet, TdfeindISSRet::iirSim);
    EXPECT_EQ(det.Imposto.ISSQN.indISS, TdfeindISS::iiExigivel);
    EXPECT_EQ(det.Imposto.ISSQN.indIncentivo, TdfeindIncentivo::iiSim);
    EXPECT_EQ(det.Imposto.ICMSUFDest.pICMSInterPart, Currency());

    TDICollectionItem &di = det.Prod.DI.Add();
    EXPECT_EQ(di.tpViaTransp, TdfeTipoViaTransp::tvMaritima);
    EXPECT_EQ(di.tpIntermedio, TdfeTipoIntermedio::tiContaPropria);
    EXPECT_EQ(det.Prod.comb.origComb.Add().indImport, TindImport::iiNacional);
}

TEST(NFeModelo, NewPaymentHasNoIndicatorAndNoBrand) {
    TNFe nfe;
    const TpagCollectionItem &p = nfe.pag.Add();
    EXPECT_EQ(p.indPag, TdfeIndicadorPagamento::ipNenhum);
    EXPECT_EQ(p.tPag, TdfeFormaPagamento::fpDinheiro);
    EXPECT_EQ(static_cast<int>(p.tBand), 255);
    EXPECT_EQ(p.tpIntegra, TtpIntegra::tiNaoInformado);

    TNFrefCollectionItem &ref = nfe.Ide.NFref.Add();
    EXPECT_EQ(ref.RefECF.modelo, TdfeECFModRef::ECFModRefVazio);
    TprocRefCollectionItem &proc = nfe.InfAdic.procRef.Add();
    EXPECT_EQ(proc.indProc, TdfeIndicadorProcesso::ipSEFAZ);
    EXPECT_EQ(proc.tpAto, TtpAto::taNenhum);
}

// ---- owning lists -----------------------------------------------------------------------------

// Every list: Add and New append and return the new item, GetItem reaches it, an index equal to
// Count (or negative) is an error, SetItem replaces and takes ownership, Clear empties.
template <class TLista>
void ConferirLista(TLista &lista, const char *nome) {
    SCOPED_TRACE(nome);
    using TItem = typename TLista::Item;
    EXPECT_EQ(lista.Count(), 0);
    EXPECT_THROW(lista.GetItem(0), std::out_of_range);
    EXPECT_THROW(lista.GetItem(-1), std::out_of_range);

    TItem &primeiro = lista.Add();
    TItem &segundo = lista.New();
    EXPECT_EQ(lista.Count(), 2);
    EXPECT_EQ(&lista.GetItem(0), &primeiro);
    EXPECT_EQ(&lista.GetItem(1), &segundo);
    EXPECT_THROW(lista.GetItem(lista.Count()), std::out_of_range);
    EXPECT_THROW(static_cast<const TLista &>(lista).GetItem(2), std::out_of_range);

    auto novo = std::make_unique<TItem>();
    TItem *endereco = novo.get();
    lista.SetItem(1, std::move(novo));
    EXPECT_EQ(&lista.GetItem(1), endereco);
    EXPECT_THROW(lista.SetItem(2, std::make_unique<TItem>()), std::out_of_range);
    EXPECT_THROW(lista.SetItem(0, nullptr), std::invalid_argument);
    EXPECT_EQ(lista.Count(), 2);

    lista.Clear();
    EXPECT_EQ(lista.Count(), 0);
    EXPECT_THROW(lista.GetItem(0), std::out_of_range);
}

TEST(NFeModelo, EveryListOwnsItsItemsAndRefusesIndexesOutside) {
    TNFe nfe;
    ConferirLista(nfe.Ide.NFref, "NFref");
    ConferirLista(nfe.autXML, "autXML");
    ConferirLista(nfe.Det, "Det");
    ConferirLista(nfe.pag, "pag");
    ConferirLista(nfe.Transp.Vol, "Vol");
    ConferirLista(nfe.Transp.Reboque, "Reboque");
    ConferirLista(nfe.Cobr.Dup, "Dup");
    ConferirLista(nfe.InfAdic.obsCont, "obsCont");
    ConferirLista(nfe.InfAdic.obsFisco, "obsFisco");
    ConferirLista(nfe.InfAdic.procRef, "procRef");
    ConferirLista(nfe.cana.fordia, "fordia");
    ConferirLista(nfe.cana.deduc, "deduc");

    TDetCollectionItem &det = nfe.Det.Add();
    ConferirLista(det.Prod.NVE, "NVE");
    ConferirLista(det.Prod.DI, "DI");
    ConferirLista(det.Prod.detExport, "detExport");
    ConferirLista(det.Prod.rastro, "rastro");
    ConferirLista(det.Prod.med, "med");
    ConferirLista(det.Prod.arma, "arma");
    ConferirLista(det.Prod.comb.origComb, "origComb");
    ConferirLista(det.Prod.DI.Add().adi, "adi");
    ConferirLista(nfe.Transp.Vol.Add().Lacres, "Lacres");
}

// ---- deep copies ------------------------------------------------------------------------------

void Preencher(TNFe &nfe) {
    nfe.infNFe.ID = "NFe35240311222333000181650010000001231876543214";
    nfe.infNFe.SetVersao(4);
    nfe.Ide.cUF = 35;
    nfe.Ide.natOp = "VENDA";
    nfe.Ide.modelo = 65;
    nfe.Ide.nNF = 123;
    nfe.Ide.dEmi = TDataHora::DataHora(2024, 3, 15, 12, 30, 0);
    nfe.Ide.tpAmb = TdfeTipoAmbiente::taHomologacao;
    auto &ref = nfe.Ide.NFref.Add();
    ref.refNFe = "35240311222333000181550010000000011000000010";
    ref.RefNF.nNF = 77;
    ref.RefECF.modelo = TdfeECFModRef::ECFModRef2C;
    nfe.Emit.CNPJCPF = "11222333000181";
    nfe.Emit.EnderEmit.xMun = "São Paulo";
    nfe.Emit.CRT = TdfeCRT::crtSimplesNacional;
    nfe.Dest.xNome = "Consumidor";
    nfe.Dest.EnderDest.UF = "RJ";
    nfe.Entrega.xLgr = "Rua das Flores";
    nfe.autXML.Add().CNPJCPF = "12345678909";
    nfe.autXML.Add().CNPJCPF = "11222333000181";

    for (int i = 1; i <= 3; ++i) {
        auto &det = nfe.Det.Add();
        det.Prod.nItem = i;
        det.Prod.xProd = "Pizza " + std::to_string(i);
        det.Prod.vProd = R(1000 * i);
        det.Prod.vUnCom = 10.5 * i;
        auto &di = det.Prod.DI.Add();
        di.nDi = "DI" + std::to_string(i);
        di.adi.Add().nAdicao = i;
        det.Prod.comb.origComb.Add().pOrig = R(5000);
        det.Imposto.ICMS.CST = TdfeCSTIcms::cst60;
        det.Imposto.ICMS.vBCSTRet = R(123 * i);
        det.Imposto.PIS.vPIS = R(i);
        det.obsCont.xTexto = "obs " + std::to_string(i);
    }
    nfe.Total.ICMSTot.vNF = R(6000);
    nfe.Transp.modFrete = TdfeModalidadeFrete::mfSemFrete;
    auto &vol = nfe.Transp.Vol.Add();
    vol.qVol = 2;
    vol.Lacres.Add().nLacre = "L1";
    vol.Lacres.Add().nLacre = "L2";
    nfe.Cobr.Dup.Add().vDup = R(3000);
    auto &pag = nfe.pag.Add();
    pag.tPag = TdfeFormaPagamento::fpCartaoCredito;
    pag.vPag = R(6000);
    pag.tBand = TdfeBandeiraCartao::bcElo;
    nfe.pag.vTroco = R(250);
    nfe.InfAdic.infCpl = "Obrigado";
    nfe.InfAdic.obsFisco.Add().xCampo = "campo";
    nfe.cana.fordia.Add().dia = 12;
    nfe.cana.qTotMes = 1.25;
    nfe.infNFeSupl.qrCode = "https://exemplo/qr?p=1";
    nfe.infRespTec.hashCSRT = "aWv6LeEM4X6u4+qBI2OYZ8grigw=";
    nfe.signature.DigestValue = "ZGlnZXN0";
    nfe.signature.X509Certificate = "Y2VydA==";
    nfe.procNFe.nProt = "135240000000001";
    nfe.procNFe.cStat = 100;
    nfe.procNFe.dhRecbto = TDataHora::DataHora(2024, 3, 15, 12, 31, 5);
}

void ConferirPreenchido(const TNFe &nfe) {
    EXPECT_EQ(nfe.infNFe.ID, "NFe35240311222333000181650010000001231876543214");
    EXPECT_EQ(nfe.infNFe.Versao(), 4.0);
    EXPECT_EQ(nfe.Ide.natOp, "VENDA");
    EXPECT_EQ(nfe.Ide.dEmi, TDataHora::DataHora(2024, 3, 15, 12, 30, 0));
    EXPECT_EQ(nfe.Ide.tpAmb, TdfeTipoAmbiente::taHomologacao);
    ASSERT_EQ(nfe.Ide.NFref.Count(), 1);
    EXPECT_EQ(nfe.Ide.NFref.GetItem(0).refNFe, "35240311222333000181550010000000011000000010");
    EXPECT_EQ(nfe.Ide.NFref.GetItem(0).RefNF.nNF, 77);
    EXPECT_EQ(nfe.Ide.NFref.GetItem(0).RefECF.modelo, TdfeECFModRef::ECFModRef2C);
    EXPECT_EQ(nfe.Emit.EnderEmit.xMun, "São Paulo");
    EXPECT_EQ(nfe.Emit.CRT, TdfeCRT::crtSimplesNacional);
    EXPECT_EQ(nfe.Dest.EnderDest.UF, "RJ");
    EXPECT_EQ(nfe.Entrega.xLgr, "Rua das Flores");
    ASSERT_EQ(nfe.autXML.Count(), 2);
    EXPECT_EQ(nfe.autXML.GetItem(1).CNPJCPF, "11222333000181");

    ASSERT_EQ(nfe.Det.Count(), 3);
    for (int i = 1; i <= 3; ++i) {
        const auto &det = nfe.Det.GetItem(i - 1);
        EXPECT_EQ(det.Prod.nItem, i);
        EXPECT_EQ(det.Prod.xProd, "Pizza " + std::to_string(i));
        EXPECT_EQ(det.Prod.vProd, R(1000 * i));
        EXPECT_EQ(det.Prod.vUnCom, 10.5 * i);
        ASSERT_EQ(det.Prod.DI.Count(), 1);
        EXPECT_EQ(det.Prod.DI.GetItem(0).nDi, "DI" + std::to_string(i));
        ASSERT_EQ(det.Prod.DI.GetItem(0).adi.Count(), 1);
        EXPECT_EQ(det.Prod.DI.GetItem(0).adi.GetItem(0).nAdicao, i);
        EXPECT_EQ(det.Prod.comb.origComb.GetItem(0).pOrig, R(5000));
        EXPECT_EQ(det.Imposto.ICMS.CST, TdfeCSTIcms::cst60);
        EXPECT_EQ(det.Imposto.ICMS.vBCSTRet, R(123 * i));
        EXPECT_EQ(det.Imposto.PIS.vPIS, R(i));
        EXPECT_EQ(det.obsCont.xTexto, "obs " + std::to_string(i));
    }
    EXPECT_EQ(nfe.Total.ICMSTot.vNF, R(6000));
    EXPECT_EQ(nfe.Transp.modFrete, TdfeModalidadeFrete::mfSemFrete);
    ASSERT_EQ(nfe.Transp.Vol.Count(), 1);
    ASSERT_EQ(nfe.Transp.Vol.GetItem(0).Lacres.Count(), 2);
    EXPECT_EQ(nfe.Transp.Vol.GetItem(0).Lacres.GetItem(1).nLacre, "L2");
    EXPECT_EQ(nfe.Cobr.Dup.GetItem(0).vDup, R(3000));
    ASSERT_EQ(nfe.pag.Count(), 1);
    EXPECT_EQ(nfe.pag.GetItem(0).tPag, TdfeFormaPagamento::fpCartaoCredito);
    EXPECT_EQ(nfe.pag.GetItem(0).tBand, TdfeBandeiraCartao::bcElo);
    EXPECT_EQ(nfe.pag.vTroco, R(250));
    EXPECT_EQ(nfe.InfAdic.infCpl, "Obrigado");
    EXPECT_EQ(nfe.InfAdic.obsFisco.GetItem(0).xCampo, "campo");
    EXPECT_EQ(nfe.cana.fordia.GetItem(0).dia, 12);
    EXPECT_EQ(nfe.cana.qTotMes, 1.25);
    EXPECT_EQ(nfe.infNFeSupl.qrCode, "https://exemplo/qr?p=1");
    EXPECT_EQ(nfe.infRespTec.hashCSRT, "aWv6LeEM4X6u4+qBI2OYZ8grigw=");
    EXPECT_EQ(nfe.signature.DigestValue, "ZGlnZXN0");
    EXPECT_EQ(nfe.signature.X509Certificate, "Y2VydA==");
    EXPECT_EQ(nfe.procNFe.nProt, "135240000000001");
    EXPECT_EQ(nfe.procNFe.cStat, 100);
    EXPECT_EQ(nfe.procNFe.dhRecbto, TDataHora::DataHora(2024, 3, 15, 12, 31, 5));
}

TEST(NFeModelo, CopyOutlivesItsSourceListsIncluded) {
    TNFe copia;
    // What the copy held before is replaced, not merged.
    copia.Det.Add();
    copia.Det.Add();
    copia.Det.Add();
    copia.Det.Add();
    copia.autXML.Add();
    {
        auto origem = std::make_unique<TNFe>();
        Preencher(*origem);
        copia.Assign(*origem);
        // No item is shared: the copy's items are other objects, and changing one side leaves
        // the other as it was.
        EXPECT_NE(&copia.Det.GetItem(0), &origem->Det.GetItem(0));
        EXPECT_NE(&copia.Transp.Vol.GetItem(0).Lacres.GetItem(0), &origem->Transp.Vol.GetItem(0).Lacres.GetItem(0));
        origem->Det.GetItem(0).Prod.xProd = "alterado";
        origem->Det.GetItem(0).Prod.DI.Clear();
        origem->Transp.Vol.GetItem(0).Lacres.Clear();
        origem->pag.Clear();
        origem.reset();
    }
    ConferirPreenchido(copia);

    TNFe terceira;
    terceira.Assign(copia);
    copia.Det.GetItem(2).Prod.DI.GetItem(0).adi.GetItem(0).nAdicao = 99;
    EXPECT_EQ(terceira.Det.GetItem(2).Prod.DI.GetItem(0).adi.GetItem(0).nAdicao, 3);
}

TEST(NFeModelo, CopyOfAnUnsetVersionReadsTwo) {
    TNFe origem, copia;
    copia.infNFe.SetVersao(4);
    copia.Assign(origem);
    EXPECT_EQ(copia.infNFe.Versao(), 2.0);
    EXPECT_EQ(copia.infNFe.VersaoStr(), "versao=\"2.00\"");
    EXPECT_EQ(copia.Emit.EnderEmit.cPais, 1058);
    EXPECT_EQ(copia.Det.Count(), 0);

    copia.Assign(copia);
    EXPECT_EQ(copia.infNFe.Versao(), 2.0);
}

TEST(NFeModelo, ItemListCopyMakesNewEqualItems) {
    TDetCollection origem, destino;
    for (int i = 0; i < 3; ++i) origem.Add().Prod.cProd = "P" + std::to_string(i);
    for (int i = 0; i < 5; ++i) destino.Add();
    destino.Assign(origem);
    ASSERT_EQ(destino.Count(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(destino.GetItem(i).Prod.cProd, "P" + std::to_string(i));
        EXPECT_NE(&destino.GetItem(i), &origem.GetItem(i));
    }
}

TEST(NFeModelo, PaymentListCopyCarriesTheChange) {
    TpagCollection origem, destino;
    origem.vTroco = R(500);
    destino.Add().vPag = R(100);
    destino.Assign(origem);
    EXPECT_EQ(destino.Count(), 0);
    EXPECT_EQ(destino.vTroco, R(500));

    origem.Add().vPag = R(2000);
    origem.Add().tBand = TdfeBandeiraCartao::bcVisa;
    destino.Assign(origem);
    ASSERT_EQ(destino.Count(), 2);
    EXPECT_EQ(destino.GetItem(0).vPag, R(2000));
    EXPECT_EQ(destino.GetItem(1).tBand, TdfeBandeiraCartao::bcVisa);
    EXPECT_EQ(static_cast<int>(destino.GetItem(0).tBand), 255);
}

TEST(NFeModelo, IcmsCopyTakesEveryField) {
    // Each money field gets its own value, so a field left out or copied into its neighbour shows.
    Currency TICMS::*const dinheiro[] = {
        &TICMS::pRedBC,        &TICMS::vBC,          &TICMS::pICMS,          &TICMS::vICMS,
        &TICMS::pMVAST,        &TICMS::pRedBCST,     &TICMS::vBCST,          &TICMS::pICMSST,
        &TICMS::vICMSST,       &TICMS::pBCOp,        &TICMS::vBCSTRet,       &TICMS::vICMSSTRet,
        &TICMS::pCredSN,       &TICMS::vCredICMSSN,  &TICMS::vBCSTDest,      &TICMS::vICMSSTDest,
        &TICMS::vICMSDeson,    &TICMS::vICMSOp,      &TICMS::pDif,           &TICMS::vICMSDif,
        &TICMS::vBCFCP,        &TICMS::pFCP,         &TICMS::vFCP,           &TICMS::vBCFCPST,
        &TICMS::pFCPST,        &TICMS::vFCPST,       &TICMS::vBCFCPSTRet,    &TICMS::pFCPSTRet,
        &TICMS::vFCPSTRet,     &TICMS::pST,          &TICMS::pRedBCEfet,     &TICMS::vBCEfet,
        &TICMS::pICMSEfet,     &TICMS::vICMSEfet,    &TICMS::vICMSSubstituto, &TICMS::vICMSSTDeson,
        &TICMS::pFCPDif,       &TICMS::vFCPDif,      &TICMS::vFCPEfet,       &TICMS::adRemICMS,
        &TICMS::vICMSMono,     &TICMS::qBCMono,      &TICMS::adRemICMSReten, &TICMS::vICMSMonoReten,
        &TICMS::qBCMonoReten,  &TICMS::pRedAdRem,    &TICMS::vICMSMonoOp,    &TICMS::vICMSMonoDif,
        &TICMS::adRemICMSRet,  &TICMS::vICMSMonoRet, &TICMS::qBCMonoRet,
    };
    static_assert(std::size(dinheiro) == 51);
    TICMS origem;
    for (std::size_t i = 0; i < std::size(dinheiro); ++i) origem.*dinheiro[i] = R(static_cast<std::int64_t>(i + 1));
    origem.orig = TdfeOrigemMercadoria::oeEstrangeiraImportacaoDireta;
    origem.CST = TdfeCSTIcms::cst90;
    origem.CSOSN = TdfeCSOSNIcms::csosn900;
    origem.modBC = TdfeDeterminacaoBaseIcms::dbiValorOperacao;
    origem.modBCST = TdfeDeterminacaoBaseIcmsST::dbisNaoInformado;
    origem.motDesICMS = TdfeMotivoDesoneracaoICMS::mdiOutros;
    origem.motDesICMSST = TdfeMotivoDesoneracaoICMS::mdiSuframa;
    origem.motRedAdRem = TmotRedAdRem::motOutros;
    origem.UFST = "SP";

    TICMS copia;
    copia.Assign(origem);
    for (std::size_t i = 0; i < std::size(dinheiro); ++i)
        EXPECT_EQ(copia.*dinheiro[i], R(static_cast<std::int64_t>(i + 1))) << "campo " << i;
    EXPECT_EQ(copia.orig, origem.orig);
    EXPECT_EQ(copia.CST, TdfeCSTIcms::cst90);
    EXPECT_EQ(copia.CSOSN, TdfeCSOSNIcms::csosn900);
    EXPECT_EQ(copia.modBC, TdfeDeterminacaoBaseIcms::dbiValorOperacao);
    EXPECT_EQ(static_cast<int>(copia.modBCST), 255);
    EXPECT_EQ(copia.motDesICMS, TdfeMotivoDesoneracaoICMS::mdiOutros);
    EXPECT_EQ(copia.motDesICMSST, TdfeMotivoDesoneracaoICMS::mdiSuframa);
    EXPECT_EQ(copia.motRedAdRem, TmotRedAdRem::motOutros);
    EXPECT_EQ(copia.UFST, "SP");
}

TEST(NFeModelo, VehicleFuelText) {
    struct {
        const char *tpComb;
        const char *texto;
    } casos[] = {
        {"02", "02 - GASOLINA"},
        {"2", "02 - GASOLINA"},
        {"1", "01 - ALCOOL"},
        {"11", "11 - VIDE/CAMPO/OBSERVACAO"},
        {"18", "18 - GASOLINA/ELETRICO"},
        {"19", "19"},
        {"0", "0"},
        {"-2", "-2"},
        {"XY", "XY"},
        {"2 ", "2 "},
        {"", ""},
    };
    for (const auto &c : casos) {
        TveicProd v;
        v.tpComb = c.tpComb;
        EXPECT_EQ(v.CombDescricao(), c.texto) << "[" << c.tpComb << "]";
    }
}

} // namespace
