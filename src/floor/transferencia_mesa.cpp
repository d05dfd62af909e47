#include "floor/transferencia_mesa.h"

#include "floor/lancamento_mesa.h"
#include "floor/mapa_mesas.h"
#include "floor/taxas.h"
#include "shell/banco/chave_primaria.h"
#include "shell/banco/dm2.h"
#include "shell/comum/catalogo_ini.h"
#include "shell/comum/funcoes.h"
#include "shell/comum/variaveis_globais.h"
#include "shell/operadores/usuarios.h"
#include "shell/registro/gravar_registro.h"

#include <QTime>

#include <map>

namespace {

const QString kCodigoCouvert = QStringLiteral("999991");

bool semCouvert() { return Ini_Ligada(Ini_Configuracoes(), kIni_DELETAR_COUVERT_TRANSF_MESA); }

// The charge of the moved or remaining quantity by the launch's own rule: the cover charge never
// bears it (it is launched without), a pizza by its setting, any other item by its product.
Currency taxaServico(const QString &codigo, Currency unitario, Currency adicional, Currency qtd) {
    const bool cobra = codigo != kCodigoCouvert && Item_Cobra_Taxa_Servico(codigo);
    return Taxa_Servico_Item(unitario, adicional, qtd, cobra);
}

// Moves `m` of item `k` from the origin order to the destination order; false when the item is
// no longer the origin's or holds less than `m` (another workstation changed it meanwhile).
bool moverItem(qint64 k, Currency m, qint64 origem, qint64 destino) {
    auto q = Abrir_Consulta(QStringLiteral("select cd_pedido, qtd, codigo, nome, descricao, unitario, tx_adicional, obs, garcom "
                                           "from mesas_descricao where cd_desc = ?"),
                            {k});
    if (q->Eof() || q->Fields(0).AsLargeInt() != origem || q->Fields(1).AsCurrency() < m) return false;
    const Currency resto = q->Fields(1).AsCurrency() - m;
    const QString codigo = q->Fields(2).AsString().trimmed();
    const Currency unitario = q->Fields(5).AsCurrency();
    const Currency adicional = q->Fields(6).AsCurrency();
    const auto total = [&](Currency qtd) { return (qtd * (unitario + adicional)).rounded(2); };

    Executar_Comando(QStringLiteral("update mesas_descricao set qtd = ?, tx_servico = ?, total = ? where cd_desc = ?"),
                     {TValorSql(resto).Parametro(), TValorSql(taxaServico(codigo, unitario, adicional, resto)).Parametro(),
                      TValorSql(total(resto)).Parametro(), k});

    const qint64 novo = Gerar_Chave(QStringLiteral("CD_DESC"));
    // Counted as printed, in this workstation's last printed batch: the kitchen has them already.
    Gravar_Linha_Salao(QStringLiteral("MESAS_DESCRICAO"),
                       {{QStringLiteral("ip"), TValorSql(Variaveis().principal.IP_Estacao)},
                        {QStringLiteral("codigo"), TValorSql(codigo)},
                        {QStringLiteral("nome"), TValorSql(q->Fields(3).AsString().trimmed())},
                        {QStringLiteral("descricao"), TValorSql(q->Fields(4).AsString().trimmed())},
                        {QStringLiteral("TX_SERVICO"), TValorSql(taxaServico(codigo, unitario, adicional, m))},
                        {QStringLiteral("qtd"), TValorSql(m)},
                        {QStringLiteral("unitario"), TValorSql(unitario)},
                        {QStringLiteral("tx_adicional"), TValorSql(adicional)},
                        {QStringLiteral("total"), TValorSql(total(m))},
                        {QStringLiteral("obs"), TValorSql(q->Fields(7).AsString().trimmed())},
                        {QStringLiteral("garcom"), TValorSql(q->Fields(8).AsString().trimmed())},
                        {QStringLiteral("operador"), TValorSql(Operador().Usuario_Nome.trimmed())},
                        {QStringLiteral("DATA_MOVIMENTO"), TValorSql(Variaveis().movimento.Data_Movimento.date())},
                        {QStringLiteral("CD_EMPRESA"), TValorSql::Inteiro(Variaveis().principal.Cd_Empresa)},
                        {QStringLiteral("impressao"), TValorSql::Inteiro(1)},
                        {QStringLiteral("hora"), TValorSql(QTime::currentTime())},
                        {QStringLiteral("cd_pedido"), TValorSql::Inteiro(destino)}},
                       QStringLiteral("cd_desc"), novo);

    // Every addition goes along whole (also when only a part moved); the origin keeps its own.
    auto a = Abrir_Consulta(QStringLiteral("select ORDERID, nome, codigo, quant, preco from MESAS_DESCRICAO_ADICION where cd_desc = ?"), {k});
    for (; !a->Eof(); a->Next()) {
        const qint64 id = Gerar_Chave(QStringLiteral("CD_DESC"));
        Gravar_Linha_Salao(QStringLiteral("MESAS_DESCRICAO_ADICION"),
                           {{QStringLiteral("cd_desc"), TValorSql::Inteiro(novo)},
                            {QStringLiteral("ORDERID"), TValorSql(a->Fields(0).AsString().trimmed())},
                            {QStringLiteral("nome"), TValorSql(a->Fields(1).AsString().trimmed())},
                            {QStringLiteral("codigo"), TValorSql(a->Fields(2).AsString().trimmed())},
                            {QStringLiteral("quant"), TValorSql(a->Fields(3).AsCurrency())},
                            {QStringLiteral("preco"), TValorSql(a->Fields(4).AsCurrency())},
                            {QStringLiteral("cd_pedido"), TValorSql::Inteiro(destino)},
                            {QStringLiteral("id"), TValorSql::Inteiro(id)}},
                           QStringLiteral("idx"), id);
    }
    return true;
}

// Rows emptied by the move go (with their additions); an origin left without items (the cover
// charge aside under DELETAR_COUVERT_TRANSF_MESA "1") is freed. Its partial payments stay.
bool limparOrigem(qint64 origem) {
    Executar_Comando(QStringLiteral("delete from mesas_descricao_adicion where cd_desc in "
                                    "(select cd_desc from mesas_descricao where qtd = 0 and cd_pedido = ?)"),
                     {origem});
    Executar_Comando(QStringLiteral("delete from mesas_descricao where qtd = 0 and cd_pedido = ?"), {origem});
    const QString filtro = semCouvert() ? QStringLiteral(" and codigo <> '999991'") : QString();
    auto q = Abrir_Consulta(QStringLiteral("select count(*) from mesas_descricao where cd_pedido = ?") + filtro, {origem});
    if (q->Fields(0).AsInteger() > 0) return false;
    Executar_Comando(QStringLiteral("delete from mesas_descricao where cd_pedido = ?"), {origem});
    Executar_Comando(QStringLiteral("delete from mesas where cd_pedido = ?"), {origem});
    return true;
}

} // namespace

