#pragma once
// What every register window of the catalogue does alike: a borderless modal window that is made
// anew at each showing; F2 "Novo", F3 "Gravar", F4 "Procurar" and F5 "Excluir" press their
// buttons while these are enabled (a disabled button disables its key); Esc closes; Enter moves
// to the next field. The window sees these keys before its controls do. Money and quantity boxes
// take only digits and "," (a "." becomes ","), and show "##,##0.00" when left; lists that must
// hold one of their entries change only by the Up and Down keys and the mouse.

#include "shell/comum/unit_dialogos.h"

#include <QDialog>

#include <functional>
#include <memory>

class QComboBox;
class QLineEdit;
class QPushButton;

class TFormCadastro : public QDialog {
    Q_OBJECT
public:
    explicit TFormCadastro(QWidget *pai = nullptr);
    ~TFormCadastro() override;

    // The buttons the function keys press (any may be null).
    void Definir_Botoes(QPushButton *novo, QPushButton *gravar, QPushButton *procurar, QPushButton *excluir);

    // A money or quantity box: key filter, and on leaving "##,##0.00" or `padrao` (an empty
    // `padrao` leaves the text as typed). `aoSair` runs after the formatting.
    void Campo_Valor(QLineEdit *e, const QString &padrao = QStringLiteral("0,00"), std::function<void()> aoSair = {});
    // A box that only takes digits, "," and "." (a "." becomes ","), without formatting on leaving.
    void Campo_Numerico(QLineEdit *e, std::function<void()> aoSair = {});
    // Runs `aoSair` when the control loses the focus.
    void Ao_Sair(QWidget *w, std::function<void()> aoSair);
    // A pick-only list.
    static void Lista_Fixa(QComboBox *c);

    // Shows the window over a full-screen dimming overlay (number `sombra`), as the openers do.
    int Exibir_Com_Sombra(int sombra = 3);

    // Esc and the closing button: a register that watches its typing asks before it drops what
    // was typed and not saved ("Não", the default, keeps it).
    void reject() override;

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;
    void keyPressEvent(QKeyEvent *e) override;
    void showEvent(QShowEvent *e) override;
    // Handles F2..F5, Esc and Enter; true when the key was taken.
    bool tecla(QKeyEvent *e);
    // The register's typing is watched from now on: it calls Digitacao_Gravada() wherever its
    // fields come to hold nothing unsaved (New, a record loaded, a save or a delete written).
    TDigitacaoPendente &Vigiar_Digitacao();
    void Digitacao_Gravada();

private:
    QPushButton *botoes_[4] = {nullptr, nullptr, nullptr, nullptr};
    std::unique_ptr<TDigitacaoPendente> digitacao_;
};
