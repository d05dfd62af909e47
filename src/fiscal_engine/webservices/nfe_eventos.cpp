/*
 * Voids ranges of invoice numbers, sends batches of fiscal events, and holds the container through
 * which the web services are run. Both services here follow one path: the address is chosen, the
 * request is built and signed in DadosMsg, and the answer is read from RetWS. Accepted answers are
 * joined with the signed request into a processed document, which is why DadosMsg must stay
 * unchanged until the answer is handled. The container fills in the parameters before running a
 * service, and its sending call goes on to query the receipt when one has to be followed up.
 */
#include "fiscal_engine/webservices/nfe_webservices.h"

#include "fiscal_model/requisicoes_nfe.h"

namespace {

std::string ambienteCodigo(TdfeTipoAmbiente a) { return a == TdfeTipoAmbiente::taProducao ? "1" : "2"; }

// The n-th (from 1) element of that name, start and end tags included; empty when missing.
std::string elementoN(const std::string &texto, const std::string &nome, int n) {
    size_t p = 0;
    // Each round finds one more start tag. The character after the name must end it, so a search
    // for "evento" passes over a tag such as "<eventoX>".
    for (int k = 0; k < n; ++k) {
        for (;;) {
            p = texto.find("<" + nome, p);
            if (p == std::string::npos) return {};
            const char c = p + 1 + nome.size() < texto.size() ? texto[p + 1 + nome.size()] : '\0';
            if (c == '>' || c == ' ' || c == '/') break;
            ++p;
        }
        // Steps past the tag just found, or the next round would find it again. The last round
        // leaves p on the wanted tag.
        if (k + 1 < n) ++p;
    }
    const std::string fecha = "</" + nome + ">";
    // The element closes at the first end tag of that name, so it must not contain another element
    // of the same name.
    const size_t f = texto.find(fecha, p);
    if (f == std::string::npos) return {};
    return texto.substr(p, f + fecha.size() - p);
}

// The text without an XML declaration in front.
std::string semDeclaracao(const std::string &t, std::string *declaracao = nullptr) {
    const size_t ini = t.find("<?xml");
    if (ini == std::string::npos) return t;
    const size_t fim = t.find("?>", ini);
    if (fim == std::string::npos) return t;
    // Only an empty target is filled, so calling this in a loop keeps the first declaration met.
    if (declaracao && declaracao->empty()) *declaracao = t.substr(ini, fim + 2 - ini);
    return t.substr(0, ini) + t.substr(fim + 2);
}

// Event types without a schema give schErro, which DefinirDadosMsg uses to refuse the batch.
TSchemaNFe schemaDoEvento(TdfeTpEvento tipo) {
    switch (tipo) {
    case TdfeTpEvento::teCCe: return TSchemaNFe::schEnvCCe;
    case TdfeTpEvento::teCancelamento: return TSchemaNFe::schcancNFe;
    case TdfeTpEvento::teCancSubst: return TSchemaNFe::schCancSubst;
    default: return TSchemaNFe::schErro;
    }
}

}  // namespace

// ---------------------------------------------------------------- voiding

TNFeInutilizacao::TNFeInutilizacao(TZARuNFe &owner) : TNFeWebService(owner) {}

void TNFeInutilizacao::SetJustificativa(const std::string &valor) {
    // The length is measured after trimming, so blanks at the ends do not count towards the 15
    // characters.
    const std::string j = Aparar(valor);
    if (j.empty()) LevantarErro("Informar uma Justificativa para Inutilização de numeração da Nota Fiscal Eletronica");
    if (Caracteres(j) < 15)
        LevantarErro("A Justificativa para Inutilização de numeração da Nota Fiscal Eletronica deve ter no minimo 15 "
                     "caracteres");
    justificativa_ = j;
}

