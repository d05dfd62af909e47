#include "printing/tickets_setor.h"

#include "shell/comum/catalogo_ini.h"
#include "printing/bandas_recibo.h"
#include "printing/etapas_impressao.h"
#include "printing/form_imprimir_comanda.h"
#include "printing/form_imprimir_mesa.h"
#include "printing/form_imprimir_pedido.h"
#include "printing/form_rpt_comanda.h"
#include "printing/saida_impressora.h"
#include "printing/tickets_combo.h"
#include "printing/tickets_comum.h"
#include "printing/textos_calculados.h"
#include "printing/tickets_pizza.h"
#include "printing/visualizacao.h"
#include "shell/comum/dialogos.h"
#include "shell/banco/chave_primaria.h"
#include "shell/principal/politica_excecoes.h"
#include "shell/banco/conexao_encerrada.h"
#include "shell/banco/dm2.h"
#include "shell/registro/gravar_registro.h"
#include "shell/banco/erro_banco.h"

#include <QRegularExpression>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>

using namespace tickets;

namespace {

// ---- Delivery

ResultadoTicket comandaEntrega(bool quarenta, const QString &ORDERID, const QString &Tabela, const QString &Destino,
                               const VariaveisTicket &v) {
    const QString impressora = Impressora_Setor(Destino, RegraRota::A, v.Porta_Dupla);
    if (impressora == kNenhuma) return ResultadoTicket::SemImpressora;
    const bool local = Tabela == QLatin1String("0");
    const QString itens = local ? QStringLiteral("pedidos_descricao") : QStringLiteral("ifood_pedidos_descricao");
    const Parametros par{{QStringLiteral("pedido"), ORDERID}, {QStringLiteral("destino"), Destino}};
    const QString onde = QStringLiteral("where ") + itens + QStringLiteral(".orderid = :pedido and grupos.destino_impressao = :destino");
    if (Contar(QStringLiteral("select count(") + itens + QStringLiteral(".orderid) as tot from ") + itens +
                   Juncao_Grupos(itens) + onde,
               par) == 0)
        return ResultadoTicket::SemItens;

    std::unique_ptr<Tform_imprimir_pedido> form;
    if (quarenta) form = std::make_unique<Tform_imprimir_pedido>();
    else form = std::make_unique<Tform_imprimir_pedido_32>();
    form->descricaoProdutosTela = v.descricaoProdutosTela;
    Relatorio &r = form->Rpt_Comanda_Interna;
    Limpar_Cliente(r, quarenta ? QStringLiteral("lb_cliente_comanda1") : QStringLiteral("RLLabel1"),
                   QStringLiteral("lb_cliente_comanda"));

    auto p = Abrir(QStringLiteral("select * from ") + (local ? QStringLiteral("pedidos") : QStringLiteral("ifood_pedidos")) +
                       QStringLiteral(" where orderid = :pedido"),
                   {{QStringLiteral("pedido"), ORDERID}});
    Cabecalho_Entrega(r, *p);
    r.elemento(QStringLiteral("lb_impressao")).definirTexto(QStringLiteral("Impressão: ") + Destino);

    // Only "1" merges; any other value lists one line per item row, so a ticket never comes out
    // empty because of a mistyped setting.
    const bool agrupar =
        local && Ler_Config(kIni_agrupar_itens_comanda_eletronicao).trimmed() == QLatin1String("1");
    if (agrupar) {
        form->DS_Comanda(form->Query_Comanda_Agrupado);
        Abrir(form->Query_Comanda_Agrupado,
              QStringLiteral("select pedidos_descricao.nome, pedidos_descricao.codigo, pedidos_descricao.complemento, "
                             "pedidos_descricao.unitario, sum(pedidos_descricao.quantidade) as quantidade, "
                             "sum(pedidos_descricao.total) as total from pedidos_descricao") +
                  Juncao_Grupos(itens) + onde +
                  QStringLiteral(" group by pedidos_descricao.nome, pedidos_descricao.codigo, pedidos_descricao.complemento, "
                                 "pedidos_descricao.unitario order by 1"),
              par);
    } else {
        Abrir(form->Query_Comanda,
              QStringLiteral("select ") + itens + QStringLiteral(".* from ") + itens + Juncao_Grupos(itens) + onde +
                  QStringLiteral(" order by ") + itens + (local ? QStringLiteral(".item") : QStringLiteral(".orderid")),
              par);
    }
    return Enviar(r, Destino, impressora, quarenta ? 40 : 32);
}

// ---- Tables and electronic order pads

QString mesaDoPedido(qint64 pedido) {
    auto m = Abrir(QStringLiteral("select mesa from mesas where cd_pedido = :pedido"), {{QStringLiteral("pedido"), pedido}});
    return m->Eof() ? QString() : m->Fields(0).AsString();
}

void cabecalhoMesa(Relatorio &r, bool quarenta, const QString &Destino, const VariaveisTicket &v, const QString &numeroMesa,
                   const QString &garcom, const QString &linhaComanda) {
    const QString mesa = Tres_Digitos(numeroMesa);
    r.elemento(quarenta ? QStringLiteral("LB_titulo") : QStringLiteral("lb_modulo"))
        .definirTexto(Palavra_Mesa(v.Rotulo_Mesa) + QStringLiteral(": ") + mesa);
    r.elemento(QStringLiteral("lb_impressao")).definirTexto(QStringLiteral("Impressão: ") + Destino);
    r.elemento(QStringLiteral("lb_data_hora_02")).definirTexto(Texto_Data_Hora(v.Agora()));
    r.elemento(quarenta ? QStringLiteral("lb_cliente_comanda1") : QStringLiteral("lb_cliente")).definirTexto(linhaComanda);
    r.elemento(QStringLiteral("lb_numero_entrega_02")).definirTexto(Linha_Garcom(garcom));
    if (!quarenta) r.elemento(QStringLiteral("lb_senha_02")).definirTexto(QString());
}

// The options and extras of a ticket's items, read with two queries for the whole ticket
// instead of up to four per item: the same texts as the forms' own calculation (options and
// extras of the table orders' table, else of the delivery table).
struct Adicional {
    Currency quant, preco;
    QString nome;
};
struct AdicionaisItens {
    std::map<qint64, std::vector<Adicional>> opcoes[2], extras[2];  // [0] table orders, [1] delivery
};

std::shared_ptr<AdicionaisItens> carregarAdicionais(const QString &chavesItens, const Parametros &par) {
    auto a = std::make_shared<AdicionaisItens>();
    // Both tables in one statement; the parameters of the item condition appear twice.
    Parametros dobrados;
    QString segunda = chavesItens;
    for (const auto &[nome, valor] : par) {
        dobrados.emplace_back(nome, valor);
        dobrados.emplace_back(nome + QStringLiteral("_2"), valor);
        segunda.replace(QRegularExpression(QLatin1Char(':') + nome + QStringLiteral("\\b")), QLatin1Char(':') + nome + QStringLiteral("_2"));
    }
    // Joined to the distinct item keys rather than "cd_desc in (select ...)", which Firebird
    // answers by reading the whole additions table and probing the keys row by row.
    auto q = Abrir(QStringLiteral("select 0, a.cd_desc, a.codigo, a.nome, a.quant, a.preco from (select distinct k0.cd_desc from (") +
                       chavesItens +
                       QStringLiteral(") k0) k join mesas_descricao_adicion a on a.cd_desc = k.cd_desc union all select 1, a.cd_desc, "
                                      "a.codigo, a.nome, a.quant, a.preco from (select distinct k0.cd_desc from (") +
                       segunda + QStringLiteral(") k0) k join pedidos_descricao_adicion a on a.cd_desc = k.cd_desc"),
                   dobrados);
    for (; !q->Eof(); q->Next()) {
        const int t = q->Fields(0).AsInteger();
        const bool extra = q->Fields(2).AsString().trimmed() == QLatin1String("ADICIONAL");
        (extra ? a->extras[t] : a->opcoes[t])[q->Fields(1).AsLargeInt()].push_back(
            {q->Fields(4).AsCurrency(), q->Fields(5).AsCurrency(), q->Fields(3).AsString().trimmed()});
    }
    return a;
}

// A run of tickets reads a table order's options and extras once for all its sectors: they are the
// same for every sector's ticket, and the run prints items claimed before it began (or reads one
// view inside its block), whose options and extras landed with them.
struct AdicionaisDaRodada {
    int profundidade = 0;
    std::map<qint64, std::shared_ptr<AdicionaisItens>> porPedido;
};
AdicionaisDaRodada g_rodada;

class EscopoRodada {
public:
    EscopoRodada() { ++g_rodada.profundidade; }
    ~EscopoRodada() {
        if (--g_rodada.profundidade == 0) g_rodada.porPedido.clear();
    }
    EscopoRodada(const EscopoRodada &) = delete;
    EscopoRodada &operator=(const EscopoRodada &) = delete;
};

std::shared_ptr<AdicionaisItens> adicionaisDaMesa(qint64 pedido) {
    if (g_rodada.profundidade > 0)
        if (const auto it = g_rodada.porPedido.find(pedido); it != g_rodada.porPedido.end()) return it->second;
    auto a = carregarAdicionais(QStringLiteral("select cd_desc from mesas_descricao where cd_pedido = :pedido"),
                                {{QStringLiteral("pedido"), pedido}});
    if (g_rodada.profundidade > 0) g_rodada.porPedido[pedido] = a;
    return a;
}

std::function<QString(const LinhaDados &)> textoComAdicionais(std::shared_ptr<AdicionaisItens> a, bool soNomeEObs) {
    return [a = std::move(a), soNomeEObs](const LinhaDados &l) {
        QString texto = Texto_Item_Simples(l.texto(QStringLiteral("NOME")), l.texto(QStringLiteral("OBS")));
        bool ok = false;
        const qint64 k = l.texto(QStringLiteral("CD_DESC")).trimmed().toLongLong(&ok);
        if (soNomeEObs || !ok) return texto;
        const auto lista = [&](const std::map<qint64, std::vector<Adicional>>(&m)[2]) -> const std::vector<Adicional> * {
            for (int t = 0; t < 2; ++t) {
                const auto i = m[t].find(k);
                if (i != m[t].end() && !i->second.empty()) return &i->second;
            }
            return nullptr;
        };
        if (const auto *o = lista(a->opcoes))
            for (const Adicional &x : *o) texto += QLatin1Char('\r') + Quantidade_Simples(x.quant) + QStringLiteral(" - ") + x.nome;
        if (const auto *e = lista(a->extras))
            for (const Adicional &x : *e)
                texto += QStringLiteral("\r+R$") + x.preco.formatQ(2) + QLatin1Char(' ') + x.nome;
        return texto;
    };
}

bool agrupandoEcomanda() {
    return Ler_Config(kIni_agrupar_itens_comanda_eletronicao) == QLatin1String("1");
}

const QString kItensMesa = QStringLiteral(
    "select mesas_descricao.cd_desc, sum(mesas_descricao.qtd) as qtd, mesas_descricao.nome, "
    "sum(mesas_descricao.total) as total, mesas_descricao.obs from mesas_descricao");
const QString kGrupoMesa = QStringLiteral(
    " group by mesas_descricao.cd_desc, mesas_descricao.nome, mesas_descricao.obs order by mesas_descricao.cd_desc");

ResultadoTicket comandaMesa(bool quarenta, qint64 ORDERID, const QString &Destino, const VariaveisTicket &v) {
    const QString impressora = Impressora_Setor(Destino, RegraRota::B, v.Porta_Dupla);
    if (impressora == kNenhuma) return ResultadoTicket::SemImpressora;
    Parametros par{{QStringLiteral("pedido"), ORDERID}, {QStringLiteral("destino"), Destino}};
    const QString onde = Juncao_Grupos(QStringLiteral("mesas_descricao")) +
                         QStringLiteral("where mesas_descricao.cd_pedido = :pedido and grupos.destino_impressao = :destino") +
                         Sql_Filtro(v.Filtro_Impressao, QStringLiteral("mesas_descricao"), par);
    // The waiter query is the count: a sector without items costs this one query and no form.
    auto g = Abrir(QStringLiteral("select mesas_descricao.garcom, mesas_descricao.numero_comanda, mesas.mesa from mesas_descricao "
                                  "left join mesas on (mesas.cd_pedido = mesas_descricao.cd_pedido)") +
                       onde + QStringLiteral(" order by mesas_descricao.cd_desc"),
                   par);
    if (g->Eof()) return ResultadoTicket::SemItens;
    const QString mesa = g->FieldByName(QStringLiteral("MESA")).AsString();
    // The order's options and extras: the ticket's items are among them, and the order alone is a
    // far cheaper condition than the sector's joins.
    const auto adicionais = adicionaisDaMesa(ORDERID);
    const QString garcom = g->Eof() ? QString() : g->FieldByName(QStringLiteral("GARCOM")).AsString().trimmed();
    const QString pad = g->Eof() ? QString() : g->FieldByName(QStringLiteral("NUMERO_COMANDA")).AsString().trimmed();
    const QString linhaComanda = pad.isEmpty() ? QString() : QStringLiteral("Comanda: ") + pad;

    if (quarenta) {
        Tform_rpt_comanda form;
        Limpar_Cliente(form.Rpt_Comanda_Interna, QStringLiteral("lb_cliente_comanda1"), QStringLiteral("lb_cliente_comanda"));
        cabecalhoMesa(form.Rpt_Comanda_Interna, true, Destino, v, mesa, garcom, linhaComanda);
        form.DS_Comanda(form.Query_Comanda_02);
        form.Query_Comanda_02.calcular = textoComAdicionais(adicionais, agrupandoEcomanda());
        Abrir(form.Query_Comanda_02, kItensMesa + onde + kGrupoMesa, par);
        return Enviar(form.Rpt_Comanda_Interna, Destino, impressora, 40);
    }
    Tform_imprimir_MESA_32 form;
    Limpar_Cliente(form.Rpt_Comanda_Interna, QStringLiteral("lb_cliente"), QStringLiteral("lb_cliente_comanda"));
    cabecalhoMesa(form.Rpt_Comanda_Interna, false, Destino, v, mesa, garcom, linhaComanda);
    form.Query_Comanda.calcular = textoComAdicionais(adicionais, false);
    Abrir(form.Query_Comanda, kItensMesa + onde + kGrupoMesa, par);
    return Enviar(form.Rpt_Comanda_Interna, Destino, impressora, 32);
}

ResultadoTicket comandaEcomanda(bool quarenta, const QString &Destino, const VariaveisTicket &v) {
    const QString impressora = Impressora_Setor(Destino, RegraRota::B, v.Porta_Dupla);
    if (impressora == kNenhuma) return ResultadoTicket::SemImpressora;
    if (v.Ecomanda_Itens.empty()) return ResultadoTicket::SemItens;
    const QString onde =
        Juncao_Grupos(QStringLiteral("mesas_descricao")) + QStringLiteral("where mesas_descricao.cd_desc") + Lista_Chaves(v.Ecomanda_Itens);
    auto g = Abrir(QStringLiteral("select mesas_descricao.garcom from mesas_descricao") + onde +
                       QStringLiteral(" order by mesas_descricao.cd_desc"),
                   {});
    const QString garcom = g->Eof() ? QString() : g->Fields(0).AsString().trimmed();

    if (quarenta) {
        Tform_rpt_comanda form;
        Limpar_Cliente(form.Rpt_Comanda_Interna, QStringLiteral("lb_cliente_comanda1"), QStringLiteral("lb_cliente_comanda"));
        cabecalhoMesa(form.Rpt_Comanda_Interna, true, Destino, v, mesaDoPedido(v.Ecomanda_Pedido), garcom, QString());
        if (Ler_Config(kIni_agrupar_itens_comanda_eletronicao).trimmed() == QLatin1String("1")) {
            form.DS_Comanda(form.Query_Comanda);
            Abrir(form.Query_Comanda,
                  QStringLiteral("select sum(mesas_descricao.qtd) as qtd, mesas_descricao.nome, sum(mesas_descricao.total) as total, "
                                 "mesas_descricao.obs from mesas_descricao") +
                      onde + QStringLiteral(" group by mesas_descricao.nome, mesas_descricao.obs order by 2"),
                  {});
        } else {
            form.DS_Comanda(form.Query_Comanda_02);
            Abrir(form.Query_Comanda_02, kItensMesa + onde + kGrupoMesa, {});
        }
        return Enviar(form.Rpt_Comanda_Interna, Destino, impressora, 40);
    }
    Tform_imprimir_MESA_32 form;
    Limpar_Cliente(form.Rpt_Comanda_Interna, QStringLiteral("lb_cliente"), QStringLiteral("lb_cliente_comanda"));
    cabecalhoMesa(form.Rpt_Comanda_Interna, false, Destino, v, mesaDoPedido(v.Ecomanda_Pedido), garcom, QString());
    Abrir(form.Query_Comanda, kItensMesa + onde + kGrupoMesa, {});
    return Enviar(form.Rpt_Comanda_Interna, Destino, impressora, 32);
}

// ---- Order pads

ResultadoTicket comandaComanda(bool quarenta, qint64 ORDERID, const QString &Destino, const VariaveisTicket &v) {
    const QString impressora = Impressora_Setor(Destino, RegraRota::C, v.Porta_Dupla);
    if (impressora == kNenhuma) return ResultadoTicket::SemImpressora;
    // Pad items carry no print state: the ticket is of the one item just registered.
    const Parametros par{{QStringLiteral("pedido"), ORDERID}, {QStringLiteral("destino"), Destino}};
    const QString onde = Juncao_Grupos(QStringLiteral("comanda_descricao")) +
                         QStringLiteral("where comanda_descricao.cd_desc = :pedido and grupos.destino_impressao = :destino");
    if (Contar(QStringLiteral("select count(comanda_descricao.cd_pedido) as tot from comanda_descricao") + onde, par) == 0)
        return ResultadoTicket::SemItens;
    std::unique_ptr<Tform_imprimir_COMANDA> form;
    if (quarenta) form = std::make_unique<Tform_imprimir_COMANDA>();
    else form = std::make_unique<Tform_imprimir_COMANDA_32>();
    Relatorio &r = form->Rpt_Comanda_Interna;
    Limpar_Cliente(r, QStringLiteral("lb_cliente_comanda1"), QStringLiteral("lb_cliente_comanda"));
    r.elemento(QStringLiteral("LB_titulo")).definirTexto(QStringLiteral("PEDIDO COMANDA"));
    r.elemento(QStringLiteral("lb_numero_entrega_02")).definirTexto(QStringLiteral("NÚMERO: ") + v.Numero_Comanda_Atual);
    r.elemento(QStringLiteral("lb_impressao")).definirTexto(QStringLiteral("Impressão: ") + Destino);
    r.elemento(QStringLiteral("lb_data_hora_02")).definirTexto(Texto_Data_Hora(v.Agora()));
    Abrir(form->Query_Comanda,
          QStringLiteral("select comanda_descricao.cd_desc, sum(comanda_descricao.quantidade) as qtd, comanda_descricao.descricao, "
                         "sum(comanda_descricao.total) as total, comanda_descricao.obs from comanda_descricao") +
              onde +
              QStringLiteral(" group by comanda_descricao.cd_desc, comanda_descricao.descricao, comanda_descricao.obs "
                             "order by comanda_descricao.cd_desc"),
          par);
    return Enviar(r, Destino, impressora, quarenta ? 40 : 32);
}

// ---- Counter sales

// The counter item table of older databases has no note column; its items then print without one.
QString obsPdv() {
    static int tem = -1;
    if (tem < 0) {
        auto q = Abrir(QStringLiteral("select count(*) from rdb$relation_fields where rdb$relation_name = 'PDV_DESCRICAO' "
                                      "and rdb$field_name = 'OBS'"),
                       {});
        tem = !q->Eof() && q->Fields(0).AsInteger() > 0 ? 1 : 0;
    }
    return tem ? QStringLiteral("pdv_descricao.obs") : QStringLiteral("cast('' as varchar(1))");
}

ResultadoTicket comandaPdv(bool quarenta, qint64 ORDERID, const QString &Destino, const VariaveisTicket &v) {
    const QString impressora = Impressora_Setor(Destino, RegraRota::B, v.Porta_Dupla);
    if (impressora == kNenhuma) return ResultadoTicket::SemImpressora;
    const bool pizza = quarenta && Destino == QLatin1String("Pizza");
    if (Destino == QLatin1String("Pizza") && !quarenta) return ResultadoTicket::SemItens;
    const QString obs = obsPdv();
    const QString grupoObs = obs.startsWith(QLatin1String("pdv_")) ? QStringLiteral(", ") + obs : QString();
    Parametros par{{QStringLiteral("pedido"), ORDERID}};
    QString onde;
    if (pizza) {
        // Every pizza code, not only the pizza builder's "PIZZA".
        onde = QStringLiteral(" where pdv_descricao.cd_pedido = :pedido and pdv_descricao.codigo in (select codigo from PIZZA_CODIGOS union select 'PIZZA' from rdb$database)");
    } else {
        par.emplace_back(QStringLiteral("destino"), Destino);
        onde = Juncao_Grupos(QStringLiteral("pdv_descricao")) +
               QStringLiteral("where pdv_descricao.cd_pedido = :pedido and grupos.destino_impressao = :destino");
    }
    if (Contar(QStringLiteral("select count(pdv_descricao.cd_pedido) as tot from pdv_descricao") + onde, par) == 0)
        return ResultadoTicket::SemItens;

    const auto cabecalho = [&](Relatorio &r, const QString &slotTitulo) {
        r.elemento(QStringLiteral("lb_senha_02")).definirTexto(QString());
        if (Ler_Config(kIni_IMPRIMIR_SENHA_BALCAO) == QLatin1String("1")) {
            QString senha;
            try {
                senha = QString::number(Valor_Contador(QStringLiteral("SENHA")));
            } catch (const ErroBanco &e) {
                if (e.conexaoPerdida()) throw;  // a database without the call numbers prints none
            }
            r.elemento(QStringLiteral("lb_senha_02")).definirTexto(QStringLiteral("Senha # ") + senha + QStringLiteral(" #"));
        }
        auto p = Abrir(QStringLiteral("select * from pdv where cd_pedido = :pedido"), {{QStringLiteral("pedido"), ORDERID}});
        r.elemento(slotTitulo).definirTexto(QStringLiteral("PEDIDO BALCÃO"));
        r.elemento(QStringLiteral("lb_numero_entrega_02"))
            .definirTexto(QStringLiteral("NÚMERO: ") +
                          (p->Eof() ? QString() : p->FieldByName(QStringLiteral("CD_PEDIDO_INTERNO")).AsString().trimmed()));
        r.elemento(QStringLiteral("lb_impressao")).definirTexto(QStringLiteral("Impressão: ") + Destino);
        r.elemento(QStringLiteral("lb_data_hora_02")).definirTexto(Texto_Data_Hora(v.Agora()));
    };

    if (quarenta) {
        Tform_imprimir_MESA form;
        Limpar_Cliente(form.Rpt_Comanda_Interna, QStringLiteral("lb_cliente_comanda1"), QStringLiteral("lb_cliente_comanda"));
        cabecalho(form.Rpt_Comanda_Interna, QStringLiteral("LB_titulo"));
        Abrir(form.Query_Comanda,
              QStringLiteral("select sum(pdv_descricao.quantidade) as qtd, pdv_descricao.descricao as nome, "
                             "sum(pdv_descricao.total) as total, ") +
                  obs + QStringLiteral(" as obs from pdv_descricao") + onde +
                  QStringLiteral(" group by pdv_descricao.descricao") + grupoObs + QStringLiteral(" order by 2"),
              par);
        return Enviar(form.Rpt_Comanda_Interna, Destino, impressora, 40);
    }
    Tform_imprimir_MESA_32 form;
    Limpar_Cliente(form.Rpt_Comanda_Interna, QStringLiteral("lb_cliente"), QStringLiteral("lb_cliente_comanda"));
    cabecalho(form.Rpt_Comanda_Interna, QStringLiteral("lb_modulo"));
    Abrir(form.Query_Comanda,
          QStringLiteral("select pdv_descricao.cd_desc, sum(pdv_descricao.quantidade) as qtd, pdv_descricao.descricao as nome, "
                         "sum(pdv_descricao.total) as total, ") +
              obs + QStringLiteral(" as obs from pdv_descricao") + onde +
              QStringLiteral(" group by pdv_descricao.cd_desc, pdv_descricao.descricao") + grupoObs +
                  QStringLiteral(" order by pdv_descricao.cd_desc"),
          par);
    return Enviar(form.Rpt_Comanda_Interna, Destino, impressora, 32);
}

// ---- Runs

// One routine call of a run: a failed printer or a database error marks the sector failed and
// the run goes on with the next sector.
void chamar(ResultadoLote &lote, const QString &setor, const std::function<ResultadoTicket()> &rotina) {
    ResultadoTicket r = ResultadoTicket::Falha;
    try {
        r = rotina();
    } catch (const ErroBanco &e) {
        if (e.conexaoPerdida()) throw;
        r = ResultadoTicket::Falha;
    } catch (const std::exception &) {
        r = ResultadoTicket::Falha;
    }
    if (r == ResultadoTicket::Enviado) ++lote.enviados;
    if (r == ResultadoTicket::Falha && !lote.setoresComFalha.contains(setor)) lote.setoresComFalha << setor;
}

// The sector routine of a run, with its double-sector printer.
using RotinaSetor = std::function<ResultadoTicket(const QString &Destino, const VariaveisTicket &v)>;

void setoresComDuplas(ResultadoLote &lote, const VariaveisTicket &base, const RotinaSetor &rotina, bool duasPortas,
                      const std::function<void()> &entreSimplesEDuplas = {}) {
    const EscopoRodada rodada;
    for (const QString &s : kSetoresSimples) chamar(lote, s, [&] { return rotina(s, base); });
    if (entreSimplesEDuplas) entreSimplesEDuplas();
    for (const QString &s : {QStringLiteral("Dupla1"), QStringLiteral("Dupla2")}) {
        VariaveisTicket v = base;
        v.Porta_Dupla = 1;
        chamar(lote, s, [&] { return rotina(s, v); });
        if (duasPortas) {
            v.Porta_Dupla = 2;
            chamar(lote, s, [&] { return rotina(s, v); });
        }
    }
}

void combos(ResultadoLote &lote, const VariaveisTicket &v, qint64 pedido, const QString &modulo) {
    for (const QString &s : kSetoresGrupo) {
        ResultadoLote parcial;
        chamar(parcial, s, [&] { return Impressao_Comanda_Interna_MESA_ITENS_COMBO(pedido, s, modulo, v); });
        lote.enviados += parcial.enviados;
        // A failed combo ticket is told apart from the sector's own ticket: only the combo rows
        // of that sector are held back.
        for (const QString &f : parcial.setoresComFalha) lote.setoresComFalha << QStringLiteral("Combo ") + f;
    }
}

// The condition on a table's rows by the failed sectors of a run: with `falhos` the rows of those
// sectors, otherwise the rows of every other sector.
QString condicaoSetores(const ResultadoLote &lote, const QString &tabela, Parametros &par, bool combo, bool falhos) {
    QStringList setores;
    bool pizza = false;
    for (const QString &s : lote.setoresComFalha) {
        const bool ehCombo = s.startsWith(QLatin1String("Combo "));
        if (ehCombo != combo) continue;
        const QString setor = ehCombo ? s.mid(6) : s;
        if (setor == QLatin1String("Pizza")) pizza = true;
        else setores << setor;
    }
    QStringList partes;
    if (!setores.isEmpty()) {
        QStringList marcas;
        for (int i = 0; i < setores.size(); ++i) {
            const QString nome = QStringLiteral("falho%1").arg(i);
            marcas << QLatin1Char(':') + nome;
            par.emplace_back(nome, setores.at(i));
        }
        partes << tabela + QStringLiteral(".codigo %1 (select produtos.codigo from produtos inner join grupos on "
                                          "(grupos.grupo = produtos.grupo) where grupos.destino_impressao in (")
                                   .arg(falhos ? QStringLiteral("in") : QStringLiteral("not in")) +
                      marcas.join(QLatin1Char(',')) + QStringLiteral("))");
    }
    if (pizza)
        partes << tabela + QStringLiteral(".codigo %1 (select codigo from PIZZA_CODIGOS union select 'PIZZA' from rdb$database)")
                               .arg(falhos ? QStringLiteral("in") : QStringLiteral("not in"));
    if (partes.isEmpty()) return falhos ? QStringLiteral(" and 1 = 0") : QString();
    return falhos ? QStringLiteral(" and (") + partes.join(QStringLiteral(" or ")) + QLatin1Char(')')
                  : QStringLiteral(" and ") + partes.join(QStringLiteral(" and "));
}

// The print state of rows claimed by a run whose tickets are not yet all out.
constexpr int kImpressaoEmCurso = 3;

void executarComParametros(const QString &sql, const Parametros &par) {
    auto q = DM2->Nova_Consulta();
    q->SetSQL(sql);
    for (const auto &[n, val] : par) q->ParamByName(n, val);
    q->ExecSQL();
}

// Keys in lists Firebird takes (at most 1500 values in one "in").
template <class F> void porListas(const std::vector<qint64> &chaves, F &&comando) {
    constexpr std::size_t kPorLista = 1000;
    for (std::size_t i = 0; i < chaves.size(); i += kPorLista)
        comando(std::vector<qint64>(chaves.begin() + static_cast<std::ptrdiff_t>(i),
                                    chaves.begin() + static_cast<std::ptrdiff_t>(std::min(chaves.size(), i + kPorLista))));
}

// The rows a print run claims: this workstation's rows of the order in state `de`, moved to
// `para` and committed before any ticket is sent, so that a ticket never goes out for a row whose
// claim a rollback could undo. Their keys, for the give-back.
struct Reivindicacao {
    QString tabela;
    int de = 0, para = 0;
    bool combo = false;
    std::vector<qint64> chaves;
};

void lerReivindicaveis(Reivindicacao &r, qint64 pedido, const QString &ip, const QString &tipo) {
    Parametros par{{QStringLiteral("ip"), ip.trimmed()}, {QStringLiteral("pedido"), pedido}};
    QString sql = QStringLiteral("select cd_desc from ") + r.tabela +
                  QStringLiteral(" where ip = :ip and impressao = %1 and cd_pedido = :pedido").arg(r.de);
    if (!tipo.isEmpty()) {
        sql += QStringLiteral(" and tipo = :tipo");
        par.emplace_back(QStringLiteral("tipo"), tipo);
    }
    auto q = Abrir(sql, par);
    r.chaves.clear();
    for (; !q->Eof(); q->Next())
        if (!q->Fields(0).IsNull()) r.chaves.push_back(q->Fields(0).AsLargeInt());
}

void marcarChaves(const Reivindicacao &r, int de, int para, const ResultadoLote *soFalhos) {
    porListas(r.chaves, [&](const std::vector<qint64> &lista) {
        Parametros par;
        QString sql = QStringLiteral("update ") + r.tabela + QStringLiteral(" set impressao = %1 where impressao = %2 and cd_desc")
                                                               .arg(para)
                                                               .arg(de) +
                      Lista_Chaves(lista);
        if (soFalhos) sql += condicaoSetores(*soFalhos, r.tabela, par, r.combo, true);
        executarComParametros(sql, par);
    });
}

// The claims of this process's table runs whose tickets are not all out yet. A run can be
// re-entered while it waits (a preview's event loop runs the map's batch job): rows it holds as
// being printed are its own, not rows a workstation left so when it went down.
std::vector<const Reivindicacao *> &reivindicacoesVivas() {
    static std::vector<const Reivindicacao *> vivas;
    return vivas;
}

std::vector<qint64> chavesVivas(const QString &tabela) {
    std::vector<qint64> chaves;
    for (const Reivindicacao *r : reivindicacoesVivas())
        if (r->tabela.compare(tabela, Qt::CaseInsensitive) == 0) chaves.insert(chaves.end(), r->chaves.begin(), r->chaves.end());
    return chaves;
}

class ReivindicacoesEmCurso {
public:
    explicit ReivindicacoesEmCurso(std::vector<const Reivindicacao *> linhas) : linhas_(std::move(linhas)) {
        auto &vivas = reivindicacoesVivas();
        vivas.insert(vivas.end(), linhas_.begin(), linhas_.end());
    }
    ~ReivindicacoesEmCurso() {
        auto &vivas = reivindicacoesVivas();
        for (const Reivindicacao *r : linhas_) vivas.erase(std::remove(vivas.begin(), vivas.end(), r), vivas.end());
    }
    ReivindicacoesEmCurso(const ReivindicacoesEmCurso &) = delete;
    ReivindicacoesEmCurso &operator=(const ReivindicacoesEmCurso &) = delete;

private:
    std::vector<const Reivindicacao *> linhas_;
};

// Claims the rows of every table in one unit (run again on another workstation's conflicting
// change, with nothing sent yet).
void reivindicar(std::vector<Reivindicacao *> linhas, qint64 pedido, const QString &ip, const QString &tipo) {
    Executar_Unidade([&] {
        for (Reivindicacao *r : linhas) {
            lerReivindicaveis(*r, pedido, ip, tipo);
            marcarChaves(*r, r->de, r->para, nullptr);
        }
        return true;
    });
}

// Rows of sectors whose ticket did not reach its printer go back to their state before the claim:
// the next run prints them.
void devolver(const std::vector<Reivindicacao *> &linhas, const ResultadoLote &lote) {
    if (lote.ok()) return;
    Executar_Unidade([&] {
        for (const Reivindicacao *r : linhas) marcarChaves(*r, r->para, r->de, &lote);
        return true;
    });
}

// The reads of a print run share one unit: its tickets see one state of the order and the run
// does not pay a commit per statement. Nothing is written in it.
class BlocoImpressao {
public:
    void confirmar() { unidade_.Confirmar(); }

private:
    TUnidadeTrabalho unidade_;
};

// A run asked for inside an open unit (a caller's save) waits for its commit: its rows may yet be
// rolled back, and no ticket goes out for them before they are in. Its failure then is told, and
// does not make the committed save look failed.
bool adiarParaDepoisDaUnidade(const std::function<void()> &run) {
    if (!TUnidadeTrabalho::Ativa()) return false;
    Apos_Confirmar([run] { Proteger(run); });
    return true;
}

} // namespace

