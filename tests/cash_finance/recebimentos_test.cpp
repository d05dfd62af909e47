// The receipts service: the row of each module, split payments and change, the iFood method
// mapping, the fiscal flag by the sale's own key column, removal from both tables, the method
// totals, and the shift of a workstation that started before another opened it.

#include "cash_finance/apoio_caixa.h"

#include "cash_finance/movimento_caixa.h"
#include "cash_finance/recebimentos.h"
#include "shell/banco/dm2.h"
#include "shell/comum/pasta_programa.h"
#include "support/firebird_servidor.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>

namespace {

// Each test here starts on the same footing: business day 2026-03-05 open, shift 7 open and the
// receipt counter at 100. The keys, shift and register number the tests expect all follow from
// these values.
class Recebimentos : public CaixaTeste {
protected:
    void SetUp() override {
        CaixaTeste::SetUp();
        diaAberto(kDia);
        // The counter cd_desc holds the last key handed out, so with 100 here the first receipt a
        // test saves gets 101.
        db.executar(QStringLiteral("update parametros set cd_caixa=7, caixa_status='ABERTO', cd_desc=100"));
        // The register number is text with leading zeros in the ini, but the row shows it as 3,
        // which is why the expected rows end in "7|3".
        Ini_Configuracoes().WriteString(kSecaoIni, QStringLiteral("n_caixa"), QStringLiteral("003"));
    }
    // Joins one row into a single string so that a test can compare all its columns at once. In
    // SQL a null operand makes the whole concatenation null, hence the coalesce on the columns
    // that may be empty. A null module gets its own mark to tell it from an empty one, and trim
    // drops the padding of fixed-width columns.
    QString linha(qint64 chave) {
        return valor(QStringLiteral(
                         "select coalesce(trim(MODULO),'<nulo>')||'|'||trim(FEITO_POR)||'|'||DATA_MOVIMENTO||'|'||"
                         "coalesce(CD_PEDIDO,'')||'|'||coalesce(CD_PEDIDO_COMANDA,'')||'|'||coalesce(CD_ENTREGA,'')||'|'||"
                         "coalesce(cd_nota,'')||'|'||coalesce(cd_pedido_venda,'')||'|'||trim(FPAGTO)||'|'||coalesce(trim(BANDEIRA),'')||'|'||"
                         "VALOR||'|'||RECEBIDO||'|'||CD_EMPRESA||'|'||trim(operador)||'|'||CF||'|'||cd_caixa||'|'||N_CAIXA "
                         "from recebimento where cd_desc=%1")
                         .arg(chave));
    }
    // Fixed, so that the business day in DATA_MOVIMENTO can be told from the calendar date of the
    // run in data.
    static inline const QDate kDia{2026, 3, 5};
};

struct CasoModulo {
    QString modulo;
    TChaveVenda chave;
    // The place of the number tells which key column was filled: "|55|||" means CD_PEDIDO_COMANDA
    // alone, the other four being empty.
    QString colunas;  // CD_PEDIDO|CD_PEDIDO_COMANDA|CD_ENTREGA|cd_nota|cd_pedido_venda
};

} // namespace