QString Texto_Linha_Transferencia(Currency qtd, const QString &descricao, qint64 cd_desc) {
    return Alinhar_Esquerda(Texto_Quantidade(qtd), kLarguraQtdTransf) + Alinhar_Esquerda(descricao, kLarguraDescTransf) +
           Alinhar_Esquerda(QString::number(cd_desc), kLarguraChaveTransf);
}

TLinhaTransferencia Linha_Com_Quantidade(const TLinhaTransferencia &linha, Currency qtd) {
    TLinhaTransferencia l = linha;
    l.qtd = qtd;
    // The rest of the line as it stood, trailing blanks removed.
    QString resto = linha.texto.mid(kLarguraQtdTransf);
    while (resto.endsWith(QLatin1Char(' '))) resto.chop(1);
    l.texto = Alinhar_Esquerda(Texto_Quantidade(qtd), kLarguraQtdTransf) + resto;
    return l;
}

QStringList Numeros_Mesas_Abertas() {
    QStringList r;
    auto q = Abrir_Consulta(QStringLiteral("select mesa from mesas where status in ('ABERTO','CONTA') order by mesa"));
    for (; !q->Eof(); q->Next()) r << QStringLiteral("%1").arg(q->Fields(0).AsInteger(), 3, 10, QLatin1Char('0'));
    return r;
}

