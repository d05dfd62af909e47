// The NF-e save: rows, stock, sold items and receipts of a new note, the refusals, the rewrite of
// a saved note in one unit (a failure half-way leaves everything as it was, cloud and outbox
// included), a sales-order note, and the cd_nota counter across two workstations.

#include "apoio_nfe_tela.h"

#include "fiscal_issuing/nfe_screen/gravar_nfe.h"
#include "fiscal_issuing/nfe_screen/unit_nfe_comandos.h"
#include "fiscal_issuing/nfe_screen/unit_nota_fiscal_venda_pagamento.h"
#include "shell/banco/modo_nuvem.h"
#include "shell/operadores/usuarios.h"
#include "shell/registro/estoque.h"
#include "support/firebird_servidor.h"
#include "support/mariadb_servidor.h"
#include "support/segunda_estacao.h"

#include <QSqlError>
#include <QSqlQuery>

namespace testing::internal {
// Failures show the texts, not their characters one by one.
template <>
class UniversalPrinter<QString> {
public:
    // The quotes make blanks at either end visible, which matters for texts read from padded
    // columns. A specialisation must be declared before the first use that would instantiate the
    // general template, so it stands ahead of the tests.
    static void Print(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }
};
} // namespace testing::internal

using namespace apoio_nfe;

