#include "printing/tickets_combo.h"

#include "printing/bandas_recibo.h"
#include "printing/form_rpt_comanda.h"
#include "printing/tickets_comum.h"
#include "shell/banco/chave_primaria.h"
#include "shell/comum/dialogos.h"
#include "shell/banco/dm2.h"
#include "shell/comum/funcoes.h"
#include "shell/registro/gravar_registro.h"

using namespace tickets;

namespace {

const QString kTabela = QStringLiteral("IMPRESSAO_ITENS_COMBO");

QString titulo(const QString &var_mod, qint64 pedido, const VariaveisTicket &v) {
    const Parametros par{{QStringLiteral("pedido"), pedido}};
    const auto primeiro = [&](const QString &sql) {
        auto q = Abrir(sql, par);
        return q->Eof() ? QString() : Tres_Digitos(q->Fields(0).AsString());
    };
    if (var_mod == QLatin1String("MESA"))
        return Palavra_Mesa(v.Rotulo_Mesa) + QStringLiteral(": ") +
               primeiro(QStringLiteral("select mesa from mesas where cd_pedido = :pedido"));
    if (var_mod == QLatin1String("COMANDA"))
        return QStringLiteral("COMANDA: ") + primeiro(QStringLiteral("select numero from comanda where cd_pedido = :pedido"));
    if (var_mod == QLatin1String("PDV"))
        return QStringLiteral("PDV: ") + primeiro(QStringLiteral("select CD_PEDIDO_INTERNO from PDV where cd_pedido = :pedido"));
    return QStringLiteral("Delivery");
}

} // namespace

bool Inserir_Combo(const QString &qtd, const QString &obs, const QString &garcom, qint64 pedido, const QString &tipo,
                   const QString &nome_combo, const ProdutoComponente &produto, const QString &IP_Estacao) {
    const std::optional<Currency> quantidade = Texto_Para_Moeda(qtd);
    if (!quantidade) {
        dialogos().aviso(QStringLiteral("Quantidade inválida no item do combo ") + nome_combo.trimmed() +
                         QStringLiteral(": ") + qtd);
        return false;
    }
    // The key is drawn before the first pair goes into the shared record buffer, so that a failed
    // draw leaves nothing half-written there for the next writer.
    const qint64 chave = Gerar_Chave(QStringLiteral("CD_DESC"));
    const QString t = tipo.trimmed();
    const auto par = [](const char *campo, const TValorSql &valor) {
        Gravar_Registro(kTabela, QString::fromLatin1(campo), valor, false);
    };
    par(t == QLatin1String("ENTREGA") ? "cd_entrega" : "cd_pedido", TValorSql::Inteiro(pedido));
    par("codigo", produto.codigo.trimmed());
    par("nome", produto.nome.trimmed());
    par("descricao", produto.descricao.trimmed());
    par("obs", obs.trimmed());
    par("garcom", garcom.trimmed());
    // Table combos are written without a module.
    if (!t.isEmpty()) par("tipo", t);
    par("NOME_COMBO", nome_combo.trimmed());
    par("impressao", TValorSql::Inteiro(0));
    par("ip", IP_Estacao.trimmed());
    par("QTD", TValorSql::Moeda(*quantidade));
    // Work rows of the kitchen: never mirrored to the cloud.
    Modo_Nuvem().Replicar_Nuvem = 0;
    return Gravar_Registro(kTabela, QStringLiteral("cd_desc"), TValorSql::Inteiro(chave), true);
}

