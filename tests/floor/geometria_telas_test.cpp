// The screens of the main road at 1366 x 768, the usual store screen: no control runs past the
// window's edge, no button's caption is wider than the button and no button lies over another
// control. Checked on the live windows offscreen, and again on a private X server with openbox,
// where a window manager adds title bars and frames: there every window, frame included, stays on
// the screen. A picture of each lands under capturas/.

#include "shell/apoio/inicio_apoio.h"
#include "shell/apoio/login_apoio.h"
#include "floor/unit_mesas.h"
#include "floor/unit_mesas_fim.h"
#include "floor/unit_comanda_restaurante.h"
#include "floor/unit_menu_atendimento.h"
#include "floor/unit_pdv_comanda.h"
#include "catalogue/unit_grupos.h"
#include "catalogue/unit_produtos.h"
#include "sales/pizza.h"
#include "sales/unit_pizza.h"
#include "cash_finance/unit_relatorios.h"
#include "fiscal_issuing/unit_cpf_cnpj.h"
#include "sales/unit_dialogos_salao.h"
#include "settings/unit_configuracoes.h"
#include "shell/controles/unit_parametros.h"
#include "shell/principal/unit_menu_sistema.h"
#include "shell/comum/unit_dialogos.h"
#include "support/tela_com_moldura.h"
#include "shell/comum/catalogo_ini.h"
#include "shell/comum/ini_file.h"
#include "shell/comum/pasta_programa.h"
#include "shell/comum/variaveis_globais.h"
#include "shell/principal/navegacao.h"
#include "shell/principal/unit_navegacao.h"
#include "shell/principal/registro_telas.h"
#include "shell/inicio/unit_dados_empresa.h"
#include "people_purchases/unit_cad_natureza_operacao.h"
#include "support/lista_suspensa_teste.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractItemView>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QGuiApplication>
#include <QInputDialog>
#include <QMap>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTextEdit>
#include <QTest>
#include <QWindow>

#include <optional>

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
    // A button never lies over a sibling button or group (a setting's choice hidden under it).
    for (QWidget *w : janela.findChildren<QWidget *>()) {
        if (!qobject_cast<QAbstractButton *>(w) || !w->isVisibleTo(&janela) || !w->parentWidget()) continue;
        for (QObject *o : w->parentWidget()->children()) {
            auto *outro = qobject_cast<QWidget *>(o);
            if (!outro || outro == w || outro->isWindow() || !outro->isVisibleTo(&janela)) continue;
            if (!qobject_cast<QAbstractButton *>(outro) && !qobject_cast<QGroupBox *>(outro)) continue;
            if (w->geometry().intersects(outro->geometry()) && nome(w) < nome(outro))
                r << nome(w) + QStringLiteral(" sobre ") + nome(outro);
        }
    }
    return r;
}

// Under a window manager: the window with its frame (title bar) lies on the screen. The frame's
// size comes from the window manager a moment after the window maps.
bool Com_Moldura() { return QGuiApplication::platformName() == QLatin1String("xcb"); }

// How far a window's centre, frame included, lies from `meio`. Now and then the window system
// tells Qt the frame while the window manager has placed it but not yet sized it (a frame of a
// pixel), and Qt keeps that answer: the frame's corner is right, and its right side and bottom
// are read as thick as its left side.
int Desvio_Do_Centro(const QWidget &janela, const QPoint &meio) {
    QRect f = janela.frameGeometry();
    const QRect g = janela.geometry();
    if (!f.contains(g)) {
        const int borda = g.left() - f.left();
        f = QRect(f.topLeft(), QSize(g.width() + 2 * borda, g.bottom() + borda - f.top() + 1));
    }
    const QPoint centro = f.center();
    return std::max(std::abs(centro.x() - meio.x()), std::abs(centro.y() - meio.y()));
}

// The window without its frame, for a report of one out of place.
QString Janela_Sem_Moldura(const QWidget &janela) {
    const QRect g = janela.geometry();
    return QStringLiteral("  sem a moldura: %1,%2 %3x%4").arg(g.x()).arg(g.y()).arg(g.width()).arg(g.height());
}

QStringList Fora_Da_Tela(QWidget &janela) {
    if (!Com_Moldura()) return {};
    if (!QTest::qWaitForWindowExposed(&janela, kPrazoTeste)) return {nome(&janela) + QStringLiteral(" não apareceu")};
    if (!(janela.windowFlags() & Qt::FramelessWindowHint) && !janela.isFullScreen())
        QTest::qWaitFor([&] { return janela.frameGeometry() != janela.geometry(); }, kPrazoTeste);
    const QRect tela = janela.screen()->geometry();
    const QRect f = janela.frameGeometry();
    if (tela.contains(f)) return {};
    return {QStringLiteral("%1 com a moldura em %2,%3 %4x%5 sai da tela %6x%7")
                .arg(nome(&janela)).arg(f.x()).arg(f.y()).arg(f.width()).arg(f.height()).arg(tela.width()).arg(tela.height())};
}

// The box's open list lies within the window that holds the box.
QStringList Lista_Fora_Da_Janela(QComboBox &caixa, QWidget &janela) {
    QStringList r;
    caixa.showPopup();
    QWidget *lista = caixa.view()->window();
    if (!QTest::qWaitFor([&] { return lista->isVisible(); }, kPrazoTeste)) {
        r << QStringLiteral("%1 não abriu").arg(nome(&caixa));
    } else {
        const QRect j(janela.mapToGlobal(QPoint(0, 0)), janela.size());
        const QRect l = lista->geometry();
        if (!j.contains(l))
            r << QStringLiteral("%1 com \"%2\" escolhida em %3,%4 %5x%6 fora da janela %7,%8 %9x%10")
                     .arg(nome(&caixa), caixa.currentText()).arg(l.x()).arg(l.y()).arg(l.width()).arg(l.height())
                     .arg(j.x()).arg(j.y()).arg(j.width()).arg(j.height());
    }
    caixa.hidePopup();
    return r;
}

