#include "fiscal_engine/config/configuracoes.h"

#include "fiscal_engine/config/zaru_dfe.h"
#include "fiscal_model/cp1252.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstdio>

namespace {

std::string comSeparador(std::string p) {
    if (!p.empty() && p.back() != '/') p += '/';
    return p;
}

TDataHora agora() {
    const QDateTime d = QDateTime::currentDateTime();
    return TDataHora::DataHora(d.date().year(), d.date().month(), d.date().day(), d.time().hour(),
                               d.time().minute(), d.time().second());
}

std::string doisDigitos(int n) {
    char b[8];
    std::snprintf(b, sizeof b, "%02d", n);
    return b;
}

struct Preset {
    TSSLLib lib;
    TSSLCryptLib cry;
    TSSLHttpLib http;
    TSSLXmlSignLib xs;
};
constexpr Preset kPresets[] = {
    {TSSLLib::libNone, TSSLCryptLib::cryNone, TSSLHttpLib::httpNone, TSSLXmlSignLib::xsNone},
    {TSSLLib::libOpenSSL, TSSLCryptLib::cryOpenSSL, TSSLHttpLib::httpOpenSSL, TSSLXmlSignLib::xsLibXml2},
    {TSSLLib::libCapicom, TSSLCryptLib::cryCapicom, TSSLHttpLib::httpWinINet, TSSLXmlSignLib::xsMsXmlCapicom},
    {TSSLLib::libCapicomDelphiSoap, TSSLCryptLib::cryCapicom, TSSLHttpLib::httpIndy, TSSLXmlSignLib::xsMsXmlCapicom},
    {TSSLLib::libWinCrypt, TSSLCryptLib::cryWinCrypt, TSSLHttpLib::httpWinHttp, TSSLXmlSignLib::xsLibXml2},
};

} // namespace

TZARuDFe *TParteConf::Motor() const { return dono_.Motor(); }
TDFeSSL *TParteConf::SSL() const { return dono_.Motor() ? &dono_.Motor()->SSL() : nullptr; }

// ---------------------------------------------------------------- general

void TGeralConf::SetSSLLib(TSSLLib valor) {
    if (valor != TSSLLib::libCustom) {
        for (const Preset &p : kPresets)
            if (p.lib == valor) {
                ajustandoLib_ = true;
                SetSSLCryptLib(p.cry);
                SetSSLHttpLib(p.http);
                SetSSLXmlSignLib(p.xs);
                ajustandoLib_ = false;
            }
    }
    sslLib_ = valor;
}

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

void TGeralConf::recalcularSSLLib() {
    if (ajustandoLib_) return;
    sslLib_ = TSSLLib::libCustom;
    for (const Preset &p : kPresets)
        if (p.cry == cryptLib_ && p.http == httpLib_ && p.xs == xmlSignLib_) sslLib_ = p.lib;
}

int TGeralConf::FormaEmissaoCodigo() const { return std::stoi(TipoEmissaoToStr(FormaEmissao)); }

std::string TGeralConf::FormatoAlerta() const {
    for (const char *m : {"%TAGNIVEL%", "%TAG%", "%ID%", "%MSG%", "%DESCRICAO%"})
        if (formatoAlerta_.find(m) != std::string::npos) return formatoAlerta_;
    return kFormatoAlertaPadrao;
}

void TGeralConfNFe::SetModeloDF(TdfeModeloDF valor) {
    modelo_ = valor;
    modeloCodigo_ = valor == TdfeModeloDF::moNFCe ? 65 : 55;
}

