#pragma once
// The employee ledger: one employee's entries of a period with the balance (credits minus
// debits), hand entries, deletion under the administrator permission "99." (Delete in the grid)
// and the reprint of the sale behind an entry that a sales screen charged ("Visualizar").

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

class Tform_lancamentos_funcionarios : public QDialog {
    Q_OBJECT
public:
    explicit Tform_lancamentos_funcionarios(QWidget *parent = nullptr);

    QString Hint;

    static constexpr int kLinhasIniciais = 19;  // entry rows of an empty grid

    QLineEdit *mask_data_ini;
    QLineEdit *mask_data_fim;
    QComboBox *combo_funcionario;
    QPushButton *bt_buscar;
    QLineEdit *mask_data;
    QLineEdit *edit_historico;
    QComboBox *combo_tipo;
    QLineEdit *edit_valor;
    QPushButton *bt_lancar;
    QTableWidget *mfg;
    QPushButton *bt_fechar;
    QPushButton *bt_visualizar;
    QLabel *lb_total;

    void Buscar();
    void Lancar();
    void Excluir();
    void Visualizar();

protected:
    void showEvent(QShowEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    bool eventFilter(QObject *alvo, QEvent *evento) override;

private:
    void montarGrade();
    bool falha(QWidget *campo, const QString &mensagem);
};
