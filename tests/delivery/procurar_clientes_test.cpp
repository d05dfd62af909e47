// The shared customer search: the opening order, typing, Enter on a number, the pick and Esc,
// literal wildcards, and the report parameter dialog's ". . .".

#include "cash_finance/apoio_caixa.h"

#include "delivery/procurar_clientes.h"
#include "delivery/unit_procurar_clientes.h"
#include "shell/controles/unit_parametros.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

namespace {

class ProcurarClientes : public CaixaTeste {
protected:
    void SetUp() override {
        CaixaTeste::SetUp();
        const char *const linhas[][5] = {
            {"000123", "MARIA SOUZA", "LANCHONETE BOA", "1932221234", ""},
            {"000045", "ANA MARIA", "PADARIA CENTRAL", "", "19988880123"},
            {"000077", "JOSE 50% DESCONTO", "", "1930001111", ""},
            {"000078", "JOSE 500 DESCONTO", "", "", ""},
            {"000090", "CARLOS_SILVA", "", "", ""},
            {"000091", "CARLOSXSILVA", "", "", ""},
        };
        int k = 1;
        for (const auto &l : linhas)
            db.executar(QStringLiteral("insert into clientes (cd_cliente, codigo, nome, fantasia, telefone, celular) "
                                       "values (%1, '%2', '%3', '%4', '%5', '%6')")
                            .arg(k++)
                            .arg(QLatin1String(l[0]), QLatin1String(l[1]), QLatin1String(l[2]), QLatin1String(l[3]),
                                 QLatin1String(l[4])));
    }
    static QString nomes(const TBuscaClientes &b) { return nomes(b.Linhas()); }
    static QString nomes(const std::vector<TClienteBusca> &l) {
        QStringList r;
        for (const TClienteBusca &c : l) r << c.nome;
        return r.join(QLatin1Char(','));
    }
};

TEST_F(ProcurarClientes, AberturaDigitacaoENumero) {
    db.executar(QStringLiteral("update clientes set fantasia='BAR CENTRAL NORTE' where codigo='000078'"));
    TCadastroClientes cadastro;
    cadastro.Carregar();
    auto digitar = [&](const QString &t) { return TBuscaClientes(cadastro.Digitacao(t)); };
    struct Caso {
        const char *nome;
        std::function<TBuscaClientes()> busca;
        const char *esperado;
    } casos[] = {
        {"abertura pelo começo do nome", [] { return Clientes_Abertura(QStringLiteral("MARIA")); }, "MARIA SOUZA"},
        {"abertura não olha a fantasia", [] { return Clientes_Abertura(QStringLiteral("PADARIA")); },
         "ANA MARIA,CARLOSXSILVA,CARLOS_SILVA,JOSE 50% DESCONTO,JOSE 500 DESCONTO,MARIA SOUZA"},
        {"abertura pelo telefone", [] { return Clientes_Abertura(QStringLiteral("3222")); }, "MARIA SOUZA"},
        {"abertura pelo celular", [] { return Clientes_Abertura(QStringLiteral("8888")); }, "ANA MARIA"},
        {"abertura vazia: os que têm telefone", [] { return Clientes_Abertura(QString()); }, "JOSE 50% DESCONTO,MARIA SOUZA"},
        {"digitação em qualquer parte do nome", [&] { return digitar(QStringLiteral("maria")); }, "ANA MARIA,MARIA SOUZA"},
        {"digitação cai na fantasia, em ordem de fantasia", [&] { return digitar(QStringLiteral("central")); },
         "JOSE 500 DESCONTO,ANA MARIA"},
        {"% é literal", [&] { return digitar(QStringLiteral("50%")); }, "JOSE 50% DESCONTO"},
        {"_ é literal", [&] { return digitar(QStringLiteral("S_S")); }, "CARLOS_SILVA"},
        {"aspas não quebram", [&] { return digitar(QStringLiteral("D'AVILA")); }, ""},
        {"número: o código com seis dígitos", [] { return *Clientes_Numero(QStringLiteral("123")); }, "MARIA SOUZA"},
        {"número sem código: telefone, depois celular", [] { return *Clientes_Numero(QStringLiteral("8880")); }, "ANA MARIA"},
    };
    for (const Caso &c : casos) EXPECT_EQ(nomes(c.busca()), QString::fromUtf8(c.esperado)) << c.nome;
    EXPECT_FALSE(Clientes_Numero(QStringLiteral("ANA")).has_value());
}

TEST_F(ProcurarClientes, EscolhaEnterNumericoEEsc) {
    Tform_procurar_clientes f;
    f.Hint = QStringLiteral("NOTA_PENDENTE_MESA");
    f.Edit1->setText(QStringLiteral("ana"));
    f.show();
    EXPECT_EQ(f.Edit1->text(), QStringLiteral("ANA"));
    EXPECT_EQ(nomes(f.Lista()), QStringLiteral("ANA MARIA"));
    QTest::keyClicks(f.Edit1, QStringLiteral("x"));
    f.Edit1->setText(QStringLiteral("123"));
    QTest::keyClick(f.Edit1, Qt::Key_Return);
    EXPECT_EQ(nomes(f.Lista()), QStringLiteral("MARIA SOUZA"));
    EXPECT_TRUE(f.isVisible());
    QTest::keyClick(f.DBGrid1, Qt::Key_Return);
    EXPECT_EQ(f.result(), QDialog::Accepted);
    EXPECT_EQ(Delivery().Cliente_Codigo_Selecionado, QStringLiteral("000123"));
    EXPECT_EQ(Delivery().Cliente_Nome_Selecionado, QStringLiteral("MARIA SOUZA"));
    // Esc leaves the answers as they were.
    Tform_procurar_clientes g;
    g.Hint = QStringLiteral("CLIENTES");
    g.show();
    QTest::keyClick(g.Edit1, Qt::Key_Escape);
    EXPECT_EQ(g.result(), QDialog::Rejected);
    EXPECT_FALSE(g.Escolhido().has_value());
    EXPECT_EQ(Delivery().Cliente_Codigo_Selecionado, QStringLiteral("000123"));
    EXPECT_TRUE(Delivery().Escolha_Pesquisa.isEmpty());
}

TEST_F(ProcurarClientes, ParametrosDoRelatorioRecebemONome) {
    Tform_parametros p;
    p.Hint = QStringLiteral("CLIENTES");
    p.show();
    Quando_Abrir<Tform_procurar_clientes>([](Tform_procurar_clientes &f) {
        EXPECT_EQ(f.Hint, QStringLiteral("PARAMETROS"));
        f.Edit1->setText(QStringLiteral("SOUZA"));
        QTest::keyClick(f.DBGrid1, Qt::Key_Return);
    });
    p.bt_procurar->click();
    EXPECT_EQ(p.combo_parametro1->currentText(), QStringLiteral("MARIA SOUZA"));
    EXPECT_EQ(Delivery().Escolha_Pesquisa, QStringLiteral("000123"));
}

} // namespace
