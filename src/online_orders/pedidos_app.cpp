/*
 * Brings orders placed in the store's app from the cloud tables into the local database, and
 * prints, describes, refuses or returns them. Confirming reads the cloud order into a TPedidoApp,
 * claims its row with a conditional update, draws a delivery number and copies everything in one
 * local unit; a failed copy puts the row back to waiting. Aceitar_Pedidos_App does this for the
 * waiting orders in turn and prints the imported ones. The status in app_pedidos is what
 * workstations share, so updates that change it also name the status they expect to find.
 */
#include "online_orders/pedidos_app.h"

#include "online_orders/api/estado_pedidos_online.h"
#include "online_orders/api/tabelas_app.h"
#include "order_board/quadro_pedidos.h"
#include "printing/conta_mesa.h"
#include "printing/recibo_pedido.h"
#include "printing/tickets_combo.h"
#include "printing/tickets_setor.h"
#include "shell/banco/chave_primaria.h"
#include "shell/banco/dm2.h"
#include "shell/banco/modo_nuvem.h"
#include "shell/comum/catalogo_ini.h"
#include "shell/comum/dialogos.h"
#include "shell/comum/funcoes.h"
#include "shell/comum/variaveis_globais.h"
#include "shell/operadores/usuarios.h"
#include "shell/registro/estoque_pedido.h"
#include "shell/registro/gravar_registro.h"
#include "shell/registro/monitor_producao.h"
#include "shell/comum/mensagem_erro.h"

#include <QRegularExpression>
#include <QSet>
#include <QTime>