ResultadoTicket Impressao_Comanda_Interna(const QString &ORDERID, const QString &Tabela, const QString &Destino,
                                          const VariaveisTicket &v) {
    return comandaEntrega(true, ORDERID, Tabela, Destino, v);
}
ResultadoTicket Impressao_Comanda_Interna_32(const QString &ORDERID, const QString &Tabela, const QString &Destino,
                                             const VariaveisTicket &v) {
    return comandaEntrega(false, ORDERID, Tabela, Destino, v);
}
ResultadoTicket Impressao_Comanda_Interna_MESA(qint64 ORDERID, const QString &Destino, const VariaveisTicket &v) {
    return comandaMesa(true, ORDERID, Destino, v);
}
ResultadoTicket Impressao_Comanda_Interna_MESA_32(qint64 ORDERID, const QString &Destino, const VariaveisTicket &v) {
    return comandaMesa(false, ORDERID, Destino, v);
}
ResultadoTicket Impressao_Comanda_Interna_MESA_ecomanda(const QString &Destino, const VariaveisTicket &v) {
    return comandaEcomanda(true, Destino, v);
}
ResultadoTicket Impressao_Comanda_Interna_MESA_32_ecomanda(const QString &Destino, const VariaveisTicket &v) {
    return comandaEcomanda(false, Destino, v);
}
ResultadoTicket Impressao_Comanda_Interna_COMANDA(qint64 ORDERID, const QString &Destino, const VariaveisTicket &v) {
    return comandaComanda(true, ORDERID, Destino, v);
}
ResultadoTicket Impressao_Comanda_Interna_COMANDA_32(qint64 ORDERID, const QString &Destino, const VariaveisTicket &v) {
    return comandaComanda(false, ORDERID, Destino, v);
}
ResultadoTicket Impressao_Comanda_Interna_PDV(qint64 ORDERID, const QString &Destino, const VariaveisTicket &v) {
    return comandaPdv(true, ORDERID, Destino, v);
}
ResultadoTicket Impressao_Comanda_Interna_PDV_32(qint64 ORDERID, const QString &Destino, const VariaveisTicket &v) {
    return comandaPdv(false, ORDERID, Destino, v);
}