class GeometriaTelas : public PrincipalTeste {
protected:
    // The main window as the program shows it: full screen.
    void entrar() {
        entrarComDiaECaixaAbertos(1366);
        if (!Com_Moldura()) return;
        principal->showFullScreen();
        QTest::qWaitFor([&] { return principal->size() == principal->screen()->size(); }, kPrazoTeste);
    }
};

} // namespace

TEST_F(GeometriaTelas, TelasDoCaminhoPrincipalCabemEm1366x768) {
    entrar();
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
        executar(QStringLiteral("insert into mesas_descricao (cd_desc, cd_pedido, codigo, nome, qtd, unitario, total, tx_servico, "
                                "garcom, hora) values (1, 1, '000001', 'PARMEGIANA', 2, 45, 90, 9, 'ANA PAULA', '15:11:56')"));
        QStringList cortes;
        bool vista = false;
        aoAbrir<Tform_mesas>([&](Tform_mesas &m) {
            m.Combo_Mesa->setEditText(QStringLiteral("3"));
            m.Combo_MesaExit();
            // The waiter's column reads whole: the launch time and the waiter's name.
            if (m.DBGrid1->rowCount() != 1 || !m.DBGrid1->item(0, 2)) {
                cortes << QStringLiteral("item da mesa 3 fora da grade");
            } else {
                const QString garcom = m.DBGrid1->item(0, 2)->text();
                if (garcom != QStringLiteral("15:11:56 - ANA PAULA")) cortes << QStringLiteral("garçom: ") + garcom;
                if (QFontMetrics(m.DBGrid1->font()).horizontalAdvance(garcom) + 6 > m.DBGrid1->columnWidth(2))
                    cortes << QStringLiteral("coluna do garçom estreita demais para \"%1\"").arg(garcom);
            }
            Quando_Abrir<Tform_mesas_fim>([&](Tform_mesas_fim &f) {
                vista = true;
                if (f.width() > 1366 || f.height() > 768) cortes << QStringLiteral("tela maior que 1366x768");
                Fotografar(f, QStringLiteral("geometria_Tform_mesas_fim.png"));
                cortes << Cortes(f) << Fora_Da_Tela(f);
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
                           "Tform_cad_cliente",    "Tform_cad_bairros",         "Tform_menu_atendimento", "Tform_configuracoes",
                           "Tform_tela_servidor"};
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
                cortes << Fora_Da_Tela(*w);
                Fotografar(*w, QStringLiteral("geometria_%1.png").arg(classe));
                cortes << Cortes(*w);
                if (auto *m = qobject_cast<Tform_mesas *>(w)) {
                    // The totals line reads whole.
                    const int precisa = m->lb_total->fontMetrics().horizontalAdvance(QStringLiteral("TOTAL R$ 99.999,99"));
                    if (precisa > m->lb_total->contentsRect().width()) cortes << QStringLiteral("lb_total estreito demais");
                }
                if (auto *p = qobject_cast<Tform_produtos *>(w)) {
                    // The category list drops inside the window, however many categories there are.
                    for (int i = 0; i < 40; ++i) p->combo_grupo->addItem(QStringLiteral("CATEGORIA %1").arg(i + 1));
                    p->combo_grupo->setCurrentIndex(0);
                    cortes << Lista_Fora_Da_Janela(*p->combo_grupo, *p);
                }
                // Closed as the program would after a save: the test's own filling of a list is
                // no typing to ask about.
                if (auto *d = qobject_cast<QDialog *>(w)) d->done(QDialog::Rejected);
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

namespace {
class DestinoGeometria : public TDestinoPizza {
public:
    QString Modulo_Pizza() const override { return QStringLiteral("DELIVERY"); }
    void Receber_Pizza(const TPizzaPronta &) override {}
};
} // namespace

// The pizza builder's flavour step over the main window: its category list drops inside the
// window however many categories a store has, with the first one chosen or one halfway down.
TEST_F(GeometriaTelas, ListaDeCategoriasDosSaboresAbreDentroDaJanela) {
    entrar();
    for (int i = 1; i <= 40; ++i)
        executar(QStringLiteral("insert into grupos (cd_grupo, grupo, categoria_pizza) values (%1, 'CATEGORIA %2', 1)").arg(900 + i).arg(i));
    executar(QStringLiteral("insert into pizza_tamanho (cd_tamanho, tamanho, fatias, qtd_sabor, venda) values (1, 'GRANDE', 8, '2', 45)"));
    QStringList falhas;
    bool vista = false;
    aoAbrir<Tform_tamanho>([&](Tform_tamanho &t) {
        aoAbrir<Tform_pizza>([&](Tform_pizza &p) {
            vista = true;
            falhas << Fora_Da_Tela(p);
            if (p.combo_categoria->count() != 40) falhas << QStringLiteral("%1 categorias").arg(p.combo_categoria->count());
            Fotografar(p, QStringLiteral("geometria_Tform_pizza.png"));
            for (int i : {0, 20}) {
                p.combo_categoria->setCurrentIndex(i);
                falhas << Lista_Fora_Da_Janela(*p.combo_categoria, p);
            }
            p.Voltar();
        });
        t.Avancar();
        t.reject();
    });
    DestinoGeometria destino;
    EXPECT_FALSE(Lancar_Pizza(destino, principal.get()));
    EXPECT_TRUE(vista);
    EXPECT_TRUE(falhas.isEmpty()) << falhas.join('\n').toStdString();
}

// The message boxes read whole: as wide as their caption (as the title bar shows it, the
// program's name added) and their text need, as tall as their lines, and centred over the
// screen the operator is on, with a window manager's frame (title bar) as without.
namespace {
// The caption the title bar shows, with its buttons beside it, where the box is too narrow for it.
QStringList Titulo_Cortado(const QWidget &caixa) {
    QString titulo = caixa.windowTitle();
    if (Com_Moldura() && !QGuiApplication::applicationDisplayName().isEmpty())
        titulo += QStringLiteral(" \u2014 ") + QGuiApplication::applicationDisplayName();
    QFont fonte = caixa.font();
    fonte.setBold(true);
    fonte.setPointSizeF(fonte.pointSizeF() * 1.2);
    if (caixa.width() >= QFontMetrics(fonte).horizontalAdvance(titulo) + 100) return {};
    return {QStringLiteral("título \"%1\" não cabe em %2").arg(titulo).arg(caixa.width())};
}
} // namespace

TEST_F(GeometriaTelas, CaixasDeMensagemLegiveisECentradas) {
    entrar();
    // The box centres over the window the operator is on: the main window, once windows an
    // earlier test of this process left are out of the way.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && w != principal.get()) w->hide();
    principal->activateWindow();
    QApplication::setActiveWindow(principal.get());
    if (Com_Moldura()) QTest::qWaitForWindowActive(principal.get(), kPrazoTeste);
    const QString textos[] = {
        QStringLiteral("Deseja finalizar o sistema?"),
        QStringLiteral("Certificado gravado.\nO certificado e a senha valem a partir do próximo documento."),
        QStringLiteral("Nenhum item lançado na venda."),
    };
    for (const QString &texto : textos) {
        SCOPED_TRACE(texto.toStdString());
        QStringList falhas;
        Quando_Abrir<QMessageBox>([&](QMessageBox &caixa) {
            falhas << Fora_Da_Tela(caixa);
            const QPoint meio = principal->frameGeometry().center();
            const auto desvio = [&] { return Desvio_Do_Centro(caixa, meio); };
            // Under a window manager the box is centred again once its frame is known.
            if (Com_Moldura()) QTest::qWaitFor([&] { return desvio() <= 4; }, kPrazoTeste);
            Fotografar(caixa, QStringLiteral("geometria_caixa_mensagem.png"));
            const QLabel *rotulo = caixa.findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
            if (!rotulo || rotulo->text() != texto) {
                falhas << QStringLiteral("texto não encontrado");
            } else {
                // The box lays its text out once it has its size.
                QTest::qWaitFor([&] { return caixa.width() >= caixa.minimumWidth() && rotulo->width() >= rotulo->sizeHint().width(); }, 5000);
                if (rotulo->wordWrap()) {
                    if (rotulo->heightForWidth(rotulo->width()) > rotulo->height())
                        falhas << QStringLiteral("texto quebrado em %1 px de altura, precisa %2").arg(rotulo->height()).arg(rotulo->heightForWidth(rotulo->width()));
                } else {
                    for (const QString &linha : texto.split(QLatin1Char('\n')))
                        if (rotulo->fontMetrics().horizontalAdvance(linha) > rotulo->contentsRect().width())
                            falhas << QStringLiteral("linha cortada: ") + linha;
                }
                const int linhas = static_cast<int>(texto.count(QLatin1Char('\n'))) + 1;
                if (rotulo->contentsRect().height() < linhas * rotulo->fontMetrics().height())
                    falhas << QStringLiteral("altura %1 para %2 linhas").arg(rotulo->contentsRect().height()).arg(linhas);
                if (!caixa.rect().contains(QRect(rotulo->mapTo(&caixa, QPoint()), rotulo->size())))
                    falhas << QStringLiteral("texto fora da caixa");
            }
            if (caixa.height() < 60) falhas << QStringLiteral("caixa achatada: %1x%2").arg(caixa.width()).arg(caixa.height());
            falhas << Titulo_Cortado(caixa);
            // Centred over the main window where the screen holds it (the offscreen screen is
            // smaller than the main window: there the box only stays on the screen).
            const QRect tela = caixa.screen()->availableGeometry();
            if (!tela.contains(caixa.frameGeometry()))
                falhas << QStringLiteral("caixa fora da tela");
            if (tela.contains(principal->frameGeometry()) && desvio() > 4) {
                const QRect f = caixa.frameGeometry();
                falhas << QStringLiteral("fora do centro: %1,%2 %3x%4 (centro %5,%6)").arg(f.x()).arg(f.y()).arg(f.width()).arg(f.height()).arg(meio.x()).arg(meio.y())
                       << Janela_Sem_Moldura(caixa);
            }
            caixa.reject();
        });
        TDialogosTela().pergunta(BotaoPadrao::Nao, texto);
        EXPECT_TRUE(falhas.isEmpty()) << falhas.join('\n').toStdString();
    }
}

// A line asked of the operator (the server's address, a quantity, a reason) keeps its caption whole.
TEST_F(GeometriaTelas, PerguntaDeTextoMostraOTituloInteiro) {
    entrar();
    QStringList falhas;
    bool vista = false;
    Quando_Abrir<QInputDialog>([&](QInputDialog &caixa) {
        vista = true;
        Fotografar(caixa, QStringLiteral("geometria_pergunta_texto.png"));
        falhas << Titulo_Cortado(caixa) << Fora_Da_Tela(caixa);
        if (caixa.textValue() != QStringLiteral("127.0.0.1")) falhas << QStringLiteral("valor inicial: ") + caixa.textValue();
        caixa.reject();
    });
    bool ok = true;
    EXPECT_TRUE(Perguntar_Texto(principal.get(), QStringLiteral("ATENÇÃO"), QStringLiteral("Informe o ip do servidor:"),
                                QStringLiteral("127.0.0.1"), &ok)
                    .isEmpty());
    EXPECT_FALSE(ok);
    EXPECT_TRUE(vista);
    EXPECT_TRUE(falhas.isEmpty()) << falhas.join('\n').toStdString();
}

// The dialogs new operators met: centred over the main window, frame included, whatever their
// parent; each caption whole in its title bar; every control inside. The report period shows no
// unused parameter row, the consumer dialog has its button, and the settings screen from the
// system menu lies wholly on the screen.
TEST_F(GeometriaTelas, DialogosCentradosInteirosESemTextosDeProjeto) {
    entrar();
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && w != principal.get()) w->hide();
    principal->activateWindow();
    QApplication::setActiveWindow(principal.get());
    if (Com_Moldura()) QTest::qWaitForWindowActive(principal.get(), kPrazoTeste);
    const auto verificar = [&](QWidget &janela, const QString &foto) {
        QStringList falhas = Fora_Da_Tela(janela);
        const QPoint meio = principal->frameGeometry().center();
        const auto desvio = [&] { return Desvio_Do_Centro(janela, meio); };
        if (Com_Moldura()) QTest::qWaitFor([&] { return desvio() <= 4; }, kPrazoTeste);
        Fotografar(janela, foto);
        falhas << Cortes(janela);
        if (!(janela.windowFlags() & Qt::FramelessWindowHint)) falhas << Titulo_Cortado(janela);
        const QRect tela = janela.screen()->availableGeometry();
        if (tela.contains(principal->frameGeometry()) && desvio() > 4) {
            const QRect f = janela.frameGeometry();
            falhas << QStringLiteral("%1 fora do centro: %2,%3 %4x%5 (centro %6,%7)")
                          .arg(nome(&janela)).arg(f.x()).arg(f.y()).arg(f.width()).arg(f.height()).arg(meio.x()).arg(meio.y())
                   << Janela_Sem_Moldura(janela);
        }
        return falhas;
    };
    const auto rotulosVisiveis = [](QWidget &janela) {
        QStringList r;
        for (QLabel *l : janela.findChildren<QLabel *>())
            if (l->isVisibleTo(&janela)) r << l->text();
        return r;
    };
    QStringList falhas;
    // The report period, from the report picker, for a report without a parameter and for one with.
    {
        SCOPED_TRACE("período do relatório");
        Tform_relatorios picker(principal.get());
        int vistas = 0;
        struct Caso {
            QRadioButton *Tform_relatorios::*opcao;
            const char *rotulo;  // the parameter row's caption, or none
        } casos[] = {{&Tform_relatorios::op_pedidos_delivery, nullptr}, {&Tform_relatorios::op_entregas_por_entregador, "Entregador:"}};
        Quando_Abrir<Tform_relatorios>([&](Tform_relatorios &r) {
            for (const Caso &c : casos) {
                Quando_Abrir<Tform_parametros>([&](Tform_parametros &d) {
                    ++vistas;
                    falhas << verificar(d, QStringLiteral("geometria_Tform_parametros.png"));
                    const QStringList rotulos = rotulosVisiveis(d);
                    if (rotulos.contains(QStringLiteral("Parametro1:"))) falhas << QStringLiteral("rótulo de projeto \"Parametro1:\"");
                    if (c.rotulo && !rotulos.contains(QLatin1String(c.rotulo))) falhas << QStringLiteral("sem ") + QLatin1String(c.rotulo);
                    if (c.rotulo ? !d.combo_parametro1->isVisible() : d.combo_parametro1->isVisible())
                        falhas << QStringLiteral("lista do parâmetro: %1").arg(d.combo_parametro1->isVisible());
                    d.reject();
                });
                (r.*(c.opcao))->setChecked(true);
                r.bt_imprimir->click();
            }
            r.reject();
        });
        picker.exec();
        EXPECT_EQ(vistas, 2);
    }
    // The delivery payment and the customer dialogs, by name as their openers ask for them.
    for (const char *classe : {"Tform_delivery_fim", "Tform_selecionar_cliente"}) {
        SCOPED_TRACE(classe);
        bool vista = false;
        Registrar_Tratador_Janela(
            QString::fromLatin1(classe),
            [classe]() -> QWidget * {
                QWidget *w = QApplication::activeModalWidget();
                return w && QLatin1String(w->metaObject()->className()) == QLatin1String(classe) ? w : nullptr;
            },
            [&](QWidget *w) {
                vista = true;
                falhas << verificar(*w, QStringLiteral("geometria_%1.png").arg(QLatin1String(classe)));
                if (auto *d = qobject_cast<QDialog *>(w)) d->done(QDialog::Rejected);
            },
            UsoTratador::Obrigatorio);
        Registro_Telas().Abrir(QString::fromLatin1(classe), principal.get());
        EXPECT_TRUE(vista);
    }
    // The consumer identification: a way out for an operator who does not know the Enter keys.
    {
        SCOPED_TRACE("CPF");
        Tform_cpf_cnpj d(principal.get());
        Quando_Abrir<Tform_cpf_cnpj>([&](Tform_cpf_cnpj &c) {
            falhas << verificar(c, QStringLiteral("geometria_Tform_cpf_cnpj.png"));
            auto *confirmar = c.findChild<QPushButton *>();
            if (!confirmar || !confirmar->isVisible()) {
                falhas << QStringLiteral("sem o botão Confirmar");
                c.accept();
            } else {
                confirmar->click();
            }
        });
        EXPECT_EQ(d.exec(), QDialog::Accepted);
    }
    // The launch confirmation keeps its caption whole.
    {
        SCOPED_TRACE("lançamento");
        Tform_confirmacao_lancamento d(principal.get());
        d.lb_descricao->setText(QStringLiteral("2 X PARMEGIANA"));
        Quando_Abrir<Tform_confirmacao_lancamento>([&](Tform_confirmacao_lancamento &c) {
            falhas << verificar(c, QStringLiteral("geometria_Tform_confirmacao_lancamento.png"));
            c.accept();
        });
        d.exec();
    }
    // The settings screen from "Sistema (7)" → "Configurações".
    {
        SCOPED_TRACE("configurações pelo menu do sistema");
        bool vista = false;
        Quando_Abrir<Tform_menu_sistema>([&](Tform_menu_sistema &m) {
            Quando_Abrir<Tform_configuracoes>([&](Tform_configuracoes &c) {
                vista = true;
                falhas << verificar(c, QStringLiteral("geometria_configuracoes_sistema.png"));
                // The receipt printer's picker, a small box with a short caption.
                bool picker = false;
                Quando_Abrir<QInputDialog>([&](QInputDialog &p) {
                    picker = true;
                    falhas << verificar(p, QStringLiteral("geometria_escolher_impressora.png"));
                    p.reject();
                });
                c.Button32->click();
                if (!picker) falhas << QStringLiteral("escolha da impressora não abriu");
                c.reject();
            });
            m.lb_configuracoes->click();
            if (m.isVisible()) m.reject();
        });
        Registro_Telas().Abrir(QStringLiteral("Tform_menu_sistema"), principal.get());
        EXPECT_TRUE(vista);
    }
    EXPECT_TRUE(falhas.isEmpty()) << falhas.join('\n').toStdString();
}

namespace {
// Puts `tela` in the state a busy machine left some screens in: Qt read the screen's frame at the
// screen's last move while the window manager had placed the frame but not yet sized it (a frame
// of one pixel at the frame's corner), and keeps that reading for the screen, while the window
// system's frame is right again. The window manager's answer of that moment is given through the
// window's frame extents (the property the window manager writes), so that it comes every time,
// and the right one is written back as the window manager does once the frame is built.
bool Moldura_Lida_Cedo_Demais(QWidget &tela) {
    const QMargins certa = tela.windowHandle()->frameMargins();
    const auto gravar = [&](const QMargins &m) {
        // Left, right, top, bottom, as the window manager writes them (unsigned 32-bit values).
        const QString valores = QStringLiteral("%1,%2,%3,%4")
                                    .arg(quint32(m.left())).arg(quint32(m.right())).arg(quint32(m.top())).arg(quint32(m.bottom()));
        return QProcess::execute(QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(tela.winId()), QStringLiteral("-f"),
                                                           QStringLiteral("_NET_FRAME_EXTENTS"), QStringLiteral("32c"), QStringLiteral("-set"),
                                                           QStringLiteral("_NET_FRAME_EXTENTS"), valores}) == 0;
    };
    const QMargins umPixel(certa.left(), certa.top(), 1 - tela.width() - certa.left(), 1 - tela.height() - certa.top());
    if (!gravar(umPixel) || !QTest::qWaitFor([&] { return tela.windowHandle()->frameMargins() == umPixel; }, kPrazoTeste)) return false;
    tela.move(tela.pos() + QPoint(1, 0));
    if (!QTest::qWaitFor([&] { return tela.frameGeometry().width() == 1; }, kPrazoTeste)) return false;
    return gravar(certa) && QTest::qWaitFor([&] { return tela.windowHandle()->frameMargins() == certa; }, kPrazoTeste);
}
} // namespace

// The dialogs stores met at the screen's top left corner: a refusal of the dialogs service, a
// register opened from a screen no wider than 1024 pixels (the NF-e's "Natureza da Operação") and
// the waiter picker, each centred over the screen it was opened from, whatever frame Qt last read
// for that screen; the waiter picker shows its caption whole, and the company screen stands over
// it too.
TEST_F(GeometriaTelas, DialogosCentradosSobreTelaDeMolduraLidaCedoDemais) {
    if (!Com_Moldura()) GTEST_SKIP() << "só um gerenciador de janelas dá molduras às janelas";
    entrar();
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && w != principal.get()) w->hide();
    // A screen as the NF-e's: 1024 x 768 without a frame, in the middle of the main window.
    QDialog tela(principal.get(), Qt::Dialog | Qt::FramelessWindowHint);
    tela.setWindowTitle(QStringLiteral("Nota Fiscal Eletrônica"));
    tela.resize(1024, 768);
    tela.move(170, 0);
    tela.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tela, kPrazoTeste));
    tela.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&tela, kPrazoTeste));
    ASSERT_TRUE(Moldura_Lida_Cedo_Demais(tela));
    const QPoint meio = tela.geometry().center();
    QStringList falhas;
    const auto verificar = [&](QWidget &janela, const QString &foto) {
        QStringList r = Fora_Da_Tela(janela);
        const auto desvio = [&] { return Desvio_Do_Centro(janela, meio); };
        QTest::qWaitFor([&] { return desvio() <= 4; }, kPrazoTeste);
        Fotografar(janela, foto);
        if (desvio() > 4) {
            const QRect f = janela.frameGeometry();
            r << QStringLiteral("%1 fora do centro: %2,%3 %4x%5 (centro %6,%7)")
                     .arg(nome(&janela)).arg(f.x()).arg(f.y()).arg(f.width()).arg(f.height()).arg(meio.x()).arg(meio.y())
              << Janela_Sem_Moldura(janela);
        }
        return r;
    };
    {
        SCOPED_TRACE("recusa");
        Quando_Abrir<QMessageBox>([&](QMessageBox &c) {
            falhas << verificar(c, QStringLiteral("geometria_recusa_sobre_tela.png"));
            c.reject();
        });
        TDialogosTela().aviso(QStringLiteral("Vendedor não cadastrado."));
    }
    {
        SCOPED_TRACE("natureza de operação");
        Quando_Abrir<Tform_cad_natureza_operacao>([&](Tform_cad_natureza_operacao &c) {
            falhas << verificar(c, QStringLiteral("geometria_natureza_sobre_tela.png"));
            c.reject();
        });
        Registro_Telas().Abrir(QStringLiteral("Tform_cad_natureza_operacao"), &tela);
    }
    {
        SCOPED_TRACE("garçom");
        Tform_selecionar_garcom g(&tela);
        Quando_Abrir<Tform_selecionar_garcom>([&](Tform_selecionar_garcom &c) {
            falhas << verificar(c, QStringLiteral("geometria_garcom.png")) << Titulo_Cortado(c);
            c.reject();
        });
        g.exec();
    }
    {
        SCOPED_TRACE("dados da empresa");
        Tform_dados_empresa d(principal->inicializacao().armazem(), &tela);
        Quando_Abrir<Tform_dados_empresa>([&](Tform_dados_empresa &c) {
            falhas << verificar(c, QStringLiteral("geometria_dados_empresa.png"));
            c.reject();
        });
        d.exec();
    }
    EXPECT_TRUE(falhas.isEmpty()) << falhas.join('\n').toStdString();
}

