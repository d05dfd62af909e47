#pragma once
// "Transferência de mesa" (map key F8): the origin's item lines on the left, the lines to move on
// the right; ">" moves the chosen line (asking how many of a quantity above 1), ">>" every line,
// "<<" starts over; "Confirmar" moves them to the destination table, opening it when free.

#include "floor/transferencia_mesa.h"

#include <QDialog>

#include <functional>
#include <optional>

class QComboBox;
class QListWidget;
class QPushButton;

class Tform_transferencia_mesa : public QDialog {
    Q_OBJECT
public:
    explicit Tform_transferencia_mesa(QWidget *pai = nullptr);

    QComboBox *combo_origem = nullptr;
    QComboBox *combo_destino = nullptr;
    QListWidget *list_origem = nullptr;
    QListWidget *list_destino = nullptr;
    QPushButton *Panel1 = nullptr;  // ">"
    QPushButton *Panel2 = nullptr;  // ">>"
    QPushButton *Panel3 = nullptr;  // "<<"
    QPushButton *Button1 = nullptr; // "Confirmar"
    QPushButton *Button2 = nullptr; // "Cancelar"

    // "Informe a quantidade:" (caption "ATENÇÃO", default "1"); nothing when cancelled. A test
    // may answer it.
    std::function<std::optional<QString>()> Pedir_Quantidade;

    void FormShow();
    void combo_origemClick();
    void Panel1Click();
    void Panel2Click();
    void Panel3Click();
    void Button1Click();
    // What the last "Confirmar" did.
    TResultadoTransferencia resultado;

protected:
    void showEvent(QShowEvent *e) override;

private:
    void adicionar(QListWidget *lista, const TLinhaTransferencia &l);
    TLinhaTransferencia linha(QListWidget *lista, int i) const;
    bool mostrado_ = false;
};
