// A grid whose cells take typing, as the price grids build theirs: a size's name the operator
// cannot change, then the amounts he types. Tab and Shift+Tab, typed into whatever holds the focus
// (the grid or its open cell), go along the rows from cell to cell that takes typing; Enter goes
// down the column, as an operator types a column of prices, and leaves the grid after its last
// row; none stops where what is typed would be dropped, and a save takes what is typed in a cell
// still open. The windows ask nothing of the rule: the tests' main installs the shell's entry
// filter as the start-up does.

#include "shell/controles/unit_grade_editavel.h"
#include "support/base/prazo_teste.h"
#include "support/teclado_operador.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// "Nome:", the price grid (Tamanho, Preço R$, Adicional R$ and a hidden code column that takes
// typing), a button that puts the prices back ("Resetar Tamanhos"), a pick-only list (a printer),
// "Observação:".
class JanelaGrade : public QDialog {
public:
    explicit JanelaGrade(const QStringList &tamanhos = {QStringLiteral("BROTO"), QStringLiteral("MEDIA"), QStringLiteral("GRANDE")}) {
        nome = new QLineEdit(this);
        nome->setObjectName(QStringLiteral("nome"));
        nome->setGeometry(10, 10, 300, 30);
        grade = new QTableWidget(0, 4, this);
        grade->setObjectName(QStringLiteral("grade"));
        grade->setGeometry(10, 50, 420, 160);
        grade->setHorizontalHeaderLabels({QStringLiteral("Tamanho"), QStringLiteral("Preço R$"), QStringLiteral("Adicional R$"),
                                          QStringLiteral("Código")});
        for (const QString &t : tamanhos) {
            const int l = grade->rowCount();
            grade->insertRow(l);
            auto *tamanho = new QTableWidgetItem(t);
            tamanho->setFlags(tamanho->flags() & ~Qt::ItemIsEditable);
            grade->setItem(l, 0, tamanho);
            grade->setItem(l, 1, new QTableWidgetItem(QStringLiteral("10,00")));
            grade->setItem(l, 2, new QTableWidgetItem(QStringLiteral("0,00")));
            grade->setItem(l, 3, new QTableWidgetItem(QStringLiteral("X")));
        }
        grade->setColumnHidden(3, true);
        resetar = new QPushButton(QStringLiteral("Resetar"), this);
        resetar->setObjectName(QStringLiteral("resetar"));
        resetar->setGeometry(320, 220, 110, 30);
        connect(resetar, &QPushButton::clicked, this, [this] {
            ++resets;
            for (int l = 0; l < grade->rowCount(); ++l) grade->item(l, 1)->setText(QStringLiteral("10,00"));
        });
        lista = new QComboBox(this);
        lista->setObjectName(QStringLiteral("lista"));
        lista->addItems({QStringLiteral("Nenhuma"), QStringLiteral("Cozinha")});
        lista->setGeometry(320, 10, 110, 30);
        obs = new QLineEdit(this);
        obs->setObjectName(QStringLiteral("obs"));
        obs->setGeometry(10, 220, 300, 30);
        resize(440, 260);
    }

    // "r0 preço/adicional; r1 ...": what the grid holds.
    QString valores() const {
        QStringList r;
        for (int l = 0; l < grade->rowCount(); ++l) r << grade->item(l, 1)->text() + QLatin1Char('/') + grade->item(l, 2)->text();
        return r.join(QLatin1Char(';'));
    }

    QLineEdit *nome, *obs;
    QTableWidget *grade;
    QPushButton *resetar;
    QComboBox *lista;
    int enters = 0;  // the Enter keys that reached the window
    int resets = 0;

protected:
    void keyPressEvent(QKeyEvent *e) override {
        if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
            ++enters;
            return;
        }
        QDialog::keyPressEvent(e);
    }
};

// A click into the middle of a cell, where an operator's click lands.
void clicarCelula(QTableWidget *g, int linha, int coluna) {
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualItemRect(g->item(linha, coluna)).center());
}

// Keys ("<Tab>", "<S-Tab>", "<Enter>"...) and text, the text key by key, each key to the widget
// holding the focus at that moment (a grid's first key opens the cell's editor, which takes the
// rest); what a key posts (a cell's editor hands its text to the cell that way) is handled before
// the next key, as the operator's keyboard leaves time for.
void operar(const QStringList &passos) {
    for (const QString &p : passos) {
        for (const QString &tecla : p.startsWith(QLatin1Char('<')) ? QStringList{p} : p.split(QString(), Qt::SkipEmptyParts)) {
            Teclar({tecla});
            QCoreApplication::processEvents();
        }
    }
}

