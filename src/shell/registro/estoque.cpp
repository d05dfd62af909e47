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
#include <QSet>
#include <QStringList>
#include <QVariantList>

#include <algorithm>

#include <utility>
#include <vector>

namespace {

Currency quantidadeOuErro(const QString &texto) {
    const std::optional<Currency> valor = Texto_Para_Moeda(texto.trimmed());
    if (!valor) throw ErroEstoque(QStringLiteral("Quantidade inválida para o estoque: \"%1\".").arg(texto));
    return *valor;
}

// Adds one waiting move to its product and takes it out of the waiting rows, in one short
// statement: a move that another workstation already added is gone and changes nothing.
void aplicarPendente(qint64 id) {
    Executar_Comando(QStringLiteral(
                         "execute block (id bigint = ?) as\n"
                         "declare codigo varchar(255); declare quantidade numeric(18,4); declare dia date;\n"
                         "begin\n"
                         "  delete from estoque_pendente where id = :id returning codigo, quantidade, ultima_venda\n"
                         "    into :codigo, :quantidade, :dia;\n"
                         "  if (row_count > 0) then\n"
                         "    update produtos set estoque = estoque + :quantidade,\n"
                         "      ultima_venda = coalesce(:dia, ultima_venda) where codigo = :codigo;\n"
                         "end"),
                     {id});
}

// The moves of the saves whose commit is awaited. A move left here by a save that was rolled
// back has no row any more, and applying it changes nothing.
std::vector<std::pair<qint64, QString>> &movesAguardando() {
    static std::vector<std::pair<qint64, QString>> lista;
    return lista;
}

// A committed save's moves reach their products together, in one transaction (a save of a
// hundred lines is not a hundred commits); when they cannot now they stay waiting for the next
// start-up, and never make the committed save look failed.
void aplicarDaGravacao() {
    const std::vector<std::pair<qint64, QString>> lista = std::exchange(movesAguardando(), {});
    if (lista.empty()) return;
    try {
        // Each product once for all its moves, in runs of keys that stay within the list size
        // the database takes.
        constexpr int kPorVez = 500;
        for (size_t inicio = 0; inicio < lista.size(); inicio += kPorVez) {
            const size_t fim = std::min(lista.size(), inicio + kPorVez);
            QVariantList ids;
            for (size_t i = inicio; i < fim; ++i) ids << lista[i].first;
            QStringList marcas;
            for (int i = 0; i < ids.size(); ++i) marcas << QStringLiteral("?");
            const QString em = QStringLiteral("e.id in (") + marcas.join(QLatin1Char(',')) + QLatin1Char(')');
            Executar_Unidade([&] {
                // The moves summed by product first, then each product reached by its code: a
                // correlated update would read the whole product register for every save.
                Executar_Comando(QStringLiteral("merge into produtos p using (select e.codigo, sum(e.quantidade) as quantidade, "
                                                "max(e.ultima_venda) as ultima_venda from estoque_pendente e where %1 group by e.codigo) m "
                                                "on p.codigo = m.codigo when matched then update set p.estoque = p.estoque + m.quantidade, "
                                                "p.ultima_venda = coalesce(m.ultima_venda, p.ultima_venda)")
                                     .arg(em),
                                 ids);
                Executar_Comando(QStringLiteral("delete from estoque_pendente e where %1").arg(em), ids);
                return true;
            });
        }
    } catch (const std::exception &) {
        return;
    }
    QSet<QString> codigos;
    for (const auto &[id, codigo] : lista) {
        if (codigos.contains(codigo)) continue;
        codigos.insert(codigo);
        try {
            Sincronizar_Estoque_Nuvem(codigo);
        } catch (const std::exception &) {
        }
    }
}

// One product's move. Inside a save's unit the product's row is not touched: the move is a row
// of its own, committed with the save, so that a save never holds (nor waits for) a product that
// every workstation sells; outside a unit it is one short statement.
void moverProduto(const QString &codigo, Currency delta, bool venda) {
    if (TUnidadeTrabalho::Ativa()) {
        const qint64 id = Abrir_Consulta(QStringLiteral("select gen_id(gen_estoque_pendente, 1) from rdb$database"))->Fields(0).AsLargeInt();
        Executar_Comando(QStringLiteral("insert into estoque_pendente (id, codigo, quantidade, ultima_venda) values (?, ?, ?, ?)"),
                         {id, codigo, TValorSql(delta).Parametro(), venda ? QVariant(QDate::currentDate()) : QVariant(QMetaType(QMetaType::QDate))});
        movesAguardando().emplace_back(id, codigo);
        Apos_Confirmar([] { aplicarDaGravacao(); });
        return;
    }
    std::unique_ptr<TConsulta> q = DM2->Nova_Consulta();
    if (venda) {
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
}

// sinal -1 takes out, +1 puts in.
void moverEstoque(const QString &codigo, Currency qtd, int sinal) {
    const Currency delta = sinal < 0 ? -qtd : qtd;
    moverProduto(codigo, delta, sinal < 0);

    std::unique_ptr<TConsulta> q = DM2->Nova_Consulta();

    q->Close();
    q->SetSQL(QStringLiteral("select tipo,COMBO_CODIGO1,COMBO_CODIGO2,COMBO_CODIGO3,COMBO_CODIGO4,COMBO_CODIGO5,"
                             "COMBO_QUANT1,COMBO_QUANT2,COMBO_QUANT3,COMBO_QUANT4,COMBO_QUANT5 from produtos where codigo=:codigo"));
    q->ParamByName(QStringLiteral("codigo"), codigo);
    q->Open();
    if (q->IsEmpty() || q->FieldByName(QStringLiteral("tipo")).AsString().trimmed() != QLatin1String("Combo")) return;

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
        moverProduto(componente, sinal < 0 ? -qtdComponente : qtdComponente, false);
    }
}

} // namespace

