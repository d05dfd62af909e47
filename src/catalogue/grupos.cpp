/*
 * Loads, saves and deletes product categories and keeps the tables that refer to them by name in
 * step. Products and pizza flavours hold the category's name and not its key, so a rename or a
 * delete has to run statements over those tables as well as on the grupos row. These go through a
 * helper that runs each statement locally and hands its twin to the cloud copy, while the row
 * itself goes through the record writer. Both kinds of change share one Executar_Unidade call, and
 * the new key reaches the caller only when that call succeeds.
 */
#include "catalogue/grupos.h"

#include "shell/banco/chave_primaria.h"
#include "shell/banco/dm2.h"
#include "shell/banco/modo_nuvem.h"
#include "shell/comum/variaveis_globais.h"
#include "shell/registro/gravar_registro.h"

namespace {

// Prepares the query without running it: the caller follows with Open for a select or ExecSQL for
// a change. Values are added in the order of the question marks in the text.
std::unique_ptr<TConsulta> consulta(const QString &sql, const QVariantList &parametros = {}) {
    auto q = DM2->Nova_Consulta();
    q->SetSQL(sql);
    for (const QVariant &p : parametros) q->AddParam(p);
    return q;
}

void executar(const QString &sql, const QVariantList &parametros) {
    auto q = consulta(sql, parametros);
    q->ExecSQL();
}

// The same statement on the local database (bound) and on the cloud copy (written by the
// writer's quoting, sent after the unit commits or queued).
void ambos(const QString &sqlLocal, const QString &sqlNuvem, const std::vector<TValorSql> &valores) {
    // One list serves both texts, so the question marks of the local and the cloud statement must
    // stand in the same order.
    QVariantList p;
    for (const TValorSql &v : valores) p << v.Parametro();
    executar(sqlLocal, p);
    Enviar_Comando_Nuvem(sqlNuvem, valores);
}

QString texto(const TCampo &c) { return c.AsString().trimmed(); }

} // namespace

// The names are compared exactly. "Bebidas", "Lanche", "Dupla1", "Dupla2" and unknown text all end
// in -1, which leaves the tick as the operator had it.
int Preparo_Do_Destino(const QString &destino) {
    if (destino == QLatin1String("Nenhuma")) return 0;
    if (destino == QLatin1String("Chapa") || destino == QLatin1String("Churrasco") || destino == QLatin1String("Cozinha"))
        return 1;
    return -1;
}

std::optional<TCategoria> Ler_Categoria(const QString &nome) {
    if (nome.trimmed().isEmpty()) return std::nullopt;
    auto q = consulta(QStringLiteral("select * from grupos where upper(grupo) = ?"), {nome.trimmed().toUpper()});
    q->Open();
    if (q->IsEmpty()) return std::nullopt;
    TCategoria c;
    c.cd_grupo = q->FieldByName(QStringLiteral("CD_GRUPO")).AsLargeInt();
    c.grupo = texto(q->FieldByName(QStringLiteral("GRUPO")));
    c.cst = texto(q->FieldByName(QStringLiteral("CST")));
    c.cfop = texto(q->FieldByName(QStringLiteral("CFOP")));
    bool ok = false;
    const int pag = texto(q->FieldByName(QStringLiteral("PAG"))).toInt(&ok);
    // Text that is not a number, or a number outside 0 to 2, falls back to 0: "2" stays 2, while
    // "3" and an empty column both give 0.
    c.pag = ok && pag >= 0 && pag <= 2 ? pag : 0;
    c.destino = texto(q->FieldByName(QStringLiteral("DESTINO_IMPRESSAO")));
    // The flags differ in what an empty column means. Availability is lost only by an explicit
    // "0", so an empty one counts as available; the four flags below need an explicit "1" and are
    // otherwise off.
    c.disponivel = texto(q->FieldByName(QStringLiteral("DISPONIVEL"))) != QLatin1String("0");
    c.whats = texto(q->FieldByName(QStringLiteral("WHATS"))) == QLatin1String("1");
    c.pausar_venda = texto(q->FieldByName(QStringLiteral("PAUSAR_VENDA"))) == QLatin1String("1");
    c.preparo = texto(q->FieldByName(QStringLiteral("PREPARO"))) == QLatin1String("1");
    c.pizza = texto(q->FieldByName(QStringLiteral("CATEGORIA_PIZZA"))) == QLatin1String("1");
    c.imagem = q->FieldByName(QStringLiteral("IMAGEM")).AsBytes();
    return c;
}

QStringList Nomes_Categorias(bool semPizza) {
    // In SQL a null flag compared with <> 1 is neither true nor false, so the where clause drops
    // that row too.
    auto q = consulta(semPizza ? QStringLiteral("select grupo from grupos where categoria_pizza <> 1")
                               : QStringLiteral("select grupo from grupos"));
    q->Open();
    QStringList nomes;
    for (; !q->Eof(); q->Next()) nomes << texto(q->Fields(0));
    return nomes;
}

