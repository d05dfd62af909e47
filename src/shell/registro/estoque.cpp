#include "shell/registro/estoque.h"

#include "shell/registro/gravar_registro.h"

#include "shell/comum/catalogo_ini.h"
#include "shell/banco/dm2.h"
#include "shell/comum/funcoes.h"
#include "shell/banco/modo_nuvem.h"
#include "shell/comum/pasta_programa.h"
#include "shell/banco/sql_texto.h"
#include "shell/comum/variaveis_globais.h"

#include <QDate>

namespace {

Currency quantidadeOuErro(const QString &texto) {
    const std::optional<Currency> valor = Texto_Para_Moeda(texto.trimmed());
    if (!valor) throw ErroEstoque(QStringLiteral("Quantidade inválida para o estoque: \"%1\".").arg(texto));
    return *valor;
}

// sinal -1 takes out, +1 puts in.
void moverEstoque(const QString &codigo, Currency qtd, int sinal) {
    const Currency delta = sinal < 0 ? -qtd : qtd;

    std::unique_ptr<TConsulta> q = DM2->Nova_Consulta();
    if (sinal < 0) {
        q->SetSQL(QStringLiteral("update produtos set ultima_venda=:hoje, estoque=estoque+:delta where codigo=:codigo"));
        q->ParamByName(QStringLiteral("hoje"), QDate::currentDate());
    } else {
        q->SetSQL(QStringLiteral("update produtos set estoque=estoque+:delta where codigo=:codigo"));
    }
    q->ParamByName(QStringLiteral("delta"), TValorSql(delta).Parametro());
    q->ParamByName(QStringLiteral("codigo"), codigo);
    q->ExecSQL();
    DM2->IBTransaction1.CommitRetaining();
    Sincronizar_Estoque_Nuvem(codigo);

    q->Close();
    q->SetSQL(QStringLiteral("select tipo,COMBO_CODIGO1,COMBO_CODIGO2,COMBO_CODIGO3,COMBO_CODIGO4,COMBO_CODIGO5,"
                             "COMBO_QUANT1,COMBO_QUANT2,COMBO_QUANT3,COMBO_QUANT4,COMBO_QUANT5 from produtos where codigo=:codigo"));
    q->ParamByName(QStringLiteral("codigo"), codigo);
    q->Open();
    if (q->IsEmpty() || q->FieldByName(QStringLiteral("tipo")).AsString().trimmed() != QLatin1String("Combo")) return;

    std::unique_ptr<TConsulta> c = DM2->Nova_Consulta();
    for (int n = 1; n <= 5; ++n) {
        const QString componente = q->FieldByName(QStringLiteral("COMBO_CODIGO%1").arg(n)).AsString().trimmed();
        if (componente.isEmpty()) continue;
        const TCampo campoQtd = q->FieldByName(QStringLiteral("COMBO_QUANT%1").arg(n));
        const QString textoQtd = campoQtd.AsString();
        // The register's quantity comes as Brazilian text ("0,5") or, from a numeric column, as a
        // decimal with a point ("0.5000"), which the thousands rule must not touch.
        std::optional<Currency> porCombo;
        if (textoQtd.contains(QLatin1Char(','))) porCombo = Texto_Para_Moeda(textoQtd.trimmed());
        else if (!campoQtd.IsNull()) porCombo = Currency::parseSql(textoQtd.trimmed().toStdString());
        if (!porCombo)
            throw ErroEstoque(QStringLiteral("Quantidade inválida do componente %1 do combo %2: \"%3\".")
                                  .arg(componente, codigo, textoQtd.trimmed()));
        // Two decimals, as the combo quantities are shown.
        const Currency qtdComponente = (qtd * *porCombo).rounded(2);
        c->Close();
        c->SetSQL(QStringLiteral("update produtos set estoque=estoque+:delta where codigo=:codigo"));
        c->ParamByName(QStringLiteral("delta"), TValorSql(sinal < 0 ? -qtdComponente : qtdComponente).Parametro());
        c->ParamByName(QStringLiteral("codigo"), componente);
        c->ExecSQL();
        DM2->IBTransaction1.CommitRetaining();
        Sincronizar_Estoque_Nuvem(componente);
    }
}

} // namespace

void Estoque_Saida(const QString &codigo, const QString &quantidade) { moverEstoque(codigo, quantidadeOuErro(quantidade), -1); }

void Estoque_Entrada(const QString &codigo, const QString &quantidade) { moverEstoque(codigo, quantidadeOuErro(quantidade), +1); }

void Estoque_Saida(const QString &codigo, Currency quantidade) { moverEstoque(codigo, quantidade, -1); }

void Estoque_Entrada(const QString &codigo, Currency quantidade) { moverEstoque(codigo, quantidade, +1); }

void Sincronizar_Estoque_Nuvem(const QString &codigo) {
    if (Ler_Ini(Ini_Configuracoes(), kIni_SINCRONIZAR_ESTOQUE_NUVEM) != QLatin1String("1")) return;
    if (!Nuvem_Conectada() || Modo_Nuvem().Nivel_Replicacao < 2) return;
    try {
        // The stock as this save leaves it, queued with the save's rows: the cloud gets it once
        // they are committed, and never for a save that was rolled back.
        std::unique_ptr<TConsulta> q = DM2->Nova_Consulta();
        q->SetSQL(QStringLiteral("select estoque from produtos where codigo=:codigo"));
        q->ParamByName(QStringLiteral("codigo"), codigo);
        q->Open();
        if (q->IsEmpty()) return;
        const Currency estoque = q->FieldByName(QStringLiteral("estoque")).AsCurrency();
        // Written by the writer's routine: the code picks the product as the local database does,
        // not a product whose code differs only in case.
        Enviar_Comando_Nuvem(QStringLiteral("update produtos set ultima_venda=?,estoque=? where codigo=?"),
                             {QDate::currentDate(), estoque, codigo});
    } catch (const ErroBanco &e) {
        // The local stock is right; the cloud copy catches up at the product's next change.
        if (e.conexaoPerdida()) throw;
    }
}
