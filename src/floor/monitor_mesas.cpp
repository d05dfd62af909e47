#include "floor/monitor_mesas.h"

#include "floor/mapa_mesas.h"
#include "floor/salao.h"
#include "shell/banco/chave_primaria.h"
#include "shell/banco/dm2.h"
#include "shell/banco/erro_banco.h"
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

struct TLinhaGrupo {
    int mesa = 0;
    QString codigo, nome, obs;
    Currency quantidade;
};

// One card: a table order and a kitchen group, its summed lines and the notes they came from.
struct TGrupoMonitor {
    qint64 pedido = 0;
    QString grupo;
    std::vector<TLinhaGrupo> linhas;
    std::vector<qint64> notas;
};

// This workstation's pending notes, read once and gathered by order and group; equal product,
// name and note summed into one line. The marked notes of the day stay in their table: left to
// itself the optimiser walks every item row and probes the notes for each, so the "+ 0" keeps it
// from joining through the notes' cd_desc index and makes it start from the few pending notes.
std::vector<TGrupoMonitor> gruposPendentes(const QString &ip) {
    auto q = Abrir_Consulta(QStringLiteral(
                                "select temp_monitor_producao.cd_desc, temp_monitor_producao.cd_pedido, grupos.grupo, MESAS.mesa, "
                                "MESAS_DESCRICAO.codigo, MESAS_DESCRICAO.nome, MESAS_DESCRICAO.obs, MESAS_DESCRICAO.qtd "
                                "from temp_monitor_producao join MESAS_DESCRICAO on (MESAS_DESCRICAO.cd_desc = temp_monitor_producao.cd_desc + 0) "
                                "inner join mesas on (mesas.cd_pedido = MESAS_DESCRICAO.cd_pedido) "
                                "inner join produtos on (produtos.codigo = MESAS_DESCRICAO.codigo) "
                                "inner join grupos on (grupos.grupo = produtos.grupo) "
                                "where temp_monitor_producao.processado = 0 and temp_monitor_producao.ip = ? "
                                "order by temp_monitor_producao.cd_pedido, grupos.grupo, MESAS_DESCRICAO.codigo, MESAS_DESCRICAO.nome, "
                                "MESAS_DESCRICAO.obs"),
                            {ip});
    std::vector<TGrupoMonitor> grupos;
    for (; !q->Eof(); q->Next()) {
        const qint64 pedido = q->Fields(1).AsLargeInt();
        const QString grupo = q->Fields(2).AsString().trimmed();
        if (grupos.empty() || grupos.back().pedido != pedido || grupos.back().grupo != grupo) grupos.push_back({pedido, grupo, {}, {}});
        TGrupoMonitor &g = grupos.back();
        g.notas.push_back(q->Fields(0).AsLargeInt());
        TLinhaGrupo l{q->Fields(3).AsInteger(), q->Fields(4).AsString().trimmed(), q->Fields(5).AsString().trimmed(),
                      q->Fields(6).AsString().trimmed(), q->Fields(7).AsCurrency()};
        if (!g.linhas.empty() && g.linhas.back().mesa == l.mesa && g.linhas.back().codigo == l.codigo && g.linhas.back().nome == l.nome &&
            g.linhas.back().obs == l.obs)
            g.linhas.back().quantidade += l.quantidade;
        else
            g.linhas.push_back(std::move(l));
    }
    return grupos;
}

// Marks notes by their keys (integers read from the database), in statements of at most 1000
// keys, Firebird's limit for a list being 1500.
void marcar(const QString &ip, const std::vector<qint64> &notas) {
    constexpr std::size_t kPorComando = 1000;
    for (std::size_t inicio = 0; inicio < notas.size(); inicio += kPorComando) {
        QStringList chaves;
        for (std::size_t i = inicio; i < notas.size() && i < inicio + kPorComando; ++i) chaves << QString::number(notas[i]);
        Executar_Comando(QStringLiteral("update temp_monitor_producao set processado = 1 where processado = 0 and ip = ? and cd_desc in (%1)")
                             .arg(chaves.join(QLatin1Char(','))),
                         {ip});
    }
}

// The cards of the groups (their notes are marked by the caller): the keys of the run reserved
// in one block and the cards written together.
void consolidar(const std::vector<const TGrupoMonitor *> &grupos, const QString &garcom, bool escreverCartoes) {
    if (!escreverCartoes) return;
    std::vector<TItemMonitor> itens;
    for (const TGrupoMonitor *g : grupos) {
        QString texto;
        for (const TLinhaGrupo &l : g->linhas)
            texto += QLatin1Char('(') + Texto_Quantidade(l.quantidade) + QStringLiteral(") ") + l.nome + QLatin1Char('\r') + l.obs +
                     QStringLiteral("\r\r");
        if (texto.trimmed().isEmpty()) continue;
        const TLinhaGrupo &ultima = g->linhas.back();
        TItemMonitor item;
        item.codigo = ultima.codigo;
        item.nome = ultima.nome;
        item.quantidade = Texto_Quantidade(ultima.quantidade);
        item.complemento = ultima.obs;
        item.numero = QStringLiteral("%1").arg(ultima.mesa, 3, 10, QLatin1Char('0'));
        item.modulo = QStringLiteral("MESA");
        item.garcom = QStringLiteral("Garçom: ") + garcom.trimmed();
        item.descricao_completa = texto.left(kLarguraDescricao);
        item.chave_nova = true;
        itens.push_back(std::move(item));
    }
    if (itens.empty()) return;
    qint64 chave = Reservar_Chaves(QStringLiteral("CD_DESC"), static_cast<int>(itens.size()));
    for (TItemMonitor &item : itens) item.cd_desc = QString::number(chave++);
    Lancar_Monitor_Producao(itens);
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
    const bool escrever = ini(kIni_MONITOR_PRODUCAO_MESA) == QLatin1String("1");
    // Only this workstation's notes: the others' are theirs to consolidate.
    const std::vector<TGrupoMonitor> grupos = gruposPendentes(ip);
    DM2->IBTransaction1.CommitRetaining();
    if (grupos.empty()) return 0;
    // All cards in one unit; when it fails, group by group, so that only the group that cannot be
    // written stays pending (with every group after it, for the next run).
    try {
        if (Executar_Unidade([&] {
                std::vector<qint64> notas;
                std::vector<const TGrupoMonitor *> todos;
                for (const TGrupoMonitor &g : grupos) {
                    notas.insert(notas.end(), g.notas.begin(), g.notas.end());
                    todos.push_back(&g);
                }
                marcar(ip, notas);
                consolidar(todos, garcom, escrever);
                return true;
            }))
            return static_cast<int>(grupos.size());
    } catch (const ErroBanco &) {
        // Told below, by the group that fails again.
    }
    int feitos = 0;
    for (const TGrupoMonitor &g : grupos) {
        if (!Executar_Unidade([&] {
                marcar(ip, g.notas);
                consolidar({&g}, garcom, escrever);
                return true;
            }))
            break;
        ++feitos;
    }
    return feitos;
}
