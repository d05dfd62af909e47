#pragma once
// A purchase note of supplier DISTRIBUIDORA (code 000001) with one line of product 40, typed into
// the screen as its tests need it before they reach the instalments: 89,95 in all.

#include "people_purchases/unit_nota_fiscal_compra.h"
#include "shell/controles/unit_grade_itens.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

inline void Preencher_Nota_Compra_Um_Item(Tform_nota_fiscal_compra &f) {
    f.edit_fornecedor->setText(QStringLiteral("DISTRIBUIDORA"));
    f.edit_numero->setText(QStringLiteral("77"));
    f.edit_serie->setText(QStringLiteral("1"));
    f.mask_emissao->setText(QStringLiteral("01/12/2026"));
    f.mask_entrada->setText(QStringLiteral("03/12/2026"));
    QTest::keyClick(f.combo_natureza, Qt::Key_Return);
    ASSERT_TRUE(f.mfg->Editor_Visivel());
    f.Edit_Codigo->setText(QStringLiteral("40"));
    f.Edit_CodigoExit();
    f.Edit_Qtd->setText(QStringLiteral("1"));
    f.edit_cfopEnter();
    f.edit_cst->setText(QStringLiteral("060"));
    QTest::keyClick(f.edit_cst, Qt::Key_Return);
    f.mfg->Fechar_Editor();
    ASSERT_EQ(f.edit_total_nota->text(), QStringLiteral("89,95"));
}
