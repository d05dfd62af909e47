#include "fiscal_model/evento_nfe.h"

#include <cstdio>

#include "fiscal_model/fiscal_utils.h"
#include "fiscal_model/proc_nfe.h"
#include "fiscal_model/retorno_campos.h"

const char *const kCondUsoCCe =
    "A Carta de Correcao e disciplinada pelo paragrafo 1o-A do art. 7o do Convenio S/N, de 15 de dezembro de "
    "1970 e pode ser utilizada para regularizacao de erro ocorrido na emissao de documento fiscal, desde que o "
    "erro nao esteja relacionado com: I - as variaveis que determinam o valor do imposto tais como: base de "
    "calculo, aliquota, diferenca de preco, quantidade, valor da operacao ou da prestacao; II - a correcao de "
    "dados cadastrais que implique mudanca do remetente ou do destinatario; III - a data de emissao ou de saida.";

const char *const kCondUsoAtorInteressado =
    "O emitente ou destinatário da NF-e, declara que permite o transportador declarado no campo CNPJ/CPF deste "
    "evento a autorizar os transportadores subcontratados ou redespachados a terem acesso ao download da NF-e";

namespace {

constexpr const char *kInvalido = "Conteúdo inválido";

using T = TdfeTipoCampo;
using retorno_campos::Ambiente;
using retorno_campos::DataHora;
using retorno_campos::Inteiro;
using retorno_campos::Texto;

bool EhManifestacao(TdfeTpEvento t) {
    return t == TdfeTpEvento::teManifDestConfirmacao || t == TdfeTpEvento::teManifDestCiencia
           || t == TdfeTpEvento::teManifDestDesconhecimento || t == TdfeTpEvento::teManifDestOperNaoRealizada;
}

std::string DoisDigitosNoMinimo(int n) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d", n);
    return buf;
}

std::string AtributoNFe(const std::string &versao) {
    return std::string("xmlns=\"") + kNamespaceNFe + "\" versao=\"" + EscaparXML(versao) + "\"";
}

// The author (or recipient) of an event as a CPF or CNPJ element by its digit count, with its
// check; any other count writes nothing.
void EscreverDocumento(TGerador &g, const std::string &digitos, const char *idCNPJ, const char *idCPF) {
    if (digitos.size() == 11) {
        g.wCampo(T::tcStr, idCPF, "CPF", 11, 11, 1, digitos, "CPF");
        if (!CPFValido(digitos)) g.wAlerta(idCPF, "CPF", "CPF", kInvalido);
    } else if (digitos.size() == 14) {
        g.wCampo(T::tcStr, idCNPJ, "CNPJ", 14, 14, 1, digitos, "CNPJ(MF)");
        if (!CNPJValido(digitos)) g.wAlerta(idCNPJ, "CNPJ", "CNPJ(MF)", kInvalido);
    }
}

void EscreverAutorDetalhe(TGerador &g, const TDetEvento &d) {
    g.wCampo(T::tcInt, "P20", "cOrgaoAutor", 1, 2, 1, d.cOrgaoAutor);
    g.wCampo(T::tcStr, "P21", "tpAutor", 1, 1, 1, TipoAutorToStr(d.tpAutor));
    g.wCampo(T::tcStr, "P22", "verAplic", 1, 20, 1, d.verAplic);
}

