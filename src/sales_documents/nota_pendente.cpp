/*
 * Writes a receivable for a sale to be paid later, whichever sales area it comes from.
 * Preencher_Area_Nota_Pendente copies the area's keys from the shared sales state into the note,
 * and the caller supplies the request word, customer, value and dates. Gravar_Nota_Pendente then
 * draws the keys, builds the number and the remark from those fields and writes the row in one
 * database unit. The area keys must be filled before the write, because the number, the remark and
 * the link column all depend on them.
 */
#include "sales_documents/nota_pendente.h"

#include "floor/venda_comanda.h"
#include "sales/salao.h"
#include "shell/banco/chave_primaria.h"
#include "shell/banco/dm2.h"
#include "shell/banco/modo_nuvem.h"
#include "shell/comum/funcoes.h"
#include "shell/comum/variaveis_globais.h"
#include "shell/registro/gravar_registro.h"

#include <cmath>

// The comparison is exact and case-sensitive, so a word with stray spaces or in lower case is
// refused.
bool Hint_Nota_Pendente_Valido(const QString &hint) {
    return hint == kNotaPendenteComanda || hint == kNotaPendentePdv || hint == kNotaPendentePedido || hint == kNotaPendenteMesa ||
           hint == kNotaPendenteDelivery;
}

QString Numero_Nota_Pendente(const TNotaPendente &n, qint64 numero) {
    // Six digits is a minimum width, not a limit: 12 gives NP000012 and 1234567 gives NP1234567.
    QString s = QStringLiteral("NP%1").arg(numero, 6, 10, QLatin1Char('0'));
    // The order pad's suffix carries its order key, while the table's carries the table number. An
    // unknown word adds no suffix.
    if (n.hint == kNotaPendenteComanda) s += QStringLiteral("_COM:") + QString::number(n.cd_pedido_comanda);
    else if (n.hint == kNotaPendentePdv) s += QStringLiteral("_PDV");
    else if (n.hint == kNotaPendentePedido) s += QStringLiteral("_PED");
    else if (n.hint == kNotaPendenteMesa) s += QStringLiteral("_MES:") + n.numero_mesa;
    else if (n.hint == kNotaPendenteDelivery) s += QStringLiteral("_DEL");
    return s;
}

// Both key and number of the pad go into the remark, as the note number holds only the key.
// Counter sale, sales order and delivery get an empty remark.
QString Observacao_Nota_Pendente(const TNotaPendente &n) {
    if (n.hint == kNotaPendenteComanda)
        return QStringLiteral("COMANDA: ") + n.numero_comanda + QLatin1Char('\r') + QStringLiteral("CD_PEDIDO_COMANDA: ") +
               QString::number(n.cd_pedido_comanda);
    if (n.hint == kNotaPendenteMesa) return QStringLiteral("MESA: ") + n.numero_mesa;
    return {};
}

QDate Vencimento_Nota_Pendente(const QString &prazo, const QDate &hoje) {
    const QString t = prazo.trimmed();
    qint64 dias = 30;
    // Fractions round to the nearest day, halves away from zero: a term of 7.5 gives 8 days. Text
    // that passes E_Numero but yields no value counts as 0 days, so the note falls due on `hoje`,
    // not after the default 30.
    if (E_Numero(t)) dias = std::llround(Texto_Para_Moeda(t).value_or(Currency()).toDouble());
    return hoje.addDays(dias);
}

