#include "delivery/gravar_entrega.h"

#include "shell/banco/movimento.h"

#include "cash_finance/recebimentos.h"
#include "fiscal_issuing/documento_emitido.h"
#include "fiscal_issuing/emissao_fiscal.h"
#include "sales/mapa_mesas.h"
#include "sales/pagamento.h"
#include "sales/reserva_fechamento.h"
#include "printing/conta_mesa.h"
#include "printing/recibo_pedido.h"
#include "printing/tickets_combo.h"
#include "printing/tickets_setor.h"
#include "shell/banco/chave_primaria.h"
#include "shell/banco/dm2.h"
#include "shell/banco/erro_banco.h"
#include "shell/banco/modo_nuvem.h"
#include "shell/comum/catalogo_ini.h"
#include "shell/comum/funcoes.h"
#include "shell/comum/variaveis_globais.h"
#include "shell/operadores/usuarios.h"
#include "shell/registro/estoque.h"
#include "shell/registro/estoque_pedido.h"
#include "shell/registro/gravar_registro.h"
#include "shell/registro/monitor_producao.h"
#include "shell/comum/mensagem_erro.h"

#include <QTime>

#include <algorithm>
#include <cmath>
#include <map>

namespace {

const QString kPedidos = QStringLiteral("PEDIDOS");
const QString kDescricao = QStringLiteral("PEDIDOS_DESCRICAO");
const QString kAdicion = QStringLiteral("PEDIDOS_DESCRICAO_ADICION");
const QString kVendidos = QStringLiteral("PRODUTOS_VENDIDOS");
const QString kAdicional = QStringLiteral("ADICIONAL");
const QString kPizza = QStringLiteral("PIZZA");
// The note memo's untouched text.
const QString kObsPadrao = QStringLiteral("Observação do pedido:");

// Writes the buffered record under `chave`; a refused insert fails the unit.
void gravar(const QString &tabela, const QString &campo, const TValorSql &chave, bool espelhar) {
    Modo_Nuvem().Replicar_Nuvem = espelhar ? 1 : 0;
    if (!Gravar_Registro(tabela, campo, chave, true))
        throw ErroGravacao(QStringLiteral("O pedido não foi gravado (%1).").arg(tabela));
}

qint64 novaChave() { return Gerar_Chave(QStringLiteral("CD_DESC")); }

QString texto(const QString &t) { return t.trimmed(); }

QString hhmm(const QTime &t) { return t.toString(QStringLiteral("hh:mm")); }

// The old version of a re-saved order goes: its stock back, its sold products, receipts, cash
// book lines, pending production rows, combo rows, payments, items, detail rows and receivables.
void removerVersaoAnterior(qint64 chave, const QString &numero) {
    const TValorSql k = TValorSql::Inteiro(chave);
    Devolver_Estoque_Pedido(chave);
    for (const char *t : {"produtos_vendidos", "produtos_vendidos_mov"}) {
        Modo_Nuvem().Replicar_Nuvem = 1;
        Excluir_Registro(QString::fromLatin1(t), QStringLiteral("cd_entrega"), k);
    }
    Excluir_Recebimentos(TChaveVenda::Entrega, chave);
    for (const char *t : {"livro_caixa", "livro_caixa_mov"}) {
        Modo_Nuvem().Replicar_Nuvem = 0;
        Excluir_Registro(QString::fromLatin1(t), QStringLiteral("cd_entrega"), k);
    }
    Executar_Comando(QStringLiteral("update monitor_producao set pronto = 6 where pronto = 0 and modulo = 'DELIVERY' and numero = ?"),
                     {numero});
    for (const char *t : {"IMPRESSAO_ITENS_COMBO", "PEDIDOS_RECEBIMENTO", "PEDIDOS_DESCRICAO", "PEDIDOS_DESCRICAO_ADICION"})
        Executar_Comando(QStringLiteral("delete from %1 where cd_entrega = ?").arg(QString::fromLatin1(t)), {chave});
    Modo_Nuvem().Replicar_Nuvem = 1;
    Excluir_Registro(QStringLiteral("CONTAS_RECEBER"), QStringLiteral("cd_entrega"), k);
}

// The stored order a re-save replaces: its row taken, still there, not cancelled and, when the
// screen knows what it loaded, not changed since by another workstation.
void assumirPedidoEntrega(qint64 chave, const QString &versaoCarregada) {
    auto q = DM2->Nova_Consulta();
    q->SetSQL(QStringLiteral("update pedidos set cd_entrega = cd_entrega where cd_entrega = ?"));
    q->AddParam(chave);
    q->ExecSQL();
    if (q->RowsAffected() == 0)
        throw ErroFechamento(ErroFechamento::Motivo::Fechado, QStringLiteral("O pedido de entrega não existe mais; nada foi gravado."));
    auto p = Abrir_Consulta(QStringLiteral("select status, (select coalesce(sum(d.total), 0) from pedidos_descricao d where "
                                           "d.cd_entrega = p.cd_entrega) from pedidos p where p.cd_entrega = ?"),
                            {chave});
    if (p->Fields(0).AsString().trimmed() == QLatin1String("3 - CANCELADO"))
        throw ErroFechamento(ErroFechamento::Motivo::Fechado,
                             QStringLiteral("O pedido de entrega foi cancelado em outra estação; nada foi gravado."));
    if (!versaoCarregada.isEmpty() && Versao_Pedido_Entrega(chave) != versaoCarregada)
        throw ErroFechamento(ErroFechamento::Motivo::Conta_Mudou,
                             QStringLiteral("O pedido de entrega foi alterado em outra estação depois de carregado (itens agora: R$ ") +
                                 Texto_Valor(p->Fields(1).AsCurrency()) +
                                 QStringLiteral("); nada foi gravado. Carregue-o de novo para alterar."));
}

struct Contexto {
    QDate movimento = Variaveis().movimento.Data_Movimento.date();
    int empresa = Variaveis().principal.Cd_Empresa;
    QString operador = Operador().Usuario_Nome;
    QTime agora = QTime::currentTime();
};

// `doApp`: a change of an order made in the app, which stays the app customer's order: its
// origin, customer, phone, payment words, status and times are the app's and the board's, and
// only what the screen changes (items, amounts, note, address) is written.
void gravarCabecalho(const TPedidoTela &tela, const TVarEntrega &en, const TValoresPagamento &v, const Contexto &c,
                     qint64 chave, std::optional<qint64> numeroNovo, bool doApp) {
    const QString &t = kPedidos;
    if (numeroNovo) {
        Gravar_Registro(t, QStringLiteral("NUMERO_ENTREGA"), TValorSql::Inteiro(*numeroNovo), false);
        Gravar_Registro(t, QStringLiteral("orderid"), QString::number(chave), false);
    }
    const QString modalidade = en.Modalidade_Pagamento;
    const bool caixa = modalidade == QLatin1String("01 - CAIXA");
    Gravar_Registro(t, QStringLiteral("TX_ENTREGA_CODIGO"), en.Entrega_Taxa_Codigo, false);
    if (!doApp) {
        Gravar_Registro(t, QStringLiteral("CD_CLIENTE"), TValorSql::Inteiro(en.Cd_Cliente_Entrega.trimmed().toLongLong()), false);
        Gravar_Registro(t, QStringLiteral("MODALIDADE_PAGTO"), modalidade, false);
        Gravar_Registro(t, QStringLiteral("STATUS1"), QStringLiteral("Recebido"), false);
        Gravar_Registro(t, QStringLiteral("status1hora"), hhmm(c.agora), false);
    }
    Gravar_Registro(t, QStringLiteral("DATA_MOVIMENTO"), c.movimento, false);
    const bool dinheiro = std::any_of(en.Pagamentos_Entrega.begin(), en.Pagamentos_Entrega.end(),
                                      [](const TPagtoEntrega &p) { return p.fpagto.trimmed() == Forma_Pagto::Dinheiro; });
    if (dinheiro && !doApp) Gravar_Registro(t, QStringLiteral("PAGTO_METODO"), QStringLiteral("CASH"), false);
    if (!doApp) {
        Gravar_Registro(t, QStringLiteral("FEITO_POR"), Feito_Por::Loja, false);
        Gravar_Registro(t, QStringLiteral("STATUS"), Status_Da_Modalidade(modalidade), false);
        if (caixa) {
            Gravar_Registro(t, QStringLiteral("STATUS2"), QStringLiteral("Entregue"), false);
            Gravar_Registro(t, QStringLiteral("status2hora"), hhmm(c.agora), false);
        }
        Gravar_Registro(t, QStringLiteral("DATA"), en.Data_Pedido.date(), false);
        Gravar_Registro(t, QStringLiteral("hora"), c.agora, false);
        const QTime padrao = QTime::fromString(Variaveis().principal.Hora_Padrao, QStringLiteral("hh:mm:ss"));
        Gravar_Registro(t, QStringLiteral("HORA_FIM"), c.agora.addSecs(padrao.isValid() ? QTime(0, 0).secsTo(padrao) : 600), false);
    }
    Gravar_Registro(t, QStringLiteral("complemento"), texto(en.Entrega_Complemento), false);
    Gravar_Registro(t, QStringLiteral("PONTO_REFERENCIA"), texto(en.Entrega_Referencia), false);
    Gravar_Registro(t, QStringLiteral("RECEBEDOR"), texto(en.Entrega_Recebedor), false);
    const QString obs = tela.obs.trimmed();
    // A new order without a note leaves it null; a stored order whose note was cleared is cleared.
    if (obs != kObsPadrao && !(obs.isEmpty() && numeroNovo)) Gravar_Registro(t, QStringLiteral("OBS"), obs, false);
    Gravar_Registro(t, QStringLiteral("RUA"), texto(en.Entrega_Endereco), false);
    Gravar_Registro(t, QStringLiteral("NUMERO"), texto(en.Entrega_Numero), false);
    Gravar_Registro(t, QStringLiteral("BAIRRO"), texto(en.Entrega_Bairro), false);
    Gravar_Registro(t, QStringLiteral("CIDADE"), texto(en.Entrega_Cidade), false);
    const QString tipo = Tipo_Da_Modalidade(modalidade);
    if (!tipo.isEmpty() && !doApp) {
        Gravar_Registro(t, QStringLiteral("TIPO_PEDIDO"), tipo, false);
        Gravar_Registro(t, QStringLiteral("AGENDADO_OU_IMEDIATO"), QStringLiteral("IMMEDIATE"), false);
    }
    Gravar_Registro(t, QStringLiteral("ESTADO"), texto(Variaveis().empresa.var_empresa_UF), false);
    Gravar_Registro(t, QStringLiteral("PAIS"), QStringLiteral("BRASIL"), false);
    if (!doApp) {
        Gravar_Registro(t, QStringLiteral("CLIENTE"), texto(en.Entrega_Cliente_Nome), false);
        Gravar_Registro(t, QStringLiteral("TELEFONE"), texto(en.Entrega_Telefone), false);
    }
    Gravar_Registro(t, QStringLiteral("SUBTOTAL"), tela.subtotal, false);
    Gravar_Registro(t, QStringLiteral("TX_ENTREGA"), tela.taxa_ligada ? tela.taxa : Currency(), false);
    Gravar_Registro(t, QStringLiteral("TOTAL_ITENS"), TValorSql::Inteiro(0), false);
    Gravar_Registro(t, QStringLiteral("ITENS_PRONTOS"), TValorSql::Inteiro(0), false);
    Gravar_Registro(t, QStringLiteral("TX_ADICIONAIS"), v.acrescimo, false);
    Gravar_Registro(t, QStringLiteral("DESCONTO"), v.desconto, false);
    Gravar_Registro(t, QStringLiteral("TROCO_PARA"), v.troco_para, false);
    Gravar_Registro(t, QStringLiteral("CD_EMPRESA"), c.empresa, false);
    Gravar_Registro(t, QStringLiteral("operador"), c.operador, false);
    // Mirrored: the order board's status writes mirror too, so a cloud-only workstation's board
    // finds the order it shows. An app order's header stays local, as its import wrote it.
    gravar(t, QStringLiteral("CD_ENTREGA"), TValorSql::Inteiro(chave), !doApp);
}

// Pending notes that the payment screen wrote under this run's placeholder number become the
// order's: its receivables (by cd_entrega) and the delivery's employee entries. Rows of a
// counter sale under the same placeholder (their own column and module) stay where they are.
void assumirProvisorio(qint64 chave) {
    const qint64 provisorio = Variaveis().principal.Codigo_Provisorio;
    Executar_Comando(QStringLiteral("update LANC_FUNCIONARIOS set cd_pedido = ? where cd_pedido = ? and modulo = 'DELIVERY'"),
                     {chave, provisorio});
    struct Titulo {
        qint64 cd;
        QString numero;
    };
    std::vector<Titulo> titulos;
    auto q = Abrir_Consulta(QStringLiteral("select cd_creceber, numero from contas_receber where cd_entrega = ?"), {provisorio});
    for (; !q->Eof(); q->Next()) titulos.push_back({q->Fields(0).AsLargeInt(), q->Fields(1).AsString().trimmed()});
    const QString t = QStringLiteral("CONTAS_RECEBER");
    for (const Titulo &ti : titulos) {
        Gravar_Registro(t, QStringLiteral("NUMERO"), ti.numero + QLatin1Char(':') + QString::number(chave), false);
        Gravar_Registro(t, QStringLiteral("OBSERVACAO"), QStringLiteral("DELIVERY: ") + QString::number(chave), false);
        Gravar_Registro(t, QStringLiteral("cd_entrega"), TValorSql::Inteiro(chave), false);
        gravar(t, QStringLiteral("cd_creceber"), TValorSql::Inteiro(ti.cd), false);
    }
}

// The components of a combo item, each with the item quantity times its own.
void gravarCombo(const TItemEntrega &i, qint64 chave, const Contexto &c) {
    auto p = Abrir_Consulta(QStringLiteral("select tipo, COMBO_CODIGO1, COMBO_CODIGO2, COMBO_CODIGO3, COMBO_CODIGO4, COMBO_CODIGO5, "
                                           "COMBO_QUANT1, COMBO_QUANT2, COMBO_QUANT3, COMBO_QUANT4, COMBO_QUANT5 from produtos where codigo = ?"),
                            {i.codigo.trimmed()});
    if (p->Eof() || p->Fields(0).AsString().trimmed() != QLatin1String("Combo")) return;
    struct Componente {
        QString codigo;
        Currency quant;
    };
    std::vector<Componente> componentes;
    for (int n = 0; n < 5; ++n) componentes.push_back({p->Fields(1 + n).AsString().trimmed(), p->Fields(6 + n).AsCurrency()});
    for (const Componente &k : componentes) {
        if (k.codigo.isEmpty()) continue;
        auto q = Abrir_Consulta(QStringLiteral("select codigo, nome, descricao from produtos where codigo = ?"), {k.codigo});
        if (q->Eof()) continue;
        const ProdutoComponente produto{q->Fields(0).AsString().trimmed(), q->Fields(1).AsString().trimmed(),
                                        q->Fields(2).AsString().trimmed()};
        if (!Inserir_Combo(Texto_Valor(i.Quantidade * k.quant), i.descricao.trimmed(), c.operador, chave, QStringLiteral("ENTREGA"),
                           i.nome.trimmed(), produto, Variaveis().principal.IP_Estacao))
            throw ErroGravacao(QStringLiteral("Os itens do combo não foram gravados."));
    }
}

void gravarItem(const TItemEntrega &i, const TVarEntrega &en, qint64 chave, const Contexto &c) {
    gravarCombo(i, chave, c);
    const QString nome = i.nome.trimmed();
    const QString obs = i.descricao.trimmed();
    const QString codigo = i.codigo.trimmed();
    auto comuns = [&](const QString &t) {
        Gravar_Registro(t, QStringLiteral("NOME"), nome, false);
        Gravar_Registro(t, QStringLiteral("UNITARIO"), i.unitario, false);
        Gravar_Registro(t, QStringLiteral("QUANTIDADE"), i.Quantidade, false);
        Gravar_Registro(t, QStringLiteral("TOTAL"), i.total, false);
        Gravar_Registro(t, QStringLiteral("COMPLEMENTO"), obs, false);
        Gravar_Registro(t, QStringLiteral("CD_EMPRESA"), c.empresa, false);
        Gravar_Registro(t, QStringLiteral("UNIDADE"), QStringLiteral("un"), false);
        Gravar_Registro(t, QStringLiteral("CODIGO"), codigo, false);
        Gravar_Registro(t, QStringLiteral("CD_ENTREGA"), TValorSql::Inteiro(chave), false);
        Gravar_Registro(t, QStringLiteral("operador"), c.operador, false);
    };
    Gravar_Registro(kDescricao, QStringLiteral("DATA_MOVIMENTO"), c.movimento, false);
    Gravar_Registro(kDescricao, QStringLiteral("ITEM"), i.item, false);
    Gravar_Registro(kDescricao, QStringLiteral("ITEMID"), QString(), false);
    Gravar_Registro(kDescricao, QStringLiteral("ORDERID"), QString::number(chave), false);
    comuns(kDescricao);
    const qint64 cdDesc = novaChave();
    gravar(kDescricao, QStringLiteral("CD_DESC"), TValorSql::Inteiro(cdDesc), false);

    comuns(kVendidos);
    Gravar_Registro(kVendidos, QStringLiteral("DATA_MOVIMENTO"), c.movimento, false);
    Gravar_Registro(kVendidos, QStringLiteral("DATA"), en.Data_Pedido.date(), false);
    gravar(kVendidos, QStringLiteral("CD_DESC"), TValorSql::Inteiro(novaChave()), true);

    Gravar_Detalhes_Item(kAdicion, chave, cdDesc, i.item, en);

    Estoque_Saida(codigo, i.Quantidade);

    if (Ler_Ini(Ini_Configuracoes(), kIni_MONITOR_PRODUCAO_DELIVERY).trimmed() != QLatin1String("1")) return;
    TItemMonitor m;
    m.cd_desc = QString::number(cdDesc);
    m.codigo = codigo;
    m.numero = en.Numero_Entrega_Atual;
    m.modulo = QStringLiteral("DELIVERY");
    m.garcom = QStringLiteral("Atendente: ") + c.operador.trimmed();
    m.quantidade = Texto_Quantidade(i.Quantidade);
    m.chave_nova = true;
    if (codigo == kPizza) {
        m.nome = Descricao_Item_Completa(m.cd_desc, QStringLiteral("DELIVERY"));
        m.descricao_completa = m.nome;
    } else {
        m.nome = nome;
        m.complemento = obs;
        m.descricao_completa = nome;
    }
    Lancar_Monitor_Producao(m);
}

void gravarPagamentos(const TVarEntrega &en, qint64 chave, const Contexto &c) {
    const bool caixa = en.Modalidade_Pagamento.left(2) == QLatin1String("01");
    std::vector<TRecebimento> recebimentos;
    const QString t = QStringLiteral("PEDIDOS_RECEBIMENTO");
    for (const TPagtoEntrega &p : en.Pagamentos_Entrega) {
        Gravar_Registro(t, QStringLiteral("DATA_MOVIMENTO"), c.movimento, false);
        Gravar_Registro(t, QStringLiteral("CD_ENTREGA"), TValorSql::Inteiro(chave), false);
        Gravar_Registro(t, QStringLiteral("FPAGTO"), p.fpagto, false);
        Gravar_Registro(t, QStringLiteral("BANDEIRA"), p.bandeira, false);
        Gravar_Registro(t, QStringLiteral("VALOR"), p.valor, false);
        Gravar_Registro(t, QStringLiteral("RECEBIDO"), p.recebido, false);
        Gravar_Registro(t, QStringLiteral("CD_EMPRESA"), c.empresa, false);
        Gravar_Registro(t, QStringLiteral("operador"), c.operador, false);
        gravar(t, QStringLiteral("CD_DESC"), TValorSql::Inteiro(novaChave()), false);
        if (!caixa) continue;
        TRecebimento r;
        r.modulo = Modulo_Recebimento::Delivery;
        r.chave = TChaveVenda::Entrega;
        r.valor_chave = chave;
        r.fpagto = p.fpagto;
        r.bandeira = p.bandeira;
        r.valor = p.valor;
        r.recebido = p.recebido;
        recebimentos.push_back(r);
    }
    Gravar_Recebimentos(recebimentos);
}

void gravarTotais(qint64 chave) {
    const QString orderid = QString::number(chave);
    const QString &t = kPedidos;
    // The columns are integers: a fractional sum (items sold by weight) is rounded.
    auto quantidade = [](const QString &s) {
        return TValorSql::Inteiro(std::llround(Valor_Texto(s).value_or(Currency()).toDouble()));
    };
    Gravar_Registro(t, QStringLiteral("ITENS_PRONTOS"), TValorSql::Inteiro(0), false);
    Gravar_Registro(t, QStringLiteral("TOTAL_ITENS"), quantidade(Qtd_Itens_Pedido(orderid)), false);
    Gravar_Registro(t, QStringLiteral("ITENS_TOTAL"), quantidade(Qtd_Itens_Preparo(orderid)), false);
    Gravar_Registro(t, QStringLiteral("ORDERID"), orderid, false);
    gravar(t, QStringLiteral("CD_ENTREGA"), TValorSql::Inteiro(chave), true);
}

// The app order counter, incremented and read back in one step of the cloud connection
// (LAST_INSERT_ID(expr) keeps the value for this session only). No value when it cannot be read.
std::optional<qint64> proximoPedidoApp() {
    try {
        auto q = Nova_Consulta_Nuvem();
        q->SetSQL(QStringLiteral("update app_parametros set cd_pedido = last_insert_id(coalesce(cd_pedido, 0) + 1)"));
        q->ExecSQL();
        if (q->RowsAffected() < 1) return std::nullopt;
        q->SetSQL(QStringLiteral("select last_insert_id()"));
        q->Open();
        if (q->Eof()) return std::nullopt;
        return q->Fields(0).AsLargeInt();
    } catch (const ErroBanco &) {
        return std::nullopt;
    }
}

// `n` consecutive item numbers of the app's tables from the cloud's counter, in one step as the
// order number is drawn; the first of them. No value when they cannot be drawn.
std::optional<qint64> reservarItensApp(int n) {
    if (n <= 0) return std::nullopt;
    try {
        auto q = Nova_Consulta_Nuvem();
        q->SetSQL(QStringLiteral("update app_parametros set cd_desc = last_insert_id(coalesce(cd_desc, 0) + %1)").arg(n));
        q->ExecSQL();
        if (q->RowsAffected() < 1) return std::nullopt;
        q->SetSQL(QStringLiteral("select last_insert_id()"));
        q->Open();
        if (q->Eof()) return std::nullopt;
        return q->Fields(0).AsLargeInt() - n + 1;
    } catch (const ErroBanco &) {
        return std::nullopt;
    }
}

// What a re-saved order was: who made it and its number in the app's tables.
struct TOrigemPedido {
    QString feito_por;
    std::optional<qint64> cd_pedido_app;
    bool doApp() const { return feito_por == Feito_Por::App; }
};
TOrigemPedido lerOrigem(qint64 chave) {
    TOrigemPedido o;
    auto q = Abrir_Consulta(QStringLiteral("select feito_por, cd_pedido_app from pedidos where cd_entrega = ?"), {chave});
    if (q->Eof()) return o;
    o.feito_por = q->Fields(0).AsString().trimmed();
    if (!q->Fields(1).IsNull()) o.cd_pedido_app = q->Fields(1).AsLargeInt();
    return o;
}

// An item of an app order as the app's tables hold it, read before a change of the order.
struct TItemNuvemApp {
    qint64 id = 0, cd_desc = 0;
    QString codigo;
    Currency qtd, total, adicionais;
};
// The order's items in the app's tables, the cloud connected; no value when they cannot be read.
std::optional<std::vector<TItemNuvemApp>> lerItensApp(std::optional<qint64> app) {
    if (!app) return std::nullopt;
    try {
        auto q = Nova_Consulta_Nuvem();
        q->SetSQL(QStringLiteral("select Id, CD_DESC, codigo, qtd, total, adicionais from app_pedidos_descricao where cd_pedido=? order by Id"));
        q->AddParam(*app);
        q->Open();
        std::vector<TItemNuvemApp> l;
        for (; !q->Eof(); q->Next())
            l.push_back({q->Fields(0).AsLargeInt(), q->Fields(1).AsLargeInt(), q->Fields(2).AsString().trimmed(), q->Fields(3).AsCurrency(),
                         q->Fields(4).AsCurrency(), q->Fields(5).AsCurrency()});
        return l;
    } catch (const ErroBanco &) {
        return std::nullopt;
    }
}

// What a changed app order needs of the app's tables, gathered before the save's unit: its items
// there and numbers for the items that change (drawn as every key is: a save rolled back leaves
// them unused).
struct TItensApp {
    std::vector<TItemNuvemApp> nuvem;
    qint64 primeiro = 0;
};

// The app's copy of a changed app order, in the save's unit (its outbox goes with the rows): the
// amounts of its row, found by its app number, and its items. An item the screen still holds as
// the app's tables have it (its code, quantity and total with the additions, as the import
// copied it) keeps its rows as the app wrote them; the order's other rows go, whatever the cloud
// holds by the time the outbox reaches it (a save of another workstation sent meanwhile
// included), and what the screen holds instead is written in the app's form (the total without
// the additions, the additions' value). The app's number, origin, customer, phone and status are
// the app's and stay. Without the app's items (the cloud away at the save) only the amounts are
// queued.
void copiaPedidoApp(const TPedidoTela &tela, const TVarEntrega &en, qint64 app, const std::optional<TItensApp> &itens) {
    Enviar_Comando_Nuvem(QStringLiteral("update app_pedidos set total=?, valor_taxa_entrega=? where cd_pedido=? and feito_por=?"),
                         {tela.subtotal, tela.taxa, app, Feito_Por::App});
    if (!itens) return;
    std::vector<bool> mantido(tela.itens.size(), false), usada(itens->nuvem.size(), false);
    QStringList mantidas;
    for (size_t x = 0; x < tela.itens.size(); ++x) {
        const TItemEntrega &i = tela.itens[x];
        for (size_t k = 0; k < itens->nuvem.size(); ++k) {
            const TItemNuvemApp &n = itens->nuvem[k];
            if (usada[k] || i.codigo.trimmed() != n.codigo || i.Quantidade != n.qtd || i.total.rounded(2) != (n.total + n.adicionais).rounded(2))
                continue;
            usada[k] = mantido[x] = true;
            mantidas << QString::number(n.cd_desc);
            break;
        }
    }
    // Kept numbers are the cloud's own integers, written as numbers.
    const QString fora = mantidas.isEmpty() ? QString() : QStringLiteral(" and CD_DESC not in (%1)").arg(mantidas.join(QLatin1Char(',')));
    Enviar_Comando_Nuvem(QStringLiteral("delete from app_pedidos_descricao_adicion where cd_desc in "
                                        "(select CD_DESC from app_pedidos_descricao where cd_pedido=?%1)")
                             .arg(fora),
                         {app});
    Enviar_Comando_Nuvem(QStringLiteral("delete from app_pedidos_descricao where cd_pedido=?%1").arg(fora), {app});
    qint64 cdDesc = itens->primeiro;
    for (size_t x = 0; x < tela.itens.size(); ++x) {
        if (mantido[x]) continue;
        const TItemEntrega &i = tela.itens[x];
        const bool pizza = i.codigo.trimmed() == kPizza;
        struct Adicao {
            QString codigo, nome;
            Currency quant, preco;
        };
        std::vector<Adicao> adicoes;
        Currency porUnidade;
        for (const TPizzaAcumulada &p : en.Client_Pizza_Acumulado)
            if (p.item == i.item) adicoes.push_back({p.codigo, p.sabor, Currency::fromUnits(1), p.adicional_valor});
        for (const TAdicionalAcumulado &a : en.Client_Adicionais_Acumulado) {
            if (a.item != i.item) continue;
            const Currency quant = a.quant == Currency() ? Currency::fromUnits(1) : a.quant;
            adicoes.push_back({a.codigo.trimmed().isEmpty() ? kAdicional : a.codigo, a.adicional, quant, a.valor});
            // A pizza's flavours are in its price; its paid extras and every other item's options add.
            if (!pizza || a.codigo.trimmed().isEmpty() || a.codigo.trimmed() == kAdicional) porUnidade += quant * a.valor;
        }
        Currency adicionais = (i.Quantidade * porUnidade).rounded(2);
        if (adicionais > i.total) adicionais = Currency();
        Enviar_Comando_Nuvem(QStringLiteral("insert into app_pedidos_descricao (CD_DESC, CD_PEDIDO, codigo, nome, obs, qtd, unitario, total, "
                                            "adicionais, UNIDADE) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                             {cdDesc, app, i.codigo.trimmed(), i.nome.trimmed(), i.descricao.trimmed(), i.Quantidade, i.unitario,
                              i.total - adicionais, adicionais, QStringLiteral("un")});
        for (const Adicao &a : adicoes)
            Enviar_Comando_Nuvem(QStringLiteral("insert into app_pedidos_descricao_adicion (cd_desc, CD_PEDIDO, codigo, nome, QUANT, PRECO) "
                                                "values (?, ?, ?, ?, ?, ?)"),
                                 {cdDesc, app, a.codigo, a.nome.trimmed(), a.quant, a.preco});
        ++cdDesc;
    }
}

// The ordering app's copy of a store order's header (app_pedidos).
struct TCopiaApp {
    std::optional<qint64> cd_pedido;
    QString numero_entrega, status1hora, status, status2, status2hora, hora, complemento, referencia, recebedor, obs, endereco,
        numero, bairro, cidade, tipo, cliente, telefone;
    QDate data;
    Currency total, taxa, troco;
    qint64 cd_entrega = 0;
};

// Found by its own app number, which the cloud's counter gives once: the local key may be one the
// cloud already holds for another row (an app order imported under it, or a delivery the store
// lost to a restore, whose numbers the restored counters give again), and that row stays as it
// is. A copy made without a number (the cloud away, or giving none) is found by the local key
// until the catch-up of the deliveries without one gives it its number (Enviar_Entregas_Sem_App):
// the restore hands a returned app order's row back without its local key.
void gravarCopiaApp(const TCopiaApp &a) {
    const QString t = QStringLiteral("APP_PEDIDOS");
    if (a.cd_pedido) Gravar_Registro_Nuvem(t, QStringLiteral("CD_ENTREGA"), TValorSql::Inteiro(a.cd_entrega), false);
    if (E_Numero(a.numero_entrega)) Gravar_Registro_Nuvem(t, QStringLiteral("numero_entrega"), a.numero_entrega, false);
    Gravar_Registro_Nuvem(t, QStringLiteral("STATUS1"), QStringLiteral("Recebido"), false);
    Gravar_Registro_Nuvem(t, QStringLiteral("status1hora"), a.status1hora, false);
    Gravar_Registro_Nuvem(t, QStringLiteral("FEITO_POR"), Feito_Por::Loja, false);
    Gravar_Registro_Nuvem(t, QStringLiteral("STATUS"), a.status, false);
    if (!a.status2.isEmpty()) {
        Gravar_Registro_Nuvem(t, QStringLiteral("STATUS2"), a.status2, false);
        Gravar_Registro_Nuvem(t, QStringLiteral("status2hora"), a.status2hora, false);
    }
    Gravar_Registro_Nuvem(t, QStringLiteral("DATA"), a.data, false);
    Gravar_Registro_Nuvem(t, QStringLiteral("hora"), a.hora, false);
    Gravar_Registro_Nuvem(t, QStringLiteral("complemento"), a.complemento, false);
    Gravar_Registro_Nuvem(t, QStringLiteral("PONTO_REFERENCIA"), a.referencia, false);
    Gravar_Registro_Nuvem(t, QStringLiteral("RECEBEDOR"), a.recebedor, false);
    if (!a.obs.isEmpty() && a.obs != kObsPadrao) Gravar_Registro_Nuvem(t, QStringLiteral("OBS"), a.obs, false);
    Gravar_Registro_Nuvem(t, QStringLiteral("ENDERECO"), a.endereco, false);
    Gravar_Registro_Nuvem(t, QStringLiteral("NUMERO"), a.numero, false);
    Gravar_Registro_Nuvem(t, QStringLiteral("BAIRRO"), a.bairro, false);
    Gravar_Registro_Nuvem(t, QStringLiteral("CIDADE"), a.cidade, false);
    if (!a.tipo.isEmpty()) Gravar_Registro_Nuvem(t, QStringLiteral("TIPO_PEDIDO"), a.tipo, false);
    Gravar_Registro_Nuvem(t, QStringLiteral("CLIENTE"), a.cliente, false);
    Gravar_Registro_Nuvem(t, QStringLiteral("TELEFONE"), a.telefone, false);
    Gravar_Registro_Nuvem(t, QStringLiteral("total"), a.total, false);
    Gravar_Registro_Nuvem(t, QStringLiteral("valor_taxa_entrega"), a.taxa, false);
    Gravar_Registro_Nuvem(t, QStringLiteral("TROCO_PARA"), a.troco, false);
    if (a.cd_pedido)
        Gravar_Registro_Nuvem(t, QStringLiteral("cd_pedido"), TValorSql::Inteiro(*a.cd_pedido), true);
    else
        Gravar_Registro_Nuvem(t, QStringLiteral("CD_ENTREGA"), TValorSql::Inteiro(a.cd_entrega), true);
}

// The copy as the save makes it, from what the screen holds.
void copiaApp(const TPedidoTela &tela, const TVarEntrega &en, const TValoresPagamento &v, const Contexto &c, qint64 chave,
              std::optional<qint64> app) {
    TCopiaApp a;
    const QString modalidade = en.Modalidade_Pagamento;
    a.cd_pedido = app;
    a.numero_entrega = en.Numero_Entrega_Atual;
    a.status1hora = a.hora = hhmm(c.agora);
    a.status = Status_Da_Modalidade(modalidade);
    if (modalidade == QLatin1String("01 - CAIXA")) {
        a.status2 = QStringLiteral("Entregue");
        a.status2hora = hhmm(c.agora);
    }
    a.data = c.movimento;
    a.complemento = texto(en.Entrega_Complemento);
    a.referencia = texto(en.Entrega_Referencia);
    a.recebedor = texto(en.Entrega_Recebedor);
    a.obs = tela.obs.trimmed();
    a.endereco = texto(en.Entrega_Endereco);
    a.numero = texto(en.Entrega_Numero);
    a.bairro = texto(en.Entrega_Bairro);
    a.cidade = texto(en.Entrega_Cidade);
    a.tipo = Tipo_Da_Modalidade(modalidade);
    a.cliente = texto(en.Entrega_Cliente_Nome);
    a.telefone = texto(en.Entrega_Telefone);
    a.total = tela.subtotal;
    a.taxa = tela.taxa;
    a.troco = v.troco_para;
    a.cd_entrega = chave;
    gravarCopiaApp(a);
}

} // namespace

