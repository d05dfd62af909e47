/*
 * Loads, saves and deletes quotes, each a header row in ORCAMENTO with its product lines in
 * ORCAMENTO_DESCRICAO. Saving draws the keys first, then writes the header and all lines in one
 * database unit; editing deletes the old lines and inserts the current ones under new keys.
 * Records are built field by field through par and completed by chave, so each record's key must
 * come last. Amounts in the header are stored as the caller computed them and aren't checked
 * against the lines.
 */
#include "sales_documents/orcamento.h"

#include "shell/banco/chave_primaria.h"
#include "shell/banco/dm2.h"
#include "shell/banco/modo_nuvem.h"
#include "shell/comum/funcoes.h"
#include "shell/comum/variaveis_globais.h"
#include "shell/operadores/usuarios.h"
#include "shell/registro/gravar_registro.h"

namespace {

const QString kTabela = QStringLiteral("ORCAMENTO");
const QString kTabelaItens = QStringLiteral("ORCAMENTO_DESCRICAO");

// One pair of the record being written; quotes stay local.
void par(const QString &tabela, const QString &campo, const TValorSql &valor) { Gravar_Registro(tabela, campo, valor, false); }

// Completes the record whose fields par handed over, with cloud replication switched off just
// before the write. Its result must be tested, since a false one has to stop the unit.
bool chave(const QString &tabela, const QString &campo, const TValorSql &valor) {
    Modo_Nuvem().Replicar_Nuvem = 0;
    return Gravar_Registro(tabela, campo, valor, true);
}

} // namespace

// Takes the part shared with orders from Ler_Orcamento_Pedido and adds the three terms read here.
// If that second query finds no row, the terms stay empty and the quote is still returned.
std::optional<TOrcamentoSalvo> Ler_Orcamento(qint64 numero) {
    const auto p = Ler_Orcamento_Pedido(numero);
    if (!p) return std::nullopt;
    TOrcamentoSalvo o;
    o.documento = *p;
    auto q = Abrir_Consulta(QStringLiteral("select forma_pagamento, prazo, validade from orcamento where cd_orcamento = ?"), {numero});
    if (!q->IsEmpty()) {
        o.forma_pagamento = q->FieldByName(QStringLiteral("forma_pagamento")).AsString().trimmed();
        o.prazo = q->FieldByName(QStringLiteral("prazo")).AsString().trimmed();
        o.validade = q->FieldByName(QStringLiteral("validade")).AsString().trimmed();
    }
    return o;
}

// Only a forecast: the number a new quote really gets is the one Gerar_Chave returns on saving,
// which differs if another quote was saved in between.
qint64 Proximo_Numero_Orcamento() { return Valor_Contador(QStringLiteral("cd_orcamento")) + 1; }

