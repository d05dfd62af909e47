/*
 * Saves, re-saves and cancels a sales order in one database unit together with its stock moves,
 * sold items, receipts and receivable notes, so they stand or fall together. Checar_Pedido first
 * turns the customer and seller names into codes; Gravar_Pedido_Venda uses those codes without
 * looking at falha, so the caller must stop on a failure. Re-saving undoes the stored order's
 * effects, deletes its rows and writes everything again under the same number. Helpers report
 * trouble by throwing, and capturar turns that into the message the caller receives. The
 * replication flag is global state, set just before the write it concerns.
 */
#include "sales_documents/gravar_pedido.h"

#include "shell/banco/movimento.h"

#include "cash_finance/movimento_caixa.h"
#include "cash_finance/recebimentos.h"
#include "shell/banco/chave_primaria.h"
#include "shell/banco/dm2.h"
#include "shell/banco/modo_nuvem.h"
#include "shell/comum/catalogo_ini.h"
#include "shell/comum/ini_file.h"
#include "shell/comum/pix.h"
#include "shell/comum/variaveis_globais.h"
#include "shell/operadores/usuarios.h"
#include "shell/registro/estoque.h"
#include "shell/registro/gravar_registro.h"
#include "shell/comum/mensagem_erro.h"

#include <QBuffer>

#include <map>

