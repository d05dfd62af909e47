// Keys of two workstations on one Firebird server: never the same key, and never a wait for the
// other workstation's open transaction, whatever it holds of the counters.
#include "shell/banco/chave_primaria.h"
#include "shell/banco/dm2.h"
#include "shell/registro/gravar_registro.h"
#include "support/base/prazo_teste.h"
#include "support/firebird_servidor.h"
#include "support/segunda_estacao.h"

#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <gtest/gtest.h>

namespace {

void executar(const QString &sql) {
    auto q = DM2->Nova_Consulta();
    q->SetSQL(sql);
    q->ExecSQL();
}

qint64 contar(const QString &sql) {
    auto q = DM2->Nova_Consulta();
    q->SetSQL(sql);
    q->Open();
    return q->Fields(0).AsLargeInt();
}

// Waits for a row of TESTE_SINAL, read on a connection of its own (outside any block).
bool esperarSinal(const QString &nome) {
    QSqlDatabase c = DM2->banco.Nova_Conexao(QStringLiteral("sinal_") + nome);
    bool visto = false;
    {
        QElapsedTimer espera;
        espera.start();
        QSqlQuery q(c);
        while (!visto && espera.elapsed() < kPrazoTeste) {
            if (q.exec(QStringLiteral("select count(*) from TESTE_SINAL where NOME = '%1'").arg(nome)) && q.next())
                visto = q.value(0).toInt() > 0;
            q.finish();
            if (!visto) QThread::msleep(5);
        }
    }
    c.close();
    c = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("sinal_") + nome);
    return visto;
}

// Another workstation's long transaction holding what a key draw used to need: the counters row
// of parametros (a counter set in it, as the day close does) and a counter's own row. It ends only
// once this workstation has drawn its keys.
void segurarContadores() {
    TTransacaoLocal &t = DM2->IBTransaction1;
    t.StartTransaction();
    executar(QStringLiteral("update parametros set caixa_status = caixa_status, NUMERO_ENTREGA = 900"));
    executar(QStringLiteral("update CH_PRIMARIA_CONTADORES set DESLOCAMENTO = DESLOCAMENTO where CAMPO = 'CD_DESC'"));
    {
        QSqlDatabase c = DM2->banco.Nova_Conexao(QStringLiteral("aviso"));
        QSqlQuery(c).exec(QStringLiteral("insert into TESTE_SINAL (NOME) values ('segurando')"));
        c.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("aviso"));
    const bool soltar = esperarSinal(QStringLiteral("soltar"));
    t.Commit();
    ASSERT_TRUE(soltar) << "a outra estação esperou por esta para sortear as chaves";
}

constexpr int kChaves = 400;

// Keys drawn every way the program draws them: alone, inside units that write their rows,
// reserved in runs; each one recorded under the workstation's number.
void sortearChaves(int estacao) {
    int feitas = 0;
    while (feitas < kChaves) {
        const int passo = feitas % 3;
        if (passo == 0) {
            const qint64 k = Gerar_Chave(QStringLiteral("CD_DESC"));
            Gravar_Registro(QStringLiteral("TESTE_CHAVES"), QStringLiteral("ESTACAO"), estacao, false);
            ASSERT_TRUE(Gravar_Registro(QStringLiteral("TESTE_CHAVES"), QStringLiteral("CHAVE"), k, true));
            ++feitas;
        } else if (passo == 1) {
            ASSERT_TRUE(Executar_Unidade([&] {
                for (int i = 0; i < 2; ++i) {
                    const qint64 k = Gerar_Chave(QStringLiteral("cd_desc"));
                    Gravar_Registro(QStringLiteral("TESTE_CHAVES"), QStringLiteral("ESTACAO"), estacao, false);
                    if (!Gravar_Registro(QStringLiteral("TESTE_CHAVES"), QStringLiteral("CHAVE"), k, true)) return false;
                }
                return true;
            }));
            feitas += 2;
        } else {
            const qint64 primeira = Reservar_Chaves(QStringLiteral("CD_DESC"), 3);
            ASSERT_TRUE(Executar_Unidade([&] {
                for (qint64 k = primeira; k < primeira + 3; ++k) {
                    Gravar_Registro(QStringLiteral("TESTE_CHAVES"), QStringLiteral("ESTACAO"), estacao, false);
                    if (!Gravar_Registro(QStringLiteral("TESTE_CHAVES"), QStringLiteral("CHAVE"), k, true)) return false;
                }
                return true;
            }));
            feitas += 3;
        }
    }
}

