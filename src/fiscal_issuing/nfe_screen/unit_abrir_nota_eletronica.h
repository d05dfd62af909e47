#pragma once
// "NF-e salvas": the notes of table nfe, newest first, with the items of the one selected,
// narrowed by customer, number or emission dates. The chosen note (double click or Enter on the
// list) is loaded into the NF-e screen open now, or, with Hint "DEVOLUCAO", its access key is left
// in Emissao().Texto_Retorno for the return note that refers to it. The result is Accepted when a
// note was chosen.

#include "fiscal_issuing/nfe_screen/nfe_salvas.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QTableWidget;

class Tform_abrir_nota_eletronica : public QDialog {
    Q_OBJECT
public:
    explicit Tform_abrir_nota_eletronica(QWidget *pai = nullptr);

    QString Hint;  // "DEVOLUCAO" or empty

    QTableWidget *DBGrid1;  // notes
    QTableWidget *DBGrid2;  // items of the selected note
    QLineEdit *edit_cliente, *edit_numero, *mask_data_ini, *mask_data_fim;

    void Reabrir();
    void edit_clienteChange();
    void edit_numeroEnter();
    void mask_data_fimEnter();
    void Escolher();

protected:
    void showEvent(QShowEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    void mostrar(const std::vector<TNfeSalva> &notas);
    void mostrarItens();
    std::vector<TNfeSalva> notas_;
};