namespace {

const QString kPedido = QStringLiteral("PEDIDO_VENDA");
const QString kLinhas = QStringLiteral("PEDIDO_VENDA_DESCRICAO");
const QString kPagamentos = QStringLiteral("PEDIDO_VENDA_RECEBIMENTO");
const QString kVendidos = QStringLiteral("PRODUTOS_VENDIDOS");
// Names the counter that order numbers are drawn from; the forecast in Proximo_Numero_Pedido_Venda
// reads the same one.
const QString kContador = QStringLiteral("CD_PEDIDO_VENDA");

// A text of a D_STRING column.
QString texto(const QString &t) { return t.trimmed().left(250); }

// Writes the buffered record under its key; a refused write fails the unit.
void gravar(const QString &tabela, const QString &campo, const TValorSql &chave, bool espelhar) {
    // The flag is shared, so this write sets it instead of relying on what the previous one left
    // behind.
    Modo_Nuvem().Replicar_Nuvem = espelhar ? 1 : 0;
    // Calls with false only add a field to the table's pending record, and this one with true
    // completes it, so all the fields must be set before gravar is called.
    if (!Gravar_Registro(tabela, campo, chave, true)) throw ErroGravacao(QStringLiteral("O pedido não foi gravado (%1).").arg(tabela));
}

// Deletes by an integer column, so passing the order number as a foreign key clears the order's
// rows of that table in one call.
void excluir(const QString &tabela, const QString &coluna, qint64 valor, bool espelhar) {
    Modo_Nuvem().Replicar_Nuvem = espelhar ? 1 : 0;
    Excluir_Registro(tabela, coluna, TValorSql::Inteiro(valor));
}

// A new number past every stored order: the counter's draw, advanced past the stored maximum in
// one more draw when orders were written without it (an older database, a migration).
qint64 reservarNumero() {
    qint64 n = Gerar_Chave(kContador);
    auto q = Abrir_Consulta(QStringLiteral("select coalesce(max(cd_pedido), 0) from pedido_venda"));
    const qint64 maximo = q->Fields(0).AsLargeInt();
    // Example: the counter draws 5 while the highest stored order is 9. Then falta is 9 - 5 + 1 =
    // 5, the second draw reserves 6 to 10 and returns 6, and n becomes 6 + 5 - 1 = 10, the first
    // free number. An empty table gives a maximum of 0, so the first draw stands.
    if (n <= maximo) {
        const int falta = static_cast<int>(maximo - n + 1);
        n = Reservar_Chaves(kContador, falta) + falta - 1;
    }
    return n;
}

// Takes the stored order's row for this unit; its state then cannot change under the save.
// Throws when it is gone or cancelled (another workstation cancelled it after it was loaded).
void assumirPedido(qint64 numero) {
    auto q = DM2->Nova_Consulta();
    // Setting the key to itself changes no data; the statement is there to lock the row, and its
    // affected count tells whether the order still exists.
    q->SetSQL(QStringLiteral("update pedido_venda set cd_pedido = cd_pedido where cd_pedido = ?"));
    q->AddParam(numero);
    q->ExecSQL();
    if (q->RowsAffected() == 0) throw ErroGravacao(QStringLiteral("O pedido %1 não existe mais; nada foi gravado.").arg(numero));
    // Read only after the row is taken. Read earlier, the order could be cancelled by another
    // workstation between the check and the save.
    auto c = Abrir_Consulta(QStringLiteral("select coalesce(cancelado, 0) from pedido_venda where cd_pedido = ?"), {numero});
    if (c->Fields(0).AsInteger() == 1)
        throw ErroGravacao(QStringLiteral("O pedido %1 foi cancelado; nada foi gravado.").arg(numero));
}

// The stored lines' stock back: a return taken out again, a sale put back; a line without an
// operation moved nothing and moves nothing.
void desfazerEstoque(qint64 numero) {
    // Works from the stored lines, so it has to run before they are deleted or replaced.
    auto q = Abrir_Consulta(QStringLiteral("select codigo, quant, operacao from pedido_venda_descricao where cd_pedido = ? order by cd_desc"),
                            {numero});
    std::vector<std::tuple<QString, Currency, QString>> linhas;
    for (q->First(); !q->Eof(); q->Next())
        linhas.emplace_back(q->Fields(0).AsString().trimmed(), q->Fields(1).AsCurrency(), q->Fields(2).AsString().trimmed());
    // Keyed by product and by the direction of the undoing move: 1 goes back into stock, -1 goes
    // out. Stored sales of 3 and 2 and a return of 1 of the same product become one entry of 5 and
    // one exit of 1.
    std::map<std::pair<QString, int>, Currency> estoque;
    for (const auto &[codigo, quant, operacao] : linhas) {
        if (operacao == kOperacaoEntrada) estoque[{codigo, -1}] += quant;
        else if (operacao == kOperacaoSaida) estoque[{codigo, 1}] += quant;
    }
    for (const auto &[chave, quant] : estoque) {
        if (chave.second > 0) Estoque_Entrada(chave.first, quant);
        else Estoque_Saida(chave.first, quant);
    }
}

// The row keys of one save, reserved in one draw: a save of a hundred lines does not make two
// hundred trips to the key generator.
class Chaves {
public:
    // With no rows to write nothing is drawn; proxima_ is then 0 but is not handed out, because
    // restam_ is 0 as well.
    explicit Chaves(int quantidade) : proxima_(quantidade > 0 ? Reservar_Chaves(QStringLiteral("CD_DESC"), quantidade) : 0), restam_(quantidade) {}
    qint64 proxima() {
        // Reached when the unit runs again and the block is used up. If the first run took 4 of 8
        // keys before a conflict, the second takes the 4 left and draws its last 4 one by one, so
        // no key is used twice.
        if (restam_ <= 0) return Gerar_Chave(QStringLiteral("CD_DESC"));
        --restam_;
        return proxima_++;
    }

private:
    qint64 proxima_;
    int restam_;
};

// The date, time, operator and company that one save or cancel stamps on its rows. It is filled
// once, before the unit starts, so a unit that runs again writes the same values.
struct Momento {
    QDate hoje;        // the server's date now
    QTime agora;
    QDate movimento;   // the open business day
    QString operador;
    int empresa = 1;
};

Momento momento() {
    Momento m;
    const QDateTime servidor = Data_Servidor_Atual();
    m.hoje = servidor.date();
    m.agora = QTime::currentTime();
    // The business day need not be the server's date; the sold items and the order header store
    // both.
    m.movimento = Variaveis().movimento.Data_Movimento.date();
    m.operador = Operador().Usuario_Nome;
    m.empresa = Variaveis().principal.Cd_Empresa;
    return m;
}

// Writes one sold-item row, either for a line of the order or, with negative quantity and total,
// to give back a row already in the history. The data parameter is the sale's date, while
// m.movimento is the day the row counts in.
void gravarVendido(const QString &nome, Currency unitario, Currency quantidade, Currency total, const QString &complemento,
                   const QString &unidade, const QString &codigo, qint64 numero, const QDate &data, const Momento &m, qint64 chave) {
    Gravar_Registro(kVendidos, QStringLiteral("NOME"), texto(nome), false);
    Gravar_Registro(kVendidos, QStringLiteral("UNITARIO"), unitario, false);
    Gravar_Registro(kVendidos, QStringLiteral("QUANTIDADE"), quantidade, false);
    Gravar_Registro(kVendidos, QStringLiteral("TOTAL"), total, false);
    Gravar_Registro(kVendidos, QStringLiteral("COMPLEMENTO"), texto(complemento), false);
    Gravar_Registro(kVendidos, QStringLiteral("CD_EMPRESA"), m.empresa, false);
    Gravar_Registro(kVendidos, QStringLiteral("UNIDADE"), texto(unidade), false);
    Gravar_Registro(kVendidos, QStringLiteral("CODIGO"), texto(codigo), false);
    Gravar_Registro(kVendidos, QStringLiteral("cd_pedido_venda"), TValorSql::Inteiro(numero), false);
    Gravar_Registro(kVendidos, QStringLiteral("operador"), texto(m.operador), false);
    Gravar_Registro(kVendidos, QStringLiteral("DATA_MOVIMENTO"), m.movimento, false);
    Gravar_Registro(kVendidos, QStringLiteral("DATA"), data, false);
    gravar(kVendidos, QStringLiteral("CD_DESC"), TValorSql::Inteiro(chave), true);
}

// The order's sold items, receipts and cash-book rows of the open day go; those a day close moved
// to the history tables stay, and what they still count for the order is given back by rows of
// the open day.
void desfazerMovimento(qint64 numero, const Momento &m) {
    // Must come before the give-back rows below: they go into this same table under the same order
    // number, and a later delete would remove them too.
    excluir(QStringLiteral("produtos_vendidos"), QStringLiteral("cd_pedido_venda"), numero, true);
    {
        // Sums per item, so earlier give-backs already in the history are netted off. A history of
        // 3 units for 30.00 yields a row of -3 and -30.00; once that row has moved to the history
        // as well, the sum is zero and a further save adds nothing for it.
        auto q = Abrir_Consulta(QStringLiteral("select trim(nome), unitario, sum(quantidade), sum(total), trim(complemento), trim(unidade), "
                                               "trim(codigo) from produtos_vendidos_mov where cd_pedido_venda = ? "
                                               "group by trim(nome), unitario, trim(complemento), trim(unidade), trim(codigo)"),
                                {numero});
        struct Vendido {
            QString nome, complemento, unidade, codigo;
            Currency unitario, quantidade, total;
        };
        std::vector<Vendido> vendidos;
        // The struct lists its strings first, so the field indexes run 0, 4, 5, 6 and then 1, 2,
        // 3; a change to the select or to the struct has to keep them matched.
        for (q->First(); !q->Eof(); q->Next())
            vendidos.push_back({q->Fields(0).AsString(), q->Fields(4).AsString(), q->Fields(5).AsString(), q->Fields(6).AsString(),
                                q->Fields(1).AsCurrency(), q->Fields(2).AsCurrency(), q->Fields(3).AsCurrency()});
        for (const Vendido &v : vendidos) {
            if (v.quantidade.isZero() && v.total.isZero()) continue;
            // The unit price stays positive, and only quantity and total change sign. The key is
            // drawn singly because the number of these rows is not known when the block of keys is
            // sized.
            gravarVendido(v.nome, v.unitario, -v.quantidade, -v.total, v.complemento, v.unidade, v.codigo, numero, m.hoje, m,
                          Gerar_Chave(QStringLiteral("CD_DESC")));
        }
    }
    excluir(QStringLiteral("recebimento"), QStringLiteral("cd_pedido_venda"), numero, true);
    {
        // The same netting for receipts, per payment form: 50.00 in the history becomes a receipt
        // of -50.00 today. As with the sold items, the open day's receipts are deleted first so
        // that these survive.
        auto q = Abrir_Consulta(QStringLiteral("select trim(fpagto), sum(valor), sum(recebido) from recebimento_mov where cd_pedido_venda = ? "
                                               "group by trim(fpagto)"),
                                {numero});
        std::vector<TRecebimento> estornos;
        for (q->First(); !q->Eof(); q->Next()) {
            TRecebimento r;
            r.modulo = Modulo_Recebimento::Pedido_Venda;
            r.chave = TChaveVenda::Pedido_Venda;
            r.valor_chave = numero;
            r.fpagto = q->Fields(0).AsString();
            r.valor = -q->Fields(1).AsCurrency();
            r.recebido = -q->Fields(2).AsCurrency();
            // Skipped only when both sums are zero; a form with either amount still open needs its
            // give-back.
            if (r.valor.isZero() && r.recebido.isZero()) continue;
            estornos.push_back(r);
        }
        Gravar_Recebimentos(estornos);
    }
    excluir(QStringLiteral("livro_caixa"), QStringLiteral("cd_pedido_venda"), numero, false);
}

void gravarCabecalho(const TPedidoGravar &p, const TChecagemPedido &c, qint64 numero, bool novo, const Momento &m) {
    // A re-save leaves these two columns out, so it does not set them back to 0 on an existing
    // order.
    if (novo) {
        Gravar_Registro(kPedido, QStringLiteral("transformou_nota"), 0, false);
        Gravar_Registro(kPedido, QStringLiteral("cancelado"), 0, false);
    }
    // The codes come from the check, while the names further down are stored as the screen sent
    // them; both must therefore belong to the same customer and seller.
    Gravar_Registro(kPedido, QStringLiteral("cd_cliente"), TValorSql::Inteiro(c.cd_cliente), false);
    Gravar_Registro(kPedido, QStringLiteral("cd_vendedor"), TValorSql::Inteiro(c.cd_vendedor), false);
    Gravar_Registro(kPedido, QStringLiteral("cliente"), texto(p.cliente), false);
    Gravar_Registro(kPedido, QStringLiteral("tem_servico"), 0, false);
    Gravar_Registro(kPedido, QStringLiteral("numero"), TValorSql::Inteiro(numero), false);
    Gravar_Registro(kPedido, QStringLiteral("vendedor"), texto(p.vendedor), false);
    // The header takes the current date on a re-save too, whereas the sold items can keep the
    // original sale date through dataVendidos.
    Gravar_Registro(kPedido, QStringLiteral("DATA"), m.hoje, false);
    Gravar_Registro(kPedido, QStringLiteral("HORA"), m.agora, false);
    Gravar_Registro(kPedido, QStringLiteral("OBSERVACAO"), texto(p.observacao), false);
    // Pairs each amount with its column, so another amount needs only one more entry here.
    const std::pair<const char *, Currency> valores[] = {
        {"desconto_porcento", p.desconto_porcento}, {"desconto_especie", p.desconto_especie}, {"acrescimo", p.acrescimo},
        {"total_produtos", p.total_produtos},       {"total_servicos", p.total_servicos},     {"sub_total", p.sub_total},
        {"total", p.total},                         {"devolucao", p.devolucao},               {"lucro_porcento", p.lucro_porcento},
        {"lucro_especie", p.lucro_especie}};
    for (const auto &[campo, valor] : valores) Gravar_Registro(kPedido, QLatin1String(campo), valor, false);
    Gravar_Registro(kPedido, QStringLiteral("CD_EMPRESA"), m.empresa, false);
    Gravar_Registro(kPedido, QStringLiteral("operador"), texto(m.operador), false);
    Gravar_Registro(kPedido, QStringLiteral("DATA_MOVIMENTO"), m.movimento, false);
    gravar(kPedido, QStringLiteral("cd_pedido"), TValorSql::Inteiro(numero), false);
}

void gravarLinhas(const TPedidoGravar &p, qint64 numero, const QDate &dataVendidos, const Momento &m, Chaves &chaves) {
    // A product moves once for all its sale lines and once for all its return lines.
    std::map<std::pair<QString, int>, Currency> estoque;
    for (const TLinhaPedido &l : p.linhas) {
        // Lines without a code are not written. Gravar_Pedido_Venda counts lines by this same test
        // to size the key block, so the two conditions must change together.
        if (l.codigo.trimmed().isEmpty()) continue;
        const QString operacao = l.operacao.trimmed() == kOperacaoEntrada ? kOperacaoEntrada : kOperacaoSaida;
        // Converted once, so that the order line and the sold item carry exactly the same figures.
        const Currency quant = Valor_Pedido(l.quantidade);
        const Currency total = Valor_Pedido(l.total);
        const Currency unitario = Valor_Pedido(l.unitario);
        Gravar_Registro(kLinhas, QStringLiteral("cd_pedido"), TValorSql::Inteiro(numero), false);
        Gravar_Registro(kLinhas, QStringLiteral("codigo"), texto(l.codigo), false);
        Gravar_Registro(kLinhas, QStringLiteral("descricao"), texto(l.descricao), false);
        Gravar_Registro(kLinhas, QStringLiteral("inf_adicional"), texto(l.inf_adicional), false);
        Gravar_Registro(kLinhas, QStringLiteral("QUANT"), quant, false);
        Gravar_Registro(kLinhas, QStringLiteral("unidade"), texto(l.unidade), false);
        Gravar_Registro(kLinhas, QStringLiteral("unitario"), unitario, false);
        Gravar_Registro(kLinhas, QStringLiteral("desconto"), Valor_Pedido(l.desconto), false);
        Gravar_Registro(kLinhas, QStringLiteral("total"), total, false);
        Gravar_Registro(kLinhas, QStringLiteral("operacao"), operacao, false);
        Gravar_Registro(kLinhas, QStringLiteral("custo"), Valor_Pedido(l.custo), false);
        Gravar_Registro(kLinhas, QStringLiteral("tipo"), texto(l.tipo), false);
        gravar(kLinhas, QStringLiteral("CD_DESC"), TValorSql::Inteiro(chaves.proxima()), false);

        const QString codigo = l.codigo.trimmed();
        if (l.operacao.trimmed() == kOperacaoEntrada) estoque[{codigo, 1}] += quant;
        else if (l.operacao.trimmed() == kOperacaoSaida) estoque[{codigo, -1}] += quant;

        // Takes a second key from the block, which is why each line counts twice in its size.
        gravarVendido(l.descricao, unitario, quant, total, l.inf_adicional, l.unidade, l.codigo, numero, dataVendidos, m, chaves.proxima());
    }
    for (const auto &[chave, quant] : estoque) {
        if (chave.second > 0) Estoque_Entrada(chave.first, quant);
        else Estoque_Saida(chave.first, quant);
    }
}

// Writes a payment row and a receipt for each payment and returns the Pix part of the order.
// Payments of 30.00 in Pix, 20.00 in another form and 10.00 in Pix return 40.00.
Currency gravarPagamentos(const TPedidoGravar &p, qint64 numero, const Momento &m, Chaves &chaves) {
    Currency pix;
    std::vector<TRecebimento> recebimentos;
    for (const TPagamentoPedido &g : p.pagamentos) {
        // Trimmed before the comparison, so padding around the form's name does not keep a Pix
        // payment out of the sum.
        const QString forma = g.f_pagto.trimmed();
        if (forma == Forma_Pagto::Pix) pix += g.valor;
        Gravar_Registro(kPagamentos, QStringLiteral("cd_pedido"), TValorSql::Inteiro(numero), false);
        Gravar_Registro(kPagamentos, QStringLiteral("prazo"), texto(g.prazo), false);
        Gravar_Registro(kPagamentos, QStringLiteral("FPAGTO"), texto(forma), false);
        Gravar_Registro(kPagamentos, QStringLiteral("valor"), g.valor, false);
        Gravar_Registro(kPagamentos, QStringLiteral("DATA"), m.hoje, false);
        Gravar_Registro(kPagamentos, QStringLiteral("vencimento"), g.vencimento, false);
        gravar(kPagamentos, QStringLiteral("CD_DESC"), TValorSql::Inteiro(chaves.proxima()), false);
        TRecebimento r;
        r.modulo = Modulo_Recebimento::Pedido_Venda;
        r.feito_por = Feito_Por::Loja;
        r.chave = TChaveVenda::Pedido_Venda;
        r.valor_chave = numero;
        r.fpagto = forma;
        r.valor = g.valor;
        r.recebido = g.valor;
        recebimentos.push_back(r);
    }
    // The receipts are collected in the loop and handed over in one call.
    Gravar_Recebimentos(recebimentos);
    return pix;
}

// The notes of the confirmed payment entry, still on this run's provisional number, become the
// order's: "NP000007_PED" becomes "NP000007_PED:12".
void vincularNotas(const TPedidoGravar &p, qint64 numero) {
    const qint64 provisorio = Variaveis().principal.Codigo_Provisorio;
    for (qint64 chave : p.notas) {
        // Asking for the provisional number as well as the key skips a note that is already linked
        // or gone, so the order suffix is not appended a second time.
        auto q = Abrir_Consulta(QStringLiteral("select trim(numero) from contas_receber where cd_creceber = ? and cd_pedido_venda = ?"),
                                {chave, provisorio});
        if (q->IsEmpty()) continue;
        const QString numeroNota = q->Fields(0).AsString() + QLatin1Char(':') + QString::number(numero);
        Modo_Nuvem().Replicar_Nuvem = 0;
        Alterar_Registros(QStringLiteral("update contas_receber set numero = ?, observacao = ?, cd_pedido_venda = ? where cd_creceber = ?"),
                          {numeroNota.left(250), QStringLiteral("PEDIDO_VENDA: ") + QString::number(numero), TValorSql::Inteiro(numero),
                           TValorSql::Inteiro(chave)});
    }
}

// Runs f and returns an empty text if it reached its end, otherwise the message of what it threw.
// The catch for std::exception comes last because it is the most general and would hide the ones
// after it.
template <class F>
QString capturar(F &&f) {
    try {
        f();
    } catch (const ErroGravacao &e) {
        return e.mensagem();
    } catch (const ErroBanco &e) {
        return e.mensagem();
    } catch (const ErroEstoque &e) {
        return e.mensagem();
    } catch (const std::exception &e) {
        return Mensagem_Do_Erro(e, QStringLiteral("gravar o pedido de venda"));
    }
    return {};
}

} // namespace

