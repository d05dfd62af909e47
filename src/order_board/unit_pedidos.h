#pragma once
// The order board (Tform_pedidos): a borderless window of twelve tabs of the business day's
// delivery, take-out, iFood and app orders, one grid each, with the keys that move orders
// through their statuses, the courier dispatch buttons and the double-click that opens the
// current order's action menu. When it closes it hands its Hint (trimmed) back as the order to
// edit (Pedido_Reabrir).

#include "order_board/despacho.h"
#include "order_board/quadro_pedidos.h"
#include "order_board/timers_quadro.h"

#include <QDialog>
#include <QLabel>
#include <QPointer>
#include <QTimer>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QTabWidget;
class QTableView;
class QAction;

// A panel that acts as a button: a click runs it; the mouse over it lowers its bevel.
class TPainelBotao : public QLabel {
    Q_OBJECT
public:
    TPainelBotao(const QString &legenda, QWidget *pai);
    QString Legenda() const { return legenda_; }
    void Clicar();

Q_SIGNALS:
    void clicado();

protected:
    void mouseReleaseEvent(QMouseEvent *e) override;
    void enterEvent(QEnterEvent *e) override;
    void leaveEvent(QEvent *e) override;

private:
    QString legenda_;
};

class Tform_pedidos : public QDialog {
    Q_OBJECT
public:
    explicit Tform_pedidos(QWidget *pai = nullptr);
    ~Tform_pedidos() override;

    // Opening mode on the way in ("DELIVERY", "8"); the order to edit on the way out.
    QString Hint;

    QLabel *lb_software = nullptr;
    QLabel *Panel5 = nullptr;  // header bar
    QLabel *lb_loja = nullptr;
    std::array<TPainelBotao *, 4> paineis{};  // "Pedidos ifood", "Pedidos App", "Aguardando saída", "Pedidos prontos"
    QTabWidget *PageControl1 = nullptr;
    std::array<QTableView *, kNumAbasPedidos> grades{};
    std::array<TModeloPedidos *, kNumAbasPedidos> modelos{};

    // Tab "Em produção"
    TPainelBotao *Panel20 = nullptr;  // start for the selected orders
    TPainelBotao *Panel29 = nullptr;  // its icon
    TPainelBotao *Panel22 = nullptr;  // start for all orders
    // Tab "Prontos"
    QCheckBox *sw_atualizacao_prontos = nullptr;
    QComboBox *cb_entregadores = nullptr;
    TPainelBotao *bt_confirmar_entregador = nullptr;
    TPainelBotao *bt_atualizar_prontos = nullptr;
    TPainelBotao *bt_selecionar_todos = nullptr;
    // Tab "Aguardando saída"
    QCheckBox *sw_atualizacao_aguardando = nullptr;
    QComboBox *cb_entregadores_aguardando = nullptr;
    TPainelBotao *bt_iniciar_entrega = nullptr;
    TPainelBotao *bt_atualizar_aguardando = nullptr;
    // Tab "Saiu"
    TPainelBotao *Panel31 = nullptr;
    QAction *MudarstatusparaAguardandosada1 = nullptr;
    // Tab "Ifood"
    TPainelBotao *bt_confirmar_todos = nullptr;
    TPainelBotao *bt_cancelar_todos = nullptr;
    // Tab "Pedidos App "
    QCheckBox *sw_pausar_app = nullptr;
    QLabel *lb_app_fora_horario = nullptr;
    QLabel *lb_loja_app = nullptr;  // the pause text while the app is paused

    // The courier-app timer (10 s); stopped while a dispatch action runs.
    QTimer *Timer1 = nullptr;
    QTimer *Timer2 = nullptr;       // ready lists (99 s)
    QTimer *Timer_ifood = nullptr;  // counters and blinking (10 s)