void EscreverEPEC(TGerador &g, const TInfEvento &ev) {
    const TDetEvento &d = ev.detEvento;
    EscreverAutorDetalhe(g, d);
    g.wCampo(T::tcStr, "P23", "dhEmi", 1, 50, 1, DataHoraISOComFusoCodigoUF(d.cOrgaoAutor, d.dhEmi));
    g.wCampo(T::tcStr, "P24", "tpNF", 1, 1, 1, TipoNFeToStr(d.tpNF));
    g.wCampo(T::tcStr, "P25", "IE", 2, 14, 1, d.IE);

    auto identificacao = [&]() {
        g.wCampo(T::tcStr, "P27", "UF", 2, 2, 1, d.dest.UF);
        if (!d.dest.idEstrangeiro.empty() || d.dest.UF == "EX") {
            g.wCampo(T::tcStr, "P30", "idEstrangeiro", 5, 20, 1, d.dest.idEstrangeiro);
        } else {
            const std::string doc = SomenteNumeros(d.dest.CNPJCPF);
            if (doc.size() == 11) {
                g.wCampo(T::tcStr, "P29", "CPF", 11, 11, 1, doc, "CPF");
                if (!CPFValido(doc)) g.wAlerta("P29", "CPF", "CPF", kInvalido);
            } else {
                g.wCampo(T::tcStr, "P28", "CNPJ", 14, 14, 1, doc, "CNPJ(MF)");
                if (!CNPJValido(doc)) g.wAlerta("P28", "CNPJ", "CNPJ(MF)", kInvalido);
            }
        }
    };

    const std::string modelo = ModeloDaChave(SomenteNumeros(ev.chNFe));
    if (modelo == "55") {
        g.wGrupo("dest", "P26");
        identificacao();
        g.wCampo(T::tcStr, "P31", "IE", 2, 14, 0, d.dest.IE);
        g.wCampo(T::tcDe2, "P32", "vNF", 1, 15, 1, d.vNF, "Valor Total do DF-e");
        g.wCampo(T::tcDe2, "P33", "vICMS", 1, 15, 1, d.vICMS, "Valor do ICMS");
        g.wCampo(T::tcDe2, "P34", "vST", 1, 15, 1, d.vST, "Valor TOTAL Icms substituição Tributária");
        g.wGrupo("/dest");
    } else {
        if (!d.dest.UF.empty() && (!d.dest.CNPJCPF.empty() || !d.dest.idEstrangeiro.empty())) {
            g.wGrupo("dest", "P26");
            identificacao();
            g.wGrupo("/dest");
        }
        g.wCampo(T::tcDe2, "P32", "vNF", 1, 15, 1, d.vNF, "Valor Total do DF-e");
        g.wCampo(T::tcDe2, "P33", "vICMS", 1, 15, 1, d.vICMS, "Valor do ICMS");
    }
}

