#pragma once
// What the tests of both product registers set up alike: the categories the products go into, a
// look at a product's columns, here and on the cloud copy, and the register as the operator
// meets it (shown, its fields, Tab and Esc).

#include "apoio_catalogo.h"

#include "catalogue/grupos.h"

#include <QAbstractButton>
#include <QByteArray>
#include <QComboBox>
#include <QLineEdit>
#include <QSet>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

#include <functional>

inline const QString kPerguntaSair = QStringLiteral("Os dados digitados não foram gravados. Deseja sair sem gravar?");

class ProdutosTesteBase : public CatalogoTeste {
protected:
    // `grupo` (CST 102, CFOP 5102, prepared, `imagem` as its picture), "Bebidas" (CST 500,
    // CFOP 5405) and the pizza category "Sabores".
    void gravarCategorias(const QString &grupo, TCascataCategoria cascata, const QByteArray &imagem = {}) {
        TCategoria c;
        c.grupo = grupo;
        c.cst = QStringLiteral("102");
        c.cfop = QStringLiteral("5102");
        c.preparo = true;
        c.imagem = imagem;
        ASSERT_TRUE(Gravar_Categoria(c, {}, cascata));
        TCategoria b;
        b.grupo = QStringLiteral("Bebidas");
        b.cst = QStringLiteral("500");
        b.cfop = QStringLiteral("5405");
        ASSERT_TRUE(Gravar_Categoria(b, {}, cascata));
        executar(QStringLiteral("insert into grupos (cd_grupo, grupo, categoria_pizza) values (50, 'Sabores', 1)"));
    }

    template <class Janela> void carregar(Janela &f, const QString &codigo) {
        f.edit_codigo->setText(codigo);
        f.edit_codigoExit();
    }
    QString col(const QString &coluna, const QString &codigo) {
        return local(QStringLiteral("select %1 from produtos where codigo = '%2'").arg(coluna, codigo));
    }
    QString colNuvem(const QString &coluna, const QString &codigo) {
        return nuvemValor(QStringLiteral("select %1 from produtos where codigo = '%2'").arg(coluna, codigo)).toString();
    }

    // The register shown and active, as the operator finds it.
    template <class Janela> void mostrar(Janela &f) {
        f.show();
        f.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    }

    // Everything the window shows the operator: each box, choice and list line.
    static QStringList conteudo(QWidget &f) {
        QStringList r;
        for (QLineEdit *e : f.findChildren<QLineEdit *>()) r << e->objectName() + QLatin1Char('=') + e->text();
        for (QAbstractButton *b : f.findChildren<QAbstractButton *>())
            if (b->isCheckable()) r << b->text() + QLatin1Char('=') + QString::number(b->isChecked());
        for (QComboBox *c : f.findChildren<QComboBox *>()) r << c->objectName() + QLatin1Char('=') + c->currentText();
        for (QTableWidget *g : f.findChildren<QTableWidget *>())
            for (int i = 0; i < g->rowCount(); ++i) r << g->objectName() + QLatin1Char('=') + g->item(i, 0)->text();
        return r;
    }

    // Esc pressed where the operator is: on the focused control of the window, else on the window.
    static void esc(QWidget &f) {
        QWidget *foco = QApplication::focusWidget();
        QTest::keyClick(foco && foco->window() == &f ? foco : &f, Qt::Key_Escape);
    }

    // A new register shown, `digitar` typing into it and `fechar` closing it: "Não" keeps the
    // window with everything as typed, "Sim" closes it and the products stay as they were.
    template <class Janela>
    void fecharPerguntando(const std::function<void(Janela &)> &digitar, const std::function<void(Janela &)> &fechar) {
        const QString produtos = local(QStringLiteral("select count(*) from produtos"));
        dialogosTeste().limpar();
        Janela f;
        mostrar(f);
        digitar(f);
        const QStringList digitado = conteudo(f);
        dialogosTeste().responder(false);
        fechar(f);
        EXPECT_TRUE(f.isVisible());
        EXPECT_EQ(dialogosTeste().textos(), QStringList{kPerguntaSair});
        EXPECT_EQ(conteudo(f), digitado);
        dialogosTeste().responder(true);
        fechar(f);
        EXPECT_FALSE(f.isVisible());
        EXPECT_EQ(f.result(), QDialog::Rejected);
        EXPECT_EQ(dialogosTeste().textos(), (QStringList{kPerguntaSair, kPerguntaSair}));
        EXPECT_EQ(local(QStringLiteral("select count(*) from produtos")), produtos);
    }

    // Tab `aba` opened and passed through with Tab from its first control until the focus comes
    // round again: every box on it the operator can type in must have been passed.
    static void passarPelaAba(QTabWidget &abas, int aba) {
        SCOPED_TRACE(abas.tabText(aba).toStdString());
        abas.setCurrentIndex(aba);
        QWidget *pagina = abas.widget(aba);
        QWidget *primeiro = pagina->nextInFocusChain();
        while (primeiro != pagina && !(primeiro->focusPolicy() & Qt::TabFocus && primeiro->isVisible() && primeiro->isEnabled()))
            primeiro = primeiro->nextInFocusChain();
        ASSERT_NE(primeiro, pagina);
        primeiro->setFocus(Qt::TabFocusReason);
        QSet<QWidget *> passados;
        for (int i = 0; i < 200 && QApplication::focusWidget() && !passados.contains(QApplication::focusWidget()); ++i) {
            passados << QApplication::focusWidget();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        for (QLineEdit *e : pagina->findChildren<QLineEdit *>()) {
            if (e->isVisible() && e->isEnabled() && !e->isReadOnly() && !qobject_cast<QComboBox *>(e->parentWidget())) {
                EXPECT_TRUE(passados.contains(e)) << e->objectName().toStdString();
            }
        }
    }
};