// Stops at the first failure, in the order customer, seller, items. What was found before it stays
// filled in, so a seller failure still carries the customer's code and name.
TChecagemPedido Checar_Pedido(const QString &cliente, const QString &vendedor, const std::vector<TLinhaPedido> &linhas) {
    TChecagemPedido c;
    const auto cli = Cliente_Pedido_Por_Nome(cliente);
    if (!cli) {
        c.falha = TFalhaPedido::Cliente;
        return c;
    }
    c.cd_cliente = cli->cd_cliente;
    c.codigo_cliente = cli->codigo.trimmed();
    c.nome_cliente = cli->nome.trimmed();
    const auto cdVendedor = Vendedor_Por_Reduzido(vendedor);
    if (!cdVendedor) {
        c.falha = TFalhaPedido::Vendedor;
        return c;
    }
    c.cd_vendedor = *cdVendedor;
    // Only the first line decides: a blank description there counts as an order without items,
    // whatever the later lines hold. The empty() test comes first because front() needs at least
    // one line.
    if (linhas.empty() || linhas.front().descricao.trimmed().isEmpty()) c.falha = TFalhaPedido::SemItens;
    return c;
}

// Number 0 asks for a new order; another number re-saves that stored one. On success erro is empty
// and numero holds the number used.
TResultadoPedido Gravar_Pedido_Venda(const TPedidoGravar &p, const TChecagemPedido &c) {
    TResultadoPedido r;
    const bool novo = p.numero == 0;
    const Momento m = momento();
    // A number is drawn once: a unit run again after a conflict keeps it.
    qint64 numero = p.numero;
    r.erro = capturar([&] {
        // An order sold on Monday and edited on Wednesday keeps Monday as the date of its sold
        // items. A new order, or one without a valid sale date, takes the current date.
        const QDate dataVendidos = novo || !p.data_venda.isValid() ? m.hoje : p.data_venda;
        int linhas = 0;
        for (const TLinhaPedido &l : p.linhas)
            if (!l.codigo.trimmed().isEmpty()) ++linhas;
        // Drawn inside the unit's transaction (a draw is never undone, so a key is still never
        // shared), once: a unit run again keeps its number and takes its row keys from the run.
        std::optional<Chaves> chaves;
        // The body can run more than once, so it has to be repeatable: numero and chaves live
        // outside it to survive a rerun, and valor_pix is assigned rather than added to.
        const bool ok = Executar_Unidade([&] {
            Exigir_Movimento_Aberto();
            if (novo && numero == 0) numero = reservarNumero();
            // One key for each order line, one for its sold item and one for each payment: 3 lines
            // and 2 payments need 2 * 3 + 2 = 8.
            if (!chaves) chaves.emplace(2 * linhas + static_cast<int>(p.pagamentos.size()));
            if (novo) {
                // Marked inside the unit, so orcamento does not point to an order whose save was
                // rolled back. A value of 0 means the order has no such origin.
                if (p.cd_orcamento_origem > 0) {
                    Modo_Nuvem().Replicar_Nuvem = 0;
                    Alterar_Registros(QStringLiteral("update orcamento set transformou_venda = ?, numero_pedido = ? where cd_orcamento = ?"),
                                      {TValorSql::Inteiro(1), QString::number(numero), TValorSql::Inteiro(p.cd_orcamento_origem)});
                }
            } else {
                // Comes first, so that a missing or cancelled order is refused before its stock or
                // rows are touched.
                assumirPedido(numero);
                desfazerEstoque(numero);
                // Only after desfazerEstoque, which reads these lines to know what to put back.
                excluir(kLinhas, QStringLiteral("cd_pedido"), numero, false);
                excluir(kPagamentos, QStringLiteral("cd_pedido"), numero, false);
                desfazerMovimento(numero, m);
                // Must stay ahead of vincularNotas. The notes just confirmed still carry the
                // provisional number and escape this delete; linked earlier, they would be deleted
                // with the old ones.
                excluir(QStringLiteral("CONTAS_RECEBER"), QStringLiteral("cd_pedido_venda"), numero, false);
            }
            gravarCabecalho(p, c, numero, novo, m);
            gravarLinhas(p, numero, dataVendidos, m, *chaves);
            r.valor_pix = gravarPagamentos(p, numero, m, *chaves);
            vincularNotas(p, numero);
            return true;
        });
        // Covers a unit that ended without success but also without an exception, which would
        // otherwise leave erro empty.
        if (!ok) throw ErroGravacao(QStringLiteral("O pedido não foi gravado."));
    });
    // The Pix amount may have been set before the failure, so it is cleared; otherwise the caller
    // could charge for an order that was not saved.
    if (!r.erro.isEmpty()) {
        r.valor_pix = Currency();
        return r;
    }
    r.gravado = true;
    r.numero = numero;
    return r;
}

