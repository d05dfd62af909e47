/*
 * Runs the engine's operations on notes and events and holds the rules behind them: service
 * lookup, schema names, QR code and contingency key. Enviar signs and validates the loaded notes
 * before the web services receive the batch. Events are completed from the loaded notes and then
 * sent, and correction letters travel the same way through a temporary exchange of event lists.
 * The engine and its print component point to each other, and SetDANFE changes both ends together.
 * Many steps depend on the current settings, so model, version and emission type must be set
 * before an operation starts.
 */
#include "fiscal_engine/nfe/zaru_nfe.h"

#include "fiscal_engine/webservices/nfe_webservices.h"

#include "fiscal_model/fiscal_utils.h"

#include <openssl/sha.h>

#include <cstdio>

namespace {

// Writes two characters per byte, high half first: byte 7A gives "7A" or "7a". The loop variable
// is unsigned because a negative char would give an index outside the digit table.
std::string hexadecimal(const std::string &bytes, bool minusculas) {
    static const char *kMai = "0123456789ABCDEF", *kMin = "0123456789abcdef";
    const char *d = minusculas ? kMin : kMai;
    std::string r;
    r.reserve(bytes.size() * 2);
    for (unsigned char c : bytes) {
        r += d[c >> 4];
        r += d[c & 15];
    }
    return r;
}

// Returns 40 upper-case characters for the 20 bytes of the hash.
std::string sha1Hex(const std::string &texto) {
    unsigned char h[SHA_DIGEST_LENGTH];
    SHA1(reinterpret_cast<const unsigned char *>(texto.data()), texto.size(), h);
    return hexadecimal(std::string(reinterpret_cast<const char *>(h), sizeof h), false);
}

long long inteiroOuZero(const std::string &texto) {
    const std::string t = Aparar(texto);
    // Eighteen digits always fit in a long long, so stoll cannot overflow. "000001" gives 1;
    // empty, longer or non-numeric text gives 0.
    if (t.empty() || t.size() > 18 || !ApenasDigitos(t)) return 0;
    return std::stoll(t);
}

} // namespace

// Detaches from the engine so that it does not keep a pointer to a destroyed component.
TZARuDFeDANFeReport::~TZARuDFeDANFeReport() {
    if (motor_) motor_->SetDANFE(nullptr);
}

namespace {
[[noreturn]] void naoImplementado(const char *operacao, const TZARuDFeDANFeReport &c) {
    throw EZARuNFeException(std::string(operacao) + " não implementado em: " + c.NomeClasse());
}
} // namespace

// These base versions only throw, naming the operation and the class; a report that supports one
// of them overrides it.
void TZARuDFeDANFeReport::ImprimirDANFEPDF(std::string &, NotaFiscal *) { naoImplementado("ImprimirDANFEPDF", *this); }
void TZARuDFeDANFeReport::ImprimirDANFEResumidoPDF(std::string &, NotaFiscal *) {
    naoImplementado("ImprimirDANFEResumidoPDF", *this);
}
void TZARuDFeDANFeReport::ImprimirEVENTOPDF(std::string &, NotaFiscal *) { naoImplementado("ImprimirEVENTOPDF", *this); }
void TZARuDFeDANFeReport::ImprimirINUTILIZACAO(NotaFiscal *) { naoImplementado("ImprimirINUTILIZACAO", *this); }
void TZARuDFeDANFeReport::ImprimirINUTILIZACAOPDF(NotaFiscal *) { naoImplementado("ImprimirINUTILIZACAOPDF", *this); }
void TZARuDFeDANFeReport::ImprimirINUTILIZACAOPDF(std::string &, NotaFiscal *) {
    naoImplementado("ImprimirINUTILIZACAOPDF", *this);
}

// The function passed to the base creates the settings as TConfiguracoesNFe, which is what makes
// the static_cast of ConfiguracoesDFe valid.
TZARuNFe::TZARuNFe()
    : TZARuDFe([](TZARuDFe *m) { return std::make_unique<TConfiguracoesNFe>(m); }),
      Configuracoes(static_cast<TConfiguracoesNFe &>(ConfiguracoesDFe())) {
    SSL().NameSpaceURI = GetNameSpaceURI();
    webServices_ = std::make_unique<TWebServicesNFe>(*this);
}

