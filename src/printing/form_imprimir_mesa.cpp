#include "printing/form_imprimir_mesa.h"

#include "printing/bandas_recibo.h"
#include "printing/textos_calculados.h"
#include "shell/banco/dm2.h"

namespace {

void montarConta(Relatorio &r, bool quarenta, TRelatorioContaMesa &f) {
    const double w = quarenta ? 265 : 196;

    Banda &t1 = r.adicionarBanda(TipoBanda::Titulo, QStringLiteral("RLBand1"), quarenta ? 108 : 128, true);
    t1.rotulo(QStringLiteral("lb_numero_pedido"), 0, 0, w, QString(), FonteRelatorio::px(13, true));
    t1.regua(QStringLiteral("RLDraw_numero"), 0, 19, w);
    if (quarenta) {
        t1.imagem(QStringLiteral("img_logo"), 0, 24, 95, 80, true);
        t1.memo(QStringLiteral("lb_fantasia"), 100, 24, 165, 16, QString(), FonteRelatorio::px(13, true), Alinhamento::Centro);
    } else {
        t1.imagem(QStringLiteral("img_logo"), 59, 24, 95, 80, true);
        t1.memo(QStringLiteral("lb_fantasia"), 3, 108, 190, 16, QString(), FonteRelatorio::px(13, true), Alinhamento::Centro);
    }

    Banda &t2 = r.adicionarBanda(TipoBanda::Titulo, QStringLiteral("RLBand2"), 20, true);
    t2.memo(QStringLiteral("lb_endereco"), 0, 2, w, 16, QString(), FonteRelatorio::px(13), Alinhamento::Centro);

    Banda_Data_Cabecalho(r, QStringLiteral("RLBand3"), w, QStringLiteral("lb_data_hora"), quarenta ? 15 : 12,
                         QStringLiteral("RLLabel5"), quarenta ? kCabecalhoConta40 : kCabecalhoConta32);

    ColunasItem itens;
    itens.fonteTexto = 12;
    if (quarenta) {
        itens.wTexto = 177;
        itens.xTotal = 192;
        itens.wTotal = 70;
    } else {
        itens.wTexto = 92;
        itens.xTotal = 132;
        itens.wTotal = 60;
    }
    Banda_Itens(r, QStringLiteral("RLSubDetail_Descricao"), &f.Query_Descricao.dados, w, itens, QStringLiteral("QTD"),
                QStringLiteral("autoDescricao"), QStringLiteral("TOTAL"));
    ColunasItem pizzas = itens;
    if (quarenta) pizzas.wTexto = 180;
    Banda &bp = Banda_Itens(r, QStringLiteral("RLSubDetail_Pizza"), &f.Query_Pizza.dados, w, pizzas, QStringLiteral("QTD"),
                            QStringLiteral("autoDescricao"), QStringLiteral("TOTAL"));
    // Slot names are unique per report: the pizza sub-report's fields get their own.
    for (Elemento &e : bp.elementos)
        if (e.tipo != TipoElemento::Regua) e.nome += QStringLiteral("_pizza");

    // Totals: captions at the left, values right-aligned.
    Banda &s = r.adicionarBanda(TipoBanda::Sumario, QStringLiteral("RLBand4"), 200, true);
    const double xv = quarenta ? 150 : 98;
    const double wv = w - xv;
    double y = 4;
    const struct {
        const char *legenda, *slotLegenda, *slotValor;
    } linhas[] = {{"Sub.Total R$", "RLLabel_sub", "lb_sub"},
                  {"Taxa Serviço R$", "RLLabel_taxa", "lb_taxa"},
                  {"Desconto R$", "RLLabel_desconto", "lb_desconto"},
                  {"Acréscimo R$", "RLLabel_acrescimo", "lb_acrescimo"},
                  {"Couvert R$", "lb_couvert", "lb_couvert_valor"},
                  {"Pagamento Parcial R$", "RLLabel_pagto_parcial", "lb_pagto_parcial"}};
    for (const auto &l : linhas) {
        s.rotulo(QString::fromUtf8(l.slotLegenda), 0, y, xv, QString::fromUtf8(l.legenda), FonteRelatorio::px(13));
        s.rotulo(QString::fromUtf8(l.slotValor), xv, y, wv, QStringLiteral("0,00"), FonteRelatorio::px(13), Alinhamento::Direita);
        y += 17;
    }
    s.regua(QStringLiteral("RLDraw_totais"), 0, y + 2, w);
    y += 6;
    const FonteRelatorio legenda = quarenta ? FonteRelatorio::px(19) : FonteRelatorio::px(16, true);
    const FonteRelatorio valor = quarenta ? FonteRelatorio::px(21, true) : FonteRelatorio::px(16, true);
    s.rotulo(QStringLiteral("RLLabel_total"), 0, y, xv + 20, QStringLiteral("Valor Total R$"), legenda);
    s.rotulo(QStringLiteral("lb_total"), xv, y, wv, QStringLiteral("0,00"), valor, Alinhamento::Direita);
    y += 26;
    s.rotulo(QStringLiteral("RLLabel_troco"), 0, y, xv, QStringLiteral("Troco R$"), legenda);
    s.rotulo(QStringLiteral("lb_troco"), xv, y, wv, QStringLiteral("0,00"), valor, Alinhamento::Direita);
    y += 28;
    s.regua(QStringLiteral("RLDraw_pagamento"), 0, y, w);
    s.rotulo(QStringLiteral("lb_forma_pagto"), 0, y + 4, w, QStringLiteral("Forma de pagamento"),
             quarenta ? FonteRelatorio::px(19) : FonteRelatorio::px(16, true), Alinhamento::Centro);
    // One payment per line, as written: not spread across the paper nor wrapped.
    s.memo(QStringLiteral("lb_forma_pagamento"), 0, y + 30, w, 16, QString(), FonteRelatorio::px(13)).encolher = true;
    s.altura = y + 30 + 16 + 4;
    s.regua(QStringLiteral("RLDraw_fim_pagamento"), 0, 0, w, EstiloRegua::Solida, true);

    Banda &m = r.adicionarBanda(TipoBanda::Sumario, QStringLiteral("RLBand5"), 22, true);
    m.memo(QStringLiteral("lb_msg"), 0, 4, w, 16, QString(), FonteRelatorio::px(13), Alinhamento::Justificado);

    // The Pix QR code, hidden (and its band shut) until a code is printed.
    Banda &q = r.adicionarBanda(TipoBanda::Sumario, QStringLiteral("RLBand_qrcode"), 4);
    Elemento &qr = quarenta ? q.imagem(QStringLiteral("img_qrcode"), (w - 130) / 2, 10, 130, 130, true, true)
                            : q.imagem(QStringLiteral("img_qrcode"), (w - 163) / 2, 10, 163, 122, true, true);
    qr.visivel = false;

    r.definirDadosPrincipais(&f.Qy_Principal.dados);
}

} // namespace

