#include "printing/recibo_pedido.h"

#include "shell/comum/catalogo_ini.h"
#include "printing/fonte_venda.h"
#include "printing/linhas_pagamento.h"
#include "printing/recibo_ifood.h"
#include "printing/saida_impressora.h"
#include "printing/visualizacao.h"
#include "shell/banco/dm2.h"
#include "shell/comum/funcoes.h"
#include "shell/comum/ini_file.h"
#include "shell/comum/pasta_programa.h"
#include "shell/registro/gravar_registro.h"

#include <optional>

namespace {

QString lerIni(const TChaveIni &chave) {
    TIniFile ini(Arquivo_Ini_Configuracoes());
    return Ler_Ini(ini, chave);
}

// Columns of the order row; iFood orders lack a few of the local order's columns, which then
// read as empty.
struct LinhaPedido {
    const TConsulta &q;
    bool tem(const char *c) const { return q.FieldExists(QString::fromLatin1(c)); }
    TCampo campo(const char *c) const { return q.FieldByName(QString::fromLatin1(c)); }
    QString texto(const char *c) const { return tem(c) ? campo(c).AsString().trimmed() : QString(); }
    Currency moeda(const char *c) const { return tem(c) ? campo(c).AsCurrency() : Currency(); }
    bool nulo(const char *c) const { return !tem(c) || campo(c).IsNull(); }
};

QString data(const QDate &d) { return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString(); }
QString hora(const QTime &h, const QString &formato = QStringLiteral("hh:mm:ss")) {
    return h.isValid() ? h.toString(formato) : QString();
}

void texto(Relatorio &r, const char *slot, const QString &t) { r.elemento(QString::fromLatin1(slot)).definirTexto(t); }

// The customer block: one line each, optional lines only when filled.
QString blocoCliente(const LinhaPedido &p, bool quarenta) {
    QStringList l;
    if (quarenta) {
        l << QStringLiteral("CLIENTE: ") + p.texto("CLIENTE");
    } else {
        const qint64 codigo = p.nulo("CD_CLIENTE") ? 0 : p.campo("CD_CLIENTE").AsLargeInt();
        l << QStringLiteral("Nome: CLIENTE: ") + QStringLiteral("%1").arg(codigo, 6, 10, QLatin1Char('0')) +
                 QStringLiteral(" - ") + p.texto("CLIENTE");
    }
    const QString cpf = p.texto("CPF_CNPJ");
    if (!cpf.isEmpty()) l << QStringLiteral("CPF/CNPJ: ") + cpf;
    // The address parts that are filled, joined: an empty part leaves no stray " - ".
    QStringList endereco;
    for (const QString &parte : {(p.texto("RUA") + QLatin1Char(' ') + p.texto("NUMERO")).trimmed(), p.texto("BAIRRO"),
                                 p.texto("COMPLEMENTO"), p.texto("PONTO_REFERENCIA"), p.texto("CIDADE")})
        if (!parte.isEmpty()) endereco << parte;
    l << QStringLiteral("End.: ") + endereco.join(QStringLiteral(" - "));
    const QString telefone = p.texto("TELEFONE");
    if (!telefone.isEmpty()) l << QStringLiteral("Telefone: ") + telefone;
    const QString recebedor = p.texto("RECEBEDOR");
    if (!recebedor.isEmpty()) l << QStringLiteral("Recebedor: ") + recebedor;
    const QString obs = p.texto("OBS");
    if (!obs.isEmpty()) l << QString() << QStringLiteral("--> Obs: ") + obs;
    return l.join(QLatin1Char('\r'));
}

// The store message and, after a sale closed as a pending-payment note, a signature line with
// an empty line above and below it.
QString mensagem(const QString &msg, bool &Assinatura_Nota_Pendente) {
    QString t = msg.trimmed();
    if (Assinatura_Nota_Pendente)
        t += QStringLiteral("\r\rAss. _______________________________\r");
    Assinatura_Nota_Pendente = false;
    return t;
}

ResultadoRecibo imprimir(const QString &ORDERID, const QString &Tabela, bool quarenta, VariaveisConta &v,
                         bool descricaoAtiva) {
    if (!Perguntar_Imprimir(v.Imprimir_Sem_Perguntar)) return ResultadoRecibo::Recusado;
    const QString impressora = Impressora_Da_Chave(kIni_porta_imp_delivery);
    if (Impressora_Desligada(impressora)) return ResultadoRecibo::SemImpressora;
    ReciboMontado m = Montar_Recibo_Pedido(ORDERID, Tabela, quarenta, v, descricaoAtiva);
    if (m.resultado != ResultadoRecibo::Enviado) return m.resultado;
    const Relatorio &r = m.form->RLReport1;
    if (!r.temConteudo()) return ResultadoRecibo::NadaAImprimir;
    const DestinoImpressao destino = Destino_Impressao();
    if (destino.imprimir) {
        const bool duasVias = lerIni(kIni_2VIAS_DELIVERY) == QLatin1String("1");
        const ResultadoImpressao primeira = Imprimir_Relatorio(r, impressora);
        // A printer that is not there was already reported once.
        if (duasVias && primeira == ResultadoImpressao::Impresso) Imprimir_Relatorio(r, impressora);
    }
    if (destino.visualizar) Visualizar_Relatorio(r, impressora);
    return ResultadoRecibo::Enviado;
}

} // namespace

