// Statements without output rows on Firebird: an EXECUTE BLOCK without RETURNS and a procedure
// without output parameters run through the query layer and come back with no rows.

#include "shell/banco/dm2.h"
#include "support/banco_teste.h"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

#include <gtest/gtest.h>

namespace {

// Ends the test process when the guarded statements have not come back in time: a statement that
// reads for ever would otherwise hold the whole run.
class Vigia {
public:
    explicit Vigia(const char *oQue, std::chrono::seconds limite)
        : fio_([this, oQue, limite] {
              std::unique_lock<std::mutex> l(m_);
              if (!cv_.wait_for(l, limite, [this] { return fim_; })) {
                  std::fprintf(stderr, "FALHA: \"%s\" não voltou em %lld s.\n", oQue, static_cast<long long>(limite.count()));
                  std::fflush(stderr);
                  std::_Exit(1);
              }
          }) {}
    ~Vigia() {
        {
            std::lock_guard<std::mutex> l(m_);
            fim_ = true;
        }
        cv_.notify_all();
        fio_.join();
    }

private:
    std::mutex m_;
    std::condition_variable cv_;
    bool fim_ = false;
    std::thread fio_;
};

TEST(ConsultaSemSaida, BlocoEProcedimentoSemSaidaRodamEVoltamSemLinhas) {
    BancoTeste banco;
    banco.executar(QStringLiteral("create procedure P_SEM_SAIDA (v integer) as begin update parametros set cd_desc = :v; end"));

    struct Caso {
        const char *nome;
        QString sql;
        QVariantList parametros;
        bool abrir;
        int esperado;
    };
    const std::vector<Caso> casos = {
        {"bloco por ExecSQL", QStringLiteral("execute block as begin update parametros set cd_desc = 41; end"), {}, false, 41},
        {"bloco por Open", QStringLiteral("execute block as begin update parametros set cd_desc = 42; end"), {}, true, 42},
        {"bloco com parâmetro", QStringLiteral("execute block (v integer = ?) as begin if (v = 43) then update parametros set cd_desc = 43; end"), {43}, false, 43},
        {"procedimento sem saída", QStringLiteral("execute procedure P_SEM_SAIDA(44)"), {}, false, 44},
        {"procedimento com parâmetro", QStringLiteral("execute procedure P_SEM_SAIDA(?)"), {45}, true, 45},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        auto q = banco.dm().Nova_Consulta();
        q->SetSQL(c.sql);
        for (const QVariant &p : c.parametros) q->AddParam(p);
        {
            const Vigia vigia(c.nome, std::chrono::seconds(60));
            if (c.abrir) q->Open();
            else q->ExecSQL();
        }
        EXPECT_TRUE(q->IsEmpty());
        EXPECT_EQ(q->FieldCount(), 0);
        EXPECT_EQ(banco.valor(QStringLiteral("select cd_desc from parametros")), QString::number(c.esperado));
    }

    // A block with output still hands its row over, once.
    auto q = banco.dm().Nova_Consulta();
    q->SetSQL(QStringLiteral("execute block returns (n integer) as begin n = 7; suspend; end"));
    {
        const Vigia vigia("bloco com saída", std::chrono::seconds(60));
        q->Open();
    }
    ASSERT_EQ(q->RecordCount(), 1);
    EXPECT_EQ(q->Fields(0).AsInteger(), 7);
}

} // namespace
