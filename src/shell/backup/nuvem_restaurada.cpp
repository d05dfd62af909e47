/*
 * Compares the cloud's mirror tables with the local store after a restore and changes the cloud by
 * the differences found. Igualar_Nuvem_Restaurada_Pendente, hooked to the cloud's reconnection,
 * tests the marker file and calls Igualar_Nuvem_Ao_Banco, which waits for the sending thread,
 * reads the cloud's column catalogue, opens a local transaction and hands the eligible tables to
 * igualarTabela. There the rows of both sides are reduced to hash keys through the cloud's column
 * types and counted. The registered steps run next, and the queue is pruned last because it needs
 * the set of compared tables. The marker is deleted only after a finished run.
 */
#include "shell/backup/nuvem_restaurada.h"

#include "shell/banco/dm2.h"
#include "shell/banco/modo_nuvem.h"
#include "shell/banco/sql_texto.h"
#include "shell/banco/tabelas_nuvem.h"
#include "shell/comum/dialogos.h"
#include "shell/comum/pasta_programa.h"
#include "shell/inicio/restauracao.h"
#include "shell/registro/envio_nuvem.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QHash>
#include <QMap>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>

namespace {

// lerCatalogoNuvem fills this by position, so the field order must match its select. tipo picks
// the rule in valorCanonico, escala matters to decimals alone, and chave decides whether rows can
// be deleted by Id.
struct ColunaNuvem {
    QString nome;   // as the cloud spells it
    QString tipo;   // information_schema's data_type, lower case
    int escala = 0;
    bool chave = false;  // part of the primary key
};

using CatalogoNuvem = QHash<QString, QList<ColunaNuvem>>;  // lower-case table -> columns in order

// Rows arrive sorted by ordinal_position, so appending keeps the cloud's column order. Table names
// are lowered for lookup, while column names keep their case for the SQL built from them.
// numeric_scale is NULL for types such as text, hence the coalesce.
CatalogoNuvem lerCatalogoNuvem(TConexaoSql &nuvem) {
    CatalogoNuvem c;
    TConsulta q(nuvem);
    q.SetSQL(QStringLiteral("select table_name, column_name, data_type, coalesce(numeric_scale, 0), column_key "
                            "from information_schema.columns where table_schema = database() "
                            "order by table_name, ordinal_position"));
    q.Open();
    for (; !q.Eof(); q.Next())
        c[q.Fields(0).AsString().toLower()].append({q.Fields(1).AsString(), q.Fields(2).AsString().toLower(),
                                                   q.Fields(3).AsInteger(), q.Fields(4).AsString() == QLatin1String("PRI")});
    return c;
}

// data_type holds the bare type name without length or sign ("int", not "int(11) unsigned"), so
// exact comparison is enough.
bool tipoInteiro(const QString &t) {
    return t == QLatin1String("tinyint") || t == QLatin1String("smallint") || t == QLatin1String("mediumint") ||
           t == QLatin1String("int") || t == QLatin1String("bigint") || t == QLatin1String("bit");
}
bool tipoDecimal(const QString &t) { return t == QLatin1String("decimal") || t == QLatin1String("numeric"); }
bool tipoFlutuante(const QString &t) { return t == QLatin1String("double") || t == QLatin1String("float") || t == QLatin1String("real"); }
// The suffix test covers tinyblob to longblob as well as binary and varbinary.
bool tipoBinario(const QString &t) { return t.endsWith(QLatin1String("blob")) || t.endsWith(QLatin1String("binary")); }

// A value delivered as raw bytes is read as UTF-8, so it matches the same text delivered as a
// string by the other database.
QString texto(const QVariant &v) {
    return v.typeId() == QMetaType::QByteArray ? QString::fromUtf8(v.toByteArray()) : v.toString();
}

// A decimal text rounded to `escala` places as the cloud stores it (half away from zero), without
// trailing zeros, so "7.0000" of the store and "7.00" of a decimal(10,2) column read the same.
QString decimalCanonico(const QVariant &v, int escala) {
    // Works on the digits instead of a double, so long decimals lose no precision. With escala 2,
    // "9.996" splits into "9" and "996"; the third decimal rounds up, "999" carries to "1000", and
    // cutting off two places gives "10" and "00", returned as "10".
    QString s = texto(v).trimmed();
    bool negativo = s.startsWith(QLatin1Char('-'));
    if (negativo || s.startsWith(QLatin1Char('+'))) s.remove(0, 1);
    const int ponto = s.indexOf(QLatin1Char('.'));
    QString inteira = ponto < 0 ? s : s.left(ponto);
    QString fracao = ponto < 0 ? QString() : s.mid(ponto + 1);
    static const QRegularExpression digitos(QStringLiteral("^[0-9]*$"));
    // Exponent notation such as "1e-05" fails the digit test and goes through a double. Text that
    // is no number at all is returned unchanged and compares by its spelling.
    if (!digitos.match(inteira).hasMatch() || !digitos.match(fracao).hasMatch()) {
        bool ok = false;
        const double d = texto(v).toDouble(&ok);
        return ok ? QString::number(d, 'f', escala) : texto(v);
    }
    if (fracao.size() > escala) {
        const bool sobe = fracao.at(escala) >= QLatin1Char('5');
        fracao.truncate(escala);
        if (sobe) {
            // The digits on both sides of the point are joined so that a carry can cross it.
            QString todos = inteira + fracao;
            int i = todos.size() - 1;
            for (; i >= 0; --i) {
                if (todos[i] == QLatin1Char('9')) {
                    todos[i] = QLatin1Char('0');
                } else {
                    todos[i] = QChar(todos[i].unicode() + 1);
                    break;
                }
            }
            // i ends below zero when every digit was a 9, or when there was no digit left to raise
            // (".7" at scale 0, which becomes "1").
            if (i < 0) todos.prepend(QLatin1Char('1'));
            inteira = todos.left(todos.size() - escala);
            fracao = todos.right(escala);
        }
    }
    while (fracao.endsWith(QLatin1Char('0'))) fracao.chop(1);
    while (inteira.size() > 1 && inteira.startsWith(QLatin1Char('0'))) inteira.remove(0, 1);
    // A value written as ".5" gets its leading zero here, so it reads the same as "0.5".
    if (inteira.isEmpty()) inteira = QStringLiteral("0");
    // A small negative can round to nothing: "-0.004" at two places must equal "0", not "-0".
    if (inteira == QLatin1String("0") && fracao.isEmpty()) negativo = false;
    return (negativo ? QStringLiteral("-") : QString()) + inteira + (fracao.isEmpty() ? QString() : QLatin1Char('.') + fracao);
}

// One value as both databases hold it, read through the cloud column's type: what the cloud
// stores for the store's value is what it compares with.
QByteArray valorCanonico(const QVariant &v, const ColunaNuvem &c) {
    // A NULL becomes a one-byte marker, which keeps it apart from a numeric 0. The text branch at
    // the end returns the same byte for blank text, so those two count as equal.
    if (v.isNull()) return QByteArrayLiteral("\x01");
    const QString &t = c.tipo;
    if (tipoInteiro(t)) return decimalCanonico(v, 0).toUtf8();
    if (tipoDecimal(t)) return decimalCanonico(v, c.escala).toUtf8();
    // Twelve significant digits absorb the noise of binary fractions: 0.30000000000000004 and 0.3
    // both give "0.3".
    if (tipoFlutuante(t)) return QByteArray::number(texto(v).toDouble(), 'g', 12);
    if (t == QLatin1String("date")) {
        // A typed date and a text such as "2024-05-01 00:00:00" both end as "2024-05-01".
        if (v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime) return v.toDate().toString(Qt::ISODate).toUtf8();
        return texto(v).left(10).toUtf8();
    }
    if (t == QLatin1String("datetime") || t == QLatin1String("timestamp")) {
        if (v.typeId() == QMetaType::QDateTime) return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8();
        // "2024-05-01T10:20:30.500" becomes "2024-05-01 10:20:30". Fractions of a second are cut
        // in both branches, not rounded.
        return texto(v).replace(QLatin1Char('T'), QLatin1Char(' ')).left(19).toUtf8();
    }
    if (t == QLatin1String("time")) {
        if (v.typeId() == QMetaType::QTime) return v.toTime().toString(QStringLiteral("HH:mm:ss")).toUtf8();
        return texto(v).left(8).toUtf8();
    }
    if (tipoBinario(t)) {
        // Hashing the bytes first means a large blob adds only 40 hex characters to the row key.
        const QByteArray bytes = v.typeId() == QMetaType::QByteArray ? v.toByteArray() : v.toString().toUtf8();
        return QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex();
    }
    // Text: the blank padding of fixed-width columns is no part of the value, and the writer's
    // empty text is NULL in the store and '' in the cloud.
    const QByteArray t8 = texto(v).trimmed().toUtf8();
    return t8.isEmpty() ? QByteArrayLiteral("\x01") : t8;
}

// Reduces the shared columns of the current row to one key. indices and colunas run in parallel,
// and both databases must be read with the same colunas, or equal rows would get different keys;
// primeira skips the cloud's leading Id. The 0x1f after each value keeps "ab","c" apart from
// "a","bc".
QByteArray chaveLinha(const TConsulta &q, int primeira, const QList<int> &indices, const QList<ColunaNuvem> &colunas) {
    QCryptographicHash h(QCryptographicHash::Sha1);
    for (int i = 0; i < indices.size(); ++i) {
        h.addData(valorCanonico(q.Fields(primeira + indices[i]).Value(), colunas[i]));
        h.addData(QByteArrayView("\x1f", 1));
    }
    return h.result();
}

// Backticks inside the name are dropped, not doubled, so the name cannot close its own quoting.
QString identificador(const QString &nome) { return QLatin1Char('`') + QString(nome).remove(QLatin1Char('`')) + QLatin1Char('`'); }

// A value of a removed row as the cloud takes it back, for the file that keeps them.
QString literalNuvem(const QVariant &v) {
    // The variant's type chooses the literal. Whatever has no case of its own, numbers included,
    // is passed on as text.
    if (v.isNull()) return Dialeto_MySQL().Valor(TValorSql::Nulo());
    switch (v.typeId()) {
    case QMetaType::QDate: return Dialeto_MySQL().Valor(TValorSql::Data(v.toDate()));
    case QMetaType::QTime: return Dialeto_MySQL().Valor(TValorSql::Hora(v.toTime()));
    case QMetaType::QDateTime: return Dialeto_MySQL().Valor(TValorSql::Texto(v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))));
    case QMetaType::QByteArray: return Dialeto_MySQL().Valor(TValorSql::Bytes(v.toByteArray()));
    default: return Dialeto_MySQL().Valor(TValorSql::Texto(v.toString()));
    }
}

