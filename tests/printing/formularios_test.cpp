// The report forms of the receipts and tickets filled from a real database: the calculated item
// texts (plain, with options and extras, pizzas), the tickets' layouts and the ones that have
// nothing to print.

#include "printing/form_imprimir_comanda.h"
#include "printing/form_imprimir_mesa.h"
#include "printing/form_rpt_comanda.h"
#include "printing/saida_texto.h"
#include "printing/textos_calculados.h"
#include "recibo_exemplo.h"
#include "support/banco_teste.h"

#include <gtest/gtest.h>

namespace {

void adicion(BancoTeste &b, const char *tabela, int cd_desc, const char *codigo, const char *nome, const char *quant,
             const char *preco) {
    b.executar(QStringLiteral("insert into %1 (cd_desc, codigo, nome, quant, preco) values (%2, '%3', '%4', %5, %6)")
                   .arg(QString::fromLatin1(tabela))
                   .arg(cd_desc)
                   .arg(QString::fromLatin1(codigo), QString::fromLatin1(nome), QString::fromLatin1(quant),
                        QString::fromLatin1(preco)));
}

QString linhas(const Relatorio &r, int colunas = 40) { return Linhas_Texto(r, colunas).join(QLatin1Char('\n')); }

} // namespace

TEST(Formularios, TextoComOpcoesEExtras) {
    BancoTeste banco;
    TDM2 &dm = banco.dm();
    adicion(banco, "mesas_descricao_adicion", 1, "501", "PAO BRIOCHE", "1", "0");
    adicion(banco, "mesas_descricao_adicion", 1, "ADICIONAL", "BACON", "1", "4.5");
    adicion(banco, "mesas_descricao_adicion", 2, "601", "CALABRESA", "0.5", "0");
    adicion(banco, "mesas_descricao_adicion", 2, "602", "MUSSARELA", "0.5", "0");
    adicion(banco, "pedidos_descricao_adicion", 3, "701", "MOLHO DA CASA", "2", "0");
    adicion(banco, "pedidos_descricao_adicion", 3, "ADICIONAL", "QUEIJO", "1", "1234.5");
    adicion(banco, "comanda_descricao_adicion", 4, "801", "PONTO DA CARNE", "1", "0");
    // Options of key 4 also in the delivery table: the area's own table wins.
    adicion(banco, "pedidos_descricao_adicion", 4, "802", "NAO DEVE SAIR", "1", "0");

    const struct {
        const char *nome, *obs;
        QVariant chave;
        TabelaAdicionais tabela;
        const char *esperado;
    } casos[] = {
        {"  X-BURGER ", " SEM CEBOLA ", 1, TabelaAdicionais::Mesas, "X-BURGER\r\nObs: SEM CEBOLA\r1 - PAO BRIOCHE\r+R$4,50 BACON"},
        {"PIZZA", "", 2, TabelaAdicionais::Mesas, "PIZZA\r0,5 - CALABRESA\r0,5 - MUSSARELA"},
        // Nothing in the area's table: the delivery table is looked at.
        {"SALADA", "", 3, TabelaAdicionais::Mesas, "SALADA\r2 - MOLHO DA CASA\r+R$1.234,50 QUEIJO"},
        {"PICANHA", "", 4, TabelaAdicionais::Comanda, "PICANHA\r1 - PONTO DA CARNE"},
        // Grouped rows carry the key 0 or none at all: nothing is appended.
        {"CAFE", "", 0, TabelaAdicionais::Mesas, "CAFE"},
        {"CAFE", "", QVariant(), TabelaAdicionais::Mesas, "CAFE"},
        {"CAFE", "", QStringLiteral("x'; drop table mesas; --"), TabelaAdicionais::Mesas, "CAFE"},
    };
    for (const auto &c : casos)
        EXPECT_EQ(Texto_Item_Com_Opcoes(dm, QString::fromLatin1(c.nome), QString::fromLatin1(c.obs), c.chave, c.tabela),
                  QString::fromLatin1(c.esperado))
            << c.nome;

    // Pizzas: flavours by name only, from the table orders' table alone.
    EXPECT_EQ(Texto_Pizza(dm, QStringLiteral("PIZZA G"), QStringLiteral("BEM ASSADA"), 2),
              QStringLiteral("PIZZA G\r\nObs: BEM ASSADA\rCALABRESA\rMUSSARELA"));
    EXPECT_EQ(Texto_Pizza(dm, QStringLiteral("PIZZA G"), QString(), 1), QStringLiteral("PIZZA G\rPAO BRIOCHE\r+R$4,50 BACON"));
    EXPECT_EQ(Texto_Pizza(dm, QStringLiteral("PIZZA G"), QString(), 3), QStringLiteral("PIZZA G"));

    EXPECT_EQ(Quantidade_Simples(Currency::fromRaw(12500)), QStringLiteral("1,25"));
    EXPECT_EQ(Quantidade_Simples(Currency::fromUnits(1000)), QStringLiteral("1000"));
}

