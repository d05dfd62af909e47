/*
 * Judges a harness run by holding the store's rows, the tickets and, when a connection is given,
 * the cloud copy against what the workstations wrote in their journals. Medir_Bloqueios and
 * Medir_Esperas work from the journals alone; Verificar turns their figures into cases, replays
 * the outbox, loads items by note and orders by key, and adds up the other tables on those orders
 * before comparing. The replay has to come before the cloud comparison, or queued rows would count
 * as uncopied. A broken rule becomes a case in TVerificacao, and the outbox ids seen stay in the
 * TVerificador for its next call.
 */
#include "bancada/verificador.h"

#include "bancada/rotinas_estacao.h"
#include "base/currency.h"
#include "shell/banco/dm2.h"

#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
#include <limits>

QString Nome_Invariante(TInvariante i) {
    switch (i) {
    case TInvariante::ItensPerdidos: return QStringLiteral("itens perdidos");
    case TInvariante::ItensEmDobro: return QStringLiteral("itens em dobro");
    case TInvariante::PedidosFechadosDuasVezes: return QStringLiteral("pedidos fechados duas vezes");
    case TInvariante::TotaisDiferentesDosItens: return QStringLiteral("pedidos com totais diferentes dos itens");
    case TInvariante::RecebimentosDiferentesDoTotal: return QStringLiteral("pedidos com recebimentos diferentes do total");
    case TInvariante::RecebimentosEmMesaAberta: return QStringLiteral("recebimentos em mesa aberta");
    case TInvariante::GravacoesIncompletas: return QStringLiteral("gravações pela metade");
    case TInvariante::ComandasFaltando: return QStringLiteral("itens sem comanda");
    case TInvariante::CobradosSemComanda: return QStringLiteral("itens cobrados em conta fechada sem comanda");
    case TInvariante::ComandasEmDobro: return QStringLiteral("itens com comanda repetida");
    case TInvariante::ComandasSemItem: return QStringLiteral("comandas de itens inexistentes");
    case TInvariante::ComandasDePedidoFechado: return QStringLiteral("comandas de pedidos já fechados");
    case TInvariante::MesasComDoisPedidos: return QStringLiteral("mesas com dois pedidos abertos");
    case TInvariante::ChavesRepetidas: return QStringLiteral("chaves repetidas");
    case TInvariante::SemCopiaNaNuvem: return QStringLiteral("linhas gravadas sem cópia na nuvem");
    case TInvariante::NuvemSemLinhaLocal: return QStringLiteral("cópias na nuvem sem linha local");
    case TInvariante::CopiasDivergentes: return QStringLiteral("cópias na nuvem com valor diferente");
    case TInvariante::OutboxPendente: return QStringLiteral("instruções presas na fila da nuvem");
    case TInvariante::OutboxForaDeOrdem: return QStringLiteral("instruções da fila fora de ordem");
    case TInvariante::FalhasPorChave: return QStringLiteral("gravações que falharam na chave");
    case TInvariante::FalhasDeGravacao: return QStringLiteral("outras operações que falharam");
    case TInvariante::MesasPresasAlemDoPrazo: return QStringLiteral("mesas presas além do prazo da reserva");
    case TInvariante::ReservasRenovadasTomadas: return QStringLiteral("mesas em fechamento renovado tomadas");
    case TInvariante::EsperasAlemDoLimite: return QStringLiteral("lançamentos ou passos de fechamento além da espera");
    case TInvariante::EstacoesCaidas: return QStringLiteral("estações que caíram sozinhas");
    }
    return QStringLiteral("?");
}

int TVerificacao::total(TInvariante i) const {
    const auto it = casos.find(i);
    return it == casos.end() ? 0 : static_cast<int>(it->second.size());
}

bool TVerificacao::limpa() const {
    for (const auto &[i, c] : casos)
        if (!c.isEmpty()) return false;
    return true;
}

QString TVerificacao::resumo(int exemplos) const {
    QStringList linhas;
    // The cast from the index needs the enum's values to run from 0 to kInvariantes - 1 without a
    // gap; walking them in that order keeps the lines in the same order from one summary to the
    // next.
    for (int k = 0; k < kInvariantes; ++k) {
        const auto i = static_cast<TInvariante>(k);
        const int n = total(i);
        if (n == 0) continue;
        QStringList c(casos.at(i).begin(), casos.at(i).end());
        // Sorted so that the examples don't depend on the container's order. With five cases and
        // exemplos at 3 the line reads "name: 5 (a, b, c, …)"; with three or fewer the ellipsis is
        // left out.
        std::sort(c.begin(), c.end());
        linhas << QStringLiteral("%1: %2 (%3%4)")
                      .arg(Nome_Invariante(i))
                      .arg(n)
                      .arg(c.mid(0, exemplos).join(QStringLiteral(", ")), n > exemplos ? QStringLiteral(", …") : QString());
    }
    return linhas.join(QLatin1Char('\n'));
}

