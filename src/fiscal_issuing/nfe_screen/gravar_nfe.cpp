/*
 * Writes a note and its sale effects as one unit of work, and undoes those effects when the note
 * is rewritten, deleted or cancelled. A save checks the input, claims the stored row or the source
 * document, undoes the old effects of a rewrite, then writes header, items and instalments.
 * Whether the note comes from a sales order decides if stock, sold items and receipts are touched,
 * and BAIXOU_ESTOQUE records that choice for a later undo. Rows are built column by column through
 * par and closed by chave, so the two must stay paired for each table.
 */
#include "fiscal_issuing/nfe_screen/gravar_nfe.h"

#include "people_purchases/pessoas.h"
#include "shell/banco/chave_primaria.h"
#include "shell/banco/dialeto_sql.h"
#include "shell/banco/dm2.h"
#include "shell/banco/erro_banco.h"
#include "shell/banco/leitura.h"
#include "shell/banco/modo_nuvem.h"
#include "shell/comum/catalogo_ini.h"
#include "shell/comum/funcoes.h"
#include "shell/comum/variaveis_globais.h"
#include "shell/operadores/usuarios.h"
#include "shell/registro/estoque.h"
#include "shell/registro/gravar_registro.h"

#include <QTime>

#include <algorithm>

// Starts empty and has to be tested before it is called.
std::function<bool(Tform_nota_fiscal_eletronica &)> TGravar_NFe::Enviar_Nota;

