#pragma once
// The twin dialogs that turn a discount (Tform_desconto) or a surcharge (Tform_acrescimo), typed
// as a percentage of the caller's base or as an amount in reais, into one amount. The caller
// puts the base ("##,##0.00") in Hint; however the dialog closes, Hint holds the answer
// ("##,##0.00", "0" when nothing usable was entered), and the caller decides whether it is
// taken off or added.

#include "base/currency.h"

#include <QDialog>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

// The answer: base × percentage ÷ 100 when the percentage is above 0, else the amount; "0"
// when neither is a number.
QString Calcular_Ajuste(const QString &base, const QString &porcento, const QString &real);

class TDialogoAjuste : public QDialog {
    Q_OBJECT
public:
    QString Hint;
    QLineEdit *edit_desconto_porcento = nullptr;
    QLineEdit *edit_desconto_real = nullptr;
    QPushButton *bt_porcento = nullptr;
    QPushButton *bt_real = nullptr;
    QPushButton *bt_limpar = nullptr;     // "Confirmar"
    QPushButton *SpeedButton13 = nullptr; // "Voltar"
    void done(int resultado) override;

protected:
    TDialogoAjuste(const QString &palavra, QWidget *pai);
    void keyPressEvent(QKeyEvent *e) override;
    bool eventFilter(QObject *alvo, QEvent *e) override;

private:
    void teclado(QLineEdit *campo, const QString &vazio);
    QLabel *painel_ = nullptr;
};

class Tform_desconto : public TDialogoAjuste {
    Q_OBJECT
public:
    explicit Tform_desconto(QWidget *pai = nullptr) : TDialogoAjuste(QStringLiteral("DESCONTO"), pai) {}
};

class Tform_acrescimo : public TDialogoAjuste {
    Q_OBJECT
public:
    explicit Tform_acrescimo(QWidget *pai = nullptr) : TDialogoAjuste(QStringLiteral("ACRÉSCIMO"), pai) {}
};

// The amount of a discount (or, with `desconto` false, a surcharge) on `base`, asked through the
// twin dialog that `exibir` shows the closing screen's way; zero when nothing usable was typed.
Currency Pedir_Ajuste(QWidget *pai, bool desconto, const QString &base, const std::function<bool(QDialog &)> &exibir);
