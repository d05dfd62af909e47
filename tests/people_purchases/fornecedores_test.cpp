// The supplier register and search, and the operation natures register.
#include "apoio_pessoas.h"

#include "people_purchases/unit_cad_fornecedor.h"
#include "shell/comum/unit_dialogos.h"
#include "people_purchases/unit_cad_natureza_operacao.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableView>
#include <QTest>

namespace {

// Drives the supplier register, the supplier search and the operation natures register through
// their own boxes and handlers, then reads the tables back with local(). Handlers such as
// edit_codigoExit() are called directly, so most steps need no shown or focused window. A yes/no
// answer has to be queued with responder() before the click that asks for it. A search gives its
// pick by two routes: the opener's Responder_Pesquisa() and the shared Pessoas().Retorno_Pesquisa.
class Fornecedores : public PessoasTeste {};

// One supplier goes through refusal, insert, load, update and delete. The empty code is refused
// before the empty name, so each refusal is provoked with the earlier box already filled.
TEST_F(Fornecedores, NovoGravaCarregaAlteraEExcluiSoNoBancoLocal) {
    Tform_cad_fornecedor f;
    EXPECT_EQ(f.edit_codigo->text(), QStringLiteral("000001"));
    f.edit_codigo->clear();
    f.bt_gravarClick();
    EXPECT_EQ(dialogosTeste().mensagens().back().texto, QStringLiteral("Informe o código."));
    // Five digits are enough: the code is padded to six on the way to the table, so "00001" is
    // stored as 000001.
    f.edit_codigo->setText(QStringLiteral("00001"));
    f.bt_gravarClick();
    EXPECT_EQ(dialogosTeste().mensagens().back().texto, QStringLiteral("Informe a razão social."));
    f.edit_nome->setText(QStringLiteral("Laticínios Sant'Ana Ltda"));
    f.Mask_CNPJ->setText(QStringLiteral("11222333000181"));
    f.bt_gravarClick();
    // Trade name, state and city were not typed: the trade name is copied from the company name,
    // the other two come from the register's defaults. The CNPJ went in as bare digits and is
    // stored with its punctuation.
    EXPECT_EQ(local(QStringLiteral("select cd_fornecedor || '|' || trim(codigo) || '|' || trim(nome) || '|' || trim(fantasia) || '|' || "
                                   "trim(cnpj) || '|' || trim(uf) || '|' || trim(cidade) from fornecedor")),
              QStringLiteral("1|000001|Laticínios Sant'Ana Ltda|Laticínios Sant'Ana Ltda|11.222.333/0001-81|SP|Campinas"));
    // Nothing waits in the queue for the cloud: suppliers stay in the local database.
    EXPECT_EQ(pendentes(), 0);
    EXPECT_EQ(f.edit_codigo->text(), QStringLiteral("000002"));

    // A short code has to find the padded one: "1" loads 000001, whose key is then held in
    // Pessoas().Cd_Fornecedor_Atual.
    f.edit_codigo->setText(QStringLiteral("1"));
    f.edit_codigoExit();
    EXPECT_EQ(Pessoas().Cd_Fornecedor_Atual, 1);
    EXPECT_EQ(f.Mask_CNPJ->text(), QStringLiteral("11.222.333/0001-81"));
    f.edit_reduzido->setText(QStringLiteral("SANT'ANA"));
    // Saving a loaded supplier asks first. The count of 1 below proves that the row was updated
    // and not inserted a second time.
    dialogosTeste().responder(true);
    f.bt_gravarClick();
    EXPECT_EQ(local(QStringLiteral("select count(*) || '|' || max(trim(fantasia)) from fornecedor")), QStringLiteral("1|SANT'ANA"));
    f.edit_codigo->setText(QStringLiteral("000001"));
    f.edit_codigoExit();
    dialogosTeste().responder(true);
    f.bt_excluirClick();
    EXPECT_EQ(local(QStringLiteral("select count(*) from fornecedor")), QStringLiteral("0"));
}

// The XML import fills the register between its creation and its showing.
TEST_F(Fornecedores, PreenchidoAntesDeMostrarEFechadoSemGravarNadaEscreve) {
    // Key 1 and code 000004 differ on purpose: the proposed code follows the highest code (4 + 1 =
    // 000005), not the key.
    executar(QStringLiteral("insert into fornecedor (cd_fornecedor, codigo, nome) values (1, '000004', 'X')"));
    Tform_cad_fornecedor f;
    // The boxes are filled before show(), so showing must propose a code without resetting what is
    // already there.
    f.edit_nome->setText(QStringLiteral("EMITENTE SA"));
    f.edit_uf->setText(QStringLiteral("RJ"));
    f.show();
    EXPECT_EQ(f.edit_nome->text(), QStringLiteral("EMITENTE SA"));
    EXPECT_EQ(f.edit_codigo->text(), QStringLiteral("000005"));
    // What the import filled in is not saved yet: Esc asks, and "Sim" leaves without it.
    dialogosTeste().responder(true);
    QTest::keyClick(&f, Qt::Key_Escape);
    EXPECT_TRUE(dialogosTeste().disse(kMsgSairSemGravar));
    EXPECT_FALSE(f.isVisible());
    // The one row left is the supplier inserted at the start.
    EXPECT_EQ(local(QStringLiteral("select count(*) from fornecedor")), QStringLiteral("1"));
}

// Plays the screen that opens the search. It is a widget because the search takes a parent, and a
// TDestinoPesquisa to receive the pick, hence the same object passed twice. Answers accumulate in
// respostas, so comparing with a one-element list also proves that the answer came just once.
class Opener : public QWidget, public TDestinoPesquisa {
public:
    explicit Opener(QString m) : modo(std::move(m)) {}
    QString modo;
    QStringList respostas;
    QString Modo_Pesquisa(const QString &) const override { return modo; }
    void Responder_Pesquisa(const QString &, const QString &m, const QString &codigo, const QString &nome) override {
        respostas << m + QLatin1Char('|') + codigo + QLatin1Char('|') + nome;
    }
};

TEST_F(Fornecedores, PesquisaEmCadaModo) {
    executar(QStringLiteral("insert into fornecedor (cd_fornecedor, codigo, nome) values (1, '000001', 'ACME LTDA')"));
    executar(QStringLiteral("insert into fornecedor (cd_fornecedor, codigo, nome) values (2, '000002', 'BOM GOSTO ACME')"));
    executar(QStringLiteral("insert into fornecedor (cd_fornecedor, codigo, nome) values (3, '000003', 'D''ÁVILA')"));
    for (const char *modo : {"CAD_FORNECEDOR", "CONTAS_PAGAR", "NF_COMPRA"}) {
        Opener o(QString::fromLatin1(modo));
        Tform_procurar_fornecedor p(&o, &o);
        p.Hint = o.modo;
        // Setting the text filters at once: only ACME LTDA begins with ACME, while BOM GOSTO ACME
        // joins it after Buscar_ENTER().
        p.Edit1->setText(QStringLiteral("ACME"));  // typing: names beginning with it
        ASSERT_EQ(p.Modelo->rowCount(), 1);
        p.Buscar_ENTER();  // Enter: names containing it
        ASSERT_EQ(p.Modelo->rowCount(), 2);
        p.Ir_Para_Linha(1);
        const QString nome = p.Campo_Atual(QStringLiteral("NOME"));
        p.DBGrid1DblClick();
        EXPECT_EQ(o.respostas, QStringList{o.modo + QLatin1Char('|') + p.Campo_Atual(QStringLiteral("CODIGO")) + QLatin1Char('|') + nome});
        EXPECT_EQ(p.result(), QDialog::Accepted);
        EXPECT_EQ(Pessoas().Retorno_Pesquisa, p.Campo_Atual(QStringLiteral("CODIGO")));
    }
    // No mode: the code is left and the dialog stays open; an apostrophe is searched like any letter.
    Opener o(QString{});
    Tform_procurar_fornecedor p(&o, &o);
    p.Edit1->setText(QStringLiteral("D'Á"));
    ASSERT_EQ(p.Modelo->rowCount(), 1);
    // A number is searched as a code: no name here holds a 3, yet the row 000003 is found.
    p.Edit1->setText(QStringLiteral("3"));
    p.Buscar_ENTER();
    p.DBGrid1DblClick();
    EXPECT_EQ(Pessoas().Retorno_Pesquisa, QStringLiteral("000003"));
    EXPECT_TRUE(o.respostas.isEmpty());
    EXPECT_EQ(p.result(), 0);
    // Esc from the register's search touches nothing.
    Tform_cad_fornecedor f;
    // The handler is registered before the click, because bt_procurarClick() opens the dialog and
    // returns only after it closes.
    aoAbrir<Tform_procurar_fornecedor>([](Tform_procurar_fornecedor &d) { QTest::keyClick(d.Edit1, Qt::Key_Escape); });
    f.bt_procurarClick();
    EXPECT_EQ(Pessoas().Cd_Fornecedor_Atual, 0);
    aoAbrir<Tform_procurar_fornecedor>([](Tform_procurar_fornecedor &d) {
        d.Ir_Para_Linha(0);
        d.DBGrid1DblClick();
    });
    f.bt_procurarClick();
    EXPECT_EQ(Pessoas().Cd_Fornecedor_Atual, 1);
    EXPECT_EQ(f.edit_nome->text(), QStringLiteral("ACME LTDA"));
}

TEST_F(Fornecedores, NaturezasDeOperacao) {
    Tform_cad_natureza_operacao f;
    f.show();
    f.bt_gravarClick();
    EXPECT_EQ(dialogosTeste().mensagens().back().texto, QStringLiteral("Informe a natureza de operação."));
    // The text is typed into the combo, not picked from its list, so this is a new nature.
    f.combo_natureza->setEditText(QStringLiteral("Venda de mercadoria d'estoque"));
    f.bt_gravarClick();
    EXPECT_EQ(dialogosTeste().mensagens().back().texto, QStringLiteral("Informe o CFOP."));
    f.edit_cfop->setText(QStringLiteral("5102"));
    f.bt_gravarClick();
    EXPECT_EQ(f.combo_natureza->count(), 1);
    EXPECT_EQ(f.combo_natureza->currentText(), QString());
    // The same description typed again is a second nature.
    f.combo_natureza->setEditText(QStringLiteral("Venda de mercadoria d'estoque"));
    f.edit_cfop->setText(QStringLiteral("1102"));
    f.op_entrada->setChecked(true);
    f.bt_gravarClick();
    // The inner query sorts the rows so that list() joins them by codigo. The first nature shows
    // SAIDA although no option was checked for it, which makes that the default.
    EXPECT_EQ(local(QStringLiteral("select list(codigo || ':' || trim(cfop) || ':' || trim(tipo), ',') from (select * from "
                                   "natureza_operacao order by codigo)")),
              QStringLiteral("1:5102:SAIDA,2:1102:ENTRADA"));
    // Nothing loaded: delete asks nothing. A pick loads the first of that name.
    const size_t antes = dialogosTeste().mensagens().size();
    // The number of messages is compared, since back() would still return an older message if
    // nothing new were said.
    f.bt_excluirClick();
    EXPECT_EQ(dialogosTeste().mensagens().size(), antes);
    f.combo_natureza->setCurrentIndex(0);
    f.combo_naturezaClick();
    EXPECT_EQ(Pessoas().Cd_Natureza_Atual, 1);
    EXPECT_TRUE(f.op_saida->isChecked());
    dialogosTeste().responder(true);
    // Only the loaded nature goes, though the other has the same description, and the combo is
    // refilled to match.
    f.bt_excluirClick();
    EXPECT_EQ(local(QStringLiteral("select count(*) from natureza_operacao")), QStringLiteral("1"));
    EXPECT_EQ(f.combo_natureza->count(), 1);
    EXPECT_EQ(pendentes(), 0);
}

} // namespace
