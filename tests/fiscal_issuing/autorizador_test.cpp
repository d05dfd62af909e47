// Every request to SEFAZ goes to the authoriser of the company's state and of the environment as
// they stand when it is made: a state with its own web services, one served by SVRS or by SVAN,
// homologation or production; and a new store whose company is registered after the start-up
// issues its first note where its state sends it.

#include "apoio_emissao.h"

#include "fiscal_issuing/utilitarios_fiscais.h"
#include "shell/banco/movimento.h"
#include "shell/inicio/unit_dados_empresa.h"
#include "support/banco_teste.h"
#include "support/dialogos_teste.h"
#include "support/empresa_teste.h"
#include "support/loja_nova_teste.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

using namespace apoio_emissao;

namespace {

// The status address a section of the built-in table lists itself (no redirect followed), as the
// fake server's path.
QString caminhoStatus(const std::vector<std::string> &embutida, const std::string &secao) {
    bool dentro = false;
    for (const std::string &bruta : embutida) {
        const std::string linha = SemFimDeLinha(bruta);
        if (!linha.empty() && linha.front() == '[') {
            dentro = linha == "[" + secao + "]";
            continue;
        }
        if (dentro && Maiusculas(linha).rfind("NFESTATUSSERVICO_4.00=", 0) == 0) {
            const std::string e = linha.substr(linha.find('=') + 1);
            const std::string semEsquema = e.substr(e.find("://") + 3);
            return QString::fromStdString("/" + semEsquema.substr(0, semEsquema.find('?')));
        }
    }
    ADD_FAILURE() << "a tabela embutida não tem o status em " << secao;
    return {};
}

std::string entre(const std::string &t, const std::string &a, const std::string &b) {
    const size_t i = t.find(a);
    if (i == std::string::npos) return {};
    const size_t j = t.find(b, i + a.size());
    return j == std::string::npos ? std::string() : t.substr(i + a.size(), j - i - a.size());
}

// Two engines as the start-up leaves them (the engine's own default state), their services table
// the built-in one moved to one fake server.
class Autorizador : public ::testing::Test {
protected:
    BancoTeste banco;
    ServidorHttpsTeste servidor;
    apoio_motor::MotorTeste m1, m2;
    std::vector<std::string> embutida;