namespace {

// Names the Qt connection to the test cloud. ligarNuvem opens it, nuvem() queries it and TearDown
// removes it, all through this one name.
const QString kNuvem = QStringLiteral("nfe_gravar_nuvem");

// Builds one row of the items grid as the screen holds it: texts, with decimal commas. The total
// fills two cells, and cells not set here stay empty.
QStringList item(const QString &codigo, const QString &nome, const QString &qtd, const QString &unit, const QString &total,
                 const QString &peso) {
    QStringList l;
    for (int i = 0; i < kColunasNfe; ++i) l << QString();
    l[0] = codigo;
    l[1] = nome;
    l[3] = qtd;
    l[4] = QStringLiteral("UN");
    l[5] = unit;
    l[6] = QStringLiteral("0,00");
    l[7] = total;
    l[8] = total;
    l[9] = QStringLiteral("18");
    l[10] = QStringLiteral("1,00");
    l[11] = QStringLiteral("5102");
    l[12] = QStringLiteral("000");
    // The weight is that of one unit. The payment page multiplies it by the quantity, so 2 jars of
    // 0,2 give 0,400.
    l[kColunaPesoNfe] = peso;
    return l;
}

// A new note on the screen: ANA SOUZA, the given salesperson, two olive jars of 0,2 kg (7,00).
void notaNovaNaTela(Tform_nota_fiscal_eletronica &f, const QString &vendedor) {
    // Clearing comes first: it drops whatever note was on the screen, and would wipe the fields if
    // it came after they were filled in.
    f.bt_novoClick();
    f.edit_cliente->setText(QStringLiteral("ANA SOUZA"));
    f.combo_vendedor->setCurrentText(vendedor);
    const QStringList l = item(QStringLiteral("000030"), QStringLiteral("AZEITONA"), QStringLiteral("2"), QStringLiteral("3,50"),
                               QStringLiteral("7,00"), QStringLiteral("0,2"));
    for (int c = 0; c < kColunasNfe; ++c) f.mfg->Definir_Celula(0, c, l[c]);
}

// The payment page paid in cash today, then finished.
void pagarEmDinheiro(Tform_nota_fiscal_venda_pagamento &p) {
    // The amount is fixed at 7,00, which suits the note made by notaNovaNaTela (2 x 3,50). A note
    // with another total would need other figures.
    p.MFG_FPagto->Definir_Celula(0, 0, QStringLiteral("0 dias"));
    p.MFG_FPagto->Definir_Celula(0, 1, QStringLiteral("7,00"));
    p.MFG_FPagto->Definir_Celula(0, 2, QStringLiteral("DINHEIRO"));
    p.MFG_FPagto->Definir_Celula(0, 3, QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    p.Panel2Click();
}

// Saves notes directly through TGravar_NFe::Gravar or through the screen and its payment page. The
// cloud is off unless a test calls ligarNuvem first.
class NfeGravar : public NfeTela {
protected:
    // Set once the cloud connection is open, so that TearDown undoes the cloud mode just for the
    // tests that turned it on.
    bool nuvemLigada = false;

    void SetUp() override {
        NfeTela::SetUp();
        Operador().Usuario_Nome = QStringLiteral("CAIXA");
        // The save copies the session's company, till and operator into the rows. The fixed values
        // here are the ones expected later, such as till 4 in the receipt.
        Variaveis().principal.Cd_Empresa = 1;
        Variaveis().movimento.Data_Movimento = QDateTime(QDate(2026, 12, 15), QTime(0, 0));
        Variaveis().movimento.Cd_Caixa_Atual = QStringLiteral("4");
        executar(QStringLiteral("update produtos set estoque = 100"));
        // Comes before the next line on purpose: the send is cleared after the commands are
        // installed, so that nothing the installation may set there remains.
        Instalar_Comandos_Nfe();
        TGravar_NFe::Enviar_Nota = nullptr;  // the send has tests of its own
    }
    // These handlers are static, and one test gives Enviar_Nota a lambda that refers to its own
    // local variables. Left in place, it would be called later with those variables gone.
    void TearDown() override {
        Tform_nota_fiscal_eletronica::Gravar_Nota = nullptr;
        Tform_nota_fiscal_eletronica::Cancelar_Nota = nullptr;
        Tform_nota_fiscal_eletronica::Carta_Correcao = nullptr;
        TGravar_NFe::Enviar_Nota = nullptr;
        if (nuvemLigada) {
            // The mode goes back to its defaults before the connection is removed, so that no
            // setting still names a connection that has ceased to exist.
            Modo_Nuvem() = TModoNuvem{};
            QSqlDatabase::removeDatabase(kNuvem);
        }
        NfeTela::TearDown();
    }

    // The ASSERT macros leave this function alone, not the test that called it. The cloud mode is
    // switched on at the end, when the tables to be mirrored exist.
    void ligarNuvem() {
        MariaDBServidor &s = mariadbServidor();
        ASSERT_TRUE(s.iniciado()) << s.erro().toStdString();
        ASSERT_TRUE(s.conexao(kNuvem).isOpen());
        nuvemLigada = true;
        // One definition serves both the table and its _mov twin, which keeps the two in step when
        // a column is added.
        const QString vendidos = QStringLiteral(
            "(CD_DESC int, NOME varchar(255), UNITARIO decimal(18,4), QUANTIDADE decimal(18,4), TOTAL decimal(18,4), "
            "COMPLEMENTO varchar(255), CD_EMPRESA int, UNIDADE varchar(20), CODIGO varchar(60), cd_nota int, operador varchar(60), "
            "DATA_MOVIMENTO date, DATA date)");
        const QString recebimento = QStringLiteral(
            "(CD_DESC int, MODULO varchar(20), FEITO_POR varchar(20), DATA_MOVIMENTO date, cd_nota int, FPAGTO varchar(60), "
            "BANDEIRA varchar(60), VALOR decimal(18,4), RECEBIDO decimal(18,4), CD_EMPRESA int, operador varchar(60), cf int, "
            "DATA date, cd_caixa int, n_caixa int)");
        // Dropped and created again each time, because the server may still hold the rows of an
        // earlier test, whose note numbers could coincide with these.
        for (const auto &[t, def] : {std::pair{"produtos_vendidos", vendidos}, std::pair{"produtos_vendidos_mov", vendidos},
                                     std::pair{"recebimento", recebimento}, std::pair{"recebimento_mov", recebimento}}) {
            nuvem(QStringLiteral("DROP TABLE IF EXISTS %1").arg(QLatin1String(t)));
            nuvem(QStringLiteral("CREATE TABLE %1 %2").arg(QLatin1String(t), def));
        }
        Modo_Nuvem().Conexao = kNuvem;
        Modo_Nuvem().Nivel_Estacao = 2;
        Modo_Nuvem().Nivel_Replicacao = 2;
        Modo_Nuvem().Conectado_Nuvem = true;
    }
    // Runs one statement on the cloud and returns the first column of the first row. Statements
    // without a result, such as CREATE TABLE, give an empty string. A failure is recorded and the
    // test goes on.
    static QString nuvem(const QString &sql) {
        QSqlQuery q(QSqlDatabase::database(kNuvem));
        EXPECT_TRUE(q.exec(sql)) << q.lastError().text().toStdString() << " " << sql.toStdString();
        return q.next() ? q.value(0).toString() : QString();
    }

    // A new note as the screen hands it to the save.
    TNfeParaGravar nota() const {
        // The names are in lower case and the payment method has blanks around it: the save must
        // still find customer 1 and salesperson 1 and store the method without the blanks.
        TNfeParaGravar n;
        n.cliente = QStringLiteral("padaria d'ouro");
        n.vendedor = QStringLiteral("joao");
        n.natureza_operacao = QStringLiteral("5102 - VENDA DE MERCADORIA");
        n.itens = {item(QStringLiteral("000010"), QStringLiteral("QUEIJO MINAS"), QStringLiteral("2"), QStringLiteral("10,00"),
                        QStringLiteral("20,00"), QStringLiteral("0,25")),
                   item(QStringLiteral("000030"), QStringLiteral("AZEITONA"), QStringLiteral("1"), QStringLiteral("3,50"),
                        QStringLiteral("3,50"), QStringLiteral("1"))};
        n.parcelas = {{QStringLiteral("30 dias"), Currency::fromRaw(235000), QStringLiteral(" BOLETO BANCÁRIO "), QDate(2027, 1, 14)}};
        // The items add up to 20,00 + 3,50 = 23,50, which is 235000 in ten-thousandths; the single
        // instalment has the same value.
        n.total_produtos = n.total = Currency::fromRaw(235000);
        n.data_venda = QDate(2026, 12, 15);
        return n;
    }

    // Every row a note stands for, with the stock of its products: what must not change when a
    // save fails.
    QString retrato(qint64 cd) {
        // Two of these texts can be compared directly because item and stock rows are read in a
        // fixed order. Stock and pending queues are not tied to a note, so there the condition "%1
        // > 0" just gives the number a place and holds for any saved note.
        QString r;
        const QString c = QString::number(cd);
        for (const QString &sql :
             {QStringLiteral("select list(trim(codigo) || ':' || quant || ':' || cd_desc, ';') from (select * from nfe_descricao where cd_nota = %1 order by cd_desc)"),
              QStringLiteral("select list(trim(fpagto) || ':' || valor, ';') from nfe_recebimento where cd_nota = %1"),
              QStringLiteral("select list(trim(codigo) || ':' || quantidade, ';') from produtos_vendidos where cd_nota = %1"),
              QStringLiteral("select list(trim(fpagto) || ':' || valor, ';') from recebimento where cd_nota = %1"),
              QStringLiteral("select trim(status) || ':' || total || ':' || trim(coalesce(cNF, '')) from nfe where cd_nota = %1"),
              QStringLiteral("select list(trim(codigo) || ':' || estoque, ';') from (select * from produtos where %1 > 0 order by codigo)"),
              QStringLiteral("select count(*) from estoque_pendente where %1 > 0"), QStringLiteral("select count(*) from sql_pendente where %1 > 0")})
            r += valor(sql.arg(c)) + QLatin1Char('|');
        return r;
    }
};

// Follows one new note through everything its save touches: the note's own rows, stock, sale,
// receipt, the quotation it came from and the cloud copies.
TEST_F(NfeGravar, NotaNovaGravaTodasAsLinhasTiraOEstoqueEEspelhaNaNuvem) {
    ligarNuvem();
    // Puts the flag at 0 first, so that the 1 found at the end can only come from this save.
    executar(QStringLiteral("update orcamento set transformou_nota = 0 where cd_orcamento = 5"));
    TNfeParaGravar n = nota();
    n.cd_orcamento = 5;
    const qint64 cd = TGravar_NFe::Gravar(n);
    // The first note drawn from the counter past the stored ones (7 and 9 were inserted after it
    // was seeded, so it starts at 1 here).
    EXPECT_GT(cd, 0);
    const QString c = QString::number(cd);
    // "0000" is cancelado, nota_autorizada, numero and seq_evento side by side. They must be
    // stored as 0 and not left null, since a null would make the whole text null; cd_pedido alone
    // may be null.
    EXPECT_EQ(valor(QStringLiteral("select cd_cliente || '/' || cd_vendedor || '/' || cancelado || nota_autorizada || numero || seq_evento "
                                   "|| '/' || total || '/' || cd_empresa || '/' || trim(operador) || '/' || coalesce(cd_pedido, 0) from nfe where cd_nota = ") + c),
              QStringLiteral("1/1/0000/23.5000/1/CAIXA/0"));
    EXPECT_EQ(valor(QStringLiteral("select count(*) from nfe_descricao where cd_nota = ") + c), QStringLiteral("2"));
    // The values were typed with a comma and come back as numbers: "0,25" is 0.2500. The 18 is the
    // text of the tenth cell of the row.
    EXPECT_EQ(valor(QStringLiteral("select trim(tipo) || '/' || quant || '/' || peso from nfe_descricao where cd_nota = %1 and codigo = '000010'").arg(c)),
              QStringLiteral("18/2.0000/0.2500"));
    // From 100 each, the note takes 2 of 000010 and 1 of 000030; product 000020 is not in it and
    // stays whole.
    EXPECT_EQ(valor(QStringLiteral("select list(trim(codigo) || ':' || estoque, ';') from (select * from produtos order by codigo)")),
              QStringLiteral("000010:98.0000;000020:100.0000;000030:99.0000"));
    EXPECT_EQ(valor(QStringLiteral("select count(*) from produtos_vendidos where cd_nota = ") + c), QStringLiteral("2"));
    // A receipt is written as fully received, valor and recebido both 23.5000, even though its
    // instalment falls due a month later.
    EXPECT_EQ(valor(QStringLiteral("select trim(modulo) || '/' || trim(feito_por) || '/' || trim(fpagto) || '/' || valor || '/' || recebido || '/' || cd_caixa || '/' "
                                   "|| n_caixa || '/' || cf from recebimento where cd_nota = ") + c),
              QStringLiteral("NFe/LOJA/BOLETO BANCÁRIO/23.5000/23.5000/4/1/0"));
    EXPECT_EQ(valor(QStringLiteral("select transformou_nota from orcamento where cd_orcamento = 5")), QStringLiteral("1"));
    // The mirrored rows reached the cloud; the note's own rows are local only.
    EXPECT_EQ(nuvem(QStringLiteral("SELECT count(*) FROM produtos_vendidos WHERE cd_nota = ") + c), QStringLiteral("2"));
    // No trim in this query, so it also shows that the blanks around the payment method were
    // removed before it was stored.
    EXPECT_EQ(nuvem(QStringLiteral("SELECT concat(FPAGTO, '/', VALOR) FROM recebimento WHERE cd_nota = ") + c),
              QStringLiteral("BOLETO BANCÁRIO/23.5000"));
    // An empty outbox means that the copies went straight to the cloud and were not left waiting
    // for a later send.
    EXPECT_EQ(valor(QStringLiteral("select count(*) from sql_pendente")), QStringLiteral("0"));
}

// Names holding quotes, comment marks and whole SQL statements must be stored character for
// character. That works if they travel as parameters and never become part of the statement.
TEST_F(NfeGravar, NomesHostisPassamSemMudarNada) {
    const QString cliente = QStringLiteral("O'BRIEN\"); DELETE FROM nfe; --");
    const QString transportadora = QStringLiteral("TRANS'LOG'' OR 1=1; DROP TABLE nfe_descricao; --");
    auto q = banco_->dm().Nova_Consulta();
    q->SetSQL(QStringLiteral("insert into clientes (cd_cliente, nome) values (9, ?)"));
    // Passed as a parameter here too, because the apostrophe in the name would end a literal
    // written into the insert.
    q->AddParam(cliente);
    q->ExecSQL();
    TNfeParaGravar n = nota();
    n.cliente = cliente;
    n.transportadora = transportadora;
    // Adds the LIKE wildcards, a backslash and a quote, none of which may be escaped or altered in
    // the stored text.
    n.marca = QStringLiteral("%_\\'");
    const qint64 cd = TGravar_NFe::Gravar(n);
    const QString c = QString::number(cd);
    EXPECT_EQ(valor(QStringLiteral("select trim(cliente) from nfe where cd_nota = ") + c), cliente);
    EXPECT_EQ(valor(QStringLiteral("select trim(transportadora) from nfe where cd_nota = ") + c), transportadora);
    EXPECT_EQ(valor(QStringLiteral("select trim(marca) from nfe where cd_nota = ") + c), n.marca);
    EXPECT_EQ(valor(QStringLiteral("select cd_cliente from nfe where cd_nota = ") + c), QStringLiteral("9"));
    // Notes 7 and 9 plus the new one: the DELETE inside the customer's name did not run.
    EXPECT_EQ(valor(QStringLiteral("select count(*) from nfe")), QStringLiteral("3"));
    EXPECT_EQ(valor(QStringLiteral("select count(*) from nfe_descricao where cd_nota = ") + c), QStringLiteral("2"));
    // Saved again over itself, the names still unchanged.
    n.cd_nota = cd;
    // With cd_nota filled in, the save takes the rewrite path, which has statements of its own to
    // get right.
    EXPECT_EQ(TGravar_NFe::Gravar(n), cd);
    EXPECT_EQ(valor(QStringLiteral("select trim(transportadora) from nfe where cd_nota = ") + c), transportadora);
}

// Runs through the reasons to refuse a note, checking the exact message. The blanks around
// "Cancelado" show that the status is compared trimmed, and "ANA SOUSA" that a customer one letter
// away is not accepted.
TEST_F(NfeGravar, RecusasNaoGravamNada) {
    struct Caso {
        const char *nome;
        QString status, cliente, vendedor;
        bool semItens;
        QString mensagem;
    } casos[] = {
        {"autorizada", QStringLiteral("Autorizado"), QStringLiteral("ANA SOUZA"), QStringLiteral("JOAO"), false, QStringLiteral("NF-e já enviada.")},
        {"cancelada", QStringLiteral(" Cancelado "), QStringLiteral("ANA SOUZA"), QStringLiteral("JOAO"), false,
         QStringLiteral("NF-e cancelada não pode ser gravada novamente.")},
        {"cliente", QString(), QStringLiteral("ANA SOUSA"), QStringLiteral("JOAO"), false, QStringLiteral("Cliente não cadastrado.")},
        {"vendedor", QString(), QStringLiteral("ANA SOUZA"), QStringLiteral("JOAO DA SILVA"), false,
         QStringLiteral("Vendedor não cadastrado.\n\nOs vendedores são cadastrados em \"Cadastros (1)\" → \"Funcionários\", com a função "
                        "\"Vendedor\", e aparecem em \"Vendedor\" desta tela quando ela é aberta de novo.")},
        {"sem itens", QString(), QStringLiteral("ANA SOUZA"), QStringLiteral("ze"), true, QStringLiteral("Adicione pelo menos um item a lista.")},
    };
    // Taken before any attempt: the refused saves must leave note 7, the stock and the pending
    // queues alone as well as write no note of their own.
    const QString antes = retrato(7);
    for (const Caso &k : casos) {
        TNfeParaGravar n = nota();
        n.status = k.status;
        n.cliente = k.cliente;
        n.vendedor = k.vendedor;
        // Blanking the first row's name is enough to count as an empty list, although the second
        // row still holds its olives.
        if (k.semItens) n.itens.front()[1] = QStringLiteral("  ");
        // A try block and not EXPECT_THROW, because the text of the error is compared as well;
        // reaching the line after the save is itself a failure.
        try {
            TGravar_NFe::Gravar(n);
            ADD_FAILURE() << k.nome << ": gravou";
        } catch (const ErroGravacao &e) {
            EXPECT_EQ(e.mensagem(), k.mensagem) << k.nome;
        }
    }
    EXPECT_EQ(valor(QStringLiteral("select count(*) from nfe")), QStringLiteral("2"));
    EXPECT_EQ(retrato(7), antes);
}

TEST_F(NfeGravar, TelaRecusaAntesDoPagamentoEPagamentoCanceladoNaoGrava) {
    Tform_nota_fiscal_eletronica f;
    mostrar(f);
    f.bt_novoClick();
    // A cancelled note loaded on screen is refused at once, as an authorised one.
    f.carregar_nota(9);
    QTest::keyClick(f.edit_cliente, Qt::Key_F3);
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("NF-e cancelada não pode ser gravada novamente.")));
    // A new note whose payment page is closed without finishing writes nothing.
    f.bt_novoClick();
    // Forgets the refusal just shown, so it cannot be mistaken for a message of the second part.
    dialogosTeste().limpar();
    f.edit_cliente->setText(QStringLiteral("ANA SOUZA"));
    f.combo_vendedor->setCurrentText(QStringLiteral("JOAO"));
    const QStringList l = item(QStringLiteral("000030"), QStringLiteral("AZEITONA"), QStringLiteral("2"), QStringLiteral("3,50"),
                               QStringLiteral("7,00"), QStringLiteral("0,2"));
    for (int c = 0; c < kColunasNfe; ++c) f.mfg->Definir_Celula(0, c, l[c]);
    QString total;
    // The handler reads the total and returns without finishing, which is the operator closing the
    // payment page.
    auto t = aoAbrir<Tform_nota_fiscal_venda_pagamento>([&](Tform_nota_fiscal_venda_pagamento &p) { total = p.lb_total->text(); });
    QTest::keyClick(f.edit_cliente, Qt::Key_F3);
    EXPECT_TRUE(t.usado());
    EXPECT_EQ(total, QStringLiteral("TOTAL R$ 7,00"));
    // The weight was worked out when the page opened, 2 x 0,2 = 0,400, and remains in the shared
    // note data although nothing was saved.
    EXPECT_EQ(Nota_Eletronica().NFe_Peso_Bruto, QStringLiteral("0,400"));
    EXPECT_EQ(valor(QStringLiteral("select count(*) from nfe")), QStringLiteral("2"));
    EXPECT_EQ(valor(QStringLiteral("select estoque from produtos where codigo = '000030'")), QStringLiteral("100"));
    // Zero means that the note on the screen has no row yet, so saving it later creates one
    // instead of rewriting another.
    EXPECT_EQ(Nota_Eletronica().Cd_Nota_Atual, 0);
}

