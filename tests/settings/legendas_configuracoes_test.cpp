// The settings tab "Principal" speaks Portuguese: no caption shows a word in the English camel
// case of the iFood interface ("Gerar novo accessToken"), and its iFood buttons show their
// captions whole in the program's font.

#include "apoio_configuracoes.h"

#include "support/geometria_teste.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QRegularExpression>

namespace {

class LegendasConfiguracao : public ConfiguracaoTeste {
protected:
    FonteDoPrograma fonte_;
};

TEST_F(LegendasConfiguracao, LegendasEmPortuguesInteiras) {
    abrir();
    // A word with a capital inside ("accessToken", "userCode"): an identifier, not Portuguese.
    const QRegularExpression identificador(QStringLiteral("\\b[a-z]+[A-Z]\\w*"));
    QStringList falhas;
    const auto olhar = [&](const QString &texto, const QString &onde) {
        const QRegularExpressionMatch m = identificador.match(texto);
        if (m.hasMatch()) falhas << QStringLiteral("%1 \"%2\": %3").arg(onde, texto, m.captured());
    };
    QWidget *principal = tela->PageControl1->widget(0);
    ASSERT_EQ(tela->PageControl1->tabText(0), QStringLiteral("Principal"));
    for (QAbstractButton *b : principal->findChildren<QAbstractButton *>()) olhar(b->text(), b->objectName());
    for (QLabel *l : principal->findChildren<QLabel *>()) olhar(l->text(), l->objectName());
    for (QGroupBox *g : principal->findChildren<QGroupBox *>()) olhar(g->title(), g->objectName());
    EXPECT_TRUE(falhas.isEmpty()) << falhas.join('\n').toStdString();
    tela->PageControl1->setCurrentIndex(0);
    for (QAbstractButton *b : {static_cast<QAbstractButton *>(tela->Button1), static_cast<QAbstractButton *>(tela->Button2),
                               static_cast<QAbstractButton *>(tela->Button18)})
        EXPECT_LE(b->fontMetrics().horizontalAdvance(b->text()) + 8, b->width()) << b->text().toStdString();
}

} // namespace