ResultadoTicket Impressao_Comanda_Interna_MESA_ITENS_COMBO(qint64 ORDERID, const QString &Destino, const QString &var_mod,
                                                          const VariaveisTicket &v) {
    const QString impressora = Impressora_Setor(Destino, RegraRota::C, v.Porta_Dupla);
    if (impressora == QLatin1String("Nenhuma")) return ResultadoTicket::SemImpressora;
    Parametros par{{QStringLiteral("pedido"), ORDERID}, {QStringLiteral("destino"), Destino}};
    const QString onde = Juncao_Grupos(kTabela) +
                         QStringLiteral("where IMPRESSAO_ITENS_COMBO.cd_pedido = :pedido and grupos.destino_impressao = :destino") +
                         Sql_Filtro(v.Filtro_Impressao, kTabela, par);
    if (Contar(QStringLiteral("select count(IMPRESSAO_ITENS_COMBO.cd_pedido) as tot from IMPRESSAO_ITENS_COMBO") + onde, par) == 0)
        return ResultadoTicket::SemItens;

    Tform_rpt_comanda form;
    Relatorio &r = form.Rpt_Comanda_Interna;
    Limpar_Cliente(r, QStringLiteral("lb_cliente_comanda1"), QStringLiteral("lb_cliente_comanda"));
    r.elemento(QStringLiteral("LB_titulo")).definirTexto(titulo(var_mod, ORDERID, v));
    r.elemento(QStringLiteral("lb_impressao")).definirTexto(QStringLiteral("Impressão: ") + Destino + QStringLiteral(" *ITEM DE COMBO*"));
    r.elemento(QStringLiteral("lb_data_hora_02")).definirTexto(Texto_Data_Hora(v.Agora()));
    form.DS_Comanda(form.Query_Comanda_02);
    Abrir(form.Query_Comanda_02,
          QStringLiteral("select IMPRESSAO_ITENS_COMBO.cd_desc, sum(IMPRESSAO_ITENS_COMBO.qtd) as qtd, IMPRESSAO_ITENS_COMBO.nome, "
                         "sum(IMPRESSAO_ITENS_COMBO.total) as total, IMPRESSAO_ITENS_COMBO.obs from IMPRESSAO_ITENS_COMBO") +
              onde +
              QStringLiteral(" group by IMPRESSAO_ITENS_COMBO.cd_desc, IMPRESSAO_ITENS_COMBO.nome, IMPRESSAO_ITENS_COMBO.obs "
                             "order by IMPRESSAO_ITENS_COMBO.cd_desc"),
          par);
    auto g = Abrir(QStringLiteral("select IMPRESSAO_ITENS_COMBO.garcom from IMPRESSAO_ITENS_COMBO") + onde +
                       QStringLiteral(" order by IMPRESSAO_ITENS_COMBO.cd_desc"),
                   par);
    const QString garcom = g->Eof() ? QString() : g->Fields(0).AsString().trimmed();
    r.elemento(QStringLiteral("lb_numero_entrega_02"))
        .definirTexto(var_mod == QLatin1String("MESA") ? Linha_Garcom(garcom) : QStringLiteral("Atendente: ") + garcom);
    return Enviar(r, Destino, impressora, 40);
}

ResultadoTicket Impressao_Comanda_Interna_MESA_ITENS_COMBO_DELIVERY(qint64 ORDERID, const QString &Destino,
                                                                   const VariaveisTicket &v) {
    const QString impressora = Impressora_Setor(Destino, RegraRota::C, v.Porta_Dupla);
    if (impressora == QLatin1String("Nenhuma")) return ResultadoTicket::SemImpressora;
    Parametros par{{QStringLiteral("pedido"), ORDERID}, {QStringLiteral("destino"), Destino}};
    const QString onde = Juncao_Grupos(kTabela) +
                         QStringLiteral("where IMPRESSAO_ITENS_COMBO.cd_entrega = :pedido and grupos.destino_impressao = :destino") +
                         Sql_Filtro(v.Filtro_Impressao, kTabela, par);
    if (Contar(QStringLiteral("select count(IMPRESSAO_ITENS_COMBO.cd_entrega) as tot from IMPRESSAO_ITENS_COMBO") + onde, par) == 0)
        return ResultadoTicket::SemItens;

    Tform_rpt_comanda form;
    Relatorio &r = form.Rpt_Comanda_Interna_03;
    Limpar_Cliente(r, QStringLiteral("lb_cliente_comanda_03"), QStringLiteral("lb_cliente_memo_03"));
    r.elemento(QStringLiteral("LB_titulo_03")).definirTexto(QStringLiteral("Delivery"));
    auto p = Abrir(QStringLiteral("select numero_entrega from pedidos where cd_entrega = :pedido"), {{QStringLiteral("pedido"), ORDERID}});
    r.elemento(QStringLiteral("lb_numero_entrega_03"))
        .definirTexto(QStringLiteral("Nº ENTREGA: ") + (p->Eof() ? QString() : Tres_Digitos(p->Fields(0).AsString())));
    r.elemento(QStringLiteral("lb_impressao_03"))
        .definirTexto(QStringLiteral("Impressão: ") + Destino + QStringLiteral(" *ITEM DE COMBO*"));
    r.elemento(QStringLiteral("lb_data_hora_03")).definirTexto(Texto_Data_Hora(v.Agora()));
    Abrir(form.Query_Comanda_03,
          QStringLiteral("select sum(IMPRESSAO_ITENS_COMBO.qtd) as qtd, IMPRESSAO_ITENS_COMBO.nome, sum(IMPRESSAO_ITENS_COMBO.total) "
                         "as total, IMPRESSAO_ITENS_COMBO.obs from IMPRESSAO_ITENS_COMBO") +
              onde + QStringLiteral(" group by IMPRESSAO_ITENS_COMBO.nome, IMPRESSAO_ITENS_COMBO.obs order by 2, 4"),
          par);
    return Enviar(r, Destino, impressora, 40);
}
