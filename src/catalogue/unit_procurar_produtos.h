#pragma once
// Tform_procurar_produtos: the one product search of the system. The opener says who it is by its
// mode word; a choice writes the product into the opener's controls through the opener's own
// answer (TDestinoBuscaProduto), which runs its lookup and moves its focus, and the window closes.
// The window returns nothing and remembers its search for the next opening (Busca_Produto()).

#include "catalogue/unit_procura.h"

#include <QImage>

inline const QString kModoPromocaoPizza = QStringLiteral("PROMOCAO_PIZZA");
inline const QString kModoEntradaEstoque = QStringLiteral("ENTRADA_ESTOQUE");
inline const QString kModoMaisVendidos = QStringLiteral("MAIS_VENDIDOS");
inline const QString kModoPdv = QStringLiteral("PDV");
inline const QString kModoComanda = QStringLiteral("COMANDA");
inline const QString kModoNfe = QStringLiteral("NFE");
inline const QString kModoPedido = QStringLiteral("PEDIDO");
inline const QString kModoDav = QStringLiteral("DAV");
inline const QString kModoNfCompra = QStringLiteral("NF_COMPRA");
inline const QString kModoSugerirTamanho = QStringLiteral("SUGERIR_TAMANHO");
inline const QString kModoSugerir = QStringLiteral("SUGERIR");
inline const QString kModoProduto = QStringLiteral("PRODUTO");
inline const QString kModoProdutoVarejo = QStringLiteral("PRODUTO_VAREJO");
inline const QString kModoMesa = QStringLiteral("MESA");
inline const QString kModoDelivery = QStringLiteral("DELIVERY");
inline const QString kModoBuscar1 = QStringLiteral("BUSCAR1");
// "CODIGO1".."CODIGO5" and "CODIGO1_STORE".."CODIGO5_STORE": the combo line n (1..5).
QString Modo_Codigo_Combo(int n, bool store = false);
// Every mode word, in the order a choice compares them.
const QStringList &Modos_Busca_Produto();

// What a choice hands the opener.
struct TProdutoEscolhido {
    QString codigo;  // trimmed
    QString nome;    // trimmed
    // "MESA" and "DELIVERY": the unit price chosen ("##,##0.00"), the quantity "1" and, for
    // "DELIVERY", quantity x price.
    QString preco, quantidade, total;
    // "PROMOCAO_PIZZA": the product's picture (null when none of the decoders reads it).
    QImage imagem;
};

// An opener of the product search.
class TDestinoBuscaProduto {
public:
    virtual ~TDestinoBuscaProduto() = default;
    // The mode word the opener opens the search with.
    virtual QString Modo_Busca_Produto() const = 0;
    // Writes the product into the opener's controls, runs its lookup and moves its focus (errors
    // of the focus steps are the opener's to ignore).
    virtual void Responder_Busca_Produto(const QString &modo, const TProdutoEscolhido &produto) = 0;
};

class Tform_procurar_produtos : public TFormProcura {
    Q_OBJECT
public:
    // The opener is `destino`, else the window that opens the search (or one of its parents). Its
    // mode word is taken here, once, so that an opener cannot leave it out: a search without a
    // known mode ignores every choice.
    explicit Tform_procurar_produtos(QWidget *pai = nullptr, TDestinoBuscaProduto *destino = nullptr);

    TDestinoBuscaProduto *Destino;

    void Buscar_ENTER() override;
    void DBGrid1DblClick() override;
    // The colour of a row's cells (orange for a promotion still running at the server's time).
    QColor Cor_Linha(int linha, bool selecionada) const;

protected:
    void Edit1Change() override;
    void showEvent(QShowEvent *e) override;
    // The columns' widths for the grid's font.
    void ajustarColunas();
    void done(int r) override;

private:
    // "MESA" and "DELIVERY": the price (with the chooser) and quantity; false when the product is
    // gone (nothing is written and the window stays open).
    bool escolherPreco(TProdutoEscolhido &p, bool delivery);
    bool mostrado_ = false;
};
