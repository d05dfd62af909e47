/*
 * Reads, writes and deletes the weekday promotions. A save expands one TPromocao into a row per
 * ticked day inside a single unit, with each picture stored locally by a statement of its own. The
 * cloud's copy of a picture takes a separate path: it is registered during the unit with
 * Apos_Confirmar, and enviarImagemNuvem then sends it, turns it down for its size or queues it. A
 * picture that fails there therefore does not undo the rows.
 */
#include "catalogue/promocoes.h"

#include "shell/banco/chave_primaria.h"
#include "shell/banco/dm2.h"
#include "shell/banco/erro_banco.h"
#include "shell/banco/modo_nuvem.h"
#include "shell/comum/dialogos.h"
#include "shell/registro/gravar_registro.h"
#include "shell/registro/sql_pendente.h"

// The order is fixed: Gravar_Promocao uses one index for both this list and `TPromocao::dias`, so
// position 0 must stay Monday.
const QStringList &Dias_Promocao_Item() {
    static const QStringList d{QStringLiteral("SEGUNDA-FEIRA"), QStringLiteral("TERCA-FEIRA"), QStringLiteral("QUARTA-FEIRA"),
                               QStringLiteral("QUINTA-FEIRA"),  QStringLiteral("SEXTA-FEIRA"), QStringLiteral("SABADO"),
                               QStringLiteral("DOMINGO")};
    return d;
}

// Same order as the item list, differing only in the accent of "SÁBADO"; code that compares DIA
// has to use the list of the row's own type.
const QStringList &Dias_Promocao_Pizza() {
    static const QStringList d{QStringLiteral("SEGUNDA-FEIRA"), QStringLiteral("TERCA-FEIRA"), QStringLiteral("QUARTA-FEIRA"),
                               QStringLiteral("QUINTA-FEIRA"),  QStringLiteral("SEXTA-FEIRA"), QStringLiteral("SÁBADO"),
                               QStringLiteral("DOMINGO")};
    return d;
}

// Only a stored 1 counts as on. The query has no order and looks at a single row, which works
// because a save writes the same switch into all rows.
std::optional<bool> Ler_Promocoes_Ativas() {
    auto q = Abrir_Consulta(QStringLiteral("select ativa from promocoes"));
    if (q->IsEmpty()) return std::nullopt;
    return q->Fields(0).AsCurrency() == Currency::fromUnits(1);
}

// A promotion saved for three weekdays comes back as three lines. The key is read as a Currency,
// rounded to a whole number and divided by its scale: key 15 is held as 15 x Scale and comes out
// as 15.
std::vector<TLinhaPromocao> Ler_Promocoes() {
    std::vector<TLinhaPromocao> r;
    for (auto q = Abrir_Consulta(QStringLiteral("select cd_desc, tipo, dia, descricao, tamanho, quant, preco from promocoes order by cd_desc"));
         !q->Eof(); q->Next())
        r.push_back({q->Fields(0).AsCurrency().rounded(0).raw() / Currency::Scale, q->Fields(1).AsString().trimmed(),
                     q->Fields(2).AsString().trimmed(), q->Fields(3).AsString().trimmed(), q->Fields(4).AsString().trimmed(),
                     q->Fields(5).AsCurrency(), q->Fields(6).AsCurrency()});
    return r;
}

namespace {

// A key of the shared counter that no row holds (rows written before the counter was used keep
// theirs).
qint64 novaChave() {
    // Each turn draws afresh, so a key already held by an old row is passed over and its draw is
    // simply spent.
    for (;;) {
        const qint64 chave = Gerar_Chave(QStringLiteral("CD_DESC"));
        if (Abrir_Consulta(QStringLiteral("select cd_desc from promocoes where cd_desc = ?"), {chave})->IsEmpty()) return chave;
    }
}

// The server's limit for one statement, or 0 when it cannot be read.
qint64 limitePacoteNuvem() {
    try {
        auto q = Nova_Consulta_Nuvem();
        q->SetSQL(QStringLiteral("select @@max_allowed_packet"));
        q->Open();
        return q->IsEmpty() ? 0 : q->Fields(0).AsLargeInt();
    } catch (const ErroBanco &) {
        // With 0 the caller skips its size check and tries to send the picture anyway.
        return 0;
    }
}

// Used both when the size is measured beforehand and when the server itself refuses; `erro`
// carries the detail of the case.
void avisarImagemGrande(const QString &erro) {
    dialogos().aviso(QStringLiteral("Imagem muito grande. Redimensione para um tamanho menor ex: 400x400 pixels.\n\n") + erro);
}

// The picture of a written row on the cloud copy. The cloud refuses a statement longer than its
// max_allowed_packet, and drops the connection when it gets one: such a picture is not sent, the
// operator is told to make it smaller, and nothing is queued that the cloud could never take. A
// statement the cloud cannot take now is queued for the replay.
void enviarImagemNuvem(qint64 chave, const QByteArray &imagem) {
    // Below level 2 the picture is neither sent nor queued.
    if (Modo_Nuvem().Nivel_Replicacao < 2) return;
    // The complete statement text, picture included, is built once because the same text is
    // measured, sent and, if need be, queued.
    const QString sql = Comando_Nuvem(QStringLiteral("update promocoes set IMAGEM=? where cd_desc=?"),
                                      {TValorSql::Bytes(imagem), TValorSql::Inteiro(chave)});
    // The limit cannot be asked for while offline, so the statement is queued without being
    // measured.
    if (!Nuvem_Conectada()) {
        Modo_Nuvem().Conectado_Nuvem = false;
        Enfileirar_SQL_Pendente(sql);
        return;
    }
    // Counted in UTF-8 bytes plus one, not in QString characters. With a limit of 1048576, a
    // statement of 1048575 bytes just fits and one of 1048576 is turned down.
    const qint64 tamanho = sql.toUtf8().size() + 1;
    const qint64 limite = limitePacoteNuvem();
    if (limite > 0 && tamanho > limite) {
        avisarImagemGrande(QStringLiteral("O servidor recusa comandos maiores que max_allowed_packet (%1 bytes); a imagem precisa de %2 bytes.")
                               .arg(limite)
                               .arg(tamanho));
        return;
    }
    try {
        auto q = Nova_Consulta_Nuvem();
        q->SetSQL(sql);
        q->ExecSQL();
    } catch (const ErroBanco &e) {
        const QString texto = e.textoServidor().isEmpty() ? e.mensagem() : e.textoServidor();
        // Catches a size refusal when the limit could not be read or the check let the statement
        // through. It is not queued, since a replay would meet the same limit; other errors are
        // shown and queued.
        if (texto.contains(QLatin1String("max_allowed_packet"), Qt::CaseInsensitive)) {
            avisarImagemGrande(texto);
            return;
        }
        dialogos().aviso(texto);
        Enfileirar_SQL_Pendente(sql);
    }
}

} // namespace

