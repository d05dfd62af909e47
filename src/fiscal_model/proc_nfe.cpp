#include "fiscal_model/proc_nfe.h"

#include "fiscal_model/dfe_exception.h"
#include "fiscal_model/fiscal_utils.h"
#include "fiscal_model/leitor.h"

namespace {

constexpr const char *kNaoEncontrado = "Arquivo não encontrado";
constexpr const char *kNenhumValor = "Nenhum valor informado";

bool Carregar(TLeitor &leitor, const std::string &caminho) {
    try {
        return leitor.CarregarArquivo(caminho);
    } catch (const EZARuDFeException &) {
        return false;
    }
}

// The key in the first Id attribute whose value starts with NFe.
std::string ChaveDoId(const std::string &texto) {
    for (const char *marca : {"Id=\"NFe", "Id='NFe"}) {
        const size_t p = texto.find(marca);
        if (p == std::string::npos) continue;
        const char aspa = marca[3];
        const size_t ini = p + 7;
        const size_t fim = texto.find(aspa, ini);
        if (fim == std::string::npos) return {};
        return texto.substr(ini, fim - ini);
    }
    return {};
}

} // namespace

void TProcNFe::Assign(const TProcNFe &o) {
    if (&o == this) return;
    PathNFe = o.PathNFe;
    PathRetConsReciNFe = o.PathRetConsReciNFe;
    PathRetConsSitNFe = o.PathRetConsSitNFe;
    tpAmb = o.tpAmb;
    verAplic = o.verAplic;
    chNFe = o.chNFe;
    dhRecbto = o.dhRecbto;
    nProt = o.nProt;
    digVal = o.digVal;
    cStat = o.cStat;
    xMotivo = o.xMotivo;
    Versao = o.Versao;
    cMsg = o.cMsg;
    xMsg = o.xMsg;
    XML_NFe = o.XML_NFe;
    XML_prot = o.XML_prot;
}

std::string TProcNFe::ProtocoloDasPropriedades() {
    std::string dh = DataHoraToISO(dhRecbto);
    if (Versao >= "3.10") {
        std::string uf;
        if (verAplic.compare(0, 2, "SV") == 0) uf = "SV";
        else {
            const std::string d = SomenteNumeros(chNFe);
            uf = CodigoParaUF(d.size() >= 2 ? std::stoi(d.substr(0, 2)) : 0);
        }
        dh += FusoHorarioUF(uf, dhRecbto);
    }
    const std::string id = nProt.find("ID") != std::string::npos ? nProt : "ID" + nProt;
    // The authorizer's texts are copied as it wrote them: escaped, but with their accents.
    TGerador g;
    g.Opcoes.RetirarAcentos = false;
    g.wGrupo("protNFe versao=\"" + EscaparXML(Versao) + "\"");
    g.wGrupo("infProt Id=\"" + EscaparXML(id) + "\"");
    g.wCampo(TdfeTipoCampo::tcStr, "", "tpAmb", 0, 1, 1, TipoAmbienteToStr(tpAmb));
    g.wCampo(TdfeTipoCampo::tcStr, "", "verAplic", 0, 20, 1, verAplic);
    g.wCampo(TdfeTipoCampo::tcStr, "", "chNFe", 0, 44, 1, chNFe);
    g.wCampo(TdfeTipoCampo::tcStr, "", "dhRecbto", 0, 25, 1, dh);
    g.wCampo(TdfeTipoCampo::tcStr, "", "nProt", 0, 17, 1, nProt);
    g.wCampo(TdfeTipoCampo::tcStr, "", "digVal", 0, 28, 1, digVal);
    g.wCampo(TdfeTipoCampo::tcStr, "", "cStat", 0, 4, 1, std::to_string(cStat));
    g.wCampo(TdfeTipoCampo::tcStr, "", "xMotivo", 0, 0x7FFF, 1, xMotivo);
    g.wCampo(TdfeTipoCampo::tcStr, "", "cMsg", 0, 10, 1, std::to_string(cMsg));
    g.wCampo(TdfeTipoCampo::tcStr, "", "xMsg", 0, 0x7FFF, 1, xMsg);
    g.wGrupo("/infProt");
    g.wGrupo("/protNFe");
    return g.ArquivoFormatoXML;
}

