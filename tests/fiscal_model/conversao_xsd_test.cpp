// Every code a conversion writes into NF-e 4.00 or event XML must be accepted by the type that
// the official schemas give its element, in both packages of layout 4.00. Codes the conversions
// keep for older layouts, for the SAT CF-e or for other documents are listed with their reason,
// and the test also checks that the schemas do refuse them, so the list cannot go stale.

#include "fiscal_model/conversao_cst.h"
#include "fiscal_model/conversao_eventos.h"
#include "fiscal_model/conversao_nfe.h"
#include "fiscal_model/conversao_pagamento.h"
#include "fiscal_model/conversao_pcn.h"
#include "fiscal_model/conversao_sat.h"

#include "support/base/tipos_xsd.h"
#include "support/base/validacao_xsd.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <set>

namespace {

struct Excecao {
    std::string codigo;
    std::string motivo;
};

// The non-empty codes a member-to-code conversion writes, over every value a one-byte field
// can hold (the empty code means the element is left out).
template <typename E>
std::vector<std::string> Escritos(std::string (*toStr)(E)) {
    std::set<std::string> codigos;
    for (int i = 0; i < 256; ++i) {
        const std::string c = toStr(static_cast<E>(i));
        if (!c.empty()) codigos.insert(c);
    }
    return {codigos.begin(), codigos.end()};
}

std::vector<TipoXsd> Declaracoes(const std::string &schema, const std::vector<std::string> &caminhos) {
    std::vector<TipoXsd> todas;
    for (const auto &c : caminhos) {
        auto d = Tipos_Xsd(schema, c);
        for (const auto &t : d) {
            EXPECT_TRUE(t.erro.empty()) << schema << " " << c << ": " << t.erro << " " << t.local;
            // A declaration without enumerations or patterns would accept any code.
            bool restrito = false;
            for (const auto &p : t.passos) restrito = restrito || !p.enumeracoes.empty() || !p.padroes.empty();
            EXPECT_TRUE(restrito) << schema << " " << c << ": tipo sem restrição " << t.local;
        }
        todas.insert(todas.end(), d.begin(), d.end());
    }
    return todas;
}

bool AceitoPorAlguma(const std::vector<TipoXsd> &declaracoes, const std::string &codigo, std::string &motivos) {
    for (const auto &t : declaracoes) {
        std::string m;
        if (t.Aceita(codigo, &m)) return true;
        motivos += "\n  " + t.local + ": " + m;
    }
    return false;
}

// Checks the codes in each schema: each is accepted where the element travels (any of the
// paths) or is an exception that at least one of the schemas refuses.
void ConfereCodigos(const char *campo, const std::vector<std::string> &schemas,
                    const std::vector<std::string> &caminhos, const std::vector<std::string> &codigos,
                    const std::vector<Excecao> &excecoes = {}) {
    SCOPED_TRACE(campo);
    ASSERT_FALSE(codigos.empty());
    std::map<std::string, bool> recusada;
    for (const auto &e : excecoes) recusada[e.codigo] = false;
    for (const auto &schema : schemas) {
        const auto declaracoes = Declaracoes(schema, caminhos);
        if (declaracoes.empty()) {
            // The element is not in this layout: every code must be an exception.
            for (const auto &c : codigos) {
                if (recusada.count(c)) recusada[c] = true;
                else ADD_FAILURE() << schema << ": sem declaração para \"" << c << "\"";
            }
            continue;
        }
        for (const auto &c : codigos) {
            std::string motivos;
            const bool aceito = AceitoPorAlguma(declaracoes, c, motivos);
            if (recusada.count(c)) {
                if (!aceito) recusada[c] = true;
            } else {
                EXPECT_TRUE(aceito) << schema << ": \"" << c << "\" recusado" << motivos;
            }
        }
    }
    for (const auto &e : excecoes)
        EXPECT_TRUE(recusada[e.codigo]) << "\"" << e.codigo << "\" está listado (" << e.motivo
                                        << ") mas todos os schemas o aceitam ou a conversão não o escreve";
    for (const auto &e : excecoes)
        EXPECT_NE(std::find(codigos.begin(), codigos.end(), e.codigo), codigos.end())
            << "\"" << e.codigo << "\" listado sem que a conversão o escreva";
}

std::vector<std::string> SchemasNFe() {
    std::vector<std::string> r;
    for (const auto &p : Pacotes_NFe400()) r.push_back(p + "/nfe_v4.00.xsd");
    return r;
}

const std::string kMotivoCTe = "código do CT-e, sem grupo na NF-e 4.00";
const std::string kMotivoAntigo = "só em leiautes anteriores ao 4.00";

// ---- The reader itself against libxml2's validator -----------------------------------------

TEST(TiposXsd, LeitorConcordaComOValidador) {
    const std::string ns = "http://www.portalfiscal.inf.br/nfe";
    for (const auto &pacote : Pacotes_NFe400()) {
        const auto tpAmb = Tipos_Xsd(pacote + "/consSitNFe_v4.00.xsd", "TConsSitNFe/tpAmb");
        const auto chave = Tipos_Xsd(pacote + "/consSitNFe_v4.00.xsd", "TConsSitNFe/chNFe");
        ASSERT_EQ(tpAmb.size(), 1u) << pacote;
        ASSERT_EQ(chave.size(), 1u) << pacote;
        EXPECT_EQ(tpAmb[0].Enumeracoes(), (std::vector<std::string>{"1", "2"}));
        const std::string chaveBoa(44, '3');
        const std::pair<std::string, std::string> casos[] = {
            {"1", chaveBoa}, {"2", chaveBoa}, {"3", chaveBoa}, {" 1", chaveBoa}, {"", chaveBoa},
            {"1", std::string(43, '3')}, {"1", std::string(45, '3')}, {"1", std::string(43, '3') + "x"},
        };
        for (const auto &[amb, ch] : casos) {
            const std::string xml = "<consSitNFe xmlns=\"" + ns + "\" versao=\"4.00\"><tpAmb>" + amb +
                                    "</tpAmb><xServ>CONSULTAR</xServ><chNFe>" + ch + "</chNFe></consSitNFe>";
            const bool valido = Validar_Xsd(xml, pacote + "/consSitNFe_v4.00.xsd").valido;
            EXPECT_EQ(tpAmb[0].Aceita(amb) && chave[0].Aceita(ch), valido) << pacote << " [" << amb << "] " << ch;
        }
    }
}

TEST(TiposXsd, SegueAsBasesDoTipo) {
    for (const auto &schema : SchemasNFe()) {
        const auto tPag = Tipos_Xsd(schema, "detPag/tPag");
        ASSERT_EQ(tPag.size(), 1u) << schema;
        EXPECT_TRUE(tPag[0].Aceita("01"));
        EXPECT_FALSE(tPag[0].Aceita("1"));
        EXPECT_FALSE(tPag[0].Aceita("001"));
        // xPag narrows the lengths of a named base type that carries the pattern.
        const auto xPag = Tipos_Xsd(schema, "detPag/xPag");
        ASSERT_EQ(xPag.size(), 1u) << schema;
        ASSERT_GE(xPag[0].passos.size(), 2u);
        EXPECT_EQ(xPag[0].passos[0].minLength, 2);
        EXPECT_EQ(xPag[0].passos[0].maxLength, 60);
        EXPECT_EQ(xPag[0].passos[1].tipo, "TString");
        EXPECT_TRUE(xPag[0].Aceita("Pix da loja"));
        EXPECT_TRUE(xPag[0].Aceita("Crédito é só"));
        EXPECT_FALSE(xPag[0].Aceita("A"));
        EXPECT_FALSE(xPag[0].Aceita(std::string(61, 'a')));
        EXPECT_FALSE(xPag[0].Aceita(" Pix"));
    }
}

TEST(TiposXsd, CaminhoDesconhecidoNaoTemDeclaracao) {
    EXPECT_TRUE(Tipos_Xsd("nfe-4.00/nfe_v4.00.xsd", "ide/naoExiste").empty());
    const auto r = Tipos_Xsd("nfe-4.00/naoExiste.xsd", "ide/tpAmb");
    ASSERT_EQ(r.size(), 1u);
    EXPECT_FALSE(r[0].erro.empty());
    EXPECT_FALSE(r[0].Aceita("1"));
}

// ---- Identification, parties and items -----------------------------------------------------

TEST(ConversaoXsd, IdentificacaoDaNFe) {
    const auto s = SchemasNFe();
    ConfereCodigos("tpAmb", s, {"ide/tpAmb"}, Escritos(TipoAmbienteToStr));
    ConfereCodigos("tpEmis", s, {"ide/tpEmis"}, Escritos(TipoEmissaoToStr),
                   {{"8", "SVC-SP, não existe na NF-e 4.00"}});
    ConfereCodigos("tpImp", s, {"ide/tpImp"}, Escritos(TipoImpressaoToStr));
    ConfereCodigos("procEmi", s, {"ide/procEmi"}, Escritos(ProcessoEmissaoToStr));
    ConfereCodigos("tpNF", s, {"ide/tpNF"}, Escritos(TipoNFeToStr));
    ConfereCodigos("idDest", s, {"ide/idDest"}, Escritos(DestinoOperacaoToStr));
    ConfereCodigos("indFinal", s, {"ide/indFinal"}, Escritos(ConsumidorFinalToStr));
    ConfereCodigos("indPres", s, {"ide/indPres"}, Escritos(PresencaCompradorToStr));
    ConfereCodigos("finNFe", s, {"ide/finNFe"}, Escritos(FinalidadeNFeToStr));
    ConfereCodigos("mod", s, {"ide/mod"}, Escritos(ModeloDFToStr));
    ConfereCodigos("indIntermed", s, {"ide/indIntermed"}, Escritos(IndIntermedToStr));
    ConfereCodigos("refECF/mod", s, {"refECF/mod"}, Escritos(ECFModRefToStr));
    ConfereCodigos("versao", s, {"infNFe/@versao"}, Escritos(VersaoDFToStr),
                   {{"2.00", kMotivoAntigo}, {"3.00", kMotivoAntigo}, {"3.10", kMotivoAntigo}});
    ConfereCodigos("indProc", s, {"procRef/indProc"}, Escritos(IndicadorProcessoToStr));
    ConfereCodigos("tpAto", s, {"procRef/tpAto"}, Escritos(TpAtoToStr));
}

TEST(ConversaoXsd, EmitenteDestinatarioEItens) {
    const auto s = SchemasNFe();
    ConfereCodigos("CRT", s, {"emit/CRT"}, Escritos(CRTToStr));
    ConfereCodigos("indIEDest", s, {"dest/indIEDest"}, Escritos(IndIEDestToStr));
    ConfereCodigos("indTot", s, {"prod/indTot"}, Escritos(IndicadorTotalToStr));
    ConfereCodigos("indEscala", s, {"prod/indEscala"}, Escritos(IndEscalaToStr));
    ConfereCodigos("tpViaTransp", s, {"DI/tpViaTransp"}, Escritos(TipoViaTranspToStr));
    ConfereCodigos("tpIntermedio", s, {"DI/tpIntermedio"}, Escritos(TipoIntermedioToStr));
    ConfereCodigos("tpOp", s, {"veicProd/tpOp"}, Escritos(TipoOperacaoToStr));
    ConfereCodigos("condVeic", s, {"veicProd/condVeic"}, Escritos(CondicaoVeiculoToStr));
    ConfereCodigos("tpArma", s, {"arma/tpArma"}, Escritos(TipoArmaToStr));
    ConfereCodigos("indImport", s, {"origComb/indImport"}, Escritos(IndImportToStr));
    ConfereCodigos("motRedAdRem", s, {"motRedAdRem"}, Escritos(MotRedAdRemToStr));
    ConfereCodigos("modFrete", s, {"transp/modFrete"}, Escritos(ModalidadeFreteToStr));
}

// ---- Taxes ----------------------------------------------------------------------------------

TEST(ConversaoXsd, CSTDoICMSNoGrupoDeCadaMembro) {
    using C = TdfeCSTIcms;
    const std::pair<C, const char *> grupos[] = {
        {C::cst00, "ICMS00"},     {C::cst10, "ICMS10"},   {C::cst20, "ICMS20"},     {C::cst30, "ICMS30"},
        {C::cst40, "ICMS40"},     {C::cst41, "ICMS40"},   {C::cst50, "ICMS40"},     {C::cst51, "ICMS51"},
        {C::cst60, "ICMS60"},     {C::cst70, "ICMS70"},   {C::cst90, "ICMS90"},     {C::cstPart10, "ICMSPart"},
        {C::cstPart90, "ICMSPart"}, {C::cstRep41, "ICMSST"}, {C::cstRep60, "ICMSST"}, {C::cst02, "ICMS02"},
        {C::cst15, "ICMS15"},     {C::cst53, "ICMS53"},   {C::cst61, "ICMS61"},
    };
    for (const auto &schema : SchemasNFe()) {
        for (const auto &[membro, grupo] : grupos) {
            const auto d = Declaracoes(schema, {std::string(grupo) + "/CST"});
            std::string motivos;
            EXPECT_TRUE(!d.empty() && AceitoPorAlguma(d, CSTIcmsToStr(membro), motivos))
                << schema << " " << grupo << " \"" << CSTIcmsToStr(membro) << "\"" << motivos;
        }
    }
    // Every code written, against all ICMS groups at once, with the CT-e's codes listed.
    std::vector<std::string> caminhos;
    for (const char *g : {"ICMS00", "ICMS02", "ICMS10", "ICMS15", "ICMS20", "ICMS30", "ICMS40", "ICMS51",
                          "ICMS53", "ICMS60", "ICMS61", "ICMS70", "ICMS90", "ICMSPart", "ICMSST"})
        caminhos.push_back(std::string(g) + "/CST");
    ConfereCodigos("CST", SchemasNFe(), caminhos, Escritos(CSTIcmsToStr),
                   {{"45", kMotivoCTe}, {"80", kMotivoCTe}, {"81", kMotivoCTe},
                    {"SN", "indicador do Simples Nacional do CT-e; a NF-e usa o CSOSN"}});
}

TEST(ConversaoXsd, CSOSNNoGrupoDeCadaMembro) {
    using S = TdfeCSOSNIcms;
    const std::pair<S, const char *> grupos[] = {
        {S::csosn101, "ICMSSN101"}, {S::csosn102, "ICMSSN102"}, {S::csosn103, "ICMSSN102"},
        {S::csosn300, "ICMSSN102"}, {S::csosn400, "ICMSSN102"}, {S::csosn201, "ICMSSN201"},
        {S::csosn202, "ICMSSN202"}, {S::csosn203, "ICMSSN202"}, {S::csosn500, "ICMSSN500"},
        {S::csosn900, "ICMSSN900"},
    };
    for (const auto &schema : SchemasNFe()) {
        for (const auto &[membro, grupo] : grupos) {
            // The group the writer names from the conversion is the one that takes the code.
            EXPECT_EQ("ICMSSN" + CSOSNIcmsToGrupo(membro), grupo);
            const auto d = Declaracoes(schema, {std::string(grupo) + "/CSOSN"});
            std::string motivos;
            EXPECT_TRUE(!d.empty() && AceitoPorAlguma(d, CSOSNIcmsToStr(membro), motivos))
                << schema << " " << grupo << " \"" << CSOSNIcmsToStr(membro) << "\"" << motivos;
        }
    }
}

TEST(ConversaoXsd, OrigemBasesEDesoneracao) {
    const auto s = SchemasNFe();
    ConfereCodigos("orig", s, {"orig"}, Escritos(OrigemMercadoriaToStr),
                   {{"9", "reservado para uso futuro, fora da tabela de origens da NF-e 4.00"}});
    ConfereCodigos("modBC", s, {"modBC"}, Escritos(DeterminacaoBaseIcmsToStr));
    ConfereCodigos("modBCST", s, {"modBCST"}, Escritos(DeterminacaoBaseIcmsSTToStr));
    ConfereCodigos("motDesICMS", s, {"motDesICMS"}, Escritos(MotivoDesoneracaoICMSToStr),
                   {{"2", "deficiente físico, substituído pelos códigos 10 e 11 antes do leiaute 4.00"}});
    // The same conversion serves the relief of the substitution, which the schemas restrict to
    // three reasons.
    const std::string soST = "o motivo da desoneração do ICMS-ST só admite 3, 9 e 12";
    ConfereCodigos("motDesICMSST", s, {"motDesICMSST"}, Escritos(MotivoDesoneracaoICMSToStr),
                   {{"1", soST}, {"2", soST}, {"4", soST}, {"5", soST}, {"6", soST}, {"7", soST},
                    {"8", soST}, {"10", soST}, {"11", soST}, {"16", soST}, {"90", soST}});
}

TEST(ConversaoXsd, IpiPisCofinsEIssqn) {
    const auto s = SchemasNFe();
    ConfereCodigos("IPI CST", s, {"IPITrib/CST", "IPINT/CST"}, Escritos(CSTIpiToStr));
    ConfereCodigos("PIS CST", s, {"PISAliq/CST", "PISQtde/CST", "PISNT/CST", "PISOutr/CST"}, Escritos(CSTPisToStr));
    ConfereCodigos("COFINS CST", s, {"COFINSAliq/CST", "COFINSQtde/CST", "COFINSNT/CST", "COFINSOutr/CST"},
                   Escritos(CSTCofinsToStr));
    ConfereCodigos("indSomaPISST", s, {"PISST/indSomaPISST"}, Escritos(IndSomaPISSTToStr));
    ConfereCodigos("indSomaCOFINSST", s, {"COFINSST/indSomaCOFINSST"}, Escritos(IndSomaCOFINSSTToStr));
    ConfereCodigos("indISS", s, {"ISSQN/indISS"}, Escritos(IndISSToStr));
    ConfereCodigos("indIncentivo", s, {"ISSQN/indIncentivo"}, Escritos(IndIncentivoToStr));
    ConfereCodigos("cRegTrib", s, {"ISSQNtot/cRegTrib"}, Escritos(RegTribISSQNToStr),
                   {{"0", "sem regime especial: o código do CF-e SAT; na NF-e o elemento fica de fora"}});
    ConfereCodigos("cSitTrib", s, {"ISSQN/cSitTrib"}, Escritos(ISSQNcSitTribToStr),
                   {{"N", kMotivoAntigo}, {"R", kMotivoAntigo}, {"S", kMotivoAntigo}, {"I", kMotivoAntigo}});
}

// ---- Payment ------------------------------------------------------------------------------

TEST(ConversaoXsd, Pagamento) {
    const auto s = SchemasNFe();
    ConfereCodigos("tPag", s, {"detPag/tPag"}, Escritos(FormaPagamentoToStr));
    ConfereCodigos("tBand", s, {"card/tBand"}, Escritos(BandeiraCartaoToStr));
    ConfereCodigos("tpIntegra", s, {"card/tpIntegra"}, Escritos(TpIntegraToStr));
    ConfereCodigos("detPag/indPag", s, {"detPag/indPag"}, Escritos(IndicadorPagamentoToStr),
                   {{"2", "\"outras\" do indPag de ide, só até o leiaute 3.10"}});
}

// ---- Events -------------------------------------------------------------------------------

TEST(ConversaoXsd, TiposDeEvento) {
    ConfereCodigos("tpEvento", {"events/envEvento_v1.00.xsd"}, {"infEvento/tpEvento"}, Escritos(TpEventoToStr),
                   {{"-99999", "teNaoMapeado, o tipo sem código próprio; nunca é enviado"}});
    // The messages of one event take only its own code.
    const std::pair<TdfeTpEvento, const char *> proprios[] = {
        {TdfeTpEvento::teCancelamento, "events/envEventoCancNFe_v1.00.xsd"},
        {TdfeTpEvento::teCCe, "events/envCCe_v1.00.xsd"},
        {TdfeTpEvento::teCancSubst, "events/envEventoCancSubst_v1.00.xsd"},
    };
    for (const auto &[evento, schema] : proprios) {
        const auto d = Declaracoes(schema, {"infEvento/tpEvento"});
        ASSERT_FALSE(d.empty()) << schema;
        std::string motivos;
        EXPECT_TRUE(AceitoPorAlguma(d, TpEventoToStr(evento), motivos)) << schema << motivos;
    }
    // The schema stems of the events whose schemas are kept name real files.
    for (TSchemaNFe sch : {TSchemaNFe::schEnvCCe, TSchemaNFe::schcancNFe, TSchemaNFe::schCancSubst}) {
        const auto arquivo = Pasta_Schemas().toStdString() + "/events/" + SchemaEventoToStr(sch) + "_v1.00.xsd";
        EXPECT_TRUE(std::filesystem::exists(arquivo)) << arquivo;
    }
}

TEST(ConversaoXsd, TipoDoAutor) {
    // Of the kept event schemas, only the cancellation by substitution carries tpAutor, and it
    // takes the issuer alone.
    const std::string porQue = "o cancelamento por substituição só aceita o emitente";
    ConfereCodigos("tpAutor", {"events/envEventoCancSubst_v1.00.xsd"}, {"detEvento/tpAutor"},
                   Escritos(TipoAutorToStr),
                   {{"2", porQue}, {"3", porQue}, {"5", porQue}, {"6", porQue}, {"9", porQue}});
}

} // namespace
