#pragma once
// What the order-pad screen (Tform_comanda_restaurante) and the counter-sale screen
// (Tform_pdv_comanda) do below their windows: the product lookup with weighable labels, the pad's
// launch and its after-closing steps, the counter's per-workstation buffer with its launch, quote
// loading and after-closing steps, and the receipt-like lines both screens draw.
//
// Typed codes, pad numbers and monitor texts reach SQL only as bound values. Every save of more
// than one row runs in one unit of work; kitchen tickets are printed after it lands.
//
// Keys: a pad's order key comes from the key generator's CD_PEDIDO counter, like a table's and a
// counter sale's, so a pad key never repeats after a day close and never meets a table key in the
// shared combo rows. Two workstations adding to one pad take its next item number one after the
// other: the launch touches the pad's header row first, so the later unit meets the earlier one's
// change and runs again on a snapshot that holds its item. Two workstations opening the same pad
// number meet on the counters row the same way, and the later one finds the pad the first opened.

#include "base/currency.h"
#include "sales/preco_venda.h"
#include "sales/salao.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

// ---- Program-wide state of the two screens

struct TVarVendaComanda {
    // Item number of the counter buffer's last row (the pizza builder advances it too).
    int Item_PDV = 0;
    // Rows summed by the counter's last total (the closing screen reads it).
    int Qtd_Itens_Venda = 0;
    // Salesperson of the sale being typed: "LOJA" at each reset, a loaded quote's, or the picker's.
    QString Vendedor_Venda = QStringLiteral("LOJA");
    // The pad number of the last launch, and of the pad being closed.
    QString Numero_Comanda;
    QString Numero_Comanda_Fechamento;
    // The phrase under the trade name (INI FRASE_EMPRESA, read again at each reset).
    QString Empresa_Frase;
};
TVarVendaComanda &Venda_Comanda();
void Reiniciar_Venda_Comanda();

// ---- Weighable labels and the product lookup

// A weighable label as the settings PESAVEL_INICIAL and PESAVEL_TAMANHO read it. No code is a
// label while either setting is not a number above 0; then every code is looked up as a code.
struct TEtiquetaPesavel {
    bool etiqueta = false;  // the code is taken as a label (begins with "2", settings given)
    bool valida = false;    // its product and price parts are numbers
    QString codigo;         // the product part, six digits
    Currency preco;         // characters 8 to 10 reais, 11 and 12 centavos
};
TEtiquetaPesavel Ler_Etiqueta_Pesavel(const QString &codigo, const QString &inicial, const QString &tamanho);
TEtiquetaPesavel Ler_Etiqueta_Pesavel(const QString &codigo);  // settings of the settings file

inline const QString kEtiquetaInvalida = QStringLiteral("Etiqueta de balança inválida: o código do produto ou o preço não é um número.");

enum class TTelaVenda { Comanda, Balcao };

struct TProdutoVenda {
    QString codigo;  // trimmed
    QString nome;    // trimmed
    Currency venda;
    Currency preco2;
    Currency estoque;
    bool doisPrecos() const { return preco2 > Currency{} && preco2 != venda; }
};

// What the lookup leaves for the screen's fields.
struct TBuscaVenda {
    enum Resultado {
        Nada,                  // empty code: nothing happens
        Encontrado,            // fill the fields (then the price chooser when doisPrecos)
        Pesquisar,             // nothing found: open the product search
        EtiquetaNaoEncontrada, // order pad: the label's product is unknown; select the code
        EtiquetaInvalida,      // the label's parts do not convert: kEtiquetaInvalida
    };
    Resultado resultado = Nada;
    QString codigo;        // the code field afterwards
    QString quantidade;    // the quantity field afterwards
    TProdutoVenda produto;
    bool etiqueta = false;
    Currency precoEtiqueta;
};
// Part of the lookup before the price choice. `codigo` and `quantidade` are the fields as typed.
TBuscaVenda Buscar_Produto_Venda(TTelaVenda tela, const QString &codigo, const QString &quantidade);

// The product of a code (upper-cased match), or nothing.
std::optional<TProdutoVenda> Produto_Por_Codigo(const QString &codigo);

// quantity × price, "##,##0.00"; a quantity that is not a number counts as 1.
QString Total_Linha(const QString &quantidade, const QString &unitario);

// ---- The receipt-like view

// The header lines: trade name and phrase centred on 42 columns, dashes and the column titles.
QStringList Cabecalho_Venda(const QString &fantasia, const QString &frase);
// Lines A and B of one item (then the screen adds an empty line); a name wider than its columns
// continues between them.
QStringList Linhas_Item_Venda(int item, const QString &codigo, const QString &nome, const QString &quantidade,
                              Currency unitario, Currency total);
// A stored quantity as the view shows it: "1,5" -> "1,500", ",5" -> "0,500", "12,5" stays.
QString Quantidade_Exibida(Currency quantidade);
QString Quantidade_Exibida(const QString &texto);

