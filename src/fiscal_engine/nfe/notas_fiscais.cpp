/*
 * Keeps a note in step between its document model, its XML text and its signed XML. Generating
 * writes the model to text, loading reads text into the model, and signing generates the text
 * again before it signs, so the model decides what is signed. SetXMLOriginal is where a generated
 * or loaded text replaces both stored texts. Settings, certificate, storage, printing and mail are
 * reached through the engine, which must outlive its notes. The collection owns the notes by
 * pointer, so a reference from Add stays valid while the list grows, until Clear.
 */
#include "fiscal_engine/nfe/notas_fiscais.h"

#include "fiscal_engine/nfe/formatacao_dfe.h"
#include "fiscal_engine/nfe/zaru_nfe.h"
#include "fiscal_model/cp1252.h"
#include "fiscal_model/fiscal_utils.h"

#include <QFile>
#include <QFileInfo>

namespace {

// The tag is searched without its closing bracket because a signature element normally carries an
// xmlns attribute.
bool temAssinatura(const std::string &xml) { return MaiusculasAscii(xml).find("<SIGNATURE") != std::string::npos; }

// The XML text in UTF-8 with the UTF-8 declaration. A text declaring UTF-8 stays as it is; one
// declaring another encoding is read as Windows-1252; one without a declaration is taken as UTF-8
// when it is valid UTF-8.
std::string comoUTF8(const std::string &texto) {
    if (DeclaraUTF8(texto)) return texto;
    std::string corpo = texto;
    bool outraCodificacao = false;
    // rfind at position 0 is a starts-with test: a declaration further into the text is not
    // removed here.
    if (corpo.rfind("<?xml", 0) == 0) {
        const size_t fim = corpo.find("?>");
        if (fim != std::string::npos) {
            corpo.erase(0, fim + 2);
            outraCodificacao = true;
        }
    }
    // A removed declaration forces the conversion even when the bytes would pass as UTF-8. Byte
    // E9, "é" in Windows-1252, becomes C3 A9.
    if (outraCodificacao || !Utf8Valido(corpo)) corpo = Cp1252ParaUtf8(corpo);
    return kDeclaracaoUTF8 + corpo;
}

// The opening tag is matched together with its bracket, so an element written with attributes is
// not found.
std::string valorDe(const std::string &xml, const std::string &tag) {
    return Aparar(TextoEntre(xml, "<" + tag + ">", "</" + tag + ">"));
}

} // namespace

// Copies the settings as they are when the note is created; changing model, version, environment
// or emission type later does not reach notes already in the list.
NotaFiscal::NotaFiscal(TZARuNFe &motor) : motor_(motor) {
    const TConfiguracoesNFe &c = motor.Configuracoes;
    NFe.Ide.modelo = c.Geral.ModeloDFCodigo();
    NFe.infNFe.SetVersao(VersaoDFToDbl(c.Geral.VersaoDF));
    NFe.Ide.tpNF = TdfeTipoNFe::tnSaida;
    NFe.Ide.indPag = TdfeIndicadorPagamento::ipVista;
    NFe.Ide.verProc = "ZARuNFe";
    NFe.Ide.tpAmb = c.WebServices.Ambiente;
    NFe.Ide.tpEmis = c.Geral.FormaEmissao;
    if (motor.DANFE()) NFe.Ide.tpImp = motor.DANFE()->TipoDANFE();
    NFe.Emit.EnderEmit.xPais = "BRASIL";
    NFe.Emit.EnderEmit.cPais = 1058;
    NFe.Emit.EnderEmit.nro = "SEM NUMERO";
    NFe.Dest.EnderDest.xPais = "BRASIL";
    NFe.Dest.EnderDest.cPais = 1058;
}

// Replaces both stored texts. When the new text has no signature the signed copy is emptied, so an
// outdated one cannot be returned and XMLAssinado signs again.
void NotaFiscal::SetXMLOriginal(const std::string &texto) {
    xmlOriginal_ = comoUTF8(texto);
    xmlAssinado_ = temAssinatura(xmlOriginal_) ? xmlOriginal_ : std::string();
}

// Returns a reference to the member, so its content changes with the next GerarXML, LerXML or
// Assinar.
const std::string &NotaFiscal::XMLAssinado() {
    if (xmlAssinado_.empty()) Assinar();
    return xmlAssinado_;
}

std::string NotaFiscal::NumID() const { return SomenteNumeros(NFe.infNFe.ID); }
bool NotaFiscal::Confirmada() const { return TZARuNFe::CstatConfirmada(cStat()); }
bool NotaFiscal::Processada() const { return TZARuNFe::CstatProcessado(cStat()); }

