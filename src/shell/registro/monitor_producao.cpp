/*
 * Turns order items into rows of the production monitor, and reads back the text and quantity
 * totals of items already stored. A launch runs in fixed stages: check every item, find each
 * code's destination, drop those with none, reserve sequence numbers, then write and commit. Rows
 * with freshly drawn keys go out in one batch insert, while the others pass through the record
 * writer, whose shared buffer must not be in use by another write. The text and total functions
 * only read, choosing tables by module word or order id.
 */
#include "shell/registro/monitor_producao.h"

#include "shell/banco/chave_primaria.h"
#include "shell/banco/dm2.h"
#include "shell/comum/funcoes.h"
#include "shell/registro/gravar_registro.h"

#include <QDate>
#include <QHash>
#include <QTime>

#include <stdexcept>

namespace {

const QString kTabela = QStringLiteral("monitor_producao");

// Where one module keeps its items. The options table named in adicionais must have the columns
// cd_desc, codigo and nome, because Descricao_Item_Completa selects them by name.
struct TabelasItem {
    const char *itens;
    const char *nome;
    const char *nota;       // nullptr: the area keeps no note
    const char *adicionais; // nullptr: the area keeps no options
};

// Matches the module word without regard to case or outer spaces, so " mesa " finds
// MESAS_DESCRICAO. Table names reach the SQL only from this fixed list, never from the caller's
// text. On false, t is left as it was.
bool tabelasDoModulo(const QString &modulo, TabelasItem &t) {
    const QString m = modulo.trimmed().toUpper();
    if (m == QLatin1String("DELIVERY")) t = {"PEDIDOS_DESCRICAO", "NOME", "COMPLEMENTO", "PEDIDOS_DESCRICAO_ADICION"};
    else if (m == QLatin1String("MESA")) t = {"MESAS_DESCRICAO", "NOME", "OBS", "MESAS_DESCRICAO_ADICION"};
    else if (m == QLatin1String("COMANDA")) t = {"COMANDA_DESCRICAO", "DESCRICAO", "OBS", "COMANDA_DESCRICAO_ADICION"};
    else if (m == QLatin1String("PDV")) t = {"PDV_DESCRICAO", "DESCRICAO", nullptr, nullptr};
    else if (m == QLatin1String("IFOOD")) t = {"IFOOD_PEDIDOS_DESCRICAO", "NOME", "COMPLEMENTO", "IFOOD_PEDIDOS_DESCRICAO_ADICION"};
    else return false;
    return true;
}

// A sum as the workstation writes a decimal: comma, no thousands points, no trailing zeros.
QString textoDecimal(Currency valor) {
    qint64 bruto = valor.raw();
    // The sign is taken off first: -0.5 has a whole part of 0, which would lose the minus.
    const bool negativo = bruto < 0;
    if (negativo) bruto = -bruto;
    QString texto = QString::number(bruto / Currency::Scale);
    qint64 fracao = bruto % Currency::Scale;
    if (fracao != 0) {
        // The padding to four digits keeps leading zeros. For 2.05 the fraction 500 becomes
        // "0500", then "05" once trimmed, giving "2,05"; without it the result would read "2,5".
        QString casas = QStringLiteral("%1").arg(fracao, 4, 10, QLatin1Char('0'));
        while (casas.endsWith(QLatin1Char('0'))) casas.chop(1);
        texto += QLatin1Char(',') + casas;
    }
    return negativo ? QLatin1Char('-') + texto : texto;
}

// Runs a query whose first column is a quantity and which takes :orderid, and adds the rows up in
// Currency, so no binary rounding creeps in. No rows leaves the sum at zero, returned as "0".
QString somaQuantidades(const QString &sql, const QString &orderid) {
    std::unique_ptr<TConsulta> q = DM2->Nova_Consulta();
    q->SetSQL(sql);
    q->ParamByName(QStringLiteral("orderid"), orderid);
    q->Open();
    Currency soma;
    for (; !q->Eof(); q->Next()) soma += q->Fields(0).AsCurrency();
    return textoDecimal(soma);
}

} // namespace

// Looks for the destination in two steps: the product's group first, then the pizza code list. A
// pizza code whose group has a destination keeps both its own code and that destination.
TDestinoMonitor Destino_Monitor(const QString &codigo) {
    TDestinoMonitor r{QString(), codigo};
    std::unique_ptr<TConsulta> q = DM2->Nova_Consulta();
    q->SetSQL(QStringLiteral("select grupos.destino_impressao from grupos inner join produtos on "
                             "(grupos.grupo=produtos.grupo) where produtos.codigo=:codigo"));
    q->ParamByName(QStringLiteral("codigo"), codigo);
    q->Open();
    if (!q->IsEmpty()) r.destino = q->Fields(0).AsString().trimmed().toUpper();
    // True both when the product or its group is not found and when the group's destination is
    // blank.
    if (r.destino.isEmpty()) {
        q->Close();
        q->SetSQL(QStringLiteral("select codigo from PIZZA_CODIGOS where codigo=:codigo"));
        q->ParamByName(QStringLiteral("codigo"), codigo);
        q->Open();
        if (!q->IsEmpty()) r.codigo = QStringLiteral("PIZZA");
    }
    // Also covers a caller that passes "PIZZA" itself: the destination becomes "PIZZA" whatever
    // the group lookup returned.
    if (r.codigo == QLatin1String("PIZZA")) r.destino = QStringLiteral("PIZZA");
    return r;
}