void Gravar_Detalhes_Item(const QString &tabela, qint64 pedido, qint64 cdDesc, int item, const TVarEntrega &en) {
    auto detalhe = [&](const QString &nome, const QString &codigo, Currency quant, Currency preco) {
        Gravar_Registro(tabela, QStringLiteral("ORDERID"), QString::number(pedido), false);
        Gravar_Registro(tabela, QStringLiteral("CD_ENTREGA"), TValorSql::Inteiro(pedido), false);
        Gravar_Registro(tabela, QStringLiteral("CD_DESC"), TValorSql::Inteiro(cdDesc), false);
        Gravar_Registro(tabela, QStringLiteral("NOME"), nome, false);
        Gravar_Registro(tabela, QStringLiteral("CODIGO"), codigo, false);
        Gravar_Registro(tabela, QStringLiteral("QUANT"), quant, false);
        Gravar_Registro(tabela, QStringLiteral("PRECO"), preco, false);
        gravar(tabela, QStringLiteral("ID"), TValorSql::Inteiro(novaChave()), false);
    };
    for (const TPizzaAcumulada &p : en.Client_Pizza_Acumulado)
        if (p.item == item) detalhe(p.sabor, p.codigo, Currency::fromUnits(1), p.adicional_valor);
    for (const TAdicionalAcumulado &a : en.Client_Adicionais_Acumulado)
        if (a.item == item)
            detalhe(a.adicional, a.codigo.trimmed().isEmpty() ? kAdicional : a.codigo, a.quant == Currency() ? Currency::fromUnits(1) : a.quant,
                    a.valor);
}

