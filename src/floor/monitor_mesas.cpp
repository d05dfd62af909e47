#include "floor/monitor_mesas.h"

#include "floor/mapa_mesas.h"
#include "floor/salao.h"
#include "shell/banco/chave_primaria.h"
#include "shell/banco/dm2.h"
#include "shell/comum/catalogo_ini.h"
#include "shell/comum/variaveis_globais.h"
#include "shell/registro/gravar_registro.h"
#include "shell/registro/monitor_producao.h"

#include <vector>

namespace {

// monitor_producao.descricao_completa is a CHAR(250): a longer text would fail the group on
// every run, losing the card for good; the card keeps what fits.
constexpr int kLarguraDescricao = 250;

QString ini(const TChaveIni &chave) { return Ler_Ini(Ini_Configuracoes(), chave).trimmed(); }

// The same joins and conditions for the groups, their lines and the marking, so that exactly the
// notes read are marked.
const QString kJuncao = QStringLiteral(
    "from MESAS_DESCRICAO join temp_monitor_producao on (MESAS_DESCRICAO.cd_desc = temp_monitor_producao.cd_desc) "
    "inner join mesas on (mesas.cd_pedido = MESAS_DESCRICAO.cd_pedido) "
    "inner join produtos on (produtos.codigo = MESAS_DESCRICAO.codigo) "
    "inner join grupos on (grupos.grupo = produtos.grupo) "
    "where temp_monitor_producao.processado = 0 and temp_monitor_producao.ip = ? ");

struct TLinhaGrupo {
    int mesa = 0;
    QString codigo, nome, obs;
    Currency quantidade;
};

enum class TGrupo { Vazio, Feito, Falhou };

// One group in its own unit: Vazio when it had no lines of this workstation, Falhou when a write
// failed (the writer told the operator; the group stays pending).
TGrupo consolidarGrupo(const QString &ip, qint64 pedido, const QString &grupo, const QString &garcom) {
    bool escrito = false;
    const bool ok = Executar_Unidade([&] {
        escrito = false;
        auto q = Abrir_Consulta(QStringLiteral("select MESAS.mesa, MESAS_DESCRICAO.codigo, MESAS_DESCRICAO.nome, MESAS_DESCRICAO.obs, "
                                               "sum(MESAS_DESCRICAO.qtd) as quantidade ") +
                                    kJuncao +
                                    QStringLiteral("and temp_monitor_producao.cd_pedido = ? and grupos.grupo = ? "
                                                   "group by MESAS.mesa, grupos.grupo, MESAS_DESCRICAO.codigo, MESAS_DESCRICAO.nome, "
                                                   "MESAS_DESCRICAO.obs, temp_monitor_producao.cd_pedido "
                                                   "order by MESAS_DESCRICAO.codigo, MESAS_DESCRICAO.nome, MESAS_DESCRICAO.obs"),
                                {ip, pedido, grupo});
        std::vector<TLinhaGrupo> linhas;
        for (; !q->Eof(); q->Next())
            linhas.push_back({q->Fields(0).AsInteger(), q->Fields(1).AsString().trimmed(), q->Fields(2).AsString().trimmed(),
                              q->Fields(3).AsString().trimmed(), q->Fields(4).AsCurrency()});
        if (linhas.empty()) return true;

        Executar_Comando(QStringLiteral("update temp_monitor_producao set processado = 1 where processado = 0 and ip = ? and "
                                        "cd_pedido = ? and cd_desc in (select MESAS_DESCRICAO.cd_desc ") +
                             kJuncao + QStringLiteral("and temp_monitor_producao.cd_pedido = ? and grupos.grupo = ?)"),
                         {ip, pedido, ip, pedido, grupo});

        QString texto;
        for (const TLinhaGrupo &l : linhas)
            texto += QLatin1Char('(') + Texto_Quantidade(l.quantidade) + QStringLiteral(") ") + l.nome + QLatin1Char('\r') + l.obs +
                     QStringLiteral("\r\r");
        escrito = true;
        if (texto.trimmed().isEmpty() || ini(kIni_MONITOR_PRODUCAO_MESA) != QLatin1String("1")) return true;

        const qint64 chave = Gerar_Chave(QStringLiteral("CD_DESC"));
        const TLinhaGrupo &ultima = linhas.back();
        TItemMonitor item;
        item.cd_desc = QString::number(chave);
        item.codigo = ultima.codigo;
        item.nome = ultima.nome;
        item.quantidade = Texto_Quantidade(ultima.quantidade);
        item.complemento = ultima.obs;
        item.numero = QStringLiteral("%1").arg(ultima.mesa, 3, 10, QLatin1Char('0'));
        item.modulo = QStringLiteral("MESA");
        item.garcom = QStringLiteral("Garçom: ") + garcom.trimmed();
        Lancar_Monitor_Producao(item);
        Executar_Comando(QStringLiteral("update monitor_producao set descricao_completa = ? where cd_desc = ?"),
                         {texto.left(kLarguraDescricao), chave});
        return true;
    });
    if (!ok) return TGrupo::Falhou;
    return escrito ? TGrupo::Feito : TGrupo::Vazio;
}

} // namespace

void Contar_Tick_Monitor(const QString &garcom) {
    if (++Salao().Contador_Monitor < kTicksMonitor) return;
    Processar_Monitor_Producao(garcom);
}

int Processar_Monitor_Producao(const QString &garcom) {
    Salao().Contador_Monitor = 0;
    if (ini(kIni_monitor_modelo_halmor) != QLatin1String("1")) return 0;
    const QString ip = Variaveis().principal.IP_Estacao.trimmed();
    // Only this workstation's groups: the others' notes are theirs to consolidate.
    std::vector<std::pair<qint64, QString>> grupos;
    {
        auto q = Abrir_Consulta(QStringLiteral("select temp_monitor_producao.cd_pedido, grupos.grupo ") + kJuncao +
                                    QStringLiteral("group by temp_monitor_producao.cd_pedido, grupos.grupo"),
                                {ip});
        for (; !q->Eof(); q->Next()) grupos.emplace_back(q->Fields(0).AsLargeInt(), q->Fields(1).AsString().trimmed());
    }
    DM2->IBTransaction1.CommitRetaining();
    int feitos = 0;
    for (const auto &[pedido, grupo] : grupos) {
        const TGrupo g = consolidarGrupo(ip, pedido, grupo, garcom);
        if (g == TGrupo::Falhou) break;  // the rest waits for the next run, like the failed group
        if (g == TGrupo::Feito) ++feitos;
    }
    return feitos;
}
