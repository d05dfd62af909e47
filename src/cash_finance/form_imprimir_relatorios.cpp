#include "cash_finance/form_imprimir_relatorios.h"

#include "printing/campos_calculados.h"
#include "printing/layout_a4.h"
#include "printing/papel_relatorio.h"

#include "printing/etapas_impressao.h"
#include "shell/banco/dm2.h"

namespace {

const FonteRelatorio kNormal = FonteRelatorio::px(13);
const FonteRelatorio kNegrito = FonteRelatorio::px(13, true);
const FonteRelatorio kTitulo = FonteRelatorio::px(16, true);

// Logo, trade name and address (each memo growing with its lines in a band of its own), then
// the report's title over a rule.
void cabecalho(Relatorio &r, double w, const QString &sufixo, const QString &titulo) {
    Banda &l = r.adicionarBanda(TipoBanda::Titulo, QStringLiteral("RLBand_logo") + sufixo, 64);
    l.imagem(QStringLiteral("img_logo") + sufixo, (w - 120) / 2, 2, 120, 60, false, true);
    Banda &f = r.adicionarBanda(TipoBanda::Titulo, QStringLiteral("RLBand_fantasia") + sufixo, 20, true);
    f.memo(QStringLiteral("memo_fantasia") + sufixo, 0, 2, w, 18, QString(), kNegrito, Alinhamento::Centro).cresce = true;
    Banda &e = r.adicionarBanda(TipoBanda::Titulo, QStringLiteral("RLBand_endereco") + sufixo, 18, true);
    e.memo(QStringLiteral("memo_endereco") + sufixo, 0, 2, w, 16, QString(), kNormal, Alinhamento::Centro).cresce = true;
    Banda &t = r.adicionarBanda(TipoBanda::Titulo, QStringLiteral("RLBand_titulo") + sufixo, 34);
    t.rotulo(QStringLiteral("lb_titulo") + sufixo, 0, 6, w, titulo, kTitulo, Alinhamento::Centro);
    t.regua(QStringLiteral("RLDraw_cabecalho") + sufixo, 0, 30, w);
}

Elemento &memoCrescente(Banda &b, const QString &nome, double y, double w, Alinhamento al = Alinhamento::Esquerda) {
    Elemento &e = b.memo(nome, 0, y, w, 16, QString(), kNormal, al);
    e.cresce = true;
    return e;
}

// Logo, the trade name (label or memo), the fixed title and the period line of a report list.
void cabecalhoLista(Relatorio &r, const QString &sufixo, const QString &fantasia, const QString &titulo,
                    const QString &periodo) {
    const double w = r.papel.larguraUtilPx();
    Banda &l = r.adicionarBanda(TipoBanda::Titulo, QStringLiteral("RLBand_logo") + sufixo, 64);
    l.imagem(QStringLiteral("img_logo") + sufixo, (w - 120) / 2, 2, 120, 60, false, true);
    Banda &f = r.adicionarBanda(TipoBanda::Titulo, QStringLiteral("RLBand_fantasia") + sufixo, 20, true);
    memoCrescente(f, fantasia, 2, w, Alinhamento::Centro).fonte = kNegrito;
    Banda &t = r.adicionarBanda(TipoBanda::Titulo, QStringLiteral("RLBand_titulo") + sufixo, 42);
    t.rotulo(QStringLiteral("lb_titulo") + sufixo, 0, 2, w, titulo, kNegrito, Alinhamento::Centro);
    t.rotulo(periodo, 0, 20, w, QString(), kNormal, Alinhamento::Centro);
    t.regua(QStringLiteral("RLDraw_titulo") + sufixo, 0, 40, w);
}

// A caption on the left and the row's value (or a summary label) on the right of one line.
void linhaValor(Banda &b, const QString &nome, const QString &legenda, const QString &campo, double y, double w,
                FormatoCampo formato = FormatoCampo::Moeda) {
    b.rotulo(QStringLiteral("RLLabel_") + nome, 0, y, w * 0.6, legenda, kNormal);
    if (campo.isEmpty()) b.rotulo(nome, w * 0.6, y, w * 0.4, QStringLiteral("0,00"), kNormal, Alinhamento::Direita);
    else b.campo(nome, campo, w * 0.6, y, w * 0.4, kNormal, Alinhamento::Direita, formato);
}

Banda &resumo(Relatorio &r, const QString &nome, const QStringList &rotulos, const QStringList &textos) {
    const double w = r.papel.larguraUtilPx();
    Banda &b = r.adicionarBanda(TipoBanda::Sumario, nome, 8 + 18.0 * rotulos.size());
    b.regua(nome + QStringLiteral("_regua"), 0, 2, w);
    for (int i = 0; i < rotulos.size(); ++i)
        b.rotulo(rotulos[i], 0, 6 + 18.0 * i, w, textos[i], kNegrito, Alinhamento::Direita);
    return b;
}

void colunas(Relatorio &r, const QString &sufixo, const std::vector<std::pair<QString, double>> &legendas) {
    const double w = r.papel.larguraUtilPx();
    Banda &c = r.adicionarBanda(TipoBanda::CabecalhoColuna, QStringLiteral("RLBand_colunas") + sufixo, 20);
    double x = 0;
    for (size_t i = 0; i < legendas.size(); ++i) {
        const double fim = i + 1 < legendas.size() ? legendas[i + 1].second : 1.0;
        c.rotulo(QStringLiteral("RLLabel_coluna") + sufixo + QString::number(i), x * w, 2, (fim - x) * w, legendas[i].first, kNegrito,
                 i == 0 ? Alinhamento::Esquerda : Alinhamento::Direita);
        x = fim;
    }
    c.regua(QStringLiteral("RLDraw_colunas") + sufixo, 0, 19, w);
}

} // namespace