TValoresPagamento Valores_Pagamento(Currency base, Currency devido, Currency pago) {
    TValoresPagamento v;
    if (devido > base) v.acrescimo = devido - base;
    if (base > devido) v.desconto = base - devido;
    if (pago > devido) v.troco_para = pago;
    return v;
}

QString Status_Da_Modalidade(const QString &modalidade) {
    return modalidade == QLatin1String("01 - CAIXA") ? QStringLiteral("6 - PEDIDO ENTREGUE") : QStringLiteral("1 - ABERTO");
}

QString Tipo_Da_Modalidade(const QString &modalidade) {
    const QString m = modalidade.left(2);
    if (m == QLatin1String("01") || m == QLatin1String("02")) return QStringLiteral("DELIVERY");
    if (m == QLatin1String("03")) return QStringLiteral("TAKEOUT");
    return {};
}

TResultadoGravacao Gravar_Pedido_Entrega(const TPedidoTela &tela, TVarEntrega &en) {
    TResultadoGravacao r;
    if (!E_Numero(en.Cd_Cliente_Entrega)) en.Cd_Cliente_Entrega = QStringLiteral("0");
    const TValoresPagamento v =
        Valores_Pagamento(en.Base_Pagamento_Entrega, en.Valor_Total_Pagar_Entrega, en.Valor_Total_Pago_Entrega);
    const Contexto c;
    const bool regravar = en.Cd_Entrega_Atual.trimmed() != QLatin1String("0") && !en.Cd_Entrega_Atual.trimmed().isEmpty();
    // What the order is stored under; `en` takes it only once the unit is committed.
    TVarEntrega novo = en;
    // With the cloud away the app's copy goes into the outbox with the order's rows, ahead of
    // whatever the board's steps send for it later: replayed, they make the row they make
    // online. Only the app number waits for the cloud (Enviar_Entregas_Sem_App).
    const bool nuvemAgora = Nuvem_Conectada() && Modo_Nuvem().Nivel_Estacao > 1;
    const bool copiaNaFila = !nuvemAgora && Modo_Nuvem().Nivel_Replicacao >= 2;
    TOrigemPedido origem;
    std::optional<TItensApp> itensApp;
    try {
        if (regravar && nuvemAgora) {
            const TOrigemPedido antes = lerOrigem(en.Cd_Entrega_Atual.trimmed().toLongLong());
            if (antes.doApp()) {
                const auto nuvem = lerItensApp(antes.cd_pedido_app);
                const auto primeiro = nuvem ? reservarItensApp(static_cast<int>(std::max<size_t>(tela.itens.size(), 1))) : std::nullopt;
                if (nuvem && primeiro) itensApp = TItensApp{*nuvem, *primeiro};
            }
        }
        const bool ok = Executar_Unidade([&] {
            novo = en;
            origem = {};
            Exigir_Movimento_Aberto();
            std::optional<qint64> numeroNovo;
            if (regravar) {
                r.cd_entrega = novo.Cd_Entrega_Atual.trimmed().toLongLong();
                assumirPedidoEntrega(r.cd_entrega, novo.Versao_Pedido_Carregado);
                // Read with the row held: what it is, not what the screen loaded.
                origem = lerOrigem(r.cd_entrega);
                removerVersaoAnterior(r.cd_entrega, novo.Numero_Entrega_Atual.trimmed());
            } else {
                const QDateTime servidor = Modo_Nuvem().Data_Servidor;
                novo.Data_Pedido = servidor.isValid() ? servidor : QDateTime::currentDateTime();
                numeroNovo = Gerar_Chave(QStringLiteral("NUMERO_ENTREGA"));
                novo.Numero_Entrega_Atual = QString::number(*numeroNovo);
                r.cd_entrega = Gerar_Chave(QStringLiteral("CD_ENTREGA"));
                novo.Cd_Entrega_Atual = QString::number(r.cd_entrega);
            }
            gravarCabecalho(tela, novo, v, c, r.cd_entrega, numeroNovo, origem.doApp());
            assumirProvisorio(r.cd_entrega);
            for (const TItemEntrega &i : tela.itens) gravarItem(i, novo, r.cd_entrega, c);
            gravarPagamentos(novo, r.cd_entrega, c);
            gravarTotais(r.cd_entrega);
            if (origem.doApp()) {
                if (origem.cd_pedido_app) copiaPedidoApp(tela, novo, *origem.cd_pedido_app, itensApp);
            } else if (copiaNaFila) {
                copiaApp(tela, novo, v, c, r.cd_entrega, origem.cd_pedido_app);
            }
            return true;
        });
        if (!ok) throw ErroGravacao(QStringLiteral("O pedido não foi gravado."));
    } catch (const ErroGravacao &e) {
        r.erro = e.mensagem();
    } catch (const ErroBanco &e) {
        r.erro = e.mensagem();
    } catch (const ErroEstoque &e) {
        r.erro = e.mensagem();
    } catch (const std::exception &e) {
        r.erro = Mensagem_Do_Erro(e, QStringLiteral("gravar o pedido"));
    }
    if (!r.erro.isEmpty()) {
        r.cd_entrega = 0;
        return r;
    }
    en.Cd_Entrega_Atual = novo.Cd_Entrega_Atual;
    en.Numero_Entrega_Atual = novo.Numero_Entrega_Atual;
    en.Data_Pedido = novo.Data_Pedido;
    r.gravado = true;
    r.numero_entrega = en.Numero_Entrega_Atual.toLongLong();

    // The ordering app's side, once the order is stored. An app order's went with its rows; a
    // changed store order keeps the number its row has in the app's tables.
    if (origem.doApp()) {
        r.cd_pedido_app = origem.cd_pedido_app;
        return r;
    }
    if (nuvemAgora) {
        r.cd_pedido_app = origem.cd_pedido_app ? origem.cd_pedido_app : proximoPedidoApp();
        if (r.cd_pedido_app && !origem.cd_pedido_app) {
            try {
                // Mirrored: the cloud's copy of the order carries the number the store's does.
                Executar_Unidade([&] {
                    Modo_Nuvem().Replicar_Nuvem = 1;
                    Alterar_Registros(QStringLiteral("update pedidos set cd_pedido_app = ? where cd_entrega = ?"),
                                      {TValorSql::Inteiro(*r.cd_pedido_app), TValorSql::Inteiro(r.cd_entrega)});
                    return true;
                });
            } catch (const ErroBanco &) {
                // The copy below still carries the number; the local column is informative.
            }
        }
        copiaApp(tela, en, v, c, r.cd_entrega, r.cd_pedido_app);
    }
    return r;
}