// The company screen's state list drops below its box, as wide as the box and a few states tall,
// and is driven by the mouse and the keys (a list laid over the box took the screen's height).
TEST_F(GeometriaTelas, ListaDeEstadosDaEmpresaCaiAbaixoDaCaixa) {
    entrar();
    Tform_dados_empresa d(principal->inicializacao().armazem(), principal.get());
    QStringList falhas;
    Quando_Abrir<Tform_dados_empresa>([&](Tform_dados_empresa &c) {
        QComboBox *uf = c.combo_uf;
        for (const QString &escolhida : {QString(), QStringLiteral("RJ"), QStringLiteral("TO")}) {
            uf->setCurrentIndex(uf->findText(escolhida));
            uf->showPopup();
            QWidget *lista = uf->view()->window();
            if (!QTest::qWaitFor([&] { return lista->isVisible(); }, kPrazoTeste)) {
                falhas << QStringLiteral("lista não abriu com \"%1\"").arg(escolhida);
                continue;
            }
            const QRect caixa(uf->mapToGlobal(QPoint(0, 0)), uf->size());
            const QRect l = lista->geometry();
            const QString onde = QStringLiteral("com \"%1\" escolhida: lista em %2,%3 %4x%5, caixa em %6,%7 %8x%9")
                                     .arg(escolhida).arg(l.x()).arg(l.y()).arg(l.width()).arg(l.height())
                                     .arg(caixa.x()).arg(caixa.y()).arg(caixa.width()).arg(caixa.height());
            // Below the box (or above it where the screen has no room below), never over it.
            if (l.intersects(caixa.adjusted(1, 1, -1, -1))) falhas << QStringLiteral("sobre a caixa ") + onde;
            if (std::abs(l.left() - caixa.left()) > 2) falhas << QStringLiteral("fora do alinhamento ") + onde;
            if (l.height() > c.screen()->availableGeometry().height() / 2) falhas << QStringLiteral("alta demais ") + onde;
            if (escolhida.isEmpty()) Fotografar(c, QStringLiteral("geometria_lista_uf.png"));
            uf->hidePopup();
            QTest::qWaitFor([&] { return !lista->isVisible(); }, kPrazoTeste);
        }
        // By the mouse and by the keys; Escape closes only the list.
        uf->setCurrentIndex(0);
        falhas << Clicar_Na_Lista(uf, uf->findText(QStringLiteral("RJ")), CliqueLista::Inteiro)
               << Clicar_Na_Lista(uf, uf->findText(QStringLiteral("MG")), CliqueLista::PressionarSoltar)
               << Teclar_Na_Lista(uf, uf->findText(QStringLiteral("SP"))) << Escapar_Da_Lista(uf);
        falhas.removeAll(QString());
        c.reject();
    });
    d.exec();
    EXPECT_TRUE(falhas.isEmpty()) << falhas.join('\n').toStdString();
}