// Resets the results only. The CNPJ, year, series, number range and justification stay, because
// Inutiliza sets them before running the service.
void TNFeInutilizacao::Clear() {
    TNFeWebService::Clear();
    Status = TStatusZARuNFe::stNFeInutilizacao;
    Layout = TLayOut::LayNfeInutilizacao;
    ArqEnv = "ped-inu";
    ArqResp = "inu";
    verAplic.clear();
    xMotivo.clear();
    versao.clear();
    Protocolo.clear();
    XML_ProcInutNFe.clear();
    cStat = 0;
    dhRecbto = TDataHora();
    TpAmb = FPConfiguracoesNFe.WebServices.Ambiente;
    cUF = FPConfiguracoesNFe.WebServices.UFCodigo();
}

void TNFeInutilizacao::DefinirURL() {
    // A number range has no access key to take the model from, so the caller's value is checked
    // here and the state comes from the configuration.
    if (Modelo != 55 && Modelo != 65) throw EZARuNFeException("Modelo Inválido: " + std::to_string(Modelo));
    LerServico(Modelo == 65 ? TdfeModeloDF::moNFCe : TdfeModeloDF::moNFe, FPConfiguracoesNFe.WebServices.UF(),
               FPConfiguracoesNFe.WebServices.Ambiente, VersaoDFToDbl(FPConfiguracoesNFe.Geral.VersaoDF));
}

void TNFeInutilizacao::DefinirDadosMsg() {
    TinutNFe inut;
    AplicarOpcoesGerador(inut.Gerador.Opcoes);
    inut.tpAmb = FPConfiguracoesNFe.WebServices.Ambiente;
    inut.cUF = FPConfiguracoesNFe.WebServices.UFCodigo();
    inut.ano = Ano;
    inut.CNPJ = CNPJ;
    inut.modelo = Modelo;
    inut.serie = Serie;
    inut.nNFIni = NumeroInicial;
    inut.nNFFin = NumeroFinal;
    inut.xJust = justificativa_;
    inut.Versao = VersaoServico;
    inut.GerarXML();
    // The signed request ends up in DadosMsg, where TratarResposta takes it for the processed
    // document.
    AssinarDadosMsg(inut.Gerador.ArquivoFormatoXML, "inutNFe", "infInut",
                    "Falha ao assinar Inutilização Nota Fiscal Eletrônica ");
    ID = inut.ID;
}

bool TNFeInutilizacao::TratarResposta() {
    LerRespostaDe({"nfeInutilizacaoNF2Result", "nfeInutilizacaoNFResult", "nfeResultMsg"});
    TRetInutNFe r;
    r.Leitor.SetArquivo(RetWS);
    r.LerXml();
    versao = r.versao;
    TpAmb = r.tpAmb;
    verAplic = r.verAplic;
    cStat = r.cStat;
    xMotivo = Msg = r.xMotivo;
    cUF = r.cUF;
    dhRecbto = r.dhRecbto;
    Protocolo = r.nProt;
    // Both codes produce the processed document and its file, but only 102 makes the method return
    // true.
    if (cStat == 102 || cStat == 563) {
        // The request and the answer each lose their XML declaration, which is allowed only at the
        // very start of a document; the one put in front serves the whole.
        XML_ProcInutNFe = std::string(kDeclaracaoUTF8) + "<ProcInutNFe versao=\"" + VersaoServico + "\" xmlns=\"" +
                          kNamespaceNFe + "\">" + semDeclaracao(DadosMsg) + semDeclaracao(RetWS) + "</ProcInutNFe>";
        TArquivosConfNFe &a = FPConfiguracoesNFe.Arquivos;
        std::string pasta = a.GetPathInu(a.SepararPorCNPJ ? CNPJ : std::string());
        if (!pasta.empty() && pasta.back() != '/') pasta += '/';
        // The name is set even when saving is off, so NomeArquivo alone does not prove that the
        // file exists.
        NomeArquivo = pasta + PrefixoArquivo() + "-procInutNFe.xml";
        if (a.Salvar) FPOwnerNFe.Gravar(NomeArquivo, XML_ProcInutNFe, {}, true);
    }
    return cStat == 102;
}

