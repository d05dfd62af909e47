#pragma once
// The Food edition's product register: creates, loads, changes and deletes products and their
// pictures. A new window at every opening; showing it starts the picture upload, closing it
// stops the upload after one last pass.

#include "catalogue/produtos.h"
#include "catalogue/unit_cadastro.h"
#include "catalogue/unit_procurar_produtos.h"
#include "shell/comum/envio_imagens_produtos.h"
#include "shell/comum/unit_dialogos.h"

#include <QImage>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTableWidget;
class QWidget;

class Tform_produtos : public TFormCadastro, public TDestinoBuscaProduto, public TDestinoProcura {
    Q_OBJECT
public:
    explicit Tform_produtos(QWidget *pai = nullptr);
    ~Tform_produtos() override;

    // The register open right now, or null (the product search writes its answer into it).
    static Tform_produtos *Aberto();

    enum Aba { Principal, Fiscal, FichaTecnica, Opcionais, Combo };

    QLabel *lb_alteracao;
    QTabWidget *abas;
    // "Principal"
    QLineEdit *edit_codigo, *edit_codigo2, *edit_nome, *edit_descricao;
    QComboBox *combo_grupo, *combo_tipo, *combo_pesavel;
    QRadioButton *op_un, *op_kg, *op_outra;
    QLineEdit *edit_unidade;
    QLineEdit *edit_custo, *edit_lucro, *edit_venda, *edit_preco2, *edit_preco_app;
    QLineEdit *edit_estoque, *edit_estoque_minimo, *edit_estoque_maximo, *edit_validade2;
    QRadioButton *op_pausar_sim, *op_pausar_nao;
    QCheckBox *check_isento_taxa, *check_comanda, *check_disponivel, *check_preparo;
    QLabel *Image1, *lb_msg_imagem;
    QPushButton *bt_selecionar, *bt_limpar;
    QWidget *painel_sugerir;
    QPushButton *bt_sugerir;  // its stored code is Codigo_Sugerido
    QString Codigo_Sugerido;
    // Carried without being shown.
    QComboBox *combo_promocao;
    QLineEdit *edit_validade, *edit_preco_promocao, *edit_ultima_venda;
    // "NFC-e / NF-e"
    QLineEdit *edit_cst, *edit_cfop, *edit_cest, *edit_aliq_icms, *edit_ncm, *edit_codigo_fornecedores;
    QLineEdit *edit_icms_desonerado, *edit_mva, *edit_peso;
    // "Combo"
    QLineEdit *edit_combo_codigo[5], *edit_combo_descricao[5], *edit_combo_quant[5], *edit_combo_unitario[5];
    QLabel *lb_combo_total;
    // "Ficha Técnica"
    QLineEdit *edit_FT_codigo, *edit_FT_descricao, *edit_FT_quant, *edit_FT_total;
    QTableWidget *grid_FT;
    QLabel *lb_FT_total;
    std::vector<TLinhaFicha> Ficha;
    // "Opcionais": the code field's text is also kept in codigo1_complemento.
    QLineEdit *edit_opcional_codigo, *edit_opcional_descricao;
    QTableWidget *grid_opcionais;
    std::vector<TLinhaOpcional> Lista_Opcionais;

    QPushButton *bt_novo, *bt_gravar, *bt_procurar, *bt_excluir, *bt_fechar, *bt_exportar_balanca;

    // Hint given to the product search: "PRODUTO" or "SUGERIR".
    QString Hint_Busca;

    void bt_novoClick();
    void bt_gravarClick();
    void bt_procurarClick();
    void bt_excluirClick();
    void bt_sugerirClick();
    // Leaving the code field (also the product search's answer).
    void edit_codigoExit();
    void edit_codigo2Exit();
    void Mudar_Categoria();
    // Leaving a price field: cost, second price, app price, promotion price (`campo`), the price
    // or the markup.
    void Sair_Preco(QLineEdit *campo);
    void edit_vendaExit();
    void edit_lucroExit();
    void Calcular_Lucro_Campos();
    void Calcular_Combo();
    void Sair_Codigo_Combo(int linha);
    // Enter in combo line n's name (0..4): the product search unless a product has that name.
    void Enter_Nome_Combo(int linha);
    // The technical sheet: leaving the code or the quantity, Enter in the description and in the
    // quantity, the sheet total.
    void edit_FT_codigoExit();
    void Enter_FT_Descricao();
    void Enter_FT_Quant();
    void Calcular_Total_FT();
    // The extras tab: leaving the code, Enter in the description.
    void edit_opcional_codigoExit();
    void Enter_Opcional_Descricao();
    // The Delete key in a grid: its current line goes.
    void Excluir_Linha(QTableWidget *grid);
    void Mostrar_Listas();

    QString Modo_Busca_Produto() const override { return Hint_Busca; }
    void Responder_Busca_Produto(const QString &modo, const TProdutoEscolhido &produto) override;
    QString Modo_Procura(const QString &tela) const override;
    void Responder_Procura(const QString &tela, const QString &modo, const QString &codigo, const QString &descricao) override;
    void Aplicar_Tipo();
    // "Selecionar" after its dialog; false, with the operator told, when the file is no picture.
    bool Selecionar_Imagem(const QString &arquivo);
    void bt_limparClick();
    void Mostrar_Aba(Aba aba);

    qint64 Cd_Produto_Atual = 0;
    QString Codigo_Atual;
    QString Codigo_Anterior;
    QString Estoque_Anterior = QStringLiteral("0");
    QString Total_Combo_Texto = QStringLiteral("0,00");
    bool Sem_Imagem() const { return semImagem_; }
    const QImage &Imagem() const { return imagem_; }
    TEnvioImagensProdutos &Envio_Imagens() { return envio_; }

    // Esc, "Fechar" and closing the window ask before a product typed and not saved is dropped.
    void reject() override;

protected:
    void showEvent(QShowEvent *e) override;
    void done(int r) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void mostrarImagem();
    void definirImagem(const QImage &img);
    void carregar(const QString &codigo);

    QImage imagem_;
    bool semImagem_ = true;
    bool iniciado_ = false;
    bool podeGravar_ = true;
    bool podeExcluir_ = true;
    TEnvioImagensProdutos envio_;
    TDigitacaoPendente digitacao_{*this};
};