// The payment page proposes the items' weight for a new note. Weights typed over it stay when the
// operator answers "no" to finishing the note and opens the page again; untouched, the proposal
// follows the items.
TEST_F(NfeGravar, PesosDigitadosNaPaginaDePagamentoFicamAoReabrila) {
    Tform_nota_fiscal_eletronica f;
    mostrar(f);
    notaNovaNaTela(f, QStringLiteral("MARIA"));
    // One opening of the page: what the operator types, and what the page must have shown before
    // that. The second opening types 5,000 and 4,000 but still sees 0,400; the third types nothing
    // and sees the typed weights.
    struct Abertura {
        QString brutoDigitado, liquidoDigitado;  // empty: the operator leaves the page's weights
        QString brutoVisto, liquidoVisto;
    } aberturas[] = {
        {{}, {}, QStringLiteral("0,400"), QStringLiteral("0,400")},
        {QStringLiteral("5,000"), QStringLiteral("4,000"), QStringLiteral("0,400"), QStringLiteral("0,400")},
        {{}, {}, QStringLiteral("5,000"), QStringLiteral("4,000")},
    };
    for (const Abertura &a : aberturas) {
        QString bruto, liquido;
        auto t = aoAbrir<Tform_nota_fiscal_venda_pagamento>([&](Tform_nota_fiscal_venda_pagamento &p) {
            // Read before anything is typed, as the point is what the page proposes on opening.
            bruto = p.edit_peso_bruto->text();
            liquido = p.edit_peso_liquido->text();
            p.edit_quant->setText(QStringLiteral("2"));
            if (!a.brutoDigitado.isEmpty()) p.edit_peso_bruto->setText(a.brutoDigitado);
            if (!a.liquidoDigitado.isEmpty()) p.edit_peso_liquido->setText(a.liquidoDigitado);
            pagarEmDinheiro(p);
        });
        // Answering no keeps the note on the screen unsaved, so the next pass can open the page
        // for the same note.
        dialogosTeste().responder(false);  // "Deseja finalizar a NF-e?"
        QTest::keyClick(f.edit_cliente, Qt::Key_F3);
        EXPECT_TRUE(t.usado());
        EXPECT_EQ(bruto + QLatin1Char('/') + liquido, a.brutoVisto + QLatin1Char('/') + a.liquidoVisto);
    }
    // The number of volumes typed on the page survives the refusal in the same way as the weights,
    // while the count below shows that no note was written.
    EXPECT_EQ(Nota_Eletronica().NFe_Volumes, QStringLiteral("2"));
    EXPECT_EQ(valor(QStringLiteral("select count(*) from nfe")), QStringLiteral("2"));
    // A new note proposes its own items' weight again.
    notaNovaNaTela(f, QStringLiteral("MARIA"));
    QString bruto;
    // This handler does not finish the page; the proposed weight is all that is wanted from it.
    auto t = aoAbrir<Tform_nota_fiscal_venda_pagamento>([&](Tform_nota_fiscal_venda_pagamento &p) { bruto = p.edit_peso_bruto->text(); });
    QTest::keyClick(f.edit_cliente, Qt::Key_F3);
    EXPECT_TRUE(t.usado());
    EXPECT_EQ(bruto, QStringLiteral("0,400"));
}