namespace {

const QString kPedidos = QStringLiteral("PEDIDOS");

// A column the result does not have reads as empty text instead of raising an error, which lets
// the select * readers below work with tables that lack an optional column.
QString texto(const TConsulta &q, const char *campo) {
    const QString nome = QString::fromLatin1(campo);
    return q.FieldExists(nome) ? q.FieldByName(nome).AsString().trimmed() : QString();
}
// The same tolerance for amounts: a missing column counts as zero.
Currency moeda(const TConsulta &q, const char *campo) {
    const QString nome = QString::fromLatin1(campo);
    return q.FieldExists(nome) ? q.FieldByName(nome).AsCurrency() : Currency();
}

// "50,00" as typed in the app, or "50.00" as a number written as text; null when neither.
TValorSql moedaDeTexto(const QString &t) {
    // A comma decides the reader: "50,00" goes to Texto_Para_Moeda and "50.00" to
    // Currency::parseSql. Blank text gives null, so an order without a change request is not
    // stored as one asking change for zero.
    const QString s = t.trimmed();
    if (s.isEmpty()) return TValorSql::Nulo();
    const std::optional<Currency> c = s.contains(QLatin1Char(',')) ? Texto_Para_Moeda(s) : Currency::parseSql(s.toStdString());
    return c ? TValorSql::Moeda(*c) : TValorSql::Nulo();
}

// Turns a count that arrives as text into a whole number: a text read as 3 has a raw value of 3
// times Scale, and the division gives back 3. Unreadable text gives 0.
qint64 inteiroDeContagem(const QString &t) {
    const std::optional<Currency> c = Texto_Para_Moeda(t);
    return c ? c->rounded(0).raw() / Currency::Scale : 0;
}

QString horaAtual() { return QTime::currentTime().toString(QStringLiteral("hh:mm")); }

// The date of the open movement, or this computer's date while no valid one is set.
QDate dataMovimento() {
    const QDateTime d = Variaveis().movimento.Data_Movimento;
    return d.isValid() ? d.date() : QDate::currentDate();
}
QDate dataServidor() {
    const QDateTime d = Modo_Nuvem().Data_Servidor;
    return d.isValid() ? d.date() : QDate::currentDate();
}

QString usuario() { return Operador().Usuario_Nome.trimmed(); }

// " - <descricao>" of the product while IMPRIMIR_DESCRICAO_PRODUTOS is "1"; empty otherwise.
QString sufixoDescricao(const QString &codigo) {
    // Tested first, so no product query runs for each item while the setting is off.
    if (!Ini_Ligada(Ini_Configuracoes(), kIni_IMPRIMIR_DESCRICAO_PRODUTOS)) return {};
    auto q = Abrir_Consulta(QStringLiteral("select descricao from produtos where codigo=?"), {codigo});
    if (q->Eof()) return {};
    const QString d = q->FieldByName(QStringLiteral("descricao")).AsString().trimmed();
    return d.isEmpty() ? QString() : QStringLiteral(" - ") + d;
}

// Hands over one column of a row with the closing argument false. The row is finished by the
// gravar call that names its key, so the par calls of a row must all come before that call and not
// mix with another row's.
void par(const QString &tabela, const char *campo, const TValorSql &valor) {
    Gravar_Registro(tabela, QString::fromLatin1(campo), valor, false);
}
// The key call: the local rows of an app order stay local.
void gravar(const QString &tabela, const char *campo, const TValorSql &valor) {
    // Set again at each key call, because other code raises this shared flag to 1, as the cloud
    // write at the end of gravarLocal does.
    Modo_Nuvem().Replicar_Nuvem = 0;
    if (!Gravar_Registro(tabela, QString::fromLatin1(campo), valor, true))
        throw ErroGravacao(QStringLiteral("Não foi possível gravar em ") + tabela + QLatin1Char('.'));
}

// Adds the components of a combo sold as one item, up to five. An item that is not in produtos or
// whose tipo is not Combo adds nothing; an empty slot or a component no longer registered is
// skipped, and the slots after it are still tried.
void gravarCombo(const TItemApp &item, const QString &nomeItem, qint64 E) {
    auto q = Abrir_Consulta(QStringLiteral("select tipo,COMBO_CODIGO1,COMBO_CODIGO2,COMBO_CODIGO3,COMBO_CODIGO4,COMBO_CODIGO5,"
                                           "COMBO_QUANT1,COMBO_QUANT2,COMBO_QUANT3,COMBO_QUANT4,COMBO_QUANT5 from produtos where codigo=?"),
                            {item.codigo});
    if (q->Eof() || q->FieldByName(QStringLiteral("tipo")).AsString().trimmed() != QLatin1String("Combo")) return;
    for (int i = 1; i <= 5; ++i) {
        const QString codigo = q->FieldByName(QStringLiteral("COMBO_CODIGO%1").arg(i)).AsString().trimmed();
        if (codigo.isEmpty()) continue;
        auto p = Abrir_Consulta(QStringLiteral("select codigo,nome,descricao from produtos where codigo=?"), {codigo});
        if (p->Eof()) continue;
        // The quantity sold multiplies the quantity per combo: 2 combos with a COMBO_QUANT1 of 3
        // give 6, passed on as "6,00".
        const Currency quant = item.qtd * q->FieldByName(QStringLiteral("COMBO_QUANT%1").arg(i)).AsCurrency();
        const ProdutoComponente c{p->FieldByName(QStringLiteral("codigo")).AsString(), p->FieldByName(QStringLiteral("nome")).AsString(),
                                  p->FieldByName(QStringLiteral("descricao")).AsString()};
        // Throwing here carries the failure out of the caller's unit, so an order is not left with
        // part of its combo.
        if (!Inserir_Combo(quant.formatQ(2), item.obs, usuario(), E, QStringLiteral("ENTREGA"), nomeItem.trimmed(), c,
                           Variaveis().principal.IP_Estacao))
            throw ErroGravacao(QStringLiteral("Não foi possível gravar o item do combo ") + nomeItem.trimmed() + QLatin1Char('.'));
    }
}

// The local rows of the order, in the unit the caller opened. E is the new local key.
void gravarLocal(const TPedidoApp &a, const QDate &data, qint64 E) {
    // E serves twice: as a number in CD_ENTREGA and as text in ORDERID. Rows of either kind of key
    // therefore lead to the same order.
    const QString orderid = QString::number(E);
    // Read once, so status1hora and hora cannot fall on different minutes of the same import.
    const QString hora = horaAtual();
    // The link back to the cloud order. Devolver_Pedidos_App_Ausentes looks for this number to
    // tell whether the store holds a copy.
    par(kPedidos, "cd_pedido_app", TValorSql::Inteiro(a.cd_pedido));
    par(kPedidos, "STATUS1", Linha_Tempo_App::Recebido);
    par(kPedidos, "status1hora", hora);
    par(kPedidos, "DATA_MOVIMENTO", TValorSql::Data(dataMovimento()));
    par(kPedidos, "PAGTO_METODO", a.f_pagto);
    par(kPedidos, "FEITO_POR", Feito_Por_App::App);
    par(kPedidos, "STATUS", QStringLiteral("1 - ABERTO"));
    par(kPedidos, "DATA", TValorSql::Data(data));
    par(kPedidos, "hora", TValorSql::Hora(QTime::fromString(hora, QStringLiteral("hh:mm"))));
    par(kPedidos, "AGENDADO_OU_IMEDIATO", QStringLiteral("IMMEDIATE"));
    par(kPedidos, "latitude", a.latitude);
    par(kPedidos, "longitude", a.longitude);
    par(kPedidos, "OBS", a.obs);
    par(kPedidos, "RUA", a.endereco);
    par(kPedidos, "NUMERO", a.numero);
    par(kPedidos, "BAIRRO", a.bairro);
    par(kPedidos, "CIDADE", a.cidade);
    par(kPedidos, "complemento", a.complemento);
    par(kPedidos, "ponto_referencia", a.ponto_referencia);
    // Only the app's pick-up type is translated, to TAKEOUT; another type is stored as the app
    // wrote it.
    par(kPedidos, "TIPO_PEDIDO", a.tipo_pedido == kTipoPedidoAppRetirar ? QStringLiteral("TAKEOUT") : a.tipo_pedido);
    par(kPedidos, "CLIENTE", a.cliente);
    par(kPedidos, "TELEFONE", a.telefone);
    // The app's total is stored as the subtotal, with the delivery fee in its own column.
    // Resumo_Pedido_App reads the two the same way and adds them for the amount to pay.
    par(kPedidos, "SUBTOTAL", TValorSql::Moeda(a.total));
    par(kPedidos, "TX_ENTREGA", TValorSql::Moeda(a.taxa_entrega));
    par(kPedidos, "TX_ADICIONAIS", TValorSql::Moeda(Currency()));
    par(kPedidos, "TROCO_PARA", moedaDeTexto(a.troco_para));
    par(kPedidos, "NUMERO_ENTREGA", TValorSql::Inteiro(a.numero_entrega));
    par(kPedidos, "operador", usuario());
    par(kPedidos, "CD_EMPRESA", TValorSql::Inteiro(Variaveis().principal.Cd_Empresa));
    par(kPedidos, "CD_ENTREGA", TValorSql::Inteiro(E));
    gravar(kPedidos, "ORDERID", orderid);

    const bool monitor = Ini_Ligada(Ini_Configuracoes(), kIni_MONITOR_PRODUCAO_DELIVERY);
    const QString numero = QString::number(a.numero_entrega);
    int posicao = 0;
    for (const TItemApp &i : a.itens) {
        // The name with its optional description is built once and shared by the sale row, the
        // order item, the combo components and the monitor, so they all show the same text.
        const QString nome = i.nome + sufixoDescricao(i.codigo);
        const QString pv = QStringLiteral("PRODUTOS_VENDIDOS");
        par(pv, "NOME", nome);
        par(pv, "UNITARIO", TValorSql::Moeda(i.unitario));
        par(pv, "QUANTIDADE", TValorSql::Moeda(i.qtd));
        par(pv, "TOTAL", TValorSql::Moeda(i.total));
        par(pv, "COMPLEMENTO", i.obs);
        par(pv, "CD_EMPRESA", TValorSql::Inteiro(Variaveis().principal.Cd_Empresa));
        par(pv, "UNIDADE", QStringLiteral("un"));
        par(pv, "CODIGO", i.codigo);
        par(pv, "CD_ENTREGA", TValorSql::Inteiro(E));
        par(pv, "operador", usuario());
        par(pv, "DATA", TValorSql::Data(dataServidor()));
        par(pv, "DATA_MOVIMENTO", TValorSql::Data(dataMovimento()));
        gravar(pv, "CD_DESC", TValorSql::Inteiro(Gerar_Chave(QStringLiteral("CD_DESC"))));

        ++posicao;
        // Drawn before the row is written because the additions and the production monitor refer
        // to the item by it. The PRODUTOS_VENDIDOS row above has a key of its own.
        const qint64 C = Gerar_Chave(QStringLiteral("CD_DESC"));
        const QString pd = QStringLiteral("PEDIDOS_DESCRICAO");
        par(pd, "DATA_MOVIMENTO", TValorSql::Data(dataMovimento()));
        par(pd, "ITEM", TValorSql::Inteiro(posicao));
        par(pd, "ITEMID", QStringLiteral("0"));
        par(pd, "ORDERID", orderid);
        par(pd, "NOME", nome);
        par(pd, "UNITARIO", TValorSql::Moeda(i.unitario));
        par(pd, "QUANTIDADE", TValorSql::Moeda(i.qtd));
        // The item's total includes its additions here: 30.00 plus 4.50 of additions is stored as
        // 34.50.
        par(pd, "TOTAL", TValorSql::Moeda((i.total + i.adicionais).rounded(2)));
        par(pd, "COMPLEMENTO", i.obs);
        par(pd, "CD_EMPRESA", TValorSql::Inteiro(Variaveis().principal.Cd_Empresa));
        par(pd, "UNIDADE", i.unidade);
        par(pd, "CODIGO", i.codigo);
        par(pd, "operador", usuario());
        par(pd, "CD_ENTREGA", TValorSql::Inteiro(E));
        gravar(pd, "CD_DESC", TValorSql::Inteiro(C));

        gravarCombo(i, nome, E);

        const QString ad = QStringLiteral("PEDIDOS_DESCRICAO_ADICION");
        for (const TAdicionalApp &d : i.itens_adicionais) {
            par(ad, "ORDERID", orderid);
            par(ad, "CD_ENTREGA", TValorSql::Inteiro(E));
            par(ad, "NOME", d.nome);
            par(ad, "CODIGO", d.codigo);
            par(ad, "QUANT", TValorSql::Moeda(d.quant));
            par(ad, "PRECO", TValorSql::Moeda(d.preco));
            par(ad, "CD_DESC", TValorSql::Inteiro(C));
            // The addition's own ID comes from the CD_DESC generator as well, while its CD_DESC
            // column holds C, the item it belongs to.
            gravar(ad, "ID", TValorSql::Inteiro(Gerar_Chave(QStringLiteral("CD_DESC"))));
        }

        // Out of stock as a store-made delivery's item, with the order's copy: once, and undone
        // with it.
        Estoque_Saida_Pedido_Importado(E, i.codigo, i.qtd);

        if (monitor) {
            TItemMonitor m;
            m.cd_desc = QString::number(C);
            m.numero = numero;
            m.modulo = QStringLiteral("DELIVERY");
            m.garcom = QStringLiteral("Atendente: ") + usuario();
            m.quantidade = i.qtd.formatQ(3);  // a weight keeps its grams
            if (i.codigo == QLatin1String("PIZZA")) {
                m.codigo = QStringLiteral("PIZZA");
                // The description is looked up by the item's CD_DESC alone, so the item and its
                // additions must be written before this call. For other products the name and the
                // note are passed as they stand.
                m.nome = Descricao_Item_Completa(m.cd_desc, QStringLiteral("DELIVERY"));
            } else {
                m.codigo = i.codigo;
                m.nome = nome.trimmed();
                m.complemento = i.obs;
            }
            Lancar_Monitor_Producao(m);
        }
    }

    // The counts, once the items are in (inside the unit nobody sees the ones in between); an
    // order without items keeps the table's defaults. Integer columns: written as numbers (a
    // text would be stored as 0).
    if (!a.itens.empty()) {
        par(kPedidos, "ITENS_PRONTOS", TValorSql::Inteiro(0));
        par(kPedidos, "TOTAL_ITENS", TValorSql::Inteiro(inteiroDeContagem(Qtd_Itens_Pedido(orderid))));
        par(kPedidos, "ITENS_TOTAL", TValorSql::Inteiro(inteiroDeContagem(Qtd_Itens_Preparo(orderid))));
        // The same ORDERID as the first key call, so the counts go into the order row written
        // above and not into a second one.
        gravar(kPedidos, "ORDERID", orderid);
    }

    // Every payment of the order; an order without payment rows still gets one empty row.
    std::vector<TPagamentoApp> pagamentos = a.pagamentos;
    if (pagamentos.empty()) pagamentos.push_back({});
    const QString pr = QStringLiteral("PEDIDOS_RECEBIMENTO");
    // Each payment becomes a row with its own CD_DESC, tied to the order by CD_ENTREGA. FPAGTO is
    // the payment row's own method, while PAGTO_METODO in the order row comes from f_pagto.
    for (const TPagamentoApp &r : pagamentos) {
        par(pr, "DATA_MOVIMENTO", TValorSql::Data(dataMovimento()));
        par(pr, "CD_ENTREGA", TValorSql::Inteiro(E));
        par(pr, "FPAGTO", r.fpagto);
        par(pr, "VALOR", TValorSql::Moeda(r.valor.rounded(2)));
        par(pr, "RECEBIDO", TValorSql::Moeda(r.recebido.rounded(2)));
        par(pr, "CD_EMPRESA", TValorSql::Inteiro(Variaveis().principal.Cd_Empresa));
        par(pr, "operador", usuario());
        gravar(pr, "CD_DESC", TValorSql::Inteiro(Gerar_Chave(QStringLiteral("CD_DESC"))));
    }

    // The cloud row learns its local key once the local rows are committed.
    Gravar_Registro_Nuvem(QStringLiteral("app_pedidos"), QStringLiteral("cd_entrega"), TValorSql::Inteiro(E), false);
    // The local key calls left the flag at 0, so it has to be raised for this write, which is
    // meant for the cloud.
    Modo_Nuvem().Replicar_Nuvem = 1;
    Gravar_Registro_Nuvem(QStringLiteral("app_pedidos"), QStringLiteral("cd_pedido"), TValorSql::Inteiro(a.cd_pedido), true);
}

// A taken order whose copy failed waits again: sent now, or queued for the replay when the cloud
// is gone, and only while no copy has written its local key into the row.
void voltarAguardando(qint64 cd_pedido) {
    try {
        // The conditions guard the reset: a row that another step has moved on from confirmed, or
        // that already carries a local key, is not touched. This undoes the status, the first
        // timeline entry and the delivery number given by Confirmar_Pedido_App.
        Enviar_Comando_Nuvem(QStringLiteral("update app_pedidos set status=?, status1=null, status1hora=null, NUMERO_ENTREGA=null "
                                            "where cd_pedido=? and status=? and cd_entrega is null"),
                             {Status_App::Aguardando, TValorSql::Inteiro(cd_pedido), Status_App::Confirmado});
    } catch (const std::exception &) {
        // The outbox itself failed: the row stays confirmed; the operator has the copy's message.
    }
}

QString mensagemData(const TPedidoApp &a) {
    // The number is filled in before the date text, so a percent sign inside what the app sent is
    // not taken for a placeholder.
    return QStringLiteral("Pedido App nº %1: a data do pedido (\"%2\") não pôde ser lida.\n"
                          "O pedido não foi importado e continua aguardando confirmação.")
        .arg(a.cd_pedido)
        .arg(a.data_texto);
}

} // namespace