void EscreverDetalhe(TGerador &g, const TInfEvento &ev) {
    const TDetEvento &d = ev.detEvento;
    switch (ev.tpEvento) {
    case TdfeTpEvento::teCCe:
        g.wCampo(T::tcStr, "HP20", "xCorrecao", 15, 1000, 1, d.xCorrecao);
        g.wCampo(T::tcStr, "HP20a", "xCondUso", 1, 5000, 1, d.xCondUso());
        break;
    case TdfeTpEvento::teCancelamento:
        g.wCampo(T::tcStr, "HP20", "nProt", 15, 15, 1, d.nProt);
        g.wCampo(T::tcStr, "HP21", "xJust", 15, 255, 1, d.xJust);
        break;
    case TdfeTpEvento::teManifDestOperNaoRealizada:
        g.wCampo(T::tcStr, "HP21", "xJust", 15, 255, 1, d.xJust);
        break;
    case TdfeTpEvento::teCancSubst:
        g.wCampo(T::tcInt, "HP20", "cOrgaoAutor", 1, 2, 1, d.cOrgaoAutor);
        g.wCampo(T::tcStr, "HP21", "tpAutor", 1, 1, 1, "1");
        g.wCampo(T::tcStr, "HP22", "verAplic", 1, 20, 1, d.verAplic);
        g.wCampo(T::tcStr, "HP23", "nProt", 15, 15, 1, d.nProt);
        g.wCampo(T::tcStr, "HP30", "xJust", 15, 255, 1, d.xJust);
        g.wCampo(T::tcStr, "HP31", "chNFeRef", 44, 44, 1, d.chNFeRef, "Chave do DFe");
        if (!ValidarChaveAcesso(d.chNFeRef))
            g.wAlerta("HP31", "chNFeRef", "Chave do DFe", "Chave de NFe Refenciada inválida");
        break;
    case TdfeTpEvento::teEPECNFe:
        EscreverEPEC(g, ev);
        break;
    case TdfeTpEvento::tePedProrrog1:
    case TdfeTpEvento::tePedProrrog2:
        g.wCampo(T::tcStr, "P19", "nProt", 15, 15, 1, d.nProt);
        for (int i = 0; i < d.itemPedido.Count(); ++i) {
            const TitemPedidoCollectionItem &it = d.itemPedido.GetItem(i);
            g.wGrupo("itemPedido numItem=\"" + std::to_string(it.numItem) + "\"", "P20");
            g.wCampo(T::tcDe2, "P22", "qtdeItem", 1, 15, 1, it.qtdeItem);
            g.wGrupo("/itemPedido");
        }
        break;
    case TdfeTpEvento::teCanPedProrrog1:
    case TdfeTpEvento::teCanPedProrrog2:
        g.wCampo(T::tcStr, "P19", "idPedidoCancelado", 54, 54, 1, d.idPedidoCancelado);
        g.wCampo(T::tcStr, "P20", "nProt", 15, 15, 1, d.nProt);
        break;
    case TdfeTpEvento::teComprEntregaNFe:
        EscreverAutorDetalhe(g, d);
        g.wCampo(T::tcStr, "P30", "dhEntrega", 25, 25, 1, DataHoraISOComFusoCodigoUF(ev.cOrgao(), d.dhEntrega),
                 "Data de emissão");
        g.wCampo(T::tcStr, "P31", "nDoc", 2, 20, 1, d.nDoc);
        g.wCampo(T::tcStr, "P32", "xNome", 2, 60, 1, d.xNome);
        g.wCampo(T::tcDe6, "P33", "latGPS", 1, 10, 0, d.latGPS);
        g.wCampo(T::tcDe6, "P34", "longGPS", 1, 11, 0, d.longGPS);
        g.wCampo(T::tcStr, "P35", "hashComprovante", 28, 28, 1, d.hashComprovante);
        g.wCampo(T::tcStr, "P36", "dhHashComprovante", 25, 25, 1,
                 DataHoraISOComFusoCodigoUF(ev.cOrgao(), d.dhHashComprovante));
        break;
    case TdfeTpEvento::teCancComprEntregaNFe:
        EscreverAutorDetalhe(g, d);
        g.wCampo(T::tcStr, "P23", "nProtEvento", 15, 15, 1, d.nProtEvento);
        break;
    case TdfeTpEvento::teAtorInteressadoNFe:
        EscreverAutorDetalhe(g, d);
        for (int i = 0; i < d.autXML.Count(); ++i) {
            g.wGrupo("autXML", "P23");
            g.wCampoCNPJCPF("P24", "P25", d.autXML.GetItem(i).CNPJCPF, true, true);
            g.wGrupo("/autXML");
        }
        g.wCampo(T::tcStr, "P26", "tpAutorizacao", 1, 1, 1, AutorizacaoToStr(d.tpAutorizacao));
        if (d.tpAutorizacao == TAutorizacao::taPermite)
            g.wCampo(T::tcStr, "P27", "xCondUso", 1, 255, 1, kCondUsoAtorInteressado);
        break;
    default:
        break;
    }
}

Currency Valor(TLeitor &l, const char *tag) { return Currency::fromDouble(l.rCampo(T::tcDe2, tag).ComoDouble()); }

TdfeTpEvento TipoEventoLido(TLeitor &l) {
    bool ok = false;
    return StrToTpEvento(ok, Texto(l, "tpEvento"));
}