// The whole way through the screen: F3 opens the payment page, finishing it asks for confirmation,
// the note is saved and then handed to the send.
TEST_F(NfeGravar, TelaGravaNotaNovaEEntregaAoEnvio) {
    Tform_nota_fiscal_eletronica f;
    mostrar(f);
    notaNovaNaTela(f, QStringLiteral("MARIA"));
    auto t = aoAbrir<Tform_nota_fiscal_venda_pagamento>([&](Tform_nota_fiscal_venda_pagamento &p) { pagarEmDinheiro(p); });
    dialogosTeste().responder(true);  // "Deseja finalizar a NF-e?"
    // Starts at -1 to tell a send that was never called from one called without a saved note,
    // which would give 0.
    qint64 entregue = -1;
    QString clienteNoEnvio;
    // Takes the place of the real send and runs inside the key press below. The current note must
    // already be set by then, as that is how the send knows which note to take. Returning true
    // reports success.
    TGravar_NFe::Enviar_Nota = [&](Tform_nota_fiscal_eletronica &tela) {
        entregue = Nota_Eletronica().Cd_Nota_Atual;
        clienteNoEnvio = tela.edit_cliente->text();
        return true;
    };
    QTest::keyClick(f.edit_cliente, Qt::Key_F3);
    EXPECT_TRUE(t.usado());
    ASSERT_GT(entregue, 0);
    EXPECT_EQ(clienteNoEnvio, QStringLiteral("ANA SOUZA"));
    const QString c = QString::number(entregue);
    // Customer 2 and salesperson 2 are the codes found for the names on the screen, and 0,400 is
    // the weight the payment page proposed and nobody changed.
    EXPECT_EQ(valor(QStringLiteral("select trim(cliente) || '/' || cd_cliente || '/' || cd_vendedor || '/' || trim(peso_bruto) || '/' || total from nfe where cd_nota = ") + c),
              QStringLiteral("ANA SOUZA/2/2/0,400/7.0000"));
    EXPECT_EQ(valor(QStringLiteral("select trim(fpagto) || '/' || valor from nfe_recebimento where cd_nota = ") + c), QStringLiteral("DINHEIRO/7.0000"));
    // The send went through: the screen is ready for the next note.
    EXPECT_EQ(Nota_Eletronica().Cd_Nota_Atual, 0);
    EXPECT_TRUE(f.edit_cliente->text().isEmpty());
}