// Opens a query on the cloud and hands its ownership to the caller. The values are bound to the
// question marks in list order, so the list must follow the order in the SQL.
std::unique_ptr<TConsulta> Abrir_Nuvem_App(const QString &sql, const QVariantList &parametros) {
    auto q = Nova_Consulta_Nuvem();
    q->SetSQL(sql);
    for (const QVariant &p : parametros) q->AddParam(p);
    q->Open();
    return q;
}

// Returns the number of rows changed. Confirming and refusing an order depend on it to learn
// whether the row was still in the expected state.
int Executar_Nuvem_App(const QString &sql, const QVariantList &parametros) {
    auto q = Nova_Consulta_Nuvem();
    q->SetSQL(sql);
    for (const QVariant &p : parametros) q->AddParam(p);
    q->ExecSQL();
    return q->RowsAffected();
}

QString Texto_Quantidade_App(const Currency &c) {
    // Four decimals are written and the idle ones cut: 0.25 goes from "0,2500" to "0,25", and 10
    // from "10,0000" to "10," and then to "10". The comma stops the loop, so the zeros of the
    // whole part survive.
    QString s = c.formatQ(4);
    while (s.endsWith(QLatin1Char('0'))) s.chop(1);
    if (s.endsWith(QLatin1Char(','))) s.chop(1);
    return s;
}

