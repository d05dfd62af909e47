/*
 * Builds two panels of keys over one edit box and hands the text to the caller through Canais().
 * Character keys made by tecla act on pressionada and go through digitar into Edit1; command keys
 * made by botao act on clicada. Hint, read when the dialog is shown and when Enter is pressed,
 * picks the starting panel and the confirmation. Accepting and rejecting both end in done, which
 * stores the text.
 */
#include "shell/controles/unit_teclado_alfa.h"

#include "shell/comum/canais_dialogos.h"

#include <QLineEdit>
#include <QMouseEvent>

TTecla::TTecla(const QString &legenda, const QString &hint, QWidget *parent) : QLabel(legenda, parent), Hint(hint) {
    setAlignment(Qt::AlignCenter);
    setStyleSheet(QStringLiteral("QLabel { background: #2b2b2b; color: white; border: 1px solid #777;"
                                 " border-radius: 6px; font: bold 20px 'Liberation Sans'; }"));
}

// The second press of a quick double tap arrives as a double click, which QWidget passes on to
// this handler by default, so both taps type.
void TTecla::mousePressEvent(QMouseEvent *evento) {
    if (evento->button() == Qt::LeftButton) Q_EMIT pressionada();
    QLabel::mousePressEvent(evento);
}

// Qt sends the release to the key that got the press, so sliding the finger off a key before
// lifting it cancels the click.
void TTecla::mouseReleaseEvent(QMouseEvent *evento) {
    if (evento->button() == Qt::LeftButton && rect().contains(evento->position().toPoint())) Q_EMIT clicada();
    QLabel::mouseReleaseEvent(evento);
}