// Clears the component's pointer back to this engine; otherwise the component's destructor would
// later call an engine that no longer exists.
TZARuNFe::~TZARuNFe() { SetDANFE(nullptr); }

TWebServices &TZARuNFe::WebServices() {
    if (!webServices_) throw EZARuDFeException("Serviços web da SEFAZ não configurados neste componente.");
    return *webServices_;
}

TWebServicesNFe &TZARuNFe::WebServicesNFe() {
    // dynamic_cast also yields null for a null pointer, so one test covers both missing services
    // and services of another type.
    auto *ws = dynamic_cast<TWebServicesNFe *>(webServices_.get());
    if (!ws) throw EZARuDFeException("Serviços web da SEFAZ não configurados neste componente.");
    return *ws;
}

// The new value is stored before the callback, so a handler reading the status sees it. Setting
// the same value again raises no event.
void TZARuNFe::SetStatus(TStatusZARuNFe valor) {
    if (valor == status_) return;
    status_ = valor;
    if (OnStatusChange) OnStatusChange();
}

// Keeps the link one to one: the previous component forgets this engine, and a component attached
// elsewhere is first taken from its other engine. Neither component is deleted, so ownership stays
// with the caller.
void TZARuNFe::SetDANFE(TZARuDFeDANFeReport *danfe) {
    if (danfe == danfe_) return;
    if (danfe_ && danfe_->motor_ == this) danfe_->motor_ = nullptr;
    if (danfe && danfe->motor_ && danfe->motor_ != this) danfe->motor_->danfe_ = nullptr;
    danfe_ = danfe;
    if (danfe) danfe->motor_ = this;
}

std::string TZARuNFe::GetNomeModeloDFe() const { return ModeloDFToPrefixo(Configuracoes.Geral.ModeloDF()); }

// ---------------------------------------------------------------- operations

bool TZARuNFe::Enviar(const std::string &lote, bool imprimir, bool sincrono, bool zipado) {
    // Clears the results of an earlier send before the checks, so they are not left behind when
    // this call stops with an error.
    if (webServices_) webServices_->LimparEnvio();
    if (NotasFiscais.Count() <= 0) GerarException("ERRO: Nenhuma NF-e adicionada ao Lote");
    if (NotasFiscais.Count() > 50)
        GerarException("ERRO: Conjunto de NF-e transmitidas (máximo de 50 NF-e) excedido. Quantidade atual: " +
                       std::to_string(NotasFiscais.Count()));
    // The whole list is signed before the first note is validated, because Validar prefers the
    // signed text. An exception in either step means nothing is sent.
    NotasFiscais.Assinar();
    NotasFiscais.Validar();
    const bool ok = WebServices().Envia(lote, sincrono, zipado);
    // Confirmation is tested note by note, so confirmed notes are printed even when the batch
    // result is false.
    if (imprimir && danfe_)
        for (int i = 0; i < NotasFiscais.Count(); ++i)
            if (NotasFiscais.Items(i).Confirmada()) NotasFiscais.Items(i).Imprimir();
    return ok;
}

bool TZARuNFe::Enviar(const std::string &lote, TdfeModeloDF modelo, TZARuDFeDANFeReport *danfe, bool imprimir,
                      bool sincrono, bool zipado) {
    // The model and the component stay set after the call; a null danfe detaches the current one.
    Configuracoes.Geral.SetModeloDF(modelo);
    SetDANFE(danfe);
    return Enviar(lote, imprimir, sincrono, zipado);
}

bool TZARuNFe::Consultar(const std::string &chave, bool extrairEventos) {
    if (NotasFiscais.Count() == 0 && chave.empty())
        GerarException("ERRO: Nenhuma Nota Fiscal Eletrônica ou Chave Informada!");
    // A given key replaces the loaded notes: the list is emptied and only that key is queried.
    // Without a key, each loaded note is queried by its own Id digits.
    if (!chave.empty()) {
        NotasFiscais.Clear();
        WebServices().ConsultarChave(chave, extrairEventos);
    } else {
        for (int i = 0; i < NotasFiscais.Count(); ++i) WebServices().ConsultarChave(NotasFiscais.Items(i).NumID(), extrairEventos);
    }
    return true;
}