namespace {

struct TItem {
    qint64 cd_desc = 0;
    qint64 cd_pedido = 0;
    int pago = 0;
    int impressao = 0;
    Currency total, taxa;
};

// A row of mesas with its stored amounts next to tallies taken from the other tables. A tally
// stays at zero when a table has no row for the order, so the comparisons need no separate case
// for absence.
struct TPedido {
    qint64 cd_pedido = 0;
    int mesa = 0;
    QString status;
    // When it was closed, ms since the epoch: its closing's journal line, or else (the closing's
    // workstation killed before it wrote one) its stored closing time, a second or two late to
    // leave out a ticket claimed before the close and taken by the printer right after it.
    std::optional<qint64> fechadoEm;
    // Tells which clock fechadoEm came from, and so which time of a ticket it may be compared
    // with: the start of the print run for the journal's, the ticket's own for the stored one.
    bool fechadoNoDiario = false;
    Currency subtotal, taxa, total;
    // What its rows add up to.
    int itens = 0, itensPagos = 0, reservas = 0, vendidos = 0, pagamentosMesa = 0, recebimentos = 0;
    Currency somaItens, somaTaxas, somaVendidos, somaRecebimentos;
};

std::unique_ptr<TConsulta> ler(const QString &sql) { return Abrir_Consulta(sql); }

// Keys that more than one row of the table holds.
void chavesRepetidas(TVerificacao &v, const QString &tabela, const QString &coluna) {
    auto q = ler(QStringLiteral("select %2, count(*) from %1 group by %2 having count(*) > 1").arg(tabela, coluna));
    for (; !q->Eof(); q->Next()) v.adicionar(TInvariante::ChavesRepetidas, tabela.toLower() + QLatin1Char(':') + q->Fields(0).AsString().trimmed());
}

// key -> amount of a local table and of its cloud copy.
std::map<qint64, Currency> locais(const QString &sql) {
    // A repeated key keeps the last row read; the repetition itself is reported by
    // chavesRepetidas, which Verificar runs on both tables it reads through here.
    std::map<qint64, Currency> r;
    for (auto q = ler(sql); !q->Eof(); q->Next()) r[q->Fields(0).AsLargeInt()] = q->Fields(1).AsCurrency();
    return r;
}

// A key twice in the cloud is a statement the replay sent twice.
std::optional<std::map<qint64, Currency>> naNuvem(TVerificacao &v, QSqlDatabase &nuvem, const QString &tabela, const QString &coluna,
                                                  QString *erro) {
    QSqlQuery q(nuvem);
    // nullopt means the table could not be read, which the caller must tell apart from an empty
    // map: an empty one would report every local row as uncopied.
    if (!q.exec(QStringLiteral("SELECT CD_DESC, %1 FROM %2").arg(coluna, tabela))) {
        *erro = q.lastError().text();
        return std::nullopt;
    }
    std::map<qint64, Currency> r;
    while (q.next()) {
        const qint64 k = q.value(0).toLongLong();
        if (r.count(k)) v.adicionar(TInvariante::ChavesRepetidas, QStringLiteral("nuvem:%1:%2").arg(tabela).arg(k));
        // A null or unparsable amount becomes zero, so it shows up as a divergent copy against a
        // local amount other than zero.
        r[k] = Currency::parseSql(q.value(1).toString().toStdString()).value_or(Currency());
    }
    return r;
}

// Looks from both sides, since neither pass alone sees the other's extra rows. Local {1: 10.00, 2:
// 5.00} against cloud {2: 6.00, 3: 1.00} gives key 1 without a copy, key 2 divergent and key 3
// without a local row.
void compararEspelho(TVerificacao &v, const QString &nome, const std::map<qint64, Currency> &local,
                     const std::map<qint64, Currency> &nuvem) {
    v.linhasEspelhadas += static_cast<int>(local.size());
    for (const auto &[k, valor] : local) {
        const auto it = nuvem.find(k);
        if (it == nuvem.end()) v.adicionar(TInvariante::SemCopiaNaNuvem, nome + QLatin1Char(':') + QString::number(k));
        else if (it->second != valor)
            v.adicionar(TInvariante::CopiasDivergentes, nome + QLatin1Char(':') + QString::number(k),
                        QStringLiteral("local %1, nuvem %2").arg(valor.formatQ(2), it->second.formatQ(2)));
    }
    for (const auto &[k, valor] : nuvem)
        if (!local.count(k)) v.adicionar(TInvariante::NuvemSemLinhaLocal, nome + QLatin1Char(':') + QString::number(k));
}

QString casoDoDiario(int estacao, qint64 quando, const QString &o) {
    return QStringLiteral("E%1@%2 %3").arg(estacao).arg(quando).arg(o);
}

void falha(TVerificacao &v, int estacao, qint64 quando, const QString &op, const QString &mensagem) {
    v.adicionar(Falha_De_Chave(mensagem) ? TInvariante::FalhasPorChave : TInvariante::FalhasDeGravacao,
                casoDoDiario(estacao, quando, op), mensagem.simplified());
}

} // namespace

