#pragma once
// "Retorno SEFAZ": what SEFAZ answered to a send, a cancellation or a correction letter, and the
// operator's confirmation of the outcome, left in Emissao().Resposta_Sefaz ("SIM" or "NAO").
// A caller applies a cancellation only after "SIM".
//
// "Confirmado" can be pressed only for an event SEFAZ registered (status 135, or 155 for a late
// cancellation): the answer's text is no guide, since a rejection may be spelled with accents and
// an event registered but not linked (136) cancels nothing. Any other answer allows only
// "NÃO Confirmado". With Hint "ENVIO" the display is informative and both buttons stay as the
// caller left them.

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

class Tform_ret_sefaz : public QDialog {
    Q_OBJECT
public:
    explicit Tform_ret_sefaz(QWidget *parent = nullptr);

    QTabWidget *PageControl1 = nullptr;
    QPlainTextEdit *WBResposta = nullptr;  // "XML Resposta": the answer indented, read-only
    QPlainTextEdit *MemoResp = nullptr;    // "Respostas"
    QPlainTextEdit *memoRespWS = nullptr;  // "Retorno Completo WS" (tab disabled)
    QLabel *Label1 = nullptr, *Label2 = nullptr, *Label3 = nullptr, *Label4 = nullptr;
    QPushButton *Button1 = nullptr;  // "Confirmado"
    QPushButton *Button2 = nullptr;  // "NÃO Confirmado"

    // "ENVIO": informative, the buttons are left as they are.
    QString Hint;
    // The status of the event answered (retEvento's cStat); 0 when there is none.
    int Status_Evento = 0;

    // Fills the three tabs and Label1 (the status) / Label2 (the protocol).
    void Mostrar_Resposta(const QString &resposta, const QString &envelope, int cStat, const QString &protocolo = {});

    void Button1Click();
    void Button2Click();
    // Esc and the window's own close press the first enabled button, as Esc does.
    void reject() override;

protected:
    void showEvent(QShowEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;
};