// Fills in what the events lack from the loaded notes and sends the batch. A refused batch is
// reported as an exception with the service's message. Completed fields stay in the event objects
// after the call.
bool TZARuNFe::EnviarEvento(std::int64_t idLote) {
    const int n = EventoNFe.Evento.Count();
    if (n <= 0) GerarException("ERRO: Nenhum Evento adicionado ao Lote");
    if (n > 20)
        GerarException("ERRO: Conjunto de Eventos transmitidos (máximo de 20) excedido. Quantidade atual: " +
                       std::to_string(n));
    EventoNFe.idLote = idLote;
    for (int i = 0; i < n; ++i) {
        TInfEvento &ev = EventoNFe.Evento.GetItem(i).InfEvento;
        if (ev.nSeqEvento == 0) ev.nSeqEvento = 1;
        ev.tpAmb = Configuracoes.WebServices.Ambiente;
        // Without loaded notes there is nothing to complete from, so the event goes out with the
        // caller's values.
        if (NotasFiscais.Count() <= 0) continue;
        const std::string chave = SomenteNumeros(ev.chNFe);
        NotaFiscal *nota = nullptr;
        // An event without a key belongs to the first note. With a key, digits are compared with
        // digits, so punctuation in the event's key does not prevent a match.
        if (chave.empty()) {
            nota = &NotasFiscais.Items(0);
        } else {
            for (int j = 0; j < NotasFiscais.Count() && !nota; ++j)
                if (NotasFiscais.Items(j).NumID() == chave) nota = &NotasFiscais.Items(j);
            // GerarException must not return here, because nota is used right after this block.
            if (!nota) GerarException("Não existe NFe com a chave [" + chave + "] carregada");
        }
        // Only empty fields are filled; values given by the caller are kept.
        if (ev.CNPJ.empty()) ev.CNPJ = nota->NFe.Emit.CNPJCPF;
        if (ev.chNFe.empty()) ev.chNFe = nota->NumID();
        // The protocol number is taken from the note first. Only if that is empty is the key
        // queried, which needs chNFe already filled in above.
        if (ev.tpEvento == TdfeTpEvento::teCancelamento && ev.detEvento.nProt.empty()) {
            ev.detEvento.nProt = nota->NFe.procNFe.nProt;
            if (ev.detEvento.nProt.empty()) {
                WebServices().ConsultarChave(ev.chNFe, false);
                ev.detEvento.nProt = WebServices().ProtocoloConsulta();
            }
        }
    }
    const bool ok = WebServices().EnviarLoteEvento(idLote);
    if (!ok) GerarException(WebServices().MsgEvento());
    return ok;
}

bool TZARuNFe::EnviarCartaCorrecao(std::int64_t idLote) {
    TInfEventoCollection &cartas = CartaCorrecao.CCe.Evento;
    if (cartas.Count() <= 0) GerarException("ERRO: Nenhuma Carta de Correção adicionada ao Lote");
    for (int i = 0; i < cartas.Count(); ++i) {
        TInfEvento &ev = cartas.GetItem(i).InfEvento;
        // i + 1 numbers the events from 1 in the message.
        if (ev.tpEvento != TdfeTpEvento::teCCe)
            GerarException("ERRO: O evento " + std::to_string(i + 1) + " do lote não é uma Carta de Correção");
    }
    // The batch goes out through the engine's own event model; the program's pending events are
    // put back afterwards, also when the send fails.
    struct Troca {
        // Holds references to both models. The constructor swaps their contents and the destructor
        // swaps them back, so the object must live until EnviarEvento has finished.
        TEventoNFe &a, &b;
        Troca(TEventoNFe &x, TEventoNFe &y) : a(x), b(y) { trocar(); }
        ~Troca() { trocar(); }
        void trocar() {
            std::swap(a.Evento, b.Evento);
            std::swap(a.idLote, b.idLote);
            std::swap(a.Versao, b.Versao);
        }
    } troca(EventoNFe, CartaCorrecao.CCe);
    // The fields EnviarEvento completes, and the batch number, return to CartaCorrecao.CCe with
    // the swap.
    return EnviarEvento(idLote);
}

