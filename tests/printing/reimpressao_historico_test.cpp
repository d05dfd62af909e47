// A sale that the day close moved into the history tables is reprinted from there (a title's
// sale, an employee's consumption), with the same lines as on its own day.

#include "conta_dados.h"
#include "printing/conta_mesa.h"
#include "printing/fonte_venda.h"
#include "printing/recibo_pdv.h"
#include "printing/recibo_pedido.h"
#include "printing/saida_texto.h"
#include "recibo_dados.h"
#include "recibo_pdv_dados.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// What the day close does to a day's sales: every row into the twin, none left live.
void arquivarDia(BancoTeste &b) {
    for (const char *t : {"mesas", "mesas_descricao", "mesas_descricao_adicion", "mesas_recebimento", "comanda", "comanda_descricao",
                          "comanda_descricao_adicion", "comanda_recebimento", "pdv", "pdv_descricao", "pdv_recebimento", "pedidos",
                          "pedidos_descricao", "pedidos_descricao_adicion", "pedidos_recebimento"}) {
        b.executar(QStringLiteral("insert into %1_mov select * from %1").arg(QLatin1String(t)));
        b.executar(QStringLiteral("delete from %1").arg(QLatin1String(t)));
    }
}

struct Caso {
    const char *nome;
    std::function<void(BancoTeste &)> preencher;
    std::function<QStringList()> linhas;  // empty when nothing was found to print
};

QDateTime agora() { return QDateTime(QDate(2026, 3, 6), QTime(10, 0, 0)); }

} // namespace

TEST(ReimpressaoHistorico, VendaDeOutroDiaImprimeAsMesmasLinhasDoHistorico) {
    const Caso casos[] = {
        {"mesa fechada", Preencher_Restaurante,
         [] {
             VariaveisConta v = Variaveis_Restaurante();
             auto f = Montar_Conta_Mesa(QStringLiteral("102"), true, v, agora());
             return f && f->RLReport1.temConteudo() ? Linhas_Texto(f->RLReport1, 40) : QStringList();
         }},
        {"comanda", Preencher_Lanchonete,
         [] {
             VariaveisConta v = Variaveis_Restaurante();
             const ReciboPdvMontado m = Montar_Recibo_Pdv(TipoReciboPdv::Comanda, QStringLiteral("301"), true, v, agora());
             return m.form ? Linhas_Texto(*m.relatorio, 40) : QStringList();
         }},
        {"balcão", Preencher_Lanchonete,
         [] {
             VariaveisConta v = Variaveis_Restaurante();
             const ReciboPdvMontado m = Montar_Recibo_Pdv(TipoReciboPdv::Balcao, QStringLiteral("401"), false, v, agora());
             return m.form ? Linhas_Texto(*m.relatorio, 32) : QStringList();
         }},
        {"entrega", Preencher_Entregas,
         [] {
             VariaveisConta v = Variaveis_Entrega();
             const ReciboMontado m = Montar_Recibo_Pedido(QStringLiteral("31"), QStringLiteral("0"), true, v);
             return m.form ? Linhas_Texto(m.form->RLReport1, 40) : QStringList();
         }},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        BancoTeste banco;
        c.preencher(banco);
        const QStringList doDia = c.linhas();
        ASSERT_GT(doDia.size(), 10);
        arquivarDia(banco);
        const QStringList depois = c.linhas();
        EXPECT_EQ(depois, doDia);
        // The history is read only for that reprint: the live tables stay what is read next.
        EXPECT_EQ(Tabela_Venda(QStringLiteral("pedidos")), QStringLiteral("pedidos"));
    }
}

// A key found in neither place prints nothing, and a live sale is never taken from the history.
TEST(ReimpressaoHistorico, SoOHistoricoDaVendaQueSaiuDoDia) {
    BancoTeste banco;
    Preencher_Restaurante(banco);
    EXPECT_FALSE(Venda_Arquivada(QStringLiteral("mesas"), QStringLiteral("cd_pedido"), 102));
    banco.executar(QStringLiteral("insert into mesas_mov select * from mesas where cd_pedido = 102"));
    banco.executar(QStringLiteral("update mesas_mov set total = 1 where cd_pedido = 102"));
    EXPECT_FALSE(Venda_Arquivada(QStringLiteral("mesas"), QStringLiteral("cd_pedido"), 102));
    VariaveisConta v = Variaveis_Restaurante();
    auto viva = Montar_Conta_Mesa(QStringLiteral("102"), true, v, agora());
    ASSERT_TRUE(viva);
    EXPECT_NE(viva->RLReport1.elemento(QStringLiteral("lb_total")).texto, QStringLiteral("1,00"));
    banco.executar(QStringLiteral("delete from mesas where cd_pedido = 102"));
    EXPECT_TRUE(Venda_Arquivada(QStringLiteral("mesas"), QStringLiteral("cd_pedido"), 102));
    auto arquivada = Montar_Conta_Mesa(QStringLiteral("102"), true, v, agora());
    ASSERT_TRUE(arquivada);
    EXPECT_EQ(arquivada->RLReport1.elemento(QStringLiteral("lb_total")).texto, QStringLiteral("1,00"));
    EXPECT_FALSE(Venda_Arquivada(QStringLiteral("mesas"), QStringLiteral("cd_pedido"), 999));
    EXPECT_FALSE(Venda_Arquivada(QStringLiteral("produtos"), QStringLiteral("cd_produto"), 1));
}