// A rewrite returns what the earlier save took and then applies the new items, keeping the note's
// number, status and cNF. Counting rows and sums, here and in the cloud, shows that nothing is
// returned or written twice.
TEST_F(NfeGravar, RegravarMantemCdNotaECnfEDevolveOEstoqueUmaVez) {
    ligarNuvem();
    const qint64 cd = TGravar_NFe::Gravar(nota());
    const QString c = QString::number(cd);
    // Set straight in the database to look like a note already sent once; the rewrite must carry
    // both values over.
    executar(QStringLiteral("update nfe set status = 'Aguardando', cNF = '12345678' where cd_nota = ") + c);
    TNfeParaGravar n = nota();
    n.cd_nota = cd;
    n.status = QStringLiteral("Aguardando");
    n.itens.pop_back();              // the olives are taken out of the note
    n.itens.front()[3] = QStringLiteral("3");  // three cheeses instead of two
    n.itens.front()[7] = QStringLiteral("30,00");
    // Only the instalment goes up to 30,00; n.total is left at 23,50 so that the two can be told
    // apart in the rows.
    n.parcelas.front().valor = Currency::fromRaw(300000);
    EXPECT_EQ(TGravar_NFe::Gravar(n), cd);
    EXPECT_EQ(valor(QStringLiteral("select count(*) from nfe")), QStringLiteral("3"));
    // The total is stored as handed over, 23.5000, and not added up again from the items.
    EXPECT_EQ(valor(QStringLiteral("select trim(status) || '/' || trim(cNF) || '/' || total from nfe where cd_nota = ") + c),
              QStringLiteral("Aguardando/12345678/23.5000"));
    EXPECT_EQ(valor(QStringLiteral("select list(trim(codigo) || ':' || quant) from nfe_descricao where cd_nota = ") + c), QStringLiteral("000010:3.0000"));
    // Cheese: 98 + 2 returned - 3 sold = 97. Olives: 99 + 1 returned = 100. Returning twice would
    // give 99 for the cheese.
    EXPECT_EQ(valor(QStringLiteral("select list(trim(codigo) || ':' || estoque, ';') from (select * from produtos order by codigo)")),
              QStringLiteral("000010:97.0000;000020:100.0000;000030:100.0000"));
    EXPECT_EQ(valor(QStringLiteral("select count(*) || '/' || sum(quantidade) from produtos_vendidos where cd_nota = ") + c),
              QStringLiteral("1/3.0000"));
    EXPECT_EQ(valor(QStringLiteral("select count(*) || '/' || sum(valor) from recebimento where cd_nota = ") + c), QStringLiteral("1/30.0000"));
    // The cloud must have lost the two old rows as well: with them left behind, the result would
    // be 3 rows and a quantity of 6.
    EXPECT_EQ(nuvem(QStringLiteral("SELECT concat(count(*), '/', sum(QUANTIDADE)) FROM produtos_vendidos WHERE cd_nota = ") + c),
              QStringLiteral("1/3.0000"));
    EXPECT_EQ(nuvem(QStringLiteral("SELECT count(*) FROM recebimento WHERE cd_nota = ") + c), QStringLiteral("1"));
    // Once authorised (by another workstation, say), the stored status refuses the rewrite.
    executar(QStringLiteral("update nfe set status = 'Autorizado' where cd_nota = ") + c);
    // n still says "Aguardando", so the refusal has to come from the status stored in the database
    // and not from what the screen believes.
    EXPECT_THROW(TGravar_NFe::Gravar(n), ErroGravacao);
}