void TZARuNFe::ImprimirEvento() {
    if (!danfe_) GerarException("Componente DANFE não associado.");
    danfe_->ImprimirEVENTO();
}

void TZARuNFe::EnviarEmail(const std::string &para, const std::string &assunto, const std::vector<std::string> &mensagem,
                           const std::vector<std::string> &cc, const std::vector<std::string> &anexos,
                           const std::string *stream, const std::string &nomeStream,
                           const std::vector<std::string> &replyTo, const std::vector<std::string> &cco) {
    SetStatus(TStatusZARuNFe::stNFeEmail);
    try {
        TZARuDFe::EnviarEmail(para, assunto, mensagem, cc, anexos, stream, nomeStream, replyTo, cco);
    } catch (...) {
        // The status returns to idle before the exception is passed on; otherwise a failed mail
        // would leave the engine marked as sending.
        SetStatus(TStatusZARuNFe::stIdle);
        throw;
    }
    SetStatus(TStatusZARuNFe::stIdle);
}

// ---------------------------------------------------------------- rules

bool TZARuNFe::EhAutorizacao(TdfeVersaoDF versao, TdfeModeloDF modelo, int ufCodigo) {
    // NFC-e 3.10 depends on the state: code 35 gives true, code 13 gives false. All other cases
    // depend on the version alone, so NFC-e 4.00 is true for code 13 as well. Validar chooses its
    // layout from this result.
    if (modelo == TdfeModeloDF::moNFCe && versao == TdfeVersaoDF::ve310) return ufCodigo != 13;
    return versao >= TdfeVersaoDF::ve310;
}

// Decides which notes Enviar prints. CstatProcessado forwards to this list, so a code added here
// changes both answers.
bool TZARuNFe::CstatConfirmada(int c) { return c == 100 || c == 110 || c == 150 || c == 301 || c == 302 || c == 303; }
bool TZARuNFe::CstatProcessado(int c) { return CstatConfirmada(c); }
bool TZARuNFe::CstatCancelada(int c) { return c == 101 || c == 135 || c == 151 || c == 155; }

void TZARuNFe::LerServicoDeParams(TLayOut layout, double &versao, std::string &url, std::string &servicoWSDL,
                                  std::string &soapAction) {
    std::string uf = Configuracoes.WebServices.UF();
    // The two SVC emission types look up the service under the contingency service's name instead
    // of the state's.
    if (Configuracoes.Geral.FormaEmissao == TdfeTipoEmissao::teSVCAN) uf = "SVC-AN";
    else if (Configuracoes.Geral.FormaEmissao == TdfeTipoEmissao::teSVCRS) uf = "SVC-RS";
    // versao goes in as the configured version and is a reference argument. The text outputs are
    // emptied so that no value from an earlier lookup remains.
    versao = VersaoDFToDbl(Configuracoes.Geral.VersaoDF);
    url.clear();
    servicoWSDL.clear();
    soapAction.clear();
    TZARuDFe::LerServicoDeParams(GetNomeModeloDFe(), uf, Configuracoes.WebServices.Ambiente, LayOutToServico(layout),
                                 versao, url, servicoWSDL, soapAction);
}

std::string TZARuNFe::LerVersaoDeParams(TLayOut layout) {
    return VersaoComPonto(TZARuDFe::LerVersaoDeParams(GetNomeModeloDFe(), Configuracoes.WebServices.UF(),
                                                      Configuracoes.WebServices.Ambiente, LayOutToServico(layout),
                                                      VersaoDFToDbl(Configuracoes.Geral.VersaoDF)));
}

// Returns an empty string for an unknown service or a layout without a schema, rather than
// throwing.
std::string TZARuNFe::SchemaDoServico(const std::string &servico) const {
    bool ok = false;
    const TLayOut layout = ServicoToLayOut(ok, servico);
    if (!ok) return {};
    const TSchemaNFe schema = LayOutToSchema(layout);
    return schema == TSchemaNFe::schErro ? std::string() : SchemaNFeToStr(schema);
}

