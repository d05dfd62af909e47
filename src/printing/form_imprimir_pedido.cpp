/*
 * Lays out the delivery receipt, the app-order receipt and the delivery kitchen ticket for either
 * roll width, and computes the item texts they print. One builder makes both receipts, driven by a
 * table of slot names whose suffix also selects the app variant. The constructor attaches the row
 * handlers and binds the bands to their default datasets; DS_Descricao and DS_Comanda can then
 * point the bands at another query before printing. The app items are the exception: their
 * calculated columns exist only after Calcular_Descricao_My has run on their dataset.
 */
#include "printing/form_imprimir_pedido.h"

#include "shell/comum/catalogo_ini.h"
#include "printing/bandas_recibo.h"
#include "shell/banco/dm2.h"
#include "shell/comum/ini_file.h"
#include "shell/comum/pasta_programa.h"

namespace {

// Slot names of one receipt: the customer receipt's, or the app receipt's with their suffix.
struct NomesRecibo {
    // Both name tables below fill these members by position, so a member added or moved here must
    // be added or moved in both of them.
    QString numeroEntrega, tipoEntrega, fantasia, logo, numeroPedido, dataHora, cabecalho, endereco, cliente;
    QString sub, txEntrega, acrescimo, desconto, total, troco, formaPagamento, msg;
    // Appended to the band and rule names. Empty on the customer receipt; montarRecibo takes any
    // other value as the sign of the app layout.
    QString sufixo;
};

const NomesRecibo kRecibo{QStringLiteral("lb_numero_entrega"), QStringLiteral("lb_tipo_entrega"), QStringLiteral("lb_fantasia"),
                          QStringLiteral("img_logo"), QStringLiteral("lb_numero_pedido"), QStringLiteral("lb_data_hora"),
                          QStringLiteral("RLLabel5"), QStringLiteral("lb_endereco"), QStringLiteral("lb_cliente"),
                          QStringLiteral("lb_sub"), QStringLiteral("lb_tx_entrega"), QStringLiteral("lb_acrescimo"),
                          QStringLiteral("lb_desconto"), QStringLiteral("lb_total"), QStringLiteral("lb_troco"),
                          QStringLiteral("lb_forma_pagamento"), QStringLiteral("lb_msg"), QString()};

// The table is needed because several names do not follow the suffix: img_logo2, lb_n_pedido_app
// and RLLabel28 could not be derived from the customer receipt's names.
const NomesRecibo kReciboApp{QStringLiteral("lb_numero_entrega_app"), QStringLiteral("lb_tipo_entrega_app"),
                             QStringLiteral("lb_fantasia_app"), QStringLiteral("img_logo2"), QStringLiteral("lb_n_pedido_app"),
                             QStringLiteral("lb_data_hora_app"), QStringLiteral("RLLabel28"), QStringLiteral("lb_endereco_app"),
                             QStringLiteral("lb_cliente_app"), QStringLiteral("lb_sub_app"), QStringLiteral("lb_tx_entrega_app"),
                             QStringLiteral("lb_acrescimo_app"), QStringLiteral("lb_desconto_app"), QStringLiteral("lb_total_app"),
                             QStringLiteral("lb_troco_app"), QStringLiteral("lb_forma_pagamento_app"),
                             QStringLiteral("lb_msg_app"), QStringLiteral("_app")};

// The total column has fixed positions, not measured from the paper's width: 192 to 262 px on 40
// columns and 144 to 204 px on 32. A change of margins does not move it.
ColunasItem colunasRecibo(bool quarenta) {
    ColunasItem c;
    c.fonteTexto = 12;
    if (quarenta) {
        c.wTexto = 177;
        c.xTotal = 192;
        c.wTotal = 70;
    } else {
        c.wTexto = 104;
        c.xTotal = 144;
        c.wTotal = 60;
    }
    return c;
}

// `principal` supplies the order row, while `itens` and `pizzas` feed bands of their own under it.
// A null `pizzas` leaves the pizza band out, and without `comQr` the report has no img_qrcode
// slot.
void montarRecibo(Relatorio &r, bool quarenta, const NomesRecibo &n, const ConjuntoDados *principal,
                  const ConjuntoDados *itens, const QString &colQtd, const ConjuntoDados *pizzas, bool comQr) {
    const double w = r.papel.larguraUtilPx();
    const QString s = n.sufixo;
    const bool app = !s.isEmpty();

    // Header: the number and type line, (40 columns) the delivery date line and the order
    // number with the delivery fee, a rule, then the logo with the trade name.
    Banda &t1 = r.adicionarBanda(TipoBanda::Titulo, QStringLiteral("RLBand_cabecalho") + s, quarenta ? 150 : 150, true);
    // y runs down the band and ends as its height. The 40-column customer receipt goes 18, 38, 58,
    // 63, 145; the app one skips the two middle lines and ends at 105; the 32-column one ends at
    // 140.
    double y = 0;
    if (quarenta) {
        // The two boxes overlap between 45% and 55% of the width. One is left-aligned and the
        // other right-aligned, so the texts meet only when they are long.
        t1.rotulo(n.numeroEntrega, 0, y, w * 0.55, QString(), FonteRelatorio::px(13, true));
        t1.rotulo(n.tipoEntrega, w * 0.45, y, w * 0.55, QString(), FonteRelatorio::px(12), Alinhamento::Direita);
        y += 18;
        // lb_data_deli and lb_taxa_deli are created only here, so neither the app receipt nor the
        // 32-column one has these slots.
        if (!app) {
            t1.rotulo(QStringLiteral("lb_data_deli"), 0, y, w, QString(), FonteRelatorio::px(15, true), Alinhamento::Centro);
            y += 20;
            t1.rotulo(n.numeroPedido, 0, y, w / 2, QString(), FonteRelatorio::px(15, true).comSublinhado());
            t1.rotulo(QStringLiteral("lb_taxa_deli"), w / 2, y, w / 2, QString(), FonteRelatorio::px(15, true),
                      Alinhamento::Direita);
            y += 20;
        }
        t1.regua(QStringLiteral("RLDraw_cabecalho") + s, 0, y + 1, w);
        y += 5;
        t1.imagem(n.logo, 0, y, 95, 80, true);
        t1.memo(n.fantasia, 100, y, w - 100, 16, QString(), FonteRelatorio::px(13, true), Alinhamento::Centro);
        // With no line of its own, the app's order number goes under the trade name, 62 px down,
        // still within the 80 px of the logo.
        if (app)
            t1.rotulo(n.numeroPedido, 100, y + 62, w - 100, QString(), FonteRelatorio::px(15, true), Alinhamento::Direita);
        y += 82;
    } else {
        t1.rotulo(n.numeroEntrega, 0, y, w * 0.6, QString(), FonteRelatorio::px(13, true));
        t1.rotulo(n.numeroPedido, w * 0.6, y, w * 0.4, QString(), FonteRelatorio::px(15, true).comSublinhado(),
                  Alinhamento::Direita);
        y += 19;
        t1.rotulo(n.tipoEntrega, 0, y, w, QString(), FonteRelatorio::px(11));
        y += 16;
        t1.regua(QStringLiteral("RLDraw_cabecalho") + s, 0, y + 1, w);
        y += 5;
        t1.imagem(n.logo, (w - 95) / 2, y, 95, 80, true);
        y += 82;
        t1.memo(n.fantasia, 0, y, w, 16, QString(), FonteRelatorio::px(13, true), Alinhamento::Centro);
        y += 18;
    }
    // The height given at creation is provisional; the content decides it.
    t1.altura = y;

    Banda &t4 = r.adicionarBanda(TipoBanda::Titulo, QStringLiteral("RLBand_endereco") + s, 20, true);
    t4.memo(n.endereco, 0, 2, w, 16, QString(), FonteRelatorio::px(13), Alinhamento::Centro);

    // The customer goes before the items on the 40-column receipt, after the totals otherwise.
    const auto bandaCliente = [&](TipoBanda tipo, const QString &titulo, FonteRelatorio fonteTitulo, FonteRelatorio fonteMemo) {
        // The memo's offset follows the heading's font: a 19 px heading puts it at 8 + 22.8 =
        // 30.8, a 15 px one at 26. The rule on top is drawn only when the band belongs to the
        // heading.
        Banda &c = r.adicionarBanda(tipo, QStringLiteral("RLBand_cliente") + s, 46, true);
        if (tipo == TipoBanda::Titulo) c.regua(QStringLiteral("RLDraw_cliente") + s, 0, 1, w);
        c.rotulo(QStringLiteral("RLLabel_cliente") + s, 0, 4, w, titulo, fonteTitulo, Alinhamento::Centro);
        c.memo(n.cliente, 0, 8 + fonteTitulo.tamanho_px * 1.2, w, 16, QString(), fonteMemo, Alinhamento::Justificado);
    };
    // This condition is the exact opposite of the one after the totals, so the customer slot is
    // created once per receipt, never twice and never left out.
    if (quarenta && !app)
        bandaCliente(TipoBanda::Titulo, QStringLiteral("* * * Dados do Cliente * * *"), FonteRelatorio::px(19),
                     FonteRelatorio::px(13, true));

    Banda &col = Banda_Data_Cabecalho(r, QStringLiteral("RLBand_data") + s, w, n.dataHora, quarenta ? 13 : 11, n.cabecalho,
                                      quarenta ? kCabecalhoMoeda40 : QStringLiteral("Qtd  Item           Total R$"));
    // A further rule closes the column headings at 45 px, and the band is set to 48 px to hold it.
    col.regua(QStringLiteral("RLBand_data_regua3") + s, 0, 45, w);
    col.altura = 48;

    const ColunasItem c = colunasRecibo(quarenta);
    Banda &bi = Banda_Itens(r, QStringLiteral("RLSubDetail_Descricao") + s, itens, w, c, colQtd, QStringLiteral("autoDescricao"),
                            QStringLiteral("autoTotal"));
    // Gives the app receipt's fields their suffix; with an empty suffix nothing changes. Just the
    // element's name is altered, and the rules keep theirs.
    for (Elemento &e : bi.elementos)
        if (e.tipo != TipoElemento::Regua) e.nome += s;
    if (pizzas) {
        // Pizza rows use TOTAL directly, since no autoTotal is added to Query_Pizza in the
        // constructor.
        Banda &bp = Banda_Itens(r, QStringLiteral("RLSubDetail_Pizza") + s, pizzas, w, c, QStringLiteral("QUANTIDADE"),
                                QStringLiteral("autoDescricao"), QStringLiteral("TOTAL"));
        // Both item bands are built with an autoDescricao element. The _pizza mark keeps the names
        // distinct within the report.
        for (Elemento &e : bp.elementos)
            if (e.tipo != TipoElemento::Regua) e.nome += QStringLiteral("_pizza") + s;
    }

    Banda &t = r.adicionarBanda(TipoBanda::Sumario, QStringLiteral("RLBand_totais") + s, 200, true);
    const double xv = quarenta ? 150 : 110;
    const double wv = w - xv;
    // Four lines of 17 px take y from 4 to 72. The rule falls at 74, the total at 78, the change
    // at 104 and the payment rule at 132.
    y = 4;
    const struct {
        const char *legenda;
        const QString *slot;
    } linhas[] = {{"Sub.Total R$", &n.sub}, {"Tx. Entrega R$", &n.txEntrega}, {"Desconto R$", &n.desconto},
                  {"Acréscimo R$", &n.acrescimo}};
    for (const auto &l : linhas) {
        // The legend's name is the full slot name plus _legenda, so on the app receipt the suffix
        // comes before it: lb_sub_app_legenda.
        t.rotulo(*l.slot + QStringLiteral("_legenda"), 0, y, xv, QString::fromUtf8(l.legenda), FonteRelatorio::px(13));
        t.rotulo(*l.slot, xv, y, wv, QStringLiteral("0,00"), FonteRelatorio::px(13, true), Alinhamento::Direita);
        y += 17;
    }
    t.regua(QStringLiteral("RLDraw_totais") + s, 0, y + 2, w);
    y += 6;
    const FonteRelatorio legenda = quarenta ? FonteRelatorio::px(19) : FonteRelatorio::px(13, true);
    const FonteRelatorio valor = quarenta ? FonteRelatorio::px(21, true) : FonteRelatorio::px(19, true);
    t.rotulo(n.total + QStringLiteral("_legenda"), 0, y, xv + 20, QStringLiteral("Valor Total R$"), legenda);
    t.rotulo(n.total, xv, y, wv, QStringLiteral("0,00"), valor, Alinhamento::Direita);
    y += 26;
    t.rotulo(n.troco + QStringLiteral("_legenda"), 0, y, xv, QStringLiteral("Troco R$"), legenda);
    t.rotulo(n.troco, xv, y, wv, QStringLiteral("0,00"), valor, Alinhamento::Direita);
    y += 28;
    t.regua(QStringLiteral("RLDraw_pagamento") + s, 0, y, w);
    t.rotulo(QStringLiteral("lb_forma_pagto") + s, 0, y + 4, w, QStringLiteral("Forma de pagamento"),
             quarenta ? FonteRelatorio::px(19) : FonteRelatorio::px(15, true), Alinhamento::Centro);
    // One payment per line, as written: not spread across the paper nor wrapped.
    t.memo(n.formaPagamento, 0, y + 30, w, 16, QString(), FonteRelatorio::px(quarenta ? 13 : 12)).encolher = true;
    // The real height replaces the provisional 200 px: 132 + 30 + 16 + 4 = 182 px.
    t.altura = y + 30 + 16 + 4;
    t.regua(QStringLiteral("RLDraw_fim_pagamento") + s, 0, 0, w, EstiloRegua::Solida, true);

    // The heading is larger on the app receipt at either width; the 32-column customer receipt
    // uses a smaller bold one.
    if (!quarenta || app)
        bandaCliente(TipoBanda::Sumario, QStringLiteral("Dados do Cliente:"),
                     app ? FonteRelatorio::px(19) : FonteRelatorio::px(15, true), FonteRelatorio::px(13));

    // The Pix code: in the message band at 40 columns, in a band of its own before the message
    // at 32.
    const auto bandaQr = [&](double lado) {
        // The band is only 4 px high because the image starts hidden. The slot name carries no
        // suffix, which is enough as long as a single report asks for the code.
        Banda &q = r.adicionarBanda(TipoBanda::Sumario, QStringLiteral("RLBand_qrcode") + s, 4);
        q.imagem(QStringLiteral("img_qrcode"), (w - lado) / 2, 0, lado, lado, true, true).visivel = false;
    };
    // The order of these calls sets the place of the code: on 32 columns its band is added before
    // the message band, on 40 columns after it.
    if (comQr && !quarenta) bandaQr(120);
    Banda &m = r.adicionarBanda(TipoBanda::Sumario, QStringLiteral("RLBand4") + s, 22, true);
    m.memo(n.msg, 0, 4, w, 16, QString(), FonteRelatorio::px(13), Alinhamento::Justificado);
    if (comQr && quarenta) bandaQr(150);
    r.definirDadosPrincipais(principal);
}

// Reads the settings file on each call, and the handlers call it while calculating rows, so a
// change takes effect without rebuilding the form. Any value other than exactly "1" counts as off.
bool descricaoProdutosLigada() {
    TIniFile ini(Arquivo_Ini_Configuracoes());
    return Ler_Ini(ini, kIni_IMPRIMIR_DESCRICAO_PRODUTOS) == QLatin1String("1");
}

} // namespace

