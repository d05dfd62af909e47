#pragma once
// The search of the app's customers (Tform_procurar_clientes_app): the customers whose mac is
// not 0, filtered by name at each keystroke and by phone digits on Enter; a double click (or
// Enter on the grid) hands the chosen one to the register that opened it.

#include <QDialog>
#include <QPointer>

#include <vector>

#include "online_orders/clientes_app.h"

class QLineEdit;
class QPushButton;
class QTableWidget;
class TEnterNaBusca;
class Tform_clientes_app;

class Tform_procurar_clientes_app : public QDialog {
    Q_OBJECT
public:
    // `registro`: the register the choice goes to while Hint is "CLIENTES".
    explicit Tform_procurar_clientes_app(Tform_clientes_app *registro = nullptr, QWidget *pai = nullptr);

    QString Hint;
    QLineEdit *Edit1 = nullptr;
    QPushButton *Button1 = nullptr;
    QTableWidget *DBGrid1 = nullptr;

    const std::vector<TClienteApp> &Linhas() const { return linhas_; }

    void Edit1Change();
    void Edit1Enter();
    void DBGrid1DblClick();

protected:
    void showEvent(QShowEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void mostrar(std::vector<TClienteApp> linhas);
    QPointer<Tform_clientes_app> registro_;
    std::vector<TClienteApp> linhas_;
    TEnterNaBusca *enter_ = nullptr;
};
