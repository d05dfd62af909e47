// The company record's first fill and later changes: the checks, the one row of the business-day
// store, the company variables and the main window's lines; and a new installation going from
// the first operator through the company screen to the cash question.

#include "shell/apoio/inicio_apoio.h"
#include "shell/apoio/login_apoio.h"

#include "shell/inicio/unit_dados_empresa.h"
#include "shell/principal/portoes_venda.h"
#include "shell/registro/empresa.h"
#include "support/empresa_teste.h"
#include "support/loja_nova_teste.h"

#include "support/telas_teste.h"
#include "support/base/prazo_teste.h"

#include <QComboBox>
#include <QSignalSpy>
#include <QTest>

namespace {

TDadosEmpresa empresaValida() { return Empresa_Valida(); }

void preencher(Tform_dados_empresa &f, const TDadosEmpresa &d) {
    Preencher_Dados_Empresa(f, d);
    f.edit_complemento->setText(d.complemento);
    f.edit_inf_adicionais->setText(d.inf_adicionais);
}

class DadosEmpresa : public ::testing::Test {
protected:
    void SetUp() override {
        banco_ = std::make_unique<BancoTeste>();
        EnderecoBanco e;
        e.embutido = true;
        e.caminho = banco_->caminho();
        armazem_.Abrir(e, QStringLiteral("SYSDBA"), QString());
    }
    void TearDown() override { armazem_.Fechar(); }
    std::unique_ptr<BancoTeste> banco_;
    TArmazemMovimento armazem_;
};

TEST_F(DadosEmpresa, DadosErradosRecusadosSemGravarNada) {
    const struct {
        const char *caso;
        void (*mudar)(TDadosEmpresa &);
        const char *mensagem;
    } casos[] = {
        {"CNPJ com dígito errado", [](TDadosEmpresa &d) { d.cnpj = QStringLiteral("11.222.333/0001-82"); }, "CNPJ inválido: 11.222.333/0001-82."},
        {"CNPJ curto", [](TDadosEmpresa &d) { d.cnpj = QStringLiteral("1122233300018"); }, "CNPJ inválido"},
        {"CNPJ vazio", [](TDadosEmpresa &d) { d.cnpj.clear(); }, "Informe o CNPJ."},
        {"IE de outro estado", [](TDadosEmpresa &d) { d.uf = QStringLiteral("RJ"); d.codigo_cidade = QStringLiteral("3304557"); },
         "Inscrição estadual inválida para a UF RJ: 110.042.490.114."},
        {"IE com dígito errado", [](TDadosEmpresa &d) { d.ie = QStringLiteral("110.042.490.115"); }, "Inscrição estadual inválida"},
        {"IE vazia", [](TDadosEmpresa &d) { d.ie.clear(); }, "Informe a inscrição estadual (ou ISENTO)."},
        {"código IBGE com dígito errado", [](TDadosEmpresa &d) { d.codigo_cidade = QStringLiteral("3550307"); },
         "Código IBGE da cidade inválido: 3550307."},
        {"código IBGE não numérico", [](TDadosEmpresa &d) { d.codigo_cidade = QStringLiteral("35503O8"); }, "Código IBGE da cidade inválido"},
        {"cidade de outro estado", [](TDadosEmpresa &d) { d.codigo_cidade = QStringLiteral("3304557"); },
         "O código IBGE 3304557 não é de uma cidade da UF SP."},
        {"UF vazia", [](TDadosEmpresa &d) { d.uf.clear(); }, "UF inválida"},
        {"sem nome fantasia", [](TDadosEmpresa &d) { d.fantasia = QStringLiteral("  "); }, "Informe o nome fantasia."},
        {"CEP incompleto", [](TDadosEmpresa &d) { d.cep = QStringLiteral("0100-100"); }, "CEP inválido"},
    };
    for (const auto &c : casos) {
        TDadosEmpresa d = empresaValida();
        c.mudar(d);
        QStringList erros;
        EXPECT_FALSE(Salvar_Dados_Empresa(armazem_, d, &erros)) << c.caso;
        EXPECT_TRUE(erros.join('\n').contains(QString::fromUtf8(c.mensagem))) << c.caso << ": " << erros.join('\n').toStdString();
        EXPECT_TRUE(armazem_.Ler_Empresa().cnpj.isEmpty()) << c.caso;
        EXPECT_TRUE(Variaveis().empresa.var_empresa_fantasia.isEmpty()) << c.caso;
    }
    // Exempt parties and a branch CNPJ stored with "2222" (checked in its fiscal form) pass.
    TDadosEmpresa d = empresaValida();
    d.ie = QStringLiteral("isento");
    d.cnpj = QStringLiteral("11.222.333/2222-81");
    EXPECT_TRUE(Validar_Dados_Empresa(d).isEmpty()) << Validar_Dados_Empresa(d).join('\n').toStdString();
}

TEST_F(DadosEmpresa, GravaAUnicaLinhaERecarregaAsVariaveis) {
    int avisados = 0;
    const int ouvinte = Ao_Alterar_Empresa([&] { ++avisados; });
    TDadosEmpresa d = empresaValida();
    d.uf = QStringLiteral("sp");
    d.fantasia = QStringLiteral("  PIZZARIA BELLA NAPOLI ");
    // A quote in a name is data, not SQL.
    d.razao = QStringLiteral("D'ÁVILA ALIMENTOS LTDA");
    ASSERT_TRUE(Salvar_Dados_Empresa(armazem_, d));
    Remover_Ouvinte_Empresa(ouvinte);
    EXPECT_EQ(avisados, 1);
    EXPECT_EQ(banco_->valor(QStringLiteral("select count(*) from DADOS_EMPRESA")), QStringLiteral("1"));
    const TDadosEmpresa lido = armazem_.Ler_Empresa();
    EXPECT_EQ(lido.fantasia, QStringLiteral("PIZZARIA BELLA NAPOLI"));
    EXPECT_EQ(lido.razao, QStringLiteral("D'ÁVILA ALIMENTOS LTDA"));
    EXPECT_EQ(lido.uf, QStringLiteral("SP"));
    EXPECT_EQ(lido.codigo_cidade, QStringLiteral("3550308"));
    const TVarEmpresa &e = Variaveis().empresa;
    EXPECT_EQ(e.var_empresa_fantasia, QStringLiteral("PIZZARIA BELLA NAPOLI"));
    EXPECT_EQ(e.var_empresa_CNPJ_fiscal, QStringLiteral("11.222.333/0001-81"));
    EXPECT_EQ(e.var_empresa_codigo_cidade, 3550308);
    EXPECT_EQ(e.var_empresa_IE, QStringLiteral("110042490114"));
    EXPECT_EQ(e.var_empresa_endereco, QStringLiteral("RUA DAS FLORES 100 - LOJA 2, SÃO PAULO - SP"));
    EXPECT_FALSE(e.SAT_Ativado);  // "NFCE;" in the option text
    // A second save changes the same row.
    d.telefone = QStringLiteral("(11) 5555-0000");
    ASSERT_TRUE(Salvar_Dados_Empresa(armazem_, d));
    EXPECT_EQ(banco_->valor(QStringLiteral("select count(*) from DADOS_EMPRESA")), QStringLiteral("1"));
    EXPECT_EQ(Variaveis().empresa.var_empresa_telefone, QStringLiteral("(11) 5555-0000"));
}

TEST_F(DadosEmpresa, TelaRecusaComMensagemEGravaQuandoCerto) {
    Tform_dados_empresa f(armazem_);
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    TDadosEmpresa d = empresaValida();
    d.codigo_cidade = QStringLiteral("3304557");
    preencher(f, d);
    dialogosTeste().limpar();
    QTest::keyClick(&f, Qt::Key_F2);
    EXPECT_TRUE(f.isVisible());
    ASSERT_EQ(dialogosTeste().mensagens().size(), 1u);
    EXPECT_EQ(dialogosTeste().mensagens()[0].tipo, DialogosTeste::Mensagem::Aviso);
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("Os dados da empresa não foram gravados")));
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("O código IBGE 3304557 não é de uma cidade da UF SP.")));
    EXPECT_TRUE(armazem_.Ler_Empresa().fantasia.isEmpty());

    f.edit_cnpj->setText(QStringLiteral("11.222.333/2222-81"));
    EXPECT_EQ(f.lb_cnpj_fiscal->text(), QStringLiteral("CNPJ fiscal: 11.222.333/0001-81"));
    f.edit_codigo_cidade->setText(QStringLiteral("3550308"));
    dialogosTeste().limpar();
    f.bt_gravar->click();
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(f.result(), QDialog::Accepted);
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("Dados da empresa gravados.")));
    EXPECT_EQ(armazem_.Ler_Empresa().cnpj, QStringLiteral("11.222.333/2222-81"));

    // Opened again, it shows what is stored; Esc leaves without writing.
    Tform_dados_empresa g(armazem_);
    EXPECT_EQ(g.edit_fantasia->text(), QStringLiteral("PIZZARIA BELLA NAPOLI"));
    EXPECT_EQ(g.combo_uf->currentText(), QStringLiteral("SP"));
    EXPECT_EQ(g.edit_codigo_cidade->text(), QStringLiteral("3550308"));
    g.show();
    g.edit_fantasia->setText(QStringLiteral("OUTRO NOME"));
    QTest::keyClick(&g, Qt::Key_Escape);
    EXPECT_EQ(g.result(), QDialog::Rejected);
    EXPECT_EQ(armazem_.Ler_Empresa().fantasia, QStringLiteral("PIZZARIA BELLA NAPOLI"));
}