// The save has to be one unit: an error half-way must take back the steps already done, both in
// the local database and in the cloud.
TEST_F(NfeGravar, FalhaNoMeioDaRegravacaoDeixaTudoComoEstava) {
    ligarNuvem();
    const qint64 cd = TGravar_NFe::Gravar(nota());
    const QString c = QString::number(cd);
    const QString antes = retrato(cd);
    // The cloud is recorded separately because retrato reads the local database alone.
    const QString nuvemAntes = nuvem(QStringLiteral("SELECT concat(count(*), '/', sum(QUANTIDADE)) FROM produtos_vendidos WHERE cd_nota = ") + c) +
                               nuvem(QStringLiteral("SELECT count(*) FROM recebimento WHERE cd_nota = ") + c);
    TNfeParaGravar n = nota();
    n.cd_nota = cd;
    // A different total makes a header that was updated and not rolled back visible in the
    // comparison.
    n.total = Currency::fromRaw(999000);
    // The last item's quantity is no amount: its stock move fails after the stock of the note was
    // returned, its rows removed and the first items written again.
    n.itens.push_back(item(QStringLiteral("000020"), QStringLiteral("PRESUNTO"), QStringLiteral("2x"), QStringLiteral("5,50"),
                           QStringLiteral("11,00"), QStringLiteral("0")));
    // The type of error matters: ErroEstoque comes from the stock move, while ErroGravacao would
    // mean that the note was turned down before the rewrite began.
    EXPECT_THROW(TGravar_NFe::Gravar(n), ErroEstoque);
    EXPECT_EQ(retrato(cd), antes);
    EXPECT_EQ(nuvem(QStringLiteral("SELECT concat(count(*), '/', sum(QUANTIDADE)) FROM produtos_vendidos WHERE cd_nota = ") + c) +
                  nuvem(QStringLiteral("SELECT count(*) FROM recebimento WHERE cd_nota = ") + c),
              nuvemAntes);
    // Rows left in the outbox would be sent to the cloud later, on behalf of a save that never
    // happened.
    EXPECT_EQ(valor(QStringLiteral("select count(*) from sql_pendente")), QStringLiteral("0"));
}

