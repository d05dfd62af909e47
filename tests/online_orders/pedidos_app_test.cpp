// App order intake against the private MariaDB server (the waiting orders of pedidos_app.sql) and
// the embedded local database: the automatic acceptance end to end (cloud row, every local row,
// the receipt on the CUPS PDF printer and the kitchen tickets in their order), the unreadable
// DATA, a copy that fails midway, the cloud lost in the middle of a run, and the review screen's
// texts.

#include "apoio_pedidos_app.h"

#include "support/cups_teste.h"

namespace {

// A ticket output that loses the cloud connection (the server kills it) after the first ticket.
class SaidaQueDerrubaNuvem final : public SaidaTickets {
public:
    explicit SaidaQueDerrubaNuvem(std::function<void()> derrubar) : derrubar_(std::move(derrubar)) { definirSaidaTickets(this); }
    ~SaidaQueDerrubaNuvem() override { definirSaidaTickets(nullptr); }
    bool enviar(const Relatorio &, const TicketEnviado &dados) override {
        setores << dados.setor;
        if (derrubar_) std::exchange(derrubar_, nullptr)();
        return true;
    }
    QStringList setores;

private:
    std::function<void()> derrubar_;
};

} // namespace

TEST_F(PedidosAppTeste, AceitacaoAutomaticaCopiaImprimeEDeixaADataIlegivelAguardando) {
    CupsTeste &cups = CupsTeste::instancia();
    ASSERT_TRUE(cups.ativo()) << cups.erro().toStdString();
    db.b().pasta().definir(QStringLiteral("porta_imp_delivery"), cups.fila());
    db.b().pasta().definir(QStringLiteral("DESTINO_IMPRESSAO_40COL"), QStringLiteral("IMP"));
    db.b().pasta().definir(QStringLiteral("PERGUNTAR_IMPRIMIR"), QStringLiteral("1"));
    const QStringList antes = cups.pdfs();
    SaidaTicketsTeste saida;

    Aceitar_Pedidos_App();

    // The cloud: the two readable orders confirmed in order, each with its local key; the third waits.
    EXPECT_EQ(status(501), QStringLiteral("03 - CONFIRMADO"));
    EXPECT_EQ(status(502), QStringLiteral("03 - CONFIRMADO"));
    EXPECT_EQ(status(503), QStringLiteral("01 - AGUARDANDO"));
    EXPECT_EQ(nuvem(QStringLiteral("select concat(feito_por,'|',status1,'|',latitude_real,'|',longitude_real) from app_pedidos where cd_pedido=501")),
              QStringLiteral("APP|Confirmado|0|0"));
    const QString n1 = nuvem(QStringLiteral("select numero_entrega from app_pedidos where cd_pedido=501"));
    const QString n2 = nuvem(QStringLiteral("select numero_entrega from app_pedidos where cd_pedido=502"));
    EXPECT_EQ(n2.toInt(), n1.toInt() + 1);
    EXPECT_EQ(nuvem(QStringLiteral("select count(*) from app_pedidos where cd_pedido=503 and numero_entrega is null")), QStringLiteral("1"));
    const QString e1 = entrega(501), e2 = entrega(502);
    ASSERT_FALSE(e1.isEmpty());
    ASSERT_FALSE(e2.isEmpty());
    EXPECT_EQ(nuvem(QStringLiteral("select cd_entrega from app_pedidos where cd_pedido=501")), e1);
    EXPECT_EQ(nuvem(QStringLiteral("select cd_entrega from app_pedidos where cd_pedido=502")), e2);
    EXPECT_EQ(quantos(503), 0);
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("Pedido App nº 503: a data do pedido (\"ontem à noite\") não pôde ser lida")));

    // The local order, its items (counts written as numbers), additions, combo rows and payments.
    EXPECT_EQ(linhas(QStringLiteral("select orderid, status, status1, feito_por, tipo_pedido, cliente, telefone, rua, numero, "
                                    "complemento, ponto_referencia, subtotal, tx_entrega, tx_adicionais, troco_para, pagto_metodo, "
                                    "agendado_ou_imediato, data, numero_entrega, total_itens, itens_total, itens_prontos, operador, obs "
                                    "from pedidos where cd_entrega=") + e1),
              J({e1 + QStringLiteral("|1 - ABERTO|Recebido|APP|DELIVERY|Ana O'Neil|(81) 99999-0001|Rua das Flores|12A|Apto 3|"
                                              "Perto da praça|100|5|0|60|PIX|IMMEDIATE|05/03/2026|") + n1 + QStringLiteral("|6|3|0|MARIA|Sem cebola")}));
    EXPECT_EQ(local(QStringLiteral("select tipo_pedido from pedidos where cd_entrega=") + e2), QStringLiteral("TAKEOUT"));
    EXPECT_EQ(local(QStringLiteral("select cliente from pedidos where cd_entrega=") + e2), QStringLiteral("Bruno; DROP TABLE pedidos"));
    EXPECT_EQ(linhas(QStringLiteral("select item, itemid, codigo, nome, quantidade, unitario, total, complemento, unidade from pedidos_descricao "
                                    "where cd_entrega=%1 order by item").arg(e1)),
              J({"1|0|PIZZA|PIZZA GRANDE|2|30|65||un", "2|0|20|SUCO DE LARANJA|3|5|21|sem açúcar|un",
                           "3|0|95|COMBO LANCHE|1|25|25|bem passado|un"}));
    EXPECT_EQ(linhas(QStringLiteral("select codigo, nome, quantidade, total, unidade, data from produtos_vendidos where cd_entrega=%1 order by cd_desc").arg(e1)),
              J({"PIZZA|PIZZA GRANDE|2|60|un|05/03/2026", "20|SUCO DE LARANJA|3|15|un|05/03/2026", "95|COMBO LANCHE|1|25|un|05/03/2026"}));
    EXPECT_EQ(linhas(QStringLiteral("select a.codigo, a.nome, a.quant, a.preco, d.item from pedidos_descricao_adicion a join pedidos_descricao d "
                                    "on d.cd_desc = a.cd_desc where a.cd_entrega=%1 order by a.id").arg(e1)),
              J({"F1|CALABRESA|1|0|1", "F2|MUSSARELA|1|0|1", "ADICIONAL|BORDA CATUPIRY|1|5|1", "801|GELO DE COCO|2|1.5|2"}));
    EXPECT_EQ(linhas(QStringLiteral("select codigo, qtd, nome_combo, obs, tipo, ip from impressao_itens_combo where cd_entrega=%1 order by cd_desc").arg(e1)),
              J({"10|1|COMBO LANCHE|bem passado|ENTREGA|10.0.0.5", "20|2|COMBO LANCHE|bem passado|ENTREGA|10.0.0.5",
                           "40|1|COMBO LANCHE|bem passado|ENTREGA|10.0.0.5"}));
    EXPECT_EQ(linhas(QStringLiteral("select fpagto, valor, recebido from pedidos_recebimento where cd_entrega=%1 order by cd_desc").arg(e1)),
              J({"PIX|50|50", "DINHEIRO|54|60"}));
    EXPECT_EQ(linhas(QStringLiteral("select fpagto, valor, recebido from pedidos_recebimento where cd_entrega=") + e2), J({"|0|0"}));
    // Monitor rows: the pizza with its whole text.
    const QStringList monitor = QString::fromStdString(linhas(QStringLiteral("select codigo, numero, modulo, garcom, quantidade, nome from monitor_producao order by sequencia"))).split(QLatin1Char('\n'));
    ASSERT_GE(monitor.size(), 3);
    EXPECT_TRUE(monitor[0].startsWith(QStringLiteral("PIZZA|") + n1 + QStringLiteral("|DELIVERY|Atendente: MARIA|2|"))) << monitor[0].toStdString();
    EXPECT_TRUE(monitor[0].contains(QStringLiteral("CALABRESA"))) << monitor[0].toStdString();
    EXPECT_TRUE(monitor[1].startsWith(QStringLiteral("20|") + n1 + QStringLiteral("|DELIVERY|Atendente: MARIA|3|SUCO DE LARANJA"))) << monitor[1].toStdString();

    // The kitchen tickets, order by order: seven sectors, pizza, seven combo sectors; 40 columns.
    EXPECT_EQ(J(saida.rotas()), J({"Bebidas@bar", "Lanche@lanches", "Pizza@forno", "Bebidas@bar", "Cozinha@cozinha", "Lanche@lanches", "Lanche@lanches"}));
    for (const TicketGravado &t : saida.tickets) EXPECT_EQ(t.colunas, 40) << t.setor.toStdString();
    // The receipts go out without the print question.
    EXPECT_FALSE(dialogosTeste().disse(QStringLiteral("Deseja imprimir?")));
    const QString pdf = cups.aguardarNovoPdf(antes);
    ASSERT_FALSE(pdf.isEmpty()) << "nenhum recibo em " << cups.pastaSaida().toStdString();
    EXPECT_TRUE(Texto_Do_Pdf(pdf).contains(QStringLiteral("PIZZA GRANDE")) || Texto_Do_Pdf(pdf).contains(QStringLiteral("X-BURGER")));

    // A second run finds nothing new to take and tells the unreadable DATA no more.
    dialogosTeste().limpar();
    Aceitar_Pedidos_App();
    EXPECT_EQ(quantos(501), 1);
    EXPECT_EQ(quantos(502), 1);
    EXPECT_TRUE(dialogosTeste().mensagens().empty());
}

