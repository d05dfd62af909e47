#pragma once
// The card operator chooser of a CARTÃO tender: Enter answers OK with Fechamento().Bandeira_Cartao
// set; Esc closes without OK and leaves it as it was. With no operator registered it says where
// cards are registered as soon as it opens, opens the card register and lists what was registered
// there; still none: it closes without OK.

#include <QDialog>

class QComboBox;

// Said when no operator is registered; the register opens right after it, and this says where it
// is found later.
inline const QString kMsgCadastreCartao =
    QStringLiteral("Cadastre o cartão em Cadastros (1) → \"Cartões Crédito / Débito\". O cadastro abre agora.");

class Tform_selecionar_cartao : public QDialog {
    Q_OBJECT
public:
    explicit Tform_selecionar_cartao(QWidget *pai = nullptr);
    QComboBox *combo_administradora = nullptr;
    void Carregar();
    void Confirmar();

protected:
    void showEvent(QShowEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    // kMsgCadastreCartao, the register, the list read again.
    void cadastrarCartao();
    bool cadastrando_ = false;
};
