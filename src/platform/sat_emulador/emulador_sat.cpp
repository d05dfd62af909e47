// A SAT device emulator behind the vendor library's C exports. It numbers, completes and "signs"
// each sale, cancels only the last one, reports a status and replays the reply of a session, so
// the program can sell through SAT on a machine without the device. Nothing it signs is valid for
// the tax authority: its messages say it is an emulator.
//
// State folder: $VELKARO_SAT_EMULADOR (default ~/.velkaro_sat_emulador). Files there:
//   emulador.cfg  key=value settings (codigo_ativacao, numero_serie, tpAmb, cUF, xNome, xFant, ...,
//                 atraso_ms: every command answers that many milliseconds late);
//                 without tpAmb the emulator answers in the store's environment (see ambiente())
//   estado.txt    the last CF-e number and the key of the last sale (and whether it was cancelled)
//   sessoes/N     the reply given to session N
//   controle.txt  scripted faults, one a line: sessao_errada=N (the next N replies name another
//                 session), atraso=MS (every command waits), recusar=N (the next N commands are
//                 refused), status_curto=1 (the status reply without LISTA_FINAL)

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#define SAT_EXPORTA extern "C" __attribute__((visibility("default")))

namespace fs = std::filesystem;

namespace {

thread_local std::string g_resposta;  // the text each export returns; the caller copies it

fs::path pasta() {
    if (const char *p = std::getenv("VELKARO_SAT_EMULADOR"); p && *p) return p;
    const char *home = std::getenv("HOME");
    return fs::path(home ? home : "/tmp") / ".velkaro_sat_emulador";
}

std::map<std::string, std::string> lerChaves(const fs::path &arquivo) {
    std::map<std::string, std::string> m;
    std::ifstream in(arquivo);
    std::string linha;
    while (std::getline(in, linha)) {
        if (!linha.empty() && linha.back() == '\r') linha.pop_back();
        const auto p = linha.find('=');
        if (p != std::string::npos) m[linha.substr(0, p)] = linha.substr(p + 1);
    }
    return m;
}

void gravarChaves(const fs::path &arquivo, const std::map<std::string, std::string> &m) {
    fs::create_directories(arquivo.parent_path());
    std::ofstream out(arquivo, std::ios::trunc);
    for (const auto &[k, v] : m) out << k << '=' << v << '\n';
}

std::string config(const std::string &chave) {
    static const std::map<std::string, std::string> padrao = {
        {"codigo_ativacao", "12345678"}, {"numero_serie", "900004019"}, {"cUF", "35"},
        {"xNome", "EMULADOR SAT VELKAROFOOD LTDA"}, {"xFant", "EMULADOR SAT"}, {"xLgr", "RUA DO EMULADOR"},
        {"nro", "100"}, {"xBairro", "CENTRO"}, {"xMun", "SAO PAULO"}, {"CEP", "01001000"}, {"cRegTrib", "1"},
        {"versao", "0.08"}};
    const auto m = lerChaves(pasta() / "emulador.cfg");
    if (auto i = m.find(chave); i != m.end()) return i->second;
    auto j = padrao.find(chave);
    return j == padrao.end() ? std::string() : j->second;
}

// The environment a sale is issued in: the one the configuration names, else the store's own. A
// store in homologation sends the test issuer (CNPJ 11111111111111, as the program does with its
// setting AMBIENTE = 1) and gets test receipts; any other issuer is a store in production, whose
// receipts carry their own number and no test notice.
std::string ambiente(const std::string &cnpjEmitente) {
    if (const std::string c = config("tpAmb"); !c.empty()) return c;
    return cnpjEmitente == std::string(14, '1') ? "2" : "1";
}

// Takes one unit from a counted fault of the control file; true when the fault applies now.
bool consumirFalha(const std::string &chave) {
    const fs::path arq = pasta() / "controle.txt";
    auto m = lerChaves(arq);
    auto i = m.find(chave);
    if (i == m.end()) return false;
    const int n = std::atoi(i->second.c_str());
    if (n <= 0) return false;
    i->second = std::to_string(n - 1);
    gravarChaves(arq, m);
    return true;
}

std::string controle(const std::string &chave) {
    const auto m = lerChaves(pasta() / "controle.txt");
    auto i = m.find(chave);
    return i == m.end() ? std::string() : i->second;
}

// A device that answers slowly: the control file's scripted delay, else the one the settings keep
// (atraso_ms), for trying the program's wait by hand.
void atrasar() {
    int ms = std::atoi(controle("atraso").c_str());
    if (ms <= 0) ms = std::atoi(config("atraso_ms").c_str());
    if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

std::string base64(const std::string &in) {
    static const char *t = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    size_t i = 0;
    for (; i + 2 < in.size(); i += 3) {
        const unsigned v = (unsigned char)in[i] << 16 | (unsigned char)in[i + 1] << 8 | (unsigned char)in[i + 2];
        out += t[v >> 18 & 63]; out += t[v >> 12 & 63]; out += t[v >> 6 & 63]; out += t[v & 63];
    }
    if (i + 1 == in.size()) {
        const unsigned v = (unsigned char)in[i] << 16;
        out += t[v >> 18 & 63]; out += t[v >> 12 & 63]; out += "==";
    } else if (i + 2 == in.size()) {
        const unsigned v = (unsigned char)in[i] << 16 | (unsigned char)in[i + 1] << 8;
        out += t[v >> 18 & 63]; out += t[v >> 12 & 63]; out += t[v >> 6 & 63]; out += '=';
    }
    return out;
}

// Pseudo-signature bytes: a fixed-length stream drawn from the signed text.
std::string assinatura(const std::string &texto, size_t bytes) {
    unsigned long long h = 1469598103934665603ULL;
    for (unsigned char c : texto) h = (h ^ c) * 1099511628211ULL;
    std::string out;
    for (size_t i = 0; i < bytes; ++i) {
        h ^= h >> 33; h *= 0xff51afd7ed558ccdULL; h ^= h >> 29;
        out += static_cast<char>(h & 0xff);
    }
    return out;
}

std::string digitos(const std::string &s) {
    std::string d;
    for (char c : s)
        if (c >= '0' && c <= '9') d += c;
    return d;
}

std::string zeros(long long v, int largura) {
    std::string s = std::to_string(v);
    return s.size() >= static_cast<size_t>(largura) ? s : std::string(largura - s.size(), '0') + s;
}

// Text of the first <tag> … </tag> at or after pos (trimmed), or empty.
std::string valor(const std::string &xml, const std::string &tag, size_t de = 0, size_t ate = std::string::npos) {
    const std::string a = "<" + tag + ">", f = "</" + tag + ">";
    const size_t i = xml.find(a, de);
    if (i == std::string::npos || i >= ate) return {};
    const size_t j = xml.find(f, i);
    if (j == std::string::npos || j > ate) return {};
    std::string v = xml.substr(i + a.size(), j - i - a.size());
    const auto b = v.find_first_not_of(" \r\n\t"), e = v.find_last_not_of(" \r\n\t");
    return b == std::string::npos ? std::string() : v.substr(b, e - b + 1);
}

long long centavos(const std::string &s) {
    if (s.empty()) return 0;
    return std::llround(std::strtod(s.c_str(), nullptr) * 100.0);
}
std::string dinheiro(long long c) {
    char b[32];
    std::snprintf(b, sizeof b, "%s%lld.%02lld", c < 0 ? "-" : "", std::llabs(c) / 100, std::llabs(c) % 100);
    return b;
}

void inserirApos(std::string &xml, const std::string &marca, const std::string &texto, size_t de = 0) {
    const size_t i = xml.find(marca, de);
    if (i != std::string::npos) xml.insert(i + marca.size(), texto);
}
void inserirAntes(std::string &xml, const std::string &marca, const std::string &texto, size_t de = 0) {
    const size_t i = xml.find(marca, de);
    if (i != std::string::npos) xml.insert(i, texto);
}

struct Agora {
    std::string data, hora, carimbo;
};
Agora agora() {
    const std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    char d[16], h[16];
    std::strftime(d, sizeof d, "%Y%m%d", &tm);
    std::strftime(h, sizeof h, "%H%M%S", &tm);
    return {d, h, std::string(d) + h};
}

// The 44-digit key: state, year and month, issuer CNPJ, model, serial, number, random code, check digit.
std::string chave(const std::string &cUF, const std::string &data, const std::string &cnpj, const std::string &serie,
                  long long nCFe, long long cNF, int &cDV) {
    std::string k = zeros(std::atoi(cUF.c_str()), 2) + data.substr(2, 4) + zeros(std::atoll(digitos(cnpj).c_str()), 14) +
                    "59" + zeros(std::atoll(serie.c_str()), 9) + zeros(nCFe, 6) + zeros(cNF, 6);
    int soma = 0, peso = 2;
    for (size_t i = k.size(); i-- > 0;) {
        soma += (k[i] - '0') * peso;
        peso = peso == 9 ? 2 : peso + 1;
    }
    const int r = soma % 11;
    cDV = r < 2 ? 0 : 11 - r;
    return k + char('0' + cDV);
}

std::string assinaturaXml(const std::string &id, const std::string &texto) {
    return "<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\"><SignedInfo><CanonicalizationMethod "
           "Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\"/><SignatureMethod "
           "Algorithm=\"http://www.w3.org/2001/04/xmldsig-more#rsa-sha256\"/><Reference URI=\"#" + id +
           "\"><Transforms><Transform Algorithm=\"http://www.w3.org/2000/09/xmldsig#enveloped-signature\"/><Transform "
           "Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\"/></Transforms><DigestMethod "
           "Algorithm=\"http://www.w3.org/2001/04/xmlenc#sha256\"/><DigestValue>" + base64(assinatura(texto, 32)) +
           "</DigestValue></Reference></SignedInfo><SignatureValue>" + base64(assinatura(texto + "#", 256)) +
           "</SignatureValue><KeyInfo><X509Data><X509Certificate>" + base64("EMULADOR SAT VELKAROFOOD - SEM VALOR FISCAL") +
           "</X509Certificate></X509Data></KeyInfo></Signature>";
}

const char *responder(int sessao, const std::string &texto) {
    std::string r = texto;
    if (consumirFalha("sessao_errada")) {
        // The reply of a session the caller did not send.
        const auto p = r.find('|');
        r = std::to_string(sessao == 999998 ? 1 : sessao + 1) + (p == std::string::npos ? "" : r.substr(p));
    }
    fs::create_directories(pasta() / "sessoes");
    std::ofstream(pasta() / "sessoes" / std::to_string(sessao), std::ios::trunc) << texto;
    g_resposta = r;
    return g_resposta.c_str();
}

std::string s(int sessao) { return std::to_string(sessao); }

bool codigoValido(const char *codigo) { return codigo && config("codigo_ativacao") == codigo; }

// Common refusals of every command that takes the activation code; empty when it may proceed.
std::string recusa(int sessao, const char *codigo, const char *base) {
    atrasar();
    if (consumirFalha("recusar"))
        return s(sessao) + "|" + base + "99|Emulador SAT: comando recusado pelo arquivo de controle|||";
    if (!codigoValido(codigo)) return s(sessao) + "|" + base + "01|Emulador SAT: código de ativação inválido|||";
    return {};
}

std::map<std::string, std::string> estado() { return lerChaves(pasta() / "estado.txt"); }

} // namespace

SAT_EXPORTA const char *AtivarSAT(int sessao, int subComando, const char *codigo, const char *cnpj, int cUF) {
    if (auto r = recusa(sessao, codigo, "040"); !r.empty()) return responder(sessao, r);
    auto e = estado();
    e["ativado"] = "1";
    e["cnpj"] = digitos(cnpj ? cnpj : "");
    e["cUF"] = std::to_string(cUF);
    e["subComando"] = std::to_string(subComando);
    gravarChaves(pasta() / "estado.txt", e);
    return responder(sessao, s(sessao) + "|04000|Emulador SAT: ativado com sucesso|||");
}

SAT_EXPORTA const char *EnviarDadosVenda(int sessao, const char *codigo, const char *dadosVenda) {
    if (auto r = recusa(sessao, codigo, "060"); !r.empty()) return responder(sessao, r);
    std::string xml = dadosVenda ? dadosVenda : "";
    if (xml.find("<CFe>") == std::string::npos || xml.find("<infCFe") == std::string::npos)
        return responder(sessao, s(sessao) + "|06010|1999|Emulador SAT: dados da venda inválidos|||");
    auto e = estado();
    const long long nCFe = std::atoll(e["nCFe"].c_str()) % 999999 + 1;
    const long long cNF = std::llabs(static_cast<long long>(sessao) * 7919 + nCFe) % 1000000;
    const Agora t = agora();
    const std::string cnpj = valor(xml, "CNPJ", xml.find("<emit>"));
    const std::string tpAmb = ambiente(digitos(cnpj));
    int cDV = 0;
    const std::string k = chave(config("cUF"), t.data, cnpj, config("numero_serie"), nCFe, cNF, cDV);

    // Items: each gets its gross value and its net value.
    long long vProdTot = 0, vDescTot = 0, vOutroTot = 0, vItemTot = 0;
    for (size_t p = xml.find("<prod>"); p != std::string::npos; p = xml.find("<prod>", p + 1)) {
        const size_t fim = xml.find("</prod>", p);
        const long double q = std::strtold(valor(xml, "qCom", p, fim).c_str(), nullptr);
        const long long vUn = std::llround(std::strtold(valor(xml, "vUnCom", p, fim).c_str(), nullptr) * 1000.0L);
        const long long vProd = std::llround(q * vUn / 10.0L);
        const long long vDesc = centavos(valor(xml, "vDesc", p, fim)), vOutro = centavos(valor(xml, "vOutro", p, fim));
        const long long vItem = vProd - vDesc + vOutro;
        vProdTot += vProd; vDescTot += vDesc; vOutroTot += vOutro; vItemTot += vItem;
        inserirAntes(xml, "</prod>", "<vItem>" + dinheiro(vItem) + "</vItem>", p);
        inserirApos(xml, "</vUnCom>", "<vProd>" + dinheiro(vProd) + "</vProd>", p);
    }
    const size_t tot = xml.find("<total");
    const long long vDescSub = centavos(valor(xml, "vDescSubtot", tot)), vAcresSub = centavos(valor(xml, "vAcresSubtot", tot));
    const long long vCFe = vItemTot - vDescSub + vAcresSub;
    const std::string icmsTot = "<ICMSTot><vICMS>0.00</vICMS><vProd>" + dinheiro(vProdTot) + "</vProd><vDesc>" +
                                dinheiro(vDescTot) + "</vDesc><vPIS>0.00</vPIS><vCOFINS>0.00</vCOFINS><vPISST>0.00</vPISST>"
                                "<vCOFINSST>0.00</vCOFINSST><vOutro>" + dinheiro(vOutroTot) + "</vOutro></ICMSTot><vCFe>" +
                                dinheiro(vCFe) + "</vCFe>";
    if (const size_t i = xml.find("<total/>"); i != std::string::npos)
        xml.replace(i, 8, "<total>" + icmsTot + "</total>");
    else
        inserirApos(xml, "<total>", icmsTot);

    long long pago = 0;
    for (size_t p = xml.find("<vMP>"); p != std::string::npos; p = xml.find("<vMP>", p + 1)) pago += centavos(valor(xml, "vMP", p));
    if (pago < vCFe)
        return responder(sessao, s(sessao) + "|06010|1999|Emulador SAT: pagamentos menores que o total do CF-e|||");
    inserirAntes(xml, "</pgto>", "<vTroco>" + dinheiro(pago - vCFe) + "</vTroco>");

    const std::string cpf = valor(xml, "CPF", xml.find("<dest")), cnpjDest = valor(xml, "CNPJ", xml.find("<dest"), xml.find("</dest>"));
    const std::string qr = base64(assinatura(k + t.carimbo + dinheiro(vCFe) + cpf + cnpjDest, 256));
    const size_t ide = xml.find("<ide>");
    xml.insert(ide + 5, "<cUF>" + config("cUF") + "</cUF><cNF>" + zeros(cNF, 6) + "</cNF><mod>59</mod><nserieSAT>" +
                            config("numero_serie") + "</nserieSAT><nCFe>" + zeros(nCFe, 6) + "</nCFe><dEmi>" + t.data +
                            "</dEmi><hEmi>" + t.hora + "</hEmi><cDV>" + std::to_string(cDV) + "</cDV><tpAmb>" + tpAmb +
                            "</tpAmb>");
    inserirAntes(xml, "<numeroCaixa>", "<assinaturaQRCODE>" + qr + "</assinaturaQRCODE>", ide);
    const size_t emit = xml.find("<emit>");
    inserirApos(xml, "</CNPJ>", "<xNome>" + config("xNome") + "</xNome><xFant>" + config("xFant") + "</xFant><enderEmit><xLgr>" +
                                    config("xLgr") + "</xLgr><nro>" + config("nro") + "</nro><xBairro>" + config("xBairro") +
                                    "</xBairro><xMun>" + config("xMun") + "</xMun><CEP>" + config("CEP") + "</CEP></enderEmit>",
                emit);
    inserirApos(xml, "</IE>", "<cRegTrib>" + config("cRegTrib") + "</cRegTrib>", emit);
    const size_t inf = xml.find("<infCFe");
    xml.insert(inf + 7, " Id=\"CFe" + k + "\" versao=\"" + config("versao") + "\" versaoSB=\"010000\"");
    inserirAntes(xml, "</CFe>", assinaturaXml("CFe" + k, xml));

    e["nCFe"] = std::to_string(nCFe);
    e["ultima_chave"] = k;
    e["ultima_data"] = t.carimbo;
    e["ultimo_vCFe"] = dinheiro(vCFe);
    e["ultimo_dest"] = cpf.empty() ? cnpjDest : cpf;
    e["cancelada"] = "0";
    gravarChaves(pasta() / "estado.txt", e);
    return responder(sessao, s(sessao) + "|06000|0000|Emulador SAT: emitido com sucesso (sem valor fiscal)|||" + base64(xml) + "|" +
                                 t.carimbo + "|CFe" + k + "|" + dinheiro(vCFe) + "|" + (cpf.empty() ? cnpjDest : cpf) + "|" + qr);
}

SAT_EXPORTA const char *CancelarUltimaVenda(int sessao, const char *codigo, const char *chaveVenda, const char *dados) {
    if (auto r = recusa(sessao, codigo, "070"); !r.empty()) return responder(sessao, r);
    auto e = estado();
    const std::string pedida = digitos(chaveVenda ? chaveVenda : "");
    if (e["ultima_chave"].empty() || pedida != e["ultima_chave"] || e["cancelada"] == "1")
        return responder(sessao, s(sessao) + "|07007|1007|Emulador SAT: só a última venda, ainda não cancelada, pode ser cancelada|||");
    std::string xml = dados ? dados : "";
    if (xml.find("<CFeCanc>") == std::string::npos || xml.find("<ide>") == std::string::npos)
        return responder(sessao, s(sessao) + "|07010|1999|Emulador SAT: dados do cancelamento inválidos|||");
    const long long nCFe = std::atoll(e["nCFe"].c_str()) % 999999 + 1;
    const long long cNF = std::llabs(static_cast<long long>(sessao) * 7919 + nCFe) % 1000000;
    const Agora t = agora();
    const std::string cnpj = e["ultima_chave"].substr(6, 14);
    int cDV = 0;
    const std::string k = chave(config("cUF"), t.data, cnpj, config("numero_serie"), nCFe, cNF, cDV);
    const std::string venda = e["ultima_data"];
    const std::string qr = base64(assinatura(k + t.carimbo, 256));
    // As the cancellation layout places them: the cancelled sale's date and time right under
    // infCFe, the cancellation's own in ide.
    const size_t ide = xml.find("<ide>");
    xml.insert(ide + 5, "<cUF>" + config("cUF") + "</cUF><cNF>" + zeros(cNF, 6) + "</cNF><mod>59</mod><nserieSAT>" +
                            config("numero_serie") + "</nserieSAT><nCFe>" + zeros(nCFe, 6) + "</nCFe><dEmi>" + t.data +
                            "</dEmi><hEmi>" + t.hora + "</hEmi><cDV>" + std::to_string(cDV) + "</cDV>");
    inserirAntes(xml, "<numeroCaixa>", "<assinaturaQRCODE>" + qr + "</assinaturaQRCODE>", ide);
    xml.insert(ide, "<dEmi>" + venda.substr(0, 8) + "</dEmi><hEmi>" + venda.substr(8) + "</hEmi>");
    const std::string emit = "<emit><CNPJ>" + cnpj + "</CNPJ><xNome>" + config("xNome") + "</xNome><xFant>" + config("xFant") +
                             "</xFant><enderEmit><xLgr>" + config("xLgr") + "</xLgr><nro>" + config("nro") + "</nro><xBairro>" +
                             config("xBairro") + "</xBairro><xMun>" + config("xMun") + "</xMun><CEP>" + config("CEP") +
                             "</CEP></enderEmit><IE>" + digitos(config("IE").empty() ? "111111111111" : config("IE")) + "</IE></emit>";
    if (const size_t i = xml.find("<emit/>"); i != std::string::npos) xml.replace(i, 7, emit);
    else if (const size_t a = xml.find("<emit>"), b = xml.find("</emit>"); a != std::string::npos && b != std::string::npos)
        xml.replace(a, b + 7 - a, emit);
    const std::string total = "<total><vCFe>" + e["ultimo_vCFe"] + "</vCFe></total>";
    if (const size_t i = xml.find("<total/>"); i != std::string::npos) xml.replace(i, 8, total);
    else if (const size_t a = xml.find("<total>"), b = xml.find("</total>"); a != std::string::npos && b != std::string::npos)
        xml.replace(a, b + 8 - a, total);
    const size_t inf = xml.find("<infCFe");
    xml.insert(inf + 7, " versao=\"" + config("versao") + "\" Id=\"CFe" + k + "\"");
    inserirAntes(xml, "</CFeCanc>", assinaturaXml("CFe" + k, xml));
    e["nCFe"] = std::to_string(nCFe);
    e["cancelada"] = "1";
    gravarChaves(pasta() / "estado.txt", e);
    return responder(sessao, s(sessao) + "|07000|0000|Emulador SAT: cancelamento autorizado (sem valor fiscal)|||" + base64(xml) +
                                 "|" + t.carimbo + "|CFe" + k + "|" + e["ultimo_vCFe"] + "|" + e["ultimo_dest"] + "|" + qr);
}

SAT_EXPORTA const char *ConsultarNumeroSessao(int sessao, const char *codigo, int cNumeroDeSessao) {
    if (auto r = recusa(sessao, codigo, "110"); !r.empty()) return responder(sessao, r);
    std::ifstream in(pasta() / "sessoes" / std::to_string(cNumeroDeSessao));
    if (!in) return responder(sessao, s(sessao) + "|11003|Emulador SAT: sessão não encontrada|||");
    std::stringstream b;
    b << in.rdbuf();
    // The stored reply names its own session, as the device gave it.
    std::string r = b.str();
    if (consumirFalha("sessao_errada")) {
        const auto p = r.find('|');
        r = std::to_string(cNumeroDeSessao == 999998 ? 1 : cNumeroDeSessao + 1) + (p == std::string::npos ? "" : r.substr(p));
    }
    g_resposta = r;
    return g_resposta.c_str();
}

SAT_EXPORTA const char *ConsultarStatusOperacional(int sessao, const char *codigo) {
    if (auto r = recusa(sessao, codigo, "100"); !r.empty()) return responder(sessao, r);
    auto e = estado();
    const Agora t = agora();
    const std::string ultimo = e["ultima_chave"].empty() ? std::string() : "CFe" + e["ultima_chave"];
    std::string r = s(sessao) + "|10000|Emulador SAT: resposta com sucesso|||" + config("numero_serie") +
                    "|DHCP|192.168.0.50|00:1A:2B:3C:4D:5E|255.255.255.0|192.168.0.1|8.8.8.8|8.8.4.4|CONECTADO|ALTO|4 GB|" +
                    std::to_string(std::atoll(e["nCFe"].c_str()) * 4) + " KB|" + t.carimbo + "|01.00.00|" + config("versao") +
                    "|" + ultimo + "|" + ultimo;
    if (controle("status_curto") != "1") r += "|" + ultimo;
    r += "|" + (e["ultima_data"].empty() ? t.carimbo : e["ultima_data"]) + "|" + t.carimbo + "|20240101000000|20290101000000|0";
    return responder(sessao, r);
}

SAT_EXPORTA const char *ConsultarSAT(int sessao) {
    atrasar();
    return responder(sessao, s(sessao) + "|08000|Emulador SAT em operação|||");
}

namespace {
const char *naoEmulado(int sessao, const char *codigo, const char *base) {
    if (auto r = recusa(sessao, codigo, base); !r.empty()) return responder(sessao, r);
    return responder(sessao, s(sessao) + "|" + base + "98|Emulador SAT: comando não emulado|||");
}
} // namespace

SAT_EXPORTA const char *AssociarAssinatura(int sessao, const char *codigo, const char *, const char *) {
    return naoEmulado(sessao, codigo, "130");
}
SAT_EXPORTA const char *AtualizarSoftwareSAT(int sessao, const char *codigo) { return naoEmulado(sessao, codigo, "140"); }
SAT_EXPORTA const char *BloquearSAT(int sessao, const char *codigo) { return naoEmulado(sessao, codigo, "160"); }
SAT_EXPORTA const char *ComunicarCertificadoICPBRASIL(int sessao, const char *codigo, const char *) {
    return naoEmulado(sessao, codigo, "050");
}
SAT_EXPORTA const char *ConfigurarInterfaceDeRede(int sessao, const char *codigo, const char *) {
    return naoEmulado(sessao, codigo, "120");
}
SAT_EXPORTA const char *DesbloquearSAT(int sessao, const char *codigo) { return naoEmulado(sessao, codigo, "170"); }
#ifndef SAT_EMULADOR_SEM_EXTRAIRLOGS
SAT_EXPORTA const char *ExtrairLogs(int sessao, const char *codigo) { return naoEmulado(sessao, codigo, "150"); }
#endif
SAT_EXPORTA const char *TesteFimAFim(int sessao, const char *codigo, const char *) { return naoEmulado(sessao, codigo, "090"); }
SAT_EXPORTA const char *TrocarCodigoDeAtivacao(int sessao, const char *codigo, int, const char *, const char *) {
    return naoEmulado(sessao, codigo, "180");
}
#ifndef SAT_EMULADOR_SEM_ULTIMA_SESSAO
SAT_EXPORTA const char *ConsultarUltimaSessaoFiscal(int sessao, const char *codigo) {
    if (auto r = recusa(sessao, codigo, "190"); !r.empty()) return responder(sessao, r);
    return responder(sessao, s(sessao) + "|19000|Emulador SAT: última sessão " + estado()["nCFe"] + "|||");
}
#endif
