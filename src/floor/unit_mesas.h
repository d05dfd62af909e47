#pragma once
// The tables map (Tform_mesas): 270 table tiles coloured by each table's state, the entry row of
// a launch, the item grid and totals of the table in the number box, and the side column F1–F11.
// One instance for the whole run, created at first use; closing it only hides it, so its timers
// go on recolouring the tiles (every 14.4 s, the first time 3.6 s after creation) and counting the
// production-monitor ticks while it is hidden.

#include "catalogue/unit_procurar_produtos.h"
#include "floor/releitura.h"
#include "sales/mapa_mesas.h"
#include "shell/comum/unit_dialogos.h"

#include <QDialog>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class TConsulta;
class TTemporizador;
struct TProdutoMesa;

// Tile colours: free (red 149), open (green 128), bill asked (blue 255), electronic order (black).
QColor Cor_Estado_Mesa(TEstadoMesa estado);

class Tform_mesas : public QDialog, public TDestinoBuscaProduto {
    Q_OBJECT
public:
    explicit Tform_mesas(QWidget *pai = nullptr);
    ~Tform_mesas() override;

    // Controls other screens write or read.
    QFrame *p_centro = nullptr;
    QFrame *p_100 = nullptr;
    QComboBox *Combo_Mesa = nullptr;
    QLineEdit *edit_Codigo = nullptr;
    QLineEdit *edit_Qtd = nullptr;
    QLineEdit *edit_Unitario = nullptr;
    QLineEdit *edit_obs = nullptr;
    QComboBox *combo_Garcon = nullptr;
    QLineEdit *edit_senha = nullptr;
    QLabel *lb_descricao = nullptr;
    QLabel *lb_sub = nullptr;
    QLabel *lb_taxa = nullptr;
    QLabel *lb_total = nullptr;
    QTableWidget *DBGrid1 = nullptr;
    QFrame *Panel7 = nullptr;
    QPushButton *img_fechar = nullptr;
    QPushButton *p_touch = nullptr;  // hidden "Lançamento / Touch-Screen" panel
    std::vector<QLabel *> tiles;     // M001..M270, creation order

    TTemporizador *Timer1 = nullptr;
    TTemporizador *Timer2 = nullptr;
    TTemporizador *Timer3 = nullptr;
    TTemporizador *Timer4 = nullptr;

    // Paints the tile of `Mesa` ("000") by the action: "1 - ABRIR" green, "2 - FECHAR" red 149,
    // "3 - PISCAR" blue; only while the number box holds a table 1..270.
    void Abrir_Mesa(const QString &Mesa, const QString &Status);
    // Recolours all tiles from the database.
    void Mesas_Abertas();
    // Leaving the number box: "000" form, tiles shown for a table 1..270, totals and grid.
    void Combo_MesaExit();
    // Totals, Cd_Pedido_Mesa and the item grid of the table in the number box.
    void Calcular_Total();
    void FormShow();

    // The side column's keys ("F1".."F11", "CTRL+P", "CTRL+F9", "CTRL+ENTER") go through one
    // table of actions; a key whose action is not wired yet says "Em desenvolvimento".
    void Definir_Acao(const QString &tecla, std::function<void()> acao);
    QPushButton *Botao(const QString &tecla) const;
    // What Ctrl+B runs (the scale read); nothing until it is given.
    std::function<void()> Ler_Balanca;

    QLabel *Tile(const QString &legenda) const;

    // The input boxes the map asks (caption "ATENÇÃO"): the prompt's answer, or nothing when
    // cancelled. A test may answer them.
    std::function<std::optional<QString>(const QString &prompt)> Pedir_Texto;
    // Table text of the table being closed.
    QString Mesa_Fechamento;

