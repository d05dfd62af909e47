#include "printing/consulta_relatorio.h"

#include "shell/dm2.h"
#include "shell/leitura.h"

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

void ConsultaRelatorio::Close() {
    dados.limpar();
    textos_.clear();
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
    dados.aoCalcular({});
    const int n = consulta->FieldCount();
    int numero = 0;
    for (consulta->First(); !consulta->Eof(); consulta->Next()) {
        QVariantList valores;
        valores.reserve(n + 1);
        for (int i = 0; i < n; ++i) valores << normalizar(consulta->Fields(i).Value());
        valores << numero++;
        dados.adicionarLinha(valores);
    }
    ativa_ = true;
    if (campo_.isEmpty()) return;

    // Every row is calculated once, in fetch order (a calculation may leave a value behind in
    // the form, as the pizza ticket's waiter line does); the report then reads the kept texts.
    textos_.reserve(static_cast<size_t>(dados.quantidade()));
    dados.aoCalcular([this](LinhaDados &l) {
        l.definir(campo_, calcular ? calcular(l) : QString());
        textos_.push_back(l.texto(campo_));
    });
    for (int i = 0; i < dados.quantidade(); ++i) dados.linha(i);
    dados.aoCalcular([this](LinhaDados &l) {
        const int i = l.valor(kColunaLinha).toInt();
        if (i >= 0 && i < static_cast<int>(textos_.size())) l.definir(campo_, textos_[static_cast<size_t>(i)]);
    });
}

QVariant ConsultaRelatorio::valor(int linha, const QString &coluna) const {
    if (linha < 0 || linha >= dados.quantidade()) return {};
    return dados.linha(linha).valor(coluna);
}