// The handlers capture `this`, and the bands hold the addresses of the member datasets, so the
// object must not be moved or copied once built. Query_Descricao_My gets no handler here; see
// Calcular_Descricao_My.
Tform_imprimir_pedido::Tform_imprimir_pedido(bool quarenta)
    : Query_Descricao(QStringLiteral("autoDescricao"), quarenta ? 550 : 500),
      Query_Pizza(QStringLiteral("autoDescricao"), quarenta ? 550 : 500),
      RLReport1(QStringLiteral("Pedido"), quarenta ? Papel::Bobina73(3) : Papel::Bobina58(1)),
      RLReport_App(QStringLiteral("Pedido"), quarenta ? Papel::Bobina73(3) : Papel::Bobina58(1)),
      Query_Comanda(QStringLiteral("autoDescricao"), quarenta ? 500 : 550),
      Rpt_Comanda_Interna(QStringLiteral("Comanda"), quarenta ? Papel::Bobina73(3) : Papel::Bobina58(1)), quarenta_(quarenta) {
    // Copies TOTAL under the name autoTotal. Both receipts share one item band layout bound to
    // autoTotal, and for app items that column is a sum, so the ordinary queries must offer the
    // same name.
    const auto total = [](const LinhaDados &l) { return l.valor(QStringLiteral("TOTAL")); };
    Query_Descricao.calcular = [this](const LinhaDados &l) { return Query_DescricaoCalcFields(l); };
    Query_Descricao.adicionarCalculado(QStringLiteral("autoTotal"), total);
    Query_Descricao_Agrupado.calcular = [this](const LinhaDados &l) { return Query_Descricao_AgrupadoCalcFields(l); };
    Query_Descricao_Agrupado.adicionarCalculado(QStringLiteral("autoTotal"), total);
    Query_Pizza.calcular = [this](const LinhaDados &l) { return Query_PizzaCalcFields(l); };
    Query_Comanda.calcular = [this](const LinhaDados &l) { return Query_ComandaCalcFields(l); };
    Query_Comanda_Agrupado.calcular = [this](const LinhaDados &l) { return Query_Comanda_AgrupadoCalcFields(l); };
    tb_Parametros.SetSQL(QStringLiteral("select * from parametros"));

    montarRecibo(RLReport1, quarenta, kRecibo, &Qy_Principal.dados, &Query_Descricao.dados, QStringLiteral("QTD"),
                 &Query_Pizza.dados, true);
    // The app receipt shares the order row but has its own items, with the quantity in a column
    // named qtd, no pizza band and no Pix code.
    montarRecibo(RLReport_App, quarenta, kReciboApp, &Qy_Principal.dados, &Query_Descricao_My.dados, QStringLiteral("qtd"),
                 nullptr, false);

    // Kitchen ticket: the sector, the order, the date with the heading, the items (no prices),
    // then the customer.
    Relatorio &k = Rpt_Comanda_Interna;
    const double w = k.papel.larguraUtilPx();
    // The delivery tickets keep the design's module word; the table pizza ticket writes its line.
    Banda_Titulo_Ticket(k, w, QStringLiteral("lb_impressao"), QStringLiteral("lb_modulo"), 29)
        .elementos.back()
        .definirTexto(QStringLiteral("Delivery"));
    // On the narrow roll the marketplace number has a line of its own.
    const double yPedido = quarenta ? 4 : 22;
    // The extra line makes the narrow band 18 px higher, 62 instead of 44. The type line follows
    // 20 px under the order number: at 24 on 40 columns, at 42 on 32.
    Banda &k2 = k.adicionarBanda(TipoBanda::Titulo, QStringLiteral("RLBand_pedido_02"), quarenta ? 44 : 62);
    k2.regua(QStringLiteral("RLDraw_pedido_02"), 0, 1, w);
    k2.rotulo(QStringLiteral("lb_numero_entrega_02"), 0, 4, quarenta ? w * 0.55 : w, QString(), FonteRelatorio::px(13, true));
    k2.rotulo(QStringLiteral("lb_numero_pedido_02"), quarenta ? w * 0.45 : 0, yPedido, quarenta ? w * 0.55 : w, QString(),
              FonteRelatorio::px(15, true).comSublinhado(), Alinhamento::Direita);
    k2.rotulo(QStringLiteral("lb_tipo_entrega_02"), 0, yPedido + 20, w, QString(), FonteRelatorio::px(12));
    Banda_Data_Cabecalho(k, QStringLiteral("RLBand_data_02"), w, QStringLiteral("lb_data_hora_02"), quarenta ? 15 : 11,
                         QStringLiteral("RLLabel_cabecalho_02"), quarenta ? kCabecalhoTicket40 : kCabecalhoTicket32);
    ColunasItem c;
    // With no total column, the text takes the whole width after the 37 px kept for the quantity,
    // less 2 px at the right edge.
    c.wTexto = w - 37 - 2;
    Banda_Itens(k, QStringLiteral("RLBand_itens_02"), &Query_Comanda.dados, w, c, QStringLiteral("QUANTIDADE"),
                QStringLiteral("autoDescricao"));
    // The heading's slot has a different name on each width, so code that changes it has to know
    // which form it holds.
    Banda_Cliente(k, QStringLiteral("RLBand_cliente_02"), w, quarenta ? QStringLiteral("lb_cliente_comanda1") : QStringLiteral("RLLabel1"),
                  quarenta ? QStringLiteral("Dados do Cliente:") : QStringLiteral("Dados do Cliente"),
                  QStringLiteral("lb_cliente_comanda"));
    k.definirDadosPrincipais(&Query_Comanda.dados);
}

