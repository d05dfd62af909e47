#pragma once
// The pizza builder without its windows: the one request the five steps share (size, flavour
// count, picks and sums, borders, quantity and note), the three price rules, the flavour and
// border lists, the item texts of each ordering screen and the hand-over that writes the finished
// pizza where its caller keeps items. Every typed search text reaches SQL as a bound value.

#include "base/currency.h"
#include "sales/salao.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// One row of the flavour list (a flavour in the chosen size).
struct TSaborLista {
    QString codigo;
    QString sabor;
    QString categoria;
    QString ingredientes;
    Currency preco;
    Currency adicional;
};

// One flavour picked (Client_Pizza): `adicional_valor` holds the flavour's price, not its surcharge.
struct TSaborEscolhido {
    QString sabor;
    QString codigo;
    Currency adicional_valor;
};

// One row of the border and extras list.
struct TBordaLista {
    qint64 cd_borda = 0;
    QString borda;
    Currency preco;
};

// One border or extra picked (Client_Adicionais).
struct TBordaEscolhida {
    QString adicional;
    Currency valor;
};

enum class TRegraPreco { PorTamanho, SaborMaior, SaborMedia, Outra };
// INI preco_pizza: "por_tamanho", "sabor_maior", "sabor_media"; any other word keeps the size's price.
TRegraPreco Regra_Preco_Pizza(const QString &palavra);
TRegraPreco Regra_Preco_Pizza();

class TDestinoPizza;

// The request the five steps and the caller share; money texts are "##,##0.00".
struct TPedidoPizza {
    QString Modulo_Pizza;  // "MESA", "PDV" or "DELIVERY"
    QString Tamanho_Escolhido;
    QString Fatias;
    QString Qtd_Sabores;
    QString Preco_Tamanho;
    QString Preco_Base_Pizza;
    int Sabores_Escolhidos = 0;
    Currency Soma_Adicional_Sabores;
    Currency Maior_Preco_Sabor;
    Currency Soma_Preco_Sabores;
    Currency Soma_Bordas;
    QString Valor_Unitario_Pizza;
    std::vector<TSaborEscolhido> Client_Pizza;
    std::vector<TBordaEscolhida> Client_Adicionais;
    // The table and counter callers' accumulated lists, emptied before each pizza (the delivery
    // order keeps its own in Entrega(), for the whole order).
    std::vector<TPizzaAcumulada> Client_Pizza_Acumulado;
    std::vector<TAdicionalAcumulado> Client_Adicionais_Acumulado;
    QString Quantidade_Pizza;
    QString Observacao_Pizza;
    TDestinoPizza *Destino = nullptr;
};
TPedidoPizza &Pedido_Pizza();
void Reiniciar_Pedido_Pizza();

// ---- Step 1, size

struct TTamanhoEscolha {
    QString tamanho;
    QString fatias;    // "<fatias> fatia(s)"
    QString sabores;   // Texto_Sabores of qtd_sabor
};
QStringList Tamanhos_Pizza();
// The labels of a size; no value when it is not registered.
std::optional<TTamanhoEscolha> Rotulos_Tamanho(const QString &tamanho);
// The flavour count of a size as stored must be a whole number from 1: the message otherwise.
QString Conferir_Qtd_Sabores(const QString &tamanho, const QString &qtdSabor);
// "Avançar (F7)" of step 1: the chosen size, its flavour count and prices into the request. The
// message to show instead when the size is unknown or its flavour count is unusable.
QString Avancar_Tamanho(const QString &tamanho);

// ---- Step 3, flavours

QStringList Categorias_Sabores();
// The active flavours of the size: of a category, whose name holds the text, or of a code (a
// number becomes six digits; `codigoUsado` receives it).
std::vector<TSaborLista> Sabores_Categoria(const QString &categoria, const QString &tamanho);
std::vector<TSaborLista> Sabores_Nome(const QString &texto, const QString &tamanho);
std::vector<TSaborLista> Sabores_Codigo(const QString &texto, const QString &tamanho, QString *codigoUsado = nullptr);
// The list row: NAME, CR, ingredients, then CR + "R$ price" and CR + "+R$ surcharge" when above 0.
QString Texto_Linha_Sabor(const TSaborLista &s);
// "Falta 1 sabor", "Faltam <r> sabores".
QString Texto_Faltam(int restantes);
// "1 sabor", "<n> sabores": every count of flavours the builder shows.
QString Texto_Sabores(int quantidade);
// The progress picture after k of n picks: "img_sabor_concluido", "img_<n>sabor_<k>" for 2 to 5
// flavours; empty when the picture does not change.
QString Imagem_Progresso(int qtd, int escolhidos);