void TGeralConfNFe::SetIdCSC(const std::string &valor) {
    if (valor == idCSC_) return;
    const std::string t = Aparar(valor);
    long long n = 0;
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
    const bool maiusculas = valor.size() == 2 && std::all_of(valor.begin(), valor.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
    if (!maiusculas) return;
    const int codigo = SiglaUFToCodigoUF(valor);
    if (codigo <= 0 || codigo >= 90) return;
    uf_ = valor;
    ufCodigo_ = codigo;
}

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
    Params.clear();
    size_t ini = 0;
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
    if (texto.empty() || chave.empty()) return texto;
    std::string r = texto;
    const size_t n = chave.size();
    for (size_t i = 1; i <= r.size(); ++i) {
        const size_t j = i % n == 0 ? n : i % n;
        const char k = chave[j - 1];
        if (r[i - 1] != k) r[i - 1] = static_cast<char>(r[i - 1] ^ k);
    }
    return r;
}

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
    if (!chaveSenha_.empty() && EmbaralharSenha(valor, chaveSenha_) == senha_) return;
    chaveSenha_ = QTime::currentTime().toString(QStringLiteral("hhmmsszzz")).toStdString();
    senha_ = EmbaralharSenha(valor, chaveSenha_);
    if (TDFeSSL *s = SSL()) s->SetSenha(valor);
}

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
    if (pathSalvar_.empty() && Motor()) pathSalvar_ = Motor()->PastaPrograma + "Docs";
    pathSalvar_ = comSeparador(Aparar(pathSalvar_));
    return pathSalvar_;
}

std::string TArquivosConf::PathSchemas() {
    if (pathSchemas_.empty() && Motor()) pathSchemas_ = Motor()->PastaPrograma + "Schemas";
    pathSchemas_ = comSeparador(Aparar(pathSchemas_));
    return pathSchemas_;
}

std::string TArquivosConf::IniServicos() {
    if (iniServicos_.empty() && Motor()) iniServicos_ = Motor()->PastaPrograma + dono_.WebServices.ResourceName + ".ini";
    return iniServicos_;
}

void TArquivosConf::SetSepararPorMes(bool valor) {
    porMes_ = valor;
    if (!valor) porDia_ = false;
}

void TArquivosConf::SetSepararPorDia(bool valor) {
    porDia_ = valor;
    if (valor) porMes_ = true;
}

std::string TArquivosConf::GetPath(const std::string &aPath, const std::string &aLiteral, const std::string &cnpj,
                                   const std::string &ie, TDataHora data, const std::string &modeloDescr) {
    const std::string base = aPath.empty() ? PathSalvar() : aPath;
    if (OrdenacaoPath.empty()) {
        if (SepararPorCNPJ) OrdenacaoPath.push_back(TTagOrdenacaoPath::opCNPJ);
        if (SepararPorIE) OrdenacaoPath.push_back(TTagOrdenacaoPath::opIE);
        if (SepararPorModelo) OrdenacaoPath.push_back(TTagOrdenacaoPath::opModelo);
        if (SepararPorAno || porMes_ || porDia_) OrdenacaoPath.push_back(TTagOrdenacaoPath::opData);
        if (AdicionarLiteral) OrdenacaoPath.push_back(TTagOrdenacaoPath::opLiteral);
    }
    std::string dir = base;
    bool nivel = false;
    auto acrescentar = [&](const std::string &parte) {
        dir = comSeparador(dir) + parte;
        nivel = true;
    };
    for (TTagOrdenacaoPath item : OrdenacaoPath) {
        dir = comSeparador(dir);
        switch (item) {
        case TTagOrdenacaoPath::opCNPJ: {
            std::string d = SomenteNumeros(cnpj);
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
            const TDataHora d = data.Vazia() ? agora() : data;
            int ano, mes, dia;
            d.DecodificarData(ano, mes, dia);
            if (SepararPorAno) acrescentar(std::to_string(ano));
            if (porMes_) {
                acrescentar(SepararPorAno ? doisDigitos(mes) : std::to_string(ano) + doisDigitos(mes));
                if (porDia_) acrescentar(doisDigitos(dia));
            }
            break;
        }
        case TTagOrdenacaoPath::opLiteral: {
            std::string semBarra = dir;
            while (!semBarra.empty() && semBarra.back() == '/') semBarra.pop_back();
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
    if (!nivel) dir = base;
    QDir().mkpath(QString::fromStdString(dir));
    return dir;
}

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
    if (AdicionarLiteral) {
        dir = comSeparador(dir) + TpEventoToNome(tipo);
        QDir().mkpath(QString::fromStdString(dir));
    }
    return dir;
}
