/*
 * Prints pizza items on tickets of their own, selecting rows by product code instead of by the
 * group joins the other sectors use. Each entry function resolves the printer, builds one where
 * clause with its parameters, counts the matching rows and only then fills a form and hands it to
 * Enviar. The same clause and parameters serve both the count and the item query, so a change to
 * one condition reaches both. Table tickets go through pizzaMesa40 or pizzaMesaPedido, while the
 * delivery ticket fills its form itself. No print state is written here: the runs in
 * tickets_setor.cpp claim and mark the rows.
 */
#include "printing/tickets_pizza.h"

#include "shell/comum/catalogo_ini.h"
#include "printing/bandas_recibo.h"
#include "printing/form_imprimir_mesa.h"
#include "printing/form_imprimir_pedido.h"
#include "printing/tickets_comum.h"
#include "shell/banco/dm2.h"

using namespace tickets;

namespace {

// The pizza builder's items ("PIZZA") are pizzas whether or not the store listed that code.
const QString kCodigosPizza = QStringLiteral(" in (select codigo from PIZZA_CODIGOS union select 'PIZZA' from rdb$database)");

// "40", "32" or neither (nothing printed) for the tickets that choose their form by the setting.
int Largura_Pizza() {
    // The match is on the whole text, so a value such as "40 col" gives 0. Callers must test for 0
    // before asking for a form.
    const QString t = Ler_Config(kIni_IMPRESSAO_TAMANHO);
    if (t == QLatin1String("40")) return 40;
    if (t == QLatin1String("32")) return 32;
    return 0;
}

// Every width other than 40 gets the 32-column form, 0 included, which is why a width of 0 has to
// be turned away earlier.
std::unique_ptr<Tform_imprimir_pedido> formPedido(int colunas) {
    if (colunas == 40) return std::make_unique<Tform_imprimir_pedido>();
    return std::make_unique<Tform_imprimir_pedido_32>();
}

// Gives an empty text when the order has no row in mesas; the ticket then still prints, with its
// table label lacking a number.
QString mesaTresDigitos(qint64 pedido) {
    auto m = Abrir(QStringLiteral("select mesa from mesas where cd_pedido = :pedido"), {{QStringLiteral("pedido"), pedido}});
    return m->Eof() ? QString() : Tres_Digitos(m->Fields(0).AsString());
}

// The table pizza ticket (40 columns) of the rows chosen by `onde`.
ResultadoTicket pizzaMesa40(qint64 pedido, const QString &Destino, const QString &impressora, const QString &onde,
                            const Parametros &par, const VariaveisTicket &v) {
    // The report and its query are members of this local form, so the ticket has to be filled and
    // sent before the function returns.
    Tform_imprimir_MESA form;
    Relatorio &r = form.RLReport_Pizza;
    r.elemento(QStringLiteral("LB_titulo_pizza")).definirTexto(Palavra_Mesa(v.Rotulo_Mesa) + QStringLiteral(": ") + mesaTresDigitos(pedido));
    r.elemento(QStringLiteral("lb_impressao_pizza")).definirTexto(QStringLiteral("Impressão: ") + Destino);
    r.elemento(QStringLiteral("lb_data_hora_pizza")).definirTexto(Texto_Data_Hora(v.Agora()));
    // `onde` must bring its own "where", and `par` a value for each parameter named in it. The
    // note is selected twice, as obs and as complemento.
    Abrir(form.Query_Comanda_Pizza,
          QStringLiteral("select mesas_descricao.garcom, mesas_descricao.cd_desc, mesas_descricao.qtd, mesas_descricao.nome, "
                         "mesas_descricao.total, mesas_descricao.obs, mesas_descricao.obs as complemento from mesas_descricao ") +
              onde + QStringLiteral(" order by mesas_descricao.cd_desc"),
          par);
    return Enviar(r, Destino, impressora, 40);
}

// The table pizza ticket on the delivery ticket form (whole table, and the 32-column batch).
ResultadoTicket pizzaMesaPedido(int colunas, qint64 pedido, const QString &Destino, const QString &impressora,
                                const QString &onde, const Parametros &par, const QDateTime &quando,
                                const VariaveisTicket &v) {
    // This form is shared with delivery orders, so the labels that only make sense for a delivery
    // are blanked or given table texts below.
    auto form = formPedido(colunas);
    Relatorio &r = form->Rpt_Comanda_Interna;
    const QString palavra = Palavra_Mesa(v.Rotulo_Mesa);
    const QString mesa = mesaTresDigitos(pedido);
    // At 40 columns the title holds the word and the number; at 32 it holds the word alone, and
    // the number appears only in the "Nº" line that follows.
    r.elemento(QStringLiteral("lb_modulo")).definirTexto(colunas == 40 ? palavra + QStringLiteral(": ") + mesa : palavra);
    r.elemento(QStringLiteral("lb_numero_entrega_02")).definirTexto(QStringLiteral("Nº ") + palavra + QStringLiteral(": ") + mesa);
    r.elemento(QStringLiteral("lb_tipo_entrega_02")).definirTexto(QString());
    r.elemento(QStringLiteral("lb_numero_pedido_02")).definirTexto(QString());
    r.elemento(QStringLiteral("lb_impressao")).definirTexto(colunas == 40 ? QStringLiteral("Impressão: Pizza") : QStringLiteral("Impressão: PIZZA"));
    r.elemento(QStringLiteral("lb_data_hora_02")).definirTexto(Texto_Data_Hora(quando));
    // The first customer label has a different name on each form, so the name must follow the
    // width.
    Limpar_Cliente(r, colunas == 40 ? QStringLiteral("lb_cliente_comanda1") : QStringLiteral("RLLabel1"),
                   QStringLiteral("lb_cliente_comanda"));
    // qtd is renamed to quantidade, the column name the delivery queries give this same form.
    Abrir(form->Query_Comanda,
          QStringLiteral("select mesas_descricao.cd_desc, mesas_descricao.codigo, mesas_descricao.qtd as quantidade, "
                         "mesas_descricao.nome, mesas_descricao.total, mesas_descricao.unitario, "
                         "mesas_descricao.obs as complemento from mesas_descricao ") +
              onde + QStringLiteral(" order by mesas_descricao.cd_desc"),
          par);
    return Enviar(r, Destino, impressora, colunas);
}

} // namespace

