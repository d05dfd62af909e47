#pragma once
// The on-screen keyboard, letters or numbers, that touch screens open instead of a physical
// keyboard. The caller sets Hint ("NUMERICO" numbers, "ABC" or "ALFA" letters), may hide the
// "Teclado ABC" and "Fechar (ESC)" panels, runs exec() and reads Canais().Texto_Teclado, which
// holds the text however the keyboard was closed; exec() gives Accepted only after a confirm.

#include <QDialog>
#include <QLabel>

class QLineEdit;

// A key of the keyboard: a picture whose Hint holds the character it types. Character keys act
// on the press itself; the other keys on the click.
class TTecla : public QLabel {
    Q_OBJECT
public:
    TTecla(const QString &legenda, const QString &hint, QWidget *parent);
    QString Hint;

Q_SIGNALS:
    void pressionada();
    void clicada();

protected:
    void mousePressEvent(QMouseEvent *evento) override;
    void mouseReleaseEvent(QMouseEvent *evento) override;
};

class Tform_teclado_alfa : public QDialog {
    Q_OBJECT
public:
    explicit Tform_teclado_alfa(QWidget *parent = nullptr);

    QString Hint;

    QLineEdit *Edit1 = nullptr;
    QWidget *P_alfa = nullptr;
    QWidget *p_numerico = nullptr;
    QWidget *pn_teclado_abc = nullptr;  // "Teclado ABC"
    QWidget *pn_fechar = nullptr;       // "Fechar (ESC)"

    // The key that types this character on the visible panel (for tests and screenshots).
    TTecla *Tecla(const QString &caractere) const;
    // A key by its caption ("Limpar", "Apagar", "Confirmar", "123", "OK", "Fechar", ...).
    TTecla *Botao(const QString &nome, bool numerico) const;

    void done(int resultado) override;

protected:
    void showEvent(QShowEvent *evento) override;

private:
    TTecla *tecla(QWidget *painel, const QString &legenda, const QString &hint, int x, int y, int w, int h);
    TTecla *botao(QWidget *painel, const QString &legenda, int x, int y, int w, int h);
    void digitar(const QString &c);
    void apagarUltimo();
    void confirmarNumerico();
    void confirmarLetras();
    void mostrarNumeros(bool numeros);
};
