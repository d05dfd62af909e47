#pragma once
// The purchase invoice list ("Abrir (F4)" of the purchase screen): every saved invoice newest
// first, filtered by supplier or by number as the operator types. Enter or a double click on an
// invoice with a number closes the list accepted, with its key in Cd_Nota_Escolhida(); the
// purchase screen then clears itself and loads it.

#include "people_purchases/lista_notas_compra.h"

#include <QDialog>

class QLineEdit;
class QTableWidget;

class Tform_abrir_nota_compra : public QDialog {
    Q_OBJECT
public:
    explicit Tform_abrir_nota_compra(QWidget *pai = nullptr);

    QLineEdit *Edit1;        // "Por Fornecedor"
    QLineEdit *edit_numero;  // "Por Número"
    QTableWidget *DBGrid1;

    // Refills the grid: the whole list, or the filter of the box last typed in.
    void Abrir_Lista(FiltroNotaCompra filtro = FiltroNotaCompra::Nenhum, const QString &texto = {});
    // Opens the selected invoice (Enter in the grid, double click).
    void DBGrid1DblClick();
    qint64 Cd_Nota_Escolhida() const { return escolhida_; }
    const std::vector<TLinhaListaNotaCompra> &Linhas() const { return linhas_; }

protected:
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    std::vector<TLinhaListaNotaCompra> linhas_;
    qint64 escolhida_ = 0;
};
