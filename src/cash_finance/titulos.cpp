/*
 * Reads, saves, settles and deletes receivable and payable titles with one set of functions: a
 * definition per kind supplies the table and column names, so the same SQL serves both. Rows are
 * written column by column, and the call that carries the key comes last and executes the write.
 * The list class holds one set of titles in memory and answers its filters with positions and a
 * total. Bulk settlement runs all its writes in one unit, and the reprint function routes a sale
 * key to the routine of its area.
 */
#include "cash_finance/titulos.h"

#include "printing/conta_mesa.h"
#include "printing/etapas_impressao.h"
#include "printing/pedido_venda.h"
#include "printing/recibo_pedido.h"
#include "shell/banco/chave_primaria.h"
#include "shell/banco/dm2.h"
#include "shell/banco/modo_nuvem.h"
#include "shell/comum/catalogo_ini.h"
#include "shell/comum/dialogos.h"
#include "shell/comum/variaveis_globais.h"
#include "shell/operadores/usuarios.h"
#include "shell/registro/gravar_registro.h"

// The callers hand over the columns one by one with executar false, then the key column with true,
// which triggers the write. The replication flag is cleared right before that executing call, so
// the callers need not do it.
bool Gravar_Financeiro(const QString &tabela, const QString &campo, const TValorSql &valor, bool executar) {
    if (executar) Modo_Nuvem().Replicar_Nuvem = 0;
    return Gravar_Registro(tabela, campo, valor, executar);
}

namespace {

bool gravar(const QString &tabela, const QString &campo, const TValorSql &valor, bool executar = false) {
    return Gravar_Financeiro(tabela, campo, valor, executar);
}

TValorSql dataOuNulo(const QDate &d) { return d.isValid() ? TValorSql::Data(d) : TValorSql::Nulo(); }

// D_STRING holds 250 characters; the notes (OBSERVACAO) any length.
QString corte(const QString &texto, int tamanho = 250) { return texto.left(tamanho); }

} // namespace

// Both definitions are built on first use and live until the program ends, so the returned
// reference may be kept. Their values are positional and must follow the field order of
// TDefinicaoTitulo.
const TDefinicaoTitulo &Definicao_Titulo(TTipoTitulo tipo) {
    static const TDefinicaoTitulo receber{
        QStringLiteral("CONTAS_RECEBER"), QStringLiteral("cd_creceber"), QStringLiteral("CLIENTE"),
        QStringLiteral("COD_CLIENTE"), QStringLiteral("clientes"),
        {QStringLiteral("NOTA PENDENTE"), QStringLiteral("TRANSFERÊNCIA"), QStringLiteral("BOLETO BANCÁRIO"), QStringLiteral("DINHEIRO")},
        {QStringLiteral("TRANSFERÊNCIA"), QStringLiteral("BOLETO BANCÁRIO"), QStringLiteral("DINHEIRO")}};
    static const TDefinicaoTitulo pagar{
        QStringLiteral("CONTAS_PAGAR"), QStringLiteral("cd_cpagar"), QStringLiteral("FORNECEDOR"),
        QStringLiteral("COD_FORNECEDOR"), QStringLiteral("fornecedor"),
        {QStringLiteral("DINHEIRO"), QStringLiteral("TRANSFERÊNCIA"), QStringLiteral("BOLETO BANCÁRIO"), QStringLiteral("DUPLICATA")},
        {QStringLiteral("DINHEIRO"), QStringLiteral("TRANSFERÊNCIA"), QStringLiteral("BOLETO BANCÁRIO"), QStringLiteral("DUPLICATA")}};
    return tipo == TTipoTitulo::Receber ? receber : pagar;
}

