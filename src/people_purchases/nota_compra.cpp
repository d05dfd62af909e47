/*
 * Stores, reads and deletes purchase invoices with their items and instalments, and keeps product
 * stock in step with them. The column liberou_estoque says whether the items of an invoice are in
 * stock at the moment. Saving, deleting and the release itself all read or turn that flag in the
 * same unit as their stock moves, so that both succeed or fail together. Amounts travel as screen
 * text and become money at the edge of the database. The invoice being edited is one shared
 * object, reached through Nota_Compra and emptied by Reiniciar_Nota_Compra.
 */
#include "people_purchases/nota_compra.h"

#include "people_purchases/consultas.h"
#include "shell/banco/sql_texto.h"
#include "shell/banco/chave_primaria.h"
#include "shell/banco/erro_banco.h"
#include "shell/banco/modo_nuvem.h"
#include "shell/comum/dialogos.h"
#include "shell/comum/funcoes.h"
#include "shell/comum/variaveis_globais.h"
#include "shell/registro/estoque.h"
#include "shell/registro/gravar_registro.h"

namespace {

const QString kNota = QStringLiteral("NOTA_FISCAL_COMPRA");
const QString kItens = QStringLiteral("NOTA_FISCAL_COMPRA_DESCRICAO");
const QString kParcelas = QStringLiteral("NOTA_FISCAL_COMPRA_RECEBIMENTO");

// Empty or unreadable text counts as zero. Where that difference matters, the caller tests the
// text first, as Total_Linha_Compra does.
Currency moeda(const QString &texto) { return Texto_Para_Moeda(texto.trimmed()).value_or(Currency()); }
QString texto(Currency c) { return c.formatQ(2); }

// A quantity as the grid shows it: the plain number, without trailing zeros ("2,5", "3").
QString quantidade(Currency c) {
    QString t = QString::fromStdString(c.toPlain(4));
    // Zeros are cut only behind a decimal point, so "2.5000" becomes "2.5" and "3.0000" first "3."
    // and then "3", while the zeros of a plain "100" stay.
    if (t.contains(QLatin1Char('.'))) {
        while (t.endsWith(QLatin1Char('0'))) t.chop(1);
        if (t.endsWith(QLatin1Char('.'))) t.chop(1);
    }
    return t.replace(QLatin1Char('.'), QLatin1Char(','));
}

// The stored items' codes and quantities, in their order.
std::vector<std::pair<QString, Currency>> itensGravados(qint64 cd) {
    std::vector<std::pair<QString, Currency>> r;
    auto q = consultaAberta(QStringLiteral("select codigo, qtd from nota_fiscal_compra_descricao where cd_nota = ? order by cd_desc"), {cd});
    for (; !q->Eof(); q->Next()) r.emplace_back(q->Fields(0).AsString().trimmed(), q->Fields(1).AsCurrency());
    return r;
}

// Books each item as an entry or as an exit. It has no undo of its own: it has to run inside the
// caller's unit, so that a failure halfway takes the earlier moves back too.
void mover(const std::vector<std::pair<QString, Currency>> &itens, bool entrada) {
    for (const auto &[codigo, qtd] : itens) {
        if (codigo.isEmpty()) continue;
        if (entrada) Estoque_Entrada(codigo, qtd);
        else Estoque_Saida(codigo, qtd);
    }
}

// Expects a query that stands on a row and selects codigo, nome, unidade and custo in this order.
TProdutoCompra lerProduto(TConsulta &q) {
    TProdutoCompra p;
    p.codigo = q.Fields(0).AsString().trimmed();
    p.nome = q.Fields(1).AsString().trimmed();
    p.unidade = q.Fields(2).AsString().trimmed();
    p.custo = q.Fields(3).AsCurrency();
    return p;
}

// The text promises that nothing was stored, so it is shown only after the unit has failed.
void avisarFalha(const QString &mensagem) {
    dialogos().aviso(QStringLiteral("Não foi possível gravar a nota fiscal. Nada foi gravado.\n%1").arg(mensagem));
}

} // namespace

// The order is the column order of the item grid, 0 to 13. De_Celulas reads it back by the same
// positions, and the XML import fills its columns by them as well.
QStringList TItemNotaCompra::Celulas() const {
    return {codigo, descricao, inf_adicional, codigo_fornecedor, qtd, unidade, unitario, desconto, total, bc_icms, icms_aliquota,
            icms_valor, cfop, cst};
}

