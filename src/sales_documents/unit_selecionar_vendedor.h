#pragma once
// The salesperson picker of the counter sale (`Tform_selecionar_vendedor`): the employees whose
// function is "VENDEDOR", filtered by part of the short name as typed, or found by their code
// (Enter on a number); Enter on the list leaves the short name as the sale's salesperson
// (Venda_Comanda().Vendedor_Venda, the counter's Vendedor_PDV). Esc leaves it as it was.

#include <QDialog>

class QLineEdit;
class QTableWidget;

class Tform_selecionar_vendedor : public QDialog {
    Q_OBJECT
public:
    explicit Tform_selecionar_vendedor(QWidget *pai = nullptr);

    QLineEdit *Edit1;
    QTableWidget *DBGrid1;

    void Edit1Change();
    void Edit1Enter();
    void DBGrid1Enter();

protected:
    void keyPressEvent(QKeyEvent *e) override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    void listar(const QString &sql, const QVariantList &valores);
};