QString Linha_Numero_Entrega(qint64 numero) {
    return QStringLiteral("Nº ENTREGA: ") + QStringLiteral("%1").arg(numero, 3, 10, QLatin1Char('0'));
}

QString Tipo_Entrega(const QString &tipo_pedido, const QString &agendado_ou_imediato, const QString &agendamento,
                     const QString &mesa) {
    const QString tipo = tipo_pedido.trimmed();
    const QString quando = agendado_ou_imediato.trimmed();
    QString t;
    if (tipo == QLatin1String("DELIVERY") && quando == QLatin1String("IMMEDIATE"))
        t = QStringLiteral("MOTOBOY / DELIVERY");
    else if (tipo == QLatin1String("DELIVERY") && quando == QLatin1String("SCHEDULED"))
        t = QStringLiteral("DELIVERY AGENDADO ") + agendamento;
    else if (tipo == QLatin1String("INDOOR"))
        t = QStringLiteral("CONSUMO INTERNO ") + mesa.trimmed();
    else if (tipo == QLatin1String("TAKEOUT") && quando == QLatin1String("IMMEDIATE"))
        t = QStringLiteral("RETIRAR IMEDIATO");
    else if (tipo == QLatin1String("TAKEOUT") && quando == QLatin1String("SCHEDULED"))
        t = QStringLiteral("RETIRAR AGENDADO ") + agendamento;
    return QLatin1Char('*') + t + QLatin1Char('*');
}