std::string TNFeInutilizacao::TextoLogRetorno() {
    return "Versão Layout: " + versao + " \r\nAmbiente: " + ambienteCodigo(TpAmb) + " \r\nVersão Aplicativo: " +
           verAplic + " \r\nStatus Código: " + std::to_string(cStat) + " \r\nStatus Descrição: " + xMotivo +
           " \r\nUF: " + CodigoParaUF(cUF) + " \r\nRecebimento: " + FormatarDataHoraLog(dhRecbto) + " \r\n";
}

// ---------------------------------------------------------------- event batch

TNFeEnvEvento::TNFeEnvEvento(TZARuNFe &owner, TEventoNFe &evento) : TNFeWebService(owner), evento_(evento) {}

// Resets the answer but not the events or idLote, which belong to the batch about to be sent.
void TNFeEnvEvento::Clear() {
    TNFeWebService::Clear();
    Status = TStatusZARuNFe::stNFeEvento;
    Layout = TLayOut::LayNFeEvento;
    ArqEnv = "ped-eve";
    ArqResp = "eve";
    cStat = 0;
    xMotivo.clear();
    cnpj_.clear();
    TpAmb = FPConfiguracoesNFe.WebServices.Ambiente;
    EventoRetorno = std::make_unique<TRetEventoNFe>();
}

void TNFeEnvEvento::DefinirURL() {
    Layout = TLayOut::LayNFeEvento;
    TdfeModeloDF modelo = FPConfiguracoesNFe.Geral.ModeloDF();
    std::string uf = FPConfiguracoesNFe.WebServices.UF();
    // The first event decides the model, state and environment for the whole batch, so events of
    // different states or models should not be mixed. A key starting with 43 and holding 65 at
    // positions 20 and 21 selects the NFC-e service of state 43. Without events the configured
    // values stand.
    if (evento_.Evento.Count() > 0) {
        const TInfEvento &ev = evento_.Evento.GetItem(0).InfEvento;
        cnpj_ = ev.CNPJ;
        ie_ = ev.detEvento.IE;
        TpAmb = ev.tpAmb;
        const std::string chave = SomenteNumeros(ev.chNFe);
        const std::string m = chave.size() >= 22 ? chave.substr(20, 2) : std::string();
        if (m == "55") modelo = TdfeModeloDF::moNFe;
        else if (m == "65") modelo = TdfeModeloDF::moNFCe;
        if (chave.size() >= 2) uf = CodigoParaUF(std::atoi(chave.substr(0, 2).c_str()));
    }
    LerServico(modelo, uf, TpAmb, VersaoDFToDbl(FPConfiguracoesNFe.Geral.VersaoDF));
}

