#pragma once
// Tform_buscar_produto_touch: the full-screen touch picker of the delivery screen. Eight category
// buttons with their arrows on top, nine product buttons with theirs below; touching a product
// opens the single-product dialog, which adds it to the order. The picker stays open for the next.

#include "sales/produto_touch.h"

#include <QDialog>

#include <array>

class QLabel;
class QPushButton;
class TBotaoTouch;

class Tform_buscar_produto_touch : public QDialog {
    Q_OBJECT
public:
    explicit Tform_buscar_produto_touch(QWidget *pai = nullptr);
    ~Tform_buscar_produto_touch() override;

    std::array<QPushButton *, kBotoesGrupo> bt_grupo{};
    QPushButton *bt_retornar_grupo = nullptr;
    QPushButton *bt_avancar_grupo = nullptr;
    QLabel *p_categoria = nullptr;
    std::array<TBotaoTouch *, kBotoesProduto> BotaoTouch{};
    QPushButton *bt_voltar_produto = nullptr;
    QPushButton *bt_avancar_produto = nullptr;
    QPushButton *img_fechar = nullptr;
    QLabel *DBImage1 = nullptr;  // hidden: the picture of the product row being put on a button

    TNavegadorTouch &Navegador() { return nav_; }
    void Clicar_Grupo(int indice);
    void Avancar_Grupo();
    void Retornar_Grupo();
    void Avancar_Produto();
    void Voltar_Produto();
    // A product button: nothing for an empty one, else the single-product dialog.
    void Clicar_Produto(int indice);

protected:
    void showEvent(QShowEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    void mostrarGrupos();
    void mostrarProdutos();
    TNavegadorTouch nav_;
};
