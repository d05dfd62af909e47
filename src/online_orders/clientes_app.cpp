/*
 * Searches, loads, saves and deletes the app's registered customers in the cloud table, and
 * supplies the local district list and the route destination text. The searches and the load open
 * a cloud query and pass it to one row reader, so they fill TClienteApp alike. The save goes
 * through the record writer column by column, closing with the row's Id.
 */
#include "online_orders/clientes_app.h"

#include "online_orders/api/estado_pedidos_online.h"
#include "online_orders/pedidos_app.h"
#include "shell/banco/dm2.h"
#include "shell/banco/modo_nuvem.h"
#include "shell/comum/funcoes.h"
#include "shell/registro/gravar_registro.h"

namespace {

const QString kTabela = QStringLiteral("app_site_clientetemp");

// Consumes the query from its current row to the end. Columns are fetched by name, so each query
// passed in has to select all those read here.
std::vector<TClienteApp> lista(TConsulta &q) {
    std::vector<TClienteApp> r;
    const auto t = [&q](const char *c) { return q.FieldByName(QString::fromLatin1(c)).AsString().trimmed(); };
    for (; !q.Eof(); q.Next()) {
        TClienteApp c;
        c.id = q.FieldByName(QStringLiteral("Id")).AsLargeInt();
        c.mac = q.FieldByName(QStringLiteral("mac")).AsLargeInt();
        c.nome = t("nome");
        c.rua = t("rua");
        c.numero = t("numero");
        c.bairro = t("bairro");
        c.complemento = t("complemento");
        c.ponto_referencia = t("ponto_referencia");
        c.telefone = t("telefone");
        c.cidade = t("cidade");
        c.latitude = t("latitude");
        c.longitude = t("longitude");
        r.push_back(c);
    }
    return r;
}

// A typed piece of text, searched for literally: LIKE's own wildcards lose their meaning.
QString trechoLike(const QString &t) {
    QString s = t;
    // The backslash is doubled first; done last, it would also double the ones added before % and
    // _. A typed "50%" becomes "%50\%%", where only the outer signs are wildcards.
    s.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('%'), QStringLiteral("\\%")).replace(QLatin1Char('_'), QStringLiteral("\\_"));
    return QLatin1Char('%') + s + QLatin1Char('%');
}

} // namespace

std::vector<TClienteApp> Procurar_Clientes_App_Nome(const QString &texto) {
    const QString t = texto.trimmed();
    if (t.isEmpty()) {
        auto q = Abrir_Nuvem_App(QStringLiteral("select * from app_site_clientetemp where mac<>0 order by mac desc"), {});
        return lista(*q);
    }
    // Both sides are put in upper case, which is what makes the search ignore case.
    auto q = Abrir_Nuvem_App(QStringLiteral("select * from app_site_clientetemp where mac<>0 and upper(nome) like ? order by nome"),
                   {trechoLike(texto.toUpper())});
    return lista(*q);
}

std::vector<TClienteApp> Procurar_Clientes_App_Telefone(const QString &texto) {
    auto q = Abrir_Nuvem_App(QStringLiteral("select * from app_site_clientetemp where mac<>0 and telefone like ?"), {trechoLike(texto.trimmed())});
    return lista(*q);
}

std::optional<TClienteApp> Carregar_Cliente_App(qint64 id) {
    // There is no mac condition here, so a row the searches leave out can still be loaded by its
    // Id.
    auto q = Abrir_Nuvem_App(QStringLiteral("select * from app_site_clientetemp where id=?"), {id});
    std::vector<TClienteApp> r = lista(*q);
    if (r.empty()) return std::nullopt;
    return r.front();
}

void Apagar_Clientes_App_Sem_Nome() { Executar_Nuvem_App(QStringLiteral("delete from app_site_clientetemp where nome is null"), {}); }

TGravacaoClienteApp Gravar_Cliente_App(const TClienteApp &c) {
    if (!Nuvem_App_Responde()) return TGravacaoClienteApp::Sem_Nuvem;
    // Each call ending in false hands over one column; the call ending in true, below, names the
    // key and gives the result. The mac, latitude and longitude are not among the columns written.
    const auto par = [](const char *campo, const QString &valor) {
        Gravar_Registro_Nuvem(kTabela, QString::fromLatin1(campo), valor.trimmed(), false);
    };
    par("nome", c.nome);
    par("rua", c.rua);
    par("numero", c.numero);
    par("bairro", c.bairro);
    par("complemento", c.complemento);
    par("ponto_referencia", c.ponto_referencia);
    // Stored as digits, "(11) 5555-0100" is kept as "1155550100" without its signs, so a search by
    // consecutive digits can find it.
    par("telefone", SomenteNumeros(c.telefone));
    par("cidade", c.cidade);
    // This is shared state, so it is set right before the closing call that it is meant for.
    Modo_Nuvem().Replicar_Nuvem = 1;
    const TEnvioNuvem r = Gravar_Registro_Nuvem(kTabela, QStringLiteral("id"), TValorSql::Inteiro(c.id), true);
    // Whatever the writer answers other than Enviado is reported as Nao_Enviado.
    return r == TEnvioNuvem::Enviado ? TGravacaoClienteApp::Gravado : TGravacaoClienteApp::Nao_Enviado;
}

void Excluir_Cliente_App(qint64 id) { Executar_Nuvem_App(QStringLiteral("delete from app_site_clientetemp where id=?"), {id}); }

QStringList Bairros_Locais() {
    QStringList r;
    auto q = Abrir_Consulta(QStringLiteral("select bairro from bairros order by bairro"));
    for (; !q->Eof(); q->Next()) r << q->FieldByName(QStringLiteral("bairro")).AsString().trimmed();
    return r;
}

// With "Rua A", "12-B", "Centro", "Campinas" and "SP" the result is "Rua A,12,Centro,Campinas-SP".
QString Destino_Cliente_App(const QString &rua, const QString &numero, const QString &bairro, const QString &cidade,
                            const QString &uf) {
    QString d;
    if (!rua.trimmed().isEmpty()) d += rua.trimmed() + QLatin1Char(',');
    if (!numero.trimmed().isEmpty()) d += SomenteNumeros(numero) + QLatin1Char(',');
    if (!bairro.trimmed().isEmpty()) d += bairro.trimmed() + QLatin1Char(',');
    if (!cidade.trimmed().isEmpty()) d += cidade.trimmed();
    if (!uf.trimmed().isEmpty()) d += QLatin1Char('-') + uf.trimmed();
    return d;
}