// Gives one measurement for each Congelada record, which marks the moment a held workstation went
// silent. Other workstations' operations on the same table then show when it was taken or came
// free: tomada for the first that got through between the closing screen and the silence, liberada
// for the first that got through after it, and ocioso for the time past the lease in which no
// other tried.
std::vector<TBloqueioMedido> Medir_Bloqueios(const TDiarios &d) {
    std::vector<TBloqueioMedido> r;
    constexpr qint64 kNunca = std::numeric_limits<qint64>::max();
    for (const TRetencaoLida &c : d.retencoes) {
        if (c.passo != TPassoRetencao::Congelada) continue;
        TBloqueioMedido b;
        b.estacao = c.estacao;
        b.mesa = c.mesa;
        b.congelada = c.quando;
        // Its screen is the latest before the silence, its return the first after it.
        qint64 solta = kNunca;
        for (const TRetencaoLida &s : d.retencoes) {
            if (s.estacao != c.estacao || s.mesa != c.mesa) continue;
            // The records around this silence are picked by time, as the same table may be held
            // more than once: screens at 1000 and 6000 with a silence at 7000 give 6000.
            if (s.passo == TPassoRetencao::Solta && s.quando >= c.quando && s.quando < solta) solta = s.quando;
            if (s.passo == TPassoRetencao::Tela && s.quando <= c.quando && (!b.tela || s.quando > *b.tela)) b.tela = s.quando;
        }
        b.solta = solta != kNunca;
        b.save = c.save;
        // Takes another workstation's finished operation as proof that the table was open to it.
        // With the screen at 1000, silence at 2000 and release at 9000, a launch over 1200..1400
        // sets tomada to 1400, one over 1900..2300 proves nothing because it began before the
        // silence, and one over 6500..7000 sets liberada to 7000. The earliest end wins whatever
        // order the journal lines come in.
        const auto passou = [&](int estacao, int mesa, qint64 inicio, qint64 fim) {
            if (estacao == c.estacao || mesa != c.mesa) return;
            if (b.tela && inicio > *b.tela && fim < c.quando && (!b.tomada || fim < *b.tomada)) b.tomada = fim;
            if (inicio <= c.quando || fim >= solta) return;
            if (!b.liberada || fim < *b.liberada) b.liberada = fim;
        };
        // A held print claim holds the items only: launches go through, a closing waits.
        if (c.save != static_cast<int>(TSaveRetido::Impressao))
            for (const TLancamentoLido &l : d.lancamentos)
                if (l.desfecho == TDesfechoOp::Feito) passou(l.estacao, l.mesa, l.quando - static_cast<qint64>(l.ms), l.quando);
        // A closing done after the silence took the claim over (the table was claimed when it began).
        for (const TFechamentoLido &f : d.fechamentos)
            if (f.desfecho == TDesfechoOp::Feito) passou(f.estacao, f.mesa, f.quando, f.quando);
        // A negative vence leaves the lease out of the account: ocioso and tentativas keep their
        // defaults. Otherwise it counts from the silence, so silence at 2000 and vence 3000 put
        // the lease's end at 5000.
        if (c.vence >= 0) {
            const qint64 vence = c.quando + c.vence;
            const qint64 ate = b.liberada.value_or(solta);
            qint64 primeira = kNunca;
            QStringList vistas;
            const auto tentou = [&](int estacao, int mesa, qint64 inicio, qint64 fim, TDesfechoOp desfecho, const QString &o) {
                if (estacao == c.estacao || mesa != c.mesa || inicio >= solta) return;
                // An attempt under way when the lease ended counts from that end. With the end at
                // 5000, one over 4800..5200 gives 5000 and no idle time, one over 6500..7000 gives
                // 6500 and 1500 ms of it; one ended by 4900 does not count, as it never met the
                // expired lease. Refused and failed attempts count as well, since the table was
                // tried.
                if (fim >= vence) primeira = std::min(primeira, std::max(inicio, vence));
                // Starts one lock wait before the lease's end, so that an attempt that could still
                // have been waiting there is listed; the times are relative to that end, negative
                // before it.
                if (fim >= vence - kEsperaTravaSegundos * 1000 && inicio <= ate)
                    vistas << QStringLiteral("E%1 %2 %3..%4 ms %5")
                                  .arg(estacao)
                                  .arg(o)
                                  .arg(inicio - vence)
                                  .arg(fim - vence)
                                  .arg(desfecho == TDesfechoOp::Feito      ? QStringLiteral("feito")
                                       : desfecho == TDesfechoOp::Recusado ? QStringLiteral("recusado")
                                                                           : QStringLiteral("falhou"));
            };
            if (c.save != static_cast<int>(TSaveRetido::Impressao))
                for (const TLancamentoLido &l : d.lancamentos)
                    tentou(l.estacao, l.mesa, l.quando - static_cast<qint64>(l.ms), l.quando, l.desfecho, QStringLiteral("lançamento"));
            for (const TFechamentoLido &f : d.fechamentos)
                tentou(f.estacao, f.mesa, f.quando - static_cast<qint64>(f.ms), f.quando, f.desfecho, QStringLiteral("fechamento"));
            // A table that came free before the lease ran out owes nothing to the harness's pace.
            if (primeira != kNunca && (!b.liberada || *b.liberada >= vence)) b.ocioso = primeira - vence;
            b.tentativas = vistas.join(QStringLiteral("; "));
        }
        r.push_back(b);
    }
    return r;
}

