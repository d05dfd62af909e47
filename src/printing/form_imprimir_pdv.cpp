/*
 * Lays out the two counter-sale receipts for 73 mm or 58 mm roll paper and computes the item text
 * they print. The constructor does the whole layout: each report gets a heading block, its item
 * bands and a totals block, and is then bound to its item dataset. The heading and totals helpers
 * serve both reports, with a slot suffix keeping the two sets of names apart. Later, as rows are
 * calculated, the two handlers turn the item columns into autoNome.
 */
#include "printing/form_imprimir_pdv.h"

#include "printing/bandas_recibo.h"
#include "printing/textos_calculados.h"
#include "shell/banco/dm2.h"

namespace {

// The roll page of both layouts: 400 mm long, with the margins of the form and report.
Papel bobina(bool quarenta, double esquerda, double direita) {
    // The layout helpers measure the usable width from the report's paper, so both margins have to
    // be final before the first band is added.
    Papel p = quarenta ? Papel::Bobina73(esquerda) : Papel::Bobina58(esquerda);
    p.margem_direita_mm = direita;
    p.altura_mm = 400;
    return p;
}

// Title, address and date bands; `s` is the slot suffix of the report ("" or "_03").
void montarCabecalho(Relatorio &r, bool quarenta, const QString &s, bool legendaBalcao, const QString &cabecalho) {
    const double w = r.papel.larguraUtilPx();
    // The caption takes 26 px and pushes the rest of the band down by as much. With it the
    // 40-column band is 108 + 26 = 134 px high and the logo runs from 50 to 130.
    const double topo = legendaBalcao ? 26 : 0;
    Banda &t = r.adicionarBanda(TipoBanda::Titulo, QStringLiteral("RLBand_titulo") + s, (quarenta ? 108 : 128) + topo, true);
    if (legendaBalcao)
        t.rotulo(QStringLiteral("RLLabel_balcao"), 0, 0, w, QStringLiteral("PEDIDO BALCÃO"), FonteRelatorio::px(19, true),
                 Alinhamento::Centro);
    t.rotulo(QStringLiteral("lb_numero_pedido") + s, 0, topo, w, QString(), FonteRelatorio::px(13, true));
    t.regua(QStringLiteral("RLDraw_numero") + s, 0, topo + 19, w);
    // The wide paper has room for the trade name beside the logo, from 100 px on. The narrow roll
    // centres the logo and puts the name under it, at 24 + 80 + 4 = 108, which is why its band is
    // 20 px higher.
    if (quarenta) {
        t.imagem(QStringLiteral("img_logo") + s, 0, topo + 24, 95, 80, true);
        t.memo(QStringLiteral("lb_fantasia") + s, 100, topo + 24, w - 100, 16, QString(), FonteRelatorio::px(13, true),
               Alinhamento::Centro);
    } else {
        t.imagem(QStringLiteral("img_logo") + s, (w - 95) / 2, topo + 24, 95, 80, true);
        t.memo(QStringLiteral("lb_fantasia") + s, 0, topo + 108, w, 16, QString(), FonteRelatorio::px(13, true),
               Alinhamento::Centro);
    }
    // An empty suffix means the counter receipt. RLReport2 therefore has neither the rl_senha band
    // nor the lb_senha slot.
    if (s.isEmpty()) {
        // The queue band, shown by the counter routine when queue tickets are on.
        Banda &senha = r.adicionarBanda(TipoBanda::Titulo, QStringLiteral("rl_senha"), 36);
        senha.rotulo(QStringLiteral("lb_senha"), 0, 2, w, QString(), FonteRelatorio::px(quarenta ? 27 : 21, true),
                     Alinhamento::Centro);
        senha.visivel = false;
    }
    Banda &e = r.adicionarBanda(TipoBanda::Titulo, QStringLiteral("RLBand_endereco") + s, 20, true);
    e.memo(QStringLiteral("lb_endereco") + s, 0, 2, w, 16, QString(), FonteRelatorio::px(13), Alinhamento::Centro);
    Banda_Data_Cabecalho(r, QStringLiteral("RLBand_data") + s, w, QStringLiteral("lb_data_hora") + s, quarenta ? 15 : 12,
                         QStringLiteral("RLLabel_cabecalho") + s, cabecalho);
}

// Totals, payment memo, message and Pix QR code.
void montarSumario(Relatorio &r, bool quarenta, const QString &s, const QString &slotQr) {
    const double w = r.papel.larguraUtilPx();
    Banda &b = r.adicionarBanda(TipoBanda::Sumario, QStringLiteral("RLBand_totais") + s, 200, true);
    const double xv = quarenta ? 140 : 98;
    const double wv = w - xv;
    // y is the running position: the three lines start at 4, 21 and 38, the rule falls at 57, the
    // total and the change at 61 and 88, and the payment rule at 115.
    double y = 4;
    const struct {
        const char *legenda, *slot;
    } linhas[] = {{"Sub.Total R$", "lb_sub"}, {"Acréscimo R$", "lb_acrescimo"}, {"Desconto R$", "lb_desconto"}};
    for (const auto &l : linhas) {
        const QString slot = QString::fromLatin1(l.slot) + s;
        // The legend is read as UTF-8 because "Acréscimo" has an accent; the slot names are plain
        // ASCII, so Latin-1 is enough for them.
        b.rotulo(slot + QStringLiteral("_legenda"), 0, y, xv, QString::fromUtf8(l.legenda), FonteRelatorio::px(13));
        b.rotulo(slot, xv, y, wv, QStringLiteral("0,00"), FonteRelatorio::px(13), Alinhamento::Direita);
        y += 17;
    }
    b.regua(QStringLiteral("RLDraw_totais") + s, 0, y + 2, w);
    y += 6;
    const FonteRelatorio legenda = quarenta ? FonteRelatorio::px(19) : FonteRelatorio::px(16, true);
    const FonteRelatorio valor = quarenta ? FonteRelatorio::px(21, true) : FonteRelatorio::px(16, true);
    for (const auto &[texto, slot] : {std::pair{"Valor Total R$", "lb_total"}, std::pair{"Troco R$", "lb_troco"}}) {
        const QString nome = QString::fromLatin1(slot) + s;
        // The larger font needs 20 px more than the legend column. The extra strip lies over the
        // amount's box, which is right-aligned, so a short amount leaves it free.
        b.rotulo(nome + QStringLiteral("_legenda"), 0, y, xv + 20, QString::fromUtf8(texto), legenda);
        b.rotulo(nome, xv, y, wv, QStringLiteral("0,00"), valor, Alinhamento::Direita);
        y += 27;
    }
    b.regua(QStringLiteral("RLDraw_pagamento") + s, 0, y, w);
    b.rotulo(QStringLiteral("RLLabel_forma") + s, 0, y + 4, w, QStringLiteral("Forma de pagamento"), legenda,
             Alinhamento::Centro);
    // One payment per line, as written: not spread across the paper nor wrapped.
    b.memo(QStringLiteral("lb_forma_pagamento") + s, 0, y + 30, w, 16, QString(), FonteRelatorio::px(13)).encolher = true;
    // Replaces the 200 px given at creation by the real end of the content: 115 + 30 + 16 + 4 =
    // 165 px. A line added above must advance y, or the band ends too early.
    b.altura = y + 30 + 16 + 4;
    b.regua(QStringLiteral("RLDraw_fim_pagamento") + s, 0, 0, w, EstiloRegua::Solida, true);

    Banda &m = r.adicionarBanda(TipoBanda::Sumario, QStringLiteral("RLBand_msg") + s, 22, true);
    m.memo(QStringLiteral("lb_msg") + s, 0, 4, w, 16, QString(), FonteRelatorio::px(13), Alinhamento::Justificado);

    // The Pix QR code, hidden (its band shut) until a code is printed.
    Banda &q = r.adicionarBanda(TipoBanda::Sumario, QStringLiteral("RLBand_qrcode") + s, 4);
    // The slot name comes in whole because it does not follow the suffix rule: the order-pad
    // receipt uses img_qrcode_REST, not a name ending in _03.
    q.imagem(slotQr, (w - 130) / 2, 10, 130, 130, true, true).visivel = false;
}

} // namespace

