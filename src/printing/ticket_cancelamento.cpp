#include "printing/ticket_cancelamento.h"

#include "shell/comum/catalogo_ini.h"
#include "printing/bandas_recibo.h"
#include "printing/form_imprimir_mesa.h"
#include "printing/tickets_comum.h"

using namespace tickets;

ResultadoTicket Impressao_Cancelamento(qint64 ORDERID, const QString &var_label_mesa, const VariaveisTicket &v) {
    const QString impressora = Ler_Config(kIni_porta_cancelamento).trimmed();
    if (impressora == QLatin1String("Nenhuma")) return ResultadoTicket::SemImpressora;
    Tform_imprimir_MESA form;
    Abrir(form.qy_Cancelamento, QStringLiteral("select * from itens_excluidos where cd_desc = :chave"),
          {{QStringLiteral("chave"), ORDERID}});
    if (form.qy_Cancelamento.IsEmpty()) return ResultadoTicket::SemItens;
    const auto campo = [&](const char *nome) { return form.qy_Cancelamento.valor(0, QString::fromLatin1(nome)).toString().trimmed(); };
    Relatorio &r = form.RL_Cancelamento;
    r.elemento(QStringLiteral("LB_titulo_C")).definirTexto(var_label_mesa + QStringLiteral(": ") + campo("MESA"));
    r.elemento(QStringLiteral("memo_motivo")).definirTexto(campo("MOTIVO"));
    r.elemento(QStringLiteral("lb_impressao_C")).definirTexto(QStringLiteral("Impressão: Cancelamento"));
    r.elemento(QStringLiteral("lb_data_hora_C")).definirTexto(Texto_Data_Hora(v.Agora()));
    r.elemento(QStringLiteral("lb_garcom_C")).definirTexto(QStringLiteral("Garçom: ") + campo("GARCOM_NOME"));
    return Enviar(r, QStringLiteral("Cancelamento"), impressora, 40);
}
