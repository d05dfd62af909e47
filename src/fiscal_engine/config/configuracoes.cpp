/*
 * Keeps the fiscal engine's settings consistent while they are changed, builds and creates the
 * folders its documents go to, and carries the settings to and from an INI file. Setters for the
 * connection and the certificate hold the value here and also hand it to the engine's SSL object
 * when there is one. Reading the INI goes through those same setters, so their checks and side
 * effects apply to file values too, and in places the order of reading matters. The certificate
 * password, the proxy password and the CSC are not written to the file, so they have to be set
 * separately.
 */
#include "fiscal_engine/config/configuracoes.h"

#include "fiscal_engine/config/zaru_dfe.h"
#include "fiscal_model/cp1252.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <algorithm>
#include <cstdio>

namespace {

// An empty path stays empty: adding the slash would turn "no folder" into the root folder.
std::string comSeparador(std::string p) {
    if (!p.empty() && p.back() != '/') p += '/';
    return p;
}

// Local time of the machine, cut to whole seconds; GetPath uses it when it is given no date.
TDataHora agora() {
    const QDateTime d = QDateTime::currentDateTime();
    return TDataHora::DataHora(d.date().year(), d.date().month(), d.date().day(), d.time().hour(),
                               d.time().minute(), d.time().second());
}

// Pads with a zero, 3 giving "03", so that month and day folders sort in calendar order.
std::string doisDigitos(int n) {
    char b[8];
    std::snprintf(b, sizeof b, "%02d", n);
    return b;
}

// The three separate choices that one library name stands for.
struct Preset {
    TSSLLib lib;
    TSSLCryptLib cry;
    TSSLHttpLib http;
    TSSLXmlSignLib xs;
};
// No two rows share the same three choices, so recalcularSSLLib finds one name at most. The two
// Capicom rows differ only in the HTTP library, and changing that one setting moves the name from
// one to the other.
constexpr Preset kPresets[] = {
    {TSSLLib::libNone, TSSLCryptLib::cryNone, TSSLHttpLib::httpNone, TSSLXmlSignLib::xsNone},
    {TSSLLib::libOpenSSL, TSSLCryptLib::cryOpenSSL, TSSLHttpLib::httpOpenSSL, TSSLXmlSignLib::xsLibXml2},
    {TSSLLib::libCapicom, TSSLCryptLib::cryCapicom, TSSLHttpLib::httpWinINet, TSSLXmlSignLib::xsMsXmlCapicom},
    {TSSLLib::libCapicomDelphiSoap, TSSLCryptLib::cryCapicom, TSSLHttpLib::httpIndy, TSSLXmlSignLib::xsMsXmlCapicom},
    {TSSLLib::libWinCrypt, TSSLCryptLib::cryWinCrypt, TSSLHttpLib::httpWinHttp, TSSLXmlSignLib::xsLibXml2},
};

} // namespace

// Null while the owner has no engine attached, so what is built on it has to test for that.
TZARuDFe *TParteConf::Motor() const { return dono_.Motor(); }
// Null without an engine. Setters then only keep the value in their own field, which is why each
// of them tests the pointer first.
TDFeSSL *TParteConf::SSL() const { return dono_.Motor() ? &dono_.Motor()->SSL() : nullptr; }

// ---------------------------------------------------------------- general

void TGeralConf::SetSSLLib(TSSLLib valor) {
    // Choosing a name sets all three choices from its row. libCustom has no row and leaves the
    // three as they are, only storing the name.
    if (valor != TSSLLib::libCustom) {
        for (const Preset &p : kPresets)
            if (p.lib == valor) {
                // Each setter below would otherwise work out a name from a half-changed set of
                // three; the flag holds recalcularSSLLib back until all are in place.
                ajustandoLib_ = true;
                SetSSLCryptLib(p.cry);
                SetSSLHttpLib(p.http);
                SetSSLXmlSignLib(p.xs);
                ajustandoLib_ = false;
            }
    }
    sslLib_ = valor;
}

// Hands the value to the SSL object before storing it, so an exception from there leaves the old
// value in the field. The HTTP and signature setters work the same way.
void TGeralConf::SetSSLCryptLib(TSSLCryptLib valor) {
    if (TDFeSSL *s = SSL()) s->SetSSLCryptLib(valor);
    cryptLib_ = valor;
    recalcularSSLLib();
}

void TGeralConf::SetSSLHttpLib(TSSLHttpLib valor) {
    if (TDFeSSL *s = SSL()) s->SetSSLHttpLib(valor);
    httpLib_ = valor;
    recalcularSSLLib();
}

void TGeralConf::SetSSLXmlSignLib(TSSLXmlSignLib valor) {
    if (TDFeSSL *s = SSL()) s->SetSSLXmlSignLib(valor);
    xmlSignLib_ = valor;
    recalcularSSLLib();
}

// Derives the name from the three choices. With cryOpenSSL, httpOpenSSL and xsLibXml2 it is
// libOpenSSL; change only the HTTP choice to httpIndy and no row fits, so it becomes libCustom.
void TGeralConf::recalcularSSLLib() {
    if (ajustandoLib_) return;
    sslLib_ = TSSLLib::libCustom;
    for (const Preset &p : kPresets)
        if (p.cry == cryptLib_ && p.http == httpLib_ && p.xs == xmlSignLib_) sslLib_ = p.lib;
}

// std::stoi throws on text that does not start with a number, so this relies on TipoEmissaoToStr
// giving a numeric code for the current mode.
int TGeralConf::FormaEmissaoCodigo() const { return std::stoi(TipoEmissaoToStr(FormaEmissao)); }

// A format counts only if it holds at least one of the five marks; plain text such as "Alerta", or
// an empty string, gives the default instead. GravarIni writes this result, so the file then
// receives the default and not the text that was set.
std::string TGeralConf::FormatoAlerta() const {
    for (const char *m : {"%TAGNIVEL%", "%TAG%", "%ID%", "%MSG%", "%DESCRICAO%"})
        if (formatoAlerta_.find(m) != std::string::npos) return formatoAlerta_;
    return kFormatoAlertaPadrao;
}