std::optional<TNotaGravada> Gravar_Nota_Pendente(const TNotaPendente &n) {
    // Checked before any draw, so a refused word uses up no number. The last else of the write
    // below also relies on it to mean delivery.
    if (!Hint_Nota_Pendente_Valido(n.hint)) return std::nullopt;
    // Both drawn before the write, each committed on its own: no other workstation gets either.
    TNotaGravada g;
    g.cd_creceber = Gerar_Chave(QStringLiteral("CD_CRECEBER"));
    g.numero = Numero_Nota_Pendente(n, Gerar_Chave(QStringLiteral("CD_NOTA_PENDENTE")));
    const QString t = QStringLiteral("CONTAS_RECEBER");
    const bool ok = Executar_Unidade([&] {
        // Calls ending in false hand over one field each; the call ending in true, with the key,
        // completes the record. Fields must therefore come before it.
        Gravar_Registro(t, QStringLiteral("NUMERO"), g.numero, false);
        if (n.hint == kNotaPendenteComanda) {
            Gravar_Registro(t, QStringLiteral("CD_PEDIDO_COMANDA"), TValorSql::Inteiro(n.cd_pedido_comanda), false);
            Gravar_Registro(t, QStringLiteral("modulo"), QStringLiteral("COMANDA"), false);
        } else if (n.hint == kNotaPendentePdv) {
            // The same provisional number goes to a different column by area: CD_PEDIDO here,
            // cd_pedido_venda for a sales order and CD_ENTREGA for a delivery.
            Gravar_Registro(t, QStringLiteral("CD_PEDIDO"), TValorSql::Inteiro(n.provisorio), false);
            Gravar_Registro(t, QStringLiteral("modulo"), QStringLiteral("PDV"), false);
        } else if (n.hint == kNotaPendentePedido) {
            Gravar_Registro(t, QStringLiteral("cd_pedido_venda"), TValorSql::Inteiro(n.provisorio), false);
            Gravar_Registro(t, QStringLiteral("modulo"), QStringLiteral("PEDIDO_VENDA"), false);
        } else if (n.hint == kNotaPendenteMesa) {
            // The table's order key, by which the table closing finds and removes its notes.
            Gravar_Registro(t, QStringLiteral("CD_PEDIDO"), TValorSql::Inteiro(n.cd_pedido_mesa), false);
            Gravar_Registro(t, QStringLiteral("modulo"), QStringLiteral("MESA"), false);
        } else {
            Gravar_Registro(t, QStringLiteral("CD_ENTREGA"), TValorSql::Inteiro(n.provisorio), false);
            Gravar_Registro(t, QStringLiteral("modulo"), QStringLiteral("DELIVERY"), false);
        }
        // Name and code are cut to 250 characters; the struct keeps them whole.
        Gravar_Registro(t, QStringLiteral("CLIENTE"), n.cliente.left(250), false);
        Gravar_Registro(t, QStringLiteral("COD_CLIENTE"), n.codigo_cliente.left(250), false);
        Gravar_Registro(t, QStringLiteral("F_PAGTO"), QStringLiteral("NOTA PENDENTE"), false);
        Gravar_Registro(t, QStringLiteral("DATA_EMISSAO"), n.emissao, false);
        Gravar_Registro(t, QStringLiteral("DATA_VENCIMENTO"), n.vencimento, false);
        Gravar_Registro(t, QStringLiteral("VALOR_TITULO"), n.valor, false);
        Gravar_Registro(t, QStringLiteral("OBSERVACAO"), Observacao_Nota_Pendente(n), false);
        Gravar_Registro(t, QStringLiteral("PAGO"), TValorSql::Inteiro(0), false);
        Gravar_Registro(t, QStringLiteral("CD_EMPRESA"), TValorSql::Inteiro(Variaveis().principal.Cd_Empresa), false);
        // Set just before the completing call, so that the receivable stays local.
        Modo_Nuvem().Replicar_Nuvem = 0;
        return Gravar_Registro(t, QStringLiteral("cd_creceber"), TValorSql::Inteiro(g.cd_creceber), true);
    });
    // A failed unit becomes an exception, so an empty result can only mean a refused request word.
    if (!ok) throw ErroBanco(QStringLiteral("A nota pendente não foi gravada."), {}, false);
    return g;
}

// Overwrites only the area fields, reading them from global state at the moment of the call. It
// has to run while the sale being closed is still the current one.
void Preencher_Area_Nota_Pendente(TNotaPendente &n) {
    n.provisorio = Variaveis().principal.Codigo_Provisorio;
    n.cd_pedido_comanda = Salao().Cd_Comanda_Atual;
    n.numero_comanda = Venda_Comanda().Numero_Comanda_Fechamento.trimmed();
    n.cd_pedido_mesa = Salao().Cd_Pedido_Mesa;
    // Cleared first, so a reused note can't keep the number of an earlier table. It stays empty
    // when there is no table order or no table holds that order key.
    n.numero_mesa.clear();
    if (n.cd_pedido_mesa != 0) {
        auto q = Abrir_Consulta(QStringLiteral("select mesa from mesas where cd_pedido = ?"), {n.cd_pedido_mesa});
        if (!q->IsEmpty()) n.numero_mesa = QString::number(q->Fields(0).AsLargeInt());
    }
}
