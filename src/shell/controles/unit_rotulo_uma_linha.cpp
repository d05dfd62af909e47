#include "shell/controles/unit_rotulo_uma_linha.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOption>

TRotuloUmaLinha::TRotuloUmaLinha(const QString &texto, QWidget *pai) : QLabel(texto, pai) {
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    setWordWrap(false);
}

QSize TRotuloUmaLinha::sizeHint() const { return {0, QLabel::sizeHint().height()}; }

QSize TRotuloUmaLinha::minimumSizeHint() const { return {0, QLabel::minimumSizeHint().height()}; }

QString TRotuloUmaLinha::Texto_Visivel() const {
    // Only the first line: a pizza's text carries its flavours on the lines below.
    const QString linha = text().section(QLatin1Char('\n'), 0, 0).section(QLatin1Char('\r'), 0, 0);
    return fontMetrics().elidedText(linha, Qt::ElideRight, contentsRect().width());
}

void TRotuloUmaLinha::paintEvent(QPaintEvent *) {
    QPainter p(this);
    // The style sheet's background, then its border, as the label's own painting does.
    QStyleOption opcao;
    opcao.initFrom(this);
    style()->drawPrimitive(QStyle::PE_Widget, &opcao, &p, this);
    drawFrame(&p);
    style()->drawItemText(&p, contentsRect(), static_cast<int>(alignment()), palette(), isEnabled(), Texto_Visivel(),
                          foregroundRole());
}