namespace {

const QString kNfe = QStringLiteral("nfe");
const QString kItens = QStringLiteral("nfe_descricao");
const QString kParcelas = QStringLiteral("nfe_recebimento");
const QString kVendidos = QStringLiteral("PRODUTOS_VENDIDOS");
const QString kRecebimento = QStringLiteral("RECEBIMENTO");
const QString kContadorNota = QStringLiteral("CD_NFE");
const QString kContadorLinha = QStringLiteral("CD_DESC");

// A row shorter than expected yields an empty text instead of an out-of-range access; through
// Valor_Nfe it then counts as 0.
QString celula(const QStringList &l, int c) { return c < l.size() ? l.at(c) : QString(); }

// Hands over one column with the final flag false; the row is complete only when chave passes its
// key with the flag true. A column added after chave would belong to the next row.
void par(const QString &tabela, const char *campo, const TValorSql &valor) {
    Gravar_Registro(tabela, QLatin1String(campo), valor, false);
}

// Replicar_Nuvem is shared state that keeps its last value, so it is set for each row just before
// the closing write. The note's own tables pass 0, sold items and receipts pass 1.
bool chave(const QString &tabela, const char *campo, qint64 valor, int replicar) {
    Modo_Nuvem().Replicar_Nuvem = replicar;
    return Gravar_Registro(tabela, QLatin1String(campo), TValorSql::Inteiro(valor), true);
}

// Reads the operator, company, dates and cash register once, when constructed, so all rows of a
// save carry the same values even if the clock passes midnight between two of them.
struct Contexto {
    int empresa = Variaveis().principal.Cd_Empresa;
    QString operador = Operador().Usuario_Nome;
    QDate movimento = Variaveis().movimento.Data_Movimento.date();
    QDate hoje = QDate::currentDate();
    QTime agora = QTime::currentTime();
    // Falls back to the workstation's clock when no valid server time is known.
    QDateTime servidor = Modo_Nuvem().Data_Servidor.isValid() ? Modo_Nuvem().Data_Servidor : QDateTime::currentDateTime();
    qint64 caixa = Variaveis().movimento.Cd_Caixa_Atual.trimmed().toLongLong();
    // The register is kept as text such as 001 and stored as the number 1; a text that is not a
    // number becomes 0.
    qint64 n_caixa = Ler_Ini_Ou(Ini_Configuracoes(), kIni_N_CAIXA, QStringLiteral("001")).trimmed().toLongLong();
};

void gravarCabecalho(const TNfeParaGravar &n, const TVerificacaoNfe &v, qint64 cd, bool nova, qint64 pedido, bool baixaEstoque,
                     const Contexto &c) {
    const QString &t = kNfe;
    if (nova) {
        // Only a new note gets these starting values and its link to an order or quote. A rewrite
        // leaves the columns out, so saving again does not reset the number or the event sequence.
        for (const char *campo : {"cancelado", "nota_autorizada", "numero", "SEQ_EVENTO"}) par(t, campo, TValorSql::Inteiro(0));
        if (pedido > 0) par(t, "CD_PEDIDO", TValorSql::Inteiro(pedido));
        if (n.cd_orcamento > 0) par(t, "CD_ORCAMENTO", TValorSql::Inteiro(n.cd_orcamento));
    }
    par(t, "cd_cliente", TValorSql::Inteiro(v.cd_cliente));
    par(t, "cd_vendedor", TValorSql::Inteiro(v.cd_vendedor));
    par(t, "cliente", n.cliente);
    par(t, "vendedor", n.vendedor);
    par(t, "DATA", c.hoje);
    par(t, "HORA", c.agora);
    par(t, "natureza_operacao", n.natureza_operacao);
    par(t, "finalidade", TValorSql::Inteiro(n.finalidade));
    par(t, "status", n.status);
    par(t, "chave", n.chave);
    par(t, "transportadora", n.transportadora);
    par(t, "volume", n.volume);
    par(t, "especie", n.especie);
    par(t, "marca", n.marca);
    par(t, "peso_bruto", n.peso_bruto);
    par(t, "peso_liquido", n.peso_liquido);
    par(t, "inf_complementar", n.inf_complementar);
    par(t, "frete_por_conta", QString::number(n.frete_por_conta));
    par(t, "seguro", n.seguro);
    par(t, "frete", n.frete);
    par(t, "icms_bc", n.icms_bc);
    par(t, "icms_valor", n.icms_valor);
    par(t, "outras", n.outras);
    par(t, "icms_bc_sub", n.icms_bc_sub);
    par(t, "icms_sub", n.icms_sub);
    par(t, "desconto", n.desconto);
    par(t, "total_produtos", n.total_produtos);
    par(t, "total", n.total);
    par(t, "CD_EMPRESA", TValorSql::Inteiro(c.empresa));
    par(t, "operador", c.operador);
    par(t, "DATA_MOVIMENTO", c.movimento);
    // Must agree with the vendas flag given to gravarItem: Desfazer_Efeitos_Nfe reads this column
    // to decide whether goods go back to stock.
    par(t, "BAIXOU_ESTOQUE", TValorSql::Inteiro(baixaEstoque ? 1 : 0));
    if (!chave(t, "cd_nota", cd, 0)) throw ErroGravacao(QStringLiteral("A NF-e não foi gravada."));
}

// The row keys of one save, drawn in one run: a draw per row would cost a transaction each.
struct Chaves {
    // Holds the next key to give out. Nothing here checks the end of the reserved run, so the
    // count reserved in Gravar must cover each call.
    qint64 proxima = 0;
    qint64 operator()() { return proxima++; }
};

// Writes the note's item and, for a sale, takes the goods out of stock and adds a
// PRODUTOS_VENDIDOS row. A sale therefore uses two keys per item, any other note one.
void gravarItem(const QStringList &l, qint64 cd, bool vendas, const QDate &dataVenda, const Contexto &c, Chaves &chaves) {
    const qint64 desc = chaves();
    const QString &t = kItens;
    par(t, "cd_nota", TValorSql::Inteiro(cd));
    par(t, "codigo", celula(l, 0).trimmed());
    par(t, "descricao", celula(l, 1));
    par(t, "inf_adicional", celula(l, 2));
    par(t, "tipo", celula(l, 9));
    par(t, "QUANT", Valor_Nfe(celula(l, 3)));
    par(t, "unidade", celula(l, 4));
    par(t, "unitario", Valor_Nfe(celula(l, 5)));
    par(t, "desconto", Valor_Nfe(celula(l, 6)));
    par(t, "total", Valor_Nfe(celula(l, 7)));
    par(t, "peso", Valor_Nfe(celula(l, kColunaPesoNfe)));
    par(t, "icms_bc", Valor_Nfe(celula(l, 8)));
    par(t, "icms_aliquota", Valor_Nfe(celula(l, 9)));
    par(t, "icms_valor", Valor_Nfe(celula(l, 10)));
    par(t, "cfop", celula(l, 11));
    par(t, "cst", celula(l, 12));
    if (!chave(t, "CD_DESC", desc, 0)) throw ErroGravacao(QStringLiteral("O item da NF-e não foi gravado."));

    // A note of a sales order is a sale the order counted: its goods, sold items and receipts are
    // the order's, and leave the stock and the cash once, with it.
    if (!vendas) return;
    // An undo later reads code and quantity back from the nfe_descricao row written above, so both
    // must describe the same goods.
    Estoque_Saida(celula(l, 0).trimmed(), celula(l, 3).trimmed());

    const qint64 vend = chaves();
    const QString &v = kVendidos;
    par(v, "NOME", celula(l, 1));
    par(v, "UNITARIO", Valor_Nfe(celula(l, 5)));
    par(v, "QUANTIDADE", Valor_Nfe(celula(l, 3)));
    par(v, "TOTAL", Valor_Nfe(celula(l, 7)));
    par(v, "COMPLEMENTO", celula(l, 2));
    par(v, "CD_EMPRESA", TValorSql::Inteiro(c.empresa));
    par(v, "UNIDADE", celula(l, 4));
    par(v, "CODIGO", celula(l, 0).trimmed());
    par(v, "cd_nota", TValorSql::Inteiro(cd));
    par(v, "operador", c.operador);
    par(v, "DATA_MOVIMENTO", c.movimento);
    // DATA is the date of the sale chosen by the caller, which may differ from DATA_MOVIMENTO, the
    // date of the cash movement.
    par(v, "DATA", dataVenda);
    if (!chave(v, "CD_DESC", vend, 1)) throw ErroGravacao(QStringLiteral("O item vendido da NF-e não foi gravado."));
}

// Stores the instalment and, for a sale, a receipt of the same amount. As with items, the second
// row takes a second key, which the reservation in Gravar counts.
void gravarParcela(const TParcelaNfe &p, qint64 cd, bool vendas, const Contexto &c, Chaves &chaves) {
    const qint64 desc = chaves();
    const QString &t = kParcelas;
    par(t, "cd_nota", TValorSql::Inteiro(cd));
    par(t, "prazo", p.prazo);
    par(t, "FPAGTO", p.f_pagto);
    par(t, "valor", p.valor);
    par(t, "DATA", c.hoje);
    par(t, "vencimento", p.vencimento);
    if (!chave(t, "CD_DESC", desc, 0)) throw ErroGravacao(QStringLiteral("A parcela da NF-e não foi gravada."));
    if (!vendas) return;

    const qint64 rec = chaves();
    const QString &r = kRecebimento;
    par(r, "MODULO", QStringLiteral("NFe"));
    par(r, "FEITO_POR", QStringLiteral("LOJA"));
    par(r, "DATA_MOVIMENTO", c.movimento);
    par(r, "cd_nota", TValorSql::Inteiro(cd));
    par(r, "FPAGTO", p.f_pagto.trimmed());
    par(r, "BANDEIRA", QString());
    par(r, "VALOR", p.valor);
    // The whole instalment counts as received whatever its due date: an instalment of 100 gives
    // VALOR 100 and RECEBIDO 100.
    par(r, "RECEBIDO", p.valor);
    par(r, "CD_EMPRESA", TValorSql::Inteiro(c.empresa));
    par(r, "operador", c.operador);
    par(r, "cf", TValorSql::Inteiro(0));
    par(r, "DATA", c.servidor.date());
    par(r, "cd_caixa", TValorSql::Inteiro(c.caixa));
    par(r, "n_caixa", TValorSql::Inteiro(c.n_caixa));
    if (!chave(r, "CD_DESC", rec, 1)) throw ErroGravacao(QStringLiteral("O recebimento da NF-e não foi gravado."));
}

// The order or quote a new note comes from, claimed for this save (a second workstation making a
// note of it waits here, then finds this one's), with no note of it the operator was not told of.
void assumirDocumento(const TNfeParaGravar &n) {
    // An order takes precedence: with both numbers filled in, the order is the document claimed
    // and searched.
    const bool orcamento = n.cd_pedido <= 0;
    const TOrigemNfe origem = orcamento ? TOrigemNfe::Orcamento : TOrigemNfe::Pedido;
    const qint64 numero = orcamento ? n.cd_orcamento : n.cd_pedido;
    // The query runs for its row lock alone and its result is not read. It must come before the
    // search below, or two workstations could both find no note and both go on.
    Abrir_Consulta(Dialeto_Firebird().Bloquear_Linhas(orcamento ? QStringLiteral("select cd_orcamento from orcamento where cd_orcamento = ?")
                                                                 : QStringLiteral("select cd_pedido from pedido_venda where cd_pedido = ?")),
                   {numero});
    std::vector<TNotaDoDocumento> novas;
    // Keeps the notes the operator has not accepted. With notes 7 and 9 on the document and only 7
    // accepted, novas holds 9 and the save is refused.
    for (const TNotaDoDocumento &d : Notas_Do_Documento_Nfe(origem, numero))
        if (std::find(n.notas_aceitas.begin(), n.notas_aceitas.end(), d.cd_nota) == n.notas_aceitas.end()) novas.push_back(d);
    if (!novas.empty())
        throw ErroGravacao(Aviso_Documento_Com_Nfe(origem, numero, novas) +
                           QStringLiteral(" Ela foi gravada enquanto esta nota era preenchida; nada foi gravado. Abra %1 de novo para "
                                          "decidir se faz outra NF-e.")
                               .arg(orcamento ? QStringLiteral("o orçamento") : QStringLiteral("o pedido")));
}

} // namespace

