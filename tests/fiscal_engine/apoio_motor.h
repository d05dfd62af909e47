/*
 * Lets tests run the NF-e engine with no call leaving for SEFAZ: MotorTeste configures the engine,
 * and WebServicesGravados stands where its web service calls go. A test builds a MotorTeste, adds
 * notes with Nota, sets the wanted answers through ws, then runs the engine and reads chamadas and
 * assinados. The engine owns the recorder and ws only points at it, while the recorder refers back
 * to the engine to reach its notes.
 */
#pragma once
// An NF-e engine set up as the start-up sets it, in a program folder of its own holding the
// schema folder the program gets (the layout in force and the event schemas), with the test
// PKI's certificate store; and a recording stand-in for the SEFAZ call container.

#include "apoio_seguranca.h"
#include "fiscal_engine/nfe/zaru_nfe.h"
#include "support/base/pki_teste.h"
#include "support/base/validacao_xsd.h"

#include "../fiscal_model/nfe_amostra.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace apoio_motor {

// What the engine asked of the SEFAZ container, in order, with the signed texts it had then.
class WebServicesGravados : public TWebServices {
public:
    explicit WebServicesGravados(TZARuNFe &motor) : motor_(motor) {}

    std::vector<std::string> chamadas;
    std::vector<std::string> assinados;  // the notes' signed texts at each send
    int cStatResposta = 100;
    std::string protocoloConsulta = "135240000099999";
    bool eventoAceito = true;

    void LimparEnvio() override { chamadas.push_back("LimparEnvio"); }
    // A refusal is scripted through cStatResposta, as the return value stays true. Batch "15",
    // synchronous and zipped, is recorded as "Envia 15 sincrono zipado".
    bool Envia(const std::string &lote, bool sincrono, bool zipado) override {
        chamadas.push_back("Envia " + lote + (sincrono ? " sincrono" : " assincrono") + (zipado ? " zipado" : ""));
        for (int i = 0; i < motor_.NotasFiscais.Count(); ++i) {
            NotaFiscal &n = motor_.NotasFiscais.Items(i);
            // The list grows across sends: two sends of two notes leave four texts.
            assinados.push_back(n.XMLAssinado());
            n.NFe.procNFe.cStat = cStatResposta;
        }
        return true;
    }
    bool ConsultarChave(const std::string &chave, bool extrairEventos) override {
        chamadas.push_back("Consulta " + chave);
        return true;
    }
    std::string ProtocoloConsulta() const override { return protocoloConsulta; }
    // The call is recorded before the answer is given, so a refused event shows in chamadas too.
    bool EnviarLoteEvento(std::int64_t idLote) override {
        chamadas.push_back("EnvEvento " + std::to_string(idLote));
        return eventoAceito;
    }
    std::string MsgEvento() const override { return "Rejeição: evento recusado"; }

private:
    TZARuNFe &motor_;
};

// pasta is declared before motor and so destroyed after it: the folder still exists while the
// engine is torn down.
struct MotorTeste {
    QTemporaryDir pasta;
    TZARuNFe motor;
    WebServicesGravados *ws = nullptr;

    std::string caminho(const QString &relativo = {}) const {
        return (QDir(pasta.path()).filePath(relativo)).toStdString();
    }

    explicit MotorTeste(TdfeModeloDF modelo = TdfeModeloDF::moNFCe) {
        const pki_teste::Pki &p = pki_teste::PKI();
        motor.PastaPrograma = pasta.path().toStdString() + "/";
        // QFile::copy creates no folders, so this must come first. Both sources land in one
        // folder, and as the copy does not overwrite, a name found in both keeps the nfe-4.00
        // file.
        QDir().mkpath(pasta.filePath(QStringLiteral("Schemas/NFe")));
        for (const QString &sub : {QStringLiteral("nfe-4.00"), QStringLiteral("events")}) {
            const QDir origem(Pasta_Schemas() + QLatin1Char('/') + sub);
            for (const QString &n : origem.entryList({QStringLiteral("*.xsd")}, QDir::Files))
                QFile::copy(origem.filePath(n), pasta.filePath(QStringLiteral("Schemas/NFe/") + n));
        }
        TConfiguracoesNFe &c = motor.Configuracoes;
        c.Geral.SetSSLCryptLib(TSSLCryptLib::cryWinCrypt);
        c.Geral.SetSSLHttpLib(TSSLHttpLib::httpWinINet);
        c.Geral.SetSSLXmlSignLib(TSSLXmlSignLib::xsMsXml);
        c.Geral.SetModeloDF(modelo);
        c.Geral.SetIdCSC("000001");
        c.Geral.SetCSC("0123456789ABCDEF0123456789ABCDEF0123");
        c.Arquivos.SetPathSchemas(caminho(QStringLiteral("Schemas/NFe")));
        c.Arquivos.PathNFe = caminho(QStringLiteral("NFe_NFC-e/PathNFe"));
        c.WebServices.Ambiente = TdfeTipoAmbiente::taHomologacao;
        c.Certificados.SetPastaCertificados((p.pasta + QStringLiteral("/pfx")).toStdString());
        c.Certificados.SetArquivoCA(p.ca.toStdString());
        c.Certificados.SetSenha(p.senha.toStdString());
        c.Certificados.SetNumeroSerie(p.cnpjNoNome.serie.toStdString());
        auto w = std::make_unique<WebServicesGravados>(motor);
        // Taken before the move below empties w; it is valid only while the engine keeps this
        // container.
        ws = w.get();
        motor.SetWebServices(std::move(w));
    }

    // A restaurant's note of the sample (issuer 11.222.333/0001-81, the test certificate's CNPJ).
    NotaFiscal &Nota(int modelo, int itens = 1) {
        using namespace nfe_amostra;
        NotaFiscal &n = motor.NotasFiscais.Add();
        PreencherMinimo(n.NFe, 4, modelo);
        // Starts at 1 because the filled note counts as the first item: itens = 3 adds two. Each
        // extra item is worth 2 x 5 = 10.00, and vProd, vNF and the first payment rise by the same
        // 10.00 so that the note still adds up.
        for (int i = 1; i < itens; ++i) {
            NovoItem(n.NFe, "000011", "REFRIGERANTE LATA", "2", "5", "10.00").Imposto.ICMS.CSOSN = TdfeCSOSNIcms::csosn102;
            n.NFe.Total.ICMSTot.vProd = n.NFe.Total.ICMSTot.vProd + Reais("10.00");
            n.NFe.Total.ICMSTot.vNF = n.NFe.Total.ICMSTot.vNF + Reais("10.00");
            n.NFe.pag.GetItem(0).vPag = n.NFe.pag.GetItem(0).vPag + Reais("10.00");
        }
        // Set after PreencherMinimo so that this value stands, matching the environment configured
        // in the constructor.
        n.NFe.Ide.tpAmb = TdfeTipoAmbiente::taHomologacao;
        return n;
    }
};

using apoio_seguranca::Erro;

// A file that cannot be opened and an empty one both give an empty string. Bytes come back
// untranslated, zero bytes included.
inline std::string LerArquivo(const std::string &caminho) {
    QFile f(QString::fromStdString(caminho));
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QByteArray b = f.readAll();
    return std::string(b.constData(), static_cast<size_t>(b.size()));
}

// ASSERT_TRUE needs a void function and leaves only this one, so the calling test goes on after a
// failure. Existing content is replaced; the parent folder must already exist.
inline void GravarArquivo(const std::string &caminho, const std::string &texto) {
    QFile f(QString::fromStdString(caminho));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(texto.data(), static_cast<qint64>(texto.size()));
}

}  // namespace apoio_motor