void LerEvento(TLeitor &l, TInfEvento &ev, TSignature &sig) {
    const std::string infEvento = l.rExtrai(2, "infEvento");
    ev.id = l.rAtributo("Id=").ComoTexto();
    ev.SetcOrgao(Inteiro(l, "cOrgao"));
    ev.tpAmb = Ambiente(l);
    // The author comes before detEvento; a CNPJ of an authorized party inside it is not the author.
    const size_t det = infEvento.find("<detEvento");
    if (det != std::string::npos) l.SetGrupo(infEvento.substr(0, det));
    ev.CNPJ = l.rCampoCNPJCPF();
    l.SetGrupo(infEvento);
    ev.chNFe = Texto(l, "chNFe");
    ev.dhEvento = DataHora(l, "dhEvento");
    ev.tpEvento = TipoEventoLido(l);
    ev.nSeqEvento = Inteiro(l, "nSeqEvento");
    ev.versaoEvento = TVariante(l.rCampo(T::tcDe2, "verEvento").ComoDouble()).ComoTexto();

    TDetEvento &d = ev.detEvento;
    if (!l.rExtrai(3, "detEvento").empty()) {
        bool ok = false;
        d.descEvento = Texto(l, "descEvento");
        d.xCorrecao = Texto(l, "xCorrecao");
        d.SetxCondUso(Texto(l, "xCondUso"));
        d.nProt = Texto(l, "nProt");
        d.xJust = Texto(l, "xJust");
        d.cOrgaoAutor = Inteiro(l, "cOrgaoAutor");
        d.tpAutor = StrToTipoAutor(ok, Texto(l, "tpAutor"));
        d.verAplic = Texto(l, "verAplic");
        d.dhEmi = DataHora(l, "dhEmi");
        d.tpNF = StrToTipoNFe(ok, Texto(l, "tpNF"));
        d.IE = Texto(l, "IE");
        d.dhEntrega = DataHora(l, "dhEntrega");
        d.nDoc = Texto(l, "nDoc");
        d.xNome = Texto(l, "xNome");
        d.latGPS = l.rCampo(T::tcDe6, "latGPS").ComoDouble();
        d.longGPS = l.rCampo(T::tcDe6, "longGPS").ComoDouble();
        d.hashComprovante = Texto(l, "hashComprovante");
        d.dhHashComprovante = DataHora(l, "dhHashComprovante");
        d.nProtEvento = Texto(l, "nProtEvento");
        d.tpAutorizacao = StrToAutorizacao(ok, Texto(l, "tpAutorizacao"));

        if (!l.rExtrai(4, "dest").empty()) {
            d.dest.UF = Texto(l, "UF");
            d.dest.CNPJCPF = l.rCampoCNPJCPF();
            d.dest.idEstrangeiro = Texto(l, "idEstrangeiro");
            d.dest.IE = Texto(l, "IE");
            d.vNF = Valor(l, "vNF");
            d.vICMS = Valor(l, "vICMS");
            d.vST = Valor(l, "vST");
        }
        d.autXML.Clear();
        for (int i = 1; !l.rExtrai(4, "autXML", "", i).empty(); ++i) d.autXML.New().CNPJCPF = l.rCampoCNPJCPF();
    }

    if (!l.rExtrai(2, "Signature").empty()) {
        sig.URI = l.rAtributo("Reference URI=").ComoTexto();
        sig.DigestValue = Texto(l, "DigestValue");
        sig.SignatureValue = Texto(l, "SignatureValue");
        sig.X509Certificate = Texto(l, "X509Certificate");
    }
}

void LerResultado(TLeitor &l, TRetInfEvento &r, const std::string &grupo) {
    r.XML = ComDeclaracaoXML(grupo);
    r.Id = l.rAtributo("Id=").ComoTexto();
    r.tpAmb = Ambiente(l);
    r.verAplic = Texto(l, "verAplic");
    r.cOrgao = Inteiro(l, "cOrgao");
    r.cStat = Inteiro(l, "cStat");
    r.xMotivo = Texto(l, "xMotivo");
    r.chNFe = Texto(l, "chNFe");
    r.tpEvento = TipoEventoLido(l);
    r.xEvento = Texto(l, "xEvento");
    r.nSeqEvento = Inteiro(l, "nSeqEvento");
    r.CNPJDest = Texto(l, "CNPJDest");
    if (r.CNPJDest.empty()) r.CNPJDest = Texto(l, "CPFDest");
    r.emailDest = Texto(l, "emailDest");
    r.cOrgaoAutor = Inteiro(l, "cOrgaoAutor");
    r.dhRegEvento = DataHora(l, "dhRegEvento");
    r.nProt = Texto(l, "nProt");
    r.chNFePend.Clear();
    for (int j = 1; !l.rExtrai(3, "chNFePend", "", j).empty(); ++j)
        r.chNFePend.New().ChavePend = Texto(l, "chNFePend");
}

} // namespace

std::string ComDeclaracaoXML(const std::string &texto) {
    if (texto.find("<?xml") != std::string::npos) return texto;
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + texto;
}

// ---- model ----------------------------------------------------------------------------------

TDetEvento::TDetEvento() : FxCondUso(kCondUsoCCe) {}

void TDetEvento::SetxCondUso(const std::string &valor) { FxCondUso = valor.empty() ? std::string(kCondUsoCCe) : valor; }

int TInfEvento::cOrgao() const {
    if (FcOrgao != 0) return FcOrgao;
    const std::string inicio = chNFe.substr(0, 2);
    if (inicio.size() != 2 || !ApenasDigitos(inicio)) return 0;
    return std::stoi(inicio);
}

