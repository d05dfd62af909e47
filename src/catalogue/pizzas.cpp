/*
 * Maintains the pizza side of the catalogue: sizes, flavours with a price per size, borders and
 * weekday prices. These tables refer to each other by name, so renaming a size runs updates over
 * the tables that hold its name, and a new size gives the existing flavours a price row. A record
 * is saved by handing over its columns one by one and then closing with its key, and that closing
 * call decides success. Each save, delete and bulk change is one Executar_Unidade body, and the
 * caller's structure takes its new key only after the unit succeeds.
 */
#include "catalogue/pizzas.h"

#include "shell/banco/chave_primaria.h"
#include "shell/banco/dm2.h"
#include "shell/banco/modo_nuvem.h"
#include "shell/comum/variaveis_globais.h"
#include "shell/registro/gravar_registro.h"

#include <QFile>

namespace {

// Creates, fills and opens the query in one go, so it serves selects only; changes go through
// `ambos` or the record writer.
std::unique_ptr<TConsulta> aberta(const QString &sql, const QVariantList &parametros = {}) {
    auto q = DM2->Nova_Consulta();
    q->SetSQL(sql);
    for (const QVariant &p : parametros) q->AddParam(p);
    q->Open();
    return q;
}

bool existe(const QString &sql, const QVariantList &parametros) { return !aberta(sql, parametros)->IsEmpty(); }

QString texto(TConsulta &q, const char *campo) { return q.FieldByName(QLatin1String(campo)).AsString().trimmed(); }
Currency moeda(TConsulta &q, const char *campo) { return q.FieldByName(QLatin1String(campo)).AsCurrency(); }

// The same set-based statement on the local database (bound) and on the cloud copy (sent after
// the unit commits, or queued).
void ambos(const QString &sqlLocal, const QString &sqlNuvem, const std::vector<TValorSql> &valores) {
    // The same values go to both statements, so their question marks must stand in the same order.
    auto q = DM2->Nova_Consulta();
    q->SetSQL(sqlLocal);
    for (const TValorSql &v : valores) q->AddParam(v.Parametro());
    q->ExecSQL();
    Enviar_Comando_Nuvem(sqlNuvem, valores);
}

TValorSql empresa() { return TValorSql::Inteiro(Variaveis().principal.Cd_Empresa); }

// Closes the record whose columns were handed over by `par`: it sets the cloud switch, then passes
// the key with true. The callers return its false from the unit's body, so a refused record fails
// the whole unit.
bool gravarChave(const QString &tabela, const QString &campo, qint64 chave) {
    Modo_Nuvem().Replicar_Nuvem = 1;
    return Gravar_Registro(tabela, campo, TValorSql::Inteiro(chave), true);
}

// Hands over one column of a record still being built, and its result is not looked at. Calls for
// one record must name one table and be followed by gravarChave before the next record starts.
void par(const QString &tabela, const char *campo, const TValorSql &valor) {
    Gravar_Registro(tabela, QLatin1String(campo), valor, false);
}

// Index 0 is Monday and 6 is Sunday, the order of TTamanhoPizza::promocao. Moving a name would
// shift that day's price into another column.
const char *const kDiasTamanho[7] = {"promocao_segunda", "promocao_terca", "promocao_quarta", "promocao_quinta",
                                     "promocao_sexta",   "promocao_sabado", "promocao_domingo"};
// The same weekday order for pizza_preco, whose columns have short names; it goes with
// TPrecoPizza::dias.
const char *const kDiasPreco[7] = {"seg", "ter", "qua", "qui", "sex", "sab", "dom"};

} // namespace

// ---------------------------------------------------------------- sizes

QStringList Nomes_Tamanhos() {
    QStringList r;
    for (auto q = aberta(QStringLiteral("select tamanho from pizza_tamanho")); !q->Eof(); q->Next()) r << q->Fields(0).AsString().trimmed();
    return r;
}

