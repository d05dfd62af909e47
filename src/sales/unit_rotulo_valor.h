#pragma once
// The amount labels of the closing screens (the table's and the delivery's): a label that carries
// an amount in its Hint, which the screen and its caller read back.

#include <QLabel>
#include <QString>

// A label that carries an amount in its Hint.
class TRotuloValor : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;
    QString Hint;
};