Tform_imprimir_relatorios::Tform_imprimir_relatorios()
    : RLReport1(QStringLiteral("Movimento do Caixa"), Papel_Relatorio73(4)),
      RLReport4(QStringLiteral("Apuração de Caixa"), Papel_Relatorio73(6)),
      Rpt_Produtos_Vendidos(QStringLiteral("Produtos Vendidos"), Papel_Relatorio73()),
      RLReport2(QStringLiteral("Produtos Cancelados"), Papel_Relatorio73()),
      RLReport3(QStringLiteral("Comissão de Garçons"), Papel_Relatorio73()),
      RLReport5(QStringLiteral("Comissão de Garçom"), Papel_Relatorio73()),
      RLReport6(QStringLiteral("Comissão de Entregador"), Papel_Relatorio73()) {
    {
        Relatorio &r = RLReport1;
        const double w = r.papel.larguraUtilPx();
        cabecalho(r, w, QStringLiteral("_mov"), QStringLiteral("Relatório de Fechamento de Caixa"));
        Banda &id = r.adicionarBanda(TipoBanda::Titulo, QStringLiteral("RLBand_operador_mov"), 40);
        id.rotulo(QStringLiteral("lb_operador_mov"), 0, 2, w, QString(), kNegrito);
        id.rotulo(QStringLiteral("lb_periodo_mov"), 0, 20, w, QString(), kNegrito);
        Banda &f = r.adicionarBanda(TipoBanda::Sumario, QStringLiteral("RLBand_formas_mov"), 120);
        const char *rotulos[] = {"lb_dinheiro_mov", "lb_cartao_mov", "lb_aplicativos_mov", "lb_pix_mov", "lb_ifood_cartao_mov",
                                 "lb_cortesia_mov"};
        double y = 2;
        for (const char *n : rotulos) {
            f.rotulo(QString::fromLatin1(n), 0, y, w, QString(), kNegrito);
            y += 18;
        }
        f.regua(QStringLiteral("RLDraw_formas_mov"), 0, 114, w, EstiloRegua::Pontilhada, true);
        Banda &fm = r.adicionarBanda(TipoBanda::Sumario, QStringLiteral("RLBand_memo_formas"), 22, true);
        memoCrescente(fm, QStringLiteral("memo_formas"), 2, w);
        Banda &d = r.adicionarBanda(TipoBanda::Sumario, QStringLiteral("RLBand_despesas"), 44, true);
        d.rotulo(QStringLiteral("RLLabel_despesas"), 0, 2, w, QStringLiteral("* * DESPESAS * *"), kNegrito, Alinhamento::Centro);
        memoCrescente(d, QStringLiteral("memo_despesas"), 22, w);
        Banda &m = r.adicionarBanda(TipoBanda::Sumario, QStringLiteral("RLBand_modulos"), 22, true);
        memoCrescente(m, QStringLiteral("memo_modulos"), 2, w);
        Banda &t = r.adicionarBanda(TipoBanda::Sumario, QStringLiteral("RLBand_total_geral"), 24);
        t.rotulo(QStringLiteral("lb_total_geral"), 0, 2, w, QString(), FonteRelatorio::px(15, true));
        Banda &o = r.adicionarBanda(TipoBanda::Sumario, QStringLiteral("RLBand_operadores"), 44, true);
        o.rotulo(QStringLiteral("RLLabel_operadores"), 0, 2, w, QStringLiteral("Valores registrados por atendentes"), kNegrito,
                 Alinhamento::Centro);
        memoCrescente(o, QStringLiteral("memo_operadores"), 22, w);
        Banda &s = r.adicionarBanda(TipoBanda::Sumario, QStringLiteral("RLBand_saldo"), 40, true);
        double ys = 2;
        for (const char *n : {"memo_fundo", "memo_suprimento", "memo_vendas", "memo_total_despesas", "memo_sangria"}) {
            memoCrescente(s, QString::fromLatin1(n), ys, w);
            ys += 36;
        }
        s.altura = ys + 26;
        s.rotulo(QStringLiteral("lb_saldo"), 0, ys + 4, w, QString(), FonteRelatorio::px(15, true));
    }
    {
        Relatorio &r = RLReport4;
        const double w = r.papel.larguraUtilPx();
        cabecalho(r, w, QString(), QStringLiteral("APURAÇÃO DE CAIXA"));
        Banda &id = r.adicionarBanda(TipoBanda::Titulo, QStringLiteral("RLBand_operador"), 40);
        id.rotulo(QStringLiteral("lb_operador"), 0, 2, w, QString(), kNegrito);
        id.rotulo(QStringLiteral("lb_data_movimento"), 0, 20, w, QString(), kNegrito);
        Banda &op = r.adicionarBanda(TipoBanda::Sumario, QStringLiteral("RLBand_apurado"), 44, true);
        op.rotulo(QStringLiteral("RLLabel_apurado"), 0, 2, w, QStringLiteral("Apurado pelo operador:"), kNegrito);
        memoCrescente(op, QStringLiteral("memo_operador"), 22, w);
        Banda &si = r.adicionarBanda(TipoBanda::Sumario, QStringLiteral("RLBand_sistema"), 44, true);
        si.rotulo(QStringLiteral("RLLabel_sistema"), 0, 2, w, QStringLiteral("Registrado pelo sistema:"), kNegrito);
        memoCrescente(si, QStringLiteral("memo_sistema"), 22, w);
        Banda &di = r.adicionarBanda(TipoBanda::Sumario, QStringLiteral("RLBand_diferenca"), 30);
        di.regua(QStringLiteral("RLDraw_diferenca"), 0, 2, w);
        di.rotulo(QStringLiteral("lb_diferenca"), 0, 8, w, QString(), FonteRelatorio::px(15, true));
        Banda &ob = r.adicionarBanda(TipoBanda::Sumario, QStringLiteral("RLBand_obs"), 44, true);
        ob.rotulo(QStringLiteral("RLLabel_obs"), 0, 2, w, QStringLiteral("Obs.:"), kNegrito);
        memoCrescente(ob, QStringLiteral("memo_obs"), 22, w);
        Banda &as = r.adicionarBanda(TipoBanda::Sumario, QStringLiteral("RLBand_assinatura"), 60);
        as.regua(QStringLiteral("RLDraw_assinatura"), 20, 40, w - 40);
    }
    {
        Relatorio &r = Rpt_Produtos_Vendidos;
        const double w = r.papel.larguraUtilPx();
        Qy_Produtos_Vendidos.calcular = Calc_Quantidade_Vendida;
        Qy_Produtos_Vendidos.adicionarCalculado(QStringLiteral("auto_Estoque"),
                                                [](const LinhaDados &l) -> QVariant { return Calc_Estoque_Atual(l); });
        cabecalhoLista(r, QStringLiteral("_02"), QStringLiteral("lb_fantasia_02"), QStringLiteral("Relatório de Produtos Vendidos"),
                       QStringLiteral("lb_periodo_02"));
        colunas(r, QStringLiteral("_02"), {{QStringLiteral("Descrição"), 0}});
        Banda &d = r.adicionarBanda(TipoBanda::Detalhe, QStringLiteral("RLBand_detalhe_02"), 58, true);
        d.campoMemo(QStringLiteral("RLDBText_NOME_02"), QStringLiteral("NOME"), 0, 2, w, 16, kNegrito);
        d.campo(QStringLiteral("RLDBText_auto_Quantidade"), QStringLiteral("auto_Quantidade"), 0, 20, w, kNormal);
        d.campo(QStringLiteral("RLDBText_auto_Estoque"), QStringLiteral("auto_Estoque"), 0, 38, w, kNormal);
        d.regua(QStringLiteral("RLDraw_detalhe_02"), 0, 57, w, EstiloRegua::Pontilhada, true);
        resumo(r, QStringLiteral("RLBand_totais_02"),
               {QStringLiteral("lb_tot_venda"), QStringLiteral("lb_tot_custo"), QStringLiteral("lb_tot_lucro")},
               {QStringLiteral("Total Venda R$ 0,00"), QStringLiteral("Total Custo R$ 0,00"), QStringLiteral("Total Lucro R$ 0,00")});
        r.definirDadosPrincipais(&Qy_Produtos_Vendidos.dados);
    }
    {
        Relatorio &r = RLReport2;
        const double w = r.papel.larguraUtilPx();
        Qy_Itens_Excluidos.calcular = Calc_Item_Cancelado;
        cabecalhoLista(r, QStringLiteral("_03"), QStringLiteral("lb_fantasia_03"), QStringLiteral("Relatório de Produtos Cancelados"),
                       QStringLiteral("lb_periodo_03"));
        colunas(r, QStringLiteral("_03"), {{QStringLiteral("Descrição"), 0}});
        Banda &d = r.adicionarBanda(TipoBanda::Detalhe, QStringLiteral("RLBand_detalhe_03"), 58, true);
        d.campoMemo(QStringLiteral("RLDBText_auto_Nome"), QStringLiteral("auto_Nome"), 0, 2, w, 16, kNegrito);
        d.rotulo(QStringLiteral("RLLabel_garcom_03"), 0, 20, 60, QStringLiteral("Garçom:"), kNormal);
        d.campo(QStringLiteral("RLDBText_GARCOM_NOME"), QStringLiteral("GARCOM_NOME"), 60, 20, w - 60, kNormal);
        d.rotulo(QStringLiteral("RLLabel_motivo_03"), 0, 38, 60, QStringLiteral("Motivo"), kNormal);
        d.campoMemo(QStringLiteral("RLDBText_MOTIVO"), QStringLiteral("MOTIVO"), 60, 38, w - 60, 16, kNormal);
        d.regua(QStringLiteral("RLDraw_detalhe_03"), 0, 57, w, EstiloRegua::Pontilhada, true);
        r.definirDadosPrincipais(&Qy_Itens_Excluidos.dados);
    }
    {
        Relatorio &r = RLReport3;
        const double w = r.papel.larguraUtilPx();
        Qy_Comissao_Garcom.adicionarCalculado(QStringLiteral("autoComissao"),
                                              [](const LinhaDados &l) -> QVariant { return Calc_Comissao_Garcom(l).toSqlQ(); });
        cabecalhoLista(r, QStringLiteral("_04"), QStringLiteral("lb_fantasia_04"), QStringLiteral("Relatório de Comissão de Garçons"),
                       QStringLiteral("lb_periodo_04"));
        colunas(r, QStringLiteral("_04"), {{QStringLiteral("Garçom:"), 0}, {QStringLiteral("Total R$"), 0.45}, {QStringLiteral("Comi R$"), 0.75}});
        Banda &d = r.adicionarBanda(TipoBanda::Detalhe, QStringLiteral("RLBand_detalhe_04"), 20);
        d.campo(QStringLiteral("RLDBText_GARCOM"), QStringLiteral("GARCOM"), 0, 2, w * 0.45, kNormal);
        d.campo(QStringLiteral("RLDBText_TOTAL_04"), QStringLiteral("TOTAL"), w * 0.45, 2, w * 0.3, kNormal, Alinhamento::Direita,
                FormatoCampo::Moeda);
        d.campo(QStringLiteral("RLDBText_autoComissao"), QStringLiteral("autoComissao"), w * 0.75, 2, w * 0.25, kNormal,
                Alinhamento::Direita, FormatoCampo::Moeda);
        resumo(r, QStringLiteral("RLBand_totais_04"), {QStringLiteral("lb_total_comissao_garcom")},
               {QStringLiteral("Total Comissão R$ 0,00")});
        r.definirDadosPrincipais(&Qy_Comissao_Garcom.dados);
    }
    {
        Relatorio &r = RLReport5;
        const double w = r.papel.larguraUtilPx();
        cabecalhoLista(r, QStringLiteral("_05"), QStringLiteral("RLMemo2"), QStringLiteral("Comissão de Garçom - DETALHADA"),
                       QStringLiteral("RLLabel26"));
        colunas(r, QStringLiteral("_05"), {{QStringLiteral("Produto:"), 0}, {QStringLiteral("Quant."), 0.55}, {QStringLiteral("Total R$"), 0.72}});
        Banda &d = r.adicionarBanda(TipoBanda::Detalhe, QStringLiteral("RLBand_detalhe_05"), 20, true);
        d.campo(QStringLiteral("RLDBText_CODIGO_05"), QStringLiteral("CODIGO"), 0, 2, w * 0.17, kNormal);
        d.campoMemo(QStringLiteral("RLDBText_NOME_05"), QStringLiteral("NOME"), w * 0.19, 2, w * 0.36, 16, kNormal);
        d.campo(QStringLiteral("RLDBText_QTD"), QStringLiteral("QTD"), w * 0.55, 2, w * 0.17, kNormal, Alinhamento::Direita,
                FormatoCampo::NumeroSimples);
        d.campo(QStringLiteral("RLDBText_TOTAL_05"), QStringLiteral("TOTAL"), w * 0.72, 2, w * 0.28, kNormal, Alinhamento::Direita,
                FormatoCampo::Moeda);
        resumo(r, QStringLiteral("RLBand_totais_05"),
               {QStringLiteral("lb_comi_total"), QStringLiteral("lb_comi_comissao"), QStringLiteral("lb_comi_reais")},
               {QStringLiteral("Total R$ 0,00"), QStringLiteral("Comissão % 0"), QStringLiteral("Comissão R$ 0,00")});
        r.definirDadosPrincipais(&Qy_Comissao_Garcom_Detalhado.dados);
    }
    {
        Relatorio &r = RLReport6;
        const double w = r.papel.larguraUtilPx();
        Qy_Comissao_Entregador.adicionarCalculado(QStringLiteral("Valor_Comissao"),
                                                  [](const LinhaDados &l) -> QVariant { return Calc_Comissao_Entregador(l).toSqlQ(); });
        cabecalhoLista(r, QStringLiteral("_06"), QStringLiteral("RLMemo3"), QStringLiteral("Relatório de Comissão de Entregador"),
                       QStringLiteral("RLLabel40"));
        Banda &d = r.adicionarBanda(TipoBanda::Detalhe, QStringLiteral("RLBand_detalhe_06"), 76);
        d.campo(QStringLiteral("RLDBText_ENTREGADOR_NOME"), QStringLiteral("ENTREGADOR_NOME"), 0, 2, w, kNegrito);
        linhaValor(d, QStringLiteral("RLDBText_SUB"), QStringLiteral("Total Pedidos R$"), QStringLiteral("SUB"), 20, w);
        linhaValor(d, QStringLiteral("RLDBText_TAXA"), QStringLiteral("Total Taxa R$"), QStringLiteral("TAXA"), 38, w);
        // The caption carries the "R$", as on the two lines above: the amount is the number alone.
        linhaValor(d, QStringLiteral("RLDBText_Valor_Comissao"), QStringLiteral("Total Comissão R$"), QStringLiteral("Valor_Comissao"), 56, w);
        d.regua(QStringLiteral("RLDraw_detalhe_06"), 0, 75, w, EstiloRegua::Pontilhada, true);
        resumo(r, QStringLiteral("RLBand_totais_06"), {QStringLiteral("lb_total")}, {QStringLiteral("Total R$ 0,00")});
        r.definirDadosPrincipais(&Qy_Comissao_Entregador.dados);
    }
}

void Colocar_Logo_Caixa(Relatorio &r, const QString &slot) {
    auto q = DM2->Nova_Consulta();
    q->SetSQL(QStringLiteral("select LOGO_40COL from parametros"));
    q->Open();
    const LogoCarregado logo = Carregar_Logo(q->IsEmpty() ? QByteArray() : q->Fields(0).AsBytes());
    const bool mostrar = logo.ok && !logo.imagem.isNull();
    r.elemento(slot).definirImagem(mostrar ? logo.imagem : QImage()).definirVisivel(mostrar);
}