TItemNotaCompra TItemNotaCompra::De_Celulas(const QStringList &c) {
    // A row shorter than 14 cells gives empty texts for the missing ones instead of reading past
    // its end.
    auto at = [&c](int i) { return i < c.size() ? c[i] : QString(); };
    TItemNotaCompra r;
    r.codigo = at(0);
    r.descricao = at(1);
    r.inf_adicional = at(2);
    r.codigo_fornecedor = at(3);
    r.qtd = at(4);
    r.unidade = at(5);
    r.unitario = at(6);
    r.desconto = at(7);
    r.total = at(8);
    r.bc_icms = at(9);
    r.icms_aliquota = at(10);
    r.icms_valor = at(11);
    r.cfop = at(12);
    r.cst = at(13);
    return r;
}

TEstadoNotaCompra &Nota_Compra() {
    // Created on the first call and kept until the program ends, so every caller gets the same
    // object.
    static TEstadoNotaCompra e;
    return e;
}

// Assigns a fresh state into the existing object, so references taken earlier remain valid and see
// the emptied invoice.
void Reiniciar_Nota_Compra() { Nota_Compra() = TEstadoNotaCompra{}; }

std::optional<TProdutoCompra> Produto_Compra_Por_Codigo(const QString &codigo) {
    const QString c = codigo.trimmed();
    if (c.isEmpty()) return std::nullopt;
    auto q = consultaAberta(QStringLiteral("select first 1 codigo, nome, unidade, custo from produtos where upper(codigo) = ?"), {c.toUpper()});
    if (q->IsEmpty()) return std::nullopt;
    return lerProduto(*q);
}

// A list "A1;B2;" is searched as ";A1;B2;". The code B2 becomes the pattern "%;B2;%" and is found,
// while 2 alone is not. Unlike the lookup of the XML import, this one ignores case.
std::optional<TProdutoCompra> Produto_Compra_Por_Codigo_Fornecedor(const QString &codigo) {
    const QString c = codigo.trimmed().toUpper();
    if (c.isEmpty()) return std::nullopt;
    // Each code is followed by ";": with one put before the list, the code is matched whole.
    auto q = consultaAberta(QStringLiteral("select first 1 codigo, nome, unidade, custo from produtos "
                                           "where ';' || upper(trim(codigo_fornecedores)) like ? escape '\\'"),
                            {QStringLiteral("%;") + Escapar_Like(c) + QStringLiteral(";%")});
    if (q->IsEmpty()) return std::nullopt;
    return lerProduto(*q);
}

QStringList Produtos_Compra_Com_Nome(const QString &nome) {
    QStringList r;
    // Two rows are enough to tell no match, one match and an ambiguous name apart, so the query
    // stops there.
    auto q = consultaAberta(QStringLiteral("select first 2 codigo from produtos where upper(nome) = ?"), {nome.trimmed().toUpper()});
    for (; !q->Eof(); q->Next()) r << q->Fields(0).AsString().trimmed();
    return r;
}

std::optional<qint64> Fornecedor_Compra_Por_Nome(const QString &nome) {
    const QString n = nome.trimmed().toUpper();
    if (n.isEmpty()) return std::nullopt;
    // When several suppliers share a name, the lowest key wins, which keeps the answer the same
    // from call to call.
    auto q = consultaAberta(QStringLiteral("select first 1 cd_fornecedor from fornecedor where upper(trim(nome)) = ? order by cd_fornecedor"), {n});
    if (q->IsEmpty()) return std::nullopt;
    return q->Fields(0).AsLargeInt();
}

// Compares name and number without regard to outer blanks, and the name without regard to case. It
// excludes no invoice, so one that is already stored finds itself; the question is meant for an
// invoice not yet saved.
bool Nota_Compra_Ja_Cadastrada(const QString &fornecedor, const QString &numero) {
    return !consultaAberta(QStringLiteral("select first 1 cd_nota from nota_fiscal_compra where upper(trim(fornecedor)) = ? and trim(numero) = ?"),
                           {fornecedor.trimmed().toUpper(), numero.trimmed()})
                ->IsEmpty();
}