// Empty and unreadable texts both end as zero without an error, so a caller that must tell a
// typing mistake from a real 0 has to check the text itself.
Currency Valor_Nfe(const QString &texto) {
    const QString s = texto.trimmed();
    if (s.isEmpty()) return Currency();
    return Texto_Para_Moeda(s).value_or(Currency());
}

QString Peso_Itens_Nfe(const std::vector<QStringList> &itens) {
    Currency peso;
    // Rows without a description are left out. Two units of 1.5 and three of 0.25 give 3 + 0.75,
    // shown with three decimals.
    for (const QStringList &l : itens)
        if (!celula(l, 1).trimmed().isEmpty()) peso = peso + Valor_Nfe(celula(l, 3)) * Valor_Nfe(celula(l, kColunaPesoNfe));
    return peso.formatQ(3);
}

// Stops at the first refusal, and a refusal carries both keys as 0. Callers must look at recusa
// before using cd_cliente or cd_vendedor.
TVerificacaoNfe Verificar_Nfe(const QString &status, const QString &cliente, const QString &vendedor,
                              const std::vector<QStringList> &itens) {
    TVerificacaoNfe r;
    const QString s = status.trimmed();
    if (s == QLatin1String("Autorizado")) return {TRecusaNfe::Ja_Enviada};
    // A cancelled note is final: saving it again would count its money and stock a second time.
    if (s == QLatin1String("Cancelado")) return {TRecusaNfe::Cancelada};
    // Both sides are upper-cased so that case does not matter, and the cast gives the bare
    // parameter a type inside upper. If several customers share the name, the first row returned
    // is used.
    auto c = Abrir_Consulta(QStringLiteral("select cd_cliente from clientes where upper(nome) = upper(cast(? as varchar(255)))"),
                            {cliente.trimmed()});
    if (c->IsEmpty()) return {TRecusaNfe::Cliente_Nao_Cadastrado};
    r.cd_cliente = Ler_Inteiro(c->Fields(0).Value());
    auto f = Abrir_Consulta(QStringLiteral("select cd_funcionario from funcionarios where upper(reduzido) = upper(cast(? as varchar(255)))"),
                            {vendedor.trimmed()});
    if (f->IsEmpty()) return {TRecusaNfe::Vendedor_Nao_Cadastrado};
    r.cd_vendedor = Ler_Inteiro(f->Fields(0).Value());
    // Only the first row is examined, so a grid whose first row has no description is refused even
    // when later rows are filled in.
    if (itens.empty() || celula(itens.front(), 1).trimmed().isEmpty()) return {TRecusaNfe::Sem_Itens};
    return r;
}