namespace {
// Where the window system shows the window (its corner on the screen), as xwininfo tells it.
std::optional<QPoint> Posicao_Real(const QWidget &janela) {
    QProcess x;
    x.start(QStringLiteral("xwininfo"), {QStringLiteral("-id"), QString::number(janela.winId())});
    if (!x.waitForFinished(kPrazoTeste) || x.exitCode() != 0) return std::nullopt;
    const QString saida = QString::fromLocal8Bit(x.readAllStandardOutput());
    const auto valor = [&](const QString &rotulo) {
        const QRegularExpressionMatch m = QRegularExpression(rotulo + QStringLiteral(":\\s*(-?\\d+)")).match(saida);
        return m.hasMatch() ? std::optional<int>(m.captured(1).toInt()) : std::nullopt;
    };
    const auto x0 = valor(QStringLiteral("Absolute upper-left X")), y0 = valor(QStringLiteral("Absolute upper-left Y"));
    if (!x0 || !y0) return std::nullopt;
    return QPoint(*x0, *y0);
}

// Each list of a centred window without a frame opens at its box as the screen shows the box:
// Qt places a drop-down by where it believes the window stands.
QStringList Listas_Fora_Das_Caixas(QWidget &janela, const QList<QComboBox *> &caixas) {
    QStringList r;
    if (!QTest::qWaitForWindowExposed(&janela, kPrazoTeste)) return {nome(&janela) + QStringLiteral(" não apareceu")};
    std::optional<QPoint> real;
    // The window manager places the window a moment after it maps, and the centring settles it.
    QTest::qWaitFor([&] { return (real = Posicao_Real(janela)) && *real == janela.mapToGlobal(QPoint(0, 0)); }, kPrazoTeste);
    if (!real) return {nome(&janela) + QStringLiteral(": xwininfo não respondeu")};
    const QPoint qt = janela.mapToGlobal(QPoint(0, 0));
    if (qt != *real)
        r << QStringLiteral("%1 na tela em %2,%3, para o Qt em %4,%5").arg(nome(&janela)).arg(real->x()).arg(real->y()).arg(qt.x()).arg(qt.y());
    for (QComboBox *caixa : caixas) {
        if (caixa->count() == 0) caixa->addItem(QStringLiteral("ITEM"));
        caixa->showPopup();
        QWidget *lista = caixa->view()->window();
        if (!QTest::qWaitFor([&] { return lista->isVisible(); }, kPrazoTeste)) {
            r << QStringLiteral("%1 não abriu").arg(nome(caixa));
            continue;
        }
        const QRect naTela(*real + caixa->mapTo(&janela, QPoint(0, 0)), caixa->size());
        const QRect l = lista->geometry();
        // At the box's left side, over it or just below or above it.
        if (std::abs(l.left() - naTela.left()) > 2 || l.top() > naTela.bottom() + 3 || l.bottom() < naTela.top() - 3)
            r << QStringLiteral("%1 abriu em %2,%3 %4x%5, a caixa está em %6,%7 %8x%9")
                     .arg(nome(caixa)).arg(l.x()).arg(l.y()).arg(l.width()).arg(l.height())
                     .arg(naTela.x()).arg(naTela.y()).arg(naTela.width()).arg(naTela.height());
        caixa->hidePopup();
        QTest::qWaitFor([&] { return !lista->isVisible(); }, kPrazoTeste);
    }
    return r;
}
} // namespace