namespace {

// An item checked and ready to be written.
struct TLinhaMonitor {
    // Points into the caller's items, which must outlive this row.
    const TItemMonitor *item;
    qint64 chave;
    Currency quantidade;
    TDestinoMonitor destino;
    qint64 sequencia = 0;
};

// Parses the key and quantity texts before any database work. An empty or non-numeric key throws,
// so one bad item stops the whole run with nothing written. Destination and sequence are filled in
// later.
TLinhaMonitor conferir(const TItemMonitor &item) {
    bool ok = false;
    const qint64 chave = item.cd_desc.trimmed().toLongLong(&ok);
    if (!ok) throw std::runtime_error(QStringLiteral("Chave do item inválida: \"%1\".").arg(item.cd_desc).toStdString());
    const std::optional<Currency> quantidade = Texto_Para_Moeda(item.quantidade.trimmed());
    if (!quantidade)
        throw std::runtime_error(QStringLiteral("Quantidade inválida: \"%1\".").arg(item.quantidade).toStdString());
    return {&item, chave, *quantidade, {}, 0};
}

// The row's columns, the key last; descricao_completa null when the item has no full text.
std::vector<TParSql> paresDa(const TLinhaMonitor &linha) {
    const TItemMonitor &item = *linha.item;
    const QTime agora = QTime::currentTime();
    return {{QStringLiteral("sequencia"), TValorSql::Inteiro(linha.sequencia)},
            {QStringLiteral("modulo"), item.modulo},
            {QStringLiteral("destino"), linha.destino.destino},
            {QStringLiteral("numero"), item.numero},
            {QStringLiteral("hora"), QTime(agora.hour(), agora.minute())},
            {QStringLiteral("data"), QDate::currentDate()},
            {QStringLiteral("codigo"), linha.destino.codigo},
            {QStringLiteral("quantidade"), linha.quantidade},
            {QStringLiteral("nome"), item.nome},
            {QStringLiteral("descricao"), item.descricao},
            {QStringLiteral("complemento"), item.complemento},
            {QStringLiteral("garcom"), item.garcom},
            {QStringLiteral("pronto"), 0},
            {QStringLiteral("descricao_completa"),
             item.descricao_completa.isEmpty() ? TValorSql::Nulo() : TValorSql::Texto(item.descricao_completa)},
            {QStringLiteral("cd_desc"), TValorSql::Inteiro(linha.chave)}};
}

// Rows under keys just drawn: no row can hold such a key, and the table has no index on cd_desc,
// so the record writer's existence count would scan the whole table for nothing. One prepared
// insert serves the whole run. The rows stay local as the writer would keep them (Replicar_Nuvem 0).
void inserirNovas(const std::vector<const TLinhaMonitor *> &linhas) {
    if (linhas.empty()) return;
    QStringList campos, marcas;
    // Only the column names of the first row are used here; its values are built again with the
    // rest below.
    for (const TParSql &par : paresDa(*linhas.front())) {
        campos << par.campo;
        marcas << QStringLiteral("?");
    }
    const QString sql =
        QStringLiteral("insert into %1 (%2) values (%3)").arg(kTabela, campos.join(QLatin1Char(',')), marcas.join(QLatin1Char(',')));
    Modo_Nuvem().Replicar_Nuvem = 0;
    std::vector<QVariantList> valores;
    valores.reserve(linhas.size());
    for (const TLinhaMonitor *linha : linhas) {
        QVariantList v;
        for (const TParSql &par : paresDa(*linha)) v << par.valor.Parametro();
        valores.push_back(std::move(v));
    }
    auto q = DM2->Nova_Consulta();
    q->SetSQL(sql);
    q->Executar_Lote(valores);
}

// Through the record writer: the row with the item's key is rewritten when it exists.
void gravarPeloRegistro(const TLinhaMonitor &linha) {
    std::vector<TParSql> pares = paresDa(linha);
    const TParSql chave = pares.back();
    pares.pop_back();
    // Null pairs are left out, so an update does not touch that column and an insert leaves it
    // unset. The key goes last because that call writes the record.
    for (const TParSql &par : pares)
        if (!par.valor.nulo()) Gravar_Registro(kTabela, par.campo, par.valor, false);
    Modo_Nuvem().Replicar_Nuvem = 0;
    Gravar_Registro(kTabela, chave.campo, chave.valor, true);
}

} // namespace

void Lancar_Monitor_Producao(const TItemMonitor &item) { Lancar_Monitor_Producao(std::vector<TItemMonitor>{item}); }

