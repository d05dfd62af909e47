#pragma once
// "Cadastro de Bairros": the districts and their delivery fees. Opened from the registers menu and
// the main window with nothing to fill, and by the delivery dialogs and the customer register with
// Pessoas().Bairro_Novo set to a district they did not find; every save hands the district saved
// to Bairro_Gravado (the delivery screen's customer block takes it).

#include <QDialog>
#include <QString>

#include <functional>

class QComboBox;
class QLineEdit;
class QPushButton;

class Tform_cad_bairros : public QDialog {
    Q_OBJECT
public:
    explicit Tform_cad_bairros(QWidget *pai = nullptr);

    QLineEdit *edit_codigo = nullptr;   // "Código:"
    QComboBox *combo_bairro = nullptr;  // "Nome do bairro:"
    QLineEdit *edit_valor = nullptr;    // "Valor R$"
    QLineEdit *edit_tempo = nullptr;    // "Tempo aproximado da entrega:"
    QPushButton *bt_novo = nullptr;     // "Novo (F2)"
    QPushButton *bt_gravar = nullptr;   // "Gravar (F3)"
    QPushButton *bt_excluir = nullptr;  // "Excluir (F5)"
    QPushButton *bt_fechar = nullptr;   // "Fechar"

    // The code of the district loaded from the list; empty while the form holds a new one.
    const QString &Bairro_Editando() const { return editando_; }

    void Novo();
    void Escolher_Nome(const QString &nome);
    void Gravar();
    void Excluir();

    // Who keeps an order's district hears each district saved; the delivery's registration sets it.
    static inline std::function<void(const QString &bairro)> Bairro_Gravado;

protected:
    void showEvent(QShowEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    QString editando_;
    bool carregando_ = false;
};