QString Mensagem_Recusa_Nfe(TRecusaNfe recusa) {
    switch (recusa) {
    case TRecusaNfe::Ja_Enviada: return QStringLiteral("NF-e já enviada.");
    case TRecusaNfe::Cancelada: return QStringLiteral("NF-e cancelada não pode ser gravada novamente.");
    case TRecusaNfe::Cliente_Nao_Cadastrado: return QStringLiteral("Cliente não cadastrado.");
    case TRecusaNfe::Vendedor_Nao_Cadastrado: return Mensagem_Vendedor_Nao_Cadastrado();
    case TRecusaNfe::Sem_Itens: return QStringLiteral("Adicione pelo menos um item a lista.");
    case TRecusaNfe::Nenhuma: break;
    }
    // Reached for Nenhuma, which has no message.
    return {};
}

// The order of steps matters: the stock flag and the items are read before any row is deleted,
// because the goods to return are known only from those rows.
void Desfazer_Efeitos_Nfe(qint64 cd_nota, TDesfazerNfe modo) {
    std::vector<std::pair<QString, Currency>> itens;
    // Only what the note took goes back: a note of a sales order took nothing (the order did), and
    // a note saved before that was recorded took its items as every note did then.
    auto baixou = Abrir_Consulta(QStringLiteral("select coalesce(baixou_estoque, 1) from nfe where cd_nota = ?"), {cd_nota});
    // A null flag and a missing note row both count as stock taken; only a stored 0 skips the
    // return.
    if (baixou->IsEmpty() || Ler_Inteiro(baixou->Fields(0).Value(), 1) != 0) {
        auto q = Abrir_Consulta(QStringLiteral("select codigo, quant from nfe_descricao where cd_nota = ? order by cd_desc"), {cd_nota});
        for (; !q->Eof(); q->Next()) itens.emplace_back(Ler_Texto(q->Fields(0).Value()).trimmed(), Ler_Moeda(q->Fields(1).Value()));
    }
    // The list was read to its end before the first stock movement. A code on two item rows is
    // returned in two movements, one for each quantity.
    for (const auto &[codigo, quant] : itens) Estoque_Entrada(codigo, quant);
    const TValorSql cd = TValorSql::Inteiro(cd_nota);
    auto excluir = [&](const char *tabela, int replicar) {
        Modo_Nuvem().Replicar_Nuvem = replicar;
        Excluir_Registro(QLatin1String(tabela), QStringLiteral("cd_nota"), cd);
    };
    // The note's row goes only on deletion. Regravar keeps it, since Gravar has claimed it and
    // writes the header over it under the same key.
    if (modo == TDesfazerNfe::Excluir) excluir("nfe", 0);
    if (modo != TDesfazerNfe::Cancelar) {
        excluir("nfe_descricao", 0);
        excluir("nfe_recebimento", 0);
    }
    // Sold items and receipts are deleted with replication on, matching the 1 they were written
    // with, so the cloud copies go too; the cash-book tables below use 0.
    for (const char *t : {"produtos_vendidos", "produtos_vendidos_mov", "recebimento", "recebimento_mov"}) excluir(t, 1);
    for (const char *t : {"livro_caixa", "livro_caixa_mov"}) excluir(t, 0);
}