    void SetUp() override {
        ASSERT_TRUE(servidor.ativo()) << servidor.erro().toStdString();
        m1.motor.Configuracoes.WebServices.LerParams();
        embutida = m1.motor.Configuracoes.WebServices.Params;
        ASSERT_FALSE(embutida.empty());
        for (apoio_motor::MotorTeste *m : {&m1, &m2}) {
            TConfiguracoesNFe &c = m->motor.Configuracoes;
            c.WebServices.Params = TabelaLocal(embutida, servidor);
            m->motor.CarregarIniParams(false);
            c.Arquivos.SetPathSalvar(m->caminho(QStringLiteral("Docs")));
            m->motor.SetWebServices(std::make_unique<TWebServicesNFe>(m->motor));
            m->ws = nullptr;
        }
        ASSERT_EQ(m2.motor.Configuracoes.WebServices.UF(), "SP");
    }
};

// The status probe of the NFC-e issue and of the contingency batch, for one state at a time: the
// request reaches the authority the state uses in the environment of the settings, and carries
// the state's code and the environment.
TEST_F(Autorizador, CadaEstadoConsultaOSeuAutorizadorNoAmbienteDaConfiguracao) {
    const struct {
        const char *uf;
        TdfeModeloDF modelo;
        const char *ambiente;  // INI AMBIENTE
        const char *secao;     // the section that lists the services the request must reach
        int cUF;
    } casos[] = {
        {"SP", TdfeModeloDF::moNFe, "1", "NFe_SP_H", 35},      // its own
        {"RJ", TdfeModeloDF::moNFe, "1", "NFe_SVRS_H", 33},    // SVRS
        {"MA", TdfeModeloDF::moNFe, "1", "NFe_SVAN_H", 21},    // SVAN
        {"MA", TdfeModeloDF::moNFe, "0", "NFe_SVAN_P", 21},
        {"BA", TdfeModeloDF::moNFe, "0", "NFe_BA_P", 29},      // its own for the NF-e...
        {"BA", TdfeModeloDF::moNFCe, "0", "NFCe_SVRS_P", 29},  // ...SVRS for the NFC-e
        {"RJ", TdfeModeloDF::moNFCe, "1", "NFCe_SVRS_H", 33},
        {"CE", TdfeModeloDF::moNFCe, "1", "NFCe_CE_H", 23},    // its own for the NFC-e
        {"MG", TdfeModeloDF::moNFCe, "0", "NFCe_MG_P", 31},
        {"SP", TdfeModeloDF::moNFCe, "0", "NFCe_SP_P", 35},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(std::string(c.uf) + " " + c.secao);
        Variaveis().empresa.var_empresa_UF = QString::fromLatin1(c.uf);
        Ini(kIni_AMBIENTE, QLatin1String(c.ambiente));
        m2.motor.Configuracoes.Geral.SetModeloDF(c.modelo);
        const QString caminho = caminhoStatus(embutida, c.secao);
        ServidorHttpsTeste::Resposta r;
        r.corpo = QByteArray::fromStdString(SefazFalsa::EnvelopeResposta(Servico::Status, Status(107, "Servico em Operacao")));
        servidor.responder(caminho, r);
        const size_t antes = servidor.pedidos().size();

        ASSERT_EQ(Preparar_Motores_Fiscais(m1.motor, m2.motor), QString());
        EXPECT_TRUE(Sefaz_Em_Operacao(&m2.motor)) << Ultima_Falha_Sefaz().toStdString();

        const auto pedidos = servidor.pedidos();
        ASSERT_EQ(pedidos.size(), antes + 1);
        const ServidorHttpsTeste::Pedido &p = pedidos.back();
        EXPECT_EQ(p.caminho.section(QLatin1Char('?'), 0, 0), caminho);
        const std::string corpo(p.corpo.constData(), static_cast<size_t>(p.corpo.size()));
        EXPECT_EQ(entre(corpo, "<cUF>", "</cUF>"), std::to_string(c.cUF));
        EXPECT_EQ(entre(corpo, "<tpAmb>", "</tpAmb>"), std::string(c.ambiente) == "1" ? "2" : "1");
        // Both engines follow: the NFC-e goes out through the first.
        EXPECT_EQ(m1.motor.Configuracoes.WebServices.UFCodigo(), c.cUF);
        EXPECT_EQ(m1.motor.Configuracoes.WebServices.Ambiente, m2.motor.Configuracoes.WebServices.Ambiente);
    }
}

// Without a company state there is no authoriser to ask: nothing goes out, and the operator is
// told where the state is filled in.
TEST_F(Autorizador, SemEstadoDaEmpresaNadaVaiASefaz) {
    for (const char *uf : {"", "XX", "EX"}) {
        SCOPED_TRACE(uf);
        Variaveis().empresa.var_empresa_UF = QString::fromLatin1(uf);
        const QString falta = Preparar_Motores_Fiscais(m1.motor, m2.motor);
        EXPECT_TRUE(falta.contains(QStringLiteral("\"Sistema (7)\" → \"Dados da empresa\""))) << falta.toStdString();
    }
    EXPECT_TRUE(servidor.pedidos().empty());
}

// A new store: the start-up ran with no company (the engines kept their default state), then the
// company screen registered an RJ company. Its first NFC-e asks SVRS for the status and is
// authorised there under RJ's code, without a restart.
TEST(AutorizadorPrimeiroDia, EmpresaGravadaDepoisDoInicioEmiteNoAutorizadorDoSeuEstado) {
    ASSERT_TRUE(CupsTeste::instancia().ativo()) << CupsTeste::instancia().erro().toStdString();
    BancoTeste banco;
    ASSERT_TRUE(Criar_Campos_Novos(TContextoUpgrade{QStringLiteral("caixa1"), {}, {}}).falhas.isEmpty());
    AmbienteNFCe a;
    ASSERT_TRUE(a.ativo()) << a.sefaz.servidor.erro().toStdString();
    // The fake plays SVRS; every other authority's address leads to the same server under the
    // authority's own host, where nothing answers.
    for (apoio_motor::MotorTeste *m : {&a.m1, &a.m2}) {
        TConfiguracoesNFe &c = m->motor.Configuracoes;
        c.WebServices.Params.clear();
        c.WebServices.LerParams();
        c.WebServices.Params = a.sefaz.Tabela(TabelaLocal(c.WebServices.Params, a.sefaz.servidor), "SVRS");
        m->motor.CarregarIniParams(false);
    }
    Variaveis().empresa = TVarEmpresa{};
    banco.executar(QStringLiteral("insert into produtos (codigo, nome, tipo, ncm, cst, cfop, unidade, codigo_barra) values "
                                  "('10', 'ESFIHA', 'Produto', '21069090', '060', '5405', 'UN', '')"));
    banco.executar(QStringLiteral("update parametros set nfce = 100"));
    banco.executar(QStringLiteral("insert into pdv (cd_pedido, numero_fixo_nfce) values (1, '12345678')"));
    banco.executar(QStringLiteral("insert into pdv_descricao (cd_desc, cd_pedido, codigo, descricao, quantidade, unitario, total) "
                                  "values (1, 1, '10', 'ESFIHA', 2, 5, 10)"));
    banco.executar(QStringLiteral("insert into pdv_recebimento (cd_desc, cd_pedido, fpagto, recebido) values (1, 1, 'DINHEIRO', 10)"));
    Emissao().Modulo_Venda = QStringLiteral("PDV");
    dialogosTeste().limpar();

    // Before the company is registered the note is refused before anything is asked or sent.
    const QString recusa = a.emitir(1);
    EXPECT_TRUE(recusa.startsWith(QStringLiteral("NFC-e NÃO EMITIDA: o estado (UF) da empresa não está informado")))
        << recusa.toStdString();
    EXPECT_EQ(a.sefaz.Total(), 0);
    EXPECT_EQ(a.consumidor.vezes, 0);

    TDadosEmpresa d = Empresa_Valida();
    d.ie = QStringLiteral("12.345.67-4");
    d.cidade = QStringLiteral("RIO DE JANEIRO");
    d.uf = QStringLiteral("RJ");
    d.cep = QStringLiteral("20010-000");
    d.codigo_cidade = QStringLiteral("3304557");
    {
        TArmazemMovimento armazem;
        EnderecoBanco e;
        e.embutido = true;
        e.caminho = banco.caminho();
        armazem.Abrir(e, QStringLiteral("SYSDBA"), QString());
        Tform_dados_empresa f(armazem);
        Preencher_Dados_Empresa(f, d);
        f.bt_gravar->click();
        ASSERT_TRUE(dialogosTeste().disse(QStringLiteral("Dados da empresa gravados.")))
            << dialogosTeste().textos().join(QLatin1Char('\n')).toStdString();
        armazem.Fechar();
    }
    ASSERT_EQ(Variaveis().empresa.var_empresa_UF, QStringLiteral("RJ"));

    a.emOperacao();
    const QDateTime agora = QDateTime::currentDateTime();
    const std::string chave =
        GerarChaveAcesso(33, TDataHora::DataHora(agora.date().year(), agora.date().month(), agora.date().day(), 12, 0, 0), kCnpj, 1,
                         100, 1, 12345678, 65);
    a.sefaz.Responder(Servico::Autorizacao, Protocolo(chave));

    EXPECT_EQ(a.emitir(1), QString()) << dialogosTeste().textos().join(QLatin1Char('\n')).toStdString();

    const auto status = a.sefaz.Mensagens(Servico::Status);
    ASSERT_EQ(status.size(), 1u);
    EXPECT_EQ(entre(status[0], "<cUF>", "</cUF>"), "33");
    ASSERT_EQ(a.envios().size(), 1u);
    EXPECT_NE(a.envios()[0].find("<cUF>33</cUF>"), std::string::npos);
    EXPECT_EQ(banco.valor(QStringLiteral("select chave from pdv where cd_pedido = 1")), QString::fromStdString(chave));
    EXPECT_EQ(banco.valor(QStringLiteral("select nfce_contingencia from pdv where cd_pedido = 1")), QString());
    // Nothing went to any other authority.
    EXPECT_EQ(a.sefaz.Total(), 2);
}

} // namespace
