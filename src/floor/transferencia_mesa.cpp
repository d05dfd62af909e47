/*
 * Moves items, whole or in part, from one table's open order to another's, and builds the
 * fixed-width lines the operator picks from. Itens_Transferencia supplies the lines and
 * Transferir_Itens_Mesa takes the chosen ones back, working in a single unit: moverItens checks
 * and copies, then limparOrigem deletes the emptied rows and frees the table when nothing is left.
 * The key cd_desc ties a line to its database row throughout; the text is not read back for the
 * move. Lines may be stale when confirmed, so quantities are read again from the database and
 * compared before an item is written.
 */
#include "floor/transferencia_mesa.h"

#include "shell/banco/movimento.h"

#include "floor/encerramento_mesa.h"
#include "sales/lancamento_mesa.h"
#include "sales/mapa_mesas.h"
#include "sales/reserva_fechamento.h"
#include "sales/taxas.h"
#include "shell/banco/chave_primaria.h"
#include "shell/banco/dm2.h"
#include "shell/comum/catalogo_ini.h"
#include "shell/comum/dialogos.h"
#include "shell/comum/funcoes.h"
#include "shell/comum/variaveis_globais.h"
#include "shell/operadores/usuarios.h"
#include "shell/registro/gravar_registro.h"

#include <QTime>

#include <algorithm>
#include <map>

