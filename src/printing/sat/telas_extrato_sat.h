#pragma once
// The two windows of a SAT receipt print: the progress window shown while the receipt is drawn
// and sent, and the printer choice asked before printing.

#include <QDialog>
#include <QString>

#include <memory>

class QLabel;
class QComboBox;
class QSpinBox;
class TZARuSATExtratoFortes;

// Shows which CF-e is being printed (kind, number, key, SAT serial, date and total, as the
// device answered them) and the step in progress. It never takes the keyboard from the screen
// under it and closes when it is destroyed.
class Tela_Status_Extrato : public QDialog {
    Q_OBJECT
public:
    explicit Tela_Status_Extrato(const TZARuSATExtratoFortes &extrato, QWidget *pai = nullptr);
    // Null when the program runs without windows (a service or a test without widgets).
    static std::unique_ptr<Tela_Status_Extrato> Abrir(const TZARuSATExtratoFortes &extrato);
    void Etapa(const QString &texto);
    QString Texto() const;

private:
    QLabel *titulo_, *dados_, *etapa_;
};

// Printer and number of copies; Enter confirms, Esc gives up the print.
class Tela_Setup_Extrato : public QDialog {
    Q_OBJECT
public:
    Tela_Setup_Extrato(const QString &impressora, int copias, QWidget *pai = nullptr);
    QString Impressora() const;
    int Copias() const;
    QComboBox *comboImpressora() const { return impressora_; }
    QSpinBox *spinCopias() const { return copias_; }

protected:
    void keyPressEvent(QKeyEvent *e) override;

private:
    QComboBox *impressora_;
    QSpinBox *copias_;
};

// Asks the operator; false when the print is given up. Without windows nothing is asked.
bool Escolher_Impressora_Extrato(QString &impressora, int &copias);