[[maybe_unused]] const bool kSegura = SegundaEstacao::Registrar("SeguraContadores", [] { segurarContadores(); });
[[maybe_unused]] const bool kSorteia = SegundaEstacao::Registrar("SorteiaChaves", [] { sortearChaves(2); });

} // namespace

TEST(ChavesEntreEstacoes, SorteioNaoEsperaPelaTransacaoDeOutraEstacaoQueSeguraOsContadores) {
    BancoServidorTeste banco(QStringLiteral("chaves_segura.fdb"));
    ASSERT_TRUE(banco.pronto()) << banco.erro().toStdString();
    executar(QStringLiteral("CREATE TABLE TESTE_SINAL (NOME VARCHAR(20))"));
    executar(QStringLiteral("CREATE TABLE TESTE_CHAVES (ESTACAO INTEGER, CHAVE INTEGER)"));
    const qint64 antes = Valor_Contador(QStringLiteral("CD_DESC"));
    SegundaEstacao outra(QStringLiteral("SeguraContadores"), banco);
    ASSERT_TRUE(outra.Iniciar()) << outra.saida();
    outra.Largar();
    ASSERT_TRUE(esperarSinal(QStringLiteral("segurando"))) << outra.saida();

    // Drawn while the other holds the counters: had any draw waited for it, the other would have
    // given up waiting for this one first.
    sortearChaves(1);
    EXPECT_EQ(Gerar_Chave(QStringLiteral("NUMERO_ENTREGA")), 1);
    executar(QStringLiteral("insert into TESTE_SINAL (NOME) values ('soltar')"));
    ASSERT_TRUE(outra.Terminar()) << outra.saida();

    EXPECT_EQ(contar(QStringLiteral("select count(distinct CHAVE) from TESTE_CHAVES")), kChaves);
    EXPECT_EQ(contar(QStringLiteral("select min(CHAVE) from TESTE_CHAVES")), antes + 1);
    EXPECT_EQ(contar(QStringLiteral("select max(CHAVE) from TESTE_CHAVES")), antes + kChaves);
    // The other's setting of the delivery numbers landed with its commit (the numbers drawn in
    // between are not handed out again).
    EXPECT_GT(Gerar_Chave(QStringLiteral("NUMERO_ENTREGA")), 900);
}

TEST(ChavesEntreEstacoes, DuasEstacoesSorteandoAoMesmoTempoNuncaRepetemUmaChave) {
    BancoServidorTeste banco(QStringLiteral("chaves_juntas.fdb"));
    ASSERT_TRUE(banco.pronto()) << banco.erro().toStdString();
    executar(QStringLiteral("CREATE TABLE TESTE_CHAVES (ESTACAO INTEGER, CHAVE INTEGER)"));
    const qint64 antes = Valor_Contador(QStringLiteral("CD_DESC"));
    SegundaEstacao outra(QStringLiteral("SorteiaChaves"), banco);
    ASSERT_TRUE(outra.Iniciar()) << outra.saida();
    outra.Largar();
    sortearChaves(1);
    ASSERT_TRUE(outra.Terminar()) << outra.saida();
    EXPECT_EQ(contar(QStringLiteral("select count(*) from TESTE_CHAVES")), 2 * kChaves);
    EXPECT_EQ(contar(QStringLiteral("select count(distinct CHAVE) from TESTE_CHAVES")), 2 * kChaves);
    EXPECT_EQ(contar(QStringLiteral("select count(*) from TESTE_CHAVES where ESTACAO = 2")), kChaves);
    // Nothing was rolled back: the keys are a run without a gap.
    EXPECT_EQ(contar(QStringLiteral("select max(CHAVE) - min(CHAVE) + 1 from TESTE_CHAVES")), 2 * kChaves);
    EXPECT_EQ(contar(QStringLiteral("select min(CHAVE) from TESTE_CHAVES")), antes + 1);
}