// The registers and the company screen, frameless windows centred over the main window: their
// lists open at their boxes (they opened shifted up and left by the window's own place when Qt
// kept the corner it read while the window manager framed the window).
TEST_F(GeometriaTelas, ListasDosCadastrosAbremNasCaixas) {
    if (!Com_Moldura()) GTEST_SKIP() << "só sob um gerenciador de janelas a janela é posta pelo sistema de janelas";
    entrar();
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && w != principal.get()) w->hide();
    // The registers open from the registers' menu, a window smaller than they are.
    QDialog menu(principal.get());
    menu.setWindowTitle(QStringLiteral("Cadastros"));
    menu.resize(620, 470);
    Centrar_Janela(menu);
    menu.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu, kPrazoTeste));
    QStringList falhas;
    for (int vez = 0; vez < 3; ++vez) {
        Quando_Abrir<Tform_grupos>([&](Tform_grupos &c) {
            falhas << Listas_Fora_Das_Caixas(c, {c.combo_grupo, c.combo_pag});
            // An entry the check put into an empty list counts as typing: the register asks.
            dialogosTeste().responder(true);
            c.reject();
        });
        Registro_Telas().Abrir(QStringLiteral("Tform_grupos"), &menu);
        Tform_dados_empresa d(principal->inicializacao().armazem(), principal.get());
        Quando_Abrir<Tform_dados_empresa>([&](Tform_dados_empresa &c) {
            falhas << Listas_Fora_Das_Caixas(c, {c.combo_uf});
            c.reject();
        });
        d.exec();
    }
    EXPECT_TRUE(falhas.isEmpty()) << falhas.join('\n').toStdString();
}