// Switches only the item band; the order row still comes from Qy_Principal. The query must offer
// QTD, autoDescricao and autoTotal, as Query_Descricao does, and must live until the report has
// printed, since its address is kept.
void Tform_imprimir_pedido::DS_Descricao(ConsultaRelatorio &consulta) {
    RLReport1.banda(QStringLiteral("RLSubDetail_Descricao")).dados = &consulta.dados;
}

// On the ticket the items are also the main dataset, so both references are changed together. With
// one of them left behind, the band and the report would follow different queries. The new query
// needs QUANTIDADE and autoDescricao.
void Tform_imprimir_pedido::DS_Comanda(ConsultaRelatorio &consulta) {
    Rpt_Comanda_Interna.banda(QStringLiteral("RLBand_itens_02")).dados = &consulta.dados;
    Rpt_Comanda_Interna.definirDadosPrincipais(&consulta.dados);
}

// Adds the calculated columns to the app items and sets the handler that fills them. The columns
// come first because the handler writes to both. Each is added only when absent, so a repeated
// call does not duplicate them; autoDescricao is also added when it is there with a calculated
// size of zero.
void Tform_imprimir_pedido::Calcular_Descricao_My() {
    ConjuntoDados &d = Query_Descricao_My.dados;
    if (d.indice(QStringLiteral("autoDescricao")) < 0 || d.tamanhoCalculado(d.indice(QStringLiteral("autoDescricao"))) == 0)
        d.adicionarCalculado(QStringLiteral("autoDescricao"), 550);
    if (d.indice(QStringLiteral("autoTotal")) < 0) d.adicionarCalculado(QStringLiteral("autoTotal"), 0);
    d.aoCalcular([this](LinhaDados &l) {
        l.definir(QStringLiteral("autoDescricao"), Query_Descricao_MyCalcFields(l));
        // The printed total is the item plus its extras: "20.00" and "3.50" give 23.50. A value
        // that cannot be parsed counts as zero, so an item without extras keeps its own total.
        const Currency total = Currency::parseSql(l.texto(QStringLiteral("total")).trimmed().toStdString()).value_or(Currency()) +
                               Currency::parseSql(l.texto(QStringLiteral("adicionais")).trimmed().toStdString()).value_or(Currency());
        l.definir(QStringLiteral("autoTotal"), total.toSqlQ());
    });
}