std::optional<QDate> Ler_Data_App(const QString &t) {
    const QString s = t.trimmed();
    if (s.isEmpty()) return std::nullopt;
    // Keeps what stands before the first blank or T, so "2024-05-10 19:30" and "2024-05-10T19:30"
    // both leave "2024-05-10". A slash then selects the store's own date reader, and other text
    // must be an ISO date. Text that is neither gives no date, never today's as a substitute.
    const QString dia = s.section(QRegularExpression(QStringLiteral("[ T]")), 0, 0);
    if (dia.contains(QLatin1Char('/'))) return Texto_Para_Data(dia);
    const QDate iso = QDate::fromString(dia, Qt::ISODate);
    if (iso.isValid()) return iso;
    return std::nullopt;
}

// Loads the order, its items, each item's additions and its payments from the cloud into one
// value, which later steps use without reading the cloud order again.
TPedidoApp Ler_Pedido_App(qint64 cd_pedido) {
    TPedidoApp a;
    auto q = Abrir_Nuvem_App(QStringLiteral("select * from app_pedidos where cd_pedido=?"), {cd_pedido});
    // An order that is not found comes back with cd_pedido still 0, which is how the callers
    // recognise it; the number is set only after this test.
    if (q->Eof()) return a;
    a.cd_pedido = cd_pedido;
    a.status = texto(*q, "STATUS");
    a.cliente = texto(*q, "CLIENTE");
    a.telefone = texto(*q, "telefone");
    a.data_texto = texto(*q, "DATA");
    a.f_pagto = texto(*q, "F_PAGTO");
    a.tipo_pedido = texto(*q, "TIPO_PEDIDO");
    a.obs = texto(*q, "OBS");
    a.troco_para = texto(*q, "TROCO_PARA");
    a.endereco = texto(*q, "endereco");
    a.numero = texto(*q, "numero");
    a.bairro = texto(*q, "bairro");
    a.complemento = texto(*q, "complemento");
    a.ponto_referencia = texto(*q, "ponto_referencia");
    a.cidade = texto(*q, "cidade");
    a.latitude = texto(*q, "latitude");
    a.longitude = texto(*q, "longitude");
    a.total = moeda(*q, "total");
    a.taxa_entrega = moeda(*q, "valor_taxa_entrega");
    a.numero_entrega = q->FieldByName(QStringLiteral("NUMERO_ENTREGA")).AsLargeInt();

    // Sorting by Id fixes the order of the items, and gravarLocal numbers them from 1 in that
    // order.
    auto i = Abrir_Nuvem_App(QStringLiteral("select * from app_pedidos_descricao where cd_pedido=? order by Id"), {cd_pedido});
    for (; !i->Eof(); i->Next()) {
        TItemApp item;
        item.cd_desc = i->FieldByName(QStringLiteral("CD_DESC")).AsLargeInt();
        item.codigo = texto(*i, "codigo");
        item.nome = texto(*i, "nome");
        item.obs = texto(*i, "obs");
        item.unidade = texto(*i, "UNIDADE");
        item.qtd = moeda(*i, "qtd");
        item.unitario = moeda(*i, "unitario");
        item.total = moeda(*i, "total");
        item.adicionais = moeda(*i, "adicionais");
        // The additions are found by the item's cloud CD_DESC. That key is used only for this
        // lookup; the local rows get new ones from Gerar_Chave.
        auto d = Abrir_Nuvem_App(QStringLiteral("select * from app_pedidos_descricao_adicion where cd_desc=? order by Id"), {item.cd_desc});
        for (; !d->Eof(); d->Next())
            item.itens_adicionais.push_back({texto(*d, "codigo"), texto(*d, "nome"), moeda(*d, "QUANT"), moeda(*d, "PRECO")});
        a.itens.push_back(std::move(item));
    }
    auto r = Abrir_Nuvem_App(QStringLiteral("select * from app_pedidos_recebimento where cd_pedido=? order by Id"), {cd_pedido});
    for (; !r->Eof(); r->Next()) a.pagamentos.push_back({texto(*r, "fpagto"), moeda(*r, "valor"), moeda(*r, "recebido")});
    return a;
}