int Enviar_Entregas_Sem_App() {
    if (!Nuvem_Conectada() || Modo_Nuvem().Nivel_Estacao != 2) return 0;
    // An open store order without its app number was saved while the cloud was away (or could
    // not give the number): the couriers' app has never seen it.
    const QVariantList abertos = {Feito_Por::Loja, QStringLiteral("6 - PEDIDO ENTREGUE"), QStringLiteral("3 - CANCELADO")};
    std::vector<qint64> pendentes;
    {
        auto q = Abrir_Consulta(QStringLiteral("select cd_entrega from pedidos where feito_por = ? and cd_pedido_app is null and "
                                               "status not in (?, ?) order by cd_entrega"),
                                abertos);
        for (; !q->Eof(); q->Next()) pendentes.push_back(q->Fields(0).AsLargeInt());
    }
    int enviadas = 0;
    for (const qint64 chave : pendentes) {
        // Drawn before the claim, as every key is: a number another workstation's claim makes
        // useless stays unused, like the keys of a save rolled back.
        const std::optional<qint64> app = proximoPedidoApp();
        if (!app) break;  // the cloud went away again: its next return takes the rest
        bool minha = false;
        const bool ok = Executar_Unidade([&] {
            minha = false;
            // The claim: of the workstations that saw the cloud come back (or a restart after one
            // was cut off here), the one whose change lands takes the order; the others find the
            // number there and leave it. The number goes into the outbox with the claim, so a
            // workstation cut off after the commit still sends it at its outbox turn.
            auto q = DM2->Nova_Consulta();
            q->SetSQL(QStringLiteral("update pedidos set cd_pedido_app = ? where cd_entrega = ? and cd_pedido_app is null and "
                                     "feito_por = ? and status not in (?, ?)"));
            q->AddParam(*app);
            q->AddParam(chave);
            for (const QVariant &v : abertos) q->AddParam(v);
            q->ExecSQL();
            if (q->RowsAffected() == 0) return true;
            // The store's row and its cloud copy hold the same number.
            Enviar_Comando_Nuvem(QStringLiteral("update pedidos set cd_pedido_app = ? where cd_entrega = ?"),
                                 {TValorSql::Inteiro(*app), TValorSql::Inteiro(chave)});
            // The copy went into the outbox with the order (or was made without a number when
            // the cloud could not give one); the number follows it there.
            Enviar_Comando_Nuvem(QStringLiteral("update app_pedidos set cd_pedido = ? where cd_entrega = ? and cd_pedido is null"),
                                 {TValorSql::Inteiro(*app), TValorSql::Inteiro(chave)});
            minha = true;
            return true;
        });
        if (ok && minha) ++enviadas;
    }
    return enviadas;
}