// A centred dialog stays centred over its window when it changes size once shown (a row it hides,
// a layout that settles late).
TEST_F(GeometriaTelas, DialogoCentradoContinuaNoCentroAoMudarDeTamanho) {
    entrar();
    QWidget base(principal.get(), Qt::Window);
    base.setWindowTitle(QStringLiteral("Base"));
    base.resize(800, 560);
    base.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&base));
    QDialog d(&base);
    d.setWindowTitle(QStringLiteral("Centrado"));
    d.resize(240, 120);
    Centrar_Janela(d);
    const auto desvio = [&] { return Desvio_Do_Centro(d, base.frameGeometry().center()); };
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    QTest::qWaitFor([&] { return desvio() <= 4; }, 5000);
    const QSize depois(420, 260);
    d.resize(depois);
    QTest::qWaitFor([&] { return d.size() == depois && desvio() <= 4; }, 5000);
    EXPECT_EQ(d.size(), depois);
    const QRect f = d.frameGeometry();
    EXPECT_LE(desvio(), 4) << QStringLiteral("%1,%2 %3x%4 sobre o centro %5,%6")
                                   .arg(f.x()).arg(f.y()).arg(f.width()).arg(f.height())
                                   .arg(base.frameGeometry().center().x()).arg(base.frameGeometry().center().y())
                                   .toStdString();
}

