/*
 * Keeps the data of a cancellation in memory and converts it to XML and back. GerarXML runs a
 * TCFeCancW over the model and stores the result in FXMLOriginal; SetAsXMLString runs a TCFeCancR,
 * which clears the model before filling it, and then stores the bytes it was given. AsXMLString
 * hands out that stored text while it is not empty, so a field changed afterwards shows up only
 * after another GerarXML or a clear. Loading and saving files are built on these calls.
 */
#include "sat/cfe/cfe_canc.h"

#include "fiscal_model/cp1252.h"
#include "fiscal_model/fiscal_utils.h"
#include "sat/cfe/cfe_texto.h"

// Two date-times, as the cancellation layout places them: the cancelled sale's under infCFe
// (filled from the sale before the request), the cancellation's own in ide (the device's).

namespace dfeCFeCanc {

using namespace dfeCFe;

namespace {

constexpr auto tcStr = TdfeTipoCampo::tcStr;
constexpr auto tcInt = TdfeTipoCampo::tcInt;
constexpr auto tcDe2 = TdfeTipoCampo::tcDe2;
constexpr auto tcDatCFe = TdfeTipoCampo::tcDatCFe;
constexpr auto tcHorCFe = TdfeTipoCampo::tcHorCFe;
constexpr int OBR = 1;
constexpr int OPC = 0;

// Versions compare on their four-place value, as they are written.
bool VersaoAbaixo(double versao, int centesimos) { return Currency::fromDouble(versao) < Currency::fromCents(centesimos); }

} // namespace

// Drops what belongs to one document; cUF, modelo, nserieSAT, CNPJ, signAC and numeroCaixa survive
// for the next one.
void Tide::ClearSessao() {
    cNF = nCFe = cDV = 0;
    SetDataHora(TDataHora());
    assinaturaQRCODE.clear();
}

TCFeCanc::TCFeCanc() { Clear(); }

void TCFeCanc::Clear() {
    infCFe = TInfCFe();
    ide.Clear();
    Emit.Clear();
    ClearSessao();
}

// Prepares for another document of the same issuer. infCFe and Emit stay, so chCanc and versao
// keep their old values until the caller replaces them. Emptying FXMLOriginal makes the next
// AsXMLString generate anew.
void TCFeCanc::ClearSessao() {
    FXMLOriginal.clear();
    NomeArquivo.clear();
    ide.ClearSessao();
    Dest.CNPJCPF.clear();
    Total.vCFe = Currency();
    InfAdic.obsFisco.Clear();
    signature.Clear();
}

// The writer lives for this call only, so its alert list goes with it and the text is returned
// whether or not alerts were recorded. w.Opcoes keeps its defaults, as only the generator's
// options are copied from the model.
std::string TCFeCanc::GerarXML(bool ApenasTagsAplicacao) {
    TCFeCancW w(*this);
    w.Gerador.Opcoes.RetirarAcentos = RetirarAcentos;
    w.Gerador.Opcoes.RetirarEspacos = RetirarEspacos;
    w.Gerador.Opcoes.IdentarXML = IdentarXML;
    w.Gerador.Opcoes.TamanhoIdentacao = TamanhoIdentacao;
    w.GerarXml(ApenasTagsAplicacao);
    // What the code page cannot hold becomes "?"; the bytes stay UTF-8, as the declaration says.
    FXMLOriginal = PassarPorCp1252(w.Gerador.ArquivoFormatoXML);
    return FXMLOriginal;
}

// A stored text is returned as it is, even when it came from GerarXML(true) and so is the reduced
// form.
std::string TCFeCanc::AsXMLString() { return FXMLOriginal.empty() ? GerarXML(false) : FXMLOriginal; }

void TCFeCanc::SetAsXMLString(const std::string &bytes) {
    TCFeCancR r(*this);
    // Documents stored in the code page by older versions are still read.
    r.Leitor.SetArquivo(Utf8Valido(bytes) ? bytes : Cp1252ParaUtf8(bytes));
    r.LerXml();
    // Must follow LerXml, whose Clear empties FXMLOriginal. The bytes are kept as received, before
    // any conversion to UTF-8.
    FXMLOriginal = bytes;
}

bool TCFeCanc::LoadFromFile(const std::string &AFileName) {
    SetAsXMLString(LerArquivoComoAnsi(AFileName));
    // Set after the parse because the reader's Clear wipes NomeArquivo. A failure to open or read
    // the file arrives as an exception, not as a false result.
    NomeArquivo = AFileName;
    return true;
}

// With an empty name nothing is written, yet the text is still generated if none is stored, and
// NomeArquivo becomes empty.
bool TCFeCanc::SaveToFile(const std::string &AFileName) {
    const std::string bytes = AsXMLString();
    if (!AFileName.empty()) GravarBytes(AFileName, bytes);
    NomeArquivo = AFileName;
    return true;
}

TCFeCancW::TCFeCancW(TCFeCanc &canc) : CFeCanc(canc) {
    Gerador.FIgnorarTagNivel = "|?xml version|CFeCanc xmlns|infCFe versao|obsCont|obsFisco|";
}

// The reduced form keeps the same group skeleton but fills in just chCanc, CNPJ, signAC and
// numeroCaixa, plus the buyer's document below version 0.07; emit and total are then written
// without fields.
bool TCFeCancW::GerarXml(bool apenasTagsAplicacao) {
    ApenasTagsAplicacao = apenasTagsAplicacao;
    const bool completo = !ApenasTagsAplicacao;
    TCFeCanc &c = CFeCanc;
    TGerador &g = Gerador;
    g.LimparDocumento();
    g.wTexto(kDeclaracaoUtf8);
    if (g.Opcoes.IdentarXML) g.wTexto("\r\n");
    g.wGrupo("CFeCanc", "A01");
    if (completo)
        g.wGrupo("infCFe versao=\"" + Currency::fromDouble(c.infCFe.versao).toPlain(2) + "\"  Id=\""
                     + EscaparXML(c.infCFe.ID) + "\"  chCanc=\"" + EscaparXML(c.infCFe.chCanc) + "\"",
                 "A01");
    else
        g.wGrupo("infCFe chCanc=\"" + EscaparXML(c.infCFe.chCanc) + "\"", "A01");
    if (completo) {
        g.wCampo(tcDatCFe, "A07", "dEmi", 10, 10, OPC, c.infCFe.dEmi(), "Data de emissão do CF-e cancelado");
        g.wCampo(tcHorCFe, "A08", "hEmi", 8, 8, OPC, c.infCFe.hEmi(), "Hora de emissão do CF-e cancelado");
    }

    g.wGrupo("ide", "B01");
    if (completo) {
        g.wCampo(tcInt, "B02", "cUF", 2, 2, OBR, c.ide.cUF, "Código da UF do emitente do Documento Fiscal");
        if (!CodigoUFValido(c.ide.cUF)) g.wAlerta("B02", "cUF", "Código da UF", "Conteúdo inválido");
        g.wCampo(tcStr, "B03", "cNF", 6, 6, OBR, IntToStrComZeros(c.ide.cNF, 6), "Código numérico da Chave de Acesso");
        g.wCampo(tcInt, "B04", "mod", 2, 2, OBR, c.ide.modelo, "Modelo do Documento Fiscal");
        g.wCampo(tcInt, "B05", "nserieSAT", 9, 9, OBR, c.ide.nserieSAT, "Número de série do equipamento SAT");
        // Keeps the last six digits to fit the field: for 1000123 the value passed on is 123.
        g.wCampo(tcInt, "B06", "nCFe", 6, 6, OBR, c.ide.nCFe % 1000000, "Número do Cupom Fiscal Eletrônico");
        g.wCampo(tcDatCFe, "B07", "dEmi", 10, 10, OBR, c.ide.dEmi(), "Data de emissão");
        g.wCampo(tcHorCFe, "B08", "hEmi", 8, 8, OPC, c.ide.hEmi(), "Hora de emissão");
        g.wCampo(tcInt, "B09", "cDV", 1, 1, OBR, c.ide.cDV, "Dígito verificador da Chave de Acesso");
    }
    g.wCampoCNPJCPF("B10", "B10", c.ide.CNPJ, true, true);
    g.wCampo(tcStr, "B11", "signAC", 344, 344, OBR, c.ide.signAC, "Assinatura do Aplicativo Comercial");
    if (completo)
        g.wCampo(tcStr, "B12", "assinaturaQRCODE", 441, 441, OBR, c.ide.assinaturaQRCODE,
                 "Assinatura digital para uso em QRCode");
    g.wCampo(tcInt, "B13", "numeroCaixa", 3, 3, OBR, c.ide.numeroCaixa, "Número do caixa");
    g.wGrupo("/ide");

    g.wGrupo("emit", "C01");
    if (completo) {
        const TEmit &e = c.Emit;
        g.wCampoCNPJCPF("C02", "C02a", e.CNPJ, true, true);
        g.wCampo(tcStr, "C03", "xNome", 1, 60, OBR, e.xNome, "Razão Social ou Nome do emitente");
        g.wCampo(tcStr, "C04", "xFant", 1, 60, OPC, e.xFant, "Nome fantasia");
        g.wGrupo("enderEmit", "C05");
        g.wCampo(tcStr, "C06", "xLgr", 2, 60, OBR, e.EnderEmit.xLgr, "Logradouro");
        g.wCampo(tcStr, "C07", "nro", 1, 60, OBR, AjustarNumeroTresDigitos(Opcoes.AjustarTagNro, e.EnderEmit.nro), "Número");
        g.wCampo(tcStr, "C08", "xCpl", 1, 60, OPC, e.EnderEmit.xCpl, "Complemento");
        g.wCampo(tcStr, "C09", "xBairro", 2, 60, OBR, e.EnderEmit.xBairro, "Bairro");
        g.wCampo(tcStr, "C10", "xMun", 2, 60, OBR, e.EnderEmit.xMun, "Nome do município");
        g.wCampo(tcInt, "C11", "CEP", 8, 8, OBR, e.EnderEmit.CEP, "Código do CEP");
        g.wGrupo("/enderEmit");
        EscreverIE(g, e.IE);
        g.wCampo(tcStr, "C13", "IM", 1, 15, OPC, e.IM, "Inscrição Municipal");
    }
    g.wGrupo("/emit");

    g.wGrupo("dest", "E01");
    // VersaoAbaixo takes hundredths, so 7 stands for 0.07: version 0.06 sends the buyer's document
    // in the reduced form too, 0.07 does not.
    if (completo || VersaoAbaixo(c.infCFe.versao, 7)) g.wCampoCNPJCPF("E02", "E03", c.Dest.CNPJCPF, false, true);
    g.wGrupo("/dest");

    g.wGrupo("total", "W01");
    if (completo) g.wCampo(tcDe2, "W11", "vCFe", 1, 15, OBR, c.Total.vCFe, "Valor Total do CF-e");
    g.wGrupo("/total");

    if (c.InfAdic.obsFisco.Count() > 0) {
        g.wGrupo("infAdic", "Z01");
        if (completo) {
            const char *id = VersaoAbaixo(c.infCFe.versao, 8) ? "Z04" : "ZA02";
            EscreverObsFisco(g, c.InfAdic.obsFisco, id, id, "Z05");
        }
        g.wGrupo("/infAdic");
    }
    g.wGrupo("/infCFe");
    // Comes after /infCFe so that the signature is a sibling of infCFe inside CFeCanc. When a
    // signature is written, the call also replaces signature.URI in the model with the digits of
    // ID.
    EscreverAssinatura(g, c.signature, Opcoes.GerarTagAssinatura, c.infCFe.ID);
    g.wGrupo("/CFeCanc");
    return g.ListaDeAlertas.empty();
}

TCFeCancR::TCFeCancR(TCFeCanc &canc) : CFeCanc(canc) {}

// rExtrai selects the group that the following rCampo calls search, which is what separates the
// dEmi and hEmi of infCFe from those of ide.
bool TCFeCancR::LerXml() {
    TCFeCanc &c = CFeCanc;
    TLeitor &l = Leitor;
    c.Clear();
    auto texto = [&l](std::string_view tag) { return l.rCampo(tcStr, tag).ComoTexto(); };
    auto inteiro = [&l](std::string_view tag) { return l.rCampo(tcInt, tag).ComoInteiro(); };

    l.rExtrai(1, "infCFe");
    c.infCFe.ID = ChaveSemPrefixo(l.rAtributo("Id=", "infCFe").ComoTexto());
    Currency versao;
    // versao keeps the 0 from Clear when the attribute cannot be parsed.
    if (LerDecimal(l.rAtributo("versao=", "infCFe").ComoTexto(), versao)) c.infCFe.versao = versao.toDouble();
    c.infCFe.chCanc = l.rAtributo("chCanc=", "infCFe").ComoTexto();
    c.infCFe.SetdEmi(l.rCampo(tcDatCFe, "dEmi").ComoDataHora());
    c.infCFe.SethEmi(l.rCampo(tcHorCFe, "hEmi").ComoDataHora());

    if (!l.rExtrai(1, "ide").empty()) {
        Tide &ide = c.ide;
        ide.cUF = inteiro("cUF");
        ide.cNF = inteiro("cNF");
        ide.modelo = inteiro("mod");
        ide.nserieSAT = inteiro("nserieSAT");
        ide.nCFe = inteiro("nCFe");
        ide.cDV = inteiro("cDV");
        ide.numeroCaixa = inteiro("numeroCaixa");
        ide.SetdEmi(l.rCampo(tcDatCFe, "dEmi").ComoDataHora());
        ide.SethEmi(l.rCampo(tcHorCFe, "hEmi").ComoDataHora());
        ide.CNPJ = texto("CNPJ");
        ide.signAC = texto("signAC");
        ide.assinaturaQRCODE = texto("assinaturaQRCODE");
    }
    if (!l.rExtrai(1, "emit").empty()) {
        TEmit &e = c.Emit;
        e.CNPJ = l.rCampoCNPJCPF();
        e.xNome = texto("xNome");
        e.xFant = texto("xFant");
        e.IE = texto("IE");
        e.IM = texto("IM");
        // Read last, since it narrows the search to enderEmit, where IE and IM would no longer be
        // found.
        if (!l.rExtrai(2, "enderEmit").empty()) LerEnderEmit(l, e.EnderEmit);
    }
    if (!l.rExtrai(1, "dest").empty()) c.Dest.CNPJCPF = l.rCampoCNPJCPF();
    if (!l.rExtrai(1, "total").empty()) c.Total.vCFe = Currency::fromDouble(l.rCampo(tcDe2, "vCFe").ComoDouble());
    if (!l.rExtrai(1, "infAdic").empty())
        for (int i = 1; !l.rExtrai(2, "obsFisco", "", i).empty(); ++i) {
            TobsFiscoCollectionItem &o = c.InfAdic.obsFisco.New();
            o.xCampo = l.rAtributo("xCampo=").ComoTexto();
            o.xTexto = texto("xTexto");
        }
    // Takes the whole document because the signature lies outside infCFe.
    LerAssinatura(l.Arquivo(), c.signature);
    return true;
}

} // namespace dfeCFeCanc
