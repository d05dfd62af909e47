#pragma once
// "Complemento opcional": how many of each optional complement of a product go with the item.
// One striped row per complement (its name, its price, "+", the quantity, "−"); "+" and "−" keep
// the quantity within 0..9, a click on the name toggles 0 and 1, a chosen row is coral. "Confirmar"
// replaces ClientDataSet_Opcionais with the rows above 0; Esc leaves the list as it was.

#include "sales/complementos.h"

#include <QDialog>

#include <vector>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

class Tform_lancar_complemento_opcional : public QDialog {
    Q_OBJECT
public:
    explicit Tform_lancar_complemento_opcional(QWidget *pai = nullptr);
    // The product code.
    QString Hint() const { return toolTip(); }
    void SetHint(const QString &codigo) { setToolTip(codigo); }

    struct Linha {
        TComplemento complemento;
        QFrame *tr = nullptr;            // <code>_tr
        QLabel *td = nullptr;            // <code>_td: name and price
        QPushButton *btmais = nullptr;   // <code>_btmais
        QLineEdit *texto = nullptr;      // <code>_texto: the quantity, not typed in
        QPushButton *btmenos = nullptr;  // <code>_btmenos
        int quantidade = 0;
    };
    std::vector<Linha> linhas;
    QPushButton *bt_confirmar = nullptr;

    void Mais(int linha);
    void Menos(int linha);
    void Alternar(int linha);
    void Confirmar();
    // Background of a row: its stripe, or coral while chosen.
    static QColor Cor_Listra(int linha);
    static QColor Cor_Escolhida();

protected:
    void showEvent(QShowEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void carregar();
    void mostrar(int linha);
    QWidget *lista_ = nullptr;
    bool carregado_ = false;
};
