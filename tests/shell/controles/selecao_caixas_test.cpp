// How every window's text boxes are entered: by a key or by the program the whole text is
// selected so that typing replaces it; by a click only a box holding an amount the program put
// there is selected; elsewhere the click places the cursor. The tests' main installs the rule as
// the program's start-up does; these windows ask nothing of it themselves.

#include "shell/controles/unit_selecao_caixas.h"
#include "support/base/prazo_teste.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A window as the screens build theirs: Enter moves on to the next box by the program's own
// setFocus, as most of the program's windows do.
class JanelaCaixas : public QDialog {
public:
    JanelaCaixas() {
        quantidade = caixa(QStringLiteral("1"), 10);
        nome = caixa(QStringLiteral("CERVEJA"), 50);
        data = caixa(QString(), 90);
        data->setInputMask(QStringLiteral("99/99/9999;_"));
        data->setText(QStringLiteral("30/12/2026"));
        combo = new QComboBox(this);
        combo->setEditable(true);
        combo->addItem(QStringLiteral("60,00"));
        combo->setGeometry(10, 130, 200, 30);
        resize(240, 180);
    }
    QLineEdit *quantidade, *nome, *data;
    QComboBox *combo;

protected:
    void keyPressEvent(QKeyEvent *e) override {
        if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
            QWidget *atual = focusWidget();
            if (atual == quantidade) nome->setFocus();
            else if (atual == nome) data->setFocus();
            else if (atual == data) combo->setFocus();
            return;
        }
        QDialog::keyPressEvent(e);
    }

private:
    QLineEdit *caixa(const QString &texto, int y) {
        auto *c = new QLineEdit(texto, this);
        c->setGeometry(10, y, 200, 30);
        return c;
    }
};

QWidget *focado() { return QApplication::focusWidget(); }

void mostrar(JanelaCaixas &j) {
    j.show();
    j.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&j, kPrazoTeste));
}

// Typed into whatever box holds the focus, as an operator's keyboard does.
void digitar(const QString &texto) {
    ASSERT_NE(focado(), nullptr);
    QTest::keyClicks(focado(), texto);
}

void teclar(Qt::Key tecla, Qt::KeyboardModifiers mod = Qt::NoModifier) {
    ASSERT_NE(focado(), nullptr);
    QTest::keyClick(focado(), tecla, mod);
}

} // namespace

TEST(SelecaoAoEntrar, PelaTeclaOuPeloProgramaODigitadoSubstituiOTexto) {
    struct Caso {
        const char *nome;
        std::function<void(JanelaCaixas &)> entrar; // from the quantity box to the next one
        std::function<QLineEdit *(JanelaCaixas &)> destino;
        QString digitado, esperado;
    };
    const std::vector<Caso> casos = {
        {"Enter até a descrição", [](JanelaCaixas &) { teclar(Qt::Key_Return); },
         [](JanelaCaixas &j) { return j.nome; }, QStringLiteral("CHOPP"), QStringLiteral("CHOPP")},
        {"Tab até a descrição", [](JanelaCaixas &) { teclar(Qt::Key_Tab); },
         [](JanelaCaixas &j) { return j.nome; }, QStringLiteral("CHOPP"), QStringLiteral("CHOPP")},
        {"Shift+Tab de volta à quantidade",
         [](JanelaCaixas &) {
             teclar(Qt::Key_Tab);
             teclar(Qt::Key_Backtab, Qt::ShiftModifier);
         },
         [](JanelaCaixas &j) { return j.quantidade; }, QStringLiteral("2"), QStringLiteral("2")},
        {"o programa põe o foco na quantidade",
         [](JanelaCaixas &j) {
             j.nome->setFocus();
             j.quantidade->setFocus();
         },
         [](JanelaCaixas &j) { return j.quantidade; }, QStringLiteral("2"), QStringLiteral("2")},
        // A date box with its mask: the digits typed make the new date, none is dropped.
        {"Enter até a data com máscara",
         [](JanelaCaixas &) {
             teclar(Qt::Key_Return);
             teclar(Qt::Key_Return);
         },
         [](JanelaCaixas &j) { return j.data; }, QStringLiteral("15012027"), QStringLiteral("15/01/2027")},
        {"Tab até a data com máscara",
         [](JanelaCaixas &) {
             teclar(Qt::Key_Tab);
             teclar(Qt::Key_Tab);
         },
         [](JanelaCaixas &j) { return j.data; }, QStringLiteral("15012027"), QStringLiteral("15/01/2027")},
        {"Enter até a caixa de uma lista editável",
         [](JanelaCaixas &) {
             for (int i = 0; i < 3; ++i) teclar(Qt::Key_Return);
         },
         [](JanelaCaixas &j) { return j.combo->lineEdit(); }, QStringLiteral("55,5"), QStringLiteral("55,5")},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        JanelaCaixas j;
        mostrar(j);
        j.quantidade->setFocus();
        c.entrar(j);
        QLineEdit *destino = c.destino(j);
        ASSERT_TRUE(QTest::qWaitFor([&] { return destino->hasFocus(); }, kPrazoTeste));
        EXPECT_EQ(destino->selectedText(), destino->text()) << "the whole text is selected";
        digitar(c.digitado);
        EXPECT_EQ(destino->text(), c.esperado);
    }
}

