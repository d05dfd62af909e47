#include "delivery/entrega.h"

#include "shell/banco/dm2.h"
#include "shell/banco/modo_nuvem.h"
#include "shell/comum/funcoes.h"

#include <QUrl>

#include <cmath>

TVarEntrega &Entrega() {
    static TVarEntrega v;
    return v;
}

void Reiniciar_Entrega() { Entrega() = TVarEntrega{}; }

void Preencher_Endereco_Entrega(const TEnderecoEntrega &e) {
    TVarEntrega &en = Entrega();
    en.Entrega_Endereco = e.endereco;
    en.Entrega_Numero = e.numero;
    en.Entrega_Bairro = e.bairro;
    en.Entrega_Cidade = e.cidade;
    en.Entrega_Complemento = e.complemento;
    en.Entrega_Referencia = e.ponto_referencia;
    en.Entrega_Recebedor = e.recebedor;
    en.Entrega_Telefone = e.telefone;
    en.Entrega_Torre.clear();
    en.Entrega_Apartamento.clear();
    en.Entrega_Bloco.clear();
    en.Entrega_Destino_Mapa = Destino_Mapa(e.endereco, e.numero, e.bairro, e.cidade, e.uf);
}

void Limpar_Bloco_Cliente() {
    TVarEntrega &e = Entrega();
    e.Entrega_Taxa_Codigo = QStringLiteral("-1");
    e.Entrega_Destino_Mapa.clear();
    e.Entrega_Cliente_Nome = QStringLiteral("AO CONSUMIDOR");
    e.Cd_Cliente_Entrega = QStringLiteral("0");
    for (QString *s : {&e.Entrega_Endereco, &e.Entrega_Numero, &e.Entrega_Bairro, &e.Entrega_Cidade, &e.Entrega_Complemento,
                       &e.Entrega_Referencia, &e.Entrega_Recebedor, &e.Entrega_Telefone, &e.Entrega_Torre,
                       &e.Entrega_Apartamento, &e.Entrega_Bloco})
        s->clear();
}

namespace {

const QString kColunasEndereco =
    QStringLiteral("endereco, numero, bairro, cidade, uf, complemento, ponto_referencia, recebedor, telefone, tx_entrega_codigo");

TEnderecoEntrega lerEndereco(const TConsulta &q) {
    TEnderecoEntrega e;
    auto t = [&q](const char *c) { return q.FieldByName(QLatin1String(c)).AsString().trimmed(); };
    e.endereco = t("endereco");
    e.numero = t("numero");
    e.bairro = t("bairro");
    e.cidade = t("cidade");
    e.uf = t("uf");
    e.complemento = t("complemento");
    e.ponto_referencia = t("ponto_referencia");
    e.recebedor = t("recebedor");
    e.telefone = t("telefone");
    e.tx_entrega_codigo = t("tx_entrega_codigo");
    return e;
}

TClienteEntrega lerCliente(const TConsulta &q) {
    TClienteEntrega c;
    c.cd_cliente = q.FieldByName(QStringLiteral("cd_cliente")).AsLargeInt();
    c.codigo = q.FieldByName(QStringLiteral("codigo")).AsString().trimmed();
    c.nome = q.FieldByName(QStringLiteral("nome")).AsString().trimmed();
    c.celular = q.FieldByName(QStringLiteral("celular")).AsString().trimmed();
    c.telefone = q.FieldByName(QStringLiteral("telefone")).AsString().trimmed();
    c.obs = q.FieldByName(QStringLiteral("obs")).AsString().trimmed();
    c.endereco = lerEndereco(q);
    return c;
}

std::vector<TClienteEntrega> clientes(const QString &condicao, const QVariant &valor) {
    auto q = DM2->Nova_Consulta();
    q->SetSQL(QStringLiteral("select cd_cliente, codigo, nome, celular, telefone, obs, %1 from clientes where %2 order by cd_cliente")
                  .arg(kColunasEndereco, condicao));
    q->AddParam(valor);
    q->Open();
    std::vector<TClienteEntrega> r;
    for (; !q->Eof(); q->Next()) r.push_back(lerCliente(*q));
    return r;
}

} // namespace

