#pragma once
// The drawer menu: supply, withdrawal, expenses and cash float, each over the opaque overlay.

#include <QDialog>

#include <functional>

class QLabel;

class Tform_menu_fundo_caixa : public QDialog {
    Q_OBJECT
public:
    explicit Tform_menu_fundo_caixa(QWidget *parent = nullptr);

    QLabel *lb_status;
    // The entries by caption: "Suprimento", "Sangria", "Despesas", "Fundo de Caixa".
    void Abrir_Entrada(const QString &entrada);

protected:
    void showEvent(QShowEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
};

// Opens the amount entry with a caption, or the expenses screen, over `pai`. Tests replace it to
// see which screen an entry asks for.
using TAbrirTelaGaveta = std::function<void(const QString &legendaOuDespesas, QWidget *pai)>;
void Definir_Abertura_Tela_Gaveta(TAbrirTelaGaveta abrir);