std::vector<TLinhaTransferencia> Itens_Transferencia(const QString &mesa) {
    std::vector<TLinhaTransferencia> linhas;
    if (!E_Numero(mesa.trimmed())) return linhas;
    const qint64 pedido = Pedido_Aberto_Mesa(Numero_Mesa_000(mesa.trimmed()));
    if (pedido == 0) return linhas;
    const QString filtro = semCouvert() ? QStringLiteral(" and codigo <> '999991'") : QString();
    std::map<qint64, QStringList> adicoes;
    {
        auto a = Abrir_Consulta(QStringLiteral("select cd_desc, nome from mesas_descricao_adicion where coalesce(codigo, '') <> 'ADICIONAL' "
                                               "and cd_desc in (select cd_desc from mesas_descricao where cd_pedido = ?)"),
                                {pedido});
        for (; !a->Eof(); a->Next()) adicoes[a->Fields(0).AsLargeInt()] << a->Fields(1).AsString().trimmed();
    }
    auto q = Abrir_Consulta(QStringLiteral("select cd_desc, qtd, nome from mesas_descricao where cd_pedido = ?") + filtro +
                                QStringLiteral(" order by cd_desc"),
                            {pedido});
    for (; !q->Eof(); q->Next()) {
        TLinhaTransferencia l;
        l.cd_desc = q->Fields(0).AsLargeInt();
        l.qtd = q->Fields(1).AsCurrency();
        QString nome = q->Fields(2).AsString().trimmed();
        if (const auto it = adicoes.find(l.cd_desc); it != adicoes.end()) nome += QStringLiteral(" - ") + it->second.join(QLatin1Char('|'));
        l.texto = Texto_Linha_Transferencia(l.qtd, nome, l.cd_desc);
        linhas.push_back(std::move(l));
    }
    return linhas;
}

Currency Quantidade_Transferir(Currency qtdLinha, const QString &resposta) {
    const QString t = resposta.trimmed();
    if (!E_Numero(t)) return qtdLinha;
    const auto v = Texto_Para_Moeda(Tirar_Pontos_Valor(t));
    if (!v || *v > qtdLinha || *v <= Currency{}) return qtdLinha;
    return *v;
}

TResultadoTransferencia Transferir_Itens_Mesa(const QString &origem, const QString &destino, const std::vector<TLinhaTransferencia> &linhas) {
    TResultadoTransferencia r;
    if (!E_Numero(destino.trimmed())) {
        r.recusa = TRecusaTransferencia::DestinoInvalido;
        r.mensagem = QStringLiteral("Informe o número da mesa destino.");
        return r;
    }
    r.recusa = TRecusaTransferencia::Silenciosa;
    if (!E_Numero(origem.trimmed())) return r;
    // Compared and written as numbers: "7" and "007" are the same table.
    const int o = Numero_Mesa_000(origem.trimmed()).toInt();
    const int d = Numero_Mesa_000(destino.trimmed()).toInt();
    if (o == d || o < 1 || o > kTotalMesas || d < 1 || d > kTotalMesas) return r;
    r.recusa = TRecusaTransferencia::Nenhuma;

    const bool feito = Executar_Unidade([&] {
        r.destinoAberto = r.origemRemovida = false;
        const qint64 pedOrigem = Pedido_Aberto_Mesa(Numero_Mesa_000(QString::number(o)));
        if (pedOrigem == 0) return false;
        const TAberturaMesa a = Abrir_Pedido_Mesa(d, QString());
        r.cd_pedido_destino = a.cd_pedido;
        r.destinoAberto = a.aberta;
        for (const TLinhaTransferencia &l : linhas) {
            if (l.qtd <= Currency{}) continue;
            if (!moverItem(l.cd_desc, l.qtd, pedOrigem, a.cd_pedido)) return false;
        }
        r.origemRemovida = limparOrigem(pedOrigem);
        return true;
    });
    r.feito = feito;
    if (!feito) r.mensagem = QStringLiteral("Os itens da mesa de origem foram alterados. Carregue a mesa novamente.");
    return r;
}
