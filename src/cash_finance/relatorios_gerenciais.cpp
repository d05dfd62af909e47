#include "cash_finance/relatorios_gerenciais.h"

#include "cash_finance/chave_estreita.h"
#include "cash_finance/form_imprimir_relatorios.h"
#include "cash_finance/form_rdp_produtos_vendidos.h"
#include "cash_finance/form_rdp_relatorios_financeiro.h"
#include "cash_finance/movimento_caixa.h"
#include "printing/campos_calculados.h"
#include "printing/etapas_impressao.h"
#include "printing/form_rdp_relatorios.h"
#include "printing/form_rpt_delivery.h"
#include "printing/visualizacao.h"
#include "shell/banco/dm2.h"
#include "shell/banco/erro_banco.h"
#include "shell/banco/resumo_vendidos.h"
#include "shell/comum/canais_dialogos.h"
#include "shell/comum/catalogo_ini.h"
#include "shell/comum/funcoes.h"
#include "shell/comum/variaveis_globais.h"
#include "shell/registro/gravar_registro.h"

#include <functional>

namespace {

const QString kCancelado = QStringLiteral("3 - CANCELADO");

// The waiter names (in bytes) the commission report groups by without carrying the column's full
// width.
constexpr int kBytesNomeGarcom = 60;
constexpr int kBytesNomeGarcomCurto = 20;
// The same for the products of a waiter's detailed report.
constexpr int kBytesNomeProduto = 160;
constexpr int kBytesCodigoProduto = 60;
constexpr int kBytesNomeCurto = 48;
constexpr int kBytesCodigoCurto = 20;

QString hoje() { return QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")); }
QString moeda(Currency c) { return c.formatQ(2); }

Currency moedaDe(const QVariant &v) {
    if (v.isNull()) return {};
    const QString t = v.toString().trimmed();
    if (t.isEmpty()) return {};
    return Currency::parseSql(t.toStdString()).value_or(Currency());
}

// The sum of a column over the rows a report shows.
Currency somar(const ConsultaRelatorio &q, const QString &coluna) {
    Currency s;
    for (int i = 0; i < q.RecordCount(); ++i) s += moedaDe(q.valor(i, coluna));
    return s;
}

void periodo(ConsultaRelatorio &q, const TPeriodoRelatorio &p) {
    q.ParamByName(QStringLiteral("ini"), p.inicio);
    q.ParamByName(QStringLiteral("fim"), p.fim);
}

std::unique_ptr<TConsulta> consulta(const QString &sql, const TPeriodoRelatorio *p = nullptr) {
    auto q = DM2->Nova_Consulta();
    q->SetSQL(sql);
    if (p) {
        q->ParamByName(QStringLiteral("ini"), p->inicio);
        q->ParamByName(QStringLiteral("fim"), p->fim);
    }
    return q;
}

// "<start> a <end>" and its longer forms.
QString entre(const TPeriodoRelatorio &p, const QString &liga = QStringLiteral(" a ")) { return p.texto_inicio + liga + p.texto_fim; }
QString periodoEmitido(const TPeriodoRelatorio &p) {
    return QStringLiteral("PERÍODO: ") + entre(p, QStringLiteral(" A ")) + QStringLiteral("  -  Emitido em: ") + hoje();
}

// The stored logo into its slot; a logo that cannot be read leaves the report without it.
void logo(Relatorio &r, const QString &slot) {
    auto q = consulta(QStringLiteral("select first 1 LOGO_40COL from parametros"));
    q->Open();
    const LogoCarregado l = Carregar_Logo(q->IsEmpty() ? QByteArray() : q->Fields(0).AsBytes());
    const bool mostrar = l.ok && !l.imagem.isNull();
    r.elemento(slot).definirImagem(mostrar ? l.imagem : QImage()).definirVisivel(mostrar);
}

// The A4 frame: the five-line company memo and the logo of the layout's suffix.
void quadroA4(Relatorio &r, const QString &sufixo) {
    const TVarEmpresa &e = Variaveis().empresa;
    r.elemento(QStringLiteral("memo_dados_empresa") + sufixo)
        .definirLinhas({e.var_empresa_razao, e.var_empresa_fantasia, e.var_empresa_endereco,
                        QStringLiteral("CNPJ: ") + e.var_empresa_CNPJ, e.var_empresa_telefone});
    logo(r, QStringLiteral("img_logo") + sufixo);
}

// The 40-column and delivery frame: the trade name and the logo.
void quadroFantasia(Relatorio &r, const QString &slotFantasia, const QString &slotLogo) {
    r.elemento(slotFantasia).definirTexto(Variaveis().empresa.var_empresa_fantasia);
    logo(r, slotLogo);
}

bool mostrar(Relatorio &r) {
    r.imprimirSemLinhas = true;
    return Visualizar_Relatorio(r);
}

// Columns each generator reads from a live table and its twin.
const QString kColsVendidos = QStringLiteral("codigo, nome, est_atual, total, quantidade, custo_total, operador, data");
// What the delivery list shows of each order, its texts without the columns' padding: a year's
// orders carried their blanks (13 columns of 250 letters) from the engine to the list.
const QString kColsPedidosLista = QStringLiteral(
    "trim(trailing from STATUS) as STATUS, trim(trailing from CLIENTE) as CLIENTE, trim(trailing from RUA) as RUA, "
    "trim(trailing from NUMERO) as NUMERO, trim(trailing from COMPLEMENTO) as COMPLEMENTO, trim(trailing from CIDADE) as CIDADE, "
    "trim(trailing from TELEFONE) as TELEFONE, SUBTOTAL, TX_ENTREGA, TX_ADICIONAIS, NUMERO_ENTREGA, DATA, "
    "trim(trailing from ENTREGADOR_NOME) as ENTREGADOR_NOME");
// What the delivery totals and the couriers' commission add up and filter by.
const QString kColsPedidosTotais = QStringLiteral("STATUS, SUBTOTAL, TX_ENTREGA, DATA, ENTREGADOR_NOME");
const QString kColsPdv = QStringLiteral("CD_PEDIDO, NFCE, CANCELADO, DATA, VENDEDOR, CLIENTE, TOTAL, SUB_TOTAL");

} // namespace

// ---- period and shared rules

TPeriodoRelatorio Periodo_De(const QDate &inicio, const QDate &fim, const QString &parametro) {
    TPeriodoRelatorio p;
    p.inicio = inicio;
    p.fim = fim;
    p.texto_inicio = inicio.toString(QStringLiteral("dd/MM/yyyy"));
    p.texto_fim = fim.toString(QStringLiteral("dd/MM/yyyy"));
    p.parametro = parametro;
    return p;
}

std::optional<TPeriodoRelatorio> Periodo_Dos_Parametros() {
    const std::optional<QDate> ini = Texto_Para_Data(Canais().Relatorio_Data_Inicial);
    const std::optional<QDate> fim = Texto_Para_Data(Canais().Relatorio_Data_Final);
    if (!ini || !fim || !ini->isValid() || !fim->isValid()) return std::nullopt;
    TPeriodoRelatorio p = Periodo_De(*ini, *fim, Canais().Relatorio_Parametro1);
    return p;
}

QString Origem_Periodo(const QString &ativa, const QString &historico, const QString &colunas, const QString &alias) {
    return QStringLiteral("(select %1 from %2 union all select %1 from %3) %4").arg(colunas, ativa, historico, alias);
}

bool &Somente_Fiscal() {
    static bool valor = false;
    return valor;
}

bool Produtos_Vendidos_Em_40_Colunas() {
    return Ler_Ini(Ini_Configuracoes(), kIni_OUTROS_RELATORIOS_80MM) == QLatin1String("1");
}

QStringList Operadores_Relatorio() {
    QStringList l{QStringLiteral("TODOS")};
    auto q = consulta(QStringLiteral("select nome from USUARIOS"));
    q->Open();
    for (; !q->Eof(); q->Next()) l << q->Fields(0).AsString().trimmed();
    return l;
}

QStringList Funcionarios_Relatorio(const QString &funcao) {
    QStringList l;
    auto q = consulta(QStringLiteral("select reduzido from funcionarios where funcao=:f order by reduzido"));
    q->ParamByName(QStringLiteral("f"), funcao);
    q->Open();
    for (; !q->Eof(); q->Next()) l << q->Fields(0).AsString().trimmed();
    return l;
}

QString Percentual_Simples(Currency p) {
    QString t = p.formatQ(4).remove(QLatin1Char('.'));
    if (t.contains(QLatin1Char(','))) {
        while (t.endsWith(QLatin1Char('0'))) t.chop(1);
        if (t.endsWith(QLatin1Char(','))) t.chop(1);
    }
    return t;
}

// ---- sales and products

void Abrir_Produtos_Vendidos(ConsultaRelatorio &q, const TPeriodoRelatorio &p, const QString &operador) {
    const bool filtrar = !operador.isEmpty();
    // The archived items through their running sums (shell/banco/resumo_vendidos.h): the whole
    // months of the period by their month's rows, the days at its ends by their day's; a stock
    // value whose rows were all deleted since has no rows left and is not a stock of the period.
    // The open day's items are grouped from the live table. Both meet on the product, whose
    // texts each side carries once.
    const QString resumo = QStringLiteral(
        "select r.chave, r.est_atual, sum(r.linhas) as linhas, sum(r.n_quantidade) as n_quantidade, sum(r.n_total) as n_total, "
        "sum(r.n_custo) as n_custo, sum(r.quantidade) as quantidade, sum(r.total) as total, sum(r.custo_total) as custo_total from ("
        "select chave, est_atual, linhas, n_quantidade, n_total, n_custo, quantidade, total, custo_total from PRODUTOS_VENDIDOS_RESUMO "
        "where nivel = 'M' and data between :mi and :mf union all "
        "select chave, est_atual, linhas, n_quantidade, n_total, n_custo, quantidade, total, custo_total from PRODUTOS_VENDIDOS_RESUMO "
        "where nivel = 'D' and data between :d1i and :d1f union all "
        "select chave, est_atual, linhas, n_quantidade, n_total, n_custo, quantidade, total, custo_total from PRODUTOS_VENDIDOS_RESUMO "
        "where nivel = 'D' and data between :d2i and :d2f) r group by r.chave, r.est_atual");
    const QString historia = QStringLiteral(
        "select k.codigo, k.nome, h.est_atual, h.tot_venda, h.tot_quant, h.tot_custo from ("
        "select s.chave, min(s.est_atual) as est_atual, iif(sum(s.n_total) > 0, sum(s.total), null) as tot_venda, "
        "iif(sum(s.n_quantidade) > 0, sum(s.quantidade), null) as tot_quant, iif(sum(s.n_custo) > 0, sum(s.custo_total), null) as tot_custo "
        "from (%1) s where s.linhas > 0 group by s.chave) h inner join PRODUTOS_VENDIDOS_CHAVES k on (k.chave = h.chave)%2")
                                 .arg(resumo, filtrar ? QStringLiteral(" where upper(k.operador) = :op") : QString());
    const QString ativa = QStringLiteral(
        "select codigo, nome, min(est_atual) as est_atual, sum(total) as tot_venda, sum(quantidade) as tot_quant, "
        "sum(custo_total) as tot_custo from produtos_vendidos where data between :ini and :fim%1 group by codigo, nome")
                              .arg(filtrar ? QStringLiteral(" and upper(operador) = :op") : QString());
    q.SetSQL(QStringLiteral("select t.codigo, t.nome, min(t.est_atual) as est_atual, sum(t.tot_venda) as tot_venda, "
                            "sum(t.tot_quant) as tot_quant, sum(t.tot_custo) as tot_custo from (%1 union all %2) t group by t.codigo, t.nome")
                 .arg(ativa, historia));
    periodo(q, p);
    const TPartesPeriodo partes = Partes_Do_Periodo(p.inicio, p.fim);
    q.ParamByName(QStringLiteral("mi"), partes.mes_inicio);
    q.ParamByName(QStringLiteral("mf"), partes.mes_fim);
    q.ParamByName(QStringLiteral("d1i"), partes.dias1_inicio);
    q.ParamByName(QStringLiteral("d1f"), partes.dias1_fim);
    q.ParamByName(QStringLiteral("d2i"), partes.dias2_inicio);
    q.ParamByName(QStringLiteral("d2f"), partes.dias2_fim);
    if (filtrar) q.ParamByName(QStringLiteral("op"), operador);
    q.Open();
}

bool Relatorio_Produtos_Vendidos(const TPeriodoRelatorio &p) {
    QString operador = p.parametro.trimmed();
    if (operador.isEmpty()) operador = QStringLiteral("TODOS");
    Tform_rdp_produtos_vendidos f;
    f.RLReport1.elemento(QStringLiteral("lb_periodo"))
        .definirTexto(periodoEmitido(p) + QStringLiteral("  -  Operador: ") + operador);
    Abrir_Produtos_Vendidos(f.Qy_Produtos_Vendidos, p, operador == QLatin1String("TODOS") ? QString() : Maiusculas(operador));
    f.RLReport1.elemento(QStringLiteral("lb_tot_venda")).definirTexto(moeda(somar(f.Qy_Produtos_Vendidos, QStringLiteral("TOT_VENDA"))));
    f.RLReport1.elemento(QStringLiteral("lb_tot_custo")).definirTexto(moeda(somar(f.Qy_Produtos_Vendidos, QStringLiteral("TOT_CUSTO"))));
    Currency lucro;
    for (int i = 0; i < f.Qy_Produtos_Vendidos.RecordCount(); ++i)
        lucro += moedaDe(f.Qy_Produtos_Vendidos.valor(i, QStringLiteral("Lucro")));
    f.RLReport1.elemento(QStringLiteral("lb_tot_lucro")).definirTexto(moeda(lucro));
    quadroA4(f.RLReport1, QStringLiteral("_01"));
    return mostrar(f.RLReport1);
}

bool Produtos_Vendidos_40(const TPeriodoRelatorio &p) {
    Tform_imprimir_relatorios f;
    Relatorio &r = f.Rpt_Produtos_Vendidos;
    quadroFantasia(r, QStringLiteral("lb_fantasia_02"), QStringLiteral("img_logo_02"));
    r.elemento(QStringLiteral("lb_periodo_02")).definirTexto(QStringLiteral("PERÍODO: ") + entre(p));
    Abrir_Produtos_Vendidos(f.Qy_Produtos_Vendidos, p);
    const Currency venda = somar(f.Qy_Produtos_Vendidos, QStringLiteral("TOT_VENDA"));
    const Currency custo = somar(f.Qy_Produtos_Vendidos, QStringLiteral("TOT_CUSTO"));
    r.elemento(QStringLiteral("lb_tot_venda")).definirTexto(QStringLiteral("Total Venda R$ ") + moeda(venda));
    r.elemento(QStringLiteral("lb_tot_custo")).definirTexto(QStringLiteral("Total Custo R$ ") + moeda(custo));
    r.elemento(QStringLiteral("lb_tot_lucro")).definirTexto(QStringLiteral("Total Lucro R$ ") + moeda(venda - custo));
    return mostrar(r);
}

bool Produtos_Cancelados_Mesa_40(const TPeriodoRelatorio &p) {
    Tform_imprimir_relatorios f;
    Relatorio &r = f.RLReport2;
    quadroFantasia(r, QStringLiteral("lb_fantasia_03"), QStringLiteral("img_logo_03"));
    r.elemento(QStringLiteral("lb_periodo_03")).definirTexto(QStringLiteral("PERÍODO: ") + entre(p));
    f.Qy_Itens_Excluidos.SetSQL(QStringLiteral("select * from ITENS_EXCLUIDOS where DATA_MOVIMENTO between :ini and :fim"));
    periodo(f.Qy_Itens_Excluidos, p);
    f.Qy_Itens_Excluidos.Open();
    return mostrar(r);
}

bool Relatorio_Pizzas_Vendidas_Tamanho(const TPeriodoRelatorio &p) {
    Tform_rpt_delivery f;
    Relatorio &r = f.RLReport2;
    r.elemento(QStringLiteral("lb_Titulo_02")).definirTexto(QStringLiteral("Pizzas Vendidas (Tamanhos)"));
    r.elemento(QStringLiteral("lb_data_02")).definirTexto(entre(p));
    quadroFantasia(r, QStringLiteral("lb_fantasia_02"), QStringLiteral("img_logo_02"));
    // One row per size and day, whatever front sold the pizza: a counter pizza's name carries its
    // note and flavours on lines of their own after the size ("PIZZA MEDIA", CR, "CALABRESA" ...),
    // the table's and the delivery's is the size alone. The size is the name's first line.
    const auto primeiraLinha = [](const QString &texto) {
        QString t = texto;
        for (const char *quebra : {"13", "10"})
            t = QStringLiteral("substring(%1 from 1 for position(ascii_char(%2) in %1 || ascii_char(%2)) - 1)")
                    .arg(t, QLatin1String(quebra));
        return QStringLiteral("trim(%1)").arg(t);
    };
    f.qy_Pizza_Tamanho.SetSQL(
        QStringLiteral("select sum(p.quantidade) as quantidade, p.tamanho as nome, p.data, sum(p.total) as total from "
                       "(select t.quantidade, t.data, t.total, %2 as tamanho from %1 where t.codigo='PIZZA' and t.data between "
                       ":ini and :fim) p group by p.tamanho, p.data")
            .arg(Origem_Periodo(QStringLiteral("produtos_vendidos"), QStringLiteral("produtos_vendidos_mov"), kColsVendidos),
                 primeiraLinha(QStringLiteral("t.nome"))));
    periodo(f.qy_Pizza_Tamanho, p);
    f.qy_Pizza_Tamanho.Open();
    r.elemento(QStringLiteral("lb_total_geral_02")).definirTexto(moeda(somar(f.qy_Pizza_Tamanho, QStringLiteral("TOTAL"))));
    return mostrar(r);
}

bool Relatorio_Produtos() {
    Tform_rdp_relatorios f;
    f.Qy_Produtos.Open();
    quadroA4(f.RLReport4, QStringLiteral("_04"));
    return mostrar(f.RLReport4);
}

bool Relatorio_Clientes() {
    Tform_rdp_relatorios f;
    // The name and the address line's pieces from the customers' narrow copy, kept by the
    // database at every change of a customer (shell/banco/esquema_upgrade.cpp): the register's
    // own rows carry about thirty texts of 1,000 bytes each, and reading them for 50,000
    // customers took seconds; the pieces come in one text, as each column fetched costs more
    // than what it brings. Customers come in the order they were registered in.
    f.Qy_Clientes.SetSQL(QStringLiteral("select NOME, ENDERECO_PARTES from CLIENTES_LISTA order by ORDEM"));
    f.Qy_Clientes.calcular = Calc_Endereco_Partes;
    f.Qy_Clientes.Open();
    quadroA4(f.RLReport2, QStringLiteral("_02"));
    return mostrar(f.RLReport2);
}

bool Relatorio_Fornecedores() {
    Tform_rdp_relatorios f;
    f.Qy_Fornecedores.Open();
    quadroA4(f.RLReport3, QStringLiteral("_03"));
    return mostrar(f.RLReport3);
}

// ---- commissions

void Abrir_Comissao_Garcom(ConsultaRelatorio &q, const TPeriodoRelatorio &p) {
    // The items of the period's tables, whichever table of each pair holds the table: the open
    // day's items themselves, the archived ones by their sums per order and waiter
    // (shell/banco/resumo_garcons.h), one row per order instead of one per item. Each pair is
    // joined on its own, so that the engine goes from the period's tables (by their date) to
    // their items or sums (by the order key). A waiter whose items were all deleted since has
    // sums of no rows left, and no row; a total is empty when every item's was.
    const auto comando = [](const QString &garcomItem, const QString &garcomSoma, const QString &nome) {
        QStringList pares;
        for (const QLatin1String mesas : {QLatin1String("mesas"), QLatin1String("MESAS_MOV")}) {
            pares << QStringLiteral("select %2 as garcom, d.total, iif(d.total is null, 0, 1) as n, 1 as linhas from %1 m "
                                    "inner join mesas_descricao d on (m.cd_pedido=d.cd_pedido) where m.data between :ini and :fim")
                         .arg(mesas, garcomItem);
            pares << QStringLiteral("select %2 as garcom, s.total, s.n_total as n, s.linhas from %1 m "
                                    "inner join GARCONS_PEDIDOS s on (m.cd_pedido=s.cd_pedido) where m.data between :ini and :fim")
                         .arg(mesas, garcomSoma);
        }
        return QStringLiteral("select %2 as garcom, iif(sum(t.n) > 0, sum(t.total), null) as total from (%1) t group by t.garcom "
                              "having sum(t.linhas) > 0")
            .arg(pares.join(QStringLiteral(" union all ")), nome);
    };
    // The rows are grouped by the waiter's name: carried at the column's full width (1000 bytes)
    // and compared letter by letter, the sort took most of the report's time. The key is the
    // name's bytes, narrow, and the few grouped names are read back as text. A short name (most
    // are) is grouped on 20 bytes.
    Abrir_Em_Larguras(2, [&](int nivel) {
        const bool estreita = nivel < 2;
        const int bytes = nivel == 0 ? kBytesNomeGarcomCurto : kBytesNomeGarcom;
        q.SetSQL(comando(Chave_De_Grupo(estreita, "d.garcom", bytes, "none"), Chave_De_Grupo(estreita, "s.garcom", bytes, "none"),
                         Chave_De_Grupo(estreita, "t.garcom", bytes, "utf8")));
        periodo(q, p);
        q.Open();
    });
}

bool Relatorio_Comissao_Garcom(const TPeriodoRelatorio &p) {
    Tform_imprimir_relatorios f;
    Relatorio &r = f.RLReport3;
    quadroFantasia(r, QStringLiteral("lb_fantasia_04"), QStringLiteral("img_logo_04"));
    r.elemento(QStringLiteral("lb_periodo_04")).definirTexto(QStringLiteral("PERÍODO: ") + entre(p));
    Abrir_Comissao_Garcom(f.Qy_Comissao_Garcom, p);
    Currency comissao;
    for (const LinhaDados &l : f.Qy_Comissao_Garcom.dados.buscarTodas()) comissao += Calc_Comissao_Garcom(l);
    r.elemento(QStringLiteral("lb_total_comissao_garcom")).definirTexto(QStringLiteral("Total Comissão R$ ") + moeda(comissao));
    return mostrar(r);
}

void Abrir_Comissao_Garcom_Detalhado(ConsultaRelatorio &q, const TPeriodoRelatorio &p, const QString &garcom) {
    // The waiter's items of the period, grouped by product on a narrow copy of its name and code
    // (their bytes, read back as text), as the commission report does: at the columns' full
    // width a year's sort took most of a minute. The open day's items are read themselves, the
    // archived ones by their sums (shell/banco/resumo_garcons.h): the whole months of the period
    // by their month's rows, the days at its ends by their day's, summed per key before the keys'
    // texts are joined. A key whose items were all deleted since has no rows left; a sum is empty
    // when every item's value was.
    const auto comando = [](const QString &nome, const QString &codigo, const QString &nomeChave, const QString &codigoChave,
                            const QString &nomeLido, const QString &codigoLido) {
        const QString item = QStringLiteral("select %1 as nome, %2 as codigo, qtd, total from mesas_descricao "
                                            "where trim(garcom)=:g and data_movimento between :ini and :fim")
                                 .arg(nome, codigo);
        QStringList partes;
        for (const char *faixa : {"'M' and data between :mi and :mf", "'D' and data between :d1i and :d1f",
                                  "'D' and data between :d2i and :d2f"})
            partes << QStringLiteral("select chave, linhas, n_qtd, n_total, qtd, total from GARCONS_RESUMO where nivel = %1")
                          .arg(QLatin1String(faixa));
        const QString somas = QStringLiteral(
            "select %2 as nome, %3 as codigo, r.qtd, r.total from (select chave, iif(sum(n_qtd) > 0, sum(qtd), null) as qtd, "
            "iif(sum(n_total) > 0, sum(total), null) as total from (%1) x group by chave having sum(linhas) > 0) r "
            "inner join GARCONS_CHAVES k on (k.chave = r.chave) where trim(k.garcom)=:g")
                                  .arg(partes.join(QStringLiteral(" union all ")), nomeChave, codigoChave);
        return QStringLiteral("select %3 as nome, %4 as codigo, sum(t.qtd) as qtd, sum(t.total) as total from (%1 union all %2) t "
                              "group by t.nome, t.codigo")
            .arg(item, somas, nomeLido, codigoLido);
    };
    // Most names and codes fit the narrowest keys; a longer one has the query made again wider.
    const TPartesPeriodo partes = Partes_Do_Periodo(p.inicio, p.fim);
    const auto abrir = [&](bool estreita, int bytesNome, int bytesCodigo) {
        q.SetSQL(comando(Chave_De_Grupo(estreita, "nome", bytesNome, "none"), Chave_De_Grupo(estreita, "codigo", bytesCodigo, "none"),
                         Chave_De_Grupo(estreita, "k.nome", bytesNome, "none"), Chave_De_Grupo(estreita, "k.codigo", bytesCodigo, "none"),
                         Chave_De_Grupo(estreita, "t.nome", bytesNome, "utf8"), Chave_De_Grupo(estreita, "t.codigo", bytesCodigo, "utf8")));
        periodo(q, p);
        q.ParamByName(QStringLiteral("g"), garcom);
        q.ParamByName(QStringLiteral("mi"), partes.mes_inicio);
        q.ParamByName(QStringLiteral("mf"), partes.mes_fim);
        q.ParamByName(QStringLiteral("d1i"), partes.dias1_inicio);
        q.ParamByName(QStringLiteral("d1f"), partes.dias1_fim);
        q.ParamByName(QStringLiteral("d2i"), partes.dias2_inicio);
        q.ParamByName(QStringLiteral("d2f"), partes.dias2_fim);
        q.Open();
    };
    Abrir_Em_Larguras(2, [&](int nivel) {
        if (nivel == 0) return abrir(true, kBytesNomeCurto, kBytesCodigoCurto);
        abrir(nivel == 1, kBytesNomeProduto, kBytesCodigoProduto);
    });
}

bool Relatorio_Comissao_Garcom_Detalhado(const TPeriodoRelatorio &p) {
    const QString garcom = p.parametro.trimmed();
    Tform_imprimir_relatorios f;
    Relatorio &r = f.RLReport5;
    quadroFantasia(r, QStringLiteral("RLMemo2"), QStringLiteral("img_logo_05"));
    r.elemento(QStringLiteral("RLLabel26")).definirTexto(garcom + QStringLiteral(" - ") + entre(p));
    Currency percentual;
    {
        auto q = consulta(QStringLiteral("select comissao from funcionarios where funcao='GARCOM' and reduzido=:g"));
        q->ParamByName(QStringLiteral("g"), garcom);
        q->Open();
        if (!q->IsEmpty()) percentual = q->Fields(0).AsCurrency();
    }
    Abrir_Comissao_Garcom_Detalhado(f.Qy_Comissao_Garcom_Detalhado, p, garcom);
    // The products' totals add up to the waiter's: the items are not read a second time.
    const Currency total = somar(f.Qy_Comissao_Garcom_Detalhado, QStringLiteral("TOTAL"));
    r.elemento(QStringLiteral("lb_comi_total")).definirTexto(QStringLiteral("Total R$ ") + moeda(total));
    r.elemento(QStringLiteral("lb_comi_comissao")).definirTexto(QStringLiteral("Comissão % ") + Percentual_Simples(percentual));
    r.elemento(QStringLiteral("lb_comi_reais")).definirTexto(QStringLiteral("Comissão R$ ") + moeda(total * percentual / 100));
    return mostrar(r);
}

bool Relatorio_Comissao_Entregador(const TPeriodoRelatorio &p) {
    Tform_imprimir_relatorios f;
    Relatorio &r = f.RLReport6;
    quadroFantasia(r, QStringLiteral("RLMemo3"), QStringLiteral("img_logo_06"));
    r.elemento(QStringLiteral("RLLabel40")).definirTexto(QStringLiteral("PERÍODO: ") + entre(p));
    f.Qy_Comissao_Entregador.SetSQL(
        QStringLiteral("select FUNCIONARIOS.comissao, sum(t.tx_entrega) as taxa, sum(t.subtotal) as sub, t.ENTREGADOR_NOME from %1 "
                       "inner join FUNCIONARIOS on (FUNCIONARIOS.reduzido=t.ENTREGADOR_NOME) "
                       "where t.status<>:cancelado and t.data between :ini and :fim group by t.entregador_nome, FUNCIONARIOS.comissao")
            .arg(Origem_Periodo(QStringLiteral("pedidos"), QStringLiteral("pedidos_mov"), kColsPedidosTotais)));
    periodo(f.Qy_Comissao_Entregador, p);
    f.Qy_Comissao_Entregador.ParamByName(QStringLiteral("cancelado"), kCancelado);
    f.Qy_Comissao_Entregador.Open();
    // The footer shows what the couriers are paid besides their commission: the fees listed.
    r.elemento(QStringLiteral("lb_total"))
        .definirTexto(QStringLiteral("Total Taxa R$ ") + moeda(somar(f.Qy_Comissao_Entregador, QStringLiteral("TAXA"))));
    return mostrar(r);
}

std::vector<TComissaoVendedor> Comissao_Vendedores(const TPeriodoRelatorio &p) {
    std::vector<TComissaoVendedor> linhas;
    auto vendedores = consulta(QStringLiteral("select reduzido, comissao from funcionarios where funcao='VENDEDOR'"));
    vendedores->Open();
    const QString pdv = Origem_Periodo(QStringLiteral("pdv"), QStringLiteral("pdv_mov"), kColsPdv);
    const auto soma = [&p](const QString &sql, const QString &nome) {
        auto q = consulta(sql, &p);
        q->ParamByName(QStringLiteral("v"), nome);
        q->Open();
        return q->IsEmpty() ? Currency() : q->Fields(0).AsCurrency();
    };
    for (; !vendedores->Eof(); vendedores->Next()) {
        const QString nome = vendedores->Fields(0).AsString().trimmed();
        const Currency percentual = vendedores->Fields(1).AsCurrency();
        const Currency a = soma(QStringLiteral("select sum(total) from nfe where vendedor=:v and CANCELADO=0 and data between :ini and :fim"), nome);
        const Currency b =
            soma(QStringLiteral("select sum(total) from pedido_venda where vendedor=:v and CANCELADO=0 and data between :ini and :fim"), nome);
        const Currency c =
            soma(QStringLiteral("select sum(t.total) from %1 where t.vendedor=:v and t.CANCELADO=0 and t.data between :ini and :fim").arg(pdv), nome);
        const Currency v = a + b + c;
        if (v > Currency()) linhas.push_back({nome, v, v * percentual / 100});
    }
    return linhas;
}

bool Relatorio_Comissao_Vendedores(const TPeriodoRelatorio &p) {
    Tform_rdp_relatorios f;
    f.RLReport1.elemento(QStringLiteral("lb_periodo")).definirTexto(periodoEmitido(p));
    f.Tb_Vendedores.limpar();
    Currency vendas, comissoes;
    for (const TComissaoVendedor &l : Comissao_Vendedores(p)) {
        f.Adicionar_Vendedor(l.vendedor, l.venda, l.comissao);
        vendas += l.venda;
        comissoes += l.comissao;
    }
    f.RLReport1.elemento(QStringLiteral("lb_total_vendas")).definirTexto(moeda(vendas));
    f.RLReport1.elemento(QStringLiteral("lb_total_comissao")).definirTexto(moeda(comissoes));
    quadroA4(f.RLReport1, QStringLiteral("_01"));
    return mostrar(f.RLReport1);
}

// ---- orders and sales documents

namespace {

enum class TEntregas { Todas, Canceladas, DoEntregador };

bool relatorioEntregas(const TPeriodoRelatorio &p, TEntregas tipo) {
    Tform_rpt_delivery f;
    Relatorio &r = f.RLReport1;
    const QString entregador = p.parametro.trimmed();
    const bool filtrar = tipo == TEntregas::DoEntregador && !entregador.isEmpty();
    QString titulo;
    switch (tipo) {
    case TEntregas::Todas: titulo = QStringLiteral("Relatório de Pedidos Delivery"); break;
    case TEntregas::Canceladas: titulo = QStringLiteral("Relatório de Pedidos Cancelados"); break;
    case TEntregas::DoEntregador: titulo = QStringLiteral("Entregas de: ") + entregador; break;
    }
    r.elemento(QStringLiteral("lb_Titulo")).definirTexto(titulo);
    r.nome = titulo;
    r.elemento(QStringLiteral("lb_data")).definirTexto(entre(p));
    quadroFantasia(r, QStringLiteral("lb_fantasia"), QStringLiteral("img_logo"));
    const QString tabela = Origem_Periodo(QStringLiteral("pedidos"), QStringLiteral("pedidos_mov"), kColsPedidosLista);
    QString filtro = QStringLiteral(" where t.data between :ini and :fim");
    if (tipo == TEntregas::Canceladas) filtro += QStringLiteral(" and t.status=:cancelado");
    if (filtrar) filtro += QStringLiteral(" and t.entregador_nome=:e");
    f.Qy_Pedidos.SetSQL(QStringLiteral("select * from ") + tabela + filtro);
    periodo(f.Qy_Pedidos, p);
    if (tipo == TEntregas::Canceladas) f.Qy_Pedidos.ParamByName(QStringLiteral("cancelado"), kCancelado);
    if (filtrar) f.Qy_Pedidos.ParamByName(QStringLiteral("e"), entregador);
    f.Qy_Pedidos.Open();

    // The totals and the count add up the orders listed that are deliveries of the period (a
    // cancelled order is listed with its status, but is none; the cancelled list adds up its
    // own), taken from the rows read: a second query read the period again.
    Currency taxa, sub;
    qint64 entregas = 0;
    const ConjuntoDados &linhas = f.Qy_Pedidos.dados;
    for (int i = 0; i < linhas.quantidade(); ++i) {
        const QVariant status = linhas.armazenado(i, QStringLiteral("STATUS"));
        if (tipo != TEntregas::Canceladas && (status.isNull() || status.toString() == kCancelado)) continue;
        taxa += moedaDe(linhas.armazenado(i, QStringLiteral("TX_ENTREGA")));
        sub += moedaDe(linhas.armazenado(i, QStringLiteral("SUBTOTAL")));
        ++entregas;
    }
    r.elemento(QStringLiteral("lb_total_taxa")).definirTexto(moeda(taxa));
    r.elemento(QStringLiteral("lb_total_geral")).definirTexto(moeda(sub + taxa));
    // As a whole number: the layout's design text is a money "0,00".
    r.elemento(QStringLiteral("lb_tot_entregas")).definirTexto(QString::number(entregas));
    return mostrar(r);
}

bool relatorioPdv(const TPeriodoRelatorio &p, bool cancelados) {
    Tform_rdp_relatorios f;
    Relatorio &r = f.RLReport6;
    r.elemento(QStringLiteral("lb_titulo_pedido_venda_PDV"))
        .definirTexto((cancelados ? QStringLiteral("RELATÓRIO DE VENDAS (PDV) - CANCELADAS ") : QStringLiteral("RELATÓRIO DE VENDAS (PDV) ")) +
                      entre(p));
    const bool fiscal = Somente_Fiscal();
    // The stored XML itself is not needed here, only whether there is one.
    const QString cols = kColsPdv + QStringLiteral(", case when XML is null then 0 else 1 end as TEM_XML");
    const QString tabela = Origem_Periodo(QStringLiteral("pdv"), QStringLiteral("PDV_mov"), cols);
    QString condicao = QStringLiteral(" where t.CANCELADO=%1").arg(cancelados ? 1 : 0);
    if (fiscal) condicao += QStringLiteral(" and t.TEM_XML=1");
    condicao += QStringLiteral(" and t.data between :ini and :fim");
    const QString numero = fiscal && !cancelados ? QStringLiteral("t.nfce") : QStringLiteral("t.cd_pedido");
    f.Qy_PDV.SetSQL(QStringLiteral("select t.*, %1 as autoNumero from %2%3").arg(numero, tabela, condicao));
    periodo(f.Qy_PDV, p);
    f.Qy_PDV.Open();
    auto total = consulta(QStringLiteral("select sum(t.total) from ") + tabela + condicao, &p);
    total->Open();
    const Currency tot = total->IsEmpty() ? Currency() : total->Fields(0).AsCurrency();
    r.elemento(QStringLiteral("lb_total_PDV")).definirTexto(QStringLiteral("TOTAL R$ ") + moeda(tot));
    quadroA4(r, QStringLiteral("_06"));
    return mostrar(r);
}

bool relatorioPedidosVenda(const TPeriodoRelatorio &p, bool cancelados) {
    Tform_rdp_relatorios f;
    Relatorio &r = f.RLReport5;
    r.elemento(QStringLiteral("lb_titulo_pedido_venda"))
        .definirTexto((cancelados ? QStringLiteral("RELATÓRIO DE VENDAS (PEDIDO) - CANCELADAS ") : QStringLiteral("RELATÓRIO DE VENDAS (PEDIDO) ")) +
                      entre(p));
    f.Qy_Pedido_Venda.SetSQL(QStringLiteral("select * from pedido_venda where CANCELADO=%1 and data between :ini and :fim").arg(cancelados ? 1 : 0));
    periodo(f.Qy_Pedido_Venda, p);
    f.Qy_Pedido_Venda.Open();
    r.elemento(QStringLiteral("lb_total_pedido_venda"))
        .definirTexto(QStringLiteral("Total R$ ") + moeda(somar(f.Qy_Pedido_Venda, QStringLiteral("TOTAL"))));
    quadroA4(r, QStringLiteral("_05"));
    return mostrar(r);
}

} // namespace

bool Relatorio_Pedidos_Delivery(const TPeriodoRelatorio &p) { return relatorioEntregas(p, TEntregas::Todas); }
bool Relatorio_Pedidos_Cancelados(const TPeriodoRelatorio &p) { return relatorioEntregas(p, TEntregas::Canceladas); }
bool Relatorio_Entregas_Entregador(const TPeriodoRelatorio &p) { return relatorioEntregas(p, TEntregas::DoEntregador); }
bool Relatorio_Pedidos_Vendas_PDV(const TPeriodoRelatorio &p) { return relatorioPdv(p, false); }
bool Relatorio_Pedidos_Vendas_PDV_Cancelados(const TPeriodoRelatorio &p) { return relatorioPdv(p, true); }
bool Relatorio_Pedidos_Vendas(const TPeriodoRelatorio &p) { return relatorioPedidosVenda(p, false); }
bool Relatorio_Pedidos_Vendas_Cancelados(const TPeriodoRelatorio &p) { return relatorioPedidosVenda(p, true); }

bool Relatorio_Orcamentos(const TPeriodoRelatorio &p) {
    Tform_rdp_relatorios f;
    Relatorio &r = f.RLReport7;
    r.elemento(QStringLiteral("lb_titulo_orcamento")).definirTexto(QStringLiteral("RELATÓRIO DE ORÇAMENTOS ") + entre(p));
    f.Qy_Orcamento.SetSQL(QStringLiteral("select * from orcamento where data between :ini and :fim"));
    periodo(f.Qy_Orcamento, p);
    f.Qy_Orcamento.Open();
    quadroA4(r, QStringLiteral("_07"));
    return mostrar(r);
}

// ---- finance

namespace {

bool relatorioTitulos(const TPeriodoRelatorio &p, Relatorio &r, ConsultaRelatorio &q, const QString &sufixo, const QString &tabela,
                      int pago, const QString &coluna, const QString &cliente = {}) {
    r.elemento(QStringLiteral("lb_periodo") + sufixo).definirTexto(periodoEmitido(p));
    QString sql = QStringLiteral("select * from %1 where pago=%2").arg(tabela).arg(pago);
    if (!cliente.isEmpty()) sql += QStringLiteral(" and upper(cliente)=:cliente");
    sql += QStringLiteral(" and %1 between :ini and :fim").arg(coluna);
    q.SetSQL(sql);
    periodo(q, p);
    if (!cliente.isEmpty()) q.ParamByName(QStringLiteral("cliente"), Maiusculas(cliente));
    q.Open();
    quadroA4(r, sufixo);
    return true;
}

} // namespace

bool Relatorio_Contas_Receber(const TPeriodoRelatorio &p) {
    Tform_rdp_relatorios_financeiro f;
    const QString cliente = p.parametro.trimmed();
    const bool todos = cliente.isEmpty() || cliente == QLatin1String("TODOS");
    relatorioTitulos(p, f.RLReport1, f.Qy_Contas_Receber, QStringLiteral("_01"), QStringLiteral("contas_receber"), 0,
                     QStringLiteral("data_vencimento"), todos ? QString() : cliente);
    f.RLReport1.elemento(QStringLiteral("lb_cliente_01")).definirTexto(QStringLiteral("Cliente: ") + (todos ? QStringLiteral("TODOS") : cliente));
    f.RLReport1.elemento(QStringLiteral("lb_total_01")).definirTexto(moeda(somar(f.Qy_Contas_Receber, QStringLiteral("VALOR_TITULO"))));
    return mostrar(f.RLReport1);
}

bool Relatorio_Contas_Pagar(const TPeriodoRelatorio &p) {
    Tform_rdp_relatorios_financeiro f;
    relatorioTitulos(p, f.RLReport3, f.Qy_Contas_Pagar, QStringLiteral("_03"), QStringLiteral("contas_pagar"), 0,
                     QStringLiteral("data_vencimento"));
    f.RLReport3.elemento(QStringLiteral("lb_total")).definirTexto(moeda(somar(f.Qy_Contas_Pagar, QStringLiteral("VALOR_TITULO"))));
    return mostrar(f.RLReport3);
}

bool Relatorio_Contas_Pagas(const TPeriodoRelatorio &p) {
    Tform_rdp_relatorios_financeiro f;
    relatorioTitulos(p, f.RLReport2, f.Qy_Contas_Pagas, QStringLiteral("_02"), QStringLiteral("contas_pagar"), 1,
                     QStringLiteral("RECEBIDO_DATA"));
    f.RLReport2.elemento(QStringLiteral("lb_total_geral")).definirTexto(moeda(somar(f.Qy_Contas_Pagas, QStringLiteral("VALOR_TITULO"))));
    f.RLReport2.elemento(QStringLiteral("lb_total_pago")).definirTexto(moeda(somar(f.Qy_Contas_Pagas, QStringLiteral("RECEBIDO_VALOR"))));
    return mostrar(f.RLReport2);
}

bool Relatorio_Contas_Recebidas(const TPeriodoRelatorio &p) {
    Tform_rdp_relatorios_financeiro f;
    relatorioTitulos(p, f.RLReport4, f.Qy_Contas_Recebidas, QStringLiteral("_04"), QStringLiteral("contas_receber"), 1,
                     QStringLiteral("RECEBIDO_DATA"));
    f.RLReport4.elemento(QStringLiteral("lb_total_04")).definirTexto(moeda(somar(f.Qy_Contas_Recebidas, QStringLiteral("VALOR_TITULO"))));
    f.RLReport4.elemento(QStringLiteral("lb_recebido_04"))
        .definirTexto(moeda(somar(f.Qy_Contas_Recebidas, QStringLiteral("RECEBIDO_VALOR"))));
    return mostrar(f.RLReport4);
}

// ---- fiscal documents

bool Relatorio_NFe_Emitidas(const TPeriodoRelatorio &p) {
    Tform_rdp_relatorios f;
    Relatorio &r = f.RLReport9;
    r.elemento(QStringLiteral("lb_titulo_NFe_01")).definirTexto(QStringLiteral("RELATÓRIO DE NF-e EMITIDA ") + entre(p));
    f.Qy_NFe.SetSQL(QStringLiteral("select * from NFe where data between :ini and :fim order by numero"));
    periodo(f.Qy_NFe, p);
    f.Qy_NFe.Open();
    const auto soma = [&p](const QString &status) {
        auto q = consulta(QStringLiteral("select sum(total) from NFe where status=:s and data between :ini and :fim"), &p);
        q->ParamByName(QStringLiteral("s"), status);
        q->Open();
        return q->IsEmpty() ? Currency() : q->Fields(0).AsCurrency();
    };
    r.elemento(QStringLiteral("lb_total_valida")).definirTexto(moeda(soma(QStringLiteral("Autorizado"))));
    r.elemento(QStringLiteral("lb_total_cancelada")).definirTexto(moeda(soma(QStringLiteral("Cancelado"))));
    quadroA4(r, QStringLiteral("_09"));
    return mostrar(r);
}

namespace {

// The NFC-e of one source of the period: (number, date, sub-total, total, status).
void reunir(const QString &sql, const TPeriodoRelatorio &p, std::vector<QVariantList> &linhas) {
    auto q = consulta(sql, &p);
    q->Open();
    for (; !q->Eof(); q->Next()) {
        const QString status = q->Fields(4).AsString();
        if (status.isEmpty()) continue;
        linhas.push_back({q->Fields(0).IsNull() ? QVariant() : QVariant(q->Fields(0).AsLargeInt()), q->Fields(1).AsDate(),
                          QStringLiteral("AO CONSUMIDOR"), TValorSql(q->Fields(2).AsCurrency()).Parametro(),
                          TValorSql(q->Fields(3).AsCurrency()).Parametro(), status});
    }
}

} // namespace

std::vector<TLinhaNFCe> Reunir_NFCe(const TPeriodoRelatorio &p, const std::function<void()> &usar) {
    std::vector<TLinhaNFCe> lidas;
    Executar_Unidade([&] {
        lidas.clear();
        consulta(QStringLiteral("delete from RPT_NFCE"))->ExecSQL();
        // Status of a table order or a counter sale: only with a stored XML, by its cancelled flag.
        const QString statusVenda = QStringLiteral(
            "case when t.XML is null then '' when t.NFCE_CANCELADO=1 then 'Cancelado' when t.NFCE_CANCELADO=0 then 'Autorizado' "
            "else '' end");
        std::vector<QVariantList> linhas;
        reunir(QStringLiteral("select t.NFCE, t.DATA, t.SUBTOTAL, t.TOTAL, %1 from %2 where t.data between :ini and :fim")
                   .arg(statusVenda, Origem_Periodo(QStringLiteral("mesas"), QStringLiteral("mesas_mov"),
                                                    QStringLiteral("NFCE, DATA, SUBTOTAL, TOTAL, XML, NFCE_CANCELADO"))),
               p, linhas);
        reunir(QStringLiteral("select t.NFCE, t.DATA, t.SUB_TOTAL, t.TOTAL, %1 from %2 where t.data between :ini and :fim")
                   .arg(statusVenda, Origem_Periodo(QStringLiteral("pdv"), QStringLiteral("PDV_MOV"),
                                                    QStringLiteral("NFCE, DATA, SUB_TOTAL, TOTAL, XML, NFCE_CANCELADO"))),
               p, linhas);
        // A delivery order: authorised with its XML while not cancelled, cancelled with its
        // cancellation XML; its total carries the fees.
        reunir(QStringLiteral("select t.NFCE, t.DATA, t.SUBTOTAL, "
                              "coalesce(t.SUBTOTAL, 0) + coalesce(t.TX_ADICIONAIS, 0) + coalesce(t.TX_ENTREGA, 0), "
                              "case when trim(t.STATUS)='3 - CANCELADO' then "
                              "(case when t.XML_CANCELAMENTO is null then '' else 'Cancelado' end) "
                              "else (case when t.XML is null then '' else 'Autorizado' end) end from %1 where t.data between :ini and :fim")
                   .arg(Origem_Periodo(QStringLiteral("pedidos"), QStringLiteral("pedidos_mov"),
                                       QStringLiteral("NFCE, DATA, SUBTOTAL, TX_ADICIONAIS, TX_ENTREGA, STATUS, XML, XML_CANCELAMENTO"))),
               p, linhas);
        if (!linhas.empty()) {
            auto ins = consulta(QStringLiteral("insert into RPT_NFCE(numero,data,cliente,sub_total,total,status) values (?,?,?,?,?,?)"));
            ins->Executar_Lote(linhas);
        }
        auto q = consulta(QStringLiteral("select numero, data, cliente, sub_total, total, status from RPT_NFCE "
                                         "where data between :ini and :fim order by numero"),
                          &p);
        q->Open();
        for (; !q->Eof(); q->Next())
            lidas.push_back({q->Fields(0).IsNull() ? 0 : q->Fields(0).AsLargeInt(), q->Fields(1).AsDate(), q->Fields(2).AsString(),
                             q->Fields(3).AsCurrency(), q->Fields(4).AsCurrency(), q->Fields(5).AsString()});
        if (usar) usar();
        // Scratch rows of this run only: never committed.
        return false;
    });
    return lidas;
}

bool Relatorio_NFCe_Emitidas(const TPeriodoRelatorio &p) {
    Tform_rdp_relatorios f;
    Relatorio &r = f.RLReport10;
    r.elemento(QStringLiteral("lb_titulo_NFe_10")).definirTexto(QStringLiteral("RELATÓRIO DE NFC-e EMITIDA ") + entre(p));
    Currency valida, cancelada;
    Reunir_NFCe(p, [&] {
        valida = cancelada = Currency();
        f.Qy_NFCe.SetSQL(QStringLiteral("select * from RPT_NFCE where data between :ini and :fim order by numero"));
        periodo(f.Qy_NFCe, p);
        f.Qy_NFCe.Open();
        for (int i = 0; i < f.Qy_NFCe.RecordCount(); ++i) {
            const QString status = f.Qy_NFCe.valor(i, QStringLiteral("STATUS")).toString().trimmed();
            const Currency total = moedaDe(f.Qy_NFCe.valor(i, QStringLiteral("TOTAL")));
            if (status == QLatin1String("Autorizado")) valida += total;
            else if (status == QLatin1String("Cancelado")) cancelada += total;
        }
    });
    r.elemento(QStringLiteral("lb_total_valida_10")).definirTexto(moeda(valida));
    r.elemento(QStringLiteral("lb_total_cancelada_10")).definirTexto(moeda(cancelada));
    quadroA4(r, QStringLiteral("_10"));
    return mostrar(r);
}