Tform_teclado_alfa::Tform_teclado_alfa(QWidget *parent) : QDialog(parent, Qt::FramelessWindowHint) {
    setFixedSize(748, 512);
    setStyleSheet(QStringLiteral("Tform_teclado_alfa { background: black; }"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::black);
    setPalette(pal);

    Edit1 = new QLineEdit(this);
    Edit1->setGeometry(0, 0, 748, 62);
    Edit1->setStyleSheet(QStringLiteral("QLineEdit { background: black; color: white; border: none;"
                                        " font: bold 28px 'Liberation Sans'; padding-left: 8px; }"));
    // Hint is read at the keystroke because the caller sets it after construction. Enter follows
    // Hint and not the visible panel: under "ABC" it confirms as letters even while the numbers
    // show. With a Hint other than these two it does nothing.
    connect(Edit1, &QLineEdit::returnPressed, this, [this] {
        if (Hint == QLatin1String("NUMERICO")) confirmarNumerico();
        else if (Hint == QLatin1String("ABC")) confirmarLetras();
    });

    // Letters.
    P_alfa = new QWidget(this);
    P_alfa->setGeometry(0, 66, 748, 446);
    const QStringList linhas{QStringLiteral("QWERTYUIOP"), QStringLiteral("ASDFGHJKL"), QStringLiteral("ZXCVBNM")};
    const int lado = 70, passo = 74;
    for (int l = 0; l < linhas.size(); ++l) {
        // Each row starts half a step further right, at x 4, 41 and 78, as on a physical keyboard.
        const int x0 = 4 + l * (passo / 2);
        for (int i = 0; i < linhas[l].size(); ++i) {
            const QString c = linhas[l].mid(i, 1);
            tecla(P_alfa, c, c, x0 + i * passo, 4 + l * passo, lado, lado);
        }
    }
    const int y4 = 4 + 3 * passo;
    // A key spanning n columns is n * passo - 4 wide, which keeps the 4-pixel gap: 366 for these
    // five. Both lower rows add up to ten columns, the width of the top letter row.
    tecla(P_alfa, QStringLiteral("Espaço"), QStringLiteral(" "), 4, y4, 5 * passo - 4, lado);
    connect(botao(P_alfa, QStringLiteral("Apagar"), 4 + 5 * passo, y4, 2 * passo - 4, lado), &TTecla::clicada, this,
            &Tform_teclado_alfa::apagarUltimo);
    connect(botao(P_alfa, QStringLiteral("Limpar"), 4 + 7 * passo, y4, 3 * passo - 4, lado), &TTecla::clicada, Edit1,
            &QLineEdit::clear);
    const int y5 = y4 + passo;
    connect(botao(P_alfa, QStringLiteral("123"), 4, y5, 2 * passo - 4, lado), &TTecla::clicada, this,
            [this] { mostrarNumeros(true); });
    connect(botao(P_alfa, QStringLiteral("Números"), 4 + 2 * passo, y5, 2 * passo - 4, lado), &TTecla::clicada, this,
            [this] { mostrarNumeros(true); });
    connect(botao(P_alfa, QStringLiteral("Confirmar"), 4 + 4 * passo, y5, 3 * passo - 4, lado), &TTecla::clicada, this,
            &Tform_teclado_alfa::confirmarLetras);
    connect(botao(P_alfa, QStringLiteral("Fechar"), 4 + 7 * passo, y5, 3 * passo - 4, lado), &TTecla::clicada, this,
            &QDialog::reject);

    // Numbers.
    p_numerico = new QWidget(this);
    // Centred across the dialog: (748 - 396) / 2 = 176.
    p_numerico->setGeometry(176, 90, 396, 420);
    p_numerico->hide();
    const int n = 90, pn = 98;
    const QStringList digitos{QStringLiteral("7"), QStringLiteral("8"), QStringLiteral("9"), QStringLiteral("4"),
                              QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("1"), QStringLiteral("2"),
                              QStringLiteral("3")};
    // Three digits to a row: i = 5, the "6", lands in column 2 of row 1, at x 196, y 98. The
    // fourth column is left for the commands and "+".
    for (int i = 0; i < digitos.size(); ++i) tecla(p_numerico, digitos[i], digitos[i], (i % 3) * pn, (i / 3) * pn, n, n);
    tecla(p_numerico, QStringLiteral("0"), QStringLiteral("0"), 0, 3 * pn, n, n);
    tecla(p_numerico, QStringLiteral(","), QStringLiteral(","), pn, 3 * pn, n, n);
    tecla(p_numerico, QStringLiteral("-"), QStringLiteral("-"), 2 * pn, 3 * pn, n, n);
    tecla(p_numerico, QStringLiteral("+"), QStringLiteral("+"), 3 * pn, 3 * pn, n, n);
    connect(botao(p_numerico, QStringLiteral("Limpar"), 3 * pn, 0, n, n), &TTecla::clicada, Edit1, &QLineEdit::clear);
    connect(botao(p_numerico, QStringLiteral("Apagar"), 3 * pn, pn, n, n), &TTecla::clicada, this,
            &Tform_teclado_alfa::apagarUltimo);
    connect(botao(p_numerico, QStringLiteral("OK"), 3 * pn, 2 * pn, n, n), &TTecla::clicada, this,
            &Tform_teclado_alfa::confirmarNumerico);
    auto *abc = botao(p_numerico, QStringLiteral("Teclado ABC"), 0, 4 * pn - 6, 2 * pn - 8, 30);
    connect(abc, &TTecla::clicada, this, [this] { mostrarNumeros(false); });
    pn_teclado_abc = abc;
    auto *fechar = botao(p_numerico, QStringLiteral("Fechar (ESC)"), 2 * pn, 4 * pn - 6, 2 * pn - 8, 30);
    connect(fechar, &TTecla::clicada, this, &QDialog::reject);
    pn_fechar = fechar;
}

// The character is read from the key's Hint at each press, so changing Hint later changes what it
// types. The "tecla_" name prefix is what Tecla searches by.
TTecla *Tform_teclado_alfa::tecla(QWidget *painel, const QString &legenda, const QString &hint, int x, int y, int w, int h) {
    auto *t = new TTecla(legenda, hint, painel);
    t->setGeometry(x, y, w, h);
    t->setObjectName(QStringLiteral("tecla_") + hint);
    connect(t, &TTecla::pressionada, this, [this, t] { digitar(t->Hint); });
    return t;
}

// Hint stays empty and pressionada is left unconnected, so the key types nothing; the caller must
// connect clicada. Botao finds it by the caption in its name, so renaming a caption breaks that
// lookup.
TTecla *Tform_teclado_alfa::botao(QWidget *painel, const QString &legenda, int x, int y, int w, int h) {
    auto *t = new TTecla(legenda, QString(), painel);
    t->setGeometry(x, y, w, h);
    t->setObjectName(QStringLiteral("botao_") + legenda);
    return t;
}

// isVisibleTo ignores whether the dialog itself is on screen, so the right panel is found before
// the show too. The match is exact: letters are stored in capitals, so "a" gives null.
TTecla *Tform_teclado_alfa::Tecla(const QString &caractere) const {
    QWidget *painel = p_numerico->isVisibleTo(this) ? p_numerico : P_alfa;
    for (TTecla *t : painel->findChildren<TTecla *>())
        if (t->Hint == caractere && t->objectName().startsWith(QLatin1String("tecla_"))) return t;
    return nullptr;
}

TTecla *Tform_teclado_alfa::Botao(const QString &nome, bool numerico) const {
    return (numerico ? p_numerico : P_alfa)->findChild<TTecla *>(QStringLiteral("botao_") + nome);
}

// Under "NUMERICO" the way back to the letters is hidden, and the close key with it; Esc still
// rejects. Any other Hint leaves the panels as they stand.
void Tform_teclado_alfa::showEvent(QShowEvent *evento) {
    p_numerico->move(176, 90);
    if (Hint == QLatin1String("NUMERICO")) {
        p_numerico->show();
        P_alfa->hide();
        pn_teclado_abc->hide();
        pn_fechar->hide();
    }
    Edit1->setFocus();
    QDialog::showEvent(evento);
}

// Appends at the end wherever the cursor was, and keeps selected text instead of replacing it.
void Tform_teclado_alfa::digitar(const QString &c) {
    Edit1->setText(Edit1->text() + c);
    Edit1->setCursorPosition(Edit1->text().size());
}

// On an empty box chop does nothing.
void Tform_teclado_alfa::apagarUltimo() {
    QString t = Edit1->text();
    t.chop(1);
    Edit1->setText(t);
    Edit1->setCursorPosition(t.size());
}

void Tform_teclado_alfa::mostrarNumeros(bool numeros) {
    p_numerico->setVisible(numeros);
    P_alfa->setVisible(!numeros);
}

// Only this confirmation writes Texto_Aux; confirming letters leaves its earlier value in place.
void Tform_teclado_alfa::confirmarNumerico() {
    Canais().Texto_Teclado = Edit1->text();
    Canais().Texto_Aux = Hint;
    accept();
}

void Tform_teclado_alfa::confirmarLetras() {
    Canais().Texto_Teclado = Edit1->text();
    accept();
}

// QDialog's accept and reject both call this override, so Esc and the close keys store the text as
// well. It is stored before the base call ends the dialog, so it is ready when exec() returns.
void Tform_teclado_alfa::done(int resultado) {
    Canais().Texto_Teclado = Edit1->text();
    QDialog::done(resultado);
}