QString Tform_imprimir_pedido::Query_ComandaCalcFields(const LinhaDados &l) {
    // The 32-column ticket adds the product's description only while the delivery screen asks.
    const bool descricao = !quarenta_ && descricaoProdutosTela && descricaoProdutosLigada();
    const QString codigo = l.texto(QStringLiteral("CODIGO"));
    return Texto_Comanda_Entrega(*DM2, l.texto(QStringLiteral("NOME")), descricao ? Descricao_Produto(*DM2, codigo) : QString(),
                                 l.texto(QStringLiteral("COMPLEMENTO")), codigo, l.valor(QStringLiteral("CD_DESC")),
                                 quarenta_ ? QStringLiteral("Obs: ") : QStringLiteral("--> OBS: "));
}

// Uses nothing but the name and the note. No CD_DESC is read, so grouped rows print no options or
// extras and cost no further lookup.
QString Tform_imprimir_pedido::Query_Comanda_AgrupadoCalcFields(const LinhaDados &l) {
    return Texto_Item_Simples(l.texto(QStringLiteral("NOME")), l.texto(QStringLiteral("COMPLEMENTO")));
}

// Here the product's description depends on impressaoConfirmacaoIfood and the setting, not on the
// delivery screen's flag used by the kitchen ticket. The width only chooses the text routine; both
// get the same columns.
QString Tform_imprimir_pedido::Query_DescricaoCalcFields(const LinhaDados &l) {
    const bool descricao = impressaoConfirmacaoIfood && descricaoProdutosLigada();
    if (!quarenta_)
        return Texto_Descricao_Entrega_32(*DM2, l.texto(QStringLiteral("NOME")),
                                          descricao ? Descricao_Produto(*DM2, l.texto(QStringLiteral("CODIGO"))) : QString(),
                                          l.texto(QStringLiteral("COMPLEMENTO")), l.valor(QStringLiteral("CD_DESC")));
    return Texto_Descricao_Entrega(*DM2, l.texto(QStringLiteral("NOME")),
                                   descricao ? Descricao_Produto(*DM2, l.texto(QStringLiteral("CODIGO"))) : QString(),
                                   l.texto(QStringLiteral("COMPLEMENTO")), l.valor(QStringLiteral("CD_DESC")));
}

