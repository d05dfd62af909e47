#pragma once
// The small window shown while a new installation's database is being made (it takes seconds),
// and while a long schema upgrade of an existing one runs.

#include <QPointer>
#include <QSet>
#include <QWidget>

class QDialog;
class QLabel;
class QProgressBar;

class Tform_criando_banco : public QWidget {
    Q_OBJECT
public:
    explicit Tform_criando_banco(QWidget *pai = nullptr);
    QLabel *lb_mensagem;
    QProgressBar *barra;

    // Shows the window and lets it be drawn before the work that blocks the loop begins.
    void Mostrar();
    // What the window says; drawn at once when it is up.
    void Dizer(const QString &texto);
    // Between steps of that work: lets the window be drawn again (at most every few tens of
    // milliseconds), with the operator's input held back until the work ends.
    void Pintar();

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void sobreAJanelaPrincipal();
    qint64 ultimaPintura_ = 0;
    bool ativo_ = false;
    // Message boxes and dialogs opened while the work goes on (the published name's question, a
    // refusal): the notice keeps above every window, so it steps aside while any is up.
    QSet<QDialog *> dialogos_;
};

// Makes this window the notice shown while a new database is made (Aviso_Criacao_Banco), from
// before the file exists to the login; Remover_Aviso_Criando_Banco takes it away again.
void Instalar_Aviso_Criando_Banco();
void Remover_Aviso_Criando_Banco();
