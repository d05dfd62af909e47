/*
 * Closes an open table and undoes closings that did not finish. A closing takes the order, claims
 * it for this workstation and reads the bill again, and then a single unit writes the sold
 * products, the stock, the totals and the status. The claim, together with a hash of the item
 * rows, keeps two workstations from closing the same order and keeps a bill that changed from
 * being charged. Attempts that fail or are cut off have their payments and receivables removed by
 * the same routine, whether the next closing, the failed one itself or the sweep of abandoned
 * claims calls it.
 */
#include "floor/encerramento_mesa.h"

#include "shell/banco/movimento.h"

#include "cash_finance/recebimentos.h"
#include "floor/fechamento_mesa.h"
#include "sales/mapa_mesas.h"
#include "sales/reserva_fechamento.h"
#include "sales/salao.h"
#include "printing/tickets_comum.h"
#include "shell/banco/chave_primaria.h"
#include "shell/banco/dm2.h"
#include "shell/banco/espera_trava.h"
#include "shell/banco/modo_nuvem.h"
#include "shell/comum/variaveis_globais.h"
#include "shell/operadores/usuarios.h"
#include "shell/registro/estoque.h"
#include "shell/registro/gravar_registro.h"

#include <QCryptographicHash>
#include <QTime>

namespace {

void comando(const char *sql, qint64 cd_pedido) { Executar_Comando(QLatin1String(sql), {cd_pedido}); }

// The statement needs one placeholder, which takes the order key, and the amount in its first
// column.
Currency soma(const char *sql, qint64 cd_pedido) {
    auto q = Abrir_Consulta(QLatin1String(sql), {cd_pedido});
    return q->Eof() ? Currency{} : q->Fields(0).AsCurrency();
}

// Deletes by one column through the record writer (mirrored or local only).
void excluir(const QString &tabela, const QString &campo, qint64 valor, bool espelhar) {
    // The switch is shared by all record writes, so each delete states its own choice and does not
    // depend on what ran before.
    Modo_Nuvem().Replicar_Nuvem = espelhar ? 1 : 0;
    Excluir_Registro(tabela, campo, TValorSql::Inteiro(valor));
}

// Fetches one row at most, so the test stays cheap on large tables. The table and column names
// become part of the SQL text and must be constants of the program.
bool existe(const QString &tabela, const QString &campo, qint64 valor) {
    return !Abrir_Consulta(QStringLiteral("select first 1 1 from %1 where %2 = ?").arg(tabela, campo), {valor})->Eof();
}

// The same for rows that exist: a closing that left nothing sends nothing to the cloud.
void excluirExistentes(const QString &tabela, const QString &campo, qint64 valor, bool espelhar) {
    if (existe(tabela, campo, valor)) excluir(tabela, campo, valor, espelhar);
}

void mudarStatus(qint64 cd_pedido, const char *status) {
    Executar_Comando(QStringLiteral("update mesas set status = ? where cd_pedido = ?"), {QLatin1String(status), cd_pedido});
}

} // namespace

// A table in CONTA still counts as open: the sweep of abandoned closings and the reopening of a
// closed table both treat ABERTO and CONTA alike.
void Pedir_Conta_Mesa(qint64 cd_pedido) { mudarStatus(cd_pedido, "CONTA"); }
void Reativar_Mesa(qint64 cd_pedido) { mudarStatus(cd_pedido, "ABERTO"); }