// Builds the batch from a copy of the events, signs them one by one, validates the result and only
// then writes the identifiers back to the caller's events.
void TNFeEnvEvento::DefinirDadosMsg() {
    TEventoNFe lote;
    lote.idLote = idLote;
    lote.Versao = VersaoServico;
    TSchemaNFe schema = TSchemaNFe::schErro;
    for (int i = 0; i < evento_.Evento.Count(); ++i) {
        TInfEventoCollectionItem &novo = lote.Evento.New();
        novo.InfEvento.Assign(evento_.Evento.GetItem(i).InfEvento);
        // The environment chosen in DefinirURL replaces the event's own, so the content agrees
        // with the address. The identifier is emptied so that an old one is not carried into the
        // new batch.
        novo.InfEvento.tpAmb = TpAmb;
        novo.InfEvento.id.clear();
        schema = schemaDoEvento(novo.InfEvento.tpEvento);
    }
    AplicarOpcoesGerador(lote.Gerador.Opcoes);
    lote.Gerador.ArquivoFormatoXML.clear();
    lote.GerarXML();
    const std::string &gerado = lote.Gerador.ArquivoFormatoXML;
    // The generated text is split into the part before the first event and the events themselves;
    // the closing tag is added again after signing.
    const size_t ini = gerado.find("<evento ");
    const size_t fimLote = gerado.rfind("</envEvento>");
    const std::string cabeca = ini == std::string::npos ? gerado : gerado.substr(0, ini);
    std::string eventos = ini == std::string::npos || fimLote == std::string::npos
                              ? std::string()
                              : gerado.substr(ini, fimLote - ini);
    std::string assinados, declaracao;
    // Each signing call overwrites DadosMsg, so its result must be collected before the next one.
    // The 9 is the length of "</evento>", which keeps the end tag with its event.
    while (!eventos.empty()) {
        const size_t f = eventos.find("</evento>");
        if (f == std::string::npos) break;
        const std::string um = eventos.substr(0, f + 9);
        eventos = eventos.substr(f + 9);
        AssinarDadosMsg(um, "evento", "infEvento", "Falha ao assinar o Envio de Evento ");
        assinados += semDeclaracao(DadosMsg, &declaracao);
    }
    // Declarations were removed from the head and from each signed event, as only one may stand,
    // at the start. The first one found while signing is used.
    DadosMsg = declaracao + semDeclaracao(cabeca) + assinados + "</envEvento>";

    std::string msg;
    const std::string arqSchema = FPOwnerNFe.GerarNomeArqSchema(Layout, TZARuDFe::StrToVersaoSchema(VersaoServico));
    // An empty batch leaves schema at schErro, so it is refused here without running the
    // validator, and the message below explains why.
    const bool valido = schema != TSchemaNFe::schErro && FPOwnerNFe.SSL().Validar(DadosMsg, arqSchema, msg);
    if (!valido) {
        if (msg.empty() && schema == TSchemaNFe::schErro) msg = "Schema do Evento não foi definido";
        throw EZARuNFeException("Falha na validação da Mensagem do Evento: " + msg);
    }
    for (int i = 1; i <= lote.Evento.Count(); ++i) {
        // The whole batch has passed by now; this checks the detail of each event against the
        // schema for its type. elementoN counts from 1 and the collection from 0, hence i and i -
        // 1.
        const std::string det = elementoN(DadosMsg, "detEvento", i);
        const size_t abre = det.find('>');
        // Cuts off the start tag and the 12 characters of "</detEvento>". The tag is then
        // rewritten with version and namespace, because the fragment is validated as a document of
        // its own.
        const std::string conteudo = det.substr(abre + 1, det.size() - abre - 1 - 12);
        const std::string detalhe = "<detEvento versao=\"" + VersaoServico + "\" xmlns=\"" + kNamespaceNFe + "\">" +
                                    conteudo + "</detEvento>";
        const TSchemaNFe s = schemaDoEvento(lote.Evento.GetItem(i - 1).InfEvento.tpEvento);
        std::string erro;
        if (!FPOwnerNFe.SSL().Validar(
                detalhe, FPOwnerNFe.GerarNomeArqSchemaEvento(s, TZARuDFe::StrToVersaoSchema(VersaoServico)), erro))
            throw EZARuNFeException("Falha na validação dos dados do Evento: " + erro);
    }
    // Reached only if all validations passed. TratarResposta needs these identifiers to name the
    // files.
    for (int i = 0; i < evento_.Evento.Count() && i < lote.Evento.Count(); ++i)
        evento_.Evento.GetItem(i).InfEvento.id = lote.Evento.GetItem(i).InfEvento.id;
}