std::string TInfEvento::TipoEvento() const { return TpEventoToStr(tpEvento); }

std::string TInfEvento::DescEvento() const {
    using E = TdfeTpEvento;
    switch (tpEvento) {
    case E::teCCe: return "Carta de Correcao";
    case E::teCancelamento: return "Cancelamento";
    case E::teManifDestConfirmacao: return "Confirmacao da Operacao";
    case E::teManifDestCiencia: return "Ciencia da Operacao";
    case E::teManifDestDesconhecimento: return "Desconhecimento da Operacao";
    case E::teManifDestOperNaoRealizada: return "Operacao nao Realizada";
    case E::teEncerramento: return "Encerramento";
    case E::teEPEC:
    case E::teEPECNFe: return "EPEC";
    case E::teInclusaoCondutor: return "Inclusao Condutor";
    case E::teMultiModal: return "Registro Multimodal";
    case E::teRegistroPassagem: return "Registro de Passagem";
    case E::teRegistroPassagemBRId: return "Registro de Passagem BRId";
    case E::teRegistroCTe: return "CT-e Autorizado para NF-e";
    case E::teRegistroPassagemNFeCancelado: return "Registro de Passagem para NF-e Cancelado";
    case E::teRegistroPassagemNFeRFID: return "Registro de Passagem para NF-e RFID";
    case E::teCTeCancelado: return "CT-e Cancelado";
    case E::teMDFeCancelado:
    case E::teMDFeCancelado2: return "MDF-e Cancelado";
    case E::teVistoriaSuframa: return "Vistoria SUFRAMA";
    case E::tePedProrrog1:
    case E::tePedProrrog2: return "Pedido de Prorrogacao";
    case E::teCanPedProrrog1:
    case E::teCanPedProrrog2: return "Cancelamento de Pedido de Prorrogacao";
    case E::teEventoFiscoPP1:
    case E::teEventoFiscoPP2:
    case E::teEventoFiscoCPP1:
    case E::teEventoFiscoCPP2: return "Evento Fisco";
    case E::teRegistroPassagemNFe: return "Registro de Passagem NF-e";
    case E::teConfInternalizacao: return "Confirmacao de Internalizacao da Mercadoria na SUFRAMA";
    case E::teCTeAutorizado: return "CT-e Autorizado";
    case E::teMDFeAutorizado:
    case E::teMDFeAutorizado2: return "MDF-e Autorizado";
    case E::teCancSubst: return "Cancelamento por substituicao";
    case E::teComprEntrega: return "Comprovante de Entrega do CT-e";
    case E::teComprEntregaNFe: return "Comprovante de Entrega da NF-e";
    case E::teCancComprEntregaNFe: return "Cancelamento Comprovante de Entrega da NF-e";
    case E::teAtorInteressadoNFe: return "Ator interessado na NF-e";
    default: return {};
    }
}

std::string TInfEvento::DescricaoTipoEvento(TdfeTpEvento TipoEvento) {
    using E = TdfeTpEvento;
    switch (TipoEvento) {
    case E::teCCe: return "CARTA DE CORREÇÃO ELETRÔNICA";
    case E::teCancelamento: return "CANCELAMENTO DE NF-e";
    case E::teManifDestConfirmacao: return "CONFIRMAÇÃO DA OPERAÇÃO";
    case E::teManifDestCiencia: return "CIÊNCIA DA OPERAÇÃO";
    case E::teManifDestDesconhecimento: return "DESCONHECIMENTO DA OPERAÇÃO";
    case E::teManifDestOperNaoRealizada: return "OPERAÇÃO NÃO REALIZADA";
    case E::teEncerramento: return "ENCERRAMENTO";
    case E::teInclusaoCondutor: return "INCLUSAO CONDUTOR";
    case E::teMultiModal: return "REGISTRO MULTIMODAL";
    case E::teRegistroPassagem: return "REGISTRO DE PASSAGEM";
    case E::teRegistroPassagemBRId: return "REGISTRO DE PASSAGEM BRId";
    case E::teRegistroPassagemNFe: return "REGISTRO DE PASSAGEM NF-e";
    default: break;
    }
    TInfEvento ev;
    ev.tpEvento = TipoEvento;
    const std::string nome = ev.DescEvento();
    return nome.empty() ? "Não Definido" : nome;
}