QStringList Naturezas_Entrada() {
    QStringList r;
    auto q = consultaAberta(QStringLiteral("select cfop, descricao from natureza_operacao where tipo = 'ENTRADA'"));
    for (; !q->Eof(); q->Next()) r << q->Fields(0).AsString().trimmed() + QStringLiteral(" - ") + q->Fields(1).AsString().trimmed();
    return r;
}

// Quantity times unit price, without the discount: "2,5" and "10,00" give "25,00". If either text
// is no number, the line counts "0,00".
QString Total_Linha_Compra(const QString &qtd, const QString &unitario) {
    if (!E_Numero(qtd) || !E_Numero(unitario)) return QStringLiteral("0,00");
    return texto(moeda(qtd) * moeda(unitario));
}

// Adds up the totals as they stand in the rows. A row with an empty description is taken as a
// blank grid line and left out, whatever its total says.
QString Total_Itens_Compra(const std::vector<TItemNotaCompra> &itens) {
    Currency soma;
    for (const TItemNotaCompra &i : itens)
        if (!i.descricao.isEmpty()) soma += moeda(i.total);
    return texto(soma);
}

// Returns the key of the stored invoice, or 0 after the operator has been told of the failure.
// Within one unit it locks the invoice, removes its old items and instalments, writes everything
// again and corrects the stock. Of the calls to Gravar_Registro for one record, those with false
// hand over columns, and the last one, with true and the key, completes the record.
qint64 Gravar_Nota_Compra(const TNotaCompra &n) {
    qint64 chave = 0;
    try {
        const bool ok = Executar_Unidade([&] {
            // Decided inside the unit: a run again after a conflict reads what the other committed.
            chave = n.cd_nota;
            bool existe = false, liberada = false;
            std::vector<std::pair<QString, Currency>> antigos;
            if (chave != 0) {
                // The lock holds the row until the unit ends, so another workstation cannot
                // release or take back the stock between this read and the correction below.
                auto q = consultaAberta(QStringLiteral("select liberou_estoque from nota_fiscal_compra where cd_nota = ? with lock"), {chave});
                existe = !q->IsEmpty();
                liberada = existe && q->Fields(0).AsInteger() == 1;
            }
            if (existe) {
                // Must come before the deletion of the items, because the old quantities can be
                // read nowhere else afterwards.
                if (liberada) antigos = itensGravados(chave);
                // Set directly before each deletion and each completing write in this file; an
                // added write should keep the two together.
                Modo_Nuvem().Replicar_Nuvem = 0;
                Excluir_Registro(kParcelas, QStringLiteral("cd_nota"), TValorSql::Inteiro(chave));
                Modo_Nuvem().Replicar_Nuvem = 0;
                Excluir_Registro(kItens, QStringLiteral("cd_nota"), TValorSql::Inteiro(chave));
            } else {
                // A key that is no longer stored, because the invoice was deleted meanwhile, is
                // kept and written as a new record. A fresh key is drawn only for 0.
                if (chave == 0) chave = Gerar_Chave(QStringLiteral("CD_NOTA_COMPRA"));
                // Set for new records alone. For an existing invoice the flag is left as it is,
                // since saving does not release stock.
                Gravar_Registro(kNota, QStringLiteral("LIBEROU_ESTOQUE"), TValorSql::Inteiro(0), false);
            }
            Gravar_Registro(kNota, QStringLiteral("cd_fornecedor"), TValorSql::Inteiro(n.cd_fornecedor), false);
            Gravar_Registro(kNota, QStringLiteral("fornecedor"), n.fornecedor.trimmed(), false);
            Gravar_Registro(kNota, QStringLiteral("numero"), n.numero.trimmed(), false);
            Gravar_Registro(kNota, QStringLiteral("serie"), n.serie.trimmed(), false);
            // A text that is no date is passed on as a null QDate, so it does not stop the save.
            Gravar_Registro(kNota, QStringLiteral("DATA_EMISSAO"), Texto_Para_Data(n.data_emissao).value_or(QDate()), false);
            Gravar_Registro(kNota, QStringLiteral("DATA_CHEGADA"), Texto_Para_Data(n.data_chegada).value_or(QDate()), false);
            Gravar_Registro(kNota, QStringLiteral("frete"), moeda(n.frete), false);
            Gravar_Registro(kNota, QStringLiteral("SEGURO"), moeda(n.seguro), false);
            Gravar_Registro(kNota, QStringLiteral("DESCONTO"), moeda(n.desconto), false);
            Gravar_Registro(kNota, QStringLiteral("OUTRAS_DESPESAS"), moeda(n.outras_despesas), false);
            Gravar_Registro(kNota, QStringLiteral("BC_ICMS"), moeda(n.bc_icms), false);
            Gravar_Registro(kNota, QStringLiteral("VALOR_ICMS"), moeda(n.valor_icms), false);
            Gravar_Registro(kNota, QStringLiteral("BC_ICMS_SUB"), moeda(n.bc_icms_sub), false);
            Gravar_Registro(kNota, QStringLiteral("VALOR_ICMS_SUB"), moeda(n.valor_icms_sub), false);
            Gravar_Registro(kNota, QStringLiteral("TOTAL_PRODUTOS"), moeda(n.total_produtos), false);
            Gravar_Registro(kNota, QStringLiteral("TOTAL_NOTA"), moeda(n.total_nota), false);
            Gravar_Registro(kNota, QStringLiteral("NATUREZA_OPERACAO"), n.natureza, false);
            Gravar_Registro(kNota, QStringLiteral("OBSERVACAO"), n.observacao, false);
            Gravar_Registro(kNota, QStringLiteral("CD_EMPRESA"), TValorSql::Inteiro(Variaveis().principal.Cd_Empresa), false);
            Modo_Nuvem().Replicar_Nuvem = 0;
            // Leaving with false makes the whole unit fail, including the deletions above.
            if (!Gravar_Registro(kNota, QStringLiteral("cd_nota"), TValorSql::Inteiro(chave), true)) return false;

            std::vector<std::pair<QString, Currency>> novos;
            for (const TItemNotaCompra &i : n.itens) {
                // Rows without a product code are not stored. They are absent from novos too, so
                // the stock moves match the stored items.
                if (i.codigo.trimmed().isEmpty()) continue;
                Gravar_Registro(kItens, QStringLiteral("cd_nota"), TValorSql::Inteiro(chave), false);
                Gravar_Registro(kItens, QStringLiteral("codigo"), i.codigo.trimmed(), false);
                Gravar_Registro(kItens, QStringLiteral("descricao"), i.descricao.trimmed(), false);
                Gravar_Registro(kItens, QStringLiteral("inf_adicional"), i.inf_adicional.trimmed(), false);
                Gravar_Registro(kItens, QStringLiteral("codigo_fornecedor"), i.codigo_fornecedor.trimmed(), false);
                Gravar_Registro(kItens, QStringLiteral("qtd"), moeda(i.qtd), false);
                Gravar_Registro(kItens, QStringLiteral("unidade"), i.unidade.trimmed(), false);
                Gravar_Registro(kItens, QStringLiteral("unitario"), moeda(i.unitario), false);
                Gravar_Registro(kItens, QStringLiteral("desconto"), moeda(i.desconto), false);
                Gravar_Registro(kItens, QStringLiteral("total"), moeda(i.total), false);
                Gravar_Registro(kItens, QStringLiteral("bc_icms"), moeda(i.bc_icms), false);
                Gravar_Registro(kItens, QStringLiteral("ICMS_ALIQUOTA"), moeda(i.icms_aliquota), false);
                Gravar_Registro(kItens, QStringLiteral("ICMS_VALOR"), moeda(i.icms_valor), false);
                Gravar_Registro(kItens, QStringLiteral("cfop"), i.cfop.trimmed(), false);
                Gravar_Registro(kItens, QStringLiteral("cst"), i.cst.trimmed(), false);
                // The key is drawn item by item in grid order, and the readers sort by cd_desc to
                // show the items in key order.
                const qint64 desc = Gerar_Chave(QStringLiteral("CD_DESC"));
                Modo_Nuvem().Replicar_Nuvem = 0;
                if (!Gravar_Registro(kItens, QStringLiteral("CD_DESC"), TValorSql::Inteiro(desc), true)) return false;
                novos.emplace_back(i.codigo.trimmed(), moeda(i.qtd));
            }
            for (const TParcelaCompra &p : n.parcelas) {
                Gravar_Registro(kParcelas, QStringLiteral("cd_nota"), TValorSql::Inteiro(chave), false);
                Gravar_Registro(kParcelas, QStringLiteral("numero"), p.numero, false);
                Gravar_Registro(kParcelas, QStringLiteral("valor"), p.valor, false);
                // Without a valid due date the column is not written at all, and Ler_Nota_Compra
                // then leaves the date unset.
                if (p.vencimento && p.vencimento->isValid()) Gravar_Registro(kParcelas, QStringLiteral("vencimento"), *p.vencimento, false);
                Gravar_Registro(kParcelas, QStringLiteral("FPAGTO"), p.fpagto.trimmed(), false);
                const qint64 desc = Gerar_Chave(QStringLiteral("CD_DESC"));
                Modo_Nuvem().Replicar_Nuvem = 0;
                if (!Gravar_Registro(kParcelas, QStringLiteral("CD_DESC"), TValorSql::Inteiro(desc), true)) return false;
            }
            // A released invoice keeps in stock exactly what its stored items say.
            if (liberada) {
                // Takes the old quantities out as negative entries and then books the new ones. If
                // an item goes from 10 to 12, stock changes by -10 + 12 = 2; a removed item is
                // only taken out.
                for (auto &[codigo, qtd] : antigos) Estoque_Entrada(codigo, -qtd);
                mover(novos, true);
            }
            return true;
        });
        if (!ok) {
            avisarFalha(QString());
            return 0;
        }
    } catch (const ErroBanco &e) {
        avisarFalha(e.mensagem());
        return 0;
    } catch (const ErroGravacao &e) {
        avisarFalha(e.mensagem());
        return 0;
    }
    return chave;
}