QString Tform_imprimir_pedido::Query_Descricao_AgrupadoCalcFields(const LinhaDados &l) {
    return Texto_Item_Simples(l.texto(QStringLiteral("NOME")), l.texto(QStringLiteral("COMPLEMENTO")));
}

// Flavours and extras are found through the row's CD_DESC. The product's description is never
// added to pizzas, whatever the setting says.
QString Tform_imprimir_pedido::Query_PizzaCalcFields(const LinhaDados &l) {
    return Texto_Pizza_Entrega(*DM2, l.texto(QStringLiteral("NOME")), l.texto(QStringLiteral("COMPLEMENTO")),
                               l.valor(QStringLiteral("CD_DESC")));
}

QString Tform_imprimir_pedido::Query_Descricao_MyCalcFields(const LinhaDados &l) {
    // App items carry the product's own code: it is looked up as it is, not padded to six digits.
    QString descricao;
    if (descricaoProdutosLigada()) {
        // One query per item while the setting is on. The code goes in as a parameter, and a
        // product that is not found leaves the description empty, so the item still prints.
        auto q = DM2->Nova_Consulta();
        q->SetSQL(QStringLiteral("select descricao from produtos where codigo = :codigo"));
        q->ParamByName(QStringLiteral("codigo"), l.texto(QStringLiteral("codigo")).trimmed());
        q->Open();
        if (!q->Eof()) descricao = q->Fields(0).AsString().trimmed();
    }
    // adicionaisApp is supplied from outside and may be unset; the item then prints with an empty
    // list of extras. Otherwise it is called with the row's cd_desc.
    return Texto_Item_App(l.texto(QStringLiteral("nome")), descricao, l.texto(QStringLiteral("obs")),
                          adicionaisApp ? adicionaisApp(l.valor(QStringLiteral("cd_desc"))) : std::vector<AdicionalApp>());
}
