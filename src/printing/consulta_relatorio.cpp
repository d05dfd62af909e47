#include "printing/consulta_relatorio.h"

#include "shell/banco/dm2.h"
#include "shell/banco/leitura.h"

namespace {

// The hidden column that numbers the rows, so that a calculated text is found again.
const QString kColunaLinha = QStringLiteral("__LINHA_RELATORIO");

QVariant normalizar(const QVariant &v) {
    if (v.isNull()) return v;
    switch (v.typeId()) {
    case QMetaType::QString: return Ler_Texto(v);
    case QMetaType::Double:
    case QMetaType::Float: return Ler_Moeda(v).toSqlQ();
    default: return v;
    }
}

} // namespace

int ConsultaRelatorio::Numero_Linha(const LinhaDados &linha) { return linha.valor(kColunaLinha).toInt(); }

void ConsultaRelatorio::adicionarCalculado(const QString &nome, std::function<QVariant(const LinhaDados &)> funcao) {
    extras_.emplace_back(nome, std::move(funcao));
}

void ConsultaRelatorio::Close() {
    dados.limpar();
    ativa_ = false;
}

void ConsultaRelatorio::ParamByName(const QString &nome, const QVariant &valor) {
    for (auto &p : parametros_)
        if (p.first.compare(nome, Qt::CaseInsensitive) == 0) {
            p.second = valor;
            return;
        }
    parametros_.emplace_back(nome, valor);
}

void ConsultaRelatorio::Open(TDM2 *dm) {
    Close();
    TDM2 &banco = dm ? *dm : *DM2;
    auto consulta = banco.Nova_Consulta();
    consulta->SetSQL(sql_);
    for (const auto &[nome, valor] : parametros_) consulta->ParamByName(nome, valor);
    consulta->Open();

    QStringList colunas = consulta->FieldNames();
    colunas << kColunaLinha;
    dados.definirColunas(colunas);
    if (!campo_.isEmpty()) dados.adicionarCalculado(campo_, tamanho_);
    for (const auto &e : extras_) dados.adicionarCalculado(e.first, 0);
    dados.aoCalcular({});
    const int n = consulta->FieldCount();
    int numero = 0;
    for (consulta->First(); !consulta->Eof(); consulta->Next()) {
        QVariantList valores;
        // Room for the calculated fields, which the row keeps once worked out.
        valores.reserve(n + 2 + static_cast<qsizetype>(extras_.size()));
        for (int i = 0; i < n; ++i) valores << normalizar(consulta->Fields(i).Value());
        valores << numero++;
        dados.adicionarLinha(std::move(valores));
    }
    ativa_ = true;
    if (campo_.isEmpty() && extras_.empty()) return;

    // Every row is calculated once, in fetch order (a calculation may leave a value behind in
    // the form, as the pizza ticket's waiter line does); the rows keep the values, which the
    // report then reads as it reads the stored ones.
    dados.aoCalcular([this](LinhaDados &l) {
        if (!campo_.isEmpty()) l.definir(campo_, calcular ? calcular(l) : QString());
        for (const auto &e : extras_) l.definir(e.first, e.second ? e.second(l) : QVariant());
    });
    for (int i = 0; i < dados.quantidade(); ++i) dados.guardarCalculados(i, dados.linha(i));
    dados.aoCalcular({});
}

QVariant ConsultaRelatorio::valor(int linha, const QString &coluna) const {
    if (linha < 0 || linha >= dados.quantidade()) return {};
    return dados.linha(linha).valor(coluna);
}
