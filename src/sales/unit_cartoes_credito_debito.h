#pragma once
// "Cadastro de Cartões": the card operators with their type, fee and settlement days. Opened
// from the registers menu and by the card chooser when none is registered.

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;

class Tform_cartoes_credito_debito : public QDialog {
    Q_OBJECT
public:
    explicit Tform_cartoes_credito_debito(QWidget *pai = nullptr);

    QComboBox *combo_administradora = nullptr;
    QComboBox *combo_tipo = nullptr;
    QLineEdit *edit_taxa = nullptr;
    QLineEdit *edit_dias = nullptr;
    QPushButton *bt_novo = nullptr;
    QPushButton *bt_gravar = nullptr;
    QPushButton *bt_excluir = nullptr;
    QPushButton *bt_fechar = nullptr;

    void Novo();
    void Gravar();
    void Excluir();
    // Loads the operator of the name in the list (a choice from it).
    void Escolher(const QString &nome);
    qint64 Chave() const { return chave_; }

protected:
    void keyPressEvent(QKeyEvent *e) override;

private:
    qint64 chave_ = 0;
    bool carregando_ = false;
};