namespace {
// The client windows in the order the window manager stacks them, bottom first.
QList<WId> Empilhamento() {
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_CLIENT_LIST_STACKING")});
    if (!xprop.waitForFinished(kPrazoTeste)) return {};
    QList<WId> r;
    const QString saida = QString::fromLatin1(xprop.readAllStandardOutput());
    for (const QRegularExpressionMatch &m : QRegularExpression(QStringLiteral("0x[0-9a-fA-F]+")).globalMatch(saida))
        r << static_cast<WId>(m.captured().toULongLong(nullptr, 16));
    return r;
}

// `cima` stands above `baixo` on the screen, as the window manager stacks them, and is the
// active window; what is wrong otherwise. Offscreen there is no stacking to read.
QStringList Acima_E_Ativa(QWidget &cima, QWidget &baixo) {
    if (!Com_Moldura()) return {};
    if (!QTest::qWaitForWindowExposed(&cima, kPrazoTeste)) return {nome(&cima) + QStringLiteral(" não apareceu")};
    const auto acima = [&] {
        const QList<WId> ordem = Empilhamento();
        const qsizetype c = ordem.indexOf(cima.winId()), b = ordem.indexOf(baixo.winId());
        return c >= 0 && b >= 0 && c > b;
    };
    QStringList r;
    // The window manager stacks a window a moment after it maps; once there it must stay.
    if (!QTest::qWaitFor(acima, kPrazoTeste)) r << nome(&cima) + QStringLiteral(" abaixo de ") + nome(&baixo);
    if (!QTest::qWaitFor([&] { return cima.isActiveWindow(); }, kPrazoTeste)) r << nome(&cima) + QStringLiteral(" não é a janela ativa");
    // What the window system told meanwhile (the focus given back, a window unmapped) is
    // handled, and the order read again.
    QCoreApplication::processEvents();
    if (!acima()) r << nome(&cima) + QStringLiteral(" ficou abaixo de ") + nome(&baixo) + QStringLiteral(" depois de aparecer");
    return r;
}

// The controls the operator must see lie wholly inside the screen.
QStringList Fora_Da_Janela(QWidget &janela, std::initializer_list<QWidget *> controles) {
    QStringList r;
    for (QWidget *w : controles) {
        const QRect g(w->mapTo(&janela, QPoint(0, 0)), w->size());
        if (!w->isVisibleTo(&janela) || !janela.rect().contains(g))
            r << nome(w) + QStringLiteral(" fora da janela %1x%2: %3,%4 %5x%6")
                               .arg(janela.width()).arg(janela.height()).arg(g.x()).arg(g.y()).arg(g.width()).arg(g.height());
    }
    return r;
}
} // namespace