bool TProcNFe::GerarXML() {
    TGerador &g = Gerador;
    g.ListaDeAlertas.clear();

    if (XML_NFe.empty() && XML_prot.empty()) {
        std::string textoNFe, protocolo;
        TLeitor leitor;
        if (Carregar(leitor, PathNFe)) {
            textoNFe = leitor.Arquivo();
            chNFe = ChaveDoId(textoNFe);
            if (chNFe.empty()) g.wAlerta("XR01", "ID/NFE", "Numero da chave da NFe", kNenhumValor);
        } else {
            g.wAlerta("XR04", "NFE", "NFE", kNaoEncontrado);
        }

        const bool temRecibo = !PathRetConsReciNFe.empty();
        const bool temSituacao = !PathRetConsSitNFe.empty();
        if (temRecibo && !temSituacao) {
            TLeitor r;
            if (Carregar(r, PathRetConsReciNFe)) {
                for (int i = 1;; ++i) {
                    const std::string grupo = r.rExtrai(1, "protNFe", "", i);
                    if (grupo.empty()) break;
                    if (r.rCampo(TdfeTipoCampo::tcStr, "chNFe").ComoTexto() == chNFe)
                        nProt = r.rCampo(TdfeTipoCampo::tcStr, "nProt").ComoTexto();
                    if (!nProt.empty()) {
                        protocolo = grupo;
                        g.ListaDeAlertas.clear();
                        break;
                    }
                    g.wAlerta("XR01", "PROTOCOLO/NFe", "Numero do protocolo", kNenhumValor);
                }
            } else {
                g.wAlerta("XR06", "PROTOCOLO", "PROTOCOLO", kNaoEncontrado);
            }
        } else if (temSituacao && !temRecibo) {
            TLeitor r;
            if (Carregar(r, PathRetConsSitNFe)) {
                r.SetGrupo(r.Arquivo());
                const int situacao = r.rCampo(TdfeTipoCampo::tcInt, "cStat").ComoInteiro();
                const bool cancelada = situacao == 101 || situacao == 151 || situacao == 155;
                auto campoDoTodo = [&](const char *tag) {
                    r.SetGrupo(r.Arquivo());
                    return r.rCampo(TdfeTipoCampo::tcEsp, tag).ComoTexto();
                };
                std::string valores[10];
                const char *tags[10] = {"tpAmb", "verAplic", "chNFe", "dhRecbto", "nProt",
                                        "digVal", "cStat", "xMotivo", "cMsg", "xMsg"};
                for (int k = 0; k < 10; ++k) valores[k] = campoDoTodo(tags[k]);
                r.rExtrai(1, cancelada ? "infCanc" : "infProt");
                valores[3] = r.rCampo(TdfeTipoCampo::tcEsp, "dhRecbto").ComoTexto();
                valores[4] = r.rCampo(TdfeTipoCampo::tcEsp, "nProt").ComoTexto();
                nProt = DecodificarTextoXML(valores[4]);
                std::string p = "<protNFe versao=\"" + EscaparXML(Versao) + "\"><infProt Id=\"ID" + valores[4] + "\">";
                for (int k = 0; k < 10; ++k) {
                    if (valores[k].empty()) p += "<" + std::string(tags[k]) + "/>";
                    else p += "<" + std::string(tags[k]) + ">" + valores[k] + "</" + tags[k] + ">";
                }
                p += "</infProt></protNFe>";
                protocolo = p;
            } else {
                g.wAlerta("XR06", "SITUAÇÃO", "SITUAÇÃO", kNaoEncontrado);
            }
        } else {
            if (chNFe.empty() && nProt.empty()) g.wAlerta("XR06", "RECIBO/SITUAÇÃO", "RECIBO/SITUAÇÃO", kNaoEncontrado);
            else protocolo = ProtocoloDasPropriedades();
        }
        XML_NFe = textoNFe;
        XML_prot = protocolo;
    }

    // A missing half would give a file without its note or without its protocol.
    if (XML_NFe.empty()) g.wAlerta("XR04", "NFE", "NFE", kNenhumValor);
    if (XML_prot.empty()) g.wAlerta("XR06", "PROTOCOLO", "Protocolo", kNenhumValor);
    const size_t ini = XML_NFe.find("<NFe xmlns");
    const size_t fim = ini == std::string::npos ? std::string::npos : XML_NFe.find("</NFe>", ini);
    if (!XML_NFe.empty() && fim == std::string::npos) g.wAlerta("XR04", "NFE", "NFE", "Conteúdo inválido");

    if (!g.ListaDeAlertas.empty()) return false;

    g.ArquivoFormatoXML.clear();
    g.wGrupo("?xml version=\"1.0\" encoding=\"UTF-8\"?", "", false);
    g.wGrupo("nfeProc versao=\"" + EscaparXML(Versao) + "\" xmlns=\"" + kNamespaceNFe + "\"");
    g.wTexto(std::string_view(XML_NFe).substr(ini, fim - ini));
    g.wTexto("</NFe>");
    g.wTexto(XML_prot);
    g.wGrupo("/nfeProc");
    return g.ListaDeAlertas.empty();
}