int Contar_Produtos_Categoria(const QString &nome) {
    auto q = consulta(QStringLiteral("select count(*) as tot from produtos where upper(grupo) = ?"), {nome.trimmed().toUpper()});
    q->Open();
    // count(*) gives one row even when no product matches, so the field can be read without an
    // emptiness test.
    return q->Fields(0).AsInteger();
}

bool Gravar_Categoria(TCategoria &c, const QString &nomeAnterior, TCascataCategoria cascata) {
    qint64 chave = c.cd_grupo;
    const bool ok = Executar_Unidade([&] {
        // Set again from the record at each start of the body, so a key generated in an earlier
        // run of it is not taken for that of a loaded category.
        chave = c.cd_grupo;
        // The comparison minds the case of letters: "Lanches" changed to "LANCHES" is a rename and
        // is carried over. A new category has no rows that name it, so it skips the cascade.
        if (chave != 0 && nomeAnterior.trimmed() != c.grupo.trimmed()) {
            // New name first, old name second, matching "set ... = ? where ... = ?". In the other
            // order the statements would look for the new name and write the old one.
            const std::vector<TValorSql> v{c.grupo.trimmed(), nomeAnterior.trimmed()};
            ambos(QStringLiteral("update produtos set grupo = ? where grupo = ?"),
                  QStringLiteral("update produtos set grupo=? where grupo=?"), v);
            if (cascata == TCascataCategoria::ProdutosEPizzas) {
                ambos(QStringLiteral("update pizza_sabores_preco set categoria = ? where categoria = ?"),
                      QStringLiteral("update pizza_sabores_preco set categoria=? where categoria=?"), v);
                ambos(QStringLiteral("update pizza_sabores set categoria = ? where categoria = ?"),
                      QStringLiteral("update pizza_sabores set categoria=? where categoria=?"), v);
            }
        }
        // A key of the generator: two workstations saving new categories never share one.
        if (chave == 0) chave = Gerar_Chave(QStringLiteral("CD_GRUPO"));
        // The calls ending in false hand over one column each; the last one, ending in true, names
        // the key column and gives the result of the save. All of them must use the same table
        // name.
        const QString t = QStringLiteral("GRUPOS");
        Gravar_Registro(t, QStringLiteral("grupo"), c.grupo.trimmed(), false);
        Gravar_Registro(t, QStringLiteral("DESTINO_IMPRESSAO"), c.destino, false);
        Gravar_Registro(t, QStringLiteral("PREPARO"), c.preparo ? 1 : 0, false);
        Gravar_Registro(t, QStringLiteral("CATEGORIA_PIZZA"), c.pizza ? 1 : 0, false);
        Gravar_Registro(t, QStringLiteral("PAG"), c.pag, false);
        Gravar_Registro(t, QStringLiteral("CST"), c.cst.trimmed(), false);
        Gravar_Registro(t, QStringLiteral("CFOP"), c.cfop.trimmed(), false);
        Gravar_Registro(t, QStringLiteral("pausar_venda"), c.pausar_venda ? 1 : 0, false);
        Gravar_Registro(t, QStringLiteral("DISPONIVEL"), c.disponivel ? 1 : 0, false);
        Gravar_Registro(t, QStringLiteral("WHATS"), c.whats ? 1 : 0, false);
        Gravar_Registro(t, QStringLiteral("CD_EMPRESA"), Variaveis().principal.Cd_Empresa, false);
        // The picture, or null after "Limpar", reaches the cloud copy with the record.
        Gravar_Registro(t, QStringLiteral("IMAGEM"), TValorSql::Bytes(c.imagem), false);
        Modo_Nuvem().Replicar_Nuvem = 1;
        return Gravar_Registro(t, QStringLiteral("cd_grupo"), TValorSql::Inteiro(chave), true);
    });
    if (!ok) return false;
    // Copied back only now, so that after a refusal a new category still has key 0 and the next
    // save treats it as new.
    c.cd_grupo = chave;
    Reabrir_Grupos_Touch();
    return true;
}

bool Excluir_Categoria(qint64 cd_grupo, const QString &nomeCarregado, bool itens, TCascataCategoria cascata) {
    if (cd_grupo == 0) return false;
    const bool ok = Executar_Unidade([&] {
        Modo_Nuvem().Replicar_Nuvem = 1;
        Excluir_Registro(QStringLiteral("GRUPOS"), QStringLiteral("cd_grupo"), TValorSql::Inteiro(cd_grupo));
        // Without `itens` the products stay in place and keep naming the deleted category.
        if (itens) {
            // The dependent rows are found by the name as loaded, not by what the name box may
            // hold now, because that is the text they carry.
            const std::vector<TValorSql> v{nomeCarregado.trimmed()};
            if (cascata == TCascataCategoria::ProdutosEPizzas) {
                ambos(QStringLiteral("delete from pizza_sabores_preco where categoria = ?"),
                      QStringLiteral("delete from pizza_sabores_preco where categoria=?"), v);
                ambos(QStringLiteral("delete from pizza_sabores where categoria = ?"),
                      QStringLiteral("delete from pizza_sabores where categoria=?"), v);
            }
            ambos(QStringLiteral("delete from produtos where grupo = ?"), QStringLiteral("delete from produtos where grupo=?"), v);
        }
        return true;
    });
    return ok;
}
