/*
 * Runs the engine's own web service container against a local fake SEFAZ, where the base fixture
 * would only record the calls. MotorSefaz builds on MotorTeste, points the service table at the
 * fake server and swaps the container. The free functions build answer texts, either by editing
 * fixtures or by assembling the XML. A note has to be signed before its protocol is scripted,
 * because ProtNFe takes the key and digest from it.
 */
#pragma once
// An engine as the start-up sets it, its SEFAZ calls going to a fake SEFAZ of São Paulo over TLS
// with the test company's certificate; and the answers the tests script, built from the answer
// fixtures of the fiscal model.

#include "apoio_motor.h"
#include "fiscal_engine/webservices/nfe_webservices.h"
#include "support/base/sefaz_falsa.h"

#include <QDateTime>

namespace apoio_sefaz {

using Servico = SefazFalsa::Servico;

// Replaces the first occurrence only. When de is absent the text comes back unchanged with no
// error, so the searched texts here must match the fixtures exactly.
inline std::string Trocar(std::string t, const std::string &de, const std::string &para) {
    const size_t p = t.find(de);
    if (p != std::string::npos) t.replace(p, de.size(), para);
    return t;
}

inline std::string Status(int cStat, const std::string &motivo, const std::string &dhRecbto = "2024-01-10T14:00:00-03:00") {
    std::string r = SefazFalsa::Fixture("retConsStatServ.xml");
    r = Trocar(r, "<cStat>107</cStat>", "<cStat>" + std::to_string(cStat) + "</cStat>");
    r = Trocar(r, "Servico em Operacao", motivo);
    return Trocar(r, "2024-01-10T14:00:00-03:00", dhRecbto);
}

// An empty digVal means the note's own digest; pass another to script an answer that does not
// match the note. motivo goes in unescaped, so it must already be valid XML text.
inline std::string ProtNFe(const NotaFiscal &n, int cStat, const std::string &motivo, const std::string &nProt,
                           const std::string &digVal = {}) {
    return "<protNFe versao=\"4.00\"><infProt Id=\"ID" + nProt + "\"><tpAmb>2</tpAmb><verAplic>SP_NFCE_PL009_V400</verAplic><chNFe>" +
           n.NumID() + "</chNFe><dhRecbto>2024-03-15T12:31:00-03:00</dhRecbto><nProt>" + nProt + "</nProt><digVal>" +
           (digVal.empty() ? n.NFe.signature.DigestValue : digVal) + "</digVal><cStat>" + std::to_string(cStat) +
           "</cStat><xMotivo>" + motivo + "</xMotivo></infProt></protNFe>";
}

// A synchronous answer: the batch processed with the note's protocol.
inline std::string RetEnviSincrono(const std::string &protNFe, int cStat = 104) {
    // cStat here is the batch's; the note's own result sits inside protNFe, so a refused note can
    // still come in a batch with 104. protNFe declares no namespace and inherits this element's.
    return "<retEnviNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><tpAmb>2</tpAmb><verAplic>SP_NFCE_PL009_V400</verAplic><cStat>" +
           std::to_string(cStat) + "</cStat><xMotivo>Lote processado</xMotivo><cUF>35</cUF><dhRecbto>2024-03-15T12:31:00-03:00</dhRecbto>" +
           protNFe + "</retEnviNFe>";
}

inline std::string RetEnviRecebido() { return SefazFalsa::Fixture("retEnviNFe.xml"); }

inline std::string RetEnviRejeitado(int cStat, const std::string &motivo) {
    std::string r = RetEnviRecebido();
    r = Trocar(r, "<cStat>103</cStat><xMotivo>Lote recebido com sucesso</xMotivo>",
               "<cStat>" + std::to_string(cStat) + "</cStat><xMotivo>" + motivo + "</xMotivo>");
    // A rejected batch gets no receipt, so the engine has none to query.
    return Trocar(r, "<infRec><nRec>351000012345678</nRec><tMed>2</tMed></infRec>", "");
}

// protocolos takes any number of ProtNFe results joined together; left empty, the answer carries
// only the batch status.
inline std::string RetConsReci(int cStat, const std::string &motivo, const std::string &protocolos = {}) {
    return "<retConsReciNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><tpAmb>2</tpAmb><verAplic>SP_NFE_PL009_V4</verAplic><nRec>351000012345678</nRec><cStat>" +
           std::to_string(cStat) + "</cStat><xMotivo>" + motivo +
           "</xMotivo><cUF>35</cUF><dhRecbto>2024-01-10T14:05:10-03:00</dhRecbto>" + protocolos + "</retConsReciNFe>";
}

struct MotorSefaz {
    apoio_motor::MotorTeste t;
    SefazFalsa sefaz;
    TZARuNFe &motor;
    TWebServicesNFe *ws = nullptr;
    std::vector<std::string> log;

    explicit MotorSefaz(TdfeModeloDF modelo = TdfeModeloDF::moNFCe, const std::string &caminhoExtra = {})
        : t(modelo), sefaz(caminhoExtra), motor(t.motor) {
        TConfiguracoesNFe &c = motor.Configuracoes;
        // Tabela takes the parameters that LerParams has read, so the order matters; its result
        // then replaces them.
        c.WebServices.LerParams();
        c.WebServices.Params = sefaz.Tabela(c.WebServices.Params, "SP");
        motor.CarregarIniParams(false);
        c.Arquivos.SetPathSalvar(t.caminho(QStringLiteral("Docs")));
        c.WebServices.SetIntervaloTentativas(1000);
        motor.SetWebServices(std::make_unique<TWebServicesNFe>(motor));
        // The recorder was owned by the engine and has just been replaced, so the old pointer is
        // cleared; tests use this struct's ws instead.
        t.ws = nullptr;
        ws = &motor.WebServicesNFe();
        // The handler captures this, so the object must stay at its address while the engine can
        // log.
        motor.OnGerarLog = [this](const std::string &m, bool &) { log.push_back(m); };
    }
    bool ativo() const { return sefaz.servidor.ativo(); }
    std::string erroServidor() const { return sefaz.servidor.erro().toStdString(); }
    std::string docs(const std::string &nome) { return t.caminho(QStringLiteral("Docs/")) + nome; }
    bool existe(const std::string &caminho) const { return QFile::exists(QString::fromStdString(caminho)); }
    // A signed note: its digest is then known to script the answer.
    NotaFiscal &NotaAssinada(int modelo, int nNF = 4321) {
        NotaFiscal &n = t.Nota(modelo);
        n.NFe.Ide.nNF = nNF;
        // Both numbers are set before Assinar because the signature covers them. The default 4321
        // gives cNF 12349321, and another nNF changes both.
        n.NFe.Ide.cNF = 12345000 + nNF;
        n.Assinar();
        return n;
    }
};

}  // namespace apoio_sefaz
