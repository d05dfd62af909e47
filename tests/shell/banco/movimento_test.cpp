// The business-day store and the company record.

#include "shell/registro/empresa.h"
#include "shell/banco/movimento.h"
#include "support/banco_teste.h"

#include <gtest/gtest.h>

namespace {
// Points a store at the very file BancoTeste made, opened embedded, so the stores and the
// fixture's own connection work on the same rows. The checks through banco.valor depend on that.
EnderecoBanco enderecoDe(BancoTeste &b) {
    EnderecoBanco e;
    e.embutido = true;
    e.caminho = b.caminho();
    return e;
}
} // namespace

// Two stores stay open on one file at the same time, so whatever a writes has to be committed
// before b or the fixture can read it.
TEST(ArmazemMovimento, RegistrosCriadosUmaVezEGravacoesVistasPelaOutraConexao) {
    BancoTeste banco;
    TArmazemMovimento a;
    a.Abrir(enderecoDe(banco), QStringLiteral("SYSDBA"), {});
    // Opening again (a second workstation, the next start) keeps the one row.
    TArmazemMovimento b;
    b.Abrir(enderecoDe(banco), QStringLiteral("SYSDBA"), {});
    EXPECT_EQ(banco.valor("select count(*) from ESTADO_MOVIMENTO"), QStringLiteral("1"));
    EXPECT_EQ(banco.valor("select count(*) from DADOS_EMPRESA"), QStringLiteral("1"));

    // Before the first write the record means "no day open": the flag is 0 and the date comes back
    // as an invalid QDateTime, not as some default day.
    TEstadoMovimento e = a.Ler_Estado();
    EXPECT_EQ(e.movimento_aberto, 0);
    EXPECT_FALSE(e.data_movimento.isValid());
    e.movimento_aberto = 1;
    // The time of day is part of the value. The whole QDateTime is compared after reading, so a
    // column or conversion that kept only 2025-03-03 and lost 22:15 would fail.
    e.data_movimento = QDateTime(QDate(2025, 3, 3), QTime(22, 15));
    e.encerramento = 2;
    a.Gravar_Estado(e);
    // Committed at once: the shared connection and the other store see it.
    EXPECT_EQ(banco.valor("select movimento_aberto from ESTADO_MOVIMENTO"), QStringLiteral("1"));
    const TEstadoMovimento lido = b.Ler_Estado();
    EXPECT_EQ(lido.movimento_aberto, 1);
    EXPECT_EQ(lido.data_movimento, e.data_movimento);
    EXPECT_EQ(lido.encerramento, 2);

    // The role is marked through a and read through b, so the answer has to come from what the two
    // stores share and not from a member of a.
    EXPECT_FALSE(a.E_Servidor());
    a.Marcar_Papel(true, banco.caminho());
    EXPECT_TRUE(b.E_Servidor());
    a.Marcar_Papel(false);
    EXPECT_FALSE(b.E_Servidor());
}

TEST(ArmazemMovimento, EmpresaComTextoQualquer) {
    BancoTeste banco;
    TArmazemMovimento a;
    a.Abrir(enderecoDe(banco), QStringLiteral("SYSDBA"), {});
    TDadosEmpresa d;
    // The block after the slash matters: 2222 is stored, and var_empresa_CNPJ_fiscal is expected
    // to carry 0001 in its place with the other digits unchanged.
    d.cnpj = QStringLiteral("12.345.678/2222-95");
    // The apostrophe here, and the double quotes and semicolon in the street, would end or split a
    // statement that had the text pasted into it. They must come back character for character.
    d.fantasia = QStringLiteral("Pizzaria D'Ângelo");
    d.logradouro = QStringLiteral("Rua \"A\"; drop table x");
    d.numero = QStringLiteral("10");
    d.cidade = QStringLiteral("São Paulo");
    d.uf = QStringLiteral("SP");
    a.Gravar_Empresa(d);
    const TDadosEmpresa l = a.Ler_Empresa();
    EXPECT_EQ(l.fantasia, d.fantasia);
    EXPECT_EQ(l.logradouro, d.logradouro);
    EXPECT_EQ(Montar_Variaveis_Empresa(l).var_empresa_CNPJ_fiscal, QStringLiteral("12.345.678/0001-95"));
}

TEST(VariaveisEmpresa, EnderecoSatECidade) {
    struct Caso {
        QString uf, inf;
        bool sat;
    };
    // SAT is expected only for SP without the NFCE mark. BA shows that the state decides, and
    // "X;NFCE;" that the mark also counts after another entry. NFCe stays on in all four cases.
    for (const Caso &c : {Caso{"SP", "", true}, Caso{"SP", "NFCE;", false}, Caso{"BA", "", false}, Caso{"SP", "X;NFCE;", false}}) {
        TDadosEmpresa d;
        d.uf = c.uf;
        d.inf_adicionais = c.inf;
        d.codigo_cidade = QStringLiteral("3550308");
        const TVarEmpresa e = Montar_Variaveis_Empresa(d);
        EXPECT_TRUE(e.var_emitir_NFCe);
        EXPECT_EQ(e.SAT_Ativado, c.sat) << c.uf.toStdString() << " " << c.inf.toStdString();
        EXPECT_EQ(e.var_empresa_codigo_cidade, 3550308);
    }
    TDadosEmpresa d;
    d.logradouro = QStringLiteral(" Rua A ");
    d.numero = QStringLiteral("10");
    d.complemento = QStringLiteral("sala 2");
    d.cidade = QStringLiteral("Campinas");
    d.uf = QStringLiteral("SP");
    d.ie = QStringLiteral("123.456.789.110");
    d.cep = QStringLiteral("13010-000");
    // Not a number, so the city code becomes 0 and one warning is added to the list. The list is
    // optional: the loop above calls without it.
    d.codigo_cidade = QStringLiteral("abc");
    QStringList avisos;
    const TVarEmpresa e = Montar_Variaveis_Empresa(d, &avisos);
    EXPECT_EQ(e.var_empresa_endereco, QStringLiteral("Rua A 10 - sala 2, Campinas - SP"));
    EXPECT_EQ(e.var_empresa_endereco_completo, e.var_empresa_endereco);
    EXPECT_EQ(e.var_empresa_IE, QStringLiteral("123456789110"));
    EXPECT_EQ(e.var_empresa_CEP, QStringLiteral("13010000"));
    EXPECT_EQ(e.var_empresa_codigo_cidade, 0);
    EXPECT_EQ(avisos, QStringList{QStringLiteral("código cidade inválido ibge")});
    // An empty complement takes its separator with it: "Rua A 10 - sala 2, Campinas - SP" becomes
    // "Rua A 10, Campinas - SP".
    d.complemento.clear();
    EXPECT_EQ(Linha_Endereco(d), QStringLiteral("Rua A 10, Campinas - SP"));
}