// Runs before each generation, so a setting changed between two calls of GerarXML takes effect on
// the second.
void NotaFiscal::configurarWriter() {
    TConfiguracoesNFe &c = motor_.Configuracoes;
    TGeradorOpcoes &g = Writer.Gerador.Opcoes;
    g.FormatoAlerta = c.Geral.FormatoAlerta();
    g.RetirarAcentos = c.Geral.RetirarAcentos;
    g.RetirarEspacos = c.Geral.RetirarEspacos;
    g.IdentarXML = c.Geral.IdentarXML;
    Writer.Opcoes.NormatizarMunicipios = c.Arquivos.NormatizarMunicipios;
    Writer.Opcoes.PathArquivoMunicipios = c.Arquivos.PathArquivoMunicipios;
    Writer.Opcoes.CamposFatObrigatorios = c.Geral.CamposFatObrigatorios;
    Writer.Opcoes.ForcarGerarTagRejeicao938 = c.Geral.ForcarGerarTagRejeicao938;
    Writer.Opcoes.ForcarGerarTagRejeicao906 = c.Geral.ForcarGerarTagRejeicao906;
    Writer.Opcoes.GerarTXTSimultaneamente = false;
    // The time zone goes to an object outside this writer, so the note generated last decides its
    // value.
    TimeZoneConfGlobal().Assign(&c.WebServices.TimeZoneConf);
    Writer.IdCSRT = c.RespTec.IdCSRT;
    Writer.CSRT = c.RespTec.CSRT;
}

// Writes the model to XML and stores the result through SetXMLOriginal, which also drops a signed
// copy if the new text carries no signature. Alertas is rebuilt from this run alone.
std::string NotaFiscal::GerarXML() {
    // Taken before the writer runs, because the comparison below needs the Id from before
    // generation.
    const std::string idAnterior = NFe.infNFe.ID;
    configurarWriter();
    Writer.GerarXml();
    SetXMLOriginal(Writer.Gerador.ArquivoFormatoXML);
    // A file name built from the old Id no longer fits once the Id changes: the folder is kept and
    // the name is rebuilt as the new digits plus "-nfe.xml".
    if (!NomeArq.empty() && NFe.infNFe.ID != idAnterior) {
        const std::string pasta = QFileInfo(QString::fromStdString(NomeArq)).path().toStdString();
        NomeArq = CalcularNomeArquivoCompleto({}, pasta);
    }
    Alertas.clear();
    for (const auto &a : Writer.Gerador.ListaDeAlertas) Alertas += a + "\n";
    return xmlOriginal_;
}

// Generates, signs and stores the text, then copies the signature values into the model. For model
// 65 the QR code is added afterwards and the text is written once more. An exception from the
// certificate check or from signing leaves the method before anything is saved.
void NotaFiscal::Assinar() {
    TDFeSSL &ssl = motor_.SSL();
    // Refused before anything is signed: a note whose QR code cannot be made is useless.
    if (NFe.Ide.modelo == 65 && motor_.Configuracoes.Geral.CSC().empty())
        throw EZARuNFeException("CSC (token) da NFC-e não informado nas configurações: a NFC-e não pode ser assinada.");
    // When the AntesDeAssinar hook is set, the issuer's CNPJ is not compared with the certificate
    // here.
    if (!ssl.AntesDeAssinar) ssl.ValidarCNPJCertificado(NFe.Emit.CNPJCPF);
    // Values of an earlier signature must be gone from the model before GerarXML writes the text
    // to be signed.
    NFe.signature.Clear();
    const std::string assinado = ssl.Assinar(comoUTF8(GerarXML()), "NFe", "infNFe");
    xmlOriginal_ = xmlAssinado_ = assinado;

    NFe.signature.URI = TextoEntre(assinado, "Reference URI=\"", "\"");
    NFe.signature.DigestValue = valorDe(assinado, "DigestValue");
    NFe.signature.SignatureValue = valorDe(assinado, "SignatureValue");
    NFe.signature.X509Certificate = valorDe(assinado, "X509Certificate");

    // The QR code needs the DigestValue, which exists only after signing. Its element lies outside
    // infNFe, the signed part, so adding it leaves the digest unchanged.
    if (NFe.Ide.modelo == 65) {
        const std::string consumidor =
            Aparar(!NFe.Dest.idEstrangeiro.empty() ? NFe.Dest.idEstrangeiro : NFe.Dest.CNPJCPF);
        const double versao = NFe.infNFe.Versao();
        NFe.infNFeSupl.qrCode =
            motor_.GetURLQRCode(NFe.Ide.cUF, NFe.Ide.tpAmb, NumID(), consumidor, NFe.Ide.dEmi, NFe.Total.ICMSTot.vNF,
                                NFe.Total.ICMSTot.vICMS, NFe.signature.DigestValue, versao);
        if (versao >= 4) NFe.infNFeSupl.urlChave = motor_.GetURLConsultaNFCe(NFe.Ide.cUF, NFe.Ide.tpAmb, versao);
        // Writes the supplement and the signature values from the model into the text;
        // SetXMLOriginal then replaces both stored texts.
        GerarXML();
    }
    const TArquivosConfNFe &a = motor_.Configuracoes.Arquivos;
    // With SalvarApenasNFeProcessadas set, nothing is written at this stage.
    if (a.Salvar && !a.SalvarApenasNFeProcessadas)
        motor_.Gravar(NomeArq.empty() ? CalcularNomeArquivoCompleto() : NomeArq, xmlAssinado_, {}, true);
}

