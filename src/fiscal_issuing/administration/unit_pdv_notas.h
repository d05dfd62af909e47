#pragma once
// The counter sales that are not cancelled, newest first, with the number of their fiscal note:
// reprint of the receipt or of the note ("Imprimir"), cancellation of the sale with its NFC-e
// (cancellation event) or SAT CF-e (cancellation CF-e) and the reversal of its money, sold items
// and stock ("Cancelar", permission "4.1."), late issue of the fiscal note of a sale that has
// none ("Imprimir NFC-e").
//
// The production-monitor rows of a sale go only once its cancellation went through: a refused
// cancellation leaves the sale whole, kitchen included.

#include <QDialog>

#include <functional>

class QPushButton;
class QTableWidget;

class Tform_pdv_notas : public QDialog {
    Q_OBJECT
public:
    explicit Tform_pdv_notas(QWidget *parent = nullptr);

    QTableWidget *DBGrid1 = nullptr;
    QPushButton *Panel3 = nullptr;  // "Imprimir"
    QPushButton *Panel6 = nullptr;  // "Cancelar"
    QPushButton *p_NFce = nullptr;  // "Imprimir NFC-e"
    QPushButton *Panel1 = nullptr;  // "Fechar"

    // Asks the cancellation's justification; false when the operator gave up. The screen asks
    // with an input box; a test answers here.
    std::function<bool(QString *justificativa)> Pedir_Justificativa;

    void Carregar();
    // Selects the sale by cd_pedido; false when it is not listed.
    bool Selecionar(qint64 cdPedido);
    void Panel3Click();
    void Panel6Click();
    void p_NFceClick();

protected:
    void keyPressEvent(QKeyEvent *e) override;

private:
    struct TVenda {
        qint64 cd_pedido = 0;
        qint64 interno = 0;
        QString nfce;
        bool contingencia = false;
    };
    bool vendaSelecionada(TVenda *v) const;
    void imprimir(const TVenda &v);
    void cancelar(const TVenda &v);
    void cancelarSat(const TVenda &v);
    void cancelarNfce(const TVenda &v);
    void emitir(const TVenda &v);
    // Records the cancellation (fiscal: with the stored answer) and reverses money, sold items,
    // production-monitor rows and stock in one unit.
    void estornar(const TVenda &v, bool fiscal, const QByteArray &xmlCancelamento);
};
