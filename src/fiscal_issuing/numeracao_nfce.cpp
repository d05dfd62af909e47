#include "fiscal_issuing/numeracao_nfce.h"

#include "fiscal_model/dfe_util.h"
#include "shell/banco/dm2.h"
#include "shell/banco/erro_banco.h"
#include "shell/comum/catalogo_ini.h"
#include "shell/comum/ini_file.h"
#include "shell/comum/variaveis_globais.h"
#include "shell/registro/gravar_registro.h"

#include <QRandomGenerator>
#include <QThread>

#include <algorithm>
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

int inteiro(const QString &sql) {
    auto q = Abrir_Consulta(sql);
    return q->IsEmpty() || q->Fields(0).IsNull() ? 0 : q->Fields(0).AsInteger();
}

// Takes the write lock of the counters' row: a concurrent draw waits for this unit, then starts
// over (update conflict), so it reads the maxima this unit leaves.
void travarContador() { Executar_Comando(QStringLiteral("update parametros set nfce = nfce")); }

int proximoNaUnidade() {
    travarContador();
    // The highest number any sale holds and the counter, in one statement.
    auto q = Abrir_Consulta(QStringLiteral(
        "select (select max(m) from (select max(NFCE) as m from mesas union all select max(NFCE) from PEDIDOS "
        "union all select max(NFCE) from PDV union all select max(NFCE) from COMANDA)), nfce from parametros"));
    const int m = q->IsEmpty() || q->Fields(0).IsNull() ? 0 : q->Fields(0).AsInteger();
    int c = q->IsEmpty() || q->Fields(1).IsNull() ? 1 : q->Fields(1).AsInteger();
    const int contador = c;
    if (c == m) {
        Passo_Contador_NFCe();
        c = c + 1;
    }
    int resultado = c;
    if (m >= c) {
        Executar_Comando(QStringLiteral("update parametros set nfce = ?"), {m + 1});
        resultado = m + 1;
    }
    // The four trace keys in one write of the settings file.
    Gravar_Ini(Ini_Configuracoes(), {{&kIni_C, QStringLiteral("C: %1").arg(contador)},
                                     {&kIni_D, QStringLiteral("D: %1").arg(m)},
                                     {&kIni_E, QStringLiteral("E: %1").arg(c)},
                                     {&kIni_F, QStringLiteral("F: %1").arg(m)}});
    return resultado;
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
            if (!e.conflito() || rodada >= kRodadasConflito || TUnidadeTrabalho::Ativa()) throw;
        }
        QThread::msleep(static_cast<unsigned long>(QRandomGenerator::global()->bounded(1, 20)));
    }
}

} // namespace

TEstadoNumeracaoNFCe &Numeracao_NFCe() { return g_estado; }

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
    const TTabelaVenda t = tabelaDe(venda.modulo);
    int r = 0;
    executarContador([&] {
        r = proximoNaUnidade();
        Executar_Comando(QStringLiteral("update %1 set nfce = ? where %2 = ?").arg(t.tabela, t.chave), {r, venda.pedido});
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