TRelatorioContaMesa::TRelatorioContaMesa(bool quarenta)
    : RLReport1(QStringLiteral("Conta"), quarenta ? Papel::Bobina73(3) : Papel::Bobina58(6)), quarenta_(quarenta) {
    Query_Descricao.calcular = [this](const LinhaDados &l) { return Query_DescricaoCalcFields(l); };
    Query_Pizza.calcular = [this](const LinhaDados &l) { return Query_PizzaCalcFields(l); };
    tb_Parametros.SetSQL(QStringLiteral("select * from parametros"));
    montarConta(RLReport1, quarenta, *this);
}

QString TRelatorioContaMesa::Query_DescricaoCalcFields(const LinhaDados &l) {
    return Texto_Item_Com_Opcoes(*DM2, l.texto(QStringLiteral("NOME")), l.texto(QStringLiteral("OBS")),
                                 l.valor(QStringLiteral("CD_DESC")), TabelaAdicionais::Mesas);
}

QString TRelatorioContaMesa::Query_PizzaCalcFields(const LinhaDados &l) {
    return Texto_Pizza(*DM2, l.texto(QStringLiteral("NOME")), l.texto(QStringLiteral("OBS")), l.valor(QStringLiteral("CD_DESC")));
}

Tform_imprimir_MESA::Tform_imprimir_MESA()
    : TRelatorioContaMesa(true),
      RL_Cancelamento(QStringLiteral("Cancelamento"), Papel::Bobina73(3)),
      RLReport_Pizza(QStringLiteral("Pizza"), Papel::Bobina73(3)),
      RL_pizza(QStringLiteral("Senha"), Papel::Bobina73(3)),
      Rpt_Comanda_Interna(QStringLiteral("Comanda"), Papel::Bobina73(3)) {
    const double w = 265;
    ColunasItem ticket;  // 3/38, 37/236, no money

    // Cancellation ticket.
    Relatorio &c = RL_Cancelamento;
    Banda &c1 = Banda_Titulo_Ticket(c, w, QStringLiteral("lb_impressao_C"), QStringLiteral("LB_titulo_C"), 29);
    c1.elementos.front().definirTexto(QStringLiteral("Impressão: Cancelamento"));
    Banda_Regua_Linha(c, w, QStringLiteral("lb_garcom_C"));
    Banda_Data_Cabecalho(c, QStringLiteral("RLBand_data_C"), w, QStringLiteral("lb_data_hora_C"), 15,
                         QStringLiteral("lb_titulo1"), kCabecalhoTicket40);
    Banda_Itens(c, QStringLiteral("RLBand_itens_C"), &qy_Cancelamento.dados, w, ticket, QStringLiteral("QUANT"),
                QStringLiteral("NOME"));
    Banda &cs = c.adicionarBanda(TipoBanda::Sumario, QStringLiteral("RLBand_motivo_C"), 42, true);
    cs.rotulo(QStringLiteral("lb_titulo2"), 0, 4, w, QStringLiteral("Motivo cancelamento"), FonteRelatorio::px(15, true),
              Alinhamento::Centro);
    cs.memo(QStringLiteral("memo_motivo"), 0, 24, w, 16, QString(), FonteRelatorio::px(13), Alinhamento::Justificado);
    c.definirDadosPrincipais(&qy_Cancelamento.dados);

    // Pizza ticket of tables.
    Relatorio &p = RLReport_Pizza;
    Query_Comanda_Pizza.calcular = [this](const LinhaDados &l) { return Query_Comanda_PizzaCalcFields(l); };
    Banda_Titulo_Ticket(p, w, QStringLiteral("lb_impressao_pizza"), QStringLiteral("LB_titulo_pizza"), 29);
    Banda_Regua_Linha(p, w, QStringLiteral("lb_numero_entrega_pizza"), Alinhamento::Centro);
    Banda_Data_Cabecalho(p, QStringLiteral("RLBand_data_pizza"), w, QStringLiteral("lb_data_hora_pizza"), 15,
                         QStringLiteral("RLLabel_cabecalho_pizza"), kCabecalhoTicket40);
    Banda_Itens(p, QStringLiteral("RLBand_itens_pizza"), &Query_Comanda_Pizza.dados, w, ticket, QStringLiteral("QTD"),
                QStringLiteral("autoDescricao"));
    p.definirDadosPrincipais(&Query_Comanda_Pizza.dados);

    // Counter queue ticket: margins of 3 mm on both sides.
    Relatorio &q = RL_pizza;
    q.papel.margem_direita_mm = 3;
    const double wq = q.papel.larguraUtilPx();
    Qy_Parametros.SetSQL(QStringLiteral("select * from parametros"));
    Banda &q1 = q.adicionarBanda(TipoBanda::Titulo, QStringLiteral("RLBand_balcao1"), 36);
    q1.rotulo(QStringLiteral("RLLabel_balcao"), 0, 0, wq, QStringLiteral("PEDIDO BALCÃO"), FonteRelatorio::px(29, true),
              Alinhamento::Centro);
    Banda &q2 = q.adicionarBanda(TipoBanda::Titulo, QStringLiteral("RLBand_balcao2"), 24);
    q2.regua(QStringLiteral("RLDraw_balcao"), 0, 1, wq);
    q2.rotulo(QStringLiteral("RLLabel_aguarde"), 0, 5, wq, QStringLiteral("######AGUARDE PELO NUMERO######"),
              FonteRelatorio::px(13, true), Alinhamento::Centro);
    Banda &q3 = q.adicionarBanda(TipoBanda::Detalhe, QStringLiteral("RLBand_senha"), 70);
    q3.regua(QStringLiteral("RLDraw_senha1"), 0, 1, wq);
    q3.rotulo(QStringLiteral("lb_pizza_data_hora"), 0, 4, wq, QString(), FonteRelatorio::px(15, true), Alinhamento::Centro);
    q3.regua(QStringLiteral("RLDraw_senha2"), 0, 24, wq);
    q3.rotulo(QStringLiteral("lb_senha"), 0, 28, wq, QString(), FonteRelatorio::px(27, true), Alinhamento::Centro);
    q3.regua(QStringLiteral("RLDraw_senha3"), 0, 66, wq);
    q.adicionarBanda(TipoBanda::Detalhe, QStringLiteral("RLBand_corte"), 37);
    q.definirDadosPrincipais(&Qy_Parametros.dados);

    // Counter-sale kitchen ticket.
    Relatorio &k = Rpt_Comanda_Interna;
    Query_Comanda.calcular = [this](const LinhaDados &l) { return Query_ComandaCalcFields(l); };
    Banda_Titulo_Ticket(k, w, QStringLiteral("lb_impressao"), QStringLiteral("LB_titulo"), 24, QStringLiteral("lb_senha_02"), 24);
    Banda_Regua_Linha(k, w, QStringLiteral("lb_numero_entrega_02"));
    Banda_Data_Cabecalho(k, QStringLiteral("RLBand_data"), w, QStringLiteral("lb_data_hora_02"), 15,
                         QStringLiteral("RLLabel_cabecalho"), kCabecalhoTicket40);
    Banda_Itens(k, QStringLiteral("RLBand_itens"), &Query_Comanda.dados, w, ticket, QStringLiteral("QTD"),
                QStringLiteral("autoNome"));
    Banda_Cliente(k, QStringLiteral("RLBand_cliente"), w, QStringLiteral("lb_cliente_comanda1"),
                  QStringLiteral("Dados do Cliente:"), QStringLiteral("lb_cliente_comanda"));
    k.definirDadosPrincipais(&Query_Comanda.dados);
}

