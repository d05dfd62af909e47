#include "printing/form_rpt_delivery.h"
#include "printing/papel_relatorio.h"

#include "shell/banco/leitura.h"

namespace {

constexpr int kTamanhoStatus = 50;
constexpr int kTamanhoCliente = 500;

// The logo with the trade name at its right, the title, and the period between rules.
void cabecalho(Relatorio &r, const QString &s, double w) {
    Banda &logo = r.adicionarBanda(TipoBanda::Titulo, QStringLiteral("RLBand_logo") + s, 84, true);
    logo.imagem(QStringLiteral("img_logo") + s, 0, 2, 95, 80, true);
    logo.memo(QStringLiteral("lb_fantasia") + s, 100, 2, w - 100, 16, QString(), FonteRelatorio::px(13, true),
              Alinhamento::Centro);
    Banda &titulo = r.adicionarBanda(TipoBanda::Titulo, QStringLiteral("RLBand_titulo") + s, 22);
    titulo.rotulo(QStringLiteral("lb_Titulo") + s, 0, 3, w, QStringLiteral("Relatório Pedidos Delivery"),
                  FonteRelatorio::px(13, true), Alinhamento::Centro);
}

void sumarioValor(Banda &b, const QString &slot, const QString &legenda, double y, double w) {
    b.rotulo(slot + QStringLiteral("_legenda"), 0, y, w * 0.65, legenda, FonteRelatorio::px(13));
    b.rotulo(slot, w * 0.55, y, w * 0.45, QStringLiteral("0,00"), FonteRelatorio::px(13, true), Alinhamento::Direita);
}

} // namespace

QString Status_Relatorio_Entrega(const QString &status) {
    return (QStringLiteral("*** ") + status.trimmed().mid(3).trimmed() + QStringLiteral(" ***")).left(kTamanhoStatus);
}

QString Cliente_Relatorio_Entrega(const QString &cliente, const QString &rua, const QString &numero,
                                  const QString &complemento, const QString &cidade, const QString &telefone) {
    const QString sep = QStringLiteral(" - ");
    return (cliente.trimmed() + QLatin1Char('\r') + rua.trimmed() + sep + numero.trimmed() + sep + complemento.trimmed() + sep +
            cidade.trimmed() + sep + telefone.trimmed())
        .left(kTamanhoCliente);
}

Currency Total_Relatorio_Entrega(Currency subtotal, Currency taxaEntrega) { return subtotal + taxaEntrega; }