// Gives the stored invoice in the text form the screen edits, or nothing when the key does not
// exist. Columns are read by number, so the field lists of the three queries and the indexes below
// must change together.
std::optional<TNotaCompra> Ler_Nota_Compra(qint64 cd) {
    auto q = consultaAberta(
        QStringLiteral("select cd_fornecedor, liberou_estoque, fornecedor, numero, serie, natureza_operacao, observacao, data_emissao, "
                       "data_chegada, frete, seguro, desconto, outras_despesas, bc_icms, valor_icms, bc_icms_sub, valor_icms_sub, "
                       "total_produtos, total_nota from nota_fiscal_compra where cd_nota = ?"),
        {cd});
    if (q->IsEmpty()) return std::nullopt;
    TNotaCompra n;
    n.cd_nota = cd;
    n.cd_fornecedor = q->Fields(0).AsLargeInt();
    n.liberou_estoque = q->Fields(1).AsInteger() == 1;
    n.fornecedor = q->Fields(2).AsString().trimmed();
    n.numero = q->Fields(3).AsString().trimmed();
    n.serie = q->Fields(4).AsString().trimmed();
    n.natureza = q->Fields(5).AsString().trimmed();
    n.observacao = q->Fields(6).AsString().trimmed();
    const auto data = [](const TCampo &c) { return c.IsNull() ? QString() : c.AsDate().toString(QStringLiteral("dd/MM/yyyy")); };
    n.data_emissao = data(q->Fields(7));
    n.data_chegada = data(q->Fields(8));
    // Follows the query's order from column 9 on: entry 0 is frete in column 9, entry 9 is
    // total_nota in column 18. A new amount must be put at the same place in both lists and raise
    // the loop bound.
    QString *money[] = {&n.frete, &n.seguro, &n.desconto, &n.outras_despesas, &n.bc_icms, &n.valor_icms, &n.bc_icms_sub,
                        &n.valor_icms_sub, &n.total_produtos, &n.total_nota};
    for (int i = 0; i < 10; ++i) *money[i] = texto(q->Fields(9 + i).AsCurrency());

    auto p = consultaAberta(QStringLiteral("select numero, fpagto, valor, vencimento from nota_fiscal_compra_recebimento where cd_nota = ? "
                                           "order by cd_desc"),
                            {cd});
    for (; !p->Eof(); p->Next()) {
        TParcelaCompra r;
        r.numero = p->Fields(0).AsString().trimmed();
        r.fpagto = p->Fields(1).AsString().trimmed();
        r.valor = p->Fields(2).AsCurrency();
        if (!p->Fields(3).IsNull() && p->Fields(3).AsDate().isValid()) r.vencimento = p->Fields(3).AsDate();
        n.parcelas.push_back(r);
    }
    auto i = consultaAberta(QStringLiteral("select codigo, descricao, inf_adicional, codigo_fornecedor, qtd, unidade, unitario, desconto, "
                                           "total, bc_icms, icms_aliquota, icms_valor, cfop, cst from nota_fiscal_compra_descricao "
                                           "where cd_nota = ? order by cd_desc"),
                            {cd});
    for (; !i->Eof(); i->Next()) {
        TItemNotaCompra t;
        t.codigo = i->Fields(0).AsString().trimmed();
        t.descricao = i->Fields(1).AsString().trimmed();
        t.inf_adicional = i->Fields(2).AsString().trimmed();
        t.codigo_fornecedor = i->Fields(3).AsString().trimmed();
        // Quantities keep up to four decimals, unlike the amounts. With two, a stored 1,2345 would
        // come back as 1,23, and Itens_Iguais_Aos_Gravados would report a change nobody made.
        t.qtd = quantidade(i->Fields(4).AsCurrency());
        t.unidade = i->Fields(5).AsString().trimmed();
        t.unitario = texto(i->Fields(6).AsCurrency());
        t.desconto = texto(i->Fields(7).AsCurrency());
        t.total = texto(i->Fields(8).AsCurrency());
        t.bc_icms = texto(i->Fields(9).AsCurrency());
        t.icms_aliquota = texto(i->Fields(10).AsCurrency());
        t.icms_valor = texto(i->Fields(11).AsCurrency());
        t.cfop = i->Fields(12).AsString().trimmed();
        t.cst = i->Fields(13).AsString().trimmed();
        n.itens.push_back(t);
    }
    return n;
}