void TInfEventoCollectionItem::Assign(const TInfEventoCollectionItem &o) {
    if (&o == this) return;
    InfEvento.Assign(o.InfEvento);
    signature.Assign(o.signature);
    RetInfEvento.Assign(o.RetInfEvento);
    XML = o.XML;
}

// ---- batch writer ---------------------------------------------------------------------------

bool TEventoNFe::GerarXML() {
    TGerador &g = Gerador;
    // The batch lives as long as the engine: alerts of an earlier message must not fail this one.
    g.ListaDeAlertas.clear();

    g.wGrupo("envEvento " + AtributoNFe(Versao), "HP01");
    g.wCampo(T::tcInt64, "HP03", "idLote", 1, 15, 1, static_cast<long long>(idLote), "Numero do Lote");

    for (int i = 0; i < Evento.Count(); ++i) {
        TInfEventoCollectionItem &item = Evento.GetItem(i);
        TInfEvento &ev = item.InfEvento;

        ev.id = "ID" + ev.TipoEvento() + SomenteNumeros(ev.chNFe) + DoisDigitosNoMinimo(ev.nSeqEvento);

        g.wGrupo("evento " + AtributoNFe(Versao), "HP04");
        g.wGrupo("infEvento Id=\"" + EscaparXML(ev.id) + "\"", "HP06");
        if (ev.id.size() < 54) g.wAlerta("HP07", "ID", "", "ID de Evento inválido");

        g.wCampo(T::tcInt, "HP08", "cOrgao", 1, 2, 1, ev.cOrgao());
        g.wCampo(T::tcStr, "HP09", "tpAmb", 1, 1, 1, TipoAmbienteToStr(ev.tpAmb), "Identificação do Ambiente");

        std::string autor = SomenteNumeros(ev.CNPJ);
        if (autor.empty()) {
            autor = CNPJCPFDaChave(ev.chNFe);
            const int serie = SerieDaChave(ev.chNFe);
            if (autor.size() == 14 && serie >= 910 && serie <= 969 && !EhManifestacao(ev.tpEvento))
                autor = autor.substr(3, 11);
        }
        EscreverDocumento(g, autor, "HP10", "HP11");

        g.wCampo(T::tcStr, "HP12", "chNFe", 44, 44, 1, ev.chNFe, "Chave do DFe");
        if (!ValidarChaveAcesso(ev.chNFe)) g.wAlerta("HP12", "chNFe", "Chave do DFe", "Chave de NFe inválida");

        g.wCampo(T::tcStr, "HP13", "dhEvento", 1, 50, 1, DataHoraISOComFusoCodigoUF(ev.cOrgao(), ev.dhEvento));
        g.wCampo(T::tcInt, "HP14", "tpEvento", 6, 6, 1, ev.TipoEvento());
        g.wCampo(T::tcInt, "HP15", "nSeqEvento", 1, 2, 1, ev.nSeqEvento);
        g.wCampo(T::tcStr, "HP16", "verEvento", 1, 4, 1, Versao);

        g.wGrupo("detEvento versao=\"" + EscaparXML(Versao) + "\"", "HP17");
        g.wCampo(T::tcStr, "HP19", "descEvento", 4, 60, 1, ev.DescEvento());
        EscreverDetalhe(g, ev);
        g.wGrupo("/detEvento");
        g.wGrupo("/infEvento");

        if (!item.signature.URI.empty()) {
            item.signature.Gerador.Opcoes.IdentarXML = g.Opcoes.IdentarXML;
            item.signature.GerarXML();
            g.wTexto(item.signature.Gerador.ArquivoFormatoXML);
        }
        g.wGrupo("/evento");
    }

    g.wGrupo("/envEvento");
    return g.ListaDeAlertas.empty();
}