void Preparar_Lancamento_Mesa(qint64 cd_pedido, const QString &IP_Estacao) {
    // The last printed batch becomes older; rows a run of this workstation claimed and never saw
    // printed (it went down meanwhile) are new again, so the next batch prints them. One
    // statement per table: a launch pays each statement's preparation.
    for (const char *tabela : {"mesas_descricao", "IMPRESSAO_ITENS_COMBO"}) {
        QString sql = QStringLiteral("update %1 set impressao = case impressao when 1 then 2 else 0 end "
                                     "where ip = :ip and impressao in (1, %2) and cd_pedido = :pedido")
                          .arg(QLatin1String(tabela))
                          .arg(kImpressaoEmCurso);
        // A run of this process still printing them did not go down: they stay its own.
        const std::vector<qint64> vivas = chavesVivas(QLatin1String(tabela));
        if (!vivas.empty()) sql += QStringLiteral(" and not (impressao = %1 and cd_desc").arg(kImpressaoEmCurso) + Lista_Chaves(vivas) + QLatin1Char(')');
        executarComParametros(sql, {{QStringLiteral("ip"), IP_Estacao.trimmed()}, {QStringLiteral("pedido"), cd_pedido}});
    }
    DM2->IBTransaction1.CommitRetaining();
}

int Reter_Comandas_Sem_Mesa(const QString &IP_Estacao, qint64 cd_pedido, const QDate &diaAtual) {
    int retidas = 0;
    Executar_Unidade([&] {
        retidas = 0;
        // Combo rows of order pads and counter sales carry their own orders' keys: only a table's.
        for (const auto &[tabela, soDaMesa] : {std::pair{QStringLiteral("mesas_descricao"), QString()},
                                               std::pair{QStringLiteral("IMPRESSAO_ITENS_COMBO"),
                                                         QStringLiteral(" and coalesce(IMPRESSAO_ITENS_COMBO.tipo, '') in ('', 'MESA')")}}) {
            Parametros par{{QStringLiteral("ip"), IP_Estacao.trimmed()}};
            // Rows never claimed never went out: held back. Rows a run claimed and never saw
            // printed may have gone out before it stopped: they count as printed, so neither
            // "held back" nor a second ticket after the closing is told of them.
            QString sql = QStringLiteral("update %1 set impressao = case %1.impressao when 0 then %2 else 1 end "
                                         "where %1.ip = :ip and %1.impressao in (0, %3)")
                              .arg(tabela)
                              .arg(kImpressaoRetida)
                              .arg(kImpressaoEmCurso) +
                          soDaMesa;
            if (cd_pedido != 0) {
                sql += QStringLiteral(" and %1.cd_pedido = :pedido").arg(tabela);
                par.emplace_back(QStringLiteral("pedido"), cd_pedido);
            }
            QString fora = QStringLiteral("coalesce(m.status, '') not in ('ABERTO', 'CONTA')");
            if (diaAtual.isValid()) {
                fora += QStringLiteral(" or m.data_movimento <> :dia");
                par.emplace_back(QStringLiteral("dia"), diaAtual);
            }
            sql += QStringLiteral(" and exists (select 1 from mesas m where m.cd_pedido = %1.cd_pedido and (%2))").arg(tabela, fora);
            auto q = DM2->Nova_Consulta();
            q->SetSQL(sql);
            for (const auto &[n, val] : par) q->ParamByName(n, val);
            q->ExecSQL();
            retidas += q->RowsAffected();
        }
        return true;
    });
    return retidas;
}