// Copies an order already read into the local database and returns its new CD_ENTREGA. The date is
// checked before the unit opens, so an unreadable one costs no key and writes nothing.
qint64 Gravar_PedidoNovo_APP(const TPedidoApp &a) {
    const std::optional<QDate> data = Ler_Data_App(a.data_texto);
    if (!data) throw ErroPedidoApp(mensagemData(a).toStdString());
    qint64 E = 0;
    const bool ok = Executar_Unidade([&] {
        // E is declared outside the unit because the caller needs it after the commit, and it is
        // filled inside, where the rows are written with it.
        E = Gerar_Chave(QStringLiteral("CD_ENTREGA"));
        gravarLocal(a, *data, E);
        return true;
    });
    if (!ok) throw ErroGravacao(QStringLiteral("O pedido App nº %1 não foi gravado.").arg(a.cd_pedido));
    return E;
}

// The form for a number given as text: it reads the order from the cloud and passes it on. It does
// not claim the cloud row; that is done by Confirmar_Pedido_App. Text that is not a whole number
// and an unknown order both raise ErroPedidoApp.
qint64 Gravar_PedidoNovo_APP(const QString &cd_pedido) {
    bool ok = false;
    const qint64 n = cd_pedido.trimmed().toLongLong(&ok);
    if (!ok) throw ErroPedidoApp(QStringLiteral("Número de pedido App inválido: %1").arg(cd_pedido).toStdString());
    const TPedidoApp a = Ler_Pedido_App(n);
    if (a.cd_pedido == 0) throw ErroPedidoApp(QStringLiteral("Pedido App nº %1 não encontrado.").arg(n).toStdString());
    return Gravar_PedidoNovo_APP(a);
}

QString Mensagem_Erro_Gravar_App(const QString &cd_pedido) {
    return QStringLiteral("Erro ao gravar pedido Gravar_PedidoNovo_APP(var_ID_pedido)::") + cd_pedido.trimmed() + QStringLiteral("::");
}

bool Nuvem_App_Responde() {
    // The cheap tests come first, and a station level of 1 or less never asks the cloud. The small
    // query then shows that the connection really answers, since one marked as connected may have
    // dropped; ErroBanco counts as no answer.
    if (Modo_Nuvem().Nivel_Estacao <= 1 || !Nuvem_Conectada()) return false;
    try {
        Abrir_Nuvem_App(QStringLiteral("select 1"), {});
        return true;
    } catch (const ErroBanco &) {
        return false;
    }
}

