#pragma once
// The main window: a full-screen board with the status line, the logo and banner, the row of nine
// buttons, the centre panel of the edition with its tiles, and the bottom bar with the operator
// and the company. Its creation and show run the start-up (inicializacao.h).

#include "shell/inicio/inicializacao.h"

#include <QWidget>

#include <memory>

class QLabel;
class QPushButton;
class QFrame;
class QTimer;

class Tform_principal : public QWidget {
    Q_OBJECT
public:
    Tform_principal(TDM2 &dm, TServicosInicio servicos = {});
    ~Tform_principal() override;

    // The creation handler; false when the program must end (nothing is shown then).
    bool FormCreate();
    // The show handler: runs once, at the first show.
    void FormShow();

    // The start-up's state and the fiscal components.
    TInicializacao &inicializacao() { return *inicio_; }
    TComponentesPrincipal &componentes() { return componentes_; }

    // Brings the window to the front (a second start of the program asks for it).
    void Trazer_Para_Frente();

    QLabel *lb_software;
    QLabel *lb_sem_internet;
    // The cloud's state and the statements waiting for it, kept current by timer_estado_nuvem.
    QLabel *lb_nuvem;
    QTimer *timer_estado_nuvem;
    QLabel *lb_status;
    QLabel *logomarca;
    QLabel *img_velkaro;
    QLabel *img_1024x768;
    QLabel *lb_suporte;
    QLabel *lb_user;
    QLabel *lb_fantasia;
    QLabel *lb_endereco;
    QLabel *lb_mesas = nullptr;
    QFrame *p_centro_food;
    QFrame *p_centro_store;
    QTimer *timer_sleep_quenzo;
    std::vector<QPushButton *> botoes;

    // Emitted when the post-start gate has run (the login's place, for now).
    bool Inicio_Concluido() const { return concluido_; }

Q_SIGNALS:
    void inicioConcluido();

protected:
    void showEvent(QShowEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;

private:
    void montarTela();
    QFrame *montarPainel(const char *nome, const std::vector<std::vector<std::pair<QString, QString>>> &linhas);
    void aplicarEstado();
    void timer_sleep_quenzoTimer();
    void atualizarEstadoNuvem();

    TDM2 &dm_;
    TComponentesPrincipal componentes_;
    std::unique_ptr<TInicializacao> inicio_;
    bool mostrado_ = false;
    bool concluido_ = false;
    int ouvinteEmpresa_ = 0;
};

// The window's navigation (buttons, tiles, gates, timers) lives in unit_navegacao and is attached
// by the window at its creation; the window knows it only through these two routines.
void Anexar_Navegacao(Tform_principal &principal);
// The post-start gate (login, cash opening, counter sale); false when the program is to end.
bool Portao_Inicio_Principal(Tform_principal &principal);
