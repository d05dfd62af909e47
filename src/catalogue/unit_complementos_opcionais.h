#pragma once
// Tform_complementos_opcionais: the register of the priced extras ("Cadastro de complemento
// opcional"). Choosing a description loads that extra; "Procurar" opens the extras search.

#include "catalogue/unit_cadastro.h"
#include "catalogue/unit_procura.h"

#include <QByteArray>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class Tform_complementos_opcionais : public TFormCadastro, public TDestinoProcura {
    Q_OBJECT
public:
    explicit Tform_complementos_opcionais(QWidget *pai = nullptr);

    QComboBox *combo_descricao;
    QLineEdit *edit_codigo;
    QLineEdit *edit_preco;
    QLabel *Image1;
    QPushButton *bt_selecionar, *bt_limpar;
    QPushButton *bt_novo, *bt_gravar, *bt_excluir, *bt_fechar, *bt_procurar;

    qint64 Cd_Complemento_Atual = 0;

    void bt_novoClick();
    void bt_gravarClick();
    void bt_excluirClick();
    void bt_procurarClick();
    // Loads the extra named in the description's text.
    void Carregar();
    // "Selecionar" after its dialog; false, with the operator told, when the file is no picture.
    bool Selecionar_Imagem(const QString &arquivo);
    void bt_limparClick();
    bool Sem_Imagem() const { return semImagem_; }

    QString Modo_Procura(const QString &) const override;
    void Responder_Procura(const QString &tela, const QString &modo, const QString &codigo, const QString &descricao) override;

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void mostrarImagem();
    QByteArray imagem_;
    bool semImagem_ = true;
    bool carregando_ = false;
};