std::optional<TTamanhoPizza> Ler_Tamanho(const QString &nome) {
    if (nome.trimmed().isEmpty()) return std::nullopt;
    // Both sides are upper-cased, so the case typed does not matter; the name given back is the
    // stored one, which a later rename needs as its old name.
    auto q = aberta(QStringLiteral("select * from pizza_tamanho where upper(tamanho) = ?"), {nome.trimmed().toUpper()});
    if (q->IsEmpty()) return std::nullopt;
    TTamanhoPizza t;
    t.cd_tamanho = q->FieldByName(QStringLiteral("cd_tamanho")).AsLargeInt();
    t.tamanho = texto(*q, "tamanho");
    t.descricao = texto(*q, "descricao");
    t.fatias = moeda(*q, "fatias");
    t.qtd_sabor = texto(*q, "qtd_sabor");
    t.venda = moeda(*q, "venda");
    for (int i = 0; i < 7; ++i) t.promocao[i] = moeda(*q, kDiasTamanho[i]);
    t.sugerir_codigo = texto(*q, "sugerir_codigo");
    t.sugerir_descricao = texto(*q, "sugerir_descricao");
    return t;
}

QByteArray Imagem_Pizza_Padrao() {
    QFile f(QStringLiteral(":/catalogo/pizza_padrao.jpg"));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool Gravar_Tamanho(TTamanhoPizza &t, const QString &nomeCarregado) {
    const QString nome = t.tamanho.trimmed();
    const QString anterior = nomeCarregado.trimmed();
    qint64 chave = t.cd_tamanho;
    const bool ok = Executar_Unidade([&] {
        // Starts again from the record's own key at each run of the body, so a new size is still
        // seen as new.
        chave = t.cd_tamanho;
        // Needs a loaded size, a known old name and a real difference. Case counts: "grande" to
        // "Grande" is carried to the other tables as well.
        if (chave != 0 && !anterior.isEmpty() && anterior != nome) {
            // Every table that names the size follows the new name.
            const std::vector<TValorSql> v{nome, anterior};
            // A table name cannot be bound, so it is put into the text from this fixed list, while
            // both names of the size stay bound. The order in `v` is new name, then old.
            for (const char *tabela : {"pizza_sabores_preco", "pizza_bordas", "pizza_categoria_tamanho", "pizza_preco"})
                ambos(QStringLiteral("update %1 set tamanho = ? where tamanho = ?").arg(QLatin1String(tabela)),
                      QStringLiteral("update %1 set tamanho=? where tamanho=?").arg(QLatin1String(tabela)), v);
            // A promotion can name a size in two columns, and either may hold the old name without
            // the other. Two separate updates change just the column that matches.
            ambos(QStringLiteral("update promocoes set tamanho = ? where tamanho = ?"),
                  QStringLiteral("update promocoes set tamanho=? where tamanho=?"), v);
            ambos(QStringLiteral("update promocoes set ganhe_tamanho = ? where ganhe_tamanho = ?"),
                  QStringLiteral("update promocoes set ganhe_tamanho=? where ganhe_tamanho=?"), v);
        }
        if (chave == 0) {
            chave = Gerar_Chave(QStringLiteral("CD_TAMANHO"));
            // The names are gathered before anything is written, so the select over the flavours
            // is finished and released when the inserts begin.
            QStringList sabores;
            for (auto q = aberta(QStringLiteral("select sabor from pizza_sabores")); !q->Eof(); q->Next())
                sabores << q->Fields(0).AsString().trimmed();
            for (const QString &sabor : sabores) {
                // A pair of flavour and size that already has a row keeps its price. The test
                // ignores case, so "Calabresa" and "CALABRESA" count as one flavour here.
                if (existe(QStringLiteral("select 1 from pizza_sabores_preco where upper(sabor) = ? and upper(tamanho) = ?"),
                           {sabor.toUpper(), nome.toUpper()}))
                    continue;
                // The row is written without a category. Precos_Sabor and apagarPrecos accept rows
                // with an empty category for this reason, and saving the flavour later replaces
                // the row with one that has it.
                const QString p = QStringLiteral("PIZZA_SABORES_PRECO");
                par(p, "ativo", 1);
                par(p, "sabor", sabor);
                par(p, "tamanho", nome);
                // The size's own price is the starting price of each flavour; the addition starts
                // at zero.
                par(p, "preco", t.venda);
                par(p, "adicional", Currency());
                par(p, "CD_EMPRESA", empresa());
                // Each price row takes its own key. A refusal leaves here at once, before the size
                // row itself has been written.
                if (!gravarChave(p, QStringLiteral("cd_desc"), Gerar_Chave(QStringLiteral("CD_DESC")))) return false;
            }
        }
        const QString tb = QStringLiteral("PIZZA_TAMANHO");
        par(tb, "descricao", t.descricao.trimmed());
        par(tb, "tamanho", nome);
        par(tb, "fatias", t.fatias);
        par(tb, "qtd_sabor", t.qtd_sabor);
        for (int i = 0; i < 7; ++i) par(tb, kDiasTamanho[i], t.promocao[i]);
        par(tb, "sugerir_codigo", t.sugerir_codigo);
        par(tb, "sugerir_descricao", t.sugerir_descricao);
        par(tb, "venda", t.venda);
        par(tb, "CD_EMPRESA", empresa());
        // Each save puts the standard picture into the row, on an existing size too; TTamanhoPizza
        // has no picture to hand over.
        par(tb, "IMAGEM", TValorSql::Bytes(Imagem_Pizza_Padrao()));
        return gravarChave(tb, QStringLiteral("cd_tamanho"), chave);
    });
    if (ok) {
        t.cd_tamanho = chave;
        t.tamanho = nome;
    }
    return ok;
}

bool Excluir_Tamanho(qint64 cd_tamanho, const QString &nomeCarregado) {
    if (cd_tamanho == 0) return false;
    return Executar_Unidade([&] {
        // The size row goes by its key and the price rows by the name as loaded, since they hold
        // no key of the size. The switch is set again before the second delete.
        Modo_Nuvem().Replicar_Nuvem = 1;
        Excluir_Registro(QStringLiteral("PIZZA_TAMANHO"), QStringLiteral("cd_tamanho"), TValorSql::Inteiro(cd_tamanho));
        Modo_Nuvem().Replicar_Nuvem = 1;
        Excluir_Registro(QStringLiteral("PIZZA_SABORES_PRECO"), QStringLiteral("tamanho"), nomeCarregado.trimmed());
        return true;
    });
}

// ---------------------------------------------------------------- flavours

QStringList Nomes_Sabores() {
    QStringList r;
    for (auto q = aberta(QStringLiteral("select sabor from pizza_sabores")); !q->Eof(); q->Next()) r << q->Fields(0).AsString().trimmed();
    return r;
}

QStringList Categorias_Pizza() {
    QStringList r;
    for (auto q = aberta(QStringLiteral("select grupo from grupos where categoria_pizza = 1")); !q->Eof(); q->Next())
        r << q->Fields(0).AsString().trimmed();
    return r;
}

std::vector<TPrecoTamanho> Grade_Tamanhos(const QString &categoria) {
    std::vector<TPrecoTamanho> r;
    // The link table limits which sizes a category may use. No row for the category means no
    // limit, and then all sizes are offered with their own prices.
    auto permitidos = aberta(QStringLiteral("select tamanho from pizza_categoria_tamanho where upper(categoria) = ?"),
                             {categoria.trimmed().toUpper()});
    if (permitidos->IsEmpty()) {
        for (auto q = aberta(QStringLiteral("select tamanho, venda from pizza_tamanho")); !q->Eof(); q->Next())
            r.push_back({q->Fields(0).AsString().trimmed(), q->Fields(1).AsCurrency(), Currency()});
        return r;
    }
    for (; !permitidos->Eof(); permitidos->Next()) {
        const QString nome = permitidos->Fields(0).AsString().trimmed();
        // The link row holds a name only, so the price is looked up size by size. A name without a
        // matching size still gets its line, with price zero.
        auto q = aberta(QStringLiteral("select venda from pizza_tamanho where upper(tamanho) = ?"), {nome.toUpper()});
        r.push_back({nome, q->IsEmpty() ? Currency() : q->Fields(0).AsCurrency(), Currency()});
    }
    return r;
}

namespace {
// Shared by the lookups by name and by code. The statement must select all the columns read below
// and take exactly one parameter; if several rows match, the first one is used.
std::optional<TSaborPizza> sabor(const QString &sql, const QString &valor) {
    auto q = aberta(sql, {valor});
    if (q->IsEmpty()) return std::nullopt;
    TSaborPizza s;
    s.cd_sabor = q->FieldByName(QStringLiteral("cd_sabor")).AsLargeInt();
    s.codigo = texto(*q, "codigo");
    s.categoria = texto(*q, "categoria");
    s.sabor = texto(*q, "sabor");
    s.ingredientes = texto(*q, "ingredientes");
    // Only an explicit "0" makes a flavour inactive; an empty column counts as active.
    s.ativo = texto(*q, "ativo") != QLatin1String("0");
    return s;
}
} // namespace

std::optional<TSaborPizza> Ler_Sabor(const QString &nome) {
    if (nome.trimmed().isEmpty()) return std::nullopt;
    return sabor(QStringLiteral("select * from pizza_sabores where upper(sabor) = ?"), nome.trimmed().toUpper());
}

std::optional<TSaborPizza> Ler_Sabor_Codigo(const QString &codigo) {
    if (codigo.trimmed().isEmpty()) return std::nullopt;
    // Unlike the name, the code is compared without changing case.
    return sabor(QStringLiteral("select * from pizza_sabores where codigo = ?"), codigo.trimmed());
}

std::vector<TPrecoTamanho> Precos_Sabor(const QString &nome, const QString &categoria) {
    std::vector<TPrecoTamanho> r;
    // The last two conditions bring in the rows that a new size seeds before the flavour is saved.
    // Without them those prices would not show in the grid.
    for (auto q = aberta(QStringLiteral("select tamanho, preco, adicional from pizza_sabores_preco where sabor = ? and "
                                        "(categoria = ? or categoria is null or categoria = '')"),
                         {nome.trimmed(), categoria.trimmed()});
         !q->Eof(); q->Next())
        r.push_back({q->Fields(0).AsString().trimmed(), q->Fields(1).AsCurrency(), q->Fields(2).AsCurrency()});
    return r;
}

QString Proximo_Codigo_Sabor() {
    auto q = aberta(QStringLiteral("select max(codigo) from pizza_sabores"));
    // Over an empty table max() gives a row holding a null, so the null test is the one that
    // catches this case.
    if (q->IsEmpty() || q->Fields(0).IsNull()) return QStringLiteral("000001");
    // "000041" becomes 41, then 42, and is padded to "000042". Text that does not read as a number
    // converts to 0 and so gives "000001".
    return QStringLiteral("%1").arg(q->Fields(0).AsString().trimmed().toLongLong() + 1, 6, 10, QLatin1Char('0'));
}

namespace {
// The price rows of one flavour: its name in its category, and the rows of its name that the size
// register seeded before any category was given. A flavour of the same name in another category
// keeps its rows.
void apagarPrecos(const QString &nome, const QString &categoria) {
    // The condition is the one Precos_Sabor reads by, so the rows a save clears are those the
    // operator was shown. Change the two together.
    ambos(QStringLiteral("delete from pizza_sabores_preco where sabor = ? and (categoria = ? or categoria is null or categoria = '')"),
          QStringLiteral("delete from pizza_sabores_preco where sabor=? and (categoria=? or categoria is null or categoria='')"),
          {nome.trimmed(), categoria.trimmed()});
}
} // namespace

bool Gravar_Sabor(TSaborPizza &s, const std::vector<TPrecoTamanho> &precos, const QString &nomeCarregado,
                  const QString &categoriaCarregada) {
    qint64 chave = s.cd_sabor;
    const bool ok = Executar_Unidade([&] {
        chave = s.cd_sabor;
        // The old rows are cleared under the name and category as loaded, since the record may
        // already carry new ones. This has to come before the inserts below, which would otherwise
        // be deleted along with them when the name is unchanged.
        if (chave != 0) apagarPrecos(nomeCarregado, categoriaCarregada);
        else chave = Gerar_Chave(QStringLiteral("CD_SABOR"));
        const int ativo = s.ativo ? 1 : 0;
        const QString ts = QStringLiteral("PIZZA_SABORES");
        par(ts, "ativo", ativo);
        par(ts, "codigo", s.codigo);
        par(ts, "categoria", s.categoria.trimmed());
        par(ts, "sabor", s.sabor.trimmed());
        par(ts, "ingredientes", s.ingredientes);
        par(ts, "CD_EMPRESA", empresa());
        // The flavour goes first; if it is refused, no price row is written.
        if (!gravarChave(ts, QStringLiteral("cd_sabor"), chave)) return false;
        const QString tp = QStringLiteral("PIZZA_SABORES_PRECO");
        // The whole grid is written afresh, each row under a new key, so keys of price rows do not
        // survive a save. Each row repeats the flavour's state, category, code and ingredients,
        // and an empty grid leaves the flavour without prices.
        for (const TPrecoTamanho &p : precos) {
            par(tp, "ativo", ativo);
            par(tp, "categoria", s.categoria.trimmed());
            par(tp, "ingredientes", s.ingredientes);
            par(tp, "codigo", s.codigo);
            par(tp, "sabor", s.sabor.trimmed());
            par(tp, "tamanho", p.tamanho);
            par(tp, "preco", p.preco);
            par(tp, "adicional", p.adicional);
            par(tp, "CD_EMPRESA", empresa());
            if (!gravarChave(tp, QStringLiteral("cd_desc"), Gerar_Chave(QStringLiteral("CD_DESC")))) return false;
        }
        return true;
    });
    if (ok) s.cd_sabor = chave;
    return ok;
}

bool Excluir_Sabor(qint64 cd_sabor, const QString &nomeCarregado, const QString &categoriaCarregada) {
    if (cd_sabor == 0) return false;
    return Executar_Unidade([&] {
        // The switch serves the delete of the flavour row; apagarPrecos sends its own statement to
        // the cloud copy.
        Modo_Nuvem().Replicar_Nuvem = 1;
        Excluir_Registro(QStringLiteral("PIZZA_SABORES"), QStringLiteral("cd_sabor"), TValorSql::Inteiro(cd_sabor));
        apagarPrecos(nomeCarregado, categoriaCarregada);
        return true;
    });
}

// ---------------------------------------------------------------- complements

std::vector<TItemBorda> Lista_Bordas() {
    std::vector<TItemBorda> r;
    for (auto q = aberta(QStringLiteral("select cd_borda, borda from pizza_bordas")); !q->Eof(); q->Next())
        r.push_back({q->Fields(0).AsLargeInt(), q->Fields(1).AsString().trimmed()});
    return r;
}

// Limits the value to three words: "GROUP" and "QUANT" pass, and anything else, such as an empty
// column or "group", becomes "CHECK". Reading and saving a border both go through here.
QString Forma_Selecao(const QString &armazenada) {
    const QString f = armazenada.trimmed();
    return f == QLatin1String("GROUP") || f == QLatin1String("QUANT") ? f : QStringLiteral("CHECK");
}

std::optional<TBorda> Ler_Borda(qint64 cd_borda) {
    auto q = aberta(QStringLiteral("select * from pizza_bordas where cd_borda = ?"), {cd_borda});
    if (q->IsEmpty()) return std::nullopt;
    TBorda b;
    b.cd_borda = cd_borda;
    b.borda = texto(*q, "borda");
    b.tamanho = texto(*q, "tamanho");
    // A border with no size is shown as kTodosTamanhos. The save writes the size back as it
    // stands, so such a row holds that text after its next save.
    if (b.tamanho.isEmpty()) b.tamanho = kTodosTamanhos;
    b.preco = moeda(*q, "preco");
    b.forma_selecao = Forma_Selecao(texto(*q, "FORMA_SELECAO"));
    b.ativo = texto(*q, "ativo") != QLatin1String("0");
    b.ingredientes = texto(*q, "ingredientes");
    return b;
}

bool Gravar_Borda(TBorda &b) {
    qint64 chave = b.cd_borda;
    const bool ok = Executar_Unidade([&] {
        // A loaded border keeps its key, and a new one takes it inside the unit; b itself is
        // updated after success.
        chave = b.cd_borda != 0 ? b.cd_borda : Gerar_Chave(QStringLiteral("CD_BORDA"));
        const QString t = QStringLiteral("PIZZA_BORDAS");
        par(t, "FORMA_SELECAO", Forma_Selecao(b.forma_selecao));
        par(t, "ativo", b.ativo ? 1 : 0);
        par(t, "tamanho", b.tamanho.trimmed());
        par(t, "borda", b.borda.trimmed());
        par(t, "ingredientes", b.ingredientes);
        par(t, "preco", b.preco);
        par(t, "CD_EMPRESA", empresa());
        return gravarChave(t, QStringLiteral("cd_borda"), chave);
    });
    if (ok) b.cd_borda = chave;
    return ok;
}

bool Excluir_Borda(qint64 cd_borda) {
    if (cd_borda == 0) return false;
    return Executar_Unidade([&] {
        Modo_Nuvem().Replicar_Nuvem = 1;
        Excluir_Registro(QStringLiteral("PIZZA_BORDAS"), QStringLiteral("cd_borda"), TValorSql::Inteiro(cd_borda));
        return true;
    });
}

// ---------------------------------------------------------------- bulk price change

bool Alterar_Preco_Pizza(const QString &categoria, const QString &tamanho, Currency preco) {
    return Executar_Unidade([&] {
        // Acts on the flavours' price rows alone; the size's own price stays. Case is ignored on
        // both names, and the result is true even when no row matched. Rows that have no category
        // yet are not reached when a category is given.
        ambos(QStringLiteral("update pizza_sabores_preco set preco = ? where upper(categoria) = ? and upper(tamanho) = ?"),
              QStringLiteral("update pizza_sabores_preco set preco=? where upper(categoria)=? and upper(tamanho)=?"),
              {preco, categoria.trimmed().toUpper(), tamanho.trimmed().toUpper()});
        return true;
    });
}

// ---------------------------------------------------------------- weekday prices

namespace {
QString seisDigitos(qint64 n) { return QStringLiteral("%1").arg(n, 6, 10, QLatin1Char('0')); }
} // namespace

// Draws keys until one is free both as a number and as a code, because a saved record may carry a
// code that differs from its key. If 57 is drawn and some row has the code "000057", 57 is passed
// over and the next key is tried.
qint64 Proximo_Codigo_Pizza() {
    for (;;) {
        const qint64 c = Gerar_Chave(QStringLiteral("CD_PIZZA"));
        if (!existe(QStringLiteral("select 1 from pizza_preco where cd_pizza = ? or codigo = ?"), {c, seisDigitos(c)})) return c;
    }
}

std::optional<TPrecoPizza> Ler_Preco_Pizza(const QString &codigo) {
    if (codigo.trimmed().isEmpty()) return std::nullopt;
    // The code is matched whatever its case, and the record takes it as stored, so a later save
    // writes the same code back.
    auto q = aberta(QStringLiteral("select * from pizza_preco where upper(codigo) = ?"), {codigo.trimmed().toUpper()});
    if (q->IsEmpty()) return std::nullopt;
    TPrecoPizza p;
    p.cd_pizza = q->FieldByName(QStringLiteral("CD_PIZZA")).AsLargeInt();
    p.codigo = texto(*q, "codigo");
    p.sabor = texto(*q, "sabor");
    p.tamanho = texto(*q, "tamanho");
    p.custo = moeda(*q, "custo");
    p.venda = moeda(*q, "venda");
    for (int i = 0; i < 7; ++i) p.dias[i] = moeda(*q, kDiasPreco[i]);
    return p;
}

bool Sabor_Cadastrado(const QString &sabor) {
    return existe(QStringLiteral("select 1 from pizza_sabores where upper(sabor) = ?"), {sabor.trimmed().toUpper()});
}

bool Tamanho_Cadastrado(const QString &tamanho) {
    return existe(QStringLiteral("select 1 from pizza_tamanho where upper(tamanho) = ?"), {tamanho.trimmed().toUpper()});
}

bool Gravar_Preco_Pizza(TPrecoPizza &p) {
    qint64 chave = p.cd_pizza;
    const bool ok = Executar_Unidade([&] {
        // The key is settled before the columns are handed over, because a new record's code is
        // made from it.
        chave = p.cd_pizza != 0 ? p.cd_pizza : Proximo_Codigo_Pizza();
        const QString t = QStringLiteral("PIZZA_PRECO");
        // A loaded record keeps its code. A new one, or one whose code is empty, takes the key as
        // six digits: key 58 gives "000058".
        par(t, "CODIGO", p.cd_pizza != 0 && !p.codigo.isEmpty() ? p.codigo : seisDigitos(chave));
        par(t, "SABOR", p.sabor.trimmed());
        par(t, "TAMANHO", p.tamanho.trimmed());
        par(t, "custo", p.custo);
        par(t, "venda", p.venda);
        for (int i = 0; i < 7; ++i) par(t, kDiasPreco[i], p.dias[i]);
        par(t, "CD_EMPRESA", empresa());
        return gravarChave(t, QStringLiteral("CD_PIZZA"), chave);
    });
    if (ok) {
        // Must come before the key is copied: once cd_pizza is set, the record no longer looks new
        // and the generated code would not reach the caller.
        if (p.cd_pizza == 0) p.codigo = seisDigitos(chave);
        p.cd_pizza = chave;
    }
    return ok;
}

bool Excluir_Preco_Pizza(qint64 cd_pizza) {
    // Key 0 marks a record that was never saved, so there is no row to delete and the answer is
    // false.
    if (cd_pizza == 0) return false;
    return Executar_Unidade([&] {
        Modo_Nuvem().Replicar_Nuvem = 1;
        Excluir_Registro(QStringLiteral("PIZZA_PRECO"), QStringLiteral("CD_PIZZA"), TValorSql::Inteiro(cd_pizza));
        return true;
    });
}
