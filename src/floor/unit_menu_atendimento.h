#pragma once
// The service menus, the hub of the sales screens: Tform_menu_atendimento for the food edition and
// Tform_menu_atendimento_store for the store edition, shown by the main window's "Atendimento (4)".
// Each entry (a caption, some with a picture) applies its own gates and opens one screen modally
// by its class name; the menu stays underneath and closes with Esc or its close picture. The
// numbers in the captions are labels only: no number key opens an entry.

#include <QDialog>

#include <functional>
#include <map>

class QLabel;

class TFormMenuAtendimento : public QDialog {
    Q_OBJECT
public:
    QLabel *lb_software = nullptr;  // the main window's status text
    QLabel *img_fechar = nullptr;

    // Runs the entry of that caption or picture as a click would; false when it is none.
    bool Clicar(QLabel *controle);

protected:
    TFormMenuAtendimento(const QString &titulo, int altura, QWidget *pai);
    // A caption (and its picture) at row `linha`; `acao` runs on a click on either.
    QLabel *entrada(const QString &legenda, int linha, std::function<void()> acao, QLabel **imagem = nullptr,
                    const QString &letra = {});

    // The gates.
    void portaoContingencia();
    bool portaoCaixa();
    bool portaoMovimento();
    // The screen modally over overlay `sombra` (0: none), the overlay hidden afterwards.
    int abrir(const QString &tela, int sombra);
    // The counter sale over overlay 2 painted black and opaque while it is open.
    void abrirBalcao();

    void showEvent(QShowEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    std::map<QObject *, std::function<void()>> acoes_;
};

class Tform_menu_atendimento : public TFormMenuAtendimento {
    Q_OBJECT
public:
    explicit Tform_menu_atendimento(QWidget *pai = nullptr);

    QLabel *lb_delivery = nullptr, *bt_delivery = nullptr;
    QLabel *lb_pdv = nullptr, *Image1 = nullptr;
    QLabel *lb_mesas = nullptr;
    QLabel *lb_comanda = nullptr, *Image6 = nullptr;
    QLabel *lb_DAV = nullptr;
    QLabel *Label2 = nullptr;  // "(6) Pedido de Venda"
    QLabel *Label3 = nullptr;  // "(7) Nota Fiscal Eletrônica (NF-e)"
    QLabel *Label1 = nullptr;  // "(8) Monitor de produção"
    QLabel *Image7 = nullptr;  // the monitor's picture, disabled

protected:
    void showEvent(QShowEvent *e) override;
};

class Tform_menu_atendimento_store : public TFormMenuAtendimento {
    Q_OBJECT
public:
    explicit Tform_menu_atendimento_store(QWidget *pai = nullptr);

    QLabel *lb_pdv = nullptr, *Image1 = nullptr;
    QLabel *lb_DAV = nullptr;
    QLabel *Label2 = nullptr;  // "(3) Pedido de Venda"
    QLabel *Label3 = nullptr;  // "(4) Nota Fiscal Eletrônica (NF-e)"
    QLabel *Label1 = nullptr;  // "(5) Pedidos APP"
};