TEST_F(PedidosAppTeste, CopiaQueFalhaNoMeioNaoDeixaNadaENuvemVoltaAAguardar) {
    // The second item's name is longer than the local column: the copy fails after the order row
    // and the first item were written.
    nuvem(QStringLiteral("update app_pedidos_descricao set nome = repeat('X', 255) where cd_desc = 9002"));
    SaidaTicketsTeste saida;
    const TConfirmacaoApp r = Confirmar_Pedido_App(501);
    EXPECT_EQ(r.resultado, TResultadoConfirmacaoApp::Falha_Copia);
    EXPECT_TRUE(dialogosTeste().disse(QStringLiteral("Erro ao gravar pedido Gravar_PedidoNovo_APP(var_ID_pedido)::501::")));
    EXPECT_EQ(quantos(501), 0);
    for (const char *t : {"pedidos_descricao", "produtos_vendidos", "pedidos_descricao_adicion", "pedidos_recebimento", "impressao_itens_combo", "monitor_producao"})
        EXPECT_EQ(local(QStringLiteral("select count(*) from %1").arg(QString::fromLatin1(t))), QStringLiteral("0")) << t;
    EXPECT_EQ(nuvem(QStringLiteral("select concat(status,'|',coalesce(numero_entrega,'-'),'|',coalesce(cd_entrega,'-')) from app_pedidos where cd_pedido=501")),
              QStringLiteral("01 - AGUARDANDO|-|-"));
    EXPECT_TRUE(saida.tickets.empty());

    // Mended in the app, the next run takes it whole.
    nuvem(QStringLiteral("update app_pedidos_descricao set nome = 'SUCO DE LARANJA' where cd_desc = 9002"));
    dialogosTeste().limpar();
    EXPECT_EQ(Confirmar_Pedido_App(501).resultado, TResultadoConfirmacaoApp::Importado);
    EXPECT_EQ(quantos(501), 1);
    EXPECT_EQ(local(QStringLiteral("select count(*) from pedidos_descricao")), QStringLiteral("3"));
}