// A click lands where the operator clicked, but a box holding the screen's default or prefilled
// amount is his to retype: he clicked it to type a new amount.
TEST(SelecaoAoEntrar, CliqueSelecionaSoOValorPreenchidoPeloPrograma) {
    struct Caso {
        const char *nome;
        QString texto;
        bool digitadoAntes; // the operator typed it, not the program
        QString digitado, esperado;
    };
    const std::vector<Caso> casos = {
        {"quantidade padrão", QStringLiteral("1"), false, QStringLiteral("1,5"), QStringLiteral("1,5")},
        {"valor zerado", QStringLiteral("0,00"), false, QStringLiteral("50,25"), QStringLiteral("50,25")},
        {"preço preenchido", QStringLiteral("60,00"), false, QStringLiteral("7"), QStringLiteral("7")},
        {"valor com milhar", QStringLiteral("1.234,56"), false, QStringLiteral("9"), QStringLiteral("9")},
        // The click is at the box's right end, past the text: the cursor goes there.
        {"texto", QStringLiteral("CERVEJA"), false, QStringLiteral(" LATA"), QStringLiteral("CERVEJA LATA")},
        {"data", QStringLiteral("30/12/2026"), false, QStringLiteral("X"), QStringLiteral("30/12/2026X")},
        {"valor digitado pelo operador", QStringLiteral("12"), true, QStringLiteral("5"), QStringLiteral("125")},
        {"caixa vazia", QString(), false, QStringLiteral("3"), QStringLiteral("3")},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        JanelaCaixas j;
        mostrar(j);
        j.quantidade->setFocus();
        if (c.digitadoAntes) {
            j.nome->clear();
            QTest::keyClicks(j.nome, c.texto);
            ASSERT_TRUE(j.nome->isModified());
        } else {
            j.nome->setText(c.texto);
        }
        const QPoint fim(j.nome->width() - 4, j.nome->height() / 2);
        QTest::mouseClick(j.nome, Qt::LeftButton, Qt::NoModifier, fim);
        ASSERT_TRUE(j.nome->hasFocus());
        digitar(c.digitado);
        EXPECT_EQ(j.nome->text(), c.esperado);
    }
}

// A window that opens with the focus on its amount (the supply): the operator's click into it is
// his way in all the same and takes the whole amount. Once he has typed, a click lands where he
// clicked, to correct one digit.
TEST(SelecaoAoEntrar, CliqueNaCaixaQueJaTemOFocoSeguraOValorDoProgramaMasNaoODigitado) {
    JanelaCaixas j;
    mostrar(j);
    j.quantidade->setText(QStringLiteral("0,00"));
    j.quantidade->setFocus();
    const QPoint inicio(4, j.quantidade->height() / 2);
    QTest::mouseClick(j.quantidade, Qt::LeftButton, Qt::NoModifier, inicio);
    EXPECT_EQ(j.quantidade->selectedText(), QStringLiteral("0,00"));
    digitar(QStringLiteral("50,25"));
    EXPECT_EQ(j.quantidade->text(), QStringLiteral("50,25"));
    QTest::mouseClick(j.quantidade, Qt::LeftButton, Qt::NoModifier, inicio);
    EXPECT_FALSE(j.quantidade->hasSelectedText());
    digitar(QStringLiteral("1"));
    EXPECT_EQ(j.quantidade->text(), QStringLiteral("150,25"));
}
