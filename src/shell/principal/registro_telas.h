#pragma once
// Where the subsystems plug into the shell. The main window and every menu open screens by their
// class name ("Tform_...") through the screen registry, so the shell never includes a header of a
// subsystem built on it: each subsystem registers its screens, its start-up steps and the jobs of
// the main window's timers from a file of its own, called once from main(). A name nobody
// registered opens nothing and tells the operator "Em desenvolvimento".

#include <QString>

#include <functional>
#include <map>
#include <vector>

class QWidget;

// Shows the screen modally over `pai` and returns its exec() result.
using TAbrirTela = std::function<int(QWidget *pai)>;

class TRegistroTelas {
public:
    // A second registration of a name replaces the first (a test's stand-in, a later build).
    void Registrar(const QString &classe, TAbrirTela abrir);
    void Remover(const QString &classe);
    bool Registrada(const QString &classe) const;
    // The screen's result; QDialog::Rejected (0) and the "Em desenvolvimento" box when the name
    // has no screen.
    int Abrir(const QString &classe, QWidget *pai = nullptr) const;
    void Limpar();

private:
    std::map<QString, TAbrirTela> telas_;
};

TRegistroTelas &Registro_Telas();

// Marks a menu: a small window over the window it was opened from, from which the operator opens
// screens. A screen opened from it through the registry is opened over the window under the menu,
// as when that window opens it, so that it takes its size and place from there (not from the
// menu's few hundred pixels), and is kept above the menu while the menu is open.
void Marcar_Como_Menu(QWidget &menu);

// When a start-up step runs: after the main window's creation (settings read, databases open,
// business day loaded) or after its show (cloud connected, schemas upgraded).
enum class TFaseInicio { Criacao, Exibicao };

// The main window's timers, by their names; a job runs at each tick of its timer.
inline const QString kTimerPing = QStringLiteral("timer_ping");
inline const QString kTimer1Segundo = QStringLiteral("timer_1segundo");
inline const QString kTimerComandaEletronica = QStringLiteral("Timer_Imprimir_ComandaEletronica");
inline const QString kTimerEndThread = QStringLiteral("Timer_End_Thread");

class TRegistroTarefas {
public:
    // Steps run in the order they were registered; a step that throws goes to the exception
    // policy like any other start-up error.
    void Registrar_Passo(TFaseInicio fase, const QString &nome, std::function<void()> passo);
    void Registrar_Tarefa(const QString &timer, const QString &nome, std::function<void()> tarefa);
    void Executar_Passos(TFaseInicio fase) const;
    void Executar_Tarefas(const QString &timer) const;
    std::vector<QString> Passos(TFaseInicio fase) const;
    std::vector<QString> Tarefas(const QString &timer) const;
    void Limpar();

private:
    struct Item {
        QString nome;
        std::function<void()> executar;
    };
    std::map<TFaseInicio, std::vector<Item>> passos_;
    std::map<QString, std::vector<Item>> tarefas_;
};

TRegistroTarefas &Registro_Tarefas();

// What the cash register's screens ask of the shell's day close and of the main window (the shell
// includes no header of theirs, and they none of its private ones). The shell's registration fills
// the two day-close routines; the main window, once created, its end-of-day entry and its refresh
// after a close. An entry nobody filled is empty: the caller checks it.
struct TServicosDia {
    std::function<void()> Mover_Dados_Para_TabMov;       // receipts, cash book, sold items to history
    std::function<void()> Procedimentos_encerrar_caixa;  // the close of the business day
    std::function<void()> Encerrar_Movimento_Principal;  // the main window's own end-of-day entry
    std::function<void()> Apos_Encerramento;             // status line and cash entries after a close
    std::function<void()> Apos_Abertura_Movimento;       // status line and the day-close entries once a day opens
    // The delivered step's receipts of one order (the order board fills it): the day close posts
    // those of the orders it marks delivered, each once.
    std::function<void(qint64 cd_entrega)> Lancar_Recebimentos_Entrega;
    // The login's earlier-day prompt: the two captions it worked out, kept for the screen it opens.
    QString lb_encerramento;
    QString lb_data_nova;
};
TServicosDia &Servicos_Dia();

// What the settings screen asks of the main window after a save (the settings include no header
// of the window): the main window fills it while it exists and empties it when it goes; an entry
// nobody filled is empty, and the caller checks it.
struct TServicosPrincipal {
    // The edition (INI SOFTWARE, by the start-up's rule), its logo and centre panel, the iFood
    // status label and the module label (INI LABEL_MESAS), shown at once.
    std::function<void()> Aplicar_Configuracao;
    // The main window's scale holder, from the scale keys of the settings file.
    std::function<void()> Configurar_Balanca;
};
TServicosPrincipal &Servicos_Principal();

// The shell's own screens (system menu, operators register, cloud backup, QR maker, network
// set-up); called from main() like every subsystem's registration, and by the tests' reset.
void Registrar_Telas_Shell();