namespace {
bool g_nuvem_vista = false;
} // namespace

void Reiniciar_Vigia_Nuvem() { g_nuvem_vista = false; }

void Vigiar_Volta_Da_Nuvem() {
    bool &vista = g_nuvem_vista;
    const bool agora = Nuvem_Conectada() && Modo_Nuvem().Nivel_Estacao == 2;
    if (!agora || vista) {
        vista = agora;
        return;
    }
    vista = true;
    Enviar_Entregas_Sem_App();
}

namespace {

// The order's total as its document would state it (items, fees, less the discount), against the
// total its document states: a text for the operator when they differ, empty when they agree.
QString totalDiferenteDoDocumento(qint64 cd_entrega, const TDocumentoVenda &documento) {
    const std::optional<Currency> doDocumento = Total_Documento_Venda(QStringLiteral("DELIVERY"), cd_entrega);
    auto q = Abrir_Consulta(QStringLiteral("select coalesce(subtotal, 0), coalesce(tx_entrega, 0), coalesce(tx_adicionais, 0), "
                                           "coalesce(desconto, 0), numero_entrega from pedidos where cd_entrega = ?"),
                            {cd_entrega});
    if (q->Eof() || !doDocumento) return {};
    const Currency taxas = (q->Fields(1).AsCurrency() + q->Fields(2).AsCurrency()).rounded(2);
    const Currency desconto = std::max(Currency(), q->Fields(3).AsCurrency());
    const Currency total = (q->Fields(0).AsCurrency() + std::max(Currency(), taxas) - desconto).rounded(2);
    if (total == doDocumento->rounded(2)) return {};
    const bool sat = documento.tipo == TDocumentoVenda::Tipo::CFe_SAT;
    const QString nome = (sat ? QStringLiteral("o CF-e SAT") : QStringLiteral("a NFC-e")) +
                         (documento.numero > 0 ? QStringLiteral(" nº %1").arg(documento.numero) : QString());
    return QStringLiteral("O pedido %1 foi gravado com o total de R$ %2, mas já tem %3, emitid%4 com o total de R$ %5: "
                          "nenhum outro documento foi emitido. Para documentar o novo total, cancele %3 e depois use "
                          "\"Imprimir Cupom Fiscal\" no menu do pedido.")
        .arg(q->Fields(4).AsString().trimmed(), Texto_Valor(total), nome, sat ? QStringLiteral("o") : QStringLiteral("a"),
             Texto_Valor(*doDocumento));
}

} // namespace

