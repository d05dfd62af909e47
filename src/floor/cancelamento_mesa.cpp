#include "floor/cancelamento_mesa.h"

#include "floor/encerramento_mesa.h"
#include "sales/taxas.h"
#include "shell/banco/dm2.h"
#include "shell/comum/variaveis_globais.h"
#include "shell/operadores/usuarios.h"
#include "shell/registro/gravar_registro.h"

namespace {

QVariant dinheiro(Currency v) { return TValorSql(v).Parametro(); }

struct TLinhaItem {
    TItemCancelavel item;
    Currency unitario, total, adicional;
    QString obs, garcom;
};

std::optional<TLinhaItem> lerItem(qint64 cd_desc) {
    auto q = Abrir_Consulta(QStringLiteral("select cd_pedido, codigo, nome, qtd, unitario, total, tx_adicional, obs, garcom "
                                           "from mesas_descricao where cd_desc = ?"),
                            {cd_desc});
    if (q->Eof()) return std::nullopt;
    TLinhaItem l;
    l.item.cd_desc = cd_desc;
    l.item.cd_pedido = q->Fields(0).AsLargeInt();
    l.item.codigo = q->Fields(1).AsString().trimmed();
    l.item.nome = q->Fields(2).AsString().trimmed();
    l.item.qtd = q->Fields(3).AsCurrency();
    l.unitario = q->Fields(4).AsCurrency();
    l.total = q->Fields(5).AsCurrency();
    l.adicional = q->Fields(6).AsCurrency();
    l.obs = q->Fields(7).AsString().trimmed();
    l.garcom = q->Fields(8).AsString().trimmed();
    return l;
}

} // namespace

std::optional<TItemCancelavel> Item_Mesa(qint64 cd_desc) {
    const auto l = lerItem(cd_desc);
    if (!l) return std::nullopt;
    return l->item;
}

TResultadoCancelamento Cancelar_Item_Mesa(const TCancelamentoMesa &c) {
    TResultadoCancelamento r;
    const bool cobraTaxa = [&] {
        const auto l = lerItem(c.cd_desc);
        return l && Item_Cobra_Taxa_Servico(l->item.codigo);
    }();
    const bool feito = Executar_Unidade([&] {
        r = {};
        // Read inside the unit: a second workstation cancelling the same item meanwhile is seen.
        const auto l = lerItem(c.cd_desc);
        if (!l) return true;
        const TItemCancelavel &it = l->item;
        // Not while another workstation closes the table: its bill would change under it.
        Exigir_Mesa_Fora_De_Fechamento(it.cd_pedido);
        r.cd_pedido = it.cd_pedido;
        Currency q = c.quantidade;
        if (q > it.qtd || q <= Currency{}) q = it.qtd;
        r.cancelada = q;

        const auto par = [](const char *campo, const TValorSql &valor) {
            Gravar_Registro(QStringLiteral("ITENS_EXCLUIDOS"), QLatin1String(campo), valor, false);
        };
        par("motivo", c.motivo);
        par("mesa", c.mesa.trimmed());
        par("codigo", it.codigo);
        par("nome", it.nome);
        par("QUANT", q);
        par("UNITARIO", l->unitario);
        par("total", l->total);
        par("obs", l->obs);
        par("GARCOM_NOME", l->garcom);
        par("operador", Operador().Usuario_Nome.trimmed());
        par("DATA_MOVIMENTO", Variaveis().movimento.Data_Movimento.date());
        par("CD_EMPRESA", TValorSql::Inteiro(Variaveis().principal.Cd_Empresa));
        par("cd_pedido", TValorSql::Inteiro(it.cd_pedido));
        Modo_Nuvem().Replicar_Nuvem = 0;
        if (!Gravar_Registro(QStringLiteral("ITENS_EXCLUIDOS"), QStringLiteral("cd_desc"), TValorSql::Inteiro(c.cd_desc), true))
            return false;

        Executar_Comando(QStringLiteral("update mesa_descricao_temp set quantidade = quantidade - ? where cd_desc = ?"),
                         {dinheiro(q), c.cd_desc});
        const Currency resta = it.qtd - q;
        if (resta > Currency{}) {
            // The launch's arithmetic on what remains: extras per unit included, the charge by the
            // launch rule (the product's flag; a pizza by its setting).
            const Currency total = (resta * l->unitario + resta * l->adicional).rounded(2);
            const Currency taxa = Taxa_Servico_Item(l->unitario, l->adicional, resta, cobraTaxa);
            Executar_Comando(QStringLiteral("update mesas_descricao set qtd = ?, total = ?, tx_servico = ? where cd_desc = ?"),
                             {dinheiro(resta), dinheiro(total), dinheiro(taxa), c.cd_desc});
            Executar_Comando(QStringLiteral("update monitor_producao set quantidade = quantidade - ? where cd_desc = ?"),
                             {dinheiro(q), c.cd_desc});
        } else {
            r.itemRemovido = true;
            for (const char *t : {"mesa_descricao_temp", "mesas_descricao_adicion", "mesas_descricao"})
                Executar_Comando(QStringLiteral("delete from %1 where cd_desc = ?").arg(QLatin1String(t)), {c.cd_desc});
            Executar_Comando(QStringLiteral("update monitor_producao set pronto = 7 where cd_desc = ?"), {c.cd_desc});
        }
        auto resto = Abrir_Consulta(QStringLiteral("select count(*) from mesas_descricao where cd_pedido = ?"), {it.cd_pedido});
        if (resto->Fields(0).AsInteger() == 0) {
            r.mesaRemovida = true;
            Executar_Comando(QStringLiteral("delete from mesas where cd_pedido = ?"), {it.cd_pedido});
            Executar_Comando(QStringLiteral("delete from PAGTO_PARCIAL where cd_pedido = ?"), {it.cd_pedido});
        }
        r.feito = true;
        return true;
    });
    if (!feito) r = {};
    return r;
}