// With no day ticked the switch is still updated and the result is an empty list, which is
// different from no value, the sign of a refused save.
std::optional<std::vector<qint64>> Gravar_Promocao(const TPromocao &p, bool ativa) {
    std::vector<qint64> chaves;
    const QStringList &dias = p.pizza ? Dias_Promocao_Pizza() : Dias_Promocao_Item();
    const bool ok = Executar_Unidade([&] {
        // Drops keys from an earlier run of the block, so the list holds only those of the run
        // that succeeded.
        chaves.clear();
        // The switch is store-wide: every row holds it.
        Executar_Comando(QStringLiteral("update promocoes set ativa = ?"), {ativa ? 1 : 0});
        Enviar_Comando_Nuvem(QStringLiteral("update promocoes set ativa=?"), {TValorSql::Inteiro(ativa ? 1 : 0)});
        const QString t = QStringLiteral("promocoes");
        for (int d = 0; d < 7; ++d) {
            // With `dias[0]` and `dias[5]` ticked, an item promotion gets two rows, SEGUNDA-FEIRA
            // and SABADO, each with its own key.
            if (!p.dias[static_cast<size_t>(d)]) continue;
            const qint64 chave = novaChave();
            auto par = [&](const char *campo, const TValorSql &v) { Gravar_Registro(t, QLatin1String(campo), v, false); };
            par("tipo", p.pizza ? QStringLiteral("Pizza") : QStringLiteral("item"));
            par("tamanho", p.tamanho);
            par("categoria", p.categoria);
            // Item rows leave the granted size and category out of the record.
            if (p.pizza) {
                par("ganhe_tamanho", p.ganhe_tamanho);
                par("ganhe_categoria", p.ganhe_categoria);
            }
            // A pizza row gets the fixed word, and `p.codigo` is ignored.
            par("codigo", p.pizza ? QStringLiteral("PIZZA") : p.codigo);
            par("descricao", p.descricao);
            par("quant", p.quant);
            par("EMPTY_TEXT", p.obs);
            par("preco", p.preco);
            // The update at the top ran before this row existed, so the new row must bring the
            // switch itself.
            par("ativa", TValorSql::Inteiro(ativa ? 1 : 0));
            par("dia", dias[d]);
            Modo_Nuvem().Replicar_Nuvem = 1;
            // A refusal on any day returns false for the whole unit, so the days before it and the
            // switch do not stay either.
            if (!Gravar_Registro(t, QStringLiteral("cd_desc"), TValorSql::Inteiro(chave), true)) return false;
            if (!p.imagem.isEmpty()) {
                // Finds the row by its key, so it has to follow the write above.
                Executar_Comando(QStringLiteral("update promocoes set IMAGEM = ? where cd_desc = ?"), {p.imagem, chave});
                // The function given to Apos_Confirmar keeps its own key and picture, as it must
                // not depend on `p` or the loop. QByteArray shares its data, so seven days do not
                // mean seven copies of the bytes.
                const QByteArray imagem = p.imagem;
                Apos_Confirmar([chave, imagem] { enviarImagemNuvem(chave, imagem); });
            }
            chaves.push_back(chave);
        }
        return true;
    });
    if (!ok) return std::nullopt;
    return chaves;
}

// Removes a single weekday; the rows the same promotion has for other days stay.
void Excluir_Promocao(qint64 cd_desc) {
    Modo_Nuvem().Replicar_Nuvem = 1;
    Excluir_Registro(QStringLiteral("promocoes"), QStringLiteral("cd_desc"), TValorSql::Inteiro(cd_desc));
}
