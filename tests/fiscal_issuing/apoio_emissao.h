#pragma once
// What an NFC-e issue stands on in the tests: the main window's two engines as the start-up
// leaves them, their SEFAZ calls going to a fake SEFAZ of São Paulo on 127.0.0.1 (scripted per
// case), the consumer receipt component printing to the private CUPS PDF queue, the company of
// the test certificate, the fiscal folder tree and the settings the issue reads; and the
// consumer dialog answered as an operator would.

#include "../fiscal_engine/apoio_sefaz.h"
#include "fiscal_issuing/documento_nfce.h"
#include "fiscal_issuing/emissao_fiscal.h"
#include "fiscal_issuing/emissao_nfce.h"
#include "fiscal_issuing/unit_cpf_cnpj.h"
#include "fiscal_model/dfe_util.h"
#include "shell/banco/dm2.h"
#include "shell/banco/esquema_upgrade.h"
#include "shell/comum/catalogo_ini.h"
#include "shell/comum/ini_file.h"
#include "shell/comum/pasta_programa.h"
#include "shell/comum/pastas.h"
#include "shell/comum/variaveis_globais.h"
#include "shell/inicio/configuracao_fiscal.h"
#include "support/cups_teste.h"

#include <QApplication>
#include <QDateTime>
#include <QLineEdit>
#include <QTimer>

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

inline void Ini(const TChaveIni &chave, const QString &valor) { Gravar_Ini(Ini_Configuracoes(), chave, valor); }

// Answers the consumer dialog with `documento` (empty: an unidentified consumer) whenever it is
// open; counts the times it was.
class ConsumidorTeste : public QObject {
public:
    QString documento;
    int vezes = 0;
    ConsumidorTeste() {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, this, [this] {
            for (QWidget *w : QApplication::topLevelWidgets()) {
                auto *d = qobject_cast<Tform_cpf_cnpj *>(w);
                if (!d || !d->isVisible()) continue;
                ++vezes;
                d->Edit1->setText(documento);
                d->Validar_Campos();
            }
        });
        timer_.start();
    }

private:
    QTimer timer_;
};

// Engines, receipt component, fiscal folders and settings of one workstation. The program
// folder (and its database) must be in place before.
struct AmbienteNFCe {
    SefazFalsa sefaz;
    apoio_motor::MotorTeste m1, m2;
    TZARuNFeDANFCeFortes cupom;
    TZARuNFeDANFeRL danfe;
    TMotoresFiscais motores;
    ConsumidorTeste consumidor;

    // Without the printer, the receipt's printer is left to the test (no CUPS server started).
    explicit AmbienteNFCe(bool impressora = true) {
        LigarSefaz(m1, sefaz);
        LigarSefaz(m2, sefaz);
        motores.ZARuNFe1 = &m1.motor;
        motores.ZARuNFe2 = &m2.motor;
        motores.ZARuNFeDANFERave1 = &danfe;
        motores.ZARuNFeDANFCeFortes1 = &cupom;
        Definir_Motores_Fiscais(&motores);
        Instalar_Emissor_NFCe();
        Criar_Pastas(Pastas_Fiscais());
        Empresa();
        Consumidor_NFCe() = TConsumidorNFCe{};
        Ini(kIni_TOKEN, QStringLiteral("0123456789ABCDEF0123456789ABCDEF0123"));
        Ini(kIni_IDTOKEN, QStringLiteral("1"));
        Ini(kIni_AMBIENTE, QStringLiteral("1"));
        if (impressora) Ini(kIni_SAT_IMPRESSORA, CupsTeste::instancia().fila());
    }
    ~AmbienteNFCe() { Definir_Motores_Fiscais(nullptr); }

    bool ativo() const { return sefaz.servidor.ativo(); }
    void emOperacao(bool sim = true) {
        sefaz.Responder(Servico::Status, sim ? Status(107, "Servico em Operacao") : Status(108, "Servico Paralisado Momentaneamente"));
    }
    // Issues; the message of the failure, or empty.
    QString emitir(qint64 pedido, const QString &reemissao = QStringLiteral("0"), const QString &ajuste = QStringLiteral("0")) {
        try {
            Emissor_Fiscal().Emitir_NFCe(QString::number(pedido), QStringLiteral("0,00"), reemissao, ajuste);
        } catch (const ErroEmissaoFiscal &e) {
            return e.mensagem().isEmpty() ? QStringLiteral("(vazia)") : e.mensagem();
        }
        return {};
    }
    // The authorisation requests' notes, in order.
    std::vector<std::string> envios() const { return sefaz.Mensagens(Servico::Autorizacao); }
};

inline QString Arquivo(const QString &relativo) {
    QFile f(Caminho_Programa(relativo));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

inline QStringList Arquivos(const QString &pasta, const QString &filtro = QStringLiteral("*.xml")) {
    return QDir(Caminho_Programa(QStringLiteral("NFe_NFC-e/VelkaroFood/") + pasta)).entryList({filtro}, QDir::Files, QDir::Name);
}

}  // namespace apoio_emissao
