/*
 * Checks that Limpar_Campos empties the text-entry widgets of a form at any of the nesting depths
 * built here and leaves the other controls alone. One test fills a dialog, makes a single call and
 * reads the widgets back; the other covers a null form and an empty one.
 */
#include "shell/comum/unit_limpar_campos.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

TEST(LimparCampos, EsvaziaOsCamposDigitaveisDoFormularioInteiro) {
    QDialog form;
    auto *painel = new QWidget(&form);
    auto *interno = new QWidget(painel);  // nested twice: not a direct child of the form
    auto *nome = new QLineEdit(QStringLiteral("Maria"), &form);
    auto *codigo = new QLineEdit(QStringLiteral("123"), interno);
    // Read-only stops the user's typing, not changes made by code, so this field must be emptied
    // too.
    codigo->setReadOnly(true);
    auto *data = new QLineEdit(interno);
    data->setInputMask(QStringLiteral("99/99/9999;_"));
    // A masked field's text() keeps the separators even when blank, so the blank form is captured
    // before filling, for the comparison after the call.
    const QString mascaraVazia = data->text();
    data->setText(QStringLiteral("15022024"));
    // The mask supplies the slashes: 15022024 reads back as 15/02/2024.
    ASSERT_EQ(data->text(), QStringLiteral("15/02/2024"));
    auto *cidade = new QComboBox(painel);
    cidade->setEditable(true);
    cidade->addItems({QStringLiteral("Recife"), QStringLiteral("Olinda")});
    cidade->setCurrentIndex(1);
    auto *uf = new QComboBox(interno);
    uf->addItems({QStringLiteral("PE"), QStringLiteral("PB")});
    uf->setCurrentIndex(0);
    auto *obs = new QPlainTextEdit(QStringLiteral("linha 1\nlinha 2"), interno);
    auto *rico = new QTextEdit(QStringLiteral("<b>texto</b>"), painel);
    auto *quantidade = new QSpinBox(interno);
    quantidade->setValue(5);
    auto *ativo = new QCheckBox(QStringLiteral("Ativo"), interno);
    ativo->setChecked(true);
    auto *rotulo = new QLabel(QStringLiteral("Nome:"), painel);

    Limpar_Campos(&form);

    EXPECT_EQ(nome->text(), QString());
    EXPECT_EQ(codigo->text(), QString());
    EXPECT_EQ(data->text(), mascaraVazia);
    EXPECT_FALSE(data->hasAcceptableInput());
    EXPECT_EQ(cidade->currentText(), QString());
    EXPECT_EQ(cidade->count(), 2);  // the list stays, only the text goes
    // This combo is not editable, so empty text means that no item is selected, while both items
    // remain in the list.
    EXPECT_EQ(uf->currentText(), QString());
    EXPECT_EQ(uf->count(), 2);
    EXPECT_EQ(obs->toPlainText(), QString());
    EXPECT_EQ(rico->toPlainText(), QString());
    // Not typing controls of the register: their values stay.
    EXPECT_EQ(quantidade->value(), 5);
    EXPECT_EQ(quantidade->text(), QStringLiteral("5"));
    EXPECT_TRUE(ativo->isChecked());
    EXPECT_EQ(rotulo->text(), QStringLiteral("Nome:"));
}

TEST(LimparCampos, SemFormularioNadaAcontece) {
    // A null form must be tolerated; the test passes if both calls simply return.
    Limpar_Campos(nullptr);
    QDialog vazio;
    Limpar_Campos(&vazio);
    SUCCEED();
}

} // namespace