    // Enter in the code box: the cover charge typed as COUVERT, or the product lookup.
    void edit_CodigoKeyDown();
    // Enter in the waiter box: the launch.
    void combo_GarconKeyDown();
    // F4, F1, F2, F7, the closing keys, and Delete on the grid. The print right after a launch
    // (`aposLancamento`) prints only what it finds new: the batch job may have printed it first.
    void Label14Click(bool aposLancamento = false);
    void Label16Click();
    void lb_desbloquearClick();
    void lb_consumoClick();
    void lb_fechar_contaClick();
    // F8 transfer (then the tiles recoloured), F10 partial payments, F11 order-pad payments
    // (both after permission "3.2.").
    void bt_transferenciaClick();
    void Panel8Click();
    void Label32Click();
    void Fechar_Pedido(int emitirDocumento);
    // F3 the closed tables of the day; F6 and Ctrl+P the customer-name dialog.
    void Mesas_Fechadas();
    void Buscar_Cliente();
    void DBGrid1KeyDown();

    // The product search answers into the entry row.
    QString Modo_Busca_Produto() const override;
    void Responder_Busca_Produto(const QString &modo, const TProdutoEscolhido &produto) override;

protected:
    void showEvent(QShowEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;
    // Back in front: the table on screen is read again (one query) and its grid, totals and tile
    // drawn again when another workstation changed or closed it meanwhile.
    void changeEvent(QEvent *e) override;

private:
    void montar();
    void montarLateral();
    bool FormKeyDown(QKeyEvent *e);
    void acionar(const QString &tecla);
    void centralizar();
    void carregarGarcons();
    // The grid's columns as wide as their titles and the waiters of the table need; each row as
    // tall as its wrapped text, never below the table's row height.
    void ajustarColunas();
    void ajustarAlturas();
    void filtrarTecla(QObject *o, QKeyEvent *e, bool *consumida);
    // Esc and the close picture: a product looked up or typed in the entry row and not launched
    // is dropped (the row emptied) only after the question ("Não", its default, keeps it).
    void sair();
    void limparEntrada();
    // The quantity box's refusal of what no sale has (a bar code read into it); true when refused.
    bool Recusar_Quantidade_Mesa();
    void clicarMesa(const QString &legenda);
    void ligarAcoes();
    // The table check of the whole-table commands: the order key, or 0 after the message. An
    // order shown on the grid that is no longer the table's open one (closed on another
    // workstation) is drawn again and told, so no command runs on what the screen no longer shows.
    qint64 checarMesa();
    void relerMesaExibida();
    // The grid shows the table as it is now; its tile follows.
    void redesenharMesa(const TResumoMesa &agora);
    // A dialog of the map over the dimming overlay.
    int exibir(QDialog &d, int opacidade);
    // False when the product was refused for its price (told, entry cleared, focus in the code).
    bool aplicarProduto(const TProdutoMesa &p);
    bool recusarSemPreco(const QString &nome, const QString &preco);
    bool buscaRecusada_ = false;  // the product search's answer was refused for its price
    void avisar(const QString &mensagem, bool aviso = false);

    std::unique_ptr<TConsulta> Qy_Mesas;  // the recolouring's own work query
    std::map<QString, std::function<void()>> acoes_;
    std::map<QString, QPushButton *> botoes_;
    bool criado_ = false;
    TDigitacaoPendente digitacao_{*this};
    int alturaLinha_ = 0;
    // The number box was just entered: the release of the click that entered it selects its text.
    bool selecionarAoSoltar_ = false;
    // What Calcular_Total drew: the table ("000", empty when the box held no number) and its figures.
    QString mesaExibida_;
    TResumoMesa exibida_;
};

// The one instance of the run: created on first call (FormCreate colours the tiles and sets up
// the progress window), then the same one.
Tform_mesas *Form_Mesas(QWidget *pai = nullptr);
// The instance when it exists, else null.
Tform_mesas *Form_Mesas_Existente();
// Frees the instance and the progress window (the tests' reset; the program ends with them).
void Liberar_Form_Mesas();
