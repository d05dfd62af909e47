#pragma once
// The frame the two review windows of a waiting online order share (the iFood order and the app
// order): a borderless window 864 by 768 with the route map's area at the top and its picture
// button over the area's top right corner, the item grid (code, product text, quantity, total;
// rows 80 pixels high, texts wrapped), and the row of four buttons at the bottom. Esc closes it.
//
// The map opens in the system browser (the area shows the link); only a web address is opened.

#include <QDialog>

class QLabel;
class QPushButton;
class QTableWidget;

class TJanelaRevisao : public QDialog {
    Q_OBJECT
public:
    QLabel *WebBrowser1 = nullptr;   // the route map's area
    QPushButton *Image4 = nullptr;   // loads the map
    QTableWidget *DBGrid1 = nullptr;
    QPushButton *bt_imprimir = nullptr;
    QPushButton *bt_confirmar = nullptr;
    QPushButton *bt_cancelar = nullptr;
    QPushButton *Button3 = nullptr;  // "Voltar"

    // The link the map button opened last (empty: none).
    QString Link_Aberto() const { return link_; }

protected:
    // `fundo` the window's colour, `alturaMapa`/`alturaGrade` the two areas' heights, `imprimir`
    // the first button's caption.
    TJanelaRevisao(QWidget *pai, const QString &fundo, int alturaMapa, int alturaGrade, const QString &imprimir);

    // One grid row: code, product text (line breaks of "\r\n" or "\r" shown as lines), quantity,
    // total as "##,##0.00".
    void Adicionar_Linha(const QString &codigo, const QString &produto, const QString &quantidade, const QString &total);
    // Shows the link in the map's area and opens it in the system browser.
    void Abrir_Mapa(const QString &link);
    // What the map's area shows of the order above the map's line (its customer, address,
    // payment, note); empty: the map's line alone.
    void Definir_Resumo(const QString &resumo);
    // Centred over the main window (top_centro/left_centro), normal state.
    void Centralizar();

    void keyPressEvent(QKeyEvent *e) override;

private:
    void mostrarArea();
    QString link_;
    QString resumo_;
};
