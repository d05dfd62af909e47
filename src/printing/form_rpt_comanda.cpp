#include "printing/form_rpt_comanda.h"

#include "shell/comum/catalogo_ini.h"
#include "printing/bandas_recibo.h"
#include "printing/textos_calculados.h"
#include "shell/banco/dm2.h"
#include "shell/comum/ini_file.h"
#include "shell/comum/pasta_programa.h"

namespace {

void montarTicket(Relatorio &k, const ConjuntoDados *dados, const QString &sufixo) {
    const double w = k.papel.larguraUtilPx();
    Banda_Titulo_Ticket(k, w, QStringLiteral("lb_impressao") + sufixo, QStringLiteral("LB_titulo") + sufixo, 29);
    Banda_Regua_Linha(k, w, QStringLiteral("lb_numero_entrega") + (sufixo.isEmpty() ? QStringLiteral("_02") : sufixo));
    Banda_Data_Cabecalho(k, QStringLiteral("RLBand_data") + sufixo, w,
                         QStringLiteral("lb_data_hora") + (sufixo.isEmpty() ? QStringLiteral("_02") : sufixo), 15,
                         QStringLiteral("RLLabel_cabecalho") + sufixo, kCabecalhoTicket40);
    Banda_Itens(k, QStringLiteral("RLBand_itens") + sufixo, dados, w, ColunasItem(), QStringLiteral("QTD"),
                QStringLiteral("AUTODESCRICAO"));
    if (sufixo.isEmpty())
        Banda_Cliente(k, QStringLiteral("RLBand_cliente"), w, QStringLiteral("lb_cliente_comanda1"),
                      QStringLiteral("Dados do Cliente:"), QStringLiteral("lb_cliente_comanda"));
    else
        Banda_Cliente(k, QStringLiteral("RLBand_cliente") + sufixo, w, QStringLiteral("lb_cliente_comanda") + sufixo,
                      QStringLiteral("Dados do Cliente:"), QStringLiteral("lb_cliente_memo") + sufixo);
    k.definirDadosPrincipais(dados);
}

// While the electronic order pads group their items, the tickets show the bare item text.
bool agrupado() {
    TIniFile ini(Arquivo_Ini_Configuracoes());
    return Ler_Ini(ini, kIni_agrupar_itens_comanda_eletronicao) ==
           QLatin1String("1");
}

QString textoTicket(const LinhaDados &l) {
    if (agrupado()) return Texto_Item_Simples(l.texto(QStringLiteral("NOME")), l.texto(QStringLiteral("OBS")));
    return Texto_Item_Com_Opcoes(*DM2, l.texto(QStringLiteral("NOME")), l.texto(QStringLiteral("OBS")),
                                 l.valor(QStringLiteral("CD_DESC")), TabelaAdicionais::Mesas);
}

} // namespace

Tform_rpt_comanda::Tform_rpt_comanda()
    : Rpt_Comanda_Interna(QStringLiteral("Comanda"), Papel::Bobina73(3)),
      Rpt_Comanda_Interna_03(QStringLiteral("Comanda"), Papel::Bobina73(3)) {
    Query_Comanda.calcular = [this](const LinhaDados &l) { return Query_ComandaCalcFields(l); };
    Query_Comanda_02.calcular = [this](const LinhaDados &l) { return Query_Comanda_02CalcFields(l); };
    Query_Comanda_03.calcular = [this](const LinhaDados &l) { return Query_Comanda_03CalcFields(l); };
    montarTicket(Rpt_Comanda_Interna, &Query_Comanda_02.dados, QString());
    montarTicket(Rpt_Comanda_Interna_03, &Query_Comanda_03.dados, QStringLiteral("_03"));
}

void Tform_rpt_comanda::DS_Comanda(ConsultaRelatorio &consulta) {
    Rpt_Comanda_Interna.banda(QStringLiteral("RLBand_itens")).dados = &consulta.dados;
    Rpt_Comanda_Interna.definirDadosPrincipais(&consulta.dados);
}

QString Tform_rpt_comanda::Query_ComandaCalcFields(const LinhaDados &l) { return textoTicket(l); }
QString Tform_rpt_comanda::Query_Comanda_02CalcFields(const LinhaDados &l) { return textoTicket(l); }

QString Tform_rpt_comanda::Query_Comanda_03CalcFields(const LinhaDados &l) {
    return Texto_Item_Simples(l.texto(QStringLiteral("NOME")), l.texto(QStringLiteral("OBS")));
}
