/*
 * Builds a table order's bill as a filled report and sends it to the cashier's printer. The two
 * print routines differ in paper width and share one path: ask the operator, find the printer,
 * fill the form, check that it has content, send it. Filling reads the order row, takes the
 * amounts from the launched items or from the stored closing, and opens the form's own queries for
 * the lines. The variables passed by reference carry state between calls: the payment lines leave
 * the Pix sum there before the QR step tests it, and a pending signature waits there for the next
 * bill.
 */
#include "printing/conta_mesa.h"

#include "shell/comum/catalogo_ini.h"
#include "printing/fonte_venda.h"
#include "printing/bandas_recibo.h"
#include "printing/linhas_pagamento.h"
#include "printing/saida_impressora.h"
#include "shell/banco/dm2.h"
#include "shell/comum/funcoes.h"
#include "shell/banco/leitura.h"

#include <algorithm>

namespace {

// First value of a one-column select on the order key, as money (none or null: zero).
Currency somaDoPedido(const QString &sql, qint64 chave, const QString &coluna = QString()) {
    auto q = DM2->Nova_Consulta();
    q->SetSQL(sql);
    q->ParamByName(QStringLiteral("chave"), chave);
    q->Open();
    if (q->Eof()) return Currency();
    return coluna.isEmpty() ? q->Fields(0).AsCurrency() : q->FieldByName(coluna).AsCurrency();
}

void valor(Relatorio &r, const char *slot, Currency v) { r.elemento(QString::fromLatin1(slot)).definirTexto(v.formatQ(2)); }

// The question and the printer come before the form is built, because building uses up the pending
// signature. A refused print or a disabled printer therefore leaves Assinatura_Nota_Pendente as it
// was, for the next attempt.
ResultadoConta imprimir(const QString &n_pedido, bool quarenta, VariaveisConta &v, const QDateTime &agora) {
    if (!Perguntar_Imprimir(v.Imprimir_Sem_Perguntar)) return ResultadoConta::Recusada;
    const QString impressora = Impressora_Da_Chave(kIni_porta_imp_caixa);
    if (Impressora_Desligada(impressora)) return ResultadoConta::SemImpressora;
    std::unique_ptr<TRelatorioContaMesa> form = Montar_Conta_Mesa(n_pedido, quarenta, v, agora);
    if (!form) return ResultadoConta::LogoInvalido;
    if (!form->RLReport1.temConteudo()) return ResultadoConta::NadaAImprimir;
    Enviar_Ao_Destino(form->RLReport1, impressora, Destino_Impressao());
    return ResultadoConta::Enviada;
}

} // namespace

// mid(2) cuts the two letters of the article and trimmed() the space after it, so "do CARTÃO" with
// 12 gives "Nº CARTÃO: 012". Three digits is a minimum width: 1234 prints whole.
QString Linha_Numero_Mesa(const QString &Rotulo_Mesa, int mesa) {
    return QStringLiteral("Nº ") + Rotulo_Mesa.mid(2).trimmed() + QStringLiteral(": ") +
           QStringLiteral("%1").arg(mesa, 3, 10, QLatin1Char('0'));
}