// Flags the order as cancelled and reverses its effects, but keeps its header, lines and payment
// rows. Returns an empty text on success, otherwise the message to show.
QString Cancelar_Pedido_Venda(qint64 numero) {
    const Momento m = momento();
    return capturar([&] {
        const bool ok = Executar_Unidade([&] {
            // Also refuses an order that is already cancelled, without which a second cancel would
            // return the same stock twice.
            assumirPedido(numero);
            Modo_Nuvem().Replicar_Nuvem = 0;
            Alterar_Registros(QStringLiteral("update pedido_venda set cancelado = ?, operador_cancelou = ? where cd_pedido = ?"),
                              {TValorSql::Inteiro(1), texto(m.operador), TValorSql::Inteiro(numero)});
            desfazerEstoque(numero);
            excluir(QStringLiteral("CONTAS_RECEBER"), QStringLiteral("cd_pedido_venda"), numero, true);
            desfazerMovimento(numero, m);
            return true;
        });
        if (!ok) throw ErroGravacao(QStringLiteral("O pedido não foi cancelado."));
    });
}

QString Pix_Pedido_Venda(qint64 numero, Currency valor) {
    const TIniFile &ini = Ini_Configuracoes();
    // The number is padded to six digits, so order 12 is identified as PED000012; a longer number
    // is kept whole, as in PED1234567.
    return Gerar_Pix_Copia_Cola(Ler_Ini(ini, kIni_PIX_CHAVE).trimmed(), Ler_Ini(ini, kIni_PIX_BENEFICIARIO), Ler_Ini(ini, kIni_PIX_CIDADE),
                                QStringLiteral("PED%1").arg(numero, 6, 10, QLatin1Char('0')), valor);
}

