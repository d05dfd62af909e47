#pragma once
// What the order-pad screen (Tform_comanda_restaurante) and the counter-sale screen
// (Tform_pdv_comanda) share: the entry row (code, quantity or weight, unit price, line total),
// the product lookup and search, the receipt-like view in a fixed-pitch font, the running total,
// the function panels, the contingency link that blinks every 10 s and the keys both screens
// read the same way. Each screen adds its own keys, launch and closing.

#include "catalogue/unit_procurar_produtos.h"
#include "floor/venda_comanda.h"
#include "shell/comum/unit_dialogos.h"

#include <QDialog>
#include <QString>

#include <functional>
#include <map>
#include <optional>

class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTextEdit;
class TFormFechamentoBalcao;
class TTemporizador;

class TFormVendaComanda : public QDialog, public TDestinoBuscaProduto {
    Q_OBJECT
public:
    ~TFormVendaComanda() override;

    QFrame *p_centro = nullptr;
    QLabel *lb_comanda = nullptr;
    QLineEdit *edit_comanda = nullptr;
    QLineEdit *edit_codigo = nullptr;
    QLabel *lb_quantidade = nullptr;
    QLineEdit *edit_quantidade = nullptr;
    QLineEdit *edit_unitario = nullptr;
    QLineEdit *edit_total = nullptr;
    QLabel *lb_caixa = nullptr;
    QLabel *lb_total = nullptr;  // its toolTip is the Hint: the amount as plain text
    QTextEdit *ListBox1 = nullptr;
    QListWidget *ListView1 = nullptr;
    QLabel *p_contingencia = nullptr;
    QLabel *Image2 = nullptr;
    QPushButton *img_fechar = nullptr;
    TTemporizador *Timer1 = nullptr;  // contingency count
    TTemporizador *Timer2 = nullptr;  // open pads (order pad only)

    // The panels by key ("F1".."F9"); a click does what the key does.
    QPushButton *Painel(const QString &tecla) const;

    // The running total the screen shows, as it was computed (never read back from its text).
    Currency Total() const { return total_; }
    // The view's text, line by line.
    QStringList Linhas() const;

    // Input boxes (caption "ATENÇÃO"): the answer, or nothing when cancelled. Tests answer them.
    std::function<std::optional<QString>(const QString &prompt)> Pedir_Texto;
    // Shows a closing screen; tests may answer it.
    std::function<int(TFormFechamentoBalcao &)> Exibir_Fechamento;
    // Ends the program (Esc under MODO_PDV, after the question).
    std::function<void()> Encerrar_Programa;

    // Product lookup of the code field (Part of the Enter key); true when the entry row holds the
    // product and waits for its quantity.
    bool Buscar_produto();
    // Product search (F3).
    void Procurar_Produto();
    // Ctrl+B: the scale's weight into the quantity.
    void Ler_Peso();
    // The contingency count; the link blinks while it is above 0.
    void Contar_Contingencia_Tela();
    // F9, Ctrl+F9, Ctrl+Enter.
    void Fechamento();
    virtual void Limpar_Form() = 0;
    virtual void Registrar_item() = 0;
    virtual void Fechar_Pedido() = 0;

    // The product search answers into the entry row.
    QString Modo_Busca_Produto() const override;
    void Responder_Busca_Produto(const QString &modo, const TProdutoEscolhido &produto) override;

    // Observation for the next item (Ctrl+C).
    QString Obs_Proximo_Item;
    int Emitir_Documento_Fiscal = 1;

protected:
    TFormVendaComanda(QWidget *pai, TTelaVenda tela);
    void showEvent(QShowEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

    // The screen's own keys before the shared ones; true when handled.
    virtual bool Tecla_Propria(QKeyEvent *e) = 0;
    virtual void Apos_Busca_Produto() {}
    // Words added to the quantity box's refusal of a bar code, where the screen has a way to
    // launch a scanned product without passing by the quantity.
    virtual QString Dica_Codigo_Barras_Na_Quantidade() const { return {}; }
    virtual void FormShow();
    // Esc and the close picture: a product typed or looked up and not launched (on the counter,
    // a sale not closed too) is left only after the question ("Não", its default, keeps it).
    void Esc();
    // What the screen does on its way out, once the operator agreed to leave.
    virtual void Ao_Sair() {}

    void Definir_Painel(const QString &tecla, const QString &legenda, std::function<void()> acao);
    bool Acionar(const QString &tecla);
    int Exibir(QDialog &d, int opacidade);
    void Abrir_Tela(const QString &classe, int opacidade);
    void Avisar(const QString &mensagem);
    // A refused launch: its message, then the field it names.
    void Recusar(const TResultadoVendaItem &r);
    void Focar(QLineEdit *e);
    // The quantity box refuses what no sale has (a bar code read into it), naming it by its
    // caption; true when refused.
    bool Recusar_Quantidade();

    // The view.
    void Cabecalho();
    void Adicionar_Item(int item, const QString &codigo, const QString &nome, const QString &quantidade, Currency unitario,
                        Currency total);
    void Definir_Total(Currency total);
    void Limpar_Entrada();
    void Carregar_Logo();

    // The field a key came through (null: the form itself).
    QObject *Alvo_Tecla = nullptr;
    TTelaVenda tela_;
    TDigitacaoPendente digitacao_{*this};
    std::map<QString, std::function<void()>> acoes_;
    std::map<QString, QPushButton *> paineis_;

private:
    void montar();
    Currency total_;
    void filtrarNumero(QLineEdit *e, QKeyEvent *k, bool *consumida);
    void recalcular();
    bool teclaComum(QKeyEvent *e);
};