QString Tform_imprimir_MESA::Query_ComandaCalcFields(const LinhaDados &l) {
    return Texto_Item_Simples(l.texto(QStringLiteral("NOME")), l.texto(QStringLiteral("OBS")), QStringLiteral(" Obs: "));
}

QString Tform_imprimir_MESA::Query_Comanda_PizzaCalcFields(const LinhaDados &l) {
    // Every row writes the waiter line again: the ticket shows the last row's waiter.
    RLReport_Pizza.elemento(QStringLiteral("lb_numero_entrega_pizza"))
        .definirTexto(Linha_Garcom(l.texto(QStringLiteral("GARCOM"))));
    return Texto_Pizza(*DM2, l.texto(QStringLiteral("NOME")), l.texto(QStringLiteral("COMPLEMENTO")),
                       l.valor(QStringLiteral("CD_DESC")));
}

Tform_imprimir_MESA_32::Tform_imprimir_MESA_32()
    : TRelatorioContaMesa(false), Rpt_Comanda_Interna(QStringLiteral("Comanda"), Papel::Bobina58(1)) {
    Relatorio &k = Rpt_Comanda_Interna;
    const double w = k.papel.larguraUtilPx();
    Query_Comanda.calcular = [this](const LinhaDados &l) { return Query_ComandaCalcFields(l); };
    Banda_Titulo_Ticket(k, w, QStringLiteral("lb_impressao"), QStringLiteral("lb_modulo"), 24, QStringLiteral("lb_senha_02"), 21);
    Banda_Regua_Linha(k, w, QStringLiteral("lb_numero_entrega_02"));
    Banda_Data_Cabecalho(k, QStringLiteral("RLBand_data"), w, QStringLiteral("lb_data_hora_02"), 11,
                         QStringLiteral("RLLabel_cabecalho"), kCabecalhoTicket32);
    ColunasItem ticket;
    ticket.xQtd = 23;
    ticket.xTexto = 58;
    ticket.wTexto = 141;
    Banda_Itens(k, QStringLiteral("RLBand_itens"), &Query_Comanda.dados, w, ticket, QStringLiteral("QTD"),
                QStringLiteral("autoNome"));
    Banda_Cliente(k, QStringLiteral("RLBand_cliente"), w, QStringLiteral("lb_cliente"), QStringLiteral("Dados do Cliente:"),
                  QStringLiteral("lb_cliente_comanda"));
    // The heading never prints on this width: only the memo does.
    k.elemento(QStringLiteral("lb_cliente")).visivel = false;
    k.definirDadosPrincipais(&Query_Comanda.dados);
}

QString Tform_imprimir_MESA_32::Query_ComandaCalcFields(const LinhaDados &l) {
    return Texto_Item_Com_Opcoes(*DM2, l.texto(QStringLiteral("NOME")), l.texto(QStringLiteral("OBS")),
                                 l.valor(QStringLiteral("CD_DESC")), TabelaAdicionais::Mesas);
}