ResultadoTicket Impressao_Comanda_Interna_PIZZA(const QString &ORDERID, const QString &Tabela, const QString &Destino,
                                                const VariaveisTicket &v) {
    const QString impressora = Impressora_Setor(Destino, RegraRota::C, v.Porta_Dupla);
    // A sector without a printer is not an error: chamar counts neither SemImpressora nor SemItens
    // as sent or failed, so the run reports nothing for it.
    if (impressora == QLatin1String("Nenhuma")) return ResultadoTicket::SemImpressora;
    const int colunas = Largura_Pizza();
    if (colunas == 0) return ResultadoTicket::SemItens;
    // "0" selects the store's own order tables; any other value selects the ifood ones. Header and
    // items must come from the same pair.
    const bool local = Tabela == QLatin1String("0");
    const QString itens = local ? QStringLiteral("pedidos_descricao") : QStringLiteral("ifood_pedidos_descricao");
    const Parametros par{{QStringLiteral("pedido"), ORDERID}};
    // The clause starts with a space because it is appended straight to the table name, in the
    // count and in the item query alike.
    const QString onde = QStringLiteral(" where orderid = :pedido and codigo") + kCodigosPizza;
    if (Contar(QStringLiteral("select count(orderid) as tot from ") + itens + onde, par) == 0) return ResultadoTicket::SemItens;

    auto form = formPedido(colunas);
    form->descricaoProdutosTela = v.descricaoProdutosTela;
    Relatorio &r = form->Rpt_Comanda_Interna;
    auto p = Abrir(QStringLiteral("select * from ") + (local ? QStringLiteral("pedidos") : QStringLiteral("ifood_pedidos")) +
                       QStringLiteral(" where orderid = :pedido"),
                   par);
    Cabecalho_Entrega(r, *p);
    r.elemento(QStringLiteral("lb_impressao")).definirTexto(QStringLiteral("Impressão: ") + Destino);
    QStringList cliente;
    if (!p->Eof()) {
        // The header row is read with "select *" from one of two tables, so a column that is
        // absent yields an empty text instead of being looked up.
        const auto c = [&](const char *nome) {
            const QString n = QString::fromLatin1(nome);
            return p->FieldExists(n) ? p->FieldByName(n).AsString().trimmed() : QString();
        };
        // The labels and separators stay even when a field is empty: RUA "Rua A", NUMERO "10",
        // BAIRRO "Centro" and no CIDADE give "End.: Rua A 10 - Centro - ".
        cliente << QStringLiteral("Nome: ") + c("CLIENTE")
                << QStringLiteral("End.: ") + c("RUA") + QLatin1Char(' ') + c("NUMERO") + QStringLiteral(" - ") + c("BAIRRO") +
                       QStringLiteral(" - ") + c("CIDADE")
                << QStringLiteral("Telefone: ") + c("TELEFONE");
        // The empty entry leaves a blank line between the customer's data and the note; without a
        // note neither is added.
        if (!c("OBS").isEmpty()) cliente << QString() << QStringLiteral("--> Obs: ") + c("OBS");
    }
    if (colunas == 40) r.elemento(QStringLiteral("lb_cliente_comanda1")).definirTexto(QString());
    r.elemento(QStringLiteral("lb_cliente_comanda")).definirLinhas(cliente);
    // Every pizza code at both widths: a pizza of the register must not be left off the 40-column
    // ticket.
    Abrir(form->Query_Comanda,
          QStringLiteral("select * from ") + itens + onde + (local ? QStringLiteral(" order by item") : QString()), par);
    return Enviar(r, Destino, impressora, colunas);
}