Tform_rpt_delivery::Tform_rpt_delivery()
    : Qy_Pedidos(QStringLiteral("auto_cliente"), kTamanhoCliente), RLReport1(QStringLiteral("Relatório de Pedidos Delivery"), Papel_Relatorio73(3)),
      RLReport2(QStringLiteral("Pizzas Vendidas (Tamanhos)"), Papel_Relatorio73(3)) {
    Qy_Pedidos.calcular = [this](const LinhaDados &l) { return Qy_PedidosCalcFields(l); };
    Qy_Pedidos.adicionarCalculado(QStringLiteral("auto_status"), [](const LinhaDados &l) {
        return Status_Relatorio_Entrega(l.texto(QStringLiteral("STATUS")));
    });
    Qy_Pedidos.adicionarCalculado(QStringLiteral("auto_tot"), [](const LinhaDados &l) {
        return Total_Relatorio_Entrega(Ler_Moeda(l.valor(QStringLiteral("SUBTOTAL"))),
                                       Ler_Moeda(l.valor(QStringLiteral("TX_ENTREGA"))))
            .toSqlQ();
    });

    // ---- The order listing.
    Relatorio &r = RLReport1;
    const double w = r.papel.larguraUtilPx();
    cabecalho(r, QString(), w);
    Banda &periodo = r.adicionarBanda(TipoBanda::Titulo, QStringLiteral("RLBand_periodo"), 28);
    periodo.regua(QStringLiteral("RLDraw_periodo1"), 0, 1, w);
    periodo.rotulo(QStringLiteral("lb_data"), 0, 5, w, QString(), FonteRelatorio::px(15, true), Alinhamento::Centro);
    periodo.regua(QStringLiteral("RLDraw_periodo2"), 0, 26, w);

    Banda &d = r.adicionarBanda(TipoBanda::Detalhe, QStringLiteral("RLBand_pedido"), 112, true);
    d.dados = &Qy_Pedidos.dados;
    const FonteRelatorio f = FonteRelatorio::px(13);
    const FonteRelatorio fn = FonteRelatorio::px(13, true);
    d.campo(QStringLiteral("auto_status"), QStringLiteral("auto_status"), 0, 3, w, fn, Alinhamento::Centro);
    d.rotulo(QStringLiteral("RLLabel_numero"), 0, 20, 80, QStringLiteral("Nº Entrega:"), f);
    d.campo(QStringLiteral("NUMERO_ENTREGA"), QStringLiteral("NUMERO_ENTREGA"), 84, 20, w * 0.55 - 84, fn);
    d.rotulo(QStringLiteral("RLLabel_data"), w * 0.55, 20, 38, QStringLiteral("Data:"), f);
    d.campo(QStringLiteral("DATA"), QStringLiteral("DATA"), w * 0.55 + 40, 20, w * 0.45 - 40, fn);
    d.rotulo(QStringLiteral("RLLabel_taxa"), 0, 37, w * 0.6, QStringLiteral("Taxa Entrega R$"), f);
    d.campo(QStringLiteral("TX_ENTREGA"), QStringLiteral("TX_ENTREGA"), w * 0.6, 37, w * 0.4, fn, Alinhamento::Direita,
            FormatoCampo::Moeda);
    d.rotulo(QStringLiteral("RLLabel_total"), 0, 54, w * 0.6, QStringLiteral("Total R$"), f);
    d.campo(QStringLiteral("auto_tot"), QStringLiteral("auto_tot"), w * 0.6, 54, w * 0.4, fn, Alinhamento::Direita,
            FormatoCampo::Moeda);
    d.rotulo(QStringLiteral("RLLabel_entregador"), 0, 71, 80, QStringLiteral("Entregador:"), f);
    d.campo(QStringLiteral("ENTREGADOR_NOME"), QStringLiteral("ENTREGADOR_NOME"), 80, 71, w - 80, fn);
    d.campoMemo(QStringLiteral("auto_cliente"), QStringLiteral("auto_cliente"), 0, 88, w, 16, f);
    d.regua(QStringLiteral("RLDraw_pedido"), 0, 0, w, EstiloRegua::Solida, true);

    Banda &t = r.adicionarBanda(TipoBanda::Sumario, QStringLiteral("RLBand_totais"), 60);
    sumarioValor(t, QStringLiteral("lb_tot_entregas"), QStringLiteral("Quantidade de Entregas:"), 4, w);
    sumarioValor(t, QStringLiteral("lb_total_taxa"), QStringLiteral("Total Taxa Entrega R$"), 22, w);
    sumarioValor(t, QStringLiteral("lb_total_geral"), QStringLiteral("Total Geral R$"), 40, w);
    r.definirDadosPrincipais(&Qy_Pedidos.dados);

    // ---- The pizza sizes sold.
    Relatorio &p = RLReport2;
    const QString s = QStringLiteral("_02");
    cabecalho(p, s, w);
    Banda &per = p.adicionarBanda(TipoBanda::Titulo, QStringLiteral("RLBand_periodo_02"), 48);
    per.regua(QStringLiteral("RLDraw_periodo1_02"), 0, 1, w);
    per.rotulo(QStringLiteral("lb_data_02"), 0, 5, w, QString(), FonteRelatorio::px(15, true), Alinhamento::Centro);
    per.regua(QStringLiteral("RLDraw_periodo2_02"), 0, 26, w);
    const struct {
        const char *nome, *legenda;
        double x, largura;
        Alinhamento al;
    } colunas[] = {{"QUANTIDADE", "Qtd:", 0, 32, Alinhamento::Esquerda},
                   {"NOME", "Tamanho:", 34, 98, Alinhamento::Esquerda},
                   {"DATA", "Data:", 134, 72, Alinhamento::Esquerda},
                   {"TOTAL", "Total R$", 206, w - 206, Alinhamento::Direita}};
    Banda &dp = p.adicionarBanda(TipoBanda::Detalhe, QStringLiteral("RLBand_pizza"), 20, true);
    dp.dados = &qy_Pizza_Tamanho.dados;
    for (const auto &c : colunas) {
        const QString nome = QString::fromLatin1(c.nome);
        per.rotulo(QStringLiteral("RLLabel_") + nome, c.x, 30, c.largura, QString::fromUtf8(c.legenda), fn, c.al);
        const FormatoCampo formato = nome == QLatin1String("TOTAL")        ? FormatoCampo::Moeda
                                     : nome == QLatin1String("QUANTIDADE") ? FormatoCampo::NumeroSimples
                                                                           : FormatoCampo::Texto;
        dp.campo(nome, nome, c.x, 2, c.largura, f, c.al, formato);
    }
    dp.regua(QStringLiteral("RLDraw_pizza"), 0, 0, w, EstiloRegua::Pontilhada, true);
    Banda &tp = p.adicionarBanda(TipoBanda::Sumario, QStringLiteral("RLBand_totais_02"), 24);
    tp.regua(QStringLiteral("RLDraw_totais_02"), 0, 1, w);
    sumarioValor(tp, QStringLiteral("lb_total_geral_02"), QStringLiteral("Total Geral R$"), 5, w);
    p.definirDadosPrincipais(&qy_Pizza_Tamanho.dados);
}

QString Tform_rpt_delivery::Qy_PedidosCalcFields(const LinhaDados &l) {
    return Cliente_Relatorio_Entrega(l.texto(QStringLiteral("CLIENTE")), l.texto(QStringLiteral("RUA")),
                                     l.texto(QStringLiteral("NUMERO")), l.texto(QStringLiteral("COMPLEMENTO")),
                                     l.texto(QStringLiteral("CIDADE")), l.texto(QStringLiteral("TELEFONE")));
}