// Model and numeric code change together here, so the model should not be set by another way.
// Anything other than moNFCe gets 55.
void TGeralConfNFe::SetModeloDF(TdfeModeloDF valor) {
    modelo_ = valor;
    modeloCodigo_ = valor == TdfeModeloDF::moNFCe ? 65 : 55;
}

// Brings the identifier to exactly six digits: "1" becomes "000001" and "1234567" is cut to
// "123456". Text that is empty, not all digits or longer than 18 characters counts as 0 and gives
// "000000".
void TGeralConfNFe::SetIdCSC(const std::string &valor) {
    if (valor == idCSC_) return;
    const std::string t = Aparar(valor);
    long long n = 0;
    // Eighteen digits always fit in a long long, so std::stoll cannot overflow.
    bool numero = !t.empty() && t.size() <= 18 && ApenasDigitos(t);
    if (numero) n = std::stoll(t);
    std::string d = std::to_string(n);
    idCSC_ = d.size() > 6 ? d.substr(0, 6) : std::string(6 - d.size(), '0') + d;
}

void TGeralConfNFe::SetCSC(const std::string &valor) {
    if (valor == csc_) return;
    csc_ = Aparar(valor);
}

// ---------------------------------------------------------------- web services

void TWebServicesConf::SetUF(const std::string &valor) {
    // Only two capital ASCII letters get through; "sp" or an empty text is ignored without a sign
    // to the caller, and the state in use stays.
    const bool maiusculas = valor.size() == 2 && std::all_of(valor.begin(), valor.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
    if (!maiusculas) return;
    const int codigo = SiglaUFToCodigoUF(valor);
    // Refused before either field is touched, so uf_ and ufCodigo_ always describe the same state.
    if (codigo <= 0 || codigo >= 90) return;
    uf_ = valor;
    ufCodigo_ = codigo;
}

// Body of a whole setter: its return leaves the setter itself, and it expects the parameter to be
// called valor. An unchanged value stops before the SSL object; a changed one is stored and then
// assigned to the SSL member named in the second argument.
#define VELKARO_REPASSAR(campo, membro)                \
    if (valor == campo) return;                        \
    campo = valor;                                     \
    if (TDFeSSL *s = SSL()) s->membro = valor;

void TWebServicesConf::SetProxyHost(const std::string &valor) { VELKARO_REPASSAR(proxyHost_, ProxyHost) }
void TWebServicesConf::SetProxyPort(const std::string &valor) { VELKARO_REPASSAR(proxyPort_, ProxyPort) }
void TWebServicesConf::SetProxyUser(const std::string &valor) { VELKARO_REPASSAR(proxyUser_, ProxyUser) }
void TWebServicesConf::SetProxyPass(const std::string &valor) { VELKARO_REPASSAR(proxyPass_, ProxyPass) }
void TWebServicesConf::SetTimeOut(int valor) { VELKARO_REPASSAR(timeOut_, TimeOut) }
void TWebServicesConf::SetTimeOutPorThread(bool valor) { VELKARO_REPASSAR(porThread_, TimeOutPorThread) }
void TWebServicesConf::SetSSLType(TSSLType valor) { VELKARO_REPASSAR(sslType_, SSLType) }

#undef VELKARO_REPASSAR

// Loads the service table into Params, one entry per text line. A file on disk named by
// IniServicos takes precedence over the table built into the program as a Qt resource, which
// serves only when the file is missing or cannot be opened. A disk file that opens but is empty
// gives an empty table, with no second try.
void TWebServicesConf::LerParams() {
    QByteArray bytes;
    const std::string arquivo = Aparar(dono_.ArquivosConf().IniServicos());
    QFile f(QString::fromStdString(arquivo));
    if (!arquivo.empty() && f.exists() && f.open(QIODevice::ReadOnly)) {
        bytes = f.readAll();
    } else {
        QFile r(QStringLiteral(":/servicos/") + QString::fromStdString(ResourceName) + QStringLiteral(".ini"));
        if (r.open(QIODevice::ReadOnly)) bytes = r.readAll();
    }
    // The table is 8-bit text of the Windows code page.
    const std::string texto = Cp1252ParaUtf8(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
    // Emptied only here, so each call replaces the earlier table; if neither source opened, Params
    // ends up empty.
    Params.clear();
    size_t ini = 0;
    // Accepts all three line endings. In "a\r\nb" the break is found at 1, the pair is stepped
    // over and the next line starts at 3. Blank lines are kept as empty entries, while a break at
    // the very end adds none.
    while (ini < texto.size()) {
        size_t fim = texto.find_first_of("\r\n", ini);
        if (fim == std::string::npos) fim = texto.size();
        Params.push_back(texto.substr(ini, fim - ini));
        if (fim < texto.size() && texto[fim] == '\r' && fim + 1 < texto.size() && texto[fim + 1] == '\n') ++fim;
        ini = fim + 1;
    }
}

// ---------------------------------------------------------------- certificate

std::string EmbaralharSenha(const std::string &texto, const std::string &chave) {
    // XORs the text with the key, repeated as often as needed. Running it again with the same key
    // gives the text back, which is how Senha and SetSenha share it: 'a' with key '1' becomes 'P',
    // and 'P' with '1' is 'a' again. The text must not contain zero bytes. An empty key returns
    // the text as it is.
    if (texto.empty() || chave.empty()) return texto;
    std::string r = texto;
    const size_t n = chave.size();
    for (size_t i = 1; i <= r.size(); ++i) {
        // One-based position in the key, wrapping round: with nine characters, i = 9 takes the
        // ninth and i = 10 the first again.
        const size_t j = i % n == 0 ? n : i % n;
        const char k = chave[j - 1];
        // A byte equal to its key byte would become zero, so it is left alone; the second pass
        // meets the same equality and leaves it too.
        if (r[i - 1] != k) r[i - 1] = static_cast<char>(r[i - 1] ^ k);
    }
    return r;
}

// A repeated value returns before the SSL object is called; SetArquivoPFX and SetDadosPFX follow
// the same rule.
void TCertificadosConf::SetURLPFX(const std::string &valor) {
    if (valor == urlPFX_) return;
    urlPFX_ = valor;
    if (TDFeSSL *s = SSL()) s->SetURLPFX(valor);
}

void TCertificadosConf::SetArquivoPFX(const std::string &valor) {
    if (valor == arquivoPFX_) return;
    arquivoPFX_ = valor;
    if (TDFeSSL *s = SSL()) s->SetArquivoPFX(valor);
}

void TCertificadosConf::SetDadosPFX(const std::string &valor) {
    if (valor == dadosPFX_) return;
    dadosPFX_ = valor;
    if (TDFeSSL *s = SSL()) s->SetDadosPFX(valor);
}

// Spaces and tabs are dropped wherever they stand, so "12 34" is kept as "1234". The comparison
// uses the normalized form, and the same number written with other spacing is not passed on again.
void TCertificadosConf::SetNumeroSerie(const std::string &valor) {
    std::string v;
    for (char c : valor)
        if (c != ' ' && c != '\t') v += c;
    v = Aparar(MaiusculasAscii(v));
    if (v == numeroSerie_) return;
    numeroSerie_ = v;
    if (TDFeSSL *s = SSL()) s->SetNumeroSerie(v);
}

std::string TCertificadosConf::Senha() const { return EmbaralharSenha(senha_, chaveSenha_); }

void TCertificadosConf::SetSenha(const std::string &valor) {
    // Compares in scrambled form, using the key now in use. Before the first call there is no key,
    // so the first password goes through to the SSL object even when it is empty.
    if (!chaveSenha_.empty() && EmbaralharSenha(valor, chaveSenha_) == senha_) return;
    // Each change takes a new nine-digit key from the clock, 14:05:09.123 giving "140509123". The
    // key has to be replaced before senha_ is computed, because Senha undoes the text with
    // whatever key is stored.
    chaveSenha_ = QTime::currentTime().toString(QStringLiteral("hhmmsszzz")).toStdString();
    senha_ = EmbaralharSenha(valor, chaveSenha_);
    // The SSL object receives the plain text, not the scrambled form.
    if (TDFeSSL *s = SSL()) s->SetSenha(valor);
}

// No check for an unchanged value here or in SetArquivoCA: both are plain assignments, repeated on
// every call.
void TCertificadosConf::SetPastaCertificados(const std::string &valor) {
    pasta_ = valor;
    if (TDFeSSL *s = SSL()) s->PastaCertificados = valor;
}

void TCertificadosConf::SetArquivoCA(const std::string &valor) {
    arquivoCA_ = valor;
    if (TDFeSSL *s = SSL()) s->ArquivoCA = valor;
}

// ---------------------------------------------------------------- folders

std::string TArquivosConf::PathSalvar() {
    // The getter also settles the field: an unset folder becomes "Docs" under the program folder,
    // and the result is stored trimmed and with a closing slash. The name is simply appended, so
    // PastaPrograma must already end in a separator. Without an engine an unset folder stays
    // empty.
    if (pathSalvar_.empty() && Motor()) pathSalvar_ = Motor()->PastaPrograma + "Docs";
    pathSalvar_ = comSeparador(Aparar(pathSalvar_));
    return pathSalvar_;
}

// Settles its field the same way as PathSalvar, with "Schemas" as the default folder.
std::string TArquivosConf::PathSchemas() {
    if (pathSchemas_.empty() && Motor()) pathSchemas_ = Motor()->PastaPrograma + "Schemas";
    pathSchemas_ = comSeparador(Aparar(pathSchemas_));
    return pathSchemas_;
}

// The default takes its name from ResourceName the first time it is asked for and is then kept, so
// a later change of ResourceName does not alter it.
std::string TArquivosConf::IniServicos() {
    if (iniServicos_.empty() && Motor()) iniServicos_ = Motor()->PastaPrograma + dono_.WebServices.ResourceName + ".ini";
    return iniServicos_;
}

// Together with SetSepararPorDia this keeps one rule: separation by day implies separation by
// month. GetPath depends on it, as it adds the day only inside the month branch.
void TArquivosConf::SetSepararPorMes(bool valor) {
    porMes_ = valor;
    if (!valor) porDia_ = false;
}

void TArquivosConf::SetSepararPorDia(bool valor) {
    porDia_ = valor;
    if (valor) porMes_ = true;
}

// Builds a folder from the base path plus one level for each entry of OrdenacaoPath, creates it
// and returns it. An empty aPath falls back to PathSalvar, and a CNPJ, IE or literal that turns
// out empty adds no level.
std::string TArquivosConf::GetPath(const std::string &aPath, const std::string &aLiteral, const std::string &cnpj,
                                   const std::string &ie, TDataHora data, const std::string &modeloDescr) {
    const std::string base = aPath.empty() ? PathSalvar() : aPath;
    // The list is filled from the switches once and then kept. A switch for CNPJ, IE, model or
    // literal turned on later adds no level unless the list is emptied first. The order of these
    // lines is the default order of the folders.
    if (OrdenacaoPath.empty()) {
        if (SepararPorCNPJ) OrdenacaoPath.push_back(TTagOrdenacaoPath::opCNPJ);
        if (SepararPorIE) OrdenacaoPath.push_back(TTagOrdenacaoPath::opIE);
        if (SepararPorModelo) OrdenacaoPath.push_back(TTagOrdenacaoPath::opModelo);
        if (SepararPorAno || porMes_ || porDia_) OrdenacaoPath.push_back(TTagOrdenacaoPath::opData);
        if (AdicionarLiteral) OrdenacaoPath.push_back(TTagOrdenacaoPath::opLiteral);
    }
    std::string dir = base;
    bool nivel = false;
    // Adds one level and notes that there is one, which decides the form of the result at the end.
    auto acrescentar = [&](const std::string &parte) {
        dir = comSeparador(dir) + parte;
        nivel = true;
    };
    for (TTagOrdenacaoPath item : OrdenacaoPath) {
        dir = comSeparador(dir);
        switch (item) {
        case TTagOrdenacaoPath::opCNPJ: {
            std::string d = SomenteNumeros(cnpj);
            // With no CNPJ from the caller, the one in the certificate is used, if there is an SSL
            // object to ask.
            if (d.empty() && SSL()) {
                try {
                    d = SomenteNumeros(SSL()->CertCNPJ());
                } catch (const std::exception &) {
                    // Without a readable certificate there is no CNPJ level.
                }
            }
            if (!d.empty()) acrescentar(d);
            break;
        }
        case TTagOrdenacaoPath::opModelo:
            acrescentar(!modeloDescr.empty() ? modeloDescr : (Motor() ? Motor()->GetNomeModeloDFe() : std::string()));
            break;
        case TTagOrdenacaoPath::opData: {
            // An empty date means now, so documents without a date go into the current period's
            // folder.
            const TDataHora d = data.Vazia() ? agora() : data;
            int ano, mes, dia;
            d.DecodificarData(ano, mes, dia);
            if (SepararPorAno) acrescentar(std::to_string(ano));
            if (porMes_) {
                // With a year level, March 2024 is "2024/03"; without one the month carries the
                // year, "202403". The day goes below it, as in "202403/15".
                acrescentar(SepararPorAno ? doisDigitos(mes) : std::to_string(ano) + doisDigitos(mes));
                if (porDia_) acrescentar(doisDigitos(dia));
            }
            break;
        }
        case TTagOrdenacaoPath::opLiteral: {
            std::string semBarra = dir;
            while (!semBarra.empty() && semBarra.back() == '/') semBarra.pop_back();
            // Keeps the literal from appearing twice in a row: after a model level "NFCe", the
            // literal "NFCe" is not added again. Trailing slashes are taken off first, since the
            // comparison looks at the end of the text.
            const bool jaTem = semBarra.size() >= aLiteral.size() &&
                               semBarra.compare(semBarra.size() - aLiteral.size(), aLiteral.size(), aLiteral) == 0;
            if (!aLiteral.empty() && !jaTem) acrescentar(aLiteral);
            break;
        }
        case TTagOrdenacaoPath::opIE: {
            const std::string d = SomenteNumeros(ie);
            if (!d.empty()) acrescentar(d);
            break;
        }
        case TTagOrdenacaoPath::opNenhum: break;
        }
    }
    // When no level was added, the base is returned as it came, without the slash the loop may
    // have put on it.
    if (!nivel) dir = base;
    // Asking for a path therefore also creates it on disk, in this function and in those that call
    // it.
    QDir().mkpath(QString::fromStdString(dir));
    return dir;
}

// The document word serves both as the literal and as the model level. With PathNFe empty,
// PathSalvar "/opt/app/Docs/", only month and literal switched on, model 65 and a date in March
// 2024, the result is "/opt/app/Docs/202403/NFCe".
std::string TArquivosConfNFe::GetPathNFe(TDataHora data, const std::string &cnpj, const std::string &ie, int modelo) {
    std::string palavra;
    if (modelo == 55) palavra = "NFe";
    else if (modelo == 65) palavra = "NFCe";
    else palavra = Motor() ? Motor()->GetNomeModeloDFe() : "NFe";
    return GetPath(PathNFe, palavra, cnpj, ie, data, palavra);
}

std::string TArquivosConfNFe::GetPathInu(const std::string &cnpj, const std::string &ie) {
    return GetPath(PathInu, "Inu", cnpj, ie);
}

std::string TArquivosConfNFe::GetPathEvento(TdfeTpEvento tipo, const std::string &cnpj, const std::string &ie,
                                            TDataHora data) {
    std::string dir = GetPath(PathEvento, "Evento", cnpj, ie, data);
    // The folder for the kind of event depends on the literal switch, and it needs its own mkpath
    // because GetPath created only the level above.
    if (AdicionarLiteral) {
        dir = comSeparador(dir) + TpEventoToNome(tipo);
        QDir().mkpath(QString::fromStdString(dir));
    }
    return dir;
}

// Picks the base folder, adds a level for the name if asked to, and leaves the remaining levels to
// GetPath, with "Down" as the literal.
std::string TArquivosConfNFe::GetPathDownload(const std::string &xNome, const std::string &cnpj, const std::string &ie,
                                              TDataHora data) {
    std::string base = Aparar(DownloadDFe.PathDownload);
    if (base.empty()) base = PathSalvar();
    if (DownloadDFe.SepararPorNome) {
        // The name becomes one folder level: separators and characters a file system refuses are
        // taken out, so that a name can never point outside the download folder.
        std::string nome;
        // The cast to unsigned matters: bytes of accented UTF-8 letters would be negative in a
        // signed char and be dropped as control characters.
        for (char c : Aparar(xNome))
            if (std::string_view("/\\:*?\"<>|").find(c) == std::string_view::npos && static_cast<unsigned char>(c) >= 32)
                nome += c;
        // Trimmed again, as removing characters can leave blanks at the ends; then leading dots
        // go. "../Loja: 1" first becomes "..Loja 1" and then "Loja 1", while ".." ends up empty
        // and adds no level.
        nome = Aparar(nome);
        while (!nome.empty() && nome.front() == '.') nome.erase(0, 1);
        if (!nome.empty()) base = comSeparador(base) + nome;
    }
    return GetPath(base, "Down", cnpj, ie, data);
}

std::string TArquivosConfNFe::GetPathDownloadEvento(TdfeTpEvento tipo, const std::string &xNome, const std::string &cnpj,
                                                    const std::string &ie, TDataHora data) {
    // Unlike GetPathEvento, the level for the kind of event is added here whatever the literal
    // switch says.
    const std::string dir = comSeparador(GetPathDownload(xNome, cnpj, ie, data)) + TpEventoToNome(tipo);
    QDir().mkpath(QString::fromStdString(dir));
    return dir;
}

// ---------------------------------------------------------------- INI file

namespace {

// Enumerations are stored as their numbers, so the order of their members is part of the file
// format: a member inserted in the middle would change the meaning of files already saved.
template <typename E> int numero(E e) { return static_cast<int>(e); }

// An enumeration read back only when the number is one of its members.
template <typename E> void lerEnum(const QSettings &ini, const QString &chave, int ultimo, auto &&aplicar) {
    // A missing key, text that is no number, or a number outside 0 to ultimo leaves the current
    // setting alone. It assumes members numbered from 0 without gaps, and ultimo must follow when
    // a member is added at the end.
    if (!ini.contains(chave)) return;
    bool ok = false;
    const int v = ini.value(chave).toInt(&ok);
    if (ok && v >= 0 && v <= ultimo) aplicar(static_cast<E>(v));
}

// Qt's toBool takes "0", "false" and empty text as false and other text as true, so a mistyped
// value switches the option on.
void lerBool(const QSettings &ini, const QString &chave, bool &campo) {
    if (ini.contains(chave)) campo = ini.value(chave).toBool();
}

// A key that is present but blank does apply, as an empty text; only a missing key keeps the
// current value.
void lerTexto(const QSettings &ini, const QString &chave, auto &&aplicar) {
    if (ini.contains(chave)) aplicar(ini.value(chave).toString().toStdString());
}

// Reads 64 bits and leaves limits and narrowing to the function passed in, which knows what its
// setting allows.
void lerInteiro(const QSettings &ini, const QString &chave, auto &&aplicar) {
    if (!ini.contains(chave)) return;
    bool ok = false;
    const long long v = ini.value(chave).toLongLong(&ok);
    if (ok) aplicar(v);
}

QString q(const std::string &s) { return QString::fromStdString(s); }

// Writes the settings shared by both GravarIni functions, each under a group that lerComuns must
// open with the same name and keys. A setting added here needs its counterpart there.
void gravarComuns(QSettings &ini, TConfiguracoes &c) {
    TGeralConf &g = c.GeralConf();
    ini.beginGroup(QStringLiteral("Geral"));
    // SSLLib itself is not stored, since setting these three again works the name out.
    ini.setValue(QStringLiteral("SSLCryptLib"), numero(g.SSLCryptLib()));
    ini.setValue(QStringLiteral("SSLHttpLib"), numero(g.SSLHttpLib()));
    ini.setValue(QStringLiteral("SSLXmlSignLib"), numero(g.SSLXmlSignLib()));
    ini.setValue(QStringLiteral("FormaEmissao"), numero(g.FormaEmissao));
    ini.setValue(QStringLiteral("Salvar"), g.Salvar);
    ini.setValue(QStringLiteral("ExibirErroSchema"), g.ExibirErroSchema);
    ini.setValue(QStringLiteral("FormatoAlerta"), q(g.FormatoAlerta()));
    ini.setValue(QStringLiteral("RetirarAcentos"), g.RetirarAcentos);
    ini.setValue(QStringLiteral("RetirarEspacos"), g.RetirarEspacos);
    ini.setValue(QStringLiteral("IdentarXML"), g.IdentarXML);
    ini.setValue(QStringLiteral("ValidarDigest"), g.ValidarDigest);
    ini.endGroup();

    TWebServicesConf &w = c.WebServices;
    ini.beginGroup(QStringLiteral("WebService"));
    ini.setValue(QStringLiteral("Visualizar"), w.Visualizar);
    ini.setValue(QStringLiteral("UF"), q(w.UF()));
    ini.setValue(QStringLiteral("Ambiente"), numero(w.Ambiente));
    ini.setValue(QStringLiteral("AguardarConsultaRet"), w.AguardarConsultaRet);
    ini.setValue(QStringLiteral("Tentativas"), w.Tentativas());
    ini.setValue(QStringLiteral("IntervaloTentativas"), w.IntervaloTentativas());
    ini.setValue(QStringLiteral("AjustaAguardaConsultaRet"), w.AjustaAguardaConsultaRet);
    ini.setValue(QStringLiteral("Salvar"), w.Salvar);
    ini.setValue(QStringLiteral("TimeOut"), w.TimeOut());
    ini.setValue(QStringLiteral("TimeOutPorThread"), w.TimeOutPorThread());
    ini.setValue(QStringLiteral("QuebradeLinha"), q(w.QuebradeLinha));
    ini.setValue(QStringLiteral("SSLType"), numero(w.SSLType()));
    ini.setValue(QStringLiteral("TimeZoneModo"), numero(w.TimeZoneConf.ModoDeteccao()));
    ini.setValue(QStringLiteral("TimeZoneStr"), q(w.TimeZoneConf.TimeZoneStr()));
    ini.endGroup();

    // Host, port and user only: the proxy password is not written, and a read leaves the one in
    // use unchanged.
    ini.beginGroup(QStringLiteral("Proxy"));
    ini.setValue(QStringLiteral("Host"), q(w.ProxyHost()));
    ini.setValue(QStringLiteral("Port"), q(w.ProxyPort()));
    ini.setValue(QStringLiteral("User"), q(w.ProxyUser()));
    ini.endGroup();

    // Neither the password nor the certificate contents held in DadosPFX are written; the file
    // only records where the certificate is to be found.
    TCertificadosConf &ce = c.Certificados;
    ini.beginGroup(QStringLiteral("Certificado"));
    ini.setValue(QStringLiteral("URLPFX"), q(ce.URLPFX()));
    ini.setValue(QStringLiteral("ArquivoPFX"), q(ce.ArquivoPFX()));
    ini.setValue(QStringLiteral("NumeroSerie"), q(ce.NumeroSerie()));
    ini.setValue(QStringLiteral("VerificarValidade"), ce.VerificarValidade);
    ini.setValue(QStringLiteral("PastaCertificados"), q(ce.PastaCertificados()));
    ini.setValue(QStringLiteral("ArquivoCA"), q(ce.ArquivoCA()));
    ini.endGroup();

    TArquivosConf &a = c.ArquivosConf();
    ini.beginGroup(QStringLiteral("Arquivos"));
    // These three getters fill in their defaults, so with an engine attached the file receives
    // full paths even when nobody chose a folder, and a later read sets them as explicit choices.
    ini.setValue(QStringLiteral("PathSalvar"), q(a.PathSalvar()));
    ini.setValue(QStringLiteral("PathSchemas"), q(a.PathSchemas()));
    ini.setValue(QStringLiteral("IniServicos"), q(a.IniServicos()));
    ini.setValue(QStringLiteral("Salvar"), a.Salvar);
    ini.setValue(QStringLiteral("AdicionarLiteral"), a.AdicionarLiteral);
    ini.setValue(QStringLiteral("SepararPorCNPJ"), a.SepararPorCNPJ);
    ini.setValue(QStringLiteral("SepararPorIE"), a.SepararPorIE);
    ini.setValue(QStringLiteral("SepararPorModelo"), a.SepararPorModelo);
    ini.setValue(QStringLiteral("SepararPorAno"), a.SepararPorAno);
    ini.setValue(QStringLiteral("SepararPorMes"), a.SepararPorMes());
    ini.setValue(QStringLiteral("SepararPorDia"), a.SepararPorDia());
    // Stored as numbers joined by commas. QSettings puts quotes round a text with commas, which
    // makes it come back as one string.
    QStringList ordem;
    for (TTagOrdenacaoPath o : a.OrdenacaoPath) ordem << QString::number(numero(o));
    ini.setValue(QStringLiteral("OrdenacaoPath"), ordem.join(QLatin1Char(',')));
    ini.setValue(QStringLiteral("PathDownload"), q(a.DownloadDFe.PathDownload));
    ini.setValue(QStringLiteral("SepararPorNome"), a.DownloadDFe.SepararPorNome);
    ini.endGroup();

    ini.beginGroup(QStringLiteral("RespTec"));
    ini.setValue(QStringLiteral("IdCSRT"), c.RespTec.IdCSRT);
    ini.endGroup();
}

// Applies the keys found in the file on top of the current configuration; missing ones change
// nothing, so this is no reset to defaults.
void lerComuns(const QSettings &iniConst, TConfiguracoes &c) {
    // beginGroup and endGroup are not const members; they only move the key prefix, and nothing is
    // written to the settings here.
    QSettings &ini = const_cast<QSettings &>(iniConst);
    TGeralConf &g = c.GeralConf();
    ini.beginGroup(QStringLiteral("Geral"));
    // These go through the setters so that the values reach the SSL object and sslLib_ is worked
    // out again after each one.
    lerEnum<TSSLCryptLib>(ini, QStringLiteral("SSLCryptLib"), numero(TSSLCryptLib::cryWinCrypt), [&](auto v) { g.SetSSLCryptLib(v); });
    lerEnum<TSSLHttpLib>(ini, QStringLiteral("SSLHttpLib"), numero(TSSLHttpLib::httpIndy), [&](auto v) { g.SetSSLHttpLib(v); });
    lerEnum<TSSLXmlSignLib>(ini, QStringLiteral("SSLXmlSignLib"), numero(TSSLXmlSignLib::xsLibXml2), [&](auto v) { g.SetSSLXmlSignLib(v); });
    lerEnum<TdfeTipoEmissao>(ini, QStringLiteral("FormaEmissao"), numero(TdfeTipoEmissao::teOffLine), [&](auto v) { g.FormaEmissao = v; });
    lerBool(ini, QStringLiteral("Salvar"), g.Salvar);
    lerBool(ini, QStringLiteral("ExibirErroSchema"), g.ExibirErroSchema);
    lerTexto(ini, QStringLiteral("FormatoAlerta"), [&](const std::string &v) { g.SetFormatoAlerta(v); });
    lerBool(ini, QStringLiteral("RetirarAcentos"), g.RetirarAcentos);
    lerBool(ini, QStringLiteral("RetirarEspacos"), g.RetirarEspacos);
    lerBool(ini, QStringLiteral("IdentarXML"), g.IdentarXML);
    lerBool(ini, QStringLiteral("ValidarDigest"), g.ValidarDigest);
    ini.endGroup();

    TWebServicesConf &w = c.WebServices;
    ini.beginGroup(QStringLiteral("WebService"));
    lerBool(ini, QStringLiteral("Visualizar"), w.Visualizar);
    lerTexto(ini, QStringLiteral("UF"), [&](const std::string &v) { w.SetUF(v); });
    lerEnum<TdfeTipoAmbiente>(ini, QStringLiteral("Ambiente"), numero(TdfeTipoAmbiente::taHomologacao), [&](auto v) { w.Ambiente = v; });
    // Out-of-range numbers are treated differently by key: a negative value is ignored here,
    // becomes 0 for IntervaloTentativas, and for TimeOut zero is ignored as well.
    lerInteiro(ini, QStringLiteral("AguardarConsultaRet"), [&](long long v) { if (v >= 0) w.AguardarConsultaRet = static_cast<unsigned>(v); });
    lerInteiro(ini, QStringLiteral("Tentativas"), [&](long long v) { w.SetTentativas(static_cast<int>(v)); });
    lerInteiro(ini, QStringLiteral("IntervaloTentativas"), [&](long long v) { w.SetIntervaloTentativas(v < 0 ? 0u : static_cast<unsigned>(v)); });
    lerBool(ini, QStringLiteral("AjustaAguardaConsultaRet"), w.AjustaAguardaConsultaRet);
    lerBool(ini, QStringLiteral("Salvar"), w.Salvar);
    lerInteiro(ini, QStringLiteral("TimeOut"), [&](long long v) { if (v > 0) w.SetTimeOut(static_cast<int>(v)); });
    // lerBool writes straight into a field; this value has to go through its setter to reach the
    // SSL object.
    if (ini.contains(QStringLiteral("TimeOutPorThread"))) w.SetTimeOutPorThread(ini.value(QStringLiteral("TimeOutPorThread")).toBool());
    lerTexto(ini, QStringLiteral("QuebradeLinha"), [&](const std::string &v) { w.QuebradeLinha = v; });
    lerEnum<TSSLType>(ini, QStringLiteral("SSLType"), numero(TSSLType::LT_SSHv2), [&](auto v) { w.SetSSLType(v); });
    lerEnum<TTimeZoneModoDeteccao>(ini, QStringLiteral("TimeZoneModo"), numero(tzManual),
                                   [&](auto v) { w.TimeZoneConf.SetModoDeteccao(v); });
    lerTexto(ini, QStringLiteral("TimeZoneStr"), [&](const std::string &v) {
        try {
            w.TimeZoneConf.SetTimeZoneStr(v);
        } catch (const std::exception &) {
            // A malformed offset in the file keeps the offset in use.
        }
    });
    ini.endGroup();

    ini.beginGroup(QStringLiteral("Proxy"));
    lerTexto(ini, QStringLiteral("Host"), [&](const std::string &v) { w.SetProxyHost(v); });
    lerTexto(ini, QStringLiteral("Port"), [&](const std::string &v) { w.SetProxyPort(v); });
    lerTexto(ini, QStringLiteral("User"), [&](const std::string &v) { w.SetProxyUser(v); });
    ini.endGroup();

    TCertificadosConf &ce = c.Certificados;
    ini.beginGroup(QStringLiteral("Certificado"));
    lerTexto(ini, QStringLiteral("URLPFX"), [&](const std::string &v) { ce.SetURLPFX(v); });
    lerTexto(ini, QStringLiteral("ArquivoPFX"), [&](const std::string &v) { ce.SetArquivoPFX(v); });
    lerTexto(ini, QStringLiteral("NumeroSerie"), [&](const std::string &v) { ce.SetNumeroSerie(v); });
    lerBool(ini, QStringLiteral("VerificarValidade"), ce.VerificarValidade);
    lerTexto(ini, QStringLiteral("PastaCertificados"), [&](const std::string &v) { ce.SetPastaCertificados(v); });
    lerTexto(ini, QStringLiteral("ArquivoCA"), [&](const std::string &v) { ce.SetArquivoCA(v); });
    ini.endGroup();

    TArquivosConf &a = c.ArquivosConf();
    ini.beginGroup(QStringLiteral("Arquivos"));
    lerTexto(ini, QStringLiteral("PathSalvar"), [&](const std::string &v) { a.SetPathSalvar(v); });
    lerTexto(ini, QStringLiteral("PathSchemas"), [&](const std::string &v) { a.SetPathSchemas(v); });
    lerTexto(ini, QStringLiteral("IniServicos"), [&](const std::string &v) { a.SetIniServicos(v); });
    lerBool(ini, QStringLiteral("Salvar"), a.Salvar);
    lerBool(ini, QStringLiteral("AdicionarLiteral"), a.AdicionarLiteral);
    lerBool(ini, QStringLiteral("SepararPorCNPJ"), a.SepararPorCNPJ);
    lerBool(ini, QStringLiteral("SepararPorIE"), a.SepararPorIE);
    lerBool(ini, QStringLiteral("SepararPorModelo"), a.SepararPorModelo);
    lerBool(ini, QStringLiteral("SepararPorAno"), a.SepararPorAno);
    // Day after month: the day rule switches the month on, the month rule switches the day off.
    if (ini.contains(QStringLiteral("SepararPorMes"))) a.SetSepararPorMes(ini.value(QStringLiteral("SepararPorMes")).toBool());
    // A file with month off and day on ends with both on. Read the other way round, the month rule
    // would switch the day off again.
    if (ini.contains(QStringLiteral("SepararPorDia"))) a.SetSepararPorDia(ini.value(QStringLiteral("SepararPorDia")).toBool());
    if (ini.contains(QStringLiteral("OrdenacaoPath"))) {
        std::vector<TTagOrdenacaoPath> ordem;
        // A hand-edited file without quotes reads as a list of values.
        const QVariant valor = ini.value(QStringLiteral("OrdenacaoPath"));
        // Both forms end up as the same list of texts: a quoted "1,2" is split here, an unquoted
        // one was already split by QSettings.
        const QStringList partes = valor.typeId() == QMetaType::QStringList
                                       ? valor.toStringList()
                                       : valor.toString().split(QLatin1Char(','), Qt::SkipEmptyParts);
        for (const QString &parte : partes) {
            bool ok = false;
            const int v = parte.trimmed().toInt(&ok);
            // Entries that are no number or out of range are skipped one by one, the rest keeping
            // their order. The check relies on opIE being the last member.
            if (ok && v >= 0 && v <= numero(TTagOrdenacaoPath::opIE)) ordem.push_back(static_cast<TTagOrdenacaoPath>(v));
        }
        // Assigned even when nothing usable was found; an empty list makes GetPath build the order
        // from the switches again.
        a.OrdenacaoPath = ordem;
    }
    lerTexto(ini, QStringLiteral("PathDownload"), [&](const std::string &v) { a.DownloadDFe.PathDownload = v; });
    lerBool(ini, QStringLiteral("SepararPorNome"), a.DownloadDFe.SepararPorNome);
    ini.endGroup();

    ini.beginGroup(QStringLiteral("RespTec"));
    lerInteiro(ini, QStringLiteral("IdCSRT"), [&](long long v) { c.RespTec.IdCSRT = static_cast<int>(v); });
    ini.endGroup();
}

// QSettings would otherwise write only later, when the object is destroyed, and a failed write
// could no longer be reported to the caller.
bool concluir(QSettings &ini) {
    ini.sync();
    return ini.status() == QSettings::NoError;
}

} // namespace

bool TConfiguracoes::GravarIni(const std::string &arquivo) {
    const QFileInfo info(q(arquivo));
    // The folder is created before the file is opened; an empty name is refused first. Keys
    // already in the file that are not written here stay in it.
    if (arquivo.empty() || !QDir().mkpath(info.absolutePath())) return false;
    QSettings ini(q(arquivo), QSettings::IniFormat);
    gravarComuns(ini, *this);
    return concluir(ini);
}

bool TConfiguracoes::LerIni(const std::string &arquivo) {
    // QSettings takes a missing file for an empty one and reports no error, so its existence is
    // checked here. On false, nothing in the configuration has changed.
    if (arquivo.empty() || !QFileInfo(q(arquivo)).isFile()) return false;
    QSettings ini(q(arquivo), QSettings::IniFormat);
    // Checked before the first key is applied, so an unreadable or malformed file does not leave
    // the settings half changed.
    if (ini.status() != QSettings::NoError) return false;
    lerComuns(ini, *this);
    return true;
}

// Writes the shared part itself and does not call the base function, so that everything goes out
// in one sync with one result.
bool TConfiguracoesNFe::GravarIni(const std::string &arquivo) {
    const QFileInfo info(q(arquivo));
    if (arquivo.empty() || !QDir().mkpath(info.absolutePath())) return false;
    QSettings ini(q(arquivo), QSettings::IniFormat);
    gravarComuns(ini, *this);
    // Opening "Geral" a second time adds to the same section; its keys must therefore differ from
    // those of gravarComuns.
    ini.beginGroup(QStringLiteral("Geral"));
    ini.setValue(QStringLiteral("ModeloDF"), numero(Geral.ModeloDF()));
    ini.setValue(QStringLiteral("VersaoDF"), numero(Geral.VersaoDF));
    ini.setValue(QStringLiteral("AtualizarXMLCancelado"), Geral.AtualizarXMLCancelado);
    // Only the identifier is written; the CSC that belongs to it is not.
    ini.setValue(QStringLiteral("IdCSC"), q(Geral.IdCSC()));
    ini.setValue(QStringLiteral("VersaoQRCode"), numero(Geral.VersaoQRCode));
    ini.setValue(QStringLiteral("CamposFatObrigatorios"), Geral.CamposFatObrigatorios);
    ini.setValue(QStringLiteral("ForcarGerarTagRejeicao938"), numero(Geral.ForcarGerarTagRejeicao938));
    ini.setValue(QStringLiteral("ForcarGerarTagRejeicao906"), numero(Geral.ForcarGerarTagRejeicao906));
    ini.endGroup();
    ini.beginGroup(QStringLiteral("Arquivos"));
    ini.setValue(QStringLiteral("EmissaoPathNFe"), Arquivos.EmissaoPathNFe);
    ini.setValue(QStringLiteral("SalvarEvento"), Arquivos.SalvarEvento);
    ini.setValue(QStringLiteral("SalvarApenasNFeProcessadas"), Arquivos.SalvarApenasNFeProcessadas);
    ini.setValue(QStringLiteral("NormatizarMunicipios"), Arquivos.NormatizarMunicipios);
    ini.setValue(QStringLiteral("PathNFe"), q(Arquivos.PathNFe));
    ini.setValue(QStringLiteral("PathInu"), q(Arquivos.PathInu));
    ini.setValue(QStringLiteral("PathEvento"), q(Arquivos.PathEvento));
    ini.setValue(QStringLiteral("PathArquivoMunicipios"), q(Arquivos.PathArquivoMunicipios));
    ini.endGroup();
    return concluir(ini);
}

bool TConfiguracoesNFe::LerIni(const std::string &arquivo) {
    // The base function has already checked the file and applied the shared keys; if it refuses,
    // nothing specific to NFe is read either.
    if (!TConfiguracoes::LerIni(arquivo)) return false;
    QSettings ini(q(arquivo), QSettings::IniFormat);
    ini.beginGroup(QStringLiteral("Geral"));
    // Through the setter, so that the numeric code 55 or 65 follows the model.
    lerEnum<TdfeModeloDF>(ini, QStringLiteral("ModeloDF"), numero(TdfeModeloDF::moNFCe), [&](auto v) { Geral.SetModeloDF(v); });
    lerEnum<TdfeVersaoDF>(ini, QStringLiteral("VersaoDF"), numero(TdfeVersaoDF::ve400), [&](auto v) { Geral.VersaoDF = v; });
    lerBool(ini, QStringLiteral("AtualizarXMLCancelado"), Geral.AtualizarXMLCancelado);
    // The setter pads the value, so a hand-written 1 is taken as "000001".
    lerTexto(ini, QStringLiteral("IdCSC"), [&](const std::string &v) { Geral.SetIdCSC(v); });
    lerEnum<TdfeVersaoQrCode>(ini, QStringLiteral("VersaoQRCode"), numero(TdfeVersaoQrCode::veqr200), [&](auto v) { Geral.VersaoQRCode = v; });
    lerBool(ini, QStringLiteral("CamposFatObrigatorios"), Geral.CamposFatObrigatorios);
    lerEnum<TForcarGeracaoTag>(ini, QStringLiteral("ForcarGerarTagRejeicao938"), numero(TForcarGeracaoTag::fgtSempre),
                               [&](auto v) { Geral.ForcarGerarTagRejeicao938 = v; });
    lerEnum<TForcarGeracaoTag>(ini, QStringLiteral("ForcarGerarTagRejeicao906"), numero(TForcarGeracaoTag::fgtSempre),
                               [&](auto v) { Geral.ForcarGerarTagRejeicao906 = v; });
    ini.endGroup();
    ini.beginGroup(QStringLiteral("Arquivos"));
    lerBool(ini, QStringLiteral("EmissaoPathNFe"), Arquivos.EmissaoPathNFe);
    lerBool(ini, QStringLiteral("SalvarEvento"), Arquivos.SalvarEvento);
    lerBool(ini, QStringLiteral("SalvarApenasNFeProcessadas"), Arquivos.SalvarApenasNFeProcessadas);
    lerBool(ini, QStringLiteral("NormatizarMunicipios"), Arquivos.NormatizarMunicipios);
    // Taken as written, without trimming or a default. A blank path is valid: GetPath then starts
    // from PathSalvar.
    lerTexto(ini, QStringLiteral("PathNFe"), [&](const std::string &v) { Arquivos.PathNFe = v; });
    lerTexto(ini, QStringLiteral("PathInu"), [&](const std::string &v) { Arquivos.PathInu = v; });
    lerTexto(ini, QStringLiteral("PathEvento"), [&](const std::string &v) { Arquivos.PathEvento = v; });
    lerTexto(ini, QStringLiteral("PathArquivoMunicipios"), [&](const std::string &v) { Arquivos.PathArquivoMunicipios = v; });
    ini.endGroup();
    return true;
}
