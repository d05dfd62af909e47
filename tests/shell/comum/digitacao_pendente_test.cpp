// What the operator typed on a window and has not saved, field by field: a page that builds its
// controls the first time it shows, pages shown in another order and a box rewritten as the
// same amount are no typing; typing into any of them is.

#include "shell/comum/unit_dialogos.h"
#include "support/dialogos_teste.h"

#include <QDialog>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// A page that makes its boxes, filled in, the first time it shows (as a slow tab would).
class TPaginaTardia : public QWidget {
public:
    QLineEdit *caixa = nullptr;

protected:
    void showEvent(QShowEvent *e) override {
        if (!caixa) {
            auto *l = new QVBoxLayout(this);
            auto *grupo = new QWidget;  // made apart, put in later
            auto *dentro = new QVBoxLayout(grupo);
            caixa = new QLineEdit(QStringLiteral("carregado"));
            dentro->addWidget(caixa);
            l->addWidget(grupo);
            grupo->show();
        }
        QWidget::showEvent(e);
    }
};

class TJanela : public QDialog {
public:
    TJanela() {
        auto *l = new QVBoxLayout(this);
        nome = new QLineEdit;
        preco = new QLineEdit;
        texto = new QLineEdit;
        abas = new QTabWidget;
        tardia = new TPaginaTardia;
        abas->addTab(new QWidget, QStringLiteral("Um"));
        abas->addTab(tardia, QStringLiteral("Dois"));
        for (QWidget *w : std::initializer_list<QWidget *>{nome, preco, texto, abas}) l->addWidget(w);
        digitacao.Comparar_Como_Valor(preco);
    }
    QLineEdit *nome, *preco, *texto;
    QTabWidget *abas;
    TPaginaTardia *tardia;
    TDigitacaoPendente digitacao{*this};
};

} // namespace

TEST(DigitacaoPendente, PaginaFeitaAoMostrarNaoEDigitacaoMasDigitarNelaE) {
    for (bool digitar : {false, true}) {
        SCOPED_TRACE(digitar ? "digitado" : "só mostrado");
        TJanela j;
        j.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&j));
        j.digitacao.Marcar();
        ASSERT_EQ(j.tardia->caixa, nullptr);
        j.abas->setCurrentIndex(1);
        ASSERT_NE(j.tardia->caixa, nullptr);
        ASSERT_TRUE(j.tardia->caixa->isVisible());
        j.abas->setCurrentIndex(0);
        j.abas->setCurrentIndex(1);
        // Typed before anything looked: the box counts from how it first showed.
        if (digitar) QTest::keyClicks(j.tardia->caixa, QStringLiteral(" e mudado"));
        EXPECT_EQ(j.digitacao.Pendente(), digitar);
        j.digitacao.Marcar();
        EXPECT_FALSE(j.digitacao.Pendente());
        j.tardia->caixa->clear();
        EXPECT_TRUE(j.digitacao.Pendente());
    }
}

TEST(DigitacaoPendente, CaixaDeValorComparaOValor) {
    struct Caso {
        const char *marcado, *agora;
        bool pendente;
    } casos[] = {
        {"", "0,00", false},       {"", "0,0", false},          {"0,00", "", false},       {"1234,5", "1.234,50", false},
        {"", "0,01", true},        {"12,00", "12,01", true},    {"", "abc", true},         {"abc", "ABC", true},
    };
    TJanela j;
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::string(c.marcado) + " -> " + c.agora);
        j.preco->setText(QString::fromUtf8(c.marcado));
        j.digitacao.Marcar();
        j.preco->setText(QString::fromUtf8(c.agora));
        EXPECT_EQ(j.digitacao.Pendente(), c.pendente);
    }
    // Only a box named as an amount box: elsewhere "0,00" is typed text.
    j.digitacao.Marcar();
    j.texto->setText(QStringLiteral("0,00"));
    EXPECT_TRUE(j.digitacao.Pendente());
}

TEST(DigitacaoPendente, PerguntaSoComDigitacao) {
    TJanela j;
    j.digitacao.Marcar();
    dialogosTeste().limpar();
    EXPECT_TRUE(j.digitacao.Pode_Descartar());
    j.nome->setText(QStringLiteral("PASTEL"));
    dialogosTeste().responder(false);
    EXPECT_FALSE(j.digitacao.Pode_Descartar());
    dialogosTeste().responder(true);
    EXPECT_TRUE(j.digitacao.Pode_Descartar());
    EXPECT_EQ(dialogosTeste().textos(), (QStringList{kMsgSairSemGravar, kMsgSairSemGravar}));
}