// An item with an invalid quantity throws even when its product has no destination, since the
// checks come before the filter.
void Lancar_Monitor_Producao(const std::vector<TItemMonitor> &itens) {
    std::vector<TLinhaMonitor> linhas;
    linhas.reserve(itens.size());
    for (const TItemMonitor &item : itens) linhas.push_back(conferir(item));

    // A run repeats few codes: each one's destination is asked once.
    QHash<QString, TDestinoMonitor> destinos;
    for (TLinhaMonitor &linha : linhas) {
        auto it = destinos.find(linha.item->codigo);
        // An empty destination is remembered too, so a code without one is not asked again.
        if (it == destinos.end()) it = destinos.insert(linha.item->codigo, Destino_Monitor(linha.item->codigo));
        linha.destino = it.value();
    }
    // Filtering before the reservation means dropped items use up no sequence numbers, and a run
    // with nothing left draws none.
    std::erase_if(linhas, [](const TLinhaMonitor &l) { return l.destino.destino.isEmpty() || l.destino.destino == QLatin1String("NENHUMA"); });
    if (linhas.empty()) return;

    // The counter row's generator hands each workstation its own numbers; the day close sets the
    // counter back to 0.
    qint64 sequencia = Reservar_Chaves(QStringLiteral("CD_SEQ"), static_cast<int>(linhas.size()));
    // Holds pointers into linhas, which must not grow or shrink from here on.
    std::vector<const TLinhaMonitor *> novas;
    for (TLinhaMonitor &linha : linhas) {
        // Numbers follow the order of the items whichever path writes them: if the block starts at
        // 41, three rows get 41, 42 and 43, even though the batch is inserted after the rewritten
        // rows.
        linha.sequencia = sequencia++;
        if (linha.item->chave_nova && Modo_Nuvem().Nivel_Estacao <= 2) novas.push_back(&linha);
        else gravarPeloRegistro(linha);
    }
    inserirNovas(novas);
    // Inside a unit of work this commits nothing, and the rows stand or fall with the unit.
    DM2->IBTransaction1.CommitRetaining();
}

// A key that is not an integer gives an empty text, like an unknown module, before any query is
// run.
QString Descricao_Item_Completa(const QString &cd_desc, const QString &modulo) {
    TabelasItem t{};
    bool ok = false;
    const qint64 chave = cd_desc.trimmed().toLongLong(&ok);
    if (!ok || !tabelasDoModulo(modulo, t)) return {};

    std::unique_ptr<TConsulta> q = DM2->Nova_Consulta();
    q->SetSQL(QStringLiteral("select * from %1 where cd_desc=:cd").arg(QLatin1String(t.itens)));
    q->ParamByName(QStringLiteral("cd"), chave);
    q->Open();
    if (q->IsEmpty()) return {};
    QString texto = q->FieldByName(QLatin1String(t.nome)).AsString().trimmed();
    if (t.nota) {
        const QString nota = q->FieldByName(QLatin1String(t.nota)).AsString().trimmed();
        if (!nota.isEmpty()) texto += QStringLiteral("\r\nObs: ") + nota;
    }
    if (!t.adicionais) return texto;

    QString opcoes;
    QString extras;
    std::unique_ptr<TConsulta> a = DM2->Nova_Consulta();
    a->SetSQL(QStringLiteral("select codigo, nome from %1 where cd_desc=:cd").arg(QLatin1String(t.adicionais)));
    a->ParamByName(QStringLiteral("cd"), chave);
    a->Open();
    // Options and extras are collected apart, so extras come last whatever order the rows arrive
    // in. An item "Burger" with a note "sem sal", an option "Bem passado" and an extra "Bacon"
    // gives "Burger\r\nObs: sem sal\rBem passado\r+Adicional: Bacon".
    for (; !a->Eof(); a->Next()) {
        const QString nome = a->Fields(1).AsString().trimmed();
        if (a->Fields(0).AsString().trimmed() == QLatin1String("ADICIONAL")) extras += QStringLiteral("\r+Adicional: ") + nome;
        else opcoes += QLatin1Char('\r') + nome;
    }
    return texto + opcoes + extras;
}

QString Qtd_Itens_Pedido(const QString &orderid) {
    return somaQuantidades(QStringLiteral("select QUANTIDADE from PEDIDOS_DESCRICAO where ORDERID=:orderid"), orderid);
}

// The inner join leaves out items whose code is not in PRODUTOS, so these count in
// Qtd_Itens_Pedido but not here.
QString Qtd_Itens_Preparo(const QString &orderid) {
    return somaQuantidades(QStringLiteral("select PEDIDOS_DESCRICAO.QUANTIDADE from PEDIDOS_DESCRICAO inner join PRODUTOS on "
                                          "(PRODUTOS.codigo=PEDIDOS_DESCRICAO.CODIGO) where PRODUTOS.PREPARO=1 and "
                                          "PEDIDOS_DESCRICAO.ORDERID=:orderid"),
                           orderid);
}
