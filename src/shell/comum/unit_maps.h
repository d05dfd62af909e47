#pragma once
// The map window: shows the address in Canais().Link_Mapa (a directions or search link) in the
// system browser, with "Atualizar" to show it again and "Voltar" to close.

#include <QDialog>

class QLabel;
class QPushButton;

class Tform_maps : public QDialog {
    Q_OBJECT
public:
    explicit Tform_maps(QWidget *parent = nullptr);

    QLabel *lb_endereco = nullptr;
    QPushButton *bt_atualizar = nullptr;
    QPushButton *bt_voltar = nullptr;

    // Opens Link_Mapa in the browser; only web addresses are opened. False when it was not.
    bool Navegar();

protected:
    void showEvent(QShowEvent *evento) override;
    bool eventFilter(QObject *alvo, QEvent *evento) override;

private:
    QWidget *banda_ = nullptr;
};