TEST(Formularios, TicketDaMesaDe32ColunasEComandaDoBalcao) {
    BancoTeste banco;
    banco.executar(QStringLiteral("insert into mesas_descricao (cd_desc, cd_pedido, codigo, nome, qtd, total, obs) values "
                                  "(1, 9, '10', 'X-BURGER', 2, 37, 'SEM CEBOLA')"));
    adicion(banco, "mesas_descricao_adicion", 1, "ADICIONAL", "BACON", "1", "4.5");

    Tform_imprimir_MESA_32 f32;
    f32.Query_Comanda.SetSQL(QStringLiteral("select cd_desc, nome, obs, qtd from mesas_descricao where cd_pedido = :p"));
    f32.Query_Comanda.ParamByName(QStringLiteral("p"), 9);
    f32.Query_Comanda.Open();
    Relatorio &k = f32.Rpt_Comanda_Interna;
    k.elemento(QStringLiteral("lb_impressao")).definirTexto(QStringLiteral("Impressão: Chapa"));
    k.elemento(QStringLiteral("lb_modulo")).definirTexto(QStringLiteral("MESA 7"));
    k.elemento(QStringLiteral("lb_cliente")).definirTexto(QStringLiteral("NAO IMPRIME"));
    k.elemento(QStringLiteral("lb_cliente_comanda")).definirTexto(QStringLiteral("Garçom: JOAO"));
    k.elemento(QStringLiteral("lb_data_hora_02")).definirTexto(QStringLiteral("Data: 05/03/2026 Hora: 20:15:00"));
    EXPECT_DOUBLE_EQ(std::round(k.papel.larguraUtilPx()), 215);
    const QString t = linhas(k, 32);
    EXPECT_TRUE(t.contains(QStringLiteral("MESA 7"))) << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("Qtd  Item")));
    EXPECT_TRUE(t.contains(QStringLiteral("+R$4,50 BACON")));
    EXPECT_TRUE(t.contains(QStringLiteral("Garçom: JOAO")));
    EXPECT_FALSE(t.contains(QStringLiteral("NAO IMPRIME")));

    // The 40-column counter ticket: the note starts with a blank, no options looked up.
    Tform_imprimir_MESA f40;
    f40.Query_Comanda.SetSQL(QStringLiteral("select qtd, nome, total, obs from mesas_descricao where cd_pedido = :p"));
    f40.Query_Comanda.ParamByName(QStringLiteral("p"), 9);
    f40.Query_Comanda.Open();
    EXPECT_EQ(f40.Query_Comanda.dados.linha(0).texto(QStringLiteral("autoNome")), QStringLiteral("X-BURGER\r\n Obs: SEM CEBOLA"));
    const QString t40 = linhas(f40.Rpt_Comanda_Interna);
    EXPECT_TRUE(t40.contains(QStringLiteral("Obs: SEM CEBOLA")));
    EXPECT_FALSE(t40.contains(QStringLiteral("BACON")));
    EXPECT_TRUE(t40.contains(QStringLiteral("Dados do Cliente:")));

    // A sector without items prints nothing.
    f40.Query_Comanda.ParamByName(QStringLiteral("p"), 404);
    f40.Query_Comanda.Open();
    EXPECT_TRUE(Linhas_Texto(f40.Rpt_Comanda_Interna, 40).isEmpty());
}