class NovaInstalacao : public InicioTeste {};

// From the empty folder: the network role, the new database, the first operator, the company
// screen (first refused, then filled), the company lines of the main window, the cash question.
TEST_F(NovaInstalacao, PrimeiroOperadorDepoisEmpresaDepoisCaixa) {
    marcar(QStringLiteral("config_srv.bin"));
    Variaveis().inicio.Instalacao_Nova = true;
    ASSERT_TRUE(criar()) << dialogosTeste().textos().join('\n').toStdString();
    ASSERT_TRUE(principal->inicializacao().tela().banco_novo);
    principal->resize(1500, 768);
    bool recusado = false, fotografado = false;
    // The cash question ends here: the opening screen itself is the cash subsystem's.
    TelasGravadas aberturaCaixa({QStringLiteral("Tform_abertura_caixa")});
    Responder_Login_Quando_Abrir(QStringLiteral("Dona"), QStringLiteral("2468"), [&](Tform_dados_empresa &f) {
        TDadosEmpresa d = empresaValida();
        d.cnpj = QStringLiteral("11.222.333/0001-00");
        preencher(f, d);
        f.bt_gravar->click();
        recusado = f.isVisible() && dialogosTeste().disse(QStringLiteral("CNPJ inválido"));
        f.edit_cnpj->setText(QStringLiteral("11.222.333/0001-81"));
        Fotografar(f, QStringLiteral("dados_empresa.png"));
        fotografado = true;
        f.bt_gravar->click();
    });
    principal->show();
    QSignalSpy pronto(principal.get(), &Tform_principal::inicioConcluido);
    ASSERT_TRUE(pronto.wait(kPrazoTeste));
    EXPECT_TRUE(recusado);
    EXPECT_TRUE(fotografado);

    // The order of what the new user met.
    const QStringList t = dialogosTeste().textos();
    const auto indice = [&](const QString &trecho) {
        for (int i = 0; i < t.size(); ++i)
            if (t[i].contains(trecho)) return i;
        return -1;
    };
    const int operador = indice(QStringLiteral("Operador cadastrado."));
    const int empresa = indice(QStringLiteral("Dados da empresa gravados."));
    const int caixa = indice(kMsgCaixaFechado);
    ASSERT_GE(operador, 0) << t.join('\n').toStdString();
    EXPECT_GT(empresa, operador);
    EXPECT_GT(caixa, empresa);
    EXPECT_EQ(dialogosTeste().tituloDe(kMsgCaixaFechado), kTituloCaixaFechado);
    EXPECT_EQ(aberturaCaixa.abertas, QStringList{QStringLiteral("Tform_abertura_caixa")});

    EXPECT_EQ(principal->lb_fantasia->text(), QStringLiteral("Empresa: PIZZARIA BELLA NAPOLI - CNPJ: 11.222.333/0001-81"));
    EXPECT_EQ(principal->lb_endereco->text(), QStringLiteral("Endereço: RUA DAS FLORES 100 - LOJA 2, SÃO PAULO - SP"));
    EXPECT_TRUE(principal->lb_fantasia->isVisible());
    EXPECT_EQ(principal->inicializacao().armazem().Ler_Empresa().fantasia, QStringLiteral("PIZZARIA BELLA NAPOLI"));
    fotografar(QStringLiteral("principal_empresa_gravada.png"));
}

// Left without saving, the gate stops before the cash question, as for an empty record.
TEST_F(NovaInstalacao, EmpresaNaoPreenchidaParaAntesDoCaixa) {
    marcar(QStringLiteral("config_srv.bin"));
    Variaveis().inicio.Instalacao_Nova = true;
    ASSERT_TRUE(criar());
    principal->resize(1500, 768);
    Responder_Login_Quando_Abrir();
    principal->show();
    QSignalSpy pronto(principal.get(), &Tform_principal::inicioConcluido);
    ASSERT_TRUE(pronto.wait(kPrazoTeste));
    EXPECT_FALSE(dialogosTeste().disse(kMsgCaixaFechado));
    EXPECT_TRUE(principal->inicializacao().armazem().Ler_Empresa().fantasia.isEmpty());
}

}  // namespace