// Adds up the bill and takes a fingerprint of its rows. The totals alone would miss some changes:
// items of 10 and 20 replaced by items of 15 and 15 still add up to 30, but the fingerprint
// differs. The fixed order by cd_desc is needed, as the same rows in another order would give
// another hash.
TContaMesa Ler_Conta_Mesa(qint64 cd_pedido) {
    TContaMesa c;
    auto q = Abrir_Consulta(QStringLiteral("select cd_desc, qtd, total, tx_servico from mesas_descricao where cd_pedido = ? "
                                           "order by cd_desc"),
                            {cd_pedido});
    QByteArray linhas;
    for (; !q->Eof(); q->Next()) {
        const Currency total = q->Fields(2).AsCurrency();
        const Currency taxa = q->Fields(3).AsCurrency();
        c.subtotal += total;
        c.taxa += taxa;
        ++c.itens;
        // Uses the raw amounts, so number formatting cannot change the hash. The separators keep
        // neighbouring fields apart: without them 1 and 23 would read the same as 12 and 3.
        linhas += QByteArray::number(q->Fields(0).AsLargeInt()) + '|' + QByteArray::number(q->Fields(1).AsCurrency().raw()) + '|' +
                  QByteArray::number(total.raw()) + '|' + QByteArray::number(taxa.raw()) + ';';
    }
    // An order without items hashes an empty text, which still gives a full 20-byte value.
    c.assinatura = QCryptographicHash::hash(linhas, QCryptographicHash::Sha1);
    return c;
}

// Only reads and claims nothing, so the bill may change while the screen is open. The signature in
// p.conta is what lets the closing notice that later.
TPreparoFechamento Preparar_Fechamento_Mesa(qint64 cd_pedido) {
    TPreparoFechamento p;
    p.parciais = soma("select sum(valor) from pagto_parcial where cd_pedido = ?", cd_pedido);
    auto q = Abrir_Consulta(QStringLiteral("select total from mesas_descricao where codigo = '999991' and cd_pedido = ? order by cd_desc"),
                            {cd_pedido});
    // Takes only the first cover charge row, the one with the lowest cd_desc; without such a row
    // the field keeps its initial value.
    if (!q->Eof()) p.couvert = q->Fields(0).AsCurrency();
    p.conta = Ler_Conta_Mesa(cd_pedido);
    return p;
}

QString Mensagem_Conta_Mudou(const TContaMesa &c) {
    return QStringLiteral("A conta ") + Salao().Rotulo_Mesa + QStringLiteral(" mudou desde que foi lida. Nova conta:\n") +
           QStringLiteral("SubTotal R$ ") + Texto_Valor(c.subtotal) + QStringLiteral("\nTaxa Serviço R$ ") + Texto_Valor(c.taxa) +
           QStringLiteral("\nVALOR TOTAL R$ ") + Texto_Valor(c.subtotal + c.taxa) + QStringLiteral("\nFeche a conta de novo.");
}

// The order of the steps matters: the order is taken, then claimed, and only then is the bill
// read, so the comparison is made on rows read under the claim. Each refusal throws with its own
// reason, which also abandons the unit of the caller. A null conta, or one that was never read,
// skips the comparison.
TContaMesa Assumir_Fechamento_Mesa(qint64 cd_pedido, const TContaMesa *conta) {
    if (!Tomar_Mesa_Aberta(cd_pedido)) throw ErroFechamento(ErroFechamento::Motivo::Fechado, Mensagem_Mesa_Fechada());
    if (Reservar_Fechamento(Modulo_Fechamento::Mesa, cd_pedido) == TEstadoReserva::Alheia)
        throw ErroFechamento(ErroFechamento::Motivo::Em_Fechamento, Mensagem_Mesa_Em_Fechamento());
    const TContaMesa agora = Ler_Conta_Mesa(cd_pedido);
    if (conta && conta->lida() && conta->assinatura != agora.assinatura)
        throw ErroFechamento(ErroFechamento::Motivo::Conta_Mudou, Mensagem_Conta_Mudou(agora));
    return agora;
}

// Refuses only when the order is no longer open or the claim belongs to another workstation.
// Having no claim at all does not prevent the undo.
bool Pode_Desfazer_Fechamento_Mesa(qint64 cd_pedido) {
    return Tomar_Mesa_Aberta(cd_pedido) && Estado_Reserva(Modulo_Fechamento::Mesa, cd_pedido) != TEstadoReserva::Alheia;
}

