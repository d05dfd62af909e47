#pragma once
// The dimming overlay windows Tform_sombra1 to Tform_sombra7: full-screen, borderless windows of
// the button-face colour laid translucently over what lies behind the screen shown above them.
// Overlays 1 to 6 are shown at 220 of 255 (reset at every show) and hidden by Esc; 7 is opaque.

#include <QWidget>

class QDialog;

class Tform_sombra : public QWidget {
    Q_OBJECT
public:
    explicit Tform_sombra(int numero);
    int numero() const { return numero_; }
    // Opacity out of 255; the show puts the overlay's own value back.
    void definirOpacidade(int valor);
    int opacidade() const { return opacidade_; }

protected:
    void showEvent(QShowEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void paintEvent(QPaintEvent *e) override;

private:
    int numero_;
    int opacidade_;
};

// Creates the seven overlays (once); an overlay that cannot be made is left out.
void Criar_Sombras();
// Overlay 1 to 7; null before Criar_Sombras.
Tform_sombra *Sombra(int numero);
void Liberar_Sombras();
// Runs a dialog modally over overlay `numero` (shown before, hidden after); its modal result.
int Exibir_Sobre_Sombra(QDialog &d, int numero);
// A window without a title bar shows its caption in a band across its top, as the program's
// other such windows do: the band (object name "lb_titulo_janela") takes `altura` pixels at the
// top; what the window held moves down as far as the room its layout left there falls short, and
// the window grows by as much. The caption is the window's title.
void Colocar_Faixa_Titulo(QDialog &janela, int altura = 40);