TEST_F(Recebimentos, CadaModuloComSuaChaveDeVenda) {
    // The key column follows chave and not the module: Mesas and Pdv_Comanda both fill CD_PEDIDO.
    // The last case leaves the module empty, which must be stored as null.
    const CasoModulo casos[] = {
        {Modulo_Recebimento::Mesas, TChaveVenda::Pedido, QStringLiteral("55||||")},
        {Modulo_Recebimento::Comanda, TChaveVenda::Pedido_Comanda, QStringLiteral("|55|||")},
        {Modulo_Recebimento::Pdv_Comanda, TChaveVenda::Pedido, QStringLiteral("55||||")},
        {Modulo_Recebimento::Delivery, TChaveVenda::Entrega, QStringLiteral("||55||")},
        {Modulo_Recebimento::NFe, TChaveVenda::Nota, QStringLiteral("|||55|")},
        {Modulo_Recebimento::Pedido_Venda, TChaveVenda::Pedido_Venda, QStringLiteral("||||55")},
        {QString(), TChaveVenda::Entrega, QStringLiteral("||55||")},
    };
    for (const CasoModulo &c : casos) {
        SCOPED_TRACE(c.modulo.toStdString());
        TRecebimento r;
        r.modulo = c.modulo;
        r.chave = c.chave;
        r.valor_chave = 55;
        r.fpagto = Forma_Pagto::Pix;
        r.valor = Currency::fromCents(1990);
        r.recebido = Currency::fromCents(1990);
        // One key comes back for each receipt passed. The size is asserted, not just expected,
        // because k[0] is read right after it.
        const std::vector<qint64> k = Gravar_Recebimentos({r});
        ASSERT_EQ(k.size(), 1u);
        // For the case without a module the whole row reads
        // "<nulo>|LOJA|2026-03-05|||55|||PIX||19.9000|19.9000|1|MARIA|0|7|3". The test sets
        // neither LOJA, the company 1, the operator nor the fiscal flag 0 on the receipt, so these
        // check what is filled in when the caller gives nothing.
        EXPECT_EQ(linha(k[0]), (c.modulo.isEmpty() ? QStringLiteral("<nulo>") : c.modulo) + QStringLiteral("|LOJA|2026-03-05|") +
                                   c.colunas + QStringLiteral("|PIX||19.9000|19.9000|1|MARIA|0|") +
                                   QStringLiteral("7|3"));
        // The data column takes the calendar date while DATA_MOVIMENTO keeps the business day, so
        // a receipt saved after midnight can still belong to the day before.
        EXPECT_EQ(valor(QStringLiteral("select data from recebimento where cd_desc=%1").arg(k[0])),
                  QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    }
}

TEST_F(Recebimentos, PagamentoDivididoETrocoEmLinhasComChavesProprias) {
    TRecebimento dinheiro;
    dinheiro.modulo = Modulo_Recebimento::Mesas;
    // Only the value of the key is set, not its kind. The sum by cd_pedido at the end holds
    // because an untouched chave means Pedido.
    dinheiro.valor_chave = 9;
    dinheiro.fpagto = Forma_Pagto::Dinheiro;
    dinheiro.valor = Currency::fromUnits(30);
    // Change has no column of its own: it is RECEBIDO less VALOR, here 50 - 30 = 20.
    dinheiro.recebido = Currency::fromUnits(50);
    // Copied from the cash part so that both rows carry the same module and sale; the method,
    // brand and both amounts must then be replaced.
    TRecebimento cartao = dinheiro;
    cartao.fpagto = Forma_Pagto::Cartao;
    cartao.bandeira = QStringLiteral("VISA");
    cartao.valor = cartao.recebido = Currency::fromCents(2050);
    // Keys come back in the order of the list, so k[0] is the cash row and k[1] the card row,
    // numbered 101 and 102 after the counter's 100.
    const std::vector<qint64> k = Gravar_Recebimentos({dinheiro, cartao});
    ASSERT_EQ(k.size(), 2u);
    EXPECT_EQ(k[0], 101);
    EXPECT_EQ(k[1], 102);
    EXPECT_TRUE(linha(k[0]).contains(QStringLiteral("|DINHEIRO||30.0000|50.0000|")));
    EXPECT_TRUE(linha(k[1]).contains(QStringLiteral("|CARTÃO|VISA|20.5000|20.5000|")));
    // The sale adds up by VALOR: 30 + 20.50 = 50.50. Summing RECEBIDO would give 70.50 and count
    // the change as income.
    EXPECT_EQ(valor(QStringLiteral("select sum(valor) from recebimento where cd_pedido=9")), QStringLiteral("50.5"));
}

TEST_F(Recebimentos, FormasDoIFood) {
    // Every case is called with the brand MASTERCARD. Cash must drop it, the others keep it, and a
    // method without a translation, such as MEAL_VOUCHER, passes through under its own name.
    struct Caso {
        QString metodo, fpagto, bandeira;
    } casos[] = {{QStringLiteral("CASH"), QStringLiteral("DINHEIRO"), QString()},
                 {QStringLiteral("CREDIT"), QStringLiteral("CRÉDITO"), QStringLiteral("MASTERCARD")},
                 {QStringLiteral("DEBIT"), QStringLiteral("DÉBITO"), QStringLiteral("MASTERCARD")},
                 {QStringLiteral("PIX"), QStringLiteral("PIX"), QStringLiteral("MASTERCARD")},
                 {QStringLiteral("MEAL_VOUCHER"), QStringLiteral("MEAL_VOUCHER"), QStringLiteral("MASTERCARD")}};
    for (const Caso &c : casos) {
        const TFormaIFood f = Forma_Pagamento_IFood(c.metodo, QStringLiteral("MASTERCARD"));
        EXPECT_EQ(f.fpagto, c.fpagto) << c.metodo.toStdString();
        EXPECT_EQ(f.bandeira, c.bandeira) << c.metodo.toStdString();
    }
    // The import's row: no module, IFOOD, local only.
    TRecebimento r;
    r.feito_por = Feito_Por::IFood;
    r.chave = TChaveVenda::Entrega;
    r.valor_chave = 70;
    // Only the method is taken from the mapping here; the brand is set by hand on the next line.
    r.fpagto = Forma_Pagamento_IFood(QStringLiteral("CREDIT"), QStringLiteral("ELO")).fpagto;
    r.bandeira = QStringLiteral("ELO");
    r.valor = r.recebido = Currency::fromUnits(42);
    r.replicar = 0;
    Modo_Nuvem().Nivel_Replicacao = 2;  // would mirror, were the flag on: nothing queued
    const qint64 k = Gravar_Recebimentos({r}).front();
    EXPECT_TRUE(linha(k).startsWith(QStringLiteral("<nulo>|IFOOD|")));
    // The replication level alone must not queue anything: a receipt with replicar 0 stays out of
    // SQL_PENDENTE even at level 2.
    EXPECT_EQ(valor(QStringLiteral("select count(*) from SQL_PENDENTE")), QStringLiteral("0"));
}

TEST_F(Recebimentos, FiscalPelaChaveDaVendaERemocaoDasDuasTabelas) {
    // Saves two receipts for one sale, so that later one of them can be moved to the archive while
    // the other stays live.
    auto gravar = [](TChaveVenda chave, qint64 v) {
        TRecebimento r;
        r.chave = chave;
        r.valor_chave = v;
        r.fpagto = Forma_Pagto::Dinheiro;
        r.valor = r.recebido = Currency::fromUnits(1);
        return Gravar_Recebimentos({r, r});
    };
    // Both sales carry the number 5 in different key columns. A filter that looked at the number
    // but took the wrong column would touch the other sale's rows.
    gravar(TChaveVenda::Pedido, 5);
    gravar(TChaveVenda::Entrega, 5);
    Marcar_Recebimentos_Fiscais(TChaveVenda::Entrega, 5);
    EXPECT_EQ(valor(QStringLiteral("select count(*) from recebimento where cf=1 and cd_entrega=5")), QStringLiteral("2"));
    // The first count shows that both rows of the delivery were marked; this one, without a sale
    // filter, shows that the order with the same number was not.
    EXPECT_EQ(valor(QStringLiteral("select count(*) from recebimento where cf=1")), QStringLiteral("2"));

    // One row already archived, one still live: both go, the other sale stays.
    db.executar(QStringLiteral("insert into recebimento_mov select * from recebimento where cd_desc=(select min(cd_desc) from recebimento where cd_pedido=5)"));
    // Must follow the copy: both statements pick the lowest key of the sale, and they mean the
    // same row only while it is still in the live table.
    db.executar(QStringLiteral("delete from recebimento where cd_desc=(select min(cd_desc) from recebimento where cd_pedido=5)"));
    Excluir_Recebimentos(TChaveVenda::Pedido, 5);
    EXPECT_EQ(valor(QStringLiteral("select count(*) from recebimento where cd_pedido=5")), QStringLiteral("0"));
    EXPECT_EQ(valor(QStringLiteral("select count(*) from recebimento_mov where cd_pedido=5")), QStringLiteral("0"));
    EXPECT_EQ(valor(QStringLiteral("select count(*) from recebimento where cd_entrega=5")), QStringLiteral("2"));
}

TEST(TotalDaForma, CadaParFeitoPorEForma) {
    // The origin matters as much as the method: CRÉDITO goes to Cartao for LOJA but to
    // Cartao_IFood for IFOOD, and PIX from IFOOD also lands in Cartao_IFood. Pairs outside the
    // known ones give Nenhum, and the last case shows that the padding of fixed-width columns is
    // ignored.
    struct Caso {
        const char *feito, *forma;
        TTotalForma total;
    } casos[] = {
        {"LOJA", "DINHEIRO", TTotalForma::Dinheiro},       {"IFOOD", "DINHEIRO", TTotalForma::Dinheiro},
        {"LOJA", "CARTÃO", TTotalForma::Cartao},           {"LOJA", "CARTAO", TTotalForma::Cartao},
        {"LOJA", "CRÉDITO", TTotalForma::Cartao},          {"IFOOD", "CRÉDITO", TTotalForma::Cartao_IFood},
        {"IFOOD", "DÉBITO", TTotalForma::Cartao_IFood},    {"LOJA", "DÉBITO", TTotalForma::Nenhum},
        {"LOJA", "APLICATIVOS", TTotalForma::Aplicativos}, {"IFOOD", "APLICATIVOS", TTotalForma::Nenhum},
        {"LOJA", "PIX", TTotalForma::Pix},                 {"IFOOD", "PIX", TTotalForma::Cartao_IFood},
        {"LOJA", "TICKET", TTotalForma::Ticket},           {"LOJA", "CORTESIA", TTotalForma::Cortesia},
        {"LOJA", "NOTA PENDENTE", TTotalForma::Pendente},  {"LOJA", "FATURAR", TTotalForma::Pendente},
        {"LOJA", "TRANSFERÊNCIA", TTotalForma::Transferencia}, {"LOJA", "BOLETO BANCÁRIO", TTotalForma::Boleto},
        {"IFOOD", "CARTÃO", TTotalForma::Nenhum},          {"IFOOD", "MEAL_VOUCHER", TTotalForma::Nenhum},
        {"LOJA", "MEAL_VOUCHER", TTotalForma::Nenhum},     {"LOJA   ", "PIX       ", TTotalForma::Pix},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(Total_Da_Forma(QString::fromUtf8(c.feito), QString::fromUtf8(c.forma)), c.total) << c.feito << " " << c.forma;
}

// ---- two workstations on one Firebird server

namespace {

// Also the switch that makes this program act as the second workstation: the extra test is
// registered only where this variable has a value.
const char *kVarEstacao = "VELKARO_TESTE_CAIXA_ENDERECO";

// The other workstation: its operator opens a shift on the business day already open.
void estacaoAbreCaixa() {
    TDM2 dm;
    dm.banco.SetDatabaseName(qEnvironmentVariable(kVarEstacao));
    dm.banco.SetLogin(QStringLiteral("SYSDBA"), qEnvironmentVariable("VELKARO_TESTE_CAIXA_SENHA"));
    dm.banco.Open();
    // The services reach the database through the global DM2, so it points at this function's own
    // connection for the call and goes back before dm is destroyed.
    TDM2 *anterior = DM2;
    DM2 = &dm;
    // The same database as above, given in parts, because the movement store opens its own
    // connection from host, port and path.
    EnderecoBanco e;
    e.embutido = false;
    e.host = qEnvironmentVariable("VELKARO_TESTE_CAIXA_HOST");
    e.porta = qEnvironmentVariable("VELKARO_TESTE_CAIXA_PORTA").toInt();
    e.caminho = qEnvironmentVariable("VELKARO_TESTE_CAIXA_CAMINHO");
    TArmazemMovimento armazem;
    armazem.Abrir(e, QStringLiteral("SYSDBA"), qEnvironmentVariable("VELKARO_TESTE_CAIXA_SENHA"));
    Definir_Armazem_Movimento(&armazem);
    Operador().Usuario_Nome = QStringLiteral("JOSE");
    Operador().Usuario_Codigo = QStringLiteral("4");
    Operador().Usuario_Senha = QStringLiteral("77");
    dialogosTeste().responder(true);
    TDadosAbertura d;
    // Has to equal the operator's Usuario_Senha set above, or the opening would not be accepted as
    // his.
    d.senha = QStringLiteral("77");
    d.valor = QStringLiteral("10");
    const TRetornoAbertura r = Abrir_Caixa(d);
    EXPECT_EQ(r.resultado, TResultadoAbertura::Aberto);
    // The parent has already marked the business day as open, so this opening adds a shift to it
    // and must not start a new day.
    EXPECT_FALSE(r.dia_novo);
    Definir_Armazem_Movimento(nullptr);
    DM2 = anterior;
}

// Runs while the program's statics are initialised, which is before RUN_ALL_TESTS, as RegisterTest
// demands. In a normal run the variable is empty and the test does not exist, so it can't run
// without a server to talk to.
[[maybe_unused]] const bool kEstacaoRegistrada = [] {
    if (qEnvironmentVariableIsEmpty(kVarEstacao)) return false;
    ::testing::RegisterTest("EstacaoCaixa", "AbreCaixa", nullptr, nullptr, __FILE__, __LINE__, []() -> ::testing::Test * {
        struct T : ::testing::Test {
            void TestBody() override { estacaoAbreCaixa(); }
        };
        // The framework takes ownership of the returned object and deletes it after the test.
        return new T;
    });
    return true;
}();

} // namespace

TEST(RecebimentosDuasEstacoes, TurnoAbertoPorOutraEstacaoVaiNosRecebimentos) {
    BancoServidorTeste banco(QStringLiteral("caixa.fdb"));
    ASSERT_TRUE(banco.pronto()) << banco.erro().toStdString();
    ServidorFirebird &servidor = banco.servidor();
    const EnderecoBanco e = banco.endereco();
    TArmazemMovimento armazem;
    armazem.Abrir(e, servidor.usuario(), servidor.senha());
    Definir_Armazem_Movimento(&armazem);
    // Read, changed and written back whole, so that the fields not named here keep their stored
    // values.
    TEstadoMovimento estado = armazem.Ler_Estado();
    estado.movimento_aberto = 1;
    estado.data_movimento = QDateTime(QDate(2026, 3, 5), QTime(9, 0));
    armazem.Gravar_Estado(estado);
    // This workstation started with the register closed.
    Variaveis().movimento.Data_Movimento = estado.data_movimento;
    // The stale value this test is about: in memory the shift stays "0" while the other process
    // opens one in the database.
    Variaveis().movimento.Cd_Caixa_Atual = QStringLiteral("0");
    Operador().Usuario_Nome = QStringLiteral("MARIA");
    auto executar = [&](const QString &sql) {
        auto q = banco.dm().Nova_Consulta();
        q->SetSQL(sql);
        q->ExecSQL();
    };
    // With the last shift at 30, the one opened by the child gets number 31.
    executar(QStringLiteral("update parametros set cd_caixa=30, caixa_status='FECHADO'"));

    QProcess filho;
    // Starts from this process's environment so that the child still finds its libraries and
    // settings; the added variables tell it where the server is.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kVarEstacao), e.nomeConexao());
    env.insert(QStringLiteral("VELKARO_TESTE_CAIXA_SENHA"), servidor.senha());
    env.insert(QStringLiteral("VELKARO_TESTE_CAIXA_HOST"), e.host);
    env.insert(QStringLiteral("VELKARO_TESTE_CAIXA_PORTA"), QString::number(e.porta));
    env.insert(QStringLiteral("VELKARO_TESTE_CAIXA_CAMINHO"), e.caminho);
    filho.setProcessEnvironment(env);
    filho.setProcessChannelMode(QProcess::MergedChannels);
    // Runs this same executable again, in a process of its own, because the operator, DM2 and the
    // movement store are globals that two workstations could not share.
    filho.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=EstacaoCaixa.*")});
    ASSERT_TRUE(filho.waitForFinished(60000));
    // A failed expectation in the child reaches this test only through its exit code; the merged
    // output is printed to show which one it was.
    ASSERT_EQ(filho.exitCode(), 0) << filho.readAll().toStdString();

    TRecebimento r;
    r.modulo = Modulo_Recebimento::Mesas;
    r.valor_chave = 1;
    r.fpagto = Forma_Pagto::Dinheiro;
    r.valor = r.recebido = Currency::fromUnits(3);
    const qint64 k = Gravar_Recebimentos({r}).front();
    auto q = banco.dm().Nova_Consulta();
    q->SetSQL(QStringLiteral("select cd_caixa from recebimento where cd_desc=:k"));
    q->ParamByName(QStringLiteral("k"), k);
    q->Open();
    ASSERT_FALSE(q->IsEmpty());
    // 31 is 30 + 1, the child's shift. A receipt built from this process's memory would have
    // carried 0.
    EXPECT_EQ(q->Fields(0).AsLargeInt(), 31);
    // The store is a local object, so the global pointer to it is cleared before it is closed and
    // goes out of scope.
    Definir_Armazem_Movimento(nullptr);
    armazem.Fechar();
    Reiniciar_Operador();
}