TFiscalEntrega Emitir_Documento_Entrega(qint64 cd_entrega, Currency desconto, int emitirDocumento) {
    TFiscalEntrega f;
    Emissao().Modulo_Venda = QStringLiteral("DELIVERY");
    if (Ler_Ini_Inteiro(Ini_Configuracoes(), kIni_HABILITAR_MODULO_NFE) != 0 || emitirDocumento != 1) {
        f.imprimirRecibo = true;
        return f;
    }
    const QString chave = QString::number(cd_entrega);
    bool emitido = false;
    try {
        // A re-saved order that holds its document already never gets a second one.
        if (const auto documento = Documento_Emitido_Venda(QStringLiteral("DELIVERY"), cd_entrega)) {
            if (const QString mudou = totalDiferenteDoDocumento(cd_entrega, *documento); !mudou.isEmpty()) {
                f.erro = mudou;
                f.imprimirRecibo = true;
                return f;
            }
            Marcar_Recebimentos_Fiscais(TChaveVenda::Entrega, cd_entrega);
            return f;
        }
        if (Variaveis().empresa.SAT_Ativado) {
            Emissao().Sat_Emitido = false;
            Emissor_Fiscal().Emitir_SAT(chave, QStringLiteral("0"));
            if (!Emissao().Sat_Emitido) throw ErroEmissaoFiscal(Variaveis().dispositivos.Log_SAT);
        } else {
            Emissor_Fiscal().Emitir_NFCe(chave, QStringLiteral("0"), QStringLiteral("0"),
                                         desconto > Currency() ? Texto_Valor(desconto) : QStringLiteral("0"));
        }
        emitido = true;
        Marcar_Recebimentos_Fiscais(TChaveVenda::Entrega, cd_entrega);
    } catch (const ErroEmissaoFiscal &e) {
        f.erro = e.mensagem();
    } catch (const ErroBanco &e) {
        f.erro = e.mensagem();
    } catch (const std::exception &e) {
        f.erro = Mensagem_Do_Erro(e, QStringLiteral("emitir o documento fiscal do pedido"));
    }
    // No document: the order is stored all the same, and the store's receipt is what prints
    // (the board's fiscal coupon issues the document later).
    if (!emitido) f.imprimirRecibo = true;
    // The order and its document stand; what is missing is the receipts' fiscal mark, which the
    // order's fiscal coupon on the board puts without issuing another document.
    if (emitido && !f.erro.isEmpty())
        f.erro = Mensagem_Documento_Preservado(
            Documento_Emitido_Lido(QStringLiteral("DELIVERY"), cd_entrega), Variaveis().empresa.SAT_Ativado,
            QStringLiteral("os recebimentos do pedido não foram marcados como fiscais:\n") + f.erro,
            QStringLiteral("O pedido está gravado. Para concluir, use \"Imprimir Cupom Fiscal\" no menu do pedido: o "
                           "documento já emitido será usado, sem emitir outro."));
    return f;
}

