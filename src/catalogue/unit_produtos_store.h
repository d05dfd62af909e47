#pragma once
// The Store edition's product register: the same product record as the Food register, on three
// pages ("Principal", "NF-e / NFC-e", "Combo"). The promotion, availability, preparation, pause
// and service-charge flags, the picture and the technical sheet are not offered: the window
// carries them unseen, loads them and writes them back. Combo lines show quantity x today's price
// and store the unit price. A new window at every opening. Esc, "Fechar" and closing the window ask
// before a product typed and not saved is dropped.

#include "catalogue/produtos.h"
#include "catalogue/unit_cadastro.h"
#include "catalogue/unit_procurar_produtos.h"
#include "shell/comum/unit_dialogos.h"

#include <QByteArray>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QWidget;

class Tform_produtos_store : public TFormCadastro, public TDestinoBuscaProduto {
    Q_OBJECT
public:
    explicit Tform_produtos_store(QWidget *pai = nullptr);

    enum Pagina { Principal, Fiscal, Combo };

    QLabel *lb_ultima;
    QTabWidget *PageControl1;
    // "Principal"
    QLineEdit *edit_codigo, *edit_codigo_barras, *edit_nome, *edit_descricao;
    QComboBox *combo_grupo, *combo_tipo, *combo_pesavel;
    QRadioButton *op_unidade_UN, *op_unidade_KG, *op_unidade_OUTRA;
    QLineEdit *edit_unidade;
    QLineEdit *edit_custo, *edit_lucro, *edit_venda, *edit_preco2;
    QLineEdit *edit_estoque_atual, *edit_estoque_minimo, *edit_estoque_maximo, *edit_dias_validade_pesavel;
    // "NF-e / NFC-e"
    QLineEdit *edit_CST, *edit_CFOP, *edit_CEST, *edit_aliquota, *edit_ncm, *edit_codigo_fornecedores;
    QLineEdit *edit_icms_desonerado, *edit_mva, *edit_peso;
    // "Combo": line n (0..4) is "Código<n+1>:", "Produto<n+1>:", "Quant.<n+1>", "Total.<n+1> R$ ".
    QLineEdit *edit_codigo_combo[5], *edit_produto[5], *edit_quant[5], *edit_valor[5];
    QLabel *lb_valor_total;
    // Carried without being shown.
    QWidget *painel_oculto;
    QComboBox *combo_promocao;
    QLineEdit *mask_validade, *edit_preco_promocao;
    QCheckBox *check_disponivel_app, *check_isento_taxa, *check_exportar_comanda, *check_preparo;
    QRadioButton *op_pausar_venda_sim, *op_pausar_venda_nao;
    QLabel *Image2;
    std::vector<TLinhaFicha> Ficha;

    QPushButton *bt_novo, *bt_gravar, *bt_procurar, *bt_excluir, *bt_fechar, *Button1;

    // The mode the product search is opened with: "PRODUTO_VAREJO" or "CODIGO<n>_STORE".
    QString Hint_Busca;

    void bt_novoClick();
    void bt_gravarClick();
    void bt_procurarClick();
    void bt_excluirClick();
    void Button1Click();
    void combo_grupoChange();
    void edit_codigoExit();
    void edit_codigo_barrasExit();
    // Combo line n (0..4) from its code: name, quantity and total at today's price.
    void edit_codigo_comboExit(int linha);
    // Enter in combo line n's product box.
    void Enter_Produto_Combo(int linha);
    void Calcular_Total_Combo();
    // Leaving cost, price 1, price 2 or the promotion price (`campo`; null: the save's pass).
    void edit_custoExit(QLineEdit *campo);
    void edit_lucroExit();
    void Mostrar_Pagina(Pagina p);

    QString Modo_Busca_Produto() const override { return Hint_Busca; }
    void Responder_Busca_Produto(const QString &modo, const TProdutoEscolhido &produto) override;

    qint64 Cd_Produto_Atual = 0;
    QString Codigo_Atual;
    QString Codigo_Anterior;
    QString Estoque_Anterior = QStringLiteral("0");
    bool Sem_Imagem() const { return semImagem_; }
    const QByteArray &Imagem() const { return imagem_; }
    // Today's price of combo line n's product (the unit price its total was computed from).
    Currency Unitario_Combo(int linha) const { return unitario_[linha]; }

    void reject() override;

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void definirImagem(const QByteArray &bytes);
    void semImagem();

    QByteArray imagem_;
    bool semImagem_ = true;
    bool fichaAberta_ = false;
    bool iniciado_ = false;
    bool podeGravar_ = true;
    bool podeExcluir_ = true;
    Currency unitario_[5];
    TDigitacaoPendente digitacao_{*this};
};
