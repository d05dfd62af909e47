#pragma once
// A dataset of a report form filled from a query of the local database. The form's generator
// sets the SQL text (and its parameters), opens it, and the report runs over the rows. A
// calculated text field, when the dataset has one, is worked out for every row as the rows are
// fetched, in order, and kept with the row: laying the report out again (the text lines, the
// PDF, the printer) reads the texts already made instead of asking the database once more.
//
// Text columns come without the blank padding of CHAR columns and numeric columns as their exact
// decimal text ("1234.5000"), so the fields print what the database holds.

#include "printing/relatorio.h"

#include <QString>
#include <QVariant>

#include <functional>
#include <utility>
#include <vector>

class TDM2;

class ConsultaRelatorio {
public:
    // campoCalculado empty: no calculated field.
    explicit ConsultaRelatorio(QString campoCalculado = {}, int tamanho = 0)
        : campo_(std::move(campoCalculado)), tamanho_(tamanho) {}
    ConsultaRelatorio(const ConsultaRelatorio &) = delete;
    ConsultaRelatorio &operator=(const ConsultaRelatorio &) = delete;

    // The rows the report reads (a band's `dados` or the report's main dataset point here).
    ConjuntoDados dados;
    // The calculation of the text field for one row (its stored columns are set).
    std::function<QString(const LinhaDados &)> calcular;
    // A further calculated field of any type (an amount), worked out with the text.
    void adicionarCalculado(const QString &nome, std::function<QVariant(const LinhaDados &)> funcao);

    void Close();
    void SetSQL(const QString &sql) { sql_ = sql; }
    const QString &SQL() const { return sql_; }
    void ParamByName(const QString &nome, const QVariant &valor);
    // Runs the query on the data container given (the run's one when none) and calculates the
    // text of every row. Database errors are thrown as ErroBanco.
    void Open(TDM2 *dm = nullptr);

    bool Active() const { return ativa_; }
    int RecordCount() const { return dados.quantidade(); }
    // The place of a row of this query's last opening in fetch order (0 the first).
    static int Numero_Linha(const LinhaDados &linha);
    bool IsEmpty() const { return dados.vazio(); }
    // A column of row i (0-based), as loaded.
    QVariant valor(int linha, const QString &coluna) const;
    const QString &campoCalculado() const { return campo_; }

private:
    QString campo_;
    int tamanho_;
    QString sql_;
    std::vector<std::pair<QString, QVariant>> parametros_;
    std::vector<std::pair<QString, std::function<QVariant(const LinhaDados &)>>> extras_;
    bool ativa_ = false;
};