// Checks the signed text if there is one, otherwise the original, and reports failure by
// exception. ErroValidacao holds the note number and the writer's alerts; ErroValidacaoCompleto
// adds the validator's message.
void NotaFiscal::Validar() {
    const std::string texto = !xmlAssinado_.empty() ? xmlAssinado_ : xmlOriginal_;
    bool ok = false;
    const double versao = NFe.infNFe.Versao();
    const TdfeVersaoDF v = DblToVersaoDF(ok, versao);
    const TdfeModeloDF modelo = NFe.Ide.modelo == 65 ? TdfeModeloDF::moNFCe : TdfeModeloDF::moNFe;
    const TLayOut layout = TZARuNFe::EhAutorizacao(v, modelo, NFe.Ide.cUF) ? TLayOut::LayNfeAutorizacao
                                                                            : TLayOut::LayNfeRecepcao;
    std::string msg;
    const std::string elemento = ObterDFeXML(texto, "NFe", kNamespaceNFe);
    if (elemento.empty()) {
        msg = "NFe não encontrada no XML";
        // ok may already be true from the version conversion above, so it has to be reset here.
        ok = false;
    } else {
        ok = motor_.SSL().Validar(elemento, motor_.GerarNomeArqSchema(layout, versao), msg);
    }
    if (ok) return;
    ErroValidacao = "Falha na validação dos dados da nota: " + std::to_string(NFe.Ide.nNF) + "\n" + Alertas;
    ErroValidacaoCompleto = ErroValidacao + "\n" + msg;
    throw EZARuNFeException(motor_.Configuracoes.Geral.ExibirErroSchema ? ErroValidacaoCompleto : ErroValidacao);
}

// Stores the text first, then fills the model from a copy. The copy loses the default namespace,
// while XMLOriginal keeps it for ObterDFeXML and validation. The result is always true; a failure
// can only surface as an exception.
bool NotaFiscal::LerXML(const std::string &texto) {
    SetXMLOriginal(texto);
    // The reader decodes each field's entities itself, once.
    std::string copia = SubstituirTodos(xmlOriginal_, std::string(" xmlns=\"") + kNamespaceNFe + "\"", "");
    Reader.Leitor.SetArquivo(std::move(copia));
    Reader.LerXml();
    return true;
}

// An empty name becomes the key digits plus "-nfe.xml" and needs an Id. A name containing '/' is
// taken as a complete path and pasta is ignored. Without a folder, the configured one is used,
// dated by issue or by a default TDataHora depending on EmissaoPathNFe.
std::string NotaFiscal::CalcularNomeArquivoCompleto(std::string nomeArquivo, std::string pasta) {
    if (nomeArquivo.empty()) {
        if (NumID().empty()) throw EZARuNFeException("ID Inválido. Impossível Salvar XML");
        nomeArquivo = NumID() + "-nfe.xml";
    }
    if (nomeArquivo.find('/') != std::string::npos) return nomeArquivo;
    if (pasta.empty()) {
        TArquivosConfNFe &a = motor_.Configuracoes.Arquivos;
        pasta = a.GetPathNFe(a.EmissaoPathNFe ? NFe.Ide.dEmi : TDataHora(), NFe.Emit.CNPJCPF, NFe.Emit.IE, NFe.Ide.modelo);
    }
    if (pasta.back() != '/') pasta += '/';
    return pasta + nomeArquivo;
}

// Generates only when no text is stored, so model changes made after the last generation are not
// in the file unless GerarXML is called first. NomeArq keeps the path used.
bool NotaFiscal::GravarXML(const std::string &nomeArquivo, const std::string &pasta) {
    if (xmlOriginal_.empty()) GerarXML();
    NomeArq = CalcularNomeArquivoCompleto(nomeArquivo, pasta);
    return motor_.Gravar(NomeArq, xmlOriginal_, {}, true);
}

std::string NotaFiscal::GravarStream() {
    if (xmlOriginal_.empty()) GerarXML();
    return xmlOriginal_;
}

