/*
 * Reads and writes carrier rows, keyed by cd_desc. Text read from a row comes back trimmed. Saving
 * and deleting each run inside Executar_Unidade, and its result decides what the caller is told. A
 * key of 0 means "not stored yet" on the way in and "nothing was written" on the way out, so 0
 * can't serve as a real key.
 */
#include "fiscal_issuing/nfe_screen/transportadoras.h"

#include "shell/banco/chave_primaria.h"
#include "shell/banco/dm2.h"
#include "shell/banco/leitura.h"
#include "shell/banco/modo_nuvem.h"
#include "shell/registro/gravar_registro.h"

namespace {

const QString kTabela = QStringLiteral("transportadora");
const QString kContador = QStringLiteral("CD_TRANSPORTADORA");

QString texto(const TConsulta &q, const char *campo) { return Ler_Texto(q.FieldByName(QLatin1String(campo)).Value()).trimmed(); }

} // namespace

QStringList Nomes_Transportadoras() {
    QStringList r;
    auto q = Abrir_Consulta(QStringLiteral("select nome from transportadora"));
    for (q->First(); !q->Eof(); q->Next()) r << texto(*q, "nome");
    return r;
}

std::optional<TTransportadora> Transportadora_Por_Nome(const QString &nome) {
    if (nome.trimmed().isEmpty()) return std::nullopt;
    // Both sides go through upper, so "Trans Sul" finds "TRANS SUL". The cast gives the bare
    // parameter a type inside upper.
    auto q = Abrir_Consulta(QStringLiteral("select * from transportadora where upper(nome) = upper(cast(? as varchar(255)))"), {nome.trimmed()});
    if (q->IsEmpty()) return std::nullopt;
    TTransportadora t;
    t.cd_desc = Ler_Inteiro(q->FieldByName(QStringLiteral("cd_desc")).Value());
    t.nome = texto(*q, "nome");
    t.endereco = texto(*q, "endereco");
    t.cidade = texto(*q, "cidade");
    t.uf = texto(*q, "uf");
    t.placa = texto(*q, "placa");
    t.uf_placa = texto(*q, "uf_placa");
    t.cnpj_cpf = texto(*q, "cnpj_cpf");
    t.ie_rg = texto(*q, "ie_rg");
    t.telefone = texto(*q, "telefone");
    return t;
}

qint64 Proximo_Codigo_Transportadora() { return Valor_Contador(kContador) + 1; }

qint64 Gravar_Transportadora(const TTransportadora &t) {
    qint64 chave = 0;
    const bool ok = Executar_Unidade([&] {
        // Drawn inside the unit: a unit run again on a conflict draws again and never reuses the
        // key of an attempt that was rolled back.
        chave = t.cd_desc != 0 ? t.cd_desc : Gerar_Chave(kContador);
        const std::pair<const char *, QString> campos[] = {{"nome", t.nome},         {"placa", t.placa},       {"uf_placa", t.uf_placa},
                                                           {"cnpj_cpf", t.cnpj_cpf}, {"ie_rg", t.ie_rg},       {"endereco", t.endereco},
                                                           {"cidade", t.cidade},     {"uf", t.uf},             {"telefone", t.telefone}};
        // The results of these nine calls are not looked at. Only the key's call, which comes last
        // and passes true, decides whether the unit succeeds.
        for (const auto &[campo, valor] : campos) Gravar_Registro(kTabela, QLatin1String(campo), valor, false);
        Modo_Nuvem().Replicar_Nuvem = 0;
        return Gravar_Registro(kTabela, QStringLiteral("cd_desc"), TValorSql::Inteiro(chave), true);
    });
    // chave still holds the drawn key after a failed unit, so ok has to decide what is returned.
    return ok ? chave : 0;
}

bool Excluir_Transportadora(qint64 cd_desc) {
    return Executar_Unidade([&] {
        Modo_Nuvem().Replicar_Nuvem = 0;
        Excluir_Registro(kTabela, QStringLiteral("cd_desc"), TValorSql::Inteiro(cd_desc));
        return true;
    });
}