// The file of the rows removed from the cloud, opened at the first one.
class ArquivoRemovidas {
public:
    // Only the path is built here. The file appears at the first gravar, so a run that removes
    // nothing leaves none behind.
    explicit ArquivoRemovidas(const QDateTime &momento)
        : caminho_(Caminho_Programa(QStringLiteral("nuvem_removidas_%1.sql").arg(momento.toString(QStringLiteral("yyyyMMdd_HHmmss"))))) {}
    const QString &caminho() const { return caminho_; }
    bool aberto() const { return f_ && f_->isOpen(); }
    // colunas and valores pair up by position, so valores needs an entry for each column. A
    // failure to open or write throws ErroBanco, which stops igualarTabela before its first
    // delete.
    void gravar(const QString &tabela, const QStringList &colunas, const QVariantList &valores) {
        if (!f_) {
            f_ = std::make_unique<QFile>(caminho_);
            // Append keeps the contents of a file already created under the same second's name.
            if (!f_->open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
                throw ErroBanco(QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(caminho_, f_->errorString()), QString(), false);
            // The rows are store data, so access is narrowed to the file's owner before the first
            // byte is written.
            f_->setPermissions(QFile::ReadOwner | QFile::WriteOwner);
            f_->write(QStringLiteral("-- Linhas removidas da nuvem em %1 para igualá-la ao banco restaurado desta loja.\n"
                                     "-- Cada comando abaixo devolve uma delas à nuvem.\n")
                          .arg(QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")))
                          .toUtf8());
        }
        QStringList cols, vals;
        for (int i = 0; i < colunas.size(); ++i) {
            cols << identificador(colunas[i]);
            vals << literalNuvem(valores[i]);
        }
        const QString linha = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3);\n").arg(identificador(tabela), cols.join(QLatin1Char(',')), vals.join(QLatin1Char(',')));
        // Flushing row by row makes a write error surface here, while the cloud's table is still
        // unchanged.
        if (f_->write(linha.toUtf8()) < 0 || !f_->flush())
            throw ErroBanco(QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(caminho_, f_->errorString()), QString(), false);
    }

private:
    QString caminho_;
    std::unique_ptr<QFile> f_;
};

// The table an outbox statement writes, lower case; empty when it is not one of the writer's.
QString tabelaDoComando(const QString &sql) {
    // Anchored at the start, the pattern takes the first table name: "INSERT IGNORE INTO `Vendas`
    // ..." gives "vendas". Any other kind of statement gives an empty name, which matches no
    // compared table, so its queue entry is kept.
    static const QRegularExpression re(QStringLiteral("^\\s*(?:insert\\s+(?:ignore\\s+)?into|replace\\s+into|update|delete\\s+from)\\s+`?([A-Za-z0-9_]+)`?"),
                                       QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(sql);
    return m.hasMatch() ? m.captured(1).toLower() : QString();
}

// One mirror table made equal to the local one. The local rows are read on the snapshot that the
// caller holds open.
TDiferencaTabelaNuvem igualarTabela(TConexaoDireta &nuvem, const QString &tabela, const QList<ColunaNuvem> &colunasNuvem,
                                    ArquivoRemovidas &arquivo) {
    TDiferencaTabelaNuvem d;
    d.tabela = tabela;
    // Keyed in lower case so that local column names match whatever case the cloud uses.
    QHash<QString, ColunaNuvem> porNome;
    for (const ColunaNuvem &c : colunasNuvem) porNome.insert(c.nome.toLower(), c);

    auto local = DM2->Nova_Consulta();
    local->SetSQL(QStringLiteral("select * from %1").arg(tabela));
    local->Open();
    // The columns both hold; the cloud's own key `Id` is not the store's.
    QList<int> indicesLocais;
    QList<ColunaNuvem> comuns;
    // indicesLocais[i] and comuns[i] describe the same column, as local position and cloud
    // definition. The row keys, the cloud select and the insert all depend on that pairing.
    for (int i = 0; i < local->FieldCount(); ++i) {
        const auto c = porNome.constFind(local->FieldNames().at(i).toLower());
        if (c == porNome.constEnd()) continue;
        indicesLocais << i;
        comuns << *c;
    }
    // comparada is still false on this return, so queued statements for the table are kept.
    if (comuns.isEmpty()) return d;
    QStringList nomesNuvem;
    for (const ColunaNuvem &c : comuns) nomesNuvem << identificador(c.nome);
    const auto id = porNome.constFind(QStringLiteral("id"));
    // Id serves for deletion only when it belongs to the primary key and the store has no column
    // of that name. If the store has one, it is compared like the others and rows are deleted by
    // their values.
    const bool porId = id != porNome.constEnd() && id->chave &&
                       std::none_of(comuns.cbegin(), comuns.cend(), [](const ColunaNuvem &c) { return c.nome.compare(QLatin1String("id"), Qt::CaseInsensitive) == 0; });

    TConsulta qn(nuvem);
    qn.SetSQL(QStringLiteral("select %1%2 from %3").arg(porId ? identificador(id->nome) + QLatin1Char(',') : QString(), nomesNuvem.join(QLatin1Char(',')), identificador(tabela)));
    qn.Open();
    // A table of which the cloud holds nothing is one this store does not copy there (its rows
    // are the store's own, like the settings row and the sale headers): left alone.
    if (qn.IsEmpty()) return d;
    d.comparada = true;
    // With porId the select puts the key at field 0 and shifts the shared columns one place to the
    // right.
    const int primeira = porId ? 1 : 0;
    QList<int> indicesNuvem;
    for (int i = 0; i < comuns.size(); ++i) indicesNuvem << i;

    QHash<QByteArray, QList<int>> linhasNuvem;  // row key -> cloud rows (their positions)
    for (int r = 0; !qn.Eof(); qn.Next(), ++r) linhasNuvem[chaveLinha(qn, primeira, indicesNuvem, comuns)].append(r);
    // Rows are counted, not just looked up, because identical ones can repeat. Three equal rows in
    // the cloud against one in the store make a surplus of two; one against three makes two
    // missing.
    QHash<QByteArray, int> contagemLocal;
    for (; !local->Eof(); local->Next()) ++contagemLocal[chaveLinha(*local, 0, indicesLocais, comuns)];
    // Surplus copies in the cloud go, the latest first; missing ones are written from the store.
    QList<int> remover;
    for (auto it = linhasNuvem.cbegin(); it != linhasNuvem.cend(); ++it) {
        const int sobra = it.value().size() - contagemLocal.value(it.key());
        // If a key stands at positions 4, 9 and 12 and the store has one copy, sobra is 2 and
        // mid(1) picks 9 and 12. A key absent from contagemLocal counts as 0, so all its copies
        // are surplus.
        if (sobra > 0) remover += it.value().mid(it.value().size() - sobra);
    }
    QHash<QByteArray, int> faltam;
    for (auto it = contagemLocal.cbegin(); it != contagemLocal.cend(); ++it) {
        const int falta = it.value() - static_cast<int>(linhasNuvem.value(it.key()).size());
        if (falta > 0) faltam.insert(it.key(), falta);
    }
    // comparada is already true here: a table with no differences also counts when the queue is
    // pruned.
    if (remover.isEmpty() && faltam.isEmpty()) return d;

    std::vector<QVariantList> inserir;
    if (!faltam.isEmpty()) {
        // The first pass kept only hashes, so a second one fetches the values. Counting faltam
        // down collects as many copies of a repeated row as are missing and no more.
        for (local->First(); !local->Eof(); local->Next()) {
            const QByteArray k = chaveLinha(*local, 0, indicesLocais, comuns);
            auto f = faltam.find(k);
            if (f == faltam.end() || f.value() == 0) continue;
            --f.value();
            QVariantList valores;
            for (int i : indicesLocais) {
                // Text goes without the blank padding of fixed-width columns, as the writer sends it.
                const TCampo c = local->Fields(i);
                valores << (c.Value().typeId() == QMetaType::QString ? QVariant(c.AsString()) : c.Value());
            }
            inserir.push_back(valores);
        }
    }

    // The removed rows are kept whole (every cloud column) before anything changes.
    std::sort(remover.begin(), remover.end());
    QList<qint64> idsRemover;
    std::vector<QVariantList> valoresRemover;
    for (int r : remover) {
        qn.First();
        qn.MoveBy(r + 1);
        if (porId) idsRemover << qn.Fields(0).AsLargeInt();
        QVariantList valores;
        for (int i = 0; i < comuns.size(); ++i) valores << qn.Fields(primeira + i).Value();
        valoresRemover.push_back(valores);
    }
    QStringList todasColunas;
    for (const ColunaNuvem &c : colunasNuvem) todasColunas << c.nome;
    if (porId) {
        QStringList todas;
        for (const QString &c : todasColunas) todas << identificador(c);
        // Blocks of 500 keep each statement's length bounded. The rows are read again because the
        // first select carried only the key and the shared columns; this one names its columns in
        // the order of todasColunas, as gravar needs.
        for (int i = 0; i < idsRemover.size(); i += 500) {
            QStringList lote;
            for (qint64 v : idsRemover.mid(i, 500)) lote << QString::number(v);
            TConsulta inteira(nuvem);
            inteira.SetSQL(QStringLiteral("select %1 from %2 where %3 in (%4)").arg(todas.join(QLatin1Char(',')), identificador(tabela), identificador(id->nome), lote.join(QLatin1Char(','))));
            inteira.Open();
            for (; !inteira.Eof(); inteira.Next()) {
                QVariantList valores;
                for (int c = 0; c < inteira.FieldCount(); ++c) valores << inteira.Fields(c).Value();
                arquivo.gravar(tabela, todasColunas, valores);
            }
        }
    } else {
        // Without porId only the shared columns were read, so the statements kept in the file name
        // just those.
        QStringList nomes;
        for (const ColunaNuvem &c : comuns) nomes << c.nome;
        for (const QVariantList &v : valoresRemover) arquivo.gravar(tabela, nomes, v);
    }

    // The cloud block opens only after the comparison and the file are done, so a failure in
    // either leaves this table as it was. Deletes go before inserts: the new version of a changed
    // row could otherwise collide with the old one on a unique key.
    TBlocoSql bloco(nuvem);
    TConsulta q(nuvem);
    if (porId) {
        for (int i = 0; i < idsRemover.size(); i += 500) {
            QStringList lote;
            for (qint64 v : idsRemover.mid(i, 500)) lote << QString::number(v);
            q.SetSQL(QStringLiteral("delete from %1 where %2 in (%3)").arg(identificador(tabela), identificador(id->nome), lote.join(QLatin1Char(','))));
            q.ExecSQL();
        }
    } else {
        // Without a key of its own (a history twin), one copy of the row by its values.
        QStringList condicoes;
        // <=> is MySQL's NULL-safe equality. With a plain =, a row holding a NULL would never
        // match its own values.
        for (const QString &n : nomesNuvem) condicoes << n + QStringLiteral(" <=> ?");
        for (const QVariantList &v : valoresRemover) {
            // Identical rows may repeat and each entry of valoresRemover stands for one of them,
            // hence limit 1.
            q.SetSQL(QStringLiteral("delete from %1 where %2 limit 1").arg(identificador(tabela), condicoes.join(QStringLiteral(" and "))));
            for (const QVariant &x : v) q.AddParam(x);
            q.ExecSQL();
            // Zero rows means the values did not match as sent. Throwing here skips Confirmar, so
            // the table is not reported as done.
            if (q.RowsAffected() != 1)
                throw ErroBanco(QStringLiteral("A linha da tabela %1 da nuvem a remover não foi encontrada pelos seus valores.").arg(tabela), QString(), false);
        }
    }
    if (!inserir.empty()) {
        QStringList marcas;
        for (int i = 0; i < comuns.size(); ++i) marcas << QStringLiteral("?");
        // The markers follow comuns, the same order in which inserir took its values through
        // indicesLocais.
        q.SetSQL(QStringLiteral("insert into %1 (%2) values (%3)").arg(identificador(tabela), nomesNuvem.join(QLatin1Char(',')), marcas.join(QLatin1Char(','))));
        q.Executar_Lote(inserir);
    }
    bloco.Confirmar();
    d.removidas = remover.size();
    d.acrescentadas = static_cast<int>(inserir.size());
    return d;
}

// A static inside the function is built on first use, so steps can be registered even during the
// start-up of other units' globals.
QMap<QString, TPassoNuvemRestaurada> &passosRegistrados() {
    static QMap<QString, TPassoNuvemRestaurada> p;
    return p;
}

}  // namespace

// Registering a name again replaces its step, and an empty function removes it.
void Registrar_Passo_Nuvem_Restaurada(const QString &nome, TPassoNuvemRestaurada passo) {
    if (passo) passosRegistrados().insert(nome, std::move(passo));
    else passosRegistrados().remove(nome);
}

// Only the file's existence is tested later; the sentence inside is for a person who opens it.
// Truncate renews the date when an earlier marker is still waiting.
void Marcar_Nuvem_Restaurada(const TResultadoRestauracao &troca) {
    if (!troca.restaurado) return;
    QFile f(Caminho_Programa(kMarcadorNuvemRestaurada));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) return;
    f.write(QStringLiteral("Banco restaurado em %1; a nuvem será igualada a ele na próxima conexão.\n")
                .arg(QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")))
                .toUtf8());
}

bool Nuvem_Restaurada_Pendente() { return QFile::exists(Caminho_Programa(kMarcadorNuvemRestaurada)); }

TResultadoNuvemRestaurada Igualar_Nuvem_Ao_Banco() {
    TResultadoNuvemRestaurada r;
    // This refusal and the next leave feito false, so the marker stays and the work is tried again
    // at a later connection.
    if (!DM2 || !Nuvem_Conectada()) {
        r.erro = QStringLiteral("O banco de dados da nuvem não está conectado.");
        return r;
    }
    // A round of the sending thread still under way would write rows into the tables while they
    // are compared, and they would stand twice once the comparison is done; no new round starts
    // meanwhile, as saves and jobs ask for them from this thread.
    if (!Aguardar_Envio_Nuvem((kTempoLimiteEnvioConexao + 2 * kTempoLimiteEnvioLeitura) * 1000)) {
        r.erro = QStringLiteral("as gravações da fila ainda estavam sendo enviadas à nuvem.");
        return r;
    }
    TTransacaoLocal &t = DM2->IBTransaction1;
    // A transaction the caller already holds is used as it stands. Only one started here is
    // committed or rolled back here.
    const bool blocoProprio = !t.InTransaction();
    // One file serves all the tables, and it is declared outside the try so that its path can
    // still be reported after a failure.
    ArquivoRemovidas arquivo(QDateTime::currentDateTime());
    try {
        TConexaoDireta &nuvem = Conexao_Direta_Nuvem();
        const CatalogoNuvem catalogo = lerCatalogoNuvem(nuvem);
        const QStringList app = Tabelas_App_Nuvem();
        // One snapshot of the store for every table and the outbox: what the compared rows hold
        // and which queued statements they already include are read at the same moment.
        if (blocoProprio) t.StartTransaction();
        QSet<QString> igualadas;
        for (const QString &tabela : Tabelas_Espelho_Nuvem()) {
            // The catalogue's keys are lower case and this lookup is case-sensitive, so a listed
            // table must be in lower case to be found. The same spelling goes into igualadas,
            // where tabelaDoComando's lower-case names are looked up.
            const auto c = catalogo.constFind(tabela);
            if (c == catalogo.constEnd() || app.contains(tabela, Qt::CaseInsensitive)) continue;
            const TDiferencaTabelaNuvem d = igualarTabela(nuvem, tabela, *c, arquivo);
            if (d.comparada) igualadas.insert(tabela);
            if (d.removidas || d.acrescentadas) {
                r.tabelas << d;
                r.removidas += d.removidas;
                r.acrescentadas += d.acrescentadas;
            }
        }
        // The map is sorted by key, so steps run in the order of their names, not of registration.
        // An exception from one ends the run before the queue is touched.
        for (const TPassoNuvemRestaurada &passo : passosRegistrados()) r.passos += passo(nuvem);
        // The queued statements of the compared tables describe rows the cloud now holds as the
        // store does (those of the backup's moment, and those saved since while the cloud was
        // away): run again they would write them twice.
        auto fila = DM2->Nova_Consulta();
        fila->SetSQL(QStringLiteral("select ID, SQL, SQL_ANTES, SQL_DEPOIS from SQL_PENDENTE"));
        fila->Open();
        QList<qint64> descartar;
        for (; !fila->Eof(); fila->Next()) {
            // An entry is dropped only if its main statement and its non-empty before and after
            // statements all write compared tables. One that updates a compared table but whose
            // SQL_DEPOIS writes another is kept whole. An empty main statement gives no table
            // name, so that entry stays too.
            bool todos = true;
            for (int i = 1; i <= 3 && todos; ++i) {
                const QString sql = fila->Fields(i).AsString().trimmed();
                if (i > 1 && sql.isEmpty()) continue;
                todos = igualadas.contains(tabelaDoComando(sql));
            }
            if (todos) descartar << fila->Fields(0).AsLargeInt();
        }
        auto apagar = DM2->Nova_Consulta();
        apagar->SetSQL(QStringLiteral("delete from SQL_PENDENTE where ID = ?"));
        for (qint64 id : descartar) {
            apagar->ClearParams();
            apagar->AddParam(id);
            apagar->ExecSQL();
        }
        if (blocoProprio) t.Commit();
        // Set only after the commit. An error before it rolls back a local transaction begun here,
        // so the queue stays whole, while cloud tables already confirmed keep their changes.
        r.filaDescartada = descartar.size();
        r.feito = true;
    } catch (const ErroBanco &e) {
        if (blocoProprio && t.InTransaction()) t.Rollback();
        r.erro = e.mensagem();
    } catch (const std::exception &e) {
        if (blocoProprio && t.InTransaction()) t.Rollback();
        // The library's own words are for the diagnosis, not for the operator.
        fprintf(stderr, "Igualar_Nuvem_Ao_Banco: %s\n", e.what());
        r.erro = QStringLiteral("ocorreu um erro interno ao comparar as tabelas.");
    }
    // Runs after failures too: rows may have been written to the file before the error.
    if (arquivo.aberto() || QFile::exists(arquivo.caminho())) r.arquivoRemovidas = arquivo.caminho();
    return r;
}

// After a failure the text speaks of rows "a remover", since those in the file may still be in the
// cloud. After success they are called removed.
QString Mensagem_Nuvem_Restaurada(const TResultadoNuvemRestaurada &r) {
    if (!r.feito) {
        QString s = QStringLiteral("O banco foi restaurado, mas a nuvem ainda não foi igualada a ele: %1\n"
                                   "O programa tenta de novo na próxima conexão com a nuvem.")
                        .arg(r.erro);
        if (!r.arquivoRemovidas.isEmpty()) s += QStringLiteral("\nAs linhas a remover da nuvem foram guardadas em %1.").arg(r.arquivoRemovidas);
        return s;
    }
    QString s = QStringLiteral("Banco restaurado: a nuvem agora é uma cópia do banco desta loja.\n");
    if (r.removidas == 0 && r.acrescentadas == 0) {
        s += QStringLiteral("A nuvem já tinha as mesmas linhas; nada foi removido.");
    } else {
        QStringList porTabela;
        // Igualar_Nuvem_Ao_Banco lists only tables with a difference, so partes has at least one
        // entry for each.
        for (const TDiferencaTabelaNuvem &d : r.tabelas) {
            QStringList partes;
            if (d.removidas) partes << QStringLiteral("%1 removida(s)").arg(d.removidas);
            if (d.acrescentadas) partes << QStringLiteral("%1 enviada(s)").arg(d.acrescentadas);
            porTabela << QStringLiteral("%1: %2").arg(d.tabela, partes.join(QStringLiteral(", ")));
        }
        s += QStringLiteral("%1 linha(s) removida(s) da nuvem (as gravadas depois do momento do backup, que o banco restaurado não "
                            "tem, e as que ele tem com outros valores) e %2 linha(s) do banco enviada(s) à nuvem.\n%3")
                 .arg(r.removidas)
                 .arg(r.acrescentadas)
                 .arg(porTabela.join(QLatin1Char('\n')));
        if (!r.arquivoRemovidas.isEmpty())
            s += QStringLiteral("\nAs linhas removidas estão guardadas em %1.").arg(r.arquivoRemovidas);
    }
    for (const QString &l : r.passos) s += QLatin1Char('\n') + l;
    if (r.filaDescartada)
        s += QStringLiteral("\n%1 gravação(ões) da fila de envio já contida(s) nas linhas igualadas não será(ão) enviada(s) de novo.").arg(r.filaDescartada);
    return s;
}

void Igualar_Nuvem_Restaurada_Pendente() {
    if (!Nuvem_Restaurada_Pendente()) return;
    const TModoNuvem &m = Modo_Nuvem();
    // A cloud-only workstation has no store of its own to copy, and a foreign database is never
    // written.
    if (m.Nivel_Estacao != 2 || m.Nivel_Replicacao < 2 || m.Banco_Alheio || !Nuvem_Conectada() || !DM2 || !DM2->banco.Connected()) return;
    // Stops a second run from starting inside the first if the hook fires again meanwhile. The
    // flag is cleared by plain assignment, so it relies on the call returning and not throwing.
    static bool emCurso = false;
    if (emCurso) return;
    emCurso = true;
    const TResultadoNuvemRestaurada r = Igualar_Nuvem_Ao_Banco();
    emCurso = false;
    // The marker goes before the dialog opens, so closing the program while the message is on
    // screen does not repeat finished work.
    if (r.feito) QFile::remove(Caminho_Programa(kMarcadorNuvemRestaurada));
    if (r.feito) dialogos().informacao(Mensagem_Nuvem_Restaurada(r), QStringLiteral("ATENÇÃO"));
    else dialogos().aviso(Mensagem_Nuvem_Restaurada(r), QStringLiteral("ATENÇÃO"));
}

// The static flag keeps repeated calls from adding the hook twice, which would run the check twice
// at each reconnection.
void Registrar_Nuvem_Restaurada() {
    static bool registrado = false;
    if (registrado) return;
    registrado = true;
    Ao_Reconectar_Nuvem([] { Igualar_Nuvem_Restaurada_Pendente(); });
}
