// The screens of the main road at 1366 x 768, the usual store screen: no control runs past the
// window's edge and no button's caption is wider than the button. Checked on the live windows,
// offscreen, with a picture of each under capturas/.

#include "shell/apoio/inicio_apoio.h"
#include "shell/apoio/login_apoio.h"
#include "floor/unit_mesas.h"
#include "shell/principal/unit_navegacao.h"

#include <QAbstractScrollArea>
#include <QPushButton>
#include <QTest>

namespace {

QString nome(const QWidget *w) {
    const QString n = w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
    if (const auto *b = qobject_cast<const QPushButton *>(w)) return n + QStringLiteral(" \"") + b->text() + QLatin1Char('"');
    if (const auto *l = qobject_cast<const QLabel *>(w)) return n + QStringLiteral(" \"") + l->text().left(30) + QLatin1Char('"');
    return n;
}

// What the window cuts: controls partly outside it (a control parked wholly outside on purpose
// is not cut), and buttons narrower than their caption.
QStringList Cortes(QWidget &janela) {
    QStringList r;
    const QRect area = QRect(QPoint(0, 0), janela.size()).adjusted(-1, -1, 1, 1);
    for (QWidget *w : janela.findChildren<QWidget *>()) {
        if (w->isWindow() || !w->isVisibleTo(&janela)) continue;
        // Inside a scrolling area the area itself is what must fit.
        bool rolado = false;
        for (QWidget *p = w->parentWidget(); p && p != &janela; p = p->parentWidget())
            if (qobject_cast<QAbstractScrollArea *>(p)) rolado = true;
        if (rolado) continue;
        const QRect g(w->mapTo(&janela, QPoint(0, 0)), w->size());
        if (g.intersects(area) && !area.contains(g))
            r << nome(w) + QStringLiteral(" cortado em ") + QStringLiteral("%1,%2 %3x%4").arg(g.x()).arg(g.y()).arg(g.width()).arg(g.height());
        if (const auto *b = qobject_cast<const QPushButton *>(w)) {
            const int precisa = b->fontMetrics().horizontalAdvance(b->text().remove(QLatin1Char('&')));
            if (!b->text().isEmpty() && precisa > b->width() - 2) r << nome(w) + QStringLiteral(" legenda maior que o botão");
        }
    }
    return r;
}

class GeometriaTelas : public PrincipalTeste {};

} // namespace

TEST_F(GeometriaTelas, TelasDoCaminhoPrincipalCabemEm1366x768) {
    entrarComDiaECaixaAbertos(1366);
    ASSERT_EQ(principal->size(), QSize(1366, 768));
    struct Tela {
        const char *nome;
        std::function<QStringList()> ver;
    };
    QStringList vistos;
    const std::vector<Tela> telas = {
        {"janela principal",
         [&] {
             Fotografar(*principal, QStringLiteral("geometria_principal.png"));
             return Cortes(*principal);
         }},
        {"mapa das mesas",
         [&] {
             QStringList cortes;
             aoAbrir<Tform_mesas>([&](Tform_mesas &f) {
                 vistos << QStringLiteral("mesas");
                 EXPECT_EQ(f.size(), QSize(1366, 768));
                 Fotografar(f, QStringLiteral("geometria_mesas.png"));
                 cortes = Cortes(f);
                 // The totals line reads whole.
                 for (QLabel *l : {f.lb_total}) {
                     const int precisa = l->fontMetrics().horizontalAdvance(QStringLiteral("TOTAL R$ 99.999,99"));
                     if (precisa > l->contentsRect().width()) cortes << QStringLiteral("lb_total estreito demais");
                     const QRect g(l->mapTo(&f, QPoint(0, 0)), l->size());
                     if (g.bottom() >= f.height()) cortes << QStringLiteral("lb_total abaixo da janela");
                 }
                 QTest::keyClick(f.Combo_Mesa->lineEdit(), Qt::Key_Escape);
             });
             nav->Clicar_Entrada(QStringLiteral("MESAS"));
             return cortes;
         }},
    };
    for (const Tela &t : telas) {
        SCOPED_TRACE(t.nome);
        const QStringList cortes = t.ver();
        EXPECT_TRUE(cortes.isEmpty()) << cortes.join('\n').toStdString();
    }
    EXPECT_EQ(vistos, QStringList{QStringLiteral("mesas")});
}
