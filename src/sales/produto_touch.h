#pragma once
// The touch product browser without its window: category pages of eight over the shell's shared
// category list (the pool's Qy_Grupos_Touch, whose page starts are program-wide, so the browser
// opens again on the page it was left), and product pages of nine of the chosen category. The
// first page of a category shows promotion prices; later pages the regular price.

#include "base/currency.h"

#include <QByteArray>
#include <QDate>
#include <QString>

#include <array>
#include <memory>
#include <vector>

class TConsulta;

inline constexpr int kBotoesGrupo = 8;
inline constexpr int kBotoesProduto = 9;
inline constexpr int kMaxPaginasGrupo = 100;
inline constexpr int kMaxPaginasProduto = 5000;

// What one product button shows; an empty Hint is a button without a product.
struct TBotaoProdutoTouch {
    QString Hint;
    QString ADescricao;
    QString ACodigo;
    QString AValor;
    QString AValorPromocao;
    QString AInformacaoProduto;
    QByteArray imagem;  // the product's stored picture (IMAGEM), empty for none
};

// A promotion holds while its end date is not before the server's date.
bool Promocao_Valida(const QString &promocao, const QDate &validade, const QDate &dataServidor);

class TNavegadorTouch {
public:
    TNavegadorTouch();
    ~TNavegadorTouch();

    std::array<QString, kBotoesGrupo> Grupos;           // the captions of bt_grupo_01..08
    std::array<TBotaoProdutoTouch, kBotoesProduto> Botoes;
    bool Setas_Produtos = false;                          // ten products or more
    int Pagina_Produtos = 1;
    QString Categoria;

    // The opening: the current category page, and the products of its first category.
    void Abrir();
    // Category paging; false when the arrow does nothing.
    bool Proxima_Pagina_Grupos();
    bool Pagina_Anterior_Grupos();
    // The products of category c, first page.
    void Carregar_Produtos(const QString &categoria);
    bool Proxima_Pagina_Produtos();
    bool Pagina_Anterior_Produtos();
    // The date promotions are checked against (the cloud server's, else today).
    QDate Data_Servidor() const;

private:
    void preencherGrupos();
    void preencherProdutos(bool promocao);

    std::unique_ptr<TConsulta> produtos_;  // Consulta_Produtos_Touch
    std::vector<int> inicioProdutos_;      // Inicio_Pagina_Produtos, index = page - 1
};

// What the single-product dialog (Tform_1produto, opened by name) finds when a product button is
// touched: the product's code and its start request ("memo_obs.SetFocus": start in the note box
// and close after one confirmation).
struct TPedidoUmProduto {
    QString codigo;
    QString Hint;
};
TPedidoUmProduto &Pedido_Um_Produto();

// The product the single-product dialog adds to the order being entered, as the order's item
// boxes take it: code, name, observation, unit price "##,##0.00", quantity and its total.
struct TItemUmProduto {
    QString codigo, descricao, observacao, unitario, quantidade, total;
};
// What an ordering screen offers the single-product dialog (the dialog finds it among the
// windows that opened it): it puts the item on its order and recomputes its totals.
class TDestinoUmProduto {
public:
    virtual ~TDestinoUmProduto() = default;
    virtual void Receber_Um_Produto(const TItemUmProduto &item) = 0;
};