// True means that an invoice was really removed. One that was already gone gets its own message
// and gives false, although the unit itself went through.
bool Excluir_Nota_Compra(qint64 cd) {
    if (cd <= 0) return false;
    try {
        bool achou = false;
        const bool ok = Executar_Unidade([&] {
            auto q = consultaAberta(QStringLiteral("select liberou_estoque from nota_fiscal_compra where cd_nota = ? with lock"), {cd});
            achou = !q->IsEmpty();
            if (!achou) return true;
            // What a released invoice put into stock leaves with it.
            if (q->Fields(0).AsInteger() == 1) mover(itensGravados(cd), false);
            for (const QString &t : {kNota, kParcelas, kItens}) {
                Modo_Nuvem().Replicar_Nuvem = 0;
                Excluir_Registro(t, QStringLiteral("cd_nota"), TValorSql::Inteiro(cd));
            }
            return true;
        });
        if (ok && !achou) dialogos().aviso(QStringLiteral("A nota fiscal não está mais gravada."));
        // Reached when the unit ends without an exception but also without success; database
        // errors get their message in the handler below.
        if (!ok) dialogos().aviso(QStringLiteral("Não foi possível excluir a nota fiscal."));
        return ok && achou;
    } catch (const ErroBanco &e) {
        dialogos().aviso(QStringLiteral("Não foi possível excluir a nota fiscal.\n%1").arg(e.mensagem()));
        return false;
    }
}