std::optional<TClienteEntrega> Buscar_Cliente_Entrega(const QString &texto) {
    const QString t = texto.trimmed().toUpper();
    if (t.isEmpty()) return std::nullopt;
    std::vector<TClienteEntrega> r = clientes(QStringLiteral("upper(codigo) = ?"), t);
    if (r.empty()) r = clientes(QStringLiteral("upper(nome) = ?"), t);
    if (r.empty()) return std::nullopt;
    return r.front();
}

std::optional<TClienteEntrega> Cliente_Por_Telefone(const QString &texto) {
    // The first customer whose phone contains the text, else the first whose mobile does, from the
    // narrow copy of the customers.
    // CONTAINING and STARTING WITH take their parameters as plain text: no character in them is a
    // wildcard. A text is in a phone only when one of the phone's rows of text positions starts
    // with the text's first ten characters, upper-cased as the rows are: for a text of three
    // characters or more the index on (TIPO, SUFIXO) leads straight to those few copies, and
    // CONTAINING then checks the whole text. The plan keeps that road: left to itself the engine
    // walks every copy in key order for the lowest key; and the mobiles are looked up only when no
    // phone holds the text. A text of one or two characters is in a good part of all phones: the
    // copies are walked in key order and the first that holds it ends the walk.
    const bool porSufixos = texto.size() >= 3;
    QVariantList valores;
    // The first customer holding the text in one column (3 the phone, 4 the mobile); its values
    // join the statement's.
    const auto primeiro = [&](int tipo, QLatin1String coluna) {
        if (porSufixos) valores << texto.left(10);
        valores << texto;
        if (!porSufixos)
            return QStringLiteral("(select first 1 n.cd_cliente from clientes_nomes n where n.cd_cliente is not null "
                                  "and n.%1 containing ? order by n.cd_cliente)")
                .arg(coluna);
        return QStringLiteral("(select min(n.cd_cliente) from clientes_nomes_sufixos s join clientes_nomes n on n.id = s.id "
                              "where s.tipo = %1 and s.sufixo starting with upper(cast(? as varchar(10))) and n.%2 containing ? "
                              "plan join (s index (idx_clientes_nomes_sufixo), n index (idx_clientes_nomes_id)))")
            .arg(tipo)
            .arg(coluna);
    };
    const QString telefone = primeiro(3, QLatin1String("telefone"));
    const QString celular = primeiro(4, QLatin1String("celular"));
    auto q = DM2->Nova_Consulta();
    q->SetSQL(QStringLiteral("select coalesce(%1, %2) from rdb$database").arg(telefone, celular));
    for (const QVariant &v : valores) q->AddParam(v);
    q->Open();
    const TCampo chave = q->Fields(0);
    if (chave.IsNull()) return std::nullopt;
    std::vector<TClienteEntrega> r = clientes(QStringLiteral("cd_cliente = ?"), chave.AsLargeInt());
    if (r.empty()) return std::nullopt;
    return r.front();
}

int Contar_Enderecos(qint64 cdCliente) {
    auto q = DM2->Nova_Consulta();
    q->SetSQL(QStringLiteral("select count(*) as tot from CLIENTES_ENDERECOS where cd_cliente = ?"));
    q->AddParam(cdCliente);
    q->Open();
    return q->Fields(0).AsInteger();
}

std::vector<TEnderecoEntrega> Enderecos_Cliente(qint64 cdCliente) {
    auto q = DM2->Nova_Consulta();
    q->SetSQL(QStringLiteral("select cd_desc, principal, %1 from CLIENTES_ENDERECOS where cd_cliente = ? order by cd_desc")
                  .arg(kColunasEndereco));
    q->AddParam(cdCliente);
    q->Open();
    std::vector<TEnderecoEntrega> r;
    for (; !q->Eof(); q->Next()) {
        TEnderecoEntrega e = lerEndereco(*q);
        e.cd_desc = q->FieldByName(QStringLiteral("cd_desc")).AsLargeInt();
        e.principal = q->FieldByName(QStringLiteral("principal")).AsInteger();
        r.push_back(e);
    }
    return r;
}