std::string TZARuNFe::GerarNomeArqSchema(TLayOut layout, double versao) {
    const TSchemaNFe schema = LayOutToSchema(layout);
    if (schema == TSchemaNFe::schErro) return {};
    return ObterVersaoSchemaDisponivel(SchemaNFeToStr(schema), versao);
}

// Builds the path from folder, event schema and version; the EPEC schema also has the document
// model's name before "_v". Version 0 gives an empty name.
std::string TZARuNFe::GerarNomeArqSchemaEvento(TSchemaNFe schemaEvento, double versao) {
    if (versao == 0) return {};
    return Configuracoes.Arquivos.PathSchemas() + SchemaEventoToStr(schemaEvento) +
           (schemaEvento == TSchemaNFe::schEnvEPEC ? GetNomeModeloDFe() : std::string()) + "_v" + VersaoComPonto(versao) +
           ".xsd";
}

// From XML version 4.00 the QR version is at least 100: a setting of 000 becomes 100, and 200
// stays. For older XML it is 000 whatever the setting. The comparison relies on the order of the
// enum values.
TdfeVersaoQrCode TZARuNFe::AjustarVersaoQRCode(TdfeVersaoQrCode versaoQRCode, TdfeVersaoDF versaoXML) {
    if (versaoXML >= TdfeVersaoDF::ve400) return std::max(versaoQRCode, TdfeVersaoQrCode::veqr100);
    return TdfeVersaoQrCode::veqr000;
}

std::string TZARuNFe::GetURLConsultaNFCe(int cUF, TdfeTipoAmbiente ambiente, double versao) {
    bool ok = false;
    const TdfeVersaoQrCode q = AjustarVersaoQRCode(Configuracoes.Geral.VersaoQRCode, DblToVersaoDF(ok, versao));
    return LerURLDeParams("NFCe", CodigoUFToSiglaUF(cUF), ambiente, "URL-ConsultaNFCe", VersaoQrCodeToDbl(q));
}

// Builds the parameters p and the token id i, hashes them with the token and appends the hash to
// the configured address. The note must be signed first, because digestValue comes from its
// signature.
std::string TZARuNFe::GetURLQRCode(int cUF, TdfeTipoAmbiente ambiente, const std::string &chaveNFe,
                                   const std::string &destinatario, TDataHora dataHoraEmissao, Currency valorTotalNF,
                                   Currency valorTotalICMS, const std::string &digestValue, double versao) {
    bool ok = false;
    const TdfeVersaoQrCode q = AjustarVersaoQRCode(Configuracoes.Geral.VersaoQRCode, DblToVersaoDF(ok, versao));
    // The token is the issuer's secret from the settings: without it no valid QR code exists.
    const std::string &csc = Configuracoes.Geral.CSC();
    if (csc.empty())
        throw EZARuNFeException("CSC (token) da NFC-e não informado nas configurações: a NFC-e não pode ser emitida sem ele.");
    const std::string base =
        LerURLDeParams("NFCe", CodigoUFToSiglaUF(cUF), ambiente, "URL-QRCode", VersaoQrCodeToDbl(q));
    const std::string k = SomenteNumeros(chaveNFe);
    const std::string d = Aparar(destinatario);
    // The letter case matters beyond appearance: the hexadecimal text is part of what is hashed
    // below.
    const bool minusculas = cUF == 35 || cUF == 41 || cUF == 50;
    // Converts the characters of the DigestValue text, not the bytes its Base64 stands for: the
    // letter "a" becomes 61.
    const std::string digestHex = hexadecimal(digestValue, minusculas);
    const long long idToken = inteiroOuZero(Configuracoes.Geral.IdCSC());
    const std::string amb = ambiente == TdfeTipoAmbiente::taProducao ? "1" : "2";
    std::string p, i;
    if (q < TdfeVersaoQrCode::veqr200) {
        char b[16];
        // The older format pads the token id to six digits, so 1 is written "000001"; the newer
        // one writes "1".
        std::snprintf(b, sizeof b, "%06lld", idToken);
        i = b;
        // Names, order and decimals all enter the hash, so any change here changes the resulting
        // code.
        p = "chNFe=" + k + "&nVersao=100&tpAmb=" + amb + (d.empty() ? std::string() : "&cDest=" + d) +
            "&dhEmi=" + hexadecimal(DataHoraISOComFusoCodigoUF(cUF, dataHoraEmissao), minusculas) +
            "&vNF=" + valorTotalNF.toPlain(2) + "&vICMS=" + valorTotalICMS.toPlain(2) + "&digVal=" + digestHex +
            "&cIdToken=";
    } else {
        i = std::to_string(idToken);
        p = k + "|2|" + amb + "|";
        // The length test keeps index 34 readable. A '9' there adds day, total and digest: day 5
        // with a total of 10.00 adds "05|10.00|", the digest and "|".
        if (k.size() >= 35 && k[34] == '9') {
            int ano, mes, dia;
            dataHoraEmissao.DecodificarData(ano, mes, dia);
            char b[8];
            std::snprintf(b, sizeof b, "%02d", dia);
            p += std::string(b) + "|" + valorTotalNF.toPlain(2) + "|" + digestHex + "|";
        }
    }
    // The token is joined at the end for hashing only; it does not appear in the returned address.
    const std::string h = sha1Hex(p + i + csc);
    if (q < TdfeVersaoQrCode::veqr200)
        return base + (base.find('?') != std::string::npos ? "&" : "?") + p + i + "&cHashQRCode=" + h;
    // An address that already contains "?p=" does not get it a second time.
    return base + (base.find("?p=") != std::string::npos ? "" : "?p=") + p + i + "|" + h;
}