// Fills the labels first and opens the form's queries after them, all on the same order key. The
// caller owns the returned form, which holds both the report and its open queries, so it has to
// live until the report has been sent.
std::unique_ptr<TRelatorioContaMesa> Montar_Conta_Mesa(const QString &n_pedido, bool quarenta, VariaveisConta &v,
                                                       const QDateTime &agora) {
    const qint64 chave = Chave_Pedido(n_pedido);
    // A table closed on an earlier business day is read from the history tables.
    const TLeituraHistorico historico(Venda_Arquivada(QStringLiteral("mesas"), QStringLiteral("cd_pedido"), chave));
    // Table names are asked for only after `historico` exists, and the later Tabela_Venda calls
    // run while it is still in scope. Keep that order, so that the order row, items, options and
    // payments are read from the same set of tables.
    const QString mesas = Tabela_Venda(QStringLiteral("mesas"));
    const QString itens = Tabela_Venda(QStringLiteral("mesas_descricao"));
    std::unique_ptr<TRelatorioContaMesa> form;
    if (quarenta) form = std::make_unique<Tform_imprimir_MESA>();
    else form = std::make_unique<Tform_imprimir_MESA_32>();
    Relatorio &r = form->RLReport1;

    auto pedido = DM2->Nova_Consulta();
    pedido->SetSQL(QStringLiteral("select * from ") + mesas + QStringLiteral(" where cd_pedido = :chave"));
    pedido->ParamByName(QStringLiteral("chave"), chave);
    pedido->Open();
    // Without an order row no field is read: the table number prints as 000 and the status stays
    // empty, which leads to the pre-bill branch below. The caller finds out from the report having
    // no content.
    const bool existe = !pedido->Eof();
    const auto campo = [&](const char *nome) { return pedido->FieldByName(QString::fromLatin1(nome)); };

    r.elemento(QStringLiteral("lb_numero_pedido")).definirTexto(Linha_Numero_Mesa(v.Rotulo_Mesa, existe ? campo("MESA").AsInteger() : 0));
    Preencher_Bloco_Empresa(r, v.empresa, true);

    // The couvert is launched as an item with the code 999991. It is read apart because the bill
    // takes it out of the subtotal and out of the item list and shows it on its own line.
    const Currency couvert =
        somaDoPedido(QStringLiteral("select total from ") + itens + QStringLiteral(" where codigo = '999991' and cd_pedido = :chave"), chave);

    const QString status = existe ? campo("STATUS").AsString().trimmed() : QString();
    Currency parcialPago;
    if (status != QLatin1String("FECHADO")) {
        r.elemento(QStringLiteral("lb_data_hora")).definirTexto(Texto_Data_Hora(agora));
        // Sums without a group by return one row even when the order has no items, so there is no
        // Eof test before the fields are read.
        auto somas = DM2->Nova_Consulta();
        somas->SetSQL(QStringLiteral("select sum(total) as tot, sum(TX_SERVICO) as tx from ") + itens + QStringLiteral(" where cd_pedido = :chave"));
        somas->ParamByName(QStringLiteral("chave"), chave);
        somas->Open();
        const Currency tot = somas->FieldByName(QStringLiteral("TOT")).AsCurrency();
        const Currency tx = somas->FieldByName(QStringLiteral("TX")).AsCurrency();
        const Currency parcial =
            somaDoPedido(QStringLiteral("select sum(valor) as tot from PAGTO_PARCIAL where cd_pedido = :chave"), chave);
        // The service charge is added and the partial payments are taken off only in the total.
        // With items of 110.00 that include a couvert of 10.00, a charge of 11.00 and 50.00
        // already paid, the subtotal prints 100.00 and the total 110.00 + 11.00 - 50.00 = 71.00.
        valor(r, "lb_sub", tot - couvert);
        valor(r, "lb_taxa", tx);
        valor(r, "lb_desconto", Currency());
        valor(r, "lb_acrescimo", Currency());
        parcialPago = parcial;
        valor(r, "lb_troco", Currency());
        const QString total = (tot + tx - parcial).formatQ(2);
        r.elemento(QStringLiteral("lb_total")).definirTexto(total);
        r.elemento(QStringLiteral("lb_forma_pagamento")).definirTexto(QString());
        r.elemento(QStringLiteral("lb_forma_pagto")).definirTexto(QStringLiteral("* * * PRÉ-CONTA * * *"));
        if (Chaves_Pix_Preenchidas()) {
            // The amount as printed, read back: what the customer sees is what the QR asks.
            const std::optional<Currency> devido = Texto_Para_Moeda(total);
            if (devido)
                Imprimir_Qr_Pix_Das_Configuracoes(r, *devido, QStringLiteral("MESA") + n_pedido, v.Texto_Aux);
        }
    } else {
        // A closed bill carries the date and time stored with the order, so a reprint shows the
        // moment of the closing and `agora` is not used.
        const QDateTime quando(campo("DATA").AsDate(), campo("HORA").AsTime());
        r.elemento(QStringLiteral("lb_data_hora")).definirTexto(Texto_Data_Hora(quando));
        const Currency subtotal = campo("SUBTOTAL").AsCurrency(), taxa = campo("TAXA").AsCurrency();
        const Currency total = campo("TOTAL").AsCurrency();
        valor(r, "lb_taxa", taxa);
        valor(r, "lb_sub", subtotal - couvert);
        // The stored DESCONTO holds the partial payments together with the discount given at the
        // closing. The partial payments are among the table's payment rows, which add up to the
        // amount charged at the closing plus them: the bill shows them on their own line and
        // the discount (or surcharge) as what was given.
        const Currency pagos = somaDoPedido(QStringLiteral("select sum(valor) from ") + Tabela_Venda(QStringLiteral("mesas_recebimento")) +
                                                QStringLiteral(" where cd_pedido = :chave"),
                                            chave);
        // Example: subtotal 100.00, charge 10.00, 30.00 paid in part and 5.00 of discount leave a
        // stored total of 75.00 and payment rows of 105.00. The partial payments come out as
        // 105.00 - 75.00 = 30.00 and the adjustment as 100.00 + 10.00 - 30.00 - 75.00 = 5.00. With
        // a surcharge of 5.00 instead, the total is 85.00, the rows add up to 115.00 and the
        // adjustment is -5.00. The max keeps rows that add up to less than the total from giving a
        // negative payment.
        parcialPago = std::max(Currency(), pagos - total);
        const Currency ajuste = subtotal + taxa - parcialPago - total;
        valor(r, "lb_desconto", std::max(Currency(), ajuste));
        valor(r, "lb_acrescimo", std::max(Currency(), -ajuste));
        valor(r, "lb_troco", campo("TROCO").AsCurrency());
        valor(r, "lb_total", total);
        // This has to run before the QR test below: building the payment lines is what leaves the
        // Pix sum in Valor_Pix_Pagamentos.
        r.elemento(QStringLiteral("lb_forma_pagamento"))
            .definirTexto(BUSCAR_FPAGTO_MESA(QString::number(chave), v.Valor_Pix_Pagamentos));
        if (Chaves_Pix_Preenchidas() && v.Valor_Pix_Pagamentos > Currency())
            Imprimir_Qr_Pix_Das_Configuracoes(r, v.Valor_Pix_Pagamentos, QStringLiteral("MESA") + n_pedido, v.Texto_Aux);
    }

    form->Qy_Principal.SetSQL(QStringLiteral("select cd_pedido from ") + mesas + QStringLiteral(" where cd_pedido = :chave"));
    form->Qy_Principal.ParamByName(QStringLiteral("chave"), chave);
    form->Qy_Principal.Open();

    // Pizzas go to a query of their own, one row per launched line and without grouping, and
    // Query_Descricao leaves them out so that they do not print twice.
    form->Query_Pizza.SetSQL(QStringLiteral("select cd_desc, qtd, nome, total, obs from ") + itens +
                             QStringLiteral(" where codigo = 'PIZZA' and cd_pedido = :chave"));
    form->Query_Pizza.ParamByName(QStringLiteral("chave"), chave);
    form->Query_Pizza.Open();

    // Items are listed with their options and extras only when the order has option rows;
    // otherwise every line carries the key 0 and prints as name and note.
    auto opcoes = DM2->Nova_Consulta();
    opcoes->SetSQL(QStringLiteral("select sum(cd_desc) as tot from ") + Tabela_Venda(QStringLiteral("mesas_descricao_adicion")) +
                   QStringLiteral(" where codigo <> 'ADICIONAL' and cd_pedido = :chave"));
    opcoes->ParamByName(QStringLiteral("chave"), chave);
    opcoes->Open();
    // The sum serves as a test for option rows; its amount has no other use.
    const qint64 somaOpcoes = opcoes->Eof() ? 0 : opcoes->Fields(0).AsLargeInt();
    // The constant keeps the column name cd_desc, so whoever reads the query finds the same fields
    // in both cases.
    const QString colunaChave = somaOpcoes <= 0 ? QStringLiteral("0 as cd_desc") : QStringLiteral("cd_desc");
    form->Query_Descricao.SetSQL(QStringLiteral("select ") + colunaChave +
                                 QStringLiteral(", sum(qtd) as qtd, nome, sum(total) as total, obs from ") + itens +
                                 QStringLiteral(" where codigo <> '999991' and codigo <> 'PIZZA' and cd_pedido = :chave "
                                                "group by cd_desc, nome, obs"));
    form->Query_Descricao.ParamByName(QStringLiteral("chave"), chave);
    form->Query_Descricao.Open();

    const bool comCouvert = couvert > Currency();
    // Visibility is set in both directions, for the caption and the amount together, so that a
    // bill without couvert shows neither of them. The partial payment pair below follows the same
    // rule.
    r.elemento(QStringLiteral("lb_couvert")).definirVisivel(comCouvert);
    r.elemento(QStringLiteral("lb_couvert_valor")).definirVisivel(comCouvert).definirTexto(couvert.formatQ(2));
    const bool comParcial = parcialPago > Currency();
    r.elemento(QStringLiteral("RLLabel_pagto_parcial")).definirVisivel(comParcial);
    r.elemento(QStringLiteral("lb_pagto_parcial")).definirVisivel(comParcial).definirTexto(parcialPago.formatQ(2));

    form->tb_Parametros.Open();
    const QByteArray logo = form->tb_Parametros.IsEmpty() ? QByteArray() : form->tb_Parametros.valor(0, QStringLiteral("LOGO_40COL")).toByteArray();
    // The logo is applied before the message on purpose of order: a null return here leaves the
    // pending signature untouched, since it is the message step that consumes it.
    if (!Aplicar_Logo(r, logo)) return nullptr;

    const QString mensagem = form->tb_Parametros.IsEmpty() ? QString() : form->tb_Parametros.valor(0, QStringLiteral("MSG_MESA")).toString();
    r.elemento(QStringLiteral("lb_msg")).definirTexto(Mensagem_Com_Assinatura(mensagem, v.Assinatura_Nota_Pendente, !quarenta));

    // The 40-column paper grows by 7 mm per item row: 5 rows give 157 + 35 = 192 mm. With one row
    // or none, and on the 32-column form, the height set by the form stays.
    const int n = form->Query_Descricao.RecordCount();
    if (quarenta && n > 1) r.papel.altura_mm = 157 + 7 * n;
    return form;
}

ResultadoConta imprimir_pedido_MESA(const QString &n_pedido, const QString &, VariaveisConta &v, const QDateTime &agora) {
    return imprimir(n_pedido, true, v, agora);
}

ResultadoConta imprimir_pedido_MESA_32(const QString &n_pedido, const QString &, VariaveisConta &v, const QDateTime &agora) {
    return imprimir(n_pedido, false, v, agora);
}

// Each call returns the same object and refreshes only `empresa`. A company changed by hand in the
// set is lost at the next call, while the other values last until a print or a reset changes them.
VariaveisConta &Variaveis_Conta() {
    static VariaveisConta v;
    // The company record may have been saved since the last print.
    v.empresa = Empresa_Do_Programa();
    return v;
}

void Reiniciar_Variaveis_Conta() {
    VariaveisConta &v = Variaveis_Conta();
    v = VariaveisConta{};
}
