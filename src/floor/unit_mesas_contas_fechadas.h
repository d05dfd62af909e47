#pragma once
// The closed tables of the business day (F3 "Mesas Fechadas" of the tables map): reopening one,
// reprinting its bill, issuing its fiscal coupon later, cancelling its NFC-e or SAT coupon and
// reprinting that coupon. Each button acts on the selected row; only the late coupon reloads the
// list.

#include <QDialog>

#include <functional>

class QPushButton;
class QTableWidget;

class Tform_mesas_contas_fechadas : public QDialog {
    Q_OBJECT
public:
    explicit Tform_mesas_contas_fechadas(QWidget *pai = nullptr);

    QTableWidget *DBGrid1 = nullptr;
    QPushButton *bt_reabrir = nullptr;           // "Reabrir mesa"
    QPushButton *bt_reimprimir = nullptr;        // "Reimprimir conta"
    QPushButton *bt_cancelar_nfce = nullptr;     // "Cancelar cupom fiscal NFC-e"
    QPushButton *bt_reimprimir_nfce = nullptr;   // "Reimprimir cupom fiscal NFC-e"
    QPushButton *bt_imprimir_cupom = nullptr;    // "Imprimir Cupom Fiscal"
    QString Hint;                                // the map's order key; not used

    // The cancellation's justification; false when the operator gave up. An input box; a test
    // answers here.
    std::function<bool(QString *justificativa)> Pedir_Justificativa;

    void Carregar();
    bool Selecionar(qint64 cdPedido);
    void bt_reabrirClick();
    void bt_reimprimirClick();
    void bt_imprimir_cupomClick();
    void bt_cancelar_nfceClick();
    void bt_reimprimir_nfceClick();

protected:
    void showEvent(QShowEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    struct TLinha {
        qint64 cd_pedido = 0;
        QString mesa;
        QString nfce;
        bool contingencia = false;
    };
    bool selecionada(TLinha *l) const;
    void pintar();
    void cancelar(const TLinha &l);
};