// Removes what a closing attempt wrote before the order was closed. With tudo false the
// receivables and the employee entries stay. Callers must first make sure that the order is still
// open and not claimed elsewhere, because on a closed order these rows are the real payments.
void Remover_Tentativa_Mesa(qint64 cd_pedido, bool tudo) {
    excluirExistentes(QStringLiteral("MESAS_RECEBIMENTO"), QStringLiteral("CD_PEDIDO"), cd_pedido, false);
    // Either table having rows is enough, so leftovers in just one of the two are cleared as well.
    if (existe(QStringLiteral("RECEBIMENTO"), QStringLiteral("CD_PEDIDO"), cd_pedido) ||
        existe(QStringLiteral("RECEBIMENTO_MOV"), QStringLiteral("CD_PEDIDO"), cd_pedido))
        Excluir_Recebimentos(TChaveVenda::Pedido, cd_pedido);
    excluirExistentes(QStringLiteral("PRODUTOS_VENDIDOS"), QStringLiteral("CD_PEDIDO"), cd_pedido, true);
    if (!tudo) return;
    excluirExistentes(QStringLiteral("CONTAS_RECEBER"), QStringLiteral("CD_PEDIDO"), cd_pedido, true);
    if (!Abrir_Consulta(QStringLiteral("select first 1 1 from LANC_FUNCIONARIOS where cd_pedido = ? and modulo = 'MESA'"), {cd_pedido})
             ->Eof()) {
        Modo_Nuvem().Replicar_Nuvem = 0;
        // Limits the next delete to table orders. The existence query above applies the same
        // modulo condition, because the key alone could match an entry of another module.
        Complemento_Where(QStringLiteral("modulo"), QStringLiteral("MESA"));
        Excluir_Registro(QStringLiteral("LANC_FUNCIONARIOS"), QStringLiteral("cd_pedido"), TValorSql::Inteiro(cd_pedido));
    }
}

// Clears the remains of an earlier attempt before a new closing. Empty text means the way is free;
// otherwise the text tells the operator why not. The claim made by Assumir_Fechamento_Mesa is not
// released here, so it stays with this workstation for the closing that follows.
QString Limpar_Tentativa_Fechamento(qint64 cd_pedido) {
    try {
        Executar_Unidade([&] {
            Exigir_Movimento_Aberto();
            Assumir_Fechamento_Mesa(cd_pedido);
            Remover_Tentativa_Mesa(cd_pedido, true);
            return true;
        });
    } catch (const ErroFechamento &e) {
        return e.mensagem();
    } catch (const ErroMovimentoFechado &e) {
        return e.mensagem();
    } catch (const ErroBanco &e) {
        // Only a wait for a lock that ran out becomes a message; other database errors go on to
        // the caller.
        if (!Espera_Esgotada(e)) throw;
        return Mensagem_Mesa_Sendo_Gravada();
    }
    return {};
}

// Gathers orders from two sources: claims reported as abandoned, and open orders that hold
// payments without any claim. The second query leaves out orders with a row in
// FECHAMENTOS_EM_CURSO, so a closing in progress is not taken for a leftover.
int Limpar_Fechamentos_Abandonados() {
    std::vector<qint64> pedidos;
    for (const TReservaAbandonada &r : Reservas_Abandonadas())
        if (r.modulo == Modulo_Fechamento::Mesa) pedidos.push_back(r.cd_pedido);
    // Payments on an open table that nobody claims: an attempt cut off before claims existed.
    auto q = Abrir_Consulta(QStringLiteral(
        "select m.cd_pedido from mesas m where m.status in ('ABERTO','CONTA') and "
        "(exists (select 1 from mesas_recebimento r where r.cd_pedido = m.cd_pedido) or "
        "exists (select 1 from recebimento r where r.cd_pedido = m.cd_pedido and r.modulo = 'MESAS')) and "
        "not exists (select 1 from FECHAMENTOS_EM_CURSO f where f.modulo = 'MESA' and f.cd_pedido = m.cd_pedido)"));
    for (; !q->Eof(); q->Next()) pedidos.push_back(q->Fields(0).AsLargeInt());
    int limpos = 0;
    // Each order has its own unit, so a table locked by another workstation does not undo the
    // clean-up of the others.
    for (const qint64 pedido : pedidos) {
        bool limpa = false;
        try {
            Executar_Unidade([&] {
                limpa = false;
                // The state is read again inside the unit, since the list was made earlier and
                // somebody may have claimed the order in the meantime.
                const TEstadoReserva estado = Estado_Reserva(Modulo_Fechamento::Mesa, pedido);
                // Claimed meanwhile by a workstation that lives: its closing goes on.
                if (estado == TEstadoReserva::Alheia || estado == TEstadoReserva::Propria) return true;
                // When the order turns out not to be open, its payments are left alone and only
                // the stale claim is released.
                limpa = Tomar_Mesa_Aberta(pedido);
                if (limpa) Remover_Tentativa_Mesa(pedido, true);
                Liberar_Fechamento(Modulo_Fechamento::Mesa, pedido);
                return true;
            });
        } catch (const ErroBanco &e) {
            // A save of another workstation holds the table: its own closing, or the next
            // start-up, undoes the attempt; this one goes on with the others.
            if (!Espera_Esgotada(e)) throw;
        }
        if (limpa) ++limpos;
    }
    Limpar_Renovacoes_Mortas();
    return limpos;
}

