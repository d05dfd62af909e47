#pragma once
// The report parameter dialog: a start and an end date and an optional list. Accepted with
// Canais().Relatorio_Data_Inicial, Relatorio_Data_Final ("dd/mm/yyyy") and Relatorio_Parametro1
// set; Esc closes without a result. With Hint "CLIENTES" the ". . ." button opens the customer
// search, which fills combo_parametro1.

#include <QDialog>

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class Tform_parametros : public QDialog {
    Q_OBJECT
public:
    explicit Tform_parametros(QWidget *parent = nullptr);

    QString Hint;
    QLabel *lb_parametro_01 = nullptr;
    QComboBox *combo_parametro1 = nullptr;
    QLineEdit *edit_data_inicial = nullptr;
    QLineEdit *edit_data_final = nullptr;
    QPushButton *bt_procurar = nullptr;
    QPushButton *bt_confirmar = nullptr;

    // The shared customer search opened with the tag "PARAMETROS": it writes the chosen
    // customer's name into the list. Set by the customers subsystem.
    static std::function<void(QComboBox *lista)> Procurar_Clientes;

protected:
    void showEvent(QShowEvent *evento) override;
    bool eventFilter(QObject *alvo, QEvent *evento) override;

private:
    void confirmar();
};