// Table and column names go into the SQL text, while the key is bound. Text columns are trimmed,
// except OBSERVACAO, which is kept as stored.
std::optional<TTitulo> Ler_Titulo(TTipoTitulo tipo, qint64 chave) {
    const TDefinicaoTitulo &d = Definicao_Titulo(tipo);
    auto q = Abrir_Consulta(QStringLiteral("select * from %1 where %2 = ?").arg(d.tabela, d.chave), {chave});
    if (q->IsEmpty()) return std::nullopt;
    TTitulo t;
    t.chave = q->FieldByName(d.chave).AsLargeInt();
    t.numero = q->FieldByName(QStringLiteral("NUMERO")).AsString().trimmed();
    t.parte = q->FieldByName(d.parte).AsString().trimmed();
    t.codigoParte = q->FieldByName(d.codigoParte).AsString().trimmed();
    t.tipoDocumento = q->FieldByName(QStringLiteral("F_PAGTO")).AsString().trimmed();
    t.emissao = q->FieldByName(QStringLiteral("DATA_EMISSAO")).AsDate();
    t.vencimento = q->FieldByName(QStringLiteral("DATA_VENCIMENTO")).AsDate();
    t.valor = q->FieldByName(QStringLiteral("VALOR_TITULO")).AsCurrency();
    t.observacao = q->FieldByName(QStringLiteral("OBSERVACAO")).AsString();
    t.pago = q->FieldByName(QStringLiteral("PAGO")).AsInteger();
    t.recebidoData = q->FieldByName(QStringLiteral("RECEBIDO_DATA")).AsDate();
    t.recebidoForma = q->FieldByName(QStringLiteral("RECEBIDO_F_PAGTO")).AsString().trimmed();
    t.recebidoValor = q->FieldByName(QStringLiteral("RECEBIDO_VALOR")).AsCurrency();
    // Payables end here with their invoice key; modulo and pedido keep their defaults.
    if (tipo == TTipoTitulo::Pagar) {
        t.nota = q->FieldByName(QStringLiteral("CD_NOTA")).AsLargeInt();
        return t;
    }
    t.modulo = q->FieldByName(QStringLiteral("MODULO")).AsString().trimmed();
    // The sale key sits in a different column per area: DELIVERY reads CD_ENTREGA and COMANDA
    // reads CD_PEDIDO_COMANDA, while PDV, MESA and a blank module stay with CD_PEDIDO.
    QString coluna = QStringLiteral("CD_PEDIDO");
    if (t.modulo == QLatin1String("DELIVERY")) coluna = QStringLiteral("CD_ENTREGA");
    else if (t.modulo == QLatin1String("PEDIDO_VENDA")) coluna = QStringLiteral("CD_PEDIDO_VENDA");
    else if (t.modulo == QLatin1String("COMANDA")) coluna = QStringLiteral("CD_PEDIDO_COMANDA");
    t.pedido = q->FieldByName(coluna).AsLargeInt();
    return t;
}

int Contar_Titulos_Abertos(TTipoTitulo tipo) {
    auto q = Abrir_Consulta(QStringLiteral("select count(*) as tot from %1 where pago = 0").arg(Definicao_Titulo(tipo).tabela));
    return q->Fields(0).AsInteger();
}

// A zero key marks a new title. The key is drawn before the write and stored in t, so the caller
// has it afterwards. The upper-cased column name is the counter: cd_creceber draws from
// CD_CRECEBER.
bool Gravar_Titulo(TTipoTitulo tipo, TTitulo &t) {
    const TDefinicaoTitulo &d = Definicao_Titulo(tipo);
    if (t.chave == 0) t.chave = Gerar_Chave(d.chave.toUpper());
    gravar(d.tabela, QStringLiteral("NUMERO"), corte(t.numero));
    gravar(d.tabela, d.parte, corte(t.parte));
    gravar(d.tabela, d.codigoParte, corte(t.codigoParte));
    gravar(d.tabela, QStringLiteral("F_PAGTO"), corte(t.tipoDocumento));
    gravar(d.tabela, QStringLiteral("DATA_EMISSAO"), dataOuNulo(t.emissao));
    gravar(d.tabela, QStringLiteral("DATA_VENCIMENTO"), dataOuNulo(t.vencimento));
    gravar(d.tabela, QStringLiteral("VALOR_TITULO"), t.valor);
    gravar(d.tabela, QStringLiteral("OBSERVACAO"), t.observacao);
    // Anything other than 1 is stored as 0, the value the open lists, counts and sums select.
    gravar(d.tabela, QStringLiteral("PAGO"), t.pago == 1 ? 1 : 0);
    gravar(d.tabela, QStringLiteral("CD_EMPRESA"), Variaveis().principal.Cd_Empresa);
    return gravar(d.tabela, d.chave, t.chave, true);
}