TEST(Formularios, PizzaCancelamentoESenhaDoBalcao) {
    BancoTeste banco;
    banco.executar(QStringLiteral("insert into mesas_descricao (cd_desc, cd_pedido, codigo, nome, qtd, total, obs, garcom) "
                                  "values (1, 9, 'PIZZA', 'PIZZA GRANDE', 1, 60, 'SEM AZEITONA', 'ANA')"));
    banco.executar(QStringLiteral("insert into mesas_descricao (cd_desc, cd_pedido, codigo, nome, qtd, total, obs, garcom) "
                                  "values (2, 9, 'PIZZA', 'PIZZA BROTO', 1, 30, '', 'BRUNO')"));
    adicion(banco, "mesas_descricao_adicion", 1, "601", "CALABRESA", "0.5", "0");
    adicion(banco, "mesas_descricao_adicion", 1, "602", "PORTUGUESA", "0.5", "0");
    Tform_imprimir_MESA f;
    f.Query_Comanda_Pizza.SetSQL(QStringLiteral("select cd_desc, qtd, nome, total, obs, obs as complemento, garcom "
                                                "from mesas_descricao where cd_pedido = 9 order by cd_desc"));
    f.Query_Comanda_Pizza.Open();
    // The waiter line keeps the last row's waiter.
    EXPECT_EQ(f.RLReport_Pizza.elemento(QStringLiteral("lb_numero_entrega_pizza")).texto, QStringLiteral("Garçom: BRUNO"));
    const QString t = linhas(f.RLReport_Pizza);
    EXPECT_TRUE(t.contains(QStringLiteral("PIZZA GRANDE\n      Obs: SEM AZEITONA\n      CALABRESA\n      PORTUGUESA"))) << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("Garçom: BRUNO")));

    banco.executar(QStringLiteral("insert into itens_excluidos (cd_desc, nome, quant, motivo) values (5, 'CHOPP', 0.5, 'CLIENTE DESISTIU')"));
    f.qy_Cancelamento.SetSQL(QStringLiteral("select * from itens_excluidos where cd_desc = 5"));
    f.qy_Cancelamento.Open();
    f.RL_Cancelamento.elemento(QStringLiteral("memo_motivo")).definirTexto(QStringLiteral("CLIENTE DESISTIU"));
    const QString c = linhas(f.RL_Cancelamento);
    EXPECT_TRUE(c.startsWith(QStringLiteral("Impressão: Cancelamento"))) << c.toStdString();
    EXPECT_TRUE(c.contains(QStringLiteral("0,5   CHOPP")));
    EXPECT_TRUE(c.contains(QStringLiteral("Motivo cancelamento")));
    EXPECT_TRUE(c.contains(QStringLiteral("CLIENTE DESISTIU")));

    f.Qy_Parametros.Open();
    f.RL_pizza.elemento(QStringLiteral("lb_senha")).definirTexto(QStringLiteral("Senha Nº 42"));
    const QStringList s = Linhas_Texto(f.RL_pizza, 40);
    ASSERT_FALSE(s.isEmpty());
    EXPECT_EQ(s[0].trimmed(), QStringLiteral("PEDIDO BALCÃO"));
    EXPECT_TRUE(s.join(QLatin1Char('\n')).contains(QStringLiteral("######AGUARDE PELO NUMERO######")));
    EXPECT_TRUE(s.join(QLatin1Char('\n')).contains(QStringLiteral("Senha Nº 42")));
}