TEST_F(PedidosAppTeste, NuvemQueCaiNoMeioDaRodadaParaNaOrdemSeguinte) {
    MariaDBServidor &s = mariadbServidor();
    const QString id = nuvem(QStringLiteral("select connection_id()"));
    SaidaQueDerrubaNuvem saida([&] { ASSERT_TRUE(s.executarComoAdministrador(QStringLiteral("KILL CONNECTION ") + id)); });
    Aceitar_Pedidos_App();
    // The first order is complete; the run stopped before the second was taken.
    EXPECT_EQ(quantos(501), 1);
    EXPECT_EQ(quantos(502), 0);
    EXPECT_FALSE(saida.setores.isEmpty());
    QSqlDatabase::database(kNuvem).close();
    ASSERT_TRUE(QSqlDatabase::database(kNuvem).open());
    EXPECT_EQ(status(501), QStringLiteral("03 - CONFIRMADO"));
    EXPECT_EQ(nuvem(QStringLiteral("select cd_entrega from app_pedidos where cd_pedido=501")), entrega(501));
    EXPECT_EQ(status(502), QStringLiteral("01 - AGUARDANDO"));
    // Back online, the next run takes what was left.
    Aceitar_Pedidos_App();
    EXPECT_EQ(quantos(502), 1);
}

TEST_F(PedidosAppTeste, PedidoJaTomadoOuCanceladoNaoEImportadoDeNovo) {
    nuvem(QStringLiteral("update app_pedidos set status = '02 - CANCELADO' where cd_pedido = 502"));
    EXPECT_EQ(Confirmar_Pedido_App(502).resultado, TResultadoConfirmacaoApp::Nao_Aguardando);
    EXPECT_EQ(status(502), QStringLiteral("02 - CANCELADO"));
    EXPECT_EQ(Confirmar_Pedido_App(501).resultado, TResultadoConfirmacaoApp::Importado);
    EXPECT_EQ(Confirmar_Pedido_App(501).resultado, TResultadoConfirmacaoApp::Nao_Aguardando);
    EXPECT_EQ(Confirmar_Pedido_App(777).resultado, TResultadoConfirmacaoApp::Nao_Encontrado);
    EXPECT_EQ(quantos(501), 1);
    EXPECT_EQ(quantos(502), 0);
    // A local-only station takes nothing.
    Modo_Nuvem().Nivel_Estacao = 1;
    EXPECT_EQ(Confirmar_Pedido_App(502).resultado, TResultadoConfirmacaoApp::Sem_Nuvem);
}

