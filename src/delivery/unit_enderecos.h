#pragma once
// The address list: which of a customer's addresses the current delivery goes to. It closes only
// by a choice (Enter or a double click); the opener reads the chosen row by Escolhido().

#include "delivery/entrega.h"

#include <QDialog>

class QTableWidget;

class Tform_enderecos : public QDialog {
    Q_OBJECT
public:
    explicit Tform_enderecos(QWidget *pai = nullptr);
    QString Hint;
    QTableWidget *DBGrid1 = nullptr;

    // Fills the list with the customer's rows.
    void Carregar(qint64 cdCliente);
    const std::vector<TEnderecoEntrega> &Lista() const { return lista_; }
    // Chooses the row (0-based) and closes; false when there is no such row.
    bool Escolher(int linha);
    // The key of the chosen row, 0 before a choice.
    qint64 Escolhido() const { return escolhido_; }

    // The list's text of an address.
    static QString Texto_Endereco(const TEnderecoEntrega &e);

    void reject() override {}  // no way out but a choice

protected:
    void keyPressEvent(QKeyEvent *e) override;

private:
    std::vector<TEnderecoEntrega> lista_;
    qint64 escolhido_ = 0;
};