// The checks run before the unit opens, on the status the screen holds; for a stored note the
// status is checked again inside, on the claimed row.
qint64 TGravar_NFe::Gravar(const TNfeParaGravar &n) {
    const TVerificacaoNfe v = Verificar_Nfe(n.status, n.cliente, n.vendedor, n.itens);
    if (v.recusa != TRecusaNfe::Nenhuma) throw ErroGravacao(Mensagem_Recusa_Nfe(v.recusa));
    // Built outside the unit, so a repeated run writes the same dates and operator.
    const Contexto c;
    qint64 cd = 0;
    const bool ok = Executar_Unidade([&] {
        // The unit may run more than once, so what one attempt works out is set again here from
        // the input, including cd, which lives outside only to be returned.
        const bool nova = n.cd_nota == 0;
        qint64 pedido = n.cd_pedido;
        if (nova) {
            // Drawn inside the unit: a run again after a conflict draws a new key.
            cd = Gerar_Chave(kContadorNota);
        } else {
            cd = n.cd_nota;
            // Claims the note's row before anything is undone, and decides on what is stored now,
            // not on what the screen read: another workstation may have sent, cancelled or
            // deleted it meanwhile.
            if (Alterar_Registros(QStringLiteral("update nfe set cd_nota = cd_nota where cd_nota = ?"), {TValorSql::Inteiro(cd)}) == 0)
                throw ErroGravacao(QStringLiteral("A nota fiscal não está mais gravada."));
            auto q = Abrir_Consulta(QStringLiteral("select status, cd_pedido from nfe where cd_nota = ?"), {cd});
            const QString status = Ler_Texto(q->Fields(0).Value()).trimmed();
            if (status == QLatin1String("Autorizado")) throw ErroGravacao(Mensagem_Recusa_Nfe(TRecusaNfe::Ja_Enviada));
            if (status == QLatin1String("Cancelado")) throw ErroGravacao(Mensagem_Recusa_Nfe(TRecusaNfe::Cancelada));
            // For a stored note the order comes from its row, not from the caller, whose cd_pedido
            // describes new notes only. A null link gives 0, which makes the note a sale.
            pedido = Ler_Inteiro(q->Fields(1).Value(), 0);
            // Must follow the status checks and precede the writing of the new rows; run later, it
            // would delete the items just saved.
            Desfazer_Efeitos_Nfe(cd, TDesfazerNfe::Regravar);
        }
        if (nova && (n.cd_pedido > 0 || n.cd_orcamento > 0)) assumirDocumento(n);
        if (nova && n.cd_orcamento > 0) {
            par(QStringLiteral("orcamento"), "TRANSFORMOU_NOTA", TValorSql::Inteiro(1));
            // The quote is marked as converted in the same unit as its note. A false result leaves
            // the unit and becomes the exception thrown after it.
            if (!chave(QStringLiteral("orcamento"), "cd_orcamento", n.cd_orcamento, 0)) return false;
        }
        const bool vendas = pedido <= 0;
        gravarCabecalho(n, v, cd, nova, pedido, vendas, c);
        const QDate dataVenda = n.data_venda.isValid() ? n.data_venda : c.servidor.date();
        // Counts with the same test as the loop that writes the items, a non-blank code, and the
        // two must stay alike or the keys would not match the rows.
        const auto itens = std::count_if(n.itens.begin(), n.itens.end(), [](const QStringList &l) { return !celula(l, 0).trimmed().isEmpty(); });
        // Three coded items and two instalments need (3 + 2) * 2 = 10 keys for a sale, but 5 for a
        // note of an order, which writes no sold items or receipts.
        const int linhas = static_cast<int>(itens + static_cast<long>(n.parcelas.size())) * (vendas ? 2 : 1);
        Chaves chaves;
        // The value returned is used as the first key of the run: starting at 101, ten keys go up
        // to 110. With no rows to write, nothing is reserved.
        if (linhas > 0) chaves.proxima = Reservar_Chaves(kContadorLinha, linhas);
        for (const QStringList &l : n.itens)
            if (!celula(l, 0).trimmed().isEmpty()) gravarItem(l, cd, vendas, dataVenda, c, chaves);
        for (const TParcelaNfe &p : n.parcelas) gravarParcela(p, cd, vendas, c, chaves);
        return true;
    });
    if (!ok) throw ErroGravacao(QStringLiteral("A NF-e não foi gravada."));
    return cd;
}
