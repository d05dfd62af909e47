#pragma once
// The category registers: Tform_grupos (Food edition) and Tform_grupos_store (Store edition,
// which keeps the sector, picture and flags on a panel it never shows and carries a rename or a
// delete only to the products).

#include "catalogue/unit_cadastro.h"

#include <QByteArray>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QLineEdit;
class QWidget;

class Tform_grupos : public TFormCadastro {
    Q_OBJECT
public:
    explicit Tform_grupos(QWidget *pai = nullptr) : Tform_grupos(false, pai) {}

    QComboBox *combo_grupo;
    QComboBox *combo_pag;
    QLabel *lb_produtos;
    QRadioButton *op_destino[8];  // in the order of kDestinosImpressao
    QLineEdit *edit_cst;
    QLineEdit *edit_cfop;
    QLabel *Image2;
    QPushButton *bt_selecionar;
    QPushButton *bt_limpar;
    QCheckBox *check_pizza;
    QCheckBox *check_preparo;
    QRadioButton *op_pausar_sim;
    QRadioButton *op_pausar_nao;
    QCheckBox *op_venda_whats;
    QCheckBox *check_disponivel_app;
    QPushButton *bt_novo;
    QPushButton *bt_gravar;
    QPushButton *bt_excluir;
    QPushButton *bt_fechar;
    QWidget *painel_oculto;  // Store: the controls it does not offer

    void bt_novoClick();
    void bt_gravarClick();
    void bt_excluirClick();
    // Loads the category named in the list's text.
    void combo_grupoClick();
    // Puts a picture file into the window ("Selecionar" after its dialog); false, with the
    // operator told, when the file is not a picture.
    bool Selecionar_Imagem(const QString &arquivo);
    void bt_limparClick();

    qint64 Chave() const { return chave_; }
    bool Sem_Imagem() const { return semImagem_; }
    const QByteArray &Imagem() const { return imagem_; }
    QString Destino() const;

protected:
    Tform_grupos(bool store, QWidget *pai);

private:
    void mostrarImagem();
    void destinoEscolhido(int indice);

    bool store_;
    qint64 chave_ = 0;
    QString nomeCarregado_;
    QByteArray imagem_;
    bool semImagem_ = true;
    QButtonGroup *grupoDestino_;
};

class Tform_grupos_store : public Tform_grupos {
    Q_OBJECT
public:
    explicit Tform_grupos_store(QWidget *pai = nullptr) : Tform_grupos(true, pai) {}
};