// Lists the items that would stop a release. An imported item still carrying "-" and the
// supplier's code appears here unless a product has exactly that code.
QStringList Itens_Sem_Produto(qint64 cd) {
    QStringList r;
    // Matched as the stock move matches a product: by the code exactly as stored.
    auto q = consultaAberta(QStringLiteral("select i.descricao, i.codigo from nota_fiscal_compra_descricao i where i.cd_nota = ? "
                                           "and not exists (select 1 from produtos p where p.codigo = trim(i.codigo)) "
                                           "order by i.cd_desc"),
                            {cd});
    for (; !q->Eof(); q->Next()) {
        const QString descricao = q->Fields(0).AsString().trimmed();
        // An item without description is named by its code, so the message does not show empty
        // braces.
        r << (descricao.isEmpty() ? q->Fields(1).AsString().trimmed() : descricao);
    }
    return r;
}

QString Mensagem_Itens_Sem_Produto(const QStringList &descricoes) {
    QString t = QStringLiteral("O estoque não foi liberado: nenhum item foi movimentado.\n\n");
    for (const QString &d : descricoes)
        t += QStringLiteral("{ ") + d + QStringLiteral(" } não está associado com nenhum produto em código de fornecedor no cadastro de produtos.\n");
    t += QStringLiteral("\nInforme o código do produto desses itens, grave a nota e libere o estoque novamente.");
    return t;
}