// The initialisers read the parameter, not quarenta_, which is declared last and has no value yet
// while the reports are built. The handlers keep `this` and the reports keep dataset addresses, so
// the object must stay where it was constructed; the deleted copy operations enforce that.
TRelatorioPDV::TRelatorioPDV(bool quarenta)
    : RLReport1(QStringLiteral("Pedido Balcão"), quarenta ? bobina(true, 6, 1) : bobina(false, 4, 3)),
      RLReport2(QStringLiteral("Comanda"), quarenta ? bobina(true, 6, 1) : bobina(false, 3, 3)),
      quarenta_(quarenta) {
    Query_Descricao.calcular = [this](const LinhaDados &l) { return Query_DescricaoCalcFields(l); };
    Qy_Descricao_Comanda.calcular = [this](const LinhaDados &l) { return Qy_Descricao_ComandaCalcFields(l); };
    tb_Parametros.SetSQL(QStringLiteral("select * from parametros"));

    // Counter receipt: the name line grows; quantity, unit price and total go under it.
    Relatorio &b = RLReport1;
    montarCabecalho(b, quarenta, QString(), quarenta, quarenta ? kCabecalhoPdvBalcao40 : kCabecalhoPdvBalcao32);
    const double w1 = b.papel.larguraUtilPx();
    const FonteRelatorio fonte = FonteRelatorio::px(quarenta ? 13 : 12);
    Banda &nome = b.adicionarBanda(TipoBanda::Detalhe, QStringLiteral("RLBand_item"), 20, true);
    nome.campoMemo(QStringLiteral("autoNome"), QStringLiteral("autoNome"), 0, 2, w1, 16, fonte);
    // Under the name, a band of its own, so that a name of several lines pushes it down.
    Banda *valores = &b.adicionarBanda(TipoBanda::Detalhe, QStringLiteral("RLBand_valores"), 22);
    const double yv = 2;
    // Quantity, "x", unit price, "R$" and total.
    const double xs[] = {0, 44, 56, 124};
    const double ws[] = {40, 12, 64, 24};
    // The quantity and unit price boxes also lose 8 px, so the pieces do not run into each other.
    // On 32 columns the quantity ends at 32, "x" starts at 36, the unit price spans 48 to 104 and
    // "R$" starts at 116.
    const double e = quarenta ? 0 : -8;  // the narrow roll shifts the middle pieces left
    valores->campo(QStringLiteral("QUANTIDADE"), QStringLiteral("QUANTIDADE"), xs[0], yv, ws[0] + e, fonte, Alinhamento::Direita,
                   FormatoCampo::NumeroSimples);
    valores->rotulo(QStringLiteral("RLLabel_x"), xs[1] + e, yv, ws[1], QStringLiteral("x"), fonte);
    valores->campo(QStringLiteral("UNITARIO"), QStringLiteral("UNITARIO"), xs[2] + e, yv, ws[2] + e, fonte, Alinhamento::Direita,
                   FormatoCampo::Moeda);
    valores->rotulo(QStringLiteral("RLLabel_rs"), xs[3] + e, yv, ws[3], QStringLiteral("R$"), fonte);
    valores->campo(QStringLiteral("TOTAL"), QStringLiteral("TOTAL"), w1 - 70, yv, 70, fonte, Alinhamento::Direita,
                   FormatoCampo::Moeda);
    valores->regua(QStringLiteral("RLDraw_item"), 0, 0, w1, EstiloRegua::Pontilhada, true);
    montarSumario(b, quarenta, QString(), QStringLiteral("img_qrcode"));
    // The name and value bands have no dataset of their own; their rows come from this main
    // dataset.
    b.definirDadosPrincipais(&Query_Descricao.dados);

    // Order-pad receipt.
    Relatorio &c = RLReport2;
    const QString s = QStringLiteral("_03");
    montarCabecalho(c, quarenta, s, false, quarenta ? kCabecalhoPdvComanda40 : kCabecalhoPdvComanda32);
    const double w2 = c.papel.larguraUtilPx();
    ColunasItem itens;
    itens.fonteTexto = 12;
    itens.xTexto = quarenta ? 37 : 30;
    itens.wTexto = quarenta ? 150 : 112;
    // The total is measured back from the right edge, so it stays flush with the paper whatever
    // the margins are.
    itens.xTotal = quarenta ? w2 - 62 : w2 - 54;
    itens.wTotal = quarenta ? 62 : 54;
    // The null dataset leaves the items to the report's main one, set below to
    // Qy_Descricao_Comanda.
    Banda_Itens(c, QStringLiteral("RLBand_itens_03"), nullptr, w2, itens, QStringLiteral("QUANTIDADE"),
                QStringLiteral("autoNome"), QStringLiteral("TOTAL"));
    montarSumario(c, quarenta, s, QStringLiteral("img_qrcode_REST"));
    c.definirDadosPrincipais(&Qy_Descricao_Comanda.dados);
}

QString TRelatorioPDV::Query_DescricaoCalcFields(const LinhaDados &l) {
    return Texto_Item_Simples(l.texto(QStringLiteral("DESCRICAO")), l.texto(QStringLiteral("OBS")));
}

// Unlike the counter handler, which just joins two columns of the row, this one needs an existing
// DM2: the options and extras are looked up by the row's CD_DESC, in the order-pad tables.
QString TRelatorioPDV::Qy_Descricao_ComandaCalcFields(const LinhaDados &l) {
    return Texto_Item_Com_Opcoes(*DM2, l.texto(QStringLiteral("DESCRICAO")), l.texto(QStringLiteral("OBS")),
                                 l.valor(QStringLiteral("CD_DESC")), TabelaAdicionais::Comanda);
}
