#pragma once
// What the tests of both product registers set up alike: the categories the products go into and
// a look at a product's columns, here and on the cloud copy.

#include "apoio_catalogo.h"

#include "catalogue/grupos.h"

#include <QByteArray>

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
};
