// The ICMS element of an item: the inner group by situation code or CSOSN in each layout, the
// blocks that appear or not by their values, and the two forcing options.

#include "nfe_documento_teste.h"

#include <gtest/gtest.h>

#include <string>

using namespace nfe_teste;
using dfeNFeW::TNFeW;

namespace {

using CST = TdfeCSTIcms;
using SN = TdfeCSOSNIcms;
using F = TForcarGeracaoTag;

class IcmsW : public FusoFixo {};

std::string G(const std::string &grupo, const std::string &corpo) {
    return "<ICMS><" + grupo + "><orig>0</orig>" + corpo + "</" + grupo + "></ICMS>";
}

struct Caso {
    const char *nome;
    double versao;
    TdfeCRT crt;
    void (*preparar)(TICMS &);
    void (*documento)(TNFe &, TNFeW &);
    std::string esperado;
};

void Nada(TNFe &, TNFeW &) {}

void Proprio(TICMS &i) {
    i.modBC = TdfeDeterminacaoBaseIcms::dbiValorOperacao;
    i.vBC = Reais("100");
    i.pICMS = Reais("18");
    i.vICMS = Reais("18");
}
void ST(TICMS &i) {
    i.modBCST = TdfeDeterminacaoBaseIcmsST::dbisMargemValorAgregado;
    i.pMVAST = Reais("40");
    i.vBCST = Reais("140");
    i.pICMSST = Reais("18");
    i.vICMSST = Reais("7.20");
}
void Retido(TICMS &i) {
    i.vBCSTRet = Reais("8");
    i.pST = Reais("18");
    i.vICMSSubstituto = Reais("1");
    i.vICMSSTRet = Reais("1.44");
}

const std::string kProprio4 = "<modBC>3</modBC><vBC>100.00</vBC><pICMS>18.0000</pICMS><vICMS>18.00</vICMS>";
const std::string kST4 = "<modBCST>4</modBCST><pMVAST>40.0000</pMVAST><vBCST>140.00</vBCST><pICMSST>18.0000</pICMSST>"
                         "<vICMSST>7.20</vICMSST>";
const std::string kRetido4 = "<vBCSTRet>8.00</vBCSTRet><pST>18.0000</pST><vICMSSubstituto>1.00</vICMSSubstituto>"
                             "<vICMSSTRet>1.44</vICMSSTRet>";
const std::string kEfetivoZero = "<pRedBCEfet>0.0000</pRedBCEfet><vBCEfet>0.00</vBCEfet><pICMSEfet>0.0000</pICMSEfet>"
                                 "<vICMSEfet>0.00</vICMSEfet>";

constexpr auto N = TdfeCRT::crtRegimeNormal;
constexpr auto S = TdfeCRT::crtSimplesNacional;

const Caso kCasos[] = {
    // ---- ICMS00 ----
    {"00 sem FCP", 4, N, [](TICMS &i) { i.CST = CST::cst00; Proprio(i); }, Nada, G("ICMS00", "<CST>00</CST>" + kProprio4)},
    {"00 com pFCP e vFCP zero", 4, N,
     [](TICMS &i) { i.CST = CST::cst00; Proprio(i); i.pFCP = Reais("2"); },
     Nada, G("ICMS00", "<CST>00</CST>" + kProprio4 + "<pFCP>2.0000</pFCP><vFCP>0.00</vFCP>")},
    {"00 importado em 3.10 sem FCP", 3.1, N,
     [](TICMS &i) { i.CST = CST::cst00; Proprio(i); i.pFCP = Reais("2"); i.vFCP = Reais("2");
                    i.orig = TdfeOrigemMercadoria::oeEstrangeiraImportacaoDireta; },
     Nada, "<ICMS><ICMS00><orig>1</orig><CST>00</CST>" + kProprio4 + "</ICMS00></ICMS>"},
    {"00 em 3.00 com duas casas", 3, N, [](TICMS &i) { i.CST = CST::cst00; Proprio(i); }, Nada,
     G("ICMS00", "<CST>00</CST><modBC>3</modBC><vBC>100.00</vBC><pICMS>18.00</pICMS><vICMS>18.00</vICMS>")},
    // ---- ICMS10 and ICMSPart ----
    {"10 com FCP, FCP-ST e ST desonerado", 4, N,
     [](TICMS &i) {
         i.CST = CST::cst10; Proprio(i); ST(i);
         i.vBCFCP = Reais("100"); i.pFCP = Reais("2"); i.vFCP = Reais("2");
         i.vBCFCPST = Reais("140"); i.pFCPST = Reais("2"); i.vFCPST = Reais("2.80");
         i.vICMSSTDeson = Reais("1"); i.motDesICMSST = TdfeMotivoDesoneracaoICMS::mdiOutros;
         i.pBCOp = Reais("50"); i.UFST = "RJ";
     },
     Nada,
     G("ICMS10", "<CST>10</CST>" + kProprio4 + "<vBCFCP>100.00</vBCFCP><pFCP>2.0000</pFCP><vFCP>2.00</vFCP>" + kST4
                     + "<vBCFCPST>140.00</vBCFCPST><pFCPST>2.0000</pFCPST><vFCPST>2.80</vFCPST>"
                       "<vICMSSTDeson>1.00</vICMSSTDeson><motDesICMSST>9</motDesICMSST>")},
    {"10 em 3.10 sem os blocos de 4.00", 3.1, N,
     [](TICMS &i) {
         i.CST = CST::cst10; Proprio(i); ST(i);
         i.vBCFCP = Reais("100"); i.pFCP = Reais("2"); i.vFCP = Reais("2");
         i.vBCFCPST = Reais("140"); i.vICMSSTDeson = Reais("1");
     },
     Nada, G("ICMS10", "<CST>10</CST>" + kProprio4 + kST4)},
    {"Part10 com redução em duas casas e partilha", 4, N,
     [](TICMS &i) {
         i.CST = CST::cstPart10; Proprio(i); ST(i); i.pRedBC = Reais("10"); i.pBCOp = Reais("100"); i.UFST = "RJ";
         i.vBCFCP = Reais("100"); i.pFCP = Reais("2"); i.vFCP = Reais("2");
     },
     Nada,
     G("ICMSPart", "<CST>10</CST><modBC>3</modBC><vBC>100.00</vBC><pRedBC>10.00</pRedBC><pICMS>18.0000</pICMS>"
                   "<vICMS>18.00</vICMS>" + kST4 + "<pBCOp>100.0000</pBCOp><UFST>RJ</UFST>")},
    {"Part10 sem UF nem percentual", 3.1, N,
     [](TICMS &i) { i.CST = CST::cstPart10; Proprio(i); ST(i); },
     Nada, G("ICMSPart", "<CST>10</CST>" + kProprio4 + kST4)},
    // ---- ICMS20, 30, 40 ----
    {"20 desonerado", 4, N,
     [](TICMS &i) {
         i.CST = CST::cst20; Proprio(i); i.pRedBC = Reais("33.33"); i.vBC = Reais("66.67"); i.vICMS = Reais("12");
         i.vICMSDeson = Reais("6"); i.motDesICMS = TdfeMotivoDesoneracaoICMS::mdiOutros;
     },
     Nada,
     G("ICMS20", "<CST>20</CST><modBC>3</modBC><pRedBC>33.3300</pRedBC><vBC>66.67</vBC><pICMS>18.0000</pICMS>"
                 "<vICMS>12.00</vICMS><vICMSDeson>6.00</vICMSDeson><motDesICMS>9</motDesICMS>")},
    {"20 em 3.00 sem desoneração", 3, N,
     [](TICMS &i) { i.CST = CST::cst20; Proprio(i); i.pRedBC = Reais("10"); i.vICMSDeson = Reais("6"); },
     Nada,
     G("ICMS20", "<CST>20</CST><modBC>3</modBC><pRedBC>10.00</pRedBC><vBC>100.00</vBC><pICMS>18.00</pICMS>"
                 "<vICMS>18.00</vICMS>")},
    {"30 com desoneração", 4, N,
     [](TICMS &i) { i.CST = CST::cst30; ST(i); i.vICMSDeson = Reais("3"); i.motDesICMS = TdfeMotivoDesoneracaoICMS::mdiOutros; },
     Nada, G("ICMS30", "<CST>30</CST>" + kST4 + "<vICMSDeson>3.00</vICMSDeson><motDesICMS>9</motDesICMS>")},
    {"30 em 3.00 sem desoneração", 3, N,
     [](TICMS &i) { i.CST = CST::cst30; ST(i); i.pMVAST = Currency(); i.vICMSDeson = Reais("3"); },
     Nada,
     G("ICMS30", "<CST>30</CST><modBCST>4</modBCST><vBCST>140.00</vBCST><pICMSST>18.00</pICMSST><vICMSST>7.20</vICMSST>")},
    {"40 desonerado", 4, N,
     [](TICMS &i) { i.CST = CST::cst40; i.vICMSDeson = Reais("5"); i.motDesICMS = TdfeMotivoDesoneracaoICMS::mdiOutros; },
     Nada, G("ICMS40", "<CST>40</CST><vICMSDeson>5.00</vICMSDeson><motDesICMS>9</motDesICMS>")},
    {"41 em 3.00 com vICMS", 3, N,
     [](TICMS &i) { i.CST = CST::cst41; i.vICMS = Reais("5"); i.motDesICMS = TdfeMotivoDesoneracaoICMS::mdiOutros; },
     Nada, G("ICMS40", "<CST>41</CST><vICMS>5.00</vICMS><motDesICMS>9</motDesICMS>")},
    {"50 sem valores", 4, N, [](TICMS &i) { i.CST = CST::cst50; i.vICMS = Reais("5"); }, Nada, G("ICMS40", "<CST>50</CST>")},
    {"40 em 3.00 sem valores", 3, N, [](TICMS &i) { i.CST = CST::cst40; }, Nada, G("ICMS40", "<CST>40</CST>")},
    // ---- ICMS51 ----
    {"51 sem modBC, com diferimento do FCP", 4, N,
     [](TICMS &i) {
         i.CST = CST::cst51; i.modBC = TdfeDeterminacaoBaseIcms::dbiNenhum;
         i.vBC = Reais("100"); i.pICMS = Reais("18"); i.vICMSOp = Reais("18"); i.pDif = Reais("50");
         i.vICMSDif = Reais("9"); i.vICMS = Reais("9"); i.pFCPDif = Reais("50"); i.vFCPDif = Reais("1");
         i.vFCPEfet = Reais("1");
     },
     Nada,
     G("ICMS51", "<CST>51</CST><pRedBC>0.0000</pRedBC><vBC>100.00</vBC><pICMS>18.0000</pICMS><vICMSOp>18.00</vICMSOp>"
                 "<pDif>50.0000</pDif><vICMSDif>9.00</vICMSDif><vICMS>9.00</vICMS><pFCPDif>50.0000</pFCPDif>"
                 "<vFCPDif>1.00</vFCPDif><vFCPEfet>1.00</vFCPEfet>")},
    {"51 em 3.10 sem FCP diferido", 3.1, N,
     [](TICMS &i) { i.CST = CST::cst51; Proprio(i); i.pFCPDif = Reais("50"); i.vFCPDif = Reais("1"); },
     Nada,
     G("ICMS51", "<CST>51</CST><modBC>3</modBC><pRedBC>0.0000</pRedBC><vBC>100.00</vBC><pICMS>18.0000</pICMS>"
                 "<vICMSOp>0.00</vICMSOp><pDif>0.0000</pDif><vICMSDif>0.00</vICMSDif><vICMS>18.00</vICMS>")},
    // ---- ICMS60 and the forcing options ----
    {"60 zerado", 4, N, [](TICMS &i) { i.CST = CST::cst60; }, Nada, G("ICMS60", "<CST>60</CST>")},
    {"60 forçado pela 938 em homologação", 4, N, [](TICMS &i) { i.CST = CST::cst60; },
     [](TNFe &n, TNFeW &w) {
         n.Ide.tpAmb = TdfeTipoAmbiente::taHomologacao;
         w.Opcoes.ForcarGerarTagRejeicao938 = F::fgtSomenteHomologacao;
     },
     G("ICMS60", "<CST>60</CST><vBCSTRet>0.00</vBCSTRet><pST>0.0000</pST><vICMSSubstituto>0.00</vICMSSubstituto>"
                 "<vICMSSTRet>0.00</vICMSSTRet>")},
    {"60 com a 938 só em produção, em homologação", 4, N, [](TICMS &i) { i.CST = CST::cst60; },
     [](TNFe &n, TNFeW &w) {
         n.Ide.tpAmb = TdfeTipoAmbiente::taHomologacao;
         w.Opcoes.ForcarGerarTagRejeicao938 = F::fgtSomenteProducao;
     },
     G("ICMS60", "<CST>60</CST>")},
    {"60 com a 906 sempre, consumidor não final", 4, N, [](TICMS &i) { i.CST = CST::cst60; },
     [](TNFe &n, TNFeW &w) {
         n.Ide.indFinal = TdfeConsumidorFinal::cfNao;
         w.Opcoes.ForcarGerarTagRejeicao906 = F::fgtSempre;
     },
     G("ICMS60", "<CST>60</CST>")},
    {"60 com a 906 sempre, consumidor final", 4, N, [](TICMS &i) { i.CST = CST::cst60; },
     [](TNFe &, TNFeW &w) { w.Opcoes.ForcarGerarTagRejeicao906 = F::fgtSempre; },
     G("ICMS60", "<CST>60</CST>" + kEfetivoZero)},
    {"60 retido com FCP retido", 4, N,
     [](TICMS &i) {
         i.CST = CST::cst60; Retido(i);
         i.vBCFCPSTRet = Reais("8"); i.pFCPSTRet = Reais("2"); i.vFCPSTRet = Reais("0.16");
     },
     Nada,
     G("ICMS60", "<CST>60</CST>" + kRetido4
                     + "<vBCFCPSTRet>8.00</vBCFCPSTRet><pFCPSTRet>2.0000</pFCPSTRet><vFCPSTRet>0.16</vFCPSTRet>")},
    {"60 em 3.10 só com os retidos", 3.1, N,
     [](TICMS &i) { i.CST = CST::cst60; Retido(i); i.vBCFCPSTRet = Reais("8"); i.pICMSEfet = Reais("18"); },
     Nada, G("ICMS60", "<CST>60</CST><vBCSTRet>8.00</vBCSTRet><vICMSSTRet>1.44</vICMSSTRet>")},
    // ---- ICMS70 ----
    {"70 em 3.00 com desoneração", 3, N,
     [](TICMS &i) {
         i.CST = CST::cst70; Proprio(i); ST(i); i.pRedBC = Reais("10"); i.pMVAST = Currency();
         i.vICMSDeson = Reais("1.80"); i.motDesICMS = TdfeMotivoDesoneracaoICMS::mdiOutros;
     },
     Nada,
     G("ICMS70", "<CST>70</CST><modBC>3</modBC><pRedBC>10.00</pRedBC><vBC>100.00</vBC><pICMS>18.00</pICMS>"
                 "<vICMS>18.00</vICMS><modBCST>4</modBCST><vBCST>140.00</vBCST><pICMSST>18.00</pICMSST>"
                 "<vICMSST>7.20</vICMSST><vICMSDeson>1.80</vICMSDeson><motDesICMS>9</motDesICMS>")},
    {"70 com FCP e FCP-ST", 4, N,
     [](TICMS &i) {
         i.CST = CST::cst70; Proprio(i); ST(i); i.pRedBC = Reais("10");
         i.vBCFCP = Reais("90"); i.pFCP = Reais("2"); i.vFCP = Reais("1.80");
         i.vBCFCPST = Reais("140"); i.pFCPST = Reais("2"); i.vFCPST = Reais("2.80");
     },
     Nada,
     G("ICMS70", "<CST>70</CST><modBC>3</modBC><pRedBC>10.0000</pRedBC><vBC>100.00</vBC><pICMS>18.0000</pICMS>"
                 "<vICMS>18.00</vICMS><vBCFCP>90.00</vBCFCP><pFCP>2.0000</pFCP><vFCP>1.80</vFCP>" + kST4
                     + "<vBCFCPST>140.00</vBCFCPST><pFCPST>2.0000</pFCPST><vFCPST>2.80</vFCPST>")},
    // ---- ICMS90 and ICMSPart ----
    {"90 só com ST", 4, N, [](TICMS &i) { i.CST = CST::cst90; ST(i); i.pMVAST = Reais("30"); },
     Nada,
     G("ICMS90", "<CST>90</CST><modBCST>4</modBCST><pMVAST>30.00</pMVAST><vBCST>140.00</vBCST>"
                 "<pICMSST>18.0000</pICMSST><vICMSST>7.20</vICMSST>")},
    {"90 com ICMS próprio e FCP", 4, N,
     [](TICMS &i) {
         i.CST = CST::cst90; Proprio(i); i.vBCFCP = Reais("100"); i.pFCP = Reais("2"); i.vFCP = Reais("2");
         i.vICMSDeson = Reais("1"); i.motDesICMS = TdfeMotivoDesoneracaoICMS::mdiOutros;
     },
     Nada,
     G("ICMS90", "<CST>90</CST>" + kProprio4 + "<vBCFCP>100.00</vBCFCP><pFCP>2.0000</pFCP><vFCP>2.00</vFCP>"
                                               "<vICMSDeson>1.00</vICMSDeson><motDesICMS>9</motDesICMS>")},
    {"90 em 3.00 sem desoneração", 3, N,
     [](TICMS &i) { i.CST = CST::cst90; i.vICMSDeson = Reais("1"); }, Nada, G("ICMS90", "<CST>90</CST>")},
    {"Part90 com partilha", 4, N,
     [](TICMS &i) {
         i.CST = CST::cstPart90; Proprio(i); ST(i); i.pMVAST = Currency(); i.pBCOp = Reais("50"); i.UFST = "MG";
         i.vBCFCP = Reais("100"); i.pFCP = Reais("2"); i.vFCP = Reais("2");
     },
     Nada,
     G("ICMSPart", "<CST>90</CST>" + kProprio4
                       + "<modBCST>4</modBCST><vBCST>140.00</vBCST><pICMSST>18.0000</pICMSST><vICMSST>7.20</vICMSST>"
                         "<pBCOp>50.0000</pBCOp><UFST>MG</UFST>")},
    // ---- ICMSST ----
    {"ST de 41 repassado", 4, N,
     [](TICMS &i) {
         i.CST = CST::cstRep41; i.vBCSTRet = Reais("10"); i.vICMSSTRet = Reais("1.80"); i.vBCSTDest = Reais("10");
         i.vICMSSTDest = Reais("1.20");
     },
     Nada,
     G("ICMSST", "<CST>41</CST><vBCSTRet>10.00</vBCSTRet><vICMSSTRet>1.80</vICMSSTRet><vBCSTDest>10.00</vBCSTDest>"
                 "<vICMSSTDest>1.20</vICMSSTDest>")},
    {"ST de 60 repassado, 938 sempre", 4, N, [](TICMS &i) { i.CST = CST::cstRep60; },
     [](TNFe &, TNFeW &w) { w.Opcoes.ForcarGerarTagRejeicao938 = F::fgtSempre; },
     G("ICMSST", "<CST>60</CST><vBCSTRet>0.00</vBCSTRet><pST>0.0000</pST><vICMSSubstituto>0.00</vICMSSubstituto>"
                 "<vICMSSTRet>0.00</vICMSSTRet><vBCSTDest>0.00</vBCSTDest><vICMSSTDest>0.00</vICMSSTDest>")},
    {"ST de 60 repassado em 3.10 se chama ICMS60", 3.1, N,
     [](TICMS &i) {
         i.CST = CST::cstRep60; i.vBCSTRet = Reais("10"); i.pST = Reais("18"); i.vICMSSTRet = Reais("1.80");
         i.vBCFCPSTRet = Reais("10"); i.pFCPSTRet = Reais("2"); i.vFCPSTRet = Reais("0.20");
     },
     Nada,
     G("ICMS60", "<CST>60</CST><vBCSTRet>10.00</vBCSTRet><vICMSSTRet>1.80</vICMSSTRet><vBCFCPSTRet>10.00</vBCFCPSTRet>"
                 "<pFCPSTRet>2.0000</pFCPSTRet><vFCPSTRet>0.20</vFCPSTRet><vBCSTDest>0.00</vBCSTDest>"
                 "<vICMSSTDest>0.00</vICMSSTDest>")},
    // ---- single phase, whatever the regime ----
    {"02 monofásico", 4, N,
     [](TICMS &i) { i.CST = CST::cst02; i.qBCMono = Reais("100"); i.adRemICMS = Reais("1.2"); i.vICMSMono = Reais("120"); },
     Nada,
     G("ICMS02", "<CST>02</CST><qBCMono>100.0000</qBCMono><adRemICMS>1.2000</adRemICMS><vICMSMono>120.00</vICMSMono>")},
    {"15 sem redução do ad rem", 4, N,
     [](TICMS &i) {
         i.CST = CST::cst15; i.qBCMono = Reais("100"); i.adRemICMS = Reais("1.2"); i.vICMSMono = Reais("120");
         i.qBCMonoReten = Reais("50"); i.adRemICMSReten = Reais("1.1"); i.vICMSMonoReten = Reais("55");
     },
     Nada,
     G("ICMS15", "<CST>15</CST><qBCMono>100.0000</qBCMono><adRemICMS>1.2000</adRemICMS><vICMSMono>120.00</vICMSMono>"
                 "<qBCMonoReten>50.0000</qBCMonoReten><adRemICMSReten>1.1000</adRemICMSReten>"
                 "<vICMSMonoReten>55.00</vICMSMonoReten>")},
    {"15 com redução do ad rem", 4, N,
     [](TICMS &i) {
         i.CST = CST::cst15; i.adRemICMS = Reais("1.2"); i.vICMSMono = Reais("120"); i.adRemICMSReten = Reais("1.1");
         i.vICMSMonoReten = Reais("55"); i.pRedAdRem = Reais("10"); i.motRedAdRem = TmotRedAdRem::motOutros;
     },
     Nada,
     G("ICMS15", "<CST>15</CST><adRemICMS>1.2000</adRemICMS><vICMSMono>120.00</vICMSMono><adRemICMSReten>1.1000"
                 "</adRemICMSReten><vICMSMonoReten>55.00</vICMSMonoReten><pRedAdRem>10.00</pRedAdRem>"
                 "<motRedAdRem>9</motRedAdRem>")},
    {"53 diferido", 4, N,
     [](TICMS &i) {
         i.CST = CST::cst53; i.qBCMono = Reais("100"); i.adRemICMS = Reais("1.2"); i.vICMSMonoOp = Reais("120");
         i.pDif = Reais("50"); i.vICMSMonoDif = Reais("60"); i.vICMSMono = Reais("60");
     },
     Nada,
     G("ICMS53", "<CST>53</CST><qBCMono>100.0000</qBCMono><adRemICMS>1.2000</adRemICMS><vICMSMonoOp>120.00</vICMSMonoOp>"
                 "<pDif>50.0000</pDif><vICMSMonoDif>60.00</vICMSMonoDif><vICMSMono>60.00</vICMSMono>")},
    {"61 de emitente do Simples", 4, S,
     [](TICMS &i) {
         i.CST = CST::cst61; i.CSOSN = SN::csosn102; i.qBCMonoRet = Reais("100"); i.adRemICMSRet = Reais("1.2");
         i.vICMSMonoRet = Reais("120");
     },
     Nada,
     G("ICMS61", "<CST>61</CST><qBCMonoRet>100.0000</qBCMonoRet><adRemICMSRet>1.2000</adRemICMSRet>"
                 "<vICMSMonoRet>120.00</vICMSMonoRet>")},
    // ---- Simples Nacional ----
    {"SN 101", 4, S, [](TICMS &i) { i.CSOSN = SN::csosn101; i.pCredSN = Reais("1.25"); i.vCredICMSSN = Reais("0.13"); },
     Nada, G("ICMSSN101", "<CSOSN>101</CSOSN><pCredSN>1.2500</pCredSN><vCredICMSSN>0.13</vCredICMSSN>")},
    {"SN 102", 4, S, [](TICMS &i) { i.CSOSN = SN::csosn102; Proprio(i); }, Nada, G("ICMSSN102", "<CSOSN>102</CSOSN>")},
    {"SN 103", 4, S, [](TICMS &i) { i.CSOSN = SN::csosn103; }, Nada, G("ICMSSN102", "<CSOSN>103</CSOSN>")},
    {"SN 300", 4, S, [](TICMS &i) { i.CSOSN = SN::csosn300; }, Nada, G("ICMSSN102", "<CSOSN>300</CSOSN>")},
    {"SN 400", 4, S, [](TICMS &i) { i.CSOSN = SN::csosn400; }, Nada, G("ICMSSN102", "<CSOSN>400</CSOSN>")},
    {"SN 201 com FCP-ST", 4, S,
     [](TICMS &i) {
         i.CSOSN = SN::csosn201; ST(i); i.vBCFCPST = Reais("140"); i.pFCPST = Reais("2"); i.vFCPST = Reais("2.80");
         i.pCredSN = Reais("1.25"); i.vCredICMSSN = Reais("0.13");
     },
     Nada,
     G("ICMSSN201", "<CSOSN>201</CSOSN>" + kST4
                        + "<vBCFCPST>140.00</vBCFCPST><pFCPST>2.0000</pFCPST><vFCPST>2.80</vFCPST>"
                          "<pCredSN>1.2500</pCredSN><vCredICMSSN>0.13</vCredICMSSN>")},
    {"SN 202", 4, S, [](TICMS &i) { i.CSOSN = SN::csosn202; ST(i); }, Nada, G("ICMSSN202", "<CSOSN>202</CSOSN>" + kST4)},
    {"SN 203", 4, S, [](TICMS &i) { i.CSOSN = SN::csosn203; ST(i); }, Nada, G("ICMSSN202", "<CSOSN>203</CSOSN>" + kST4)},
    {"SN 500 zerado", 4, S, [](TICMS &i) { i.CSOSN = SN::csosn500; }, Nada, G("ICMSSN500", "<CSOSN>500</CSOSN>")},
    {"SN 500 retido", 4, S, [](TICMS &i) { i.CSOSN = SN::csosn500; Retido(i); }, Nada,
     G("ICMSSN500", "<CSOSN>500</CSOSN>" + kRetido4)},
    {"SN 500 com a 906 em produção", 4, S, [](TICMS &i) { i.CSOSN = SN::csosn500; },
     [](TNFe &, TNFeW &w) { w.Opcoes.ForcarGerarTagRejeicao906 = F::fgtSomenteProducao; },
     G("ICMSSN500", "<CSOSN>500</CSOSN>" + kEfetivoZero)},
    {"SN 500 em 3.10", 3.1, S,
     [](TICMS &i) { i.CSOSN = SN::csosn500; Retido(i); i.vBCFCPSTRet = Reais("1"); },
     [](TNFe &, TNFeW &w) { w.Opcoes.ForcarGerarTagRejeicao906 = F::fgtSempre; },
     G("ICMSSN500", "<CSOSN>500</CSOSN><vBCSTRet>8.00</vBCSTRet><vICMSSTRet>1.44</vICMSSTRet>")},
    {"SN 900 zerado", 4, S, [](TICMS &i) { i.CSOSN = SN::csosn900; }, Nada, G("ICMSSN900", "<CSOSN>900</CSOSN>")},
    {"SN 900 completo", 4, S,
     [](TICMS &i) {
         i.CSOSN = SN::csosn900; Proprio(i); ST(i); i.pRedBC = Reais("5"); i.pCredSN = Reais("1.25");
         i.vCredICMSSN = Reais("0.13");
     },
     Nada,
     G("ICMSSN900", "<CSOSN>900</CSOSN><modBC>3</modBC><vBC>100.00</vBC><pRedBC>5.0000</pRedBC><pICMS>18.0000</pICMS>"
                    "<vICMS>18.00</vICMS>" + kST4 + "<pCredSN>1.2500</pCredSN><vCredICMSSN>0.13</vCredICMSSN>")},
    // ---- older and odd codes ----
    {"80 em 2.00", 2, N, [](TICMS &i) { i.CST = CST::cst80; Proprio(i); }, Nada, G("ICMS80", "<CST>80</CST>")},
    {"81 em 2.00", 2, N, [](TICMS &i) { i.CST = CST::cst81; }, Nada, G("ICMS81", "<CST>81</CST>")},
    {"45 sem grupo próprio", 3.1, N, [](TICMS &i) { i.CST = CST::cst45; Proprio(i); }, Nada,
     "<ICMS><ICMS><orig>0</orig><CST>45</CST></ICMS></ICMS>"},
    {"excesso de receita usa o CST", 4, TdfeCRT::crtSimplesExcessoReceita,
     [](TICMS &i) { i.CST = CST::cst00; i.CSOSN = SN::csosn102; Proprio(i); }, Nada,
     G("ICMS00", "<CST>00</CST>" + kProprio4)},
};

TEST_F(IcmsW, GroupOfEachCodeAndLayout) {
    for (const Caso &c : kCasos) {
        TNFe nfe;
        PreencherMinimo(nfe, c.versao, 65, c.crt);
        TICMS &icms = nfe.Det.GetItem(0).Imposto.ICMS;
        icms = TICMS();
        c.preparar(icms);
        const Escrita e = Escrever(nfe, [&](TNFeW &w) { c.documento(nfe, w); });
        EXPECT_TRUE(e.ok) << c.nome << "\n" << e.Alertas();
        EXPECT_EQ(Fragmento(Fragmento(e.xml, "imposto"), "ICMS"), c.esperado) << c.nome;
    }
}

// Every group with all of its values set, in every layout: the element, the places of the
// percentages, and the blocks that only layout 4.00 knows.
TEST_F(IcmsW, EveryGroupInEveryLayoutWithAllValuesSet) {
    struct Grupo {
        CST cst;
        SN csosn;
        std::string elemento40;
        std::string elementoAntes;
        bool percentual;
    };
    const Grupo grupos[] = {
        {CST::cst00, SN::csosnVazio, "ICMS00", "ICMS00", true},     {CST::cst10, SN::csosnVazio, "ICMS10", "ICMS10", true},
        {CST::cst20, SN::csosnVazio, "ICMS20", "ICMS20", true},     {CST::cst30, SN::csosnVazio, "ICMS30", "ICMS30", true},
        {CST::cst40, SN::csosnVazio, "ICMS40", "ICMS40", false},    {CST::cst41, SN::csosnVazio, "ICMS40", "ICMS40", false},
        {CST::cst50, SN::csosnVazio, "ICMS40", "ICMS40", false},    {CST::cst51, SN::csosnVazio, "ICMS51", "ICMS51", true},
        {CST::cst60, SN::csosnVazio, "ICMS60", "ICMS60", false},    {CST::cst70, SN::csosnVazio, "ICMS70", "ICMS70", true},
        {CST::cst90, SN::csosnVazio, "ICMS90", "ICMS90", true},     {CST::cstPart10, SN::csosnVazio, "ICMSPart", "ICMSPart", true},
        {CST::cstPart90, SN::csosnVazio, "ICMSPart", "ICMSPart", true}, {CST::cstRep41, SN::csosnVazio, "ICMSST", "ICMSST", false},
        {CST::cstRep60, SN::csosnVazio, "ICMSST", "ICMS60", false}, {CST::cst02, SN::csosnVazio, "ICMS02", "ICMS02", false},
        {CST::cst15, SN::csosnVazio, "ICMS15", "ICMS15", false},    {CST::cst53, SN::csosnVazio, "ICMS53", "ICMS53", false},
        {CST::cst61, SN::csosnVazio, "ICMS61", "ICMS61", false},    {CST::cst00, SN::csosn101, "ICMSSN101", "ICMSSN101", true},
        {CST::cst00, SN::csosn102, "ICMSSN102", "ICMSSN102", false}, {CST::cst00, SN::csosn201, "ICMSSN201", "ICMSSN201", true},
        {CST::cst00, SN::csosn202, "ICMSSN202", "ICMSSN202", true}, {CST::cst00, SN::csosn500, "ICMSSN500", "ICMSSN500", false},
        {CST::cst00, SN::csosn900, "ICMSSN900", "ICMSSN900", true},
    };
    // Tags that only layout 4.00 writes, except the retained FCP and effective blocks of ICMSST.
    const char *const so400[] = {"<vBCFCP>", "<pFCP>", "<vFCP>", "<vBCFCPST>", "<pFCPST>", "<vFCPST>",
                                 "<vICMSSTDeson>", "<pST>", "<vICMSSubstituto>", "<pFCPDif>", "<vFCPDif>", "<vFCPEfet>"};
    for (const Grupo &g : grupos) {
        for (double versao : {2.0, 3.0, 3.1, 4.0}) {
            TNFe nfe;
            const bool sn = g.csosn != SN::csosnVazio;
            PreencherMinimo(nfe, versao, 55, sn ? TdfeCRT::crtSimplesNacional : TdfeCRT::crtRegimeNormal);
            TICMS &i = nfe.Det.GetItem(0).Imposto.ICMS;
            i = TICMS();
            i.CST = g.cst;
            i.CSOSN = g.csosn;
            i.modBC = TdfeDeterminacaoBaseIcms::dbiValorOperacao;
            i.modBCST = TdfeDeterminacaoBaseIcmsST::dbisMargemValorAgregado;
            i.motDesICMS = TdfeMotivoDesoneracaoICMS::mdiOutros;
            i.motDesICMSST = TdfeMotivoDesoneracaoICMS::mdiOutros;
            i.UFST = "RJ";
            for (Currency *v : {&i.pRedBC, &i.vBC, &i.pICMS, &i.vICMS, &i.pMVAST, &i.pRedBCST, &i.vBCST, &i.pICMSST,
                                &i.vICMSST, &i.pBCOp, &i.vBCSTRet, &i.vICMSSTRet, &i.pCredSN, &i.vCredICMSSN,
                                &i.vBCSTDest, &i.vICMSSTDest, &i.vICMSDeson, &i.vICMSOp, &i.pDif, &i.vICMSDif,
                                &i.vBCFCP, &i.pFCP, &i.vFCP, &i.vBCFCPST, &i.pFCPST, &i.vFCPST, &i.vBCFCPSTRet,
                                &i.pFCPSTRet, &i.vFCPSTRet, &i.pST, &i.pRedBCEfet, &i.vBCEfet, &i.pICMSEfet,
                                &i.vICMSEfet, &i.vICMSSubstituto, &i.vICMSSTDeson, &i.pFCPDif, &i.vFCPDif, &i.vFCPEfet,
                                &i.adRemICMS, &i.vICMSMono, &i.qBCMono, &i.adRemICMSReten, &i.vICMSMonoReten,
                                &i.qBCMonoReten, &i.pRedAdRem, &i.vICMSMonoOp, &i.vICMSMonoDif, &i.adRemICMSRet,
                                &i.vICMSMonoRet, &i.qBCMonoRet})
                *v = Reais("1");
            const std::string caso = std::string(sn ? CSOSNIcmsToStr(g.csosn) : CSTIcmsToStr(g.cst)) + " "
                                     + g.elemento40 + " layout " + std::to_string(versao);
            const Escrita e = Escrever(nfe);
            EXPECT_TRUE(e.ok) << caso << "\n" << e.Alertas();
            const std::string icms = Fragmento(Fragmento(e.xml, "imposto"), "ICMS");
            const std::string elemento = versao >= 4 ? g.elemento40 : g.elementoAntes;
            EXPECT_EQ(icms.rfind("<ICMS><" + elemento + "><orig>0</orig>", 0), 0u) << caso << "\n" << icms;
            EXPECT_NE(icms.find("</" + elemento + "></ICMS>"), std::string::npos) << caso;
            if (g.percentual) {
                const std::string pct = versao >= 3.1 ? "1.0000<" : "1.00<";
                // pRedBC of ICMSPart keeps two places in every layout: look at the rate.
                auto p = icms.find("<pICMS>");
                if (p == std::string::npos) p = icms.find("<pICMSST>");
                if (p == std::string::npos) p = icms.find("<pCredSN>");
                ASSERT_NE(p, std::string::npos) << caso << "\n" << icms;
                EXPECT_EQ(icms.compare(icms.find('>', p) + 1, pct.size(), pct), 0) << caso << "\n" << icms;
            }
            if (versao < 4) {
                for (const char *tag : so400) {
                    if (g.elemento40 == "ICMSST" && std::string(tag) == "<pST>") continue;
                    EXPECT_EQ(icms.find(tag), std::string::npos) << caso << " " << tag << "\n" << icms;
                }
                const bool st = g.elemento40 == "ICMSST";
                EXPECT_EQ(icms.find("<vBCFCPSTRet>") != std::string::npos, st) << caso << "\n" << icms;
                EXPECT_EQ(icms.find("<vICMSEfet>") != std::string::npos, st) << caso << "\n" << icms;
            }
        }
    }
}

TEST_F(IcmsW, ForcingPredicatesByOptionEnvironmentAndConsumer) {
    struct {
        F opcao;
        TdfeTipoAmbiente ambiente;
        bool esperado;
    } casos[] = {
        {F::fgtNunca, TdfeTipoAmbiente::taProducao, false},
        {F::fgtNunca, TdfeTipoAmbiente::taHomologacao, false},
        {F::fgtSomenteProducao, TdfeTipoAmbiente::taProducao, true},
        {F::fgtSomenteProducao, TdfeTipoAmbiente::taHomologacao, false},
        {F::fgtSomenteHomologacao, TdfeTipoAmbiente::taProducao, false},
        {F::fgtSomenteHomologacao, TdfeTipoAmbiente::taHomologacao, true},
        {F::fgtSempre, TdfeTipoAmbiente::taProducao, true},
        {F::fgtSempre, TdfeTipoAmbiente::taHomologacao, true},
    };
    for (const auto &c : casos) {
        for (auto indFinal : {TdfeConsumidorFinal::cfConsumidorFinal, TdfeConsumidorFinal::cfNao}) {
            TNFe nfe;
            nfe.Ide.tpAmb = c.ambiente;
            nfe.Ide.indFinal = indFinal;
            TNFeW w(nfe);
            w.Opcoes.ForcarGerarTagRejeicao938 = c.opcao;
            w.Opcoes.ForcarGerarTagRejeicao906 = c.opcao;
            EXPECT_EQ(w.ForcarTagRejeicao938(), c.esperado);
            EXPECT_EQ(w.ForcarTagRejeicao906(), c.esperado && indFinal == TdfeConsumidorFinal::cfConsumidorFinal);
        }
    }
}

TEST_F(IcmsW, CodesOutsideTheirTablesAreAlertedAndTheGroupStillClosed) {
    struct {
        const char *nome;
        TdfeCRT crt;
        void (*preparar)(TICMS &);
        std::string alerta;
        std::string esperado;
    } casos[] = {
        {"modBC fora da tabela", TdfeCRT::crtRegimeNormal,
         [](TICMS &i) { i.CST = CST::cst00; Proprio(i); i.modBC = static_cast<TdfeDeterminacaoBaseIcms>(77); },
         "ID:N13/modBC(Modalidade de determinação da BC do ICMS) - Nenhum valor informado.",
         G("ICMS00", "<CST>00</CST><modBC/><vBC>100.00</vBC><pICMS>18.0000</pICMS><vICMS>18.00</vICMS>")},
        {"origem fora da tabela", TdfeCRT::crtSimplesNacional,
         [](TICMS &i) { i.CSOSN = SN::csosn102; i.orig = static_cast<TdfeOrigemMercadoria>(99); },
         "ID:N11/orig(Origem da mercadoria) - Nenhum valor informado.",
         "<ICMS><ICMSSN102><orig/><CSOSN>102</CSOSN></ICMSSN102></ICMS>"},
        {"CSOSN não informado", TdfeCRT::crtSimplesNacional, [](TICMS &i) { i.CSOSN = SN::csosnVazio; },
         "ID:N12a/CSOSN(Código de Situação da Operação – Simples Nacional) - Nenhum valor informado.",
         "<ICMS><ICMSSN><orig>0</orig><CSOSN/></ICMSSN></ICMS>"},
        {"modalidade da ST fora da tabela", TdfeCRT::crtSimplesNacional,
         [](TICMS &i) { i.CSOSN = SN::csosn202; ST(i); i.modBCST = TdfeDeterminacaoBaseIcmsST::dbisNaoInformado; },
         "ID:N18/modBCST(Modalidade de determinação da BC do ICMS ST) - Nenhum valor informado.",
         G("ICMSSN202", "<CSOSN>202</CSOSN><modBCST/><pMVAST>40.0000</pMVAST><vBCST>140.00</vBCST>"
                        "<pICMSST>18.0000</pICMSST><vICMSST>7.20</vICMSST>")},
    };
    for (const auto &c : casos) {
        TNFe nfe;
        PreencherMinimo(nfe, 4, 65, c.crt);
        TICMS &icms = nfe.Det.GetItem(0).Imposto.ICMS;
        icms = TICMS();
        c.preparar(icms);
        Escrita e;
        EXPECT_NO_THROW(e = Escrever(nfe)) << c.nome;
        EXPECT_FALSE(e.ok) << c.nome;
        ASSERT_EQ(e.alertas.size(), 1u) << c.nome << "\n" << e.Alertas();
        EXPECT_NE(e.alertas[0].find(c.alerta), std::string::npos) << c.nome << "\n" << e.Alertas();
        EXPECT_EQ(e.alertas[0].rfind("TAG:<det nItem=\"1\"><imposto><ICMS>", 0), 0u) << e.alertas[0];
        EXPECT_EQ(Fragmento(e.xml, "ICMS"), c.esperado) << c.nome;
        EXPECT_EQ(e.xml.substr(e.xml.size() - 6), "</NFe>") << c.nome;
    }
}

} // namespace