// Compares the amount charged with sub-total plus service charge. For 100 + 10, a total of 105
// gives a discount of 5, a total of 115 a surcharge of 5, and 110 gives neither. At most one of
// the two is above zero, and neither is negative.
TAjusteFechamento Ajuste_Fechamento(Currency subtotal, Currency taxa, Currency total) {
    const Currency s = subtotal + taxa;
    if (total >= s) return {Currency{}, total - s};
    return {s - total, Currency{}};
}

// Writes the final closing in one unit. Either the order ends as FECHADO with its products sold,
// stock taken and claim released, or an exception leaves it as it was. The operator, dates and
// company are read once before the unit, so all rows carry the same values.
void Gravar_Pedido_Fechado(const TFechamentoPedido &f) {
    const QString operador = Operador().Usuario_Nome.trimmed();
    const QDate movimento = Variaveis().movimento.Data_Movimento.date();
    // Falls back to this computer's date when no server date is known.
    const QDate servidor = Modo_Nuvem().Data_Servidor.isValid() ? Modo_Nuvem().Data_Servidor.date() : QDate::currentDate();
    const int empresa = Variaveis().principal.Cd_Empresa;
    const bool ok = Executar_Unidade([&] {
        Exigir_Movimento_Aberto();
        // With a bill read by the screen, the signatures are compared; without one, null is passed
        // and the amounts are checked just below.
        const TContaMesa conta = Assumir_Fechamento_Mesa(f.cd_pedido, f.conta.lida() ? &f.conta : nullptr);
        // Without the bill the screen read, its sub-total and service charge stand for it (the
        // charge may have been taken off on the screen).
        if (!f.conta.lida() && (conta.subtotal != f.subtotal || (f.taxa != Currency{} && f.taxa != conta.taxa)))
            throw ErroFechamento(ErroFechamento::Motivo::Conta_Mudou, Mensagem_Conta_Mudou(conta));
        // A charge of zero from the screen means it was taken off; otherwise the charge read from
        // the database counts. With a sub-total of 100, a stored charge of 10 and a total of 100,
        // a removed charge gives no discount, whereas keeping it would record a discount of 10.
        const Currency taxa = f.taxa == Currency{} ? Currency{} : conta.taxa;
        const auto ajuste = Ajuste_Fechamento(conta.subtotal, taxa, f.total);

        // The electronic pads may feed the table again once it is free (sent after the commit).
        if (Modo_Nuvem().Nivel_Replicacao >= 2 && Modo_Nuvem().Conectado_Nuvem)
            Enviar_Comando_Nuvem(QStringLiteral("delete from app_pedido_eletronico where mesa = ?"), {TValorSql(f.mesa)});

        auto itens = Abrir_Consulta(QStringLiteral("select nome, unitario, qtd, total, obs, codigo from mesas_descricao "
                                                   "where cd_pedido = ? order by cd_desc"),
                                    {f.cd_pedido});
        const QString t = QStringLiteral("PRODUTOS_VENDIDOS");
        for (; !itens->Eof(); itens->Next()) {
            const QString codigo = itens->Fields(5).AsString().trimmed();
            const Currency qtd = itens->Fields(2).AsCurrency();
            // The calls ending in false only add a field to the pending row; the call with the key
            // and true writes it. The fields must therefore all come before the CD_DESC call.
            Gravar_Registro(t, QStringLiteral("NOME"), itens->Fields(0).AsString().trimmed(), false);
            Gravar_Registro(t, QStringLiteral("UNITARIO"), itens->Fields(1).AsCurrency(), false);
            Gravar_Registro(t, QStringLiteral("QUANTIDADE"), qtd, false);
            Gravar_Registro(t, QStringLiteral("TOTAL"), itens->Fields(3).AsCurrency(), false);
            Gravar_Registro(t, QStringLiteral("COMPLEMENTO"), itens->Fields(4).AsString().trimmed(), false);
            Gravar_Registro(t, QStringLiteral("CD_EMPRESA"), TValorSql::Inteiro(empresa), false);
            Gravar_Registro(t, QStringLiteral("UNIDADE"), QStringLiteral("un"), false);
            Gravar_Registro(t, QStringLiteral("CODIGO"), codigo, false);
            Gravar_Registro(t, QStringLiteral("cd_pedido"), TValorSql::Inteiro(f.cd_pedido), false);
            Gravar_Registro(t, QStringLiteral("operador"), operador, false);
            Gravar_Registro(t, QStringLiteral("DATA_MOVIMENTO"), movimento, false);
            Gravar_Registro(t, QStringLiteral("DATA"), servidor, false);
            const qint64 chave = Gerar_Chave(QStringLiteral("CD_DESC"));
            // Set just before the call that writes the row, so the sold product is mirrored to the
            // cloud.
            Modo_Nuvem().Replicar_Nuvem = 1;
            // Returning false gives up the whole unit, including the products already written, and
            // leads to the ErroGravacao at the end.
            if (!Gravar_Registro(t, QStringLiteral("CD_DESC"), TValorSql::Inteiro(chave), true)) return false;
            // The stock leaves with the sold product, for every item row. Reabrir_Mesa_Fechada
            // puts back the same quantities row by row, so a change here needs one there.
            Estoque_Saida(codigo, qtd);
        }

        const QString m = QStringLiteral("mesas");
        // Passing the time through text drops the milliseconds, so the stored value has whole
        // seconds.
        Gravar_Registro(m, QStringLiteral("HORA_FECHAMENTO"), QTime::fromString(QTime::currentTime().toString(QStringLiteral("hh:mm:ss")),
                                                                                QStringLiteral("hh:mm:ss")), false);
        Gravar_Registro(m, QStringLiteral("status"), QStringLiteral("FECHADO"), false);
        // The sub-total stored is the one just read from the items, not the one sent by the
        // screen.
        Gravar_Registro(m, QStringLiteral("SUBTOTAL"), conta.subtotal, false);
        Gravar_Registro(m, QStringLiteral("TAXA"), taxa, false);
        Gravar_Registro(m, QStringLiteral("DESCONTO"), ajuste.desconto, false);
        Gravar_Registro(m, QStringLiteral("ACRESCIMO"), ajuste.acrescimo, false);
        Gravar_Registro(m, QStringLiteral("TOTAL"), f.total, false);
        Gravar_Registro(m, QStringLiteral("TROCO"), f.troco, false);
        // The table's own row is written locally only, unlike the sold products above.
        Modo_Nuvem().Replicar_Nuvem = 0;
        if (!Gravar_Registro(m, QStringLiteral("cd_pedido"), TValorSql::Inteiro(f.cd_pedido), true)) return false;

        comando("update mesas_descricao set pago = 1 where cd_pedido = ?", f.cd_pedido);
        // The stock has now really left, so the reservations must go in the same unit; keeping
        // them would hold the same quantities a second time.
        excluir(QStringLiteral("mesa_descricao_temp"), QStringLiteral("cd_pedido"), f.cd_pedido, false);
        excluir(QStringLiteral("PAGTO_PARCIAL"), QStringLiteral("cd_pedido"), f.cd_pedido, false);
        // Touches only rows still at pronto 0, so what the kitchen had already moved on keeps its
        // state.
        Executar_Comando(QStringLiteral("update monitor_producao set pronto = 6 where pronto = 0 and modulo = 'MESA' and numero = ?"),
                         {f.mesa});
        // Released inside the unit, so the claim ends together with the closing; if the unit
        // fails, the claim remains for the undo.
        Liberar_Fechamento(Modulo_Fechamento::Mesa, f.cd_pedido);
        return true;
    });
    if (!ok) throw ErroGravacao(QStringLiteral("O fechamento da mesa não foi gravado."));
}

