// The shared item grid: a column set laid out from its data, the free-row search that grows the
// grid, Delete that blanks a row after the question, and the editor boxes laid over a row.

#include "shell/controles/unit_grade_itens.h"
#include "support/dialogos_teste.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace {

std::vector<TColunaGrade> colunas() {
    return {{QStringLiteral("Código"), 1000},
            {QStringLiteral("Descrição"), 2600},
            {QStringLiteral("Qtd."), 800, Qt::AlignRight | Qt::AlignVCenter},
            {QStringLiteral("Total R$"), 1215, Qt::AlignRight | Qt::AlignVCenter}};
}

} // namespace

TEST(GradeItens, ColunasVemDosDadosComLargurasEmTwipsECabecalhoVerdeClaro) {
    TGradeItens g;
    g.Montar(colunas(), 3, 1);
    ASSERT_EQ(g.columnCount(), 4);
    EXPECT_EQ(g.rowCount(), 3);
    const int larguras[] = {66, 173, 53, 81};  // twips / 15, cut
    for (int c = 0; c < 4; ++c) EXPECT_EQ(g.columnWidth(c), larguras[c]) << c;
    EXPECT_EQ(g.horizontalHeaderItem(1)->text(), QStringLiteral("Descrição"));
    EXPECT_TRUE(g.horizontalHeader()->styleSheet().contains(QStringLiteral("rgb(192, 220, 192)")));
    g.Definir_Celula(0, 2, QStringLiteral("2,5"));
    EXPECT_EQ(g.item(0, 2)->textAlignment(), int(Qt::AlignRight | Qt::AlignVCenter));
    EXPECT_EQ(g.editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_EQ(g.selectionBehavior(), QAbstractItemView::SelectRows);
    g.Definir_Largura_Twips(0, 1740);
    EXPECT_EQ(g.columnWidth(0), 116);
    // A new layout starts empty again.
    g.Montar(colunas(), 2, 1);
    EXPECT_EQ(g.Celula(0, 2), QString());
    EXPECT_EQ(g.rowCount(), 2);
}

TEST(GradeItens, LinhaLivreReusaAExcluidaECresceQuandoCheia) {
    TGradeItens g;
    g.Montar(colunas(), 2, 1, 0);
    int cresceu = -1;
    g.aoCrescer = [&](int l) { cresceu = l; };
    // Only the key cell (the description here) makes a row filled.
    g.Definir_Celula(0, 0, QStringLiteral("000010"));
    EXPECT_EQ(g.Proxima_Linha(), 0);
    g.Definir_Celula(0, 1, QStringLiteral("QUEIJO"));
    EXPECT_EQ(g.Proxima_Linha(), 1);
    g.Definir_Celula(1, 1, QStringLiteral("PRESUNTO"));
    EXPECT_EQ(cresceu, -1);
    EXPECT_EQ(g.Proxima_Linha(), 2);
    EXPECT_EQ(cresceu, 2);
    EXPECT_EQ(g.rowCount(), 3);
    // Still free: asking again does not grow it twice.
    EXPECT_EQ(g.Proxima_Linha(), 2);
    EXPECT_EQ(g.rowCount(), 3);
    EXPECT_EQ(g.Linhas_Preenchidas(), (std::vector<int>{0, 1}));
}

TEST(GradeItens, DeleteAposConfirmarLimpaALinhaQuePassaASerLivre) {
    TGradeItens g;
    g.Montar(colunas(), 3, 1, 0);
    for (int r = 0; r < 2; ++r) {
        g.Definir_Celula(r, 0, QStringLiteral("00001%1").arg(r));
        g.Definir_Celula(r, 1, QStringLiteral("ITEM %1").arg(r));
        g.Definir_Celula(r, 3, QStringLiteral("1,00"));
    }
    std::vector<int> excluidas;
    g.aoExcluir = [&](int l) { excluidas.push_back(l); };
    g.show();
    struct Caso {
        int linha;
        bool resposta;
        bool pergunta;
        bool limpa;
    } casos[] = {
        {0, false, true, false},  // "no" keeps the row
        {0, true, true, true},    // "yes" blanks it
        {2, true, false, false},  // an empty row asks nothing
    };
    for (const Caso &c : casos) {
        dialogosTeste().limpar();
        if (c.pergunta) dialogosTeste().responder(c.resposta);
        g.setCurrentCell(c.linha, 1);
        QTest::keyClick(&g, Qt::Key_Delete);
        EXPECT_EQ(dialogosTeste().disse(QStringLiteral("Confirma a exclusão?")), c.pergunta) << c.linha;
        EXPECT_EQ(g.Linha_Livre(c.linha), c.limpa || c.linha == 2) << c.linha;
    }
    EXPECT_EQ(excluidas, std::vector<int>{0});
    EXPECT_EQ(g.Celula(0, 3), QString());
    EXPECT_EQ(g.Celula(1, 1), QStringLiteral("ITEM 1"));
    // The blanked row is the one the next item takes.
    EXPECT_EQ(g.Proxima_Linha(), 0);
}

// A grid whose empty rows take the question (the payment lines) asks it there too, captioned.
TEST(GradeItens, LinhaVaziaPerguntaQuandoAGradeOPede) {
    TGradeItens g;
    g.Montar(colunas(), 3, 1, 0);
    g.Perguntar_Linha_Vazia = true;
    std::vector<int> excluidas;
    g.aoExcluir = [&](int l) { excluidas.push_back(l); };
    g.show();
    g.setCurrentCell(1, 1);
    dialogosTeste().responder(true);
    QTest::keyClick(&g, Qt::Key_Delete);
    EXPECT_EQ(dialogosTeste().tituloDe(QStringLiteral("Confirma a exclusão?")), QStringLiteral("ATENÇÃO"));
    EXPECT_EQ(excluidas, std::vector<int>{1});
    EXPECT_TRUE(g.Linha_Livre(1));
}

TEST(GradeItens, EditorFicaSobreALinhaComOTextoDasCelulasEVoltaParaElas) {
    TGradeItens g;
    g.resize(600, 300);
    g.Montar(colunas(), 5, 1);
    QLineEdit codigo, descricao, total;
    // No box for the quantity column.
    g.Definir_Editor({&codigo, &descricao, nullptr, &total});
    g.Definir_Celula(2, 0, QStringLiteral("000020"));
    g.Definir_Celula(2, 1, QStringLiteral("PRESUNTO"));
    g.show();
    g.Abrir_Editor(2);
    EXPECT_TRUE(g.Editor_Visivel());
    EXPECT_EQ(g.Linha_Editor(), 2);
    EXPECT_TRUE(codigo.isVisible());
    EXPECT_EQ(codigo.text(), QStringLiteral("000020"));
    EXPECT_EQ(descricao.text(), QStringLiteral("PRESUNTO"));
    const int y = g.rowViewportPosition(2);
    EXPECT_EQ(codigo.geometry(), QRect(0, y, 67, TGradeItens::kAlturaLinha));
    EXPECT_EQ(descricao.geometry(), QRect(66, y, 174, TGradeItens::kAlturaLinha));
    EXPECT_EQ(total.geometry(), QRect(66 + 173 + 53, y, 82, TGradeItens::kAlturaLinha));
    descricao.setText(QStringLiteral("PRESUNTO FATIADO"));
    total.setText(QStringLiteral("12,00"));
    g.Gravar_Editor(4);
    EXPECT_EQ(g.Celula(4, 1), QStringLiteral("PRESUNTO FATIADO"));
    EXPECT_EQ(g.Celula(4, 3), QStringLiteral("12,00"));
    EXPECT_EQ(g.Celula(4, 2), QString());
    // A click in the grid hides the boxes.
    QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, QPoint(300, g.rowViewportPosition(0) + 5));
    EXPECT_FALSE(g.Editor_Visivel());
    EXPECT_FALSE(codigo.isVisible());
}