namespace {
TImpressaoEntrega g_impressao;
bool g_impressaoPronta = false;
} // namespace

TImpressaoEntrega &Impressao_Entrega() {
    if (!g_impressaoPronta) Reiniciar_Impressao_Entrega();
    return g_impressao;
}

void Reiniciar_Impressao_Entrega() {
    g_impressaoPronta = true;
    g_impressao.Recibo = [](qint64 cd_entrega, bool quarenta) {
        const QString chave = QString::number(cd_entrega);
        if (quarenta)
            Impressao_Pedido(chave, QStringLiteral("0"), Variaveis_Conta());
        else
            Impressao_Pedido_32(chave, QStringLiteral("0"), Variaveis_Conta());
    };
    g_impressao.Comandas = [](qint64 cd_entrega) {
        VariaveisTicket v;
        v.IP_Estacao = Variaveis().principal.IP_Estacao;
        Imprimir_Comandas_Entrega(QString::number(cd_entrega), cd_entrega, v);
    };
}

void Imprimir_Pedido_Entrega(qint64 cd_entrega, bool imprimirRecibo) {
    const bool quarenta = Ler_Ini(Ini_Configuracoes(), kIni_IMPRESSAO_TAMANHO).trimmed() == QLatin1String("40");
    if (imprimirRecibo && Ini_Ligada(Ini_Configuracoes(), kIni_DELIVEY_IMP_VIA_CAIXA)) Impressao_Entrega().Recibo(cd_entrega, quarenta);
    if (Ini_Ligada(Ini_Configuracoes(), kIni_DELIVEY_IMP_VIA_PRODUCAO)) Impressao_Entrega().Comandas(cd_entrega);
}