ResultadoLote Imprimir_Ultimos_Mesa(qint64 cd_pedido, const VariaveisTicket &base, bool avisar, LoteMesa quais) {
    if (adiarParaDepoisDaUnidade([=] { Imprimir_Ultimos_Mesa(cd_pedido, base, avisar, quais); })) return {};
    // The new rows become the last printed batch before anything is sent. "Imprimir ultimos"
    // prints that batch (new rows and the last batch, as the print state has always meant); the
    // print after a launch and the batch job print only what they claimed, so that whichever of
    // them comes second finds the items printed and prints nothing.
    // The claim holds them as being printed until the tickets are out: a workstation that goes
    // down in between leaves them so, and its next batch prints them again.
    // An order another workstation closed between the launch and this print still gets its
    // items' tickets: the closing charged them, and the customer is owed them.
    Reivindicacao itens{QStringLiteral("mesas_descricao"), 0, kImpressaoEmCurso, false, {}};
    Reivindicacao combos_{QStringLiteral("IMPRESSAO_ITENS_COMBO"), 0, kImpressaoEmCurso, true, {}};
    try {
        reivindicar({&itens, &combos_}, cd_pedido, base.IP_Estacao, {});
    } catch (const ErroBanco &e) {
        // The server ended this workstation's connection under the claim (its lease ran out
        // while its network was silent): nothing was claimed, and the items are still owed to
        // the kitchen, whoever closes the order meanwhile. The claim runs once more, on the
        // connection the next unit opens; a server that is gone fails it again.
        if (!Conexao_Encerrada_No_Servidor(e)) throw;
        itens.chaves.clear();
        combos_.chaves.clear();
        reivindicar({&itens, &combos_}, cd_pedido, base.IP_Estacao, {});
    }
    if (quais == LoteMesa::Novos && itens.chaves.empty() && combos_.chaves.empty()) return {};
    const ReivindicacoesEmCurso emCurso({&itens, &combos_});

    VariaveisTicket v = base;
    v.Filtro_Impressao = quais == LoteMesa::Novos ? FiltroImpressao::Chaves(itens.chaves) : FiltroImpressao::Lote(base.IP_Estacao);
    VariaveisTicket vCombos = base;
    vCombos.Filtro_Impressao = quais == LoteMesa::Novos ? FiltroImpressao::Chaves(combos_.chaves) : v.Filtro_Impressao;
    const bool quarenta = Quarenta_Colunas();
    ResultadoLote lote;
    // No unit around the tickets: the items of a single sector become printed the moment its
    // ticket is out (committed at once), so that a workstation going down later in the run
    // prints again as little as can be.
    setoresComDuplas(lote, v, [&](const QString &s, const VariaveisTicket &vs) {
        const ResultadoTicket t =
            quarenta ? Impressao_Comanda_Interna_MESA(cd_pedido, s, vs) : Impressao_Comanda_Interna_MESA_32(cd_pedido, s, vs);
        if (t == ResultadoTicket::Enviado && vs.Porta_Dupla == 0) {
            ResultadoLote setor;
            setor.setoresComFalha << s;
            marcarChaves(itens, kImpressaoEmCurso, 1, &setor);
        }
        return t;
    }, true);
    chamar(lote, QStringLiteral("Pizza"), [&] { return Impressao_Comanda_Interna_PIZZA_MESA(cd_pedido, QStringLiteral("Pizza"), v); });
    combos(lote, vCombos, cd_pedido, QStringLiteral("MESA"));
    devolver({&itens, &combos_}, lote);
    Executar_Unidade([&] {
        for (const Reivindicacao *r : {&itens, &combos_}) marcarChaves(*r, kImpressaoEmCurso, 1, nullptr);
        return true;
    });
    if (avisar) Avisar_Falhas(lote, true);
    return lote;
}