// VALOR_TITULO is not written, so the amount paid may differ from it, for example 95 received on a
// title of 100. With PAGO at 1 the title drops out of the queries on pago = 0.
void Baixar_Titulo(TTipoTitulo tipo, qint64 chave, const QDate &data, const QString &forma, Currency valor) {
    const TDefinicaoTitulo &d = Definicao_Titulo(tipo);
    gravar(d.tabela, QStringLiteral("RECEBIDO_DATA"), data);
    gravar(d.tabela, QStringLiteral("RECEBIDO_F_PAGTO"), corte(forma));
    gravar(d.tabela, QStringLiteral("RECEBIDO_VALOR"), valor);
    gravar(d.tabela, QStringLiteral("PAGO"), 1);
    gravar(d.tabela, d.chave, chave, true);
}

// Deleting does not pass through Gravar_Financeiro, so the replication flag has to be cleared
// here, before the delete runs.
void Excluir_Titulo(TTipoTitulo tipo, qint64 chave) {
    const TDefinicaoTitulo &d = Definicao_Titulo(tipo);
    Modo_Nuvem().Replicar_Nuvem = 0;
    Excluir_Registro(d.tabela, d.chave, chave);
}

// The database upper-cases both sides and compares for equality, so part of a name does not match.
// The count always yields one row, hence no emptiness test.
bool Parte_Cadastrada(TTipoTitulo tipo, const QString &nome) {
    auto q = Abrir_Consulta(QStringLiteral("select count(*) as tot from %1 where upper(nome) = upper(cast(? as varchar(250)))")
                                .arg(Definicao_Titulo(tipo).cadastro),
                            {nome.trimmed()});
    return q->Fields(0).AsInteger() != 0;
}

// ---- lists

void TListaTitulos::Carregar(TTipoTitulo tipo, int pago) {
    const TDefinicaoTitulo &d = Definicao_Titulo(tipo);
    // The fields are read by position below, so this select list must keep matching the indexes 0
    // to 5.
    auto q = Abrir_Consulta(QStringLiteral("select %1, trim(numero), trim(%2), data_vencimento, trim(f_pagto), valor_titulo from %3 where pago = ?")
                                .arg(d.chave, d.parte, d.tabela),
                            {pago});
    // The three vectors run parallel: index i is the same title in each, so they are cleared and
    // filled together.
    linhas_.clear();
    nomes_.clear();
    numeros_.clear();
    linhas_.reserve(q->RecordCount());
    for (q->First(); !q->Eof(); q->Next()) {
        TLinhaLista l;
        l.chave = q->Fields(0).AsLargeInt();
        l.numero = q->Fields(1).AsString().trimmed();
        l.parte = q->Fields(2).AsString().trimmed();
        l.vencimento = q->Fields(3).AsDate();
        l.documento = q->Fields(4).AsString().trimmed();
        l.valor = q->Fields(5).AsCurrency();
        // The upper-case copies must be taken before l is moved into linhas_, since the move may
        // leave its strings empty. Doing it once here spares the filters a conversion per row.
        nomes_.push_back(l.parte.toUpper());
        numeros_.push_back(l.numero.toUpper());
        linhas_.push_back(std::move(l));
    }
}

