#pragma once
// The picker of iFood's cancellation reasons (Tform_cancelamento_ifood): one option per code,
// 502 chosen when it opens; "Confirmar" or Enter closes it with the chosen code, which is kept
// as data (Codigo()) and in Codigo_Cancelamento_Ifood. It cannot be left without an answer.

#include <QDialog>
#include <QString>

#include <vector>

class QPushButton;
class QRadioButton;

struct TMotivoCancelamentoIfood {
    const char *codigo;
    const char *legenda;
    bool visivel;
};
// The reasons in display order (501 first, hidden; no 510).
const std::vector<TMotivoCancelamentoIfood> &Motivos_Cancelamento_Ifood();

class Tform_cancelamento_ifood : public QDialog {
    Q_OBJECT
public:
    explicit Tform_cancelamento_ifood(QWidget *pai = nullptr);

    std::vector<QRadioButton *> opcoes;  // in the order of Motivos_Cancelamento_Ifood()
    QPushButton *bt_confirmar = nullptr;

    QString Codigo() const { return codigo_; }
    void Confirmar();

protected:
    void showEvent(QShowEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void reject() override;

private:
    QString codigo_;
};

// Shows the picker modally over `pai` and gives the chosen code.
QString Escolher_Motivo_Cancelamento_Ifood(QWidget *pai);