// Runs the closing and turns a failure into text; empty text means the order was closed. After a
// failure it undoes the attempt, including the employee entries passed in, and releases the claim.
QString Concluir_Pedido_Fechado(const TFechamentoPedido &f, const std::vector<qint64> &lancamentosFuncionario) {
    const QString erro = Falha_Do_Passo([&] { Gravar_Pedido_Fechado(f); });
    if (erro.isEmpty()) return {};
    // What an undo that fails too leaves is cleared by the table's next closing; the first
    // failure is what to read. The undo leaves alone an order closed or claimed elsewhere.
    Falha_Do_Passo([&] {
        Desfazer_Fechamento_Mesa(f.cd_pedido, lancamentosFuncionario);
        Liberar_Fechamento(Modulo_Fechamento::Mesa, f.cd_pedido);
    });
    // Looked up after the undo: if a fiscal document was already issued for this order, the
    // message must tell the operator about it as well as the first error.
    const std::optional<TDocumentoVenda> documento = Documento_Emitido_Lido(QStringLiteral("MESA"), f.cd_pedido);
    return documento ? Mensagem_Fechamento_Preservado_Mesa(documento, erro) : erro;
}

// Used when a closing is refused. The attempt's rows go only if the order is still open and not
// claimed elsewhere, but the release is asked for in either case.
void Desfazer_Fechamento_Recusado(qint64 cd_pedido) {
    Executar_Unidade([&] {
        if (Pode_Desfazer_Fechamento_Mesa(cd_pedido)) Remover_Tentativa_Mesa(cd_pedido, true);
        Liberar_Fechamento(Modulo_Fechamento::Mesa, cd_pedido);
        return true;
    });
}