// Takes one waiting order through to its local copy. The refusals before the claim leave the cloud
// row unchanged; after the claim each failure must pass through voltarAguardando, or the order
// would stay confirmed without a copy. When the cloud does not answer, the result is returned as
// it was constructed.
TConfirmacaoApp Confirmar_Pedido_App(qint64 cd_pedido, bool avisar_data) {
    TConfirmacaoApp r;
    if (!Nuvem_App_Responde()) return r;
    TPedidoApp a = Ler_Pedido_App(cd_pedido);
    if (a.cd_pedido == 0) {
        r.resultado = TResultadoConfirmacaoApp::Nao_Encontrado;
        return r;
    }
    // An early way out that saves work. It does not settle who gets the order, since the status
    // may change between this read and the update below.
    if (a.status != Status_App::Aguardando) {
        r.resultado = TResultadoConfirmacaoApp::Nao_Aguardando;
        return r;
    }
    // An order the copy could not read is left waiting, untouched, with no delivery number spent.
    if (!Ler_Data_App(a.data_texto)) {
        // The result is the same with or without the message; the flag lets a repeated run avoid
        // telling the operator about the same order each time.
        if (avisar_data) dialogos().aviso(mensagemData(a));
        r.resultado = TResultadoConfirmacaoApp::Data_Invalida;
        return r;
    }
    // Taken only while it still waits: the workstation whose statement changed the row copies it.
    const int tomadas = Executar_Nuvem_App(QStringLiteral("update app_pedidos set feito_por=?, status1=?, status1hora=?, status=? "
                                                     "where cd_pedido=? and status=?"),
                                      {Feito_Por_App::App, Linha_Tempo_App::Confirmado, horaAtual(), Status_App::Confirmado,
                                       cd_pedido, Status_App::Aguardando});
    // If two workstations try the same order, the first update changes one row and the second
    // finds the status no longer waiting and changes none. The one that gets 0 leaves without
    // copying.
    if (tomadas != 1) {
        r.resultado = TResultadoConfirmacaoApp::Nao_Aguardando;
        return r;
    }
    // Starts as failed and is cleared only after the last step, so an exception at any point in
    // the block leads to the recovery below.
    bool falhou = true;
    QString erro;
    try {
        // Drawn only after the claim, so a workstation that loses the order uses up no delivery
        // number. It goes to the cloud row and, through a, into the local copy.
        a.numero_entrega = Gerar_Chave(QStringLiteral("NUMERO_ENTREGA"));
        Executar_Nuvem_App(QStringLiteral("update app_pedidos set NUMERO_ENTREGA=? where cd_pedido=?"), {a.numero_entrega, cd_pedido});
        a.status = Status_App::Confirmado;
        r.cd_entrega = Gravar_PedidoNovo_APP(a);
        r.numero_entrega = a.numero_entrega;
        falhou = false;
    } catch (const ErroBanco &e) {
        erro = e.mensagem();
    } catch (const ErroGravacao &e) {
        erro = e.mensagem();
    } catch (const std::exception &e) {
        erro = Mensagem_Do_Erro(e, QStringLiteral("importar o pedido do app"));
    }
    if (falhou) {
        // The row is released before the message is shown, so the order does not stay confirmed
        // while the operator reads it.
        voltarAguardando(cd_pedido);
        dialogos().aviso(Mensagem_Erro_Gravar_App(QString::number(cd_pedido)) + QStringLiteral("\n") + erro, Titulo_Aplicacao());
        r.resultado = TResultadoConfirmacaoApp::Falha_Copia;
        return r;
    }
    try {
        Executar_Nuvem_App(QStringLiteral("update app_pedidos set latitude_real=0,longitude_real=0 where cd_pedido=?"), {cd_pedido});
    } catch (const ErroBanco &) {
        // The device position is the app's; the order is imported whether or not it is cleared.
    }
    r.resultado = TResultadoConfirmacaoApp::Importado;
    return r;
}

void Imprimir_Recibo_Pedido_App(qint64 cd_entrega) {
    // Set on the shared variables first, because the same object is then handed to whichever print
    // routine the paper setting selects: 40 columns for "40", the 32 version for any other value.
    Variaveis_Conta().Imprimir_Sem_Perguntar = true;
    const QString chave = QString::number(cd_entrega);
    if (Ini_Igual(Ini_Configuracoes(), kIni_IMPRESSAO_TAMANHO, QStringLiteral("40")))
        Impressao_Pedido(chave, QStringLiteral("0"), Variaveis_Conta());
    else
        Impressao_Pedido_32(chave, QStringLiteral("0"), Variaveis_Conta());
}

void Imprimir_Comandas_Pedido_App(qint64 cd_entrega) {
    VariaveisTicket v;
    v.IP_Estacao = Variaveis().principal.IP_Estacao;
    Imprimir_Comandas_Entrega(QString::number(cd_entrega), cd_entrega, v, true);
}

// Imports and prints the waiting orders one after another. A call that arrives while another is
// still running returns at once, so the same list is not worked through twice.
void Aceitar_Pedidos_App() {
    static bool rodando = false;
    if (rodando) return;
    rodando = true;
    // The destructor clears the flag on each way out, including the early returns in the loop and
    // an exception; otherwise a single failure would block later runs.
    struct Fim {
        ~Fim() { rodando = false; }
    } fim;
    if (!Nuvem_App_Responde()) return;
    std::vector<qint64> aguardando;
    {
        // The numbers are gathered first and the query is closed with this block, so it is not
        // left open while the orders it lists are being updated.
        auto q = Abrir_Nuvem_App(QStringLiteral("select cd_pedido from app_pedidos where status=?"), {Status_App::Aguardando});
        for (; !q->Eof(); q->Next()) aguardando.push_back(q->FieldByName(QStringLiteral("cd_pedido")).AsLargeInt());
    }
    TContextoPedido &ctx = Contexto_Pedido();
    for (const qint64 n : aguardando) {
        ctx.Pedido_App_Atual = QString::number(n);
        // Asked again for each order, because copying and printing take time and the link may drop
        // between two orders.
        if (!Nuvem_App_Responde()) return;
        // Holds the app's number while the order is being confirmed and changes to the local key
        // once the import succeeds, before printing.
        ctx.Pedido_Atual = ctx.Pedido_App_Atual;
        QSet<qint64> &avisadas = Pedidos_Online_Vars().Datas_App_Avisadas;
        // An order with an unreadable date stays waiting and turns up in each run; keeping its
        // number in this set means the operator is told once.
        const bool avisar = !avisadas.contains(n);
        const TConfirmacaoApp r = Confirmar_Pedido_App(n, avisar);
        if (r.resultado == TResultadoConfirmacaoApp::Data_Invalida) avisadas.insert(n);
        // A lost cloud ends the run, since the remaining orders would meet the same result. Other
        // refusals concern this order alone, so the loop goes on to the next.
        if (r.resultado == TResultadoConfirmacaoApp::Sem_Nuvem) return;
        if (r.resultado != TResultadoConfirmacaoApp::Importado) continue;
        ctx.Pedido_Atual = QString::number(r.cd_entrega);
        Imprimir_Recibo_Pedido_App(r.cd_entrega);
        Imprimir_Comandas_Pedido_App(r.cd_entrega);
    }
}

