#pragma once
// The main window's navigation, gates, timers and the post-start gate, attached to the window:
// the button row and its digit keys, the centre tiles, the sales gates before the sales screens,
// the close question, the activation check of the cash entries, the exception policy's actions
// on the window, and the login with what it sets in the window.
//
// Every entry opens its screen by class name through the screen registry; a name nobody
// registered says "Em desenvolvimento".

#include "shell/principal/navegacao.h"

#include <QApplication>
#include <QObject>
#include <QString>

#include <functional>
#include <map>

class QFrame;
class QTimer;
class QWidget;
class Tform_principal;
class TArmazemMovimento;

class TNavegacaoPrincipal : public QObject {
    Q_OBJECT
public:
    explicit TNavegacaoPrincipal(Tform_principal &principal);

    // The window's timers (their jobs belong to the online-orders part).
    QTimer *timer_ping = nullptr;
    QTimer *timer_1segundo = nullptr;
    QTimer *Timer_Imprimir_ComandaEletronica = nullptr;
    QTimer *Timer_End_Thread = nullptr;

    void Clicar_Botao(BotaoPrincipal b);
    void Clicar_Entrada(const QString &titulo);
    // The post-start gate: login, cash opening when closed, counter sale on a counter-sale
    // workstation. False when the program is to end.
    bool Portao_Inicio();
    // FormActivate: the cash entries by parametros.caixa_status, and the business day as the
    // store holds it now (status line, day close entry, the run's day and shift variables).
    void Ativacao();
    // Every tile with this title (both panels).
    std::vector<QFrame *> Entradas(const QString &titulo) const;

    static TNavegacaoPrincipal *De(Tform_principal &principal);

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    int abrir(const QString &tela, int sombra, int opacidade, bool esconderPainel);
    int abrirTela(const QString &tela);
    bool login(int opacidade);
    bool abrirCaixa(bool esconderPainel);
    void entradaVenda(const QString &tela, int sombra);
    void habilitar(const QString &titulo, bool ativo);
    QWidget *painelCentro() const;
    TArmazemMovimento &armazem();

    Tform_principal &p_;
    std::multimap<QString, QFrame *> entradas_;
    bool portaoFeito_ = false;
};

// The application object of the program: an error that escapes any handler of the message loop
// goes to the exception policy instead of ending the process.
class TAplicacaoVelkaro : public QApplication {
public:
    TAplicacaoVelkaro(int &argc, char **argv) : QApplication(argc, argv) {}
    bool notify(QObject *receptor, QEvent *evento) override;
};
