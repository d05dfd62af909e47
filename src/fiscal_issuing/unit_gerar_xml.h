#pragma once
// "Gerar XML": the month's fiscal XML files for the accountant, packed and, on request, mailed.

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class Tform_gerar_xml : public QDialog {
    Q_OBJECT
public:
    explicit Tform_gerar_xml(QWidget *parent = nullptr);

    QComboBox *combo_mes = nullptr;
    QLineEdit *mask_ano = nullptr;
    QLineEdit *edit_email1 = nullptr;
    QLineEdit *edit_email2 = nullptr;
    QPushButton *bt_email = nullptr;  // "Gerar e enviar XML por email"
    QPushButton *bt_xml = nullptr;    // "Gerar XML"
    QPushButton *Button3 = nullptr;   // "Fechar"
    QPlainTextEdit *Memo1 = nullptr;  // the gap report, hidden

    // True when the export ran to its end.
    bool Exportar(bool comEmail);

protected:
    void showEvent(QShowEvent *e) override;
};