// True when the operation touches a silence of that same workstation, both ends included, on
// whatever table. With silence at 2000 and release at 9000, 1500..2000 is inside and 9001..9400 is
// not; without a release the silence has no end.
bool Na_Retencao(const TDiarios &d, int estacao, qint64 inicio, qint64 fim) {
    for (const TRetencaoLida &c : d.retencoes) {
        if (c.estacao != estacao || c.passo != TPassoRetencao::Congelada || fim < c.quando) continue;
        qint64 solta = std::numeric_limits<qint64>::max();
        for (const TRetencaoLida &r : d.retencoes)
            if (r.estacao == estacao && r.passo == TPassoRetencao::Solta && r.quando >= c.quando) solta = std::min(solta, r.quando);
        if (inicio <= solta) return true;
    }
    return false;
}

// Operations that overlap the workstation's own silence are left out, because the harness was
// holding them. A launch is measured whole, a closing by its longest step: the bound holds for one
// step, and several within it can add up to more.
std::vector<TEsperaMedida> Medir_Esperas(const TDiarios &d) {
    std::vector<TEsperaMedida> r;
    for (const TLancamentoLido &l : d.lancamentos)
        if (!Na_Retencao(d, l.estacao, l.quando - static_cast<qint64>(l.ms), l.quando)) r.push_back({l.estacao, l.quando, l.ms, l.marca});
    for (const TFechamentoLido &f : d.fechamentos)
        if (!Na_Retencao(d, f.estacao, f.quando - static_cast<qint64>(f.ms), f.quando))
            r.push_back({f.estacao, f.quando, f.maiorPassoMs, QStringLiteral("fechamento da mesa %1").arg(f.mesa)});
    return r;
}

