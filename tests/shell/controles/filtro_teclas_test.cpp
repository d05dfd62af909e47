// The shell's one key rule for the boxes that filter what is typed, and its Tab: a filtered box
// drops only the characters its rule does not take and lets every editing key through; Tab and
// Shift+Tab go to the neighbouring box that takes typing, past read-only boxes and through the
// entry boxes laid over an item grid, while a text area and a grid edited in place keep their Tab;
// the Enter order passes over a read-only box but keeps a read-only last stop. The tests' main
// installs the entry rule as the program's start-up does.

#include "shell/controles/unit_botao_comando.h"
#include "shell/controles/unit_filtro_teclas.h"
#include "shell/controles/unit_grade_itens.h"
#include "support/base/prazo_teste.h"
#include "support/teclado_operador.h"

#include <QApplication>
#include <QDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

struct Tecla {
    Qt::Key key;
    Qt::KeyboardModifiers mod = Qt::NoModifier;
    QString texto;  // typed key by key when not empty
};

// Each key as the operator types it into a box under a rule, from a box holding `inicial`.
TEST(FiltroTeclas, CaixaFiltradaDeixaPassarAsTeclasDeEdicaoEDescartaSoOQueARegraNaoAceita) {
    struct Caso {
        const char *nome;
        RegraTeclas regra;
        const char *inicial;
        std::vector<Tecla> teclas;
        const char *resultado;
    } casos[] = {
        {"letra e sinal caem, ponto vira vírgula", RegraTeclas::Valor, "", {{Qt::Key_unknown, {}, "1a2-3.5x"}}, "123,5"},
        {"Ctrl+A seleciona e o digitado substitui", RegraTeclas::Valor, "99,00",
         {{Qt::Key_A, Qt::ControlModifier}, {Qt::Key_unknown, {}, "7"}}, "7"},
        {"Home, Delete, End", RegraTeclas::Valor, "12,50",
         {{Qt::Key_Home}, {Qt::Key_Delete}, {Qt::Key_End}, {Qt::Key_unknown, {}, "0"}}, "2,500"},
        {"setas e Backspace", RegraTeclas::Valor, "1234",
         {{Qt::Key_Left}, {Qt::Key_Left}, {Qt::Key_Backspace}, {Qt::Key_unknown, {}, "9"}}, "1934"},
        {"Ctrl+Z desfaz", RegraTeclas::Valor, "", {{Qt::Key_unknown, {}, "15"}, {Qt::Key_Z, Qt::ControlModifier}}, ""},
        {"Ctrl+C, Ctrl+X e Ctrl+V", RegraTeclas::Valor, "",
         {{Qt::Key_unknown, {}, "42"},
          {Qt::Key_A, Qt::ControlModifier},
          {Qt::Key_X, Qt::ControlModifier},
          {Qt::Key_V, Qt::ControlModifier},
          {Qt::Key_V, Qt::ControlModifier}},
         "4242"},
        {"dígitos: vírgula e ponto caem", RegraTeclas::Digitos, "", {{Qt::Key_unknown, {}, "3,0.1a"}}, "301"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        QDialog janela;
        auto *caixa = new QLineEdit(QString::fromUtf8(c.inicial), &janela);
        Filtrar_Teclas(caixa, c.regra);
        Mostrar_Ativa(&janela);
        caixa->setFocus();
        caixa->end(false);
        for (const Tecla &t : c.teclas) {
            if (!t.texto.isEmpty()) QTest::keyClicks(Focado(), t.texto);
            else QTest::keyClick(Focado(), t.key, t.mod);
        }
        EXPECT_EQ(caixa->text().toStdString(), c.resultado);
    }
}

// A document window: a header box, a read-only one, the item grid with its entry boxes (the
// middle one read-only and out of the Tab chain, as a unit or a total is), a footer box.
class JanelaDocumento : public QDialog {
public:
    JanelaDocumento() {
        auto *v = new QVBoxLayout(this);
        cliente = new QLineEdit(this);
        cnpj = new QLineEdit(this);
        cnpj->setReadOnly(true);
        v->addWidget(cliente);
        v->addWidget(cnpj);
        grade = new TGradeItens(this);
        grade->Montar({{QStringLiteral("Código")}, {QStringLiteral("Un.")}, {QStringLiteral("Qtd.")}}, 5, 0);
        v->addWidget(grade);
        codigo = new QLineEdit(this);
        unidade = new QLineEdit(this);
        unidade->setReadOnly(true);
        unidade->setFocusPolicy(Qt::ClickFocus);
        qtd = new QLineEdit(this);
        Filtrar_Teclas(qtd);
        grade->Definir_Editor({codigo, unidade, qtd});
        obs = new QLineEdit(this);
        v->addWidget(obs);
        resize(500, 300);
    }
    QLineEdit *cliente, *cnpj, *codigo, *unidade, *qtd, *obs;
    TGradeItens *grade;
};

TEST(FiltroTeclas, TabEShiftTabVaoParaACaixaVizinhaQueAceitaDigitacao) {
    JanelaDocumento j;
    Mostrar_Ativa(&j);
    j.grade->Abrir_Editor(0);
    j.cliente->setFocus();
    Teclar({QStringLiteral("<Tab>")});
    EXPECT_EQ(Focado(), j.codigo) << "a caixa somente leitura do cabeçalho não para o Tab";
    Teclar({QStringLiteral("10"), QStringLiteral("<Tab>")});
    EXPECT_EQ(Focado(), j.qtd) << "a grade não toma o Tab das caixas sobre ela";
    Teclar({QStringLiteral("2"), QStringLiteral("<Tab>"), QStringLiteral("6")});
    EXPECT_EQ(Focado(), j.obs);
    EXPECT_EQ(j.qtd->text(), QStringLiteral("2"));
    EXPECT_EQ(j.obs->text(), QStringLiteral("6"));
    Teclar({QStringLiteral("<S-Tab>")});
    EXPECT_EQ(Focado(), j.qtd);
    EXPECT_EQ(j.qtd->selectedText(), QStringLiteral("2")) << "entrada pelo teclado seleciona o texto";
    Teclar({QStringLiteral("<S-Tab>"), QStringLiteral("<S-Tab>")});
    EXPECT_EQ(Focado(), j.cliente);
    // Tab from the grid itself leaves it for the next box too.
    j.grade->Fechar_Editor();
    j.grade->setFocus();
    Teclar({QStringLiteral("<Tab>")});
    EXPECT_EQ(Focado(), j.obs);
}

// A grid whose cells are edited in place keeps Tab for its next cell, and a text area takes Tab as
// a character: the rule leaves them as they were.
TEST(FiltroTeclas, GradeEditadaNaCelulaETextoLongoGuardamSeuTab) {
    QDialog janela;
    auto *v = new QVBoxLayout(&janela);
    auto *tabela = new QTableWidget(2, 3, &janela);
    auto *texto = new QPlainTextEdit(&janela);
    auto *depois = new QLineEdit(&janela);
    v->addWidget(tabela);
    v->addWidget(texto);
    v->addWidget(depois);
    Mostrar_Ativa(&janela);
    for (int c = 0; c < 3; ++c) tabela->setItem(0, c, new QTableWidgetItem);
    tabela->setFocus();
    tabela->setCurrentCell(0, 0);
    tabela->editItem(tabela->item(0, 0));
    ASSERT_TRUE(QTest::qWaitFor([] { return qobject_cast<QLineEdit *>(Focado()) != nullptr; }, kPrazoTeste));
    Teclar({QStringLiteral("58"), QStringLiteral("<Tab>")});
    EXPECT_EQ(tabela->item(0, 0)->text(), QStringLiteral("58"));
    EXPECT_EQ(tabela->currentColumn(), 1);
    texto->setFocus();
    Teclar({QStringLiteral("a"), QStringLiteral("<Tab>"), QStringLiteral("b")});
    EXPECT_EQ(Focado(), texto);
    EXPECT_EQ(texto->toPlainText(), QStringLiteral("a\tb"));
}

// Enter along a field order passes over a box that only shows a value; the order's last field is
// its last stop even when read-only (Enter there finishes the screen).
TEST(FiltroTeclas, OrdemDoEnterPassaPorCaixaSomenteLeituraMasGuardaAUltimaParada) {
    QDialog janela;
    auto *v = new QVBoxLayout(&janela);
    auto *qtd = new QLineEdit(&janela), *un = new QLineEdit(&janela), *unit = new QLineEdit(&janela), *total = new QLineEdit(&janela);
    un->setReadOnly(true);
    un->setFocusPolicy(Qt::ClickFocus);
    total->setReadOnly(true);
    for (QWidget *w : {static_cast<QWidget *>(qtd), static_cast<QWidget *>(un), static_cast<QWidget *>(unit), static_cast<QWidget *>(total)})
        v->addWidget(w);
    const std::vector<QWidget *> ordem{qtd, un, unit, total};
    Mostrar_Ativa(&janela);
    qtd->setFocus();
    Proximo_Campo(ordem, qtd);
    EXPECT_EQ(Focado(), unit);
    Proximo_Campo(ordem, unit);
    EXPECT_EQ(Focado(), total);
}

} // namespace