ResultadoLote Imprimir_Comandas_Mesa(qint64 cd_pedido, const VariaveisTicket &base, bool comPizza) {
    VariaveisTicket v = base;
    v.Filtro_Impressao = FiltroImpressao::Nenhum();
    const bool quarenta = Quarenta_Colunas();
    ResultadoLote lote;
    BlocoImpressao bloco;
    setoresComDuplas(lote, v, [&](const QString &s, const VariaveisTicket &vs) {
        return quarenta ? Impressao_Comanda_Interna_MESA(cd_pedido, s, vs) : Impressao_Comanda_Interna_MESA_32(cd_pedido, s, vs);
    }, true);
    if (comPizza)
        chamar(lote, QStringLiteral("Pizza"), [&] { return Impressao_Comanda_Interna_MESA_PIZZA(cd_pedido, QStringLiteral("Pizza"), v); });
    bloco.confirmar();
    Avisar_Falhas(lote, false);
    return lote;
}

ResultadoLote Imprimir_Comandas_PDV(qint64 cd_pedido, const VariaveisTicket &base) {
    if (adiarParaDepoisDaUnidade([=] { Imprimir_Comandas_PDV(cd_pedido, base); })) return {};
    // The sale's new combo rows are claimed (new to old) before any ticket is sent.
    Reivindicacao combos_{QStringLiteral("IMPRESSAO_ITENS_COMBO"), 0, 2, true, {}};
    reivindicar({&combos_}, cd_pedido, base.IP_Estacao, QStringLiteral("PDV"));

    VariaveisTicket v = base;
    v.Filtro_Impressao = FiltroImpressao::Nenhum();
    const bool quarenta = Quarenta_Colunas();
    ResultadoLote lote;
    {
        BlocoImpressao bloco;
        const RotinaSetor rotina = [&](const QString &s, const VariaveisTicket &vs) {
            return quarenta ? Impressao_Comanda_Interna_PDV(cd_pedido, s, vs) : Impressao_Comanda_Interna_PDV_32(cd_pedido, s, vs);
        };
        setoresComDuplas(lote, v, rotina, true, [&] {
            chamar(lote, QStringLiteral("Pizza"), [&] { return Impressao_Comanda_Interna_PDV(cd_pedido, QStringLiteral("Pizza"), v); });
        });
        VariaveisTicket vc = base;
        vc.Filtro_Impressao = FiltroImpressao::Chaves(combos_.chaves);
        combos(lote, vc, cd_pedido, QStringLiteral("PDV"));
        bloco.confirmar();
    }
    devolver({&combos_}, lote);
    Avisar_Falhas(lote, false);
    return lote;
}

