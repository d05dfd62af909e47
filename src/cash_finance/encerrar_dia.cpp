#include "cash_finance/encerrar_dia.h"

#include "shell/banco/dm2.h"
#include "shell/comum/catalogo_ini.h"
#include "shell/comum/dialogos.h"
#include "shell/comum/pasta_programa.h"
#include "shell/comum/variaveis_globais.h"
#include "shell/principal/registro_telas.h"

namespace {

int contar(const QString &sql, const QDate &movimento) {
    auto q = DM2->Nova_Consulta();
    q->SetSQL(sql);
    if (sql.contains(QLatin1String(":m"))) q->ParamByName(QStringLiteral("m"), movimento);
    q->Open();
    return q->IsEmpty() ? 0 : q->Fields(0).AsInteger();
}

} // namespace

bool Movimento_Sem_Pendencias(const QDate &movimento) {
    const QString contagens[] = {
        QStringLiteral("select count(*) from pedidos where status='1 - ABERTO' and tipo_pedido='DELIVERY' and data_movimento=:m"),
        QStringLiteral("select count(*) from pedidos where status='4 - PRONTO' and data_movimento=:m"),
        QStringLiteral("select count(*) from pedidos where status='4.1 - AGUARDANDO INICIO ENTREGA' and data_movimento=:m"),
        QStringLiteral("select count(*) from ifood_pedidos where status='1 - ABERTO'"),
        QStringLiteral("select count(*) from comanda where aberto=1"),
        QStringLiteral("select count(*) from mesas where status in ('ABERTO','CONTA')"),
    };
    bool fechado = true;
    for (const QString &sql : contagens)
        if (contar(sql, movimento) > 0) fechado = false;
    return fechado;
}

TResultadoEncerrarDia Encerrar_Dia_Caixa(const std::function<bool()> &autorizar, const std::function<void()> &antes) {
    const QDate movimento = Variaveis().movimento.Data_Movimento.date();
    const bool livre = Movimento_Sem_Pendencias(movimento);
    // The installer writes the edition as "FOOD" or by the product's name.
    const QString edicao = Ler_Ini(Ini_Configuracoes(), kIni_SOFTWARE).trimmed();
    const bool food = edicao == QLatin1String("FOOD") || edicao == QLatin1String("VELKAROFOOD");
    if (!livre && food) {
        dialogos().informacao(QString::fromUtf8(kMsgPendenciasEncerrar), QStringLiteral("ATENÇÃO"));
        return TResultadoEncerrarDia::Pendencias;
    }
    if (!dialogos().pergunta(BotaoPadrao::Nao, QString::fromUtf8(kPerguntaEncerrar), QStringLiteral("ATENÇÃO"))) return TResultadoEncerrarDia::Cancelado;
    if (!autorizar || !autorizar()) return TResultadoEncerrarDia::NaoAutorizado;
    if (antes) antes();
    const TServicosDia &s = Servicos_Dia();
    if (!s.Procedimentos_encerrar_caixa) throw std::logic_error("O encerramento do movimento não está disponível.");
    s.Procedimentos_encerrar_caixa();
    if (s.Apos_Encerramento) s.Apos_Encerramento();
    return TResultadoEncerrarDia::Encerrado;
}
