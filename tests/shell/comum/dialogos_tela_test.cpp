// The real message boxes: wide enough for their caption (with the title bar's buttons) and their
// text, and opened centred over the window the operator is on, also when no window is active
// (a window system without a window manager activates none).

#include "shell/comum/unit_dialogos.h"
#include "support/dialogos_teste.h"
#include "support/janelas_teste.h"

#include <QApplication>
#include <QDialog>
#include <QFontMetrics>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

struct Vista {
    QRect caixa;
    QString titulo;
    int larguraTexto = 0;   // the text label's width
    int precisaTexto = 0;   // what its widest line needs
    int precisaTitulo = 0;  // the caption in a title bar's bold, larger font
};

Vista abrir(const std::function<void()> &perguntar) {
    Vista v;
    aoAbrir<QMessageBox>([&v](QMessageBox &m) {
        v.caixa = m.frameGeometry();
        v.titulo = m.windowTitle();
        QFont f = m.font();
        f.setBold(true);
        f.setPointSizeF(f.pointSizeF() * 1.2);
        v.precisaTitulo = QFontMetrics(f).horizontalAdvance(v.titulo);
        if (auto *l = m.findChild<QLabel *>(QStringLiteral("qt_msgbox_label"))) {
            v.larguraTexto = l->width();
            for (const QString &linha : l->text().split(QLatin1Char('\n')))
                v.precisaTexto = std::max(v.precisaTexto, QFontMetrics(l->font()).horizontalAdvance(linha));
            if (l->wordWrap()) v.precisaTexto = std::min(v.precisaTexto, l->width());
        }
        m.button(m.defaultButton() ? m.standardButton(m.defaultButton()) : QMessageBox::Ok)->click();
    });
    perguntar();
    return v;
}

} // namespace

TEST(DialogosTela, CaixaCabeTituloETextoEAbreSobreSuaJanela) {
    TDialogosTela real;
    definirDialogos(&real);
    // Windows an earlier test of this process left on screen (a busy machine may not have
    // closed them yet) would be the largest window the box falls back to.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible()) w->hide();
    QDialog janela;
    janela.setGeometry(60, 50, 600, 400);
    janela.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&janela));

    struct Caso {
        const char *titulo;
        const char *texto;
        bool ativa;  // the window is the active one
    };
    const Caso casos[] = {
        {"ATENÇÃO - Caixa fechado", "od", false},
        {"", "Necessário fazer abertura do caixa para iniciar os lançamentos dos pedidos.", true},
        {"CERTIFICADO DIGITAL", "CNPJ: 12345678000199\n\nRAZÃO SOCIAL: RESTAURANTE EXEMPLO LTDA", false},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.texto);
        if (c.ativa) QApplication::setActiveWindow(&janela);
        else QApplication::setActiveWindow(nullptr);
        const Vista v = abrir([&c] { dialogos().aviso(QString::fromUtf8(c.texto), QString::fromUtf8(c.titulo)); });
        EXPECT_EQ(v.titulo, *c.titulo ? QString::fromUtf8(c.titulo) : QStringLiteral("ATENÇÃO"));
        // The caption and the title bar's buttons fit.
        EXPECT_GE(v.caixa.width(), v.precisaTitulo + 100) << v.caixa.width();
        EXPECT_GE(v.larguraTexto, v.precisaTexto);
        // Centred over its window, not over the screen nor in a corner.
        EXPECT_LE(std::abs(v.caixa.center().x() - janela.frameGeometry().center().x()), 3) << v.caixa.x();
        EXPECT_LE(std::abs(v.caixa.center().y() - janela.frameGeometry().center().y()), 3) << v.caixa.y();
    }
    // A question answers as the operator clicked.
    aoAbrir<QMessageBox>([](QMessageBox &m) { m.button(QMessageBox::Yes)->click(); });
    EXPECT_TRUE(dialogos().pergunta(BotaoPadrao::Nao, QStringLiteral("Confirma?")));
    definirDialogos(&dialogosTeste());
}

// Over a window whose style sheet gives buttons and labels a font of their own (the pizza
// registers), the question's "Sim" and "Não" keep the program's font and their whole width.
TEST(DialogosTela, BotoesDaPerguntaNaFonteDoProgramaSobreQualquerTela) {
    TDialogosTela real;
    definirDialogos(&real);
    QDialog janela;
    janela.setStyleSheet(QStringLiteral("QDialog{background:white;border:1px solid #777;}"
                                        "QLabel,QCheckBox,QRadioButton{font:10pt 'Liberation Sans';color:#222;}"
                                        "QPushButton{font:bold 14pt 'Liberation Sans';}"));
    janela.setGeometry(60, 50, 700, 600);
    janela.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&janela));
    QApplication::setActiveWindow(&janela);
    const QFont programa = QApplication::font();
    int vistos = 0;
    aoAbrir<QMessageBox>([&](QMessageBox &m) {
        for (QMessageBox::StandardButton b : {QMessageBox::Yes, QMessageBox::No}) {
            QAbstractButton *botao = m.button(b);
            ASSERT_TRUE(botao);
            SCOPED_TRACE(botao->text().toStdString());
            EXPECT_FALSE(botao->font().bold());
            EXPECT_EQ(botao->font().pointSizeF(), programa.pointSizeF());
            EXPECT_EQ(botao->font().family(), programa.family());
            // Its caption and the room the style keeps around it.
            EXPECT_GE(botao->width(), botao->sizeHint().width());
            EXPECT_GE(botao->width(), QFontMetrics(botao->font()).horizontalAdvance(botao->text().remove(QLatin1Char('&'))) + 16);
            ++vistos;
        }
        if (auto *l = m.findChild<QLabel *>(QStringLiteral("qt_msgbox_label"))) EXPECT_EQ(l->font().pointSizeF(), programa.pointSizeF());
        m.button(QMessageBox::No)->click();
    });
    EXPECT_FALSE(dialogos().pergunta(BotaoPadrao::Sim, QStringLiteral("Deseja salvar as alterações?")));
    EXPECT_EQ(vistos, 2);
    definirDialogos(&dialogosTeste());
}
