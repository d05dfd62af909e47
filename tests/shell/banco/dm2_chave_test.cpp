// The key generator as its callers use it, and the shared query pool. A draw is a step of the
// counter's sequence: it never writes the counters row of parametros and is never undone.

#include "shell/banco/chave_primaria.h"
#include "shell/registro/gravar_registro.h"
#include "support/banco_teste.h"

#include <gtest/gtest.h>

namespace {

TEST(Dm2Chave, EachDrawIsThePreviousValuePlusOneAndLandsInParametros) {
    BancoTeste banco;
    TProcChave &sp = banco.dm().IBStoredProc1;
    for (int esperado = 1; esperado <= 3; ++esperado) {
        sp.ParamByName(QStringLiteral("CAMPO"), QStringLiteral("CD_DESC"));
        sp.ExecProc();
        banco.dm().IBTransaction1.CommitRetaining();
        EXPECT_EQ(sp.Params(0).AsInteger(), esperado);
        EXPECT_EQ(sp.Params(0).AsString(), QString::number(esperado));  // read as text: no blanks
    }
    EXPECT_EQ(Valor_Contador(QStringLiteral("CD_DESC")), 3);
    // No save waits on the counters row: a draw leaves it alone.
    EXPECT_EQ(banco.valor(QStringLiteral("select cd_desc from parametros")), QStringLiteral("0"));
    EXPECT_EQ(Gerar_Chave(QStringLiteral("CD_PEDIDO")), 1);  // counters are independent
}

TEST(Dm2Chave, CounterNamesInAnyCaseAndOtherIntegerColumnsOfParametros) {
    BancoTeste banco;
    EXPECT_EQ(Gerar_Chave(QStringLiteral("cd_pedido_interno")), 1);
    EXPECT_EQ(Gerar_Chave(QStringLiteral("CD_PEDIDO_INTERNO")), 2);
    EXPECT_EQ(Gerar_Chave(QStringLiteral(" Cd_Pedido_Interno ")), 3);
    // Counters without a branch of their own: integer columns of parametros, domain ones too.
    EXPECT_EQ(Gerar_Chave(QStringLiteral("CD_LIVRO_CAIXA")), 1);
    EXPECT_EQ(Gerar_Chave(QStringLiteral("nfce")), 1);
    EXPECT_EQ(Valor_Contador(QStringLiteral(" NFCE")), 1);
    // The product registers draw CODIGO_PRODUTO and then CD_PRODUTO.
    EXPECT_EQ(Gerar_Chave(QStringLiteral("CODIGO_PRODUTO")), 1);
    EXPECT_EQ(Gerar_Chave(QStringLiteral("CD_PRODUTO")), 1);
}

TEST(Dm2Chave, NextDeliveryNumberFollowsWhatTheDayCloseWrote) {
    BancoTeste banco;
    EXPECT_EQ(Gerar_Chave(QStringLiteral("NUMERO_ENTREGA")), 1);
    banco.executar(QStringLiteral("update parametros set NUMERO_ENTREGA = 17"));
    EXPECT_EQ(Gerar_Chave(QStringLiteral("NUMERO_ENTREGA")), 18);
    banco.executar(QStringLiteral("update parametros set NUMERO_ENTREGA = null"));
    EXPECT_EQ(Gerar_Chave(QStringLiteral("NUMERO_ENTREGA")), 1);
    // Another column of the row changing leaves the counters alone.
    banco.executar(QStringLiteral("update parametros set caixa_status = 'ABERTO', cd_pedido = cd_pedido"));
    EXPECT_EQ(Gerar_Chave(QStringLiteral("NUMERO_ENTREGA")), 2);
    // The column still holds what was written there; setting the counter to it again needs the
    // routine, which sets it whatever the column holds.
    Definir_Contador(QStringLiteral("numero_entrega"), 0);
    EXPECT_EQ(Valor_Contador(QStringLiteral("NUMERO_ENTREGA")), 0);
    EXPECT_EQ(Gerar_Chave(QStringLiteral("NUMERO_ENTREGA")), 1);
    EXPECT_THROW(Definir_Contador(QStringLiteral("CAIXA_STATUS"), 3), ErroBanco);
}

TEST(Dm2Chave, ASetThatIsRolledBackLeavesTheCounterAsItWas) {
    BancoTeste banco;
    EXPECT_EQ(Gerar_Chave(QStringLiteral("NUMERO_ENTREGA")), 1);
    auto &t = banco.dm().IBTransaction1;
    for (const bool pelaColuna : {true, false}) {
        SCOPED_TRACE(pelaColuna);
        t.StartTransaction();
        if (pelaColuna) banco.executar(QStringLiteral("update parametros set NUMERO_ENTREGA = 500"));
        else Definir_Contador(QStringLiteral("NUMERO_ENTREGA"), 500);
        // The block sees its own setting.
        EXPECT_EQ(Valor_Contador(QStringLiteral("NUMERO_ENTREGA")), 500);
        t.Rollback();
    }
    EXPECT_EQ(Gerar_Chave(QStringLiteral("NUMERO_ENTREGA")), 2);
}

TEST(Dm2Chave, UnknownOrHostileCounterNamesAreRefusedAndChangeNothing) {
    BancoTeste banco;
    for (const char *nome : {"NAO_EXISTE", "CAIXA_STATUS", "TX_ENTREGA", "CD_DESC = 0, CD_PEDIDO",
                             "CD_DESC=CD_DESC+100 RETURNING CD_DESC--", "cd_desc;"}) {
        SCOPED_TRACE(nome);
        try {
            Gerar_Chave(QString::fromLatin1(nome));
            ADD_FAILURE() << "drew a key";
        } catch (const ErroBanco &e) {
            EXPECT_FALSE(e.conexaoPerdida());
            EXPECT_TRUE(e.mensagem().contains(QStringLiteral("Contador desconhecido"))) << e.mensagem().toStdString();
        }
    }
    EXPECT_THROW(Gerar_Chave(QString()), ErroBanco);
    EXPECT_THROW(Valor_Contador(QStringLiteral("CD_DESC = 0, CD_PEDIDO")), ErroBanco);
    EXPECT_EQ(banco.valor(QStringLiteral("select cd_desc || '/' || cd_pedido from parametros")), QStringLiteral("0/0"));
    EXPECT_EQ(Valor_Contador(QStringLiteral("CD_DESC")), 0);
    EXPECT_EQ(Valor_Contador(QStringLiteral("CD_PEDIDO")), 0);
}

TEST(Dm2Chave, ADrawCommitsOnItsOwnWhileTheSharedTransactionHasABlockOpen) {
    BancoTeste banco;
    auto &t = banco.dm().IBTransaction1;
    t.StartTransaction();
    banco.executar(QStringLiteral("insert into LOG (CD_DESC) values (1)"));
    EXPECT_EQ(Gerar_Chave(QStringLiteral("CD_DESC")), 1);
    t.Rollback();
    // The rolled-back work never hands the same key out again.
    EXPECT_EQ(Gerar_Chave(QStringLiteral("CD_DESC")), 2);
}

TEST(Dm2Chave, ABlockHoldingTheCountersRowDrawsWithoutWaitingAndItsKeysAreNeverHandedOutAgain) {
    BancoTeste banco;
    auto &t = banco.dm().IBTransaction1;
    t.StartTransaction();
    banco.executar(QStringLiteral("update parametros set nfce = 5"));
    EXPECT_EQ(Gerar_Chave(QStringLiteral("CD_DESC")), 1);
    EXPECT_EQ(Gerar_Chave(QStringLiteral("CD_DESC")), 2);
    t.Rollback();
    EXPECT_EQ(banco.valor(QStringLiteral("select nfce || '/' || cd_desc from parametros")), QStringLiteral("0/0"));
    t.StartTransaction();
    banco.executar(QStringLiteral("update parametros set nfce = 5"));
    EXPECT_EQ(Gerar_Chave(QStringLiteral("CD_DESC")), 3);
    t.CommitRetaining();
    EXPECT_EQ(Gerar_Chave(QStringLiteral("CD_DESC")), 4);
    t.Rollback();
    EXPECT_EQ(banco.valor(QStringLiteral("select nfce from parametros")), QStringLiteral("5"));
    EXPECT_EQ(Valor_Contador(QStringLiteral("CD_DESC")), 4);
}

TEST(Dm2Chave, WithoutTheSettingsRowTheDrawFailsWithAMessage) {
    BancoTeste banco;
    banco.executar(QStringLiteral("delete from parametros"));
    try {
        Gerar_Chave(QStringLiteral("CD_DESC"));
        ADD_FAILURE() << "drew a key";
    } catch (const ErroBanco &e) {
        EXPECT_TRUE(e.mensagem().contains(QStringLiteral("parametros"))) << e.mensagem().toStdString();
    }
}

TEST(Dm2Chave, AReservationHandsOverARunOfConsecutiveKeysThatDrawsThenFollow) {
    BancoTeste banco;
    EXPECT_EQ(Gerar_Chave(QStringLiteral("CD_DESC")), 1);
    EXPECT_EQ(Reservar_Chaves(QStringLiteral("cd_desc"), 5), 2);  // 2..6
    EXPECT_EQ(Valor_Contador(QStringLiteral("CD_DESC")), 6);
    EXPECT_EQ(Gerar_Chave(QStringLiteral("CD_DESC")), 7);
    // A counter without a branch of CH_PRIMARIA, in any case, and one that was emptied.
    EXPECT_EQ(Reservar_Chaves(QStringLiteral(" Cd_Livro_Caixa "), 1), 1);
    EXPECT_EQ(Reservar_Chaves(QStringLiteral("CD_LIVRO_CAIXA"), 3), 2);
    EXPECT_EQ(Gerar_Chave(QStringLiteral("CD_LIVRO_CAIXA")), 5);
    banco.executar(QStringLiteral("update parametros set cd_livro_caixa = 40"));
    banco.executar(QStringLiteral("update parametros set cd_livro_caixa = null"));
    EXPECT_EQ(Reservar_Chaves(QStringLiteral("CD_LIVRO_CAIXA"), 2), 1);
    EXPECT_EQ(Valor_Contador(QStringLiteral("CD_LIVRO_CAIXA")), 2);
    EXPECT_EQ(Valor_Contador(QStringLiteral("CD_DESC")), 7);
}

TEST(Dm2Chave, AReservationRefusesWhatADrawRefusesAndChangesNothing) {
    BancoTeste banco;
    const QString taxa = banco.valor(QStringLiteral("select coalesce(tx_entrega, -1) from parametros"));
    for (const char *nome : {"NAO_EXISTE", "CAIXA_STATUS", "TX_ENTREGA", "CD_DESC = 0, CD_PEDIDO",
                             "CD_DESC=CD_DESC+100 RETURNING CD_DESC--", "cd_desc;", "1CD"}) {
        SCOPED_TRACE(nome);
        try {
            Reservar_Chaves(QString::fromLatin1(nome), 3);
            ADD_FAILURE() << "reserved keys";
        } catch (const ErroBanco &e) {
            EXPECT_FALSE(e.conexaoPerdida());
            EXPECT_TRUE(e.mensagem().contains(QStringLiteral("Contador desconhecido"))) << e.mensagem().toStdString();
        }
    }
    EXPECT_THROW(Reservar_Chaves(QString(), 3), ErroBanco);
    EXPECT_THROW(Reservar_Chaves(QStringLiteral("CD_DESC"), 0), ErroBanco);
    EXPECT_THROW(Reservar_Chaves(QStringLiteral("CD_DESC"), -4), ErroBanco);
    // Nor does the procedure itself move a sequence back or stand still.
    for (const char *n : {"0", "-4", "null"}) {
        SCOPED_TRACE(n);
        auto q = banco.dm().Nova_Consulta();
        q->SetSQL(QStringLiteral("EXECUTE PROCEDURE CH_PRIMARIA_BLOCO('CD_DESC', %1)").arg(QLatin1String(n)));
        EXPECT_THROW(q->ExecSQL(), ErroBanco);
    }
    EXPECT_EQ(banco.valor(QStringLiteral("select cd_desc || '/' || cd_pedido from parametros")), QStringLiteral("0/0"));
    EXPECT_EQ(Valor_Contador(QStringLiteral("CD_DESC")), 0);
    EXPECT_EQ(banco.valor(QStringLiteral("select coalesce(tx_entrega, -1) from parametros")), taxa);

    banco.executar(QStringLiteral("delete from parametros"));
    try {
        Reservar_Chaves(QStringLiteral("CD_DESC"), 2);
        ADD_FAILURE() << "reserved keys";
    } catch (const ErroBanco &e) {
        EXPECT_TRUE(e.mensagem().contains(QStringLiteral("parametros"))) << e.mensagem().toStdString();
    }
}

TEST(Dm2Chave, KeysDrawnInAUnitThatIsRolledBackAreNeverHandedOutAgain) {
    BancoTeste banco;
    EXPECT_FALSE(Executar_Unidade([] {
        EXPECT_EQ(Reservar_Chaves(QStringLiteral("CD_DESC"), 10), 1);
        EXPECT_EQ(Gerar_Chave(QStringLiteral("CD_DESC")), 11);
        return false;
    }));
    EXPECT_TRUE(Executar_Unidade([] {
        EXPECT_EQ(Reservar_Chaves(QStringLiteral("CD_DESC"), 10), 12);
        return true;
    }));
    EXPECT_EQ(Valor_Contador(QStringLiteral("CD_DESC")), 21);
    auto &t = banco.dm().IBTransaction1;
    t.StartTransaction();
    EXPECT_EQ(Reservar_Chaves(QStringLiteral("CD_DESC"), 5), 22);
    t.Rollback();
    EXPECT_EQ(Reservar_Chaves(QStringLiteral("CD_DESC"), 1), 27);
    EXPECT_EQ(banco.valor(QStringLiteral("select cd_desc from parametros")), QStringLiteral("0"));
}

TEST(Dm2Chave, AnIntegerColumnAddedToParametrosLaterIsACounterFromItsFirstUse) {
    BancoTeste banco;
    banco.executar(QStringLiteral("alter table parametros add CD_NOVO integer"));
    banco.executar(QStringLiteral("update parametros set CD_NOVO = 70"));
    EXPECT_EQ(Gerar_Chave(QStringLiteral("cd_novo")), 71);
    EXPECT_EQ(Valor_Contador(QStringLiteral("CD_NOVO")), 71);
    // Its column now sets it like the others'.
    banco.executar(QStringLiteral("update parametros set CD_NOVO = 5"));
    EXPECT_EQ(Gerar_Chave(QStringLiteral("CD_NOVO")), 6);
    // First asked for inside a unit, or read before any draw.
    banco.executar(QStringLiteral("alter table parametros add CD_OUTRO integer"));
    EXPECT_TRUE(Executar_Unidade([] {
        EXPECT_EQ(Reservar_Chaves(QStringLiteral("CD_OUTRO"), 3), 1);
        return true;
    }));
    EXPECT_EQ(Valor_Contador(QStringLiteral("CD_OUTRO")), 3);
    banco.executar(QStringLiteral("alter table parametros add CD_TERCEIRO integer"));
    banco.executar(QStringLiteral("update parametros set CD_TERCEIRO = 9"));
    EXPECT_EQ(Valor_Contador(QStringLiteral("CD_TERCEIRO")), 9);
    // A column of another kind stays unknown.
    banco.executar(QStringLiteral("alter table parametros add TX_NOVA numeric(18,4)"));
    EXPECT_THROW(Gerar_Chave(QStringLiteral("TX_NOVA")), ErroBanco);
}

// Another workstation taking the same lock while this unit runs: whether the lock's row was new or
// not, this unit meets it as a conflict and runs again, and then takes it.
TEST(Dm2Chave, ALockTakenMeanwhileByAnotherWorkstationRunsTheUnitAgain) {
    BancoTeste banco;
    const auto outra = [&](const QString &chave) {
        banco.executarPorOutraConexao(QStringLiteral("update or insert into TRAVAS_CHAVE (CHAVE) values ('%1') matching (CHAVE)").arg(chave));
    };
    struct Caso {
        const char *nome, *outraTrava, *valor;
        int rodadas;
    } casos[] = {
        {"linha nova", "MESA:7", "7", 2},
        {"linha existente", "MESA:7", " 7 ", 2},
        {"outra mesa", "MESA:8", "9", 1},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        int rodadas = 0;
        EXPECT_TRUE(Executar_Unidade([&] {
            if (++rodadas == 1) outra(QLatin1String(c.outraTrava));
            Travar_Chave(QStringLiteral("mesa"), QLatin1String(c.valor));
            return true;
        }));
        EXPECT_EQ(rodadas, c.rodadas);
    }
}

TEST(Dm2Pool, CriarQueriesMakesTheReservedAndGeneralMembersOnce) {
    BancoTeste banco;
    EXPECT_EQ(Pool_Consultas(), nullptr);
    Criar_Queries();
    TPoolConsultas *pool = Pool_Consultas();
    ASSERT_NE(pool, nullptr);
    Criar_Queries();
    EXPECT_EQ(Pool_Consultas(), pool);
    EXPECT_EQ(pool->Qy_Geral.size() + 11 + 2, static_cast<size_t>(TPoolConsultas::kTotalConsultas));

    // A routine's reserved query stays open while a screen reuses a general one.
    pool->Qy_Registro_Contar.SetSQL(QStringLiteral("select count(*) as tot from parametros"));
    pool->Qy_Registro_Contar.Open();
    TConsulta &geral = *pool->Qy_Geral.front();
    geral.SetSQL(QStringLiteral("update parametros set caixa_status = 'ABERTO'"));
    geral.ExecSQL();
    EXPECT_EQ(pool->Qy_Registro_Contar.FieldByName(QStringLiteral("tot")).AsInteger(), 1);
    EXPECT_EQ(Gerar_Chave(pool->SP_Chave_Primaria, QStringLiteral("CD_ENTREGA")), 1);
    EXPECT_EQ(Gerar_Chave(pool->SP_Chave_Primaria2, QStringLiteral("CD_ENTREGA")), 2);
    banco.dm().tb_Parametros.Open();
    EXPECT_EQ(banco.dm().tb_Parametros.FieldByName(QStringLiteral("CAIXA_STATUS")).AsString(), QStringLiteral("ABERTO"));
}

} // namespace