namespace {

ReciboMontado montarRecibo(const QString &ORDERID, const QString &Tabela, bool quarenta, VariaveisConta &v,
                           bool descricaoAtiva) {
    ReciboMontado m;
    const bool local = Tabela.trimmed() == QLatin1String("0");
    // Local orders are keyed by a number; iFood ids are the marketplace's text, bound as they are.
    QVariant chave;
    if (local) {
        bool ok = false;
        const qint64 n = ORDERID.trimmed().toLongLong(&ok);
        if (!ok) return m;
        chave = n;
    } else {
        chave = ORDERID;
    }
    const QString colunaChave = local ? QStringLiteral("cd_entrega") : QStringLiteral("orderid");
    // An order of an earlier business day is read from the history tables.
    const TLeituraHistorico historico(local && Venda_Arquivada(QStringLiteral("pedidos"), colunaChave, chave));
    const QString tabela = local ? Tabela_Venda(QStringLiteral("pedidos")) : QStringLiteral("ifood_pedidos");
    const QString onde = QStringLiteral(" where ") + colunaChave + QStringLiteral(" = :chave");

    auto q = DM2->Nova_Consulta();
    q->SetSQL(QStringLiteral("select * from ") + tabela + onde);
    q->ParamByName(QStringLiteral("chave"), chave);
    q->Open();
    if (q->Eof()) return m;
    const LinhaPedido p{*q};

    if (quarenta) m.form = std::make_unique<Tform_imprimir_pedido>();
    else m.form = std::make_unique<Tform_imprimir_pedido_32>();
    Tform_imprimir_pedido &f = *m.form;
    f.impressaoConfirmacaoIfood = descricaoAtiva;
    Relatorio &r = f.RLReport1;

    const QString numeroEntrega = Linha_Numero_Entrega(p.nulo("NUMERO_ENTREGA") ? 0 : p.campo("NUMERO_ENTREGA").AsLargeInt());
    texto(r, "lb_numero_entrega", numeroEntrega);
    const QString numeroPedido = p.texto("NUMERO_PEDIDO");
    texto(r, "lb_numero_pedido", numeroPedido.isEmpty() ? QString() : QStringLiteral("PEDIDO #") + numeroPedido);

    const QString agendamento = data(p.tem("AGENDAMENTO_DATA") ? p.campo("AGENDAMENTO_DATA").AsDate() : QDate()) +
                                QLatin1Char(' ') +
                                hora(p.tem("AGENDAMENTO_HORAFIM") ? p.campo("AGENDAMENTO_HORAFIM").AsTime() : QTime(),
                                     QStringLiteral("hh:mm"));
    texto(r, "lb_tipo_entrega",
          Tipo_Entrega(p.texto("TIPO_PEDIDO"), p.texto("AGENDADO_OU_IMEDIATO"), agendamento, p.texto("MESA")));

    Preencher_Bloco_Empresa(r, v.empresa, false);

    const QString dia = data(p.campo("DATA").AsDate());
    const QString horario = hora(p.campo("HORA").AsTime());
    if (quarenta) {
        texto(r, "lb_data_hora", dia + QStringLiteral(" - ") + horario + QStringLiteral(" - ") + numeroEntrega);
        texto(r, "lb_data_deli", QStringLiteral("Data: ") + dia + QStringLiteral(" Hora: ") + horario);
    } else {
        texto(r, "lb_data_hora", QStringLiteral("Data: ") + dia + QStringLiteral(" Hora: ") + horario);
    }

    const std::optional<Currency> valorBeneficio =
        p.nulo("BENEFITS_VALUE") ? std::nullopt : std::optional<Currency>(p.moeda("BENEFITS_VALUE"));
    const BeneficioIfood beneficio =
        Beneficio_Ifood(valorBeneficio, p.texto("BENEFITS_SPONSOR_NAME1"), p.moeda("BENEFITS_SPONSOR_NAME1_VALUE"),
                        p.texto("BENEFITS_SPONSOR_NAME2"), p.moeda("BENEFITS_SPONSOR_NAME2_VALUE"));

    const Currency subtotal = p.moeda("SUBTOTAL");
    const Currency taxaEntrega = p.moeda("TX_ENTREGA");
    const Currency desconto = p.moeda("DESCONTO") + beneficio.valor;
    const Currency acrescimo = p.moeda("TX_ADICIONAIS");
    const Currency total = subtotal + taxaEntrega + acrescimo - desconto;
    const Currency trocoPara = p.moeda("TROCO_PARA");
    texto(r, "lb_sub", subtotal.formatQ(2));
    texto(r, "lb_tx_entrega", taxaEntrega.formatQ(2));
    texto(r, "lb_desconto", desconto.formatQ(2));
    texto(r, "lb_acrescimo", acrescimo.formatQ(2));
    if (quarenta) texto(r, "lb_taxa_deli", QStringLiteral("Entrega R$ ") + taxaEntrega.formatQ(2));
    const QString totalImpresso = total.formatQ(2);
    texto(r, "lb_total", totalImpresso);
    texto(r, "lb_troco", (trocoPara > Currency() ? trocoPara - total : Currency()).formatQ(2));

    texto(r, "RLLabel5", quarenta ? kCabecalhoRecibo40 : kCabecalhoRecibo32);

    QString pagamento;
    if (local)
        pagamento = BUSCAR_FPAGTO(p.texto("CD_ENTREGA"), v.Valor_Pix_Pagamentos);
    else
        pagamento = Pagamento_Ifood(p.texto("PAGTO_METODO"), p.texto("PAGTO_BANDEIRA"), p.texto("PAGTO_TIPO"), trocoPara,
                                    totalImpresso);
    if (!beneficio.cupom.isEmpty()) pagamento += QStringLiteral("\r\r") + beneficio.cupom;
    texto(r, "lb_forma_pagamento", pagamento);

    if (Chaves_Pix_Preenchidas()) {
        // The amount as printed, read back: what the customer sees is what the QR asks for.
        const std::optional<Currency> devido = Texto_Para_Moeda(totalImpresso);
        if (devido) Imprimir_Qr_Pix_Das_Configuracoes(r, *devido, SomenteNumeros(numeroEntrega), v.Texto_Aux);
    }

    texto(r, "lb_cliente", blocoCliente(p, quarenta));

    f.tb_Parametros.Open();
    const bool semParametros = f.tb_Parametros.IsEmpty();
    const QByteArray logo = semParametros ? QByteArray() : f.tb_Parametros.valor(0, QStringLiteral("LOGO_40COL")).toByteArray();
    if (!Aplicar_Logo(r, logo)) {
        m.form.reset();
        m.resultado = ResultadoRecibo::LogoInvalido;
        return m;
    }
    f.RLReport_App.elemento(QStringLiteral("img_logo2")).definirImagem(r.elemento(QStringLiteral("img_logo")).imagem);

    const QString msg = semParametros ? QString() : f.tb_Parametros.valor(0, QStringLiteral("MSG_40COL")).toString();
    texto(r, "lb_msg", mensagem(msg, v.Assinatura_Nota_Pendente));

    const auto abrir = [&](ConsultaRelatorio &c, const QString &sql) {
        c.SetSQL(sql);
        c.ParamByName(QStringLiteral("chave"), chave);
        c.Open();
    };
    abrir(f.Qy_Principal, QStringLiteral("select orderid from ") + tabela + onde);
    const QString itens = local ? Tabela_Venda(QStringLiteral("pedidos_descricao")) : QStringLiteral("ifood_pedidos_descricao");
    const TDetalhesPedidoLidos detalhes(*DM2, QStringLiteral("select cd_desc from ") + itens + onde, chave);
    abrir(f.Query_Pizza, QStringLiteral("select cd_desc, quantidade, nome, total, complemento from ") + itens +
                             QStringLiteral(" where codigo = 'PIZZA' and ") + colunaChave +
                             QStringLiteral(" = :chave order by item"));
    const bool agrupar =
        local && lerIni(kIni_agrupar_itens_comanda_eletronicao) == QLatin1String("1");
    if (agrupar) {
        abrir(f.Query_Descricao_Agrupado,
              QStringLiteral("select codigo, sum(quantidade) as qtd, nome, sum(total) as total, complemento from ") + itens +
                  QStringLiteral(" where codigo <> 'PIZZA' and cd_entrega = :chave group by codigo, nome, complemento"));
        f.DS_Descricao(f.Query_Descricao_Agrupado);
    } else {
        abrir(f.Query_Descricao, QStringLiteral("select cd_desc, codigo, sum(quantidade) as qtd, nome, sum(total) as total, "
                                                "complemento from ") +
                                     itens + QStringLiteral(" where codigo <> 'PIZZA' and ") + colunaChave +
                                     QStringLiteral(" = :chave group by cd_desc, codigo, nome, complemento"));
    }
    m.resultado = ResultadoRecibo::Enviado;
    return m;
}

} // namespace

ReciboMontado Montar_Recibo_Pedido(const QString &ORDERID, const QString &Tabela, bool quarenta, VariaveisConta &v,
                                   bool descricaoAtiva) {
    // Every lookup of the receipt (the order, its lines, each line's options and extras) reads
    // one snapshot in one transaction: the receipt is consistent with itself, and a long order
    // does not pay a commit per line.
    TUnidadeTrabalho leitura;
    ReciboMontado m = montarRecibo(ORDERID, Tabela, quarenta, v, descricaoAtiva);
    leitura.Confirmar();
    return m;
}

ResultadoRecibo Impressao_Pedido(const QString &ORDERID, const QString &Tabela, VariaveisConta &v,
                                 bool Imprimir_Descricao_Ativo) {
    return imprimir(ORDERID, Tabela, true, v, Imprimir_Descricao_Ativo);
}

ResultadoRecibo Impressao_Pedido_32(const QString &ORDERID, const QString &Tabela, VariaveisConta &v,
                                    bool Imprimir_Descricao_Ativo) {
    return imprimir(ORDERID, Tabela, false, v, Imprimir_Descricao_Ativo);
}
