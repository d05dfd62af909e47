// The screens of the main road at 1366 x 768, the usual store screen: no control runs past the
// window's edge and no button's caption is wider than the button. Checked on the live windows,
// offscreen, with a picture of each under capturas/.

#include "shell/apoio/inicio_apoio.h"
#include "shell/apoio/login_apoio.h"
#include "floor/unit_mesas.h"
#include "floor/unit_mesas_fim.h"
#include "shell/comum/catalogo_ini.h"
#include "shell/comum/ini_file.h"
#include "shell/comum/pasta_programa.h"
#include "shell/principal/unit_navegacao.h"
#include "shell/principal/registro_telas.h"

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
            int precisa = 0;
            for (const QString &linha : b->text().remove(QLatin1Char('&')).split(QLatin1Char('\n')))
                precisa = std::max(precisa, b->fontMetrics().horizontalAdvance(linha));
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
    {
        SCOPED_TRACE("janela principal");
        Fotografar(*principal, QStringLiteral("geometria_principal.png"));
        QStringList cortes = Cortes(*principal);
        // The iFood state reads whole, its longest text included.
        auto *status = principal->findChild<QLabel *>(QStringLiteral("lb_status"));
        ASSERT_NE(status, nullptr);
        for (const QString &t : {QStringLiteral("ifood desligado: sem credenciais"), QStringLiteral("ifood loja fechada")})
            if (status->fontMetrics().horizontalAdvance(t) > status->contentsRect().width())
                cortes << QStringLiteral("lb_status estreito demais para \"%1\"").arg(t);
        EXPECT_TRUE(cortes.isEmpty()) << cortes.join('\n').toStdString();
    }
    // The closing screen, over the map, for a table with an item (F9).
    {
        SCOPED_TRACE("fechamento da mesa");
        Ini_Configuracoes().WriteString(kSecaoIni, QStringLiteral("HABILITAR_MODULO_NFE"), QStringLiteral("1"));
        executar(QStringLiteral("insert into mesas (cd_pedido, mesa, status, PED_ELETRONICO) values (1, 3, 'ABERTO', 0)"));
        executar(QStringLiteral("insert into mesas_descricao (cd_desc, cd_pedido, codigo, nome, qtd, unitario, total, tx_servico) values "
                                "(1, 1, '000001', 'PARMEGIANA', 2, 45, 90, 9)"));
        QStringList cortes;
        bool vista = false;
        aoAbrir<Tform_mesas>([&](Tform_mesas &m) {
            m.Combo_Mesa->setEditText(QStringLiteral("3"));
            m.Combo_MesaExit();
            Quando_Abrir<Tform_mesas_fim>([&](Tform_mesas_fim &f) {
                vista = true;
                if (f.width() > 1366 || f.height() > 768) cortes << QStringLiteral("tela maior que 1366x768");
                Fotografar(f, QStringLiteral("geometria_Tform_mesas_fim.png"));
                cortes << Cortes(f);
                QTest::keyClick(&f, Qt::Key_Escape);
            });
            QTest::keyClick(m.edit_Codigo, Qt::Key_F9);
            QTest::keyClick(m.Combo_Mesa->lineEdit(), Qt::Key_Escape);
        });
        nav->Clicar_Entrada(QStringLiteral("MESAS"));
        EXPECT_TRUE(vista) << dialogosTeste().textos().join('\n').toStdString();
        EXPECT_TRUE(cortes.isEmpty()) << cortes.join('\n').toStdString();
    }
    // The screens of a store's day, opened by name over the main window as its entries open them.
    const char *telas[] = {"Tform_mesas",          "Tform_comanda_restaurante", "Tform_pdv_comanda",    "Tform_delivery",
                           "Tform_pedidos",        "Tform_menu_caixa",          "Tform_abertura_caixa", "Tform_fechamento_caixa",
                           "Tform_movimento_caixa", "Tform_menu_fundo_caixa",   "Tform_menu_cadastro",  "Tform_produtos",
                           "Tform_cad_cliente",    "Tform_cad_bairros",         "Tform_menu_atendimento"};
    QStringList vistas;
    for (const char *nomeTela : telas) {
        const QString classe = QString::fromLatin1(nomeTela);
        SCOPED_TRACE(nomeTela);
        QStringList cortes;
        bool vista = false;
        Registrar_Tratador_Janela(
            classe,
            [classe]() -> QWidget * {
                QWidget *w = QApplication::activeModalWidget();
                return w && QString::fromLatin1(w->metaObject()->className()) == classe ? w : nullptr;
            },
            [&](QWidget *w) {
                vista = true;
                if (w->width() > 1366 || w->height() > 768)
                    cortes << QStringLiteral("tela maior que 1366x768: %1x%2").arg(w->width()).arg(w->height());
                Fotografar(*w, QStringLiteral("geometria_%1.png").arg(classe));
                cortes << Cortes(*w);
                if (auto *m = qobject_cast<Tform_mesas *>(w)) {
                    // The totals line reads whole.
                    const int precisa = m->lb_total->fontMetrics().horizontalAdvance(QStringLiteral("TOTAL R$ 99.999,99"));
                    if (precisa > m->lb_total->contentsRect().width()) cortes << QStringLiteral("lb_total estreito demais");
                }
                if (auto *d = qobject_cast<QDialog *>(w)) d->reject();
                else w->close();
            },
            UsoTratador::Obrigatorio);
        Registro_Telas().Abrir(classe, principal.get());
        EXPECT_TRUE(vista);
        if (vista) vistas << classe;
        EXPECT_TRUE(cortes.isEmpty()) << cortes.join('\n').toStdString();
    }
    EXPECT_EQ(vistas.size(), static_cast<qsizetype>(std::size(telas)));
}