// Without a cloud connection the replay, the check for stuck statements and the cloud comparison
// are skipped, and nuvemComparada is not set; the rest runs the same. The call changes the store's
// queue when it replays, and renews the outbox ids kept for the next call, so calls on one object
// must follow the run's order.
TVerificacao TVerificador::Verificar(const TDiarios &d, std::optional<QSqlDatabase> nuvem) {
    TVerificacao v;

    // ---- Tables of a silent workstation's closing: free again within the lease.
    for (const TBloqueioMedido &b : Medir_Bloqueios(d)) {
        const QString caso = QStringLiteral("E%1@%2 mesa %3").arg(b.estacao).arg(b.congelada).arg(b.mesa);
        if (b.tomada)
            v.adicionar(TInvariante::ReservasRenovadasTomadas, caso,
                        QStringLiteral("outra estação passou %1 ms depois da tela").arg(*b.tomada - *b.tela));
        // A table with neither a pass by another workstation nor a release gets no verdict here:
        // the journals end before its fate is known.
        if (b.liberada) {
            // What the program is answerable for: the time nobody tried the table after the lease
            // ran out is the harness's pace on a machine that may be loaded.
            const qint64 bloqueio = *b.liberada - b.congelada - b.ocioso;
            // Rows held inside a unit are let go by the save whose wait ran out after the lease.
            const qint64 limite = limiteBloqueioMs_ + (b.save != 0 ? kEsperaTravaSegundos * 1000 : 0);
            // The maximum is kept for figures within the limit too. Silence at 2000, freed at 7000
            // and 1500 ms idle make 3500 ms, while the text below gives the whole 5000 with the
            // idle part beside it.
            v.maiorBloqueioMs = std::max(v.maiorBloqueioMs, bloqueio);
            if (bloqueio > limite)
                v.adicionar(TInvariante::MesasPresasAlemDoPrazo, caso,
                            QStringLiteral("presa %1 ms, %2 deles sem nenhuma tentativa depois do prazo (limite %3 ms); "
                                           "tentativas desde uma espera antes do prazo: %4")
                                .arg(bloqueio + b.ocioso)
                                .arg(b.ocioso)
                                .arg(limite)
                                .arg(b.tentativas.isEmpty() ? QStringLiteral("nenhuma") : b.tentativas));
        } else if (b.solta) {
            v.adicionar(TInvariante::MesasPresasAlemDoPrazo, caso, QStringLiteral("nenhuma outra estação lançou nem fechou nela até a rede voltar"));
        }
    }

    // ---- The outbox: new rows never take an id below one already seen; then the replay.
    {
        QSet<qint64> ids;
        qint64 maior = maiorIdOutbox_;
        for (auto q = ler(QStringLiteral("select ID from SQL_PENDENTE")); !q->Eof(); q->Next()) {
            const qint64 id = q->Fields(0).AsLargeInt();
            ids.insert(id);
            // Compared with the mark of the call before, not with maior, because the query has no
            // order and ids of one reading say nothing about each other. After a reading of 5 and
            // 9, a new 7 is reported and a new 12 is not.
            if (!idsOutbox_.contains(id) && id <= maiorIdOutbox_) v.adicionar(TInvariante::OutboxForaDeOrdem, QStringLiteral("sql:%1").arg(id));
            maior = std::max(maior, id);
        }
        // Ids gone from the queue are dropped, so one that comes back later is new again and is
        // reported as out of order.
        idsOutbox_ = ids;
        maiorIdOutbox_ = maior;
    }
    if (nuvem) {
        // Until nothing more goes: a statement can depend on one queued after it by another
        // workstation (an update replayed before its insert).
        for (int volta = 0; volta < 3; ++volta) {
            // Ten sent and one failed call for another round, in which the one may go through; no
            // failure, or nothing sent, ends the rounds early, as a further one would have nothing
            // to gain.
            const TResultadoOp r = Replicar_Outbox();
            v.replayExecutados += r.executados;
            if (r.executados == 0 || r.falhas == 0) break;
        }
        for (auto q = ler(QStringLiteral("select ID from SQL_PENDENTE")); !q->Eof(); q->Next())
            v.adicionar(TInvariante::OutboxPendente, QStringLiteral("sql:%1").arg(q->Fields(0).AsLargeInt()));
    }

    // ---- Items, by their note.
    std::map<QString, std::vector<TItem>> itens;
    std::map<qint64, TPedido> pedidos;
    for (auto q = ler(QStringLiteral("select obs, cd_desc, cd_pedido, pago, total, tx_servico, impressao from mesas_descricao")); !q->Eof();
         q->Next()) {
        TItem i;
        i.cd_desc = q->Fields(1).AsLargeInt();
        i.cd_pedido = q->Fields(2).AsLargeInt();
        i.pago = q->Fields(3).IsNull() ? 0 : q->Fields(3).AsInteger();
        i.total = q->Fields(4).AsCurrency();
        i.taxa = q->Fields(5).AsCurrency();
        i.impressao = q->Fields(6).IsNull() ? 0 : q->Fields(6).AsInteger();
        // The note identifies a launch, so two rows under one note mean that the same launch was
        // written twice.
        itens[q->Fields(0).AsString().trimmed()].push_back(i);
        ++v.itens;
    }
    std::map<QString, int> tickets;
    // Points into d.tickets, which must stay unchanged for the whole call; the list of each note
    // follows the order of d.tickets, on which the check of repeated tickets leans.
    std::map<QString, std::vector<const TTicketLido *>> ticketsDoItem;
    for (const TTicketLido &t : d.tickets) {
        ++v.tickets;
        for (const QString &m : t.marcas) {
            ++tickets[m];
            ticketsDoItem[m].push_back(&t);
        }
    }
    for (const auto &[marca, linhas] : itens)
        if (linhas.size() > 1) v.adicionar(TInvariante::ItensEmDobro, marca);
    for (const auto &[marca, n] : tickets)
        if (!itens.count(marca)) v.adicionar(TInvariante::ComandasSemItem, marca);

    // ---- No launch and no step of a closing waits past the bound.
    for (const TEsperaMedida &e : Medir_Esperas(d))
        if (e.ms > static_cast<double>(kLimiteEsperaMs))
            v.adicionar(TInvariante::EsperasAlemDoLimite, casoDoDiario(e.estacao, e.quando, e.operacao),
                        QStringLiteral("%1 ms (limite %2 ms)").arg(static_cast<qint64>(e.ms)).arg(kLimiteEsperaMs));
    // The held workstation's own save in the silence may fail for the connection the others ended.
    const auto falhaFora = [&](int estacao, qint64 quando, qint64 inicio, const QString &op, const QString &mensagem) {
        // Both conditions are needed: a lost connection outside the silence, or another error
        // inside it, still counts as a failure.
        if (Na_Retencao(d, estacao, inicio, quando) && mensagem.contains(QStringLiteral("conexão com o banco de dados foi perdida"))) return;
        falha(v, estacao, quando, op, mensagem);
    };

    // ---- Journals: launches reported done, failures, closings reported done.
    std::map<qint64, int> fechamentosFeitos;
    std::map<qint64, qint64> fechamentoNoDiario;  // order -> its first closing reported done
    for (const TFechamentoLido &f : d.fechamentos)
        if (f.desfecho == TDesfechoOp::Feito && !fechamentoNoDiario.count(f.cd_pedido)) fechamentoNoDiario[f.cd_pedido] = f.quando;
    for (const TLancamentoLido &l : d.lancamentos) {
        if (l.desfecho == TDesfechoOp::Feito && !itens.count(l.marca)) v.adicionar(TInvariante::ItensPerdidos, l.marca);
        if (l.desfecho == TDesfechoOp::Falhou)
            falhaFora(l.estacao, l.quando, l.quando - static_cast<qint64>(l.ms), QStringLiteral("lançamento"), l.mensagem);
    }
    for (const TFechamentoLido &f : d.fechamentos) {
        if (f.desfecho == TDesfechoOp::Feito) ++fechamentosFeitos[f.cd_pedido];
        if (f.desfecho == TDesfechoOp::Falhou)
            falhaFora(f.estacao, f.quando, f.quando - static_cast<qint64>(f.ms), QStringLiteral("fechamento (") + f.etapa + QLatin1Char(')'),
                      f.mensagem);
    }
    for (const TImpressaoLida &p : d.impressoes)
        if (p.desfecho == TDesfechoOp::Falhou) falhaFora(p.estacao, p.quando, p.quando, QStringLiteral("impressão"), p.mensagem);

    // ---- Orders and what their rows add up to.
    for (auto q = ler(QStringLiteral("select cd_pedido, mesa, status, subtotal, taxa, total, data, hora, hora_fechamento from mesas"));
         !q->Eof(); q->Next()) {
        TPedido p;
        p.cd_pedido = q->Fields(0).AsLargeInt();
        p.mesa = q->Fields(1).AsInteger();
        p.status = q->Fields(2).AsString().trimmed();
        p.subtotal = q->Fields(3).AsCurrency();
        p.taxa = q->Fields(4).AsCurrency();
        p.total = q->Fields(5).AsCurrency();
        if (p.status == QLatin1String("FECHADO")) {
            if (const auto it = fechamentoNoDiario.find(p.cd_pedido); it != fechamentoNoDiario.end()) {
                p.fechadoEm = it->second;
                p.fechadoNoDiario = true;
            } else if (!q->Fields(6).IsNull() && !q->Fields(8).IsNull()) {
                // The stored time has no date: the opening's, or the next day's past midnight.
                constexpr qint64 kFolgaMs = 3000;
                const QTime hora = q->Fields(8).AsTime();
                QDateTime em(q->Fields(6).AsDate(), hora);
                // A closing time earlier than the opening time belongs to the next day: opened at
                // 23:50 and closed at 00:10 moves on by one day, while 20:00 and 21:30 stay on the
                // opening's.
                if (!q->Fields(7).IsNull() && hora < q->Fields(7).AsTime()) em = em.addDays(1);
                // Reached only with an opening date and a closing time; otherwise fechadoEm stays
                // empty and the order's tickets are not checked against its closing.
                p.fechadoEm = em.toMSecsSinceEpoch() + kFolgaMs;
            }
        }
        pedidos[p.cd_pedido] = p;
    }
    // Tickets: each item once; none once its order was closed. An item of a closed order goes
    // without one only when its workstation went down between the launch and the end of its
    // print: the launch's own line never came, or a start of that workstation came before its
    // next print line.
    std::map<QString, const TLancamentoLido *> lancamentoDaMarca;
    for (const TLancamentoLido &l : d.lancamentos)
        if (l.desfecho == TDesfechoOp::Feito) lancamentoDaMarca[l.marca] = &l;
    // Launch at 1000 and its workstation's next print line at 1800: a start at 1500 explains the
    // missing ticket, one at 2000 does not. With no print line after the launch, any later start
    // explains it, and so does the absence of a launch reported done.
    const auto caiuAntesDaImpressao = [&](const QString &marca) {
        const auto l = lancamentoDaMarca.find(marca);
        if (l == lancamentoDaMarca.end()) return true;
        const TLancamentoLido &lanc = *l->second;
        qint64 impressao = std::numeric_limits<qint64>::max();
        for (const TImpressaoLida &p : d.impressoes)
            if (p.estacao == lanc.estacao && p.quando >= lanc.quando) impressao = std::min(impressao, p.quando);
        return std::any_of(d.partidas.begin(), d.partidas.end(), [&](const std::pair<int, qint64> &partida) {
            return partida.first == lanc.estacao && partida.second > lanc.quando && partida.second < impressao;
        });
    };
    for (const auto &[marca, linhas] : itens) {
        const int n = tickets.count(marca) ? tickets.at(marca) : 0;
        // The order is looked up through the first row of the note. An item whose order is missing
        // counts as not closed, so its missing ticket is reported without asking
        // caiuAntesDaImpressao, which can excuse items of closed orders alone.
        const auto p = pedidos.find(linhas.front().cd_pedido);
        const bool fechado = p != pedidos.end() && p->second.status == QLatin1String("FECHADO");
        if (n == 0 && !fechado) v.adicionar(TInvariante::ComandasFaltando, marca);
        else if (n == 0 && !caiuAntesDaImpressao(marca))
            v.adicionar(TInvariante::CobradosSemComanda, marca,
                        QStringLiteral("pedido %1, impressão %2").arg(linhas.front().cd_pedido).arg(linhas.front().impressao));
        else if (n > 1) {
            // The second from the same workstation, after it came back from going down with the
            // first just out.
            const auto &t = ticketsDoItem.at(marca);
            if (n == 2 && t[0]->cortada && t[1]->estacao == t[0]->estacao && t[1]->quando > t[0]->quando) ++v.comandasRepetidasPorQueda;
            else v.adicionar(TInvariante::ComandasEmDobro, marca, QStringLiteral("%1 comandas").arg(n));
        }
    }
    for (const TTicketLido &t : d.tickets)
        for (const QString &m : t.marcas) {
            const auto i = itens.find(m);
            if (i == itens.end()) continue;
            const auto p = pedidos.find(i->second.front().cd_pedido);
            if (p == pedidos.end() || !p->second.fechadoEm) continue;
            // Against the journal's closing, the run's beginning: a run that claimed its items
            // before the closing's save took them sends its ticket after it, as it should (the
            // closing charged them). The stored time has its own margin.
            const qint64 desde = p->second.fechadoNoDiario ? t.inicioRodada : t.quando;
            // With a journalled closing at 5000, a run begun at 4900 whose ticket came at 5300
            // passes, since 4900 is not later. A stored closing of 5000 became 8000 with its
            // margin and is held against the ticket's own time, so 7900 passes and 8100 is
            // reported.
            if (desde > *p->second.fechadoEm)
                v.adicionar(TInvariante::ComandasDePedidoFechado, m,
                            QStringLiteral("pedido %1 fechado %2 ms antes da comanda").arg(p->first).arg(t.quando - *p->second.fechadoEm));
        }
    // Finds the order a row belongs to; a row without one is reported and gets null, which the
    // callers' if skips. The pointer stays good because nothing is added to the map of orders
    // after this.
    const auto pedido = [&](qint64 k, const QString &origem) -> TPedido * {
        const auto it = pedidos.find(k);
        if (it != pedidos.end()) return &it->second;
        v.adicionar(TInvariante::GravacoesIncompletas, origem + QStringLiteral(" sem pedido:%1").arg(k));
        return nullptr;
    };
    for (const auto &[marca, linhas] : itens)
        for (const TItem &i : linhas)
            if (TPedido *p = pedido(i.cd_pedido, QStringLiteral("item"))) {
                ++p->itens;
                p->itensPagos += i.pago == 1;
                p->somaItens += i.total;
                p->somaTaxas += i.taxa;
            }
    // Stock reservations, one per item of an open order under the item's key.
    std::map<qint64, qint64> reservas;  // cd_desc -> cd_pedido
    for (auto q = ler(QStringLiteral("select cd_desc, cd_pedido from mesa_descricao_temp")); !q->Eof(); q->Next()) {
        reservas[q->Fields(0).AsLargeInt()] = q->Fields(1).AsLargeInt();
        if (TPedido *p = pedido(q->Fields(1).AsLargeInt(), QStringLiteral("reserva"))) ++p->reservas;
    }
    for (auto q = ler(QStringLiteral("select cd_pedido, count(*), sum(total) from produtos_vendidos group by cd_pedido")); !q->Eof(); q->Next())
        if (TPedido *p = pedido(q->Fields(0).AsLargeInt(), QStringLiteral("vendido"))) {
            p->vendidos = q->Fields(1).AsInteger();
            p->somaVendidos = q->Fields(2).AsCurrency();
        }
    for (auto q = ler(QStringLiteral("select cd_pedido, count(*) from mesas_recebimento group by cd_pedido")); !q->Eof(); q->Next())
        if (TPedido *p = pedido(q->Fields(0).AsLargeInt(), QStringLiteral("pagamento"))) p->pagamentosMesa = q->Fields(1).AsInteger();
    // Just the rows of modulo MESAS enter the order's sum, whereas the cloud comparison at the end
    // takes the whole table.
    for (auto q = ler(QStringLiteral("select cd_pedido, count(*), sum(valor) from recebimento where modulo = 'MESAS' group by cd_pedido"));
         !q->Eof(); q->Next())
        if (TPedido *p = pedido(q->Fields(0).AsLargeInt(), QStringLiteral("recebimento"))) {
            p->recebimentos = q->Fields(1).AsInteger();
            p->somaRecebimentos = q->Fields(2).AsCurrency();
        }

    std::map<int, int> abertosPorMesa;
    for (const auto &[k, p] : pedidos) {
        const QString caso = QStringLiteral("pedido:%1").arg(k);
        // The payment save writes the table's payment rows and the cash receipts together.
        if (p.pagamentosMesa != p.recebimentos) v.adicionar(TInvariante::GravacoesIncompletas, caso + QStringLiteral(" pagamentos"));
        if (p.status == QLatin1String("FECHADO")) {
            ++v.pedidosFechados;
            // Zero when the closing's line was never written, as with a workstation killed after
            // its save, so zero is no case by itself; more than one is.
            const int feitos = fechamentosFeitos.count(k) ? fechamentosFeitos.at(k) : 0;
            // arg fills the lowest numbered place left, so the order of the calls below has to
            // follow the numbers in the text.
            const QString detalhe = QStringLiteral("mesa %1: subtotal %2 taxa %3 total %4; %5 itens (%6 pagos) somam %7 e taxa %8; "
                                                   "%9 vendidos somam %10; %11 recebimentos somam %12; %13 reservas; %14 fechamentos feitos")
                                        .arg(p.mesa)
                                        .arg(p.subtotal.formatQ(2), p.taxa.formatQ(2), p.total.formatQ(2))
                                        .arg(p.itens)
                                        .arg(p.itensPagos)
                                        .arg(p.somaItens.formatQ(2), p.somaTaxas.formatQ(2))
                                        .arg(p.vendidos)
                                        .arg(p.somaVendidos.formatQ(2))
                                        .arg(p.recebimentos)
                                        .arg(p.somaRecebimentos.formatQ(2))
                                        .arg(p.reservas)
                                        .arg(feitos);
            const bool duasVezes = p.vendidos > p.itens || feitos > 1;
            if (duasVezes) v.adicionar(TInvariante::PedidosFechadosDuasVezes, caso, detalhe);
            // An order closed with nothing sold is reported as half written and not again for its
            // totals. Where it was closed twice, the sold rows are left out of the comparison
            // below, as they are already accounted for; amounts, paid items and reservations are
            // still compared.
            if (p.itens > 0 && p.vendidos == 0)
                v.adicionar(TInvariante::GravacoesIncompletas, caso + QStringLiteral(" fechado sem vendidos"), detalhe);
            // Every item charged: the stored amounts are the items', each item sold once and paid,
            // no reservation left (an item launched under the closing breaks these).
            else if (p.subtotal != p.somaItens || p.taxa != p.somaTaxas || p.itensPagos != p.itens || p.reservas > 0 ||
                     (!duasVezes && (p.vendidos != p.itens || p.somaVendidos != p.somaItens)))
                v.adicionar(TInvariante::TotaisDiferentesDosItens, caso, detalhe);
            if (p.somaRecebimentos != p.total) v.adicionar(TInvariante::RecebimentosDiferentesDoTotal, caso, detalhe);
        } else {
            ++v.pedidosAbertos;
            // An order with a status other than these two stays among the open ones without
            // counting as a second order on its table.
            if (p.status == QLatin1String("ABERTO") || p.status == QLatin1String("CONTA")) ++abertosPorMesa[p.mesa];
            // Fechar_Mesa saves the payment and the closed order separately, so a run cut between
            // the two leaves receipts on an order that is not FECHADO.
            if (p.recebimentos > 0 || p.pagamentosMesa > 0)
                v.adicionar(TInvariante::RecebimentosEmMesaAberta, caso,
                            QStringLiteral("mesa %1 (%2): %3 recebimentos somam %4, %5 pagamentos da mesa")
                                .arg(p.mesa)
                                .arg(p.status)
                                .arg(p.recebimentos)
                                .arg(p.somaRecebimentos.formatQ(2))
                                .arg(p.pagamentosMesa));
            if (p.vendidos > 0) v.adicionar(TInvariante::GravacoesIncompletas, caso + QStringLiteral(" aberto com vendidos"));
        }
    }
    // A launch lands whole: an open order's item has its reservation and a reservation its item.
    QSet<qint64> chavesItens;
    for (const auto &[marca, linhas] : itens)
        for (const TItem &i : linhas) {
            chavesItens.insert(i.cd_desc);
            const auto p = pedidos.find(i.cd_pedido);
            // Items of a missing order were reported above, and a closed order is to hold no
            // reservation, which its own tally checked.
            if (p != pedidos.end() && p->second.status != QLatin1String("FECHADO") && !reservas.count(i.cd_desc))
                v.adicionar(TInvariante::GravacoesIncompletas, QStringLiteral("item:%1 sem reserva").arg(i.cd_desc));
        }
    for (const auto &[cd_desc, cd_pedido] : reservas)
        if (!chavesItens.contains(cd_desc)) v.adicionar(TInvariante::GravacoesIncompletas, QStringLiteral("reserva:%1 sem item").arg(cd_desc));
    for (const auto &[mesa, n] : abertosPorMesa)
        if (n > 1) v.adicionar(TInvariante::MesasComDoisPedidos, QStringLiteral("mesa:%1").arg(mesa));

    // Counted in the tables themselves, because a map by key keeps one row and hides a repetition.
    chavesRepetidas(v, QStringLiteral("MESAS"), QStringLiteral("cd_pedido"));
    chavesRepetidas(v, QStringLiteral("MESAS_DESCRICAO"), QStringLiteral("cd_desc"));
    chavesRepetidas(v, QStringLiteral("PRODUTOS_VENDIDOS"), QStringLiteral("cd_desc"));
    chavesRepetidas(v, QStringLiteral("RECEBIMENTO"), QStringLiteral("cd_desc"));
    chavesRepetidas(v, QStringLiteral("MESAS_RECEBIMENTO"), QStringLiteral("cd_desc"));

    // ---- The cloud copy of the mirrored rows.
    if (nuvem) {
        QString erro;
        const auto pvNuvem = naNuvem(v, *nuvem, QStringLiteral("produtos_vendidos"), QStringLiteral("TOTAL"), &erro);
        const auto recNuvem = naNuvem(v, *nuvem, QStringLiteral("recebimento"), QStringLiteral("VALOR"), &erro);
        // An unreadable cloud becomes a case of its own, so that limpa() turns false, and
        // nuvemComparada is not set, which tells that no copy was compared.
        if (!pvNuvem || !recNuvem) {
            v.adicionar(TInvariante::SemCopiaNaNuvem, QStringLiteral("nuvem ilegível: ") + erro.left(120));
        } else {
            v.nuvemComparada = true;
            compararEspelho(v, QStringLiteral("produtos_vendidos"), locais(QStringLiteral("select cd_desc, total from produtos_vendidos")), *pvNuvem);
            compararEspelho(v, QStringLiteral("recebimento"), locais(QStringLiteral("select cd_desc, valor from recebimento")), *recNuvem);
        }
    }
    return v;
}