qint64 Gravar_Orcamento(const TOrcamentoGravar &o) {
    // Holds pointers into o.linhas, which must stay unchanged until the unit ends. Lines with a
    // blank code are left out, so they neither use a key nor reach the table.
    std::vector<const TLinhaPedido *> linhas;
    for (const TLinhaPedido &l : o.linhas)
        if (!l.codigo.trimmed().isEmpty()) linhas.push_back(&l);
    // Keys are drawn outside the unit: a draw is never undone, so a unit run again after a
    // conflict keeps them.
    const qint64 numero = o.numero != 0 ? o.numero : Gerar_Chave(QStringLiteral("cd_orcamento"));
    // One reservation covers all lines: with three lines and a first key of 50, they get 50, 51
    // and 52. A quote without lines reserves nothing.
    const qint64 primeiraLinha = linhas.empty() ? 0 : Reservar_Chaves(QStringLiteral("CD_DESC"), static_cast<int>(linhas.size()));
    // Read once, so DATA and HORA belong to the same moment even around midnight or when the unit
    // runs again.
    const QDateTime agora = QDateTime::currentDateTime();
    const bool ok = Executar_Unidade([&] {
        // An edited quote loses its stored lines here and gets them back from the loop below. The
        // conversion flags are set to 0 only for a new quote; an edit leaves them out of the
        // fields it passes.
        if (o.numero != 0) {
            Modo_Nuvem().Replicar_Nuvem = 0;
            Excluir_Registro(kTabelaItens, QStringLiteral("cd_orcamento"), TValorSql::Inteiro(numero));
        } else {
            par(kTabela, QStringLiteral("transformou_venda"), TValorSql::Inteiro(0));
            par(kTabela, QStringLiteral("transformou_nota"), TValorSql::Inteiro(0));
        }
        par(kTabela, QStringLiteral("cd_cliente"), TValorSql::Inteiro(o.cd_cliente));
        par(kTabela, QStringLiteral("cd_vendedor"), TValorSql::Inteiro(o.cd_vendedor));
        par(kTabela, QStringLiteral("cliente"), TValorSql::Texto(o.cliente));
        // Services are written as none, here and in total_servicos, whatever the caller holds.
        par(kTabela, QStringLiteral("tem_servico"), TValorSql::Inteiro(0));
        par(kTabela, QStringLiteral("numero"), TValorSql::Inteiro(numero));
        par(kTabela, QStringLiteral("vendedor"), TValorSql::Texto(o.vendedor));
        par(kTabela, QStringLiteral("DATA"), TValorSql::Data(agora.date()));
        par(kTabela, QStringLiteral("HORA"), TValorSql::Hora(agora.time()));
        par(kTabela, QStringLiteral("forma_pagamento"), TValorSql::Texto(o.forma_pagamento));
        par(kTabela, QStringLiteral("prazo"), TValorSql::Texto(o.prazo));
        par(kTabela, QStringLiteral("validade"), TValorSql::Texto(o.validade));
        par(kTabela, QStringLiteral("OBSERVACAO"), TValorSql::Texto(o.observacao));
        par(kTabela, QStringLiteral("desconto_porcento"), TValorSql::Moeda(o.desconto_porcento));
        par(kTabela, QStringLiteral("desconto_especie"), TValorSql::Moeda(o.desconto_especie));
        par(kTabela, QStringLiteral("acrescimo"), TValorSql::Moeda(o.acrescimo));
        par(kTabela, QStringLiteral("total_produtos"), TValorSql::Moeda(o.total_produtos));
        par(kTabela, QStringLiteral("total_servicos"), TValorSql::Moeda(Currency()));
        par(kTabela, QStringLiteral("sub_total"), TValorSql::Moeda(o.sub_total));
        par(kTabela, QStringLiteral("total"), TValorSql::Moeda(o.total));
        par(kTabela, QStringLiteral("lucro_porcento"), TValorSql::Moeda(o.lucro_porcento));
        par(kTabela, QStringLiteral("lucro_especie"), TValorSql::Moeda(o.lucro_especie));
        par(kTabela, QStringLiteral("CD_EMPRESA"), TValorSql::Inteiro(Variaveis().principal.Cd_Empresa));
        par(kTabela, QStringLiteral("operador"), TValorSql::Texto(Operador().Usuario_Nome));
        // The movement date comes from the program's current movement, not from the clock, so it
        // can differ from DATA.
        par(kTabela, QStringLiteral("DATA_MOVIMENTO"), TValorSql::Data(Variaveis().movimento.Data_Movimento.date()));
        // The header goes first; if it fails, no line is attempted.
        if (!chave(kTabela, QStringLiteral("cd_orcamento"), TValorSql::Inteiro(numero))) return false;
        // Kept inside the unit, so a second run starts again from the first reserved key instead
        // of running past the block.
        qint64 cdDesc = primeiraLinha;
        for (const TLinhaPedido *l : linhas) {
            par(kTabelaItens, QStringLiteral("cd_orcamento"), TValorSql::Inteiro(numero));
            par(kTabelaItens, QStringLiteral("codigo"), TValorSql::Texto(l->codigo.trimmed()));
            par(kTabelaItens, QStringLiteral("descricao"), TValorSql::Texto(l->descricao.trimmed()));
            par(kTabelaItens, QStringLiteral("inf_adicional"), TValorSql::Texto(l->inf_adicional.trimmed()));
            par(kTabelaItens, QStringLiteral("tipo"), TValorSql::Texto(l->tipo.trimmed()));
            // Line amounts go through Valor_Pedido before they are stored, whereas the header's
            // are passed as they are.
            par(kTabelaItens, QStringLiteral("QUANT"), TValorSql::Moeda(Valor_Pedido(l->quantidade)));
            par(kTabelaItens, QStringLiteral("unidade"), TValorSql::Texto(l->unidade.trimmed()));
            par(kTabelaItens, QStringLiteral("unitario"), TValorSql::Moeda(Valor_Pedido(l->unitario)));
            par(kTabelaItens, QStringLiteral("desconto"), TValorSql::Moeda(Valor_Pedido(l->desconto)));
            par(kTabelaItens, QStringLiteral("total"), TValorSql::Moeda(Valor_Pedido(l->total)));
            par(kTabelaItens, QStringLiteral("custo"), TValorSql::Moeda(Valor_Pedido(l->custo)));
            if (!chave(kTabelaItens, QStringLiteral("CD_DESC"), TValorSql::Inteiro(cdDesc++))) return false;
        }
        return true;
    });
    // Zero tells the caller that the save failed; a number already drawn for a new quote stays
    // used.
    return ok ? numero : 0;
}

// Header and lines go in one unit, so that neither is left without the other. The unit reports
// true whether or not a quote of that number existed.
bool Excluir_Orcamento(qint64 numero) {
    return Executar_Unidade([&] {
        Modo_Nuvem().Replicar_Nuvem = 0;
        Excluir_Registro(kTabela, QStringLiteral("cd_orcamento"), TValorSql::Inteiro(numero));
        Modo_Nuvem().Replicar_Nuvem = 0;
        Excluir_Registro(kTabelaItens, QStringLiteral("cd_orcamento"), TValorSql::Inteiro(numero));
        return true;
    });
}
