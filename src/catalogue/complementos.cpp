/*
 * Reads, saves and deletes the priced extras held in complemento_preco. The lookups bind the typed
 * text, trimmed and upper-cased, and give no value for blank text or when nothing matches. The
 * save and the delete each run as one unit through Executar_Unidade and set Replicar_Nuvem before
 * the writer call that acts on the row. A deleted extra also has its code taken out of the
 * products, locally and on the cloud copy. The caller's record changes only after the unit has
 * succeeded.
 */
#include "catalogue/complementos.h"

#include "catalogue/cadastro.h"
#include "shell/banco/chave_primaria.h"
#include "shell/banco/dm2.h"
#include "shell/banco/modo_nuvem.h"
#include "shell/registro/gravar_registro.h"

namespace {
std::unique_ptr<TConsulta> abrir(const QString &sql, const QVariantList &valores = {}) { return Abrir_Consulta(sql, valores); }
// Pads with zeros to six digits but cuts nothing: 42 gives "000042", 1234567 keeps its seven
// digits.
QString seis(qint64 n) { return QStringLiteral("%1").arg(n, 6, 10, QLatin1Char('0')); }
} // namespace

QStringList Descricoes_Complementos() {
    QStringList r;
    for (auto q = abrir(QStringLiteral("select descricao from complemento_preco")); !q->Eof(); q->Next())
        r << q->Fields(0).AsString().trimmed();
    return r;
}

QString Proposta_Codigo_Complemento() {
    auto q = abrir(QStringLiteral("select max(cd_complemento) from complemento_preco"));
    // max() gives one row even over an empty table, so emptiness shows as a null and not as a
    // missing row. With 41 as the highest key the proposal is "000042"; the save of a new extra
    // still replaces it with the code made from its generated key.
    return q->Fields(0).IsNull() ? QStringLiteral("000001") : seis(q->Fields(0).AsLargeInt() + 1);
}

std::optional<TComplementoCadastro> Ler_Complemento_Descricao(const QString &descricao) {
    if (descricao.trimmed().isEmpty()) return std::nullopt;
    auto q = abrir(QStringLiteral("select * from complemento_preco where upper(descricao) = ?"), {descricao.trimmed().toUpper()});
    if (q->IsEmpty()) return std::nullopt;
    TComplementoCadastro c;
    c.cd_complemento = q->FieldByName(QStringLiteral("CD_COMPLEMENTO")).AsLargeInt();
    c.codigo = q->FieldByName(QStringLiteral("CODIGO")).AsString().trimmed();
    c.descricao = q->FieldByName(QStringLiteral("DESCRICAO")).AsString().trimmed();
    c.preco = q->FieldByName(QStringLiteral("PRECO")).AsCurrency();
    c.imagem = q->FieldByName(QStringLiteral("IMAGEM")).AsBytes();
    return c;
}

std::optional<std::pair<QString, QString>> Ler_Complemento_Codigo(const QString &codigo) {
    if (codigo.trimmed().isEmpty()) return std::nullopt;
    auto q = abrir(QStringLiteral("select codigo,descricao from COMPLEMENTO_PRECO where upper(codigo) = ?"), {codigo.trimmed().toUpper()});
    if (q->IsEmpty()) return std::nullopt;
    return std::make_pair(q->Fields(0).AsString().trimmed(), q->Fields(1).AsString().trimmed());
}

bool Gravar_Complemento(TComplementoCadastro &c) {
    qint64 cd = c.cd_complemento;
    QString codigo = c.codigo;
    const bool ok = Executar_Unidade([&] {
        // Key and code are worked out in local copies, set again from the record each time the
        // body starts. A refused new extra therefore keeps cd_complemento at 0 and is still new on
        // the next attempt.
        cd = c.cd_complemento;
        codigo = c.codigo;
        if (cd == 0) {
            cd = Gerar_Chave(QStringLiteral("CD_COMPLEMENTO"));
            codigo = seis(cd);
        }
        const QString t = QStringLiteral("complemento_preco");
        Gravar_Registro(t, QStringLiteral("descricao"), c.descricao, false);
        Gravar_Registro(t, QStringLiteral("codigo"), codigo, false);
        // The record has no quantity of its own, so each save writes zero here, on an existing row
        // too.
        Gravar_Registro(t, QStringLiteral("QUANTIDADE"), Currency(), false);
        Gravar_Registro(t, QStringLiteral("preco"), c.preco, false);
        // The picture travels with the record: a cleared one is null on the cloud copy too.
        Gravar_Registro(t, QStringLiteral("IMAGEM"), c.imagem.isEmpty() ? TValorSql::Nulo() : TValorSql::Bytes(c.imagem), false);
        Modo_Nuvem().Replicar_Nuvem = 1;
        return Gravar_Registro(t, QStringLiteral("cd_complemento"), TValorSql::Inteiro(cd), true);
    });
    if (!ok) return false;
    c.cd_complemento = cd;
    c.codigo = codigo;
    return true;
}

bool Excluir_Complemento(qint64 cd_complemento, const QString &codigo) {
    if (cd_complemento == 0) return false;
    return Executar_Unidade([&] {
        Modo_Nuvem().Replicar_Nuvem = 1;
        Excluir_Registro(QStringLiteral("complemento_preco"), QStringLiteral("cd_complemento"), TValorSql::Inteiro(cd_complemento));
        for (int k = 1; k <= 5; ++k) {
            // A column name cannot be a bound parameter, so the number is put into the text, in
            // both places at once: k = 3 clears codigo3_complemento where codigo3_complemento
            // holds the code. The code itself stays bound and is compared as given, so pass it as
            // stored.
            const QString sql = QStringLiteral("update produtos set codigo%1_complemento='' where codigo%1_complemento=?").arg(k);
            Executar_Comando(sql, {codigo});
            Enviar_Comando_Nuvem(sql, {codigo});
        }
        DM2->IBTransaction1.CommitRetaining();
        return true;
    });
}