TEST(Formularios, TicketsDeComandaEAgrupamentoEletronico) {
    BancoTeste banco;
    banco.executar(QStringLiteral("insert into comanda_descricao (cd_desc, cd_pedido, descricao, quantidade, total, obs) "
                                  "values (7, 3, 'FRANGO A PASSARINHO', 1, 40, 'BEM PASSADO')"));
    adicion(banco, "comanda_descricao_adicion", 7, "ADICIONAL", "MOLHO EXTRA", "1", "3");
    for (bool quarenta : {true, false}) {
        std::unique_ptr<Tform_imprimir_COMANDA> f;
        if (quarenta) f = std::make_unique<Tform_imprimir_COMANDA>();
        else f = std::make_unique<Tform_imprimir_COMANDA_32>();
        f->Query_Comanda.SetSQL(QStringLiteral("select cd_desc, quantidade as qtd, descricao, total, obs from comanda_descricao "
                                               "where cd_pedido = 3"));
        f->Query_Comanda.Open();
        f->Rpt_Comanda_Interna.elemento(QStringLiteral("LB_titulo")).definirTexto(QStringLiteral("COMANDA"));
        f->Rpt_Comanda_Interna.elemento(QStringLiteral("lb_numero_entrega_02")).definirTexto(QStringLiteral("Nº 015"));
        EXPECT_DOUBLE_EQ(std::round(f->Rpt_Comanda_Interna.papel.larguraUtilPx()), quarenta ? 265 : 208);
        const QString t = linhas(f->Rpt_Comanda_Interna, quarenta ? 40 : 32);
        EXPECT_TRUE(t.contains(QStringLiteral("Obs: BEM PASSADO"))) << t.toStdString();
        EXPECT_TRUE(t.contains(QStringLiteral("+R$3,00 MOLHO EXTRA"))) << t.toStdString();
        EXPECT_TRUE(t.contains(QStringLiteral("Nº 015")));
    }

    banco.executar(QStringLiteral("insert into mesas_descricao (cd_desc, cd_pedido, codigo, nome, qtd, total, obs) values "
                                  "(1, 9, '10', 'X-BURGER', 2, 37, '')"));
    adicion(banco, "mesas_descricao_adicion", 1, "501", "PAO BRIOCHE", "1", "0");
    const auto ticket = [&] {
        Tform_rpt_comanda f;
        f.Query_Comanda_02.SetSQL(QStringLiteral("select qtd, nome, total, obs, cd_desc from mesas_descricao where cd_pedido = 9"));
        f.Query_Comanda_02.Open();
        return linhas(f.Rpt_Comanda_Interna);
    };
    EXPECT_TRUE(ticket().contains(QStringLiteral("1 - PAO BRIOCHE")));
    banco.pasta().definir(QStringLiteral("agrupar_itens_comanda_eletronicao"), QStringLiteral("1"));
    EXPECT_FALSE(ticket().contains(QStringLiteral("PAO BRIOCHE")));
    EXPECT_TRUE(ticket().contains(QStringLiteral("X-BURGER")));

    // The grouped query through the data source; the delivery combo ticket.
    Tform_rpt_comanda f;
    f.Query_Comanda.SetSQL(QStringLiteral("select sum(qtd) as qtd, nome, sum(total) as total, obs from mesas_descricao "
                                          "where cd_pedido = 9 group by nome, obs"));
    f.Query_Comanda.Open();
    f.DS_Comanda(f.Query_Comanda);
    EXPECT_TRUE(linhas(f.Rpt_Comanda_Interna).contains(QStringLiteral("2     X-BURGER")));
    EXPECT_TRUE(Linhas_Texto(f.Rpt_Comanda_Interna_03, 40).isEmpty());
    banco.executar(QStringLiteral("insert into impressao_itens_combo (cd_entrega, nome, obs, qtd) values (8, 'REFRIGERANTE', 'GELADO', 1)"));
    f.Query_Comanda_03.SetSQL(QStringLiteral("select qtd, nome, total, obs from impressao_itens_combo where cd_entrega = 8"));
    f.Query_Comanda_03.Open();
    f.Rpt_Comanda_Interna_03.elemento(QStringLiteral("lb_cliente_memo_03")).definirTexto(QStringLiteral("MARIA"));
    const QString t03 = linhas(f.Rpt_Comanda_Interna_03);
    EXPECT_TRUE(t03.contains(QStringLiteral("REFRIGERANTE\n      Obs: GELADO"))) << t03.toStdString();
    EXPECT_TRUE(t03.contains(QStringLiteral("MARIA")));
}

TEST(Formularios, TextoCalculadoCortadoNoTamanhoDoCampo) {
    BancoTeste banco;
    banco.executar(QStringLiteral("insert into mesas_descricao (cd_desc, cd_pedido, codigo, nome, qtd, total, obs) values "
                                  "(1, 9, '10', 'LANCHE', 1, 10, 'OBS')"));
    for (int i = 0; i < 40; ++i) adicion(banco, "mesas_descricao_adicion", 1, "9", "OPCAO COM NOME BEM LONGO", "1", "0");
    Tform_imprimir_MESA_32 f;
    f.Query_Comanda.SetSQL(QStringLiteral("select cd_desc, nome, obs, qtd from mesas_descricao"));
    f.Query_Comanda.Open();
    EXPECT_EQ(f.Query_Comanda.dados.linha(0).texto(QStringLiteral("autoNome")).size(), 400);
    f.Query_Descricao.SetSQL(QStringLiteral("select cd_desc, qtd, nome, total, obs from mesas_descricao"));
    f.Query_Descricao.Open();
    EXPECT_EQ(f.Query_Descricao.dados.linha(0).texto(QStringLiteral("autoDescricao")).size(), 550);
}