struct TItemVenda {
    int item = 0;
    qint64 cd_desc = 0;
    QString codigo;
    QString descricao;
    QString obs;
    Currency quantidade;
    Currency unitario;
    Currency total;
    QString cd_orcamento;  // counter rows loaded from a quote
    QString vendedor;
};

// ---- Order pads

struct TComandaAberta {
    QString numero;
    QString nome_cliente;
    // The icon caption: the number alone, or number, a line break, "." and the customer's name.
    QString legenda() const;
};
std::vector<TComandaAberta> Listar_Comandas_Abertas();
// The pad number of an open-pad caption: what stands before the first ".", trimmed.
QString Numero_Da_Legenda(const QString &legenda);

// "7" -> "007"; a text that is not a number comes back unchanged.
QString Numero_Comanda_000(const QString &texto);
// The key of the one open pad with that number ("000" form), 0 when none.
qint64 Comanda_Aberta(const QString &numero);
std::vector<TItemVenda> Itens_Comanda(qint64 cd_pedido);

struct TLancamentoComanda {
    QString comanda, codigo, quantidade, unitario, obs;
    bool unitarioHabilitado = false;
    // SOLICITAR_CLIENTE_COMANDA "1": asked when the pad opens (nothing: empty name).
    std::function<std::optional<QString>()> perguntarCliente;
    // For a product with optional complements: the picker's choice.
    std::function<std::vector<TOpcionalEscolhido>(const QString &codigo)> escolherOpcionais;
    // Kitchen tickets of the item (off in the benchmark and in tests that check no printer).
    bool imprimir = true;
    // The pad the screen shows under that number (0: none). When it is no longer the number's open
    // pad (closed on another workstation), nothing is written: the operator is told first.
    qint64 comandaTela = 0;
};

// What a launch of either screen answers.
struct TResultadoVendaItem {
    bool lancado = false;
    QString mensagem;  // refusal text (caption "ATENÇÃO")
    QString foco;      // "comanda", "unitario", "codigo", "quantidade"
    QString codigo, nome, quantidade, unitario, total;
    // The line's amounts as written, for the view: never read back from their texts.
    Currency valorUnitario, valorTotal;
    int item = 0;
};

struct TResultadoComanda : TResultadoVendaItem {
    QString comanda;   // the pad number "000"
    qint64 cd_pedido = 0;
    qint64 cd_desc = 0;
    bool criada = false;  // the pad opened with this item
    bool comandaFechada = false;  // refused: the pad on screen was closed meanwhile
    // Refused because the pad takes no launch now (closed or being closed elsewhere): the screen
    // drops the typed item, so that it does not go onto the next pad.
    bool descartarItem = false;
};
TResultadoComanda Lancar_Item_Comanda(const TLancamentoComanda &l);

// After the closing screen answered OK: the pad's monitor rows and reservation rows removed, in
// one unit (its stock left with the closing's own save, Gravar_Fechamento_Comanda).
void Concluir_Fechamento_Comanda(qint64 cd_pedido, const QString &numero);

// Order pads waiting in contingency are not counted: tables and counter sales.
int Contar_Contingencia();

// ---- Counter sale

struct TBufferBalcao {
    std::vector<TItemVenda> itens;
    Currency total;
    int ultimoItem = 0;
    qint64 cd_orcamento = 0;
    QString vendedor;  // the last non-empty salesperson of the rows
};
TBufferBalcao Ler_Buffer_Balcao(const QString &ip);
void Limpar_Buffer_Balcao(const QString &ip);

struct TLancamentoBalcao {
    QString codigo, quantidade, unitario, obs;
    bool unitarioHabilitado = false;
};
using TResultadoBalcaoItem = TResultadoVendaItem;
TResultadoBalcaoItem Lancar_Item_Balcao(const TLancamentoBalcao &l);

// Replaces this workstation's buffer by the quote's items (one unit); returns the quote's
// salesperson.
QString Carregar_Orcamento_Balcao(qint64 cd_orcamento);

struct TConclusaoBalcao {
    qint64 cd_pedido = 0;     // the sale the closing wrote (Cd_Pedido_Mesa)
    qint64 cd_orcamento = 0;  // the loaded quote, 0 when none
    bool imprimir = true;
};
// After the closing screen answered OK: pending notes written under the placeholder re-linked to
// the sale, the quote marked sold, monitor rows by model, combo rows, in one unit (the stock left
// with the closing's own save, Gravar_Fechamento_Balcao); then the kitchen tickets (DESATIVAR_IMPRESSAO_CI_PDV "0") and the queue
// number (IMPRIMIR_SENHA_BALCAO "1"). Returns the sale's internal number.
qint64 Concluir_Venda_Balcao(const TConclusaoBalcao &c);

// The receivables written under the run's placeholder number (Esc, a cancelled closing).
void Excluir_Notas_Provisorias();