// The predicate receives a position, so it can look into whichever parallel vector it needs. Only
// accepted rows are summed: with values 10, 20 and 30 and rows 0 and 2 accepted, linhas is {0, 2}
// and total is 40.
template <class Filtro> TResultadoLista TListaTitulos::filtrar(Filtro &&aceita) const {
    TResultadoLista r;
    for (int i = 0; i < static_cast<int>(linhas_.size()); ++i) {
        if (!aceita(i)) continue;
        r.linhas.push_back(i);
        r.total += linhas_[i].valor;
    }
    return r;
}

TResultadoLista TListaTitulos::Todas() const {
    return filtrar([](int) { return true; });
}

TResultadoLista TListaTitulos::Por_Nome(const QString &texto) const {
    const QString t = texto.trimmed().toUpper();
    if (t.isEmpty()) return Todas();
    return filtrar([&](int i) { return nomes_[i].contains(t); });
}

TResultadoLista TListaTitulos::Por_Numero(const QString &texto) const {
    const QString t = texto.trimmed().toUpper();
    // A blank text lets all rows through, because every string contains the empty one.
    return filtrar([&](int i) { return numeros_[i].contains(t); });
}

TResultadoLista TListaTitulos::Por_Vencimento(const QDate &inicio, const QDate &fim) const {
    return filtrar([&](int i) {
        const QDate &v = linhas_[i].vencimento;
        // A title without a due date falls in no range, though the other filters can still list
        // it.
        return v.isValid() && v >= inicio && v <= fim;
    });
}

// ---- bulk settlement

std::vector<TTitulo> Titulos_Abertos_Cliente(const QString &nome) {
    // Fetches the keys first, then loads each title with its own query. One deleted in between
    // comes back as nullopt and is skipped.
    auto q = Abrir_Consulta(QStringLiteral("select cd_creceber from contas_receber where pago = 0 and "
                                           "upper(cliente) = upper(cast(? as varchar(250))) order by cd_creceber"),
                            {nome.trimmed()});
    std::vector<TTitulo> r;
    for (q->First(); !q->Eof(); q->Next())
        if (auto t = Ler_Titulo(TTipoTitulo::Receber, q->Fields(0).AsLargeInt())) r.push_back(std::move(*t));
    return r;
}

// The condition must stay equal to that of Titulos_Abertos_Cliente, or the debt would no longer be
// the sum of those titles.
Currency Debito_Cliente(const QString &nome) {
    auto q = Abrir_Consulta(QStringLiteral("select sum(valor_titulo) as tot from contas_receber where pago = 0 and "
                                           "upper(cliente) = upper(cast(? as varchar(250)))"),
                            {nome.trimmed()});
    return q->Fields(0).AsCurrency();
}

