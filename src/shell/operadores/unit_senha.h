#pragma once
// The permission prompt: the caller puts a permission code in the form's Hint (toolTip) and
// shows it modally; Accepted means an operator holding the code typed their password (one try
// per opening). Hint "NADA" makes it a plain password box whose text goes to Texto_Aux unchecked.

#include <QDialog>
#include <QPixmap>

class QLabel;
class QLineEdit;

class Tform_senha : public QDialog {
    Q_OBJECT
public:
    explicit Tform_senha(QWidget *parent = nullptr);

    QString Hint() const { return toolTip(); }
    void SetHint(const QString &codigo) { setToolTip(codigo); }

    QLineEdit *edit_senha = nullptr;
    QLabel *img_cadeado = nullptr;
    bool cadeado_aberto = false;
    // How long the open padlock shows before the prompt closes.
    int espera_ms = 1000;

protected:
    void keyPressEvent(QKeyEvent *e) override;

private:
    void confirmar();
};

// The guarded action's prompt as the screens open it: the overlay `sombra` (1..7, 0 none) shown
// at `opacidade`, then the prompt for `codigo`; true when an operator holding it authorised.
bool Pedir_Autorizacao(const QString &codigo, int sombra, int opacidade, QWidget *pai = nullptr);

// The padlock picture of the prompt, closed or open, `lado` pixels square.
QPixmap Desenhar_Cadeado(bool aberto, int lado);