std::string TEventoNFe::ObterNomeArquivo(TdfeTpEvento tpEvento) const {
    using E = TdfeTpEvento;
    // Only digits of a key reach a file name, so a key read from outside cannot name another path.
    auto primeiraChave = [&]() { return Evento.Count() > 0 ? SomenteNumeros(Evento.GetItem(0).InfEvento.chNFe) : ""; };
    switch (tpEvento) {
    case E::teCCe: return std::to_string(idLote) + "-cce.xml";
    case E::teCancelamento:
    case E::teCancSubst: return std::to_string(idLote) + "-can-eve.xml";
    case E::teManifDestConfirmacao:
    case E::teManifDestCiencia:
    case E::teManifDestDesconhecimento:
    case E::teManifDestOperNaoRealizada: return std::to_string(idLote) + "-man-des.xml";
    case E::teEPECNFe: return primeiraChave() + "-ped-epec.xml";
    case E::tePedProrrog1:
    case E::tePedProrrog2: return primeiraChave() + "-ped-prorr.xml";
    case E::teCanPedProrrog1:
    case E::teCanPedProrrog2: return primeiraChave() + "-can-prorr.xml";
    default: throw EventoException("Obter nome do arquivo de Evento não Implementado!");
    }
}

bool TEventoNFe::LerXML(const std::string &CaminhoArquivo) {
    TLeitor arquivo;
    arquivo.CarregarArquivo(CaminhoArquivo);
    return LerXMLFromString(arquivo.Arquivo());
}

bool TEventoNFe::LerXMLFromString(const std::string &AXML) {
    TRetEventoNFe r;
    r.Leitor.SetArquivo(AXML);
    const bool ok = r.LerXml();

    TInfEventoCollectionItem &item = Evento.New();
    item.XML = AXML;
    TInfEvento &ev = item.InfEvento;
    const TInfEvento &lido = r.InfEvento;
    ev.id = lido.id;
    ev.SetcOrgao(lido.cOrgao());
    ev.tpAmb = lido.tpAmb;
    ev.CNPJ = lido.CNPJ;
    ev.chNFe = lido.chNFe;
    ev.dhEvento = lido.dhEvento;
    ev.tpEvento = lido.tpEvento;
    ev.nSeqEvento = lido.nSeqEvento;
    ev.versaoEvento = lido.versaoEvento;
    // Every detail field, the recipient and every authorized party: a stored event loads whole.
    ev.detEvento.Assign(lido.detEvento);
    item.signature.Assign(r.signature);

    if (r.retEvento.Count() > 0) {
        const TRetInfEvento &res = r.retEvento.GetItem(0).RetInfEvento;
        TRetInfEvento &dest = item.RetInfEvento;
        dest.Id = res.Id;
        dest.tpAmb = res.tpAmb;
        dest.verAplic = res.verAplic;
        dest.cOrgao = res.cOrgao;
        dest.cStat = res.cStat;
        dest.xMotivo = res.xMotivo;
        dest.chNFe = res.chNFe;
        dest.tpEvento = res.tpEvento;
        dest.xEvento = res.xEvento;
        dest.nSeqEvento = res.nSeqEvento;
        dest.cOrgaoAutor = res.cOrgaoAutor;
        dest.CNPJDest = res.CNPJDest;
        dest.emailDest = res.emailDest;
        dest.dhRegEvento = res.dhRegEvento;
        dest.nProt = res.nProt;
        dest.XML = res.XML;
    }
    return ok;
}

// ---- answer reader --------------------------------------------------------------------------

bool TRetEventoNFe::LerXml() {
    bool resultado = false;
    try {
        TLeitor &l = Leitor;
        if (!l.rExtrai(1, "evento").empty()) {
            LerEvento(l, InfEvento, signature);
            resultado = true;
        }

        std::string raiz = l.rExtrai(1, "retEnvEvento");
        if (raiz.empty()) raiz = l.rExtrai(1, "retEvento");
        if (!raiz.empty()) {
            versao = l.rAtributo("versao").ComoTexto();
            idLote = l.rCampo(T::tcInt64, "idLote").ComoInt64();
            tpAmb = Ambiente(l);
            verAplic = Texto(l, "verAplic");
            cOrgao = Inteiro(l, "cOrgao");
            cStat = Inteiro(l, "cStat");
            xMotivo = Texto(l, "xMotivo");
            for (int i = 1;; ++i) {
                const std::string grupo = l.rExtrai(2, "infEvento", "", i);
                if (grupo.empty()) break;
                LerResultado(l, retEvento.New().RetInfEvento, grupo);
            }
            resultado = true;
        }
    } catch (...) {
        return false;
    }
    return resultado;
}