// Builds a string of digits by position, so each part must keep its width: region, emission type,
// recipient, total, two tax flags and day, followed by a check digit.
std::string TZARuNFe::GerarChaveContingencia(const dfeNFe::TNFe &nfe) {
    std::string c;
    const bool exterior = nfe.Dest.EnderDest.UF == "EX";
    if (exterior) c = "99";
    else {
        // The first two digits of the municipality code give the state, so 3550308 gives "35".
        // Outgoing notes use the recipient's municipality, others the issuer's.
        const int mun = nfe.Ide.tpNF == TdfeTipoNFe::tnSaida ? nfe.Dest.EnderDest.cMun : nfe.Emit.EnderEmit.cMun;
        c = PreencherEsquerda(std::to_string(mun), 7).substr(0, 2);
    }
    const TdfeTipoEmissao t = nfe.Ide.tpEmis;
    const bool contingencia = t == TdfeTipoEmissao::teContingencia || t == TdfeTipoEmissao::teFSDA ||
                              t == TdfeTipoEmissao::teSVCAN || t == TdfeTipoEmissao::teSVCRS;
    // Emission types outside the four listed above are written as "0".
    c += contingencia ? TipoEmissaoToStr(t) : "0";
    c += exterior ? std::string(14, '0') : PreencherEsquerda(SomenteNumeros(nfe.Dest.CNPJCPF), 14);
    // Cents, halves to even.
    const std::int64_t raw = nfe.Total.ICMSTot.vNF.raw();
    std::int64_t centavos = raw / 100;
    const std::int64_t resto = raw % 100;
    // With four decimals in raw, 1234550 gives 12345 cents and a rest of 50; 12345 is odd, so it
    // becomes 12346. 1234650 stays at 12346.
    if (resto > 50 || (resto == 50 && centavos % 2 != 0)) ++centavos;
    const std::string v = std::to_string(centavos);
    // Fourteen digits with zeros on the left: 12346 becomes "00000000012346". A longer value keeps
    // its last fourteen digits.
    c += v.size() > 14 ? v.substr(v.size() - 14) : std::string(14 - v.size(), '0') + v;
    // Each flag is "1" when the tax total is not zero and "2" when it is.
    c += nfe.Total.ICMSTot.vICMS.raw() != 0 ? "1" : "2";
    c += nfe.Total.ICMSTot.vST.raw() != 0 ? "1" : "2";
    int ano, mes, dia;
    nfe.Ide.dEmi.DecodificarData(ano, mes, dia);
    char b[8];
    std::snprintf(b, sizeof b, "%02d", dia);
    c += b;
    // The check digit covers everything before it, so it has to be computed last.
    return c + std::to_string(Modulo11(c));
}