void Estoque_Saida(const QString &codigo, const QString &quantidade) { moverEstoque(codigo, quantidadeOuErro(quantidade), -1); }

void Estoque_Entrada(const QString &codigo, const QString &quantidade) { moverEstoque(codigo, quantidadeOuErro(quantidade), +1); }

void Estoque_Saida(const QString &codigo, Currency quantidade) { moverEstoque(codigo, quantidade, -1); }

void Estoque_Entrada(const QString &codigo, Currency quantidade) { moverEstoque(codigo, quantidade, +1); }

void Sincronizar_Estoque_Nuvem(const QString &codigo) {
    if (Ler_Ini(Ini_Configuracoes(), kIni_SINCRONIZAR_ESTOQUE_NUVEM) != QLatin1String("1")) return;
    // Queued whether or not the cloud answers now, as every mirrored write is: a move made while
    // it is away reaches it with the replay, in its place among the other statements.
    if (Modo_Nuvem().Nivel_Replicacao < 2) return;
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

int Aplicar_Estoque_Pendente() {
    std::vector<std::pair<qint64, QString>> moves;
    for (auto q = Abrir_Consulta(QStringLiteral("select id, codigo from estoque_pendente order by id")); !q->Eof(); q->Next())
        moves.emplace_back(q->Fields(0).AsLargeInt(), q->Fields(1).AsString());
    QStringList aplicados;
    for (const auto &[id, codigo] : moves) {
        try {
            aplicarPendente(id);
            if (!aplicados.contains(codigo)) aplicados << codigo;
        } catch (const ErroBanco &e) {
            // The product stayed held by other workstations past the statement's own retries (one
            // that fell in the middle of a save holds it until the server lets its transaction
            // go): the move waits for the next run rather than keep this start from finishing.
            if (!e.conflito()) throw;
        }
    }
    // The workstation that made these moves went down before their cloud copy was queued.
    for (const QString &codigo : aplicados) Sincronizar_Estoque_Nuvem(codigo);
    return static_cast<int>(moves.size());
}