// A note made from a sales order writes its own items and instalments but no sale, receipt or
// stock move. The rule has to hold for the first save and for later ones.
TEST_F(NfeGravar, NotaDePedidoNaoGravaVendasNemAoSerRegravada) {
    Tform_nota_fiscal_eletronica f;
    mostrar(f);
    f.bt_novoClick();
    f.carregar_nota_pedido(8);
    EXPECT_TRUE(Nota_Eletronica().Nota_De_Pedido);
    TNfeParaGravar n = nota();
    // The order number comes from the shared note data filled in by carregar_nota_pedido, the same
    // way the screen passes it on.
    n.cd_pedido = Nota_Eletronica().Cd_Pedido_Nota;
    ASSERT_EQ(n.cd_pedido, 8);
    const qint64 cd = TGravar_NFe::Gravar(n);
    const QString c = QString::number(cd);
    EXPECT_EQ(valor(QStringLiteral("select cd_pedido from nfe where cd_nota = ") + c), QStringLiteral("8"));
    EXPECT_EQ(valor(QStringLiteral("select count(*) from nfe_descricao where cd_nota = ") + c), QStringLiteral("2"));
    EXPECT_EQ(valor(QStringLiteral("select count(*) from nfe_recebimento where cd_nota = ") + c), QStringLiteral("1"));
    // Counts the whole table, which is possible because this fixture adds no sales of its own.
    EXPECT_EQ(valor(QStringLiteral("select count(*) from produtos_vendidos")), QStringLiteral("0"));
    EXPECT_EQ(valor(QStringLiteral("select count(*) from recebimento")), QStringLiteral("0"));
    // The order took the goods out of stock when it was saved; its note does not take them again.
    EXPECT_EQ(valor(QStringLiteral("select estoque from produtos where codigo = '000010'")), QStringLiteral("100"));
    EXPECT_EQ(valor(QStringLiteral("select baixou_estoque from nfe where cd_nota = ") + c), QStringLiteral("0"));
    // Opened later from the saved list (no order flag on screen) and saved again: still none.
    TNfeParaGravar de_novo = nota();
    de_novo.cd_nota = cd;
    // This data carries no order number, so the save must find out from the stored row that the
    // note belongs to order 8, and must not overwrite it.
    EXPECT_EQ(TGravar_NFe::Gravar(de_novo), cd);
    EXPECT_EQ(valor(QStringLiteral("select count(*) from produtos_vendidos")), QStringLiteral("0"));
    EXPECT_EQ(valor(QStringLiteral("select count(*) from recebimento")), QStringLiteral("0"));
    EXPECT_EQ(valor(QStringLiteral("select cd_pedido from nfe where cd_nota = ") + c), QStringLiteral("8"));
    EXPECT_EQ(valor(QStringLiteral("select estoque from produtos where codigo = '000010'")), QStringLiteral("100"));
}

