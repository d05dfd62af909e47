// The operators register ("Cadastrar operador", "Sistema (7)") in the program's font on the
// usual 1366 x 768 screen: every permission's caption whole ("Fechar Cont…", "Cancelar Nc…" were
// cut), no tick box past the list's edge ("Bloquear") or under another control ("Marcar todos"
// lay over the first line), the whole list and the action buttons in sight.

#include "../../shell/apoio/inicio_apoio.h"
#include "shell/operadores/unit_cadastrar_operador.h"
#include "support/banco_teste.h"
#include "support/dialogos_teste.h"
#include "support/geometria_teste.h"

#include <QCheckBox>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

namespace {

QString onde(const QWidget *w) {
    const QRect g = w->geometry();
    return QStringLiteral("%1 \"%2\" em %3,%4 %5x%6")
        .arg(w->objectName(), w->property("text").toString())
        .arg(g.x()).arg(g.y()).arg(g.width()).arg(g.height());
}

} // namespace

TEST(GeometriaOperador, CadastroInteiroEm1366x768) {
    FonteDoPrograma fonte;
    BancoTeste banco;
    banco.executar(QStringLiteral("ALTER TABLE USUARIOS ADD VENDEDOR D_STRING"));
    dialogosTeste().limpar();
    Tform_cadastrar_operador f;
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    Fotografar(f, QStringLiteral("geometria_cadastrar_operador.png"));
    QStringList falhas;
    if (f.width() > 1366 || f.height() > 768) falhas << QStringLiteral("janela de %1x%2").arg(f.width()).arg(f.height());
    // Every control of the window inside it.
    const QRect janela = f.rect();
    for (QWidget *w : f.findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (w->isVisible() && !janela.contains(w->geometry())) falhas << onde(w) + QStringLiteral(" fora da janela");
    // The whole list in sight: no scrolling either way.
    QWidget *conteudo = f.lista->widget();
    if (conteudo->height() > f.lista->viewport()->height() || conteudo->width() > f.lista->viewport()->width())
        falhas << QStringLiteral("lista de %1x%2 numa vista de %3x%4")
                      .arg(conteudo->width()).arg(conteudo->height())
                      .arg(f.lista->viewport()->width()).arg(f.lista->viewport()->height());
    QList<QWidget *> controles;
    for (QCheckBox *c : f.caixas) {
        controles << c;
        if (c->width() < c->sizeHint().width()) falhas << onde(c) + QStringLiteral(" precisa de %1 px").arg(c->sizeHint().width());
        if (c->geometry().right() >= f.lista->viewport()->width()) falhas << onde(c) + QStringLiteral(" passa da borda da lista");
    }
    controles << f.img_selecionar_todos;
    if (f.img_selecionar_todos->width() < f.img_selecionar_todos->sizeHint().width())
        falhas << onde(f.img_selecionar_todos) + QStringLiteral(" estreito para a legenda");
    // A line's entries side by side, none over another nor under the select-all.
    for (int i = 0; i < controles.size(); ++i)
        for (int j = i + 1; j < controles.size(); ++j) {
            const QRect a = controles[i]->geometry(), b = controles[j]->geometry();
            const bool mesmaLinha = a.top() == b.top() || controles[j] == f.img_selecionar_todos;
            if (mesmaLinha && a.intersects(b)) falhas << onde(controles[i]) + QStringLiteral(" sob ") + onde(controles[j]);
        }
    for (QPushButton *b : {f.bt_voltar, f.bt_novo, f.bt_gravar, f.bt_excluir})
        if (b->width() < b->sizeHint().width()) falhas << onde(b) + QStringLiteral(" estreito para a legenda");
    EXPECT_TRUE(falhas.isEmpty()) << falhas.join('\n').toStdString();
}