bool TNFeEnvEvento::TratarResposta() {
    evento_.idLote = idLote;
    LerRespostaDe({"nfeRecepcaoEventoResult", "nfeRecepcaoEventoNFResult", "nfeResultMsg"});
    TRetEventoNFe &r = *EventoRetorno;
    r.Leitor.SetArquivo(RetWS);
    r.LerXml();
    cStat = r.cStat;
    xMotivo = Msg = r.xMotivo;
    TpAmb = r.tpAmb;
    // Any other status ends the handling before the single events are looked at, so they keep
    // their previous results.
    if (cStat != 128) return false;
    const std::string v = FPOwnerNFe.LerVersaoDeParams(TLayOut::LayNFeEvento);
    for (int i = 0; i < evento_.Evento.Count(); ++i) {
        TInfEventoCollectionItem &ev = evento_.Evento.GetItem(i);
        int j = -1;
        // Events are paired with answers by access key, not by position, and the first answer with
        // that key is taken. An event without an answer is skipped.
        for (int k = 0; k < r.retEvento.Count() && j < 0; ++k)
            if (SomenteNumeros(r.retEvento.GetItem(k).RetInfEvento.chNFe) == SomenteNumeros(ev.InfEvento.chNFe)) j = k;
        if (j < 0) continue;
        TRetInfEvento &item = r.retEvento.GetItem(j).RetInfEvento;
        TRetInfEvento &parte = ev.RetInfEvento;
        // The outcome is copied before the status is tested, so a refused event also shows its
        // code and reason.
        parte.tpAmb = item.tpAmb;
        parte.nProt = item.nProt;
        parte.dhRegEvento = item.dhRegEvento;
        parte.cStat = item.cStat;
        parte.xMotivo = item.xMotivo;
        // Only these three statuses lead to a processed document. For the others the XML is
        // emptied on both sides, so that no earlier document is mistaken for the current result.
        if (item.cStat != 135 && item.cStat != 136 && item.cStat != 155) {
            parte.XML.clear();
            item.XML.clear();
            continue;
        }
        // The signature is put together from the i-th event of the request, while the answer part
        // uses j. If the second event sent is answered first, i is 1 and j is 0: the second
        // infEvento of DadosMsg is joined to the first of RetWS.
        const std::string assinatura = elementoN(DadosMsg, "SignedInfo", i + 1) +
                                       elementoN(DadosMsg, "SignatureValue", i + 1) +
                                       elementoN(DadosMsg, "KeyInfo", i + 1);
        const std::string proc = "<procEventoNFe versao=\"" + v + "\" xmlns=\"" + kNamespaceNFe + "\"><evento versao=\"" +
                                 v + "\">" + elementoN(DadosMsg, "infEvento", i + 1) + "<Signature xmlns=\"" +
                                 kNamespaceXMLDSig + "\">" + assinatura + "</Signature></evento><retEvento versao=\"" +
                                 v + "\">" + elementoN(RetWS, "infEvento", j + 1) + "</retEvento></procEventoNFe>";
        if (FPConfiguracoesNFe.Arquivos.Salvar) {
            std::string pasta = FPConfiguracoesNFe.Arquivos.GetPathEvento(evento_.Evento.GetItem(0).InfEvento.tpEvento,
                                                                          ev.InfEvento.CNPJ, ev.InfEvento.detEvento.IE);
            if (!pasta.empty() && pasta.back() != '/') pasta += '/';
            // Keeping only the digits drops the "ID" prefix from the file name.
            const std::string nome = pasta + SomenteNumeros(ev.InfEvento.id) + "-procEventoNFe.xml";
            FPOwnerNFe.Gravar(nome, proc, {}, true);
            item.NomeArquivo = parte.NomeArquivo = nome;
        }
        // Kept as built: decoding its entities would break the XML of a text holding "&" or "<".
        item.XML = parte.XML = ComDeclaracaoXML(proc);
    }
    // True means the batch was processed, not that its events were accepted; callers must read the
    // cStat of each event.
    return true;
}