namespace {

// The SQL filters in limparOrigem and Itens_Transferencia spell this code out, so a change here
// has to be made there too.
const QString kCodigoCouvert = QStringLiteral("999991");

bool semCouvert() { return Ini_Ligada(Ini_Configuracoes(), kIni_DELETAR_COUVERT_TRANSF_MESA); }

struct TItemOrigem {
    QString codigo, nome, descricao, obs, garcom;
    Currency qtd, unitario, adicional;
    bool cobra = false;
    // The additional is per unit, so it is multiplied as well: 1.5 of an item at 10.00 with 2.00
    // additional comes to 18.00.
    Currency total(Currency q) const { return (q * (unitario + adicional)).rounded(2); }
    // The charge by the launch's own rule: the cover charge never bears it (it is launched
    // without), a pizza by its setting, any other item by its product.
    Currency taxa(Currency q) const { return Taxa_Servico_Item(unitario, adicional, q, cobra); }
};

struct TAdicao {
    QString orderid, nome, codigo;
    Currency quant, preco;
};

// The origin's items and their additions, read once for the whole move.
std::map<qint64, TItemOrigem> itensOrigem(qint64 origem) {
    std::map<qint64, TItemOrigem> itens;
    // The left join keeps an item whose product no longer exists, with a null COBRAR_TAXA_SERVICO.
    // An inner join would drop it here, and moverItens would then refuse it as no longer the
    // origin's.
    auto q = Abrir_Consulta(QStringLiteral("select d.cd_desc, d.qtd, d.codigo, d.nome, d.descricao, d.unitario, d.tx_adicional, d.obs, "
                                           "d.garcom, p.COBRAR_TAXA_SERVICO from mesas_descricao d left join produtos p on "
                                           "(p.codigo = d.codigo) where d.cd_pedido = ?"),
                            {origem});
    for (; !q->Eof(); q->Next()) {
        TItemOrigem i;
        i.qtd = q->Fields(1).AsCurrency();
        i.codigo = q->Fields(2).AsString().trimmed();
        i.nome = q->Fields(3).AsString().trimmed();
        i.descricao = q->Fields(4).AsString().trimmed();
        i.unitario = q->Fields(5).AsCurrency();
        i.adicional = q->Fields(6).AsCurrency();
        i.obs = q->Fields(7).AsString().trimmed();
        i.garcom = q->Fields(8).AsString().trimmed();
        i.cobra = i.codigo != kCodigoCouvert && Item_Cobra_Taxa_Servico(i.codigo, q->Fields(9).Value());
        itens.emplace(q->Fields(0).AsLargeInt(), std::move(i));
    }
    return itens;
}

std::map<qint64, std::vector<TAdicao>> adicoesOrigem(qint64 origem) {
    // An item without additions gets no entry, so readers look it up with find and treat a miss as
    // none.
    std::map<qint64, std::vector<TAdicao>> r;
    // A join, not "cd_desc in (select ...)": the additions table has no index for the latter, which
    // Firebird would run once per addition row of the whole day.
    auto a = Abrir_Consulta(QStringLiteral("select a.cd_desc, a.ORDERID, a.nome, a.codigo, a.quant, a.preco from mesas_descricao d "
                                           "join MESAS_DESCRICAO_ADICION a on (a.cd_desc = d.cd_desc) where d.cd_pedido = ?"),
                            {origem});
    for (; !a->Eof(); a->Next())
        r[a->Fields(0).AsLargeInt()].push_back({a->Fields(1).AsString().trimmed(), a->Fields(2).AsString().trimmed(),
                                                a->Fields(3).AsString().trimmed(), a->Fields(4).AsCurrency(), a->Fields(5).AsCurrency()});
    return r;
}

// `n` keys of the CD_DESC counter in one draw of the key generator: the first of them is returned.
qint64 reservarChaves(int n) { return Reservar_Chaves(QStringLiteral("CD_DESC"), n); }

// The keys go into the SQL text itself, which is sound because they are integers: the result holds
// digits, commas and at most a minus sign.
QString listaChaves(const std::vector<qint64> &chaves) {
    QStringList t;
    for (const qint64 k : chaves) t << QString::number(k);
    return t.join(QLatin1Char(','));
}

QVariant par(const TValorSql &v) { return v.Parametro(); }

// Rows emptied by the move go (with their additions); an origin left without items (the cover
// charge aside under DELETAR_COUVERT_TRANSF_MESA "1", which has no additions) is freed. Its
// partial payments stay.
bool limparOrigem(qint64 origem, const std::vector<qint64> &esvaziados) {
    // With no emptied rows the statements would end in "in ()", which is not valid SQL.
    if (!esvaziados.empty()) {
        const QString chaves = listaChaves(esvaziados);
        Executar_Comando(QStringLiteral("delete from mesas_descricao_adicion where cd_desc in (%1)").arg(chaves));
        Executar_Comando(QStringLiteral("delete from mesas_descricao where cd_desc in (%1)").arg(chaves));
    }
    const QString filtro = semCouvert() ? QStringLiteral(" and codigo <> '999991'") : QString();
    auto q = Abrir_Consulta(QStringLiteral("select count(*) from mesas_descricao where cd_pedido = ?") + filtro, {origem});
    if (q->Fields(0).AsInteger() > 0) return false;
    // The count above may have skipped cover charge rows; this removes them, so that no item row
    // is left pointing at the order deleted next.
    Executar_Comando(QStringLiteral("delete from mesas_descricao where cd_pedido = ?"), {origem});
    Executar_Comando(QStringLiteral("delete from mesas where cd_pedido = ?"), {origem});
    return true;
}

// Moves the lines from the origin order to the destination order; false when an item is no
// longer the origin's or holds less than its line (another workstation changed it meanwhile).
bool moverItens(const std::vector<TLinhaTransferencia> &linhas, qint64 origem, qint64 destino, std::vector<qint64> &esvaziados) {
    const auto itens = itensOrigem(origem);
    const auto adicoes = adicoesOrigem(origem);
    // Total leaving each item, summed over all lines, since one item may appear in several lines
    // with different parts of its quantity.
    std::map<qint64, Currency> movido;
    int chavesNecessarias = 0;
    for (const TLinhaTransferencia &l : linhas) {
        if (l.qtd <= Currency{}) continue;
        const auto it = itens.find(l.cd_desc);
        // Compared as a running sum: with 3 held, lines of 2 and 1 reach 3 and pass, while a
        // further line of 1 reaches 4 and refuses the move. This pass ends before the first item
        // is written.
        movido[l.cd_desc] += l.qtd;
        if (it == itens.end() || it->second.qtd < movido[l.cd_desc]) return false;
        const auto a = adicoes.find(l.cd_desc);
        // One key for the new item row and one for each addition copied with it: an item with two
        // additions needs 3.
        chavesNecessarias += 1 + (a == adicoes.end() ? 0 : static_cast<int>(a->second.size()));
    }
    if (chavesNecessarias == 0) return true;
    qint64 chave = reservarChaves(chavesNecessarias);

    const QString ip = Variaveis().principal.IP_Estacao;
    const QString operador = Operador().Usuario_Nome.trimmed();
    const QDate movimento = Variaveis().movimento.Data_Movimento.date();
    const qint64 empresa = Variaveis().principal.Cd_Empresa;
    // This pass must skip the same lines as the first one and draw one key per inserted row, or it
    // would run past the block reserved above.
    for (const TLinhaTransferencia &l : linhas) {
        if (l.qtd <= Currency{}) continue;
        // The first pass has already found every one of these keys, so at() does not throw here.
        const TItemOrigem &i = itens.at(l.cd_desc);
        const Currency m = l.qtd;
        // The origin keeps what stays (a row emptied goes at the end).
        const Currency resto = i.qtd - movido[l.cd_desc];
        // The rest is taken from the item's full total, not line by line. With 3 held and two
        // lines of 1, both rounds write the same rest of 1. Charge and total are worked out again
        // for that rest. For an emptied item the search keeps its key from being listed twice.
        if (resto > Currency{})
            Executar_Comando(QStringLiteral("update mesas_descricao set qtd = ?, tx_servico = ?, total = ? where cd_desc = ?"),
                             {par(resto), par(i.taxa(resto)), par(i.total(resto)), l.cd_desc});
        else if (std::find(esvaziados.begin(), esvaziados.end(), l.cd_desc) == esvaziados.end())
            esvaziados.push_back(l.cd_desc);

        // Local only, as the record writer with replication off would write it. Counted as
        // printed, in this workstation's last printed batch: the kitchen has them already.
        const qint64 novo = chave++;
        // Even an item moved whole gets a new row and key under the destination; its old row is
        // deleted later by limparOrigem. The garcom is the one on the origin's row, while ip,
        // operador, date and time are those of this move.
        Executar_Comando(QStringLiteral("insert into MESAS_DESCRICAO (ip, codigo, nome, descricao, TX_SERVICO, qtd, unitario, tx_adicional, "
                                        "total, obs, garcom, operador, DATA_MOVIMENTO, CD_EMPRESA, impressao, hora, cd_pedido, cd_desc) "
                                        "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 1, ?, ?, ?)"),
                         {ip, i.codigo, i.nome, i.descricao, par(i.taxa(m)), par(m), par(i.unitario), par(i.adicional), par(i.total(m)), i.obs,
                          i.garcom, operador, par(movimento), empresa, par(QTime::currentTime()), destino, novo});

        // Every addition goes along whole (also when only a part moved); the origin keeps its own.
        const auto a = adicoes.find(l.cd_desc);
        // Safe to skip to the next line: an item without additions had just one key counted for
        // it.
        if (a == adicoes.end()) continue;
        for (const TAdicao &d : a->second) {
            // Drawn from the same reserved block as the item keys, and written to both id and idx.
            const qint64 id = chave++;
            Executar_Comando(QStringLiteral("insert into MESAS_DESCRICAO_ADICION (cd_desc, ORDERID, nome, codigo, quant, preco, cd_pedido, "
                                            "id, idx) values (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                             {novo, d.orderid, d.nome, d.codigo, par(d.quant), par(d.preco), destino, id, id});
        }
    }
    return true;
}

} // namespace

QString Texto_Linha_Transferencia(Currency qtd, const QString &descricao, qint64 cd_desc) {
    return Alinhar_Esquerda(Texto_Quantidade(qtd), kLarguraQtdTransf) + Alinhar_Esquerda(descricao, kLarguraDescTransf) +
           Alinhar_Esquerda(QString::number(cd_desc), kLarguraChaveTransf);
}

// Rewrites the quantity column alone and takes the rest by position, from character 7 on, so the
// text has to follow the layout of Texto_Linha_Transferencia. The key stays the same, which lets
// moverItens add up several lines of one item.
TLinhaTransferencia Linha_Com_Quantidade(const TLinhaTransferencia &linha, Currency qtd) {
    TLinhaTransferencia l = linha;
    l.qtd = qtd;
    // The rest of the line as it stood, trailing blanks removed.
    QString resto = linha.texto.mid(kLarguraQtdTransf);
    while (resto.endsWith(QLatin1Char(' '))) resto.chop(1);
    l.texto = Alinhar_Esquerda(Texto_Quantidade(qtd), kLarguraQtdTransf) + resto;
    return l;
}

QStringList Numeros_Mesas_Abertas() {
    QStringList r;
    auto q = Abrir_Consulta(QStringLiteral("select mesa from mesas where status in ('ABERTO','CONTA') order by mesa"));
    // Padded with zeros to three digits: 7 becomes "007".
    for (; !q->Eof(); q->Next()) r << QStringLiteral("%1").arg(q->Fields(0).AsInteger(), 3, 10, QLatin1Char('0'));
    return r;
}

std::vector<TLinhaTransferencia> Itens_Transferencia(const QString &mesa) {
    std::vector<TLinhaTransferencia> linhas;
    // Text that is no number, like a table without an open order below, yields an empty list and
    // no message.
    if (!E_Numero(mesa.trimmed())) return linhas;
    const qint64 pedido = Pedido_Aberto_Mesa(Numero_Mesa_000(mesa.trimmed()));
    if (pedido == 0) return linhas;
    const QString filtro = semCouvert() ? QStringLiteral(" and codigo <> '999991'") : QString();
    // Names of the additions by item key, read in one query ahead of the items instead of one
    // query per item. The coalesce keeps additions with a null code: comparing null with <> is not
    // true in SQL, so they would vanish from the text.
    std::map<qint64, QStringList> adicoes;
    {
        auto a = Abrir_Consulta(QStringLiteral("select a.cd_desc, a.nome from mesas_descricao d join mesas_descricao_adicion a on "
                                               "(a.cd_desc = d.cd_desc) where d.cd_pedido = ? and coalesce(a.codigo, '') <> 'ADICIONAL'"),
                                {pedido});
        for (; !a->Eof(); a->Next()) adicoes[a->Fields(0).AsLargeInt()] << a->Fields(1).AsString().trimmed();
    }
    auto q = Abrir_Consulta(QStringLiteral("select cd_desc, qtd, nome from mesas_descricao where cd_pedido = ?") + filtro +
                                QStringLiteral(" order by cd_desc"),
                            {pedido});
    for (; !q->Eof(); q->Next()) {
        TLinhaTransferencia l;
        l.cd_desc = q->Fields(0).AsLargeInt();
        l.qtd = q->Fields(1).AsCurrency();
        QString nome = q->Fields(2).AsString().trimmed();
        // An item "Pizza" with two additions reads "Pizza - Bacon|Queijo". The joined name is
        // still cut to the description width, so the key column keeps its place.
        if (const auto it = adicoes.find(l.cd_desc); it != adicoes.end()) nome += QStringLiteral(" - ") + it->second.join(QLatin1Char('|'));
        l.texto = Texto_Linha_Transferencia(l.qtd, nome, l.cd_desc);
        linhas.push_back(std::move(l));
    }
    return linhas;
}

// An empty answer also covers a number that is invalid or has no open order. It is an early look
// only: the reservation is checked again inside the unit of Transferir_Itens_Mesa, as it may
// change in between.
QString Recusa_Origem_Transferencia(const QString &mesa) {
    if (!E_Numero(mesa.trimmed())) return {};
    const qint64 pedido = Pedido_Aberto_Mesa(Numero_Mesa_000(mesa.trimmed()));
    if (pedido == 0) return {};
    return Estado_Reserva(Modulo_Fechamento::Mesa, pedido) == TEstadoReserva::Alheia ? Mensagem_Mesa_Em_Fechamento() : QString();
}

TOrigemInicial Origem_Inicial_Transferencia(const QStringList &mesas) {
    TOrigemInicial o;
    if (mesas.isEmpty()) {
        o.mensagem = QStringLiteral("Nenhuma mesa aberta.");
        return o;
    }
    // The first table without a refusal wins and wipes any message kept from earlier ones: with
    // "003" being closed elsewhere and "005" free, indice is 1 and the message is empty.
    for (int i = 0; i < mesas.size(); ++i) {
        const QString recusa = Recusa_Origem_Transferencia(mesas.at(i));
        if (recusa.isEmpty()) {
            o.indice = i;
            o.mensagem.clear();
            o.aviso = false;
            return o;
        }
        // Only the first refusal is kept, for the case where no table qualifies.
        if (o.mensagem.isEmpty()) {
            o.mensagem = recusa;
            o.aviso = true;
        }
    }
    return o;
}

void Dizer_Sem_Origem(const TOrigemInicial &o) {
    if (o.aviso) dialogos().aviso(o.mensagem, QStringLiteral("ATENÇÃO"));
    else dialogos().informacao(o.mensagem, QStringLiteral("ATENÇÃO"));
}

Currency Quantidade_Transferir(Currency qtdLinha, const QString &resposta) {
    const QString t = resposta.trimmed();
    if (!E_Numero(t)) return qtdLinha;
    const auto v = Texto_Para_Moeda(Tirar_Pontos_Valor(t));
    // An answer that cannot be converted falls back to the whole line too. With 3 on the line, 2
    // moves 2, while 5 or 0 moves all 3.
    if (!v || *v > qtdLinha || *v <= Currency{}) return qtdLinha;
    return *v;
}

TResultadoTransferencia Transferir_Itens_Mesa(const QString &origem, const QString &destino, const std::vector<TLinhaTransferencia> &linhas) {
    TResultadoTransferencia r;
    if (!E_Numero(destino.trimmed())) {
        r.recusa = TRecusaTransferencia::DestinoInvalido;
        r.mensagem = QStringLiteral("Informe o número da mesa destino.");
        return r;
    }
    // Set ahead of the checks so that their early returns carry it; it goes back to Nenhuma once
    // both numbers have passed.
    r.recusa = TRecusaTransferencia::Silenciosa;
    if (!E_Numero(origem.trimmed())) return r;
    // Compared and written as numbers: "7" and "007" are the same table.
    const int o = Numero_Mesa_000(origem.trimmed()).toInt();
    const int d = Numero_Mesa_000(destino.trimmed()).toInt();
    if (o == d || o < 1 || o > kTotalMesas || d < 1 || d > kTotalMesas) return r;
    r.recusa = TRecusaTransferencia::Nenhuma;

    bool feito = false;
    try {
        // Opening the destination belongs to the same unit as the copying, because moverItens may
        // still return false after Abrir_Pedido_Mesa has opened a table.
        feito = Executar_Unidade([&] {
            Exigir_Movimento_Aberto();
            // The result lives outside the unit, so its flags are cleared at the start of the body
            // and cannot carry over from an earlier run of it.
            r.destinoAberto = r.origemRemovida = false;
            // The order is looked up here, inside the unit, because the table may have been closed
            // since the screen loaded it. In that case the caller gets the "foram alterados"
            // message set at the end.
            const qint64 pedOrigem = Pedido_Aberto_Mesa(Numero_Mesa_000(QString::number(o)));
            if (pedOrigem == 0) return false;
            // Neither table may be in another workstation's closing: its bill would change under it.
            Exigir_Mesa_Fora_De_Fechamento(pedOrigem);
            const TAberturaMesa a = Abrir_Pedido_Mesa(d, QString());
            r.cd_pedido_destino = a.cd_pedido;
            r.destinoAberto = a.aberta;
            std::vector<qint64> esvaziados;
            if (!moverItens(linhas, pedOrigem, a.cd_pedido, esvaziados)) return false;
            // Has to follow the copying: it relies on the complete list of emptied rows and counts
            // what remains at the origin.
            r.origemRemovida = limparOrigem(pedOrigem, esvaziados);
            return true;
        });
    } catch (const ErroFechamento &e) {
        // The refusal brings its own text, and recusa stays Nenhuma, so a caller has to look at
        // feito to know whether the items moved. Exceptions of other types pass through to the
        // caller.
        r.feito = false;
        r.mensagem = e.mensagem();
        return r;
    }
    r.feito = feito;
    if (!feito) r.mensagem = QStringLiteral("Os itens da mesa de origem foram alterados. Carregue a mesa novamente.");
    return r;
}
