#include "floor/monitor_mesas.h"

#include "sales/lancamento_mesa.h"
#include "sales/mapa_mesas.h"
#include "sales/salao.h"
#include "shell/banco/chave_primaria.h"
#include "shell/banco/dm2.h"
#include "shell/banco/erro_banco.h"
#include "shell/comum/catalogo_ini.h"
#include "shell/comum/variaveis_globais.h"
#include "shell/registro/gravar_registro.h"
#include "shell/registro/monitor_producao.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <cstring>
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

// Text as Firebird orders a UTF8 column of the binary collation: bytes compared, the shorter
// text read as padded with blanks.
int compararComoBanco(const QByteArray &a, const QByteArray &b) {
    const qsizetype comum = std::min(a.size(), b.size());
    if (const int c = std::memcmp(a.constData(), b.constData(), static_cast<std::size_t>(comum))) return c < 0 ? -1 : 1;
    const bool aMaior = a.size() > b.size();
    const QByteArray &resto = aMaior ? a : b;
    for (qsizetype i = comum; i < resto.size(); ++i) {
        const auto ch = static_cast<unsigned char>(resto[i]);
        if (ch != ' ') return (ch > ' ') == aMaior ? 1 : -1;
    }
    return 0;
}

// Rows of `sql`, whose "%1" takes a list of bound values, asked in lists of at most 1000 values
// (Firebird's limit for a list being 1500).
template <class F> void lerPorListas(const QString &sql, const QVariantList &valores, F &&linha) {
    constexpr qsizetype kPorComando = 1000;
    for (qsizetype inicio = 0; inicio < valores.size(); inicio += kPorComando) {
        const QVariantList parte = valores.mid(inicio, kPorComando);
        QStringList marcas;
        for (qsizetype i = 0; i < parte.size(); ++i) marcas << QStringLiteral("?");
        for (auto q = Abrir_Consulta(sql.arg(marcas.join(QLatin1Char(','))), parte); !q->Eof(); q->Next()) linha(*q);
    }
}

struct TNotaLida {
    qint64 nota = 0, pedido = 0;
    QString codigo, nome, obs;
    Currency quantidade;
    int mesa = 0;
    QByteArray grupo;
};

// This workstation's pending notes, read once and gathered by order and group; equal product,
// name and note summed into one line. The marked notes of the day stay in their table: left to
// itself the optimiser walks every item row and probes the notes for each, so the "+ 0" keeps it
// from joining through the notes' cd_desc index and makes it start from the few pending notes.
// The tables and the products' groups are asked once for all notes: joined to every note row they
// cost twice the rest of the read. A note without its table or its product's group is left out, as
// the join would leave it.
std::vector<TGrupoMonitor> gruposPendentes(const QString &ip) {
    std::vector<TNotaLida> notas;
    QSet<qint64> pedidos;
    QSet<QString> codigos;
    {
        auto q = Abrir_Consulta(QStringLiteral("select temp_monitor_producao.cd_desc, temp_monitor_producao.cd_pedido, MESAS_DESCRICAO.codigo, "
                                               "MESAS_DESCRICAO.nome, MESAS_DESCRICAO.obs, MESAS_DESCRICAO.qtd from temp_monitor_producao "
                                               "join MESAS_DESCRICAO on (MESAS_DESCRICAO.cd_desc = temp_monitor_producao.cd_desc + 0) "
                                               "where temp_monitor_producao.processado = 0 and temp_monitor_producao.ip = ? "
                                               "order by temp_monitor_producao.cd_pedido, MESAS_DESCRICAO.codigo, MESAS_DESCRICAO.nome, "
                                               "MESAS_DESCRICAO.obs"),
                                {ip});
        for (; !q->Eof(); q->Next()) {
            TNotaLida n{q->Fields(0).AsLargeInt(), q->Fields(1).AsLargeInt(), q->Fields(2).AsString(), q->Fields(3).AsString().trimmed(),
                        q->Fields(4).AsString().trimmed(), q->Fields(5).AsCurrency(), 0, {}};
            pedidos.insert(n.pedido);
            codigos.insert(n.codigo);
            notas.push_back(std::move(n));
        }
    }
    if (notas.empty()) return {};

    QHash<qint64, int> mesas;
    QVariantList valores;
    for (const qint64 p : pedidos) valores << p;
    lerPorListas(QStringLiteral("select cd_pedido, mesa from mesas where cd_pedido in (%1)"), valores, [&](const TConsulta &q) {
        mesas.insert(q.Fields(0).AsLargeInt(), q.Fields(1).AsInteger());
    });
    QHash<QString, QByteArray> grupoDoCodigo;
    valores.clear();
    for (const QString &c : codigos) valores << c;
    lerPorListas(QStringLiteral("select produtos.codigo, grupos.grupo from produtos inner join grupos on (grupos.grupo = produtos.grupo) "
                                "where produtos.codigo in (%1)"),
                 valores, [&](const TConsulta &q) { grupoDoCodigo.insert(q.Fields(0).AsString(), q.Fields(1).AsString().toUtf8()); });
    std::erase_if(notas, [&](TNotaLida &n) {
        const auto mesa = mesas.constFind(n.pedido);
        const auto grupo = grupoDoCodigo.constFind(n.codigo);
        if (mesa == mesas.constEnd() || grupo == grupoDoCodigo.constEnd()) return true;
        n.mesa = mesa.value();
        n.grupo = grupo.value();
        return false;
    });
    // Read in order of table order, code, name and note: the group goes in after the order.
    std::stable_sort(notas.begin(), notas.end(), [](const TNotaLida &a, const TNotaLida &b) {
        if (a.pedido != b.pedido) return a.pedido < b.pedido;
        return compararComoBanco(a.grupo, b.grupo) < 0;
    });

    std::vector<TGrupoMonitor> grupos;
    for (TNotaLida &n : notas) {
        const QString grupo = QString::fromUtf8(n.grupo).trimmed();
        if (grupos.empty() || grupos.back().pedido != n.pedido || grupos.back().grupo != grupo) grupos.push_back({n.pedido, grupo, {}, {}});
        TGrupoMonitor &g = grupos.back();
        g.notas.push_back(n.nota);
        TLinhaGrupo l{n.mesa, n.codigo.trimmed(), std::move(n.nome), std::move(n.obs), n.quantidade};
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
    // The same batch sends to the kitchen what this workstation launched and never printed.
    Imprimir_Pendentes_Cozinha();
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