    // Courier-app link, store label and the reload of the tabs that change by themselves; nothing
    // while the refresh pause is on.
    void Timer1Timer();
    // The two courier tabs, each while its automatic refresh is on; nothing during the pause.
    void Timer2Timer();
    // Counters, blinking panels and start page, the delivery screen's button, the iFood inbox.
    void Timer_ifoodTimer();
    void bt_confirmar_todosClick();
    void bt_cancelar_todosClick();
    void ToggleSwitch1Click();

    // What the board asks the operator (a test may answer): a permission code, the iFood
    // cancellation reason, the pause text.
    std::function<bool(const QString &codigo)> Autorizar;
    std::function<QString()> Escolher_Motivo_Ifood;
    std::function<QString(bool *ok)> Pedir_Texto_Pausa;

    // The board's shared order data source: the row the next step or menu works on.
    const TConsulta *DS_Pedidos = nullptr;

    // Tab change: header caption and colours, the refresh of tabs 2 and 3, the grid's focus.
    void PageControl1Change();
    // Every tab read again, each keeping its current row.
    void Atualizar_Quadro();
    // The periodic refresh: nothing while the refresh pause is on.
    void Atualizar_Quadro_Periodico();
    // One tab read again keeping its current row (row heights set again).
    void Atualizar_Aba(int aba);
    void Carregar_Entregadores();
    void Carregar_Entregadores_Prontos();
    // Find by number and the action menu of the order found; nothing for a number not found.
    void Localizar_Pedido(const QString &numero);
    // Double-click (or Enter) on the current row of a tab's grid.
    void Abrir_Pedido_Da_Grade(int aba);
    // The receipt of the current row (Ctrl+P); false when the row has no delivery number.
    bool Imprimir_Pedido_Atual(int aba);
    // An order handed back for editing: closes the board with it.
    void Devolver_Pedido(const QString &orderid);

    // Actions of the courier dispatch.
    void bt_confirmar_entregadorClick();
    void Panel20Click();
    void Panel22Click();
    void bt_iniciar_entregaClick();
    void Panel31Click();
    void MudarstatusparaAguardandosada1Click();

    // How Ctrl+F asks for the number (an input box by default; a test may answer).
    std::function<QString(bool *ok)> Pedir_Numero;

protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void done(int r) override;
    bool eventFilter(QObject *o, QEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void keyReleaseEvent(QKeyEvent *e) override;

private:
    void montar();
    QWidget *montarAba(int aba);
    bool teclaPressionada(QKeyEvent *e);
    void ctrlEnter(int aba);
    int abaDaGrade(QObject *o) const;
    int linhaAtual(int aba) const;
    std::vector<qint64> pedidosSelecionados(int aba) const;
    void abrirMenu(const TAberturaPedido &a);
    bool escolherEntregador(TItemEntregador *escolhido);
    int exibirSobreSombra(const std::function<int()> &exibir);
    void iniciarEntrega(bool todos);
    void atualizarLoja();
    void lerPausa();
    // "Pedidos prontos (n)" and "Aguardando saída (n)", each shown while its count is above 0.
    void mostrarContadoresSaida(const TContadoresQuadro &c);

    std::unique_ptr<TConsulta> qy_localizar_;
    std::shared_ptr<TConsulta> ds_linha_;  // the order opened from a grid, read whole
    std::vector<TItemEntregador> entregadores_;            // "Prontos"
    std::vector<TItemEntregador> entregadores_aguardando_;  // "Aguardando saída"
    bool iniciado_ = false;
    bool fechado_ = false;
};

// The board while one is open, else null.
Tform_pedidos *Form_Pedidos();
// Creates the board with its opening mode ("DELIVERY": the page Aba_Inicial_Pedidos; "8": the
// app inbox; anything else: production), shows it modally over `pai` and frees it; its result.
// When its "Alterar pedido" closed it with an order, the delivery screen then opens on that order.
int Abrir_Quadro_Pedidos(QWidget *pai, const QString &modo = {});