// Where the operator's keys go now: a box's name, or the grid with its current cell (its open
// editor counts as the grid).
QString ondeEsta(const JanelaGrade &j) {
    QWidget *f = QApplication::focusWidget();
    if (f && (f == j.grade || j.grade->isAncestorOf(f)))
        return QStringLiteral("grade %1,%2").arg(j.grade->currentRow()).arg(j.grade->currentColumn());
    return f ? f->objectName() : QStringLiteral("nada");
}

void mostrar(JanelaGrade &j) { Mostrar_Ativa(&j); }

} // namespace

TEST(GradeEditavel, TabAoLongoDaLinhaEEnterDescendoAColuna) {
    struct Caso {
        const char *nome;
        int linha, coluna;  // the cell clicked first
        QStringList teclas;
        QString valores;    // Preço/Adicional of BROTO;MEDIA;GRANDE
        QString onde;       // where the keys go afterwards
    };
    const Caso casos[] = {
        // Past a row's last cell Tab goes to the next row's price, over the size's name; past the
        // grid's last cell, on to the next box (the button beside it).
        {"Tab de linha em linha", 0, 1,
         {QStringLiteral("50,00"), QStringLiteral("<Tab>"), QStringLiteral("2,00"), QStringLiteral("<Tab>"), QStringLiteral("60,00"),
          QStringLiteral("<Tab>"), QStringLiteral("3,00"), QStringLiteral("<Tab>"), QStringLiteral("70,00"), QStringLiteral("<Tab>"),
          QStringLiteral("4,00"), QStringLiteral("<Tab>")},
         QStringLiteral("50,00/2,00;60,00/3,00;70,00/4,00"), QStringLiteral("resetar")},
        // Enter takes the cell's amount and goes down its column: a column of prices typed with
        // Enter stays in the column, and Enter on its last row leaves the grid for the next box
        // that takes typing, past the button and the pick-only list.
        {"Enter descendo os preços", 0, 1,
         {QStringLiteral("45,00"), QStringLiteral("<Enter>"), QStringLiteral("55,00"), QStringLiteral("<Enter>"), QStringLiteral("65,00"),
          QStringLiteral("<Enter>")},
         QStringLiteral("45,00/0,00;55,00/0,00;65,00/0,00"), QStringLiteral("obs")},
        {"Enter descendo os adicionais", 0, 2,
         {QStringLiteral("1,00"), QStringLiteral("<Enter>"), QStringLiteral("2,00"), QStringLiteral("<Enter>")},
         QStringLiteral("10,00/1,00;10,00/2,00;10,00/0,00"), QStringLiteral("grade 2,2")},
        {"Enter na última linha", 2, 1, {QStringLiteral("9,00"), QStringLiteral("<Enter>")},
         QStringLiteral("10,00/0,00;10,00/0,00;9,00/0,00"), QStringLiteral("obs")},
        // Shift+Tab goes back over the size's name to the row above; before the first cell, to the
        // box before the grid.
        {"Shift+Tab de volta", 1, 2,
         {QStringLiteral("4,00"), QStringLiteral("<S-Tab>"), QStringLiteral("62,00"), QStringLiteral("<S-Tab>"), QStringLiteral("2,50"),
          QStringLiteral("<S-Tab>"), QStringLiteral("<S-Tab>")},
         QStringLiteral("10,00/2,50;62,00/4,00;10,00/0,00"), QStringLiteral("nome")},
        // From the size's name, clicked, Tab and Enter go to the price beside it, then Enter down.
        {"Tab a partir do tamanho", 1, 0, {QStringLiteral("<Tab>"), QStringLiteral("33,00"), QStringLiteral("<Enter>")},
         QStringLiteral("10,00/0,00;33,00/0,00;10,00/0,00"), QStringLiteral("grade 2,1")},
        {"Enter a partir do tamanho", 0, 0, {QStringLiteral("<Enter>"), QStringLiteral("33,00"), QStringLiteral("<Enter>")},
         QStringLiteral("33,00/0,00;10,00/0,00;10,00/0,00"), QStringLiteral("grade 1,1")},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        JanelaGrade j;
        mostrar(j);
        clicarCelula(j.grade, c.linha, c.coluna);
        ASSERT_EQ(ondeEsta(j).toStdString(), QStringLiteral("grade %1,%2").arg(c.linha).arg(c.coluna).toStdString());
        operar(c.teclas);
        EXPECT_EQ(j.valores().toStdString(), c.valores.toStdString());
        EXPECT_EQ(ondeEsta(j).toStdString(), c.onde.toStdString());
        EXPECT_EQ(j.enters, 0) << "Enter in the grid is the grid's";
        EXPECT_EQ(j.resets, 0);
        // The hidden column takes typing but is never a stop.
        for (int l = 0; l < j.grade->rowCount(); ++l) EXPECT_EQ(j.grade->item(l, 3)->text(), QStringLiteral("X"));
    }
}

