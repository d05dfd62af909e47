#pragma once
// What the screen shows while a report is being made or saved: a small window with what is being
// done ("Gerando Relatório de Produtos Vendidos...") over the busy cursor, shown as the work
// starts and drawn again at each step of it (pages laid out or written), so the program never
// looks frozen while it works on the user-interface thread. The steps come only after the
// report's rows are read: the window system is answered (and timers run) while no query of the
// report is open. It closes when the work ends or its preview opens.

#include <QString>

#include <functional>

class AvisoTrabalho {
public:
    explicit AvisoTrabalho(const QString &texto);
    ~AvisoTrabalho();
    AvisoTrabalho(const AvisoTrabalho &) = delete;
    AvisoTrabalho &operator=(const AvisoTrabalho &) = delete;

private:
    bool proprio_ = false;  // this one put the notice up
};

// A step of the work in course: the notice and the windows under it are drawn again (at most
// every tenth of a second); nothing when no notice is up.
void Progresso_Trabalho();
// Closes the notice in course (its preview is opening); the busy cursor goes with it.
void Encerrar_Aviso_Trabalho();

// Tests: called with the notice's text each time one is shown.
void Observar_Aviso_Trabalho(std::function<void(const QString &)> observador);