std::string TNFeEnvEvento::TextoLogRetorno() {
    const TRetEventoNFe &r = *EventoRetorno;
    std::string t = "Versão Layout: " + r.versao + " \r\nAmbiente: " + ambienteCodigo(r.tpAmb) +
                    " \r\nVersão Aplicativo: " + r.verAplic + " \r\nStatus Código: " + std::to_string(r.cStat) +
                    " \r\nStatus Descrição: " + r.xMotivo + " \r\n";
    // The receipt line shows the date of the first answered event only, and is left out when none
    // came back.
    if (r.retEvento.Count() > 0)
        t += "Recebimento: " + FormatarDataHoraLog(r.retEvento.GetItem(0).RetInfEvento.dhRegEvento) + " \r\n";
    return t;
}

// ---------------------------------------------------------------- the container

TWebServicesNFe::TWebServicesNFe(TZARuNFe &owner)
    : ZARuNFe(owner), StatusServico(owner), Enviar(owner, owner.NotasFiscais), Retorno(owner, owner.NotasFiscais),
      Consulta(owner, owner.NotasFiscais), Inutilizacao(owner), EnvEvento(owner, owner.EventoNFe) {}

void TWebServicesNFe::LimparEnvio() {
    Enviar.Clear();
    Retorno.Clear();
}

// Sends the loaded notes and, where needed, queries the receipt. Clearing comes first, as doing it
// after the assignments could wipe the new lot.
bool TWebServicesNFe::Envia(const std::string &lote, bool sincrono, bool zipado) {
    LimparEnvio();
    Enviar.SetLote(lote);
    Enviar.Sincrono = sincrono;
    Enviar.Zipado = zipado;
    if (!Enviar.Executar()) ZARuNFe.GerarException(Enviar.Msg);
    // A synchronous send is finished here unless it returned a receipt with status 103. So 104
    // ends the call, while 103 with a receipt goes on to the query below, as an asynchronous send
    // does.
    if (Enviar.Sincrono && (Enviar.Recibo().empty() || Enviar.cStat != 103)) return true;
    Retorno.SetRecibo(Enviar.Recibo());
    if (!Retorno.Executar()) ZARuNFe.GerarException(Retorno.Msg);
    return true;
}

void TWebServicesNFe::Inutiliza(const std::string &cnpj, const std::string &justificativa, int ano, int modelo,
                                int serie, int numeroInicial, int numeroFinal) {
    const std::string digitos = SomenteNumeros(cnpj);
    // Checked before any field is set, so a bad number leaves the previous parameters as they
    // were. The error is logged first because the service, which has not started, will not do it.
    if (!CNPJouCPFValido(digitos)) {
        const std::string msg = "CNPJ: " + digitos + ", inválido.";
        bool tratado = false;
        ZARuNFe.FazerLog("ERRO: " + msg, tratado);
        throw EZARuNFeException(msg);
    }
    Inutilizacao.CNPJ = digitos;
    Inutilizacao.Modelo = modelo;
    Inutilizacao.Serie = serie;
    Inutilizacao.Ano = ano;
    Inutilizacao.NumeroInicial = numeroInicial;
    Inutilizacao.NumeroFinal = numeroFinal;
    Inutilizacao.SetJustificativa(justificativa);
    if (!Inutilizacao.Executar()) ZARuNFe.GerarException(Inutilizacao.Msg);
}

// An invalid key throws from SetNFeChave, whereas a refused query is handed back as the result of
// Executar. The key remains set for later runs.
bool TWebServicesNFe::ConsultarChave(const std::string &chave, bool extrairEventos) {
    Consulta.SetNFeChave(chave);
    Consulta.ExtrairEventos = extrairEventos;
    return Consulta.Executar();
}

// The result is returned as it is, without raising an exception from Msg as Envia and Inutiliza
// do, so the caller must test it.
bool TWebServicesNFe::EnviarLoteEvento(std::int64_t idLote) {
    EnvEvento.idLote = idLote;
    return EnvEvento.Executar();
}