// The flavour step's show and "Novo": sums and counter back to zero, no flavour picked.
void Iniciar_Sabores();

struct TEscolhaSabor {
    bool aceita = false;
    QString faltam;        // Label4
    bool completa = false; // every flavour picked: Label4 hidden, the question follows
    QString imagem;        // empty: unchanged
    QString linhaMemo;
    QString preco;         // lb_preco
};
// A pick; ignored once the count is reached.
TEscolhaSabor Escolher_Sabor(const TSaborLista &s, TRegraPreco regra);
// Preco_Base_Pizza + the surcharges: the pizza's value handed to the borders step.
Currency Valor_Pizza_Sabores();
int Qtd_Sabores_Numero();

// ---- Step 4, borders and extras

// Every border and extra (no filter by size or on-sale flag), or those whose name holds the text.
std::vector<TBordaLista> Bordas_Pizza(const QString &texto = {});
// Iniciar: Soma_Bordas = 0 and no border picked.
void Iniciar_Bordas();
// A pick (no limit): the memo line "+R$ <price> <name>".
QString Escolher_Borda(const TBordaLista &b);

// ---- Item texts

// "PIZZA " + size, CR, LF, the note part, " --> ", flavours joined by " | ", the extras part.
QString Texto_Pizza_Entrega(const QString &tamanho, const QString &obs, const QStringList &sabores, const QStringList &bordas);
// The counter text: "PIZZA " + size, the note part or, with a blank note, a line break, then the
// flavours joined by a blank and CR, then the extras part; trimmed.
QString Texto_Pizza_Balcao(const QString &tamanho, const QString &obs, const QStringList &sabores, const QStringList &bordas);
QString Nome_Pizza_Mesa(const QString &tamanho);
// A note of nothing but blanks and line breaks is blank.
bool Obs_Em_Branco(const QString &obs);

// ---- Hand-over

// The finished pizza as the calling screen receives it.
struct TPizzaPronta {
    QString modulo;
    QString tamanho;
    QString quantidade;  // as typed ("1" when it was no number)
    QString unitario;    // "##,##0.00"
    Currency qtd, valorUnitario, total;
    QString observacao;
    std::vector<TSaborEscolhido> sabores;
    std::vector<TBordaEscolhida> bordas;
    QString texto;       // the screen's item text
    int item = 0;        // delivery and counter item number
    QString mesa;        // table "000"
    qint64 cd_pedido = 0;
    qint64 cd_desc = 0;
    QString garcom;
};

// Each ordering screen implements this to receive the pizza it opened the builder for.
class TDestinoPizza {
public:
    virtual ~TDestinoPizza() = default;
    virtual QString Modulo_Pizza() const = 0;
    // "MESA": the table number box, and the waiter picker (no value: the operator gave up).
    virtual QString Mesa_Pizza() const { return {}; }
    virtual std::optional<QString> Escolher_Garcom() { return QString(); }
    // "PDV": the counter's next item number (it counts the pizza as its own item).
    virtual int Proximo_Item_Pizza() { return 0; }
    // The pizza, once its rows are written.
    virtual void Receber_Pizza(const TPizzaPronta &pizza) = 0;
};

struct TResultadoPizza {
    bool entregue = false;
    QString mensagem;  // a refusal (caption "ATENÇÃO", warning icon); the last step stays open
};
// "Finalizar (F7)": the request's pizza with the quantity box and the note, written for the
// caller's module and handed to it.
TResultadoPizza Entregar_Pizza(TDestinoPizza &destino, const QString &quantidade, const QString &observacao);

// Counter buffer row of a pizza (PDV_DESCRICAO_TEMP, the counter-sale role keyed by ITEM and IP),
// local only, in one unit; the counter screen calls it for its own pizza. False when refused.
bool Gravar_Pizza_Balcao(const TPizzaPronta &p, int item, const QString &ipEstacao);
// The counter list's lines of an item: number, "PIZZA", the text's first line; its other lines
// (flavours, border, note) under it; quantity x unit price = total.
QStringList Linhas_Lista_Balcao(const TPizzaPronta &p);
// The pizza's flavours and extras appended to accumulated lists, each row tagged with `item`.
void Acumular_Pizza(const TPizzaPronta &p, int item, std::vector<TPizzaAcumulada> &sabores,
                    std::vector<TAdicionalAcumulado> &bordas);
