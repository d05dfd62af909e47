#include "sales/cartoes.h"

#include "shell/banco/dm2.h"
#include "shell/banco/erro_banco.h"
#include "shell/registro/gravar_registro.h"

namespace {
const QString kTabela = QStringLiteral("CADASTRO_CARTOES");
}

QStringList Administradoras_Cartao() {
    QStringList r;
    auto q = DM2->Nova_Consulta();
    q->SetSQL(QStringLiteral("select ADMINISTRADORA from cadastro_cartoes order by cd_desc"));
    q->Open();
    for (; !q->Eof(); q->Next()) r << q->FieldByName(QStringLiteral("ADMINISTRADORA")).AsString().trimmed();
    return r;
}

std::optional<TCartao> Buscar_Cartao(const QString &administradora) {
    if (administradora.trimmed().isEmpty()) return std::nullopt;
    auto q = DM2->Nova_Consulta();
    q->SetSQL(QStringLiteral("select * from cadastro_cartoes where upper(ADMINISTRADORA)=:n order by cd_desc"));
    q->ParamByName(QStringLiteral("n"), administradora.toUpper());
    q->Open();
    if (q->Eof()) return std::nullopt;
    TCartao c;
    c.cd_desc = q->FieldByName(QStringLiteral("cd_desc")).AsLargeInt();
    c.administradora = q->FieldByName(QStringLiteral("ADMINISTRADORA")).AsString().trimmed();
    c.tipo = q->FieldByName(QStringLiteral("TIPO")).AsInteger();
    c.taxa_adm = q->FieldByName(QStringLiteral("TAXA_ADM")).AsCurrency();
    c.dias_repasse = q->FieldByName(QStringLiteral("DIAS_REPASSE")).AsInteger();
    return c;
}

qint64 Gravar_Cartao(TCartao c) {
    if (c.dias_repasse < 1) c.dias_repasse = 1;
    if (c.cd_desc == 0) {
        auto q = DM2->Nova_Consulta();
        q->SetSQL(QStringLiteral("select max(cd_desc) as m from CADASTRO_CARTOES"));
        q->Open();
        c.cd_desc = q->FieldByName(QStringLiteral("m")).AsLargeInt() + 1;
    }
    Gravar_Registro(kTabela, QStringLiteral("ADMINISTRADORA"), c.administradora, false);
    Gravar_Registro(kTabela, QStringLiteral("TIPO"), c.tipo, false);
    Gravar_Registro(kTabela, QStringLiteral("TAXA_ADM"), c.taxa_adm, false);
    Gravar_Registro(kTabela, QStringLiteral("DIAS_REPASSE"), c.dias_repasse, false);
    Modo_Nuvem().Replicar_Nuvem = 0;
    if (!Gravar_Registro(kTabela, QStringLiteral("cd_desc"), TValorSql::Inteiro(c.cd_desc), true))
        throw ErroGravacao(QStringLiteral("O cartão não foi gravado."));
    return c.cd_desc;
}

void Excluir_Cartao(qint64 cd_desc) {
    Modo_Nuvem().Replicar_Nuvem = 0;
    Excluir_Registro(kTabela, QStringLiteral("cd_desc"), TValorSql::Inteiro(cd_desc));
}
