// The CF-e model's defaults, its two resets and the split emission date-time.

#include <gtest/gtest.h>

#include "cfe_apoio.h"
#include "sat/cfe/cfe.h"

namespace {

using namespace sat_teste;
using dfeCFe::TCFe;

// The two counts are read before anything is added, because Det.New() and Pagto.New() append an
// element. The item and payment defaults can only be seen on such a fresh element, so the test
// creates one of each and reads it at once.
TEST(CFeModelo, NewModelDefaults) {
    TCFe cfe;
    EXPECT_EQ(cfe.ide.tpAmb, TdfeTipoAmbiente::taHomologacao);
    EXPECT_EQ(cfe.Emit.cRegTrib, TdfeRegTrib::RTSimplesNacional);
    EXPECT_EQ(cfe.Emit.cRegTribISSQN, TdfeRegTribISSQN::RTISSNenhum);
    EXPECT_EQ(cfe.Emit.indRatISSQN, TdfeindRatISSQN::irSim);
    EXPECT_EQ(cfe.infCFe.versao, Currency());
    EXPECT_EQ(cfe.infCFe.versaoDadosEnt, Currency());
    EXPECT_EQ(cfe.infCFe.versaoSB, 0);
    EXPECT_EQ(cfe.Det.Count(), 0);
    EXPECT_EQ(cfe.Pagto.Count(), 0);
    EXPECT_TRUE(cfe.RetirarAcentos);
    EXPECT_TRUE(cfe.RetirarEspacos);
    EXPECT_FALSE(cfe.IdentarXML);
    EXPECT_EQ(cfe.TamanhoIdentacao, 3);
    EXPECT_TRUE(cfe.AjustarTagNro);
    const auto &item = cfe.Det.New();
    EXPECT_EQ(item.Prod.indRegra, TdfeindRegra::irArredondamento);
    EXPECT_EQ(item.Imposto.ICMS.CST, TdfeCSTIcms::cst00);
    EXPECT_EQ(item.Imposto.ICMS.CSOSN, TdfeCSOSNIcms::csosnVazio);
    EXPECT_EQ(item.Imposto.PIS.CST, TdfeCstPis::pis01);
    EXPECT_EQ(item.Imposto.COFINS.CST, TdfeCstCofins::cof01);
    EXPECT_EQ(item.Imposto.ISSQN.indIncFisc, TdfeindIncentivo::iiNao);
    EXPECT_EQ(cfe.Pagto.New().cMP, TdfeCodigoMP::mpDinheiro);
}

// Every group of the model gets a value first, so that a field which is empty after the reset was
// really cleared and not merely never set.
TEST(CFeModelo, ClearSessaoKeepsWhatStaysFromSaleToSale) {
    TCFe cfe;
    PrepararVenda(cfe);
    cfe.infCFe.ID = "123";
    cfe.ide.nCFe = 5;
    cfe.ide.SetDataHora(TDataHora::DataHora(2024, 3, 5, 10, 0, 0));
    cfe.Emit.xNome = "LOJA";
    cfe.Dest.CNPJCPF = "12345678909";
    cfe.Entrega.xLgr = "RUA";
    ItemSimples(cfe, 1, "1", "A", "1", 1).Prod.obsFiscoDet.New();
    Pagamento(cfe, TdfeCodigoMP::mpDinheiro, "1");
    cfe.Pagto.vTroco = M("1");
    cfe.Total.vCFe = M("1");
    cfe.InfAdic.infCpl = "X";
    cfe.InfAdic.obsFisco.New();
    cfe.obsFisco.New();
    cfe.signature.DigestValue = "D";
    // Generating fills XMLOriginal(), which has no setter in use here. Without this call the later
    // check for an empty original would pass on an untouched model.
    cfe.GerarXML(true);
    cfe.NomeArquivo = "a.xml";

    cfe.ClearSessao();
    // From here to versaoDadosEnt are the survivors: the software house and cash register data in
    // ide, the issuer, and the infCFe group with its ID. Within ide the reset is partial, since
    // nCFe and the date-time go back to empty while CNPJ, signAC and tpAmb stay.
    EXPECT_EQ(cfe.ide.CNPJ, "11111111111111");
    EXPECT_FALSE(cfe.ide.signAC.empty());
    EXPECT_EQ(cfe.ide.numeroCaixa, 1);
    EXPECT_EQ(cfe.ide.modelo, 59);
    EXPECT_EQ(cfe.ide.tpAmb, TdfeTipoAmbiente::taProducao);
    EXPECT_EQ(cfe.Emit.xNome, "LOJA");
    EXPECT_EQ(cfe.infCFe.ID, "123");
    EXPECT_EQ(cfe.infCFe.versaoDadosEnt, Currency::fromCents(7));
    EXPECT_EQ(cfe.ide.nCFe, 0);
    EXPECT_TRUE(cfe.ide.DataHora().Vazia());
    EXPECT_TRUE(cfe.Dest.CNPJCPF.empty());
    EXPECT_TRUE(cfe.Entrega.Vazia());
    EXPECT_EQ(cfe.Det.Count(), 0);
    EXPECT_EQ(cfe.Pagto.Count(), 0);
    EXPECT_EQ(cfe.Pagto.vTroco, Currency());
    EXPECT_EQ(cfe.Total.vCFe, Currency());
    EXPECT_TRUE(cfe.InfAdic.infCpl.empty());
    EXPECT_EQ(cfe.InfAdic.obsFisco.Count(), 0);
    EXPECT_EQ(cfe.obsFisco.Count(), 0);
    EXPECT_TRUE(cfe.signature.DigestValue.empty());
    EXPECT_TRUE(cfe.XMLOriginal().empty());
    EXPECT_TRUE(cfe.NomeArquivo.empty());

    // Clear() runs on the same object, so it is checked on fields that ClearSessao() has just left
    // filled. It takes them back to the construction defaults, for example tpAmb from taProducao
    // to taHomologacao.
    cfe.Clear();
    EXPECT_TRUE(cfe.ide.CNPJ.empty());
    EXPECT_EQ(cfe.ide.tpAmb, TdfeTipoAmbiente::taHomologacao);
    EXPECT_TRUE(cfe.Emit.xNome.empty());
    EXPECT_EQ(cfe.infCFe.versaoDadosEnt, Currency());
}

// ide stores one date-time. SetdEmi replaces the day and keeps the time, so 5 March 2024 14:30:15
// becomes 2 January 2025 14:30:15 and the 8:00 passed in is ignored. SethEmi does the reverse:
// 9:09:09 is taken and the 1999 date dropped.
TEST(CFeModelo, DateAndTimeAreTwoViewsOfOneValue) {
    TCFe cfe;
    cfe.ide.SetDataHora(TDataHora::DataHora(2024, 3, 5, 14, 30, 15));
    cfe.ide.SetdEmi(TDataHora::DataHora(2025, 1, 2, 8, 0, 0));
    EXPECT_EQ(cfe.ide.DataHora().Valor, TDataHora::DataHora(2025, 1, 2, 14, 30, 15).Valor);
    cfe.ide.SethEmi(TDataHora::DataHora(1999, 9, 9, 9, 9, 9));
    EXPECT_EQ(cfe.ide.DataHora().Valor, TDataHora::DataHora(2025, 1, 2, 9, 9, 9).Valor);
    EXPECT_EQ(cfe.ide.dEmi(), TDataHora::Data(2025, 1, 2));
    // The time is the fraction of a day left after the date is taken off, which costs some
    // floating-point precision. The tolerance of 1e-9 day is under a tenth of a millisecond.
    EXPECT_NEAR(cfe.ide.hEmi().Valor, TDataHora::Hora(9, 9, 9).Valor, 1e-9);

    // The ST totals are fields of their own: setting them must not show up in vPIS and vCOFINS.
    cfe.Total.ISSQNtot.vPISST = M("1");
    cfe.Total.ISSQNtot.vCOFINSST = M("2");
    EXPECT_EQ(cfe.Total.ISSQNtot.vPIS, Currency());
    EXPECT_EQ(cfe.Total.ISSQNtot.vCOFINS, Currency());
}

} // namespace