// Releases the items into stock or takes them back, at most once per state. The result tells apart
// a move made, a flag already in the wanted state, an unknown invoice, items without product and a
// failure. semProduto may be null; otherwise it is emptied first and filled only when missing
// products stop the release.
TMovimentoNota Movimentar_Estoque_Nota(qint64 cd, bool liberar, QStringList *semProduto) {
    if (cd <= 0) return TMovimentoNota::Inexistente;
    TMovimentoNota r = TMovimentoNota::Falha;
    if (semProduto) semProduto->clear();
    try {
        const bool ok = Executar_Unidade([&] {
            // The flag turns only from the state this move starts from; the row's update makes a
            // second workstation's same move wait, then run again and find the flag turned.
            Modo_Nuvem().Replicar_Nuvem = 0;
            // Both updates carry the state they start from in their condition, so the number of
            // changed rows says whether this call made the turn. A null flag counts as not
            // released.
            const int mudou = liberar ? Alterar_Registros(QStringLiteral("update nota_fiscal_compra set liberou_estoque = 1 where cd_nota = ? "
                                                                         "and coalesce(liberou_estoque, 0) <> 1"),
                                                          {TValorSql::Inteiro(cd)})
                                      : Alterar_Registros(QStringLiteral("update nota_fiscal_compra set liberou_estoque = 0 where cd_nota = ? "
                                                                         "and liberou_estoque = 1"),
                                                          {TValorSql::Inteiro(cd)});
            // No row changed means either a flag already turned or no such invoice, and the count
            // decides which. Both end the unit normally, as there is nothing to undo.
            if (mudou == 0) {
                r = consultaAberta(QStringLiteral("select count(*) from nota_fiscal_compra where cd_nota = ?"), {cd})->Fields(0).AsInteger() > 0
                        ? TMovimentoNota::JaNoEstado
                        : TMovimentoNota::Inexistente;
                return true;
            }
            if (liberar) {
                // A release that moved only part of the invoice would be reported as done while
                // the stock lacks what was bought: the items are linked first, and the flag turned
                // above goes back with the unit.
                const QStringList faltam = Itens_Sem_Produto(cd);
                if (!faltam.isEmpty()) {
                    if (semProduto) *semProduto = faltam;
                    r = TMovimentoNota::SemProduto;
                    // False undoes the turned flag. The reason stays in r, which lives outside the
                    // unit.
                    return false;
                }
            }
            // Runs only after the flag was turned in this unit, which keeps a repeated call from
            // moving the same items twice.
            mover(itensGravados(cd), liberar);
            r = TMovimentoNota::Movido;
            return true;
        });
        // r may already say Movido when the unit fails at its end, so a failed unit is set to
        // Falha unless missing products were the reason.
        if (!ok && r != TMovimentoNota::SemProduto) r = TMovimentoNota::Falha;
    } catch (const ErroBanco &e) {
        // A lost connection is passed on to the caller and not reported as an ordinary failure of
        // the move.
        if (e.conexaoPerdida()) throw;
        r = TMovimentoNota::Falha;
    } catch (const ErroEstoque &) {
        r = TMovimentoNota::Falha;
    }
    return r;
}

// Compares code and quantity in order; prices and descriptions play no part, and the same items in
// another order count as different. Rows without a code are skipped as in Gravar_Nota_Compra, so a
// blank grid line is no difference.
bool Itens_Iguais_Aos_Gravados(qint64 cd, const std::vector<TItemNotaCompra> &itens) {
    std::vector<std::pair<QString, Currency>> tela;
    for (const TItemNotaCompra &i : itens)
        if (!i.codigo.trimmed().isEmpty()) tela.emplace_back(i.codigo.trimmed(), moeda(i.qtd));
    return tela == itensGravados(cd);
}