// What a hurried operator types after the column's last Enter lands in the next box, never over
// the last price nor into a list that drops it, and a second Enter presses no button that would
// put the prices back.
TEST(GradeEditavel, DepoisDoUltimoEnterAsTeclasVaoParaACaixaSeguinte) {
    JanelaGrade j;
    mostrar(j);
    clicarCelula(j.grade, 1, 1);
    operar({QStringLiteral("45,00"), QStringLiteral("<Enter>"), QStringLiteral("55,00"), QStringLiteral("<Enter>"),
            QStringLiteral("65,00"), QStringLiteral("<Enter>")});
    EXPECT_EQ(j.valores().toStdString(), QStringLiteral("10,00/0,00;45,00/0,00;55,00/0,00").toStdString());
    EXPECT_EQ(j.obs->text(), QStringLiteral("65,00"));
    EXPECT_EQ(j.lista->currentIndex(), 0);
    EXPECT_EQ(j.resets, 0);
    EXPECT_EQ(j.enters, 1) << "the last Enter is the box's, and so its window's";
}
// A cell that is disabled, or whose row is hidden, takes no typing: Tab and Enter pass it.
TEST(GradeEditavel, CelulaDesabilitadaOuLinhaOcultaSaoPuladas) {
    JanelaGrade j;
    QTableWidgetItem *medio = j.grade->item(1, 1);
    medio->setFlags(medio->flags() & ~Qt::ItemIsEnabled);
    mostrar(j);
    clicarCelula(j.grade, 0, 2);
    operar({QStringLiteral("1,00"), QStringLiteral("<Tab>"), QStringLiteral("2,00"), QStringLiteral("<Tab>")});
    EXPECT_EQ(j.valores().toStdString(), QStringLiteral("10,00/1,00;10,00/2,00;10,00/0,00").toStdString());
    EXPECT_EQ(ondeEsta(j).toStdString(), QStringLiteral("grade 2,1").toStdString());
    j.grade->setRowHidden(2, true);
    operar({QStringLiteral("<S-Tab>"), QStringLiteral("3,00"), QStringLiteral("<S-Tab>"), QStringLiteral("<Tab>"),
            QStringLiteral("<Tab>")});
    EXPECT_EQ(j.valores().toStdString(), QStringLiteral("10,00/1,00;10,00/3,00;10,00/0,00").toStdString());
    EXPECT_EQ(ondeEsta(j).toStdString(), QStringLiteral("resetar").toStdString());
    // Enter down the column passes the disabled price too.
    j.grade->setRowHidden(2, false);
    clicarCelula(j.grade, 0, 1);
    operar({QStringLiteral("7,00"), QStringLiteral("<Enter>"), QStringLiteral("8,00"), QStringLiteral("<Enter>")});
    EXPECT_EQ(j.valores().toStdString(), QStringLiteral("7,00/1,00;10,00/3,00;8,00/0,00").toStdString());
    EXPECT_EQ(ondeEsta(j).toStdString(), QStringLiteral("obs").toStdString());
}

// A save reads the grid after Confirmar_Celulas_Abertas: what is typed in a cell still open is in
// the cell, its editor closed and the focus on the grid.
TEST(GradeEditavel, GravarTomaODigitadoNaCelulaAberta) {
    JanelaGrade j;
    mostrar(j);
    clicarCelula(j.grade, 2, 1);
    operar({QStringLiteral("3,00")});
    ASSERT_NE(QApplication::focusWidget(), j.grade) << "the cell's editor is open";
    ASSERT_EQ(j.grade->item(2, 1)->text(), QStringLiteral("10,00"));
    Confirmar_Celulas_Abertas(&j);
    EXPECT_EQ(j.grade->item(2, 1)->text(), QStringLiteral("3,00"));
    EXPECT_EQ(j.grade->indexWidget(j.grade->currentIndex()), nullptr) << "the editor is closed";
    EXPECT_EQ(QApplication::focusWidget(), j.grade);
    // Nothing open: nothing changes.
    Confirmar_Celulas_Abertas(&j);
    EXPECT_EQ(j.valores().toStdString(), QStringLiteral("10,00/0,00;10,00/0,00;3,00/0,00").toStdString());
}

// A grid that only shows rows keeps its keys: Enter reaches its window.
TEST(GradeEditavel, GradeSemCelulaQueAceitaDigitacaoGuardaSuasTeclas) {
    JanelaGrade j;
    j.grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
    mostrar(j);
    clicarCelula(j.grade, 0, 1);
    operar({QStringLiteral("<Enter>")});
    EXPECT_EQ(j.enters, 1);
    EXPECT_EQ(ondeEsta(j).toStdString(), QStringLiteral("grade 0,1").toStdString());
}