qint64 Baixar_Anexacao(const std::vector<qint64> &chaves, const QString &forma) {
    qint64 pagamento = 0;
    // The body's return value reports the outcome to the unit. pagamento is reset on entry, so no
    // earlier key would be carried over if the body ran again.
    Executar_Unidade([&] {
        pagamento = 0;
        std::vector<std::pair<qint64, Currency>> titulos;
        for (qint64 chave : chaves) {
            // Value and open state are read afresh instead of being taken from the caller; a key
            // that is gone or already settled drops out.
            auto q = Abrir_Consulta(QStringLiteral("select valor_titulo from contas_receber where cd_creceber = ? and pago = 0"), {chave});
            if (!q->IsEmpty()) titulos.emplace_back(chave, q->Fields(0).AsCurrency());
        }
        // Leaving before the key is drawn means an empty payment uses up no number, and the result
        // stays 0.
        if (titulos.empty()) return true;
        pagamento = Gerar_Chave(QStringLiteral("CD_RECEBIMENTO_ANX"));
        const QDate hoje = QDate::currentDate();
        Currency total;
        // Each title is its own write, closed by its key. Titles of 30 and 45 record 30 and 45 as
        // paid, and the payment row below gets 75.
        for (const auto &[chave, valor] : titulos) {
            gravar(QStringLiteral("CONTAS_RECEBER"), QStringLiteral("CD_RECEBIMENTO_ANX"), pagamento);
            gravar(QStringLiteral("CONTAS_RECEBER"), QStringLiteral("BAIXA_POR_ANX"), 1);
            gravar(QStringLiteral("CONTAS_RECEBER"), QStringLiteral("RECEBIDO_DATA"), hoje);
            gravar(QStringLiteral("CONTAS_RECEBER"), QStringLiteral("RECEBIDO_F_PAGTO"), forma);
            gravar(QStringLiteral("CONTAS_RECEBER"), QStringLiteral("RECEBIDO_VALOR"), valor);
            gravar(QStringLiteral("CONTAS_RECEBER"), QStringLiteral("PAGO"), 1);
            gravar(QStringLiteral("CONTAS_RECEBER"), QStringLiteral("cd_creceber"), chave, true);
            total += valor;
        }
        const QDate movimento = Variaveis().movimento.Data_Movimento.date();
        gravar(QStringLiteral("RECEBIMENTO_ANX"), QStringLiteral("CD_EMPRESA"), Variaveis().principal.Cd_Empresa);
        gravar(QStringLiteral("RECEBIMENTO_ANX"), QStringLiteral("OPERADOR"), corte(Operador().Usuario_Nome));
        gravar(QStringLiteral("RECEBIMENTO_ANX"), QStringLiteral("DATA_MOVIMENTO"), dataOuNulo(movimento));
        gravar(QStringLiteral("RECEBIMENTO_ANX"), QStringLiteral("DATA"), hoje);
        gravar(QStringLiteral("RECEBIMENTO_ANX"), QStringLiteral("F_PAGTO"), forma);
        gravar(QStringLiteral("RECEBIMENTO_ANX"), QStringLiteral("VALOR"), total);
        return gravar(QStringLiteral("RECEBIMENTO_ANX"), QStringLiteral("CD_RECEBIMENTO_ANX"), pagamento, true);
    });
    return pagamento;
}

// ---- reprints

TReimpressoesVenda &Reimpressoes_Venda() {
    static TReimpressoesVenda r;
    return r;
}

// The check against kModulosVenda comes first, so the final else can only mean PEDIDO_VENDA; an
// area added to that list without a branch here would print as a sales order. True means the
// module was recognised, even if only the message appeared.
bool Reimprimir_Venda(const QString &modulo, qint64 pedido) {
    const QString m = modulo.trimmed();
    if (!kModulosVenda.contains(m)) return false;
    const QString chave = QString::number(pedido);
    const auto porRotina = [&](const std::function<void(qint64)> &rotina) {
        if (rotina) rotina(pedido);
        else dialogos().informacao(QStringLiteral("Em desenvolvimento"));
    };
    if (m == QLatin1String("PDV")) porRotina(Reimpressoes_Venda().Pdv);
    else if (m == QLatin1String("COMANDA")) porRotina(Reimpressoes_Venda().Comanda);
    else if (m == QLatin1String("DELIVERY")) {
        // Only the exact setting 40 selects Impressao_Pedido; any other text goes to
        // Impressao_Pedido_32.
        if (Ler_Ini(Ini_Configuracoes(), kIni_IMPRESSAO_TAMANHO) == QLatin1String("40"))
            Impressao_Pedido(chave, QStringLiteral("0"), Variaveis_Conta());
        else
            Impressao_Pedido_32(chave, QStringLiteral("0"), Variaveis_Conta());
    } else if (m == QLatin1String("MESA"))
        imprimir_pedido_MESA(chave, QStringLiteral("1"), Variaveis_Conta());
    else
        Imprimir_Pedido_80mm(chave, Empresa_Do_Programa());
    return true;
}
