#include "catalogue/busca_produtos.h"

#include "shell/banco/dm2.h"
#include "shell/comum/funcoes.h"

#include <QSqlDatabase>

#include <exception>

TBuscaProduto &Busca_Produto() {
    static TBuscaProduto busca;
    return busca;
}

namespace {
const QString kColunas = QStringLiteral("select promocao,validade,codigo,nome,estoque, venda as VALOR_HOJE from produtos");
} // namespace

namespace Sql_Busca_Produto {
// The lists are in name order, case aside: the order of the name index, which lets a long list
// show its first rows without sorting every match first. STARTING WITH and CONTAINING take the
// text as it is: a "%" or "_" typed is no wildcard.
TSqlBusca Todos() { return {kColunas + QStringLiteral(" order by upper(nome) asc"), {}}; }
TSqlBusca Prefixo(const QString &texto) {
    return {kColunas + QStringLiteral(" where upper(nome) starting with ? order by upper(nome)"), {texto.toUpper()}};
}
// Through the narrow copy of the upper-cased names (PRODUTOS_NOMES), walked in name order: a
// text few names hold is found without reading every product row.
TSqlBusca Contem(const QString &texto) {
    return {QStringLiteral("select p.promocao,p.validade,p.codigo,p.nome,p.estoque, p.venda as VALOR_HOJE from produtos_nomes n "
                           "join produtos p on p.codigo = n.codigo where position(? in n.nome) > 0 order by n.nome"),
            {texto.toUpper()}};
}
TSqlBusca Codigo_Exato(const QString &codigo) { return {kColunas + QStringLiteral(" where codigo = ?"), {codigo}}; }
TSqlBusca Codigo(const QString &texto) { return {kColunas + QStringLiteral(" where upper(codigo) = ?"), {texto.toUpper()}}; }
TSqlBusca Barra(const QString &texto) { return {kColunas + QStringLiteral(" where upper(codigo_barra) = ?"), {texto.toUpper()}}; }
} // namespace Sql_Busca_Produto

std::optional<QString> Codigo_Numero_Digitado(const QString &texto) {
    const QString t = texto.trimmed();
    if (t.contains(QLatin1Char('.')) || !E_Numero(t)) return std::nullopt;
    const auto v = Texto_Para_Moeda(t);
    if (!v) return std::nullopt;
    const qint64 inteiro = v->rounded(0).raw() / Currency::Scale;
    if (inteiro < 0) return std::nullopt;
    return QStringLiteral("%1").arg(inteiro, 6, 10, QLatin1Char('0'));
}

namespace {
int g_leituras = 0;
} // namespace

TLeituraBusca::TLeituraBusca() : nome_(QStringLiteral("velkaro_busca_%1").arg(++g_leituras)) {}

TLeituraBusca::~TLeituraBusca() {
    q_.reset();
    if (QSqlDatabase::contains(nome_)) {
        QSqlDatabase::database(nome_, false).close();
        QSqlDatabase::removeDatabase(nome_);
    }
}

void TLeituraBusca::Abrir(const TSqlBusca &sql, int primeiras) {
    q_.reset();
    if (!QSqlDatabase::contains(nome_)) DM2->banco.Nova_Conexao(nome_);
    q_ = std::make_unique<TConsulta>(std::make_shared<TConexaoDireta>(QSqlDatabase::database(nome_), DM2->IBTransaction1.dialeto()));
    linhas_.clear();
    campos_.clear();
    fim_ = true;
    q_->SetSQL(sql.sql);
    for (const QVariant &v : sql.valores) q_->AddParam(v);
    // Numbers as the driver gives them, which is how the grids show them.
    q_->Abrir_Em_Partes(0, QSql::LowPrecisionDouble);
    campos_ = q_->FieldNames();
    fim_ = false;
    Ler_Mais(primeiras);
}

void TLeituraBusca::Ler_Mais(int n) {
    if (fim_) return;
    const int antes = q_->RecordCount();
    // A failure ends the reading; the rows read before it are kept, as they were shown.
    std::exception_ptr erro;
    try {
        q_->Ler_Mais(n);
    } catch (...) {
        erro = std::current_exception();
    }
    fim_ = q_->Leitura_Completa();
    for (int i = antes; i < q_->RecordCount(); ++i) {
        q_->MoveBy(i + 1);
        QVariantList linha;
        linha.reserve(campos_.size());
        for (int c = 0; c < campos_.size(); ++c) {
            QVariant v = q_->Fields(c).Value();
            if (v.typeId() == QMetaType::QString) v = v.toString().trimmed();
            linha << v;
        }
        linhas_.push_back(std::move(linha));
    }
    if (erro) std::rethrow_exception(erro);
}

void TLeituraBusca::Ler_Ate(int linha) {
    while (!fim_ && linha >= Lidas()) Ler_Mais(100);
}

void TLeituraBusca::Ler_Todas() {
    while (!fim_) Ler_Mais(500);
}

QVariant TLeituraBusca::Valor(int linha, int coluna) const {
    if (linha < 0 || linha >= Lidas() || coluna < 0 || coluna >= campos_.size()) return {};
    return linhas_[static_cast<size_t>(linha)][coluna];
}
