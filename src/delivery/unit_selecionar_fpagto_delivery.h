#pragma once
// When a delivery order is paid: at the till now, to the courier on delivery, or by the customer
// at pick-up. The answer is Entrega().Modalidade_Pagamento, one of the three words; the chooser
// has no cancel key and its caller does not look at the modal result.

#include <QDialog>
#include <QString>

#include <array>

class QLabel;
class QRadioButton;

class Tform_selecionar_fpagto_delivery : public QDialog {
    Q_OBJECT
public:
    explicit Tform_selecionar_fpagto_delivery(QWidget *pai = nullptr);
    QString Hint;  // "DELIVERY" from the save; not used here

    static inline const std::array<QString, 3> kPalavras = {QStringLiteral("01 - CAIXA"), QStringLiteral("02 - MOTOBOY"),
                                                            QStringLiteral("03 - CLIENTE")};

    std::array<QWidget *, 3> panel{};      // panel_01 to panel_03
    std::array<QLabel *, 3> label{};       // label_01 to label_03
    std::array<QLabel *, 3> img{};         // img_01 to img_03
    std::array<QRadioButton *, 3> op{};    // op_01 to op_03

    // Paints every option white with black text.
    void Desabilitar();
    // The option (0 to 2) chosen by a click: its word stored, it alone highlighted.
    void Escolher(int opcao);
    // The highlighted option, -1 when none.
    int Destacada() const { return destacada_; }
    // Kept out of Esc, Alt+F4 and the window's close: there is no way out but a choice.
    void reject() override {}

protected:
    void showEvent(QShowEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    bool eventFilter(QObject *alvo, QEvent *e) override;

private:
    void destacar(int opcao);
    int destacada_ = -1;
};