void NotaFiscal::semDANFE() const {
    throw EZARuNFeException("Componente DA" + motor_.GetNomeModeloDFe() + " não associado.");
}

void NotaFiscal::Imprimir() {
    // semDANFE does not return, so the pointer is set on the next line.
    if (!motor_.DANFE()) semDANFE();
    motor_.DANFE()->ImprimirDANFE(this);
}

void NotaFiscal::ImprimirPDF() {
    if (!motor_.DANFE()) semDANFE();
    motor_.DANFE()->ImprimirDANFEPDF(this);
}

// Sends the stored XML as a stream together with the given attachments. If a PDF is wanted but no
// DANFE component is attached, the mail goes out without it.
void NotaFiscal::EnviarEmail(const std::string &para, const std::string &assunto, const std::vector<std::string> &mensagem,
                             bool enviaPDF, const std::vector<std::string> &cc, const std::vector<std::string> &anexos,
                             const std::vector<std::string> &replyTo) {
    if (!motor_.MAIL()) throw EZARuNFeException("Componente ZARuMail não associado");
    std::vector<std::string> arquivos = anexos;
    const std::string xml = GravarStream();
    if (enviaPDF && motor_.DANFE()) {
        // The PDF has to be printed first; ArquivoPDF is read afterwards to get the path to
        // attach.
        motor_.DANFE()->ImprimirDANFEPDF(this);
        arquivos.push_back(motor_.DANFE()->ArquivoPDF());
    }
    motor_.EnviarEmail(para, assunto, mensagem, cc, arquivos, &xml, NumID() + "-nfe.xml", replyTo);
}

// ---------------------------------------------------------------- collection

NotaFiscal &TNotasFiscais::Add() {
    itens_.push_back(std::make_unique<NotaFiscal>(motor_));
    return *itens_.back();
}

void TNotasFiscais::GerarNFe() {
    for (auto &n : itens_) n->GerarXML();
}

// Notes are signed in list order; an exception stops the loop and leaves the earlier ones signed.
void TNotasFiscais::Assinar() {
    for (auto &n : itens_) n->Assinar();
}

void TNotasFiscais::Validar() {
    for (auto &n : itens_) n->Validar();
}

void TNotasFiscais::Imprimir() {
    if (!motor_.DANFE()) throw EZARuNFeException("Componente DANFE não associado.");
    motor_.DANFE()->ImprimirDANFE(nullptr);
}

bool TNotasFiscais::LoadFromFile(const std::string &caminho, bool gerarNFe) {
    QFile f(QString::fromStdString(caminho));
    if (!f.open(QIODevice::ReadOnly))
        throw EZARuNFeException("Arquivo não pôde ser lido: " + caminho);
    const QByteArray b = f.readAll();
    std::string texto(b.constData(), static_cast<size_t>(b.size()));
    // A file without a declaration is taken as UTF-8.
    if (texto.find("<?xml") == std::string::npos) texto = kDeclaracaoUTF8 + texto;
    // Remembers the old count so that only notes added by this call receive the file's path.
    const int antes = Count();
    const bool ok = LoadFromString(texto, gerarNFe);
    if (ok)
        for (int i = antes; i < Count(); ++i) Items(i).NomeArq = caminho;
    return ok;
}

// Splits a text holding one or more notes and adds an item for each. The declaration is removed
// because LerXML passes each piece to SetXMLOriginal, which puts one back.
bool TNotasFiscais::LoadFromString(std::string texto, bool gerarNFe) {
    // From here on the text is UTF-8 without its declaration.
    texto = comoUTF8(texto);
    if (const size_t d = texto.find("<?xml"); d != std::string::npos) {
        const size_t f = texto.find("?>", d);
        if (f != std::string::npos) texto.erase(d, f + 2 - d);
    }
    texto = Aparar(texto);
    while (texto.find("</NFe>") != std::string::npos) {
        // The wrapper's end tag is preferred to "</NFe>" because the protocol follows the note
        // inside nfeProc and would otherwise be cut off. tam is the length of the end tag found:
        // 10 for "</nfeProc>" and "</procNFe>", 6 for "</NFe>".
        size_t fim = texto.find("</nfeProc>");
        size_t tam = 10;
        if (fim == std::string::npos) {
            fim = texto.find("</procNFe>");
            tam = 10;
        }
        if (fim == std::string::npos) {
            fim = texto.find("</NFe>");
            tam = 6;
        }
        const std::string nota = texto.substr(0, fim + tam);
        texto = Aparar(texto.substr(fim + tam));
        NotaFiscal &n = Add();
        n.LerXML(nota);
        // The loaded text is replaced by one written from the model just read.
        if (gerarNFe) n.GerarXML();
    }
    return Count() > 0;
}
