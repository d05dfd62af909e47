#pragma once
// The register of the app's customers (Tform_clientes_app, "Clientes App Delivery"): one
// customer loaded by number (typed into the hidden code box or chosen in the search), corrected
// and saved to the cloud, or deleted; the delivery fee of its district and the route map. It
// corrects and deletes app customers; it does not create them ("Gravar" only with a customer
// loaded).

#include <QDialog>
#include <QPushButton>

class QComboBox;
class QLabel;
class QLineEdit;

class Tform_clientes_app : public QDialog {
    Q_OBJECT
public:
    explicit Tform_clientes_app(QWidget *pai = nullptr);

    QLineEdit *edit_nome = nullptr;
    QLineEdit *edit_endereco = nullptr;
    QLineEdit *edit_numero = nullptr;
    QComboBox *combo_bairro = nullptr;
    QLabel *lb_valor = nullptr;
    QLineEdit *edit_complemento = nullptr;
    QLineEdit *edit_ponto_referencia = nullptr;
    QLineEdit *edit_cidade = nullptr;
    QLineEdit *edit_whats = nullptr;
    QLineEdit *edit_codigo = nullptr;  // hidden
    QPushButton *bt_novo = nullptr;
    QPushButton *bt_gravar = nullptr;
    QPushButton *bt_excluir = nullptr;
    QPushButton *Panel2 = nullptr;  // "Procurar"
    QPushButton *bt_maps = nullptr;
    QPushButton *bt_voltar = nullptr;

    void bt_novoClick();
    void combo_bairroClick();
    void Panel2Click();
    void edit_codigoExit();
    void bt_gravarClick();
    void bt_excluirClick();
    void bt_mapsClick();

protected:
    void showEvent(QShowEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;
};