// The screens of the service menu ("Atendimento (4)"): the counter and the order pad opened from
// it have the size they have when the main window opens them, their receipt, total and close
// button inside; the tables map opened from it keeps its closing screen (F9) and the consumer's
// CPF box above the menu, each the active window.
TEST_F(GeometriaTelas, TelasDoMenuDeAtendimentoComSeuTamanhoEAcimaDoMenu) {
    entrar();
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && w != principal.get()) w->hide();
    Variaveis().movimento.Movimento_Aberto = true;
    executar(QStringLiteral("insert into mesas (cd_pedido, mesa, status, PED_ELETRONICO) values (1, 3, 'ABERTO', 0)"));
    executar(QStringLiteral("insert into mesas_descricao (cd_desc, cd_pedido, codigo, nome, qtd, unitario, total, tx_servico, "
                            "garcom, hora) values (1, 1, '000001', 'PARMEGIANA', 2, 45, 90, 9, 'ANA PAULA', '15:11:56')"));
    // The size each screen has of its own, opened by the main window as its tiles open it.
    QMap<QString, QSize> proprio;
    aoAbrir<Tform_pdv_comanda>([&](Tform_pdv_comanda &f) { proprio[QStringLiteral("balcão")] = f.size(); });
    Registro_Telas().Abrir(QStringLiteral("Tform_pdv_comanda"), principal.get());
    aoAbrir<Tform_comanda_restaurante>([&](Tform_comanda_restaurante &f) { proprio[QStringLiteral("comanda")] = f.size(); });
    Registro_Telas().Abrir(QStringLiteral("Tform_comanda_restaurante"), principal.get());
    ASSERT_EQ(proprio.size(), 2);

    QStringList falhas, vistas;
    const auto tela = [&](const QString &qual, TFormVendaComanda &f) {
        vistas << qual;
        Fotografar(f, QStringLiteral("menu_atendimento_%1.png").arg(qual == QStringLiteral("balcão") ? QStringLiteral("balcao") : qual));
        if (f.size() != proprio.value(qual))
            falhas << QStringLiteral("%1 em %2x%3, aberta pela janela principal %4x%5")
                          .arg(qual).arg(f.width()).arg(f.height()).arg(proprio.value(qual).width()).arg(proprio.value(qual).height());
        falhas << Fora_Da_Janela(f, {f.ListBox1, f.lb_total, f.img_fechar});
        f.reject();
    };
    aoAbrir<Tform_menu_atendimento>([&](Tform_menu_atendimento &menu) {
        aoAbrir<Tform_pdv_comanda>([&](Tform_pdv_comanda &f) { tela(QStringLiteral("balcão"), f); });
        QTest::mouseClick(menu.lb_pdv, Qt::LeftButton);
        aoAbrir<Tform_comanda_restaurante>([&](Tform_comanda_restaurante &f) { tela(QStringLiteral("comanda"), f); });
        QTest::mouseClick(menu.lb_comanda, Qt::LeftButton);
        aoAbrir<Tform_mesas>([&](Tform_mesas &m) {
            vistas << QStringLiteral("mesas");
            falhas << Acima_E_Ativa(m, menu);
            m.Combo_Mesa->setEditText(QStringLiteral("3"));
            m.Combo_MesaExit();
            aoAbrir<Tform_mesas_fim>([&](Tform_mesas_fim &fim) {
                vistas << QStringLiteral("fechamento");
                falhas << Acima_E_Ativa(fim, menu);
                // The consumer's CPF box the closing asks for its NFC-e, as the fiscal issuing
                // opens it: over its overlay, without a parent.
                aoAbrir<Tform_cpf_cnpj>([&](Tform_cpf_cnpj &cpf) {
                    vistas << QStringLiteral("CPF");
                    falhas << Acima_E_Ativa(cpf, menu) << Acima_E_Ativa(cpf, fim);
                    cpf.reject();
                });
                Identificar_Consumidor(1);
                falhas << Acima_E_Ativa(fim, menu);
                QTest::keyClick(&fim, Qt::Key_Escape);
            });
            QTest::keyClick(m.edit_Codigo, Qt::Key_F9);
            m.reject();
        });
        QTest::mouseClick(menu.lb_mesas, Qt::LeftButton);
        menu.reject();
    });
    nav->Clicar_Botao(BotaoPrincipal::Atendimento);
    EXPECT_EQ(vistas, (QStringList{QStringLiteral("balcão"), QStringLiteral("comanda"), QStringLiteral("mesas"),
                                   QStringLiteral("fechamento"), QStringLiteral("CPF")}))
        << dialogosTeste().textos().join('\n').toStdString();
    EXPECT_TRUE(falhas.isEmpty()) << falhas.join('\n').toStdString();
}

// The screens again under a window manager: this test runs the ones above in a process of its
// own on a private X server where openbox frames every window, as a store's screen does.
TEST(GeometriaTelasComMoldura, TelasCabemComABarraDeTituloDoGerenciadorDeJanelas) {
    if (Com_Moldura()) GTEST_SKIP() << "já sob o gerenciador de janelas";
    TelaComMoldura tela;
    ASSERT_TRUE(tela.iniciar(1366, 768, kPrazoTeste)) << tela.erro().toStdString();
    QString saida;
    const int codigo = tela.executar(QCoreApplication::applicationFilePath(),
                                     {QStringLiteral("--gtest_filter=GeometriaTelas.*"), QStringLiteral("--gtest_color=no")},
                                     &saida, 3 * kPrazoTeste);
    EXPECT_EQ(codigo, 0) << saida.toStdString();
    // Every screen test ran there, none skipped.
    int testes = 0;
    const ::testing::UnitTest &todos = *::testing::UnitTest::GetInstance();
    for (int i = 0; i < todos.total_test_suite_count(); ++i)
        if (std::string(todos.GetTestSuite(i)->name()) == "GeometriaTelas") testes = todos.GetTestSuite(i)->total_test_count();
    EXPECT_GT(testes, 0);
    EXPECT_TRUE(saida.contains(QStringLiteral("[  PASSED  ] %1 tests").arg(testes))) << saida.toStdString();
}