ResultadoLote Imprimir_Comandas_Comanda(qint64 cd_desc, qint64 cd_pedido, const VariaveisTicket &base) {
    if (adiarParaDepoisDaUnidade([=] { Imprimir_Comandas_Comanda(cd_desc, cd_pedido, base); })) return {};
    Reivindicacao combos_{QStringLiteral("IMPRESSAO_ITENS_COMBO"), 0, 2, true, {}};
    reivindicar({&combos_}, cd_pedido, base.IP_Estacao, QStringLiteral("COMANDA"));

    VariaveisTicket v = base;
    v.Filtro_Impressao = FiltroImpressao::Nenhum();
    const bool quarenta = Quarenta_Colunas();
    ResultadoLote lote;
    {
        BlocoImpressao bloco;
        for (const QString &s : kSetoresGrupo)
            chamar(lote, s, [&] {
                return quarenta ? Impressao_Comanda_Interna_COMANDA(cd_desc, s, v) : Impressao_Comanda_Interna_COMANDA_32(cd_desc, s, v);
            });
        VariaveisTicket vc = base;
        vc.Filtro_Impressao = FiltroImpressao::Chaves(combos_.chaves);
        combos(lote, vc, cd_pedido, QStringLiteral("COMANDA"));
        bloco.confirmar();
    }
    devolver({&combos_}, lote);
    Avisar_Falhas(lote, false);
    return lote;
}

