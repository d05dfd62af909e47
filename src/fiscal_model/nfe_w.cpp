#include "fiscal_model/nfe_w.h"

#include "fiscal_model/conversao_nfe.h"
#include "fiscal_model/dfe_util.h"
#include "fiscal_model/fiscal_utils.h"
#include "fiscal_model/nfe_w_campos.h"

#include <charconv>

using namespace dfeNFe;

namespace dfeNFeW {

using namespace campos;

namespace {

const char *const kHomologacao = "NF-E EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL";
const char *const kDescUF = "Código do UF (Unidade da Federação)";
const char *const kDescSerie = "Série do Documento Fiscal";
const char *const kDescNumero = "Número do Documento Fiscal";

std::string Xmlns() { return std::string("xmlns=\"") + kNamespaceNFe + "\""; }

int CodigoNumerico(std::string_view codigo) {
    int n = 0;
    std::from_chars(codigo.data(), codigo.data() + codigo.size(), n);
    return n;
}

} // namespace

TNFeW::TNFeW(TNFe &nfe) : NFe(nfe) {
    Gerador.FIgnorarTagNivel = "|?xml version|NFe xmlns|infNFe versao|obsCont|obsFisco|";
    Gerador.Opcoes.QuebraLinha = ";";
}

std::string TNFeW::ObterNomeArquivo() const { return SomenteNumeros(NFe.infNFe.ID) + "-nfe.xml"; }

void TNFeW::AlertaConteudoInvalido(const char *id, const char *tag, const char *descricao) {
    Gerador.wAlerta(id, tag, descricao, kConteudoInvalido);
}

bool TNFeW::GerarXml() {
    Gerador.ListaDeAlertas.clear();
    FUsar_tcDe4 = Versao() >= 3.1;
    FVersao = NFe.infNFe.VersaoStr().substr(8, 4);

    // The key's issuer is the tax office for a note it issues itself.
    const std::string documento = NFe.Avulsa.CNPJ.empty() ? NFe.Emit.CNPJCPF : NFe.Avulsa.CNPJ;
    FChaveNFe = GerarChaveAcesso(NFe.Ide.cUF, NFe.Ide.dEmi, documento, NFe.Ide.serie, NFe.Ide.nNF,
                                 CodigoNumerico(TipoEmissaoToStr(NFe.Ide.tpEmis)), NFe.Ide.cNF, NFe.Ide.modelo);
    NFe.infNFe.ID = "NFe" + FChaveNFe;
    NFe.Ide.cDV = DigitoDaChave(NFe.infNFe.ID);
    NFe.Ide.cNF = CodigoNumericoDaChave(FChaveNFe);

    Gerador.LayoutArquivoTXT.clear();
    Gerador.LimparDocumento();

    const bool comProtocolo = !NFe.procNFe.nProt.empty();
    if (comProtocolo) Gerador.wGrupo("nfeProc " + NFe.infNFe.VersaoStr() + " " + Xmlns());
    Gerador.wGrupo("NFe " + Xmlns());
    GerarInfNFe();
    GerarInfNFeSupl();
    GerarAssinatura();
    Gerador.wGrupo("/NFe");
    if (comProtocolo) {
        GerarProtNFe();
        Gerador.wGrupo("/nfeProc");
    }
    Gerador.gtAjustarRegistros(NFe.infNFe.ID);
    return Gerador.ListaDeAlertas.empty();
}

void TNFeW::GerarInfNFe() {
    Gerador.wGrupo("infNFe " + NFe.infNFe.VersaoStr() + " Id=\"" + NFe.infNFe.ID + "\"");
    GerarIde();
    GerarEmit();
    GerarAvulsa();
    // An NFC-e without an identified consumer has no recipient group.
    const bool semDestinatario = NFe.Dest.CNPJCPF.empty() && NFe.Dest.idEstrangeiro.empty()
                                 && NFe.Dest.EnderDest.UF != "EX" && NFe.Ide.modelo == 65;
    if (!semDestinatario) GerarDest();
    GerarRetirada();
    GerarEntrega();
    GerarAutXML();
    GerarDet();
    GerarGrupoTotal();
    GerarGrupoTransp();
    GerarGrupoCobr();
    if ((Versao() >= 3 && NFe.Ide.modelo != 55) || Versao() >= 4) GerarGrupoPag();
    if (Versao() >= 4) GerarGrupoInfIntermed();
    GerarGrupoInfAdic();
    GerarGrupoExporta();
    GerarGrupoCompra();
    GerarGrupoCana();
    if (Versao() >= 4) GerarGrupoInfRespTec();
    Gerador.wGrupo("/infNFe");
}

// ---- ide ---------------------------------------------------------------------------------------

void TNFeW::GerarIde() {
    const TIde &ide = NFe.Ide;
    Gerador.wGrupo("ide", "B01");
    Gerador.wCampo(tcInt, "B02", "cUF", 2, 2, 1, ide.cUF, kDescUF);
    if (!CodigoUFValido(ide.cUF)) AlertaConteudoInvalido("B02", "cUF", kDescUF);
    Gerador.wCampo(tcStr, "B03", "cNF", 8, 8, 1, IntToStrComZeros(CodigoNumericoDaChave(SomenteNumeros(NFe.infNFe.ID)), 8),
                   "Número da Nota Fiscal Eletrônica");
    Gerador.wCampo(tcStr, "B04", "natOp", 1, 60, 1, ide.natOp, "Descrição da Natureza da Operação");
    if (Versao() < 4)
        Gerador.wCampo(tcStr, "B05", "indPag", 1, 1, 1, IndicadorPagamentoToStr(ide.indPag),
                       "Indicador da forma de pagamento");
    Gerador.wCampo(tcInt, "B06", "mod", 2, 2, 1, ide.modelo, "Modelo");
    Gerador.wCampo(tcInt, "B07", "serie", 1, 3, 1, ide.serie, kDescSerie);
    Gerador.wCampo(tcInt, "B08", "nNF", 1, 9, 1, ide.nNF, kDescNumero);
    if (Versao() < 3) {
        Gerador.wCampo(tcDat, "B09", "dEmi", 10, 10, 1, ide.dEmi, "Data de emissão");
        Gerador.wCampo(tcDat, "B10", "dSaiEnt", 10, 10, 0, ide.dSaiEnt, "Data de saída ou entrada da mercadoria/produto");
        if (ide.dSaiEnt.Valor > 0)
            Gerador.wCampo(tcHor, "B10a", "hSaiEnt", 8, 8, 0, ide.hSaiEnt,
                           "Hora de saída ou entrada da mercadoria/produto");
    } else {
        Gerador.wCampo(tcStr, "B09", "dhEmi", 25, 25, 1, DataHoraISOComFusoCodigoUF(ide.cUF, ide.dEmi), "Data de emissão");
        if (ide.modelo == 55 && !ide.dSaiEnt.Vazia())
            Gerador.wCampo(tcStr, "B10", "dhSaiEnt", 25, 25, 0, DataHoraISOComFusoCodigoUF(ide.cUF, ide.dSaiEnt),
                           "Data de saída ou entrada da mercadoria/produto");
    }
    Gerador.wCampo(tcStr, "B11", "tpNF", 1, 1, 1, TipoNFeToStr(ide.tpNF), "Tipo do Documento Fiscal");
    if (Versao() >= 3)
        Gerador.wCampo(tcStr, "B11a", "idDest", 1, 1, 1, DestinoOperacaoToStr(ide.idDest), "Destino da Operação");
    Gerador.wCampo(tcInt, "B12", "cMunFG", 7, 7, 1, ide.cMunFG, "Código do Município FG");
    if (!CodigoMunicipioValido(ide.cMunFG)) AlertaConteudoInvalido("B12", "cMunFG", "Código do Município FG");
    if (Versao() < 3) {
        GerarIdeNFref();
        Gerador.IDNivel = "B01";
    }
    Gerador.wCampo(tcStr, "B21", "tpImp", 1, 1, 1, TipoImpressaoToStr(ide.tpImp),
                   "Formato de Impressão do Documento Auxiliar");
    Gerador.wCampo(tcStr, "B22", "tpEmis", 1, 1, 1, TipoEmissaoToStr(ide.tpEmis), "Forma de Emissão do DF-e");
    Gerador.wCampo(tcInt, "B23", "cDV", 1, 1, 1, ide.cDV, "Digito Verificador");
    Gerador.wCampo(tcStr, "B24", "tpAmb", 1, 1, 1, TipoAmbienteToStr(ide.tpAmb), "Identificação do Ambiente");
    Gerador.wCampo(tcStr, "B25", "finNFe", 1, 1, 1, FinalidadeNFeToStr(ide.finNFe), "Finalidade de emissão da NFe");
    if (Versao() >= 3) {
        Gerador.wCampo(tcStr, "B25a", "indFinal", 1, 1, 1, ConsumidorFinalToStr(ide.indFinal),
                       "Indicador de Operação com Consumidor Final");
        Gerador.wCampo(tcStr, "B25b", "indPres", 1, 1, 1, PresencaCompradorToStr(ide.indPres),
                       "Indicador de Presença do Consumidor Final");
    }
    if (Versao() >= 4)
        Gerador.wCampo(tcStr, "B25b", "indIntermed", 1, 1, 0, IndIntermedToStr(ide.indIntermed),
                       "Indicador de Intermediador/marketplace");
    Gerador.wCampo(tcStr, "B26", "procEmi", 1, 1, 1, ProcessoEmissaoToStr(ide.procEmi), "Processo de emissão do DF-e");
    Gerador.wCampo(tcStr, "B27", "verProc", 1, 20, 1, ide.verProc, "Versão do Processo de emissão do DF-e");
    if (ide.dhCont.Valor > 0 || !ide.xJust.empty()) {
        if (Versao() < 3)
            Gerador.wCampo(tcStr, "B28", "dhCont", 19, 19, 1, DataHoraToISO(ide.dhCont),
                           "Data e Hora de entrada em contingencia");
        else
            Gerador.wCampo(tcStr, "B28", "dhCont", 25, 25, 1, DataHoraISOComFusoCodigoUF(ide.cUF, ide.dhCont),
                           "Data e Hora de entrada em contingencia");
        Gerador.wCampo(tcStr, "B29", "xJust", 1, 256, 1, ide.xJust, "Justificativa de entrada em contingencia");
    }
    if (Versao() >= 3) GerarIdeNFref();
    Gerador.wGrupo("/ide");
}

void TNFeW::GerarIdeNFref() {
    const TNFrefCollection &lista = NFe.Ide.NFref;
    for (int i = 0; i < lista.Count(); ++i) {
        const TNFrefCollectionItem &ref = lista.GetItem(i);
        Gerador.wGrupo("NFref", "B12a");
        if (!ref.refNFe.empty() || !ref.refNFeSig.empty()) GerarRefNFe(ref);
        if (ref.RefNF.nNF > 0) GerarRefNF(ref.RefNF);
        if (ref.RefNFP.nNF > 0) GerarRefNFP(ref.RefNFP);
        if (!ref.refCTe.empty()) GerarRefCTe(ref);
        if (!ref.RefECF.nCOO.empty()) GerarRefECF(ref.RefECF);
        Gerador.wGrupo("/NFref");
    }
    if (lista.Count() > 999)
        Gerador.wAlerta("B12a", "NFref", "Quantidade de Documento Fiscal",
                        "Número de ocorrências maior que o máximo permitido - Máximo 999");
}

void TNFeW::GerarRefNFe(const TNFrefCollectionItem &ref) {
    const char *desc = "Chave de acesso das NF-e referenciadas";
    if (!ref.refNFe.empty()) {
        Gerador.wCampo(tcEsp, "B13", "refNFe", 44, 44, 1, SomenteNumeros(ref.refNFe), desc);
        if (!ValidarChaveAcesso(ref.refNFe)) AlertaConteudoInvalido("B13", "refNFe", desc);
    } else {
        Gerador.wCampo(tcEsp, "B13", "refNFeSig", 44, 44, 1, SomenteNumeros(ref.refNFeSig), desc);
    }
}

void TNFeW::GerarRefNF(const TRefNF &ref) {
    Gerador.wGrupo("refNF", "B14");
    Gerador.wCampo(tcInt, "B15", "cUF", 2, 2, 1, ref.cUF, kDescUF);
    if (!CodigoUFValido(ref.cUF)) AlertaConteudoInvalido("B15", "cUF", kDescUF);
    Gerador.wCampo(tcEsp, "B16", "AAMM", 4, 4, 1, ref.AAMM, "Ano e Mês");
    if (!AnoMesValido(ref.AAMM)) Gerador.wAlerta("B16", "AAMM", "Ano e Mês", "Periodo inválido");
    Gerador.wCampoCNPJ("B17", ref.CNPJ, 1058, true);
    Gerador.wCampo(tcInt, "B18", "mod", 2, 2, 1, ref.modelo, "Modelo");
    if (!ModeloNFReferenciadaValido(ref.modelo, Versao()))
        Gerador.wAlerta("B18", "mod", "Modelo", "Modelo de documento inválido");
    Gerador.wCampo(tcInt, "B19", "serie", 1, 3, 1, ref.serie, kDescSerie);
    Gerador.wCampo(tcInt, "B20", "nNF", 1, 9, 1, ref.nNF, kDescNumero);
    Gerador.wGrupo("/refNF");
}

void TNFeW::GerarRefNFP(const TRefNFP &ref) {
    Gerador.wGrupo("refNFP", "B20a");
    Gerador.wCampo(tcInt, "B20b", "cUF", 2, 2, 1, ref.cUF, kDescUF);
    if (!CodigoUFValido(ref.cUF)) AlertaConteudoInvalido("B20b", "cUF", kDescUF);
    Gerador.wCampo(tcEsp, "B20c", "AAMM", 4, 4, 1, ref.AAMM, "Ano e Mês");
    if (!AnoMesValido(ref.AAMM)) Gerador.wAlerta("B20c", "AAMM", "Ano e Mês", "Periodo inválido");
    Gerador.wCampoCNPJCPF("B20d", "B20e", ref.CNPJCPF);
    Gerador.wCampo(tcStr, "B20f", "IE", 1, 14, 1, ref.IE, "Inscrição Estadual");
    Gerador.wCampo(tcInt, "B20f", "mod", 2, 2, 1, ref.modelo, "Modelo");
    Gerador.wCampo(tcInt, "B20g", "serie", 1, 3, 1, ref.serie, kDescSerie);
    Gerador.wCampo(tcInt, "B20h", "nNF", 1, 9, 1, ref.nNF, kDescNumero);
    Gerador.wGrupo("/refNFP");
}

void TNFeW::GerarRefCTe(const TNFrefCollectionItem &ref) {
    const char *desc = "Chave de acesso do CT-e referenciado";
    Gerador.wCampo(tcEsp, "B20i", "refCTe", 44, 44, 1, SomenteNumeros(ref.refCTe), desc);
    if (!ValidarChaveAcesso(ref.refCTe)) AlertaConteudoInvalido("B20i", "refCTe", desc);
}

void TNFeW::GerarRefECF(const TRefECF &ref) {
    Gerador.wGrupo("refECF", "B20j");
    Gerador.wCampo(tcStr, "B20k", "mod", 2, 2, 1, ECFModRefToStr(ref.modelo), "Modelo");
    Gerador.wCampo(tcInt, "B20l", "nECF", 3, 3, 1, ref.nECF, "Número de ordem seqüencial do ECF");
    Gerador.wCampo(tcInt, "B20m", "nCOO", 6, 6, 1, ref.nCOO, "Número do Contador de Ordem de Operação - COO");
    Gerador.wGrupo("/refECF");
}

// ---- parties -----------------------------------------------------------------------------------

TNFeW::EnderecoPais TNFeW::AjustarEnderecoPais(int cMun, const std::string &xMun, const std::string &UF, int cPais) {
    EnderecoPais r;
    if (cPais == 1058) {
        r.cMun = cMun;
        r.xMun = xMun;
        r.UF = UF;
    } else {
        r.cMun = 9999999;
        r.xMun = "EXTERIOR";
        r.UF = "EX";
    }
    if (Opcoes.NormatizarMunicipios) {
        if (r.cMun == 0 && r.xMun != "EXTERIOR")
            r.cMun = BuscarCodigoMunicipio(r.xMun, r.UF, Opcoes.PathArquivoMunicipios);
        else if (r.cMun != 0 && r.xMun.empty() && r.cMun != 9999999)
            BuscarMunicipioPorCodigo(r.cMun, r.UF, Opcoes.PathArquivoMunicipios, r.xMun, true);
    }
    return r;
}

void TNFeW::GerarEmit() {
    const TEmit &emit = NFe.Emit;
    Gerador.wGrupo("emit", "C01");
    Gerador.wCampoCNPJCPF("C02", "C02a", emit.CNPJCPF);
    Gerador.wCampo(tcStr, "C03", "xNome", 2, 60, 1, emit.xNome, "Razão Social ou Nome");
    Gerador.wCampo(tcStr, "C04", "xFant", 1, 60, 0, emit.xFant, "Nome de Fantasia");
    GerarEmitEnderEmit();
    Gerador.IDNivel = "C01";
    Gerador.wCampo(tcStr, "C17", "IE", 0, 14, 1, emit.IE == "ISENTO" ? emit.IE : SomenteNumeros(emit.IE),
                   "Inscrição Estadual");
    Gerador.wCampo(tcStr, "C18", "IEST", 2, 14, 0, emit.IEST, "Inscrição Estadual do Substituto tributário");
    Gerador.wCampo(tcStr, "C19", "IM", 1, 15, 0, emit.IM, "Inscrição Municipal");
    if (!emit.IM.empty())
        Gerador.wCampo(tcStr, "C20", "CNAE", 7, 7, 0, emit.CNAE, "Classificação Nacional de Atividades Econômicas");
    if (Versao() >= 2) Gerador.wCampo(tcStr, "C21", "CRT", 1, 1, 1, CRTToStr(emit.CRT), "Código de Regime Tributário");
    Gerador.wGrupo("/emit");
}

void TNFeW::GerarEmitEnderEmit() {
    const TenderEmit &end = NFe.Emit.EnderEmit;
    // The emitter is always in Brazil.
    const EnderecoPais mun = AjustarEnderecoPais(end.cMun, end.xMun, end.UF, 1058);
    Gerador.wGrupo("enderEmit", "C05");
    Gerador.wCampo(tcStr, "C06", "xLgr", 2, 60, 1, end.xLgr, "Logradouro");
    Gerador.wCampo(tcStr, "C07", "nro", 1, 60, 1, end.nro, "Número");
    Gerador.wCampo(tcStr, "C08", "xCpl", 1, 60, 0, end.xCpl, "Complemento (Endereço)");
    Gerador.wCampo(tcStr, "C09", "xBairro", 2, 60, 1, end.xBairro, "Bairro");
    Gerador.wCampo(tcInt, "C10", "cMun", 1, 7, 1, mun.cMun, "Código do Município");
    if (!CodigoMunicipioValido(mun.cMun)) AlertaConteudoInvalido("C10", "cMun", "Código do Município");
    Gerador.wCampo(tcStr, "C11", "xMun", 2, 60, 1, mun.xMun, "Nome do Município");
    Gerador.wCampo(tcStr, "C12", "UF", 2, 2, 1, mun.UF, "Sigla da UF");
    if (!SiglaUFValida(mun.UF)) AlertaConteudoInvalido("C12", "UF", "Sigla da UF");
    Gerador.wCampo(tcInt, "C13", "CEP", 8, 8, 1, end.CEP, "CEP");
    Gerador.wCampo(tcInt, "C14", "cPais", 4, 4, 0, 1058, "Código do País");
    Gerador.wCampo(tcStr, "C15", "xPais", 1, 60, 0, end.xPais, "Nome do País");
    Gerador.wCampo(tcStr, "C16", "fone", 6, 14, 0, SomenteNumeros(end.fone), "Telefone");
    Gerador.wGrupo("/enderEmit");
}

void TNFeW::GerarAvulsa() {
    const TAvulsa &av = NFe.Avulsa;
    if (EmBranco(av.CNPJ)) return;
    Gerador.wGrupo("avulsa", "D01");
    Gerador.wCampo(tcStr, "D02", "CNPJ", 14, 14, 1, av.CNPJ, "CNPJ(MF)");
    Gerador.wCampo(tcStr, "D03", "xOrgao", 1, 60, 1, av.xOrgao, "Orgão emitente");
    Gerador.wCampo(tcStr, "D04", "matr", 1, 60, 1, av.matr, "Matrícula do agente");
    Gerador.wCampo(tcStr, "D05", "xAgente", 1, 60, 1, av.xAgente, "Nome do agente");
    Gerador.wCampo(tcStr, "D06", "fone", 6, 14, 0, SomenteNumeros(av.fone), "Telefone");
    Gerador.wCampo(tcStr, "D07", "UF", 2, 2, 1, av.UF, "Sigla da UF");
    if (!SiglaUFValida(av.UF)) AlertaConteudoInvalido("D07", "UF", "Sigla da UF");
    Gerador.wCampo(tcStr, "D08", "nDAR", 1, 60, 0, av.nDAR, "Número do Documento Arrecadação de Receita");
    Gerador.wCampo(tcDat, "D09", "dEmi", 10, 10, 0, av.dEmi, "Data de emissão");
    Gerador.wCampo(tcDe2, "D10", "vDAR", 1, 15, 0, av.vDAR,
                   "Valor total constante no Documento de arrecadação de Receita");
    Gerador.wCampo(tcStr, "D11", "repEmi", 1, 60, 1, av.repEmi, "Repartição Fiscal emitente");
    Gerador.wCampo(tcDat, "D12", "dPag", 10, 10, 0, av.dPag, "Data de pagamento do Documento de Arrecadação");
    Gerador.wGrupo("/avulsa");
}

void TNFeW::GerarDest() {
    TDest &dest = NFe.Dest;
    const bool modelo55 = NFe.Ide.modelo == 55;
    Gerador.wGrupo("dest", "E01");
    const bool estrangeiro = !dest.idEstrangeiro.empty()
                             || (dest.EnderDest.cPais != 0 && dest.EnderDest.cPais != 1058);
    if (Versao() >= 3 && estrangeiro)
        Gerador.wCampo(tcStr, "E03a", "idEstrangeiro", 0, 20, 1, dest.idEstrangeiro,
                       "Documento de Identificação do Estrangeiro");
    else
        Gerador.wCampoCNPJCPF("E02", "E03", dest.CNPJCPF, modelo55);
    Gerador.wCampo(tcStr, "E04", "xNome", 2, 60, modelo55 ? 1 : 0,
                   NFe.Ide.tpAmb == TdfeTipoAmbiente::taHomologacao ? std::string(kHomologacao) : dest.xNome,
                   "Razão Social ou Nome");
    if (modelo55 || !dest.EnderDest.xLgr.empty()) GerarDestEnderDest();
    Gerador.IDNivel = "E01";
    if (Versao() >= 3.1)
        Gerador.wCampo(tcStr, "E16a", "indIEDest", 1, 1, 1, IndIEDestToStr(dest.indIEDest),
                       "Indicador da IE do Destinatário");
    else
        dest.indIEDest = TdfeindIEDest::inContribuinte;
    if (dest.indIEDest != TdfeindIEDest::inIsento && (!dest.IE.empty() || Versao() < 3)) {
        const char *desc = "Inscrição Estadual";
        if (dest.IE.empty() || dest.IE == "ISENTO")
            Gerador.wCampo(tcStr, "E17", "IE", 0, 14, 1, dest.IE, desc);
        else if (!(NFe.Ide.modelo == 65 && EmBranco(dest.IE)))
            Gerador.wCampo(tcStr, "E17", "IE", 0, 14, 1, SomenteNumeros(dest.IE), desc);
    }
    Gerador.wCampo(tcStr, "E18", "ISUF", 8, 9, 0, dest.ISUF, "Inscrição na SUFRAMA");
    Gerador.wCampo(tcStr, "E18a", "IM", 1, 15, 0, dest.IM, "Inscrição Municipal");
    Gerador.wCampo(tcStr, "E19", "email", 1, 60, 0, dest.Email, "Endereço de Email");
    Gerador.wGrupo("/dest");
}

void TNFeW::GerarDestEnderDest() {
    const TenderDest &end = NFe.Dest.EnderDest;
    const EnderecoPais mun = AjustarEnderecoPais(end.cMun, end.xMun, end.UF, end.cPais);
    Gerador.wGrupo("enderDest", "E05");
    Gerador.wCampo(tcStr, "E06", "xLgr", 2, 60, 1, end.xLgr, "Logradouro");
    Gerador.wCampo(tcStr, "E07", "nro", 1, 60, 1, end.nro, "Número");
    Gerador.wCampo(tcStr, "E08", "xCpl", 1, 60, 0, end.xCpl, "Complemento (Endereço)");
    Gerador.wCampo(tcStr, "E09", "xBairro", 1, 60, 1, end.xBairro, "Bairro");
    Gerador.wCampo(tcInt, "E10", "cMun", 1, 7, 1, mun.cMun, "Código do Município");
    if (!CodigoMunicipioValido(mun.cMun)) AlertaConteudoInvalido("E10", "cMun", "Código do Município");
    Gerador.wCampo(tcStr, "E11", "xMun", 2, 60, 1, mun.xMun, "Nome do Município");
    Gerador.wCampo(tcStr, "E12", "UF", 2, 2, 1, mun.UF, "Sigla da UF");
    if (!SiglaUFValida(mun.UF)) AlertaConteudoInvalido("E12", "UF", "Sigla da UF");
    Gerador.wCampo(tcInt, "E13", "CEP", 8, 8, 0, end.CEP, "CEP");
    Gerador.wCampo(tcInt, "E14", "cPais", 2, 4, 0, end.cPais, "Código do País");
    if (end.cPais > 0 && ValidarCodigoPais(end.cPais) != 1) AlertaConteudoInvalido("E14", "cPais", "Código do País");
    Gerador.wCampo(tcStr, "E15", "xPais", 2, 60, 0, end.xPais, "Nome do País");
    Gerador.wCampo(tcStr, "E16", "fone", 6, 14, 0, SomenteNumeros(end.fone), "Telefone");
    Gerador.wGrupo("/enderDest");
}

namespace {

// The pickup and delivery places share their fields; ids differ only by their letter (F or G).
template <class TLocal>
void GerarLocal(TGerador &g, const TLocal &local, const char *grupo, char letra, int cMun, const std::string &xMun,
                const std::string &UF) {
    auto id = [letra](const char *numero) { return std::string(1, letra) + numero; };
    g.wGrupo(grupo, id("01"));
    g.wCampoCNPJCPF(id("02"), id("02a"), local.CNPJCPF, true, false);
    g.wCampo(tcStr, id("02b"), "xNome", 2, 60, 0, local.xNome, "Razão Social ou Nome");
    g.wCampo(tcStr, id("03"), "xLgr", 2, 60, 1, local.xLgr, "Logradouro");
    g.wCampo(tcStr, id("04"), "nro", 1, 60, 1, local.nro, "Número");
    g.wCampo(tcStr, id("05"), "xCpl", 1, 60, 0, local.xCpl, "Complemento (Endereço)");
    g.wCampo(tcStr, id("06"), "xBairro", 1, 60, 1, local.xBairro, "Bairro");
    g.wCampo(tcInt, id("07"), "cMun", 1, 7, 1, cMun, "Código do Município");
    if (!CodigoMunicipioValido(cMun)) g.wAlerta(id("07"), "cMun", "Código do Município", kConteudoInvalido);
    g.wCampo(tcStr, id("08"), "xMun", 2, 60, 1, xMun, "Nome do Município");
    g.wCampo(tcStr, id("09"), "UF", 2, 2, 1, UF, "Sigla da UF");
    if (!SiglaUFValida(UF)) g.wAlerta(id("09"), "UF", "Sigla da UF", kConteudoInvalido);
    g.wCampo(tcInt, id("10"), "CEP", 8, 8, 0, local.CEP, "CEP");
    g.wCampo(tcInt, id("11"), "cPais", 2, 4, 0, local.cPais, "Código do País");
    if (local.cPais > 0 && ValidarCodigoPais(local.cPais) != 1)
        g.wAlerta(id("11"), "cPais", "Código do País", kConteudoInvalido);
    g.wCampo(tcStr, id("12"), "xPais", 2, 60, 0, local.xPais, "Nome do País");
    g.wCampo(tcStr, id("13"), "fone", 6, 14, 0, SomenteNumeros(local.fone), "Telefone");
    g.wCampo(tcStr, id("14"), "email", 1, 60, 0, local.Email, "Endereço de Email");
    if (local.IE == "ISENTO")
        g.wCampo(tcStr, id("15"), "IE", 0, 14, 1, local.IE, "Inscrição Estadual");
    else
        g.wCampo(tcStr, id("15"), "IE", 2, 14, 0, SomenteNumeros(local.IE), "Inscrição Estadual");
    g.wGrupo(std::string("/") + grupo);
}

} // namespace

void TNFeW::GerarRetirada() {
    const TRetirada &r = NFe.Retirada;
    if (EmBranco(r.xLgr)) return;
    const EnderecoPais mun = AjustarEnderecoPais(r.cMun, r.xMun, r.UF, NFe.Emit.EnderEmit.cPais);
    GerarLocal(Gerador, r, "retirada", 'F', mun.cMun, mun.xMun, mun.UF);
}

void TNFeW::GerarEntrega() {
    const TEntrega &e = NFe.Entrega;
    if (EmBranco(e.xLgr)) return;
    GerarLocal(Gerador, e, "entrega", 'G', e.cMun, e.xMun, e.UF);
}

void TNFeW::GerarAutXML() {
    for (int i = 0; i < NFe.autXML.Count(); ++i) {
        Gerador.wGrupo("autXML", "G50");
        Gerador.wCampoCNPJCPF("G51", "G52", NFe.autXML.GetItem(i).CNPJCPF);
        Gerador.wGrupo("/autXML");
    }
    if (NFe.autXML.Count() > 10)
        Gerador.wAlerta("G50", "autXML", "", "Número de ocorrências maior que o máximo permitido - Máximo 10");
}

// The items, their ICMS and the groups from total to infIntermed are in nfe_w_itens.cpp,
// nfe_w_icms.cpp and nfe_w_totais.cpp; the other item taxes in nfe_w_impostos.cpp and the groups
// from infAdic to infRespTec in nfe_w_adicionais.cpp.

// ---- closing -------------------------------------------------------------------------------------

void TNFeW::GerarInfNFeSupl() {
    const TinfNFeSupl &supl = NFe.infNFeSupl;
    if (supl.qrCode.empty()) return;
    // A QR text of the older form carries "&" and goes as CDATA; the current form needs no escape.
    const std::string qrCode =
        supl.qrCode.find("?p=") == std::string::npos ? "<![CDATA[" + supl.qrCode + "]]>" : supl.qrCode;
    Gerador.wGrupo("infNFeSupl");
    Gerador.wCampo(tcStr, "ZX02", "qrCode", 100, 600, 1, qrCode, "Texto com o QR-Code impresso no DANFE NFC-e.", false);
    if (Versao() >= 4)
        Gerador.wCampo(tcStr, "ZX03", "urlChave", 21, 85, 1, supl.urlChave,
                       "URL de consulta por chave de acesso a ser impressa no DANFE NFC-e", false);
    Gerador.wGrupo("/infNFeSupl");
}

void TNFeW::GerarAssinatura() {
    TSignature &sig = NFe.signature;
    const bool todos = !sig.DigestValue.empty() && !sig.SignatureValue.empty() && !sig.X509Certificate.empty();
    const bool nenhum = sig.DigestValue.empty() && sig.SignatureValue.empty() && sig.X509Certificate.empty();
    bool gerar = false;
    switch (Opcoes.GerarTagAssinatura) {
    case TdfeTagAssinatura::taNunca: gerar = false; break;
    case TdfeTagAssinatura::taSempre: gerar = true; break;
    case TdfeTagAssinatura::taSomenteSeAssinada: gerar = todos; break;
    case TdfeTagAssinatura::taSomenteParaNaoAssinada: gerar = nenhum; break;
    }
    if (!gerar) return;
    sig.URI = "#NFe" + SomenteNumeros(NFe.infNFe.ID);
    sig.Gerador.Opcoes.IdentarXML = Gerador.Opcoes.IdentarXML;
    sig.GerarXML();
    Gerador.wTexto(sig.Gerador.ArquivoFormatoXML);
}

void TNFeW::GerarProtNFe() {
    const TProcNFe &prot = NFe.procNFe;
    std::string recebimento;
    if (Versao() >= 3.1)
        recebimento = DataHoraISOComFusoSiglaUF(NFe.Emit.EnderEmit.UF, prot.dhRecbto);
    else
        recebimento = DataHoraToISO(DataHoraDaSiglaUF(NFe.Emit.EnderEmit.UF, prot.dhRecbto));
    // The authorizer's texts are escaped so that a stored nfeProc is always well-formed XML.
    std::string t = "<protNFe " + NFe.infNFe.VersaoStr() + ">";
    t += "<infProt>";
    t += "<tpAmb>" + TipoAmbienteToStr(prot.tpAmb) + "</tpAmb>";
    t += "<verAplic>" + EscaparXML(prot.verAplic) + "</verAplic>";
    t += "<chNFe>" + prot.chNFe + "</chNFe>";
    t += "<dhRecbto>" + recebimento + "</dhRecbto>";
    t += "<nProt>" + prot.nProt + "</nProt>";
    t += "<digVal>" + prot.digVal + "</digVal>";
    t += "<cStat>" + std::to_string(prot.cStat) + "</cStat>";
    t += "<xMotivo>" + EscaparXML(prot.xMotivo) + "</xMotivo>";
    if (prot.cMsg > 0 || !prot.xMsg.empty()) {
        t += "<cMsg>" + std::to_string(prot.cMsg) + "</cMsg>";
        t += "<xMsg>" + EscaparXML(prot.xMsg) + "</xMsg>";
    }
    t += "</infProt>";
    t += "</protNFe>";
    Gerador.wTexto(t);
}

} // namespace dfeNFeW