ResultadoTicket Impressao_Comanda_Interna_PIZZA_MESA(qint64 ORDERID, const QString &Destino, const VariaveisTicket &v) {
    const QString impressora = Impressora_Setor(Destino, RegraRota::C, v.Porta_Dupla);
    if (impressora == QLatin1String("Nenhuma")) return ResultadoTicket::SemImpressora;
    // Not const, unlike in the other functions: Sql_Filtro receives it while `onde` is built and
    // may add the filter's own parameters. It must therefore be complete before the count below
    // uses it.
    Parametros par{{QStringLiteral("pedido"), ORDERID}};
    const QString onde = QStringLiteral("where mesas_descricao.cd_pedido = :pedido and mesas_descricao.codigo") + kCodigosPizza +
                         Sql_Filtro(v.Filtro_Impressao, QStringLiteral("mesas_descricao"), par);
    if (Contar(QStringLiteral("select count(mesas_descricao.cd_pedido) as tot from mesas_descricao ") + onde, par) == 0)
        return ResultadoTicket::SemItens;
    // A 32-column store gets its batch pizzas too, on the 32-column ticket.
    if (Quarenta_Colunas()) return pizzaMesa40(ORDERID, Destino, impressora, onde, par, v);
    // A batch ticket carries the time of printing, not the time the table was opened.
    return pizzaMesaPedido(32, ORDERID, Destino, impressora, onde, par, v.Agora(), v);
}

ResultadoTicket Impressao_Comanda_Interna_PIZZA_MESA_ecomanda(const QString &Destino, const VariaveisTicket &v) {
    const QString impressora = Impressora_Setor(Destino, RegraRota::C, v.Porta_Dupla);
    if (impressora == QLatin1String("Nenhuma")) return ResultadoTicket::SemImpressora;
    // Leaves before Lista_Chaves would have to build a key list out of nothing.
    if (v.Ecomanda_Itens.empty()) return ResultadoTicket::SemItens;
    const Parametros par{{QStringLiteral("pedido"), v.Ecomanda_Pedido}};
    // A row must belong to the order, be a pizza and be among the queued keys; a queued item that
    // is not a pizza is left out here.
    const QString onde = QStringLiteral("where mesas_descricao.cd_pedido = :pedido and mesas_descricao.codigo") + kCodigosPizza +
                         QStringLiteral(" and mesas_descricao.cd_desc") + Lista_Chaves(v.Ecomanda_Itens);
    if (Contar(QStringLiteral("select count(mesas_descricao.cd_pedido) as tot from mesas_descricao ") + onde, par) == 0)
        return ResultadoTicket::SemItens;
    return pizzaMesa40(v.Ecomanda_Pedido, Destino, impressora, onde, par, v);
}

// Applies no print filter, so pizzas already printed come out again, and v.Filtro_Impressao has no
// effect on it.
ResultadoTicket Impressao_Comanda_Interna_MESA_PIZZA(qint64 ORDERID, const QString &Destino, const VariaveisTicket &v) {
    const QString impressora = Impressora_Setor(Destino, RegraRota::C, v.Porta_Dupla);
    if (impressora == QLatin1String("Nenhuma")) return ResultadoTicket::SemImpressora;
    const int colunas = Largura_Pizza();
    // An unusable width is answered like an order without pizzas, so Imprimir_Comandas_Mesa shows
    // no failure notice for it.
    if (colunas == 0) return ResultadoTicket::SemItens;
    const Parametros par{{QStringLiteral("pedido"), ORDERID}};
    const QString onde = QStringLiteral("where mesas_descricao.cd_pedido = :pedido and mesas_descricao.codigo") + kCodigosPizza;
    if (Contar(QStringLiteral("select count(*) as tot from mesas_descricao ") + onde, par) == 0) return ResultadoTicket::SemItens;
    auto m = Abrir(QStringLiteral("select data, hora from mesas where cd_pedido = :pedido"), par);
    // The ticket shows the date and time stored with the table's order, so a later reprint keeps
    // them; the current time stands in only when the order has no row in mesas.
    const QDateTime quando = m->Eof() ? v.Agora() : QDateTime(m->Fields(0).AsDate(), m->Fields(1).AsTime());
    return pizzaMesaPedido(colunas, ORDERID, Destino, impressora, onde, par, quando, v);
}