ResultadoLote Imprimir_Comandas_Entrega(const QString &orderid, qint64 cd_entrega, const VariaveisTicket &base,
                                        bool confirmacaoApp) {
    if (adiarParaDepoisDaUnidade([=] { Imprimir_Comandas_Entrega(orderid, cd_entrega, base, confirmacaoApp); })) return {};
    VariaveisTicket v = base;
    v.Filtro_Impressao = FiltroImpressao::Nenhum();
    const bool quarenta = confirmacaoApp || Quarenta_Colunas();
    const QString tabela = QStringLiteral("0");
    ResultadoLote lote;
    BlocoImpressao bloco;
    setoresComDuplas(lote, v, [&](const QString &s, const VariaveisTicket &vs) {
        return quarenta ? Impressao_Comanda_Interna(orderid, tabela, s, vs) : Impressao_Comanda_Interna_32(orderid, tabela, s, vs);
    }, !confirmacaoApp);
    chamar(lote, QStringLiteral("Pizza"), [&] { return Impressao_Comanda_Interna_PIZZA(orderid, tabela, QStringLiteral("Pizza"), v); });
    for (const QString &s : kSetoresGrupo)
        chamar(lote, s, [&] { return Impressao_Comanda_Interna_MESA_ITENS_COMBO_DELIVERY(cd_entrega, s, v); });
    bloco.confirmar();
    Avisar_Falhas(lote, false);
    return lote;
}

void Avisar_Falhas(const ResultadoLote &r, bool pendentesNoProximoLote) {
    if (r.ok()) return;
    QString texto = QStringLiteral("As comandas dos setores a seguir não foram impressas: ") +
                    r.setoresComFalha.join(QStringLiteral(", ")) + QLatin1Char('.');
    if (pendentesNoProximoLote)
        texto += QStringLiteral("\nOs itens desses setores continuam pendentes e sairão na próxima impressão.");
    dialogos().aviso(texto);
}