QString Versao_Pedido_Entrega(qint64 cd_entrega) {
    auto q = Abrir_Consulta(QStringLiteral("select cd_desc from pedidos_descricao where cd_entrega = ? order by cd_desc"), {cd_entrega});
    QStringList chaves;
    for (; !q->Eof(); q->Next()) chaves << QString::number(q->Fields(0).AsLargeInt());
    // An order read back always has a version, even without items.
    return QStringLiteral("v:") + chaves.join(QLatin1Char(','));
}

std::optional<TPedidoLido> Ler_Pedido_Entrega(const QString &orderid) {
    auto h = Abrir_Consulta(QStringLiteral("select cd_entrega, numero_entrega, orderid, data, cd_cliente, cliente, telefone, obs, rua, "
                                           "numero, bairro, cidade, estado, complemento, ponto_referencia, recebedor, "
                                           "tx_entrega_codigo, modalidade_pagto, tx_entrega, feito_por from pedidos where orderid = ?"),
                            {orderid});
    if (h->Eof()) return std::nullopt;
    TPedidoLido p;
    p.cd_entrega = h->Fields(0).AsLargeInt();
    p.numero_entrega = h->Fields(1).AsLargeInt();
    p.orderid = h->Fields(2).AsString().trimmed();
    p.data = h->Fields(3).AsDateTime();
    p.cd_cliente = h->Fields(4).AsLargeInt();
    QString *textos[] = {&p.cliente, &p.telefone, &p.obs, &p.rua, &p.numero, &p.bairro, &p.cidade, &p.estado, &p.complemento,
                         &p.ponto_referencia, &p.recebedor, &p.tx_entrega_codigo, &p.modalidade_pagto};
    for (int i = 0; i < 13; ++i) *textos[i] = h->Fields(5 + i).AsString().trimmed();
    p.tx_entrega = h->Fields(18).AsCurrency();
    p.feito_por = h->Fields(19).AsString().trimmed();

    auto q = Abrir_Consulta(QStringLiteral("select item, codigo, nome, complemento, quantidade, unitario, total, cd_desc "
                                           "from pedidos_descricao where orderid = ? order by item, cd_desc"),
                            {p.orderid});
    std::vector<qint64> chaves;
    for (; !q->Eof(); q->Next()) {
        TItemLido l;
        l.item.item = q->Fields(0).AsInteger();
        l.item.codigo = q->Fields(1).AsString().trimmed();
        l.item.nome = q->Fields(2).AsString().trimmed();
        l.item.descricao = q->Fields(3).AsString().trimmed();
        l.item.Quantidade = q->Fields(4).AsCurrency();
        l.item.unitario = q->Fields(5).AsCurrency();
        l.item.total = q->Fields(6).AsCurrency();
        l.item.baixar = 0;
        chaves.push_back(q->Fields(7).AsLargeInt());
        p.itens.push_back(std::move(l));
    }
    // The version is the keys of the items just read, so that it matches what the screen shows.
    {
        std::vector<qint64> ordenadas = chaves;
        std::sort(ordenadas.begin(), ordenadas.end());
        QStringList t;
        for (const qint64 k : ordenadas) t << QString::number(k);
        p.versao = QStringLiteral("v:") + t.join(QLatin1Char(','));
    }
    // Every item's detail rows in one read, each back to its item by its key.
    std::map<qint64, size_t> porChave;
    for (size_t i = 0; i < chaves.size(); ++i) porChave.emplace(chaves[i], i);
    auto d = Abrir_Consulta(QStringLiteral("select a.cd_desc, a.nome, a.codigo, a.quant, a.preco from pedidos_descricao d "
                                           "join pedidos_descricao_adicion a on a.cd_desc = d.cd_desc where d.orderid = ? order by a.id"),
                            {p.orderid});
    for (; !d->Eof(); d->Next()) {
        const auto i = porChave.find(d->Fields(0).AsLargeInt());
        if (i == porChave.end()) continue;
        p.itens[i->second].detalhes.push_back({d->Fields(1).AsString().trimmed(), d->Fields(2).AsString().trimmed(),
                                               d->Fields(3).AsCurrency(), d->Fields(4).AsCurrency()});
    }
    return p;
}

void Distribuir_Detalhes(int item, const QString &codigoItem, const std::vector<TDetalheLido> &detalhes, TVarEntrega &en) {
    const bool pizza = codigoItem.trimmed() == kPizza;
    for (const TDetalheLido &d : detalhes) {
        if (pizza && d.codigo != kAdicional)
            en.Client_Pizza_Acumulado.push_back({item, d.nome, d.codigo, d.preco});
        else
            en.Client_Adicionais_Acumulado.push_back({item, d.codigo, d.nome, d.preco, d.quant});
    }
}