// Stores the image as BMP bytes in the order's row, in a unit of its own. A null image, a failed
// encoding or a database error all come back as false, so a picture problem never reaches the
// caller as an exception.
bool Gravar_QRCode_Pedido(qint64 numero, const QImage &imagem) {
    if (imagem.isNull()) return false;
    QByteArray bytes;
    QBuffer b(&bytes);
    b.open(QIODevice::WriteOnly);
    if (!imagem.save(&b, "BMP")) return false;
    try {
        return Executar_Unidade([&] {
            Modo_Nuvem().Replicar_Nuvem = 0;
            // Exactly one changed row counts as success; an order number that does not exist
            // changes none and gives false.
            return Alterar_Registros(QStringLiteral("update pedido_venda set qrcode = ? where cd_pedido = ?"),
                                     {TValorSql::Bytes(bytes), TValorSql::Inteiro(numero)}) == 1;
        });
    } catch (const std::exception &) {
        return false;
    }
}

// A forecast, not a reservation: the save draws its own number, which may be higher if another
// order is saved in the meantime.
qint64 Proximo_Numero_Pedido_Venda() {
    auto q = Abrir_Consulta(QStringLiteral("select coalesce(max(cd_pedido), 0) from pedido_venda"));
    // Uses the larger of the two because either can be ahead: a stored maximum of 12 with the
    // counter at 15 gives 16, and a maximum of 9 with the counter at 5 gives 10.
    return std::max(q->Fields(0).AsLargeInt(), Valor_Contador(kContador)) + 1;
}