std::optional<TEnderecoEntrega> Endereco_Por_Chave(qint64 cdDesc) {
    auto q = DM2->Nova_Consulta();
    q->SetSQL(QStringLiteral("select cd_desc, principal, %1 from CLIENTES_ENDERECOS where cd_desc = ?").arg(kColunasEndereco));
    q->AddParam(cdDesc);
    q->Open();
    if (q->IsEmpty()) return std::nullopt;
    TEnderecoEntrega e = lerEndereco(*q);
    e.cd_desc = cdDesc;
    e.principal = q->FieldByName(QStringLiteral("principal")).AsInteger();
    return e;
}

QStringList Linhas_Memo_Endereco(const TEnderecoEntrega &e) {
    const QString c = (e.complemento + QStringLiteral("  ") + e.ponto_referencia).trimmed();
    return {QStringLiteral("%1,%2 %3, %4, %5 - %6").arg(e.endereco, e.numero, c, e.bairro, e.cidade, e.uf),
            QStringLiteral("Telefone: ") + e.telefone, QStringLiteral("Recebedor: ") + e.recebedor};
}

QString Destino_Mapa(const QString &endereco, const QString &numero, const QString &bairro, const QString &cidade,
                     const QString &uf) {
    return QStringLiteral("%1,%2,%3,%4-%5")
        .arg(endereco.trimmed(), SomenteNumeros(numero), bairro.trimmed(), cidade.trimmed(), uf.trimmed());
}

QString Link_Mapa(const QString &origem, const QString &destino) {
    auto valor = [](const QString &t) { return QString::fromLatin1(QUrl::toPercentEncoding(t)); };
    return QStringLiteral("https://www.google.com/maps/dir/?api=1&origin=") + valor(origem) + QStringLiteral("&destination=") +
           valor(Tirar_Acentos(destino)) + QStringLiteral("&output=embed");
}

QString Texto_Valor_Entrega(Currency valor) { return valor.formatQ(2); }

QString Legenda_Valor(const QString &hint) { return QStringLiteral("R$ ") + hint + QLatin1Char(' '); }

std::optional<Currency> Valor_Entrega(const QString &texto) {
    // Every thousands point goes: an amount shown as a million or more reads back as itself.
    return Texto_Para_Moeda(texto.trimmed());
}

QString Texto_Item_Entrega(const QString &nome, const QString &observacao, const std::vector<TOpcaoTexto> &opcoes) {
    QString t = nome + QStringLiteral("\r\n");
    t += observacao.trimmed().isEmpty() ? observacao : QStringLiteral("Obs: ") + observacao;
    for (const TOpcaoTexto &o : opcoes) t += QStringLiteral(" | ") + o.quant.trimmed() + QStringLiteral(" - ") + o.descricao.trimmed();
    return t;
}

std::optional<int> Contar_Pedidos_App() {
    if (!Nuvem_Conectada() || Modo_Nuvem().Nivel_Estacao <= 1) return std::nullopt;
    try {
        auto q = Nova_Consulta_Nuvem();
        q->SetSQL(QStringLiteral("select count(*) as tot from app_pedidos where status = ?"));
        q->AddParam(QStringLiteral("01 - AGUARDANDO"));
        q->Open();
        return q->IsEmpty() ? 0 : q->Fields(0).AsInteger();
    } catch (const ErroBanco &) {
        // The app side owns the table: a cloud without it, or a read that failed, has no order
        // waiting for this run's purposes (the heartbeat deals with a lost connection).
        return 0;
    }
}

int Contar_Pedidos_Ifood() {
    auto q = DM2->Nova_Consulta();
    q->SetSQL(QStringLiteral("select count(*) as tot from ifood_pedidos where status = ?"));
    q->AddParam(QStringLiteral("1 - ABERTO"));
    q->Open();
    return q->Fields(0).AsInteger();
}
