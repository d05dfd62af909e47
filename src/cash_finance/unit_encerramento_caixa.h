#pragma once
// The login's offer to close a business day left open from an earlier date. "Confirmar" runs the
// main window's own end-of-day entry without its confirmation question; "Cancelar" leaves the
// old day open.

#include <QDialog>

class QLabel;
class QPushButton;

class Tform_encerramento_caixa : public QDialog {
    Q_OBJECT
public:
    explicit Tform_encerramento_caixa(QWidget *parent = nullptr);

    QLabel *lb_encerramento;  // "Encerramento do caixa de <weekday>"
    QLabel *lb_data_nova;     // "(<today> - <weekday>)"
    QPushButton *bt_confirmar;
    QPushButton *bt_cancelar;

    void confirmar();

protected:
    void keyPressEvent(QKeyEvent *e) override;
};
