#pragma once
// The fake SEFAZ's side of an NFC-e issue, shared by the issuing tests and its benchmark: the keys
// the company of the test certificate gets, the scripted answers, an engine pointed at the fake
// and the company record.

#include "../fiscal_engine/apoio_sefaz.h"
#include "fiscal_model/dfe_util.h"
#include "shell/comum/variaveis_globais.h"

#include <QDateTime>

#include <cctype>
#include <string>
#include <vector>

namespace apoio_emissao {

using namespace apoio_sefaz;

inline const std::string kCnpj = "11222333000181";
inline const char *kCaminhoAutorizacao = "/ws/NFeAutorizacao4.asmx";

// The key a note of this company gets now (normal emission 1, offline 9).
inline std::string Chave(int numero, int codigo, int tpEmis = 1) {
    const QDateTime d = QDateTime::currentDateTime();
    return GerarChaveAcesso(35, TDataHora::DataHora(d.date().year(), d.date().month(), d.date().day(), 12, 0, 0), kCnpj, 1,
                            numero, tpEmis, codigo, 65);
}

inline std::string InfProt(const std::string &chave, int cStat, const std::string &motivo, const std::string &nProt) {
    return "<infProt><tpAmb>2</tpAmb><verAplic>SP_NFCE_PL009_V400</verAplic><chNFe>" + chave +
           "</chNFe><dhRecbto>2024-03-15T12:31:00-03:00</dhRecbto><nProt>" + nProt + "</nProt><cStat>" +
           std::to_string(cStat) + "</cStat><xMotivo>" + motivo + "</xMotivo></infProt>";
}

// A synchronous batch processed with the protocol of the key.
inline std::string Protocolo(const std::string &chave, int cStat = 100,
                             const std::string &motivo = "Autorizado o uso da NF-e",
                             const std::string &nProt = "135240000012345") {
    return RetEnviSincrono("<protNFe versao=\"4.00\">" + InfProt(chave, cStat, motivo, nProt) + "</protNFe>");
}

// The protocol query's answer: the key authorised under nProt.
inline std::string ConsultaAutorizada(const std::string &chave, const std::string &nProt) {
    return "<retConsSitNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><tpAmb>2</tpAmb><verAplic>SP_NFE_PL009_V4</verAplic>"
           "<cStat>100</cStat><xMotivo>Autorizado o uso da NF-e</xMotivo><cUF>35</cUF><dhRecbto>2024-01-20T08:31:00-03:00</dhRecbto><chNFe>" +
           chave + "</chNFe><protNFe versao=\"4.00\">" + InfProt(chave, 100, "Autorizado o uso da NF-e", nProt) +
           "</protNFe></retConsSitNFe>";
}

inline std::string ConsultaNaoEncontrada() { return SefazFalsa::Fixture("retConsSitNFe_nao_encontrada.xml"); }

// The event batch processed with one result for the key.
inline std::string RetEvento(const std::string &chave, int cStat, const std::string &motivo) {
    std::string r = SefazFalsa::Fixture("retEnvEvento_dois_resultados.xml");
    const size_t segundo = r.find("<retEvento versao=\"1.00\"><infEvento><tpAmb>");
    r.erase(segundo, r.find("</retEnvEvento>") - segundo);
    r = Trocar(r, "35240111222333000181550010000000101123456787", chave);
    return Trocar(r, "<cStat>135</cStat><xMotivo>Evento registrado e vinculado a NF-e</xMotivo>",
                  "<cStat>" + std::to_string(cStat) + "</cStat><xMotivo>" + motivo + "</xMotivo>");
}

inline std::string Maiusculas(std::string t) {
    for (char &c : t) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return t;
}

inline std::string SemFimDeLinha(std::string t) {
    while (!t.empty() && (t.back() == '\r' || t.back() == '\n')) t.pop_back();
    return t;
}

// An authority's address moved to the fake server: the authority's host becomes the first piece
// of the path, so that the path a request reached tells which authority it was meant for.
inline std::string EnderecoLocal(const ServidorHttpsTeste &s, const std::string &endereco) {
    const std::string semEsquema = endereco.substr(endereco.find("://") + 3);
    return s.url(QString::fromStdString("/" + semEsquema)).toStdString();
}

// The built-in table with every service address (not the consumer's QR-code and consultation
// pages) moved to the fake server.
inline std::vector<std::string> TabelaLocal(const std::vector<std::string> &embutida, const ServidorHttpsTeste &s) {
    std::vector<std::string> r;
    for (const std::string &bruta : embutida) {
        const std::string linha = SemFimDeLinha(bruta);
        const size_t igual = linha.find('=');
        const bool servico = igual != std::string::npos && linha.compare(igual + 1, 8, "https://") == 0 &&
                             Maiusculas(linha.substr(0, 4)) != "URL-";
        r.push_back(servico ? linha.substr(0, igual + 1) + EnderecoLocal(s, linha.substr(igual + 1)) : linha);
    }
    return r;
}

inline void LigarSefaz(apoio_motor::MotorTeste &t, SefazFalsa &sefaz) {
    TConfiguracoesNFe &c = t.motor.Configuracoes;
    c.WebServices.LerParams();
    c.WebServices.Params = sefaz.Tabela(c.WebServices.Params, "SP");
    t.motor.CarregarIniParams(false);
    c.Arquivos.SetPathSalvar(t.caminho(QStringLiteral("Docs")));
    c.WebServices.SetIntervaloTentativas(1000);
    t.motor.SetWebServices(std::make_unique<TWebServicesNFe>(t.motor));
    t.ws = nullptr;
}

inline void Empresa() {
    auto &e = Variaveis().empresa;
    e.var_empresa_CNPJ_fiscal = QStringLiteral("11.222.333/0001-81");
    e.var_empresa_IE = QStringLiteral("111.111.111.111");
    e.var_empresa_razao = QStringLiteral("PIZZARIA VELKARO LTDA");
    e.var_empresa_fantasia = QStringLiteral("VELKARO");
    e.var_empresa_logradouro = QStringLiteral("RUA DAS PIZZAS");
    e.var_empresa_numero = QStringLiteral("100");
    e.var_empresa_bairro = QStringLiteral("CENTRO");
    e.var_empresa_cidade = QStringLiteral("SAO PAULO");
    e.var_empresa_codigo_cidade = 3550308;
    e.var_empresa_UF = QStringLiteral("SP");
    e.var_empresa_CEP = QStringLiteral("01001-000");
    e.var_empresa_telefone = QStringLiteral("(11) 3333-4444");
}

}  // namespace apoio_emissao