// Groups equal items for display: 2 units and 1 unit of the same product at 8 become one line of 3
// with a total of 24, while a unit at 7 keeps a line of its own. The partial payments stay listed
// one by one, in the order of their keys.
TConsumoMesa Consumo_Mesa(qint64 cd_pedido) {
    TConsumoMesa c;
    auto q = Abrir_Consulta(QStringLiteral("select sum(qtd), codigo, nome, unitario, sum(total) from mesas_descricao "
                                           "where cd_pedido = ? group by codigo, nome, unitario"),
                            {cd_pedido});
    for (; !q->Eof(); q->Next())
        c.itens.push_back({q->Fields(1).AsString().trimmed(), q->Fields(2).AsString().trimmed(), q->Fields(0).AsCurrency(),
                           q->Fields(3).AsCurrency(), q->Fields(4).AsCurrency()});
    auto p = Abrir_Consulta(QStringLiteral("select forma_pagamento, valor from PAGTO_PARCIAL where cd_pedido = ? order by cd_desc"),
                            {cd_pedido});
    for (; !p->Eof(); p->Next()) c.parciais.push_back({p->Fields(0).AsString().trimmed(), p->Fields(1).AsCurrency()});
    // The totals come from the ungrouped rows through queries of their own, so they do not depend
    // on how the lines above were grouped.
    c.parcial = soma("select sum(valor) from pagto_parcial where cd_pedido = ?", cd_pedido);
    c.sub = soma("select sum(total) from mesas_descricao where cd_pedido = ?", cd_pedido);
    c.taxa = soma("select sum(tx_servico) from mesas_descricao where cd_pedido = ?", cd_pedido);
    return c;
}