TEST_F(PedidosAppTeste, DescricaoDoProdutoEContagemSemItens) {
    db.b().pasta().definir(QStringLiteral("IMPRIMIR_DESCRICAO_PRODUTOS"), QStringLiteral("1"));
    db.executar(QStringLiteral("update produtos set descricao = 'Natural 500ml' where codigo = '20'"));
    db.executar(QStringLiteral("update produtos set descricao = '' where codigo = '10'"));
    nuvem(QStringLiteral("delete from app_pedidos_descricao where cd_pedido = 502"));
    db.executar(QStringLiteral("insert into pedidos (orderid, cd_entrega) values ('modelo', 1)"));
    const QString padraoTotal = local(QStringLiteral("select coalesce(total_itens, -1) from pedidos where orderid='modelo'"));
    ASSERT_EQ(Confirmar_Pedido_App(501).resultado, TResultadoConfirmacaoApp::Importado);
    ASSERT_EQ(Confirmar_Pedido_App(502).resultado, TResultadoConfirmacaoApp::Importado);
    EXPECT_EQ(local(QStringLiteral("select nome from pedidos_descricao where codigo='20'")), QStringLiteral("SUCO DE LARANJA - Natural 500ml"));
    EXPECT_EQ(local(QStringLiteral("select nome from produtos_vendidos where codigo='20'")), QStringLiteral("SUCO DE LARANJA - Natural 500ml"));
    EXPECT_EQ(local(QStringLiteral("select nome from monitor_producao where codigo='20'")), QStringLiteral("SUCO DE LARANJA - Natural 500ml"));
    // An order without items: no item rows and the counts keep the table's default.
    EXPECT_EQ(local(QStringLiteral("select coalesce(total_itens, -1) from pedidos where cd_entrega=") + entrega(502)), padraoTotal);
}

TEST(TextosPedidoApp, ItensDaTelaDeRevisao) {
    BancoAtual db;
    TItemApp pizza;
    pizza.codigo = QStringLiteral("PIZZA");
    pizza.nome = QStringLiteral(" PIZZA GRANDE ");
    pizza.qtd = Currency::fromUnits(2);
    pizza.total = Currency::fromUnits(60);
    pizza.itens_adicionais = {{QStringLiteral("F1"), QStringLiteral("F1"), Currency::fromUnits(1), Currency()},
                              {QStringLiteral("F2"), QStringLiteral("F2"), Currency::fromUnits(1), Currency()},
                              {QStringLiteral("ADICIONAL"), QStringLiteral("X"), Currency::fromUnits(1), Currency::fromUnits(5)}};
    TTextoItemApp t = Texto_Item_App(pizza);
    EXPECT_EQ(t.autoTotal, Currency::fromUnits(70));
    EXPECT_EQ(t.autoDescricao, QStringLiteral("PIZZA GRANDE\r --> (F1) (F2) (+5,00 - X)"));

    TItemApp suco;
    suco.codigo = QStringLiteral("20");
    suco.nome = QStringLiteral("SUCO");
    suco.obs = QStringLiteral(" sem gelo ");
    suco.qtd = Currency::fromUnits(3);
    suco.total = Currency::fromUnits(15);
    suco.itens_adicionais = {{QStringLiteral("801"), QStringLiteral("HORTELÃ"), Currency::fromUnits(2), Currency::fromCents(150)}};
    t = Texto_Item_App(suco);
    EXPECT_EQ(t.autoTotal, Currency::fromUnits(24));
    EXPECT_EQ(t.autoDescricao, QStringLiteral("SUCO\r\nOBS: sem gelo\r --> (2 - HORTELÃ)"));

    // The catalogue's description, looked up by the code written with six digits.
    db.executar(QStringLiteral("insert into produtos (cd_produto, codigo, nome, descricao) values (1, '000020', 'SUCO', 'Natural')"));
    db.b().pasta().definir(QStringLiteral("IMPRIMIR_DESCRICAO_PRODUTOS"), QStringLiteral("1"));
    suco.itens_adicionais.clear();
    suco.obs.clear();
    EXPECT_EQ(Texto_Item_App(suco).autoDescricao, QStringLiteral("SUCO - Natural"));
}

TEST(TextosPedidoApp, DataDoApp) {
    const struct {
        const char *texto;
        QDate data;
    } casos[] = {{"05/03/2026", {2026, 3, 5}}, {" 5/3/2026 19:30:00", {2026, 3, 5}}, {"2026-03-05", {2026, 3, 5}},
                 {"2026-03-05T19:30:00", {2026, 3, 5}}, {"31/02/2026", {}}, {"ontem", {}}, {"", {}}};
    for (const auto &c : casos) EXPECT_EQ(Ler_Data_App(QString::fromUtf8(c.texto)).value_or(QDate()), c.data) << c.texto;
}
