#pragma once
// The operators register: name, salesperson, password and confirmation, and the permission
// codes as tick boxes. A stored password is never shown; empty boxes keep it unchanged.

#include <QDialog>

#include <vector>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QScrollArea;

class Tform_cadastrar_operador : public QDialog {
    Q_OBJECT
public:
    explicit Tform_cadastrar_operador(QWidget *parent = nullptr);

    QComboBox *combo_nome = nullptr;
    QComboBox *combo_vendedor = nullptr;
    QLineEdit *edit_senha = nullptr;
    QLineEdit *edit_conferencia = nullptr;
    QScrollArea *lista = nullptr;
    QPushButton *img_selecionar_todos = nullptr;
    QPushButton *bt_voltar = nullptr;
    QPushButton *bt_novo = nullptr;
    QPushButton *bt_gravar = nullptr;
    QPushButton *bt_excluir = nullptr;
    std::vector<QCheckBox *> caixas;  // in the table's order; each one's toolTip is its code

    QCheckBox *Caixa(const QString &codigo) const;
    int Operador_Atual() const { return atual_; }

    void Novo();
    void Carregar_Nome();
    void Gravar();
    void Excluir();

protected:
    void showEvent(QShowEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void marcar(QCheckBox *clicada);

    int atual_ = 0;
    bool carregando_ = false;
    bool todos_ = false;
};
