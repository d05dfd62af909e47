#include "fiscal_issuing/numeracao_nfce.h"

#include "fiscal_model/dfe_util.h"
#include "shell/banco/dm2.h"
#include "shell/banco/espera_trava.h"
#include "shell/banco/erro_banco.h"
#include "shell/comum/catalogo_ini.h"
#include "shell/comum/ini_file.h"
#include "shell/comum/variaveis_globais.h"
#include "shell/registro/gravar_registro.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QTimer>
#include <QThread>

#include <optional>
#include <stdexcept>

namespace {

TEstadoNumeracaoNFCe g_estado;

struct TTabelaVenda {
    QString tabela;
    QString chave;
};

TTabelaVenda tabelaDe(const QString &modulo) {
    if (modulo == QLatin1String("COMANDA")) return {QStringLiteral("comanda"), QStringLiteral("cd_pedido")};
    if (modulo == QLatin1String("PDV")) return {QStringLiteral("pdv"), QStringLiteral("cd_pedido")};
    if (modulo == QLatin1String("MESA")) return {QStringLiteral("mesas"), QStringLiteral("cd_pedido")};
    if (modulo == QLatin1String("DELIVERY")) return {QStringLiteral("pedidos"), QStringLiteral("cd_entrega")};
    throw std::invalid_argument("Módulo de venda desconhecido: " + modulo.toStdString());
}

// The trace keys of the latest draw, written to the settings file at the next turn of the event
// loop rather than inside the draw: the file's write is synced to disk, the number's safety rests
// on the database alone, and the draw holds the counters' row lock, which every other
// workstation's draw waits for, until its unit ends. Draws following each other before the loop
// turns leave the last draw's keys, as writing each of them would.
struct TRastro {
    int contador = 0, maior = 0, passo = 0;
    bool pendente = false;
};
TRastro g_rastro;

void guardarRastro(int contador, int maior, int passo) {
    const bool agendar = !g_rastro.pendente;
    g_rastro = {contador, maior, passo, true};
    if (!agendar) return;
    if (QCoreApplication::instance()) QTimer::singleShot(0, QCoreApplication::instance(), [] { Gravar_Rastro_NFCe(); });
    else Gravar_Rastro_NFCe();
}

// The whole draw is the database's routine NFCE_SORTEAR, compiled once by the database rather
// than sent as a block that it would compile at every draw. It first takes the write lock of the
// counters' row, so a concurrent draw waits for this unit and then reads the maxima it leaves.
// `venda`, when given, gets the number in the same unit.
int proximoNaUnidade(const std::optional<TVendaNFCe> &venda = std::nullopt) {
    if (venda) tabelaDe(venda->modulo);
    auto q = Abrir_Consulta(QStringLiteral("select CONTADOR, MAIOR, PASSO, NUMERO from NFCE_SORTEAR(?, ?)"),
                            {venda ? venda->modulo : QString(), venda ? venda->pedido : qint64{0}});
    if (q->IsEmpty()) throw ErroBanco(QStringLiteral("O número da NFC-e não pôde ser lido."), QStringLiteral("no row"), false);
    guardarRastro(q->Fields(0).AsInteger(), q->Fields(1).AsInteger(), q->Fields(2).AsInteger());
    return q->Fields(3).AsInteger();
}

// The counters' row is the one row every draw and step of every workstation changes: at a busy
// moment a unit can lose the race more often than the record writer's few retries allow, and a
// number must still come out, so the whole unit keeps being run again on a conflict.
constexpr int kRodadasConflito = 50;

void executarContador(const std::function<bool()> &trabalho) {
    for (int rodada = 1;; ++rodada) {
        try {
            Executar_Unidade(trabalho);
            return;
        } catch (const ErroBanco &e) {
            if (!e.conflito() || Espera_Esgotada(e) || rodada >= kRodadasConflito || TUnidadeTrabalho::Ativa()) throw;
        }
        QThread::msleep(static_cast<unsigned long>(QRandomGenerator::global()->bounded(1, 20)));
    }
}

} // namespace

TEstadoNumeracaoNFCe &Numeracao_NFCe() { return g_estado; }

void Gravar_Rastro_NFCe() {
    if (!g_rastro.pendente) return;
    g_rastro.pendente = false;
    // The four trace keys in one write of the settings file.
    Gravar_Ini(Ini_Configuracoes(), {{&kIni_C, QStringLiteral("C: %1").arg(g_rastro.contador)},
                                     {&kIni_D, QStringLiteral("D: %1").arg(g_rastro.maior)},
                                     {&kIni_E, QStringLiteral("E: %1").arg(g_rastro.passo)},
                                     {&kIni_F, QStringLiteral("F: %1").arg(g_rastro.maior)}});
}

void Passo_Contador_NFCe() {
    // A null counter counts as 1: stepping it writes 2, so numbering never starts again once a
    // day close has emptied the live sale tables.
    executarContador([] {
        Executar_Comando(QStringLiteral("update parametros set nfce = coalesce(nfce, 1) + 1"));
        return true;
    });
}

int Proximo_Numero_NFCe() {
    int r = 0;
    executarContador([&] {
        r = proximoNaUnidade();
        return true;
    });
    return r;
}

int Sortear_Numero_NFCe(const TVendaNFCe &venda) {
    tabelaDe(venda.modulo);
    int r = 0;
    executarContador([&] {
        r = proximoNaUnidade(venda);
        return true;
    });
    g_estado.Numero_NFCe_Atual = r;
    return r;
}

int Codigo_Numerico_Venda(const TVendaNFCe &venda, int numero) {
    const TTabelaVenda t = tabelaDe(venda.modulo);
    auto q = Abrir_Consulta(QStringLiteral("select numero_fixo_nfce, nfce from %1 where %2 = ?").arg(t.tabela, t.chave),
                            {venda.pedido});
    if (!q->IsEmpty()) {
        bool ok = false;
        const int guardado = q->Fields(0).AsString().trimmed().toInt(&ok);
        if (ok) return guardado;
    }
    const int codigo = GerarCodigoNumerico(numero, 8);
    Executar_Comando(QStringLiteral("update %1 set numero_fixo_nfce = ? where %2 = ?").arg(t.tabela, t.chave),
                     {QString::number(codigo), venda.pedido});
    return codigo;
}

TRenumeracaoNFCe Renumerar_Venda_NFCe(const TVendaNFCe &venda) {
    const TTabelaVenda t = tabelaDe(venda.modulo);
    TRenumeracaoNFCe r;
    executarContador([&] {
        r.numero = proximoNaUnidade();
        r.codigo = GerarCodigoNumerico(r.numero, 8);
        Executar_Comando(QStringLiteral("update %1 set numero_fixo_nfce = ?, xml_cancelamento = null, "
                                        "motivo_cancelamento = '', nfce_cancelado = 0, nfce = ? where %2 = ?")
                             .arg(t.tabela, t.chave),
                         {QString::number(r.codigo), r.numero, venda.pedido});
        return true;
    });
    g_estado.Numero_NFCe_Atual = r.numero;
    return r;
}
