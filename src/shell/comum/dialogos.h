#pragma once
// Every message box and yes/no question of the program goes through this service, so that the
// logic below the screens can tell the operator something without including a widget, and a
// test can read what was said and answer the questions. The screens' layer installs the real
// one (message boxes captioned "ATENÇÃO" unless a caption is given).

#include <QString>

// The button of a question that Enter presses (the one holding the focus when the box opens).
// Every caller names it: "Não" where Yes deletes, cancels, overwrites or ends something that
// cannot be undone (or where the question's own rule wants it), "Sim" where Yes goes on along the
// operator's road, so that Enter keeps an operator moving without ever destroying anything.
enum class BotaoPadrao { Sim, Nao };

class Dialogos {
public:
    virtual ~Dialogos() = default;
    // A failure or a refusal the operator must read.
    // `titulo` is the box's caption; empty: "ATENÇÃO".
    virtual void aviso(const QString &texto, const QString &titulo = {}) = 0;
    // A plain piece of information ("Em desenvolvimento", "Backup concluído").
    virtual void informacao(const QString &texto, const QString &titulo = {}) = 0;
    // A yes/no question; true for yes. `padrao` is the button Enter presses.
    virtual bool pergunta(BotaoPadrao padrao, const QString &texto, const QString &titulo = {}) = 0;
};

// The application's title ("VelkaroFood", or the reseller's name), the caption of the messages
// that carry no caption of their own in the original program.
QString Titulo_Aplicacao();

// The service in force. Until a screen layer or a test installs one, messages go to the
// standard error stream and questions are answered no.
Dialogos &dialogos();
// Installs a service (not owned); nullptr goes back to the standard-error one.
void definirDialogos(Dialogos *servico);
