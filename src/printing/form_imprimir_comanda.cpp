#include "printing/form_imprimir_comanda.h"

#include "printing/bandas_recibo.h"
#include "printing/textos_calculados.h"
#include "shell/banco/dm2.h"

Tform_imprimir_COMANDA::Tform_imprimir_COMANDA(bool quarenta)
    : Rpt_Comanda_Interna(QStringLiteral("Comanda"), quarenta ? Papel::Bobina73(3) : Papel::Bobina58(3)) {
    Relatorio &k = Rpt_Comanda_Interna;
    const double w = k.papel.larguraUtilPx();
    Query_Comanda.calcular = [this](const LinhaDados &l) { return Query_ComandaCalcFields(l); };

    Banda &t1 = Banda_Titulo_Ticket(k, w, QStringLiteral("lb_impressao"), QStringLiteral("LB_titulo"), quarenta ? 24 : 19);
    const double y = t1.altura;
    t1.rotulo(QStringLiteral("lb_numero_entrega_02"), 0, y, w, QString(), FonteRelatorio::px(16, true), Alinhamento::Centro);
    t1.altura = y + 22;
    k.adicionarBanda(TipoBanda::Titulo, QStringLiteral("RLBand2"), 4);
    Banda_Data_Cabecalho(k, QStringLiteral("RLBand3"), w, QStringLiteral("lb_data_hora_02"), quarenta ? 15 : 12,
                         QStringLiteral("RLLabel_cabecalho"), kCabecalhoTicket40);
    ColunasItem c;
    c.xTexto = 47;
    c.wTexto = quarenta ? 226 : 158;
    Banda_Itens(k, QStringLiteral("RLBand_itens"), &Query_Comanda.dados, w, c, QStringLiteral("QTD"), QStringLiteral("autoNome"));
    Banda_Cliente(k, QStringLiteral("RLBand_cliente"), w, QStringLiteral("lb_cliente_comanda1"),
                  QStringLiteral("Dados do Cliente:"), QStringLiteral("lb_cliente_comanda"));
    k.definirDadosPrincipais(&Query_Comanda.dados);
}

QString Tform_imprimir_COMANDA::Query_ComandaCalcFields(const LinhaDados &l) {
    return Texto_Item_Com_Opcoes(*DM2, l.texto(QStringLiteral("DESCRICAO")), l.texto(QStringLiteral("OBS")),
                                 l.valor(QStringLiteral("CD_DESC")), TabelaAdicionais::Comanda);
}