// Builds the text and the total of one item for display: name, optional description, note and
// additions. It reads produtos only when the description setting is on.
TTextoItemApp Texto_Item_App(const TItemApp &item) {
    TTextoItemApp t;
    QString sufixo;
    if (Ini_Ligada(Ini_Configuracoes(), kIni_IMPRIMIR_DESCRICAO_PRODUTOS)) {
        QString codigo = item.codigo.trimmed();
        // A numeric code is padded to six digits for the lookup, so "45" is searched as "000045";
        // a code such as PIZZA is used as it is.
        if (E_Numero(codigo)) codigo = codigo.rightJustified(6, QLatin1Char('0'));
        auto q = Abrir_Consulta(QStringLiteral("select descricao from produtos where codigo=?"), {codigo});
        if (!q->Eof()) {
            const QString d = q->FieldByName(QStringLiteral("descricao")).AsString().trimmed();
            if (!d.isEmpty()) sufixo = QStringLiteral(" - ") + d;
        }
    }
    t.autoDescricao = item.nome.trimmed() + sufixo;
    if (!item.obs.trimmed().isEmpty()) t.autoDescricao += QStringLiteral("\r\nOBS: ") + item.obs.trimmed();
    const bool pizza = item.codigo.trimmed() == QLatin1String("PIZZA");
    QString adicionais;
    Currency soma;
    for (const TAdicionalApp &d : item.itens_adicionais) {
        QString parte;
        // Three cases: an addition of an ordinary product shows its quantity and counts in the
        // sum; a pizza's ADICIONAL line shows its price and counts as well; a pizza's remaining
        // lines show only the name and add nothing.
        if (!pizza) {
            parte = QStringLiteral("(") + Texto_Quantidade_App(d.quant) + QStringLiteral(" - ") + d.nome.trimmed() + QStringLiteral(")");
            soma += d.quant * d.preco;
        } else if (d.codigo.trimmed() == QLatin1String("ADICIONAL")) {
            parte = QStringLiteral("(+") + d.preco.formatQ(2) + QStringLiteral(" - ") + d.nome.trimmed() + QStringLiteral(")");
            soma += d.quant * d.preco;
        } else {
            parte = QStringLiteral("(") + d.nome.trimmed() + QStringLiteral(")");
        }
        // The first addition opens a new line with an arrow, and the following ones continue on it
        // after a blank.
        adicionais += adicionais.isEmpty() ? QStringLiteral("\r --> ") + parte : QStringLiteral(" ") + parte;
    }
    t.autoDescricao += adicionais;
    // The sum is per unit, so it is multiplied by the quantity. With 2 units totalling 40.00, one
    // addition of 1 at 3.00 and another of 2 at 1.50, the sum is 6.00 and the total is 40.00 + 2 ×
    // 6.00 = 52.00.
    t.autoTotal = item.total + item.qtd * soma;
    return t;
}

// Puts the order into a few lines of plain text for the operator. The phone, address, payment
// details, change and note appear only when there is something to show.
QString Resumo_Pedido_App(const TPedidoApp &a) {
    QStringList linhas;
    linhas << QStringLiteral("Pedido App nº %1").arg(a.cd_pedido) + (a.tipo_pedido.isEmpty() ? QString() : QStringLiteral(" - ") + a.tipo_pedido);
    QString cliente = QStringLiteral("Cliente: ") + a.cliente;
    if (!a.telefone.isEmpty()) cliente += QStringLiteral("    Telefone: ") + a.telefone;
    linhas << cliente;
    const QString endereco =
        Endereco_Pedido_App_Texto(a.endereco, a.numero, a.bairro, a.complemento, a.ponto_referencia, a.cidade, a.tipo_pedido);
    if (!endereco.isEmpty()) linhas << QStringLiteral("Endereço: ") + endereco;
    QString pagamento = QStringLiteral("Pagamento: ") + a.f_pagto;
    QStringList formas;
    for (const TPagamentoApp &r : a.pagamentos) formas << (r.fpagto.isEmpty() ? QStringLiteral("(sem forma)") : r.fpagto) + QStringLiteral(" R$ ") + r.valor.formatQ(2);
    if (!formas.isEmpty()) pagamento += QStringLiteral(" (") + formas.join(QStringLiteral(", ")) + QLatin1Char(')');
    // Uses the same reading as the TROCO_PARA column, so the operator sees the amount that will be
    // stored. Unreadable text and zero are both left out.
    if (const TValorSql troco = moedaDeTexto(a.troco_para); !troco.nulo() && troco.moeda() > Currency())
        pagamento += QStringLiteral("    Troco para R$ ") + troco.moeda().formatQ(2);
    linhas << pagamento;
    if (!a.obs.isEmpty()) linhas << QStringLiteral("Observação: ") + a.obs;
    // The fee is not part of a.total: an order of 50.00 with a fee of 5.00 shows a total of 55.00.
    linhas << QStringLiteral("SubTotal R$ %1    Taxa R$ %2    Total R$ %3")
                  .arg(a.total.formatQ(2), a.taxa_entrega.formatQ(2), (a.total + a.taxa_entrega).formatQ(2));
    return linhas.join(QLatin1Char('\n'));
}

// Lists the item codes that are not in produtos, each once and in the order of the items, for the
// question asked before importing.
QStringList Codigos_Desconhecidos_App(const std::vector<TItemApp> &itens) {
    QStringList desconhecidos;
    for (const TItemApp &i : itens) {
        const QString codigo = i.codigo.trimmed();
        // An item without a code still needs something the operator can read, so it is listed
        // under this label, and several such items share one entry.
        const QString nome = codigo.isEmpty() ? QStringLiteral("(sem código)") : codigo;
        // A pizza built in the app has no product of its own: its flavours come as additions.
        if (codigo == QLatin1String("PIZZA") || desconhecidos.contains(nome)) continue;
        // The import stores the code as the app wrote it, and the stock, the preparation count
        // and the kitchen sector look the product up by that code.
        if (Abrir_Consulta(QStringLiteral("select count(*) from produtos where codigo=?"), {codigo})->Fields(0).AsLargeInt() == 0)
            desconhecidos << nome;
    }
    return desconhecidos;
}