TEST_F(NfeGravar, ContadorDaNotaSegueAposAsGravadasNaAtualizacao) {
    // Notes 7 and 9 came before the counter: the upgrade step, run again, seeds it past them.
    executar(QStringLiteral("delete from versao_esquema where versao >= 26"));
    // Deleting the recorded versions from 26 on makes those steps run again. Their failures are
    // listed in the result, so it is checked before any note is saved.
    const TResultadoUpgrade r = Criar_Campos_Novos(TContextoUpgrade{QStringLiteral("caixa1"), {}, {}});
    ASSERT_TRUE(r.falhas.isEmpty()) << r.falhas.join(QLatin1Char('\n')).toStdString();
    // The highest stored note is 9, so the counter gives 10 and then 11.
    EXPECT_EQ(TGravar_NFe::Gravar(nota()), 10);
    EXPECT_EQ(TGravar_NFe::Gravar(nota()), 11);
}

// Both stations use this figure, and the final counts are derived from it.
const int kNotasPorEstacao = 8;

// The smallest note that can be saved: one jar for 3,50, paid in cash. The customer's name tells
// which station wrote it.
TNfeParaGravar notaSimples(const QString &cliente) {
    TNfeParaGravar n;
    n.cliente = cliente;
    n.vendedor = QStringLiteral("JOAO");
    n.itens = {item(QStringLiteral("000030"), QStringLiteral("AZEITONA"), QStringLiteral("1"), QStringLiteral("3,50"),
                    QStringLiteral("3,50"), QStringLiteral("0"))};
    n.parcelas = {{QStringLiteral("0 dias"), Currency::fromRaw(35000), QStringLiteral("DINHEIRO"), QDate::currentDate()}};
    n.total = Currency::fromRaw(35000);
    return n;
}

// The variable exists for its initialiser, which registers the second station's work under a name
// before main runs; the test below starts it by that name. The block creates its own queries, as
// it does not share those of the first station.
[[maybe_unused]] const bool kGravaNotas = SegundaEstacao::Registrar("GravaNotasNfe", [] {
    Criar_Queries();
    for (int i = 0; i < kNotasPorEstacao; ++i) ASSERT_GT(TGravar_NFe::Gravar(notaSimples(QStringLiteral("ESTACAO2"))), 0);
});

} // namespace

// Two stations saving at once must never draw the same note number, nor lose each other's stock
// moves. It needs a database on a server, which both can open, and so does without the fixture
// used above.
TEST(NfeGravarEstacoes, DuasEstacoesGravandoNotasAoMesmoTempoTemChavesDistintas) {
    BancoServidorTeste banco(QStringLiteral("nfe_juntas.fdb"));
    ASSERT_TRUE(banco.pronto()) << banco.erro().toStdString();
    Criar_Queries();
    for (const char *sql :
         {"insert into clientes (cd_cliente, nome) values (1, 'ESTACAO1')", "insert into clientes (cd_cliente, nome) values (2, 'ESTACAO2')",
          "insert into funcionarios (cd_funcionario, nome, reduzido) values (1, 'JOAO', 'JOAO')",
          "insert into produtos (cd_produto, codigo, nome, estoque, tipo) values (30, '000030', 'AZEITONA', 100, 'Produto')"}) {
        auto q = banco.dm().Nova_Consulta();
        q->SetSQL(QLatin1String(sql));
        q->ExecSQL();
    }
    // The second station has a connection of its own and can see the customers, the salesperson
    // and the product only once they are committed.
    banco.dm().IBTransaction1.CommitRetaining();
    SegundaEstacao outra(QStringLiteral("GravaNotasNfe"), banco);
    ASSERT_TRUE(outra.Iniciar()) << outra.saida();
    // Starting and releasing are separate steps: the other station is ready before it is let go,
    // so that its saves overlap with the loop below.
    outra.Largar();
    for (int i = 0; i < kNotasPorEstacao; ++i) ASSERT_GT(TGravar_NFe::Gravar(notaSimples(QStringLiteral("ESTACAO1"))), 0);
    // Waits for the other station before counting, as its last notes might still be unsaved.
    ASSERT_TRUE(outra.Terminar()) << outra.saida();
    auto q = banco.dm().Nova_Consulta();
    q->SetSQL(QStringLiteral("select count(*), count(distinct cd_nota), (select count(*) from nfe_descricao), "
                             "(select estoque from produtos where codigo = '000030') from nfe"));
    q->Open();
    EXPECT_EQ(q->Fields(0).AsInteger(), 2 * kNotasPorEstacao);
    // As many distinct numbers as notes means that none was given twice.
    EXPECT_EQ(q->Fields(1).AsInteger(), 2 * kNotasPorEstacao);
    EXPECT_EQ(q->Fields(2).AsInteger(), 2 * kNotasPorEstacao);
    // Sixteen notes of one jar each: 100 - 16 = 84. A higher figure would mean that one station
    // overwrote the other's stock move.
    EXPECT_EQ(q->Fields(3).AsString().trimmed(), QStringLiteral("84"));
}