// Expects at least one code: exactly one selects the singular sentence and any other count the
// plural, with the codes joined by commas.
QString Pergunta_Codigos_Desconhecidos_App(const QStringList &codigos) {
    return (codigos.size() == 1 ? QStringLiteral("O código %1 deste pedido não está no cadastro de produtos")
                                : QStringLiteral("Os códigos %1 deste pedido não estão no cadastro de produtos"))
               .arg(codigos.join(QStringLiteral(", "))) +
           QStringLiteral(": importados assim, esses itens não dão baixa no estoque, não contam nos itens a preparar e não saem "
                          "na comanda de nenhum setor.\n\nDeseja confirmar e importar o pedido assim mesmo?");
}

// Returns true only when this call changed the row. False covers an order that no longer waits as
// well as a number that does not exist.
bool Cancelar_Pedido_App(qint64 cd_pedido) {
    // Only an order that still waits is refused: one already taken by another workstation is an
    // order of the store now and is cancelled from the board.
    return Executar_Nuvem_App(QStringLiteral("update app_pedidos set feito_por=?, status=?, quem_cancelou=? where cd_pedido=? and status=?"),
                         {Feito_Por_App::App, Status_App::Cancelado, kQuemCancelouLoja, cd_pedido, Status_App::Aguardando}) > 0;
}

// Compares the orders the cloud shows as taken with the copies in the local database, and sets
// those without a copy back to waiting so they can be imported again. Returns the numbers actually
// set back. It works on the connection it is given, not on the one used by Abrir_Nuvem_App.
std::vector<qint64> Devolver_Pedidos_App_Ausentes(TConexaoDireta &nuvem) {
    struct Linha {
        qint64 id = 0, cd_pedido = 0;
        QString status;
    };
    std::vector<Linha> tomadas;
    {
        TConsulta q(nuvem);
        // In SQL a comparison with null is not true, so without coalesce the rows with no
        // feito_por or no cliente would drop out of the list unnoticed.
        q.SetSQL(QStringLiteral("select Id, cd_pedido, status from app_pedidos where coalesce(feito_por, '') <> ? and "
                                "coalesce(cliente, '') <> ? and cd_pedido is not null and status is not null and status not in (?, ?) "
                                "order by Id"));
        // The values must keep this order: the first two answer the feito_por and cliente tests,
        // the last two fill the list of excluded statuses.
        for (const QString &v : {Feito_Por_App::Loja, kClienteEntregador, Status_App::Aguardando, Status_App::Cancelado}) q.AddParam(v);
        q.Open();
        for (; !q.Eof(); q.Next()) tomadas.push_back({q.Fields(0).AsLargeInt(), q.Fields(1).AsLargeInt(), q.Fields(2).AsString()});
    }
    if (tomadas.empty()) return {};
    // The copies the store holds, on the snapshot the caller compares with.
    QSet<qint64> naLoja;
    // Both tables are read because a copy may be in either; looking in only one would send an
    // order the store still has back for a second import.
    for (const char *t : {"pedidos", "pedidos_mov"}) {
        auto l = Abrir_Consulta(QStringLiteral("select distinct cd_pedido_app from %1 where feito_por = ? and cd_pedido_app is not null")
                                    .arg(QLatin1String(t)),
                                {Feito_Por_App::App});
        for (; !l->Eof(); l->Next()) naLoja.insert(l->Fields(0).AsLargeInt());
    }
    std::vector<qint64> devolvidos;
    TConsulta u(nuvem);
    // Clears what the earlier import left in the row, including the timeline, the delivery number
    // and CD_ENTREGA. An old CD_ENTREGA would also keep voltarAguardando from releasing the row if
    // the next copy failed.
    u.SetSQL(QStringLiteral("update app_pedidos set status=?, status1=null, status1hora=null, status2=null, status2hora=null, "
                            "status3=null, status3hora=null, status4=null, status4hora=null, NUMERO_ENTREGA=null, CD_ENTREGA=null, "
                            "entregando_pedido=null, status_entrega=null, ENTREGADOR_CODIGO=null, visivel=0 "
                            "where Id=? and cd_pedido=? and status=?"));
    for (const Linha &l : tomadas) {
        if (naLoja.contains(l.cd_pedido)) continue;
        // One statement serves all the rows, so the values of the previous row are cleared before
        // the new ones are added.
        u.ClearParams();
        u.AddParam(Status_App::Aguardando);
        u.AddParam(l.id);
        u.AddParam(l.cd_pedido);
        // The status read at the start is part of the condition, so a row that has changed since
        // then is left alone and is not reported as returned.
        u.AddParam(l.status);
        u.ExecSQL();
        if (u.RowsAffected() == 1) devolvidos.push_back(l.cd_pedido);
    }
    return devolvidos;
}

// Gives one line with the count and the numbers, such as 3 orders followed by "12, 15, 18", or an
// empty list when nothing was returned, so the caller has no message to show.
QStringList Mensagem_Pedidos_App_Devolvidos(const std::vector<qint64> &numeros) {
    if (numeros.empty()) return {};
    QStringList n;
    for (const qint64 v : numeros) n << QString::number(v);
    return {QStringLiteral("%1 pedido(s) App que o banco restaurado não tem voltaram a aguardar em \"Pedidos App\" para serem "
                           "importados de novo: %2.")
                .arg(numeros.size())
                .arg(n.join(QStringLiteral(", ")))};
}
